// SPDX-License-Identifier: GPL-3.0-or-later
// The feature definitions written out plainly, pixel by pixel, as a reference for the
// engine's bit-parallel implementation.
#include "tests/engine/reference_features.h"

#include <algorithm>
#include <cstdint>
namespace {
// Computes the 404 feature entries of a 64 x 64 glyph by testing single pixels, favouring plain
// definitions over speed. ReferenceFeatures puts the caller's glyph and output array into a
// RefEngine and runs its seven methods in turn. Each method reads only the glyph and fills a range
// of entries of its own, so together they cover 0 to 403 and none depends on another having run
// first. Run starts, chain lengths and scan positions are worked out by small helpers that the
// methods share.
constexpr int kSide = 64;
// Any nonzero byte is ink. There is no bounds check: x = 64 would silently read the next row, so
// callers keep both coordinates within 0 to 63.
bool Ink(const std::uint8_t* g, int y, int x)
{
    return g[y * kSide + x] != 0;
}
// Divides in double and rounds once to float. b must not be 0; callers test for that first.
float Share(int a, int b)
{
    return static_cast<float>(static_cast<double>(a) / static_cast<double>(b));
}
// Owns neither array. ReferenceFeatures fills it by aggregate initialization, so the glyph pointer
// must stay declared before the feature pointer.
struct RefEngine
{
    static constexpr int kGlyphBytes = 4096;
    const std::uint8_t* m_glyph;
    float* m_features;
    void ComputeStrokeFeatures();
    void ComputeProjections();
    void CountRuns();
    void ComputePeripheralDepths();
    void CountBandRuns();
    void ComputeDirectionFeatures();
    void ComputeScanHistograms();
};
// Estimates stroke width as ink / (ink - M). A bar of 7 full rows has 448 ink pixels and M = 6 *
// 63 = 378, which leaves 70 and a width of 6.4.
void RefEngine::ComputeStrokeFeatures()
{
    // M counts positions covered by a 2 x 2 square of ink, straight or with the lower pair
    // shifted one column either way; each position counts once however many patterns fit.
    const std::uint8_t* g = m_glyph;
    int nInk = 0;
    for (int i = 0; i < kGlyphBytes; ++i)
        nInk += g[i] != 0;

    int nMarked = 0;
    // Both loops stop at 62 because the patterns read row y + 1 and column x + 1.
    for (int y = 0; y < kSide - 1; ++y)
    {
        for (int x = 0; x < kSide - 1; ++x)
        {
            // All three patterns contain this pixel and the one below it, so a position failing
            // here fits none of them.
            if (!Ink(g, y, x) || !Ink(g, y + 1, x))
                continue;
            const bool bSquare = Ink(g, y, x + 1) && Ink(g, y + 1, x + 1);
            // Without x >= 1 the read at x - 1 would land in the row above or before the array.
            const bool bLeft = x >= 1 && Ink(g, y, x + 1) && Ink(g, y + 1, x - 1);
            const bool bRight = x >= 1 && Ink(g, y, x - 1) && Ink(g, y + 1, x + 1);
            nMarked += bSquare || bLeft || bRight;
        }
    }

    // A marked position is itself ink with ink below it, so the lowest row holding ink is never
    // marked. The difference is therefore 0 only for an empty glyph.
    const int nUnmarked = nInk - nMarked;
    // An empty glyph (sparse ink sampled away) has no strokes: width 0 rather than 0 / 0.
    m_features[0] = nUnmarked > 0 ? Share(nInk, nUnmarked) : 0.0f;
    m_features[1] = static_cast<float>(nUnmarked);
}

// One pass fills both profiles: ink per row goes to entries 2 to 65, ink per column to 66 to 129.
void RefEngine::ComputeProjections()
{
    int rows[kSide] = {};
    int cols[kSide] = {};
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            if (Ink(m_glyph, y, x))
            {
                ++rows[y];
                ++cols[x];
            }
        }
    }
    for (int i = 0; i < kSide; ++i)
    {
        m_features[2 + i] = static_cast<float>(rows[i]);
        m_features[66 + i] = static_cast<float>(cols[i]);
    }
}

namespace inner {
// The x == 0 test must come first: it makes column 0 start a run and keeps the read at x - 1 from
// wrapping into the previous row.
bool StartsRunFromLeft(const std::uint8_t* g, int y, int x)
{
    return Ink(g, y, x) && (x == 0 || !Ink(g, y, x - 1));
}

bool StartsRunFromTop(const std::uint8_t* g, int y, int x)
{
    return Ink(g, y, x) && (y == 0 || !Ink(g, y - 1, x));
}
} // namespace inner
using namespace inner;

// Counts each run once, at its first pixel. A bar of 7 full rows gives 7 horizontal runs and 64
// vertical ones.
void RefEngine::CountRuns()
{
    int nLeft = 0;
    int nTop = 0;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            nLeft += StartsRunFromLeft(m_glyph, y, x);
            nTop += StartsRunFromTop(m_glyph, y, x);
        }
    }
    m_features[130] = static_cast<float>(nLeft);
    m_features[131] = static_cast<float>(nTop);
}

// Walks every line inward from each of the four edges and keeps, per band of 8 lines, the smallest
// depth at which a first and a second run begin. With ink at columns 5, 10, 20 and 30 of row 8,
// band 1 gets 5 and 10 from the left, 33 and 43 from the right.
void RefEngine::ComputePeripheralDepths()
{
    enum
    {
        kLeft,
        kRight,
        kTop,
        kBottom,
        kSides
    };
    int first[kSides][8];
    int second[kSides][8];
    // 64 is one more than the deepest possible depth, so std::min replaces it with any run found,
    // and it remains where a band has no such run.
    std::fill(&first[0][0], &first[0][0] + kSides * 8, kSide);
    std::fill(&second[0][0], &second[0][0] + kSides * 8, kSide);

    // One line walked inward from an edge; depth t of pixel t along the walk.
    auto walk = [this](int side, int line, auto pixel, int(&rFirst)[kSides][8], int(&rSecond)[kSides][8]) {
        int nRuns = 0;
        bool bPrevInk = false;
        for (int t = 0; t < kSide && nRuns < 2; ++t)
        {
            int y, x;
            pixel(line, t, y, x);
            const bool bInk = Ink(m_glyph, y, x);
            if (bInk && !bPrevInk)
            {
                int& rDepth = nRuns == 0 ? rFirst[side][line / 8] : rSecond[side][line / 8];
                // The minimum is taken over the 8 lines separately for each array, so a band's
                // first and second depth may come from different lines.
                rDepth = std::min(rDepth, t);
                ++nRuns;
            }
            bPrevInk = bInk;
        }
    };
    for (int line = 0; line < kSide; ++line)
    {
        walk(
            kLeft, line,
            [](int l, int t, int& y, int& x) {
                y = l;
                x = t;
            },
            first, second);
        walk(
            kRight, line,
            [](int l, int t, int& y, int& x) {
                y = l;
                // Counts from the right edge, so t = 0 is column 63.
                x = kSide - 1 - t;
            },
            first, second);
        walk(
            kTop, line,
            [](int l, int t, int& y, int& x) {
                y = t;
                x = l;
            },
            first, second);
        walk(
            kBottom, line,
            [](int l, int t, int& y, int& x) {
                y = kSide - 1 - t;
                x = l;
            },
            first, second);
    }

    for (int b = 0; b < 8; ++b)
    {
        // Entries are stored in the order bottom, left, top, right, which differs from the order
        // of the enum.
        m_features[132 + b] = static_cast<float>(first[kBottom][b]);
        m_features[140 + b] = static_cast<float>(first[kLeft][b]);
        m_features[148 + b] = static_cast<float>(first[kTop][b]);
        m_features[156 + b] = static_cast<float>(first[kRight][b]);
        m_features[164 + b] = static_cast<float>(second[kBottom][b]);
        m_features[172 + b] = static_cast<float>(second[kLeft][b]);
        m_features[180 + b] = static_cast<float>(second[kTop][b]);
        m_features[188 + b] = static_cast<float>(second[kRight][b]);
    }
}

// Splits the totals of CountRuns into bands of 8 rows or columns. A run lies in a single row or
// column, so it falls into one band and the bands add up to entries 130 and 131.
void RefEngine::CountBandRuns()
{
    int rowBands[8] = {};
    int colBands[8] = {};
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            rowBands[y / 8] += StartsRunFromLeft(m_glyph, y, x);
            colBands[x / 8] += StartsRunFromTop(m_glyph, y, x);
        }
    }
    for (int b = 0; b < 8; ++b)
    {
        m_features[196 + b] = static_cast<float>(rowBands[b]);
        m_features[204 + b] = static_cast<float>(colBands[b]);
    }
}
namespace dir {
constexpr int kDirections = 4;

// Chain lengths by one forward and one backward sweep per direction, exactly as defined.
void ChainLengths(const std::uint8_t* g, int d, std::uint8_t* pLen)
{
    int L[64][64];
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            L[y][x] = Ink(g, y, x) ? 1 : 0;
    auto ink = [&](int y, int x) { return Ink(g, y, x); };
    if (d == 0)
    {
        // The forward sweep numbers the pixels of a run 1, 2, 3 and so on; x must rise so that the
        // left neighbour is already final.
        for (int x = 1; x <= 63; ++x)
            for (int y = 0; y < 64; ++y)
                if (ink(y, x) && ink(y, x - 1))
                    L[y][x] = L[y][x - 1] + 1;
        // The backward sweep carries the full length from the run's last pixel back to its first:
        // 1, 2, 3 becomes 3, 3, 3.
        for (int x = 62; x >= 0; --x)
            for (int y = 0; y < 64; ++y)
                if (ink(y, x) && ink(y, x + 1))
                    L[y][x] = L[y][x + 1];
    }
    else if (d == 1)
    {
        // The predecessor lies up and to the left, so row 0 and column 0 keep length 1 here.
        for (int y = 1; y <= 63; ++y)
            for (int x = 1; x <= 63; ++x)
                if (ink(y, x) && ink(y - 1, x - 1))
                    L[y][x] = L[y - 1][x - 1] + 1;
        for (int y = 62; y >= 0; --y)
            for (int x = 0; x <= 62; ++x)
                if (ink(y, x) && ink(y + 1, x + 1))
                    L[y][x] = L[y + 1][x + 1];
    }
    else if (d == 2)
    {
        for (int y = 1; y <= 63; ++y)
            for (int x = 0; x <= 63; ++x)
                if (ink(y, x) && ink(y - 1, x))
                    L[y][x] = L[y - 1][x] + 1;
        for (int y = 62; y >= 0; --y)
            for (int x = 0; x <= 63; ++x)
                if (ink(y, x) && ink(y + 1, x))
                    L[y][x] = L[y + 1][x];
    }
    else
    {
        // The predecessor lies up and to the right, so x stops at 62 to keep the read at x + 1
        // inside the row.
        for (int y = 1; y <= 63; ++y)
            for (int x = 0; x <= 62; ++x)
                if (ink(y, x) && ink(y - 1, x + 1))
                    L[y][x] = L[y - 1][x + 1] + 1;
        for (int y = 62; y >= 0; --y)
            for (int x = 1; x <= 63; ++x)
                if (ink(y, x) && ink(y + 1, x - 1))
                    L[y][x] = L[y + 1][x - 1];
    }
    // No chain is longer than 64, so the narrowing to a byte loses nothing.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pLen[y * 64 + x] = static_cast<std::uint8_t>(L[y][x]);
}

// Numbers the 4 x 4 blocks of 16 x 16 pixels row by row: pixel (20, 21) is in block 1 * 4 + 1 = 5.
int BlockOf(int y, int x)
{
    return (y / 16) * 4 + x / 16;
}
} // namespace dir
using namespace dir;

// Gives each ink pixel the direction of its longest chain, then reports chain length sums and
// pixel counts per block and direction shares per band of 16 rows or columns.
void RefEngine::ComputeDirectionFeatures()
{
    std::uint8_t len[kDirections][kGlyphBytes];
    for (int d = 0; d < kDirections; ++d)
        ChainLengths(m_glyph, d, len[d]);

    int sums[kDirections][16] = {};
    int blockCounts[kDirections][16] = {};
    int rowBandCounts[4][kDirections] = {};
    int colBandCounts[4][kDirections] = {};
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            const int p = y * kSide + x;
            const int k = BlockOf(y, x);
            // Blank pixels have length 0 in all directions, so adding them before the ink test
            // changes nothing.
            for (int d = 0; d < kDirections; ++d)
                sums[d][k] += len[d][p];
            if (!Ink(m_glyph, y, x))
                continue;
            // Ties keep the earlier direction: horizontal, falling, vertical, rising.
            int code = 0;
            int best = len[0][p];
            for (int d = 1; d < kDirections; ++d)
            {
                if (len[d][p] > best)
                {
                    code = d;
                    best = len[d][p];
                }
            }
            ++blockCounts[code][k];
            ++rowBandCounts[y / 16][code];
            ++colBandCounts[x / 16][code];
        }
    }

    for (int d = 0; d < kDirections; ++d)
    {
        for (int k = 0; k < 16; ++k)
        {
            m_features[212 + 16 * d + k] = static_cast<float>(sums[d][k]);
            m_features[308 + 16 * d + k] = static_cast<float>(blockCounts[d][k]);
        }
    }
    for (int q = 0; q < 4; ++q)
    {
        // Each ink pixel was counted under exactly one direction, so the four counts add up to the
        // band's ink.
        const int nRowInk = rowBandCounts[q][0] + rowBandCounts[q][1] + rowBandCounts[q][2] + rowBandCounts[q][3];
        const int nColInk = colBandCounts[q][0] + colBandCounts[q][1] + colBandCounts[q][2] + colBandCounts[q][3];
        for (int d = 0; d < kDirections; ++d)
        {
            // A band without ink has four shares of 0, not a division by zero.
            m_features[276 + 4 * d + q] = nRowInk > 0 ? Share(rowBandCounts[q][d], nRowInk) : 0.0f;
            m_features[292 + 4 * d + q] = nColInk > 0 ? Share(colBandCounts[q][d], nColInk) : 0.0f;
        }
    }
}
namespace scan {
// Follows one scan order as a single line of pixels: a run may continue across the end of
// a row, column or diagonal. Each run start adds to bin (8 p) / N, where p counts the ink
// met so far including the start; bin 8 (the last ink pixel starting a run alone) is dropped.
class CScanHistogram
{
public:
    // nInk must be the glyph's whole ink count. It may be 0, since Visit divides only on meeting
    // ink.
    explicit CScanHistogram(int nInk) : m_nInk(nInk) {}

    void Visit(bool bInk)
    {
        if (bInk)
        {
            ++m_nSeen;
            if (!m_bPrevInk)
            {
                // With two separate ink pixels the first start gives 8 * 1 / 2 = 4 and the second
                // 8 * 2 / 2 = 8, which is dropped.
                const int bin = (8 * m_nSeen) / m_nInk;
                if (bin <= 7)
                    ++m_bins[bin];
            }
        }
        m_bPrevInk = bInk;
    }

    void Store(float* pEntries) const
    {
        for (int b = 0; b < 8; ++b)
            pEntries[b] = static_cast<float>(m_bins[b]);
    }

private:
    int m_nInk;
    int m_nSeen = 0;
    bool m_bPrevInk = false;
    int m_bins[8] = {};
};
} // namespace scan
using namespace scan;

// Runs four scans, each visiting every pixel exactly once, so that the count of ink seen ends at
// nInk and bins stay within 0 to 8.
void RefEngine::ComputeScanHistograms()
{
    const std::uint8_t* g = m_glyph;
    int nInk = 0;
    for (int i = 0; i < kGlyphBytes; ++i)
        nInk += g[i] != 0;

    // Rows top to bottom, each left to right.
    CScanHistogram rows(nInk);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            rows.Visit(Ink(g, y, x));
    rows.Store(&m_features[372]);

    // Anti-diagonals y + x = s from the top-left corner, each from its lower-left end.
    CScanHistogram anti(nInk);
    for (int s = 0; s <= 2 * (kSide - 1); ++s)
        for (int x = 0; x < kSide; ++x)
            if (s - x >= 0 && s - x < kSide)
                anti.Visit(Ink(g, s - x, x));
    anti.Store(&m_features[380]);

    // Columns left to right, each from the bottom row up.
    CScanHistogram cols(nInk);
    for (int x = 0; x < kSide; ++x)
        for (int y = kSide - 1; y >= 0; --y)
            cols.Visit(Ink(g, y, x));
    cols.Store(&m_features[388]);

    // Diagonals from the bottom-left corner to the top-right one, each from its lower-right end.
    CScanHistogram diag(nInk);
    // Here y - x = e - 63 is constant along a diagonal: e = 126 is the corner (63, 0), e = 63 the
    // main diagonal and e = 0 the corner (0, 63).
    for (int e = 2 * (kSide - 1); e >= 0; --e)
        for (int t = 0; t < kSide; ++t)
            if (e - t >= 0 && e - t < kSide)
                diag.Visit(Ink(g, e - t, kSide - 1 - t));
    diag.Store(&m_features[396]);
}
} // namespace

// pGlyph must hold 4096 bytes and pFeatures have room for 404 floats; every entry is overwritten.
void ReferenceFeatures(const std::uint8_t* pGlyph, float* pFeatures)
{
    RefEngine e{pGlyph, pFeatures};
    e.ComputeStrokeFeatures();
    e.ComputeProjections();
    e.CountRuns();
    e.ComputePeripheralDepths();
    e.CountBandRuns();
    e.ComputeDirectionFeatures();
    e.ComputeScanHistograms();
}
