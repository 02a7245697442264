// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One road through the page reader, the same for the window, glyra-ocr and the measuring
// tools: a page or block is laid out, each cell is read with the models of the set that suit
// the page, and the readings become text.

#include "reading/layout.h"
#include "reading/pagecontext.h"
#include "reading/pagereading.h"

#include <cstdint>
#include <string>
#include <vector>

class CModelSet;

// A page or block read at once.
struct PageReading
{
    LayoutOutcome outcome = LayoutOutcome::NoImage;
    PageLayout layout;                 // the cells, in reading order
    std::vector<CellReading> readings; // one per cell of layout; empty unless outcome is Ready
    int nScale = 1;                    // how many times enlarged the page was read (small print)
};

// Small print on a grey or colour page (cells under kSmallCellSide pixels, as 9 points at 200
// dpi or 9-10 points at 150 dpi give) is read again from a copy enlarged in grey, twice or
// three times, until its cells are at least kBestCellSide pixels, never beyond kMaxLayoutPixels
// pixels; its squares are given in the page's own pixels. 1-bit pages are read as scanned: a
// threshold already took what would be between their pixels. (On grey scans of 9 and 10.5
// points at 150 dpi, twice makes 40 to 75 % fewer errors than as they are; three times, which
// is kept for cells under 11 pixels, makes more errors than twice on cells of 19:
// bench/image/format-measure.sh.)
inline constexpr int kSmallCellSide = 28;
inline constexpr int kBestCellSide = 32;
inline constexpr int kMaxPageScale = 3;

// Lays out the block of dib (the whole page when pBlock is null) and, when that finds cells,
// reads every one of them under wMask with the engines models gives for the page (the main
// model alone without kReadingBilevelModel), the rules of the mask rules (reading/pagerules.h)
// and the set's shares and words. Returns page.outcome.
LayoutOutcome ReadPage(CModelSet& models, CDib& dib, const GreyLevels& greyLevels, const LayoutBlock* pBlock,
                       const LayoutOptions& options, std::uint16_t wMask, PageReading& page,
                       unsigned rules = kAllPageRules);

// What follows a character of the text.
enum class PageBreak
{
    None,      // the next character follows on the same line
    Space,     // a word space follows, on the same line
    Line,      // a line break follows
    Paragraph, // a new paragraph follows
};

// The code U+FFFD that stands in the text for a cell that yields no recognition.
inline constexpr std::uint16_t kUnreadCell = 0xFFFD;

// The character of a cell in the text: its first candidate, or kUnreadCell when it has none.
std::uint16_t CellCharacter(const CellReading& reading);
// What follows the cell's character in the text.
PageBreak CellBreak(const LayoutCell& cell, const CellReading& reading);

// Appends the UTF-8 form of the code (a lone surrogate as U+FFFD).
void AppendUtf8(std::string& out, std::uint32_t nCode);

// The page's text in UTF-8: each cell's character, a space between words, a line break after
// a line and an empty line between paragraphs, and a line break at the end.
std::string PageText(const PageReading& page);
