// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-ocr --format and --output on the sample pages with the shipped model, as a user runs
// it: hOCR and ALTO carry every cell of --tsv, the searchable PDF gives the text and one image
// per page, several inputs go into one file, bad input and bad outputs are told and leave the
// other pages and the old file, and the GNU parallel recipe of docs/batch.md gives the same
// files. Checks that need xmllint, poppler-utils or GNU parallel are skipped without them.

#include "tests/reading/output/commandrun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = GLYRA_SAMPLES_DIR;
const fs::path kSchemas = GLYRA_OUTPUT_TEST_DATA;

// Only builds the command line; RunCommand runs it through a shell, so callers can append
// redirections. Paths among the arguments have to be quoted by the caller.
std::string Ocr(const std::string& strArguments)
{
    return std::string(GLYRA_OCR_PATH) + " " + strArguments;
}

// Quoted for the shell. Where a sample's name is looked for in the output, the tests build the
// bare path from kSamples instead.
std::string Sample(const char* pszName)
{
    return ShellQuoted((kSamples / pszName).string());
}

// Reads the bytes unchanged, so that comparisons are exact. A file that cannot be opened gives an
// empty string and no error, so a test comparing two files must also see that they are not empty.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// pdftotext breaks lines in its own way and ends pages with a form feed, so texts are compared
// without their spacing. Only ASCII whitespace goes; the bytes of other UTF-8 characters are never
// equal to these and stay whole.
std::string WithoutWhitespace(const std::string& strText)
{
    std::string out;
    for (const char ch : strText)
        if (ch != ' ' && ch != '\n' && ch != '\f' && ch != '\t' && ch != '\r')
            out += ch;
    return out;
}

// One cell as --tsv gives it: its square and its first candidate.
struct TsvCell
{
    int nX = 0;
    int nY = 0;
    int nSide = 0;
    std::string strFirst;
};

// The square is in fields 2, 3 and 4 and the first candidate in field 6, counted from 0: 40, 52
// and 28 there give a cell at (40, 52) with side 28.
std::vector<TsvCell> ParseTsv(const std::string& strTsv)
{
    std::vector<TsvCell> cells;
    std::istringstream in(strTsv);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        std::vector<std::string> fields;
        std::istringstream line(strLine);
        std::string strField;
        while (std::getline(line, strField, '\t'))
            fields.push_back(strField);
        // Passes over blank lines. A row that ends in a tab counts as short as well, since getline
        // yields no empty field after the last separator; the rows left all have a field 6 to
        // read.
        if (fields.size() < 7)
            continue;
        // stoi throws on a field that does not begin with a number, which would fail the test
        // rather than give a wrong cell.
        cells.push_back({std::stoi(fields[2]), std::stoi(fields[3]), std::stoi(fields[4]), fields[6]});
    }
    return cells;
}

class FormatsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name together give each test its own folder, also when
        // several tests run at once in separate processes.
        m_dir = fs::temp_directory_path() / ("glyra-formats-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    // The path is not quoted: it goes to ReadFile as it is, and through ShellQuoted into a
    // command.
    std::string Out(const char* pszName) const { return (m_dir / pszName).string(); }

    fs::path m_dir;
};

TEST_F(FormatsTest, HocrCarriesEveryCellOfTsv)
{
    if (!HasProgram("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    // Standard error is dropped so that only the rows reach the parser.
    const std::vector<TsvCell> tsv =
        ParseTsv(RunCommand(Ocr("--page --tsv " + Sample("page-simplified-8bit.bmp")) + " 2>/dev/null").strOut);
    // An empty list would match an empty hOCR file, so the page has to give a fair number of cells
    // before the comparison means anything.
    ASSERT_GT(tsv.size(), 100u);
    const CommandResult hocr = RunCommand(Ocr("--page --format hocr --output " + ShellQuoted(Out("page.hocr")) + " " +
                                              Sample("page-simplified-8bit.bmp")));
    ASSERT_EQ(hocr.nStatus, 0);
    // --noout prints no document, so the exit status tells whether the file is well-formed;
    // --nonet keeps xmllint from fetching anything.
    ASSERT_EQ(RunCommand("xmllint --nonet --noout " + ShellQuoted(Out("page.hocr")) + " 2>&1").nStatus, 0);
    const std::string strHocr = ReadFile(Out("page.hocr"));
    // The first four groups are the box. The part in the middle is optional: a cell with
    // alternatives wraps them in further tags, and the fifth group then takes the first of them,
    // which is the one --tsv gives as its first candidate.
    const std::regex cell(
        R"re(<span class="ocrx_cinfo" title="x_bboxes (\d+) (\d+) (\d+) (\d+); x_confs [\d.]+">(?:<span class="alternatives"><ins class="alt" title="nlp [\d.]+">)?([^<]+)<)re");
    // Declared outside the loop, because the count of cells found is compared after it.
    std::size_t i = 0;
    for (auto it = std::sregex_iterator(strHocr.begin(), strHocr.end(), cell); it != std::sregex_iterator(); ++it, ++i)
    {
        // Stops the test before a surplus cell would index past the end of the rows.
        ASSERT_LT(i, tsv.size());
        const std::smatch& match = *it;
        EXPECT_EQ(std::stoi(match[1]), tsv[i].nX) << i;
        EXPECT_EQ(std::stoi(match[2]), tsv[i].nY) << i;
        // hOCR gives the right and bottom edges where --tsv gives the side: a cell at x 40 with
        // side 28 has 68 here.
        EXPECT_EQ(std::stoi(match[3]), tsv[i].nX + tsv[i].nSide) << i;
        EXPECT_EQ(std::stoi(match[4]), tsv[i].nY + tsv[i].nSide) << i;
        EXPECT_EQ(match[5].str(), tsv[i].strFirst) << i;
    }
    // The loop runs over the cells of the hOCR file only, so cells missing at its end show up here
    // and not above.
    EXPECT_EQ(i, tsv.size());
}

TEST_F(FormatsTest, AltoIsValidAndCarriesEveryCellOfTsv)
{
    if (!HasProgram("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    // Both runs take the same --charset, as the candidates are compared as well as the squares.
    const std::vector<TsvCell> tsv = ParseTsv(
        RunCommand(Ocr("--charset 2 --page --tsv " + Sample("page-traditional-1bit.bmp")) + " 2>/dev/null").strOut);
    ASSERT_GT(tsv.size(), 100u);
    ASSERT_EQ(RunCommand(Ocr("--charset 2 --page --format alto --output " + ShellQuoted(Out("page.xml")) + " " +
                             Sample("page-traditional-1bit.bmp")))
                  .nStatus,
              0);
    // The catalog lets xmllint resolve what the schema refers to from local files, since --nonet
    // forbids fetching it.
    const CommandResult valid = RunCommand(
        "XML_CATALOG_FILES=" + ShellQuoted((kSchemas / "catalog.xml").string()) + " xmllint --nonet --noout --schema " +
        ShellQuoted((kSchemas / "alto-4-4.xsd").string()) + " " + ShellQuoted(Out("page.xml")) + " 2>&1");
    ASSERT_EQ(valid.nStatus, 0) << valid.strOut;
    const std::string strAlto = ReadFile(Out("page.xml"));
    // The character comes first here and the box after it, so the groups are numbered differently
    // from the hOCR test.
    const std::regex glyph(
        R"re(<Glyph ID="[^"]+" CONTENT="([^"]+)" GC="[\d.]+" HPOS="(\d+)" VPOS="(\d+)" WIDTH="(\d+)" HEIGHT="(\d+)")re");
    std::size_t i = 0;
    for (auto it = std::sregex_iterator(strAlto.begin(), strAlto.end(), glyph); it != std::sregex_iterator(); ++it, ++i)
    {
        ASSERT_LT(i, tsv.size());
        const std::smatch& match = *it;
        EXPECT_EQ(match[1].str(), tsv[i].strFirst) << i;
        EXPECT_EQ(std::stoi(match[2]), tsv[i].nX) << i;
        EXPECT_EQ(std::stoi(match[3]), tsv[i].nY) << i;
        // ALTO gives a width and a height; the cells are squares, so both equal the one side of
        // the row.
        EXPECT_EQ(std::stoi(match[4]), tsv[i].nSide) << i;
        EXPECT_EQ(std::stoi(match[5]), tsv[i].nSide) << i;
    }
    EXPECT_EQ(i, tsv.size());
}

TEST_F(FormatsTest, PdfGivesTheTextAndOneImagePerPage)
{
    if (!HasProgram("pdftotext") || !HasProgram("pdfimages"))
        GTEST_SKIP() << "poppler-utils is not installed";
    const std::string strPages = Sample("page-simplified-8bit.bmp") + " " + Sample("page-simplified-1bit.bmp");
    const CommandResult pdf =
        RunCommand(Ocr("--page --format pdf --output " + ShellQuoted(Out("pages.pdf")) + " " + strPages) + " 2>&1");
    // Without a usable font no PDF can be made on this machine. That is looked for before the
    // status is checked, so the test is skipped and does not fail.
    if (pdf.strOut.find("no font") != std::string::npos)
        GTEST_SKIP() << pdf.strOut;
    ASSERT_EQ(pdf.nStatus, 0) << pdf.strOut;
    // The expected text comes from the same pages read as plain text, so the test holds no
    // transcript of its own.
    const std::string strText = RunCommand(Ocr("--page --format text " + strPages) + " 2>/dev/null").strOut;
    // Each page's text in its order; the headers naming the pages are no text of theirs.
    std::string strExpected;
    std::istringstream lines(strText);
    std::string strLine;
    // With two inputs a line starting with "==> " names each page. rfind from position 0 matches
    // at the start of the line only.
    while (std::getline(lines, strLine))
        if (strLine.rfind("==> ", 0) != 0)
            strExpected += strLine;
    EXPECT_EQ(WithoutWhitespace(RunCommand("pdftotext " + ShellQuoted(Out("pages.pdf")) + " - 2>/dev/null").strOut),
              WithoutWhitespace(strExpected));
    std::istringstream list(RunCommand("pdfimages -list " + ShellQuoted(Out("pages.pdf")) + " 2>/dev/null").strOut);
    std::vector<std::string> rows;
    // pdfimages -list prints a heading and a rule of dashes before its rows; both are left out, so
    // that one row per image remains.
    while (std::getline(list, strLine))
        if (!strLine.empty() && strLine.find("page") == std::string::npos && strLine.find("---") == std::string::npos)
            rows.push_back(strLine);
    // Two pages and one image on each. The loop below relies on this, as it indexes expected by
    // row.
    ASSERT_EQ(rows.size(), 2u);
    // Kept are the page, width, height, bits per component, encoding and the two resolutions. The
    // interpolation, object number and generation are matched but not kept. Grey and the single
    // component are part of the pattern itself, so a colour image fails the match.
    const std::regex row(
        R"re(\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+)\s+gray\s+1\s+(\d+)\s+(\w+)\s+\w+\s+\d+\s+\d+\s+(\d+)\s+(\d+).*)re");
    // The 1-bit page has to stay at one bit, in CCITT coding, and is not widened to grey.
    const std::vector<std::vector<std::string>> expected = {{"1", "1040", "800", "8", "image", "300", "300"},
                                                            {"2", "910", "700", "1", "ccitt", "300", "300"}};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(rows[i], match, row)) << rows[i];
        // Group 0 is the whole row, so the first value expected is compared with group 1.
        for (std::size_t k = 0; k < expected[i].size(); ++k)
            EXPECT_EQ(match[k + 1].str(), expected[i][k]) << rows[i];
    }
}

TEST_F(FormatsTest, EachPageOfAFileOfSeveralPagesIsAPage)
{
    if (!HasProgram("pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    const std::string strPages = Sample("page-simplified-8bit.bmp") + " " + Sample("page-simplified-1bit.bmp");
    const CommandResult pdf =
        RunCommand(Ocr("--page --format pdf --output " + ShellQuoted(Out("two.pdf")) + " " + strPages) + " 2>&1");
    if (pdf.strOut.find("no font") != std::string::npos)
        GTEST_SKIP() << pdf.strOut;
    ASSERT_EQ(pdf.nStatus, 0) << pdf.strOut;
    // The searchable PDF read again: its two pages, each with the text of its own page.
    const CommandResult hocr = RunCommand(
        Ocr("--page --format hocr --output " + ShellQuoted(Out("two.hocr")) + " " + ShellQuoted(Out("two.pdf"))) +
        " 2>&1");
    ASSERT_EQ(hocr.nStatus, 0) << hocr.strOut;
    const std::string strHocr = ReadFile(Out("two.hocr"));
    // hOCR counts the pages from 0 here, while --pages further down counts from 1, so ppageno 1
    // and --pages 2 are the same page.
    EXPECT_NE(strHocr.find("ppageno 0"), std::string::npos);
    EXPECT_NE(strHocr.find("ppageno 1"), std::string::npos);
    std::size_t nPages = 0;
    // Each search begins one character after the last find, or it would find the same page for
    // ever.
    for (std::size_t n = strHocr.find("class=\"ocr_page\""); n != std::string::npos;
         n = strHocr.find("class=\"ocr_page\"", n + 1))
        ++nPages;
    EXPECT_EQ(nPages, 2u);
    // The second page of the PDF must read exactly as its source bitmap does. The two inputs have
    // different names, so equal output also means that neither carries a header naming its file.
    EXPECT_EQ(
        RunCommand(Ocr("--page --format text " + ShellQuoted(Out("two.pdf")) + " --pages 2") + " 2>/dev/null").strOut,
        RunCommand(Ocr("--page --format text " + Sample("page-simplified-1bit.bmp")) + " 2>/dev/null").strOut);
}

TEST_F(FormatsTest, SeveralInputsGoIntoOneFileInOrder)
{
    const std::string strPages = Sample("page-simplified-8bit.bmp") + " " + Sample("page-traditional-24bit.bmp");
    // Each format with a mark of the first page and one of the second (1040 and 910 pixels wide).
    const std::vector<std::tuple<const char*, std::string, std::string>> formats = {
        {"text", "==> " + (kSamples / "page-simplified-8bit.bmp").string(),
         "==> " + (kSamples / "page-traditional-24bit.bmp").string()},
        {"tsv", "\n0\t1\t", "\n1\t1\t"},
        {"hocr", "bbox 0 0 1040 800", "bbox 0 0 910 770"},
        {"alto", "WIDTH=\"1040\" HEIGHT=\"800\"", "WIDTH=\"910\" HEIGHT=\"770\""}};
    for (const auto& [pszFormat, strFirst, strSecond] : formats)
    {
        // Has a space on either side, so it can be set between other arguments as it is.
        const std::string strFormat = std::string(" --format ") + pszFormat + " ";
        const CommandResult toStdout = RunCommand(Ocr("--charset 3 --page" + strFormat + strPages) + " 2>/dev/null");
        const CommandResult toDash =
            RunCommand(Ocr("--charset 3 --page --output -" + strFormat + strPages) + " 2>/dev/null");
        ASSERT_EQ(toStdout.nStatus, 0) << pszFormat;
        // With two jobs the second page may be done before the first. The file must still equal
        // what the run without --jobs wrote to standard output.
        ASSERT_EQ(
            RunCommand(Ocr("--charset 3 --page --jobs 2 --output " + ShellQuoted(Out("both")) + strFormat + strPages))
                .nStatus,
            0)
            << pszFormat;
        EXPECT_EQ(ReadFile(Out("both")), toStdout.strOut) << pszFormat;
        EXPECT_EQ(toDash.strOut, toStdout.strOut) << pszFormat;
        // The marks for tsv start with a line break, which ties them to the start of a row and
        // keeps them from matching in the middle of one.
        const std::size_t nFirst = toStdout.strOut.find(strFirst);
        const std::size_t nSecond = toStdout.strOut.find(strSecond);
        // Once the second mark is known to be there, the next check covers the first mark too: if
        // it were missing, find would give npos, the largest value, which is not less than
        // nSecond.
        EXPECT_NE(nSecond, std::string::npos) << pszFormat;
        EXPECT_LT(nFirst, nSecond) << pszFormat;
    }
    // --format tsv is --tsv.
    EXPECT_EQ(RunCommand(Ocr("--page --format tsv " + Sample("page-simplified-1bit.bmp")) + " 2>/dev/null").strOut,
              RunCommand(Ocr("--page --tsv " + Sample("page-simplified-1bit.bmp")) + " 2>/dev/null").strOut);
}

TEST_F(FormatsTest, AnUnreadablePageIsToldAndTheOthersComeOut)
{
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the tool reads it. It begins like a bitmap but has no valid header.
    std::ofstream(Out("broken.bmp")) << "BM not a bitmap";
    const std::string strPages = Sample("page-simplified-8bit.bmp") + " " + ShellQuoted(Out("broken.bmp")) + " " +
                                 Sample("page-simplified-1bit.bmp");
    const CommandResult result =
        RunCommand(Ocr("--page --format hocr --output " + ShellQuoted(Out("pages.hocr")) + " " + strPages) + " 2>&1");
    // nStatus is the status as wait gives it, with the exit code above the low eight bits: exit
    // code 2 arrives as 512.
    EXPECT_EQ(result.nStatus >> 8, 2) << result.strOut;
    // The pages go to the file, so with 2>&1 the text caught here is what the tool says on
    // standard error.
    EXPECT_NE(result.strOut.find("broken.bmp"), std::string::npos) << result.strOut;
    const std::string strHocr = ReadFile(Out("pages.hocr"));
    EXPECT_NE(strHocr.find("page-simplified-8bit.bmp"), std::string::npos);
    EXPECT_NE(strHocr.find("page-simplified-1bit.bmp"), std::string::npos);
    EXPECT_EQ(strHocr.find("broken.bmp"), std::string::npos);
    // Two pages, numbered one after the other.
    EXPECT_NE(strHocr.find("ppageno 1"), std::string::npos);
    // The broken input lies between the two good ones and must not use up a number, so the pages
    // are 0 and 1 and not 0 and 2.
    EXPECT_EQ(strHocr.find("ppageno 2"), std::string::npos);
}

// Covers an output that can be refused by its kind, a folder, and one that fails only while it is
// being written.
TEST_F(FormatsTest, AnOutputThatCannotBeWrittenLeavesTheOldFile)
{
    // A folder.
    const CommandResult folder = RunCommand(
        Ocr("--page --format alto --output " + ShellQuoted(m_dir.string()) + " " + Sample("page-simplified-8bit.bmp")) +
        " 2>&1");
    EXPECT_EQ(folder.nStatus >> 8, 2);
    EXPECT_NE(folder.strOut.find("is a folder"), std::string::npos) << folder.strOut;
    // A full disk, as a file size limit gives it (the signal it sends is ignored, as the disk's
    // error would not send one); the PDF is written by libharu itself.
    for (const char* pszFormat : {"hocr", "pdf"})
    {
        const std::string strOld = Out("old") + "." + pszFormat;
        // The content to be found again afterwards; three bytes are enough to tell it from any
        // output.
        std::ofstream(strOld) << "old";
        // The trap and the limit are set in the shell and pass on to the program it starts. With
        // the signal ignored, a write past the limit returns an error that the tool can report,
        // and the process is not killed.
        const CommandResult full = RunCommand("trap '' XFSZ; ulimit -f 16; " +
                                              Ocr(std::string("--page --format ") + pszFormat + " --output " +
                                                  ShellQuoted(strOld) + " " + Sample("page-simplified-8bit.bmp")) +
                                              " 2>&1");
        EXPECT_EQ(full.nStatus >> 8, 2) << pszFormat << ": " << full.strOut;
        EXPECT_NE(full.strOut.find("cannot write '" + strOld + "'"), std::string::npos) << full.strOut;
        // The old text is still there in full, so a failed run has neither cut the file short nor
        // replaced it.
        EXPECT_EQ(ReadFile(strOld), "old") << pszFormat;
        fs::remove(strOld);
        // The old file has just been removed, so anything left in the folder would be a partly
        // written file the tool did not clear away. It also means the next format starts with an
        // empty folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 0) << pszFormat;
    }
}

TEST_F(FormatsTest, NoProgressWhereStandardErrorIsNoTerminal)
{
    // RunCommand catches the output, so standard error is not a terminal here; 2>&1 brings it into
    // the text checked below.
    const CommandResult result =
        RunCommand(Ocr("--page --format hocr --output " + ShellQuoted(Out("p.hocr")) + " " +
                       Sample("page-simplified-8bit.bmp") + " " + Sample("page-simplified-1bit.bmp")) +
                   " 2>&1");
    EXPECT_EQ(result.nStatus, 0);
    // The pages went to the file, so a single progress character or message would make this fail.
    EXPECT_EQ(result.strOut, "");
}

TEST_F(FormatsTest, TheGnuParallelRecipeGivesGlyraOcrsOwnFiles)
{
    if (!HasProgram("parallel"))
        GTEST_SKIP() << "GNU parallel is not installed";
    // "own" takes the files of direct runs and "out" those of the recipe, whose output path is
    // relative to the folder it is started in.
    fs::create_directories(m_dir / "own");
    fs::create_directories(m_dir / "out");
    const std::vector<std::string> pages = {"page-simplified-8bit", "page-simplified-1bit", "page-traditional-24bit",
                                            "page-traditional-1bit"};
    // The quoted images, each with a space before it, to follow ::: in the command. From each one
    // {/.} makes the name without folder and ending, so page-simplified-8bit.bmp is written to
    // out/page-simplified-8bit.hocr.
    std::string strInputs;
    for (const std::string& strPage : pages)
    {
        const std::string strImage = ShellQuoted((kSamples / (strPage + ".bmp")).string());
        strInputs += " " + strImage;
        // The options are the same as in the recipe, since the two files of a page are compared
        // byte for byte.
        ASSERT_EQ(RunCommand(Ocr("--charset 3 --page --quiet --format hocr --output " +
                                 ShellQuoted((m_dir / "own" / (strPage + ".hocr")).string()) + " " + strImage))
                      .nStatus,
                  0);
    }
    // docs/batch.md's recipe, on this machine as its one host.
    const CommandResult run = RunCommand(
        "cd " + ShellQuoted(m_dir.string()) + " && parallel --will-cite -S : --workdir . --joblog glyra.log --resume " +
        Ocr("--charset 3 --page --quiet --format hocr --output out/{/.}.hocr {}") + " :::" + strInputs + " 2>&1");
    ASSERT_EQ(run.nStatus, 0) << run.strOut;
    for (const std::string& strPage : pages)
    {
        const std::string strOwn = ReadFile(m_dir / "own" / (strPage + ".hocr"));
        // A file that is missing reads as empty, so without this check two missing files would
        // count as equal.
        EXPECT_FALSE(strOwn.empty()) << strPage;
        EXPECT_EQ(ReadFile(m_dir / "out" / (strPage + ".hocr")), strOwn) << strPage;
    }
    // Run again with --resume: the log shows every page done, and none is read again.
    fs::remove(m_dir / "out" / (pages[0] + ".hocr"));
    // The same command in the same folder, because --resume goes by the job log the first run left
    // there. -S : names this machine as the host, and --will-cite keeps the citation notice out.
    ASSERT_EQ(RunCommand("cd " + ShellQuoted(m_dir.string()) +
                         " && parallel --will-cite -S : --workdir . --joblog glyra.log --resume " +
                         Ocr("--charset 3 --page --quiet --format hocr --output out/{/.}.hocr {}") +
                         " :::" + strInputs + " 2>&1")
                  .nStatus,
              0);
    // One output was deleted before this run. Had its page been read again the file would be back,
    // so its absence shows that the job was passed over.
    EXPECT_FALSE(fs::exists(m_dir / "out" / (pages[0] + ".hocr")));
}

} // namespace
