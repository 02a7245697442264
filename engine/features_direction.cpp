// SPDX-License-Identifier: GPL-3.0-or-later
// Directional chain lengths and dominant directions: entries 212 to 371.
#include "engine/featurelayout.h"
#include "engine/glyphbits.h"
#include "engine/ocrengine.h"

#include <cstring>

using glyph::kSide;

namespace {
using ByteMap = std::uint8_t[kSide][kSide];

// Chain lengths along rows, from the runs of each bit row.
GLYRA_FEATURE_CLONES void HorizontalChains(const glyph::BitRows& rows, ByteMap& len)
{
    std::memset(len, 0, sizeof len);
    for (int y = 0; y < kSide; ++y)
    {
        std::uint64_t w = rows[y];
        while (w != 0)
        {
            const int nStart = std::countr_zero(w);
            const std::uint64_t gaps = ~w & (~std::uint64_t{0} << nStart);
            const int nEnd = gaps != 0 ? std::countr_zero(gaps) : kSide;
            std::memset(&len[y][nStart], nEnd - nStart, static_cast<std::size_t>(nEnd - nStart));
            w = gaps != 0 ? w & (~std::uint64_t{0} << nEnd) : 0;
        }
    }
}

// Chain lengths along the step (+1, dx), dx = -1, 0 or +1: a forward sweep down the rows
// counts each pixel's place in its chain, a backward sweep copies the chain's last count
// back up. Each row is one loop over independent columns; ink[y][x] is 0xFF or 0.
template <int dx>
void SweptChains(const ByteMap& ink, ByteMap& len)
{
    for (int x = 0; x < kSide; ++x)
        len[0][x] = ink[0][x] & 1;
    constexpr int nFrom = dx > 0 ? 1 : 0; // columns whose predecessor lies in the glyph
    constexpr int nTo = dx < 0 ? kSide - 1 : kSide;
    for (int y = 1; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
            len[y][x] = ink[y][x] & 1;
        for (int x = nFrom; x < nTo; ++x)
            len[y][x] = static_cast<std::uint8_t>((len[y - 1][x - dx] + 1) & ink[y][x]);
    }
    constexpr int nBackFrom = dx < 0 ? 1 : 0; // columns whose successor lies in the glyph
    constexpr int nBackTo = dx > 0 ? kSide - 1 : kSide;
    for (int y = kSide - 2; y >= 0; --y)
    {
        for (int x = nBackFrom; x < nBackTo; ++x)
        {
            const std::uint8_t both = ink[y][x] & ink[y + 1][x + dx];
            len[y][x] = static_cast<std::uint8_t>((len[y + 1][x + dx] & both) | (len[y][x] & ~both));
        }
    }
}

// Sums a byte map over each of the 16 blocks of 16 x 16.
GLYRA_FEATURE_CLONES void BlockSums(const ByteMap& map, int* pSums)
{
    for (int br = 0; br < 4; ++br)
    {
        std::uint16_t columns[kSide] = {};
        for (int y = 16 * br; y < 16 * br + 16; ++y)
            for (int x = 0; x < kSide; ++x)
                columns[x] = static_cast<std::uint16_t>(columns[x] + map[y][x]);
        for (int bc = 0; bc < 4; ++bc)
        {
            int nSum = 0;
            for (int x = 16 * bc; x < 16 * bc + 16; ++x)
                nSum += columns[x];
            pSums[4 * br + bc] = nSum;
        }
    }
}
} // namespace

GLYRA_FEATURE_CLONES void COcrEngine::ComputeDirectionFeatures()
{
    constexpr int kDirections = 4;
    ByteMap ink;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ink[y][x] = m_glyph[y * kSide + x] != 0 ? 0xFF : 0x00;
    glyph::BitRows rows;
    glyph::LoadBitRows(m_glyph, rows);

    // Horizontal, falling diagonal (+1, +1), vertical (+1, 0), rising diagonal (+1, -1).
    ByteMap len[kDirections];
    HorizontalChains(rows, len[0]);
    SweptChains<1>(ink, len[1]);
    SweptChains<0>(ink, len[2]);
    SweptChains<-1>(ink, len[3]);

    int sums[kDirections][16];
    for (int d = 0; d < kDirections; ++d)
        BlockSums(len[d], sums[d]);

    // Dominant direction of each ink pixel, ties keeping the earlier direction; one 0/1
    // map per direction, 0 on background.
    ByteMap dominant[kDirections];
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            std::uint8_t code = 0;
            std::uint8_t best = len[0][y][x];
            for (int d = 1; d < kDirections; ++d)
            {
                const bool bLonger = len[d][y][x] > best;
                code = bLonger ? static_cast<std::uint8_t>(d) : code;
                best = bLonger ? len[d][y][x] : best;
            }
            for (int d = 0; d < kDirections; ++d)
                dominant[d][y][x] = static_cast<std::uint8_t>((code == d) & ink[y][x]);
        }
    }
    int counts[kDirections][16];
    for (int d = 0; d < kDirections; ++d)
        BlockSums(dominant[d], counts[d]);

    for (int d = 0; d < kDirections; ++d)
    {
        for (int k = 0; k < 16; ++k)
        {
            m_features[features::kRunLengthSums + 16 * d + k] = static_cast<float>(sums[d][k]);
            m_features[features::kDominantInk + 16 * d + k] = static_cast<float>(counts[d][k]);
        }
    }
    // A 16-row band is a row of four blocks, a 16-column band a column of four.
    for (int q = 0; q < 4; ++q)
    {
        int rowBand[kDirections], colBand[kDirections];
        int nRowInk = 0, nColInk = 0;
        for (int d = 0; d < kDirections; ++d)
        {
            rowBand[d] = counts[d][4 * q] + counts[d][4 * q + 1] + counts[d][4 * q + 2] + counts[d][4 * q + 3];
            colBand[d] = counts[d][q] + counts[d][q + 4] + counts[d][q + 8] + counts[d][q + 12];
            nRowInk += rowBand[d];
            nColInk += colBand[d];
        }
        for (int d = 0; d < kDirections; ++d)
        {
            // A band without ink has four shares of 0, not a division by zero.
            m_features[features::kRowBandShares + 4 * d + q] = nRowInk > 0 ? glyph::Share(rowBand[d], nRowInk) : 0.0f;
            m_features[features::kColumnBandShares + 4 * d + q] =
                nColInk > 0 ? glyph::Share(colBand[d], nColInk) : 0.0f;
        }
    }
}
