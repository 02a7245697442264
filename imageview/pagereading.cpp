/*
 * Turns the cells of a page layout into ranked candidates, one reading per cell. Each cell's
 * square is chosen from its ink, captured into a raster and queued; full batches go to the engine,
 * which ranks into the readings themselves. Cells that cannot be captured keep their outcome and
 * take no place in a batch. Once every cell is read, the page context reorders the candidates.
 */
#include "imageview/pagereading.h"

#include "imageview/pagecontext.h"

#include <algorithm>
#include <array>

// Gives small ink a tighter square and leaves other cells whole. With a pitch of 40, ink of 18
// pixels or more keeps the full cell.
LayoutSquare RecognitionSquare(const LayoutCell& cell, int nPitch)
{
    // The ink edges are inclusive, hence the + 1.
    const int nInkWidth = cell.nInkRight - cell.nInkLeft + 1;
    const int nInkHeight = cell.nInkBottom - cell.nInkTop + 1;
    const int nInk = std::max(nInkWidth, nInkHeight);
    // 0.45 and 0.05 of the pitch: measured on grey scans of running text, where they cut the
    // error rate by a point and changed nothing on clean pages and 1-bit scans.
    if (nPitch <= 0 || nInkWidth <= 0 || nInkHeight <= 0 || 20 * nInk >= 9 * nPitch || nInk >= cell.nSide)
        return {cell.nX, cell.nY, cell.nSide};
    // The margin is a twentieth of the pitch, rounded: pitch 40 gives 2, so ink of 10 gets a side
    // of 14. The side never exceeds the cell's, which keeps the clamp bounds below in order.
    const int nSide = std::min(cell.nSide, nInk + 2 * ((nPitch + 10) / 20));
    const int nX =
        std::clamp((cell.nInkLeft + cell.nInkRight + 1) / 2 - nSide / 2, cell.nX, cell.nX + cell.nSide - nSide);
    const int nY =
        std::clamp((cell.nInkTop + cell.nInkBottom + 1) / 2 - nSide / 2, cell.nY, cell.nY + cell.nSide - nSide);
    return {nX, nY, nSide};
}

void ReadCells(COcrEngine& engine, CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout,
               std::uint16_t wMask, std::vector<CellReading>& readings, unsigned rules)
{
    // Sized once here: the requests hold pointers into these elements, so the vector must not grow
    // before the batch has run.
    readings.assign(layout.cells.size(), CellReading{});
    // A few cells at a time, so that the engine reads its prototypes once for all of them.
    constexpr int kBatch = COcrEngine::kMaxBatch;
    std::array<GlyphRaster, kBatch> rasters;
    std::array<COcrEngine::NearestRequest, kBatch> requests;
    // Maps a batch slot back to its cell, as skipped cells make the two indices differ.
    std::array<std::size_t, kBatch> cellOf{};
    int nPending = 0;
    const auto recognizePending = [&] {
        engine.RecognizeNearestBatch(requests.data(), nPending, wMask, kNearestCandidates);
        for (int i = 0; i < nPending; ++i)
        {
            CellReading& reading = readings[cellOf[static_cast<std::size_t>(i)]];
            const COcrEngine::NearestRequest& request = requests[static_cast<std::size_t>(i)];
            reading.outcome = request.nRanked != 0 ? RecognizeOutcome::Ready : RecognizeOutcome::NoInk;
            reading.nearest.nCount = request.nRanked != 0 ? request.nCount : 0;
        }
        nPending = 0;
    };
    for (std::size_t i = 0; i < layout.cells.size(); ++i)
    {
        const LayoutCell& cell = layout.cells[i];
        // A failed capture leaves nPending as it is, so the next cell reuses this raster.
        GlyphRaster& raster = rasters[static_cast<std::size_t>(nPending)];
        const LayoutSquare square = RecognitionSquare(cell, layout.nPitch);
        readings[i].outcome = CaptureSquare(dib, greyLevels, square.nX, square.nY, square.nSide, raster);
        if (readings[i].outcome != RecognizeOutcome::Ready)
            continue;
        COcrEngine::NearestRequest& request = requests[static_cast<std::size_t>(nPending)];
        request = COcrEngine::NearestRequest{};
        request.pRaster = raster.pixels.data();
        request.nWidth = raster.width;
        request.nHeight = raster.height;
        request.pTop = readings[i].nearest.candidates.data();
        cellOf[static_cast<std::size_t>(nPending)] = i;
        if (++nPending == kBatch)
            recognizePending();
    }
    // The last batch is usually not full.
    if (nPending > 0)
        recognizePending();
    ApplyPageContext(layout, readings, rules);
}
