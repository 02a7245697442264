// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/bmpwrite.h"

#include <cstddef>

namespace {

// Encodes a page bitmap as an uncompressed BMP file in memory. The Put helpers append numbers low
// byte first, whatever the machine's own byte order. EncodeBmp computes all sizes up front because
// the headers state them, then appends the headers, colour table and rows in file order. The
// source holds its top row first, with one byte per pixel at 1 and 8 bits and three at other
// depths.
void Put16(std::vector<std::uint8_t>& vec, std::uint32_t n)
{
    vec.push_back(static_cast<std::uint8_t>(n & 0xFF));
    vec.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& vec, std::uint32_t n)
{
    Put16(vec, n & 0xFFFF);
    Put16(vec, n >> 16);
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const PageBitmap& bitmap)
{
    const int nBits = bitmap.nBits;
    const std::uint32_t nColors = nBits == 1 ? 2 : nBits == 8 ? 256 : 0;
    // Rounds each row up to whole 32-bit units: 10 pixels at 24 bits are 240 bits, so (240 + 31) /
    // 32 = 8 units, or 32 bytes.
    const std::uint32_t nStride = ((static_cast<std::uint32_t>(bitmap.nWidth) * nBits + 31) / 32) * 4;
    const std::uint32_t nImage = nStride * static_cast<std::uint32_t>(bitmap.nHeight);
    // The pixels start at 62 for 1 bit, 1078 for 8 bits and 54 without a colour table.
    const std::uint32_t nOffBits = 14 + 40 + 4 * nColors;
    std::vector<std::uint8_t> vec;
    vec.reserve(nOffBits + nImage);
    // BITMAPFILEHEADER
    Put16(vec, 0x4D42);
    Put32(vec, nOffBits + nImage);
    Put32(vec, 0);
    Put32(vec, nOffBits);
    // BITMAPINFOHEADER
    Put32(vec, 40);
    Put32(vec, static_cast<std::uint32_t>(bitmap.nWidth));
    Put32(vec, static_cast<std::uint32_t>(bitmap.nHeight));
    Put16(vec, 1);
    Put16(vec, static_cast<std::uint32_t>(nBits));
    Put32(vec, 0); // BI_RGB
    Put32(vec, nImage);
    Put32(vec, 11811); // 300 dots per inch
    Put32(vec, 11811);
    Put32(vec, nColors);
    Put32(vec, 0);
    // Colour table: black and white, or the grey ramp (blue, green, red, reserved).
    for (std::uint32_t i = 0; i < nColors; ++i)
    {
        std::uint8_t v = static_cast<std::uint8_t>(nBits == 1 ? (i ? 255 : 0) : i);
        vec.push_back(v);
        vec.push_back(v);
        vec.push_back(v);
        vec.push_back(0);
    }
    // Rows bottom-up, each padded to four bytes.
    for (int y = bitmap.nHeight - 1; y >= 0; --y)
    {
        // Padding is measured from the row's start, as the headers and table before it need not
        // end on a multiple of four.
        std::size_t nRowStart = vec.size();
        if (nBits == 1)
        {
            const std::uint8_t* pRow = bitmap.vecPixels.data() + static_cast<std::size_t>(y) * bitmap.nWidth;
            std::uint8_t byAcc = 0;
            for (int x = 0; x < bitmap.nWidth; ++x)
            {
                // The leftmost pixel takes the highest bit, and any nonzero value counts as 1
                // (white): pixels 1, 0, 1 give 0xA0.
                byAcc = static_cast<std::uint8_t>(byAcc | ((pRow[x] ? 1 : 0) << (7 - (x & 7))));
                if ((x & 7) == 7)
                {
                    vec.push_back(byAcc);
                    byAcc = 0;
                }
            }
            // Writes the last, partly filled byte: with 10 pixels, the final two.
            if (bitmap.nWidth & 7)
                vec.push_back(byAcc);
        }
        else if (nBits == 8)
        {
            const std::uint8_t* pRow = bitmap.vecPixels.data() + static_cast<std::size_t>(y) * bitmap.nWidth;
            vec.insert(vec.end(), pRow, pRow + bitmap.nWidth);
        }
        else
        {
            const std::uint8_t* pRow = bitmap.vecPixels.data() + static_cast<std::size_t>(y) * bitmap.nWidth * 3;
            for (int x = 0; x < bitmap.nWidth; ++x)
            {
                vec.push_back(pRow[3 * x + 2]); // stored blue, green, red
                vec.push_back(pRow[3 * x + 1]);
                vec.push_back(pRow[3 * x + 0]);
            }
        }
        while (vec.size() - nRowStart < nStride)
            vec.push_back(0);
    }
    return vec;
}
