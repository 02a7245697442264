// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds BMP files and packed DIBs byte by byte for the tests: every header field can be set,
// including to values that no sound writer produces.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CBmpBuilder
{
public:
    // An image of the given size and depth, all pixel bytes 0, with no colour table. Sizes
    // whose pixels would exceed 64 MB get no pixel block: those files test size checks.
    CBmpBuilder(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBitCount)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_nBitCount(nBitCount)
    {
        const double dBytes = static_cast<double>(Stride()) * static_cast<double>(AbsHeight());
        if (dBytes <= 64.0 * 1024 * 1024)
            m_pixels.assign(Stride() * AbsHeight(), 0);
    }

    // Colour-table entries as 0x00RRGGBB, stored blue, green, red, 0.
    CBmpBuilder& Colors(std::vector<std::uint32_t> colors)
    {
        m_colors = std::move(colors);
        return *this;
    }
    CBmpBuilder& ClrUsed(std::uint32_t n)
    {
        m_nClrUsed = n;
        return *this;
    }
    CBmpBuilder& SizeImage(std::uint32_t n)
    {
        m_nSizeImage = n;
        return *this;
    }
    CBmpBuilder& Compression(std::uint32_t n)
    {
        m_nCompression = n;
        return *this;
    }
    CBmpBuilder& InfoSize(std::uint32_t n)
    {
        m_nInfoSize = n;
        return *this;
    }
    CBmpBuilder& Signature(const char* psz)
    {
        m_strSignature = psz;
        return *this;
    }
    // Overrides bfOffBits (by default: headers plus colour table).
    CBmpBuilder& OffBits(std::uint32_t n)
    {
        m_nOffBits = n;
        m_bOffBits = true;
        return *this;
    }
    // Replaces the pixel block as stored (rows bottom-up unless the height is negative).
    CBmpBuilder& PixelBlock(std::vector<std::uint8_t> block)
    {
        m_pixels = std::move(block);
        return *this;
    }

    std::size_t Stride() const
    {
        return (static_cast<std::size_t>(m_nBitCount) * static_cast<std::size_t>(m_nWidth < 0 ? 0 : m_nWidth) + 31) /
               32 * 4;
    }
    std::size_t AbsHeight() const
    {
        return static_cast<std::size_t>(m_nHeight < 0 ? -static_cast<std::int64_t>(m_nHeight) : m_nHeight);
    }

    // Sets pixel (x, y), y counted from the top: an index at 1, 4 and 8 bits, 0x00RRGGBB at 24.
    CBmpBuilder& Pixel(int x, int y, std::uint32_t nValue)
    {
        const std::size_t nLine =
            m_nHeight < 0 ? static_cast<std::size_t>(y) : AbsHeight() - 1 - static_cast<std::size_t>(y);
        std::uint8_t* pRow = m_pixels.data() + nLine * Stride();
        switch (m_nBitCount)
        {
        case 1:
            if (nValue)
                pRow[x / 8] = static_cast<std::uint8_t>(pRow[x / 8] | 0x80 >> (x % 8));
            else
                pRow[x / 8] = static_cast<std::uint8_t>(pRow[x / 8] & ~(0x80 >> (x % 8)));
            break;
        case 4:
            pRow[x / 2] = static_cast<std::uint8_t>(x % 2 == 0 ? (pRow[x / 2] & 0x0F) | nValue << 4
                                                               : (pRow[x / 2] & 0xF0) | (nValue & 0x0F));
            break;
        case 8: pRow[x] = static_cast<std::uint8_t>(nValue); break;
        case 24:
            pRow[3 * x] = static_cast<std::uint8_t>(nValue);
            pRow[3 * x + 1] = static_cast<std::uint8_t>(nValue >> 8);
            pRow[3 * x + 2] = static_cast<std::uint8_t>(nValue >> 16);
            break;
        case 32:
            for (int i = 0; i < 4; ++i)
                pRow[4 * x + i] = static_cast<std::uint8_t>(nValue >> (8 * i));
            break;
        }
        return *this;
    }

    // Fills every pixel with one value.
    CBmpBuilder& Fill(std::uint32_t nValue)
    {
        for (std::size_t y = 0; y < AbsHeight(); ++y)
            for (std::int32_t x = 0; x < m_nWidth; ++x)
                Pixel(x, static_cast<int>(y), nValue);
        return *this;
    }

    // The info header, the colour table and the pixels, as the clipboard holds them.
    std::vector<std::uint8_t> PackedDib() const
    {
        std::vector<std::uint8_t> out = InfoBlock();
        out.insert(out.end(), m_pixels.begin(), m_pixels.end());
        return out;
    }

    // The whole file.
    std::vector<std::uint8_t> File() const
    {
        const std::vector<std::uint8_t> info = InfoBlock();
        // Sized once and filled in place: the file header, the info block, the pixels.
        const std::size_t nPixelsAt = kFileHeaderBytes + info.size();
        std::vector<std::uint8_t> out(nPixelsAt + m_pixels.size(), 0);
        out[0] = static_cast<std::uint8_t>(m_strSignature[0]);
        out[1] = static_cast<std::uint8_t>(m_strSignature[1]);
        const std::uint32_t nOffBits = m_bOffBits ? m_nOffBits : static_cast<std::uint32_t>(nPixelsAt);
        Put32(out, 2, static_cast<std::uint32_t>(out.size()));
        Put32(out, 10, nOffBits);
        std::copy(info.begin(), info.end(), out.begin() + static_cast<std::ptrdiff_t>(kFileHeaderBytes));
        std::copy(m_pixels.begin(), m_pixels.end(), out.begin() + static_cast<std::ptrdiff_t>(nPixelsAt));
        return out;
    }

    std::string FileString() const
    {
        const std::vector<std::uint8_t> bytes = File();
        return std::string(bytes.begin(), bytes.end());
    }

private:
    static constexpr std::size_t kFileHeaderBytes = 14;

    static void Put32(std::vector<std::uint8_t>& out, std::size_t nOffset, std::uint32_t nValue)
    {
        for (int i = 0; i < 4; ++i)
            out[nOffset + i] = static_cast<std::uint8_t>(nValue >> (8 * i));
    }

    std::vector<std::uint8_t> InfoBlock() const
    {
        std::vector<std::uint8_t> out(m_nInfoSize < 40 ? 40 : m_nInfoSize, 0);
        Put32(out, 0, m_nInfoSize);
        Put32(out, 4, static_cast<std::uint32_t>(m_nWidth));
        Put32(out, 8, static_cast<std::uint32_t>(m_nHeight));
        out[12] = 1;
        out[14] = static_cast<std::uint8_t>(m_nBitCount);
        out[15] = static_cast<std::uint8_t>(m_nBitCount >> 8);
        Put32(out, 16, m_nCompression);
        Put32(out, 20, m_nSizeImage);
        Put32(out, 32, m_nClrUsed);
        for (std::uint32_t nColor : m_colors)
        {
            out.push_back(static_cast<std::uint8_t>(nColor));
            out.push_back(static_cast<std::uint8_t>(nColor >> 8));
            out.push_back(static_cast<std::uint8_t>(nColor >> 16));
            out.push_back(0);
        }
        return out;
    }

    std::int32_t m_nWidth;
    std::int32_t m_nHeight;
    std::uint16_t m_nBitCount;
    std::uint32_t m_nClrUsed = 0;
    std::uint32_t m_nSizeImage = 0;
    std::uint32_t m_nCompression = 0;
    std::uint32_t m_nInfoSize = 40;
    std::uint32_t m_nOffBits = 0;
    bool m_bOffBits = false;
    std::string m_strSignature = "BM";
    std::vector<std::uint32_t> m_colors;
    std::vector<std::uint8_t> m_pixels;
};

// A grey ramp colour table: entry i has red = green = blue = i.
inline std::vector<std::uint32_t> GreyRamp(int nEntries = 256)
{
    std::vector<std::uint32_t> colors;
    for (int i = 0; i < nEntries; ++i)
        colors.push_back(static_cast<std::uint32_t>(i) * 0x010101u);
    return colors;
}
