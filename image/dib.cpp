// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"

#include "image/littleendian.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>
#include <utility>

namespace {

DibMessageSink g_dibMessageSink;

// Messages of the bitmap class, shown without an icon.
constexpr const char* kMsgReadingHeader = "Error reading header";
constexpr const char* kMsgInvalidFile = "Invalid bitmap file";
constexpr const char* kMsgException = "Error reading file (exception thrown)";
constexpr const char* kMsgDepth = "CDib only supports 1, 8 and 24 bits per pixel";
constexpr const char* kMsgPixelDepth = "GetPixel: only implemented for 1,8 and 24 bit per pixels";
constexpr const char* kMsgPaletteRange = "GetPaletteEntry: palette entry out of range";
constexpr const char* kMsgPalette24 = "GetPaletteEntry: image with 24 bits per pixel has no palette";
constexpr const char* kMsgTruncated = "Error reading file (file is truncated)";
constexpr const char* kMsgBadHeader = "Invalid bitmap header";
constexpr const char* kMsgCoreHeader = "Unsupported bitmap header (OS/2 format)";
constexpr const char* kMsgTooLarge = "Bitmap too large";

// BITMAPINFOHEADER field offsets.
constexpr std::size_t kBiSize = 0;
constexpr std::size_t kBiWidth = 4;
constexpr std::size_t kBiHeight = 8;
constexpr std::size_t kBiBitCount = 14;
constexpr std::size_t kBiCompression = 16;
constexpr std::size_t kBiSizeImage = 20;
constexpr std::size_t kBiClrUsed = 32;

// Larger pixel blocks are refused: the painter and the pixel arithmetic use 32-bit sizes.
constexpr std::uint64_t kMaxBlockBytes = 0x7FFFFFFF;

// The colour count the header asks for, without messages: biClrUsed, else by bit count.
std::uint64_t QuietColorCount(std::uint32_t nClrUsed, std::uint16_t nBitCount)
{
    if (nClrUsed != 0)
        return nClrUsed;
    switch (nBitCount)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Bytes of header, bit-field masks and colour table at the start of a packed DIB whose header
// block passed CDib::CheckLayout.
std::uint64_t PackedInfoBytes(const std::uint8_t* pInfo)
{
    const std::uint32_t nSize = Le32(pInfo + kBiSize);
    const std::uint64_t nBytes = nSize + 4 * QuietColorCount(Le32(pInfo + kBiClrUsed), Le16(pInfo + kBiBitCount));
    // With a 40-byte header the three bit-field masks follow it, before the pixels.
    if (Le32(pInfo + kBiCompression) == kBiBitFields && nSize == kBmpInfoHeaderBytes)
        return std::max<std::uint64_t>(nBytes, kBmpInfoHeaderBytes + 12);
    return nBytes;
}

std::uint64_t StrideOf(std::uint16_t nBitCount, std::int64_t nWidth)
{
    return (static_cast<std::uint64_t>(nBitCount) * static_cast<std::uint64_t>(nWidth) + 31) / 32 * 4;
}

std::uint64_t AbsHeight(std::int32_t nHeight)
{
    return nHeight < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(nHeight))
                       : static_cast<std::uint64_t>(nHeight);
}

// Fills the buffer from the stream; returns how much arrived before the data ended.
std::size_t ReadFully(CDibStream& stream, std::uint8_t* pBuffer, std::size_t nBytes)
{
    std::size_t nDone = 0;
    while (nDone < nBytes)
    {
        const std::size_t nGot = stream.Read(pBuffer + nDone, nBytes - nDone);
        if (nGot == 0)
            break;
        nDone += nGot;
    }
    return nDone;
}

// Reads up to nWanted bytes into the block, growing it as data arrives, so that a size
// announced by a damaged header costs no more memory than the stream really holds.
std::size_t ReadBlock(CDibStream& stream, std::uint64_t nWanted, std::vector<std::uint8_t>& block)
{
    block.clear();
    std::size_t nStep = 64 * 1024;
    while (block.size() < nWanted)
    {
        const std::size_t nOld = block.size();
        const std::size_t nChunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(nWanted - nOld, std::max(nStep, nOld)));
        block.resize(nOld + nChunk);
        const std::size_t nGot = ReadFully(stream, block.data() + nOld, nChunk);
        block.resize(nOld + nGot);
        if (nGot < nChunk)
            break;
    }
    return block.size();
}

} // namespace

DibMessageSink SetDibMessageSink(DibMessageSink sink)
{
    return std::exchange(g_dibMessageSink, std::move(sink));
}

void DibMessage(const char* pszText)
{
    if (g_dibMessageSink)
        g_dibMessageSink(pszText);
    else
        std::cerr << pszText << '\n';
}

CMemoryDibStream::CMemoryDibStream(const void* pData, std::size_t nBytes)
    : m_pData(static_cast<const std::uint8_t*>(pData)), m_nBytes(pData ? nBytes : 0)
{}

std::size_t CMemoryDibStream::Read(void* pBuffer, std::size_t nBytes)
{
    const std::size_t nCount = std::min(nBytes, m_nBytes - m_nPos);
    if (nCount != 0)
        std::memcpy(pBuffer, m_pData + m_nPos, nCount);
    m_nPos += nCount;
    return nCount;
}

std::size_t CStdDibStream::Read(void* pBuffer, std::size_t nBytes)
{
    m_stream.read(static_cast<char*>(pBuffer), static_cast<std::streamsize>(nBytes));
    return static_cast<std::size_t>(m_stream.gcount());
}

CDib::CDib() = default;

CDib::~CDib()
{
    Clear();
}

void CDib::Clear()
{
    std::vector<std::uint8_t>().swap(m_info);
    std::vector<std::uint8_t>().swap(m_pixels);
    std::vector<DibPaletteEntry>().swap(m_palette);
    m_nColorOffset = 0;
    m_nStride = 0;
    m_nPixelBytes = 0;
    m_nColors = 0;
    m_bTopDown = false;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBitCount = 0;
}

std::uint32_t CDib::HeaderU32(std::size_t nOffset) const
{
    return m_info.size() >= nOffset + 4 ? Le32(m_info.data() + nOffset) : 0;
}

std::int32_t CDib::HeaderI32(std::size_t nOffset) const
{
    return static_cast<std::int32_t>(HeaderU32(nOffset));
}

std::uint16_t CDib::HeaderU16(std::size_t nOffset) const
{
    return m_info.size() >= nOffset + 2 ? Le16(m_info.data() + nOffset) : 0;
}

std::uint16_t CDib::GetBitCount() const
{
    return HeaderU16(kBiBitCount);
}

std::uint32_t CDib::GetCompression() const
{
    return HeaderU32(kBiCompression);
}

std::uint32_t CDib::ImageHeight() const
{
    return static_cast<std::uint32_t>(AbsHeight(HeaderI32(kBiHeight)));
}

std::size_t CDib::GetTableEntries() const
{
    return m_info.size() > m_nColorOffset ? (m_info.size() - m_nColorOffset) / 4 : 0;
}

DibLayoutError CDib::CheckLayout(const std::uint8_t* pInfo, std::size_t nInfoBytes)
{
    if (!pInfo || nInfoBytes < kBmpInfoHeaderBytes)
        return DibLayoutError::ShortHeader;
    const std::uint32_t nSize = Le32(pInfo + kBiSize);
    if (nSize < kBmpInfoHeaderBytes)
        return DibLayoutError::CoreHeader;
    if (nSize > nInfoBytes)
        return DibLayoutError::BadSize;
    const auto nWidth = static_cast<std::int32_t>(Le32(pInfo + kBiWidth));
    const auto nHeight = static_cast<std::int32_t>(Le32(pInfo + kBiHeight));
    // A negative width has no meaning; the most negative height has no positive counterpart.
    if (nWidth < 0 || nHeight == std::numeric_limits<std::int32_t>::min())
        return DibLayoutError::BadSize;
    const std::uint16_t nBitCount = Le16(pInfo + kBiBitCount);
    const std::uint64_t nStride = StrideOf(nBitCount, nWidth);
    if (nStride > kMaxBlockBytes || nStride * AbsHeight(nHeight) > kMaxBlockBytes)
        return DibLayoutError::TooLarge;
    // Up to 8 bits the pixels are indexes, so the colour table must lie inside the header
    // block. Deeper pixels carry their own colour; a table announced but missing there only
    // shortens the palette.
    const std::uint64_t nColors = QuietColorCount(Le32(pInfo + kBiClrUsed), nBitCount);
    if (nBitCount <= 8 && nSize + 4 * nColors > nInfoBytes)
        return DibLayoutError::BadSize;
    return DibLayoutError::None;
}

void CDib::ReportLayoutError(DibLayoutError error) const
{
    switch (error)
    {
    case DibLayoutError::None: break;
    case DibLayoutError::ShortHeader: DibMessage(kMsgBadHeader); break;
    case DibLayoutError::CoreHeader: DibMessage(kMsgCoreHeader); break;
    case DibLayoutError::BadSize: DibMessage(kMsgBadHeader); break;
    case DibLayoutError::TooLarge: DibMessage(kMsgTooLarge); break;
    }
}

void CDib::DeriveLayout()
{
    const std::uint32_t nSize = HeaderU32(kBiSize);
    // Longer headers (V4, V5) are followed by the colour table; never point past the block.
    m_nColorOffset = std::min<std::size_t>(std::max<std::size_t>(nSize, kBmpInfoHeaderBytes), m_info.size());
    const std::int32_t nWidth = std::max(HeaderI32(kBiWidth), 0);
    const std::int32_t nHeight = HeaderI32(kBiHeight);
    m_bTopDown = nHeight < 0;
    m_nWidth = nWidth;
    m_nHeight = static_cast<std::int32_t>(std::min<std::uint64_t>(AbsHeight(nHeight), 0x7FFFFFFF));
    m_nBitCount = GetBitCount();
    const std::uint64_t nStride = std::min<std::uint64_t>(StrideOf(GetBitCount(), nWidth), kMaxBlockBytes);
    m_nStride = static_cast<std::int32_t>(nStride);
    const std::uint64_t nRows = std::min<std::uint64_t>(nStride * AbsHeight(nHeight), kMaxBlockBytes);
    const std::uint32_t nSizeImage = HeaderU32(kBiSizeImage);
    m_nPixelBytes = nSizeImage != 0 ? nSizeImage : static_cast<std::uint32_t>(nRows);
    // Uncompressed rows are always stride x height bytes; a smaller biSizeImage is a writer's
    // mistake, and honouring it would leave the last rows outside the block.
    if (GetCompression() == kBiRgb && m_nPixelBytes < nRows)
        m_nPixelBytes = static_cast<std::uint32_t>(nRows);
}

void CDib::CountColors(std::uint16_t nBitCount)
{
    const std::uint32_t nClrUsed = HeaderU32(kBiClrUsed);
    if (HasHeader() && nClrUsed != 0)
    {
        m_nColors = static_cast<std::int32_t>(std::min<std::uint32_t>(nClrUsed, 0x7FFFFFFF));
        return;
    }
    switch (nBitCount)
    {
    case 1: m_nColors = 2; break;
    case 4: m_nColors = 16; break;
    case 8: m_nColors = 256; break;
    case 24: m_nColors = 0; break;
    default: DibMessage(kMsgDepth); break;
    }
}

bool CDib::BuildPalette()
{
    if (m_nColors <= 0)
        return false;
    // Only entries the header block really holds; the layout check makes that all of them.
    const std::size_t nCount = std::min<std::size_t>(static_cast<std::size_t>(m_nColors), GetTableEntries());
    std::vector<DibPaletteEntry> palette(nCount);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        const std::uint8_t* pQuad = m_info.data() + m_nColorOffset + 4 * i; // blue, green, red, reserved
        palette[i] = DibPaletteEntry{pQuad[2], pQuad[1], pQuad[0], 0};
    }
    m_palette = std::move(palette);
    return true;
}

bool CDib::ReadBody(CDibStream& stream, std::uint32_t nOffBits)
{
    const std::uint64_t nInfoBytes = static_cast<std::uint64_t>(nOffBits) - kBmpFileHeaderBytes;
    if (ReadBlock(stream, nInfoBytes, m_info) < nInfoBytes)
    {
        Clear();
        DibMessage(kMsgTruncated);
        return false;
    }
    const DibLayoutError error = CheckLayout(m_info.data(), m_info.size());
    if (error != DibLayoutError::None)
    {
        Clear();
        ReportLayoutError(error);
        return false;
    }
    DeriveLayout();

    const std::size_t nGot = ReadBlock(stream, m_nPixelBytes, m_pixels);
    if (nGot < m_nPixelBytes)
    {
        const std::uint64_t nRows = static_cast<std::uint64_t>(m_nStride) * ImageHeight();
        // A short tail after complete rows is harmless (biSizeImage counted a few bytes too
        // many); missing rows are not. Compressed data is kept as far as it goes: its decoder
        // stops at the end of the block.
        if (GetCompression() == kBiRgb && nGot < nRows)
        {
            Clear();
            DibMessage(kMsgTruncated);
            return false;
        }
        m_nPixelBytes = static_cast<std::uint32_t>(nGot);
    }
    return true;
}

bool CDib::Read(CDibStream& stream)
{
    Clear();
    try
    {
        std::uint8_t fileHeader[kBmpFileHeaderBytes];
        if (ReadFully(stream, fileHeader, sizeof fileHeader) < sizeof fileHeader)
        {
            DibMessage(kMsgReadingHeader);
            return false;
        }
        if (Le16(fileHeader) != kBmpSignature)
        {
            DibMessage(kMsgInvalidFile);
            return false;
        }
        const std::uint32_t nOffBits = Le32(fileHeader + 10);
        // The pixels cannot start inside the file header or the info header.
        if (nOffBits < kBmpFileHeaderBytes + kBmpInfoHeaderBytes)
        {
            DibMessage(kMsgBadHeader);
            return false;
        }
        if (!ReadBody(stream, nOffBits))
            return false;
    }
    catch (...)
    {
        // A half-read image is never kept: the queries would see blocks the header does not
        // describe.
        Clear();
        DibMessage(kMsgException);
        return false;
    }
    CountColors(GetBitCount());
    BuildPalette();
    return true;
}

bool CDib::Read(std::istream& stream)
{
    CStdDibStream reader(stream);
    return Read(reader);
}

bool CDib::PastePackedDib(const std::uint8_t* pData, std::size_t nBytes)
{
    if (CheckLayout(pData, nBytes) != DibLayoutError::None)
        return false;
    const std::uint16_t nBitCount = Le16(pData + kBiBitCount);
    const std::uint32_t nCompression = Le32(pData + kBiCompression);
    const std::uint64_t nInfoBytes = PackedInfoBytes(pData);
    if (nInfoBytes > nBytes)
        return false;

    CDib copy;
    copy.m_info.assign(pData, pData + nInfoBytes);
    copy.DeriveLayout();
    const std::size_t nAvailable = nBytes - static_cast<std::size_t>(nInfoBytes);
    const std::uint64_t nRows = static_cast<std::uint64_t>(copy.m_nStride) * copy.ImageHeight();
    if (nCompression == kBiRgb && nAvailable < nRows)
        return false;
    const std::size_t nPixelBytes = std::min<std::size_t>(copy.m_nPixelBytes, nAvailable);
    copy.m_pixels.assign(pData + nInfoBytes, pData + nInfoBytes + nPixelBytes);

    Clear();
    m_info = std::move(copy.m_info);
    CountColors(nBitCount); // from the pasted header's biClrUsed, as for a file
    DeriveLayout();
    BuildPalette();
    m_pixels = std::move(copy.m_pixels);
    m_nPixelBytes = static_cast<std::uint32_t>(m_pixels.size());
    m_nOriginX = 0;
    m_nOriginY = 0;
    return true;
}

bool CDib::PasteBmpFile(const std::uint8_t* pData, std::size_t nBytes)
{
    if (!pData || nBytes < kBmpFileHeaderBytes + kBmpInfoHeaderBytes || Le16(pData) != kBmpSignature)
        return false;
    const std::uint32_t nOffBits = Le32(pData + 10);
    if (nOffBits < kBmpFileHeaderBytes + kBmpInfoHeaderBytes || nOffBits > nBytes)
        return false;
    const std::uint8_t* pInfo = pData + kBmpFileHeaderBytes;
    const std::size_t nInfoAvailable = nOffBits - kBmpFileHeaderBytes;
    if (CheckLayout(pInfo, nInfoAvailable) != DibLayoutError::None)
        return false;
    const std::uint64_t nInfoBytes = PackedInfoBytes(pInfo);
    if (nInfoBytes > nInfoAvailable)
        return false;
    std::vector<std::uint8_t> packed(pInfo, pInfo + nInfoBytes);
    packed.insert(packed.end(), pData + nOffBits, pData + nBytes);
    return PastePackedDib(packed.data(), packed.size());
}

bool CDib::DecodeRle(std::vector<std::uint8_t>& indexes) const
{
    indexes.clear();
    const std::uint16_t nBitCount = GetBitCount();
    const std::uint32_t nCompression = GetCompression();
    const bool bRle8 = nCompression == 1 && nBitCount == 8;
    const bool bRle4 = nCompression == 2 && nBitCount == 4;
    if (!bRle8 && !bRle4)
        return false;
    const DibSize size = GetImageSize();
    const auto nWidth = static_cast<std::size_t>(size.cx);
    const auto nHeight = static_cast<std::size_t>(size.cy);
    // A few bytes of runs can announce a page of gigapixels; expanding it would cost that
    // much memory at every repaint.
    if (static_cast<std::uint64_t>(nWidth) * nHeight > kMaxRlePixels)
        return false;
    indexes.assign(nWidth * nHeight, 0);

    // Runs fill the stored lines from the bottom one up; every write is checked against the
    // image, every read against the block.
    std::size_t nPos = 0;
    std::size_t x = 0;
    std::size_t nLine = 0;
    const std::size_t nEnd = m_pixels.size();
    auto put = [&](std::uint8_t nIndex) {
        if (x < nWidth && nLine < nHeight)
            indexes[(m_bTopDown ? nLine : nHeight - 1 - nLine) * nWidth + x] = nIndex;
        ++x;
    };
    while (nPos + 1 < nEnd && nLine < nHeight)
    {
        const std::uint8_t nCount = m_pixels[nPos];
        const std::uint8_t nValue = m_pixels[nPos + 1];
        nPos += 2;
        if (nCount != 0)
        {
            for (unsigned i = 0; i < nCount && x < nWidth; ++i)
                put(bRle8 ? nValue : static_cast<std::uint8_t>(i % 2 == 0 ? nValue >> 4 : nValue & 0x0F));
            continue;
        }
        if (nValue == 0) // end of line
        {
            x = 0;
            ++nLine;
        }
        else if (nValue == 1) // end of bitmap
        {
            break;
        }
        else if (nValue == 2) // move right and up
        {
            if (nPos + 1 >= nEnd)
                break;
            x += m_pixels[nPos];
            nLine += m_pixels[nPos + 1];
            nPos += 2;
        }
        else // literal pixels, padded to a 16-bit boundary
        {
            const std::size_t nBytes = bRle8 ? nValue : (nValue + 1u) / 2;
            for (unsigned i = 0; i < nValue && x < nWidth; ++i)
            {
                const std::size_t nByte = nPos + (bRle8 ? i : i / 2);
                if (nByte >= nEnd)
                    break;
                const std::uint8_t b = m_pixels[nByte];
                put(bRle8 ? b : static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F));
            }
            nPos += (nBytes + 1) & ~static_cast<std::size_t>(1);
        }
    }
    return true;
}

DibSize CDib::GetImageSize() const
{
    if (!HasHeader())
        return DibSize{0, 0};
    return DibSize{std::max(HeaderI32(kBiWidth), 0), static_cast<std::int32_t>(ImageHeight())};
}

void CDib::SetOrigin(std::int32_t x, std::int32_t y)
{
    m_nOriginX = x;
    m_nOriginY = y;
}

void CDib::GetPixelRow(std::int32_t x, std::int32_t y, std::int32_t nCount, std::uint32_t* pValues) const
{
    if (nCount <= 0)
        return;
    const std::int64_t nColumn = static_cast<std::int64_t>(x) + m_nOriginX;
    const std::int64_t nRow = static_cast<std::int64_t>(y) + m_nOriginY;
    const bool bInside = HasHeader() && nColumn >= 0 && nColumn + nCount <= m_nWidth && nRow >= 0 && nRow < m_nHeight &&
                         (m_nBitCount == 1 || m_nBitCount == 8 || m_nBitCount == 24);
    const std::int64_t nLine = m_bTopDown ? nRow : m_nHeight - 1 - nRow;
    const std::uint64_t nRowStart =
        bInside ? static_cast<std::uint64_t>(nLine) * static_cast<std::uint64_t>(m_nStride) : 0;
    const std::uint64_t nRowEnd = nRowStart + (static_cast<std::uint64_t>(nColumn + nCount) * m_nBitCount + 7) / 8;
    // The edges of the image, a short pixel block and other depths: pixel by pixel.
    if (!bInside || nRowEnd > m_pixels.size())
    {
        for (std::int32_t i = 0; i < nCount; ++i)
            pValues[i] = GetPixel(static_cast<std::int32_t>(x + static_cast<std::int64_t>(i)), y);
        return;
    }
    const std::uint8_t* pRow = m_pixels.data() + nRowStart;
    const auto nFirst = static_cast<std::uint64_t>(nColumn);
    switch (m_nBitCount)
    {
    case 1:
        for (std::int32_t i = 0; i < nCount; ++i)
        {
            const std::uint64_t nCol = nFirst + static_cast<std::uint64_t>(i);
            pValues[i] = (pRow[nCol / 8] & (0x80u >> (nCol % 8))) ? 1u : 0u;
        }
        break;
    case 8:
        for (std::int32_t i = 0; i < nCount; ++i)
            pValues[i] = pRow[nFirst + static_cast<std::uint64_t>(i)];
        break;
    default: // 24
        for (std::int32_t i = 0; i < nCount; ++i)
        {
            const std::uint8_t* p = pRow + 3 * (nFirst + static_cast<std::uint64_t>(i)); // blue, green, red
            pValues[i] = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                         static_cast<std::uint32_t>(p[2]) << 16;
        }
        break;
    }
}

std::uint32_t CDib::GetPixel(std::int32_t x, std::int32_t y) const
{
    if (!HasHeader())
        return kNoPixel;
    const DibSize size{m_nWidth, m_nHeight};
    // 64-bit sums: an origin near the 32-bit limits must not wrap into the image.
    const std::int64_t nColumn = static_cast<std::int64_t>(x) + m_nOriginX;
    if (nColumn < 0 || nColumn >= size.cx)
        return kNoPixel;
    const std::int64_t nRow = static_cast<std::int64_t>(y) + m_nOriginY;
    if (nRow < 0 || nRow >= size.cy)
        return kNoPixel;
    const std::int64_t nLine = m_bTopDown ? nRow : size.cy - 1 - nRow;
    const std::uint64_t nRowStart = static_cast<std::uint64_t>(nLine) * static_cast<std::uint64_t>(m_nStride);
    const auto nCol = static_cast<std::uint64_t>(nColumn);
    switch (m_nBitCount)
    {
    case 1: {
        const std::uint64_t nOffset = nRowStart + nCol / 8;
        if (nOffset >= m_pixels.size())
            return kNoPixel;
        return (m_pixels[nOffset] & (0x80u >> (nCol % 8))) ? 1u : 0u;
    }
    case 8: {
        const std::uint64_t nOffset = nRowStart + nCol;
        if (nOffset >= m_pixels.size())
            return kNoPixel;
        return m_pixels[nOffset];
    }
    case 24: {
        const std::uint64_t nOffset = nRowStart + 3 * nCol;
        if (nOffset + 3 > m_pixels.size())
            return kNoPixel;
        const std::uint8_t* p = m_pixels.data() + nOffset; // blue, green, red
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16;
    }
    default: DibMessage(kMsgPixelDepth); return kNoPixel;
    }
}

std::uint32_t CDib::GetPaletteEntry(std::uint8_t nIndex) const
{
    if (!HasHeader())
        return kNoPixel;
    switch (GetBitCount())
    {
    case 1:
        if (nIndex > 1)
        {
            DibMessage(kMsgPaletteRange);
            return kNoPixel;
        }
        break;
    case 8: break;
    case 24: DibMessage(kMsgPalette24); return kNoPixel;
    default: DibMessage(kMsgDepth); return kNoPixel;
    }
    // A table shorter than the depth allows has no entry to give.
    if (nIndex >= m_nColors || nIndex >= GetTableEntries())
        return kNoPixel;
    return Le32(m_info.data() + m_nColorOffset + 4 * static_cast<std::size_t>(nIndex));
}
