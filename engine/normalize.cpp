// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ocrengine.h"
#include "engine/tempraw.h"

#include <cstring>

int COcrEngine::Normalize(const std::uint8_t* pRaster, int nWidth, int nHeight)
{
    if (!NormalizeGlyph(pRaster, nWidth, nHeight))
        return 0;
    WriteTempRaw();
    return 1;
}

bool COcrEngine::NormalizeGlyph(const std::uint8_t* pRaster, int nWidth, int nHeight)
{
    if (pRaster == nullptr || nWidth <= 0 || nHeight <= 0)
        return false;

    // Sizes and indexes in 64 bits: a raster may be larger than int arithmetic allows.
    const std::int64_t width = nWidth;
    const std::int64_t height = nHeight;
    std::int64_t minX = width, maxX = 0, minY = height, maxY = 0;
    for (std::int64_t y = 0; y < height; ++y)
    {
        const std::uint8_t* pRow = pRaster + y * width;
        bool bRowInk = false;
        for (std::int64_t x = 0; x < width; ++x)
        {
            if (pRow[x] != 0)
            {
                if (x < minX)
                    minX = x;
                if (x > maxX)
                    maxX = x;
                bRowInk = true;
            }
        }
        if (bRowInk)
        {
            if (y < minY)
                minY = y;
            if (y > maxY)
                maxY = y;
        }
    }
    if (minX > maxX || minY > maxY)
        return false;

    std::memset(m_glyph, 0, sizeof m_glyph);
    const std::int64_t w = maxX - minX + 1;
    const std::int64_t h = maxY - minY + 1;
    const double ratio = static_cast<double>(w) / static_cast<double>(h);

    if (ratio > 1.6)
    {
        // Wide: a w x w window centred vertically on the box; rows outside the box stay blank.
        const std::int64_t top = (minY + maxY + 1) / 2 - w / 2;
        for (int i = 0; i < kGlyphSide; ++i)
        {
            const std::int64_t sy = top + (i * w) / kGlyphSide;
            if (sy < minY || sy > maxY)
                continue;
            const std::uint8_t* pRow = pRaster + sy * width + minX;
            for (int j = 0; j < kGlyphSide; ++j)
                m_glyph[i * kGlyphSide + j] = pRow[(j * w) / kGlyphSide];
        }
    }
    else if (ratio < 0.625)
    {
        // Tall: an h x h window centred horizontally; columns outside the box stay blank.
        const std::int64_t left = (minX + maxX + 1) / 2 - h / 2;
        for (int i = 0; i < kGlyphSide; ++i)
        {
            const std::uint8_t* pRow = pRaster + (minY + (i * h) / kGlyphSide) * width;
            for (int j = 0; j < kGlyphSide; ++j)
            {
                const std::int64_t sx = left + (j * h) / kGlyphSide;
                if (sx >= minX && sx <= maxX)
                    m_glyph[i * kGlyphSide + j] = pRow[sx];
            }
        }
    }
    else
    {
        // Stretch: each axis scaled on its own to fill the square.
        for (int i = 0; i < kGlyphSide; ++i)
        {
            const std::uint8_t* pRow = pRaster + (minY + (i * h) / kGlyphSide) * width + minX;
            for (int j = 0; j < kGlyphSide; ++j)
                m_glyph[i * kGlyphSide + j] = pRow[(j * w) / kGlyphSide];
        }
    }
    return true;
}

void COcrEngine::WriteTempRaw() const
{
    // Black ink on white, one byte per pixel. Nothing reads the file back, so a
    // directory without write access costs the file and not the recognition.
    std::uint8_t buffer[kGlyphBytes];
    for (int i = 0; i < kGlyphBytes; ++i)
        buffer[i] = m_glyph[i] != 0 ? 0x00 : 0xFF;
    WriteTempRawFile(buffer, sizeof buffer);
}
