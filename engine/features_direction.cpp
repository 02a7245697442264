// Directional chain lengths and dominant directions: entries 212 to 371.
#include "engine/glyphaccess.h"
#include "engine/ocrengine.h"

using glyph::Ink;
using glyph::kSide;

namespace
{
constexpr int kDirections = 4;
// Steps (row, column) of horizontal, falling diagonal, vertical and rising diagonal chains.
constexpr int kStepY[kDirections] = {0, 1, 1, 1};
constexpr int kStepX[kDirections] = {1, 1, 0, -1};

// Fills the chain length through every pixel in direction d: for each ink pixel, the length
// of the maximal ink sequence along the step that holds it (0 for background). Chains are
// walked from every pixel whose predecessor lies outside the glyph, so each is seen once
// and ends at the glyph's edge. Lengths are at most 64.
void ChainLengths(const std::uint8_t* g, int d, std::uint8_t* pLen)
{
    const int dy = kStepY[d];
    const int dx = kStepX[d];
    for (int sy = 0; sy < kSide; ++sy) {
        for (int sx = 0; sx < kSide; ++sx) {
            const int py = sy - dy;
            const int px = sx - dx;
            if (py >= 0 && py < kSide && px >= 0 && px < kSide)
                continue;  // not the first pixel of its line
            int y = sy, x = sx;
            while (y < kSide && x >= 0 && x < kSide) {
                if (!Ink(g, y, x)) {
                    pLen[y * kSide + x] = 0;
                    y += dy;
                    x += dx;
                    continue;
                }
                int ey = y, ex = x, n = 0;
                while (ey < kSide && ex >= 0 && ex < kSide && Ink(g, ey, ex)) {
                    ++n;
                    ey += dy;
                    ex += dx;
                }
                for (int k = 0; k < n; ++k) {
                    pLen[y * kSide + x] = static_cast<std::uint8_t>(n);
                    y += dy;
                    x += dx;
                }
            }
        }
    }
}

int BlockOf(int y, int x)
{
    return (y / 16) * 4 + x / 16;
}
} // namespace

void COcrEngine::ComputeDirectionFeatures()
{
    std::uint8_t len[kDirections][kGlyphBytes];
    for (int d = 0; d < kDirections; ++d)
        ChainLengths(m_glyph, d, len[d]);

    int sums[kDirections][16] = {};
    int blockCounts[kDirections][16] = {};
    int rowBandCounts[4][kDirections] = {};
    int colBandCounts[4][kDirections] = {};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int p = y * kSide + x;
            const int k = BlockOf(y, x);
            for (int d = 0; d < kDirections; ++d)
                sums[d][k] += len[d][p];
            if (!Ink(m_glyph, y, x))
                continue;
            // Ties keep the earlier direction: horizontal, falling, vertical, rising.
            int code = 0;
            int best = len[0][p];
            for (int d = 1; d < kDirections; ++d) {
                if (len[d][p] > best) {
                    code = d;
                    best = len[d][p];
                }
            }
            ++blockCounts[code][k];
            ++rowBandCounts[y / 16][code];
            ++colBandCounts[x / 16][code];
        }
    }

    for (int d = 0; d < kDirections; ++d) {
        for (int k = 0; k < 16; ++k) {
            m_features[212 + 16 * d + k] = static_cast<float>(sums[d][k]);
            m_features[308 + 16 * d + k] = static_cast<float>(blockCounts[d][k]);
        }
    }
    for (int q = 0; q < 4; ++q) {
        const int nRowInk = rowBandCounts[q][0] + rowBandCounts[q][1] + rowBandCounts[q][2] + rowBandCounts[q][3];
        const int nColInk = colBandCounts[q][0] + colBandCounts[q][1] + colBandCounts[q][2] + colBandCounts[q][3];
        for (int d = 0; d < kDirections; ++d) {
            // A band without ink has four shares of 0, not a division by zero.
            m_features[276 + 4 * d + q] = nRowInk > 0 ? glyph::Share(rowBandCounts[q][d], nRowInk) : 0.0f;
            m_features[292 + 4 * d + q] = nColInk > 0 ? glyph::Share(colBandCounts[q][d], nColInk) : 0.0f;
        }
    }
}
