// SPDX-License-Identifier: GPL-3.0-or-later
// The cells stage, first cut: each line cut into characters by the width of its characters,
// parts joined and characters that touch cut apart.

#include "reading/layoutstages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace layoutstages {

namespace {

// A line's cell can never join more pieces than this.
constexpr int kMaxGroupPieces = 16;
// Parts join into one cell only under 1.2 characters along the line: a wide character, not
// two narrow ones.
constexpr double kMaxGroupLength = 1.2;

// A run of ink along a line: the boxes of one line that overlap along it, or a part of them.
struct Piece
{
    Box box;
};

// Cuts a piece far wider than one character at the thinnest columns near the places the
// character width puts the boundaries: characters that touch.
void SplitWide(const Raster& raster, bool bVertical, const Piece& piece, double dWidth, std::vector<Piece>& out)
{
    // Characters that touch still stand a pitch apart, about a fifth of a character more than
    // their width: that tells how many the piece holds.
    constexpr double kSpacing = 0.2;
    // Each cut is sought within a quarter of a character of where the width puts it, so that
    // it cannot stray into the middle of a character.
    constexpr double kSplitReach = 0.25;
    const double dGap = kSpacing * dWidth;
    const int nParts = std::max(2, static_cast<int>(std::lround((piece.box.Along() + dGap) / (dWidth + dGap))));
    std::vector<int> columns(static_cast<std::size_t>(piece.box.Along()), 0);
    for (int u = piece.box.u0; u <= piece.box.u1; ++u)
        for (int v = piece.box.v0; v <= piece.box.v1; ++v)
        {
            const int x = bVertical ? v : u;
            const int y = bVertical ? u : v;
            if (x >= 0 && y >= 0 && x < raster.w && y < raster.h &&
                raster.ink[static_cast<std::size_t>(y) * raster.w + x])
                ++columns[static_cast<std::size_t>(u - piece.box.u0)];
        }
    int nFrom = piece.box.u0;
    const double dStep = static_cast<double>(piece.box.Along()) / nParts;
    for (int k = 1; k <= nParts; ++k)
    {
        int nCut = piece.box.u1 + 1;
        if (k < nParts)
        {
            const double dExpected = piece.box.u0 + k * dStep;
            const int nLow = std::max(nFrom + 1, static_cast<int>(dExpected - kSplitReach * dStep));
            const int nHigh = std::min(piece.box.u1, static_cast<int>(dExpected + kSplitReach * dStep));
            nCut = std::clamp(static_cast<int>(std::lround(dExpected)), nFrom + 1, piece.box.u1);
            for (int u = nLow; u <= nHigh; ++u)
                if (columns[static_cast<std::size_t>(u - piece.box.u0)] <
                    columns[static_cast<std::size_t>(nCut - piece.box.u0)])
                    nCut = u;
        }
        const Box box = InkBox(raster, bVertical, nFrom, nCut - 1, piece.box.v0, piece.box.v1);
        if (box.nArea > 0)
            out.push_back({box});
        nFrom = nCut;
        if (nFrom > piece.box.u1)
            break;
    }
}

// The cost of taking pieces first..last as one character cell of a line whose characters
// are dWidth wide, or a negative value when they cannot be one.
double GroupCost(const std::vector<Piece>& pieces, std::size_t nFirst, std::size_t nLast, double dWidth, bool bVertical)
{
    // The dot and stem of an upright i, or the parts of a colon: together at most 0.8 of a
    // character long, at most 0.3 apart, each under 0.6 wide, side by side over half the
    // narrower one's width; they cost little, so that they are taken as one cell.
    constexpr double kStackedLength = 0.8;
    constexpr double kStackedGap = 0.3;
    constexpr double kStackedWidth = 0.6;
    constexpr double kStackedOverlap = 0.5;
    constexpr double kStackedCost = 0.1;
    // Parts that together span less than 0.85 of a character across the line are punctuation
    // beside a character, not its parts (the parts of a character span its height).
    constexpr double kMinGroupHeight = 0.85;
    // A mark under 0.4 of a character each way, wholly above 0.4 of the group's height or
    // below 0.6 of it, and 0.15 of a character or more apart, is punctuation; the dots of a
    // character stand closer.
    constexpr double kMarkSize = 0.4;
    constexpr double kMarkAbove = 0.4;
    constexpr double kMarkBelow = 0.6;
    constexpr double kMarkGap = 0.15;
    // A lone piece under half a character long and 0.7 high is punctuation: it costs 0.2
    // instead of what its narrowness would, so that it is not joined to a neighbour.
    constexpr double kPunctuationLength = 0.5;
    constexpr double kPunctuationHeight = 0.7;
    constexpr double kPunctuationCost = 0.2;
    // A cell wider than a character costs four times as much as one as much narrower: wide
    // runs are cut already (SplitWide), so a wide cell is two characters taken as one.
    constexpr double kWideCost = 4.0;
    // Space inside a cell costs half its share of a character: parts of a character stand
    // close, neighbours apart.
    constexpr double kGapCost = 0.5;
    // Every cell costs a little, so that of two cuts that fit alike the one of fewer cells wins.
    constexpr double kCellCost = 0.05;
    const double dAlong = pieces[nLast].box.u1 - pieces[nFirst].box.u0 + 1;
    const double r = dAlong / dWidth;
    // Upright in a column, the dot of an i or j, or the parts of a colon or an exclamation
    // mark, stand just above one another, both narrow, together shorter than a character.
    if (bVertical && nLast == nFirst + 1 && r <= kStackedLength)
    {
        const Box& a = pieces[nFirst].box;
        const Box& b = pieces[nLast].box;
        const int nOverlap = std::min(a.v1, b.v1) - std::max(a.v0, b.v0) + 1;
        if (b.u0 - a.u1 - 1 <= kStackedGap * dWidth && a.Across() < kStackedWidth * dWidth &&
            b.Across() < kStackedWidth * dWidth && nOverlap >= kStackedOverlap * std::min(a.Across(), b.Across()))
            return kStackedCost;
    }
    if (nFirst != nLast)
    {
        // Parts join only under the width of one character and when together they span
        // nearly its full height: punctuation, low and short, stays a cell of its own.
        if (r > kMaxGroupLength)
            return -1.0;
        int nTop = pieces[nFirst].box.v0;
        int nBottom = pieces[nFirst].box.v1;
        for (std::size_t k = nFirst; k <= nLast; ++k)
        {
            nTop = std::min(nTop, pieces[k].box.v0);
            nBottom = std::max(nBottom, pieces[k].box.v1);
        }
        if (nBottom - nTop + 1 < kMinGroupHeight * dWidth)
            return -1.0;
        // A small mark wholly at the top or the bottom of the others, at the end of the group
        // and apart from it rather than under or over it, is punctuation after or before a
        // character; the dots of a character stand closer.
        const double dBand = nBottom - nTop + 1;
        for (const std::size_t k : {nFirst, nLast})
        {
            const Box& b = pieces[k].box;
            const bool bSmall = b.Along() < kMarkSize * dWidth && b.Across() < kMarkSize * dWidth;
            const bool bEdge = b.v0 > nTop + kMarkBelow * dBand || b.v1 < nTop + kMarkAbove * dBand;
            const int nGap = k == nFirst ? pieces[k + 1].box.u0 - b.u1 - 1 : b.u0 - pieces[k - 1].box.u1 - 1;
            if (bSmall && bEdge && nGap >= kMarkGap * dWidth)
                return -1.0;
        }
    }
    // Punctuation is narrow and short by nature; anything else narrow is likely a part.
    const Box& first = pieces[nFirst].box;
    if (nFirst == nLast && first.Along() < kPunctuationLength * dWidth && first.Across() < kPunctuationHeight * dWidth)
        return kPunctuationCost;
    double dCost = r < 1.0 ? (1.0 - r) * (1.0 - r) : kWideCost * (r - 1.0) * (r - 1.0);
    for (std::size_t k = nFirst + 1; k <= nLast; ++k)
        dCost += kGapCost * (pieces[k].box.u0 - pieces[k - 1].box.u1 - 1) / dWidth;
    return dCost + kCellCost;
}

// The cells of one line: its boxes in order along it, joined into runs that overlap, runs
// too wide for one character cut, then joined into characters at the least cost.
std::vector<Box> CutLine(const Raster& raster, bool bVertical, std::vector<Box> boxes, double dSize, double& dWidth,
                         RunShape& shape, double dAtLeast = 0.0)
{
    // The width of the characters is the height that nine runs in ten do not pass: the few
    // higher ones are characters joined to a mark or a speck above or below them.
    constexpr std::size_t kWidthTenths = 9;
    // A line whose runs are nearly all lower than half the page's characters (a row of marks)
    // keeps the page's size.
    constexpr double kMinWidth = 0.5;
    shape = RunShape::Broad;
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
    std::vector<Piece> runs;
    for (const Box& b : boxes)
    {
        if (!runs.empty() && b.u0 <= runs.back().box.u1)
            runs.back().box.Add(b);
        else
            runs.push_back({b});
    }
    std::vector<double> across;
    for (const Piece& p : runs)
        across.push_back(p.box.Across());
    std::sort(across.begin(), across.end());
    dWidth = across.empty() ? dSize : across[std::min(across.size() - 1, across.size() * kWidthTenths / 10)];
    if (dWidth < kMinWidth * dSize)
        dWidth = dSize;
    dWidth = std::max(dWidth, dAtLeast);

    // A line of Latin words is no line of characters a pitch wide: nearly all of its runs are
    // narrow, and most are letters, not thin like strokes, standing on one baseline. Each run
    // is a letter.
    // Fewer than four runs do not tell letters from characters.
    constexpr std::size_t kMinLetterRuns = 4;
    // A run under 0.6 of a character long is narrow (a Latin letter, a digit, a stroke), and a
    // line is of letters or narrow runs when three runs in four are.
    constexpr double kNarrowRun = 0.6;
    constexpr std::size_t kNarrowOf = 3;
    constexpr std::size_t kNarrowIn = 4;
    // A letter is at least 0.25 of a character long and 0.4 high and not thinner than 0.3 of
    // its height: a stroke of a broken character is thinner.
    constexpr double kMinLetterLength = 0.25;
    constexpr double kMinLetterHeight = 0.4;
    constexpr double kMinLetterShape = 0.3;
    // The baseline near a letter is the median bottom of it and three letters each side,
    // near enough to follow a skewed line, enough to outvote a descender.
    constexpr std::size_t kBaselineReach = 3;
    // A letter stands on the baseline within 0.08 of a character: letters of one line do, a
    // character's strokes end anywhere.
    constexpr double kOnBaseline = 0.08;
    if (!bVertical && runs.size() >= kMinLetterRuns)
    {
        std::size_t nNarrow = 0;
        std::vector<double> bottoms;
        for (const Piece& p : runs)
        {
            nNarrow += p.box.Along() < kNarrowRun * dWidth ? 1 : 0;
            if (p.box.Along() < kNarrowRun * dWidth && p.box.Along() >= kMinLetterLength * dWidth &&
                p.box.Across() >= kMinLetterHeight * dWidth && p.box.Along() >= kMinLetterShape * p.box.Across())
                bottoms.push_back(p.box.v1);
        }
        // The baseline near each letter, from its neighbours, so that a skewed line keeps it.
        std::size_t nOnBaseline = 0;
        for (std::size_t k = 0; k < bottoms.size(); ++k)
        {
            const std::size_t nFrom = k < kBaselineReach ? 0 : k - kBaselineReach;
            const std::size_t nTo = std::min(bottoms.size(), k + kBaselineReach + 1);
            const double dBaseline = Median(std::vector<double>(bottoms.begin() + static_cast<std::ptrdiff_t>(nFrom),
                                                                bottoms.begin() + static_cast<std::ptrdiff_t>(nTo)),
                                            bottoms[k]);
            nOnBaseline += std::fabs(bottoms[k] - dBaseline) <= kOnBaseline * dWidth ? 1 : 0;
        }
        if (nNarrow * kNarrowIn >= runs.size() * kNarrowOf)
            shape = nOnBaseline * 2 >= runs.size() ? RunShape::Letters : RunShape::Narrow;
        if (shape == RunShape::Letters)
        {
            std::vector<Box> letters;
            for (const Piece& p : runs)
                letters.push_back(p.box);
            return letters;
        }
    }

    // A run over 1.3 characters long holds characters that touch and is cut apart.
    constexpr double kWideRun = 1.3;
    std::vector<Piece> pieces;
    for (const Piece& p : runs)
    {
        if (p.box.Along() > kWideRun * dWidth)
            SplitWide(raster, bVertical, p, dWidth, pieces);
        else
            pieces.push_back(p);
    }

    const std::size_t n = pieces.size();
    std::vector<double> best(n + 1, 1e300);
    std::vector<std::size_t> from(n + 1, 0);
    best[0] = 0.0;
    for (std::size_t j = 1; j <= n; ++j)
        for (std::size_t i = j; i-- > 0 && j - i <= static_cast<std::size_t>(kMaxGroupPieces);)
        {
            const double dCost = GroupCost(pieces, i, j - 1, dWidth, bVertical);
            if (dCost < 0.0)
            {
                if (pieces[j - 1].box.u1 - pieces[i].box.u0 + 1 > kMaxGroupLength * dWidth)
                    break;
                continue;
            }
            if (best[i] + dCost < best[j])
            {
                best[j] = best[i] + dCost;
                from[j] = i;
            }
        }
    std::vector<Box> cells;
    for (std::size_t j = n; j > 0; j = from[j])
    {
        Box cell;
        for (std::size_t k = from[j]; k < j; ++k)
            cell.Add(pieces[k].box);
        cells.push_back(cell);
    }
    std::reverse(cells.begin(), cells.end());
    return cells;
}

// Upright in a column, the dot of an i or a j, or the parts of a colon or an exclamation
// mark, stand just above one another, narrow, together shorter than a character: they are
// one box, so that neither the grid nor the cut can part them.
std::vector<Box> JoinDots(std::vector<Box> boxes, double dSize)
{
    // One of the two is a dot, under 0.3 of a character each way; they stand at most 0.25
    // apart, span at most 0.9 together, are each under 0.6 wide and side by side over half
    // the narrower one's width: a character's parts stand wider or longer.
    constexpr double kDotSize = 0.3;
    constexpr double kDotGap = 0.25;
    constexpr double kDotPairLength = 0.9;
    constexpr double kDotPairWidth = 0.6;
    constexpr double kDotPairOverlap = 0.5;
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
    std::vector<Box> runs;
    std::vector<int> counts; // boxes in each run
    for (const Box& b : boxes)
    {
        if (!runs.empty() && b.u0 <= runs.back().u1)
        {
            runs.back().Add(b);
            ++counts.back();
        }
        else
        {
            runs.push_back(b);
            counts.push_back(1);
        }
    }
    std::vector<Box> joined;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        if (i + 1 < runs.size() && counts[i] == 1 && counts[i + 1] == 1)
        {
            const Box& a = runs[i];
            const Box& b = runs[i + 1];
            const int nOverlap = std::min(a.v1, b.v1) - std::max(a.v0, b.v0) + 1;
            const bool bDot = (a.Along() < kDotSize * dSize && a.Across() < kDotSize * dSize) ||
                              (b.Along() < kDotSize * dSize && b.Across() < kDotSize * dSize);
            if (bDot && b.u0 - a.u1 - 1 <= kDotGap * dSize && b.u1 - a.u0 + 1 <= kDotPairLength * dSize &&
                a.Across() < kDotPairWidth * dSize && b.Across() < kDotPairWidth * dSize &&
                nOverlap >= kDotPairOverlap * std::min(a.Across(), b.Across()))
            {
                Box both = a;
                both.Add(b);
                joined.push_back(both);
                ++i;
                continue;
            }
        }
        if (counts[i] == 1)
            joined.push_back(runs[i]);
    }
    // Runs of several boxes keep their boxes.
    for (const Box& b : boxes)
    {
        const auto it = std::upper_bound(runs.begin(), runs.end(), b.u0, [](int u, const Box& r) { return u < r.u0; });
        if (counts[static_cast<std::size_t>(it - runs.begin()) - 1] > 1)
            joined.push_back(b);
    }
    return joined;
}

} // namespace

// The ink box of the raster's pixels in the frame rectangle [u0, u1] x [v0, v1].
Box InkBox(const Raster& raster, bool bVertical, int u0, int u1, int v0, int v1)
{
    Box box;
    for (int u = u0; u <= u1; ++u)
        for (int v = v0; v <= v1; ++v)
        {
            const int x = bVertical ? v : u;
            const int y = bVertical ? u : v;
            if (x < 0 || y < 0 || x >= raster.w || y >= raster.h)
                continue;
            if (raster.ink[static_cast<std::size_t>(y) * raster.w + x])
                box.Add(Box{u, v, u, v, 1});
        }
    return box;
}

// The first cut of every line, by the width of its characters; returns the width of the
// page's lines. Characters broken into pieces make the component sizes small; the lines'
// widths are not.
double CutLines(const Raster& raster, bool bVertical, double dSize, std::vector<Line>& lines)
{
    // The wider columns are those four in five are no wider than.
    constexpr std::size_t kWideColumnFifths = 4;
    // A column under 0.8 of the page's is one of upright letters or digits, cut as if it were
    // as wide as the others.
    constexpr double kNarrowColumn = 0.8;
    std::vector<double> lineWidths;
    for (Line& line : lines)
    {
        line.cells = CutLine(raster, bVertical, line.members, dSize, line.dWidth, line.shape);
        lineWidths.push_back(line.dWidth);
    }
    const double dLineWidth = Median(lineWidths, dSize);
    // Upright Latin letters and digits are narrower than the column they stand in: a column
    // of them alone keeps the width of the page's columns.
    // Where columns of letters are many, the width of the page's characters is that of its
    // wider columns.
    std::vector<double> sortedWidths = lineWidths;
    std::sort(sortedWidths.begin(), sortedWidths.end());
    const double dWideColumn = sortedWidths.empty() ? dSize : sortedWidths[sortedWidths.size() * kWideColumnFifths / 5];
    if (bVertical)
        for (Line& line : lines)
        {
            line.members = JoinDots(std::move(line.members), dWideColumn);
            line.cells = CutLine(raster, bVertical, line.members, dSize, line.dWidth, line.shape,
                                 line.dWidth < kNarrowColumn * dLineWidth ? dLineWidth : 0.0);
        }
    return dLineWidth;
}

} // namespace layoutstages
