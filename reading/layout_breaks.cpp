// SPDX-License-Identifier: GPL-3.0-or-later
// The breaks stage: each cell's square for the capture, the vacant cells of 1-bit scans and
// the line and paragraph breaks.

#include "reading/layoutstages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace layoutstages {

namespace {

// Where the cells of a line off the grid start along it. Stretches of the line still keep to
// a grid of their own (between two Latin words, after digits set in half cells): cells that
// fit one pitch after another form a run, and a run's cells take its slots, so that a comma
// or a full stop low in its cell still gets the cell its neighbours give it. Runs are taken
// as long as they go from the start of the line, so that a mark goes with the words before
// it; a cell alone is centred on its ink. Letters and digits of a horizontal line, set in
// half cells, stand alone.
std::vector<double> RunSlots(const std::vector<Box>& cells, bool bVertical, double dWidth, double dPitch)
{
    // A cell at least a quarter of a pitch long is a character or a letter, which keeps
    // within 0.15 of a pitch of its slot's middle; smaller marks sit anywhere in their slot.
    constexpr double kCentredLength = 0.25;
    constexpr double kCentred = 0.15;
    const std::size_t n = cells.size();
    auto alone = [&](const Box& c) { return !bVertical && InHalfCell(c, dWidth, dPitch); };
    std::vector<double> slots(n, 0.0);
    for (std::size_t i = 0; i < n;)
    {
        // The range of the run's first slot start that keeps every cell in its slot.
        double dLow = -1e300;
        double dHigh = 1e300;
        std::size_t j = i;
        for (; j < n; ++j)
        {
            const Box& c = cells[j];
            const double k = static_cast<double>(j - i);
            double dNewLow = std::max(dLow, c.u1 + 1 - (k + 1) * dPitch);
            double dNewHigh = std::min(dHigh, c.u0 - k * dPitch);
            if (c.Along() >= kCentredLength * dPitch)
            {
                const double dStart = c.CentreU() + 0.5 - (k + 0.5) * dPitch;
                dNewLow = std::max(dNewLow, dStart - kCentred * dPitch);
                dNewHigh = std::min(dNewHigh, dStart + kCentred * dPitch);
            }
            if (j > i && (dNewLow > dNewHigh || alone(c) || alone(cells[i])))
                break;
            dLow = dNewLow;
            dHigh = dNewHigh;
        }
        for (std::size_t k = i; k < j; ++k)
            slots[k] = j - i == 1 ? cells[i].CentreU() + 0.5 - 0.5 * dPitch
                                  : 0.5 * (dLow + dHigh) + static_cast<double>(k - i) * dPitch;
        i = j;
    }
    return slots;
}

// What the breaks between lines are measured against, in the reading frame.
struct PageEdges
{
    double dStart = 1e300;    // where the earliest line starts along the writing
    double dEnd = -1e300;     // where the furthest line ends
    double dSpacing = 0.0;    // the median distance of two lines' middles
    double dGridEnd = -1e300; // the end of the last slot of the longest line on the grid
};

// The edges of the lines, in reading order.
PageEdges FindEdges(const std::vector<Line>& lines)
{
    PageEdges edges;
    std::vector<double> spacing;
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        edges.dStart = std::min<double>(edges.dStart, lines[k].cells.front().u0);
        edges.dEnd = std::max<double>(edges.dEnd, lines[k].cells.back().u1);
        if (k > 0)
            spacing.push_back(std::fabs(lines[k].dCentre - lines[k - 1].dCentre));
    }
    edges.dSpacing = Median(spacing, 0.0);
    // A light scan leaves a character only part of its ink, which may stop well inside it.
    for (const Line& line : lines)
        if (line.bCharacterGrid && !line.slots.empty())
            edges.dGridEnd = std::max(edges.dGridEnd, line.slots.back() + line.dPitch);
    return edges;
}

// A square in the reading frame: u along the line, v across it, side s.
struct Square
{
    int u = 0;
    int v = 0;
    int s = 0;
};

// The square of cell i of the line, whose slot starts at dSlot: the character's cell, centred
// on its ink along the line and on the line across it, narrowed so that it takes in no ink of
// its neighbours and widened where its own ink needs more.
Square CellSquare(const Line& line, std::size_t i, double dSlot, int nPitch, double dTan)
{
    const Box& ink = line.cells[i];
    int s = nPitch;
    int u = static_cast<int>(std::lround(dSlot));
    if (i > 0 && u <= line.cells[i - 1].u1)
        u = std::min(line.cells[i - 1].u1 + 1, ink.u0);
    if (i + 1 < line.cells.size() && u + s - 1 >= line.cells[i + 1].u0)
        s = line.cells[i + 1].u0 - u;
    if (u > ink.u0)
        u = ink.u0;
    if (u + s - 1 < ink.u1)
        s = ink.u1 - u + 1;
    if (s < ink.Across())
    {
        s = ink.Across();
        u = ink.u0 - (s - ink.Along()) / 2;
    }
    const double dCentreV = line.dCentre + ink.CentreU() * dTan;
    int v = static_cast<int>(std::lround(dCentreV - 0.5 * s));
    if (v > ink.v0)
        v = ink.v0;
    if (v + s - 1 < ink.v1)
        v = ink.v1 - s + 1;
    return {u, v, s};
}

// Every character of Chinese type takes a slot of the grid: a slot left empty after a
// character of a 1-bit scan, before the next or at the end of a full line, held a mark whose
// ink the threshold took (a full stop's thin ring first). A scan in grey keeps such marks,
// and a slot it leaves empty is a space. Whether one follows cell i of a line on the grid.
bool VacantAfter(const Line& line, std::size_t i, double dGridEnd)
{
    // The free space after the character is a whole pitch within a quarter of one, and at a
    // line's end within 0.4 of one: the end of the page's grid comes from its longest line
    // and is known less well than the next slot of the same line.
    constexpr double kVacant = 0.25;
    constexpr double kVacantAtEnd = 0.4;
    const bool bLast = i + 1 == line.cells.size();
    const double dNext = bLast ? dGridEnd : line.slots[i + 1];
    const double dFree = dNext - line.slots[i] - line.dPitch;
    return std::fabs(dFree - line.dPitch) < (bLast ? kVacantAtEnd : kVacant) * line.dPitch;
}

// The frame's square and ink box in image pixels.
struct FrameToImage
{
    bool bVertical = false;
    int nOffsetX = 0;
    int nOffsetY = 0;

    int X(int u, int v) const { return (bVertical ? v : u) + nOffsetX; }
    int Y(int u, int v) const { return (bVertical ? u : v) + nOffsetY; }
};

// The vacant cell in the slot after cell i: a square one pitch wide on the line, with no ink.
LayoutCell VacantCell(const Line& line, std::size_t i, int nPitch, double dTan, const FrameToImage& image)
{
    const int uVacant = static_cast<int>(std::lround(line.slots[i] + line.dPitch));
    const int vVacant = static_cast<int>(std::lround(line.dCentre + (uVacant + 0.5 * nPitch) * dTan - 0.5 * nPitch));
    LayoutCell vacant;
    vacant.nSide = nPitch;
    vacant.nX = image.X(uVacant, vVacant);
    vacant.nY = image.Y(uVacant, vVacant);
    // No ink: the box is empty, one pixel short of the square's corner.
    vacant.nInkLeft = vacant.nX;
    vacant.nInkTop = vacant.nY;
    vacant.nInkRight = vacant.nX - 1;
    vacant.nInkBottom = vacant.nY - 1;
    vacant.bVacant = true;
    return vacant;
}

// The break after a line that ends at dEnd along it. Paragraphs end where a line stops short
// of the others, where the next is indented, or where the space between lines opens up.
LayoutBreak BreakAfter(const Line& line, double dEnd, const Line& next, const PageEdges& edges)
{
    // A line that stops 0.8 of a pitch or more short of the others, or a next line indented
    // as much, ends a paragraph: nearly a whole character's place is missing.
    constexpr double kShortLine = 0.8;
    constexpr double kIndent = 0.8;
    // Lines over 1.6 times the median spacing apart have a paragraph's space between them.
    constexpr double kParagraphSpacing = 1.6;
    const bool bShort = dEnd < edges.dEnd - kShortLine * line.dPitch;
    const bool bIndented = next.cells.front().u0 > edges.dStart + kIndent * next.dPitch;
    const bool bApart =
        edges.dSpacing > 0.0 && std::fabs(next.dCentre - line.dCentre) > kParagraphSpacing * edges.dSpacing;
    return bShort || bIndented || bApart ? LayoutBreak::Paragraph : LayoutBreak::Line;
}

} // namespace

void PlaceCells(const std::vector<Line>& lines, bool bVertical, double dTan, bool bOneBit, int nOffsetX, int nOffsetY,
                std::vector<LayoutCell>& out)
{
    const FrameToImage image{bVertical, nOffsetX, nOffsetY};
    const PageEdges edges = FindEdges(lines);
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        const Line& line = lines[k];
        const int nPitch = std::max(1, static_cast<int>(std::lround(line.dPitch)));
        std::vector<double> slots = RunSlots(line.cells, bVertical, line.dWidth, line.dPitch);
        for (std::size_t i = 0; i < line.slots.size() && i < slots.size(); ++i)
            if (!std::isnan(line.slots[i]))
                slots[i] = line.slots[i];
        for (std::size_t i = 0; i < line.cells.size(); ++i)
        {
            const Box& ink = line.cells[i];
            const Square square = CellSquare(line, i, slots[i], nPitch, dTan);
            LayoutCell cell;
            cell.nSide = square.s;
            cell.nX = image.X(square.u, square.v);
            cell.nY = image.Y(square.u, square.v);
            cell.nInkLeft = image.X(ink.u0, ink.v0);
            cell.nInkTop = image.Y(ink.u0, ink.v0);
            cell.nInkRight = image.X(ink.u1, ink.v1);
            cell.nInkBottom = image.Y(ink.u1, ink.v1);
            const bool bLast = i + 1 == line.cells.size();
            const bool bVacantAfter = bOneBit && line.bCharacterGrid && VacantAfter(line, i, edges.dGridEnd);
            LayoutCell vacant;
            if (bVacantAfter)
                vacant = VacantCell(line, i, nPitch, dTan, image);
            // A line that ends in a vacant cell ends after it.
            LayoutCell& lineEnd = bVacantAfter && bLast ? vacant : cell;
            if (bLast && k + 1 < lines.size())
            {
                const double dEnd = bVacantAfter ? line.slots[i] + 2.0 * line.dPitch - 1.0 : ink.u1;
                lineEnd.afterBreak = BreakAfter(line, dEnd, lines[k + 1], edges);
            }
            out.push_back(cell);
            if (bVacantAfter)
                out.push_back(vacant);
        }
    }
}

} // namespace layoutstages
