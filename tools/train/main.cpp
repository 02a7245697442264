// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-train: renders the character sets from CJK fonts, degrades the renderings like
// printed and scanned text, computes the engine's features and learns "matrix.dat" and
// "param.dat".

#include "tools/common/atomicfile.h"
#include "tools/common/options.h"
#include "tools/train/charset.h"
#include "tools/train/fontlist.h"
#include "tools/train/frequency.h"
#include "tools/train/glyphrender.h"
#include "tools/train/projection.h"
#include "tools/train/sampleset.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Half the hardware threads, held between 1 and 8: 12 gives 6, 32 gives 8, and a single one gives
// 0, raised to 1. hardware_concurrency may return 0 when the number is unknown, which is taken as
// 4 workers.
int DefaultThreads()
{
    unsigned n = std::thread::hardware_concurrency();
    int nHalf = n == 0 ? 4 : static_cast<int>(n / 2);
    return std::max(1, std::min(8, nHalf));
}

// The initial values here serve twice: they apply when an option is not given, and DeclareOptions
// reads them for the defaults in the usage text. The two font lists start empty, and
// CompleteOptions fills them in after parsing.
struct Options
{
    std::string strOut = ".";
    std::vector<FontSpec> vecFonts;
    std::vector<FontSpec> vecHeldOut;
    bool bNoHeldOut = false;
    CharsetOptions charsets = {true, true, true};
    int nEvery = 1;
    // 0 stands for no limit. The command line accepts 1 and up, so this value comes only from
    // leaving the option out.
    int nLimit = 0;
    SampleOptions samples;
    double dShrink = 0.02;
    DiscriminativeOptions discriminative;
    std::string strFreqSimplified = kDefaultSimplifiedFrequencies;
    std::string strFreqTraditional = kDefaultTraditionalFrequencies;
    double dFreqWeight = 0.5;
    int nThreads = DefaultThreads();
    bool bQuiet = false;
};

const OptionMessages kMessages = {"{name} needs a value", "bad value for {name}: {value}", "unknown option {name}",
                                  true};

// A count as the trainer has always read its numbers: a real number from dLow to dHigh, cut to
// a whole one.
template <class T>
OptionValue CountValue(T& target, double dLow, double dHigh)
{
    // The lambda holds a reference to the target, which therefore has to outlive the option table.
    // The text form of the default is taken now, before any parsing changes the target.
    return {[&target, dLow, dHigh](const std::string& strText) {
                double d = 0;
                // Written as a negated range test so that a NaN, which fails both comparisons, is
                // refused too. The test has to come before the cast, because converting a real
                // number that does not fit the target's integer type is undefined.
                if (!ParseReal(strText, d) || !(d >= dLow && d <= dHigh))
                    return false;
                // The fraction is dropped, not rounded: 2.7 is stored as 2.
                target = static_cast<T>(d);
                return true;
            },
            std::to_string(target), ""};
}

// Each accepted value is appended, so repeating the option builds up a list in the order given. A
// spec that does not parse leaves the list as it was.
OptionValue FontValue(std::vector<FontSpec>& vecTarget)
{
    return {[&vecTarget](const std::string& strText) {
                FontSpec spec;
                if (!ParseFontSpec(strText, spec))
                    return false;
                vecTarget.push_back(spec);
                return true;
            },
            "", ""};
}

// Each flag is cleared only by the name of the other set, so "both" leaves the two of them on. An
// unknown word also turns both on, but the return value reports it as bad.
OptionValue SetsValue(CharsetOptions& charsets)
{
    return {[&charsets](const std::string& strText) {
                charsets.bSimplified = strText != "traditional";
                charsets.bTraditional = strText != "simplified";
                return strText == "simplified" || strText == "traditional" || strText == "both";
            },
            charsets.bSimplified && charsets.bTraditional ? "both"
            : charsets.bSimplified                        ? "simplified"
                                                          : "traditional",
            ""};
}

// Three shares of the degraded samples, G,C,B, that add up to 1 at most; a fourth is not read.
OptionValue ScansValue(DegradationRange& range)
{
    return {[&range](const std::string& strText) {
                double dShares[3] = {0, 0, 0};
                bool bOk = true;
                int n = 0;
                std::size_t nPos = 0;
                while (bOk && n < 3)
                {
                    // With "0.3,0.2,0.1" the passes start at positions 0, 4 and 8. The third finds
                    // no comma, and its length npos makes substr take the rest of the text.
                    const std::size_t nComma = strText.find(',', nPos);
                    double d = 0;
                    bOk = ParseReal(strText.substr(nPos, nComma == std::string::npos ? nComma : nComma - nPos), d) &&
                          d >= 0 && d <= 1;
                    if (bOk)
                        dShares[n] = d;
                    // Counts the parts read, including one that failed to parse. Text that ends
                    // early, such as "0.3,0.2", leaves n at 2 and is refused below.
                    ++n;
                    if (nComma == std::string::npos)
                        break;
                    nPos = nComma + 1;
                }
                // The small allowance admits shares that add up to 1 on paper but land a little
                // above it in binary floating point.
                bOk = bOk && n == 3 && dShares[0] + dShares[1] + dShares[2] <= 1.0 + 1e-9;
                range.dGreyScanShare = dShares[0];
                range.dColourScanShare = dShares[1];
                range.dBilevelScanShare = dShares[2];
                return bOk;
            },
            RealText(range.dGreyScanShare) + "," + RealText(range.dColourScanShare) + "," +
                RealText(range.dBilevelScanShare),
            ""};
}

// Ties each option to a field of opt by reference, so opt must stay in place for as long as the
// table is used. Call it on a fresh Options, before parsing: the defaults in the help are the
// values the fields hold at this moment. The two punctuation switches write the same field, one
// true and one false.
void DeclareOptions(COptionTable& table, Options& opt)
{
    SampleOptions& samples = opt.samples;
    DiscriminativeOptions& learn = opt.discriminative;
    table.HelpOption()
        .Text("usage: glyra-train [options]\n")
        .Value("--out", "DIR", "where matrix.dat and param.dat are written (default {default})", TextValue(opt.strOut))
        .Value("--font", "SPEC",
               "a training font, PATH[#FACE][@SETS] (repeat; default: the\n"
               "Debian CJK fonts of the shipped model)",
               FontValue(opt.vecFonts))
        .Value("--holdout", "SPEC", "a validation font kept out of training (repeat)", FontValue(opt.vecHeldOut))
        .Switch("--no-holdout", "no validation fonts", opt.bNoHeldOut)
        .Value("--sets", "S", "simplified, traditional or both (default {default})", SetsValue(opt.charsets))
        .Switch("--punctuation", "", opt.charsets.bPunctuation, true)
        .Switch("--no-punctuation", "leave out the full-width punctuation, digits and letters",
                opt.charsets.bPunctuation, false)
        .Value("--every", "K", "keep every K-th character only (default {default})", CountValue(opt.nEvery, 1, 100000))
        .Value("--limit", "N", "keep the first N characters only (default all)", CountValue(opt.nLimit, 1, 100000))
        .Value("--clean-sizes", "L", "sizes of the undisturbed samples (default {default})",
               IntegerListValue(samples.vecCleanSizes, 6, 400))
        .Value("--sizes", "L", "sizes of the degraded samples (default\n{default})",
               IntegerListValue(samples.range.vecSizes, 6, 400))
        .Value("--degraded", "N", "degraded samples per character and font (default {default})",
               CountValue(samples.nDegraded, 0, 1000))
        .Value("--scans", "G,C,B",
               "shares of the degraded samples scanned at 8, 24 and 1 bit and\n"
               "binarized by the capture (default {default})",
               ScansValue(samples.range))
        .Value("--min-scan-ink", "F", "refuse scans that keep less than F of the printed ink\n(default {default})",
               RealValue(samples.range.dMinScanInk, 0, 1))
        .Value("--freq-weight", "B",
               "weight of frequent characters in the loss, 1 + B ln(1 + share\n"
               "/ uniform share) (default {default}; 0 = all alike)",
               RealValue(opt.dFreqWeight, 0, 100))
        .Value("--freq-simplified", "F",
               "character frequencies of the simplified set (default\n{default}, rime-data-pinyin-simp)",
               TextValue(opt.strFreqSimplified))
        .HelpAt(23)
        .Value("--freq-traditional", "F",
               "character frequencies of the traditional set (default\n{default}, rime-essay)",
               TextValue(opt.strFreqTraditional))
        .HelpAt(23)
        .Value("--shrink", "G", "within-class scatter shrinkage 0..1 (default {default})", RealValue(opt.dShrink, 0, 1))
        .Value("--epochs", "N", "discriminative epochs after LDA (default {default}, 0 = LDA only)",
               CountValue(learn.nEpochs, 0, 1000))
        .Value("--rivals", "N", "rivals per sample in the discriminative loss (default {default})",
               CountValue(learn.nCandidates, 1, 1000))
        .Value("--thin-strokes", "R",
               "draw each degraded sample again until its ink's runs along\n"
               "the rows average under R pixels (a model of thin strokes)",
               RealValue(samples.dMaxInkRun, 0, 100))
        .Value("--rate", "R", "discriminative learning rate of the matrix (default {default})",
               RealValue(learn.dLearningRate, 0, 1))
        .Value("--proto-rate", "F", "prototype learning rate as a multiple of R (default {default})",
               RealValue(learn.dPrototypeRate, 0, 1e6))
        .Value("--alpha", "A", "softmax sharpness (default: from the distances)", RealValue(learn.dAlpha, 0, 1e6))
        .Value("--margin", "M", "the true class must win by M times the mean true distance\n(default {default})",
               RealValue(learn.dMargin, 0, 10))
        .Value("--clean-weight", "W",
               "loss weight of the undisturbed samples against the degraded\nones (default {default})",
               RealValue(learn.dCleanWeight, 0, 100))
        .Value("--seed", "N", "random seed (default {default})", CountValue(samples.qwSeed, 0, 4e18))
        .Value("--threads", "N", "worker threads (default: half the cores, at most 8)",
               CountValue(opt.nThreads, 1, 256))
        .Switch("--quiet", "no progress lines", opt.bQuiet);
}

// The defaults that depend on what was given, and the settings both stages of training share.
void CompleteOptions(const COptionTable& table, Options& opt)
{
    // What counts is whether the option was given, not whether the list is empty. Fonts named on
    // the command line replace the default list and are not added to it.
    if (!table.Given("--font"))
        opt.vecFonts = DefaultTrainingFonts();
    if (!table.Given("--holdout"))
        opt.vecHeldOut = DefaultHeldOutFonts();
    // Comes after the defaults are filled in, so that --no-holdout empties the list whether it
    // holds default fonts or fonts named with --holdout.
    if (opt.bNoHeldOut)
        opt.vecHeldOut.clear();
    // Both stages work from copies of these settings, so the copying has to wait until parsing is
    // done. A thread count or seed changed later in only one place would let the stages differ.
    opt.samples.nThreads = opt.nThreads;
    opt.discriminative.nThreads = opt.nThreads;
    opt.discriminative.qwSeed = opt.samples.qwSeed;
}

// A progress line on stderr that overwrites itself with a carriage return. Main wraps each object
// in a block of its own, because the destructor ends the line and the next log message would
// otherwise continue on it. If nothing was shown, no line break is written either.
class CProgress
{
public:
    CProgress(const char* pszWhat, bool bQuiet) : m_pszWhat(pszWhat), m_bQuiet(bQuiet) {}
    ~CProgress()
    {
        if (!m_bQuiet && m_bShown)
            std::fprintf(stderr, "\n");
    }
    // Calls may overlap between threads; the mutex guards the time and the shown flag and keeps
    // the output whole. The first call, the one that reaches the total, and calls at least 500 ms
    // after the last shown one are printed, the others dropped.
    void operator()(std::int64_t nDone, std::int64_t nTotal)
    {
        if (m_bQuiet)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto now = std::chrono::steady_clock::now();
        if (nDone < nTotal && m_bShown && now - m_last < std::chrono::milliseconds(500))
            return;
        m_last = now;
        m_bShown = true;
        // The percentage is cut to a whole number, 3 of 8 showing as 37. A total of 0 shows 100
        // and avoids the division.
        std::fprintf(stderr, "\r%s: %lld / %lld (%d %%)", m_pszWhat, static_cast<long long>(nDone),
                     static_cast<long long>(nTotal), nTotal ? static_cast<int>(100 * nDone / nTotal) : 100);
        std::fflush(stderr);
    }

private:
    // Only the pointer is kept, so the text must outlive the object; the string literals passed by
    // main do.
    const char* m_pszWhat;
    bool m_bQuiet;
    bool m_bShown = false;
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_last;
};

// The steady clock does not jump when the system time is set, so the differences stay meaningful
// over a long run.
double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Prints the held-out accuracy and returns the mean top-1 over all groups, and in pdClean
// and pdDegraded over the clean and the degraded groups.
double PrintAccuracy(const std::vector<AccuracyCount>& vecCounts, const std::vector<FontSpec>& vecFonts, bool bPrint,
                     double* pdClean = nullptr, double* pdDegraded = nullptr)
{
    // The means weigh every group alike, whatever its number of samples: 90 % over 100 samples and
    // 80 % over 1000 average to 85 %. With bPrint false only the means are worked out, which is
    // how the per-epoch check in main uses it.
    double dSum = 0;
    int nGroups = 0;
    double dSumBy[2] = {0, 0};
    int nGroupsBy[2] = {0, 0};
    if (bPrint)
        std::printf("%-28s %-12s %-9s %8s %8s %8s\n", "held-out font", "set", "samples", "count", "top-1", "top-10");
    for (size_t f = 0; f < vecFonts.size(); ++f)
        for (int s = 0; s < 2; ++s)
            for (int clean = 1; clean >= 0; --clean)
            {
                // The counts come four to a font, in the order of vecFonts: set first, then
                // degraded before clean. Font 1, simplified, clean is entry (1 * 2 + 0) * 2 + 1 =
                // 5. The list must therefore have been evaluated with the same fonts in the same
                // order.
                const AccuracyCount& a = vecCounts[(f * 2 + static_cast<size_t>(s)) * 2 + static_cast<size_t>(clean)];
                // A group without samples, such as a set the font is not used for, gets no row and
                // does not pull the means down; skipping it also avoids dividing by zero.
                if (a.nTotal == 0)
                    continue;
                double d1 = 100.0 * static_cast<double>(a.nTop1) / static_cast<double>(a.nTotal);
                double d10 = 100.0 * static_cast<double>(a.nTop10) / static_cast<double>(a.nTotal);
                if (bPrint)
                    std::printf("%-28s %-12s %-9s %8lld %7.2f%% %7.2f%%\n", vecFonts[f].strLabel.c_str(),
                                s == 0 ? "simplified" : "traditional", clean ? "clean" : "degraded",
                                static_cast<long long>(a.nTotal), d1, d10);
                dSum += d1;
                ++nGroups;
                dSumBy[clean] += d1;
                ++nGroupsBy[clean];
            }
    // Index 1 holds the clean groups and 0 the degraded ones, as in the loop variable. A kind with
    // no groups reports 0.
    if (pdClean)
        *pdClean = nGroupsBy[1] ? dSumBy[1] / nGroupsBy[1] : 0.0;
    if (pdDegraded)
        *pdDegraded = nGroupsBy[0] ? dSumBy[0] / nGroupsBy[0] : 0.0;
    std::fflush(stdout);
    return nGroups ? dSum / nGroups : 0.0;
}

// "model.txt" beside the model: what it was trained on, as "key: value" lines.
bool WriteModelNote(const std::string& strDir, const std::vector<FontSpec>& vecFonts, size_t nPrototypes)
{
    std::vector<std::string> vecNames;
    // Each font is opened again just to read its name; one that does not open is listed by its
    // label instead. Specs that lead to the same name are written once, at the place of the first.
    for (const FontSpec& spec : vecFonts)
    {
        CGlyphRenderer renderer;
        std::string strName =
            renderer.Open(spec.strPath, spec.nFaceIndex) == FontError::None ? renderer.GetFaceName() : spec.strLabel;
        if (std::find(vecNames.begin(), vecNames.end(), strName) == vecNames.end())
            vecNames.push_back(strName);
    }
    std::string strText = "Fonts: ";
    for (size_t i = 0; i < vecNames.size(); ++i)
        strText += (i ? ", " : "") + vecNames[i];
    strText += "\nPrototypes: " + std::to_string(nPrototypes) + "\n";
    // An empty directory means the current one and gives "./model.txt"; without the substitution
    // the path would point to the root directory.
    const std::string strPath = (strDir.empty() ? std::string(".") : strDir) + "/model.txt";
    return WriteFileReplacing(strPath, strText.data(), strText.size());
}

} // namespace

// Runs the stages in order: options, characters, weights, training and held-out samples, LDA,
// discriminative epochs, then the model files. A position in vecClasses identifies a character
// from the weights on: vecKeep and the class starts of the samples are indexed by it, so the list
// must not be reordered or shortened once it is built. Every failure prints its message and
// returns 1, and nothing is written before training has finished.
int main(int argc, char** argv)
{
    Options opt;
    COptionTable table("glyra-train", kMessages, 21);
    // The table now refers to fields of opt. Both live until the end of main, and opt must not be
    // replaced by another object.
    DeclareOptions(table, opt);
    // --help asks for the usage as a bad command line does.
    if (const CommandLine commandLine = table.Parse(argc, argv); commandLine.outcome != CommandLine::Outcome::Parsed)
        return table.Refuse(commandLine.strRefusal);
    CompleteOptions(table, opt);
    auto t0 = std::chrono::steady_clock::now();
    // Messages carry the seconds since t0 and go to stderr, which leaves stdout to the accuracy
    // table and the training time.
    auto log = [&](const std::string& str) {
        if (!opt.bQuiet)
            std::fprintf(stderr, "[%6.1f s] %s\n", Seconds(t0), str.c_str());
    };
    // The libraries and the vector instructions the model's bytes depend on besides the inputs.
    log("Eigen " + std::to_string(EIGEN_WORLD_VERSION) + "." + std::to_string(EIGEN_MAJOR_VERSION) + "." +
        std::to_string(EIGEN_MINOR_VERSION) + " (" + Eigen::SimdInstructionSetsInUse() + "), FreeType " +
        FreeTypeVersion());

    std::vector<CharsetEntry> vecAll;
    if (CharsetError e = EnumerateCharsets(opt.charsets, vecAll); e != CharsetError::None)
    {
        std::fprintf(stderr, "glyra-train: %s\n",
                     e == CharsetError::ConverterMissing
                         ? "the C library has no GB2312 or BIG5 converter"
                         : "the GB2312 or BIG5 converter gave an unexpected number of hanzi");
        return 1;
    }
    // --every and --limit thin out the hanzi; punctuation, when asked for, stays whole.
    std::vector<CharsetEntry> vecClasses;
    const std::vector<std::uint16_t>& vecMarks = CjkPunctuation();
    int nHanzi = 0;
    int nKept = 0;
    for (const CharsetEntry& e : vecAll)
    {
        // Punctuation is passed on before the counters are touched, so it uses up neither a step
        // of --every nor a place in --limit.
        if (std::find(vecMarks.begin(), vecMarks.end(), e.code) != vecMarks.end())
        {
            vecClasses.push_back(e);
            continue;
        }
        // The counter advances for each hanzi, dropped or not, because its test comes first in the
        // condition. With --every 3 the hanzi 0, 3, 6 and so on are kept; adding --limit 2 stops
        // after 0 and 3.
        if (nHanzi++ % opt.nEvery != 0 || (opt.nLimit != 0 && nKept >= opt.nLimit))
            continue;
        vecClasses.push_back(e);
        ++nKept;
    }
    // Bit 1 of the flags marks the simplified set and bit 2 the traditional one. A character with
    // flags 3 is counted in all three numbers, so simplified and traditional together can exceed
    // the number of characters.
    int nSimp = 0, nTrad = 0, nBoth = 0;
    for (const CharsetEntry& e : vecClasses)
    {
        nSimp += (e.flags & 1) ? 1 : 0;
        nTrad += (e.flags & 2) ? 1 : 0;
        nBoth += e.flags == 3 ? 1 : 0;
    }
    log("characters: " + std::to_string(vecClasses.size()) + " (simplified " + std::to_string(nSimp) +
        ", traditional " + std::to_string(nTrad) + ", in both " + std::to_string(nBoth) + ")");

    // With a weight of 0 the frequency files are not opened at all, so training runs without them
    // being installed, and vecClassWeights stays as it was constructed.
    if (opt.dFreqWeight > 0)
    {
        CharFrequencies freq;
        std::string strFailed;
        if (!LoadFrequencies(opt.strFreqSimplified, opt.strFreqTraditional, vecClasses, freq, strFailed))
        {
            std::fprintf(stderr,
                         "glyra-train: cannot read the character frequencies in %s (Debian packages"
                         " rime-data-pinyin-simp and rime-essay; --freq-weight 0 trains without them)\n",
                         strFailed.c_str());
            return 1;
        }
        opt.discriminative.vecClassWeights = ClassWeights(freq, vecClasses, opt.dFreqWeight);
        float fMax =
            *std::max_element(opt.discriminative.vecClassWeights.begin(), opt.discriminative.vecClassWeights.end());
        log("frequency weights: 1 to " + std::to_string(fMax));
    }

    SampleSet train;
    std::string strWhat;
    {
        // Lives in this inner block so that its line is ended before the next log message. On the
        // error path it is still alive, which is why that message starts with a line break of its
        // own.
        CProgress progress("rendering training samples (character x font)", opt.bQuiet);
        if (BuildSampleSet(vecClasses, opt.vecFonts, opt.samples, train, strWhat,
                           [&](std::int64_t a, std::int64_t b) { progress(a, b); }) != SampleError::None)
        {
            std::fprintf(stderr, "\nglyra-train: cannot open font %s\n", strWhat.c_str());
            return 1;
        }
    }
    int nMissing = 0;
    std::vector<bool> vecKeep(vecClasses.size(), true);
    // The samples of class c lie from vecClassStart[c] up to vecClassStart[c + 1], so the list has
    // one entry more than there are classes. Starts of 0, 5, 5, 9 mean that class 1 has no
    // samples. Such a class is only marked in vecKeep and stays in vecClasses, because removing it
    // would shift the numbers of those behind it.
    for (size_t c = 0; c < vecClasses.size(); ++c)
        if (train.vecClassStart[c + 1] == train.vecClassStart[c])
        {
            vecKeep[c] = false;
            ++nMissing;
        }
    log("training samples: " + std::to_string(train.Count()) +
        "; characters no training font has (left out"
        " of the model): " +
        std::to_string(nMissing));

    SampleSet held;
    // The held-out set fixes its own sizes and number of degraded samples, so --sizes,
    // --clean-sizes and --degraded change the training without changing the yardstick. The other
    // sample settings, such as the scan shares, still follow the command line. The shifted seed
    // keeps the two sets from starting with the same one.
    SampleOptions heldOptions = opt.samples;
    heldOptions.vecCleanSizes = {24, 32, 40, 48};
    heldOptions.nDegraded = 2;
    heldOptions.range.vecSizes = {24, 28, 32, 40, 48};
    heldOptions.qwSeed = opt.samples.qwSeed + 1000003;
    // Without held-out fonts the set stays empty, and the later steps test held.Count() before
    // they measure anything.
    if (!opt.vecHeldOut.empty())
    {
        CProgress progress("rendering held-out samples", opt.bQuiet);
        if (BuildSampleSet(vecClasses, opt.vecHeldOut, heldOptions, held, strWhat,
                           [&](std::int64_t a, std::int64_t b) { progress(a, b); }) != SampleError::None)
        {
            std::fprintf(stderr, "\nglyra-train: cannot open font %s\n", strWhat.c_str());
            return 1;
        }
    }
    // One entry per held-out font, in the same order, so that Evaluate can match the sets of a
    // font to its samples.
    std::vector<std::uint16_t> vecHeldSets;
    for (const FontSpec& spec : opt.vecHeldOut)
        vecHeldSets.push_back(spec.wSets);

    ProjectionModel model;
    // Fills in the model that the discriminative stage then refines in place. The number of
    // classes includes those without samples, in keeping with the numbering of vecClasses.
    if (!TrainLda(train, static_cast<int>(vecClasses.size()), opt.dShrink, opt.samples.nThreads, model, log))
    {
        std::fprintf(stderr, "glyra-train: too few rendered characters to train on\n");
        return 1;
    }
    // Logs the held-out accuracy of a model and returns a score for it. The score is the epoch
    // number with or without held-out samples, so the accuracy has no influence on which epoch is
    // kept.
    auto evaluate = [&](int nEpoch, const ProjectionModel& m) -> double {
        if (held.Count() == 0)
            return static_cast<double>(nEpoch);
        std::vector<AccuracyCount> counts = Evaluate(m, held, vecClasses, vecHeldSets, opt.samples.nThreads);
        double dClean = 0;
        double dDegraded = 0;
        double dMean = PrintAccuracy(counts, opt.vecHeldOut, false, &dClean, &dDegraded);
        char sz[160];
        // Epoch 0 is the model as LDA left it. The temporary string behind c_str() lasts until the
        // end of this statement, long enough for snprintf to copy it.
        std::snprintf(sz, sizeof(sz), "%s: held-out mean top-1 %.2f %% (clean %.2f %%, degraded %.2f %%)",
                      nEpoch == 0 ? "lda" : ("epoch " + std::to_string(nEpoch)).c_str(), dMean, dClean, dDegraded);
        log(sz);
        // The last epoch is kept: the held-out fonts only watch the training.
        return static_cast<double>(nEpoch);
    };
    // With no epochs asked for, the LDA model is the final one; evaluate then runs once for its
    // log line alone, and its score is dropped.
    if (opt.discriminative.nEpochs > 0)
        TrainDiscriminative(train, opt.discriminative, model, log, evaluate);
    else
        evaluate(0, model);

    // Gets the full class list together with vecKeep, which says which of the classes have a
    // prototype to write.
    if (ModelWriteError e = WriteModel(model, vecClasses, vecKeep, opt.strOut); e != ModelWriteError::None)
    {
        std::fprintf(stderr, "glyra-train: cannot write %s in %s\n",
                     e == ModelWriteError::MatrixFailed ? "matrix.dat" : "param.dat", opt.strOut.c_str());
        return 1;
    }
    // The number of prototypes is the classes less those without samples: 5000 classes with 12
    // missing give 4988.
    if (!WriteModelNote(opt.strOut, opt.vecFonts, vecClasses.size() - static_cast<size_t>(nMissing)))
    {
        std::fprintf(stderr, "glyra-train: cannot write model.txt in %s\n", opt.strOut.c_str());
        return 1;
    }
    log("wrote " + opt.strOut + "/matrix.dat and " + opt.strOut + "/param.dat (" +
        std::to_string(vecClasses.size() - static_cast<size_t>(nMissing)) + " prototypes)");
    // Measures the finished model once more, this time with the table by font, set and kind. It
    // goes to stdout even with --quiet, which silences only the log and progress lines.
    if (held.Count() > 0)
        PrintAccuracy(Evaluate(model, held, vecClasses, vecHeldSets, opt.samples.nThreads), opt.vecHeldOut, true);
    std::printf("training time: %.1f s\n", Seconds(t0));
    return 0;
}
