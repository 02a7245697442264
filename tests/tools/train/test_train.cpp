// SPDX-License-Identifier: GPL-3.0-or-later
// The trainer's parts (character sets, font specs, BMP pages through the capture core) and a
// small training run: its model must load and recognize the characters it was trained on.

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/capture.h"
#include "tools/common/atomicfile.h"
#include "tools/train/bmpwrite.h"
#include "tools/train/charset.h"
#include "tools/train/degrade.h"
#include "tools/train/fontlist.h"
#include "tools/train/frequency.h"
#include "tools/train/page.h"
#include "tools/train/projection.h"
#include "tools/train/random.h"
#include "tools/train/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kSongFont = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";

bool FileExists(const char* psz)
{
    return std::filesystem::exists(psz);
}

std::vector<char> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CTempDir
{
public:
    CTempDir()
    {
        char szTemplate[] = "/tmp/glyra-train-test-XXXXXX";
        const char* psz = mkdtemp(szTemplate);
        m_path = psz ? psz : "";
    }
    ~CTempDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

TEST(Charset, SetsComeFromTheEncodingsWithTheirFlags)
{
    std::vector<CharsetEntry> vec;
    ASSERT_EQ(EnumerateCharsets(CharsetOptions{}, vec), CharsetError::None);
    int nSimp = 0, nTrad = 0, nBoth = 0;
    for (size_t i = 0; i < vec.size(); ++i)
    {
        ASSERT_NE(vec[i].flags, 0);
        if (i > 0)
        {
            ASSERT_LT(vec[i - 1].code, vec[i].code) << "codes ascend, each once";
        }
        nSimp += (vec[i].flags & 1) ? 1 : 0;
        nTrad += (vec[i].flags & 2) ? 1 : 0;
        nBoth += vec[i].flags == 3 ? 1 : 0;
    }
    EXPECT_EQ(nSimp, kGb2312HanziCount);
    EXPECT_EQ(nTrad, kBig5HanziCount);
    EXPECT_EQ(static_cast<int>(vec.size()), nSimp + nTrad - nBoth);

    auto flagsOf = [&](std::uint16_t w) -> int {
        for (const CharsetEntry& e : vec)
            if (e.code == w)
                return e.flags;
        return 0;
    };
    EXPECT_EQ(flagsOf(0x4E00), 3); // 一: in both
    EXPECT_EQ(flagsOf(0x56FD), 1); // 国: simplified only
    EXPECT_EQ(flagsOf(0x570B), 2); // 國: traditional only
    EXPECT_EQ(flagsOf(0xFF0C), 0); // full-width comma: not a hanzi

    CharsetOptions withMarks;
    withMarks.bSimplified = true;
    withMarks.bTraditional = false;
    withMarks.bPunctuation = true;
    ASSERT_EQ(EnumerateCharsets(withMarks, vec), CharsetError::None);
    EXPECT_EQ(static_cast<int>(vec.size()), kGb2312HanziCount + static_cast<int>(CjkPunctuation().size()));
    EXPECT_EQ(flagsOf(0xFF0C), 1);
    EXPECT_EQ(flagsOf(0x570B), 0);
}

TEST(FontSpec, PathFaceAndSets)
{
    struct Case
    {
        const char* psz;
        bool bOk;
        const char* pszPath;
        int nFace;
        int nSets;
    };
    const Case cases[] = {
        {"/a/b/uming.ttc", true, "/a/b/uming.ttc", 0, 3},
        {"/a/b/uming.ttc#2", true, "/a/b/uming.ttc", 2, 3},
        {"/a/b/uming.ttc#2@2", true, "/a/b/uming.ttc", 2, 2},
        {"/a/b/gbsn.ttf@1", true, "/a/b/gbsn.ttf", 0, 1},
        {"/a/b/x.ttf@4", false, "", 0, 0},
        {"/a/b/x.ttf#", false, "", 0, 0},
        {"/a/b/x.ttf#z", false, "", 0, 0},
        {"#1", false, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        FontSpec spec;
        ASSERT_EQ(ParseFontSpec(c.psz, spec), c.bOk) << c.psz;
        if (!c.bOk)
            continue;
        EXPECT_EQ(spec.strPath, c.pszPath) << c.psz;
        EXPECT_EQ(spec.nFaceIndex, c.nFace) << c.psz;
        EXPECT_EQ(spec.wSets, c.nSets) << c.psz;
    }
}

TEST(RandomSource, SameSeedSameNumbers)
{
    CRandom a(CRandom::Seed(1, 2, 3, 4));
    CRandom b(CRandom::Seed(1, 2, 3, 4));
    CRandom c(CRandom::Seed(1, 2, 3, 5));
    bool bDiffers = false;
    for (int i = 0; i < 100; ++i)
    {
        std::uint64_t x = a.Next();
        ASSERT_EQ(x, b.Next());
        bDiffers = bDiffers || x != c.Next();
        double u = a.Uniform();
        b.Uniform();
        c.Uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    EXPECT_TRUE(bDiffers);
}

// Pages of every depth, written as BMP and read back by the image core, give the capture
// the ink of the character in each listed square and paper between the squares.
class PageThroughCapture : public ::testing::TestWithParam<std::tuple<int, bool>>
{
};

TEST_P(PageThroughCapture, SquaresHoldTheirCharacters)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    auto [nBits, bDegraded] = GetParam();
    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    const std::vector<std::uint16_t> vecCodes = {0x4E00, 0x56FD, 0x5B57, 10, 0x6C34, 0x9053};
    PageOptions options;
    options.nPixelSize = 32;
    options.nColumns = 3;
    options.nBits = nBits;
    options.bDegraded = bDegraded;
    PageBitmap bitmap;
    std::vector<PageSquare> vecSquares;
    ASSERT_TRUE(RenderPage(renderer, vecCodes, options, bitmap, vecSquares));
    ASSERT_EQ(vecSquares.size(), 5u) << "the line break takes no square";
    EXPECT_EQ(vecSquares[3].nX, vecSquares[0].nX) << "a line break starts a new row";
    EXPECT_GT(vecSquares[3].nY, vecSquares[0].nY);

    std::vector<std::uint8_t> vecBmp = EncodeBmp(bitmap);
    CDib dib;
    CMemoryDibStream stream(vecBmp.data(), vecBmp.size());
    ASSERT_TRUE(dib.Read(stream));
    EXPECT_EQ(dib.GetImageSize().cx, bitmap.nWidth);
    EXPECT_EQ(dib.GetImageSize().cy, bitmap.nHeight);
    EXPECT_EQ(dib.GetBitCount(), nBits);
    GreyLevels grey{};
    ComputeGreyLevels(dib, grey, false);

    auto inkIn = [&](int x, int y, int s) {
        GlyphRaster raster;
        if (CaptureGlyph(dib, grey, x, y, s, raster) != CaptureOutcome::Ready)
            return -1;
        int n = 0;
        for (std::uint8_t b : raster.pixels)
            n += b;
        return n;
    };
    for (const PageSquare& sq : vecSquares)
    {
        int n = inkIn(sq.nX, sq.nY, sq.nSide);
        EXPECT_GT(n, 10) << "square of " << sq.wCode;
        EXPECT_LT(n, sq.nSide * sq.nSide / 2) << "square of " << sq.wCode;
        // The square must hold the whole character: its border rows and columns are paper.
        GlyphRaster raster;
        ASSERT_EQ(CaptureGlyph(dib, grey, sq.nX, sq.nY, sq.nSide, raster), CaptureOutcome::Ready);
        for (int i = 0; i < raster.width; ++i)
        {
            EXPECT_EQ(raster.pixels[static_cast<size_t>(i)], 0);
            EXPECT_EQ(raster.pixels[static_cast<size_t>((raster.height - 1) * raster.width + i)], 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PageThroughCapture,
                         ::testing::Combine(::testing::Values(1, 8, 24), ::testing::Bool()));

// Running text: paragraphs indented, lines wrapped at the line's length and set apart by the
// line spacing, Latin letters and digits in half cells; every square holds its own ink only.
TEST(RunningText, WrapsIndentsAndSetsLatinNarrow)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    // 一 A 1 国 字 | 水 (wrapped) / 道 (new paragraph)
    const std::vector<std::uint16_t> vecCodes = {0x4E00, 'A', '1', 0x56FD, 0x5B57, 0x6C34, 10, 0x9053};
    PageOptions options;
    options.nPixelSize = 32;
    options.nColumns = 4;
    options.nIndent = 1;
    options.dLineSpacing = 1.5;
    options.bNarrowLatin = true;
    PageBitmap bitmap;
    std::vector<PageSquare> vecSquares;
    ASSERT_TRUE(RenderPage(renderer, vecCodes, options, bitmap, vecSquares));
    const int p = PagePitch(32);
    const int nRow = static_cast<int>(std::lround(1.5 * p));
    struct Want
    {
        int x, y, s;
    };
    // The margin is one pitch; the half cell's square is centred across the line.
    const std::vector<Want> want = {
        {p + p, p, p},                                   // 一 after the indent
        {p + 2 * p, p + (p - p / 2) / 2, p / 2},         // A
        {p + 2 * p + p / 2, p + (p - p / 2) / 2, p / 2}, // 1
        {p + 3 * p, p, p},                               // 国 ends the line
        {p, p + nRow, p},                                // 字 wraps without an indent
        {p + p, p + nRow, p},                            // 水
        {p + p, p + 2 * nRow, p},                        // 道 opens a paragraph
    };
    ASSERT_EQ(vecSquares.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE("square " + std::to_string(i));
        EXPECT_EQ(vecSquares[i].nX, want[i].x);
        EXPECT_EQ(vecSquares[i].nY, want[i].y);
        EXPECT_EQ(vecSquares[i].nSide, want[i].s);
    }
    EXPECT_EQ(bitmap.nHeight, 2 * p + 2 * nRow + p);

    std::vector<std::uint8_t> vecBmp = EncodeBmp(bitmap);
    CDib dib;
    CMemoryDibStream stream(vecBmp.data(), vecBmp.size());
    ASSERT_TRUE(dib.Read(stream));
    GreyLevels grey{};
    ComputeGreyLevels(dib, grey, false);
    for (const PageSquare& sq : vecSquares)
    {
        GlyphRaster raster;
        ASSERT_EQ(CaptureGlyph(dib, grey, sq.nX, sq.nY, sq.nSide, raster), CaptureOutcome::Ready) << sq.wCode;
        // Ink inside, paper along the square's left and right edges: no neighbour reaches in.
        int nInk = 0;
        for (std::uint8_t b : raster.pixels)
            nInk += b;
        EXPECT_GT(nInk, 5) << sq.wCode;
        for (int y = 0; y < raster.height; ++y)
        {
            EXPECT_EQ(raster.pixels[static_cast<size_t>(y * raster.width)], 0) << sq.wCode;
            EXPECT_EQ(raster.pixels[static_cast<size_t>(y * raster.width + raster.width - 1)], 0) << sq.wCode;
        }
    }
    // Options that make no page are refused.
    for (const double dSpacing : {0.5, 5.0})
    {
        PageOptions bad = options;
        bad.dLineSpacing = dSpacing;
        EXPECT_FALSE(RenderPage(renderer, vecCodes, bad, bitmap, vecSquares)) << dSpacing;
    }
    PageOptions bad = options;
    bad.nIndent = 4;
    EXPECT_FALSE(RenderPage(renderer, vecCodes, bad, bitmap, vecSquares));

    // A space between Latin words takes half a cell and gets no square; in a column the
    // letters stand upright, one to a cell.
    const std::vector<std::uint16_t> vecWords = {'A', ' ', 'B'};
    for (const bool bVertical : {false, true})
    {
        SCOPED_TRACE(bVertical ? "vertical" : "horizontal");
        PageOptions words = options;
        words.nIndent = 0;
        words.bVertical = bVertical;
        ASSERT_TRUE(RenderPage(renderer, vecWords, words, bitmap, vecSquares));
        ASSERT_EQ(vecSquares.size(), 2u);
        if (bVertical)
        {
            EXPECT_EQ(vecSquares[1].nY - vecSquares[0].nY, p + (p + 1) / 2);
            EXPECT_EQ(vecSquares[0].nSide, p);
            // An upright letter stands in the middle of its column, as a reader sees its cell.
            for (const PageSquare& sq : vecSquares)
            {
                int nLeft = INT_MAX; // paper columns left and right of the ink
                int nRight = INT_MAX;
                for (int y = sq.nY; y < sq.nY + sq.nSide; ++y)
                    for (int x = sq.nX; x < sq.nX + sq.nSide; ++x)
                        if (bitmap.vecPixels[static_cast<std::size_t>(y) * bitmap.nWidth + x] < 128)
                        {
                            nLeft = std::min(nLeft, x - sq.nX);
                            nRight = std::min(nRight, sq.nX + sq.nSide - 1 - x);
                        }
                ASSERT_NE(nLeft, INT_MAX) << sq.wCode;
                EXPECT_LE(std::abs(nLeft - nRight), 2) << sq.wCode;
            }
        }
        else
            EXPECT_EQ(vecSquares[1].nX - vecSquares[0].nX, 2 * ((p + 1) / 2));
    }
}

TEST(Degradation, CleanSampleIsTheGlyphAndDegradedStaysNearIt)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    EXPECT_TRUE(renderer.HasChar(0x56FD));
    EXPECT_FALSE(renderer.HasChar(0x570B)) << "the GB font has no traditional 國";
    CRandom rng(7);
    std::vector<std::uint8_t> vecRaster;
    int w = 0, h = 0;
    ASSERT_TRUE(RenderSample(renderer, 0x56FD, CleanDegradation(32), rng, vecRaster, w, h));
    int nClean = 0;
    for (std::uint8_t b : vecRaster)
    {
        ASSERT_LE(b, 1);
        nClean += b;
    }
    EXPECT_GT(w, 20);
    EXPECT_LT(w, 40);
    DegradationRange range;
    int nRefused = 0;
    int nScans = 0;
    for (int i = 0; i < 20; ++i)
    {
        Degradation d = RandomDegradation(range, rng);
        nScans += d.nScanBits != 0 ? 1 : 0;
        if (!RenderSample(renderer, 0x56FD, d, rng, vecRaster, w, h))
        {
            // Only a scan that wiped out or blotted the strokes is refused.
            EXPECT_NE(d.nScanBits, 0) << "sample " << i;
            ++nRefused;
            continue;
        }
        int n = 0;
        for (std::uint8_t b : vecRaster)
            n += b;
        double dScale = d.render.nPixelSize / 32.0;
        EXPECT_GT(n, nClean * dScale * dScale * 0.3) << "sample " << i;
        EXPECT_LT(n, nClean * dScale * dScale * 3.5) << "sample " << i;
    }
    EXPECT_GE(nScans, 8) << "most degraded samples are scans";
    EXPECT_LE(nRefused, 3);
    EXPECT_FALSE(RenderSample(renderer, 0x570B, CleanDegradation(32), rng, vecRaster, w, h));
}

TEST(Degradation, MeanRowRunIsTheInksRunsAlongTheRows)
{
    // Two rows of 5: runs of 2 and 1, then one of 3.
    const std::vector<std::uint8_t> vecRaster = {1, 1, 0, 1, 0, 0, 1, 1, 1, 0};
    EXPECT_DOUBLE_EQ(MeanRowRun(vecRaster, 5, 2), 2.0);
    // Read as one row of 10 the runs join across the row's end: 2, 1, 3.
    EXPECT_DOUBLE_EQ(MeanRowRun(vecRaster, 10, 1), 2.0);
    EXPECT_DOUBLE_EQ(MeanRowRun(vecRaster, 2, 5), 6.0 / 4.0); // rows 11, 01, 00, 11, 10
    EXPECT_EQ(MeanRowRun(std::vector<std::uint8_t>(10, 0), 5, 2), 0.0);
    EXPECT_EQ(MeanRowRun(vecRaster, 5, 3), 0.0) << "a raster shorter than its size is not read";
}

TEST(Degradation, AThinSampleIsDrawnAgainUntilItsStrokesAreThin)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    DegradationRange range;
    range.dGreyScanShare = 0;
    range.dColourScanShare = 0;
    range.dBilevelScanShare = 1;
    constexpr double kMaxRun = 2.0;
    int nFirstThin = 0;
    int nThin = 0;
    for (std::uint64_t nSeed = 1; nSeed <= 20; ++nSeed)
    {
        SCOPED_TRACE(nSeed);
        std::vector<std::uint8_t> vecRaster;
        int w = 0;
        int h = 0;
        CRandom first(nSeed);
        Degradation d = RandomDegradation(range, first);
        if (RenderSample(renderer, 0x56FD, d, first, vecRaster, w, h))
            nFirstThin += MeanRowRun(vecRaster, w, h) < kMaxRun ? 1 : 0;
        CRandom rng(nSeed);
        Degradation thin = RandomDegradation(range, rng);
        ASSERT_TRUE(RenderThinSample(renderer, 0x56FD, range, kMaxRun, rng, thin, vecRaster, w, h));
        ASSERT_EQ(vecRaster.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
        nThin += MeanRowRun(vecRaster, w, h) < kMaxRun ? 1 : 0;
        EXPECT_EQ(thin.nScanBits, 1);
        // The degradation given back is the one drawn: rendering it again gives the same size.
        EXPECT_GT(w, thin.render.nPixelSize / 2);
    }
    EXPECT_LE(nFirstThin, 10) << "most draws of the range are not thin";
    EXPECT_EQ(nThin, 20);
}

struct SmallRun
{
    const char* pszName;
    const char* pszOptions; // added to the trainer's command line
};

void PrintTo(const SmallRun& run, std::ostream* pOut)
{
    *pOut << run.pszName;
}

class TrainingRun : public ::testing::TestWithParam<SmallRun>
{
};

// A small training run: 300 simplified characters from one font, LDA and one
// discriminative epoch, with the default loss and with a margin and clean samples weighed
// more. The model loads, recognizes its own renderings and is the same byte for byte when
// trained again on one thread instead of four.
TEST_P(TrainingRun, SmallRunLoadsAndRecognizesItsCharacters)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CTempDir dirA;
    CTempDir dirB;
    ASSERT_FALSE(dirA.Path().empty());
    std::string strCommon = std::string(GLYRA_TRAIN_EXE) +
                            " --quiet --no-holdout --no-punctuation --sets simplified"
                            " --limit 300 --font " +
                            kSongFont + " --degraded 4 --epochs 1 " + GetParam().pszOptions;
    ASSERT_EQ(std::system((strCommon + " --threads 4 --out " + dirA.Path().string() + " > /dev/null").c_str()), 0);
    ASSERT_EQ(std::system((strCommon + " --threads 1 --out " + dirB.Path().string() + " > /dev/null").c_str()), 0);

    std::vector<char> vecMatrix = ReadAll(dirA.Path() / "matrix.dat");
    std::vector<char> vecParam = ReadAll(dirA.Path() / "param.dat");
    EXPECT_EQ(vecMatrix.size(), static_cast<size_t>(COcrEngine::kMatrixBytes));
    EXPECT_EQ(vecParam.size(), 300u * sizeof(PrototypeRecord));
    EXPECT_EQ(vecMatrix, ReadAll(dirB.Path() / "matrix.dat")) << "training is deterministic";
    EXPECT_EQ(vecParam, ReadAll(dirB.Path() / "param.dat")) << "training is deterministic";
    // The note beside the model names the fonts it was trained on.
    std::vector<char> vecNote = ReadAll(dirA.Path() / "model.txt");
    EXPECT_EQ(std::string(vecNote.begin(), vecNote.end()), "Fonts: AR PL SungtiL GB\nPrototypes: 300\n");

    auto pEngine = std::make_unique<COcrEngine>();
    ASSERT_NE(pEngine->LoadModel((dirA.Path() / "matrix.dat").c_str(), (dirA.Path() / "param.dat").c_str()), 0);
    ASSERT_EQ(pEngine->GetPrototypeCount(), 300);

    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    std::filesystem::path oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dirA.Path()); // Recognize writes temp.raw here
    int nTop1 = 0;
    int nTop10 = 0;
    int nTotal = 0;
    CRandom rng(3);
    for (int i = 0; i < 300; ++i)
    {
        std::uint16_t wCode = pEngine->GetPrototypes()[i].code;
        EXPECT_EQ(pEngine->GetPrototypes()[i].flags & 1, 1);
        std::vector<std::uint8_t> vecRaster;
        int w = 0, h = 0;
        ASSERT_TRUE(RenderSample(renderer, wCode, CleanDegradation(32), rng, vecRaster, w, h));
        ASSERT_NE(pEngine->Recognize(vecRaster.data(), w, h, kCharsetSimplified), 0);
        int nCount = 0;
        const Candidate* pCand = pEngine->GetCandidates(&nCount);
        ASSERT_EQ(nCount, 300);
        ++nTotal;
        nTop1 += pCand[0].code == wCode ? 1 : 0;
        for (int k = 0; k < 10; ++k)
            nTop10 += pCand[k].code == wCode ? 1 : 0;
    }
    std::filesystem::current_path(oldDir);
    EXPECT_GE(nTop1, nTotal * 98 / 100);
    EXPECT_EQ(nTop10, nTotal);
}

INSTANTIATE_TEST_SUITE_P(Losses, TrainingRun,
                         ::testing::Values(SmallRun{"Default", ""},
                                           SmallRun{"MarginAndCleanWeight", "--margin 0.2 --clean-weight 2"}),
                         [](const ::testing::TestParamInfo<SmallRun>& info) {
                             return std::string(info.param.pszName);
                         });

// The margin and the clean weight each reach the loss: either alone trains other prototypes
// than the plain loss from the same samples. Several steps: Adam's first step is the sign
// of the gradient, which a weight does not change.
TEST(Training, MarginAndCleanWeightChangeTheModel)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    std::string strCommon = std::string(GLYRA_TRAIN_EXE) +
                            " --quiet --no-holdout --no-punctuation --sets simplified"
                            " --limit 400 --font " +
                            kSongFont + " --degraded 4 --epochs 3 --threads 2";
    auto train = [&](const std::string& strOptions) {
        CTempDir dir;
        EXPECT_EQ(
            std::system((strCommon + " " + strOptions + " --out " + dir.Path().string() + " > /dev/null").c_str()), 0)
            << strOptions;
        return ReadAll(dir.Path() / "param.dat");
    };
    const std::vector<char> vecPlain = train("--margin 0 --clean-weight 1");
    ASSERT_EQ(vecPlain.size(), 400u * sizeof(PrototypeRecord));
    for (const char* psz : {"--margin 0.2 --clean-weight 1", "--margin 0 --clean-weight 3"})
    {
        const std::vector<char> vec = train(psz);
        ASSERT_EQ(vec.size(), vecPlain.size()) << psz;
        EXPECT_NE(vec, vecPlain) << psz;
    }
}

// Characters that no training font has get no prototype: an untrained prototype would sit at
// the centre of the projected space and win for any glyph.
TEST(Training, CharactersWithoutRenderingsAreLeftOut)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CharsetOptions traditional;
    traditional.bSimplified = false;
    std::vector<CharsetEntry> vec;
    ASSERT_EQ(EnumerateCharsets(traditional, vec), CharsetError::None);
    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    const int kLimit = 200;
    int nHas = 0;
    for (int i = 0; i < kLimit; ++i)
        nHas += renderer.HasChar(vec[static_cast<size_t>(i)].code) ? 1 : 0;
    ASSERT_GT(nHas, 10);
    ASSERT_LT(nHas, kLimit) << "the GB font lacks some of the first Big5 hanzi";

    CTempDir dir;
    std::string strCommand = std::string(GLYRA_TRAIN_EXE) +
                             " --quiet --no-holdout --no-punctuation --sets traditional --limit " +
                             std::to_string(kLimit) + " --font " + kSongFont +
                             " --degraded 2 --epochs 0 --threads 2 --out " + dir.Path().string() + " > /dev/null";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    EXPECT_EQ(ReadAll(dir.Path() / "param.dat").size(), static_cast<size_t>(nHas) * sizeof(PrototypeRecord));
}

TEST(Charset, MarksAreTextPunctuationAndFullWidthFormsWithoutLookalikes)
{
    const std::vector<std::uint16_t>& vec = CjkPunctuation();
    auto has = [&](std::uint16_t w) { return std::binary_search(vec.begin(), vec.end(), w); };
    ASSERT_TRUE(std::is_sorted(vec.begin(), vec.end()));
    // ，。、；：？！「」『』《》（）… from GB2312 rows 1 and 3 and Big5.
    for (std::uint16_t w : {0xFF0C, 0x3002, 0x3001, 0xFF1B, 0xFF1A, 0xFF1F, 0xFF01, 0x300C, 0x300D, 0x300E,
                            0x300F, 0x300A, 0x300B, 0xFF08, 0xFF09, 0x2026, 0x201C, 0x201D, 0x2018, 0x00B7})
        EXPECT_TRUE(has(w)) << std::hex << w;
    for (std::uint16_t w = 0xFF10; w <= 0xFF19; ++w)
        EXPECT_TRUE(has(w)) << "full-width digit " << std::hex << w;
    for (std::uint16_t w = 0xFF21; w <= 0xFF3A; ++w)
        EXPECT_EQ(has(w), w != 0xFF29 && w != 0xFF2A) << "full-width capital but Ｉ and Ｊ " << std::hex << w;
    // Look-alikes of a more common character, vertical and small forms, the ideographic space,
    // and symbols that are not punctuation stay out.
    for (std::uint16_t w : {0xFF0E, 0x30FB, 0x2014, 0xFF3F, 0x2019, 0xFF4F, 0xFF58, 0xFF29, 0xFF5B, 0xFE35, 0xFE50,
                            0x3000, 0x00D7, 0x2192})
        EXPECT_FALSE(has(w)) << std::hex << w;
    EXPECT_TRUE(has(0xFF41)) << "ａ differs from Ａ";
}

namespace {

void WriteText(const std::filesystem::path& path, const std::string& str)
{
    std::ofstream out(path, std::ios::binary);
    out << str;
}

} // namespace

// The two Rime list formats: a word list with counts, and a dictionary whose entries follow a
// YAML header and give a character once per reading.
TEST(Frequency, ListsCountSingleCharactersAndAddUpReadings)
{
    CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    WriteText(dir.Path() / "essay.txt", "\xe7\x9a\x84\t500\n\xe9\x80\xb2\t40\n\xe9\x80\xb2\xe5\x8e\xbb\t9999\n"
                                        "\xe8\xbf\xb8\t2\r\nbad line\n\xe6\x97\xa5\tx\n");
    WriteText(dir.Path() / "dict.yaml", "# header\n---\nname: t\n\xe8\xbf\x9b\tno\t77\n...\n\n"
                                        "\xe8\xbf\x9b\tjin\t30\n\xe8\xbf\x9b\tjinn\t10\n\xe8\xbf\xb8\tbeng\t1\n");
    std::map<std::uint16_t, double> map;
    ASSERT_TRUE(ReadFrequencyList((dir.Path() / "essay.txt").string(), 1, false, map));
    EXPECT_EQ(map.size(), 3u) << "的 進 迸; the word 進去 and the malformed lines do not count";
    EXPECT_EQ(map[0x7684], 500);
    EXPECT_EQ(map[0x9032], 40);
    EXPECT_EQ(map[0x8FF8], 2);
    ASSERT_TRUE(ReadFrequencyList((dir.Path() / "dict.yaml").string(), 2, true, map));
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0x8FDB], 40) << "进: two readings, the line before the header end skipped";
    EXPECT_FALSE(ReadFrequencyList((dir.Path() / "missing.txt").string(), 1, false, map));

    // Shares within each set, and weights that favour the frequent character.
    const std::vector<CharsetEntry> vecClasses = {{0x7684, 3}, {0x8FDB, 1}, {0x8FF8, 3},
                                                  {0x9032, 2}, {0xFF03, 3}, {0xFF0C, 3}};
    CharFrequencies freq;
    std::string strFailed;
    ASSERT_TRUE(LoadFrequencies((dir.Path() / "dict.yaml").string(), (dir.Path() / "essay.txt").string(), vecClasses,
                                freq, strFailed));
    EXPECT_DOUBLE_EQ(freq.Share(0, 0x8FDB), 40.0 / 41.0);
    EXPECT_DOUBLE_EQ(freq.Share(1, 0x7684), 500.0 / 542.0);
    EXPECT_EQ(freq.Share(0, 0x7684), 0.0) << "the simplified list lacks 的 here";
    const std::vector<float> vecWeights = ClassWeights(freq, vecClasses, 1.0);
    ASSERT_EQ(vecWeights.size(), vecClasses.size());
    EXPECT_GT(vecWeights[1], vecWeights[2]) << "进 outweighs 迸";
    EXPECT_GT(vecWeights[3], vecWeights[2]) << "進 outweighs 迸";
    EXPECT_FLOAT_EQ(vecWeights[4], 1.0f) << "＃ has no share and weighs 1";
    EXPECT_GT(freq.Share(0, 0xFF0C), 0.01) << "the comma has its share of running text";
    EXPECT_GT(vecWeights[5], vecWeights[2]) << "the comma outweighs 迸";
    EXPECT_FALSE(LoadFrequencies((dir.Path() / "nothing").string(), (dir.Path() / "essay.txt").string(), vecClasses,
                                 freq, strFailed));
    EXPECT_EQ(strFailed, (dir.Path() / "nothing").string());
}

// A scanned square goes through the BMP reader and the capture: at 8 and 24 bits Otsu finds the
// ink whatever the paper and ink levels; at 1 bit a dark threshold keeps more ink than a light.
TEST(Scan, SquaresComeBackThroughTheCaptureAtEveryDepth)
{
    GreyImage square;
    square.Resize(30, 30);
    for (int y = 8; y < 22; ++y)
        for (int x = 8; x < 22; ++x)
            square.At(x, y) = (x < 11 || y < 11 || x >= 19 || y >= 19) ? 1.0f : 0.0f; // a frame 3 px wide
    int nFrame = 0;
    for (float f : square.vecPixels)
        nFrame += f > 0.5f ? 1 : 0;
    BlurGrey(square, 0.8);
    for (int nBits : {8, 24})
    {
        ScanParams scan;
        scan.nBits = nBits;
        scan.dPaper = 190;
        scan.dInk = 90;
        scan.dTilt = 10;
        scan.dNoise = 4;
        CRandom rng(5);
        PageBitmap bitmap;
        ScanToBitmap(square, scan, rng, bitmap);
        std::vector<std::uint8_t> vecRaster;
        int w = 0, h = 0;
        ASSERT_TRUE(CaptureBitmapSquare(bitmap, 0, 0, 30, vecRaster, w, h)) << nBits;
        ASSERT_EQ(w, 30);
        ASSERT_EQ(h, 30);
        int nInk = 0;
        for (std::uint8_t b : vecRaster)
        {
            ASSERT_LE(b, 1);
            nInk += b;
        }
        EXPECT_GT(nInk, nFrame * 8 / 10) << nBits;
        EXPECT_LT(nInk, nFrame * 12 / 10) << nBits;
        EXPECT_EQ(vecRaster[0], 0) << "paper in the corner";
        EXPECT_EQ(vecRaster[static_cast<size_t>(9 * 30 + 9)], 1) << "ink on the frame";
    }
    int nInk[2] = {0, 0};
    for (int nDark = 0; nDark < 2; ++nDark)
    {
        ScanParams scan;
        scan.nBits = 1;
        scan.dThreshold = nDark ? 0.25 : 0.65;
        CRandom rng(6);
        PageBitmap bitmap;
        ScanToBitmap(square, scan, rng, bitmap);
        std::vector<std::uint8_t> vecRaster;
        int w = 0, h = 0;
        ASSERT_TRUE(CaptureBitmapSquare(bitmap, 0, 0, 30, vecRaster, w, h));
        for (std::uint8_t b : vecRaster)
            nInk[nDark] += b;
    }
    EXPECT_GT(nInk[0], nFrame / 2);
    EXPECT_GT(nInk[1], nInk[0] + 10) << "a dark scan thickens the strokes";
}

// A scanned page laid crooked: with bSkewLines the row of characters turns with the page, and
// each square still holds its character, with paper just outside it; without, the row stays
// level.
TEST(Scan, SkewedLinesCarryTheirSquares)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    const std::vector<std::uint16_t> vecCodes(24, 0x56FD); // 国
    for (const bool bSkew : {false, true})
    {
        SCOPED_TRACE(bSkew ? "skewed lines" : "level lines");
        PageOptions options;
        options.nPixelSize = 32;
        options.nColumns = 24;
        options.bScan = options.bScanWhole = true;
        options.bSkewLines = bSkew;
        options.qwSeed = 8;
        PageBitmap bitmap;
        std::vector<PageSquare> vecSquares;
        ASSERT_TRUE(RenderPage(renderer, vecCodes, options, bitmap, vecSquares));
        ASSERT_EQ(vecSquares.size(), vecCodes.size());
        // Ink is well below the paper, whatever the scan's levels.
        std::vector<std::uint8_t> sorted = bitmap.vecPixels;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
        const int nInkBelow = sorted[sorted.size() / 2] - 50;
        int nTop = INT_MAX;
        int nBottom = INT_MIN;
        for (const PageSquare& sq : vecSquares)
        {
            nTop = std::min(nTop, sq.nY);
            nBottom = std::max(nBottom, sq.nY);
            int nInside = 0;
            int nRing = 0;
            for (int y = sq.nY - 2; y < sq.nY + sq.nSide + 2; ++y)
                for (int x = sq.nX - 2; x < sq.nX + sq.nSide + 2; ++x)
                {
                    if (x < 0 || y < 0 || x >= bitmap.nWidth || y >= bitmap.nHeight)
                        continue;
                    const bool bInk = bitmap.vecPixels[static_cast<std::size_t>(y) * bitmap.nWidth + x] < nInkBelow;
                    const bool bIn = x >= sq.nX && y >= sq.nY && x < sq.nX + sq.nSide && y < sq.nY + sq.nSide;
                    (bIn ? nInside : nRing) += bInk ? 1 : 0;
                }
            EXPECT_GT(nInside, 50) << sq.nX;
            EXPECT_EQ(nRing, 0) << sq.nX;
        }
        // The seed's page skew turns a row of 24 cells by some pixels from end to end.
        if (bSkew)
            EXPECT_GE(nBottom - nTop, 6);
        else
            EXPECT_EQ(nBottom, nTop);
    }
}

// A 1-bit scanner setting that leaves under a quarter of the printed ink is drawn again: over
// many seeds of 20-pixel Song, whose hairlines a light setting takes, every page keeps its
// share.
TEST(Scan, ABilevelPageKeepsAQuarterOfItsInk)
{
    if (!FileExists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CGlyphRenderer renderer;
    ASSERT_EQ(renderer.Open(kSongFont, 0), FontError::None);
    const std::vector<std::uint16_t> vecCodes = {0x4E09, 0x4E0A, 0x4E0B, 0x5DE5,
                                                 0x4E8C, 0x8A00, 0x5F53, 0x5B9E}; // 三上下工二言当实
    PageOptions clean;
    clean.nPixelSize = 20;
    clean.nColumns = 8;
    std::vector<PageSquare> vecSquares;
    for (std::uint64_t qwSeed = 1; qwSeed <= 40; ++qwSeed)
    {
        SCOPED_TRACE("seed " + std::to_string(qwSeed));
        PageOptions options = clean;
        options.nBits = 1;
        options.bScan = options.bScanWhole = true;
        options.qwSeed = qwSeed;
        PageBitmap bitmap;
        std::vector<ScanParams> vecScans;
        ASSERT_TRUE(RenderPage(renderer, vecCodes, options, bitmap, vecSquares, &vecScans));
        ASSERT_EQ(vecScans.size(), 1u);
        EXPECT_GE(vecScans[0].dKeptInk, kMinScanInk);
        EXPECT_GT(std::count(bitmap.vecPixels.begin(), bitmap.vecPixels.end(), 0), 0);
    }
}

// A model write that cannot finish leaves the previous model whole: neither file is replaced,
// and no temporary is left behind.
TEST(ModelFiles, FailedWriteKeepsThePreviousPair)
{
    CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string strDir = dir.Path().string();
    WriteText(dir.Path() / "matrix.dat", "old matrix");
    WriteText(dir.Path() / "param.dat", "old param");
    // A folder where the prototype file's temporary should go: it cannot be written.
    std::filesystem::create_directory(dir.Path() / "param.dat.tmp");

    ProjectionModel model;
    model.vecMean = Eigen::VectorXd::Zero(SampleSet::kDims);
    model.vecScale = Eigen::VectorXd::Ones(SampleSet::kDims);
    model.matW = MatrixRowF::Zero(SampleSet::kDims, ProjectionModel::kOut);
    model.matPrototypes = MatrixRowF::Zero(1, ProjectionModel::kOut);
    const std::vector<CharsetEntry> vecClasses = {{0x4E00, 3}};
    EXPECT_EQ(WriteModel(model, vecClasses, {true}, strDir), ModelWriteError::ParamFailed);
    std::vector<char> vecMatrix = ReadAll(dir.Path() / "matrix.dat");
    EXPECT_EQ(std::string(vecMatrix.begin(), vecMatrix.end()), "old matrix");
    std::vector<char> vecParam = ReadAll(dir.Path() / "param.dat");
    EXPECT_EQ(std::string(vecParam.begin(), vecParam.end()), "old param");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "matrix.dat.tmp"));

    std::filesystem::remove(dir.Path() / "param.dat.tmp");
    EXPECT_EQ(WriteModel(model, vecClasses, {true}, strDir), ModelWriteError::None);
    EXPECT_EQ(ReadAll(dir.Path() / "matrix.dat").size(), static_cast<size_t>(COcrEngine::kMatrixBytes));
    EXPECT_EQ(ReadAll(dir.Path() / "param.dat").size(), sizeof(PrototypeRecord));

    // The single-file writer: a failed write keeps the old file too.
    std::filesystem::create_directory(dir.Path() / "page.bmp.tmp");
    WriteText(dir.Path() / "page.bmp", "old page");
    EXPECT_FALSE(WriteFileReplacing((dir.Path() / "page.bmp").string(), "new", 3));
    std::vector<char> vecPage = ReadAll(dir.Path() / "page.bmp");
    EXPECT_EQ(std::string(vecPage.begin(), vecPage.end()), "old page");
    std::filesystem::remove(dir.Path() / "page.bmp.tmp");
    EXPECT_TRUE(WriteFileReplacing((dir.Path() / "page.bmp").string(), "new", 3));
    vecPage = ReadAll(dir.Path() / "page.bmp");
    EXPECT_EQ(std::string(vecPage.begin(), vecPage.end()), "new");
}
