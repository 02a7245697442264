// The cells stage on the grids: lines that keep to the characters' grid, or to the letters'
// grid of half cells, cut at its boundaries.

#include "reading/layoutstages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

namespace layoutstages {

namespace {

// Cuts a box at the boundaries of the slots of a grid (slot k from dPhase + k dPitch) and adds
// the ink of each slot to parts, with its slot.
void CutAtSlots(const Raster& raster, bool bVertical, const Box& b, double dPhase, double dPitch,
                std::vector<std::pair<long, Box>>& parts)
{
    const auto slotOf = [&](double u) { return static_cast<long>(std::floor((u - dPhase) / dPitch)); };
    for (long k = slotOf(b.u0); k <= slotOf(b.u1); ++k)
    {
        const int u0 = std::max(b.u0, static_cast<int>(std::ceil(dPhase + k * dPitch)));
        const int u1 = std::min(b.u1, static_cast<int>(std::ceil(dPhase + (k + 1) * dPitch)) - 1);
        const Box piece = InkBox(raster, bVertical, u0, u1, b.v0, b.v1);
        if (piece.nArea > 0)
            parts.push_back({k, piece});
    }
}

// Chinese type is set on a grid: every character, punctuation included, takes one pitch along
// the line. Where a line keeps to the grid (almost no ink on the cell boundaries), its cells
// are the grid's cells, whatever pieces the characters break into. False, leaving cells
// empty, for a line off the grid. dPageWidth is the width of the page's lines.
bool CutOnGrid(const Raster& raster, bool bVertical, Line& line, double dPitch, double dPageWidth)
{
    int nStart = 0;
    const std::vector<double> profile = Coverage(line.members, nStart);
    const std::size_t nBins = static_cast<std::size_t>(std::max(1.0, std::floor(dPitch)));
    if (profile.size() < 2 * nBins)
        return false;
    // Characters that touch lie across a boundary; they are left out of finding it.
    std::vector<Box> narrow;
    for (const Box& b : line.members)
        if (b.Along() <= 1.2 * dPitch)
            narrow.push_back(b);
    int nNarrowStart = 0;
    const std::vector<double> narrowProfile = narrow.empty() ? std::vector<double>() : Coverage(narrow, nNarrowStart);
    std::vector<double> folded(nBins, 0.0);
    double dTotal = 0.0;
    for (std::size_t k = 0; k < narrowProfile.size(); ++k)
    {
        const double u = static_cast<double>(nNarrowStart - nStart) + static_cast<double>(k);
        folded[static_cast<std::size_t>(std::fmod(u, dPitch)) % nBins] += narrowProfile[k];
        dTotal += narrowProfile[k];
    }
    // The boundary lies in the middle of the emptiest stretch of the folded profile.
    const int nWindow = std::max(1, static_cast<int>(0.12 * dPitch));
    std::size_t nBest = 0;
    double dBest = 1e300;
    for (std::size_t b = 0; b < nBins; ++b)
    {
        double dSum = 0.0;
        for (int k = -nWindow / 2; k <= nWindow / 2; ++k)
            dSum += folded[(b + nBins + static_cast<std::size_t>(k + static_cast<int>(nBins))) % nBins];
        if (dSum < dBest)
        {
            dBest = dSum;
            nBest = b;
        }
    }
    if (dTotal <= 0.0 || dBest > 0.02 * dTotal)
        return false;
    const double dPhase = nStart + static_cast<double>(nBest) + 0.5;
    auto slotOf = [&](double u) { return static_cast<long>(std::floor((u - dPhase) / dPitch)); };
    // Nor may the grid cut through the characters it holds.
    // A whole character across a boundary means the line left the grid, as it does after
    // Latin letters or digits set in half cells; a stray part or speck may be forgiven.
    std::size_t nCut = 0;
    const double dMargin = 0.05 * dPitch;
    for (const Box& b : narrow)
        if (slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin))
        {
            if (b.Along() >= 0.6 * dPitch && b.Across() >= 0.6 * dPitch)
                return false;
            ++nCut;
        }
    // A character of several parts, none of them as wide as a character, is as whole: its
    // parts overlap along the line.
    std::vector<Box> whole(narrow);
    std::sort(whole.begin(), whole.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
    std::vector<Box> runs;
    for (const Box& b : whole)
    {
        if (!runs.empty() && b.u0 <= runs.back().u1)
            runs.back().Add(b);
        else
            runs.push_back(b);
    }
    for (const Box& b : runs)
        if (b.Along() >= 0.6 * dPitch && b.Along() <= 1.2 * dPitch && b.Across() >= 0.6 * dPitch &&
            slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin))
            return false;
    if (nCut > std::max<std::size_t>(1, narrow.size() / 33))
        return false;

    // Pieces go to the slot of their centre; a piece across a boundary that is wider than a
    // character is cut there (characters that touch).
    std::vector<std::pair<long, Box>> parts;
    for (const Box& b : line.members)
    {
        if (b.Along() <= 1.2 * dPitch)
            parts.push_back({slotOf(b.CentreU()), b});
        else
            CutAtSlots(raster, bVertical, b, dPhase, dPitch, parts);
    }
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Box> cells;
    std::vector<double> slots;
    std::size_t nOffCentre = 0;
    for (std::size_t i = 0; i < parts.size();)
    {
        Box cell;
        const long k = parts[i].first;
        const std::size_t nFirst = i;
        for (; i < parts.size() && parts[i].first == k; ++i)
            cell.Add(parts[i].second);
        // Marks side by side and apart that together stay short, such as digits or Latin
        // letters set closer than the pitch (broad capitals nearly a character wide), are no
        // character: the line is off the grid.
        // Western text runs in lines only.
        std::vector<Box> members;
        for (std::size_t j = nFirst; j < i; ++j)
            members.push_back(parts[j].second);
        std::vector<Box> runs;
        std::sort(members.begin(), members.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
        for (const Box& m : members)
        {
            if (!runs.empty() && m.u0 - runs.back().u1 <= 0.12 * line.dWidth)
                runs.back().Add(m);
            else
                runs.push_back(m);
        }
        // A character whose thin strokes a light scan lost stands as thin strokes side by side:
        // of letters side by side, two at least are broad, or they stand lower than the
        // page's characters (letters a light scan broke into strokes).
        int nLetters = 0;
        int nBroad = 0;
        for (const Box& run : runs)
            if (run.Across() >= 0.4 * line.dWidth && run.Along() < 0.9 * line.dWidth)
            {
                ++nLetters;
                nBroad += run.Along() >= 0.25 * line.dWidth ? 1 : 0;
            }
        if (nBroad < 2 && line.dWidth >= 0.85 * dPageWidth)
            nLetters = 0;
        if (!bVertical && nLetters > 1 && cell.Across() < 0.8 * line.dWidth)
            return false;
        cells.push_back(cell);
        slots.push_back(dPhase + static_cast<double>(k) * dPitch);
        // A letter of some length stands near the middle of its cell: letters that stand off
        // the middle keep to a grid of their own, as upright letters in a column do after a
        // space set in half a cell. (What is left of a broken character may stand anywhere;
        // it is as wide as the line.)
        if (cell.Along() >= 0.35 * dPitch && cell.Across() < 0.6 * line.dWidth &&
            std::fabs(cell.CentreU() + 0.5 - slots.back() - 0.5 * dPitch) > 0.2 * dPitch)
            ++nOffCentre;
    }
    if (nOffCentre > std::max<std::size_t>(1, cells.size() / 33))
        return false;
    line.cells = std::move(cells);
    line.slots = std::move(slots);
    line.bCharacterGrid = true;
    return true;
}

// A line off the grid as a whole may keep to it in stretches: the characters before a digit
// or a Latin word set in half cells and those after it stand on grids of their own. The line
// is cut where its own cells are letters of a horizontal line (narrow, of some height), and
// each stretch between them of three cells or more is set on the grid where it keeps to one;
// the rest keep their cells. Slots of cells off every grid are NaN. False when no stretch
// keeps to a grid.
bool CutInStretches(const Raster& raster, bool bVertical, Line& line, double dPitch, double dPageWidth)
{
    if (bVertical || line.cells.size() < 4)
        return false;
    auto letter = [&](const Box& c) { return c.Across() >= 0.5 * line.dWidth && c.Along() < 0.6 * dPitch; };
    std::vector<Box> cells;
    std::vector<double> slots;
    bool bAny = false;
    for (std::size_t i = 0; i < line.cells.size();)
    {
        std::size_t j = i;
        while (j < line.cells.size() && !letter(line.cells[j]))
            ++j;
        if (j - i >= 3)
        {
            Line stretch;
            stretch.dWidth = line.dWidth;
            const int u0 = line.cells[i].u0;
            const int u1 = line.cells[j - 1].u1;
            for (const Box& b : line.members)
                if (b.CentreU() >= u0 && b.CentreU() <= u1)
                    stretch.members.push_back(b);
            if (!stretch.members.empty() && CutOnGrid(raster, bVertical, stretch, dPitch, dPageWidth))
            {
                cells.insert(cells.end(), stretch.cells.begin(), stretch.cells.end());
                slots.insert(slots.end(), stretch.slots.begin(), stretch.slots.end());
                bAny = true;
                i = j;
            }
        }
        for (; i < j; ++i)
        {
            cells.push_back(line.cells[i]);
            slots.push_back(std::nan(""));
        }
        if (i < line.cells.size())
        {
            cells.push_back(line.cells[i]);
            slots.push_back(std::nan(""));
            ++i;
        }
    }
    if (!bAny)
        return false;
    line.cells = std::move(cells);
    line.slots = std::move(slots);
    return true;
}

// Latin letters and digits set in half cells keep to a grid of their own, one letter a step
// of half the characters' pitch (0.4 to 0.6 of it; without a pitch, 0.4 to 1.3 of the line's
// width). Where a light scan broke serif letters into stems and bowls, the parts of one letter
// stand as far apart as the letters do, and where it made letters touch, one piece spans two;
// only that grid tells which go together. A line whose ink leaves the same narrow stretch
// empty at every step, for eight steps or more, is cut into those steps: the finest such step
// is the letters', its multiples hold two or more. A piece wider than 0.8 of a step that lies
// across a boundary is cut there; narrower ones go whole to the step of their middle. False,
// changing nothing, where no step fits or a fifth of the pieces lie across boundaries.
bool CutOnLetterGrid(const Raster& raster, Line& line, double dCharacterPitch)
{
    constexpr double kEmpty = 0.02;
    constexpr int kMinSteps = 8;
    if (line.members.size() < static_cast<std::size_t>(kMinSteps))
        return false;
    int nStart = 0;
    const std::vector<double> profile = Coverage(line.members, nStart);
    const double dTotal = std::accumulate(profile.begin(), profile.end(), 0.0);
    const double dLow = std::max(4.0, dCharacterPitch > 0.0 ? 0.4 * dCharacterPitch : 0.4 * line.dWidth);
    const double dHigh = dCharacterPitch > 0.0 ? 0.6 * dCharacterPitch : 1.3 * line.dWidth;
    // The boundary of a step at pitch p lies in the emptiest stretch of the profile folded
    // at p; its phase, or a negative value where no stretch is empty enough.
    std::vector<std::pair<std::size_t, double>> inked; // the profile's columns with ink
    for (std::size_t k = 0; k < profile.size(); ++k)
        if (profile[k] > 0.0)
            inked.push_back({k, profile[k]});
    std::vector<double> folded;
    const auto boundary = [&](double p) {
        const std::size_t nBins = static_cast<std::size_t>(std::floor(p));
        const double dScale = static_cast<double>(nBins) / p;
        folded.assign(nBins, 0.0);
        for (const auto& [k, dInk] : inked)
        {
            const double u = static_cast<double>(k);
            folded[std::min(nBins - 1, static_cast<std::size_t>((u - p * std::floor(u / p)) * dScale))] += dInk;
        }
        std::size_t nEmptiest = 0;
        double dEmptiest = 1e300;
        for (std::size_t b = 0; b < nBins; ++b)
        {
            const double dSum = folded[b] + folded[(b + 1) % nBins];
            if (dSum < dEmptiest)
            {
                dEmptiest = dSum;
                nEmptiest = b;
            }
        }
        return dEmptiest <= kEmpty * dTotal ? static_cast<double>(nEmptiest + 1) * p / static_cast<double>(nBins)
                                            : -1.0;
    };
    // A pitch a little off still finds the boundary on a short line; the letters' own pitch
    // lies in the middle of the pitches that do. Pitches are tried a twentieth of a pixel
    // apart, and no more than 400 of them on a page of very large type.
    const double dStep = std::max(0.05, (dHigh - dLow) / 400.0);
    double dFirst = 0.0;
    double dLast = 0.0;
    for (int nStep = 0;; ++nStep)
    {
        const double p = dLow + dStep * nStep;
        if (p > dHigh || static_cast<double>(profile.size()) < kMinSteps * p)
            break;
        if (boundary(p) >= 0.0)
        {
            if (dFirst <= 0.0)
                dFirst = p;
            dLast = p;
        }
        else if (dFirst > 0.0)
            break;
    }
    if (dFirst <= 0.0)
        return false;
    const double dPitch = 0.5 * (dFirst + dLast);
    const double dOffset = boundary(dPitch);
    if (dOffset < 0.0)
        return false;
    const double dPhase = nStart + dOffset;
    auto slotOf = [&](double u) { return static_cast<long>(std::floor((u - dPhase) / dPitch)); };
    // Letters may touch; a letter across a step is no letter of this grid.
    std::vector<std::pair<long, Box>> parts;
    std::size_t nCut = 0;
    const double dMargin = 0.05 * dPitch;
    for (const Box& b : line.members)
    {
        const bool bAcross = slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin);
        nCut += bAcross ? 1 : 0;
        if (!bAcross || b.Along() <= 0.8 * dPitch)
            parts.push_back({slotOf(b.CentreU()), b});
        else
            CutAtSlots(raster, false, b, dPhase, dPitch, parts);
    }
    if (parts.empty() || nCut > std::max<std::size_t>(1, line.members.size() / 5))
        return false;
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Box> cells;
    for (std::size_t i = 0; i < parts.size();)
    {
        Box cell;
        const long k = parts[i].first;
        for (; i < parts.size() && parts[i].first == k; ++i)
            cell.Add(parts[i].second);
        cells.push_back(cell);
    }
    // Words leave a step empty here and there; a grid that leaves most of them empty fits
    // marks by chance.
    const long nSpan = parts.back().first - parts.front().first + 1;
    if (cells.size() * 10 < static_cast<std::size_t>(nSpan) * 6)
        return false;
    line.cells = std::move(cells);
    return true;
}

} // namespace

// Every line cut again where it keeps to a grid. Latin letters in half cells keep to a grid
// of half the characters' pitch: a line of letters, or one lower than the page's characters,
// is cut on it where it fits; a line of narrow runs (letters that touch or break, or broken
// characters) only where the characters' grid does not fit.
void CutOnGrids(const Raster& raster, bool bVertical, double dGridPitch, double dLineWidth, std::vector<Line>& lines)
{
    for (Line& line : lines)
    {
        const bool bLetterLine = !bVertical && (line.shape == RunShape::Letters || line.dWidth < 0.8 * dLineWidth);
        bool bCut = bLetterLine && CutOnLetterGrid(raster, line, dGridPitch);
        if (!bCut && dGridPitch > 0.0)
            bCut = CutOnGrid(raster, bVertical, line, dGridPitch, dLineWidth);
        if (!bCut && !bVertical && !bLetterLine && line.shape == RunShape::Narrow)
            bCut = CutOnLetterGrid(raster, line, dGridPitch);
        if (!bCut && dGridPitch > 0.0)
            CutInStretches(raster, bVertical, line, dGridPitch, dLineWidth);
    }
}

} // namespace layoutstages
