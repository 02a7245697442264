// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"
#include "image/dib_qt.h"
#include "image/imageimport.h"
#include "image/littleendian.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/imagefixtures.h"
#include "tests/image/messagesink.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef GLYRA_HAVE_HPDF
#include <hpdf.h>
#endif

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Tests CImageImport, which turns image files and PDF pages into DIBs, by encoding known pictures
// in memory and comparing what comes back. Most tests go through ReadData, which opens the bytes
// and reads one page; those that check messages, page counts or limits hold their own importer,
// because that state lives in it. PixelsOf flattens a DIB and Expected flattens the source picture
// into the same DibPixels form, so one comparison covers size, depth, palette and pixels. Damaged
// input is made by cutting or patching sound files, and must yield one error and leave the target
// DIB alone.
class CGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Static because QGuiApplication refers to these for as long as it lives, well after SetUp
        // has returned.
        static int s_nArgc = 1;
        static char s_szName[] = "glyra_imageimport_test";
        static char* s_argv[] = {s_szName, nullptr};
        m_pApp = std::make_unique<QGuiApplication>(s_nArgc, s_argv);
    }
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_pApp;
};

// GoogleTest owns and deletes the environment. Creating it here, during static initialisation,
// registers it before any test runs.
[[maybe_unused]] testing::Environment* const g_pGuiEnvironment = testing::AddGlobalTestEnvironment(new CGuiEnvironment);

// A page of grey levels: a ramp, paper and ink, so that every depth rule has something to see.
QImage GreyPage()
{
    // The first 12 columns hold a ramp that peaks at 20 * 11 + 22 = 242, within a byte. Its middle
    // greys keep the page from counting as black and white.
    QImage image(37, 23, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = static_cast<uchar>(x < 12 ? 20 * x + y : (x + y) % 3 == 0 ? 0 : 255);
    return image;
}

QImage MonoPage()
{
    // For this format setPixel takes an index into the colour table, so 0 is ink and 1 is paper,
    // the same meaning the 1-bit DIB is expected to have. The width of 29 is no multiple of 8, so
    // rows end in a partly used byte.
    QImage image(29, 11, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? 0 : 1);
    return image;
}

QImage ColourPage()
{
    QImage image(19, 13, QImage::Format_RGB32);
    // The channels stay in range over the whole page: at (18, 12) they are 234, 92 and 216. They
    // follow different formulas, so swapped channels would show.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(13 * x, 200 - 9 * y, (x * y) % 256));
    return image;
}

// Negative compression or quality means the codec's default is left in place. The value 1 that the
// TIFF cases pass for compression selects LZW.
QByteArray Encode(const QImage& image, const char* pszFormat, int nCompression = -1, int nQuality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, pszFormat);
    if (nCompression >= 0)
        writer.setCompression(nCompression);
    if (nQuality >= 0)
        writer.setQuality(nQuality);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failure the caller gets whatever bytes were written.
    EXPECT_TRUE(writer.write(image)) << pszFormat << ": " << writer.errorString().toStdString();
    return bytes;
}

// The page as the capture sees it: size, depth, colour table and every pixel.
struct DibPixels
{
    int nWidth = 0;
    int nHeight = 0;
    int nBits = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> pixels;
    // Compares the members in turn, so two pages that look alike but differ in depth or palette
    // are not equal.
    bool operator==(const DibPixels&) const = default;
};

// Takes the DIB by non-const reference because the origin is moved during the reading and then put
// back.
DibPixels PixelsOf(CDib& dib)
{
    DibPixels result;
    const DibSize size = dib.GetImageSize();
    result.nWidth = size.cx;
    result.nHeight = size.cy;
    result.nBits = dib.GetBitCount();
    // 1 << nBits entries: 2 at 1 bit, 256 at 8. Deeper pages have no palette and leave the list
    // empty.
    if (result.nBits <= 8)
        for (int i = 0; i < (1 << result.nBits); ++i)
            result.palette.push_back(dib.GetPaletteEntry(static_cast<std::uint8_t>(i)));
    const std::int32_t nX = dib.GetOriginX();
    const std::int32_t nY = dib.GetOriginY();
    // Reading from origin (0, 0) makes the result independent of the origin the caller had set.
    dib.SetOrigin(0, 0);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            result.pixels.push_back(dib.GetPixel(x, y));
    dib.SetOrigin(nX, nY);
    return result;
}

// What the picture should become: its grey levels at 8 bits, white = 1 at 1 bit, 0x00RRGGBB at 24.
DibPixels Expected(const QImage& image, int nBits)
{
    DibPixels result{image.width(), image.height(), nBits, {}, {}};
    // Fixes the polarity as well: a page with white at index 0 would look the same but fail the
    // comparison.
    if (nBits == 1)
        result.palette = {0x000000, 0xFFFFFF};
    // Repeats the level in all three channels, for instance 85 becomes 0x555555.
    if (nBits == 8)
        for (std::uint32_t i = 0; i < 256; ++i)
            result.palette.push_back(i | i << 8 | i << 16);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb c = image.pixel(x, y);
            // At 1 bit any colour but black counts as white, which is enough because the pictures
            // compared at that depth hold only the two. At 8 bits red stands for the grey level,
            // the three channels being equal.
            result.pixels.push_back(nBits == 1   ? ((c & 0xFFFFFF) != 0 ? 1u : 0u)
                                    : nBits == 8 ? static_cast<std::uint32_t>(qRed(c))
                                                 : c & 0xFFFFFF);
        }
    return result;
}

// Returns the error of the first step that fails, so a file that does not open never reaches
// ReadPage. The importer dies with the call, and its message with it.
ImportError ReadData(const QByteArray& data, const QString& strName, CDib& dib, ImportedPage* pInfo = nullptr,
                     int nPage = 0)
{
    CImageImport import;
    const ImportError error = import.OpenData(data, strName);
    if (error != ImportError::None)
        return error;
    return import.ReadPage(nPage, dib, pInfo);
}

// Both members are plain function pointers, so the table can be built during static initialisation
// while encoding waits for the test body, when the application exists.
struct FormatCase
{
    const char* pszName;
    QByteArray (*make)();
    QImage (*picture)();
    int nBits;
};

// Lets GoogleTest show the case's name where it would otherwise print the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FormatCase& c)
{
    return os << c.pszName;
}

// The third column is the picture the result is compared with, not always the form that was
// encoded: the grey and RGB variants of a page must come back in the smaller depth. GIF goes
// through a fixture because Qt reads that format but does not write it. WebP is written at quality
// 100, which Qt takes as lossless.
const FormatCase kLosslessCases[] = {
    {"grey_png", [] { return Encode(GreyPage(), "png"); }, GreyPage, 8},
    {"grey_tiff_lzw", [] { return Encode(GreyPage(), "tiff", 1); }, GreyPage, 8},
    {"grey_pgm", [] { return Encode(GreyPage(), "pgm"); }, GreyPage, 8},
    {"grey_gif", [] { return fixtures::EncodeGif(GreyPage().convertToFormat(QImage::Format_Indexed8)); }, GreyPage, 8},
    {"grey_webp", [] { return Encode(GreyPage(), "webp", -1, 100); }, GreyPage, 8},
    {"mono_png", [] { return Encode(MonoPage(), "png"); }, MonoPage, 1},
    {"mono_tiff_lzw", [] { return Encode(MonoPage(), "tiff", 1); }, MonoPage, 1},
    {"mono_pbm", [] { return Encode(MonoPage(), "pbm"); }, MonoPage, 1},
    {"mono_gif", [] { return fixtures::EncodeGif(MonoPage()); }, MonoPage, 1},
    // A grey file whose every pixel is black or white is a black-and-white page.
    {"mono_as_grey_png", [] { return Encode(MonoPage().convertToFormat(QImage::Format_Grayscale8), "png"); }, MonoPage,
     1},
    // A colour file whose every pixel is grey is a grey page.
    {"grey_as_rgb_png", [] { return Encode(GreyPage().convertToFormat(QImage::Format_RGB888), "png"); }, GreyPage, 8},
    {"colour_png", [] { return Encode(ColourPage(), "png"); }, ColourPage, 24},
    {"colour_tiff_lzw", [] { return Encode(ColourPage(), "tiff", 1); }, ColourPage, 24},
    {"colour_ppm", [] { return Encode(ColourPage(), "ppm"); }, ColourPage, 24},
    {"colour_webp", [] { return Encode(ColourPage(), "webp", -1, 100); }, ColourPage, 24},
};

class LosslessFormat : public testing::TestWithParam<FormatCase>
{
};

TEST_P(LosslessFormat, GivesThePixelsInTheDepthTheCaptureReadsBest)
{
    const FormatCase& c = GetParam();
    CDib dib;
    ImportedPage info;
    ASSERT_EQ(ReadData(c.make(), QStringLiteral("page"), dib, &info), ImportError::None);
    // Covers the palette too, so an 8-bit result must use the identity grey ramp and not just show
    // the right colours.
    EXPECT_EQ(PixelsOf(dib), Expected(c.picture(), c.nBits));
    EXPECT_EQ(info.nBitCount, c.nBits);
    EXPECT_EQ(dib.GetCompression(), kBiRgb);
}

INSTANTIATE_TEST_SUITE_P(Formats, LosslessFormat, testing::ValuesIn(kLosslessCases),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(ImageImport, JpegIsReadWithinItsLossAndTurnedAsItsExifSays)
{
    // A phone's photo: the pixels as the sensor saw them and an EXIF orientation of 6, "turn a
    // quarter clockwise to show".
    QByteArray bytes = Encode(ColourPage(), "jpeg", -1, 95);
    // An APP1 segment of 36 bytes: a 2-byte marker and a length of 0x22 = 34 that counts itself.
    // Inside is a little-endian TIFF directory with one entry, tag 0x0112 (orientation), type
    // short, count 1, value 6. The explicit length is needed because the data contains zero bytes.
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\0\0"
                          "II*\0\x08\0\0\0"
                          "\x01\0"
                          "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                          "\0\0\0\0",
                          36);
    // Offset 2 is just behind the start-of-image marker, where a segment may stand.
    bytes.insert(2, exif);
    CDib dib;
    ImportedPage info;
    ASSERT_EQ(ReadData(bytes, QStringLiteral("photo.jpg"), dib, &info), ImportError::None);
    // The 19 x 13 page becomes 13 x 19, so a missed rotation already fails on the size.
    const QImage turned = ColourPage().transformed(QTransform().rotate(90));
    ASSERT_EQ(info.nWidth, turned.width());
    ASSERT_EQ(info.nHeight, turned.height());
    EXPECT_EQ(dib.GetBitCount(), 24);
    int nWorst = 0;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
        {
            const std::uint32_t v = dib.GetPixel(x, y);
            const QRgb c = turned.pixel(x, y);
            // Keeps the largest difference of a single channel over the page. The casts to int
            // matter: unsigned subtraction would wrap for negative differences.
            nWorst = std::max({nWorst, std::abs(static_cast<int>(v >> 16 & 0xFF) - qRed(c)),
                               std::abs(static_cast<int>(v >> 8 & 0xFF) - qGreen(c)),
                               std::abs(static_cast<int>(v & 0xFF) - qBlue(c))});
        }
    EXPECT_LT(nWorst, 48); // a picture without a smooth area loses much at any quality

    CDib grey;
    ASSERT_EQ(ReadData(Encode(GreyPage(), "jpeg", -1, 90), QStringLiteral("grey.jpg"), grey), ImportError::None);
    EXPECT_EQ(grey.GetBitCount(), 8);
}

TEST(ImageImport, ABlackAndWhitePageKeptInGreyIsReadAsOneBit)
{
    // Ink and paper within 48 levels of black and white, as a JPEG rings around the strokes.
    QImage page(200, 100, QImage::Format_Grayscale8);
    // A checkerboard of 10 x 10 squares: ink runs from 0 to 40, paper from 215 to 255, and nothing
    // lies between.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.scanLine(y)[x] =
                static_cast<uchar>((x / 10 + y / 10) % 2 == 0 ? 40 - (x + y) % 41 : 215 + (x * y) % 41);
    // Square (5, 5) is an ink square, as 5 + 5 is even, so this pixel turns to paper by its own
    // level and not by its neighbours.
    page.scanLine(50)[50] = 128; // one pixel in 20000 in between: paper
    const auto read = [](const QImage& image) {
        auto pDib = std::make_unique<CDib>();
        EXPECT_EQ(ReadData(Encode(image, "png"), QStringLiteral("scan.png"), *pDib), ImportError::None);
        return pDib;
    };
    std::unique_ptr<CDib> pDib = read(page);
    ASSERT_EQ(pDib->GetBitCount(), 1);
    EXPECT_EQ(pDib->GetPixel(0, 0), 0u);   // ink at 40
    EXPECT_EQ(pDib->GetPixel(10, 0), 1u);  // paper at 215 and above
    EXPECT_EQ(pDib->GetPixel(50, 50), 1u); // the middle grey is paper
    // 40 - (19 + 99) % 41 = 4, ink in the last row.
    EXPECT_EQ(pDib->GetPixel(19, 99), 0u);

    // Three pixels in 20000 in between: the edges of a grey page.
    page.scanLine(10)[10] = 100;
    // Together with the 128 at (50, 50), which is still there, this makes three. One stray pixel
    // in 20000 is tolerated, three are not, and the grey levels must then be kept exactly.
    page.scanLine(20)[20] = 150;
    pDib = read(page);
    EXPECT_EQ(pDib->GetBitCount(), 8);
    EXPECT_EQ(pDib->GetPixel(10, 10), 100u);
}

TEST(ImageImport, ResolutionComesFromTheFileOrIsUnknown)
{
    QImage image = GreyPage();
    // PNG stores dots per metre: 7874 * 0.0254 = 199.9996, which has to be rounded and not cut
    // off. The two axes differ so that a swap would show.
    image.setDotsPerMeterX(7874);  // 200 dpi
    image.setDotsPerMeterY(11811); // 300 dpi
    CDib dib;
    ImportedPage info;
    ASSERT_EQ(ReadData(Encode(image, "png"), QStringLiteral("scan.png"), dib, &info), ImportError::None);
    EXPECT_EQ(info.nDpiX, 200);
    EXPECT_EQ(info.nDpiY, 300);
    // Offset 24 of the bitmap header holds the horizontal pixels per metre; the file's own number
    // is kept, not one recomputed from 200 dpi.
    EXPECT_EQ(Le32(dib.GetInfo() + 24), 7874u);

    // A PNG without a pHYs chunk states none.
    QByteArray bytes = Encode(GreyPage(), "png");
    // Finds the chunk's type. The chunk starts 4 bytes earlier with its length and has 4 + 4 + 9 +
    // 4 = 21 bytes: length, type, data and checksum. Removing it whole leaves a valid PNG.
    const qsizetype nPhys = bytes.indexOf("pHYs");
    if (nPhys >= 0)
        bytes.remove(nPhys - 4, 4 + 4 + 9 + 4);
    ASSERT_EQ(ReadData(bytes, QStringLiteral("plain.png"), dib, &info), ImportError::None);
    // The same info object held 200 from the first read, so this also shows that an unknown
    // resolution overwrites an old one.
    EXPECT_EQ(info.nDpiX, 0);
}

TEST(ImageImport, TiffPagesAreCountedAndReadOneAtATime)
{
    // The pages differ in size or are mirrored, so a wrong page cannot pass for the one asked for.
    const std::vector<QImage> pages{GreyPage(), GreyPage().scaled(11, 7), GreyPage().mirrored(true, false)};
    CImageImport import;
    ASSERT_EQ(import.OpenData(fixtures::EncodeTiffPages(pages), QStringLiteral("book.tif")), ImportError::None);
    EXPECT_EQ(import.GetFormat(), ImageFormat::Tiff);
    ASSERT_EQ(import.GetPageCount(), 3);
    // Out of order, as a user pages back.
    for (int nPage : {2, 0, 1})
    {
        CDib dib;
        ASSERT_EQ(import.ReadPage(nPage, dib), ImportError::None) << nPage;
        EXPECT_EQ(PixelsOf(dib), Expected(pages[static_cast<std::size_t>(nPage)], 8)) << nPage;
    }
    CDib dib;
    // Pages are indexed from 0 but named from 1 in messages, hence index 3 and "page 4".
    EXPECT_EQ(import.ReadPage(3, dib), ImportError::NoSuchPage);
    EXPECT_EQ(import.GetErrorMessage().toStdString(), "book.tif has 3 pages: there is no page 4");
}

TEST(ImageImport, GroupFourTiffGivesOneBitPages)
{
    const QString strConvert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    // The encoder is an outside program, so its absence skips the test and does not fail it.
    if (strConvert.isEmpty())
        GTEST_SKIP() << "ImageMagick's convert writes the CCITT Group 4 file; it is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPbm = dir.filePath(QStringLiteral("page.pbm"));
    const QString strTiff = dir.filePath(QStringLiteral("page.tif"));
    ASSERT_TRUE(MonoPage().save(strPbm, "pbm"));
    QProcess convert;
    convert.start(strConvert, {strPbm, QStringLiteral("-compress"), QStringLiteral("Group4"), strTiff});
    // Waits up to 60000 milliseconds. The exit code is meaningful only after the process has
    // finished, so this check comes first.
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    QFile file(strTiff);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Compression tag 259 = 4 (CCITT T.6) somewhere in the directory.
    ASSERT_TRUE(bytes.contains(QByteArray("\x03\x01\x03\x00\x01\x00\x00\x00\x04\x00", 10)));
    CDib dib;
    CImageImport import;
    ASSERT_EQ(import.Open(strTiff), ImportError::None);
    ASSERT_EQ(import.ReadPage(0, dib), ImportError::None);
    EXPECT_EQ(PixelsOf(dib), Expected(MonoPage(), 1));
}

TEST(ImageImport, PdfPagesAreRenderedInGreyAtTheChosenResolution)
{
    // Each page is a size in points and a black rectangle. At 144 dpi a point is 2 pixels, so the
    // pages become 288 x 144 and 144 x 288.
    const QByteArray pdf =
        fixtures::MakePdf({{QSizeF(144, 72), QRectF(36, 18, 36, 18)}, {QSizeF(72, 144), QRectF(0, 0, 72, 72)}});
    CImageImport import;
    ASSERT_EQ(import.OpenData(pdf, QStringLiteral("book.pdf")), ImportError::None);
    ASSERT_EQ(import.GetPageCount(), 2);
    import.SetPdfDpi(144);
    CDib dib;
    ImportedPage info;
    ASSERT_EQ(import.ReadPage(1, dib, &info), ImportError::None);
    EXPECT_EQ(info.nWidth, 144);
    EXPECT_EQ(info.nHeight, 288);
    EXPECT_EQ(info.nDpiX, 144);
    EXPECT_EQ(dib.GetBitCount(), 8);
    // The rectangle covers the top 72 points, rows 0 to 143; row 220 below lies in the white half.
    EXPECT_EQ(dib.GetPixel(70, 70), 0u);    // inside the black half
    EXPECT_EQ(dib.GetPixel(70, 220), 255u); // the paper

    ASSERT_EQ(import.ReadPage(0, dib, &info), ImportError::None);
    EXPECT_EQ(info.nWidth, 288);
    EXPECT_EQ(info.nHeight, 144);
    // The rectangle at (36, 18), 36 x 18 points, covers columns 72 to 143 and rows 36 to 71.
    EXPECT_EQ(dib.GetPixel(100, 50), 0u);
    EXPECT_EQ(dib.GetPixel(10, 10), 255u);
    const DibPixels whole = PixelsOf(dib);

    // Rendered in bands of a few rows the page is the same.
    import.SetLimits(ImportLimits{kMaxPagePixels, 288 * 5});
    // The second limit is a pixel count per band: 288 * 5 is five rows of this page, which has
    // 144. Seams or shifts between bands would show in the comparison below.
    ASSERT_EQ(import.ReadPage(0, dib), ImportError::None);
    EXPECT_EQ(PixelsOf(dib), whole);

    // The resolution is kept within its bounds.
    import.SetPdfDpi(100000);
    EXPECT_EQ(import.GetPdfDpi(), kMaxPdfDpi);
}

TEST(ImageImport, OpeningCountsPagesWithoutDecodingThem)
{
    // The second page's pixels are said to lie far beyond the end: the file opens with both
    // pages, the first reads, and only the second finds the fault.
    QByteArray bytes = fixtures::EncodeTiffPages({GreyPage(), GreyPage()});
    // Bytes 4 to 7 of a TIFF header give the offset of the first page directory.
    const std::uint32_t nFirst = Le32(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 4);
    // A directory is a 2-byte entry count, 12 bytes per entry and the offset of the next
    // directory. This relies on the fixture writing nine entries per page.
    const std::uint32_t nSecond = Le32(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + nFirst + 2 + 9 * 12);
    // Skips the count and five entries; the value field starts 8 bytes into an entry, after tag,
    // type and count.
    const qsizetype nStripOffset = nSecond + 2 + 5 * 12 + 8; // the sixth entry, tag 273
    // The highest byte of a little-endian offset, so the strip now starts at 0x70000000 or beyond,
    // far past the end of this small file.
    bytes[nStripOffset + 3] = 0x70;
    CImageImport import;
    ASSERT_EQ(import.OpenData(bytes, QStringLiteral("two.tif")), ImportError::None);
    EXPECT_EQ(import.GetPageCount(), 2);
    CDib dib;
    // The first page must still be read although the second is broken, and the error that follows
    // must name page 2.
    EXPECT_EQ(import.ReadPage(0, dib), ImportError::None);
    EXPECT_EQ(import.ReadPage(1, dib), ImportError::EndsEarly);
    EXPECT_EQ(import.GetErrorMessage().toStdString(), "two.tif is a TIFF image whose data ends early, in page 2");
}

// Bytes of a sound file with a change that breaks it.
struct BrokenCase
{
    const char* pszName;
    QByteArray (*make)();
    ImportError error;
    // Each case is opened under the name x.png, so the format named in the message has to come
    // from the content, not the suffix.
    const char* pszMessage;
};

std::ostream& operator<<(std::ostream& os, const BrokenCase& c)
{
    return os << c.pszName;
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Keeps the leading part, rounded down to whole bytes: a share of 0.5 of 101 bytes leaves 50.
QByteArray Cut(const QByteArray& bytes, double dShare)
{
    return bytes.left(static_cast<qsizetype>(bytes.size() * dShare));
}

// Larger and busier than GreyPage, with levels from 0 to 250, so the compressed pixel data makes
// up enough of the file for a cut at half to fall inside it.
QByteArray LargeGreyPage(const char* pszFormat)
{
    QImage image(300, 200, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = static_cast<uchar>((x * 31 + y * 17) % 251);
    return Encode(image, pszFormat, QByteArray(pszFormat) == "tiff" ? 1 : -1, 90);
}

// A cut file must be told from one with wrong bytes, and both from one that is no image. Chopping
// 12 bytes off a PNG removes exactly its end chunk: all pixels are there, yet the file counts as
// ending early. Text that merely begins with BM must not be taken for a bitmap.
const BrokenCase kBrokenCases[] = {
    {"text_named_png", [] { return QByteArray("Just some notes, not a picture.\n"); }, ImportError::NotAnImage,
     "x.png is not an image Glyra can read"},
    {"empty", [] { return QByteArray(); }, ImportError::NotAnImage, "x.png is not an image Glyra can read"},
    {"text_beginning_bm", [] { return QByteArray("BMW service notes, 2024, all of them\n"); }, ImportError::NotAnImage,
     "x.png is not an image Glyra can read"},
    {"png_cut", [] { return Cut(LargeGreyPage("png"), 0.6); }, ImportError::EndsEarly,
     "x.png is a PNG image whose data ends early"},
    {"png_without_end", [] { return LargeGreyPage("png").chopped(12); }, ImportError::EndsEarly,
     "x.png is a PNG image whose data ends early"},
    {"png_damaged",
     [] {
         QByteArray bytes = LargeGreyPage("png");
         // Adding 4 steps over the chunk's type to its data.
         const qsizetype nData = bytes.indexOf("IDAT") + 4;
         // Leaves the first 10 data bytes alone and alters the next 190. The length of the file
         // does not change, so the reason must be damage and not an early end.
         for (qsizetype i = nData + 10; i < nData + 200; ++i)
             bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
         return bytes;
     },
     ImportError::Damaged, "x.png is a PNG image whose data is damaged"},
    {"jpeg_cut", [] { return Cut(LargeGreyPage("jpeg"), 0.5); }, ImportError::EndsEarly,
     "x.png is a JPEG image whose data ends early"},
    {"gif_cut", [] { return Cut(fixtures::EncodeGif(GreyPage()), 0.5); }, ImportError::EndsEarly,
     "x.png is a GIF image whose data ends early"},
    {"tiff_cut", [] { return Cut(LargeGreyPage("tiff"), 0.5); }, ImportError::EndsEarly,
     "x.png is a TIFF image whose data ends early"},
    {"tiff_without_pages", [] { return QByteArray("II*\0\0\0\0\0", 8); }, ImportError::NoPages, "x.png has no pages"},
    {"pgm_cut", [] { return Cut(LargeGreyPage("pgm"), 0.5); }, ImportError::EndsEarly,
     "x.png is a PGM image whose data ends early"},
    {"webp_cut", [] { return Cut(Encode(ColourPage(), "webp", -1, 100), 0.5); }, ImportError::EndsEarly,
     "x.png is a WebP image whose data ends early"},
    {"bmp_cut", [] { return Cut(Bytes(CBmpBuilder(40, 30, 8).Colors(GreyRamp()).File()), 0.7); },
     ImportError::EndsEarly, "x.png is a BMP image whose data ends early"},
    {"bmp_negative_width", [] { return Bytes(CBmpBuilder(-4, 3, 8).Colors(GreyRamp()).File()); }, ImportError::Damaged,
     "x.png is a BMP image whose data is damaged"},
    {"pdf_without_pages", [] { return fixtures::MinimalPdf("<< /Type /Pages /Kids [] /Count 0 >>"); },
     ImportError::NoPages, "x.png has no pages"},
    {"pdf_garbage", [] { return QByteArray("%PDF-1.4\nnothing of a document follows\n"); }, ImportError::EndsEarly,
     "x.png is a PDF document whose data ends early"},
};

class BrokenFile : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenFile, GetsOneReasonAndLeavesThePageAsItWas)
{
    const BrokenCase& c = GetParam();
    CDib dib;
    // Loads a good page first, so that there is something a failed import could spoil.
    ASSERT_EQ(ReadData(Encode(ColourPage(), "png"), QStringLiteral("good.png"), dib), ImportError::None);
    const DibPixels before = PixelsOf(dib);

    CMessageRecorder messages;
    CImageImport import;
    ImportError error = import.OpenData(c.make(), QStringLiteral("x.png"));
    // Some faults show on opening, others only on decoding. Either way the case expects one error,
    // and the importer's message must belong to it.
    if (error == ImportError::None)
        error = import.ReadPage(0, dib);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(import.GetErrorMessage().toStdString(), c.pszMessage);
    EXPECT_EQ(PixelsOf(dib), before);
    // The importer reports through its return value and message text alone; nothing may reach the
    // message sink.
    EXPECT_TRUE(messages.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFile, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(ImageImport, FilesThatCannotBeOpenedSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CImageImport import;
    EXPECT_EQ(import.Open(dir.filePath(QStringLiteral("missing.png"))), ImportError::CannotOpen);
    EXPECT_EQ(import.GetErrorMessage().toStdString(), "Cannot open missing.png: no such file.");
    // A directory exists but is no file to read, so it gets the same error as a missing one.
    EXPECT_EQ(import.Open(dir.path()), ImportError::CannotOpen);
    EXPECT_FALSE(import.IsOpen());
}

TEST(ImageImport, EncryptedPdfIsToldAsSuch)
{
#ifndef GLYRA_HAVE_HPDF
    GTEST_SKIP() << "libharu writes the encrypted PDF; it is not installed";
#else
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    ASSERT_NE(pdf, nullptr);
    HPDF_AddPage(pdf);
    // libharu accepts an encryption mode only once a password is set, so the order of these two
    // calls matters. The 16 is the key length in bytes.
    ASSERT_EQ(HPDF_SetPassword(pdf, "owner", "user"), HPDF_OK);
    ASSERT_EQ(HPDF_SetEncryptionMode(pdf, HPDF_ENCRYPT_R3, 16), HPDF_OK);
    ASSERT_EQ(HPDF_SaveToStream(pdf), HPDF_OK);
    QByteArray bytes(static_cast<qsizetype>(HPDF_GetStreamSize(pdf)), '\0');
    // Passed by pointer: it gives the room in the buffer and receives the number of bytes read.
    HPDF_UINT32 nSize = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &nSize);
    // Only now, as the stream that was copied from belongs to the document.
    HPDF_Free(pdf);
    CImageImport import;
    EXPECT_EQ(import.OpenData(bytes, QStringLiteral("y.pdf")), ImportError::Encrypted);
    EXPECT_EQ(import.GetErrorMessage().toStdString(), "y.pdf is encrypted");
#endif
}

// PNG chunk CRC, for a header patched to announce another size.
std::uint32_t Crc32(const char* p, std::size_t n)
{
    // The register starts with all bits set and is inverted at the end, as PNG requires. With n =
    // 0 the result is 0.
    std::uint32_t c = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Without the cast a negative char would be sign-extended and flip the upper 24 bits too.
        c ^= static_cast<std::uint8_t>(p[i]);
        // Works bit by bit, lowest first, with the reversed polynomial; slow, but the header has
        // only 17 bytes to cover.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

TEST(ImageImport, PagesBeyondTheLimitsAreRefusedBeforeDecoding)
{
    // A PNG of a few hundred bytes announcing 30000 x 30000 pixels: never decoded.
    QByteArray bomb = Encode(GreyPage(), "png");
    const qsizetype nIhdr = bomb.indexOf("IHDR");
    // Width and height follow the chunk type as two big-endian words. 30000 is 0x7530, so each
    // becomes the bytes 00 00 75 30.
    for (int i = 0; i < 2; ++i)
    {
        const std::uint32_t n = 30000;
        for (int k = 0; k < 4; ++k)
            bomb[nIhdr + 4 + 4 * i + k] = static_cast<char>(n >> (24 - 8 * k) & 0xFF);
    }
    // The checksum covers the type and the 13 data bytes but not the length. It has to match, or
    // the file could be refused as damaged before its size counts.
    const std::uint32_t nCrc = Crc32(bomb.constData() + nIhdr, 4 + 13);
    // Stored highest byte first, directly after the 4 + 13 bytes it covers.
    for (int k = 0; k < 4; ++k)
        bomb[nIhdr + 17 + k] = static_cast<char>(nCrc >> (24 - 8 * k) & 0xFF);
    CDib dib;
    CImageImport import;
    ASSERT_EQ(import.OpenData(bomb, QStringLiteral("bomb.png")), ImportError::None);
    // 30000 * 30000 = 900000000 pixels, over three times the limit. Opening still succeeds, as the
    // size is judged when the page is read.
    EXPECT_EQ(import.ReadPage(0, dib), ImportError::TooLarge);
    EXPECT_EQ(import.GetErrorMessage().toStdString(),
              "bomb.png is a PNG image of 30000 x 30000 pixels, more than the 268435456 pixels a page Glyra "
              "reads can have");
    EXPECT_FALSE(dib.HasHeader());

    // A PDF page of 200 x 200 inches at 300 dpi.
    ASSERT_EQ(import.OpenData(fixtures::MakePdf({{QSizeF(14400, 14400), QRectF(0, 0, 10, 10)}}),
                              QStringLiteral("poster.pdf")),
              ImportError::None);
    // 14400 points / 72 = 200 inches, times 300 = 60000 pixels a side. No resolution was set on
    // this importer, so 300 dpi is its default.
    EXPECT_EQ(import.ReadPage(0, dib), ImportError::TooLarge);
    EXPECT_EQ(import.GetErrorMessage().toStdString(),
              "Page 1 of poster.pdf is 60000 x 60000 pixels at 300 dpi, more than the 268435456 pixels a page "
              "Glyra reads can have");

    // Smaller limits apply as they are set.
    import.SetLimits(ImportLimits{100, kPdfBandPixels});
    // The page has 37 * 23 = 851 pixels, more than the 100 now allowed.
    ASSERT_EQ(import.OpenData(Encode(GreyPage(), "png"), QStringLiteral("small.png")), ImportError::None);
    EXPECT_EQ(import.ReadPage(0, dib), ImportError::TooLarge);
}

TEST(ImageImport, BmpOfTheSpecifiedDepthsIsReadAsStored)
{
    for (int nBits : {1, 8, 24})
    {
        // A width of 13 gives rows of 2, 13 and 39 bytes at the three depths, padded to 4, 16 and
        // 40, so padding takes part in the comparison below.
        CBmpBuilder builder(13, 5, static_cast<std::uint16_t>(nBits));
        if (nBits == 1)
            builder.Colors({0x000000, 0xFFFFFF}).Pixel(3, 1, 1);
        if (nBits == 8)
            builder.Colors(GreyRamp()).Pixel(4, 2, 77);
        if (nBits == 24)
            builder.Pixel(12, 4, 0x123456);
        const std::vector<std::uint8_t> file = builder.File();
        // The same bytes read by CDib itself are the yardstick: the import must keep header,
        // colours and pixels byte for byte.
        CDib direct;
        CMemoryDibStream stream(file.data(), file.size());
        ASSERT_TRUE(direct.Read(stream));

        CDib dib;
        dib.SetOrigin(5, 6); // Read keeps the origin
        ASSERT_EQ(ReadData(Bytes(file), QStringLiteral("page.bmp"), dib), ImportError::None);
        // An ASSERT, because the memcmp that follows would read past the shorter header if the
        // lengths differed.
        ASSERT_EQ(dib.GetInfoBytes(), direct.GetInfoBytes()) << nBits;
        EXPECT_EQ(std::memcmp(dib.GetInfo(), direct.GetInfo(), dib.GetInfoBytes()), 0) << nBits;
        ASSERT_EQ(dib.GetPixelBytes(), direct.GetPixelBytes()) << nBits;
        EXPECT_EQ(std::memcmp(dib.GetPixels(), direct.GetPixels(), dib.GetPixelBytes()), 0) << nBits;
        EXPECT_EQ(dib.GetOriginX(), 5);
    }
}

TEST(ImageImport, FourBitAndRunLengthBmpBecomeGreyWithoutAMessage)
{
    CMessageRecorder messages;
    // Sixteen colours, the used ones red, white and a grey.
    std::vector<std::uint32_t> colors(16, 0x000000);
    colors[1] = 0xFF0000;
    colors[2] = 0xFFFFFF;
    colors[3] = 0x404040;
    CBmpBuilder fourBit(6, 2, 4);
    // Everything is white except a red and a grey pixel. One used colour is not grey, yet the page
    // must come out as 8-bit grey.
    fourBit.Colors(colors).Fill(2).Pixel(0, 0, 1).Pixel(5, 1, 3);
    // A run of five 200s, end of line, three 9s, end of bitmap: 8 bytes for a page of three lines,
    // the top one never reached.
    const std::vector<std::uint8_t> rle = CBmpBuilder(5, 3, 8)
                                              .Colors(GreyRamp())
                                              .Compression(1)
                                              .SizeImage(8)
                                              .PixelBlock({5, 200, 0, 0, 3, 9, 0, 1})
                                              .File();
    const std::vector<std::uint8_t> four = fourBit.File();
    CDib dib;
    ASSERT_EQ(ReadData(Bytes(four), QStringLiteral("16.bmp"), dib), ImportError::None);
    EXPECT_EQ(dib.GetBitCount(), 8);
    EXPECT_EQ(dib.GetPixel(0, 0), 85u); // red: (255 + 0 + 0) / 3
    EXPECT_EQ(dib.GetPixel(1, 0), 255u);
    EXPECT_EQ(dib.GetPixel(5, 1), 64u);
    EXPECT_EQ(dib.GetPaletteEntry(85), 0x555555u);

    ASSERT_EQ(ReadData(Bytes(rle), QStringLiteral("rle.bmp"), dib), ImportError::None);
    EXPECT_EQ(dib.GetBitCount(), 8);
    EXPECT_EQ(dib.GetCompression(), kBiRgb);
    EXPECT_EQ(dib.GetPixel(4, 2), 200u); // the bottom line, stored first
    EXPECT_EQ(dib.GetPixel(2, 1), 9u);
    EXPECT_EQ(dib.GetPixel(0, 0), 0u); // not reached by the runs
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(ImageImport, ThirtyTwoBitBmpIsReadThroughQt)
{
    CMessageRecorder messages;
    // The unused high byte is 0 here and must not be read as transparency, which would turn the
    // pixel white.
    const std::vector<std::uint8_t> file = CBmpBuilder(3, 2, 32).Pixel(1, 0, 0x654321).File();
    CDib dib;
    ASSERT_EQ(ReadData(Bytes(file), QStringLiteral("32.bmp"), dib), ImportError::None);
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetPixel(1, 0), 0x654321u);
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
    EXPECT_TRUE(messages.Messages().empty());
}

// The sample pages saved in other formats become the very DIB the BMP gives.
class SamplePage : public testing::TestWithParam<const char*>
{
};

TEST_P(SamplePage, InEveryLosslessFormatIsTheSameDib)
{
    const QString strPath = QStringLiteral(GLYRA_SAMPLES_DIR "/") + QLatin1String(GetParam());
    CDib bmp;
    {
        // The inner scope closes the file and frees its bytes once the DIB is loaded. The bytes
        // are declared before the stream and so outlive it.
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        CMemoryDibStream stream(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        ASSERT_TRUE(bmp.Read(stream));
    }
    const DibPixels expected = PixelsOf(bmp);
    const QImage picture = DibToQImage(bmp);
    // A null image would make the encodings below fail with less telling errors.
    ASSERT_FALSE(picture.isNull());
    // PBM holds one bit per pixel and PGM grey levels, so the format follows the depth of the
    // sample.
    const bool bMono = bmp.GetBitCount() == 1;
    const QList<QPair<const char*, QByteArray>> files{
        {"png", Encode(picture, "png")},
        {"tiff", Encode(picture, "tiff", 1)},
        {"pnm", Encode(picture, bMono ? "pbm" : "pgm")},
        {"gif", fixtures::EncodeGif(picture)},
    };
    for (const auto& [pszFormat, bytes] : files)
    {
        CDib dib;
        ASSERT_EQ(ReadData(bytes, QStringLiteral("sample"), dib), ImportError::None) << pszFormat;
        // Uses == within EXPECT_TRUE so that a mismatch does not try to print a whole page's
        // palette and pixels.
        EXPECT_TRUE(PixelsOf(dib) == expected) << pszFormat;
        // Equal sizes are a precondition of the memcmp below, which also compares the padding at
        // the end of each row.
        ASSERT_EQ(dib.GetPixelBytes(), bmp.GetPixelBytes()) << pszFormat;
        EXPECT_EQ(std::memcmp(dib.GetPixels(), bmp.GetPixels(), bmp.GetPixelBytes()), 0) << pszFormat;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePage,
                         testing::Values("page-simplified-8bit.bmp", "page-simplified-1bit.bmp",
                                         "page-traditional-1bit.bmp"));

TEST(ImageImport, FormatsAreToldByTheirFirstBytes)
{
    // Literals with zero bytes are given an explicit length, as they would otherwise end at the
    // first zero. The cases pair near misses with real signatures: P7 beside P4, P2 and P6, and a
    // RIFF file of sound beside one of WebP. A PDF header may follow 100 bytes of other data but
    // not 1100.
    const struct
    {
        QByteArray bytes;
        ImageFormat format;
    } cases[] = {
        {QByteArray("\x89PNG\r\n\x1A\n", 8), ImageFormat::Png},
        {QByteArray("\xFF\xD8\xFF\xE0", 4), ImageFormat::Jpeg},
        {QByteArray("MM\0*", 4), ImageFormat::Tiff},
        {QByteArray("GIF87a"), ImageFormat::Gif},
        {QByteArray("P4\n3 3\n"), ImageFormat::Pbm},
        {QByteArray("P2 3 3 255"), ImageFormat::Pgm},
        {QByteArray("P6#comment\n"), ImageFormat::Ppm},
        {QByteArray("P7\nWIDTH 3\n"), ImageFormat::Unknown},
        {QByteArray("RIFF\0\0\0\0WEBPVP8L", 16), ImageFormat::WebP},
        {QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), ImageFormat::Unknown},
        {QByteArray(100, ' ') + "%PDF-1.7", ImageFormat::Pdf},
        {QByteArray(1100, ' ') + "%PDF-1.7", ImageFormat::Unknown},
        {QByteArray("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0", 18), ImageFormat::Bmp},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectImageFormat(reinterpret_cast<const std::uint8_t*>(c.bytes.constData()),
                                    static_cast<std::size_t>(c.bytes.size())),
                  c.format)
            << c.bytes.left(12).toStdString();
}

TEST(ImageImport, LoadImageFilterOffersEveryFormatFirstAndBmpLast)
{
    // Labels and pattern lists alternate between the bars, so part 0 is a label and part 1 holds
    // its patterns, separated by semicolons.
    const QStringList parts = ImageFileFilter().split(QLatin1Char('|'));
    // Guards the indexing of parts 0 and 1 below.
    ASSERT_GE(parts.size(), 4);
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("All Images (")));
    for (const char* pszSuffix : {"*.png", "*.jpg", "*.tif", "*.gif", "*.pgm", "*.pdf", "*.bmp"})
        EXPECT_TRUE(parts[1].split(QLatin1Char(';')).contains(QLatin1String(pszSuffix))) << pszSuffix;
    // The list ends with two bars, one closing the last pattern and one closing the list, so the
    // check includes both.
    EXPECT_TRUE(ImageFileFilter().endsWith(
        QStringLiteral("|Bitmap Files (*.bmp)|*.bmp|DIB Files (*.dib)|*.dib|All Files (*.*)|*.*||")));
    EXPECT_TRUE(parts.contains(QStringLiteral("PDF Documents (*.pdf)")));
}

} // namespace
