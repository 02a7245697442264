// SPDX-License-Identifier: GPL-3.0-or-later
// Stroke estimates, projections, run counts and peripheral depths: entries 0 to 211.
#include "engine/featurelayout.h"
#include "engine/glyphbits.h"
#include "engine/ocrengine.h"

#include <algorithm>

using glyph::BitRows;
using glyph::Count;
using glyph::kSide;

void COcrEngine::ExtractFeatures()
{
    ComputeStrokeFeatures();
    ComputeProjections();
    CountRuns();
    ComputePeripheralDepths();
    CountBandRuns();
    ComputeDirectionFeatures();
    ComputeScanHistograms();
}

GLYRA_FEATURE_CLONES void COcrEngine::ComputeStrokeFeatures()
{
    // M counts positions (y, x) covered by a 2 x 2 square of ink, straight or with the
    // lower pair shifted one column either way; a position counts once however many
    // patterns cover it. The shifts leave row 63 and column 63 unmarked, and column 0
    // marked only by the straight square.
    BitRows rows;
    glyph::LoadBitRows(m_glyph, rows);
    int nInk = Count(rows[kSide - 1]);
    int nMarked = 0;
    for (int y = 0; y < kSide - 1; ++y)
    {
        const std::uint64_t a = rows[y];
        const std::uint64_t b = rows[y + 1];
        nInk += Count(a);
        const std::uint64_t square = a & (a >> 1) & b & (b >> 1);
        const std::uint64_t lowerLeft = a & (a >> 1) & (b << 1) & b;
        const std::uint64_t lowerRight = (a << 1) & a & b & (b >> 1);
        nMarked += Count(square | lowerLeft | lowerRight);
    }

    const int nUnmarked = nInk - nMarked;
    // An empty glyph (sparse ink sampled away) has no strokes: width 0 rather than 0 / 0.
    m_features[features::kStrokeWidth] = nUnmarked > 0 ? glyph::Share(nInk, nUnmarked) : 0.0f;
    m_features[features::kStrokeLength] = static_cast<float>(nUnmarked);
}

GLYRA_FEATURE_CLONES void COcrEngine::ComputeProjections()
{
    BitRows rows, cols;
    glyph::LoadBitRows(m_glyph, rows);
    glyph::Transpose(rows, cols);
    for (int i = 0; i < kSide; ++i)
    {
        m_features[features::kRowInk + i] = static_cast<float>(Count(rows[i]));
        m_features[features::kColumnInk + i] = static_cast<float>(Count(cols[i]));
    }
}

GLYRA_FEATURE_CLONES void COcrEngine::CountRuns()
{
    BitRows rows;
    glyph::LoadBitRows(m_glyph, rows);
    int nLeft = 0;
    int nTop = 0;
    std::uint64_t above = 0;
    for (int y = 0; y < kSide; ++y)
    {
        nLeft += Count(glyph::StartsFromLow(rows[y]));
        nTop += Count(rows[y] & ~above);
        above = rows[y];
    }
    m_features[features::kHorizontalRuns] = static_cast<float>(nLeft);
    m_features[features::kVerticalRuns] = static_cast<float>(nTop);
}

namespace {
// Depth of the first and second run start of each line, seen from the low bit and from
// the high bit, reduced to the smallest per band of eight lines; 64 where none.
struct CBandDepths
{
    int lowFirst[8], lowSecond[8], highFirst[8], highSecond[8];

    explicit CBandDepths(const BitRows& lines)
    {
        std::fill(std::begin(lowFirst), std::end(lowFirst), kSide);
        std::fill(std::begin(lowSecond), std::end(lowSecond), kSide);
        std::fill(std::begin(highFirst), std::end(highFirst), kSide);
        std::fill(std::begin(highSecond), std::end(highSecond), kSide);
        for (int line = 0; line < kSide; ++line)
        {
            const int b = line / 8;
            std::uint64_t low = glyph::StartsFromLow(lines[line]);
            if (low != 0)
            {
                lowFirst[b] = std::min(lowFirst[b], std::countr_zero(low));
                low &= low - 1;
                if (low != 0)
                    lowSecond[b] = std::min(lowSecond[b], std::countr_zero(low));
            }
            std::uint64_t high = glyph::StartsFromHigh(lines[line]);
            if (high != 0)
            {
                const int t = std::countl_zero(high);
                highFirst[b] = std::min(highFirst[b], t);
                high &= ~(std::uint64_t{1} << (63 - t));
                if (high != 0)
                    highSecond[b] = std::min(highSecond[b], std::countl_zero(high));
            }
        }
    }
};
} // namespace

GLYRA_FEATURE_CLONES void COcrEngine::ComputePeripheralDepths()
{
    BitRows rows, cols;
    glyph::LoadBitRows(m_glyph, rows);
    glyph::Transpose(rows, cols);
    const CBandDepths horizontal(rows); // low bit = left, high bit = right
    const CBandDepths vertical(cols);   // low bit = top, high bit = bottom
    for (int b = 0; b < 8; ++b)
    {
        m_features[features::kFirstFromBottom + b] = static_cast<float>(vertical.highFirst[b]);
        m_features[features::kFirstFromLeft + b] = static_cast<float>(horizontal.lowFirst[b]);
        m_features[features::kFirstFromTop + b] = static_cast<float>(vertical.lowFirst[b]);
        m_features[features::kFirstFromRight + b] = static_cast<float>(horizontal.highFirst[b]);
        m_features[features::kSecondFromBottom + b] = static_cast<float>(vertical.highSecond[b]);
        m_features[features::kSecondFromLeft + b] = static_cast<float>(horizontal.lowSecond[b]);
        m_features[features::kSecondFromTop + b] = static_cast<float>(vertical.lowSecond[b]);
        m_features[features::kSecondFromRight + b] = static_cast<float>(horizontal.highSecond[b]);
    }
}

GLYRA_FEATURE_CLONES void COcrEngine::CountBandRuns()
{
    BitRows rows, cols;
    glyph::LoadBitRows(m_glyph, rows);
    glyph::Transpose(rows, cols);
    int rowBands[8] = {};
    int colBands[8] = {};
    for (int i = 0; i < kSide; ++i)
    {
        rowBands[i / 8] += Count(glyph::StartsFromLow(rows[i]));
        colBands[i / 8] += Count(glyph::StartsFromLow(cols[i]));
    }
    for (int b = 0; b < 8; ++b)
    {
        m_features[features::kRowBandRuns + b] = static_cast<float>(rowBands[b]);
        m_features[features::kColumnBandRuns + b] = static_cast<float>(colBands[b]);
    }
}
