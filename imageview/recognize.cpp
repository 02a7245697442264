// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageview/recognize.h"

#include "engine/ocrengine.h"

#include <cmath>
#include <cstdio>

RecognizeOutcome CaptureSquare(CDib& dib, const GreyLevels& greyLevels, int nX, int nY, int nSide, GlyphRaster& raster)
{
    switch (CaptureGlyph(dib, greyLevels, nX, nY, nSide, raster))
    {
    case CaptureOutcome::Ready: return RecognizeOutcome::Ready;
    case CaptureOutcome::NoImage: return RecognizeOutcome::NoImage;
    case CaptureOutcome::Compressed: return RecognizeOutcome::Compressed;
    case CaptureOutcome::UnsupportedDepth: return RecognizeOutcome::UnsupportedDepth;
    case CaptureOutcome::EmptyRectangle: return RecognizeOutcome::EmptyRectangle;
    }
    // Reached only by a value outside the listed outcomes.
    return RecognizeOutcome::EmptyRectangle;
}

RecognizeOutcome RecognizeSquare(COcrEngine& engine, CDib& dib, const GreyLevels& greyLevels, int nX, int nY, int nSide,
                                 std::uint16_t wMask, GlyphRaster& raster, SquareRanking& ranking)
{
    // Cleared first, so that every early return leaves no pointer and a count of 0.
    ranking = SquareRanking{};
    const RecognizeOutcome captured = CaptureSquare(dib, greyLevels, nX, nY, nSide, raster);
    if (captured != RecognizeOutcome::Ready)
        return captured;
    // Only a square that was captured gets this far, so a result of 0 is reported as NoInk and not
    // as a capture outcome.
    if (engine.Recognize(raster.pixels.data(), raster.width, raster.height, wMask) == 0)
        return RecognizeOutcome::NoInk;
    ranking.pCandidates = engine.GetCandidates(&ranking.nCount);
    return RecognizeOutcome::Ready;
}

// A prototype counts once if it shares at least one bit with the mask: flags 3 under mask 2 add
// one, flags 1 add none.
int CountSelectedPrototypes(const COcrEngine& engine, std::uint16_t wMask)
{
    const PrototypeRecord* pPrototypes = engine.GetPrototypes();
    if (!engine.IsLoaded() || pPrototypes == nullptr)
        return 0;
    int nSelected = 0;
    for (int j = 0; j < engine.GetPrototypeCount(); ++j)
        nSelected += (pPrototypes[j].flags & wMask) != 0 ? 1 : 0;
    return nSelected;
}

// A squared distance of 0.0625 has the root 0.25 and gives "25.000".
std::string DistanceText(float fSquaredDistance)
{
    // Even the largest finite float gives about 22 digits before the point, so the text fits.
    char szText[64];
    // Root and product in double, as the tooltip has always shown them.
    std::snprintf(szText, sizeof szText, "%.3f", std::sqrt(static_cast<double>(fSquaredDistance)) * 100.0);
    return szText;
}
