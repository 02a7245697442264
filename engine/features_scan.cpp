// Run-start histograms along four scan orders: entries 372 to 403.
#include "engine/glyphaccess.h"
#include "engine/ocrengine.h"

using glyph::Ink;
using glyph::kSide;

namespace
{
// Follows one scan order as a single line of pixels: a run may continue across the end of
// a row, column or diagonal. Each run start adds to bin (8 p) / N, where p counts the ink
// met so far including the start; bin 8 (the last ink pixel starting a run alone) is dropped.
class CScanHistogram
{
public:
    explicit CScanHistogram(int nInk) : m_nInk(nInk) {}

    void Visit(bool bInk)
    {
        if (bInk) {
            ++m_nSeen;
            if (!m_bPrevInk) {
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
} // namespace

void COcrEngine::ComputeScanHistograms()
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
    for (int e = 2 * (kSide - 1); e >= 0; --e)
        for (int t = 0; t < kSide; ++t)
            if (e - t >= 0 && e - t < kSide)
                diag.Visit(Ink(g, e - t, kSide - 1 - t));
    diag.Store(&m_features[396]);
}
