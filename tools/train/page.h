// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test and sample pages: characters set in a grid from one font, clean or degraded like a
// scanned print, as 1-, 8- or 24-bit bitmaps, with the square around each character.

#include "tools/train/bmpwrite.h"
#include "tools/train/glyphrender.h"
#include "tools/train/scan.h"

#include <cstdint>
#include <vector>

// The square the capture cuts for one character: corner and side in image pixels.
struct PageSquare
{
    int nX = 0;
    int nY = 0;
    int nSide = 0;
    std::uint16_t wCode = 0;
};

struct PageOptions
{
    int nPixelSize = 32; // em size of the characters
    int nColumns = 20;
    int nBits = 8;           // 1, 8 or 24
    bool bDegraded = false;  // blur, noise, stroke width, rotation, grey paper
    bool bScan = false;      // skew and stroke weight as degraded, then the scanner model
                             // at the page's depth (blur 0.5 to 1.2 px, paper and ink levels,
                             // sensor noise; a light or dark fixed threshold at 1 bit)
    bool bScanWhole = false; // with bScan, one scanner setting for the whole page, as a
                             // real scan has, instead of one for each band of cells
    bool bSkewLines = false; // with bScan, the lines turn with the page's skew as well as the
                             // characters (a page laid crooked), and the squares follow
    bool bVertical = false;  // columns of nColumns characters, read from the right
    std::uint64_t qwSeed = 1;
    // Running text: how far apart lines stand, in cells (1 sets a square grid), and how many
    // empty cells open each paragraph (every line break of the text starts one).
    double dLineSpacing = 1.0;
    int nIndent = 0;
    // Latin letters and digits take half a cell along a horizontal line, as they are set in
    // Chinese text; vertical writing keeps them upright, one to a cell, in the middle of the
    // column (with or without this option). A space (code 32)
    // takes half a cell in both.
    bool bNarrowLatin = false;
};

// Side of the cell each character occupies (and of its square).
int PagePitch(int nPixelSize);

// True for the codes that bNarrowLatin sets in half a cell: the ASCII space, letters, digits
// and signs.
bool IsNarrowCode(std::uint16_t wCode);

// Sets the codes in reading order (left to right, rows from the top; or top to bottom, columns
// from the right), wrapping at nColumns cells, and converts the page to the bitmap's depth.
// Codes the font lacks and line breaks (code 10) leave their cell empty and get no square; a
// square is in reading order, and a narrow character's square is as wide as its half cell,
// centred across the line. Returns false when the options make no page. With bScan and
// pScansOut, the scanner settings are added to it, one per band (one for a whole-page scan).
bool RenderPage(CGlyphRenderer& renderer, const std::vector<std::uint16_t>& vecCodes, const PageOptions& options,
                PageBitmap& bitmapOut, std::vector<PageSquare>& vecSquares,
                std::vector<ScanParams>* pScansOut = nullptr);
