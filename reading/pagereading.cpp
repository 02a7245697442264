// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/pagereading.h"

#include "image/dib.h"
#include "reading/pagecontext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

LayoutSquare RecognitionSquare(const LayoutCell& cell, int nPitch)
{
    const int nInkWidth = cell.nInkRight - cell.nInkLeft + 1;
    const int nInkHeight = cell.nInkBottom - cell.nInkTop + 1;
    const int nInk = std::max(nInkWidth, nInkHeight);
    // 0.45 and 0.05 of the pitch: measured on grey scans of running text, where they cut the
    // error rate by a point and changed nothing on clean pages and 1-bit scans.
    if (nPitch <= 0 || nInkWidth <= 0 || nInkHeight <= 0 || 20 * nInk >= 9 * nPitch || nInk >= cell.nSide)
        return {cell.nX, cell.nY, cell.nSide};
    const int nSide = std::min(cell.nSide, nInk + 2 * ((nPitch + 10) / 20));
    const int nX =
        std::clamp((cell.nInkLeft + cell.nInkRight + 1) / 2 - nSide / 2, cell.nX, cell.nX + cell.nSide - nSide);
    const int nY =
        std::clamp((cell.nInkTop + cell.nInkBottom + 1) / 2 - nSide / 2, cell.nY, cell.nY + cell.nSide - nSide);
    return {nX, nY, nSide};
}

namespace {

// The cell's ink box in the raster's pixels, clipped to the raster (empty when outside it).
struct RasterBox
{
    int x0;
    int y0;
    int x1;
    int y1;
};

RasterBox InkInRaster(const GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell)
{
    return {std::max(cell.nInkLeft - nRasterX, 0), std::max(cell.nInkTop - nRasterY, 0),
            std::min(cell.nInkRight - nRasterX, raster.width - 1),
            std::min(cell.nInkBottom - nRasterY, raster.height - 1)};
}

} // namespace

std::uint16_t StemLetter(const GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell, int nPitch)
{
    const RasterBox box = InkInRaster(raster, nRasterX, nRasterY, cell);
    const int nWidth = box.x1 - box.x0 + 1;
    const int nHeight = box.y1 - box.y0 + 1;
    // A letter in half a cell, over two fifths of the pitch high (a colon or a semicolon is
    // shorter); a J's hook may reach 0.36 of the pitch, the stem itself is narrow (below).
    if (nPitch <= 0 || nWidth <= 0 || 20 * nWidth > 9 * nPitch || 5 * nHeight < 2 * nPitch)
        return 0;
    // Each row's ink, leftmost and rightmost; -1 for a row without.
    std::vector<int> lefts(static_cast<std::size_t>(nHeight), -1);
    std::vector<int> rights(static_cast<std::size_t>(nHeight), -1);
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
                              static_cast<std::size_t>(x)] != 0)
            {
                if (lefts[static_cast<std::size_t>(y - box.y0)] < 0)
                    lefts[static_cast<std::size_t>(y - box.y0)] = x;
                rights[static_cast<std::size_t>(y - box.y0)] = x;
            }
    const auto inked = [&](int r) { return lefts[static_cast<std::size_t>(r)] >= 0; };
    int nTop = 0;
    while (nTop < nHeight && !inked(nTop))
        ++nTop;
    int nBottom = nHeight - 1;
    if (nTop == nHeight)
        return 0; // no ink in the box
    while (nBottom > nTop && !inked(nBottom))
        --nBottom;
    // The dot: the ink above the first blank row, under 0.35 of the height; the stem below it,
    // unbroken and at least half the height. Without a blank row the stem is all the ink.
    int nGap = nTop;
    while (nGap <= nBottom && inked(nGap))
        ++nGap;
    const bool bDot = nGap <= nBottom;
    int nStem = bDot ? nGap : nTop;
    while (nStem <= nBottom && !inked(nStem))
        ++nStem;
    const int nAll = nBottom - nTop + 1;
    if (bDot && (20 * (nGap - nTop) > 7 * nAll || 2 * (nBottom - nStem + 1) < nAll))
        return 0;
    for (int r = nStem; r <= nBottom; ++r)
        if (!inked(r))
            return 0;
    // The stem's own columns, from the middle of it; a j's foot reaches left of them and not
    // right, where an i's foot, if it has one, reaches both ways.
    const int nLength = nBottom - nStem + 1;
    int nStemLeft = raster.width;
    int nStemRight = -1;
    for (int r = nStem + nLength / 3; r <= nStem + 2 * nLength / 3; ++r)
    {
        nStemLeft = std::min(nStemLeft, lefts[static_cast<std::size_t>(r)]);
        nStemRight = std::max(nStemRight, rights[static_cast<std::size_t>(r)]);
    }
    // A capital J's hook may rise into that third beside its stem (AR PL UMing's does): without
    // a dot, the stem is its narrowest row there, if above the lower 45 % of its length it stands
    // alone (a bowl beside a stem, as in a or d, rises higher) and its last row curls left of it
    // (a 4 whose slant a scan lost ends in its stem).
    if (!bDot && 3 * (nStemRight - nStemLeft + 1) > nLength)
    {
        for (int r = nStem + nLength / 3; r <= nStem + 2 * nLength / 3; ++r)
            if (rights[static_cast<std::size_t>(r)] - lefts[static_cast<std::size_t>(r)] < nStemRight - nStemLeft)
            {
                nStemLeft = lefts[static_cast<std::size_t>(r)];
                nStemRight = rights[static_cast<std::size_t>(r)];
            }
        for (int r = nStem + 3 * nLength / 20; r <= nStem + 11 * nLength / 20; ++r)
            if (lefts[static_cast<std::size_t>(r)] < nStemLeft - 1 ||
                rights[static_cast<std::size_t>(r)] > nStemRight + 1)
                return 0;
        if (lefts[static_cast<std::size_t>(nBottom)] > nStemLeft - std::max(2, nStemRight - nStemLeft + 1))
            return 0;
    }
    int nFootLeft = nStemLeft;
    int nFootRight = nStemRight;
    for (int r = nBottom - nLength / 4; r <= nBottom; ++r)
    {
        nFootLeft = std::min(nFootLeft, lefts[static_cast<std::size_t>(r)]);
        nFootRight = std::max(nFootRight, rights[static_cast<std::size_t>(r)]);
    }
    const int nStemWidth = nStemRight - nStemLeft + 1;
    if (3 * nStemWidth > nLength)
        return 0;
    // Straight down to the foot: a bracket's ends lie beside its middle.
    for (int r = nStem; r < nBottom - nLength / 4; ++r)
        if (rights[static_cast<std::size_t>(r)] < nStemLeft || lefts[static_cast<std::size_t>(r)] > nStemRight)
            return 0;
    const bool bHook = 2 * (nStemLeft - nFootLeft) >= std::max(2, nStemWidth) && nFootRight - nStemRight <= 1;
    if (!bDot)
        return bHook ? 'J' : 0;
    return bHook ? 'j' : 'i';
}

void KeepCellInk(GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell)
{
    for (int y = 0; y < raster.height; ++y)
    {
        const bool bRow = y + nRasterY >= cell.nInkTop && y + nRasterY <= cell.nInkBottom;
        std::uint8_t* pRow =
            raster.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width);
        for (int x = 0; x < raster.width; ++x)
            if (!bRow || x + nRasterX < cell.nInkLeft || x + nRasterX > cell.nInkRight)
                pRow[x] = 0;
    }
}

bool EnclosesPaper(const GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell)
{
    const RasterBox box = InkInRaster(raster, nRasterX, nRasterY, cell);
    const int w = box.x1 - box.x0 + 1;
    const int h = box.y1 - box.y0 + 1;
    if (w < 3 || h < 3)
        return false;
    // Paper reached from the box's edge, by steps of four neighbours.
    std::vector<char> reached(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<int> stack;
    const auto paper = [&](int x, int y) {
        return raster.pixels[static_cast<std::size_t>(box.y0 + y) * static_cast<std::size_t>(raster.width) +
                             static_cast<std::size_t>(box.x0 + x)] == 0;
    };
    const auto visit = [&](int x, int y) {
        const std::size_t n = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        if (x >= 0 && y >= 0 && x < w && y < h && !reached[n] && paper(x, y))
        {
            reached[n] = 1;
            stack.push_back(y * w + x);
        }
    };
    for (int x = 0; x < w; ++x)
    {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y)
    {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!stack.empty())
    {
        const int n = stack.back();
        stack.pop_back();
        visit(n % w - 1, n / w);
        visit(n % w + 1, n / w);
        visit(n % w, n / w - 1);
        visit(n % w, n / w + 1);
    }
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            if (paper(x, y) &&
                !reached[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)])
                return true;
    return false;
}

namespace {

// The ink of the cell's box in its captured raster and the runs it makes along the rows, added
// to the counts whose quotient is the mean ink run.
struct InkRuns
{
    std::int64_t nInk = 0;
    std::int64_t nRuns = 0;

    void Add(const GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell)
    {
        const RasterBox box = InkInRaster(raster, nRasterX, nRasterY, cell);
        for (int y = box.y0; y <= box.y1; ++y)
        {
            bool bInRun = false;
            for (int x = box.x0; x <= box.x1; ++x)
            {
                const bool bInk = raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
                                                static_cast<std::size_t>(x)] != 0;
                nInk += bInk ? 1 : 0;
                nRuns += bInk && !bInRun ? 1 : 0;
                bInRun = bInk;
            }
        }
    }

    double Mean() const { return nRuns > 0 ? static_cast<double>(nInk) / static_cast<double>(nRuns) : 0.0; }
};

} // namespace

double MeanInkRun(CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout)
{
    InkRuns runs;
    GlyphRaster raster;
    for (const LayoutCell& cell : layout.cells)
    {
        if (cell.bVacant)
            continue;
        const LayoutSquare square = RecognitionSquare(cell, layout.nPitch);
        if (CaptureSquare(dib, greyLevels, square.nX, square.nY, square.nSide, raster) == RecognizeOutcome::Ready)
            runs.Add(raster, std::max(square.nX, 0), std::max(square.nY, 0), cell);
    }
    return runs.Mean();
}

void GrowInk(GlyphRaster& raster)
{
    const std::size_t w = static_cast<std::size_t>(std::max(raster.width, 0));
    const std::size_t h = static_cast<std::size_t>(std::max(raster.height, 0));
    if (raster.pixels.size() < w * h)
        return;
    // From the last pixel back, so that each reads its neighbours as they were.
    for (std::size_t y = h; y-- > 0;)
        for (std::size_t x = w; x-- > 0;)
        {
            std::uint8_t& pixel = raster.pixels[y * w + x];
            if (pixel == 0)
                pixel = (x > 0 && raster.pixels[y * w + x - 1] != 0) ||
                                (y > 0 && raster.pixels[(y - 1) * w + x] != 0) ||
                                (x > 0 && y > 0 && raster.pixels[(y - 1) * w + x - 1] != 0)
                            ? 1
                            : 0;
        }
}

CellReading VacantReading()
{
    // A full stop first: its ring is thinner than a comma's head and goes first in a light
    // scan. There is no ink to measure a distance from.
    constexpr std::array<std::uint16_t, 3> kMarks = {0x3002, 0xFF0C, 0x3001}; // 。，、
    CellReading reading;
    reading.outcome = RecognizeOutcome::Ready;
    for (std::uint16_t wCode : kMarks)
        reading.nearest.candidates[static_cast<std::size_t>(reading.nearest.nCount++)] =
            Candidate{wCode, 3, std::numeric_limits<float>::infinity()};
    return reading;
}

void ReadCells(COcrEngine& pageEngine, CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout,
               std::uint16_t wMask, std::vector<CellReading>& readings, unsigned rules, const CharacterShares* pShares,
               COcrEngine* pThinEngine, const WordModel* pWords)
{
    const bool bBilevel = dib.GetBitCount() == 1;
    // The model of thin strokes reads a page whose strokes are thin, which the cells' ink
    // tells before any is ranked.
    const bool bChooseModel =
        (rules & kReadingThinModel) && bBilevel && pThinEngine != nullptr && pThinEngine->IsLoaded();
    const bool bThin = bChooseModel && MeanInkRun(dib, greyLevels, layout) < kThinStrokeRun;
    COcrEngine& engine = bThin ? *pThinEngine : pageEngine;
    // Each cell as a click on it would capture it; on a 1-bit page also with its ink grown.
    // The runs of the scanned ink, as MeanInkRun measures them, without capturing every cell
    // again when the choice of model has not already taken them.
    InkRuns runs;
    const auto rankCells = [&](bool bGrown, std::vector<CellReading>& out) {
        out.assign(layout.cells.size(), CellReading{});
        // A few cells at a time, so that the engine reads its prototypes once for all of them.
        constexpr int kBatch = COcrEngine::kMaxBatch;
        std::array<GlyphRaster, kBatch> rasters;
        std::array<COcrEngine::NearestRequest, kBatch> requests;
        std::array<std::size_t, kBatch> cellOf{};
        int nPending = 0;
        const auto recognizePending = [&] {
            engine.RecognizeNearestBatch(requests.data(), nPending, wMask, kNearestCandidates);
            for (int i = 0; i < nPending; ++i)
            {
                CellReading& reading = out[cellOf[static_cast<std::size_t>(i)]];
                const COcrEngine::NearestRequest& request = requests[static_cast<std::size_t>(i)];
                reading.outcome = request.nRanked != 0 ? RecognizeOutcome::Ready : RecognizeOutcome::NoInk;
                reading.nearest.nCount = request.nRanked != 0 ? request.nCount : 0;
            }
            nPending = 0;
        };
        for (std::size_t i = 0; i < layout.cells.size(); ++i)
        {
            const LayoutCell& cell = layout.cells[i];
            if (cell.bVacant && (rules & kReadingVacantCells))
                continue; // no ink to rank: its marks are given after the page's context
            GlyphRaster& raster = rasters[static_cast<std::size_t>(nPending)];
            const LayoutSquare square = (rules & kReadingCloseSquare) ? RecognitionSquare(cell, layout.nPitch)
                                                                      : LayoutSquare{cell.nX, cell.nY, cell.nSide};
            out[i].outcome = CaptureSquare(dib, greyLevels, square.nX, square.nY, square.nSide, raster);
            if (out[i].outcome != RecognizeOutcome::Ready)
                continue;
            const int nRasterX = std::max(square.nX, 0);
            const int nRasterY = std::max(square.nY, 0);
            if (!bGrown && bBilevel && !bChooseModel)
                runs.Add(raster, nRasterX, nRasterY, cell);
            out[i].wStemLetter = StemLetter(raster, nRasterX, nRasterY, cell, layout.nPitch);
            const int nInk = std::max(cell.nInkRight - cell.nInkLeft, cell.nInkBottom - cell.nInkTop) + 1;
            // At 8 and 24 bits the square's own threshold turns the grain of the paper and the
            // edges of the neighbours into ink, which the layout, smoothing noisy paper, left out
            // of the cell; the engine would stretch the glyph to take them in. A 1-bit scan keeps
            // its pixels: a light one breaks strokes into specks that the layout sets aside.
            if (!bBilevel && (rules & kReadingCellInk))
                KeepCellInk(raster, nRasterX, nRasterY, cell);
            if (bGrown)
                GrowInk(raster);
            out[i].bSmallRing = 3 * nInk < layout.nPitch && EnclosesPaper(raster, nRasterX, nRasterY, cell);
            COcrEngine::NearestRequest& request = requests[static_cast<std::size_t>(nPending)];
            request = COcrEngine::NearestRequest{};
            request.pRaster = raster.pixels.data();
            request.nWidth = raster.width;
            request.nHeight = raster.height;
            request.pTop = out[i].nearest.candidates.data();
            cellOf[static_cast<std::size_t>(nPending)] = i;
            if (++nPending == kBatch)
                recognizePending();
        }
        if (nPending > 0)
            recognizePending();
    };
    rankCells(false, readings);
    // A light 1-bit scan breaks thin strokes, which a pixel more of ink joins again; a dark one
    // or a small size fills a character's counters, which it clogs. Of the two rankings the
    // one whose nearest prototype is nearer tells which the cell is. On the measured 1-bit
    // pages this read better than growing the ink of whole pages whose strokes are thin
    // (cer 6.46 to 6.35 %, crooked 4.51 to 4.36 %). It doubles the engine's work, which pages
    // of strokes two pixels wide or more do not need.
    if ((rules & kReadingGrownInk) && bBilevel && (bChooseModel ? bThin : runs.Mean() < kThinStrokeRun))
    {
        std::vector<CellReading> grown;
        rankCells(true, grown);
        for (std::size_t i = 0; i < readings.size(); ++i)
            if (grown[i].Ranked() && (!readings[i].Ranked() || grown[i].nearest.candidates[0].distance <
                                                                   readings[i].nearest.candidates[0].distance))
                readings[i] = grown[i];
    }
    ApplyPageContext(layout, readings, rules, pShares, wMask, pWords);
    for (std::size_t i = 0; i < layout.cells.size(); ++i)
        if (layout.cells[i].bVacant && (rules & kReadingVacantCells))
            readings[i] = VacantReading();
}
