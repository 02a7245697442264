// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"
#include "imageview/capture.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/messagesink.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Loads the built file and its grey levels, as the document does after Load Image.
struct CLoadedImage
{
    explicit CLoadedImage(const CBmpBuilder& builder)
    {
        const std::vector<std::uint8_t> file = builder.File();
        CMemoryDibStream stream(file.data(), file.size());
        bLoaded = dib.Read(stream);
        ComputeGreyLevels(dib, greyLevels, true);
        ComputeGreyLevels(dib, greyLevels, false);
    }

    CaptureOutcome Capture(int x, int y, int nSide) { return CaptureGlyph(dib, greyLevels, x, y, nSide, raster); }

    CMessageRecorder recorder;
    CDib dib;
    GreyLevels greyLevels{};
    GlyphRaster raster;
    bool bLoaded = false;
};

std::size_t InkCount(const GlyphRaster& raster)
{
    std::size_t n = 0;
    for (std::uint8_t b : raster.pixels)
    {
        EXPECT_TRUE(b == 0 || b == 1);
        n += b;
    }
    return n;
}

struct OneBitCase
{
    const char* pszName;
    std::uint32_t nColor0, nColor1;
    std::uint32_t nBlackIndex; // the index the black pixels are drawn with
    bool bInk;                 // whether they become ink
};

void PrintTo(const OneBitCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const OneBitCase kOneBit[] = {
    {"BlackWhite", 0x000000, 0xFFFFFF, 0, true},
    {"WhiteBlack", 0xFFFFFF, 0x000000, 1, true},
    {"DarkBlueWhite", 0x000080, 0xFFFFFF, 0, false},
    {"NearBlackIsInk", 0x010001, 0xFFFFFF, 0, true}, // red + green + blue = 2
    {"GreyThreeIsPaper", 0x010101, 0xFFFFFF, 0, false},
};

class CaptureOneBit : public testing::TestWithParam<OneBitCase>
{
};

TEST_P(CaptureOneBit, InkIsTheEntryOfGreyLevelZero)
{
    const OneBitCase& c = GetParam();
    CBmpBuilder builder(12, 12, 1);
    builder.Colors({c.nColor0, c.nColor1}).Fill(1 - c.nBlackIndex);
    for (int i = 2; i < 9; ++i)
        builder.Pixel(i, 5, c.nBlackIndex).Pixel(5, i, c.nBlackIndex); // a cross of 13 pixels
    CLoadedImage image(builder);
    ASSERT_TRUE(image.bLoaded);
    ASSERT_EQ(image.Capture(0, 0, 12), CaptureOutcome::Ready);
    ASSERT_EQ(image.raster.width, 12);
    ASSERT_EQ(image.raster.height, 12);
    EXPECT_EQ(InkCount(image.raster), c.bInk ? 13u : 0u);
    EXPECT_EQ(image.raster.pixels[5 * 12 + 2], c.bInk ? 1 : 0);
    EXPECT_EQ(image.raster.pixels[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Capture, CaptureOneBit, testing::ValuesIn(kOneBit),
                         [](const auto& info) { return std::string(info.param.pszName); });

struct GreyCase
{
    const char* pszName;
    std::vector<std::uint8_t> values; // repeated over the square, row by row
    int nThreshold;
};

void PrintTo(const GreyCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const GreyCase kGrey[] = {
    {"FlatDark", {127}, 127},
    {"FlatLight", {128}, 127},
    {"FlatBlack", {0}, 127},
    {"BlackWhite", {0, 255}, 0},
    {"MostlyWhite", {0, 255, 255, 255, 255, 255, 255}, 0},
    {"MostlyBlack", {0, 0, 0, 0, 0, 0, 255}, 0},
    {"FortyTwoHundred", {40, 200}, 40},
    {"FortyTwoHundredUneven", {200, 40, 40, 40, 40}, 40},
    {"ThreeValues", {10, 128, 250}, 128},
};

class CaptureGrey : public testing::TestWithParam<GreyCase>
{
};

TEST_P(CaptureGrey, OtsuSplitsTheSquare)
{
    const GreyCase& c = GetParam();
    CBmpBuilder builder(20, 16, 8);
    builder.Colors(GreyRamp()).Fill(255);
    // The square at (3, 2), side 12 (the filled paper around it stays outside).
    std::size_t nIndex = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            builder.Pixel(3 + x, 2 + y, c.values[nIndex++ % c.values.size()]);
    CLoadedImage image(builder);
    ASSERT_TRUE(image.bLoaded);
    image.dib.SetOrigin(3, 2);
    EXPECT_EQ(ComputeOtsuThreshold(image.dib, 12, 12), c.nThreshold);

    ASSERT_EQ(image.Capture(3, 2, 12), CaptureOutcome::Ready);
    nIndex = 0;
    for (std::uint8_t b : image.raster.pixels)
        EXPECT_EQ(b, c.values[nIndex++ % c.values.size()] <= c.nThreshold ? 1 : 0);
    EXPECT_TRUE(image.recorder.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Capture, CaptureGrey, testing::ValuesIn(kGrey),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(Capture, EightBitThresholdIsOverIndexesAndInkOverGreyLevels)
{
    // An inverted ramp: index i is grey 255 - i. The threshold is index 10, yet neither grey
    // level (245 and 55) is at most 10, so no pixel is ink.
    std::vector<std::uint32_t> inverted;
    for (int i = 0; i < 256; ++i)
        inverted.push_back(static_cast<std::uint32_t>(255 - i) * 0x010101u);
    CBmpBuilder builder(4, 4, 8);
    builder.Colors(inverted).Fill(200).Pixel(1, 1, 10).Pixel(2, 2, 10);
    CLoadedImage image(builder);
    image.dib.SetOrigin(0, 0);
    EXPECT_EQ(ComputeOtsuThreshold(image.dib, 4, 4), 10);
    ASSERT_EQ(image.Capture(0, 0, 4), CaptureOutcome::Ready);
    EXPECT_EQ(InkCount(image.raster), 0u);
}

TEST(Capture, TwentyFourBitsCompareTheSumWithThreeTimesTheThreshold)
{
    // Dark pixels fall in bin 50: sum 150 (ink, also with unequal channels) and sum 151
    // (paper); the rest is white.
    CBmpBuilder builder(4, 2, 24);
    builder.Fill(0xFFFFFF).Pixel(0, 0, 0x323232).Pixel(1, 0, 0x323233).Pixel(2, 1, 0x333231);
    CLoadedImage image(builder);
    image.dib.SetOrigin(0, 0);
    EXPECT_EQ(ComputeOtsuThreshold(image.dib, 4, 2), 50);
    ASSERT_EQ(image.Capture(0, 0, 4), CaptureOutcome::Ready);
    ASSERT_EQ(image.raster.width, 4);
    ASSERT_EQ(image.raster.height, 2);
    const std::vector<std::uint8_t> expected = {1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(image.raster.pixels, expected);
}

// Squares of three grey values, the outer two equally frequent, where two bins tie in exact
// arithmetic and the rounding of each step decides. Dividing by the variance instead of
// multiplying by its reciprocal, grouping the variance term as (i - mean)^2 x p, splitting the
// quotient by (1 - omega) x omega into two divisions, contracting into fused multiply-adds or
// scaling the counts by 1 / N instead of dividing each by N picks the other bin in one of them.
struct NearTieCase
{
    const char* pszName;
    int nLow, nMiddle, nHigh;      // the three values (grey ramp indexes)
    int nOuterCount, nMiddleCount; // pixels of the low and high value each, of the middle one
    int nThreshold;
};

void PrintTo(const NearTieCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const NearTieCase kNearTies[] = {
    {"StepThirteen", 173, 186, 199, 31, 18, 173},
    {"StepFour", 126, 130, 134, 21, 38, 126},
};

class CaptureNearTie : public testing::TestWithParam<NearTieCase>
{
};

TEST_P(CaptureNearTie, RoundingOfEachStepDecides)
{
    const NearTieCase& c = GetParam();
    // 80 pixels in a 10 x 8 square: the low value first, then the middle, then the high.
    ASSERT_EQ(2 * c.nOuterCount + c.nMiddleCount, 80);
    CBmpBuilder builder(10, 8, 8);
    builder.Colors(GreyRamp());
    for (int i = 0; i < 80; ++i)
        builder.Pixel(i % 10, i / 10,
                      static_cast<std::uint32_t>(i < c.nOuterCount                    ? c.nLow
                                                 : i < c.nOuterCount + c.nMiddleCount ? c.nMiddle
                                                                                      : c.nHigh));
    CLoadedImage image(builder);
    ASSERT_TRUE(image.bLoaded);
    image.dib.SetOrigin(0, 0);
    EXPECT_EQ(ComputeOtsuThreshold(image.dib, 10, 8), c.nThreshold);
    ASSERT_EQ(image.Capture(0, 0, 10), CaptureOutcome::Ready);
    EXPECT_EQ(InkCount(image.raster), static_cast<std::size_t>(c.nOuterCount));
}

INSTANTIATE_TEST_SUITE_P(Capture, CaptureNearTie, testing::ValuesIn(kNearTies),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(Capture, OtsuOfAnEmptyRectangleIs127)
{
    CLoadedImage image(CBmpBuilder(4, 4, 8).Colors(GreyRamp()));
    EXPECT_EQ(ComputeOtsuThreshold(image.dib, 0, 0), 127);
    EXPECT_EQ(ComputeOtsuThreshold(image.dib, -3, 5), 127);
}

// Every pixel of a 100 x 80 image is ink or paper by a pattern of its own coordinates, so a
// raster shows exactly which image pixels it took.
bool PatternInk(int x, int y)
{
    return (x * 7 + y * 13) % 5 < 2;
}

CBmpBuilder PatternImage()
{
    CBmpBuilder builder(100, 80, 1);
    builder.Colors({0, 0xFFFFFF});
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            builder.Pixel(x, y, PatternInk(x, y) ? 0 : 1);
    return builder;
}

struct ClipCase
{
    const char* pszName;
    int x, y, nSide;
    int nLeft, nTop, nWidth, nHeight; // expected image rectangle
};

void PrintTo(const ClipCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const ClipCase kClips[] = {
    {"Inside", 10, 20, 32, 10, 20, 32, 32}, {"RightAndBottom", 90, 75, 32, 90, 75, 10, 5},
    {"LeftAndTop", -5, -3, 10, 0, 0, 5, 7}, {"WholeImage", -10, -10, 200, 0, 0, 100, 80},
    {"OnePixel", 99, 79, 1, 99, 79, 1, 1},
};

class CaptureClip : public testing::TestWithParam<ClipCase>
{
};

TEST_P(CaptureClip, TakesTheImagePixelsInsideTheSquare)
{
    const ClipCase& c = GetParam();
    CLoadedImage image(PatternImage());
    ASSERT_EQ(image.Capture(c.x, c.y, c.nSide), CaptureOutcome::Ready);
    ASSERT_EQ(image.raster.width, c.nWidth);
    ASSERT_EQ(image.raster.height, c.nHeight);
    for (int y = 0; y < c.nHeight; ++y)
        for (int x = 0; x < c.nWidth; ++x)
            ASSERT_EQ(image.raster.pixels[static_cast<std::size_t>(y * c.nWidth + x)],
                      PatternInk(c.nLeft + x, c.nTop + y) ? 1 : 0)
                << x << "," << y;
    EXPECT_EQ(image.dib.GetOriginX(), c.nLeft);
    EXPECT_EQ(image.dib.GetOriginY(), c.nTop);
}

INSTANTIATE_TEST_SUITE_P(Capture, CaptureClip, testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(Capture, SquaresWithoutPixelsGiveAnEmptyRectangle)
{
    CLoadedImage image(PatternImage());
    const int squares[][3] = {
        {100, 10, 32},
        {10, 80, 32},
        {-40, 10, 32},
        {10, -32, 32},
        {10, 10, 0},
        {10, 10, -5},
        {INT32_MAX, 0, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MAX},
    };
    for (const auto& s : squares)
    {
        image.raster.pixels.assign(3, 1);
        EXPECT_EQ(image.Capture(s[0], s[1], s[2]), CaptureOutcome::EmptyRectangle)
            << s[0] << "," << s[1] << "," << s[2];
        EXPECT_TRUE(image.raster.pixels.empty());
        EXPECT_EQ(CaptureMessage(CaptureOutcome::EmptyRectangle), nullptr);
    }
}

TEST(Capture, RefusesWhatItCannotBinarize)
{
    {
        CDib empty;
        GreyLevels levels{};
        GlyphRaster raster;
        EXPECT_EQ(CaptureGlyph(empty, levels, 0, 0, 32, raster), CaptureOutcome::NoImage);
        EXPECT_EQ(CaptureMessage(CaptureOutcome::NoImage), nullptr);
    }
    {
        CLoadedImage image(CBmpBuilder(8, 8, 8).Colors(GreyRamp()).Compression(1).SizeImage(2).PixelBlock({0, 1}));
        ASSERT_TRUE(image.bLoaded);
        image.dib.SetOrigin(1, 1);
        image.recorder.Reset();
        EXPECT_EQ(image.Capture(2, 3, 4), CaptureOutcome::Compressed);
        EXPECT_STREQ(CaptureMessage(CaptureOutcome::Compressed), "RLE or compressed Bitmap not supported !");
        EXPECT_EQ(image.dib.GetOriginX(), 1) << "the origin is set only after the compression check";
        EXPECT_EQ(image.dib.GetOriginY(), 1);
        EXPECT_TRUE(image.raster.pixels.empty());
        EXPECT_TRUE(image.recorder.Messages().empty()) << "no pixel is read";
    }
    for (std::uint16_t nBits : {4, 16, 32})
    {
        SCOPED_TRACE(nBits);
        CBmpBuilder builder(8, 8, nBits);
        if (nBits == 4)
            builder.Colors(GreyRamp(16));
        CLoadedImage image(builder);
        ASSERT_TRUE(image.bLoaded);
        image.recorder.Reset();
        // At every click, also where the square holds no pixel.
        EXPECT_EQ(image.Capture(2, 3, 4), CaptureOutcome::UnsupportedDepth);
        EXPECT_EQ(image.dib.GetOriginX(), 2);
        EXPECT_EQ(image.dib.GetOriginY(), 3);
        EXPECT_EQ(image.Capture(8, 0, 4), CaptureOutcome::UnsupportedDepth);
        EXPECT_TRUE(image.raster.pixels.empty());
        EXPECT_STREQ(CaptureMessage(CaptureOutcome::UnsupportedDepth), "Unsupported resolution");
        EXPECT_TRUE(image.recorder.Messages().empty()) << "no pixel is read at a depth the capture refuses";
    }
}

TEST(Capture, TwoCapturesOfTheSameSquareAgree)
{
    CLoadedImage image(PatternImage());
    ASSERT_EQ(image.Capture(7, 9, 20), CaptureOutcome::Ready);
    const GlyphRaster first = image.raster;
    ASSERT_EQ(image.Capture(50, 50, 10), CaptureOutcome::Ready);
    ASSERT_EQ(image.Capture(7, 9, 20), CaptureOutcome::Ready);
    EXPECT_EQ(image.raster.pixels, first.pixels);
}

} // namespace
