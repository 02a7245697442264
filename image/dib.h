// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page image: one device-independent bitmap (BMP/DIB layout) held in memory, read from a
// BMP file or a packed DIB, with single-pixel and colour-table access. Standard library only;
// drawing and the clipboard live in glyra_imageqt (dib_qt.cpp) and are declared here with
// forward declarations so that this header needs no Qt.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

class QPainter;

// Where the image core's messages go. The user-interface edge installs a sink that shows the
// text in a message box captioned with the application name and no icon; without one the text
// goes to standard error. Returns the sink it replaces.
using DibMessageSink = std::function<void(const std::string& strText)>;
DibMessageSink SetDibMessageSink(DibMessageSink sink);

// Reports one message through the installed sink.
void DibMessage(const char* pszText);

// A readable byte stream. Read returns how many bytes it stored (fewer than asked only at the
// end of the data) and may throw; CDib::Read turns an exception into a message.
class CDibStream
{
public:
    virtual ~CDibStream() = default;
    virtual std::size_t Read(void* pBuffer, std::size_t nBytes) = 0;
};

// A stream over bytes held by the caller, who keeps them alive while it is read.
class CMemoryDibStream : public CDibStream
{
public:
    CMemoryDibStream(const void* pData, std::size_t nBytes);
    std::size_t Read(void* pBuffer, std::size_t nBytes) override;

private:
    const std::uint8_t* m_pData;
    std::size_t m_nBytes;
    std::size_t m_nPos = 0;
};

// A stream over a std::istream (opened in binary mode). Exceptions the istream is set to throw
// pass through.
class CStdDibStream : public CDibStream
{
public:
    explicit CStdDibStream(std::istream& stream) : m_stream(stream) {}
    std::size_t Read(void* pBuffer, std::size_t nBytes) override;

private:
    std::istream& m_stream;
};

// One entry of the palette the painter uses.
struct DibPaletteEntry
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t flags; // always 0
};

// Sizes of the BMP structures.
inline constexpr std::size_t kBmpFileHeaderBytes = 14;
inline constexpr std::size_t kBmpInfoHeaderBytes = 40;
inline constexpr std::uint16_t kBmpSignature = 0x4D42; // "BM"
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiBitFields = 3;

// Returned by the pixel and colour-table queries when there is no value.
inline constexpr std::uint32_t kNoPixel = 0xFFFFFFFF;

// Image size in pixels.
struct DibSize
{
    std::int32_t cx;
    std::int32_t cy;
};

// Why a header was refused before anything was kept.
enum class DibLayoutError
{
    None,
    ShortHeader, // the header block cannot hold a BITMAPINFOHEADER
    CoreHeader,  // biSize below 40: an OS/2 header, not a BITMAPINFOHEADER
    BadSize,     // negative width, or biSize or the colour table beyond the header block
    TooLarge,    // stride or pixel-row arithmetic beyond 2 GB
};

class CDib
{
public:
    CDib();
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Frees the header block, the pixel block and the palette. The origin is kept.
    void Clear();

    // Replaces the image with the BMP read from the stream, which is positioned at the file
    // header. The previous image is discarded first. Returns false, with a message and an
    // empty image, when the file cannot be used; returns true, after a message, for a depth
    // that gets no colour table. The origin is kept.
    bool Read(CDibStream& stream);
    bool Read(std::istream& stream);

    // Replaces the image with a packed DIB (header, colour table, pixels), the clipboard's
    // format. Returns false and keeps the current image when the data is no usable DIB.
    // Sets the origin to (0, 0). An allocation failure throws std::bad_alloc and keeps the
    // current image.
    bool PastePackedDib(const std::uint8_t* pData, std::size_t nBytes);

    // Replaces the image with a BMP file held in memory, used as a packed DIB: its header and
    // colour table, then its pixels from bfOffBits on. Otherwise as PastePackedDib.
    bool PasteBmpFile(const std::uint8_t* pData, std::size_t nBytes);

    // Replaces the image with the clipboard's bitmap: its "image/bmp" data used as a packed
    // DIB, or else its image as a 24-bit bottom-up DIB. Returns false and keeps the current
    // image when the clipboard holds no image. Needs glyra_imageqt and a QGuiApplication.
    bool PasteFromClipboard();

    // Draws the image into the destination rectangle: unscaled when its size equals the
    // image's, else the whole image stretched over it. Returns the scan lines drawn, 0 when
    // empty or when nothing could be drawn. Needs glyra_imageqt.
    int Paint(QPainter& painter, int nLeft, int nTop, int nRight, int nBottom, int nSourceX, int nSourceY) const;

    // Width and height in pixels; (0, 0) when empty. A top-down bitmap reports its height as
    // a positive number.
    DibSize GetImageSize() const;

    // The origin that GetPixel adds to its arguments.
    void SetOrigin(std::int32_t x, std::int32_t y);
    std::int32_t GetOriginX() const { return m_nOriginX; }
    std::int32_t GetOriginY() const { return m_nOriginY; }

    // Pixel at (x + origin x, y + origin y), rows counted from the top: a colour-table index at
    // 1 and 8 bits, 0x00RRGGBB at 24 bits. kNoPixel silently outside the image; kNoPixel with
    // a message for other depths.
    std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
    // GetPixel of the nCount pixels from (x, y) rightwards, into pValues: the same values,
    // messages included, read a row at a time.
    void GetPixelRow(std::int32_t x, std::int32_t y, std::int32_t nCount, std::uint32_t* pValues) const;

    // Colour-table entry: blue in bits 0-7, green 8-15, red 16-23, the reserved byte 24-31.
    // kNoPixel, with a message, for an index above 1 at 1 bit and for depths other than 1 and
    // 8; kNoPixel silently for an index the table does not hold.
    std::uint32_t GetPaletteEntry(std::uint8_t nIndex) const;

    // Sets m_nColors from biClrUsed, or from the bit count when biClrUsed is 0 (with a message
    // for a depth that has no rule).
    void CountColors(std::uint16_t nBitCount);

    // Sets the pixel-block size, the colour-table position and the stride from the header.
    void DeriveLayout();

    // Builds the painter's palette from the colour table; false when there are no colours.
    bool BuildPalette();

    // Header access for the capture and the painter; 0 when empty.
    bool HasHeader() const { return !m_info.empty(); }
    std::uint16_t GetBitCount() const;
    std::uint32_t GetCompression() const;
    bool IsTopDown() const { return m_bTopDown; }
    std::int32_t GetColorCount() const { return m_nColors; }
    std::int32_t GetStride() const { return m_nStride; }
    std::uint32_t GetPixelBytes() const { return m_nPixelBytes; }
    const std::uint8_t* GetInfo() const { return m_info.empty() ? nullptr : m_info.data(); }
    std::size_t GetInfoBytes() const { return m_info.size(); }
    const std::uint8_t* GetPixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const std::vector<DibPaletteEntry>& GetPalette() const { return m_palette; }
    // Byte offset of the colour table in the header block: 40, or biSize for longer headers.
    std::size_t GetColorOffset() const { return m_nColorOffset; }
    // Colour-table entries the header block actually holds from GetColorOffset on.
    std::size_t GetTableEntries() const;

    // Expands run-length encoded pixels (biCompression 1 at 8 bits, 2 at 4 bits) to one
    // colour-table index per pixel, width x height, top row first; pixels the data does not
    // reach are 0. False, leaving indexes empty, for any other image and for one of more than
    // kMaxRlePixels pixels.
    static constexpr std::uint64_t kMaxRlePixels = std::uint64_t{1} << 28;
    bool DecodeRle(std::vector<std::uint8_t>& indexes) const;

    // Checks a header block (BITMAPINFOHEADER and what follows it) before it is kept.
    static DibLayoutError CheckLayout(const std::uint8_t* pInfo, std::size_t nInfoBytes);

private:
    std::uint32_t HeaderU32(std::size_t nOffset) const;
    std::int32_t HeaderI32(std::size_t nOffset) const;
    std::uint16_t HeaderU16(std::size_t nOffset) const;
    std::uint32_t ImageHeight() const;
    bool ReadBody(CDibStream& stream, std::uint32_t nOffBits);
    void ReportLayoutError(DibLayoutError error) const;

    std::vector<std::uint8_t> m_info; // BITMAPINFOHEADER, colour table, any gap bytes
    std::size_t m_nColorOffset = 0;   // where the colour table starts in m_info
    std::int32_t m_nOriginX = 0;
    std::int32_t m_nOriginY = 0;
    std::vector<std::uint8_t> m_pixels; // rows as stored, each padded to 4 bytes
    std::int32_t m_nStride = 0;
    std::uint32_t m_nPixelBytes = 0;
    std::int32_t m_nColors = 0;
    std::vector<DibPaletteEntry> m_palette;
    bool m_bTopDown = false;
    // Copies of biWidth, |biHeight| and biBitCount made by DeriveLayout for the pixel queries.
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::uint16_t m_nBitCount = 0;
};
