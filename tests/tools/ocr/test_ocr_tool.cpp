// SPDX-License-Identifier: GPL-3.0-or-later
// Runs glyra-ocr as a user would, on BMP files and model files that the tests write.

#include "engine/ocrengine.h"
#include "tests/image/bmpbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// One prototype of the test model: with an all-zero matrix every glyph projects to the
// origin, so a prototype's distance is 99 v^2 whatever the glyph, and the ranking is known.
// pszUtf8 is the character as the tool must print it, written out as bytes.
struct TestPrototype
{
    // Unicode code point, below U+10000 because the field has 16 bits. The tool prints it as U+
    // and at least four hex digits, so 0x0041 becomes U+0041.
    std::uint16_t code;
    // Bit mask of character sets, matched against --charset: 1 is simplified, 2 traditional, 3
    // both. A prototype counts as selected when any bit is shared with the mask.
    std::uint16_t flags;
    // Written into every component of the prototype's vector. The values must differ from one
    // another, or the order of two candidates would no longer be determined by the distance alone.
    float value;
    const char* pszUtf8;
};

// Fifteen prototypes, deliberately not in distance order: the simplified ones (flags 1 and 3)
// are twelve, the traditional ones (flags 2 and 3) four.
const std::vector<TestPrototype> kPrototypes = {
    {0x4E00, 1, 0.9f, "\xE4\xB8\x80"},  {0x4E8C, 1, 0.1f, "\xE4\xBA\x8C"},
    {0x4E09, 2, 0.05f, "\xE4\xB8\x89"}, {0x56DB, 1, 0.7f, "\xE5\x9B\x9B"},
    {0x4E94, 3, 0.3f, "\xE4\xBA\x94"},  {0x516D, 1, 0.2f, "\xE5\x85\xAD"},
    {0x4E03, 1, 1.3f, "\xE4\xB8\x83"},  {0x516B, 2, 0.6f, "\xE5\x85\xAB"},
    {0x4E5D, 1, 0.4f, "\xE4\xB9\x9D"},  {0x5341, 1, 1.1f, "\xE5\x8D\x81"},
    {0x767E, 1, 1.0f, "\xE7\x99\xBE"},  {0x5343, 2, 0.8f, "\xE5\x8D\x83"},
    {0x4E07, 1, 1.2f, "\xE4\xB8\x87"},  {0x0041, 1, 1.4f, "A"},
    {0x00E9, 1, 1.5f, "\xC3\xA9"},
};

std::string ExpectedDistance(float v)
{
    double dSum = 0.0;
    // Adds the same square once per dimension instead of multiplying, because repeated additions
    // can round differently from one multiplication.
    for (int k = 0; k < kProjectedDims; ++k)
        dSum = dSum + (0.0 - static_cast<double>(v)) * (0.0 - static_cast<double>(v));
    // The sum is narrowed to float before the root is taken in double; this order of rounding can
    // decide the last printed digit.
    const float fSquared = static_cast<float>(dSum);
    char szText[64];
    std::snprintf(szText, sizeof szText, "%.3f", std::sqrt(static_cast<double>(fSquared)) * 100.0);
    return szText;
}

// The prototypes a mask selects, nearest first.
std::vector<TestPrototype> Ranked(std::uint16_t wMask)
{
    // Works on a copy, so kPrototypes keeps its unsorted order, which is also the order of the
    // records in param.dat.
    std::vector<TestPrototype> out;
    for (const TestPrototype& p : kPrototypes)
        if (p.flags & wMask)
            out.push_back(p);
    // Sorting by value is sorting by distance, because the distance grows with v when all values
    // are positive. Mask 1 gives 0.1, 0.2, 0.3, 0.4, 0.7, 0.9 and so on up to 1.5; mask 2 gives
    // 0.05, 0.3, 0.6, 0.8.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.value < b.value; });
    return out;
}

// Replaces a file that already exists. Its folder must exist beforehand, as a stream creates no
// directories.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // tool, started later, sees the whole file. Binary mode keeps bytes such as 0x0A unchanged.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns the bytes unchanged, zero bytes included. A file that cannot be opened gives an empty
// string, so a check for content also covers a missing file.
std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes the main test model, matrix.dat and param.dat, into dir, which must exist. The prototypes
// go out in the order of kPrototypes, so an index into that table is also the record number in the
// file.
void WriteModel(const fs::path& dir)
{
    // The zero matrix is what makes the ranking independent of the page: whatever ink a square
    // holds, it projects to the origin and only the prototypes' own values count.
    WriteFile(dir / "matrix.dat", std::vector<std::uint8_t>(static_cast<std::size_t>(COcrEngine::kMatrixBytes), 0));
    std::vector<std::uint8_t> param;
    for (const TestPrototype& p : kPrototypes)
    {
        // Value-initialized, so no byte of the file depends on what was in memory before.
        PrototypeRecord record{};
        record.code = p.code;
        record.flags = p.flags;
        for (float& f : record.vector)
            f = p.value;
        // The file takes the record's bytes just as they lie in memory, so its layout is that of
        // PrototypeRecord. The damage cases further down count on 400 bytes a record: 4 for code
        // and flags, then the vector's floats.
        const auto* pBytes = reinterpret_cast<const std::uint8_t*>(&record);
        param.insert(param.end(), pBytes, pBytes + sizeof record);
    }
    WriteFile(dir / "param.dat", param);
}

// Splits at newlines. A newline at the very end adds no empty last line, but an empty line in the
// middle counts, which matters to the tests that check the number of lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// What one run of the tool left behind: its exit status and the two output streams, kept apart so
// that a test can demand that one of them is empty.
struct RunResult
{
    // Stays -1 for a run that did not end by exiting; no test expects that value, so such a run
    // fails.
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

// Gives each test a folder of its own with a sound model and a small page, and runs the tool
// inside it through the shell. File names in arguments are therefore relative to m_dir, and files
// the tool writes, such as temp.raw, land there too.
class OcrTool : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* pInfo = testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep test programs that run at the same time out of
        // each other's folders.
        m_dir = fs::temp_directory_path() / ("glyra-ocr-test-" + std::to_string(::getpid()) + "-" + pInfo->name());
        // A folder of the same name may remain from an interrupted run whose process id has come
        // round again; its files must not leak into this test.
        fs::remove_all(m_dir);
        // Makes every missing level of the path. The name of a parameterized test contains a
        // slash, so m_dir itself may be nested one level deeper.
        fs::create_directories(m_dir / "model");
        WriteModel(m_dir / "model");
        // A 40 x 30 8-bit page: a 5 x 7 block of ink at (10, 8), a single ink pixel at (30, 20).
        CBmpBuilder page(40, 30, 8);
        // Index 250 is the light paper; the ink drawn afterwards is 20 for the block and 0 for the
        // single pixel. Fill must come first, as it covers the whole page.
        page.Colors(GreyRamp()).Fill(250);
        for (int y = 8; y < 15; ++y)
            for (int x = 10; x < 15; ++x)
                page.Pixel(x, y, 20);
        // Lies far enough from the block that a small square can hold one without the other: the
        // block ends at column 14 and row 14.
        page.Pixel(30, 20, 0);
        WriteFile(m_dir / "page.bmp", page.File());
    }

    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the tool in the test folder with the given arguments (already quoted) and input.
    RunResult Run(const std::string& strArgs, const std::string& strInput = std::string(),
                  const std::string& strProgram = GLYRA_OCR_PATH)
    {
        // Written even when there is no input, so the redirection finds a file and the tool never
        // waits on the terminal of the test run.
        WriteFile(m_dir / "stdin.txt", std::vector<std::uint8_t>(strInput.begin(), strInput.end()));
        // Folder and program are quoted here, while strArgs goes in as it is, so that the shell
        // splits it into arguments. The cd comes first, since the redirections and the image names
        // are relative to the test folder.
        const std::string strCommand = "cd '" + m_dir.string() + "' && '" + strProgram + "' " + strArgs +
                                       " < stdin.txt > stdout.txt 2> stderr.txt";
        // Waits until the command has ended, so the output files read below are complete.
        const int nStatus = std::system(strCommand.c_str());
        RunResult result;
        // The status from system() is encoded; only after a normal exit does WEXITSTATUS give the
        // exit code.
        result.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        result.strOut = ReadText(m_dir / "stdout.txt");
        result.strErr = ReadText(m_dir / "stderr.txt");
        return result;
    }

    // Folder of the running test, set in SetUp and removed with everything in it in TearDown.
    fs::path m_dir;
};

// One candidate line of --tsv output: square, rank, code, character, distance. Rank 0 of mask 1 in
// square 0 reads 0, 0, U+4E8C, 二, 99.499 between tabs. There is no newline at the end, because
// Lines() has removed it from the text it is compared with.
std::string TsvLine(int nSquare, int nRank, const TestPrototype& p)
{
    char szCode[16];
    std::snprintf(szCode, sizeof szCode, "U+%04X", p.code);
    return std::to_string(nSquare) + "\t" + std::to_string(nRank) + "\t" + szCode + "\t" + p.pszUtf8 + "\t" +
           ExpectedDistance(p.value);
}

TEST_F(OcrTool, PrintsTheTenNearestCandidates)
{
    // The square covers columns 8 to 19 and rows 6 to 17, which takes in the whole block at
    // columns 10 to 14 and rows 8 to 14.
    const RunResult result = Run("--model model --square 8,6,12 page.bmp");
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    const std::vector<std::string> lines = Lines(result.strOut);
    const std::vector<TestPrototype> ranked = Ranked(1);
    // One heading and ten candidates. The heading still counts all 12 selected prototypes, so the
    // limit of ten applies to the printing and not to that count.
    ASSERT_EQ(lines.size(), 11u) << result.strOut;
    EXPECT_EQ(lines[0], "square 0 at 8,6 side 12: 12 candidates");
    for (int i = 0; i < 10; ++i)
    {
        char szCode[16];
        std::snprintf(szCode, sizeof szCode, "U+%04X", ranked[static_cast<std::size_t>(i)].code);
        // In this readable form the character stands before the code, the reverse of the --tsv
        // order, and two spaces separate the columns.
        EXPECT_EQ(lines[static_cast<std::size_t>(i) + 1],
                  "  " + std::to_string(i) + "  " + ranked[static_cast<std::size_t>(i)].pszUtf8 + "  " + szCode + "  " +
                      ExpectedDistance(ranked[static_cast<std::size_t>(i)].value));
    }
    EXPECT_TRUE(result.strErr.empty()) << result.strErr;
}

TEST_F(OcrTool, TsvListsOnlyTheRanksOfTheRanking)
{
    // Mask 2 selects four prototypes: four lines, not ten.
    const RunResult result = Run("--model model --charset 2 --tsv --square 8,6,12 page.bmp");
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    const std::vector<TestPrototype> ranked = Ranked(2);
    // Guards the loop below, which indexes four entries, against a change to kPrototypes.
    ASSERT_EQ(ranked.size(), 4u);
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(TsvLine(0, i, ranked[static_cast<std::size_t>(i)]));
    EXPECT_EQ(Lines(result.strOut), expected);
}

TEST_F(OcrTool, WritesTheNormalizedGlyphOfTheSquare)
{
    // A single ink pixel fills the whole normalized glyph: temp.raw is 4096 zero bytes.
    ASSERT_EQ(Run("--model model --square 28,18,5 page.bmp").nExit, 0);
    // The square 28,18,5 covers columns 28 to 32 and rows 18 to 22, so the pixel at (30, 20) is
    // the only ink in it. Zero is the value of ink in the normalized glyph.
    EXPECT_EQ(ReadText(m_dir / "temp.raw"), std::string(4096, '\0'));
    // The 5 x 7 block is stretched over the glyph as well.
    fs::remove(m_dir / "temp.raw");
    // The file of the first run was removed before this one; otherwise the check below could pass
    // on the old glyph without the tool having written anything.
    ASSERT_EQ(Run("--model model --square 9,7,12 page.bmp").nExit, 0);
    EXPECT_EQ(ReadText(m_dir / "temp.raw"), std::string(4096, '\0'));
}

TEST_F(OcrTool, BatchGoesOnPastBadSquares)
{
    // Numbers in the remarks are square numbers, counted from 0. A malformed line takes a number,
    // an empty line takes none. Carriage returns before the newline and columns after the third
    // are accepted.
    const std::string strBatch = "8\t6\t12\n"                   // 0: the block
                                 "40\t0\t10\n"                  // 1: right of the image
                                 "8,6,12\n"                     // 2: not tab-separated
                                 "\n"                           // skipped
                                 "0\t0\t6\r\n"                  // 3: blank paper
                                 "28\t18\t5\textra\tcolumns\n"; // 4: the single pixel
    WriteFile(m_dir / "squares.tsv", std::vector<std::uint8_t>(strBatch.begin(), strBatch.end()));
    // The same batch is read once from a file and once from standard input, which "-" stands for;
    // both must give the same output.
    for (const char* pszSource : {"squares.tsv", "-"})
    {
        SCOPED_TRACE(pszSource);
        const RunResult result = Run(std::string("--model model --tsv --batch ") + pszSource + " page.bmp", strBatch);
        // Exit status 1 says that some squares gave no result although the batch itself could be
        // read to its end.
        EXPECT_EQ(result.nExit, 1);
        const std::vector<std::string> lines = Lines(result.strOut);
        const std::vector<TestPrototype> ranked = Ranked(1);
        // Ten candidates for square 0, one line each for the failed squares 1 to 3, and ten
        // candidates for square 4: 10 + 3 + 10 = 23.
        ASSERT_EQ(lines.size(), 23u) << result.strOut;
        EXPECT_EQ(lines[0], TsvLine(0, 0, ranked[0]));
        EXPECT_EQ(lines[9], TsvLine(0, 9, ranked[9]));
        // A failed square keeps its place in the output with a dash instead of a rank, so whoever
        // reads the table can still match rows to batch lines.
        EXPECT_EQ(lines[10], "1\t-\tsquare outside the image");
        EXPECT_EQ(lines[11], "2\t-\tmalformed line '8,6,12' (expected X<TAB>Y<TAB>S)");
        EXPECT_EQ(lines[12], "3\t-\tno ink in the square");
        EXPECT_EQ(lines[13], TsvLine(4, 0, ranked[0]));
        EXPECT_EQ(lines[22], TsvLine(4, 9, ranked[9]));
        // Standard error repeats the fault with the square's coordinates, which the table leaves
        // out. In square 3 it shows the side as 6, so the carriage return was not taken as part of
        // the number.
        EXPECT_NE(result.strErr.find("square 1 (40,0,10): square outside the image"), std::string::npos)
            << result.strErr;
        EXPECT_NE(result.strErr.find("square 3 (0,0,6): no ink in the square"), std::string::npos);
    }
}

TEST_F(OcrTool, ABatchLineWithoutEndIsRefusedAtItsLength)
{
    // A line of 4096 bytes is still a square with its further columns.
    const std::string strLongest = "28\t18\t5\t" + std::string(4096 - 8, 'x');
    ASSERT_EQ(strLongest.size(), 4096u);
    const struct
    {
        const char* pszName;
        std::string strBatch;
        // Also the number the fault is reported under: squares count from 0, so after one
        // recognized square the refused line is square 1.
        std::size_t nSquares;  // squares recognized
        const char* pszReason; // why the batch ends early; null: it does not
    } cases[] = {
        {"LongestLine", "8\t6\t12\n" + strLongest + "\n", 2, nullptr},
        {"OneByteLonger", "8\t6\t12\n\n" + strLongest + "y\n28\t18\t5\n", 1,
         "line 3 is longer than 4096 bytes; the batch ends there"},
        // As a device without newlines gives it.
        {"NoNewlineAtAll", "8\t6\t12\n" + std::string(100000, '\0'), 1,
         "line 2 is longer than 4096 bytes; the batch ends there"},
    };
    for (const auto& c : cases)
    {
        WriteFile(m_dir / "squares.tsv", std::vector<std::uint8_t>(c.strBatch.begin(), c.strBatch.end()));
        for (const char* pszSource : {"squares.tsv", "-"})
        {
            SCOPED_TRACE(std::string(c.pszName) + " from " + pszSource);
            const RunResult result =
                Run(std::string("--model model --tsv --batch ") + pszSource + " page.bmp", c.strBatch);
            const std::vector<std::string> lines = Lines(result.strOut);
            // Ten candidates per recognized square, plus one line for the refusal if there is one:
            // 20 for LongestLine, 11 for the other two.
            ASSERT_EQ(lines.size(), 10 * c.nSquares + (c.pszReason != nullptr ? 1 : 0)) << result.strOut;
            EXPECT_EQ(lines[0], TsvLine(0, 0, Ranked(1)[0]));
            if (c.pszReason == nullptr)
            {
                EXPECT_EQ(result.nExit, 0) << result.strErr;
                EXPECT_TRUE(result.strErr.empty()) << result.strErr;
                continue;
            }
            // The batch cannot be used past it, as an unreadable input cannot.
            EXPECT_EQ(result.nExit, 2) << result.strErr;
            EXPECT_EQ(lines.back(), std::to_string(c.nSquares) + "\t-\t" + c.pszReason);
            // Compared whole: the early end is reported once, and nothing is said about the bytes
            // that follow.
            EXPECT_EQ(result.strErr, std::string("glyra-ocr: batch ") + c.pszReason + "\n");
        }
    }
}

TEST_F(OcrTool, FindsTheModelBesideItself)
{
    fs::create_directories(m_dir / "bin");
    // The tool is copied because the test needs a program folder whose content it controls; there
    // is no model in bin yet.
    fs::copy_file(GLYRA_OCR_PATH, m_dir / "bin" / "glyra-ocr");
    fs::permissions(m_dir / "bin" / "glyra-ocr", fs::perms::owner_all);
    // Run without --model. This first run must fail, or the success below would not show that the
    // model came from beside the program: a model found elsewhere would pass as well.
    RunResult result = Run("--tsv --square 8,6,12 page.bmp", "", (m_dir / "bin" / "glyra-ocr").string());
    EXPECT_EQ(result.nExit, 2);
    EXPECT_NE(result.strErr.find("Unable to initialize OCR engine !"), std::string::npos) << result.strErr;

    fs::copy_file(m_dir / "model" / "matrix.dat", m_dir / "bin" / "matrix.dat");
    fs::copy_file(m_dir / "model" / "param.dat", m_dir / "bin" / "param.dat");
    // Same command as before; the two model files now in bin are the only difference.
    result = Run("--tsv --square 8,6,12 page.bmp", "", (m_dir / "bin" / "glyra-ocr").string());
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(Lines(result.strOut).size(), 10u);
}

// One wrong call of the tool, together with the image it is given, the exit status and the message
// it must end with.
struct BadInputCase
{
    // Becomes part of the test's name, so it must be unique in the table and consist of letters
    // and digits. The test also recognizes EmptyModelDir by it.
    const char* pszName;
    // A function rather than a finished image, so the builder runs inside the test that needs it
    // and not while the table is being set up.
    std::function<CBmpBuilder()> image; // written as image.bmp; null: no file
    // Appended after --model, which the test adds itself.
    const char* pszArgs;
    int nExit;
    const char* pszError; // part of standard error
};

// GoogleTest finds this overload through the parameter's type and uses it in messages; without it
// a failing case would be shown as raw bytes. It has to stay in the namespace of the struct.
void PrintTo(const BadInputCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Status 2 stands for a call or an input that cannot be used, 1 for a readable image that yields
// nothing: a square or block outside it, a blank page, an image without pixels. Several cases sit
// right at a limit: the image of SquareOutside has columns 0 to 3 and the square starts at 4, and
// TruncatedBmp has 10 of the 16 bytes that four rows of four pixels need. Messages that end in a
// newline also prove that nothing follows on that line.
const BadInputCase kBadInputs[] = {
    {"MissingImage", nullptr, "--square 0,0,8 image.bmp", 2, "cannot open image 'image.bmp'"},
    {"NotABmp", [] { return CBmpBuilder(4, 4, 8).Signature("MB"); }, "--square 0,0,8 image.bmp", 2,
     "glyra-ocr: image.bmp is not an image Glyra can read\n"},
    {"ShortColourTable", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp(16)); }, "--square 0,0,8 image.bmp", 2,
     "glyra-ocr: image.bmp is a BMP image whose data is damaged\n"},
    {"TruncatedBmp", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()).PixelBlock(std::vector<std::uint8_t>(10)); },
     "--square 0,0,8 image.bmp", 2, "glyra-ocr: image.bmp is a BMP image whose data ends early\n"},
    {"PageOfNoFile", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--pages 2 --square 0,0,8 image.bmp", 2,
     "glyra-ocr: image.bmp has 1 page: there is no page 2\n"},
    {"SquareOfSeveralPages", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); },
     "--pages 1-2 --square 0,0,8 image.bmp", 2, "--square and --batch read one page: give --pages N"},
    {"BadPages", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--pages 3-2 --page image.bmp", 2,
     "--pages needs pages and ranges such as 2-5,9, not '3-2'"},
    {"BadDpi", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--dpi 5000 --page image.bmp", 2,
     "--dpi needs a number from 18 to 1200, not '5000'"},
    {"SquareOutside", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--square 4,0,8 image.bmp", 1,
     "square outside the image"},
    {"SideZero", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--square 0,0,0 image.bmp", 1,
     "square outside the image"},
    {"NoSquare", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "image.bmp", 2,
     "give either --square or --batch"},
    {"BadSquare", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--square 1,2 image.bmp", 2,
     "--square needs X,Y,S"},
    {"BadCharset", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--charset x --square 0,0,4 image.bmp", 2,
     "--charset needs a number"},
    // A mask that selects no prototype of the model would leave every square without a candidate.
    {"CharsetZero", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--charset 0 --square 0,0,4 image.bmp", 2,
     "--charset needs a number from 1 to 65535, not '0'"},
    {"CharsetOfNoPrototype", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); },
     "--charset 4 --square 0,0,4 image.bmp", 2,
     "glyra-ocr: --charset 4 selects no prototype of the model in 'model'\n"},
    {"PageCharsetOfNoPrototype", [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()); },
     "--charset 8 --page image.bmp", 2, "glyra-ocr: --charset 8 selects no prototype of the model in 'model'\n"},
    {"PageCharsetZero", [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()); }, "--charset 0 --page image.bmp", 2,
     "--charset needs a number from 1 to 65535, not '0'"},
    {"BlockCharsetOfNoPrototype", [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()); },
     "--charset 65532 --block 0,0,9,9 image.bmp", 2,
     "glyra-ocr: --charset 65532 selects no prototype of the model in '"},
    {"MissingBatch", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--batch none.tsv image.bmp", 2,
     "cannot open batch file 'none.tsv'"},
    {"EmptyModelDir", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--square 0,0,4 image.bmp", 2,
     "Unable to initialize OCR engine !"},
    {"PageMissingImage", nullptr, "--page image.bmp", 2, "cannot open image 'image.bmp'"},
    {"PageNotABmp", [] { return CBmpBuilder(4, 4, 8).Signature("MB"); }, "--page image.bmp", 2,
     "glyra-ocr: image.bmp is not an image Glyra can read\n"},
    {"PageBeyondTheFile", [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()).Fill(255); },
     "--pages 3 --page image.bmp", 2, "glyra-ocr: image.bmp has 1 page: there is no page 3\n"},
    {"PageBlank", [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()).Fill(255); }, "--page image.bmp", 1,
     "image.bmp: no characters found"},
    {"BlockOutside", [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()); }, "--block 50,0,10,10 image.bmp", 1,
     "image.bmp 50,0,10,10: the block lies outside the image"},
    {"PageZeroWidth", [] { return CBmpBuilder(0, 5, 8).Colors(GreyRamp()); }, "--page image.bmp", 1,
     "image.bmp: the image has no pixels: it is 0 x 5"},
    {"BadBlock", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--block 1,2,3 image.bmp", 2,
     "--block needs X,Y,W,H"},
    {"EmptyBlock", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--block 0,0,0,5 image.bmp", 2,
     "--block needs X,Y,W,H with W and H at least 1"},
    {"BadJobs", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--jobs 0 --page image.bmp", 2,
     "--jobs needs a number from 1 to 256"},
    {"JobsWithoutPage", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--jobs 2 --square 0,0,4 image.bmp", 2,
     "need --page or --block"},
    {"VerticalWithoutPage", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); },
     "--vertical --square 0,0,4 image.bmp", 2, "need --page or --block"},
    {"BothDirections", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); },
     "--vertical --horizontal --page image.bmp", 2, "give either --vertical or --horizontal"},
    {"PageAndBlock", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--page --block 0,0,4,4 image.bmp", 2,
     "give either --page or --block"},
    {"PageAndSquare", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); }, "--page --square 0,0,4 image.bmp", 2,
     "give either --square, --batch or --page/--block"},
    {"TwoImagesForASquare", [] { return CBmpBuilder(4, 4, 8).Colors(GreyRamp()); },
     "--square 0,0,4 image.bmp image.bmp", 2, "only one image, please"},
};

// Joins the folder and Run() of OcrTool with the table row; SetUp and TearDown run for every row
// separately.
class OcrToolBadInput : public OcrTool, public testing::WithParamInterface<BadInputCase>
{
};

TEST_P(OcrToolBadInput, SaysWhatIsWrongAndFails)
{
    const BadInputCase& c = GetParam();
    // An empty function means that the image is to be missing.
    if (c.image)
        WriteFile(m_dir / "image.bmp", c.image().File());
    // Created for every case, though only EmptyModelDir points the tool at it: there the folder
    // exists and just has no model in it.
    fs::create_directories(m_dir / "empty");
    const std::string strModel = std::string(c.pszName) == "EmptyModelDir" ? "--model empty " : "--model model ";
    const RunResult result = Run(strModel + c.pszArgs);
    EXPECT_EQ(result.nExit, c.nExit);
    EXPECT_NE(result.strErr.find(c.pszError), std::string::npos) << result.strErr;
    // Even with status 1 nothing may appear on standard output, so a caller cannot take an error
    // message for recognized text.
    EXPECT_TRUE(result.strOut.empty()) << result.strOut;
}

// Names each test after its row instead of its index, so that a row can be inserted without
// renaming the others.
INSTANTIATE_TEST_SUITE_P(OcrTool, OcrToolBadInput, testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Depths and encodings the capture cannot read are read as the grey (or black-and-white)
// pages they show: all their pixels are of colour 0, black, so the square is all ink.
TEST_F(OcrTool, OtherBmpDepthsAreReadAsPagesOfTheirPixels)
{
    // No pixel is set in these images, so colour 0 applies throughout. In the last one Compression
    // 1 is the run-length encoding for 8 bits, and the two bytes 0, 1 are its end-of-bitmap mark;
    // SizeImage must agree with their number.
    const std::pair<const char*, CBmpBuilder> images[] = {
        {"four-bit", CBmpBuilder(4, 4, 4).Colors(GreyRamp(16))},
        {"thirty-two-bit", CBmpBuilder(4, 4, 32)},
        {"run-length", CBmpBuilder(4, 4, 8).Colors(GreyRamp()).Compression(1).SizeImage(2).PixelBlock({0, 1})},
    };
    for (const auto& [pszName, bmp] : images)
    {
        WriteFile(m_dir / "image.bmp", bmp.File());
        // The square has side 8 on a 4 x 4 image: starting inside the image is enough, it may
        // reach past the edges.
        for (const char* pszArgs :
             {"--model model --tsv --square 0,0,8 image.bmp", "--model model --tsv --page image.bmp"})
        {
            const RunResult result = Run(pszArgs);
            EXPECT_EQ(result.nExit, 0) << pszName << " " << pszArgs;
            EXPECT_EQ(result.strErr, "") << pszName << " " << pszArgs;
            EXPECT_FALSE(result.strOut.empty()) << pszName << " " << pszArgs;
        }
    }
}

// A 120 x 60 page of two lines: three blocks of ink, then two; grey at 8 bits, black on white
// at 1 bit.
// Five glyphs in two lines, solid or (bHairlines) of upright strokes a pixel wide.
CBmpBuilder TwoLines(std::uint16_t nBits = 8, bool bHairlines = false)
{
    CBmpBuilder page(120, 60, nBits);
    // With one bit a pixel is an index into two colours: 0 is black ink and 1 white paper, hence
    // Fill(1) here and index 0 for the ink below.
    if (nBits == 1)
        page.Colors({0x000000, 0xFFFFFF}).Fill(1);
    else
        page.Colors(GreyRamp()).Fill(250);
    // Upper left corners of the 12 x 12 glyphs. Columns repeat every 20 pixels, leaving gaps of 8;
    // the lines take rows 10 to 21 and 35 to 46. Other tests calculate with these numbers.
    for (const auto& [x0, y0] : std::vector<std::pair<int, int>>{{10, 10}, {30, 10}, {50, 10}, {10, 35}, {30, 35}})
        for (int y = y0; y < y0 + 12; ++y)
            for (int x = x0; x < x0 + 12; ++x)
                if (!bHairlines || (x - x0) % 3 == 0)
                    page.Pixel(x, y, nBits == 1 ? 0 : 20);
    return page;
}

TEST_F(OcrTool, PagePrintsItsLinesAsLines)
{
    WriteFile(m_dir / "lines.bmp", TwoLines().File());
    // Every glyph ranks the same under the test model: the nearest simplified prototype.
    const std::string strFirst = std::string(Ranked(1)[0].pszUtf8);
    const RunResult result = Run("--model model --page lines.bmp");
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    // Three characters and two, each line closed by a newline: the gap between rows 21 and 35
    // separates the lines, while the gaps of 8 columns add no spaces.
    EXPECT_EQ(result.strOut, strFirst + strFirst + strFirst + "\n" + strFirst + strFirst + "\n");
    EXPECT_TRUE(result.strErr.empty()) << result.strErr;

    // The block of the second line alone.
    const RunResult block = Run("--model model --block 0,30,120,30 lines.bmp");
    // The block takes rows 30 to 59, so it holds the glyphs at rows 35 to 46 and none of the first
    // line, which ends at row 21.
    EXPECT_EQ(block.nExit, 0) << block.strErr;
    EXPECT_EQ(block.strOut, strFirst + strFirst + "\n");
}

TEST_F(OcrTool, PageReportsADamagedFrequencyTableAndReadsOn)
{
    WriteFile(m_dir / "lines.bmp", TwoLines().File());
    const std::string strFirst = std::string(Ranked(1)[0].pszUtf8);
    const std::string strExpected = strFirst + strFirst + strFirst + "\n" + strFirst + strFirst + "\n";
    // Puts the table into the main model's folder, where the tool picks it up without an option. A
    // second call replaces the first table.
    const auto writeTable = [&](const std::string& strTable) {
        WriteFile(m_dir / "model" / "frequencies.txt", std::vector<std::uint8_t>(strTable.begin(), strTable.end()));
    };

    writeTable("\xE4\xBA\x8C\t10\t0\n\xE5\x85\xAD\t0.5\n");
    const RunResult damaged = Run("--model model --page lines.bmp");
    // A bad table costs only its own influence: the page is read as without it and the run still
    // succeeds.
    EXPECT_EQ(damaged.nExit, 0) << damaged.strErr;
    EXPECT_EQ(damaged.strOut, strExpected);
    EXPECT_NE(damaged.strErr.find("frequencies.txt are damaged at line 2"), std::string::npos) << damaged.strErr;

    // A sound table is read without a word. 六 is far too far from the ink to win by being common.
    writeTable("\xE4\xBA\x8C\t10\t0\n\xE5\x85\xAD\t900000\t0\n");
    // 六 has v = 0.2 and so a distance of 198.997, against 99.499 for 二. Even 900000 against 10 in
    // the table must not turn that around.
    const RunResult sound = Run("--model model --page lines.bmp");
    EXPECT_EQ(sound.nExit, 0) << sound.strErr;
    EXPECT_EQ(sound.strOut, strExpected);
    EXPECT_TRUE(sound.strErr.empty()) << sound.strErr;
}

TEST_F(OcrTool, OneBitPagesAreReadWithTheBlackAndWhiteModel)
{
    WriteFile(m_dir / "grey.bmp", TwoLines().File());
    WriteFile(m_dir / "bw.bmp", TwoLines(1).File());
    // The black-and-white model holds 百 alone.
    const fs::path bilevel = m_dir / "model" / "bilevel";
    fs::create_directories(bilevel);
    WriteFile(bilevel / "matrix.dat", std::vector<std::uint8_t>(static_cast<std::size_t>(COcrEngine::kMatrixBytes), 0));
    // Flags 3 put the prototype in both sets, so any mask with bit 1 or 2 selects it. As the only
    // record it wins for every glyph, and its character in the output shows which model was used.
    PrototypeRecord record{0x767E, 3, {}};
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(&record);
    WriteFile(bilevel / "param.dat", std::vector<std::uint8_t>(pBytes, pBytes + sizeof record));
    const std::string strMain = Ranked(1)[0].pszUtf8;
    const std::string strBilevel = "\xE7\x99\xBE";
    // The text expected for TwoLines when every glyph is read as c.
    const auto page = [](const std::string& c) { return c + c + c + "\n" + c + c + "\n"; };
    const auto headed = [](const std::string& strName) { return "==> " + strName + " <==\n"; };

    const RunResult result = Run("--model model --page grey.bmp bw.bmp");
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    // Each page is read with the model for its own depth within one run. An empty line separates
    // the pages; it comes from the "\n" between them and does not follow the last page.
    EXPECT_EQ(result.strOut, headed("grey.bmp") + page(strMain) + "\n" + headed("bw.bmp") + page(strBilevel));
    EXPECT_TRUE(result.strErr.empty()) << result.strErr;
    // Parallel jobs share it as they share the main model.
    const RunResult parallel = Run("--jobs 2 --model model --page grey.bmp bw.bmp bw.bmp grey.bmp");
    // The output follows the order of the arguments, whichever job finishes first. The mixed order
    // would show a job that kept the wrong model from its previous page.
    EXPECT_EQ(parallel.strOut, headed("grey.bmp") + page(strMain) + "\n" + headed("bw.bmp") + page(strBilevel) + "\n" +
                                   headed("bw.bmp") + page(strBilevel) + "\n" + headed("grey.bmp") + page(strMain));

    // Its model of thin strokes, holding 一 alone, reads a 1-bit page of hairlines.
    WriteFile(m_dir / "thin.bmp", TwoLines(1, true).File());
    // The thin model lies inside the folder of the black-and-white one, which stays in place for
    // pages with solid strokes such as bw.bmp.
    fs::create_directories(bilevel / "thin");
    WriteFile(bilevel / "thin" / "matrix.dat",
              std::vector<std::uint8_t>(static_cast<std::size_t>(COcrEngine::kMatrixBytes), 0));
    PrototypeRecord thinRecord{0x4E00, 3, {}};
    const auto* pThinBytes = reinterpret_cast<const std::uint8_t*>(&thinRecord);
    WriteFile(bilevel / "thin" / "param.dat", std::vector<std::uint8_t>(pThinBytes, pThinBytes + sizeof thinRecord));
    const std::string strThin = "\xE4\xB8\x80";
    // Both pages have one bit, so it is the strokes and not the depth that decide here between 一
    // and 百.
    const RunResult thin = Run("--jobs 2 --model model --page thin.bmp bw.bmp thin.bmp");
    EXPECT_EQ(thin.nExit, 0) << thin.strErr;
    EXPECT_EQ(thin.strOut, headed("thin.bmp") + page(strThin) + "\n" + headed("bw.bmp") + page(strBilevel) + "\n" +
                               headed("thin.bmp") + page(strThin));
    EXPECT_TRUE(thin.strErr.empty()) << thin.strErr;
    // Leaves the matrix without its prototypes. The page then falls back by one step only, to the
    // black-and-white model, with a message.
    fs::remove(bilevel / "thin" / "param.dat");
    const RunResult halfThin = Run("--model model --page thin.bmp");
    EXPECT_EQ(halfThin.strOut, page(strBilevel));
    EXPECT_NE(halfThin.strErr.find("1-bit pages of thin strokes are read with the model in"), std::string::npos)
        << halfThin.strErr;
    // Cleared away so that the next step shows the damage of the black-and-white model alone.
    fs::remove_all(bilevel / "thin");

    // Half a model is reported, and the page is read with the main one.
    fs::remove(bilevel / "param.dat");
    const RunResult damaged = Run("--model model --page bw.bmp");
    EXPECT_EQ(damaged.nExit, 0) << damaged.strErr;
    // The next step of the fallback: without a usable black-and-white model the main one reads the
    // page, and the run still counts as a success.
    EXPECT_EQ(damaged.strOut, page(strMain));
    EXPECT_NE(damaged.strErr.find("1-bit pages are read with the main model"), std::string::npos) << damaged.strErr;
    // It is loaded only for a 1-bit page.
    const RunResult greyOnly = Run("--model model --page grey.bmp");
    EXPECT_EQ(greyOnly.strOut, page(strMain));
    // The half model is still in the folder at this point, so the silence shows that it was not
    // even tried.
    EXPECT_TRUE(greyOnly.strErr.empty()) << greyOnly.strErr;
    // Without the folder nothing is said.
    fs::remove_all(bilevel);
    const RunResult none = Run("--model model --page bw.bmp");
    EXPECT_EQ(none.strOut, page(strMain));
    // A missing folder is a normal installation; only an incomplete one deserves a message.
    EXPECT_TRUE(none.strErr.empty()) << none.strErr;
}

// A model of one prototype, wCode in both sets, in dir.
void WriteOneCharacterModel(const fs::path& dir, std::uint16_t wCode)
{
    // Creates missing parent folders too, so "bilevel/thin" could be written even before
    // "bilevel".
    fs::create_directories(dir);
    WriteFile(dir / "matrix.dat", std::vector<std::uint8_t>(static_cast<std::size_t>(COcrEngine::kMatrixBytes), 0));
    PrototypeRecord record{wCode, 3, {}};
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(&record);
    WriteFile(dir / "param.dat", std::vector<std::uint8_t>(pBytes, pBytes + sizeof record));
}

// One fault put into one of the three models, and what the tool must make of it. A damaged main
// model ends the run; a damaged additional one is named and replaced by the next more general
// model.
struct DamagedModelCase
{
    const char* pszName;
    const char* pszFolder; // the model damaged: "" the main one, "bilevel", "bilevel/thin"
    // Changes the bytes of a sound param.dat in place before they are written back. Empty: the
    // file stays as it is.
    std::function<void(std::vector<std::uint8_t>& param)> damage;
    const char* pszNote; // model.txt written beside it; null: none
    const char* pszArgs;
    int nExit;
    // An empty string demands more than the others: standard error must then be empty.
    const char* pszError; // part of standard error
    // Compared whole, unlike pszError.
    const char* pszOut;   // standard output
};

void PrintTo(const DamagedModelCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Value k of prototype n starts at byte 400 n + 4 + 4 k: the record's start, 4 bytes of code and
// flags, then the floats before it. The four bytes must lie inside the vector.
void SetFloat(std::vector<std::uint8_t>& bytes, std::size_t nOffset, float f)
{
    // Copied bytewise, because a byte buffer must not be accessed through a float pointer.
    std::memcpy(&bytes[nOffset], &f, 4);
}

// The two lines of TwoLines as the main model reads them (二) and as the black-and-white one does (百).
constexpr const char* kMainLines = "\xE4\xBA\x8C\xE4\xBA\x8C\xE4\xBA\x8C\n\xE4\xBA\x8C\xE4\xBA\x8C\n";
// Also the expected text of ThinEmpty: bw.bmp has solid glyphs, so the thin model would not have
// read it anyway and its loss changes nothing but the message.
constexpr const char* kBilevelLines = "\xE7\x99\xBE\xE7\x99\xBE\xE7\x99\xBE\n\xE7\x99\xBE\xE7\x99\xBE\n";

// The sound main file has 15 x 400 = 6000 bytes. One byte less leaves 5999 = 14 x 400 + 399, hence
// prototype 14 at byte 5600 with 399 bytes. Cutting 400 leaves 14 whole records, which look
// complete by themselves; only the count in model.txt gives that away. MainNaN hits byte 5 x 400 +
// 4 + 4 x 7 = 2032.
const DamagedModelCase kDamagedModels[] = {
    {"MainEmptySquare", "", [](auto& p) { p.clear(); }, nullptr, "--square 8,6,12 page.bmp", 2,
     "glyra-ocr: Unable to initialize OCR engine ! (model/param.dat holds no prototype)", ""},
    {"MainEmptyPage", "", [](auto& p) { p.clear(); }, nullptr, "--page bw.bmp", 2,
     "/model/param.dat holds no prototype)", ""},
    {"MainCutRecord", "", [](auto& p) { p.resize(p.size() - 1); }, nullptr, "--square 8,6,12 page.bmp", 2,
     "(model/param.dat ends inside prototype 14 (at byte 5600), after 399 of its 400 bytes)", ""},
    {"MainNewlineCode", "",
     [](auto& p) {
         // The code is the first field of a record and lies low byte first, so these two bytes
         // make prototype 2, at byte 800, carry U+000A. Printed, such a character would break the
         // lines of the output.
         p[2 * 400] = 0x0A;
         p[2 * 400 + 1] = 0;
     },
     nullptr, "--tsv --square 8,6,12 page.bmp", 2,
     "(model/param.dat: prototype 2 (at byte 800): its code U+000A is a control character)", ""},
    {"MainNaN", "", [](auto& p) { SetFloat(p, 5 * 400 + 4 + 4 * 7, std::nanf("")); }, nullptr,
     "--square 8,6,12 page.bmp", 2,
     "(model/param.dat: prototype 5 (at byte 2000): value 7 of its vector (at byte 2032) is not a finite number)", ""},
    {"MainCutAtARecord", "", [](auto& p) { p.resize(p.size() - 400); }, "Prototypes: 15\n", "--square 8,6,12 page.bmp",
     2, "(model/model.txt gives 15 prototypes, but the prototype file holds 14)", ""},
    {"MainNoteAgrees", "", nullptr, "Prototypes: 15\n", "--page bw.bmp", 0, "", kBilevelLines},
    {"BilevelEmpty", "bilevel", [](auto& p) { p.clear(); }, nullptr, "--page bw.bmp", 0,
     "/model/bilevel/param.dat holds no prototype); 1-bit pages are read with the main model", kMainLines},
    {"BilevelInfinity", "bilevel", [](auto& p) { SetFloat(p, 4, std::numeric_limits<float>::infinity()); }, nullptr,
     "--page bw.bmp", 0,
     "value 0 of its vector (at byte 4) is not a finite number); 1-bit pages are read with the main model", kMainLines},
    {"ThinEmpty", "bilevel/thin", [](auto& p) { p.clear(); }, nullptr, "--page bw.bmp", 0,
     "/model/bilevel/thin/param.dat holds no prototype); 1-bit pages of thin strokes are read with the model in",
     kBilevelLines},
};

// Adds the table row to the fixture; each row starts again from a sound model, because SetUp
// writes one for every test.
class OcrToolDamagedModel : public OcrTool, public testing::WithParamInterface<DamagedModelCase>
{
};

TEST_P(OcrToolDamagedModel, IsRefusedWithItsFault)
{
    const DamagedModelCase& c = GetParam();
    WriteFile(m_dir / "bw.bmp", TwoLines(1).File());
    // All three models are present in every case, each with its own winning character, so the
    // output tells which one read the page. MainNoteAgrees relies on this when it expects 百.
    WriteOneCharacterModel(m_dir / "model" / "bilevel", 0x767E);
    WriteOneCharacterModel(m_dir / "model" / "bilevel" / "thin", 0x4E00);
    // An empty pszFolder leaves the path at the main model's folder.
    const fs::path folder = m_dir / "model" / c.pszFolder;
    std::vector<std::uint8_t> param;
    {
        const std::string strParam = ReadText(folder / "param.dat");
        param.assign(strParam.begin(), strParam.end());
    }
    if (c.damage)
        c.damage(param);
    // Written back only after all changes; the matrix beside it stays sound, so the prototypes or
    // the note are the only possible fault.
    WriteFile(folder / "param.dat", param);
    // The range ends before the terminating zero, which must not get into the text file.
    if (c.pszNote != nullptr)
        WriteFile(folder / "model.txt", std::vector<std::uint8_t>(c.pszNote, c.pszNote + std::strlen(c.pszNote)));
    const RunResult result = Run(std::string("--model model ") + c.pszArgs);
    EXPECT_EQ(result.nExit, c.nExit) << result.strErr;
    EXPECT_NE(result.strErr.find(c.pszError), std::string::npos) << result.strErr;
    // Searching for an empty string succeeds in any text, so the check above says nothing for
    // these cases and this one has to.
    if (*c.pszError == '\0')
    {
        EXPECT_TRUE(result.strErr.empty()) << result.strErr;
    }
    EXPECT_EQ(result.strOut, c.pszOut);
}

INSTANTIATE_TEST_SUITE_P(OcrTool, OcrToolDamagedModel, testing::ValuesIn(kDamagedModels),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(OcrTool, AMaskThatSelectsNoPrototypeOfTheBlackAndWhiteModelIsRefused)
{
    WriteFile(m_dir / "bw.bmp", TwoLines(1).File());
    WriteFile(m_dir / "grey.bmp", TwoLines().File());
    // Its one prototype belongs to the simplified set only.
    const fs::path bilevel = m_dir / "model" / "bilevel";
    fs::create_directories(bilevel);
    WriteFile(bilevel / "matrix.dat", std::vector<std::uint8_t>(static_cast<std::size_t>(COcrEngine::kMatrixBytes), 0));
    // Flags 1 instead of the 3 used elsewhere: mask 2 still selects four prototypes of the main
    // model, but none here.
    PrototypeRecord record{0x767E, 1, {}};
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(&record);
    WriteFile(bilevel / "param.dat", std::vector<std::uint8_t>(pBytes, pBytes + sizeof record));

    const RunResult refused = Run("--model model --charset 2 --page grey.bmp bw.bmp");
    // The mask is refused for the whole run. The grey page comes first and could be read, yet it
    // is not printed, so the check happens before any output.
    EXPECT_EQ(refused.nExit, 2);
    EXPECT_EQ(refused.strErr, "glyra-ocr: --charset 2 selects no prototype of the model in 'model/bilevel'\n");
    EXPECT_TRUE(refused.strOut.empty()) << refused.strOut;
    // A run without a 1-bit page does not read with it.
    const RunResult grey = Run("--model model --charset 2 --page grey.bmp");
    // The folder with the unsuitable model is still there; what matters is whether a page of the
    // run needs it.
    EXPECT_EQ(grey.nExit, 0) << grey.strErr;
    EXPECT_FALSE(grey.strOut.empty());
}

TEST_F(OcrTool, PageTsvGivesEachCellItsSquareAndTenCandidates)
{
    WriteFile(m_dir / "lines.bmp", TwoLines().File());
    const RunResult result = Run("--model model --tsv --page lines.bmp");
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    const std::vector<std::string> lines = Lines(result.strOut);
    // One row per cell, not per candidate as with --square: the ten candidates stand side by side
    // in the row.
    ASSERT_EQ(lines.size(), 5u) << result.strOut;
    const std::vector<TestPrototype> ranked = Ranked(1);
    const int corners[5][2] = {{10, 10}, {30, 10}, {50, 10}, {10, 35}, {30, 35}};
    // What follows each cell: the third glyph ends the first line. The last cell of the page has
    // no break after it.
    const char* const breaks[5] = {"none", "none", "line", "none", "none"};
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        std::vector<std::string> fields;
        std::istringstream row(lines[i]);
        for (std::string field; std::getline(row, field, '\t');)
            fields.push_back(field);
        // Six leading fields (a number that is 0 here, the cell, X, Y, side and break) and ten
        // pairs of character and distance: 6 + 2 x 10 = 26.
        ASSERT_EQ(fields.size(), 26u) << lines[i];
        EXPECT_EQ(fields[0], "0");
        EXPECT_EQ(fields[1], std::to_string(i));
        // The square holds the whole block and none of its neighbours.
        const int x = std::stoi(fields[2]);
        const int y = std::stoi(fields[3]);
        const int s = std::stoi(fields[4]);
        EXPECT_LE(x, corners[i][0]);
        EXPECT_LE(y, corners[i][1]);
        EXPECT_GE(x + s, corners[i][0] + 12);
        EXPECT_GE(y + s, corners[i][1] + 12);
        // Together with the checks above this keeps the neighbours out. For the first glyph x is
        // at most 10, so the square ends before column 30, where the next begins. For the second,
        // x + s is at least 42, so x is at least 22, past the first glyph's last column 21.
        EXPECT_LE(s, 20);
        EXPECT_EQ(fields[5], breaks[i]);
        for (std::size_t k = 0; k < 10; ++k)
        {
            // Candidate k takes fields 6 + 2k and 7 + 2k, so the tenth ends at field 25, the last
            // one.
            EXPECT_EQ(fields[6 + 2 * k], std::string(ranked[k].pszUtf8));
            EXPECT_EQ(fields[7 + 2 * k], ExpectedDistance(ranked[k].value));
        }
    }
}

TEST_F(OcrTool, ParallelJobsPrintWhatOneJobPrints)
{
    WriteFile(m_dir / "lines.bmp", TwoLines().File());
    fs::create_directories(m_dir / "tmp");
    // The missing image stands between readable ones, so the test also covers the order of
    // messages and pages around a failure.
    const std::string strArgs = "--model model --tsv --page lines.bmp page.bmp lines.bmp missing.bmp lines.bmp";
    const RunResult one = Run(strArgs);
    // Saved and then removed, because the parallel runs write the same file; the comparison at the
    // end must see theirs.
    const std::string strOneGlyph = ReadText(m_dir / "temp.raw");
    fs::remove(m_dir / "temp.raw");
    // The parallel runs keep their private folder under TMPDIR.
    const std::string strTmp = (m_dir / "tmp").string();
    ::setenv("TMPDIR", strTmp.c_str(), 1);
    // The variable reaches the tool because the shell started by system() inherits the environment
    // of this process. It is unset again so that later tests are not affected.
    const RunResult four = Run("--jobs 4 " + strArgs);
    const RunResult inTmp = Run("--jobs 3 " + strArgs);
    ::unsetenv("TMPDIR");
    // The missing image makes the run fail as a whole; the others are still read.
    EXPECT_EQ(one.nExit, 2);
    EXPECT_EQ(four.nExit, 2);
    EXPECT_EQ(inTmp.nExit, 2);
    EXPECT_NE(one.strErr.find("cannot open image 'missing.bmp'"), std::string::npos) << one.strErr;
    // page.bmp contributes one cell, that of its block; the lone pixel does not become a cell of
    // its own.
    EXPECT_EQ(Lines(one.strOut).size(), 16u) << one.strOut; // 5 + 1 + 5 + 5 cells
    EXPECT_EQ(four.strOut, one.strOut);
    // The messages must match as well, not only the text, so parallel jobs may not change their
    // order or wording.
    EXPECT_EQ(four.strErr, one.strErr);
    EXPECT_EQ(inTmp.strOut, one.strOut);
    // temp.raw holds the glyph of the last cell, as after one job, and the private folder of
    // the parallel engines is gone.
    EXPECT_EQ(strOneGlyph.size(), 4096u);
    // Cells may finish in any order with several jobs, yet the file must end up with the last cell
    // of the last image.
    EXPECT_EQ(ReadText(m_dir / "temp.raw"), strOneGlyph);
    EXPECT_TRUE(fs::is_empty(m_dir / "tmp"));
}

TEST_F(OcrTool, SeveralPagesAreHeadedByTheirNames)
{
    WriteFile(m_dir / "lines.bmp", TwoLines().File());
    const std::string strFirst = std::string(Ranked(1)[0].pszUtf8);
    const RunResult result = Run("--model model --jobs 2 --page lines.bmp lines.bmp");
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    const std::string strText = strFirst + strFirst + strFirst + "\n" + strFirst + strFirst + "\n";
    // The heading repeats the name as it was given, and a file named twice is read and printed
    // twice. No empty line comes before the first heading or after the last page.
    EXPECT_EQ(result.strOut, "==> lines.bmp <==\n" + strText + "\n==> lines.bmp <==\n" + strText);
}

} // namespace
