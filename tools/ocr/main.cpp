// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-ocr: recognizes the characters under squares of a page, or every character of whole
// pages or blocks, with the program's own capture and engine. Pages come from BMP, PNG, JPEG,
// TIFF, GIF, PBM/PGM/PPM, WebP and PDF files; a file of several pages is a job for each page.
//
//   glyra-ocr [--model DIR] [--charset N] [--tsv] [--pages N] [--dpi N]
//             (--square X,Y,S | --batch FILE|-) IMAGE
//   glyra-ocr [--model DIR] [--charset N] [--tsv | --format F] [--output FILE] [--quiet]
//             [--vertical | --horizontal] [--jobs N] [--pages LIST] [--dpi N]
//             (--page | --block X,Y,W,H ...) IMAGE ...
//
// Exit status: 0 when every square or cell was recognized, 1 when some was not, 2 when the
// command line, an image or the model cannot be used.

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "image/imageimport.h"
#include "imageview/recognize.h"
#include "reading/modelset.h"
#include "reading/pagereading.h"
#include "tools/common/exedir.h"
#include "tools/common/options.h"
#include "tools/common/textout.h"
#include "tools/ocr/messages.h"
#include "tools/ocr/pagefile.h"
#include "tools/ocr/pagemode.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A command line refused through COptionTable::Refuse ends with kExitBadUsage, which is 2 like
// kExitUnusable, so a script sees one status for everything that kept the run from starting.
constexpr int kExitRecognized = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUnusable = 2;
// Limits the rows printed for a square, not the count in its heading.
constexpr int kShownCandidates = 10;
// A batch line is a square and a few columns; a longer one is no batch (a device, a binary file).
constexpr std::size_t kMaxBatchLine = 4096;

// Filled by ParseSquare from --square or a batch line. Nothing there limits the numbers, so a
// negative or oversized square reaches RecognizeSquare, and its outcome supplies the message.
struct Square
{
    int x = 0;
    int y = 0;
    int nSide = 0;
};

// DeclareOptions gives the table references to these fields, Parse writes them, CheckOptions tests
// how they go together, and main reads them. The object has to outlive the parse. The initial
// values are the defaults; where a help text holds "{default}", the usage shows them from here.
struct Options
{
    std::optional<std::string> modelDir;
    std::uint16_t wCharset = 1;
    bool bTsv = false;
    std::optional<Square> square;
    std::optional<std::string> batch;
    // Set by CheckOptions, and only for --square and --batch; page mode works from images instead.
    std::optional<std::string> image;
    // Page mode.
    bool bPage = false;
    // Each --block adds one. A list that is not empty selects page mode, just as bPage does.
    std::vector<LayoutBlock> blocks;
    std::vector<std::string> images;
    LayoutDirection direction = LayoutDirection::Detect;
    int nJobs = 1;
    // Empty while --format is not given, so that CheckOptions can tell a real conflict with --tsv
    // from the default, which main fills in.
    std::optional<PageFormat> format;
    std::string strOutput = "-";
    bool bQuiet = false;
    // Both modes: the pages of files of several pages, and the resolution of PDF pages.
    std::vector<PageRange> pages;
    int nPdfDpi = kDefaultPdfDpi;
};

// Takes the whole text as a decimal number, with spaces allowed on both sides: " +12 " gives 12. A
// number too large for int is refused. nValue may be changed although the result is false ("12x"
// leaves 12 in it), so callers parse into a variable of their own first.
bool ParseInt(std::string_view text, int& nValue)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const char* pEnd = text.data() + text.size();
    const auto result = std::from_chars(text.data(), pEnd, nValue);
    return !text.empty() && result.ec == std::errc() && result.ptr == pEnd;
}

// Splits at the separator; the last field runs to the end.
std::vector<std::string_view> Split(std::string_view text, char chSeparator)
{
    // The fields are views into the caller's text, which has to outlive them. There is one field
    // more than there are separators: "1,2," gives "1", "2" and an empty one, and an empty text
    // gives a single empty field.
    std::vector<std::string_view> fields;
    for (;;)
    {
        const std::size_t nPos = text.find(chSeparator);
        fields.push_back(text.substr(0, nPos));
        if (nPos == std::string_view::npos)
            return fields;
        text.remove_prefix(nPos + 1);
    }
}

// What ReadBatchLine found. End comes only when there is nothing left to return; a last line
// without a newline is still Read.
enum class BatchLine
{
    Read,
    End,
    TooLong, // more than kMaxBatchLine bytes before the end of the line
};

// Reads one line without its newline, never more than kMaxBatchLine bytes of it.
BatchLine ReadBatchLine(std::istream& in, std::string& strLine)
{
    strLine.clear();
    // Reads from the buffer directly, so the flags of the stream are not updated; the end of the
    // input is known from the returned value alone.
    std::streambuf* pBuffer = in.rdbuf();
    if (pBuffer == nullptr)
        return BatchLine::End;
    for (;;)
    {
        // Kept as int: sbumpc returns a byte 0xFF as 255, which differs from the end marker, but
        // as a char the two could be confused.
        const int nChar = pBuffer->sbumpc();
        if (nChar == std::char_traits<char>::eof())
            return strLine.empty() ? BatchLine::End : BatchLine::Read;
        if (nChar == '\n')
            return BatchLine::Read;
        // Tested after the newline, so a line of exactly 4096 bytes still passes and byte 4097 is
        // the one that makes it too long. A carriage return counts as a byte of the line.
        if (strLine.size() == kMaxBatchLine)
            return BatchLine::TooLong;
        strLine.push_back(static_cast<char>(nChar));
    }
}

// Looks at the first three fields only, which lets batch lines carry further columns. --square
// checks for exactly three itself before it calls this.
bool ParseSquare(const std::vector<std::string_view>& fields, Square& square)
{
    return fields.size() >= 3 && ParseInt(fields[0], square.x) && ParseInt(fields[1], square.y) &&
           ParseInt(fields[2], square.nSide);
}

// A number as the batch lines write it, from nLow to nHigh.
template <class T>
OptionValue NumberValue(T& target, int nLow, int nHigh)
{
    // Differs from IntegerValue in reading with ParseInt, which allows spaces after the number as
    // well and refuses one that overflows. The target changes only when the number is in range.
    return {[&target, nLow, nHigh](const std::string& strText) {
                int n = 0;
                if (!ParseInt(strText, n) || n < nLow || n > nHigh)
                    return false;
                target = static_cast<T>(n);
                return true;
            },
            std::to_string(target), "a number from " + std::to_string(nLow) + " to " + std::to_string(nHigh)};
}

// The two flags keep their defaults: an unknown word is reported without the word after it, and
// the usage follows each message.
const OptionMessages kMessages = {"{name} needs a value", "{name} needs {expected}, not '{value}'",
                                  "unknown option '{name}'"};

// The options of both modes, in the order of the usage.
void DeclareOptions(COptionTable& table, Options& options)
{
    // Makes the action of each direction switch. The inner function holds its direction by value
    // because it is called long after this one has returned. Giving the same switch twice is
    // accepted; the second of two different ones is refused during the parse.
    auto direction = [&options](LayoutDirection direction) {
        return [&options, direction] {
            if (options.direction != LayoutDirection::Detect && options.direction != direction)
                return std::string("give either --vertical or --horizontal");
            options.direction = direction;
            return std::string();
        };
    };
    // Any word that is not an option becomes an image, wherever it stands among the options.
    table.HelpOption().Operands(options.images);
    table
        .Text("usage: glyra-ocr [--model DIR] [--charset N] [--tsv] [--pages N] [--dpi N]\n"
              "                 (--square X,Y,S | --batch FILE|-) IMAGE\n")
        .Value("--model", "DIR",
               "folder with matrix.dat and param.dat, and for pages frequencies.txt,\n"
               "words.txt and bilevel/ (the model for 1-bit pages, with bilevel/thin/ for\n"
               "those of thin strokes) (default: the folder of glyra-ocr)",
               TextValue(options.modelDir))
        // Mask 0 selects no prototype of any model.
        .Value("--charset", "N", "mask of character sets: 1 simplified (default), 2 traditional, 3 both",
               NumberValue(options.wCharset, 1, 0xFFFF))
        .Value("--square", "X,Y,S", "one square: top-left corner X, Y and side S in image pixels",
               {[&options](const std::string& strText) {
                    // Parsed into a local square, so options.square gets a value only from a
                    // complete text. A repeated --square replaces the one before.
                    Square square;
                    const auto fields = Split(strText, ',');
                    if (fields.size() != 3 || !ParseSquare(fields, square))
                        return false;
                    options.square = square;
                    return true;
                },
                "", "X,Y,S"})
        .Value("--batch", "FILE", "one square per line, X<TAB>Y<TAB>S (further columns ignored); - reads stdin",
               TextValue(options.batch))
        .Switch("--tsv", "one line per candidate: square, rank, U+XXXX, character, distance", options.bTsv)
        .Text("   or: glyra-ocr [--model DIR] [--charset N] [--tsv | --format F] [--output FILE] [--quiet]\n"
              "                 [--vertical | --horizontal] [--jobs N] [--pages LIST] [--dpi N]\n"
              "                 (--page | --block X,Y,W,H ...) IMAGE ...\n")
        .Switch("--page", "find and recognize every character of each page", options.bPage)
        .Value("--block", "X,Y,W,H", "only in this block (top-left corner, width, height); may be repeated",
               {[&options](const std::string& strText) {
                    const auto fields = Split(strText, ',');
                    LayoutBlock block;
                    // X and Y may be any int here, negative ones included; only width and height
                    // have a lower bound.
                    if (fields.size() != 4 || !ParseInt(fields[0], block.nX) || !ParseInt(fields[1], block.nY) ||
                        !ParseInt(fields[2], block.nWidth) || !ParseInt(fields[3], block.nHeight) || block.nWidth < 1 ||
                        block.nHeight < 1)
                        return false;
                    // Added to the list, so repeated options keep their order, which is also the
                    // order of the jobs main makes of them.
                    options.blocks.push_back(block);
                    return true;
                },
                "", "X,Y,W,H with W and H at least 1"})
        .HelpAt(19)
        .Value("--pages", "LIST",
               "pages of a file of several pages (TIFF, PDF), counted from 1: 2-5,9 or 3- (to the\n"
               "last); each page is a job of its own, \"IMAGE [page N]\" (default: every page;\n"
               "--square and --batch read one page, the first by default)",
               {[&options](const std::string& strText) { return ParsePageList(strText, options.pages); }, "",
                "pages and ranges such as 2-5,9"})
        .Value("--dpi", "N", "resolution PDF pages are rendered at, in grey (default {default})",
               NumberValue(options.nPdfDpi, kMinPdfDpi, kMaxPdfDpi))
        .Switch("--vertical", "columns read from the right; --horizontal: lines from the top (default: detect)",
                direction(LayoutDirection::Vertical))
        .Switch("--horizontal", "", direction(LayoutDirection::Horizontal))
        .Value("--jobs", "N", "pages or blocks recognized side by side by N threads (default {default})",
               NumberValue(options.nJobs, 1, 256))
        .Value("--format", "F",
               "text (default), tsv (as --tsv), hocr (hOCR 1.2 with the candidates), alto (ALTO 4.4\n"
               "with the candidates) or pdf (the page images with the text searchable)",
               {[&options](const std::string& strText) {
                    // A word that names no format leaves the optional empty, and that refuses the
                    // option.
                    options.format = ParsePageFormat(strText);
                    return options.format.has_value();
                },
                "text", "text, tsv, hocr, alto or pdf"})
        .Value("--output", "FILE",
               "write there (- is standard output, the default); every image goes into the one\n"
               "file, in order, and the file is replaced only when all of it could be written",
               TextValue(options.strOutput))
        .Switch("--quiet", "no progress on standard error (shown there on a terminal for more than one page)",
                options.bQuiet)
        .Row("--tsv", "with --page or --block: one line per cell: page, cell, X, Y, S, break, then\n"
                      "character and distance of each of the ten nearest candidates (inf where\n"
                      "a 1-bit scan left a slot of the grid empty: the marks it may have lost)");
}

// Returns an error text, or empty when the options go together.
std::string CheckOptions(const COptionTable& table, Options& options)
{
    // Runs after a successful parse and stops at the first conflict. Its result goes to Refuse, so
    // the texts carry no program name. Besides checking, it sets options.image for the modes that
    // read a single image.
    if (options.images.empty())
        return "no image given";
    // The same condition as the one by which main enters page mode. The two have to agree: main
    // reads options.image whenever it does not enter that mode, and it is set only on the path
    // below.
    const bool bPageMode = options.bPage || !options.blocks.empty();
    if (bPageMode)
    {
        if (options.square || options.batch)
            return "give either --square, --batch or --page/--block";
        if (options.bPage && !options.blocks.empty())
            return "give either --page or --block";
        // --tsv together with --format tsv asks for the same thing twice and is let through.
        if (options.bTsv && options.format && *options.format != PageFormat::Tsv)
            return "give either --tsv or --format";
        return std::string();
    }
    // No switch sets Detect, so the direction shows by itself whether one was given. For --jobs
    // the table is asked, because "--jobs 1" equals the default.
    if (options.direction != LayoutDirection::Detect || table.Given("--jobs"))
        return "--vertical, --horizontal and --jobs need --page or --block";
    if (table.Given("--format") || table.Given("--output") || table.Given("--quiet"))
        return "--format, --output and --quiet need --page or --block";
    if (options.images.size() > 1)
        return "only one image, please: '" + options.images[0] + "' and '" + options.images[1] + "'";
    // One page means one range whose ends are equal: "3" passes, "2-5" and "1,4" do not.
    if (options.pages.size() > 1 || (!options.pages.empty() && options.pages[0].nFirst != options.pages[0].nLast))
        return "--square and --batch read one page: give --pages N";
    options.image = options.images.front();
    // Equal when both are given and when neither is, so one test covers both mistakes.
    if (options.square.has_value() == options.batch.has_value())
        return "give either --square or --batch (or --page or --block)";
    return std::string();
}

// Recognizes squares of one loaded image with one loaded engine and prints the results. It owns
// only the raster, which it passes to each recognition; the rest are references to objects of main
// that have to outlive it. With --tsv a failed square also gets a row on standard output, with "-"
// in the place of the rank, so each number that was handed out appears there unless a recognition
// ends without candidates.
class COcrTool
{
public:
    COcrTool(const Options& options, CDib& dib, const GreyLevels& greyLevels, COcrEngine& engine)
        : m_options(options), m_dib(dib), m_greyLevels(greyLevels), m_engine(engine)
    {}

    // Recognizes one square and prints its candidates; false when it yields no recognition.
    bool RunSquare(int nIndex, const Square& square)
    {
        SquareRanking ranking;
        const RecognizeOutcome outcome = RecognizeSquare(m_engine, m_dib, m_greyLevels, square.x, square.y,
                                                         square.nSide, m_options.wCharset, m_raster, ranking);
        if (outcome != RecognizeOutcome::Ready)
            return Fail(nIndex, square, OutcomeReason(outcome));
        const Candidate* pCandidates = ranking.pCandidates;
        const int nCount = ranking.nCount;
        // For 37 candidates the heading says 37 and ten rows follow, ranked 0 to 9; for 4 there
        // are four rows.
        const int nShown = std::min(nCount, kShownCandidates);
        if (!m_options.bTsv)
            std::cout << "square " << nIndex << " at " << square.x << "," << square.y << " side " << square.nSide
                      << ": " << nCount << " candidates\n";
        for (int i = 0; i < nShown; ++i)
        {
            const Candidate& c = pCandidates[i];
            if (m_options.bTsv)
                std::cout << nIndex << '\t' << i << '\t' << CodePoint(c.code) << '\t' << Character(c.code) << '\t'
                          << DistanceText(c.distance) << '\n';
            else
                std::cout << "  " << i << "  " << Character(c.code) << "  " << CodePoint(c.code) << "  "
                          << DistanceText(c.distance) << '\n';
        }
        return true;
    }

    // A batch line that is no square still takes its number, so outputs line up with inputs.
    bool RunBadLine(int nIndex, std::string_view line)
    {
        // The line may well contain tabs, and OneField turns them into spaces so that the reason
        // stays one column of the --tsv row.
        const std::string strReason = "malformed line '" + OneField(line) + "' (expected X<TAB>Y<TAB>S)";
        std::cerr << "glyra-ocr: square " << nIndex << ": " << strReason << '\n';
        if (m_options.bTsv)
            std::cout << nIndex << "\t-\t" << strReason << '\n';
        return false;
    }

    // A line too long to be a square ends the batch: nothing after it can be told apart.
    void RefuseLongLine(int nIndex, int nLine)
    {
        const std::string strReason = "line " + std::to_string(nLine) + " is longer than " +
                                      std::to_string(kMaxBatchLine) + " bytes; the batch ends there";
        std::cerr << "glyra-ocr: batch " << strReason << '\n';
        if (m_options.bTsv)
            std::cout << nIndex << "\t-\t" << strReason << '\n';
    }

private:
    // Gives the message for each outcome other than Ready, for which the text is empty; RunSquare
    // calls it only when the outcome is not Ready. An outcome added to the enumeration needs a
    // case here, or its message will be empty.
    std::string OutcomeReason(RecognizeOutcome outcome) const
    {
        switch (outcome)
        {
        case RecognizeOutcome::NoImage: return "the image is empty";
        case RecognizeOutcome::Compressed: return "compressed bitmap (RLE or bit fields) not supported";
        case RecognizeOutcome::UnsupportedDepth:
            return "unsupported resolution: " + std::to_string(m_dib.GetBitCount()) +
                   " bits per pixel (1, 8 and 24 are recognized)";
        case RecognizeOutcome::EmptyRectangle: return "square outside the image";
        case RecognizeOutcome::NoInk: return "no ink in the square";
        case RecognizeOutcome::Ready: break;
        }
        return std::string();
    }

    // The result is always false, so that RunSquare can report and return in one statement. The
    // message goes to standard error in either form of output; standard output gets a row only
    // with --tsv.
    bool Fail(int nIndex, const Square& square, const std::string& strReason)
    {
        std::cerr << "glyra-ocr: square " << nIndex << " (" << square.x << "," << square.y << "," << square.nSide
                  << "): " << strReason << '\n';
        if (m_options.bTsv)
            std::cout << nIndex << "\t-\t" << strReason << '\n';
        return false;
    }

    const Options& m_options;
    CDib& m_dib;
    const GreyLevels& m_greyLevels;
    COcrEngine& m_engine;
    GlyphRaster m_raster;
};

} // namespace

// Parses and checks the options, then takes one of two paths. Page mode turns images, pages and
// blocks into a list of jobs and leaves the rest to RunPageJobs. Otherwise one page is read, the
// batch opened and the model loaded, in that order, and the squares are recognized one after
// another. A failure in that preparation ends with kExitUnusable before any square is tried.
int main(int argc, char** argv)
{
    // Has to come before the first input or output. From here on cout is buffered apart from C
    // stdio, so output written through both may appear out of order.
    std::ios::sync_with_stdio(false);
    QuietImageDecoders();
    Options options;
    // Declared after options because its entries hold references to the fields. 17 is the column
    // at which the help of a row starts.
    COptionTable table("glyra-ocr", kMessages, 17);
    DeclareOptions(table, options);
    const CommandLine commandLine = table.Parse(argc, argv);
    if (commandLine.outcome == CommandLine::Outcome::Help)
    {
        // Help that was asked for is a success and goes to standard output; the usage after a
        // refusal goes to standard error.
        std::cout << table.Usage();
        return kExitRecognized;
    }
    if (commandLine.outcome == CommandLine::Outcome::Refused)
        return table.Refuse(commandLine.strRefusal);
    if (const std::string strError = CheckOptions(table, options); !strError.empty())
        return table.Refuse(strError);

    if (options.bPage || !options.blocks.empty())
    {
        std::vector<PageJob> jobs;
        for (const std::string& strImage : options.images)
        {
            // A file of several pages is a job for each page (or each block of each page); one
            // that cannot be opened is one job that says why.
            CPageFile file(options.nPdfDpi);
            const int nPages = file.Open(strImage, strImage);
            // -1 stays for a file of one page when --pages is not given, and for a file that could
            // not be opened, where nPages is 0. A file of three pages has its list replaced by
            // SelectedPages even without --pages.
            std::vector<int> pages{-1};
            if (nPages > 1 || (nPages == 1 && !options.pages.empty()))
                pages = SelectedPages(options.pages, nPages);
            // Page numbers count from 0 here. Choosing the only page of a file by number gives the
            // same job as not choosing at all.
            if (nPages == 1 && pages == std::vector<int>{0})
                pages = {-1};
            // A job holds the path and the page number, not the opened file. Two pages with three
            // blocks each give six jobs, page by page, with the blocks in the order of the command
            // line.
            for (const int nPage : pages)
            {
                if (options.blocks.empty())
                    jobs.push_back({strImage, std::nullopt, true, nPage});
                // The third field is true for the first block of each page, found by comparing
                // addresses. block therefore has to stay a reference: a copy would have an address
                // of its own and never match.
                for (const LayoutBlock& block : options.blocks)
                    jobs.push_back({strImage, block, &block == &options.blocks.front(), nPage});
            }
        }
        PageRunOptions run;
        run.modelDir = options.modelDir ? std::filesystem::path(*options.modelDir) : ExecutableDirectory(argv[0]);
        run.wCharset = options.wCharset;
        // --tsv can take precedence without a check because CheckOptions has refused any other
        // format beside it.
        run.format = options.bTsv ? PageFormat::Tsv : options.format.value_or(PageFormat::Text);
        // Derived from the format and not from the switch, so that --format tsv sets it as well.
        run.bTsv = run.format == PageFormat::Tsv;
        run.strOutput = options.strOutput;
        run.bQuiet = options.bQuiet;
        run.layout.direction = options.direction;
        run.nThreads = options.nJobs;
        run.nPdfDpi = options.nPdfDpi;
        return RunPageJobs(jobs, run);
    }

    const std::string strImage = *options.image;
    // Installed before the image is opened, so that messages from reading it already carry its
    // name. The function refers to strImage, which lasts until main returns.
    SetDibMessageSink(
        [&strImage](const std::string& strText) { std::cerr << "glyra-ocr: " << strImage << ": " << strText << '\n'; });
    CPageFile imageFile(options.nPdfDpi);
    CDib dib;
    // --pages counts from 1 and ReadPage from 0: "--pages 3" reads page 2, and without the option
    // it is page 0.
    const int nPage = options.pages.empty() ? 0 : options.pages.front().nFirst - 1;
    // The order matters: ReadPage is tried only when Open has found at least one page. Error()
    // supplies the message for either failure.
    if (imageFile.Open(strImage, strImage) == 0 || !imageFile.ReadPage(nPage, dib))
    {
        std::cerr << "glyra-ocr: " << imageFile.Error() << '\n';
        return kExitUnusable;
    }
    GreyLevels greyLevels{};
    // Computed once for the whole image; the tool uses the same levels for every square.
    ComputeGreyLevels(dib, greyLevels, true);
    ComputeGreyLevels(dib, greyLevels, false);

    // Declared outside the branch because pBatch may point to it until the loop below has
    // finished. With --square pBatch stays null and is not used.
    std::ifstream batchFile;
    std::istream* pBatch = nullptr;
    if (options.batch)
    {
        if (*options.batch == "-")
        {
            pBatch = &std::cin;
        }
        else
        {
            batchFile.open(*options.batch);
            if (!batchFile)
            {
                std::cerr << "glyra-ocr: cannot open batch file '" << *options.batch << "'\n";
                return kExitUnusable;
            }
            pBatch = &batchFile;
        }
    }

    // Loaded once for the whole batch, from the folder of the executable as the program does.
    const std::filesystem::path modelDir =
        options.modelDir ? std::filesystem::path(*options.modelDir) : ExecutableDirectory(argv[0]);
    const std::string strMatrix = (modelDir / "matrix.dat").string();
    const std::string strParam = (modelDir / "param.dat").string();
    const std::string strNote = (modelDir / kModelNoteName).string();
    // Declared before the tool, so it is destroyed after it and the tool's reference stays good.
    auto pEngine = std::make_unique<COcrEngine>();
    if (!pEngine->LoadModel(strMatrix.c_str(), strParam.c_str(), strNote.c_str()))
    {
        std::cerr << "glyra-ocr: Unable to initialize OCR engine ! (" << ModelFaultText(pEngine->GetLoadFault())
                  << ")\n";
        return kExitUnusable;
    }
    // With no prototype selected no square could be recognized, so the run ends here with one
    // message instead of failing at each square.
    if (CountSelectedPrototypes(*pEngine, options.wCharset) == 0)
    {
        std::cerr << "glyra-ocr: " << CharsetSelectsNothing(options.wCharset, modelDir.string()) << '\n';
        return kExitUnusable;
    }

    COcrTool tool(options, dib, greyLevels, *pEngine);
    bool bAllRecognized = true;
    if (options.square)
    {
        bAllRecognized = tool.RunSquare(0, *options.square);
    }
    else
    {
        std::string strLine;
        int nIndex = 0;
        BatchLine read = BatchLine::End;
        // nLine advances with every line, also through the continue for blank ones, while nIndex
        // advances only at the end of the body.
        for (int nLine = 1; (read = ReadBatchLine(*pBatch, strLine)) != BatchLine::End; ++nLine)
        {
            if (read == BatchLine::TooLong)
            {
                tool.RefuseLongLine(nIndex, nLine);
                std::cout.flush();
                // Status 2 even when all squares before this line were recognized; their results
                // have been printed and are flushed first.
                return kExitUnusable;
            }
            // Lines ending in CR LF keep the CR, because ReadBatchLine removes only the newline.
            // Left in place it would spoil the third number when no further column follows.
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            // Blank lines are skipped without taking a number, unlike malformed ones.
            if (strLine.find_first_not_of(" \t") == std::string::npos)
                continue;
            Square square;
            // "10<TAB>20<TAB>32<TAB>note" is the square 10, 20 with side 32, and the note is
            // ignored. "10,20,32" is a single field and is reported as malformed.
            const bool bDone = ParseSquare(Split(strLine, '\t'), square) ? tool.RunSquare(nIndex, square)
                                                                         : tool.RunBadLine(nIndex, strLine);
            // The square has been run before the results are combined, so a failure changes the
            // exit status but does not stop the lines after it.
            bAllRecognized = bAllRecognized && bDone;
            ++nIndex;
        }
    }
    std::cout.flush();
    return bAllRecognized ? kExitRecognized : kExitSomeFailed;
}
