#include "imageview/pagereading.h"

#include "imageview/pagecontext.h"

#include <array>

void ReadCells(COcrEngine& engine, CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout,
               std::uint16_t wMask, std::vector<CellReading>& readings)
{
    readings.assign(layout.cells.size(), CellReading{});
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
        GlyphRaster& raster = rasters[static_cast<std::size_t>(nPending)];
        readings[i].outcome = CaptureSquare(dib, greyLevels, cell.nX, cell.nY, cell.nSide, raster);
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
    if (nPending > 0)
        recognizePending();
    ApplyPageContext(layout, readings);
}
