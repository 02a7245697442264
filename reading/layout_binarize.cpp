// SPDX-License-Identifier: GPL-3.0-or-later
// The binarize stage: the block read as grey and split into ink and paper.

#include "image/dib.h"
#include "reading/layoutstages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace layoutstages {

namespace {

int Grey24(std::uint32_t nValue)
{
    return static_cast<int>(((nValue & 0xFF) + (nValue >> 8 & 0xFF) + (nValue >> 16 & 0xFF)) / 3);
}

// Otsu's threshold over a histogram: levels 0..t are ink. 127 when nothing splits.
int OtsuThreshold(const std::uint64_t (&counts)[256])
{
    double dTotal = 0.0;
    double dSum = 0.0;
    for (int i = 0; i < 256; ++i)
    {
        dTotal += static_cast<double>(counts[i]);
        dSum += static_cast<double>(i) * static_cast<double>(counts[i]);
    }
    int nBest = 127;
    double dBest = 0.0;
    double dWeight = 0.0;
    double dSumLow = 0.0;
    for (int t = 0; t < 255; ++t)
    {
        dWeight += static_cast<double>(counts[t]);
        dSumLow += static_cast<double>(t) * static_cast<double>(counts[t]);
        const double dHigh = dTotal - dWeight;
        if (dWeight <= 0.0 || dHigh <= 0.0)
            continue;
        const double dMeanLow = dSumLow / dWeight;
        const double dMeanHigh = (dSum - dSumLow) / dHigh;
        const double dBetween = dWeight * dHigh * (dMeanLow - dMeanHigh) * (dMeanLow - dMeanHigh);
        if (dBetween > dBest)
        {
            dBest = dBetween;
            nBest = t;
        }
    }
    return nBest;
}

// The level below which the given fraction of the histogram lies.
int Percentile(const std::uint64_t (&counts)[256], double dFraction)
{
    std::uint64_t nTotal = 0;
    for (std::uint64_t n : counts)
        nTotal += n;
    const auto nWanted = static_cast<std::uint64_t>(dFraction * static_cast<double>(nTotal));
    std::uint64_t nSeen = 0;
    for (int i = 0; i < 256; ++i)
    {
        nSeen += counts[i];
        if (nSeen > nWanted)
            return i;
    }
    return 255;
}

// Sensor noise on grey paper makes specks where one pixel falls below the threshold, and
// specks join characters and lines: where the paper is noisy, the grey is smoothed over 3 x 3
// pixels (weights 1 2 1 each way) before it is split into ink and paper. Clean paper, whose
// neighbouring pixels mostly agree, is left as it is.
void Smooth(Raster& raster)
{
    // Noise covers the whole paper: every fourth row tells it at a quarter of the work.
    constexpr int kNoiseRowStep = 4;
    // Neighbours on clean paper differ by a few levels of rounding; sensor noise moves them
    // further apart.
    constexpr int kNoiseLevels = 3;
    // Paper is noisy where one pair of neighbours in five or more differs: on clean paper only
    // the edges of the ink do.
    constexpr std::size_t kNoisyPairs = 5;
    if (raster.w < 3 || raster.h < 3)
        return;
    // How often two neighbours along a row differ by more than a few levels.
    std::size_t nDiffer = 0;
    std::size_t nPairs = 0;
    for (int y = 0; y < raster.h; y += kNoiseRowStep)
    {
        const std::uint8_t* pRow = raster.grey.data() + static_cast<std::size_t>(y) * raster.w;
        for (int x = 1; x < raster.w; ++x)
        {
            ++nPairs;
            nDiffer += std::abs(pRow[x] - pRow[x - 1]) > kNoiseLevels ? 1 : 0;
        }
    }
    if (nDiffer * kNoisyPairs < nPairs)
        return;
    // The weights part into a pass along the rows and one down the columns.
    const int w = raster.w;
    const int h = raster.h;
    std::vector<std::uint16_t> rows(raster.grey.size());
    for (int y = 0; y < h; ++y)
    {
        const std::uint8_t* pIn = raster.grey.data() + static_cast<std::size_t>(y) * w;
        std::uint16_t* pOut = rows.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            pOut[x] = static_cast<std::uint16_t>(pIn[std::max(x - 1, 0)] + 2 * pIn[x] + pIn[std::min(x + 1, w - 1)]);
    }
    std::vector<std::uint8_t> smooth(raster.grey.size());
    for (int y = 0; y < h; ++y)
    {
        const std::uint16_t* pUp = rows.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * w;
        const std::uint16_t* pRow = rows.data() + static_cast<std::size_t>(y) * w;
        const std::uint16_t* pDown = rows.data() + static_cast<std::size_t>(std::min(y + 1, h - 1)) * w;
        std::uint8_t* pOut = smooth.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            pOut[x] = static_cast<std::uint8_t>((pUp[x] + 2 * pRow[x] + pDown[x] + 8) / 16);
    }
    raster.grey = std::move(smooth);
}

// Counts grey levels in four tallies that are added up at the end, since a page is mostly one
// level of paper and a single tally would make every count wait for the one before. Each tally
// takes a quarter of the pixels: 32 bits hold them for fewer than 2^34 pixels.
class CLevelTally
{
public:
    void Add(const std::uint8_t* pGrey, std::size_t nCount)
    {
        std::size_t i = 0;
        for (; i + 4 <= nCount; i += 4)
        {
            ++m_tallies[0][pGrey[i]];
            ++m_tallies[1][pGrey[i + 1]];
            ++m_tallies[2][pGrey[i + 2]];
            ++m_tallies[3][pGrey[i + 3]];
        }
        for (; i < nCount; ++i)
            ++m_tallies[i % 4][pGrey[i]];
    }

    void AddTo(std::uint64_t (&counts)[256]) const
    {
        for (int g = 0; g < 256; ++g)
            counts[g] += std::uint64_t{m_tallies[0][g]} + m_tallies[1][g] + m_tallies[2][g] + m_tallies[3][g];
    }

private:
    std::uint32_t m_tallies[4][256] = {};
};

// Grey of the block's pixels. Rows are read straight from the pixel block where it holds them
// and pixel by pixel otherwise, so a short pixel block reads as paper, never past its end.
void ReadGrey(const CDib& dib, const GreyLevels& greyLevels, int nLeft, int nTop, Raster& raster)
{
    const int nBits = dib.GetBitCount();
    const DibSize size = dib.GetImageSize();
    const std::uint8_t* pPixels = dib.GetPixels();
    const std::uint64_t nStride = static_cast<std::uint64_t>(std::max(dib.GetStride(), 0));
    // The width held apart: stores through the grey's bytes could otherwise alias the raster's.
    const int nWidth = raster.w;
    for (int y = 0; y < raster.h; ++y)
    {
        std::uint8_t* pOut = raster.grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth);
        const std::int64_t nRow = static_cast<std::int64_t>(nTop) + y;
        const std::int64_t nLine = dib.IsTopDown() ? nRow : size.cy - 1 - nRow;
        const std::uint64_t nStart = static_cast<std::uint64_t>(nLine) * nStride;
        // The pixel block holds the whole row when it holds the row's last pixel.
        const std::int64_t nLastX = static_cast<std::int64_t>(nLeft) + nWidth - 1 - dib.GetOriginX();
        const std::int64_t nAtY = nRow - dib.GetOriginY();
        const bool bWholeRow =
            pPixels != nullptr && nLastX >= INT32_MIN && nLastX <= INT32_MAX && nAtY >= INT32_MIN &&
            nAtY <= INT32_MAX &&
            dib.GetPixel(static_cast<std::int32_t>(nLastX), static_cast<std::int32_t>(nAtY)) != kNoPixel;
        if (bWholeRow)
        {
            const std::uint8_t* pRow = pPixels + nStart;
            for (int x = 0; x < nWidth; ++x)
            {
                const std::size_t c = static_cast<std::size_t>(nLeft) + static_cast<std::size_t>(x);
                if (nBits == 1)
                    pOut[x] = greyLevels[(pRow[c / 8] & (0x80u >> (c % 8))) ? 1 : 0] == 0 ? 0 : 255;
                else if (nBits == 8)
                    pOut[x] = greyLevels[pRow[c]];
                else
                    pOut[x] = static_cast<std::uint8_t>((pRow[3 * c] + pRow[3 * c + 1] + pRow[3 * c + 2]) / 3);
            }
            continue;
        }
        // GetPixel adds the origin; subtract it to address image pixels.
        for (int x = 0; x < nWidth; ++x)
        {
            const std::int64_t px = static_cast<std::int64_t>(nLeft) + x - dib.GetOriginX();
            const std::int64_t py = nRow - dib.GetOriginY();
            std::uint32_t nValue = kNoPixel;
            if (px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX)
                nValue = dib.GetPixel(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
            if (nValue == kNoPixel)
                pOut[x] = 255;
            else if (nBits == 24)
                pOut[x] = static_cast<std::uint8_t>(Grey24(nValue));
            else if (nBits == 1)
                pOut[x] = greyLevels[nValue & 0xFF] == 0 ? 0 : 255;
            else
                pOut[x] = greyLevels[nValue & 0xFF];
        }
    }
}

// Ink where the grey is at or below the threshold. Where the paper level changes across the
// block by more than the ink is darker than the threshold, one threshold would lose the ink
// of the light side or blacken the paper of the dark side: the threshold then follows the
// paper, measured in tiles and interpolated between their centres.
void Binarize(Raster& raster, bool bOneBit, LayoutThreshold mode)
{
    const std::size_t nPixels = raster.grey.size();
    raster.ink.assign(nPixels, 0);
    // Plain pointers: stores through the ink's bytes could otherwise alias the vectors' own.
    std::uint8_t* const pInk = raster.ink.data();
    if (bOneBit)
    {
        const std::uint8_t* const pGrey = raster.grey.data();
        for (std::size_t i = 0; i < nPixels; ++i)
            pInk[i] = pGrey[i] == 0 ? 1 : 0;
        return;
    }
    // Each of a tally's four counts takes a quarter of a part: 2^28 pixels stay below 2^32.
    constexpr std::size_t kPart = std::size_t{1} << 30;
    // The paper's level: a page of text is mostly paper, so the level below which four
    // fifths of the pixels lie is paper even where ink covers a fifth of the block.
    constexpr double kPaperShare = 0.8;
    // Tiles of 128 pixels hold a few characters of any usual size, enough paper to measure,
    // and follow light that changes over a page.
    constexpr int kTile = 128;
    // The paper may vary across the block by half of its lead over the threshold, and by at
    // least this many levels, before one threshold loses ink on the light side.
    constexpr int kMinUnevenLevels = 16;
    Smooth(raster);
    const std::uint8_t* const pGrey = raster.grey.data();
    std::uint64_t counts[256] = {};
    for (std::size_t nFrom = 0; nFrom < nPixels; nFrom += kPart)
    {
        CLevelTally tally;
        tally.Add(pGrey + nFrom, std::min(nPixels - nFrom, kPart));
        tally.AddTo(counts);
    }
    const int nGlobal = OtsuThreshold(counts);
    const int nPaper = Percentile(counts, kPaperShare);

    const int nTilesX = (raster.w + kTile - 1) / kTile;
    const int nTilesY = (raster.h + kTile - 1) / kTile;
    std::vector<int> paper(static_cast<std::size_t>(nTilesX) * static_cast<std::size_t>(nTilesY), nPaper);
    int nLow = 255;
    int nHigh = 0;
    if (mode != LayoutThreshold::Global)
    {
        for (int ty = 0; ty < nTilesY; ++ty)
            for (int tx = 0; tx < nTilesX; ++tx)
            {
                CLevelTally tally;
                const int x0 = tx * kTile;
                const int x1 = std::min(raster.w, (tx + 1) * kTile);
                for (int y = ty * kTile; y < std::min(raster.h, (ty + 1) * kTile); ++y)
                    tally.Add(pGrey + static_cast<std::size_t>(y) * raster.w + x0, static_cast<std::size_t>(x1 - x0));
                std::uint64_t tile[256] = {};
                tally.AddTo(tile);
                const int nLevel = Percentile(tile, kPaperShare);
                paper[static_cast<std::size_t>(ty) * nTilesX + tx] = nLevel;
                nLow = std::min(nLow, nLevel);
                nHigh = std::max(nHigh, nLevel);
            }
    }
    const bool bLocal =
        mode == LayoutThreshold::Local ||
        (mode == LayoutThreshold::Detect && nHigh - nLow > std::max(kMinUnevenLevels, (nPaper - nGlobal) / 2));
    if (!bLocal)
    {
        for (std::size_t i = 0; i < nPixels; ++i)
            pInk[i] = pGrey[i] <= nGlobal ? 1 : 0;
        return;
    }
    auto tilePaper = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, nTilesX - 1);
        ty = std::clamp(ty, 0, nTilesY - 1);
        return static_cast<double>(paper[static_cast<std::size_t>(ty) * nTilesX + tx]);
    };
    // The paper between the tile centres, bilinear: along each row of tiles once per column,
    // then between the two rows of tiles for each pixel.
    std::vector<double> upper(static_cast<std::size_t>(raster.w));
    std::vector<double> lower(static_cast<std::size_t>(raster.w));
    int nRowsOfTiles = std::numeric_limits<int>::min();
    for (int y = 0; y < raster.h; ++y)
    {
        const double fy = (y + 0.5) / kTile - 0.5;
        const int ty = static_cast<int>(std::floor(fy));
        const double ay = fy - ty;
        if (ty != nRowsOfTiles)
        {
            nRowsOfTiles = ty;
            for (int x = 0; x < raster.w; ++x)
            {
                const double fx = (x + 0.5) / kTile - 0.5;
                const int tx = static_cast<int>(std::floor(fx));
                const double ax = fx - tx;
                upper[static_cast<std::size_t>(x)] = (1 - ax) * tilePaper(tx, ty) + ax * tilePaper(tx + 1, ty);
                lower[static_cast<std::size_t>(x)] = (1 - ax) * tilePaper(tx, ty + 1) + ax * tilePaper(tx + 1, ty + 1);
            }
        }
        const std::uint8_t* const pRowGrey = pGrey + static_cast<std::size_t>(y) * raster.w;
        std::uint8_t* const pRowInk = pInk + static_cast<std::size_t>(y) * raster.w;
        for (int x = 0; x < raster.w; ++x)
        {
            const double dPaper =
                (1 - ay) * upper[static_cast<std::size_t>(x)] + ay * lower[static_cast<std::size_t>(x)];
            // Light falls on paper and ink alike: the threshold scales with the paper.
            const double dThreshold = nGlobal * dPaper / std::max(nPaper, 1);
            pRowInk[x] = pRowGrey[x] <= dThreshold ? 1 : 0;
        }
    }
}

} // namespace

void BinarizeBlock(const CDib& dib, const GreyLevels& greyLevels, int nLeft, int nTop, LayoutThreshold mode,
                   Raster& raster)
{
    raster.grey.resize(static_cast<std::size_t>(raster.w) * static_cast<std::size_t>(raster.h));
    ReadGrey(dib, greyLevels, nLeft, nTop, raster);
    Binarize(raster, dib.GetBitCount() == 1, mode);
    raster.grey = std::vector<std::uint8_t>();
}

} // namespace layoutstages
