// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stages of the page layout, for the layout's own sources: the block's ink (binarize,
// components), the lines or columns it forms, the cells of each line (a first cut, then on the
// grid where one fits), the pitch of the grid and of each line, and the cells' squares with
// their breaks. FindPageLayout runs them in that order. Standard library only.

#include "image/greylevels.h"
#include "reading/layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class CDib;

namespace layoutstages {

inline constexpr double kPi = 3.14159265358979323846;

// The block as a grey raster, 0 black .. 255 white, and as ink (1) and paper (0).
struct Raster
{
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> grey;
    std::vector<std::uint8_t> ink;
};

// An ink box in the reading frame: u runs along the line, v across it; inclusive.
struct Box
{
    int u0 = 0;
    int v0 = 0;
    int u1 = -1;
    int v1 = -1;
    int nArea = 0;

    int Along() const { return u1 - u0 + 1; }
    int Across() const { return v1 - v0 + 1; }
    double CentreU() const { return 0.5 * (u0 + u1); }
    double CentreV() const { return 0.5 * (v0 + v1); }
    void Add(const Box& b)
    {
        if (u1 < u0)
        {
            *this = b;
            return;
        }
        u0 = std::min(u0, b.u0);
        v0 = std::min(v0, b.v0);
        u1 = std::max(u1, b.u1);
        v1 = std::max(v1, b.v1);
        nArea += b.nArea;
    }
};

// The median of the values (the upper middle one of an even count); dDefault without values.
inline double Median(std::vector<double> values, double dDefault)
{
    if (values.empty())
        return dDefault;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// A band of the cross profile: one line or column, in deskewed cross coordinates.
struct Band
{
    double dStart;
    double dEnd;
};

// The reading frame of one direction: boxes with u along the lines, the skew of the lines
// and the bands they form.
struct Frame
{
    std::vector<Box> boxes;
    double dTan = 0.0; // a line's v grows by dTan per unit of u
    std::vector<Band> bands;
    double dScore = 0.0;  // the gap between bands over their thickness
    int nHoles = 0;       // empty stretches of a character or more inside the bands
    double dLength = 0.0; // how many times longer than thick the bands are, at the median
    int nThin = 0;        // bands of small marks only, such as a row of commas
    int nMerged = 0;      // bands as thick as two lines or more, cut apart
};

// The cross position of the point (u, v) with the skew taken out, as if it stood at u = 0.
inline double Deskewed(double v, double u, double dTan)
{
    return v - u * dTan;
}

// A Latin letter or digit of a horizontal line set in half a cell: at least half as high as
// the line's characters (a comma or a dot is lower) and under 0.6 of a pitch long (a
// character is longer).
inline constexpr double kHalfCellHeight = 0.5;
inline constexpr double kHalfCellLength = 0.6;

inline bool InHalfCell(const Box& c, double dWidth, double dPitch)
{
    return c.Across() >= kHalfCellHeight * dWidth && c.Along() < kHalfCellLength * dPitch;
}

// What the runs of ink of a horizontal line (its boxes that overlap along it) look like.
enum class RunShape
{
    Broad,   // characters, or too few runs to tell
    Narrow,  // three in four narrower than 0.6 of the line's characters: letters that touch or
             // break, or the strokes of broken characters
    Letters, // narrow and on one baseline: a Latin letter each
};

// One line or column of the page: its boxes, its cells and what was measured of them.
struct Line
{
    std::vector<Box> members; // the boxes of its band
    std::vector<Box> cells;   // the cells' ink boxes, in order along it
    RunShape shape = RunShape::Broad;
    std::vector<double> slots;   // in a line set on the grid: where each cell starts along it
    bool bCharacterGrid = false; // the slots are the characters' grid, one pitch each
    double dWidth = 0.0;         // the width of its characters
    double dCentre = 0.0;        // deskewed cross position of its middle
    double dPitch = 0.0;         // the distance of two of its character centres
};

// Binarize (layout_binarize.cpp).

// The ink of the block whose top-left corner is (nLeft, nTop) in image pixels and whose size
// raster holds: where the grey is at or below the threshold (1-bit pages: where it is black),
// the grey smoothed first where the paper is noisy. The grey is not kept. May throw
// std::bad_alloc.
void BinarizeBlock(const CDib& dib, const GreyLevels& greyLevels, int nLeft, int nTop, LayoutThreshold mode,
                   Raster& raster);

// Components (layout_components.cpp).

// The 8-connected components of the ink, as boxes in image orientation (u = x, v = y).
// False when the ink breaks into more runs than any text would.
bool FindComponents(const Raster& raster, std::vector<Box>& components);

// The size of the page's characters: the larger side of the components, weighted by their
// ink; 1 without components.
double CharacterSize(const std::vector<Box>& components);

// The components that can be text, for characters of dSize: neither dust nor pictures.
std::vector<Box> KeepMarks(const std::vector<Box>& components, double dSize);

// Lines or columns (layout_lines.cpp).

// The reading frame of the components read in lines (bVertical false) or in columns.
void BuildFrame(const std::vector<Box>& components, bool bVertical, double dSize, Frame& frame);

// Whether the page reads in columns, from its two frames.
bool ReadsInColumns(const Frame& horizontal, const Frame& vertical);

// The lines of the frame's bands, in band order: each box goes to the band of its deskewed
// centre, or the nearest; bands left without boxes make no line.
std::vector<Line> GatherLines(const Frame& frame);

// Cells, first cut (layout_cells.cpp).

// The ink box of the raster's pixels in the frame rectangle [u0, u1] x [v0, v1].
Box InkBox(const Raster& raster, bool bVertical, int u0, int u1, int v0, int v1);

// Cuts every line into cells by the width of its characters and sets its width and run
// shape; returns the width of the page's lines.
double CutLines(const Raster& raster, bool bVertical, double dSize, std::vector<Line>& lines);

// Pitch (layout_pitch.cpp).

// How far the boxes of a line cover each position along it, from nStart on.
std::vector<double> Coverage(const std::vector<Box>& boxes, int& nStart);

// The pitch of the characters' grid from the periodicity of the lines; 0 when none shows.
double FindGridPitch(const std::vector<Line>& lines, double dLineWidth);

// Sets where each line lies across the writing and its pitch; returns the page's pitch.
double MeasureLines(double dTan, double dGridPitch, double dSize, std::vector<Line>& lines);

// Cells on the grids (layout_grid.cpp).

// Cuts every line again where it keeps to the characters' grid of dGridPitch (0: none) or
// to the letters' grid, and sets its slots.
void CutOnGrids(const Raster& raster, bool bVertical, double dGridPitch, double dLineWidth, std::vector<Line>& lines);

// Breaks (layout_breaks.cpp).

// Appends the cells of the lines, in the order given, as the capture's squares in image
// pixels (the frame's origin at nOffsetX, nOffsetY), with the vacant cells of 1-bit scans and
// the break after each line.
void PlaceCells(const std::vector<Line>& lines, bool bVertical, double dTan, bool bOneBit, int nOffsetX, int nOffsetY,
                std::vector<LayoutCell>& out);

} // namespace layoutstages
