// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/layout.h"

#include "image/dib.h"
#include "reading/layoutstages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

using namespace layoutstages;

namespace {

// The ink of the block, as a raster and its connected components. TooBusy when the ink
// breaks into more runs than any text would, TooLarge when memory runs out.
LayoutOutcome ReadInk(const CDib& dib, const GreyLevels& greyLevels, int nLeft, int nTop, LayoutThreshold threshold,
                      Raster& raster, std::vector<Box>& components)
{
    try
    {
        BinarizeBlock(dib, greyLevels, nLeft, nTop, threshold, raster);
        if (!FindComponents(raster, components))
            return LayoutOutcome::TooBusy;
    }
    catch (const std::bad_alloc&)
    {
        return LayoutOutcome::TooLarge;
    }
    return LayoutOutcome::Ready;
}

} // namespace

const char* LayoutMessage(LayoutOutcome outcome)
{
    switch (outcome)
    {
    case LayoutOutcome::Ready: return nullptr;
    case LayoutOutcome::NoImage: return "the image has no pixels";
    case LayoutOutcome::Compressed: return "compressed bitmap (RLE or bit fields) not supported";
    case LayoutOutcome::UnsupportedDepth: return "unsupported resolution (1, 8 and 24 bits per pixel are recognized)";
    case LayoutOutcome::EmptyRectangle: return "the block lies outside the image";
    case LayoutOutcome::TooLarge: return "the block is too large to lay out (more than 67108864 pixels)";
    case LayoutOutcome::TooBusy: return "too much scattered ink to find text in";
    }
    return nullptr;
}

// The stages: the ink and its components, the marks among them, the lines or columns they
// form, the first cut of the lines, the pitch of the page's grid, the cut on the grid, each
// line's place and pitch, and the cells' squares with their breaks.
LayoutOutcome FindPageLayout(const CDib& dib, const GreyLevels& greyLevels, const LayoutBlock* pBlock,
                             const LayoutOptions& options, PageLayout& layout)
{
    layout = PageLayout{};
    const DibSize size = dib.GetImageSize();
    // A page of no width or no height has nothing to lay out, whatever block is asked for.
    if (size.cx == 0 || size.cy == 0 || !dib.HasHeader())
        return LayoutOutcome::NoImage;
    if (dib.GetCompression() != kBiRgb)
        return LayoutOutcome::Compressed;
    const int nBits = dib.GetBitCount();
    if (nBits != 1 && nBits != 8 && nBits != 24)
        return LayoutOutcome::UnsupportedDepth;

    // Clipped in 64-bit so that a block near the integer limits cannot wrap.
    std::int64_t nLeft = 0;
    std::int64_t nTop = 0;
    std::int64_t nRight = size.cx;
    std::int64_t nBottom = size.cy;
    if (pBlock != nullptr)
    {
        nLeft = std::max<std::int64_t>(pBlock->nX, 0);
        nTop = std::max<std::int64_t>(pBlock->nY, 0);
        nRight = std::min<std::int64_t>(size.cx, static_cast<std::int64_t>(pBlock->nX) + std::max(pBlock->nWidth, 0));
        nBottom = std::min<std::int64_t>(size.cy, static_cast<std::int64_t>(pBlock->nY) + std::max(pBlock->nHeight, 0));
    }
    if (nRight <= nLeft || nBottom <= nTop)
        return LayoutOutcome::EmptyRectangle;
    if ((nRight - nLeft) * (nBottom - nTop) > kMaxLayoutPixels)
        return LayoutOutcome::TooLarge;

    Raster raster;
    raster.w = static_cast<int>(nRight - nLeft);
    raster.h = static_cast<int>(nBottom - nTop);
    std::vector<Box> components;
    const LayoutOutcome ink = ReadInk(dib, greyLevels, static_cast<int>(nLeft), static_cast<int>(nTop),
                                      options.threshold, raster, components);
    if (ink != LayoutOutcome::Ready)
        return ink;

    const std::vector<Box> marks = KeepMarks(components, CharacterSize(components));
    if (marks.empty())
        return LayoutOutcome::Ready;
    const double dSize = CharacterSize(marks);

    Frame horizontal;
    Frame vertical;
    if (options.direction != LayoutDirection::Vertical)
        BuildFrame(marks, false, dSize, horizontal);
    if (options.direction != LayoutDirection::Horizontal)
        BuildFrame(marks, true, dSize, vertical);
    const bool bVertical = options.direction == LayoutDirection::Detect
                               ? ReadsInColumns(horizontal, vertical)
                               : options.direction == LayoutDirection::Vertical;
    const Frame& frame = bVertical ? vertical : horizontal;
    if (frame.bands.empty())
        return LayoutOutcome::Ready;

    std::vector<Line> lines = GatherLines(frame);
    const double dLineWidth = CutLines(raster, bVertical, dSize, lines);
    const double dGridPitch = FindGridPitch(lines, dLineWidth);
    CutOnGrids(raster, bVertical, dGridPitch, dLineWidth, lines);
    const double dPagePitch = MeasureLines(frame.dTan, dGridPitch, dSize, lines);

    // Vertical columns read from the right.
    if (bVertical)
        std::reverse(lines.begin(), lines.end());
    PlaceCells(lines, bVertical, frame.dTan, nBits == 1, static_cast<std::int32_t>(nLeft),
               static_cast<std::int32_t>(nTop), layout.cells);

    layout.bVertical = bVertical;
    layout.nPitch = static_cast<int>(std::lround(dPagePitch));
    layout.dSkewDegrees = std::atan(frame.dTan) * 180.0 / kPi * (bVertical ? -1.0 : 1.0);
    layout.nLines = static_cast<int>(lines.size());
    return LayoutOutcome::Ready;
}
