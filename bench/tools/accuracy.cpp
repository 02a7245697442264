// glyra-accuracy: renders test pages from the given fonts and sizes (1-, 8- and 24-bit BMP,
// clean and degraded like a scan), reads each page back as a BMP, cuts the square around
// every character with the capture core, binarizes it (grey-level table at 1 bit, Otsu at
// 8 and 24 bits), recognizes it with the engine and the shipped model, and prints top-1 and
// top-10 accuracy per font, set, size, condition and depth, with the time per character.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/recognize.h"
#include "tools/train/bmpwrite.h"
#include "tools/train/charset.h"
#include "tools/train/fontlist.h"
#include "tools/train/page.h"
#include "tools/train/parallel.h"

namespace {

// The settings of one run. ParseArgs replaces a list as a whole instead of adding to its default,
// except that vecFonts collects one entry per --font. main loops over the lists nested in each
// other, so the work grows with the product of their lengths: the defaults give 4 sizes x 2
// conditions x 3 depths = 24 configurations for each font and set.
struct Options
{
    // Empty until --model is given; main then takes the folder of the program.
    std::string strModel;
    std::vector<FontSpec> vecFonts;
    std::vector<int> vecSizes = {24, 32, 40, 48};
    std::vector<int> vecBits = {1, 8, 24};
    std::vector<int> vecConditions = {0, 1};     // 0 clean, 1 degraded
    std::vector<int> vecSets = {0, 1};           // bit numbers: 0 simplified, 1 traditional
    // At least 1, which ParseArgs enforces, because main takes a remainder by it when it picks the
    // characters.
    int nEvery = 1;
    int nThreads = 8;
    int nConfusions = 0;
    bool bPunctuation = false;
    std::string strSaveDir;
};

// Counts of one page, or of many pages summed with Add. It holds plain sums, and percentages are
// worked out at printing, so a page of 1000 characters and one of 200 merge with each character
// weighing the same. A top-1 hit is counted in nTop10 too, and a square without result stays in
// nTotal, so it lowers both accuracies.
struct Tally
{
    std::int64_t nTotal = 0;
    std::int64_t nTop1 = 0;
    std::int64_t nTop10 = 0;
    std::int64_t nNoResult = 0;   // the capture or the engine refused the square
    // Time spent in RecognizeSquare, summed over the threads: 8 threads busy for 1 s each add up
    // to 8 s, so this can exceed the wall time.
    double dSeconds = 0;

    void Add(const Tally& t)
    {
        nTotal += t.nTotal;
        nTop1 += t.nTop1;
        nTop10 += t.nTop10;
        nNoResult += t.nNoResult;
        dSeconds += t.dSeconds;
    }
};

// One page of one test configuration.
struct PageTask
{
    // Index in Options::vecFonts, which must therefore keep its order once the tasks are built.
    int nFont;
    // A bit number, not a mask: 1 << nSet is what the flags of characters, model and fonts are
    // tested with.
    int nSet;
    int nSize;
    int nBits;
    int nCondition;
    // Counts from 0 within one configuration; it goes into the seed of the page and the name of a
    // saved file.
    int nPage;
    std::vector<std::uint16_t> vecCodes;
};

void PrintUsage()
{
    std::fprintf(stderr,
        "usage: glyra-accuracy [options]\n"
        "  --model DIR        folder of matrix.dat and param.dat (default: beside this program)\n"
        "  --font SPEC        test font PATH[#FACE][@SETS] (repeat; default: the fonts held out\n"
        "                     of training)\n"
        "  --sizes L          em sizes in pixels (default 24,32,40,48)\n"
        "  --bits L           depths (default 1,8,24)\n"
        "  --conditions L     clean, degraded or both (default clean,degraded)\n"
        "  --sets L           simplified, traditional or both (default both)\n"
        "  --every K          test every K-th character of each set (default 1: all)\n"
        "  --threads N        worker threads, one engine each (default 8)\n"
        "  --confusions N     list N misrecognized characters per configuration\n"
        "  --punctuation      test the full-width punctuation too, as part of both sets\n"
        "  --save-pages DIR   keep the rendered pages as BMP files\n");
}

// Splits at the commas and demands a whole decimal number within nLow..nHigh for each item. An
// empty item fails, so "24,,32" and "24," are refused, and so is "24x", where strtol stops before
// the end. After a failure vecOut holds the items read so far, so the caller must not use it.
bool ParseList(const std::string& str, std::vector<int>& vecOut, int nLow, int nHigh)
{
    vecOut.clear();
    size_t nPos = 0;
    while (true)
    {
        size_t nComma = str.find(',', nPos);
        std::string s = str.substr(nPos, nComma == std::string::npos ? std::string::npos : nComma - nPos);
        char* pEnd = nullptr;
        long n = std::strtol(s.c_str(), &pEnd, 10);
        if (s.empty() || *pEnd != '\0' || n < nLow || n > nHigh)
            return false;
        vecOut.push_back(static_cast<int>(n));
        if (nComma == std::string::npos)
            return true;
        nPos = nComma + 1;
    }
}

// Resolves the link /proc/self/exe, which gives the real location of the program even when it was
// started through a symbolic link. Where that fails, argv[0] made absolute has to do.
std::string ProgramDir(const char* pszArgv0)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        p = std::filesystem::absolute(pszArgv0, ec);
    return p.parent_path().string();
}

// Reads the options into opt, whose defaults stand for whatever is not given. When one of the
// options is repeated the last value wins, but --font accumulates. False means that main prints
// the usage and exits with 2; opt may then be half filled.
bool ParseArgs(int argc, char** argv, Options& opt)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        if (a == "--punctuation")
        {
            opt.bPunctuation = true;
            continue;
        }
        // Every option from here on takes a value, so one that ends the command line is an error.
        // --punctuation is handled above this test because it has none.
        if (i + 1 >= argc)
            return false;
        std::string v = argv[++i];
        bool bOk = true;
        if (a == "--model") opt.strModel = v;
        else if (a == "--font")
        {
            FontSpec spec;
            bOk = ParseFontSpec(v, spec);
            opt.vecFonts.push_back(spec);
        }
        else if (a == "--sizes") bOk = ParseList(v, opt.vecSizes, 6, 400);
        else if (a == "--bits") bOk = ParseList(v, opt.vecBits, 1, 24)
            && std::all_of(opt.vecBits.begin(), opt.vecBits.end(), [](int b) { return b == 1 || b == 8 || b == 24; });
        else if (a == "--conditions")
        {
            opt.vecConditions.clear();
            if (v == "clean" || v == "clean,degraded" || v == "both") opt.vecConditions.push_back(0);
            if (v == "degraded" || v == "clean,degraded" || v == "both") opt.vecConditions.push_back(1);
            bOk = !opt.vecConditions.empty();
        }
        else if (a == "--sets")
        {
            opt.vecSets.clear();
            if (v == "simplified" || v == "both") opt.vecSets.push_back(0);
            if (v == "traditional" || v == "both") opt.vecSets.push_back(1);
            bOk = !opt.vecSets.empty();
        }
        else if (a == "--every" || a == "--threads" || a == "--confusions")
        {
            std::vector<int> vec;
            // A list of exactly one number. The lower limit is 1 for --every and --threads but 0
            // for --confusions, where 0 means that no list is printed.
            bOk = ParseList(v, vec, a == "--confusions" ? 0 : 1, 100000) && vec.size() == 1;
            if (bOk)
                (a == "--every" ? opt.nEvery : a == "--threads" ? opt.nThreads : opt.nConfusions) = vec[0];
        }
        else if (a == "--save-pages") opt.strSaveDir = v;
        else bOk = false;
        if (!bOk)
        {
            std::fprintf(stderr, "glyra-accuracy: bad option %s %s\n", a.c_str(), v.c_str());
            return false;
        }
    }
    // Filled in only after the loop, so that a --font on the command line replaces the default
    // fonts instead of joining them.
    if (opt.vecFonts.empty())
        opt.vecFonts = DefaultHeldOutFonts();
    return true;
}

const char* SetName(int nSet) { return nSet == 0 ? "simplified" : "traditional"; }
const char* ConditionName(int n) { return n == 0 ? "clean" : "degraded"; }

// Prints one line of a table from the sums in t. With 1000 characters, 950 first hits and 0.5 s it
// shows 95.00% and 500 us. The column widths must match PrintHeader, where the two accuracy
// columns are 9 wide: 8 for the number and 1 for the percent sign.
void PrintRow(const char* pszFont, const char* pszSet, const std::string& strSize, const char* pszCond,
              const std::string& strBits, const Tally& t)
{
    // A row without characters divides by 1 and so prints zeros instead of dividing by zero.
    double dN = static_cast<double>(std::max<std::int64_t>(1, t.nTotal));
    std::printf("%-16s %-12s %-6s %-9s %-5s %7lld %8.2f%% %8.2f%% %6lld %8.0f\n", pszFont, pszSet,
                strSize.c_str(), pszCond, strBits.c_str(), static_cast<long long>(t.nTotal),
                100.0 * static_cast<double>(t.nTop1) / dN, 100.0 * static_cast<double>(t.nTop10) / dN,
                static_cast<long long>(t.nNoResult), 1e6 * t.dSeconds / dN);
}

void PrintHeader()
{
    std::printf("%-16s %-12s %-6s %-9s %-5s %7s %9s %9s %6s %8s\n", "font", "set", "size", "condition",
                "bits", "chars", "top-1", "top-10", "none", "us/char");
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!ParseArgs(argc, argv, opt))
    {
        PrintUsage();
        return 2;
    }
    if (opt.strModel.empty())
        opt.strModel = ProgramDir(argv[0]);
    std::string strMatrix = opt.strModel + "/matrix.dat";
    std::string strParam = opt.strModel + "/param.dat";
    // The characters the model holds, with their flags: only those can be recognized.
    std::map<std::uint16_t, std::uint16_t> mapModel;
    {
        // Loaded once up front, so that a missing model ends the run before any page is rendered.
        // The block frees this engine before the worker threads load their own.
        auto pProbe = std::make_unique<COcrEngine>();
        if (!pProbe->LoadModel(strMatrix.c_str(), strParam.c_str()))
        {
            std::fprintf(stderr, "glyra-accuracy: cannot load %s and %s\n", strMatrix.c_str(), strParam.c_str());
            return 1;
        }
        // A character may have several prototypes, so their flags are joined with OR. The size of
        // the map is thus the number of distinct characters, not of prototypes.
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
    // The test characters of each set, every K-th.
    std::vector<std::uint16_t> vecSetCodes[2];
    // Counted over the whole set, before --every thins it out, so the figure in the heading does
    // not depend on the sampling.
    int nLacking[2] = {0, 0};
    for (int s = 0; s < 2; ++s)
    {
        int n = 0;
        for (const CharsetEntry& e : vecAll)
        {
            // Bit 0 marks the simplified set and bit 1 the traditional one. A character with flags
            // 3 passes in both rounds and is tested once for each set.
            if (!(e.flags & (1 << s)))
                continue;
            auto it = mapModel.find(e.code);
            // Being in the model is not enough: its prototypes must carry the bit of this set,
            // because recognition is later given that bit as its mask.
            if (it == mapModel.end() || !(it->second & (1 << s)))
            {
                ++nLacking[s];
                continue;
            }
            // n advances only for characters the model holds, so with --every 3 the 1st, 4th and
            // 7th of those are kept, wherever the lacking ones lie.
            if (n++ % opt.nEvery == 0)
                vecSetCodes[s].push_back(e.code);
        }
    }

    // Build the page tasks: up to 1000 characters a page.
    const int kPerPage = 1000;
    const int kColumns = 40;
    std::vector<PageTask> vecTasks;
    for (int f = 0; f < static_cast<int>(opt.vecFonts.size()); ++f)
    {
        // Opened here to learn which characters the font has, and to stop with an error before the
        // long part begins. Each task opens a renderer of its own later.
        CGlyphRenderer renderer;
        if (renderer.Open(opt.vecFonts[static_cast<size_t>(f)].strPath, opt.vecFonts[static_cast<size_t>(f)].nFaceIndex) != FontError::None)
        {
            std::fprintf(stderr, "glyra-accuracy: cannot open font %s\n", opt.vecFonts[static_cast<size_t>(f)].strPath.c_str());
            return 1;
        }
        for (int s : opt.vecSets)
        {
            // A font is tested only with the sets it is marked for, so a font and set pair may
            // have no tasks and no rows.
            if (!(opt.vecFonts[static_cast<size_t>(f)].wSets & (1 << s)))
                continue;
            std::vector<std::uint16_t> vecCodes;
            for (std::uint16_t w : vecSetCodes[s])
                if (renderer.HasChar(w))
                    vecCodes.push_back(w);
            for (int nSize : opt.vecSizes)
                for (int nCond : opt.vecConditions)
                    for (int nBits : opt.vecBits)
                        for (size_t nFirst = 0, nPage = 0; nFirst < vecCodes.size(); nFirst += kPerPage, ++nPage)
                        {
                            // The values follow the field order of PageTask, with the depth before
                            // the condition, although the loops run the other way round. All are
                            // plain ints, so a swap would compile without complaint. With 2500
                            // characters the pages get 1000, 1000 and 500; without any there is no
                            // page.
                            PageTask task{f, s, nSize, nBits, nCond, static_cast<int>(nPage), {}};
                            task.vecCodes.assign(vecCodes.begin() + static_cast<long>(nFirst),
                                                 vecCodes.begin() + static_cast<long>(std::min(vecCodes.size(), nFirst + kPerPage)));
                            vecTasks.push_back(std::move(task));
                        }
        }
    }

    // Sized before the threads start, with one slot per task. Each task writes only to the slot of
    // its own index, so these two vectors need no lock; growing them during the run would break
    // that.
    std::vector<Tally> vecTallies(vecTasks.size());
    std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> vecConfused(vecTasks.size());
    std::mutex mutexProgress;
    std::int64_t nPagesDone = 0;
    auto tStart = std::chrono::steady_clock::now();
    ParallelFor(static_cast<std::int64_t>(vecTasks.size()), opt.nThreads, [&](std::int64_t t) {
        const PageTask& task = vecTasks[static_cast<size_t>(t)];
        const FontSpec& spec = opt.vecFonts[static_cast<size_t>(task.nFont)];
        CGlyphRenderer renderer;
        if (renderer.Open(spec.strPath, spec.nFaceIndex) != FontError::None)
            return;
        // One engine per worker thread, loaded with its first page and kept for the following
        // ones. Threads never share an engine, and the model is not read again for every page.
        thread_local std::unique_ptr<COcrEngine> s_pEngine;
        if (!s_pEngine)
        {
            s_pEngine = std::make_unique<COcrEngine>();
            if (!s_pEngine->LoadModel(strMatrix.c_str(), strParam.c_str()))
                return;
        }
        PageOptions po;
        po.nPixelSize = task.nSize;
        po.nColumns = kColumns;
        po.nBits = task.nBits;
        po.bDegraded = task.nCondition == 1;
        // Depends on the page and the font alone, not on the thread or the order of work: page 2
        // of font 1 gets 2001 in each size, condition and depth. Seeds of different pages stay
        // distinct while there are fewer than 1000 fonts.
        po.qwSeed = 1000u * static_cast<std::uint64_t>(task.nPage) + static_cast<std::uint64_t>(task.nFont);
        PageBitmap bitmap;
        std::vector<PageSquare> vecSquares;
        if (!RenderPage(renderer, task.vecCodes, po, bitmap, vecSquares))
            return;
        std::vector<std::uint8_t> vecBmp = EncodeBmp(bitmap);
        if (!opt.strSaveDir.empty())
        {
            char sz[256];
            std::snprintf(sz, sizeof(sz), "/%s-%s-%d-%s-%d-%d.bmp", spec.strLabel.c_str(), SetName(task.nSet),
                          task.nSize, ConditionName(task.nCondition), task.nBits, task.nPage);
            WriteBmpFile(opt.strSaveDir + sz, bitmap);
        }
        // The page goes through the BMP reader like a file the user opens.
        CDib dib;
        CMemoryDibStream stream(vecBmp.data(), vecBmp.size());
        if (!dib.Read(stream))
            return;
        GreyLevels greyLevels{};
        // Done once per page and outside the clock below, so this cost is no part of the time per
        // character.
        ComputeGreyLevels(dib, greyLevels, false);
        Tally tally;
        GlyphRaster raster;
        const int nMask = 1 << task.nSet;
        for (const PageSquare& sq : vecSquares)
        {
            // Counted before recognition, so that squares that yield nothing remain in the
            // denominator.
            ++tally.nTotal;
            auto t0 = std::chrono::steady_clock::now();
            SquareRanking ranking;
            RecognizeSquare(*s_pEngine, dib, greyLevels, sq.nX, sq.nY, sq.nSide, static_cast<std::uint16_t>(nMask),
                            raster, ranking);
            const Candidate* pCand = ranking.pCandidates;
            const int nCount = ranking.nCount;
            tally.dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // A null candidate list marks a square without result. It is skipped here because the
            // ranking below reads through the pointer; the time it took has already been added.
            if (!pCand)
            {
                ++tally.nNoResult;
                continue;
            }
            // Stays -1 when the expected character is not among the first ten. Rank 0 counts for
            // both accuracies, rank 3 for top-10 only.
            int nRank = -1;
            for (int k = 0; k < std::min(10, nCount); ++k)
                if (pCand[k].code == sq.wCode)
                {
                    nRank = k;
                    break;
                }
            tally.nTop1 += nRank == 0 ? 1 : 0;
            tally.nTop10 += nRank >= 0 ? 1 : 0;
            // Takes each character that did not come first, including those found at a lower rank.
            // nCount must be above 0 because the first candidate is stored beside the expected
            // one. The limit applies to each page, as every task has its own list.
            if (nRank != 0 && nCount > 0
                && static_cast<int>(vecConfused[static_cast<size_t>(t)].size()) < opt.nConfusions)
                vecConfused[static_cast<size_t>(t)].push_back({sq.wCode, pCand[0].code});
        }
        vecTallies[static_cast<size_t>(t)] = tally;
        // Guards the page count and keeps the progress lines of different threads from mixing. The
        // tally above is already in its own slot and needs no lock.
        std::lock_guard<std::mutex> lock(mutexProgress);
        ++nPagesDone;
        std::fprintf(stderr, "\rpages: %lld / %zu", static_cast<long long>(nPagesDone), vecTasks.size());
        std::fflush(stderr);
    });
    std::fprintf(stderr, "\n");
    // Spans rendering, encoding and reading back as well as recognition, and is taken before the
    // single-thread measurement so that this adds nothing to it.
    double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();

    // Time per character with nothing else running: the first page again, on this thread.
    double dAloneSeconds = 0;
    // The number of characters actually timed. It stays 0 when there are no tasks or a step of the
    // setup fails, and the line with this figure is then left out.
    int nAlone = 0;
    if (!vecTasks.empty())
    {
        const PageTask& task = vecTasks.front();
        const FontSpec& spec = opt.vecFonts[static_cast<size_t>(task.nFont)];
        CGlyphRenderer renderer;
        auto pEngine = std::make_unique<COcrEngine>();
        PageOptions po;
        po.nPixelSize = task.nSize;
        po.nColumns = kColumns;
        po.nBits = task.nBits;
        po.bDegraded = task.nCondition == 1;
        PageBitmap bitmap;
        std::vector<PageSquare> vecSquares;
        CDib dib;
        // The calls run in this order and stop at the first failure: the page can be rendered only
        // with the font open. The clock starts further down, after font, model and page are ready.
        if (renderer.Open(spec.strPath, spec.nFaceIndex) == FontError::None
            && pEngine->LoadModel(strMatrix.c_str(), strParam.c_str())
            && RenderPage(renderer, task.vecCodes, po, bitmap, vecSquares))
        {
            std::vector<std::uint8_t> vecBmp = EncodeBmp(bitmap);
            CMemoryDibStream stream(vecBmp.data(), vecBmp.size());
            if (dib.Read(stream))
            {
                GreyLevels greyLevels{};
                ComputeGreyLevels(dib, greyLevels, false);
                GlyphRaster raster;
                auto t0 = std::chrono::steady_clock::now();
                for (const PageSquare& sq : vecSquares)
                {
                    // 500 characters are enough for the average; a shorter page ends the loop
                    // sooner.
                    if (nAlone == 500)
                        break;
                    SquareRanking ranking;
                    RecognizeSquare(*pEngine, dib, greyLevels, sq.nX, sq.nY, sq.nSide,
                                    static_cast<std::uint16_t>(1 << task.nSet), raster, ranking);
                    ++nAlone;
                }
                dAloneSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            }
        }
    }

    // Detailed table: one row per font, set, size, condition and depth.
    std::printf("model: %s (%zu characters; it lacks %d of the simplified and %d of the traditional set,"
                " which are not tested)\n", opt.strModel.c_str(), mapModel.size(), nLacking[0], nLacking[1]);
    std::printf("characters tested: 1 in %d of each set; us/char = capture and recognition per character,\n"
                "measured on each of %d threads running at once (see the single-thread figure below)\n\n",
                opt.nEvery, opt.nThreads);
    PrintHeader();
    using Key = std::tuple<int, int, int, int, int>;
    // The maps are ordered by their keys, so rows come out by font as given, then set, size,
    // condition and depth. Here the condition precedes the depth, unlike in PageTask, and the
    // unpacking below has to use the same order.
    std::map<Key, Tally> mapDetail;
    std::map<std::tuple<int, int, int>, Tally> mapSummary;   // font, set, condition
    std::map<std::tuple<int, int>, Tally> mapBySize;          // set, size (all fonts)
    std::map<std::tuple<int, int>, Tally> mapByBits;          // condition, bits
    std::map<int, std::vector<std::pair<std::uint16_t, std::uint16_t>>> mapConfusions;
    for (size_t t = 0; t < vecTasks.size(); ++t)
    {
        const PageTask& k = vecTasks[t];
        // Each page is added once to each of the four maps, which are therefore different
        // groupings of the same characters and must not be summed together.
        mapDetail[{k.nFont, k.nSet, k.nSize, k.nCondition, k.nBits}].Add(vecTallies[t]);
        mapSummary[{k.nFont, k.nSet, k.nCondition}].Add(vecTallies[t]);
        mapBySize[{k.nSet, k.nSize}].Add(vecTallies[t]);
        mapByBits[{k.nCondition, k.nBits}].Add(vecTallies[t]);
    }
    for (const auto& [key, tally] : mapDetail)
    {
        auto [f, s, size, cond, bits] = key;
        PrintRow(opt.vecFonts[static_cast<size_t>(f)].strLabel.c_str(), SetName(s), std::to_string(size),
                 ConditionName(cond), std::to_string(bits), tally);
    }
    std::printf("\nsummary per font, set and condition (all sizes and depths)\n");
    PrintHeader();
    Tally total;
    for (const auto& [key, tally] : mapSummary)
    {
        auto [f, s, cond] = key;
        PrintRow(opt.vecFonts[static_cast<size_t>(f)].strLabel.c_str(), SetName(s), "all", ConditionName(cond), "all", tally);
        // The total is taken from this grouping alone. Every page falls under exactly one of its
        // keys, so each character is counted once.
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
    std::printf("wall time %.1f s with %d threads\n", dWall, opt.nThreads);
    if (nAlone > 0)
        std::printf("time per character, one thread alone: %.0f us (%d characters of the first page,"
                    " capture and recognition against the selected set)\n", 1e6 * dAloneSeconds / nAlone, nAlone);
    if (opt.nConfusions > 0)
    {
        std::printf("\nmisrecognized (expected -> first candidate):\n");
        // Walks the tasks rather than a map, so a configuration of several pages gets one line per
        // page that has entries.
        for (size_t t = 0; t < vecTasks.size(); ++t)
        {
            if (vecConfused[t].empty())
                continue;
            const PageTask& k = vecTasks[t];
            std::printf("%s %s %d %s %d:", opt.vecFonts[static_cast<size_t>(k.nFont)].strLabel.c_str(), SetName(k.nSet),
                        k.nSize, ConditionName(k.nCondition), k.nBits);
            for (const auto& [a, b] : vecConfused[t])
                std::printf(" %s>%s", Utf8FromCode(a).c_str(), Utf8FromCode(b).c_str());
            std::printf("\n");
        }
    }
    return 0;
}
