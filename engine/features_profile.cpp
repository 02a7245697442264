// Stroke estimates, projections, run counts and peripheral depths: entries 0 to 211.
#include "engine/glyphaccess.h"
#include "engine/ocrengine.h"

#include <algorithm>

using glyph::Ink;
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

void COcrEngine::ComputeStrokeFeatures()
{
    // M counts positions covered by a 2 x 2 square of ink, straight or with the lower pair
    // shifted one column either way; each position counts once however many patterns fit.
    const std::uint8_t* g = m_glyph;
    int nInk = 0;
    for (int i = 0; i < kGlyphBytes; ++i)
        nInk += g[i] != 0;

    int nMarked = 0;
    for (int y = 0; y < kSide - 1; ++y) {
        for (int x = 0; x < kSide - 1; ++x) {
            if (!Ink(g, y, x) || !Ink(g, y + 1, x))
                continue;
            const bool bSquare = Ink(g, y, x + 1) && Ink(g, y + 1, x + 1);
            const bool bLeft = x >= 1 && Ink(g, y, x + 1) && Ink(g, y + 1, x - 1);
            const bool bRight = x >= 1 && Ink(g, y, x - 1) && Ink(g, y + 1, x + 1);
            nMarked += bSquare || bLeft || bRight;
        }
    }

    const int nUnmarked = nInk - nMarked;
    // An empty glyph (sparse ink sampled away) has no strokes: width 0 rather than 0 / 0.
    m_features[0] = nUnmarked > 0 ? glyph::Share(nInk, nUnmarked) : 0.0f;
    m_features[1] = static_cast<float>(nUnmarked);
}

void COcrEngine::ComputeProjections()
{
    int rows[kSide] = {};
    int cols[kSide] = {};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (Ink(m_glyph, y, x)) {
                ++rows[y];
                ++cols[x];
            }
        }
    }
    for (int i = 0; i < kSide; ++i) {
        m_features[2 + i] = static_cast<float>(rows[i]);
        m_features[66 + i] = static_cast<float>(cols[i]);
    }
}

namespace
{
bool StartsRunFromLeft(const std::uint8_t* g, int y, int x)
{
    return Ink(g, y, x) && (x == 0 || !Ink(g, y, x - 1));
}

bool StartsRunFromTop(const std::uint8_t* g, int y, int x)
{
    return Ink(g, y, x) && (y == 0 || !Ink(g, y - 1, x));
}
} // namespace

void COcrEngine::CountRuns()
{
    int nLeft = 0;
    int nTop = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            nLeft += StartsRunFromLeft(m_glyph, y, x);
            nTop += StartsRunFromTop(m_glyph, y, x);
        }
    }
    m_features[130] = static_cast<float>(nLeft);
    m_features[131] = static_cast<float>(nTop);
}

void COcrEngine::ComputePeripheralDepths()
{
    enum { kLeft, kRight, kTop, kBottom, kSides };
    int first[kSides][8];
    int second[kSides][8];
    std::fill(&first[0][0], &first[0][0] + kSides * 8, kSide);
    std::fill(&second[0][0], &second[0][0] + kSides * 8, kSide);

    // One line walked inward from an edge; depth t of pixel t along the walk.
    auto walk = [this](int side, int line, auto pixel, int (&rFirst)[kSides][8], int (&rSecond)[kSides][8]) {
        int nRuns = 0;
        bool bPrevInk = false;
        for (int t = 0; t < kSide && nRuns < 2; ++t) {
            int y, x;
            pixel(line, t, y, x);
            const bool bInk = Ink(m_glyph, y, x);
            if (bInk && !bPrevInk) {
                int& rDepth = nRuns == 0 ? rFirst[side][line / 8] : rSecond[side][line / 8];
                rDepth = std::min(rDepth, t);
                ++nRuns;
            }
            bPrevInk = bInk;
        }
    };
    for (int line = 0; line < kSide; ++line) {
        walk(kLeft, line, [](int l, int t, int& y, int& x) { y = l; x = t; }, first, second);
        walk(kRight, line, [](int l, int t, int& y, int& x) { y = l; x = kSide - 1 - t; }, first, second);
        walk(kTop, line, [](int l, int t, int& y, int& x) { y = t; x = l; }, first, second);
        walk(kBottom, line, [](int l, int t, int& y, int& x) { y = kSide - 1 - t; x = l; }, first, second);
    }

    for (int b = 0; b < 8; ++b) {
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

void COcrEngine::CountBandRuns()
{
    int rowBands[8] = {};
    int colBands[8] = {};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            rowBands[y / 8] += StartsRunFromLeft(m_glyph, y, x);
            colBands[x / 8] += StartsRunFromTop(m_glyph, y, x);
        }
    }
    for (int b = 0; b < 8; ++b) {
        m_features[196 + b] = static_cast<float>(rowBands[b]);
        m_features[204 + b] = static_cast<float>(colBands[b]);
    }
}
