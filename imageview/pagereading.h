#pragma once
// Reading a page or a block of it at once: every cell the layout found is recognized in
// reading order and keeps its nearest candidates, so that a wrong character is put right
// with one choice. The window, glyra-ocr and the measurements all read pages through here.

#include "imageview/layout.h"
#include "imageview/recognize.h"

#include <cstdint>
#include <vector>

struct CellReading
{
    RecognizeOutcome outcome = RecognizeOutcome::EmptyRectangle;
    SquareNearest nearest; // filled when outcome is Ready
};

// One reading per cell of layout, in its order. The cells' squares are captured as a click
// would capture them, under wMask.
void ReadCells(COcrEngine& engine, CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout,
               std::uint16_t wMask, std::vector<CellReading>& readings);
