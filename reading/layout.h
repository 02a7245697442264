// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page layout without windows: finds the printed characters of a page or of a block of it and
// returns one square per character, in reading order, for the character capture. Horizontal
// writing reads in lines from the top, vertical writing in columns from the right. Standard
// library only.

#include "image/greylevels.h"

#include <cstdint>
#include <vector>

class CDib;

// How the writing runs; Detect decides from the page.
enum class LayoutDirection
{
    Detect,
    Horizontal,
    Vertical,
};

// How ink is told from paper in grey pages (1-bit pages are ink where the colour is black).
enum class LayoutThreshold
{
    Detect, // one Otsu threshold, or a local one where the light is uneven
    Global, // one Otsu threshold over the block
    Local,  // the threshold follows the paper level across the block
};

struct LayoutOptions
{
    LayoutDirection direction = LayoutDirection::Detect;
    LayoutThreshold threshold = LayoutThreshold::Detect;
};

// A block of the page in image pixels, rows from the top; clipped to the image.
struct LayoutBlock
{
    int nX = 0;
    int nY = 0;
    int nWidth = 0;
    int nHeight = 0;
};

// What follows a cell in the text.
enum class LayoutBreak
{
    None,      // the next cell continues the line or column
    Line,      // the next cell starts a new line or column
    Paragraph, // the next cell starts a new paragraph
};

// One character cell.
struct LayoutCell
{
    int nX = 0; // the square for the capture: top-left corner and side
    int nY = 0;
    int nSide = 0;
    int nInkLeft = 0; // the cell's ink box, inclusive, image pixels
    int nInkTop = 0;
    int nInkRight = 0;
    int nInkBottom = 0;
    LayoutBreak afterBreak = LayoutBreak::None;
    // A slot of the characters' grid left without ink after a character, before the next one or
    // at the end of a full line (1-bit scans only): its ink box is empty (right of left, above
    // top).
    bool bVacant = false;
};

struct PageLayout
{
    bool bVertical = false;        // the direction the cells were read in
    int nPitch = 0;                // the estimated distance of two character centres, 0 without text
    double dSkewDegrees = 0.0;     // the estimated page skew, positive when lines fall to the right
    int nLines = 0;                // lines or columns found
    std::vector<LayoutCell> cells; // reading order; the last cell's break is None
};

enum class LayoutOutcome
{
    Ready,            // the layout holds the cells (none on a blank block)
    NoImage,          // no image is loaded, or it is 0 pixels wide or high
    Compressed,       // biCompression is not BI_RGB
    UnsupportedDepth, // bits per pixel other than 1, 8 and 24
    EmptyRectangle,   // the clipped block holds no pixel
    TooLarge,         // the block holds more than kMaxLayoutPixels pixels
    TooBusy,          // so much scattered ink that it cannot be text (noise, a photograph)
};

// Larger blocks are refused rather than risk running out of memory: this is a page of 8192 x
// 8192, more than an A4 page scanned at 600 dpi.
inline constexpr std::int64_t kMaxLayoutPixels = std::int64_t{1} << 26;

// The message for an outcome other than Ready, in the words of a command-line tool.
const char* LayoutMessage(LayoutOutcome outcome);

// Lays out the block (the whole page when pBlock is null) of the image. greyLevels gives the
// grey of each colour-table index at 1 and 8 bits. Does not change the image (its pixel origin
// is ignored: coordinates are image pixels). layout is cleared first and filled for Ready.
LayoutOutcome FindPageLayout(const CDib& dib, const GreyLevels& greyLevels, const LayoutBlock* pBlock,
                             const LayoutOptions& options, PageLayout& layout);
