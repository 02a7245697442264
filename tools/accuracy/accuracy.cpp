// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-accuracy: renders test pages from the given fonts and sizes (1-, 8- and 24-bit BMP;
// clean, degraded like a print, and scanned: blur, noise, paper and ink levels, skew, a fixed
// threshold at 1 bit), reads each page back as a BMP, cuts the square around every character
// with the capture core, binarizes it (grey-level table at 1 bit, Otsu at 8 and 24 bits),
// recognizes it with the engine and the shipped model, and prints top-1 and top-10 accuracy
// per font, set, size, condition and depth, uniform over characters and weighted by their
// frequency in running text, with the time per character. Punctuation and full-width forms
// are counted apart, with their confusions.

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/recognize.h"
#include "tools/common/exedir.h"
#include "tools/common/options.h"
#include "tools/common/textout.h"
#include "tools/train/bmpwrite.h"
#include "tools/train/charset.h"
#include "tools/train/fontlist.h"
#include "tools/train/frequency.h"
#include "tools/train/page.h"
#include "tools/train/parallel.h"
#include "tools/train/scan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Settings of one run, with the defaults as initializers. DeclareOptions ties the option table to
// these fields, so the object has to exist before the table is parsed. The parsing writes into it,
// and main then fills in the model folder and the fonts if they are still empty.
struct Options
{
    std::string strModel;
    // Stays empty until a --font is taken. Main puts in the default fonts when it is still empty
    // after parsing, so the first --font replaces the defaults instead of adding to them.
    std::vector<FontSpec> vecFonts;
    std::vector<int> vecSizes = {24, 32, 40, 48};
    std::vector<int> vecBits = {1, 8, 24};
    std::vector<int> vecConditions = {0, 1, 2}; // 0 clean, 1 degraded, 2 scan
    std::vector<int> vecSets = {0, 1};          // bit numbers: 0 simplified, 1 traditional
    // Used as the divisor of a remainder when the test characters are picked, so it must be at
    // least 1. The option's range keeps it there.
    int nEvery = 1;
    int nThreads = 8;
    // Limits the list of misread hanzi, and 0 leaves that list out. Misread marks are collected
    // whatever this value is.
    int nConfusions = 0;
    bool bPunctuation = true;
    std::string strSaveDir;
    std::string strFreqSimplified = kDefaultSimplifiedFrequencies;
    std::string strFreqTraditional = kDefaultTraditionalFrequencies;
};

// Holds raw sums instead of percentages, so that pages of different lengths pool correctly: 900
// right of 1000 and 50 right of 100 add up to 950 of 1100, or 86.4%, where averaging 90% and 50%
// would give 70%.
struct Tally
{
    // Includes the squares that gave no result, so a refusal lowers the accuracy like a misreading
    // does.
    std::int64_t nTotal = 0;
    std::int64_t nTop1 = 0;
    std::int64_t nTop10 = 0;
    std::int64_t nNoResult = 0; // the capture or the engine refused the square
    // Capture and recognition time of the counted squares; rendering the page is not in it.
    double dSeconds = 0;
    // The same weighted by each character's share of running text.
    double dWeight = 0;
    // Sum of the shares of the characters whose first candidate was right. It is set against
    // dWeight, the sum over every counted square, refused ones included.
    double dWeightTop1 = 0;
    double dWeightTop10 = 0;

    // Every field is a plain sum, so the order of adding does not matter apart from rounding. A
    // new field must be added here too, or the pooled tables would lose it.
    void Add(const Tally& t)
    {
        nTotal += t.nTotal;
        nTop1 += t.nTop1;
        nTop10 += t.nTop10;
        nNoResult += t.nNoResult;
        dSeconds += t.dSeconds;
        dWeight += t.dWeight;
        dWeightTop1 += t.dWeightTop1;
        dWeightTop10 += t.dWeightTop10;
    }
    // An empty tally gives 0 instead of dividing by zero.
    double Top1() const { return nTotal ? 100.0 * static_cast<double>(nTop1) / static_cast<double>(nTotal) : 0.0; }
    double Top10() const { return nTotal ? 100.0 * static_cast<double>(nTop10) / static_cast<double>(nTotal) : 0.0; }
    // Divides by the weight that was tested, not by the whole of running text, so characters left
    // out of the test do not count as errors. With shares 0.03 and 0.01 and the first one read
    // right, the result is 75%. It is 0 when no share is known.
    double WeightedTop1() const { return dWeight > 0 ? 100.0 * dWeightTop1 / dWeight : 0.0; }
    double WeightedTop10() const { return dWeight > 0 ? 100.0 * dWeightTop10 / dWeight : 0.0; }
};

// One page of one test configuration.
struct PageTask
{
    // Index into the font list of the options. Each worker uses it to open the font anew, so a
    // task carries no open renderer.
    int nFont;
    // A bit number, 0 or 1. The flags and the engine's mask use 1 << nSet, which is 1 or 2.
    int nSet;
    int nSize;
    int nBits;
    int nCondition;
    // Counted from 0 within one font, set, size, condition and depth. It goes into both the noise
    // seed and the name of a saved page.
    int nPage;
    std::vector<std::uint16_t> vecCodes;
};

const OptionMessages kMessages = {"", "bad option {name} {value}", "bad option {name} {value}", true};

// The handlers declared here capture opt by reference and write to it during parsing, so opt must
// live at least as long as the table is in use.
void DeclareOptions(COptionTable& table, Options& opt)
{
    // The range 1 to 24 would let through depths such as 4 or 16, so the handler is wrapped below
    // to accept just 1, 8 and 24.
    OptionValue bits = IntegerListValue(opt.vecBits, 1, 24);
    // The old handler is copied into the lambda before the assignment replaces it, so the call
    // inside reaches the list parser and not the lambda itself.
    bits.take = [takeList = bits.take, &opt](const std::string& strText) {
        // The parser has to run first because the check looks at the list it has filled. If
        // parsing fails, the check is skipped.
        return takeList(strText) &&
               std::all_of(opt.vecBits.begin(), opt.vecBits.end(), [](int b) { return b == 1 || b == 8 || b == 24; });
    };
    table.Text("usage: glyra-accuracy [options]\n")
        .Value("--model", "DIR", "folder of matrix.dat and param.dat (default: beside this program)",
               TextValue(opt.strModel))
        .Value("--font", "SPEC",
               "test font PATH[#FACE][@SETS] (repeat; default: the fonts held out\n"
               "of training and Droid Sans Fallback)",
               {[&opt](const std::string& strText) {
                    FontSpec spec;
                    if (!ParseFontSpec(strText, spec))
                        return false;
                    // Appending is what lets the option be repeated, with the fonts tested in the
                    // order given.
                    opt.vecFonts.push_back(spec);
                    return true;
                },
                "", ""})
        .Value("--sizes", "L", "em sizes in pixels (default {default})", IntegerListValue(opt.vecSizes, 6, 400))
        .Value("--bits", "L", "depths (default {default})", bits)
        .Value("--conditions", "L", "any of clean, degraded, scan, comma-separated (default all)",
               {[&opt](const std::string& strText) {
                    // "both": clean and degraded.
                    std::vector<int> vecConditions;
                    // Ends at the piece with no comma after it. For "clean,scan" the first pass
                    // takes "clean" and moves to position 6, and the second finds no further
                    // comma, takes "scan" and stops. An empty piece, as after a trailing comma, is
                    // refused as an unknown word.
                    for (std::size_t nPos = 0;;)
                    {
                        const std::size_t nComma = strText.find(',', nPos);
                        const std::string s =
                            strText.substr(nPos, nComma == std::string::npos ? nComma : nComma - nPos);
                        const int n = s == "clean" ? 0 : s == "degraded" ? 1 : s == "scan" ? 2 : -1;
                        // Has to come before the test for a negative n, since "both" also maps to
                        // -1 and would be refused as unknown.
                        if (s == "both")
                            vecConditions.insert(vecConditions.end(), {0, 1});
                        else if (n < 0)
                            return false;
                        else
                            vecConditions.push_back(n);
                        if (nComma == std::string::npos)
                            break;
                        nPos = nComma + 1;
                    }
                    // Sorting brings equal numbers together, which std::unique needs. Without
                    // removing them, "both,clean" would build the clean pages twice and count them
                    // twice.
                    std::sort(vecConditions.begin(), vecConditions.end());
                    vecConditions.erase(std::unique(vecConditions.begin(), vecConditions.end()), vecConditions.end());
                    // Assigned once the whole list has proved valid, so a refused list leaves the
                    // former conditions in place.
                    opt.vecConditions = vecConditions;
                    return true;
                },
                "", ""})
        .Value("--sets", "L", "simplified, traditional or both (default both)",
               {[&opt](const std::string& strText) {
                    // Drops the default pair first. A word that matches neither test then leaves
                    // the list empty, which is how it is refused.
                    opt.vecSets.clear();
                    if (strText == "simplified" || strText == "both")
                        opt.vecSets.push_back(0);
                    if (strText == "traditional" || strText == "both")
                        opt.vecSets.push_back(1);
                    return !opt.vecSets.empty();
                },
                "", ""})
        .Value("--every", "K", "test every K-th character of each set (default {default}: all)",
               IntegerValue(opt.nEvery, 1, 100000))
        .Value("--threads", "N", "worker threads, one engine each (default {default})",
               IntegerValue(opt.nThreads, 1, 100000))
        .Value("--confusions", "N", "list N misrecognized characters per configuration",
               IntegerValue(opt.nConfusions, 0, 100000))
        .Switch("--punctuation", "", opt.bPunctuation, true)
        .Switch("--no-punctuation",
                "leave out the punctuation and full-width forms (default: tested\n"
                "apart from the hanzi, with their confusions, when the model has them)",
                opt.bPunctuation, false)
        .Value("--freq-simplified", "F", "", TextValue(opt.strFreqSimplified))
        .Value("--freq-traditional", "F", "", TextValue(opt.strFreqTraditional))
        .Row("--freq-simplified F, --freq-traditional F", "character frequency lists (default: those\n"
                                                          "of rime-data-pinyin-simp and rime-essay)")
        .HelpAt(45)
        .Value("--save-pages", "DIR", "keep the rendered pages as BMP files", TextValue(opt.strSaveDir));
}

// Takes 0 as simplified and any other number as traditional. The word appears in the tables and in
// the names of saved pages.
const char* SetName(int nSet)
{
    return nSet == 0 ? "simplified" : "traditional";
}
const char* ConditionName(int n)
{
    return n == 0 ? "clean" : n == 1 ? "degraded" : "scan";
}

// Size and depth come as text so that the summary tables can pass "all". The column widths must
// agree with those in PrintHeader.
void PrintRow(const char* pszFont, const char* pszSet, const std::string& strSize, const char* pszCond,
              const std::string& strBits, const Tally& t)
{
    // A divisor of at least 1 lets a row without characters show a time of 0.
    double dN = static_cast<double>(std::max<std::int64_t>(1, t.nTotal));
    std::printf("%-21s %-12s %-6s %-9s %-5s %7lld %8.2f%% %8.2f%% %8.2f%% %6lld %8.0f\n", pszFont, pszSet,
                strSize.c_str(), pszCond, strBits.c_str(), static_cast<long long>(t.nTotal), t.Top1(), t.Top10(),
                t.WeightedTop1(), static_cast<long long>(t.nNoResult), 1e6 * t.dSeconds / dN);
}

// The percentage columns are 9 wide here and 8 plus the percent sign in PrintRow, so the two line
// up. Change both together.
void PrintHeader()
{
    std::printf("%-21s %-12s %-6s %-9s %-5s %7s %9s %9s %9s %6s %8s\n", "font", "set", "size", "condition", "bits",
                "chars", "top-1", "top-10", "text top-1", "none", "us/char");
}

// One recognized square of a page: how it came out.
struct Outcome
{
    std::uint16_t wCode = 0;
    std::uint16_t wFirst = 0; // the first candidate, 0 for none
    int nRank = -1;           // rank of the right character among the first ten, -1 beyond
    // False when the square was refused. It stays true when the engine answered with an empty
    // candidate list, in which case wFirst is 0 and nRank is -1.
    bool bResult = false;
};

// Renders one page, reads it through the BMP reader and recognizes every square.
bool RunPage(COcrEngine& engine, CGlyphRenderer& renderer, const std::vector<std::uint16_t>& vecCodes,
             const PageOptions& po, int nMask, const std::string& strSavePath, std::vector<Outcome>& vecOut,
             double& dSeconds, int nLimit)
{
    PageBitmap bitmap;
    std::vector<PageSquare> vecSquares;
    if (!RenderPage(renderer, vecCodes, po, bitmap, vecSquares))
        return false;
    // What is saved is the very bitmap that is read back below, with its degradation or scan
    // effects already in it.
    if (!strSavePath.empty())
        WriteBmpFile(strSavePath, bitmap);
    // The page goes through the BMP reader like a file the user opens.
    CDib dib;
    GreyLevels greyLevels{};
    if (!ReadBitmapAsFile(bitmap, dib, greyLevels))
        return false;
    GlyphRaster raster;
    // Emptied after the page has been rendered and read, so a failure before this point leaves the
    // caller's list as it was.
    vecOut.clear();
    // The clock starts after rendering and reading, so the time covers cutting, binarizing and
    // recognizing the squares.
    auto t0 = std::chrono::steady_clock::now();
    for (const PageSquare& sq : vecSquares)
    {
        // Stops after nLimit squares; 0 means the whole page. Refused squares count toward the
        // limit because they are stored too.
        if (nLimit > 0 && static_cast<int>(vecOut.size()) == nLimit)
            break;
        Outcome o;
        o.wCode = sq.wCode;
        SquareRanking ranking;
        RecognizeSquare(engine, dib, greyLevels, sq.nX, sq.nY, sq.nSide, static_cast<std::uint16_t>(nMask), raster,
                        ranking);
        // A null candidate list marks a refusal, and the outcome then keeps its defaults: no
        // result, no first candidate, rank -1.
        if (ranking.pCandidates)
        {
            o.bResult = true;
            o.wFirst = ranking.nCount > 0 ? ranking.pCandidates[0].code : 0;
            // Looks at ten candidates at most, or fewer if the engine returned fewer. A right
            // character found at index 3 gets rank 3, which counts for top-10 but not for top-1.
            for (int k = 0; k < std::min(10, ranking.nCount); ++k)
                if (ranking.pCandidates[k].code == sq.wCode)
                {
                    o.nRank = k;
                    break;
                }
        }
        // Stored even after a refusal, so the totals and the time per character cover every square
        // tried.
        vecOut.push_back(o);
    }
    dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return true;
}

} // namespace

// Works in a fixed order: options, model contents, character sets and frequencies, page tasks,
// parallel run, one timed page on its own, then pooling and printing. Progress and errors go to
// stderr and the report to stdout, so the report can be redirected alone. Returns 1 if the model,
// the character sets or a font cannot be loaded.
int main(int argc, char** argv)
{
    Options opt;
    COptionTable table("glyra-accuracy", kMessages, 21);
    DeclareOptions(table, opt);
    if (const CommandLine commandLine = table.Parse(argc, argv); commandLine.outcome != CommandLine::Outcome::Parsed)
        return table.Refuse(commandLine.strRefusal);
    // Defaults are filled in after parsing, when an empty list shows that no font was named.
    if (opt.vecFonts.empty())
        opt.vecFonts = DefaultReportFonts();
    if (opt.strModel.empty())
        opt.strModel = ExecutableDirectory(argc > 0 ? argv[0] : nullptr).string();
    std::string strMatrix = opt.strModel + "/matrix.dat";
    std::string strParam = opt.strModel + "/param.dat";
    // The characters the model holds, with their flags: only those can be recognized.
    std::map<std::uint16_t, std::uint16_t> mapModel;
    {
        // This engine serves to check the model files and list their characters, and is freed at
        // the end of the block. The workers load engines of their own.
        auto pProbe = std::make_unique<COcrEngine>();
        if (!pProbe->LoadModel(strMatrix.c_str(), strParam.c_str()))
        {
            std::fprintf(stderr, "glyra-accuracy: cannot load %s and %s\n", strMatrix.c_str(), strParam.c_str());
            return 1;
        }
        // Several prototypes may share one code, so their flags are merged: one with flag 1 and
        // another with flag 2 make the character count as held for both sets.
        for (int i = 0; i < pProbe->GetPrototypeCount(); ++i)
            mapModel[pProbe->GetPrototypes()[i].code] |= pProbe->GetPrototypes()[i].flags;
    }
    CharsetOptions charsets;
    charsets.bPunctuation = opt.bPunctuation;
    std::vector<CharsetEntry> vecAll;
    if (EnumerateCharsets(charsets, vecAll) != CharsetError::None)
    {
        std::fprintf(stderr, "glyra-accuracy: cannot enumerate GB2312 and Big5\n");
        return 1;
    }
    const std::vector<std::uint16_t>& vecMarks = CjkPunctuation();
    // The binary search relies on CjkPunctuation returning its codes in ascending order.
    auto isMark = [&](std::uint16_t w) { return std::binary_search(vecMarks.begin(), vecMarks.end(), w); };
    CharFrequencies freq;
    {
        std::string strFailed;
        // A failure here is reported but does not end the run, as the unweighted columns need no
        // frequencies.
        if (!LoadFrequencies(opt.strFreqSimplified, opt.strFreqTraditional, vecAll, freq, strFailed))
            std::fprintf(stderr,
                         "glyra-accuracy: cannot read the character frequencies in %s; the text"
                         " columns stay 0\n",
                         strFailed.c_str());
    }
    // The test characters of each set: every K-th hanzi, and every mark the model holds.
    std::vector<std::uint16_t> vecSetCodes[2];
    // Hanzi of each set that the model does not hold for that set. They are left out of the test
    // and their number is printed above the tables.
    int nLacking[2] = {0, 0};
    int nMarksInModel = 0;
    for (int s = 0; s < 2; ++s)
    {
        // Restarts for each set, so the choice of characters in one set does not depend on the
        // other.
        int n = 0;
        for (const CharsetEntry& e : vecAll)
        {
            if (!(e.flags & (1 << s)))
                continue;
            auto it = mapModel.find(e.code);
            const bool bMark = isMark(e.code);
            // A character is passed over both when the model does not know it and when it holds it
            // for the other set alone, since recognition is asked for one set at a time.
            if (it == mapModel.end() || !(it->second & (1 << s)))
            {
                nLacking[s] += bMark ? 0 : 1;
                continue;
            }
            // Counted in the pass over the simplified set alone, so a mark that belongs to both
            // sets is not counted twice.
            nMarksInModel += bMark && s == 0 ? 1 : 0;
            // The counter moves for hanzi the model holds and for nothing else, because a mark
            // ends the test before n++ is reached. With --every 3, the hanzi numbered 0, 3, 6 and
            // so on are taken, along with every mark.
            if (bMark || n++ % opt.nEvery == 0)
                vecSetCodes[s].push_back(e.code);
        }
    }

    // Build the page tasks: up to 1000 characters a page.
    const int kPerPage = 1000;
    // A full page of 1000 characters thus has 25 rows.
    const int kColumns = 40;
    std::vector<PageTask> vecTasks;
    for (int f = 0; f < static_cast<int>(opt.vecFonts.size()); ++f)
    {
        CGlyphRenderer renderer;
        // Opening each font before any page is run ends the program early on a bad path, and the
        // open font is also needed to ask which characters it has.
        if (renderer.Open(opt.vecFonts[static_cast<size_t>(f)].strPath,
                          opt.vecFonts[static_cast<size_t>(f)].nFaceIndex) != FontError::None)
        {
            std::fprintf(stderr, "glyra-accuracy: cannot open font %s\n",
                         opt.vecFonts[static_cast<size_t>(f)].strPath.c_str());
            return 1;
        }
        for (int s : opt.vecSets)
        {
            // A font is tested just in the sets its specification allows.
            if (!(opt.vecFonts[static_cast<size_t>(f)].wSets & (1 << s)))
                continue;
            std::vector<std::uint16_t> vecCodes;
            // Characters without a glyph in this font are dropped, so they are not held against
            // the engine. Different fonts may therefore show different totals.
            for (std::uint16_t w : vecSetCodes[s])
                if (renderer.HasChar(w))
                    vecCodes.push_back(w);
            for (int nSize : opt.vecSizes)
                for (int nCond : opt.vecConditions)
                    for (int nBits : opt.vecBits)
                        for (size_t nFirst = 0, nPage = 0; nFirst < vecCodes.size(); nFirst += kPerPage, ++nPage)
                        {
                            PageTask task{f, s, nSize, nBits, nCond, static_cast<int>(nPage), {}};
                            // The upper end is cut to the size of the list, so the last page may
                            // be short: 2500 codes give pages of 1000, 1000 and 500.
                            task.vecCodes.assign(vecCodes.begin() + static_cast<long>(nFirst),
                                                 vecCodes.begin() +
                                                     static_cast<long>(std::min(vecCodes.size(), nFirst + kPerPage)));
                            vecTasks.push_back(std::move(task));
                        }
        }
    }

    // Shared by the parallel run and the single-thread timing, so the first page is set up the
    // same way both times. Condition 0 leaves both flags false, which is the clean page.
    auto pageOptions = [&](const PageTask& task) {
        PageOptions po;
        po.nPixelSize = task.nSize;
        po.nColumns = kColumns;
        po.nBits = task.nBits;
        po.bDegraded = task.nCondition == 1;
        po.bScan = task.nCondition == 2;
        // Built from page and font alone, so it depends neither on the number of threads nor on
        // the order in which pages finish. Page 2 of font 3 gets 2003.
        po.qwSeed = 1000u * static_cast<std::uint64_t>(task.nPage) + static_cast<std::uint64_t>(task.nFont);
        return po;
    };
    // This and the lists below have one slot per task and get their full size before the threads
    // start. Each worker writes just to the slots of its own task, so they need no lock, but they
    // must not be resized during the run.
    std::vector<Tally> vecTallies(vecTasks.size());
    std::vector<Tally> vecMarkTallies(vecTasks.size());
    std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> vecConfused(vecTasks.size());
    std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> vecMarkConfused(vecTasks.size());
    std::vector<std::map<std::uint16_t, std::pair<int, int>>> vecMarkRight(vecTasks.size()); // right, tested
    // Guards the page counter and the progress line, the two things the workers share for writing.
    std::mutex mutexProgress;
    std::int64_t nPagesDone = 0;
    auto tStart = std::chrono::steady_clock::now();
    ParallelFor(static_cast<std::int64_t>(vecTasks.size()), opt.nThreads, [&](std::int64_t t) {
        const PageTask& task = vecTasks[static_cast<size_t>(t)];
        const FontSpec& spec = opt.vecFonts[static_cast<size_t>(task.nFont)];
        CGlyphRenderer renderer;
        // The slot keeps its zeros on this return, so the page adds nothing to any sum.
        if (renderer.Open(spec.strPath, spec.nFaceIndex) != FontError::None)
            return;
        // One engine per thread, loaded at the thread's first page and kept for the later ones, so
        // the model is not read again for each page.
        thread_local std::unique_ptr<COcrEngine> s_pEngine;
        if (!s_pEngine)
        {
            s_pEngine = std::make_unique<COcrEngine>();
            if (!s_pEngine->LoadModel(strMatrix.c_str(), strParam.c_str()))
                return;
        }
        std::string strSave;
        if (!opt.strSaveDir.empty())
        {
            char sz[256];
            // The name holds the font label and every setting of the page, so the pages of one
            // font do not overwrite each other. A name ends like -simplified-24-scan-8-0.bmp.
            std::snprintf(sz, sizeof(sz), "/%s-%s-%d-%s-%d-%d.bmp", spec.strLabel.c_str(), SetName(task.nSet),
                          task.nSize, ConditionName(task.nCondition), task.nBits, task.nPage);
            strSave = opt.strSaveDir + sz;
        }
        std::vector<Outcome> vecOutcomes;
        double dSeconds = 0;
        // The mask is 1 for simplified and 2 for traditional. The final 0 asks for the whole page.
        if (!RunPage(*s_pEngine, renderer, task.vecCodes, pageOptions(task), 1 << task.nSet, strSave, vecOutcomes,
                     dSeconds, 0))
            return;
        Tally tally;
        Tally marks;
        for (const Outcome& o : vecOutcomes)
        {
            const bool bMark = isMark(o.wCode);
            // Hanzi and marks share the pages but are tallied apart, so the marks do not shift the
            // hanzi figures.
            Tally& a = bMark ? marks : tally;
            const double dShare = freq.Share(task.nSet, o.wCode);
            // Total and weight are raised before the check for a result, which makes a refused
            // square count as wrong in both the plain and the weighted accuracy.
            ++a.nTotal;
            a.dWeight += dShare;
            if (!o.bResult)
            {
                ++a.nNoResult;
                continue;
            }
            // Rank 0 counts for both top-1 and top-10, ranks 1 to 9 for top-10, and -1 for
            // neither.
            a.nTop1 += o.nRank == 0 ? 1 : 0;
            a.nTop10 += o.nRank >= 0 ? 1 : 0;
            a.dWeightTop1 += o.nRank == 0 ? dShare : 0.0;
            a.dWeightTop10 += o.nRank >= 0 ? dShare : 0.0;
            if (bMark)
            {
                // The first access to a mark creates a pair of zeros. Refused squares have already
                // been skipped, so the second number counts the marks the engine answered.
                auto& pr = vecMarkRight[static_cast<size_t>(t)][o.wCode];
                pr.first += o.nRank == 0 ? 1 : 0;
                ++pr.second;
            }
            auto& confused = bMark ? vecMarkConfused[static_cast<size_t>(t)] : vecConfused[static_cast<size_t>(t)];
            // A first candidate of 0 means the list was empty, so there is no pair to record. The
            // limit applies to the hanzi of each page, while marks are recorded without one.
            if (o.nRank != 0 && o.wFirst != 0 && (bMark || static_cast<int>(confused.size()) < opt.nConfusions))
                confused.push_back({o.wCode, o.wFirst});
        }
        // The page is timed as a whole, so its time is split by number of squares. With 0.5 s for
        // 1000 squares, 950 hanzi get 0.475 s and 50 marks get 0.025 s.
        const double dPer = vecOutcomes.empty() ? 0.0 : dSeconds / static_cast<double>(vecOutcomes.size());
        tally.dSeconds = dPer * static_cast<double>(tally.nTotal);
        marks.dSeconds = dPer * static_cast<double>(marks.nTotal);
        vecTallies[static_cast<size_t>(t)] = tally;
        vecMarkTallies[static_cast<size_t>(t)] = marks;
        // Taken after the results are stored, so the threads wait for each other just for the
        // counter and the progress line.
        std::lock_guard<std::mutex> lock(mutexProgress);
        ++nPagesDone;
        std::fprintf(stderr, "\rpages: %lld / %zu", static_cast<long long>(nPagesDone), vecTasks.size());
        std::fflush(stderr);
    });
    std::fprintf(stderr, "\n");
    // Covers the whole parallel run, with rendering and the loading of engines, so it is more than
    // the sum of recognition times spread over the threads.
    double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();

    // Time per character with nothing else running: the first page again, on this thread.
    double dAloneSeconds = 0;
    // Stays 0 if there is no page or the timed run fails, and the line with the single-thread time
    // is then left out.
    int nAlone = 0;
    if (!vecTasks.empty())
    {
        const PageTask& task = vecTasks.front();
        const FontSpec& spec = opt.vecFonts[static_cast<size_t>(task.nFont)];
        CGlyphRenderer renderer;
        auto pEngine = std::make_unique<COcrEngine>();
        std::vector<Outcome> vecOutcomes;
        // The order matters: the page can be run once the font is open and the model is loaded,
        // and && stops at the first failure. The empty path saves no file, and 500 squares are
        // enough for the timing.
        if (renderer.Open(spec.strPath, spec.nFaceIndex) == FontError::None &&
            pEngine->LoadModel(strMatrix.c_str(), strParam.c_str()) &&
            RunPage(*pEngine, renderer, task.vecCodes, pageOptions(task), 1 << task.nSet, std::string(), vecOutcomes,
                    dAloneSeconds, 500))
            nAlone = static_cast<int>(vecOutcomes.size());
    }

    // Detailed table: one row per font, set, size, condition and depth.
    std::printf("model: %s (%zu characters; it lacks %d of the simplified and %d of the traditional hanzi,"
                " which are not tested; %d marks)\n",
                opt.strModel.c_str(), mapModel.size(), nLacking[0], nLacking[1], nMarksInModel);
    std::printf("hanzi tested: 1 in %d of each set; text top-1 = top-1 weighted by each character's share of\n"
                "running text; us/char = capture and recognition per character, measured on each of %d threads\n"
                "running at once (see the single-thread figure below)\n\n",
                opt.nEvery, opt.nThreads);
    PrintHeader();
    using Key = std::tuple<int, int, int, int, int>;
    // The maps are sorted by key, so the order of the key's parts is the order of the printed
    // rows: font, then set, size, condition and depth.
    std::map<Key, Tally> mapDetail;
    std::map<std::tuple<int, int, int>, Tally> mapSummary; // font, set, condition
    std::map<std::tuple<int, int>, Tally> mapBySize;       // set, size (all fonts)
    std::map<std::tuple<int, int>, Tally> mapByBits;       // condition, bits
    std::map<std::tuple<int, int, int>, Tally> mapMarks;   // condition, bits, size
    std::map<std::pair<std::uint16_t, std::uint16_t>, int> mapMarkConfusions;
    std::map<std::uint16_t, std::pair<int, int>> mapMarkTotals; // per mark: right, tested
    // The targets: clean 24-48 px at every depth; grey scan 24-32 px at 8 bits; 1-bit scan
    // 24-32 px; running text clean. Group 0 holds all tested fonts, group 1 those the trainer
    // holds out by default, group 2 the others.
    struct Targets
    {
        Tally clean, grey, bilevel;
    };
    Targets targets[3];
    // Group 1 or 2 for each font, at the same index as in the font list.
    std::vector<int> vecFontGroup;
    {
        const std::vector<FontSpec> vecHeld = DefaultHeldOutFonts();
        for (const FontSpec& spec : opt.vecFonts)
            vecFontGroup.push_back(std::any_of(vecHeld.begin(), vecHeld.end(),
                                               [&](const FontSpec& h) {
                                                   // The face index is compared too, as one font file
                                                   // can hold several faces. The path has to match as
                                                   // text, so the same file written another way falls
                                                   // into group 2.
                                                   return h.strPath == spec.strPath && h.nFaceIndex == spec.nFaceIndex;
                                               })
                                       ? 1
                                       : 2);
    }
    for (size_t t = 0; t < vecTasks.size(); ++t)
    {
        const PageTask& k = vecTasks[t];
        const Tally& a = vecTallies[t];
        // Each page enters every one of these tables once. They are different cuts of the same
        // pages and must not be added to each other.
        mapDetail[{k.nFont, k.nSet, k.nSize, k.nCondition, k.nBits}].Add(a);
        mapSummary[{k.nFont, k.nSet, k.nCondition}].Add(a);
        mapBySize[{k.nSet, k.nSize}].Add(a);
        mapByBits[{k.nCondition, k.nBits}].Add(a);
        mapMarks[{k.nCondition, k.nBits, k.nSize}].Add(vecMarkTallies[t]);
        // Visits group 0 and the font's own group, which is 1 or 2, so no page is added twice to
        // one group.
        for (int g : {0, vecFontGroup[static_cast<size_t>(k.nFont)]})
        {
            // A clean page of 32 px counts here at any depth. A scan of 32 px counts as grey at 8
            // bits and as bilevel at 1 bit, while a scan of 40 px and every degraded page count
            // for no target.
            if (k.nCondition == 0 && k.nSize >= 24 && k.nSize <= 48)
                targets[g].clean.Add(a);
            if (k.nCondition == 2 && k.nBits == 8 && k.nSize >= 24 && k.nSize <= 32)
                targets[g].grey.Add(a);
            if (k.nCondition == 2 && k.nBits == 1 && k.nSize >= 24 && k.nSize <= 32)
                targets[g].bilevel.Add(a);
        }
        for (const auto& pr : vecMarkConfused[t])
            ++mapMarkConfusions[pr];
        for (const auto& [w, pr] : vecMarkRight[t])
        {
            mapMarkTotals[w].first += pr.first;
            mapMarkTotals[w].second += pr.second;
        }
    }
    for (const auto& [key, tally] : mapDetail)
    {
        auto [f, s, size, cond, bits] = key;
        PrintRow(opt.vecFonts[static_cast<size_t>(f)].strLabel.c_str(), SetName(s), std::to_string(size),
                 ConditionName(cond), std::to_string(bits), tally);
    }
    std::printf("\nsummary per font, set and condition (all sizes and depths)\n");
    PrintHeader();
    // Summed from the summary rows, which together hold each page exactly once.
    Tally total;
    for (const auto& [key, tally] : mapSummary)
    {
        auto [f, s, cond] = key;
        PrintRow(opt.vecFonts[static_cast<size_t>(f)].strLabel.c_str(), SetName(s), "all", ConditionName(cond), "all",
                 tally);
        total.Add(tally);
    }
    std::printf("\nper set and size (all fonts, conditions and depths)\n");
    PrintHeader();
    for (const auto& [key, tally] : mapBySize)
        PrintRow("all", SetName(std::get<0>(key)), std::to_string(std::get<1>(key)), "all", "all", tally);
    std::printf("\nper condition and depth (all fonts, sets and sizes)\n");
    PrintHeader();
    for (const auto& [key, tally] : mapByBits)
        PrintRow("all", "all", "all", ConditionName(std::get<0>(key)), std::to_string(std::get<1>(key)), tally);
    std::printf("\n");
    PrintRow("total", "all", "all", "all", "all", total);

    // A target without characters shows "not run", so it cannot be mistaken for 0%. The weighted
    // form prints just top-1 and leaves the last column blank.
    auto targetRow = [](const char* psz, const Tally& t, bool bWeighted) {
        if (t.nTotal == 0)
            std::printf("%-44s %8s %9s %9s\n", psz, "-", "not run", "");
        else if (bWeighted)
            std::printf("%-44s %8lld %8.2f%% %9s\n", psz, static_cast<long long>(t.nTotal), t.WeightedTop1(), "");
        else
            std::printf("%-44s %8lld %8.2f%% %8.2f%%\n", psz, static_cast<long long>(t.nTotal), t.Top1(), t.Top10());
    };
    const char* pszGroups[3] = {"all tested fonts", "the fonts held out of training", "the other tested fonts"};
    for (int g = 0; g < 3; ++g)
    {
        // The groups are worth printing apart only when both hold fonts.
        if (g > 0 && (targets[1].clean.nTotal + targets[1].grey.nTotal + targets[1].bilevel.nTotal == 0 ||
                      targets[2].clean.nTotal + targets[2].grey.nTotal + targets[2].bilevel.nTotal == 0))
            break;
        std::printf("\ntargets (hanzi of %s, both sets)\n", pszGroups[g]);
        std::printf("%-44s %8s %9s %9s\n", "condition", "chars", "top-1", "top-10");
        targetRow("clean, 24-48 px, 1/8/24 bits", targets[g].clean, false);
        targetRow("grey scan, 24-32 px, 8 bits", targets[g].grey, false);
        targetRow("1-bit scan, 24-32 px", targets[g].bilevel, false);
        // Uses the same pages as the first target, this time weighted by frequency.
        targetRow("running text (frequency-weighted), clean", targets[g].clean, true);
    }

    // The map has an entry for every page setting even when no mark was tested, so the number of
    // marks in the model decides whether to print, and empty rows are skipped below.
    if (!mapMarks.empty() && nMarksInModel > 0)
    {
        std::printf("\npunctuation and full-width forms (all fonts and sets)\n");
        PrintHeader();
        for (const auto& [key, tally] : mapMarks)
            if (tally.nTotal > 0)
                PrintRow("marks", "all", std::to_string(std::get<2>(key)), ConditionName(std::get<0>(key)),
                         std::to_string(std::get<1>(key)), tally);
        std::vector<std::pair<int, std::pair<std::uint16_t, std::uint16_t>>> vecTop;
        for (const auto& [pr, n] : mapMarkConfusions)
            vecTop.push_back({n, pr});
        // Most frequent first. Equal counts are ordered by their codes, because std::sort does not
        // keep the order of equal elements and the list should come out the same each time.
        std::sort(vecTop.begin(), vecTop.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::printf("\ntop-1 of each mark over all conditions, sizes and depths (right / tested):\n");
        int nColumn = 0;
        for (const auto& [w, pr] : mapMarkTotals)
            std::printf(" %s %.0f%%%s", Character(w).c_str(), pr.second ? 100.0 * pr.first / pr.second : 0.0,
                        (++nColumn % 12 == 0) ? "\n" : "");
        std::printf("\n");
        std::printf("\nmarks misread (expected -> first candidate, count over all conditions):\n");
        // Prints the 60 most frequent confusions at most, ten to a line.
        for (size_t i = 0; i < vecTop.size() && i < 60; ++i)
            std::printf(" %s>%s %d%s", Character(vecTop[i].second.first).c_str(),
                        Character(vecTop[i].second.second).c_str(), vecTop[i].first, (i % 10 == 9) ? "\n" : "");
        std::printf("\n");
    }
    std::printf("wall time %.1f s with %d threads\n", dWall, opt.nThreads);
    if (nAlone > 0)
        std::printf("time per character, one thread alone: %.0f us (%d characters of the first page,"
                    " capture and recognition against the selected set)\n",
                    1e6 * dAloneSeconds / nAlone, nAlone);
    if (opt.nConfusions > 0)
    {
        std::printf("\nmisrecognized (expected -> first candidate):\n");
        // Goes page by page in task order, so a configuration spread over several pages can take
        // several lines. Pages without a recorded misreading are skipped.
        for (size_t t = 0; t < vecTasks.size(); ++t)
        {
            if (vecConfused[t].empty())
                continue;
            const PageTask& k = vecTasks[t];
            std::printf("%s %s %d %s %d:", opt.vecFonts[static_cast<size_t>(k.nFont)].strLabel.c_str(), SetName(k.nSet),
                        k.nSize, ConditionName(k.nCondition), k.nBits);
            for (const auto& [a, b] : vecConfused[t])
                std::printf(" %s>%s", Character(a).c_str(), Character(b).c_str());
            std::printf("\n");
        }
    }
    return 0;
}
