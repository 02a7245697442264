// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window-free half of the character capture: the selection square is cut out of the page
// image and reduced to a binary raster for the recognition engine. Standard library only.

#include "image/greylevels.h"

#include <cstdint>
#include <vector>

class CDib;

// A cut-out square: width x height bytes, row-major, top row first; 1 is ink, 0 paper.
struct GlyphRaster
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// What a capture produced.
enum class CaptureOutcome
{
    Ready,            // the raster holds the square
    NoImage,          // no image is loaded (size 0 x 0): nothing to say
    Compressed,       // biCompression is not BI_RGB
    UnsupportedDepth, // bits per pixel other than 1, 8 and 24
    EmptyRectangle,   // the clipped square holds no pixel: nothing to say
};

// The message the user sees for an outcome (shown with the stop icon), or null for none.
const char* CaptureMessage(CaptureOutcome outcome);

// Cuts the square with top-left corner (nX, nY) and side nSide (image pixels, rows from the
// top) out of the image and binarizes it: at 1 bit a pixel is ink when the grey level of its
// index is 0; at 8 and 24 bits through the Otsu threshold of the square. The square is clipped
// to the image on all four sides; a side below 1 gives an empty rectangle. Sets the image's
// pixel origin to the clipped corner. The raster is filled only for Ready and emptied
// otherwise.
CaptureOutcome CaptureGlyph(CDib& dib, const GreyLevels& greyLevels, int nX, int nY, int nSide, GlyphRaster& raster);

// Otsu threshold 0..255 over the image's pixels (0, 0) .. (nWidth - 1, nHeight - 1) relative to
// the pixel origin: palette indexes at 8 bits, (red + green + blue) / 3 at 24 bits. Bins 0..t
// are the dark class. 127 when no split wins (one bin, or no pixel). Positions the image
// reports no pixel for are not counted.
int ComputeOtsuThreshold(const CDib& dib, int nWidth, int nHeight);
