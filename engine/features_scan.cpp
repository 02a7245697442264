// SPDX-License-Identifier: GPL-3.0-or-later
// Run-start histograms along four scan orders: entries 372 to 403.
#include "engine/featurelayout.h"
#include "engine/glyphbits.h"
#include "engine/ocrengine.h"

#include <algorithm>

using glyph::BitRows;
using glyph::Count;

namespace {
// Follows one scan order as a single sequence of pixels, fed line by line: a run may
// continue from the end of one line into the next. Each run start adds to bin (8 p) / N,
// where p counts the ink met so far including the start; bin 8 (the last ink pixel
// starting a run alone) is dropped. The truncating division is done as a multiplication
// by ceil(2^32 / N): for p <= N <= 4096 the error stays below 2^-17 < 1 / N, so the
// quotient is exactly the same.
class CScanHistogram
{
public:
    explicit CScanHistogram(int nInk)
        : m_nReciprocal(nInk > 0 ? ((std::uint64_t{1} << 32) + static_cast<std::uint64_t>(nInk) - 1) /
                                       static_cast<std::uint64_t>(nInk)
                                 : 0)
    {}

    // Bits 0 ... nLength - 1 of w are the line's pixels in scan order.
    void Line(std::uint64_t w, int nLength)
    {
        std::uint64_t starts = w & ~((w << 1) | (m_bPrevInk ? 1u : 0u));
        const int nInkHere = Count(w);
        if (starts != 0)
        {
            // The bin only grows along the scan: when the line's first and last ink share
            // one, so do all its run starts.
            const std::uint64_t nFirstBin = Bin(static_cast<std::uint64_t>(m_nSeen) + 1);
            if (nFirstBin == Bin(static_cast<std::uint64_t>(m_nSeen + nInkHere)))
            {
                m_bins[nFirstBin] += Count(starts);
            }
            else
            {
                while (starts != 0)
                {
                    const int b = std::countr_zero(starts);
                    starts &= starts - 1;
                    // 2 << 63 wraps to 0, so the mask is then all ones.
                    const int p = m_nSeen + Count(w & ((std::uint64_t{2} << b) - 1));
                    ++m_bins[Bin(static_cast<std::uint64_t>(p))];
                }
            }
        }
        m_nSeen += nInkHere;
        m_bPrevInk = ((w >> (nLength - 1)) & 1) != 0;
    }

    void Store(float* pEntries) const
    {
        for (int b = 0; b < 8; ++b)
            pEntries[b] = static_cast<float>(m_bins[b]);
    }

private:
    std::uint64_t Bin(std::uint64_t p) const { return (8 * p * m_nReciprocal) >> 32; }

    std::uint64_t m_nReciprocal;
    int m_nSeen = 0;
    bool m_bPrevInk = false;
    int m_bins[9] = {}; // bin 8 collects the starts that are not counted
};

// The anti-diagonals y' + x = s of a picture given by its rows, y' counted from the
// bottom (flipped[i] = row 63 - i): line s, for s = 0 ... 126, holds its pixels from the
// lower-left end to the upper-right one, i.e. in increasing x. Skewing flipped row i by
// 63 - i places each anti-diagonal in one bit column of a 64 x 128 matrix.
struct CAntiDiagonals
{
    BitRows low, high; // columns 0 ... 63 and 64 ... 127 of the skewed matrix, transposed

    explicit CAntiDiagonals(const BitRows& flipped)
    {
        for (int i = 0; i < 64; ++i)
        {
            low[i] = flipped[i] << (63 - i);
            high[i] = i == 63 ? 0 : flipped[i] >> (i + 1);
        }
        glyph::Transpose(low, low);
        glyph::Transpose(high, high);
    }

    void Feed(int s, CScanHistogram& histogram) const
    {
        const std::uint64_t column = s < 64 ? low[s] : high[s - 64];
        const int nFirst = std::max(0, 63 - s);
        histogram.Line(column >> nFirst, 64 - (s < 63 ? 63 - s : s - 63));
    }
};
} // namespace

GLYRA_FEATURE_CLONES void COcrEngine::ComputeScanHistograms()
{
    BitRows rows;
    glyph::LoadBitRows(m_glyph, rows);
    int nInk = 0;
    for (std::uint64_t w : rows)
        nInk += Count(w);

    BitRows flipped;
    for (int i = 0; i < 64; ++i)
        flipped[i] = rows[63 - i];

    // Rows top to bottom, each left to right.
    CScanHistogram byRows(nInk);
    for (std::uint64_t w : rows)
        byRows.Line(w, 64);
    byRows.Store(&m_features[features::kScanRows]);

    // Anti-diagonals from the top-left corner, each from its lower-left end.
    CScanHistogram byAnti(nInk);
    const CAntiDiagonals anti(flipped);
    for (int s = 0; s <= 126; ++s)
        anti.Feed(s, byAnti);
    byAnti.Store(&m_features[features::kScanAntiDiagonals]);

    // Columns left to right, each from the bottom row up: the flipped picture transposed.
    CScanHistogram byColumns(nInk);
    BitRows columns;
    glyph::Transpose(flipped, columns);
    for (std::uint64_t w : columns)
        byColumns.Line(w, 64);
    byColumns.Store(&m_features[features::kScanColumns]);

    // Diagonals from the bottom-left corner to the top-right one, each from its lower-right
    // end: in the mirrored picture these are the anti-diagonals, taken in reverse order.
    CScanHistogram byDiagonals(nInk);
    BitRows mirrored;
    for (int i = 0; i < 64; ++i)
        mirrored[i] = glyph::ReverseBits(flipped[i]);
    const CAntiDiagonals diag(mirrored);
    for (int e = 126; e >= 0; --e)
        diag.Feed(e, byDiagonals);
    byDiagonals.Store(&m_features[features::kScanDiagonals]);
}
