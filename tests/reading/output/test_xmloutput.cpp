// SPDX-License-Identifier: GPL-3.0-or-later
// hOCR and ALTO of a small page: well-formed, the ALTO valid against the ALTO 4.4 schema, and
// carrying every cell with its box, its candidates and the same confidence in both. Checked
// with xmllint, which is skipped where it is missing.

#include "reading/output/alto.h"
#include "reading/output/hocr.h"
#include "reading/output/outputfile.h"
#include "reading/readpage.h"
#include "tests/reading/output/commandrun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes a small made-up page as hOCR and as ALTO and questions the resulting files through
// xmllint. TestPage builds the cells, the fixture saves the text in a folder of its own, and Query
// and Count run XPath expressions on it. A file is checked as a whole first where that is done,
// then compared cell by cell with the page it came from: box, candidates and confidence. The last
// test puts two pages in each document to check that they stay distinct.
OutputCell Cell(OutputBox box, std::vector<std::uint16_t> codes, OutputBreak afterBreak = OutputBreak::None)
{
    OutputCell cell;
    cell.box = box;
    cell.afterBreak = afterBreak;
    // The order of the codes is their ranking: the first gets 1000, the second 1008, so the chosen
    // candidate is also the nearest.
    float fDistance = 1000.0f;
    for (const std::uint16_t wCode : codes)
    {
        cell.candidates[static_cast<std::size_t>(cell.nCount++)] = {wCode, fDistance};
        fDistance += 8.0f;
    }
    return cell;
}

// A horizontal area: 中文Qt &, then an unrecognized cell closing a paragraph, then 字 (whose
// second candidate is a control character XML cannot hold); a vertical area of two columns.
OutputPage TestPage()
{
    OutputPage page;
    page.strImage = "scans/页 1.bmp";
    page.nWidth = 300;
    page.nHeight = 200;
    // The page number counts from 0: hOCR is expected to carry 4 as it is, ALTO to carry 5.
    page.nPageNumber = 4;
    page.dDpiX = 300.0;
    page.dDpiY = 300.0;
    OutputArea horizontal;
    // Seven cells here and three in the vertical area make the ten that the tests count. They
    // include a cell with no candidates, cells with one and cells with two, and characters that
    // need escaping.
    horizontal.cells = {
        Cell({10, 10, 40, 40}, {0x4E2D, 0x7533}),
        Cell({40, 10, 70, 40}, {0x6587}),
        Cell({70, 12, 85, 40}, {'Q', 'O'}),
        Cell({85, 12, 100, 40}, {'t', 'f'}, OutputBreak::Space),
        Cell({110, 12, 125, 40}, {'&', '<'}, OutputBreak::Line),
        Cell({10, 50, 40, 80}, {}, OutputBreak::Paragraph),
        Cell({10, 90, 40, 120}, {0x5B57, 0x0001}),
    };
    OutputArea vertical;
    vertical.bVertical = true;
    vertical.cells = {
        Cell({200, 10, 230, 40}, {0x4E0A, 0x4E0B}),
        Cell({200, 40, 230, 70}, {0x4E0B}, OutputBreak::Line),
        Cell({170, 10, 200, 40}, {0x5DE6}),
    };
    page.areas = {horizontal, vertical};
    return page;
}

// Cells come out area by area in reading order. The tests rely on the documents keeping that
// order, since cell i is compared with the element at XPath position i + 1.
std::vector<OutputCell> AllCells(const OutputPage& page)
{
    std::vector<OutputCell> cells;
    for (const OutputArea& area : page.areas)
        cells.insert(cells.end(), area.cells.begin(), area.cells.end());
    return cells;
}

class XmlOutputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown is still called, then
        // with an empty m_dir. Its error code overload of remove_all does not throw over that.
        if (!HasProgram("xmllint"))
            GTEST_SKIP() << "xmllint is not installed (libxml2-utils)";
        m_dir = fs::temp_directory_path() / ("glyra-xmloutput-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    // Saves through COutputFile, so the file is in place only after the commit. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value; the path is
    // returned even after a failure.
    std::string Write(const std::string& strName, const std::string& strText)
    {
        const std::string strPath = (m_dir / strName).string();
        COutputFile file;
        EXPECT_TRUE(file.Open(strPath) && file.Write(strText) && file.Commit()) << file.Error();
        return strPath;
    }

    // The XPath expression's value in the file, as xmllint prints it.
    static std::string Query(const std::string& strPath, const std::string& strXPath)
    {
        // The expressions contain quotes and brackets, hence the quoting for the shell. Error
        // output is discarded, so a query that fails looks the same as one with an empty value.
        std::string strOut =
            RunCommand("xmllint --nonet --xpath " + ShellQuoted(strXPath) + " " + ShellQuoted(strPath) + " 2>/dev/null")
                .strOut;
        if (!strOut.empty() && strOut.back() == '\n')
            strOut.pop_back();
        return strOut;
    }
    static int Count(const std::string& strPath, const std::string& strXPath)
    {
        // Empty output converts to 0, so an expected count of 0 tells something only about a file
        // that is known to parse.
        return std::atoi(Query(strPath, "count(" + strXPath + ")").c_str());
    }

    fs::path m_dir;
};

// An element of the class in hOCR's XHTML.
std::string Hocr(const std::string& strClass)
{
    // The whole attribute is compared: an element carrying a second class would not be found.
    return "//*[@class='" + strClass + "']";
}

// An ALTO element, whatever its namespace prefix.
std::string Alto(const std::string& strElement)
{
    // A plain element name in XPath 1.0 matches only elements in no namespace, so the local name
    // is compared instead.
    return "//*[local-name()='" + strElement + "']";
}

TEST_F(XmlOutputTest, HocrCarriesEveryCellWithItsBoxAndCandidates)
{
    const OutputPage page = TestPage();
    std::string strHocr = HocrBegin(1);
    AppendHocrPage(page, strHocr);
    strHocr += HocrEnd();
    const std::string strPath = Write("page.hocr", strHocr);
    ASSERT_EQ(RunCommand("xmllint --nonet --noout " + ShellQuoted(strPath) + " 2>&1").nStatus, 0) << strHocr;

    EXPECT_EQ(Count(strPath, Hocr("ocr_page")), 1);
    // The two areas. The horizontal one has two paragraphs and three lines, the vertical one has
    // one paragraph and two lines, which gives the 3 and 5 below.
    EXPECT_EQ(Count(strPath, Hocr("ocr_carea")), 2);
    EXPECT_EQ(Count(strPath, Hocr("ocr_par")), 3);
    EXPECT_EQ(Count(strPath, Hocr("ocr_line")), 5);
    // 中文 | Qt | & | the unrecognized cell | 字 | 上下 | 左
    EXPECT_EQ(Count(strPath, Hocr("ocrx_word")), 7);
    // The full path also proves the nesting: each of the ten cells lies directly in a word, and
    // the word directly in a line.
    EXPECT_EQ(Count(strPath, Hocr("ocr_line") + "/*[@class='ocrx_word']/*[@class='ocrx_cinfo']"), 10);
    EXPECT_EQ(Count(strPath, Hocr("ocr_carea") + "[@style='writing-mode: vertical-rl']"), 1);

    const std::string strPageTitle = Query(strPath, "string(" + Hocr("ocr_page") + "/@title)");
    EXPECT_NE(strPageTitle.find("bbox 0 0 300 200"), std::string::npos) << strPageTitle;
    EXPECT_NE(strPageTitle.find("ppageno 4"), std::string::npos) << strPageTitle;
    // Printable ASCII only in the image's path.
    EXPECT_NE(strPageTitle.find("image \"scans/%E9%A1%B5 1.bmp\""), std::string::npos) << strPageTitle;

    const std::vector<OutputCell> cells = AllCells(page);
    // Used with regex_match, so the title must consist of exactly these two properties, with the
    // confidence in percent to two decimals.
    const std::regex title(R"(x_bboxes (\d+) (\d+) (\d+) (\d+); x_confs (\d+\.\d\d))");
    int nAlternatives = 0;
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        // The parentheses make the index count through the whole document; without them it would
        // count among the children of each parent. XPath positions start at 1.
        const std::string strCell = "(" + Hocr("ocrx_cinfo") + ")[" + std::to_string(i + 1) + "]";
        const std::string strTitle = Query(strPath, "string(" + strCell + "/@title)");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(strTitle, match, title)) << i << ": " << strTitle;
        const OutputBox& box = cells[i].box;
        EXPECT_EQ(std::stoi(match[1]), box.nLeft) << i;
        EXPECT_EQ(std::stoi(match[2]), box.nTop) << i;
        EXPECT_EQ(std::stoi(match[3]), box.nRight) << i;
        EXPECT_EQ(std::stoi(match[4]), box.nBottom) << i;
        // Rounding to two decimals moves the value by up to 0.005; the tolerance leaves a little
        // more for floating point.
        EXPECT_NEAR(std::stod(match[5]), CellConfidence(cells[i]) * 100.0, 0.006) << i;
        if (cells[i].nCount >= 2)
        {
            ++nAlternatives;
            // The chosen candidate inserted, the others deleted, each with its cost.
            std::string strFirst;
            AppendUtf8(strFirst, cells[i].candidates[0].wCode);
            EXPECT_EQ(Query(strPath, "string(" + strCell + "/*[@class='alternatives']/*[local-name()='ins'])"),
                      strFirst)
                << i;
            EXPECT_EQ(Count(strPath, strCell + "/*[@class='alternatives']/*[local-name()='del'][@class='alt']"),
                      cells[i].nCount - 1)
                << i;
            // The inserted candidate has the class alt as well, so this count is nCount, one more
            // than the number of deleted ones.
            EXPECT_EQ(Count(strPath, strCell + "//*[@class='alt'][starts-with(@title, 'nlp ')]"), cells[i].nCount) << i;
        }
        else
        {
            // With one candidate or none the cell holds bare text and no child elements. CellCode
            // supplies the replacement character for the cell that has no candidates.
            EXPECT_EQ(Count(strPath, strCell + "/*"), 0) << i;
            std::string strOnly;
            AppendUtf8(strOnly, CellCode(cells[i]));
            EXPECT_EQ(Query(strPath, "string(" + strCell + ")"), strOnly) << i;
        }
    }
    // Six cells have two candidates. Counting over the whole document shows that no list of
    // alternatives stands outside the cells visited above.
    EXPECT_EQ(Count(strPath, Hocr("alternatives")), nAlternatives);
    // The code XML cannot hold is written as U+FFFD; & and < are escaped.
    EXPECT_EQ(Query(strPath, "string((" + Hocr("ocrx_cinfo") + ")[7]//*[local-name()='del'])"), "\xEF\xBF\xBD");
    // XPath returns the parsed text, so the bare < here means that the file held it in escaped
    // form.
    EXPECT_EQ(Query(strPath, "string((" + Hocr("ocrx_cinfo") + ")[5]//*[local-name()='del'])"), "<");
}

TEST_F(XmlOutputTest, AltoIsValidAndCarriesTheSameContent)
{
    const fs::path data = GLYRA_OUTPUT_TEST_DATA;
    const OutputPage page = TestPage();
    std::string strAlto = AltoBegin(page.strImage);
    AppendAltoPage(page, strAlto);
    strAlto += AltoEnd();
    const std::string strPath = Write("page.xml", strAlto);
    // The schema and the catalog are local files, and --nonet forbids fetching anything.
    // XML_CATALOG_FILES tells libxml2 where to look up addresses that the schema refers to.
    const CommandResult valid = RunCommand(
        "XML_CATALOG_FILES=" + ShellQuoted((data / "catalog.xml").string()) + " xmllint --nonet --noout --schema " +
        ShellQuoted((data / "alto-4-4.xsd").string()) + " " + ShellQuoted(strPath) + " 2>&1");
    ASSERT_EQ(valid.nStatus, 0) << valid.strOut << strAlto;

    EXPECT_EQ(Count(strPath, Alto("Page") + "[@PHYSICAL_IMG_NR='5'][@WIDTH='300'][@HEIGHT='200']"), 1);
    EXPECT_EQ(Count(strPath, Alto("PrintSpace")), 1);
    // Blocks are paragraphs rather than areas: two from the horizontal area and one from the
    // vertical area, which is the one marked ttb.
    EXPECT_EQ(Count(strPath, Alto("TextBlock")), 3);
    EXPECT_EQ(Count(strPath, Alto("TextBlock") + "[@BASEDIRECTION='ttb']"), 1);
    EXPECT_EQ(Count(strPath, Alto("TextLine")), 5);
    // Each Chinese character a String; Qt one; & one.
    EXPECT_EQ(Count(strPath, Alto("String")), 9);
    EXPECT_EQ(Query(strPath, "string((" + Alto("String") + ")[3]/@CONTENT)"), "Qt");
    EXPECT_EQ(Query(strPath, "string((" + Alto("String") + ")[4]/@CONTENT)"), "&");
    // Only the space after t counts; line and paragraph breaks make no SP.
    EXPECT_EQ(Count(strPath, Alto("SP")), 1);
    EXPECT_EQ(Query(strPath, "string(" + Alto("fileName") + ")"), page.strImage);

    const std::vector<OutputCell> cells = AllCells(page);
    // Ten glyphs in nine Strings, because Qt is one String with two glyphs. The loop below takes
    // glyph i + 1 for cell i, so a wrong count has to stop the test here.
    ASSERT_EQ(Count(strPath, Alto("String") + "/*[local-name()='Glyph']"), static_cast<int>(cells.size()));
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const std::string strGlyph = "(" + Alto("Glyph") + ")[" + std::to_string(i + 1) + "]";
        const OutputBox& box = cells[i].box;
        EXPECT_EQ(Query(strPath, "string(" + strGlyph + "/@HPOS)"), std::to_string(box.nLeft)) << i;
        EXPECT_EQ(Query(strPath, "string(" + strGlyph + "/@VPOS)"), std::to_string(box.nTop)) << i;
        // ALTO states width and height where hOCR states the right and bottom edges.
        EXPECT_EQ(Query(strPath, "string(" + strGlyph + "/@WIDTH)"), std::to_string(box.Width())) << i;
        EXPECT_EQ(Query(strPath, "string(" + strGlyph + "/@HEIGHT)"), std::to_string(box.Height())) << i;
        std::string strFirst;
        AppendUtf8(strFirst, CellCode(cells[i]));
        EXPECT_EQ(Query(strPath, "string(" + strGlyph + "/@CONTENT)"), strFirst) << i;
        // The same confidence as hOCR's, there in percent.
        EXPECT_NEAR(std::stod(Query(strPath, "string(" + strGlyph + "/@GC)")), CellConfidence(cells[i]), 0.00006) << i;
        // The chosen candidate is the glyph's own content and only the others are variants. The
        // max turns the -1 of the cell without candidates into 0.
        EXPECT_EQ(Count(strPath, strGlyph + "/*[local-name()='Variant']"), std::max(cells[i].nCount - 1, 0)) << i;
    }
    // A one-character String gives its other candidates as ALTERNATIVE too: 中, &, 字 and 上 one each.
    EXPECT_EQ(Count(strPath, Alto("String") + "/*[local-name()='ALTERNATIVE']"), 4);
    EXPECT_EQ(Query(strPath, "string((" + Alto("String") + ")[1]/*[local-name()='ALTERNATIVE'])"), "\xE7\x94\xB3");
}

TEST_F(XmlOutputTest, SeveralPagesMakeOneDocument)
{
    OutputPage first = TestPage();
    // Both pages have the same content and differ only in number. Ids made from positions within a
    // page alone would collide.
    OutputPage second = TestPage();
    second.nPageNumber = 5;
    std::string strHocr = HocrBegin(2);
    // An empty image name must leave out the fileName element altogether, as the last check
    // confirms.
    std::string strAlto = AltoBegin(std::string());
    for (const OutputPage* pPage : {&first, &second})
    {
        AppendHocrPage(*pPage, strHocr);
        AppendAltoPage(*pPage, strAlto);
    }
    strHocr += HocrEnd();
    strAlto += AltoEnd();
    const std::string strHocrPath = Write("pages.hocr", strHocr);
    const std::string strAltoPath = Write("pages.xml", strAlto);
    // Ids are unique across pages: xmllint checks ALTO's xsd:ID values with the schema.
    const fs::path data = GLYRA_OUTPUT_TEST_DATA;
    EXPECT_EQ(RunCommand("XML_CATALOG_FILES=" + ShellQuoted((data / "catalog.xml").string()) +
                         " xmllint --nonet --noout --schema " + ShellQuoted((data / "alto-4-4.xsd").string()) + " " +
                         ShellQuoted(strAltoPath) + " 2>&1")
                  .nStatus,
              0);
    EXPECT_EQ(Count(strHocrPath, Hocr("ocr_page")), 2);
    EXPECT_EQ(Query(strHocrPath, "string(//*[@name='ocr-number-of-pages']/@content)"), "2");
    // The id counts pages from 1, so page number 5 becomes page_6.
    EXPECT_EQ(Count(strHocrPath, "//*[@id='page_6']"), 1);
    EXPECT_EQ(Count(strAltoPath, Alto("Page")), 2);
    EXPECT_EQ(Count(strAltoPath, Alto("fileName")), 0);
}

} // namespace
