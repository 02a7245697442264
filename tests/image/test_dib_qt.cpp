// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"
#include "image/dib_qt.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/messagesink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Tests painting a CDib through QPainter and pasting one from the clipboard, with a single
// QGuiApplication set up around the whole run. The painting tests build a small BMP in memory,
// load it, draw it on a canvas of known colour and compare canvas pixels with values worked out
// apart from the DIB code. The clipboard tests put bytes, an image or text on the application's
// clipboard, paste, and inspect the resulting DIB. The clipboard is shared by those tests, so
// their fixture empties it after each one.
class CGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // QGuiApplication keeps references to the argument count and array for its whole life, so
        // they are static and not locals of SetUp.
        static int s_nArgc = 1;
        static char s_szName[] = "glyra_imageqt_test";
        static char* s_argv[] = {s_szName, nullptr};
        m_pApp = std::make_unique<QGuiApplication>(s_nArgc, s_argv);
    }
    // Ends the application once the tests are over, while main is still running, and not among the
    // static objects at exit.
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_pApp;
};

// Registered during static initialisation, so it is in place before RUN_ALL_TESTS. GoogleTest
// takes ownership of the environment and deletes it; nothing else may.
[[maybe_unused]] testing::Environment* const g_pGuiEnvironment = testing::AddGlobalTestEnvironment(new CGuiEnvironment);

bool Load(CDib& dib, const CBmpBuilder& builder)
{
    // Kept in a local so that the pointer handed to the stream stays valid until Read has
    // returned.
    const std::vector<std::uint8_t> file = builder.File();
    CMemoryDibStream stream(file.data(), file.size());
    return dib.Read(stream);
}

// Three unequal channels, so no grey that a case expects can be mistaken for untouched canvas.
const QRgb kBackground = qRgb(1, 2, 3);

// Paints into a canvas larger than the image, so that drawing outside the destination shows.
QImage PaintOnCanvas(const CDib& dib, int nLeft, int nTop, int nRight, int nBottom, int* pnLines)
{
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(kBackground);
    QPainter painter(&canvas);
    *pnLines = dib.Paint(painter, nLeft, nTop, nRight, nBottom, 0, 0);
    // Painting must end before the image is returned; the painter would otherwise still be active
    // on it while the return value is made.
    painter.end();
    return canvas;
}

// One row of the drawing table. The height is the positive row count even for the top-down case,
// whose builder is given -3.
struct PaintCase
{
    const char* pszName;
    std::function<CBmpBuilder()> build;
    std::function<QRgb(int x, int y)> expected; // colour of image pixel (x, y)
    int nWidth, nHeight;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const PaintCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

QRgb Grey(int n)
{
    return qRgb(n, n, n);
}

// A few depths and layouts, each with pixels that differ from their neighbours.
const PaintCase kPaint[] = {
    {"OneBit",
     [] {
         CBmpBuilder b(9, 3, 1);
         b.Colors({0xFF0000, 0x0000FF}).Pixel(0, 0, 1).Pixel(8, 2, 1).Pixel(4, 1, 1);
         return b;
     },
     [](int x, int y) {
         return (x == 0 && y == 0) || (x == 8 && y == 2) || (x == 4 && y == 1) ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
     },
     9, 3},
    {"FourBit",
     [] {
         CBmpBuilder b(5, 2, 4);
         b.Colors(GreyRamp(16));
         for (int x = 0; x < 5; ++x)
             b.Pixel(x, 0, x).Pixel(x, 1, 15 - x);
         return b;
     },
     [](int x, int y) { return Grey(y == 0 ? x : 15 - x); }, 5, 2},
    {"EightBit",
     [] {
         CBmpBuilder b(6, 4, 8);
         b.Colors(GreyRamp());
         // A row spans 50 and the next one starts 60 higher, so all 24 values differ. The largest,
         // 10 * 5 + 60 * 3 = 230, still fits a byte.
         for (int y = 0; y < 4; ++y)
             for (int x = 0; x < 6; ++x)
                 b.Pixel(x, y, 10 * x + 60 * y);
         return b;
     },
     [](int x, int y) { return Grey(10 * x + 60 * y); }, 6, 4},
    {"EightBitTopDown",
     [] {
         CBmpBuilder b(3, -3, 8);
         b.Colors(GreyRamp());
         for (int y = 0; y < 3; ++y)
             for (int x = 0; x < 3; ++x)
                 b.Pixel(x, y, 30 * x + 90 * y);
         return b;
     },
     [](int x, int y) { return Grey(30 * x + 90 * y); }, 3, 3},
    {"EightBitShortTable",
     [] {
         CBmpBuilder b(2, 1, 8);
         // Index 1 finds the second colour, 0x102030. Index 200 lies past the two-entry table and
         // is expected to come out black.
         b.ClrUsed(2).Colors({0x00FF00, 0x102030}).Pixel(0, 0, 1).Pixel(1, 0, 200);
         return b;
     },
     [](int x, int) { return x == 0 ? qRgb(0x10, 0x20, 0x30) : qRgb(0, 0, 0); }, 2, 1},
    {"TwentyFourBit",
     [] {
         CBmpBuilder b(5, 2, 24);
         // Red carries x and blue carries y: pixel (4, 1) is 0xC00000 + 0x80 + 0x500 = 0xC00580.
         // Five pixels take 15 bytes, so a stored row also ends in a padding byte.
         for (int y = 0; y < 2; ++y)
             for (int x = 0; x < 5; ++x)
                 b.Pixel(x, y, static_cast<std::uint32_t>(x * 0x300000 + y * 0x0080 + 0x000500));
         return b;
     },
     [](int x, int y) { return qRgb(x * 0x30, 0x05, y * 0x80); }, 5, 2},
    {"ThirtyTwoBit",
     [] {
         CBmpBuilder b(2, 2, 32);
         b.Pixel(0, 0, 0x00112233).Pixel(1, 1, 0x00FFFFFF);
         return b;
     },
     [](int x, int y) {
         return x == 0 && y == 0 ? qRgb(0x11, 0x22, 0x33) : x == 1 && y == 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
     },
     2, 2},
    {"SixteenBit555",
     [] {
         CBmpBuilder b(2, 1, 16);
         // Little-endian words: 0x7C00 has the five red bits set, 0x001F the five blue ones. Full
         // five-bit channels must widen to 255, not 248.
         b.PixelBlock({0x00, 0x7C, 0x1F, 0x00});
         return b;
     },
     [](int x, int) { return x == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); }, 2, 1},
    {"SixteenBit565BitFields",
     [] {
         CBmpBuilder b(2, 1, 16);
         // With bit fields the three table entries are the red, green and blue masks. The words
         // 0x07E0 and 0xF800 then read as pure green and pure red.
         b.Compression(3).Colors({0xF800, 0x07E0, 0x001F}).PixelBlock({0xE0, 0x07, 0x00, 0xF8});
         return b;
     },
     [](int x, int) { return x == 0 ? qRgb(0, 255, 0) : qRgb(255, 0, 0); }, 2, 1},
    {"RunLength8",
     [] {
         CBmpBuilder b(4, 2, 8);
         // Four pixels of 50, end of line, two of 99, end of bitmap: 8 bytes. Runs start at the
         // bottom line, so 50 fills y = 1, and the two pixels of y = 0 that no run reaches are
         // expected as index 0.
         b.Colors(GreyRamp()).Compression(1).SizeImage(8).PixelBlock({4, 50, 0, 0, 2, 99, 0, 1});
         return b;
     },
     [](int x, int y) { return y == 1  ? Grey(50)
                               : x < 2 ? Grey(99)
                                       : Grey(0); }, 4, 2},
};

class DibPaint : public testing::TestWithParam<PaintCase>
{
};

TEST_P(DibPaint, UnscaledDrawingShowsEveryPixel)
{
    const PaintCase& c = GetParam();
    CMessageRecorder recorder;
    CDib dib;
    ASSERT_TRUE(Load(dib, c.build()));
    int nLines = 0;
    // Right and bottom are exclusive, so this destination has exactly the image's size and must
    // not be scaled.
    const QImage canvas = PaintOnCanvas(dib, 7, 5, 7 + c.nWidth, 5 + c.nHeight, &nLines);
    EXPECT_EQ(nLines, c.nHeight);
    for (int y = 0; y < canvas.height(); ++y)
    {
        for (int x = 0; x < canvas.width(); ++x)
        {
            const bool bInside = x >= 7 && x < 7 + c.nWidth && y >= 5 && y < 5 + c.nHeight;
            const QRgb expected = bInside ? c.expected(x - 7, y - 5) : kBackground;
            // The mask drops the alpha byte. ASSERT stops at the first wrong pixel, which keeps
            // one fault from filling the log.
            ASSERT_EQ(canvas.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << "canvas " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dib, DibPaint, testing::ValuesIn(kPaint),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(DibPaint, AnyOtherDestinationStretchesTheWholeImage)
{
    CMessageRecorder recorder;
    CDib dib;
    CBmpBuilder builder(2, 2, 8);
    builder.Colors(GreyRamp()).Pixel(0, 0, 10).Pixel(1, 0, 20).Pixel(0, 1, 30).Pixel(1, 1, 40);
    ASSERT_TRUE(Load(dib, builder));
    int nLines = 0;
    // Twice the size: each pixel becomes a 2 x 2 block, no blending.
    QImage canvas = PaintOnCanvas(dib, 1, 1, 5, 5, &nLines);
    // The result counts rows of the image, not of the destination: 2, although 4 canvas rows are
    // covered.
    EXPECT_EQ(nLines, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.pixel(1 + x, 1 + y) & 0xFFFFFF, Grey(10 * (1 + x / 2) + 20 * (y / 2)) & 0xFFFFFF)
                << x << "," << y;
    EXPECT_EQ(canvas.pixel(5, 5), kBackground);

    // One pixel larger than the image: still the whole image, corners to corners.
    canvas = PaintOnCanvas(dib, 0, 0, 3, 3, &nLines);
    EXPECT_EQ(nLines, 2);
    EXPECT_EQ(canvas.pixel(0, 0) & 0xFFFFFF, Grey(10) & 0xFFFFFF);
    EXPECT_EQ(canvas.pixel(2, 0) & 0xFFFFFF, Grey(20) & 0xFFFFFF);
    EXPECT_EQ(canvas.pixel(0, 2) & 0xFFFFFF, Grey(30) & 0xFFFFFF);
    EXPECT_EQ(canvas.pixel(2, 2) & 0xFFFFFF, Grey(40) & 0xFFFFFF);
    EXPECT_EQ(canvas.pixel(3, 3), kBackground);
}

TEST(DibPaint, NothingIsDrawnWithoutAnImage)
{
    CDib dib;
    // Starts at -1 so that the 0 checked below can only have been written by Paint.
    int nLines = -1;
    const QImage canvas = PaintOnCanvas(dib, 0, 0, 10, 10, &nLines);
    EXPECT_EQ(nLines, 0);
    EXPECT_EQ(canvas.pixel(3, 3), kBackground);
}

TEST(DibPaint, ARunLengthPageTooLargeToExpandIsNotDrawn)
{
    // Two bytes of runs announcing 16385 x 16384 pixels: drawing them would take half a
    // gigabyte at every repaint.
    CMessageRecorder recorder;
    // One column more than 16384 x 16384 = 268435456 pixels, so 268451840. Loading must still
    // succeed; it is Paint that declines and reports no lines.
    CDib dib;
    ASSERT_TRUE(
        Load(dib, CBmpBuilder(16385, 16384, 8).Colors(GreyRamp()).Compression(1).SizeImage(2).PixelBlock({0, 1})));
    int nLines = -1;
    const QImage canvas = PaintOnCanvas(dib, 0, 0, 40, 30, &nLines);
    EXPECT_EQ(nLines, 0);
    EXPECT_EQ(canvas.pixel(3, 3), kBackground);
}

class DibClipboard : public testing::Test
{
protected:
    // Runs while the application still exists, and keeps one test's clipboard content from
    // reaching the next.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    static void OfferBmp(const std::vector<std::uint8_t>& bytes)
    {
        // Allocated without a matching delete because setMimeData passes ownership to the
        // clipboard.
        auto* pMime = new QMimeData;
        pMime->setData("image/bmp",
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(pMime);
    }

    CMessageRecorder m_recorder;
};

TEST_F(DibClipboard, TakesABmpFileOrAPackedDib)
{
    CDib dib;
    CBmpBuilder builder(3, 2, 8);
    builder.ClrUsed(16).Colors(GreyRamp(16)).Pixel(2, 0, 9).Pixel(0, 1, 4);
    for (const auto& bytes : {builder.File(), builder.PackedDib()})
    {
        // The DIB is emptied and its origin moved before each paste, so the second round cannot
        // pass on what the first left behind.
        dib.Clear();
        dib.SetOrigin(4, 4);
        OfferBmp(bytes);
        EXPECT_TRUE(ClipboardHoldsImage());
        ASSERT_TRUE(dib.PasteFromClipboard());
        EXPECT_EQ(dib.GetImageSize().cx, 3);
        EXPECT_EQ(dib.GetImageSize().cy, 2);
        EXPECT_EQ(dib.GetColorCount(), 16);
        EXPECT_EQ(dib.GetPixel(2, 0), 9u);
        EXPECT_EQ(dib.GetPixel(0, 1), 4u);
        EXPECT_EQ(dib.GetPaletteEntry(9), 0x090909u);
        EXPECT_EQ(dib.GetOriginX(), 0);
    }
    EXPECT_TRUE(m_recorder.Messages().empty());
}

TEST_F(DibClipboard, ConvertsAPlainImageToATwentyFourBitBottomUpDib)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgb(0x10, 0x20, 0x30));
    image.setPixel(2, 0, qRgb(0xFF, 0, 0x80));
    image.setPixel(0, 1, qRgba(0, 0, 0, 0)); // transparent: white paper
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_TRUE(ClipboardHoldsImage());

    CDib dib;
    dib.SetOrigin(1, 1);
    ASSERT_TRUE(dib.PasteFromClipboard());
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_FALSE(dib.IsTopDown());
    // Three pixels of 3 bytes make 9, rounded up to a multiple of four.
    EXPECT_EQ(dib.GetStride(), 12);
    EXPECT_EQ(dib.GetColorCount(), 0);
    EXPECT_EQ(dib.GetOriginX(), 0);
    EXPECT_EQ(dib.GetPixel(0, 0), 0x102030u);
    EXPECT_EQ(dib.GetPixel(2, 0), 0xFF0080u);
    EXPECT_EQ(dib.GetPixel(0, 1), 0xFFFFFFu);
    // Bottom-up: the top row is stored last, blue first.
    EXPECT_EQ(dib.GetPixels()[12 + 6], 0x80);
    // 12 skips the bottom row, 2 * 3 = 6 leads to pixel 2 and 2 more to its red byte.
    EXPECT_EQ(dib.GetPixels()[12 + 8], 0xFF);
    EXPECT_TRUE(m_recorder.Messages().empty());
}

TEST_F(DibClipboard, WithoutAnImageTheCurrentOneStays)
{
    CDib dib;
    ASSERT_TRUE(Load(dib, CBmpBuilder(3, 2, 8).Colors(GreyRamp())));
    QGuiApplication::clipboard()->setText("not a picture");
    EXPECT_FALSE(ClipboardHoldsImage());
    EXPECT_FALSE(dib.PasteFromClipboard());
    // Starts like a BMP file but is far too short to hold a header, so the paste fails and the
    // loaded 3 x 2 image has to survive it.
    OfferBmp({'B', 'M', 1, 2, 3});
    EXPECT_FALSE(dib.PasteFromClipboard());
    EXPECT_EQ(dib.GetImageSize().cx, 3);
    EXPECT_EQ(dib.GetBitCount(), 8);
}

} // namespace
