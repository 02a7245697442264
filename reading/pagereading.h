// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a page or a block of it at once: every cell the layout found is recognized in
// reading order and keeps its nearest candidates, so that a wrong character is put right
// with one choice. The window, glyra-ocr and the measurements all read pages through here.

#include "imageview/recognize.h"
#include "reading/layout.h"
#include "reading/pagerules.h"

#include <cstdint>
#include <string>
#include <vector>

class CharacterShares;
class WordModel;

struct CellReading
{
    RecognizeOutcome outcome = RecognizeOutcome::EmptyRectangle;
    SquareNearest nearest; // filled when outcome is Ready
    // 'i' or 'j' when the cell's ink is a narrow stem under a dot ('j' when its foot hooks
    // left), 'J' for a stem without a dot whose foot hooks left, else 0. Stretching the ink,
    // the engine cannot tell these from 1, 」 or a radical, and it holds none of them.
    std::uint16_t wStemLetter = 0;
    // The cell's ink is small (under a third of the pitch) and closes round paper, as 。 does
    // and 、 does not.
    bool bSmallRing = false;
    // A word space follows the cell's character in Latin text.
    bool bSpaceAfter = false;

    // The engine ranked the cell: it has a first candidate.
    bool Ranked() const { return outcome == RecognizeOutcome::Ready && nearest.nCount > 0; }
};

// Clears the raster (captured at nRasterX, nRasterY) outside the cell's ink box.
void KeepCellInk(GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell);

// Whether the ink of the cell's box in the raster (captured at nRasterX, nRasterY) closes round
// paper that the paper around it cannot reach.
bool EnclosesPaper(const GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell);

// The letter a narrow stem makes (as CellReading::wStemLetter), from the raster captured at
// (nRasterX, nRasterY) (the image position of its first pixel) and the cell's ink box.
std::uint16_t StemLetter(const GlyphRaster& raster, int nRasterX, int nRasterY, const LayoutCell& cell, int nPitch);

// The mean length of the runs of ink along the rows of the cells' ink boxes, each captured in
// its recognition square: about the width of the vertical strokes. 0 when there is no ink.
double MeanInkRun(CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout);

// A 1-bit page whose mean ink run is shorter than this has each cell ranked also with its ink
// grown (GrowInk), and read as whichever ranking is nearer.
inline constexpr double kThinStrokeRun = 2.0;

// Widens the ink by a pixel: each ink pixel also inks its right, lower and lower-right
// neighbours. A raster whose pixels do not fill its size is left alone.
void GrowInk(GlyphRaster& raster);

// The square a cell is recognized in: the cell's own, but for a mark (ink under 0.45 of the
// pitch) one cut close around its ink within the cell, so that the grain of the paper around a
// comma does not decide the threshold that turns the square into ink and paper.
struct LayoutSquare
{
    int nX = 0;
    int nY = 0;
    int nSide = 0;
};
LayoutSquare RecognitionSquare(const LayoutCell& cell, int nPitch);

// The reading of a vacant cell (LayoutCell::bVacant): the marks a light scan loses, likeliest
// first, without a distance (infinity).
CellReading VacantReading();

// One reading per cell of layout, in its order. Each cell's recognition square is captured as
// a click on it would capture it (on a 1-bit page of thin strokes ranked also with its ink
// grown, and read as whichever is nearer a prototype), under wMask; then the page-context rules
// reorder them, with how common the hanzi are when pShares is given (and not empty), and the
// words they make when pWords is given too. A 1-bit page of thin strokes is ranked with
// pThinEngine instead of engine when it is given and loaded. Of the rules
// (reading/pagerules.h), only those of the mask rules apply: all of them unless a measurement
// asks for fewer.
void ReadCells(COcrEngine& engine, CDib& dib, const GreyLevels& greyLevels, const PageLayout& layout,
               std::uint16_t wMask, std::vector<CellReading>& readings, unsigned rules = kAllPageRules,
               const CharacterShares* pShares = nullptr, COcrEngine* pThinEngine = nullptr,
               const WordModel* pWords = nullptr);
