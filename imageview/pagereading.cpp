#include "imageview/pagereading.h"

#include "imageview/pagecontext.h"

void ReadCells(COcrEngine& engine, CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout,
               std::uint16_t wMask, std::vector<CellReading>& readings)
{
    readings.assign(layout.cells.size(), CellReading{});
    GlyphRaster raster;
    for (std::size_t i = 0; i < layout.cells.size(); ++i)
    {
        const LayoutCell& cell = layout.cells[i];
        readings[i].outcome = RecognizeSquareNearest(engine, dib, greyLevels, cell.nX, cell.nY, cell.nSide, wMask,
                                                     raster, readings[i].nearest);
    }
    ApplyPageContext(layout, readings);
}
