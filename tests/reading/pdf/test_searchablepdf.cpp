// SPDX-License-Identifier: GPL-3.0-or-later
// The searchable PDF, read back with poppler's tools as a reader would: pdftotext gives the
// recognized text, each character where its cell is, and pdfimages lists one image per page at
// the page's resolution, kept without loss. Skipped where poppler-utils or a font is missing.

#include "image/dib.h"
#include "reading/output/outputfile.h"
#include "reading/pdf/searchablepdf.h"
#include "reading/readpage.h"
#include "tests/image/bmpbuilder.h"
#include "tests/reading/output/commandrun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds small pages of recognized cells, pairs them with made-up images, and checks that a PDF
// reader gets the same text, places and pixels back. Cell, Line and GreyImage make the input. A
// fixture test adds its pages to the fixture's one document, Save writes that to the test's own
// folder, and the path it returns goes to the poppler commands, whose output is parsed by
// ListImages, ReadPnm or a regex. Pages have to be added before Save, since the file holds what
// the document has by then. The JPEG and BMP conversion tests use no fixture document and check
// the image in memory, so they run without poppler.
OutputCell Cell(OutputBox box, std::uint16_t wCode, OutputBreak afterBreak = OutputBreak::None)
{
    OutputCell cell;
    cell.box = box;
    cell.afterBreak = afterBreak;
    cell.candidates[0] = {wCode, 1000.0f};
    cell.nCount = 1;
    return cell;
}

// A line (or column) of the characters, one cell of nPitch pixels each from (nLeft, nTop); last
// is the break after the last.
OutputArea Line(const std::vector<std::uint16_t>& codes, int nLeft, int nTop, int nPitch, bool bVertical = false,
                OutputBreak last = OutputBreak::None)
{
    OutputArea area;
    area.bVertical = bVertical;
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        // With nLeft 40, nTop 40 and nPitch 40, cell 2 has an offset of 80: its box is {120, 40,
        // 160, 80} in a line and {40, 120, 80, 160} in a column.
        const int nOffset = static_cast<int>(i) * nPitch;
        const OutputBox box = bVertical ? OutputBox{nLeft, nTop + nOffset, nLeft + nPitch, nTop + nOffset + nPitch}
                                        : OutputBox{nLeft + nOffset, nTop, nLeft + nOffset + nPitch, nTop + nPitch};
        // With no codes there is no last cell, and the break given as last is dropped.
        area.cells.push_back(Cell(box, codes[i], i + 1 == codes.size() ? last : OutputBreak::None));
    }
    return area;
}

// One flat grey of value 200, one byte a pixel with no padding between rows. The same resolution
// goes to both axes, and 0.0 stands for an image that has none.
PdfPageImage GreyImage(int nWidth, int nHeight, double dDpi)
{
    PdfPageImage image;
    image.kind = PdfPageImage::Kind::Grey;
    image.nWidth = nWidth;
    image.nHeight = nHeight;
    image.dDpiX = dDpi;
    image.dDpiY = dDpi;
    image.data.assign(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight), 200);
    return image;
}

// pdftotext sets its own spaces, line ends and a form feed after each page, so texts are compared
// by their characters and order alone. Only these ASCII bytes are dropped; the bytes of a
// multi-byte UTF-8 character are all above 0x7F and stay whole.
std::string WithoutWhitespace(const std::string& strText)
{
    std::string out;
    for (const char ch : strText)
        if (ch != ' ' && ch != '\n' && ch != '\f' && ch != '\t' && ch != '\r')
            out += ch;
    return out;
}

// The expected text comes from the text output's own AppendPageText on the same page, so the tests
// hold the PDF to that output and not to a literal.
std::string PageText(const OutputPage& page)
{
    std::string strText;
    AppendPageText(page, strText);
    return strText;
}

struct ImageRow
{
    int nPage = 0;
    int nWidth = 0;
    int nHeight = 0;
    std::string strColour;
    int nBits = 0;
    std::string strEncoding;
    int nPpiX = 0;
    int nPpiY = 0;
};

// The rows of pdfimages -list.
std::vector<ImageRow> ListImages(const std::string& strPath)
{
    std::vector<ImageRow> rows;
    // A failing command is not reported here: it gives no rows, so callers check the number of
    // rows before they index them.
    std::istringstream in(RunCommand("pdfimages -list " + ShellQuoted(strPath) + " 2>/dev/null").strOut);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        std::istringstream fields(strLine);
        ImageRow row;
        int nNumber = 0;
        std::string strType, strComponents, strInterpolate, strObject, strGeneration;
        // The columns are read by position, and the object's number and generation count as two.
        // The heading and the dashed rule under it fail at the first number and are passed over,
        // as is any row with a column that doesn't parse.
        if (!(fields >> row.nPage >> nNumber >> strType >> row.nWidth >> row.nHeight >> row.strColour >>
              strComponents >> row.nBits >> row.strEncoding >> strInterpolate >> strObject >> strGeneration >>
              row.nPpiX >> row.nPpiY))
            continue;
        rows.push_back(row);
    }
    return rows;
}

class SearchablePdfTest : public testing::Test
{
protected:
    // A skip here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (!HasProgram("pdftotext") || !HasProgram("pdfimages"))
            GTEST_SKIP() << "poppler-utils is not installed";
        // The document has to be begun before a test adds a page. If it can't be, the test is
        // skipped with the document's own reason.
        if (!m_pdf.Begin())
            GTEST_SKIP() << m_pdf.Error();
        // The process number and the test's name keep tests that run at the same time out of each
        // other's folders.
        m_dir = fs::temp_directory_path() / ("glyra-pdf-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code error;
        // After a skip m_dir is still empty and there is nothing to remove. The error_code form
        // keeps a folder that can't be removed from throwing out of TearDown.
        if (!m_dir.empty())
            fs::remove_all(m_dir, error);
    }

    // The checks are EXPECT because ASSERT can't be used in a function that returns a value. After
    // a failure the path is still returned, and the caller's own checks then fail on what is
    // there. Commit comes last, and the tools read the path only after it.
    std::string Save()
    {
        const std::string strPath = (m_dir / "out.pdf").string();
        COutputFile file;
        EXPECT_TRUE(file.Open(strPath)) << file.Error();
        EXPECT_TRUE(m_pdf.Save(file)) << m_pdf.Error();
        EXPECT_TRUE(file.Commit()) << file.Error();
        return strPath;
    }

    // Pages gather in this one document over the test, and their order of adding is the page order
    // the tools report.
    CSearchablePdf m_pdf;
    fs::path m_dir;
};

const std::vector<std::uint16_t> kDao = {0x9053, 0x53EF, 0x9053, 0xFF0C, 0x975E, 0x5E38, 0x9053}; // 道可道，非常道

TEST_F(SearchablePdfTest, PdftotextGivesTheRecognizedText)
{
    OutputPage page;
    page.nWidth = 600;
    page.nHeight = 400;
    OutputArea first = Line(kDao, 40, 40, 40, false, OutputBreak::Line);
    OutputArea second = Line({'Q', 't', '6'}, 40, 90, 20);
    // The space after 't' gets a matching gap: '6' would span 80 to 100 and is moved to 90 to 110,
    // while 't' ends at 80.
    second.cells[1].afterBreak = OutputBreak::Space;
    second.cells[2].box.nLeft += 10;
    second.cells[2].box.nRight += 10;
    // Both lines are in one area, so only the line break on the last cell of the first keeps them
    // apart.
    first.cells.insert(first.cells.end(), second.cells.begin(), second.cells.end());
    page.areas = {first};
    ASSERT_TRUE(m_pdf.AddPage(GreyImage(600, 400, 200.0), page)) << m_pdf.Error();
    const std::string strPath = Save();
    EXPECT_EQ(WithoutWhitespace(RunCommand("pdftotext " + ShellQuoted(strPath) + " - 2>/dev/null").strOut),
              WithoutWhitespace(PageText(page)));
}

TEST_F(SearchablePdfTest, EachCharacterLiesOnItsCell)
{
    // Characters a word space apart, so that pdftotext gives each its own box.
    OutputPage page;
    page.nWidth = 600;
    page.nHeight = 300;
    // The one-pixel boxes made here are placeholders, replaced below.
    OutputArea area = Line({0x4E00, 0x4E8C, 0x4E09}, 0, 0, 1);
    const int nBoxes[3][4] = {{60, 100, 120, 160}, {200, 100, 260, 160}, {400, 100, 460, 160}};
    for (int i = 0; i < 3; ++i)
    {
        area.cells[static_cast<std::size_t>(i)].box = {nBoxes[i][0], nBoxes[i][1], nBoxes[i][2], nBoxes[i][3]};
        area.cells[static_cast<std::size_t>(i)].afterBreak = i < 2 ? OutputBreak::Space : OutputBreak::None;
    }
    page.areas = {area};
    // A pixel is 0.48 points at this resolution, so the first box, 60, 100, 120, 160, is expected
    // at 28.8, 48, 57.6, 76.8.
    const double dDpi = 150.0;
    ASSERT_TRUE(m_pdf.AddPage(GreyImage(600, 300, dDpi), page)) << m_pdf.Error();
    const std::string strPath = Save();
    const std::string strBoxes = RunCommand("pdftotext -bbox " + ShellQuoted(strPath) + " - 2>/dev/null").strOut;
    // The four numbers come as left, top, right, bottom, the order of nBoxes. The pattern takes no
    // minus sign, so a word placed off the page to the left or top isn't matched and shows up as a
    // missing one.
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<std::vector<double>> found;
    for (auto it = std::sregex_iterator(strBoxes.begin(), strBoxes.end(), word); it != std::sregex_iterator(); ++it)
        found.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    // This has to stop the test, since the loop below indexes three entries.
    ASSERT_EQ(found.size(), 3u) << strBoxes;
    // In points: 72 / 150 of a pixel; within a point, since the space follows in the gap.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(found[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], nBoxes[i][k] * 72.0 / dDpi,
                        1.0)
                << "character " << i << ", side " << k << "\n"
                << strBoxes;
}

TEST_F(SearchablePdfTest, ColumnsReadFromTheRight)
{
    OutputPage page;
    page.nWidth = 400;
    page.nHeight = 400;
    // The right column spans 300 to 340 and the left one 250 to 290. The right one's cells come
    // first in the area, and its last cell carries the break between the two.
    OutputArea right = Line({0x9053, 0x53EF, 0x9053}, 300, 40, 40, true, OutputBreak::Line);
    const OutputArea left = Line({0x975E, 0x5E38, 0x9053}, 250, 40, 40, true);
    right.cells.insert(right.cells.end(), left.cells.begin(), left.cells.end());
    page.areas = {right};
    ASSERT_TRUE(m_pdf.AddPage(GreyImage(400, 400, 300.0), page)) << m_pdf.Error();
    const std::string strPath = Save();
    // In the order of the content, as written: column by column from the right.
    EXPECT_EQ(WithoutWhitespace(RunCommand("pdftotext -raw " + ShellQuoted(strPath) + " - 2>/dev/null").strOut),
              WithoutWhitespace(PageText(page)));
}

TEST_F(SearchablePdfTest, OneImagePerPageAtItsResolution)
{
    OutputPage page;
    // All three pages share this text, which spans 10 to 150 across and 10 to 30 down and so fits
    // inside the smallest image, 203 x 100.
    page.areas = {Line(kDao, 10, 10, 20)};
    PdfPageImage bilevel;
    bilevel.kind = PdfPageImage::Kind::Bilevel;
    bilevel.nWidth = 203; // not a whole number of bytes a row
    bilevel.nHeight = 100;
    bilevel.dDpiX = 300.0;
    bilevel.dDpiY = 300.0;
    // A row of 203 pixels takes 26 bytes, 208 bits of which the last 5 are unused.
    bilevel.data.assign(26 * 100, 0x0F);
    // No resolution is given, which is the case the 300 expected for page 2 covers.
    PdfPageImage rgb = GreyImage(320, 240, 0.0);
    rgb.kind = PdfPageImage::Kind::Rgb;
    // Three bytes a pixel: resize keeps the 76800 bytes of 200 and fills the other 153600 with 90.
    rgb.data.resize(rgb.data.size() * 3, 90);
    for (const PdfPageImage* pImage : {&bilevel, &rgb})
        ASSERT_TRUE(m_pdf.AddPage(*pImage, page)) << m_pdf.Error();
    ASSERT_TRUE(m_pdf.AddPage(GreyImage(500, 700, 200.0), page)) << m_pdf.Error();
    EXPECT_EQ(m_pdf.PageCount(), 3);
    const std::vector<ImageRow> rows = ListImages(Save());
    ASSERT_EQ(rows.size(), 3u);
    // Page, width, height, colour, bits a component and the resolution, expected on both axes.
    // Black and white is listed as gray too, so only the bits tell it from the grey page.
    const std::vector<std::tuple<int, int, int, std::string, int, int>> expected = {
        {1, 203, 100, "gray", 1, 300}, {2, 320, 240, "rgb", 8, 300}, {3, 500, 700, "gray", 8, 200}};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& [nPage, nWidth, nHeight, strColour, nBits, nPpi] = expected[i];
        EXPECT_EQ(rows[i].nPage, nPage);
        EXPECT_EQ(rows[i].nWidth, nWidth);
        EXPECT_EQ(rows[i].nHeight, nHeight);
        EXPECT_EQ(rows[i].strColour, strColour);
        EXPECT_EQ(rows[i].nBits, nBits);
        // Without a resolution of its own a page is placed at 300 dpi.
        EXPECT_EQ(rows[i].nPpiX, nPpi);
        EXPECT_EQ(rows[i].nPpiY, nPpi);
        // Without loss: G4 for black and white, Flate for the rest.
        EXPECT_EQ(rows[i].strEncoding, i == 0 ? "ccitt" : "image") << i;
    }
}

// A PNM file as pdfimages writes it: its magic, size and pixel bytes.
struct Pnm
{
    std::string strMagic;
    int nWidth = 0;
    int nHeight = 0;
    std::string strPixels;
};

// A file that can't be opened gives zero sizes and no pixels, so the caller's comparisons fail.
Pnm ReadPnm(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    Pnm pnm;
    int nMax = 1;
    file >> pnm.strMagic >> pnm.nWidth >> pnm.nHeight;
    // P4 has no field for the largest value; the other kinds do, and it is read only to get past
    // it.
    if (pnm.strMagic != "P4")
        file >> nMax;
    // Exactly one whitespace byte ends the header, and the reads above leave it in the stream.
    // Without this step each pixel byte would be off by one.
    file.get();
    pnm.strPixels.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return pnm;
}

TEST_F(SearchablePdfTest, TheImagesHoldThePagesPixels)
{
    const int nWidth = 37; // rows of 37 pixels: not a whole number of bytes at 1 bit
    const int nHeight = 21;
    PdfPageImage grey = GreyImage(nWidth, nHeight, 300.0);
    PdfPageImage rgb = grey;
    rgb.kind = PdfPageImage::Kind::Rgb;
    rgb.data.resize(grey.data.size() * 3);
    PdfPageImage bilevel = grey;
    bilevel.kind = PdfPageImage::Kind::Bilevel;
    // 37 pixels take 5 bytes a row, with 3 bits left over.
    bilevel.data.assign(5 * nHeight, 0);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const std::size_t n = static_cast<std::size_t>(y * nWidth + x);
            // The cast wraps at 256: the last pixel, x 36 and y 20, gives 252 + 260 = 512 and is
            // stored as 0.
            grey.data[n] = static_cast<std::uint8_t>(x * 7 + y * 13);
            // Each channel has its own slope, 3x + 11y, 4x + 10y and 5x + 9y, so swapped channels
            // would not compare equal.
            for (std::size_t c = 0; c < 3; ++c)
                rgb.data[n * 3 + c] = static_cast<std::uint8_t>(x * (3 + c) + y * (11 - c));
            // The leftmost pixel is the highest bit. At x 10, y 2 the sum 102 divides by 3, so bit
            // 0x20 of byte 11 is set.
            if ((x * x + y) % 3 == 0)
                bilevel.data[static_cast<std::size_t>(y * 5 + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    // The grey page goes in compressed as glyra-ocr's jobs give it, the others as they are.
    PdfPageImage deflated = grey;
    // The copy is compressed in place, and grey keeps the plain pixels for the comparison at the
    // end.
    ASSERT_TRUE(DeflatePdfImage(deflated));
    EXPECT_LT(deflated.data.size(), grey.data.size());
    // The order here decides the numbers in the file names read below: 000 grey, 001 colour, 002
    // black and white. The pages carry no text.
    for (const PdfPageImage* pImage : {&deflated, &rgb, &bilevel})
        ASSERT_TRUE(m_pdf.AddPage(*pImage, OutputPage())) << m_pdf.Error();
    const std::string strPath = Save();
    ASSERT_EQ(
        RunCommand("pdfimages " + ShellQuoted(strPath) + " " + ShellQuoted((m_dir / "img").string()) + " 2>/dev/null")
            .nStatus,
        0);
    // pdfimages writes grey pages as RGB (P6) and black and white as PBM (P4, 1 black).
    const Pnm greyOut = ReadPnm(m_dir / "img-000.ppm");
    const Pnm rgbOut = ReadPnm(m_dir / "img-001.ppm");
    const Pnm bilevelOut = ReadPnm(m_dir / "img-002.pbm");
    for (const Pnm* pPnm : {&greyOut, &rgbOut, &bilevelOut})
    {
        EXPECT_EQ(pPnm->nWidth, nWidth);
        EXPECT_EQ(pPnm->nHeight, nHeight);
    }
    std::string strGreyAsRgb;
    // Each grey value is expected three times over, once a channel.
    for (const std::uint8_t value : grey.data)
        strGreyAsRgb.append(3, static_cast<char>(value));
    EXPECT_EQ(greyOut.strPixels, strGreyAsRgb);
    EXPECT_EQ(rgbOut.strPixels, std::string(rgb.data.begin(), rgb.data.end()));
    // The bits past a row's last pixel are no pixels.
    std::string strBilevel = bilevelOut.strPixels;
    ASSERT_EQ(strBilevel.size(), bilevel.data.size());
    // The last byte of a row, at 4, 9, 14 and so on, holds pixels 32 to 36 in its top five bits;
    // 0xF8 keeps those and clears the other three.
    for (std::size_t nRowEnd = 4; nRowEnd < strBilevel.size(); nRowEnd += 5)
        strBilevel[nRowEnd] = static_cast<char>(strBilevel[nRowEnd] & 0xF8);
    EXPECT_EQ(strBilevel, std::string(bilevel.data.begin(), bilevel.data.end()));
}

TEST_F(SearchablePdfTest, ImagesWithoutPixelsAreRefused)
{
    PdfPageImage image = GreyImage(10, 10, 300.0);
    // 99 bytes for 100 pixels.
    image.data.pop_back();
    EXPECT_FALSE(m_pdf.AddPage(image, OutputPage()));
    EXPECT_FALSE(m_pdf.Error().empty());
    // The document goes on with the next page.
    EXPECT_TRUE(m_pdf.AddPage(GreyImage(10, 10, 300.0), OutputPage())) << m_pdf.Error();
    // The refused page must leave no trace: only the good one is in the file.
    EXPECT_EQ(ListImages(Save()).size(), 1u);
}

// A missing file gives an empty vector and no error.
std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The JPEG with an APP1 segment whose EXIF orientation is nOrientation put after its SOI.
std::vector<std::uint8_t> WithOrientation(std::vector<std::uint8_t> bytes, std::uint8_t nOrientation)
{
    // The segment length, 0x0022 or 34, is high byte first and counts itself but not the marker: 2
    // + 6 for the Exif name + 8 for the TIFF header + 2 for the entry count + 12 for the entry + 4
    // for the next offset. Any change to the bytes has to keep this sum. The values after 'II' are
    // low byte first.
    const std::vector<std::uint8_t> app1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                                            // TIFF header, little-endian, IFD0 at 8
                                            'I', 'I', 0x2A, 0, 8, 0, 0, 0,
                                            // one entry: Orientation, SHORT, 1, the value
                                            1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, nOrientation, 0, 0, 0,
                                            // no next IFD
                                            0, 0, 0, 0};
    // The first two bytes are the SOI marker, so the input needs at least those. It is taken by
    // value, and the caller's JPEG stays as it was.
    bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
    return bytes;
}

TEST(PdfImageFromJpeg, KeepsJpegsReadersDrawAsThePageWasRead)
{
    const fs::path data = GLYRA_PDF_TEST_DATA;
    const std::vector<std::uint8_t> grey = ReadBytes(data / "grey-64x48.jpg");
    const std::vector<std::uint8_t> colour = ReadBytes(data / "colour-40x30.jpg");
    ASSERT_FALSE(grey.empty());
    PdfPageImage image;
    EXPECT_TRUE(PdfImageFromJpeg(grey, 64, 48, image));
    EXPECT_EQ(image.kind, PdfPageImage::Kind::Jpeg);
    // The file's bytes are taken over unchanged, not decoded and packed again.
    EXPECT_EQ(image.data, grey);
    EXPECT_TRUE(PdfImageFromJpeg(colour, 40, 30, image));
    EXPECT_TRUE(PdfImageFromJpeg(WithOrientation(grey, 1), 64, 48, image));
    // Another size than the page read: the file is not the page.
    EXPECT_FALSE(PdfImageFromJpeg(grey, 48, 64, image));
    // Turned by its EXIF orientation (a half turn keeps the size): the pixels read are not the
    // stored ones.
    EXPECT_FALSE(PdfImageFromJpeg(WithOrientation(grey, 3), 64, 48, image));
    // A quarter turn is refused even though the size passed is the stored one.
    EXPECT_FALSE(PdfImageFromJpeg(WithOrientation(grey, 6), 64, 48, image));
    // Not a JPEG, or one cut before its frame header.
    EXPECT_FALSE(PdfImageFromJpeg(std::vector<std::uint8_t>(100, 0xFF), 64, 48, image));
    EXPECT_FALSE(PdfImageFromJpeg(std::vector<std::uint8_t>(grey.begin(), grey.begin() + 20), 64, 48, image));
}

TEST_F(SearchablePdfTest, AJpegPageIsKeptAsItCame)
{
    const fs::path data = GLYRA_PDF_TEST_DATA;
    PdfPageImage image;
    ASSERT_TRUE(PdfImageFromJpeg(ReadBytes(data / "colour-40x30.jpg"), 40, 30, image));
    // The resolution is set by the caller after the conversion, and pdfimages has to report it.
    image.dDpiX = 100.0;
    image.dDpiY = 100.0;
    OutputPage page;
    page.areas = {Line({0x4E00}, 5, 5, 20)};
    ASSERT_TRUE(m_pdf.AddPage(image, page)) << m_pdf.Error();
    const std::vector<ImageRow> rows = ListImages(Save());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strEncoding, "jpeg");
    EXPECT_EQ(rows[0].strColour, "rgb");
    EXPECT_EQ(rows[0].nWidth, 40);
    EXPECT_EQ(rows[0].nPpiX, 100);
}

// The image of a BMP page as the PDF keeps it.
struct DibCase
{
    const char* pszName;
    std::uint16_t nBits;
    // The colour table as 0xRRGGBB; empty at 24 bits, where the pixels hold their colours
    // themselves.
    std::vector<std::uint32_t> colours;
    PdfPageImage::Kind kind;
};

class PdfImageFromDibTest : public testing::TestWithParam<DibCase>
{
};

TEST_P(PdfImageFromDibTest, KeepsEveryPixel)
{
    const DibCase& test = GetParam();
    CBmpBuilder builder(11, 3, test.nBits);
    // The header states the table's real length, so the 8-bit cases have two colours and not 256.
    builder.Colors(test.colours).ClrUsed(static_cast<std::uint32_t>(test.colours.size()));
    // Pixel (x, y): index or colour 1 where x + y is odd.
    const std::uint32_t nOn = test.nBits == 24 ? 0x336699 : 1;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x)
            builder.Pixel(x, y, (x + y) % 2 == 1 ? nOn : 0);
    std::vector<std::uint8_t> bytes = builder.File();
    // 11811 pixels a metre horizontally (300 dpi), 7874 vertically (200 dpi).
    for (const auto& [nOffset, nValue] : {std::pair{38u, 11811u}, std::pair{42u, 7874u}})
        for (unsigned k = 0; k < 4; ++k)
            bytes[nOffset + k] = static_cast<std::uint8_t>(nValue >> (8 * k));
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    CDib dib;
    ASSERT_TRUE(dib.Read(in));
    PdfPageImage image;
    ASSERT_TRUE(PdfImageFromDib(dib, image));
    EXPECT_EQ(image.kind, test.kind);
    EXPECT_EQ(image.nWidth, 11);
    EXPECT_EQ(image.nHeight, 3);
    // 11811 pixels a metre is 299.9994 dpi and 7874 is 199.9996, so these equalities hold only if
    // the conversion rounds to whole numbers.
    EXPECT_DOUBLE_EQ(image.dDpiX, 300.0);
    EXPECT_DOUBLE_EQ(image.dDpiY, 200.0);
    // The 24-bit case has no table, so colours must not be indexed there.
    const std::uint32_t nOffColour = test.nBits == 24 ? 0 : test.colours[0];
    const std::uint32_t nOnColour = test.nBits == 24 ? nOn : test.colours[1];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x)
        {
            const std::uint32_t nColour = (x + y) % 2 == 1 ? nOnColour : nOffColour;
            const std::size_t nPixel = static_cast<std::size_t>(y * 11 + x);
            // The layout follows the kind the image reports, not the expected one, so after a
            // wrong kind the pixels are still looked up in the image's own layout.
            switch (image.kind)
            {
            case PdfPageImage::Kind::Bilevel:
                // Rows take 2 bytes for 11 pixels, and a set bit is black. Pixel 10 is in the
                // second byte, shifted down by 5.
                EXPECT_EQ((image.data[static_cast<std::size_t>(y * 2 + x / 8)] >> (7 - x % 8)) & 1,
                          nColour == 0 ? 1 : 0)
                    << x << "," << y;
                break;
            // The colours of the grey cases have three equal channels, so the lowest byte is the
            // grey value.
            case PdfPageImage::Kind::Grey: EXPECT_EQ(image.data[nPixel], nColour & 0xFF) << x << "," << y; break;
            default:
                // Red comes first: 0x336699 is stored as 0x33, 0x66, 0x99.
                EXPECT_EQ(image.data[nPixel * 3], nColour >> 16 & 0xFF) << x << "," << y;
                EXPECT_EQ(image.data[nPixel * 3 + 1], nColour >> 8 & 0xFF) << x << "," << y;
                EXPECT_EQ(image.data[nPixel * 3 + 2], nColour & 0xFF) << x << "," << y;
                break;
            }
        }
}

// The kind follows the colours and not just the depth: one bit a pixel stays bilevel only with
// pure black and white, in either order, and becomes grey with two other greys, while 8 bits give
// grey or colour by what the table holds. The two black and white cases swap their tables, so a
// conversion that copied the indexes without looking at the colours would fail one of them. The
// names end up in the test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(Depths, PdfImageFromDibTest,
                         testing::Values(DibCase{"BlackWhite", 1, {0x000000, 0xFFFFFF}, PdfPageImage::Kind::Bilevel},
                                         DibCase{"WhiteBlack", 1, {0xFFFFFF, 0x000000}, PdfPageImage::Kind::Bilevel},
                                         DibCase{"TwoGreys", 1, {0x404040, 0xC0C0C0}, PdfPageImage::Kind::Grey},
                                         DibCase{"GreyTable", 8, {0x101010, 0xEEEEEE}, PdfPageImage::Kind::Grey},
                                         DibCase{"Colours", 8, {0x102030, 0xFF8000}, PdfPageImage::Kind::Rgb},
                                         DibCase{"TrueColour", 24, {}, PdfPageImage::Kind::Rgb}),
                         [](const testing::TestParamInfo<DibCase>& info) { return std::string(info.param.pszName); });

} // namespace
