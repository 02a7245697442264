// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a page read at once hands on to the output formats (plain text, hOCR, ALTO, the
// searchable PDF): the page, its areas, and for every cell its box, what follows it and its
// nearest candidates with their distances. Plain values, so that the writers need nothing of
// the layout or the engine. Standard library only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A box in image pixels, rows from the top; right and bottom are the first column and row
// past it (hOCR's bbox x1 y1, ALTO's HPOS + WIDTH).
struct OutputBox
{
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;

    int Width() const { return nRight - nLeft; }
    int Height() const { return nBottom - nTop; }
};

// What follows a cell in the text.
enum class OutputBreak
{
    None,      // the next cell continues the word
    Space,     // a word space, then the next cell on the same line
    Line,      // the next cell starts a new line or column
    Paragraph, // the next cell starts a new paragraph
};

inline constexpr int kOutputCandidates = 10;

struct OutputCandidate
{
    std::uint16_t wCode = 0; // a UTF-16 code unit, as the engine's prototypes hold them
    float fDistance = 0.0f;  // the engine's squared distance; infinity when there was no ink to measure
};

struct OutputCell
{
    OutputBox box;
    OutputBreak afterBreak = OutputBreak::None;
    // The candidates in the order the page reading chose, the chosen first; none when the
    // cell could not be recognized (written as U+FFFD with confidence 0).
    int nCount = 0;
    std::array<OutputCandidate, kOutputCandidates> candidates{};
};

// A block of the page read on its own: the whole page, or one block a user gave.
struct OutputArea
{
    bool bVertical = false; // columns read from the right instead of lines from the top
    std::vector<OutputCell> cells;
};

struct OutputPage
{
    std::string strImage; // the image's name as the user gave it
    int nWidth = 0;       // the page image's size in pixels
    int nHeight = 0;
    int nPageNumber = 0; // the page's place in the output document, from 0
    double dDpiX = 0.0;  // the image's resolution, 0 when unknown
    double dDpiY = 0.0;
    std::vector<OutputArea> areas;
};

// The replacement character written for a cell without a candidate.
inline constexpr std::uint16_t kOutputReplacement = 0xFFFD;

// The character a cell reads as: its first candidate, or U+FFFD.
std::uint16_t CellCode(const OutputCell& cell);

// Each candidate's share of the cell's confidence, a number in [0, 1], the shares summing to 1
// (all 0 without candidates):
//
//   share_k = exp(-kConfidenceSharpness * (d_k / d_min - 1)) / sum_j exp(-kConfidenceSharpness * (d_j / d_min - 1))
//
// with d_k the squared distance of candidate k and d_min the least of them. Relative to the
// nearest, so that it means the same on the models of grey and of 1-bit pages, whose distances
// differ in scale. The chosen candidate's share is the cell's confidence, in every format. A
// cell whose candidates all lack a distance (a slot a 1-bit scan left empty) shares it
// equally among them; a candidate without a distance beside ones with a distance gets 0.
std::array<double, kOutputCandidates> CandidateShares(const OutputCell& cell);
double CellConfidence(const OutputCell& cell);

// The sharpness of the shares: chosen on the four sample pages, where it gives the least
// log-loss of "the first candidate is right" (0.144 against 0.149 for 30 and 0.158 for 60).
inline constexpr double kConfidenceSharpness = 40.0;

// A word: the confidence of its least sure character.
double WordConfidence(const std::vector<OutputCell>& cells, std::size_t nFirst, std::size_t nEnd);

// Whether the character is written in Chinese: a hanzi, a radical, or a mark of Chinese print
// (CJK symbols and punctuation, full-width and vertical forms).
bool IsChineseCharacter(std::uint16_t wCode);

// The structure the formats share, as index ranges [nFirst, nEnd) into an area's cells. A word
// runs between word spaces and line ends and is split where Chinese meets other writing; a
// line or column ends at a line or paragraph break, a paragraph at a paragraph break.
struct OutputWord
{
    std::size_t nFirst = 0;
    std::size_t nEnd = 0;
};
struct OutputLine
{
    std::size_t nFirst = 0;
    std::size_t nEnd = 0;
    std::vector<OutputWord> words;
};
struct OutputParagraph
{
    std::size_t nFirst = 0;
    std::size_t nEnd = 0;
    std::vector<OutputLine> lines;
};
std::vector<OutputParagraph> GroupArea(const OutputArea& area);

// The box around cells [nFirst, nEnd) (all zero for none).
OutputBox UnionBox(const std::vector<OutputCell>& cells, std::size_t nFirst, std::size_t nEnd);

// The page's text as glyra-ocr --page writes it: each cell's character, a space after a word,
// a line break after a line, an empty line between paragraphs, a line break after each area.
void AppendPageText(const OutputPage& page, std::string& out);
