// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"
#include "image/greylevels.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/messagesink.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace {

// Checks how bitmaps are loaded, queried, pasted and expanded, and how grey levels follow from
// their colour tables. Most inputs are built in memory, sometimes cut short or given wrong sizes,
// and then read through a stream or pasted. A message recorder is set up before the calls under
// test, so the exact list of messages, often an empty one, is part of the expected result. Two
// tables drive parameterised tests, one for files that must load and one for files that must be
// refused.
const char* const kMsgDepth = "CDib only supports 1, 8 and 24 bits per pixel";
const char* const kMsgPixelDepth = "GetPixel: only implemented for 1,8 and 24 bit per pixels";
const char* const kMsgTruncated = "Error reading file (file is truncated)";
const char* const kMsgBadHeader = "Invalid bitmap header";

// The stream only has to live for this call, so callers can pass a temporary vector straight from
// a builder.
bool ReadBytes(CDib& dib, const std::vector<std::uint8_t>& bytes)
{
    CMemoryDibStream stream(bytes.data(), bytes.size());
    return dib.Read(stream);
}

// Works on its own copy and drops bytes from the end. nDrop must not exceed the size, or the
// unsigned subtraction wraps round.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t nDrop)
{
    bytes.resize(bytes.size() - nDrop);
    return bytes;
}

// A small 8-bit grey image that every refusal test loads first, so that "the previous image is
// gone" is checked too.
std::vector<std::uint8_t> GoodFile()
{
    // The 7 in the top-left corner makes this image differ from an all-zero one.
    return CBmpBuilder(3, 2, 8).Colors(GreyRamp()).Pixel(0, 0, 7).File();
}

// One file that must load, with the layout expected after loading. The builder is wrapped in a
// function, so the file is made only when its test runs.
struct WellFormedCase
{
    const char* pszName;
    std::function<CBmpBuilder()> build;
    // The height is what the image reports, so it is positive even for a top-down file: -4 in the
    // header is expected as 4.
    std::int32_t nWidth, nHeight;
    // Bytes per row, rounded up to a multiple of four: 33 pixels of 1 bit need 5 bytes and take 8.
    std::int32_t nStride;
    std::uint32_t nPixelBytes;
    // The count the header stands for, which can be larger than the number of entries present. The
    // case with a missing table announces 256 colours but holds 3.
    std::int32_t nColors;
    std::size_t nPaletteEntries;
    // The complete list in order; an empty one means that loading must be silent.
    std::vector<std::string> messages;
};

// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// object's raw bytes.
void PrintTo(const WellFormedCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Pixel bytes are normally stride times height, as in 16 * 3 = 48 for the 5 x 3 image at 24 bits.
// The case that keeps its image size has 12 bytes although its rows need only 4 * 2 = 8. At 32
// bits the file loads but draws the depth message, while 4 bits load silently.
const WellFormedCase kWellFormed[] = {
    {"OneBit33x10",
     [] {
         return CBmpBuilder(33, 10, 1).Colors({0, 0xFFFFFF});
     },
     33,
     10,
     8,
     80,
     2,
     2,
     {}},
    {"TwentyFourBitWidth5", [] { return CBmpBuilder(5, 3, 24); }, 5, 3, 16, 48, 0, 0, {}},
    {"FourBit", [] { return CBmpBuilder(7, 2, 4).Colors(GreyRamp(16)); }, 7, 2, 4, 8, 16, 16, {}},
    {"ThirtyTwoBit", [] { return CBmpBuilder(2, 2, 32); }, 2, 2, 8, 16, 0, 0, {kMsgDepth}},
    {"EightBitClrUsed20", [] { return CBmpBuilder(4, 1, 8).ClrUsed(20).Colors(GreyRamp(20)); }, 4, 1, 4, 4, 20, 20, {}},
    {"TwentyFourBitClrUsed16",
     [] { return CBmpBuilder(1, 1, 24).ClrUsed(16).Colors(GreyRamp(16)); },
     1,
     1,
     4,
     4,
     16,
     16,
     {}},
    {"TwentyFourBitTableMissing",
     [] { return CBmpBuilder(2, 1, 24).ClrUsed(256).Colors(GreyRamp(3)); },
     2,
     1,
     8,
     8,
     256,
     3,
     {}},
    {"SizeImageKept",
     [] { return CBmpBuilder(4, 2, 8).Colors(GreyRamp()).SizeImage(12).PixelBlock(std::vector<std::uint8_t>(12)); },
     4,
     2,
     4,
     12,
     256,
     256,
     {}},
    {"V5Header", [] { return CBmpBuilder(2, 2, 8).InfoSize(124).Colors(GreyRamp()); }, 2, 2, 4, 8, 256, 256, {}},
    {"TopDown", [] { return CBmpBuilder(3, -4, 8).Colors(GreyRamp()); }, 3, 4, 4, 16, 256, 256, {}},
};

class DibWellFormed : public testing::TestWithParam<WellFormedCase>
{
};

TEST_P(DibWellFormed, LoadsWithItsLayout)
{
    const WellFormedCase& c = GetParam();
    CMessageRecorder recorder;
    CDib dib;
    // ASSERT ends the test here if loading fails, since the layout checks below would then say
    // nothing useful.
    ASSERT_TRUE(ReadBytes(dib, c.build().File()));
    EXPECT_EQ(dib.GetImageSize().cx, c.nWidth);
    EXPECT_EQ(dib.GetImageSize().cy, c.nHeight);
    EXPECT_EQ(dib.GetStride(), c.nStride);
    EXPECT_EQ(dib.GetPixelBytes(), c.nPixelBytes);
    EXPECT_EQ(dib.GetColorCount(), c.nColors);
    EXPECT_EQ(dib.GetPalette().size(), c.nPaletteEntries);
    EXPECT_EQ(recorder.Messages(), c.messages);
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Dib, DibWellFormed, testing::ValuesIn(kWellFormed),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Uses a few marked pixels per depth to pin down bit order, byte order, row order and the effect
// of the origin.
TEST(Dib, PixelAddressingRunsFromTheTopLeft)
{
    CMessageRecorder recorder;
    CDib dib;
    // 1 bit: top-left byte 0x80, stored as the first byte of the last row.
    CBmpBuilder one(9, 3, 1);
    one.Colors({0, 0xFFFFFF}).Pixel(0, 0, 1).Pixel(8, 2, 1);
    ASSERT_TRUE(ReadBytes(dib, one.File()));
    // Nine pixels of 1 bit fill 2 bytes, padded to a stride of 4. Rows are stored bottom-up, so
    // the top row is the third one stored, at offset 8, and its leftmost pixel is the highest bit.
    EXPECT_EQ(dib.GetPixels()[2 * 4], 0x80);
    EXPECT_EQ(dib.GetPixel(0, 0), 1u);
    EXPECT_EQ(dib.GetPixel(1, 0), 0u);
    EXPECT_EQ(dib.GetPixel(8, 2), 1u);
    EXPECT_EQ(dib.GetPixel(7, 2), 0u);

    // 24 bits: bytes 0x10, 0x20, 0x30 read as 0x00302010; row 0 is the last stored row.
    std::vector<std::uint8_t> block(16 * 2, 0);
    // Five pixels of 3 bytes pad to a stride of 16. Adding 16 skips the bottom row, which is
    // stored first, and adding 3 skips pixel 0 of the top row.
    block[16 + 3] = 0x10;
    block[16 + 4] = 0x20;
    block[16 + 5] = 0x30;
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(5, 2, 24).PixelBlock(block).File()));
    EXPECT_EQ(dib.GetPixel(1, 0), 0x00302010u);
    EXPECT_EQ(dib.GetPixel(1, 1), 0u);

    // 8 bits, top-down: row 0 is the first stored row.
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(2, -2, 8).Colors(GreyRamp()).PixelBlock({5, 6, 0, 0, 7, 8, 0, 0}).File()));
    EXPECT_EQ(dib.GetPixel(0, 0), 5u);
    EXPECT_EQ(dib.GetPixel(1, 1), 8u);

    // The origin is added to both arguments.
    dib.SetOrigin(1, 1);
    // With the origin at (1, 1), the position (0, 0) means pixel (1, 1), and (-1, -1) means pixel
    // (0, 0). The position (1, 0) lands on column 2, just past a width of 2.
    EXPECT_EQ(dib.GetPixel(0, 0), 8u);
    EXPECT_EQ(dib.GetPixel(-1, -1), 5u);
    EXPECT_EQ(dib.GetPixel(1, 0), kNoPixel);
    EXPECT_TRUE(recorder.Messages().empty());
}

// Includes 4 and 32 bits, where a query inside the image would report the unsupported depth. The
// expected silence means that the position has to be checked before the depth.
TEST(Dib, OutsideTheImageIsSilentAtEveryDepth)
{
    for (std::uint16_t nBits : {1, 4, 8, 24, 32})
    {
        SCOPED_TRACE(nBits);
        CDib dib;
        {
            // Takes the message that loading a 32-bit file gives, so that the recorder below
            // starts with queries only.
            CMessageRecorder quiet;
            CBmpBuilder builder(4, 3, nBits);
            if (nBits <= 8)
                builder.Colors(GreyRamp(1 << nBits));
            ASSERT_TRUE(ReadBytes(dib, builder.File()));
        }
        CMessageRecorder recorder;
        // For a 4 x 3 image these are the first positions past each edge and the two ends of the
        // integer range.
        const std::int32_t points[][2] = {{-1, 0}, {4, 0}, {0, 3}, {0, -1}, {INT32_MIN, 0}, {0, INT32_MAX}};
        for (const auto& pt : points)
            EXPECT_EQ(dib.GetPixel(pt[0], pt[1]), kNoPixel);
        // An origin near the limit must not wrap back into the image.
        dib.SetOrigin(INT32_MAX, 0);
        EXPECT_EQ(dib.GetPixel(INT32_MAX, 0), kNoPixel);
        EXPECT_TRUE(recorder.Messages().empty());
    }
}

// A row read at once gives what GetPixel gives pixel by pixel: inside, across every edge, with
// an origin, top-down, at every depth (messages included).
TEST(Dib, ARowReadsAsItsPixels)
{
    struct Page
    {
        const char* name;
        int nWidth;
        int nHeight;
        std::uint16_t nBits;
        bool bSmallSizeImage; // biSizeImage below the rows: all rows are read anyway
    };
    const Page pages[] = {
        {"1 bit", 37, 5, 1, false},    {"8 bits", 13, 4, 8, false},           {"24 bits", 11, 3, 24, false},
        {"top-down", 9, -4, 8, false}, {"small biSizeImage", 10, 4, 8, true}, {"4 bits", 6, 2, 4, false}};
    for (const Page& page : pages)
    {
        SCOPED_TRACE(page.name);
        CBmpBuilder builder(page.nWidth, page.nHeight, page.nBits);
        if (page.nBits <= 8)
            builder.Colors(GreyRamp(1 << page.nBits));
        const int nRows = std::abs(page.nHeight);
        // Spreads a different value over most pixels and reduces it to the depth. For x = 1, y = 0
        // the product is 0x071523, which stays whole at 24 bits and becomes 0x23 at 8 bits.
        for (int y = 0; y < nRows; ++y)
            for (int x = 0; x < page.nWidth; ++x)
                builder.Pixel(x, y,
                              static_cast<std::uint32_t>((x * 7 + y * 13) * 0x010305) %
                                  (1u << std::min<int>(page.nBits, 24)));
        // Ten pixels at 8 bits take a stride of 12, so this announces one row where the image has
        // four.
        if (page.bSmallSizeImage)
            builder.SizeImage(12);
        CDib dib;
        {
            CMessageRecorder quiet;
            ASSERT_TRUE(ReadBytes(dib, builder.File()));
        }
        for (const auto& origin : {std::array<int, 2>{0, 0}, {2, 1}, {-3, -1}})
        {
            dib.SetOrigin(origin[0], origin[1]);
            // Starts one row above the image and ends one below it. The shifted origins move
            // further rows and columns outside.
            for (int y = -1; y <= nRows; ++y)
                for (const auto& span : {std::array<int, 2>{0, page.nWidth}, {-2, 5}, {3, page.nWidth}, {1, 1}})
                {
                    // The filler makes an element that GetPixelRow leaves unwritten show up as a
                    // mismatch.
                    std::vector<std::uint32_t> row(static_cast<std::size_t>(span[1]), 0xABCDu);
                    CMessageRecorder rowMessages;
                    dib.GetPixelRow(span[0], y, span[1], row.data());
                    const std::vector<std::string> fromRow = rowMessages.Messages();
                    // Takes over from the row's recorder, which is still alive, so the messages of
                    // the two ways of reading stay apart.
                    CMessageRecorder pixelMessages;
                    for (int i = 0; i < span[1]; ++i)
                        EXPECT_EQ(row[static_cast<std::size_t>(i)], dib.GetPixel(span[0] + i, y))
                            << "origin " << origin[0] << "," << origin[1] << " row " << y << " from " << span[0]
                            << " pixel " << i;
                    // At 4 bits this requires the row to give the same messages, equally often, as
                    // the single reads do.
                    EXPECT_EQ(fromRow, pixelMessages.Messages());
                }
        }
    }
}

// An image of 4 bits loads without a word, and only the queries are refused.
TEST(Dib, UnsupportedDepthsRefuseQueriesWithTheirMessages)
{
    CDib dib;
    CMessageRecorder recorder;
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(4, 2, 4).Colors(GreyRamp(16)).File()));
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(dib.GetPixel(0, 0), kNoPixel);
    EXPECT_EQ(dib.GetPaletteEntry(0), kNoPixel);
    // The order follows the two calls above: the pixel query has a text of its own, the palette
    // query uses the general one.
    EXPECT_EQ(recorder.Messages(), (std::vector<std::string>{kMsgPixelDepth, kMsgDepth}));

    recorder.Reset();
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(1, 1, 24).ClrUsed(16).Colors(GreyRamp(16)).File()));
    // The file does carry 16 entries, yet at 24 bits a lookup is refused because of the depth,
    // whatever the index.
    EXPECT_EQ(dib.GetPaletteEntry(3), kNoPixel);
    EXPECT_EQ(recorder.Messages(),
              std::vector<std::string>{"GetPaletteEntry: image with 24 bits per pixel has no palette"});
}

// Separates an index too large for the depth, which gives a message, from one that is merely past
// a short table, which is silent.
TEST(Dib, PaletteEntriesAreLittleEndianQuadsWithinTheTable)
{
    CDib dib;
    CMessageRecorder recorder;
    // 0x102030 means red 0x10, green 0x20 and blue 0x30; in the file the blue byte comes first.
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(1, 1, 1).Colors({0x102030, 0xA0B0C0}).File()));
    EXPECT_EQ(dib.GetPaletteEntry(0), 0x102030u);
    EXPECT_EQ(dib.GetPaletteEntry(1), 0xA0B0C0u);
    EXPECT_EQ(dib.GetPalette()[1].red, 0xA0);
    EXPECT_EQ(dib.GetPalette()[1].blue, 0xC0);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(dib.GetPaletteEntry(2), kNoPixel);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"GetPaletteEntry: palette entry out of range"});

    // A 20-entry table has nothing to give at index 20 and beyond, and says nothing about it.
    recorder.Reset();
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(1, 1, 8).ClrUsed(20).Colors(GreyRamp(20)).File()));
    // The grey ramp puts the index in all three channels: 19 is 0x13, and 200 further down is
    // 0xC8.
    EXPECT_EQ(dib.GetPaletteEntry(19), 0x131313u);
    EXPECT_EQ(dib.GetPaletteEntry(20), kNoPixel);
    EXPECT_EQ(dib.GetPaletteEntry(255), kNoPixel);

    // A V5 header: the table follows the 124-byte header.
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(1, 1, 8).InfoSize(124).Colors(GreyRamp()).File()));
    EXPECT_EQ(dib.GetPaletteEntry(200), 0xC8C8C8u);
    EXPECT_TRUE(recorder.Messages().empty());
}

// Reading, clearing and a failed read leave the origin alone, while a successful paste sets it
// back to (0, 0).
TEST(Dib, OriginSurvivesReadAndClear)
{
    CMessageRecorder recorder;
    CDib dib;
    dib.SetOrigin(3, -4);
    ASSERT_TRUE(ReadBytes(dib, GoodFile()));
    dib.Clear();
    EXPECT_EQ(dib.GetOriginX(), 3);
    EXPECT_EQ(dib.GetOriginY(), -4);
    EXPECT_EQ(dib.GetImageSize().cx, 0);
    // Two bytes are too few for a file header, so this read fails.
    EXPECT_FALSE(ReadBytes(dib, {'M', 'B'}));
    EXPECT_EQ(dib.GetOriginX(), 3);

    const std::vector<std::uint8_t> packed = CBmpBuilder(2, 2, 8).Colors(GreyRamp()).PackedDib();
    ASSERT_TRUE(dib.PastePackedDib(packed.data(), packed.size()));
    EXPECT_EQ(dib.GetOriginX(), 0);
    EXPECT_EQ(dib.GetOriginY(), 0);
}

TEST(Dib, ReadsFromAStdStream)
{
    CMessageRecorder recorder;
    CDib dib;
    std::istringstream stream(CBmpBuilder(3, 2, 8).Colors(GreyRamp()).Pixel(2, 1, 99).FileString());
    ASSERT_TRUE(dib.Read(stream));
    EXPECT_EQ(dib.GetPixel(2, 1), 99u);
}

// A file that must be refused, with the single message expected for it.
struct BadFileCase
{
    const char* pszName;
    std::function<std::vector<std::uint8_t>()> build;
    const char* pszMessage;
};

void PrintTo(const BadFileCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// The two headers take 14 + 40 = 54 bytes, so 54 is the smallest offset that leaves room for them.
// An offset of 53 cuts off the last byte of the info header.
std::vector<std::uint8_t> WithOffBits(std::uint32_t nOffBits)
{
    return CBmpBuilder(2, 2, 24).OffBits(nOffBits).File();
}

// The 5 x 4 image at 24 bits has 4 rows of 16 bytes, so cutting 64 bytes removes exactly the
// pixels, and cutting 1 leaves the last row short. At 65536 x 65536 one row of 196608 bytes still
// fits in 32 bits, but all rows together do not.
const BadFileCase kBadFiles[] = {
    {"Empty", [] { return std::vector<std::uint8_t>{}; }, "Error reading header"},
    {"ThirteenBytes", [] { return Cut(GoodFile(), GoodFile().size() - 13); }, "Error reading header"},
    {"SignatureMB", [] { return CBmpBuilder(2, 2, 8).Signature("MB").File(); }, "Invalid bitmap file"},
    {"OffBitsInsideFileHeader", [] { return WithOffBits(10); }, kMsgBadHeader},
    {"OffBitsInsideInfoHeader", [] { return WithOffBits(53); }, kMsgBadHeader},
    {"HeaderBlockBeyondStream", [] { return WithOffBits(0xFFFFFFFF); }, kMsgTruncated},
    {"ColourTableBeyondHeaderBlock", [] { return CBmpBuilder(2, 2, 8).Colors(GreyRamp(16)).File(); }, kMsgBadHeader},
    {"ClrUsedHuge", [] { return CBmpBuilder(2, 2, 8).ClrUsed(0xFFFFFFFF).Colors(GreyRamp()).File(); }, kMsgBadHeader},
    {"MissingPixelRows", [] { return Cut(CBmpBuilder(5, 4, 24).File(), 1); }, kMsgTruncated},
    {"NoPixelsAtAll", [] { return Cut(CBmpBuilder(5, 4, 24).File(), 64); }, kMsgTruncated},
    {"CoreHeader", [] { return CBmpBuilder(2, 2, 24).InfoSize(12).File(); }, "Unsupported bitmap header (OS/2 format)"},
    {"InfoSizeBeyondBlock", [] { return CBmpBuilder(2, 2, 24).InfoSize(200).OffBits(54).File(); }, kMsgBadHeader},
    {"NegativeWidth", [] { return CBmpBuilder(-2, 2, 24).PixelBlock(std::vector<std::uint8_t>(16)).File(); },
     kMsgBadHeader},
    {"MostNegativeHeight", [] { return CBmpBuilder(1, INT32_MIN, 8).PixelBlock({}).Colors(GreyRamp()).File(); },
     kMsgBadHeader},
    {"StrideOverflow", [] { return CBmpBuilder(INT32_MAX, 1, 24).File(); }, "Bitmap too large"},
    {"RowsOverflow", [] { return CBmpBuilder(65536, 65536, 24).File(); }, "Bitmap too large"},
};

class DibBadFile : public testing::TestWithParam<BadFileCase>
{
};

TEST_P(DibBadFile, IsRefusedWithOneMessageAndLeavesNoImage)
{
    const BadFileCase& c = GetParam();
    CMessageRecorder recorder;
    CDib dib;
    // Loading a good image first shows that a refusal also discards what was there. This load must
    // be silent, because the same recorder is compared with a single message below.
    ASSERT_TRUE(ReadBytes(dib, GoodFile()));
    EXPECT_FALSE(ReadBytes(dib, c.build()));
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{c.pszMessage});
    EXPECT_FALSE(dib.HasHeader());
    EXPECT_EQ(dib.GetImageSize().cx, 0);
    EXPECT_EQ(dib.GetImageSize().cy, 0);
    EXPECT_EQ(dib.GetPixelBytes(), 0u);
    EXPECT_EQ(dib.GetColorCount(), 0);
    EXPECT_EQ(dib.GetPixel(0, 0), kNoPixel);
}

INSTANTIATE_TEST_SUITE_P(Dib, DibBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.pszName); });

// For uncompressed images the rows decide the size of the pixel block, within what the file holds.
// Compressed data has no fixed row length, so there the announced size and the end of the stream
// decide.
TEST(Dib, SizesThatUnderstateOrOverstateCompleteRowsAreBounded)
{
    CMessageRecorder recorder;
    CDib dib;
    // biSizeImage too small for the rows of an uncompressed image: the rows are read whole.
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(3, 3, 8).Colors(GreyRamp()).SizeImage(4).Pixel(2, 0, 42).File()));
    // Three pixels pad to 4 bytes and there are three rows, so 12 bytes are needed although the
    // header says 4.
    EXPECT_EQ(dib.GetPixelBytes(), 12u);
    EXPECT_EQ(dib.GetPixel(2, 0), 42u);

    // biSizeImage beyond the end of the file after complete rows: the block ends with the data.
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(3, 3, 8).Colors(GreyRamp()).SizeImage(0xFFFFFFF0).Pixel(1, 2, 9).File()));
    EXPECT_EQ(dib.GetPixelBytes(), 12u);
    EXPECT_EQ(dib.GetPixel(1, 2), 9u);

    // Compressed data is kept as far as the stream goes.
    ASSERT_TRUE(ReadBytes(
        dib, CBmpBuilder(4, 2, 8).Colors(GreyRamp()).Compression(1).SizeImage(100).PixelBlock({4, 7, 0, 1}).File()));
    // The header announces 100 bytes, but only these 4 follow.
    EXPECT_EQ(dib.GetPixelBytes(), 4u);
    EXPECT_TRUE(recorder.Messages().empty());
}

// A stream that throws once it has handed out a given number of bytes.
class CThrowingStream : public CDibStream
{
public:
    CThrowingStream(std::vector<std::uint8_t> bytes, std::size_t nThrowAt)
        : m_bytes(std::move(bytes)), m_nThrowAt(nThrowAt)
    {}
    // Hands out bytes up to the limit and throws on the next call. With a limit of 5, a request
    // for 14 bytes returns 5 and the following one throws. The position never passes the limit or
    // the end of the data, so neither subtraction can wrap.
    std::size_t Read(void* pBuffer, std::size_t nBytes) override
    {
        if (m_nPos >= m_nThrowAt)
            throw std::runtime_error("device error");
        const std::size_t n = std::min({nBytes, m_bytes.size() - m_nPos, m_nThrowAt - m_nPos});
        std::memcpy(pBuffer, m_bytes.data() + m_nPos, n);
        m_nPos += n;
        return n;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_nThrowAt;
    std::size_t m_nPos = 0;
};

TEST(Dib, AnExceptionWhileReadingLeavesAnEmptyImage)
{
    // The file has 14 + 40 + 1024 bytes before the pixels and 5 rows of 8 after them, 1118 in all.
    // The limits 5, 30, 300 and 1108 therefore fall into its four parts in turn.
    const std::vector<std::uint8_t> file = CBmpBuilder(6, 5, 8).Colors(GreyRamp()).Fill(3).File();
    // In the file header, in the header block, in the colour table and in the pixels.
    for (std::size_t nAt : {std::size_t{5}, std::size_t{30}, std::size_t{300}, file.size() - 10})
    {
        SCOPED_TRACE(nAt);
        CMessageRecorder recorder;
        CDib dib;
        ASSERT_TRUE(ReadBytes(dib, GoodFile()));
        CThrowingStream stream(file, nAt);
        EXPECT_FALSE(dib.Read(stream));
        // The exception must not leave Read: it becomes a false result with one message.
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Error reading file (exception thrown)"});
        EXPECT_FALSE(dib.HasHeader());
        EXPECT_EQ(dib.GetPixelBytes(), 0u);
        EXPECT_EQ(dib.GetPixels(), nullptr);
        EXPECT_TRUE(dib.GetPalette().empty());
    }
}

// A refused paste leaves the current image and its origin in place, whereas a refused read empties
// the image.
TEST(Dib, PastesAPackedDibAndRefusesADamagedOne)
{
    CMessageRecorder recorder;
    CDib dib;
    ASSERT_TRUE(ReadBytes(dib, GoodFile()));
    dib.SetOrigin(5, 5);

    // The first entry is an empty vector, whose data pointer may be null. The third holds 10
    // colours where 8 bits without a stated count call for 256.
    const std::vector<std::uint8_t> damaged[] = {
        {},
        Cut(CBmpBuilder(4, 4, 8).Colors(GreyRamp()).PackedDib(), 1), // a row short
        CBmpBuilder(4, 4, 8).Colors(GreyRamp(10)).PackedDib(),       // table short
        CBmpBuilder(4, 4, 24).InfoSize(12).PackedDib(),
    };
    for (const auto& bytes : damaged)
    {
        EXPECT_FALSE(dib.PastePackedDib(bytes.data(), bytes.size()));
        EXPECT_EQ(dib.GetImageSize().cx, 3) << "the current image stays";
        EXPECT_EQ(dib.GetOriginX(), 5);
    }

    const std::vector<std::uint8_t> packed =
        CBmpBuilder(4, 2, 8).ClrUsed(20).Colors(GreyRamp(20)).Pixel(3, 1, 17).PackedDib();
    ASSERT_TRUE(dib.PastePackedDib(packed.data(), packed.size()));
    EXPECT_EQ(dib.GetColorCount(), 20);
    EXPECT_EQ(dib.GetPalette().size(), 20u);
    EXPECT_EQ(dib.GetPixel(3, 1), 17u);
    EXPECT_EQ(dib.GetOriginX(), 0);

    // A 32-bit packed DIB with its bit-field masks: pixels follow the masks.
    CBmpBuilder masked(1, 1, 32);
    // Here the three entries are the channel masks, 12 bytes between the header and the pixels.
    masked.Compression(3).Colors({0xFF0000, 0x00FF00, 0x0000FF}).Pixel(0, 0, 0x11223344);
    const std::vector<std::uint8_t> bitfields = masked.PackedDib();
    ASSERT_TRUE(dib.PastePackedDib(bitfields.data(), bitfields.size()));
    ASSERT_EQ(dib.GetPixelBytes(), 4u);
    // The low byte of 0x11223344 is stored first. Had the masks been taken for pixels, the first
    // byte would be 0x00, from 0xFF0000.
    EXPECT_EQ(dib.GetPixels()[0], 0x44);
    // The one message comes from the 32-bit image, so the refused pastes above were silent.
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"CDib only supports 1, 8 and 24 bits per pixel"});
}

TEST(Dib, PastesABmpFileAsItsPackedDib)
{
    CMessageRecorder recorder;
    CDib dib;
    // A gap between the colour table and the pixels, as bfOffBits allows.
    CBmpBuilder builder(2, 2, 8);
    builder.Colors(GreyRamp());
    // File() is told of the gap but does not write it, so the next line inserts the 6 bytes at
    // offset 1078, where the colour table ends. A paste that ignored the offset would read 0xEE as
    // pixels.
    std::vector<std::uint8_t> file = builder.Pixel(1, 0, 200).OffBits(14 + 40 + 1024 + 6).File();
    file.insert(file.begin() + 14 + 40 + 1024, 6, 0xEE);
    ASSERT_TRUE(dib.PasteBmpFile(file.data(), file.size()));
    EXPECT_EQ(dib.GetPixel(1, 0), 200u);
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
    EXPECT_EQ(dib.GetPaletteEntry(200), 0xC8C8C8u);
    // Twenty bytes hold the file header and only 6 bytes of the info header.
    EXPECT_FALSE(dib.PasteBmpFile(file.data(), 20));
    EXPECT_TRUE(recorder.Messages().empty());
}

// Covers both run-length formats, then an uncompressed image and an oversized page, which are both
// refused silently.
TEST(Dib, ExpandsRunLengthEncodedPixels)
{
    CMessageRecorder recorder;
    CDib dib;
    // RLE8, 5 x 3: bottom line a run and a literal, then a delta, then end of bitmap.
    const std::vector<std::uint8_t> rle8 = {2, 9, 0, 3, 1, 2, 3, 0, // run of two 9s, literal 1 2 3 (padded)
                                            0, 0,                   // end of line
                                            0, 2, 1, 1,             // move right 1 and up 1: line 2, column 1
                                            1, 6, 0, 1};
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(5, 3, 8)
                                   .Colors(GreyRamp())
                                   .Compression(1)
                                   .SizeImage(static_cast<std::uint32_t>(rle8.size()))
                                   .PixelBlock(rle8)
                                   .File()));
    std::vector<std::uint8_t> indexes;
    ASSERT_TRUE(dib.DecodeRle(indexes));
    const std::vector<std::uint8_t> expected = {0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 1, 2, 3};
    EXPECT_EQ(indexes, expected);

    // RLE4, 6 x 1: a run alternates the two nibbles; a literal of 3 nibbles.
    const std::vector<std::uint8_t> rle4 = {3, 0x12, 0, 3, 0x34, 0x50, 0, 1};
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(6, 1, 4)
                                   .Colors(GreyRamp(16))
                                   .Compression(2)
                                   .SizeImage(static_cast<std::uint32_t>(rle4.size()))
                                   .PixelBlock(rle4)
                                   .File()));
    ASSERT_TRUE(dib.DecodeRle(indexes));
    // The run of 3 over 0x12 gives 1 2 1. The literal takes 3, 4 and 5 from 0x34 and 0x50, and the
    // last nibble is padding.
    EXPECT_EQ(indexes, (std::vector<std::uint8_t>{1, 2, 1, 3, 4, 5}));

    ASSERT_TRUE(ReadBytes(dib, GoodFile()));
    EXPECT_FALSE(dib.DecodeRle(indexes));

    // A page of 16385 x 16384 pixels in a few bytes of runs is not expanded.
    ASSERT_TRUE(ReadBytes(
        dib, CBmpBuilder(16385, 16384, 8).Colors(GreyRamp()).Compression(1).SizeImage(2).PixelBlock({0, 1}).File()));
    EXPECT_FALSE(dib.DecodeRle(indexes));
    EXPECT_TRUE(indexes.empty());
    EXPECT_TRUE(recorder.Messages().empty());
}

// One table is reused for several images, because what a call leaves untouched is part of the
// expected result.
TEST(GreyLevels, FollowTheColourTable)
{
    CMessageRecorder recorder;
    CDib dib;
    GreyLevels levels;
    ComputeGreyLevels(dib, levels, true);
    // With no image loaded, all levels are zero.
    EXPECT_EQ(levels, GreyLevels{});

    // 8 bits first, then 1 bit: entries 2 to 255 keep what the 8-bit image left.
    ASSERT_TRUE(
        ReadBytes(dib, CBmpBuilder(1, 1, 8).Colors({0x0A0B0C, 0x102030, 0xFFFFFF, 0x808080}).ClrUsed(4).File()));
    ComputeGreyLevels(dib, levels, false);
    EXPECT_EQ(levels[0], 11); // (10 + 11 + 12) / 3
    EXPECT_EQ(levels[1], 32); // 96 / 3
    EXPECT_EQ(levels[3], 128);
    // Four colours fill levels 0 to 3; a refused lookup gives 255.
    EXPECT_EQ(levels[4], 255) << "a lookup beyond a 4-entry table is refused";
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(1, 1, 1).Colors({0, 0xFFFFFF}).File()));
    ComputeGreyLevels(dib, levels, false);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[1], 255);
    // Level 2 is 255 from the white third colour of the 8-bit image, and level 3 is still its 128.
    // The 1-bit image rewrites levels 0 and 1 only.
    EXPECT_EQ(levels[2], 255);
    EXPECT_EQ(levels[3], 128);
    EXPECT_TRUE(recorder.Messages().empty());

    // 4 bits: each of the 16 lookups is refused with its message.
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(1, 1, 4).Colors(GreyRamp(16)).File()));
    ComputeGreyLevels(dib, levels, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(levels[i], 255);
    // Not written by the 4-bit image: this 255 remains from the 8-bit one, where index 16 was
    // beyond the table.
    EXPECT_EQ(levels[16], 255);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>(16, kMsgDepth));

    // 24 bits: all zero.
    ASSERT_TRUE(ReadBytes(dib, CBmpBuilder(1, 1, 24).File()));
    ComputeGreyLevels(dib, levels, false);
    // The whole table is reset here, so nothing remains from the earlier images.
    EXPECT_EQ(levels, GreyLevels{});
}

} // namespace
