// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/imageformat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

bool StartsWith(const std::uint8_t* pData, std::size_t nBytes, std::string_view prefix)
{
    return nBytes >= prefix.size() && std::memcmp(pData, prefix.data(), prefix.size()) == 0;
}

bool IsPnmSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Sequential reading over a byte source, a block at a time: the JPEG check reads a whole file
// byte by byte.
class CByteCursor
{
public:
    explicit CByteCursor(CByteSource& source, std::uint64_t nStart = 0) : m_source(source), m_nPos(nStart) {}

    // The next byte, or -1 at the end of the data.
    int Next()
    {
        if (m_nPos >= m_nBufferStart + m_nBufferBytes || m_nPos < m_nBufferStart)
        {
            m_nBufferStart = m_nPos;
            m_nBufferBytes = m_source.ReadAt(m_nPos, m_buffer.data(), m_buffer.size());
            if (m_nBufferBytes == 0)
                return -1;
        }
        return m_buffer[static_cast<std::size_t>(m_nPos++ - m_nBufferStart)];
    }

    // Moves nBytes ahead; false when that passes the end of the data.
    bool Skip(std::uint64_t nBytes)
    {
        if (nBytes > m_source.Size() - std::min(m_nPos, m_source.Size()))
            return false;
        m_nPos += nBytes;
        return true;
    }

    std::uint64_t Pos() const { return m_nPos; }

private:
    CByteSource& m_source;
    std::uint64_t m_nPos;
    std::array<std::uint8_t, 64 * 1024> m_buffer{};
    std::uint64_t m_nBufferStart = 0;
    std::size_t m_nBufferBytes = 0;
};

std::uint32_t Be32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The CRC-32 of PNG chunks (ISO 3309), continued from nCrc over the bytes.
std::uint32_t Crc32(std::uint32_t nCrc, const std::uint8_t* p, std::size_t nBytes)
{
    static const auto s_table = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    for (std::size_t i = 0; i < nBytes; ++i)
        nCrc = s_table[(nCrc ^ p[i]) & 0xFF] ^ (nCrc >> 8);
    return nCrc;
}

DataEnd CheckPng(CByteSource& source)
{
    // Chunks follow the 8-byte signature: length, type, data, CRC, up to IEND. The CRCs are
    // checked here so that a damaged file is told before libpng prints its own complaint.
    std::uint64_t nPos = 8;
    const std::uint64_t nSize = source.Size();
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;)
    {
        std::uint8_t head[8];
        if (source.ReadAt(nPos, head, sizeof head) < sizeof head)
            return DataEnd::EndsEarly;
        const std::uint32_t nLength = Be32(head);
        if (nLength > 0x7FFFFFFF) // the format's own limit: no chunk is longer
            return DataEnd::Unknown;
        const std::uint64_t nNext = nPos + 12 + nLength;
        if (nNext > nSize)
            return DataEnd::EndsEarly;
        // Over the type and the data.
        std::uint32_t nCrc = Crc32(0xFFFFFFFF, head + 4, 4);
        for (std::uint64_t nDone = 0; nDone < nLength;)
        {
            const std::size_t nChunk =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), nLength - nDone));
            if (source.ReadAt(nPos + 8 + nDone, buffer.data(), nChunk) < nChunk)
                return DataEnd::EndsEarly;
            nCrc = Crc32(nCrc, buffer.data(), nChunk);
            nDone += nChunk;
        }
        std::uint8_t stored[4];
        if (source.ReadAt(nPos + 8 + nLength, stored, sizeof stored) < sizeof stored)
            return DataEnd::EndsEarly;
        // libpng skips an ancillary chunk (lower-case first letter) whose CRC is wrong.
        const bool bCritical = (head[4] & 0x20) == 0;
        if (bCritical && (nCrc ^ 0xFFFFFFFF) != Be32(stored))
            return DataEnd::Damaged;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return DataEnd::Complete;
        nPos = nNext;
    }
}

bool IsStandaloneMarker(int nMarker)
{
    return nMarker == 0x01 || (nMarker >= 0xD0 && nMarker <= 0xD7);
}

DataEnd CheckJpeg(CByteSource& source)
{
    CByteCursor cursor(source);
    if (cursor.Next() != 0xFF || cursor.Next() != 0xD8)
        return DataEnd::Unknown;
    int nPending = -1; // a marker found at the end of compressed data
    for (;;)
    {
        int nMarker = nPending;
        nPending = -1;
        if (nMarker < 0)
        {
            const int c = cursor.Next();
            if (c < 0)
                return DataEnd::EndsEarly;
            if (c != 0xFF)
                return DataEnd::Unknown; // something other than a marker between segments
            do
                nMarker = cursor.Next();
            while (nMarker == 0xFF); // fill bytes
            if (nMarker < 0)
                return DataEnd::EndsEarly;
        }
        if (nMarker == 0xD9) // end of image
            return DataEnd::Complete;
        if (IsStandaloneMarker(nMarker))
            continue;
        if (nMarker == 0x00)
            return DataEnd::Unknown;
        const int nHigh = cursor.Next();
        const int nLow = cursor.Next();
        if (nLow < 0)
            return DataEnd::EndsEarly;
        const int nLength = nHigh << 8 | nLow;
        if (nLength < 2)
            return DataEnd::Unknown;
        if (!cursor.Skip(static_cast<std::uint64_t>(nLength - 2)))
            return DataEnd::EndsEarly;
        if (nMarker != 0xDA)
            continue;
        // Compressed data follows a start of scan; inside it FF is always followed by 00 or a
        // restart marker, so the next other marker ends it.
        for (;;)
        {
            const int b = cursor.Next();
            if (b < 0)
                return DataEnd::EndsEarly;
            if (b != 0xFF)
                continue;
            int nNext;
            do
                nNext = cursor.Next();
            while (nNext == 0xFF);
            if (nNext < 0)
                return DataEnd::EndsEarly;
            if (nNext == 0x00 || (nNext >= 0xD0 && nNext <= 0xD7))
                continue;
            nPending = nNext;
            break;
        }
    }
}

// Skips a GIF's data sub-blocks up to their terminator; false when the data ends first.
bool SkipGifSubBlocks(CByteCursor& cursor)
{
    for (;;)
    {
        const int nLength = cursor.Next();
        if (nLength < 0)
            return false;
        if (nLength == 0)
            return true;
        if (!cursor.Skip(static_cast<std::uint64_t>(nLength)))
            return false;
    }
}

DataEnd CheckGif(CByteSource& source)
{
    std::uint8_t header[13];
    if (source.ReadAt(0, header, sizeof header) < sizeof header)
        return DataEnd::EndsEarly;
    CByteCursor cursor(source, sizeof header);
    if (header[10] & 0x80) // global colour table
        if (!cursor.Skip(3u << ((header[10] & 7) + 1)))
            return DataEnd::EndsEarly;
    for (;;)
    {
        const int nBlock = cursor.Next();
        if (nBlock < 0)
            return DataEnd::EndsEarly;
        if (nBlock == 0x3B) // trailer
            return DataEnd::Complete;
        if (nBlock == 0x21) // extension: label, then sub-blocks
        {
            if (cursor.Next() < 0 || !SkipGifSubBlocks(cursor))
                return DataEnd::EndsEarly;
            continue;
        }
        if (nBlock != 0x2C)
            return DataEnd::Unknown;
        // Image descriptor: position and size (8 bytes), flags; a local colour table; the LZW
        // code size; the image data. Only the first image is read as a page.
        std::uint8_t descriptor[9];
        for (std::uint8_t& b : descriptor)
        {
            const int c = cursor.Next();
            if (c < 0)
                return DataEnd::EndsEarly;
            b = static_cast<std::uint8_t>(c);
        }
        if (descriptor[8] & 0x80)
            if (!cursor.Skip(3u << ((descriptor[8] & 7) + 1)))
                return DataEnd::EndsEarly;
        if (cursor.Next() < 0 || !SkipGifSubBlocks(cursor))
            return DataEnd::EndsEarly;
        return DataEnd::Complete;
    }
}

class CTiffReader
{
public:
    CTiffReader(CByteSource& source, bool bBigEndian) : m_source(source), m_bBigEndian(bBigEndian) {}

    // False when the data ends before the value.
    bool U16(std::uint64_t nOffset, std::uint32_t& nValue)
    {
        std::uint8_t b[2];
        if (m_source.ReadAt(nOffset, b, 2) < 2)
            return false;
        nValue = m_bBigEndian ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0]);
        return true;
    }
    bool U32(std::uint64_t nOffset, std::uint32_t& nValue)
    {
        std::uint8_t b[4];
        if (m_source.ReadAt(nOffset, b, 4) < 4)
            return false;
        nValue = m_bBigEndian ? Be32(b)
                              : static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                    static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        return true;
    }

private:
    CByteSource& m_source;
    bool m_bBigEndian;
};

// One array tag of a directory entry: the values' type, count and where they lie.
struct TiffArray
{
    std::uint32_t nType = 0;
    std::uint32_t nCount = 0;
    std::uint64_t nOffset = 0;
};

// Values nFirst .. nFirst + nCount - 1 of a SHORT or LONG array; false when the data ends first.
bool ReadTiffValues(CByteSource& source, bool bBigEndian, const TiffArray& array, std::uint32_t nFirst,
                    std::uint32_t nCount, std::vector<std::uint32_t>& values)
{
    const std::size_t nSize = array.nType == 3 ? 2 : 4;
    std::vector<std::uint8_t> bytes(nSize * nCount);
    if (source.ReadAt(array.nOffset + nSize * nFirst, bytes.data(), bytes.size()) < bytes.size())
        return false;
    values.resize(nCount);
    for (std::uint32_t i = 0; i < nCount; ++i)
    {
        const std::uint8_t* p = bytes.data() + nSize * i;
        if (nSize == 2)
            values[i] = bBigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        else
            values[i] = bBigEndian
                            ? Be32(p)
                            : static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                  static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    return true;
}

DataEnd CheckTiff(CByteSource& source, int nPage)
{
    std::uint8_t header[8];
    if (source.ReadAt(0, header, sizeof header) < sizeof header)
        return DataEnd::EndsEarly;
    const bool bBigEndian = header[0] == 'M';
    CTiffReader reader(source, bBigEndian);
    std::uint32_t nMagic = 0;
    reader.U16(2, nMagic);
    if (nMagic != 42) // BigTIFF's directories are not walked here
        return DataEnd::Unknown;
    std::uint32_t nIfd = 0;
    reader.U32(4, nIfd);
    const std::uint64_t nSize = source.Size();
    // Only the directories up to the page are walked, so a chain that loops ends here too.
    for (int nIndex = 0; nIndex <= nPage; ++nIndex)
    {
        if (nIfd == 0)
            return DataEnd::Unknown; // no such page: not a question of length
        std::uint32_t nEntries = 0;
        if (!reader.U16(nIfd, nEntries) || nIfd + 2 + 12ull * nEntries + 4 > nSize)
            return DataEnd::EndsEarly;
        if (nIndex < nPage)
        {
            if (!reader.U32(nIfd + 2 + 12ull * nEntries, nIfd))
                return DataEnd::EndsEarly;
            continue;
        }
        TiffArray offsets;
        TiffArray counts;
        for (std::uint32_t i = 0; i < nEntries; ++i)
        {
            const std::uint64_t nEntry = nIfd + 2 + 12ull * i;
            std::uint32_t nTag = 0;
            std::uint32_t nType = 0;
            std::uint32_t nCount = 0;
            reader.U16(nEntry, nTag);
            reader.U16(nEntry + 2, nType);
            reader.U32(nEntry + 4, nCount);
            TiffArray* pArray = nTag == 273 || nTag == 324 ? &offsets : nTag == 279 || nTag == 325 ? &counts : nullptr;
            if (pArray == nullptr)
                continue;
            if (nType != 3 && nType != 4)
                return DataEnd::Unknown;
            pArray->nType = nType;
            pArray->nCount = nCount;
            const std::uint64_t nBytes = static_cast<std::uint64_t>(nCount) * (nType == 3 ? 2 : 4);
            std::uint32_t nAt = 0;
            if (nBytes > 4)
                reader.U32(nEntry + 8, nAt);
            pArray->nOffset = nBytes > 4 ? nAt : nEntry + 8;
            if (pArray->nOffset + nBytes > nSize)
                return DataEnd::EndsEarly;
        }
        if (offsets.nCount == 0 || offsets.nCount != counts.nCount)
            return DataEnd::Unknown;
        // Every strip or tile must lie inside the file. The arrays are read a block at a time:
        // a file can hold millions of strips.
        constexpr std::uint32_t kBlock = 4096;
        std::vector<std::uint32_t> starts;
        std::vector<std::uint32_t> lengths;
        for (std::uint32_t nFirst = 0; nFirst < offsets.nCount; nFirst += kBlock)
        {
            const std::uint32_t nBlock = std::min(kBlock, offsets.nCount - nFirst);
            if (!ReadTiffValues(source, bBigEndian, offsets, nFirst, nBlock, starts) ||
                !ReadTiffValues(source, bBigEndian, counts, nFirst, nBlock, lengths))
                return DataEnd::EndsEarly;
            for (std::uint32_t i = 0; i < nBlock; ++i)
                if (static_cast<std::uint64_t>(starts[i]) + lengths[i] > nSize)
                    return DataEnd::EndsEarly;
        }
        return DataEnd::Complete;
    }
    return DataEnd::Unknown;
}

// Reads one decimal number of a PNM header, after any white space and comments; false when the
// data ends first, nValue 0 (and true) when the token is no number.
bool PnmNumber(CByteCursor& cursor, std::uint64_t& nValue, bool& bEnded)
{
    int c = cursor.Next();
    for (;;)
    {
        if (c < 0)
        {
            bEnded = true;
            return false;
        }
        if (c == '#')
        {
            while (c >= 0 && c != '\n' && c != '\r')
                c = cursor.Next();
            continue;
        }
        if (!IsPnmSpace(static_cast<std::uint8_t>(c)))
            break;
        c = cursor.Next();
    }
    nValue = 0;
    int nDigits = 0;
    while (c >= '0' && c <= '9')
    {
        if (++nDigits > 10) // beyond any size a header can sensibly give
            return false;
        nValue = nValue * 10 + static_cast<std::uint64_t>(c - '0');
        c = cursor.Next();
    }
    if (nDigits == 0)
        return false;
    // One white-space byte ends the number (and, after the last one, the header).
    if (c < 0)
    {
        bEnded = true;
        return false;
    }
    return IsPnmSpace(static_cast<std::uint8_t>(c));
}

DataEnd CheckPnm(CByteSource& source)
{
    std::uint8_t magic[2];
    if (source.ReadAt(0, magic, 2) < 2)
        return DataEnd::EndsEarly;
    const char cKind = static_cast<char>(magic[1]);
    if (cKind != '4' && cKind != '5' && cKind != '6')
        return DataEnd::Unknown; // the plain (text) forms have no fixed length
    CByteCursor cursor(source, 2);
    std::uint64_t nWidth = 0;
    std::uint64_t nHeight = 0;
    std::uint64_t nMax = 1;
    bool bEnded = false;
    if (!PnmNumber(cursor, nWidth, bEnded) || !PnmNumber(cursor, nHeight, bEnded) ||
        (cKind != '4' && !PnmNumber(cursor, nMax, bEnded)))
        return bEnded ? DataEnd::EndsEarly : DataEnd::Unknown;
    // Larger sides are no page; the cap keeps the byte count below 2^64.
    if (nWidth > (1u << 28) || nHeight > (1u << 28))
        return DataEnd::Unknown;
    const std::uint64_t nSample = nMax > 255 ? 2 : 1;
    const std::uint64_t nExpected = cKind == '4'   ? (nWidth + 7) / 8 * nHeight
                                    : cKind == '5' ? nWidth * nHeight * nSample
                                                   : 3 * nWidth * nHeight * nSample;
    return source.Size() - cursor.Pos() < nExpected ? DataEnd::EndsEarly : DataEnd::Complete;
}

DataEnd CheckWebP(CByteSource& source)
{
    std::uint8_t header[12];
    if (source.ReadAt(0, header, sizeof header) < sizeof header)
        return DataEnd::EndsEarly;
    const std::uint64_t nRiff = static_cast<std::uint64_t>(header[4]) | static_cast<std::uint64_t>(header[5]) << 8 |
                                static_cast<std::uint64_t>(header[6]) << 16 |
                                static_cast<std::uint64_t>(header[7]) << 24;
    return source.Size() < nRiff + 8 ? DataEnd::EndsEarly : DataEnd::Complete;
}

DataEnd CheckPdf(CByteSource& source)
{
    // Writers end the file with "%%EOF" and perhaps a line end or some padding.
    const std::uint64_t nSize = source.Size();
    const std::uint64_t nStart = nSize > 1024 ? nSize - 1024 : 0;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(nSize - nStart));
    tail.resize(source.ReadAt(nStart, tail.data(), tail.size()));
    const std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
    return text.find("%%EOF") != std::string_view::npos ? DataEnd::Complete : DataEnd::EndsEarly;
}

} // namespace

ImageFormat DetectImageFormat(const std::uint8_t* pData, std::size_t nBytes)
{
    if (pData == nullptr)
        return ImageFormat::Unknown;
    if (StartsWith(pData, nBytes, "BM"))
    {
        // "BM" alone begins many texts: a bitmap's info header says how long it is.
        if (nBytes < 18)
            return ImageFormat::Bmp;
        const std::uint32_t nInfo = static_cast<std::uint32_t>(pData[14]) | static_cast<std::uint32_t>(pData[15]) << 8 |
                                    static_cast<std::uint32_t>(pData[16]) << 16 |
                                    static_cast<std::uint32_t>(pData[17]) << 24;
        constexpr std::uint32_t kInfoSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
        if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), nInfo) != std::end(kInfoSizes))
            return ImageFormat::Bmp;
    }
    if (StartsWith(pData, nBytes, "\x89PNG\r\n\x1A\n"))
        return ImageFormat::Png;
    if (StartsWith(pData, nBytes, "\xFF\xD8\xFF"))
        return ImageFormat::Jpeg;
    if (StartsWith(pData, nBytes, std::string_view("II*\0", 4)) ||
        StartsWith(pData, nBytes, std::string_view("MM\0*", 4)) ||
        StartsWith(pData, nBytes, std::string_view("II+\0", 4)) ||
        StartsWith(pData, nBytes, std::string_view("MM\0+", 4)))
        return ImageFormat::Tiff;
    if (StartsWith(pData, nBytes, "GIF87a") || StartsWith(pData, nBytes, "GIF89a"))
        return ImageFormat::Gif;
    if (nBytes >= 3 && pData[0] == 'P' && pData[1] >= '1' && pData[1] <= '6' &&
        (IsPnmSpace(pData[2]) || pData[2] == '#'))
    {
        switch (pData[1])
        {
        case '1':
        case '4': return ImageFormat::Pbm;
        case '2':
        case '5': return ImageFormat::Pgm;
        default: return ImageFormat::Ppm;
        }
    }
    if (nBytes >= 12 && StartsWith(pData, nBytes, "RIFF") && std::memcmp(pData + 8, "WEBP", 4) == 0)
        return ImageFormat::WebP;
    const std::string_view head(reinterpret_cast<const char*>(pData), std::min(nBytes, kPdfHeaderWindow));
    if (head.find("%PDF-") != std::string_view::npos)
        return ImageFormat::Pdf;
    return ImageFormat::Unknown;
}

const char* ImageFormatName(ImageFormat format)
{
    switch (format)
    {
    case ImageFormat::Unknown: return "";
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Tiff: return "TIFF";
    case ImageFormat::Gif: return "GIF";
    case ImageFormat::Pbm: return "PBM";
    case ImageFormat::Pgm: return "PGM";
    case ImageFormat::Ppm: return "PPM";
    case ImageFormat::WebP: return "WebP";
    case ImageFormat::Pdf: return "PDF";
    }
    return "";
}

CMemoryByteSource::CMemoryByteSource(const void* pData, std::size_t nBytes)
    : m_pData(static_cast<const std::uint8_t*>(pData)), m_nBytes(pData != nullptr ? nBytes : 0)
{}

std::size_t CMemoryByteSource::ReadAt(std::uint64_t nOffset, void* pBuffer, std::size_t nBytes)
{
    if (nOffset >= m_nBytes)
        return 0;
    const std::size_t nCount = std::min<std::uint64_t>(nBytes, m_nBytes - nOffset);
    std::memcpy(pBuffer, m_pData + nOffset, nCount);
    return nCount;
}

DataEnd CheckDataEnd(ImageFormat format, CByteSource& source, int nPage)
{
    switch (format)
    {
    case ImageFormat::Png: return CheckPng(source);
    case ImageFormat::Jpeg: return CheckJpeg(source);
    case ImageFormat::Gif: return CheckGif(source);
    case ImageFormat::Tiff: return CheckTiff(source, nPage);
    case ImageFormat::Pbm:
    case ImageFormat::Pgm:
    case ImageFormat::Ppm: return CheckPnm(source);
    case ImageFormat::WebP: return CheckWebP(source);
    case ImageFormat::Pdf: return CheckPdf(source);
    case ImageFormat::Bmp:
    case ImageFormat::Unknown: break;
    }
    return DataEnd::Unknown;
}
