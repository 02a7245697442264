// SPDX-License-Identifier: GPL-3.0-or-later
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
    // A line shorter than two pitches shows no grid.
    constexpr std::size_t kMinPitches = 2;
    // A box over 1.2 pitches long is characters that touch: it lies across a boundary
    // whatever the grid, and is cut at the boundaries.
    constexpr double kTouching = 1.2;
    // The boundary is the middle of the emptiest stretch 0.12 of a pitch wide, no wider than
    // the space between two characters set on the grid.
    constexpr double kBoundaryWindow = 0.12;
    // A line keeps to the grid where its boundaries hold at most 2 % of its ink.
    constexpr double kEmptyBoundary = 0.02;
    int nStart = 0;
    const std::vector<double> profile = Coverage(line.members, nStart);
    const std::size_t nBins = static_cast<std::size_t>(std::max(1.0, std::floor(dPitch)));
    if (profile.size() < kMinPitches * nBins)
        return false;
    // Characters that touch lie across a boundary; they are left out of finding it.
    std::vector<Box> narrow;
    for (const Box& b : line.members)
        if (b.Along() <= kTouching * dPitch)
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
    const int nWindow = std::max(1, static_cast<int>(kBoundaryWindow * dPitch));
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
    if (dTotal <= 0.0 || dBest > kEmptyBoundary * dTotal)
        return false;
    const double dPhase = nStart + static_cast<double>(nBest) + 0.5;
    auto slotOf = [&](double u) { return static_cast<long>(std::floor((u - dPhase) / dPitch)); };
    // A box may reach 0.05 of a pitch over a boundary: the ink of a character set on the grid
    // touches the edge of its cell.
    constexpr double kMargin = 0.05;
    // A box at least 0.6 of a pitch each way is a whole character: across a boundary, it
    // takes the line off the grid.
    constexpr double kWholeCharacter = 0.6;
    // A stray part or speck across a boundary is forgiven, one box in 33, and one on any line.
    constexpr std::size_t kForgivenOneIn = 33;
    // Nor may the grid cut through the characters it holds.
    // A whole character across a boundary means the line left the grid, as it does after
    // Latin letters or digits set in half cells; a stray part or speck may be forgiven.
    std::size_t nCut = 0;
    const double dMargin = kMargin * dPitch;
    for (const Box& b : narrow)
        if (slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin))
        {
            if (b.Along() >= kWholeCharacter * dPitch && b.Across() >= kWholeCharacter * dPitch)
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
        if (b.Along() >= kWholeCharacter * dPitch && b.Along() <= kTouching * dPitch &&
            b.Across() >= kWholeCharacter * dPitch && slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin))
            return false;
    if (nCut > std::max<std::size_t>(1, narrow.size() / kForgivenOneIn))
        return false;

    // Pieces go to the slot of their centre; a piece across a boundary that is wider than a
    // character is cut there (characters that touch).
    std::vector<std::pair<long, Box>> parts;
    for (const Box& b : line.members)
    {
        if (b.Along() <= kTouching * dPitch)
            parts.push_back({slotOf(b.CentreU()), b});
        else
            CutAtSlots(raster, bVertical, b, dPhase, dPitch, parts);
    }
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Marks of a cell closer than 0.12 of a character are one letter or digit.
    constexpr double kLetterSpace = 0.12;
    // A letter is at least 0.4 of a character high and under 0.9 long; a broad one at least
    // 0.25 long, a stroke of a broken character is thinner.
    constexpr double kLetterHeight = 0.4;
    constexpr double kLetterLength = 0.9;
    constexpr double kBroadLetter = 0.25;
    // Fewer than two broad letters in a line as high as 0.85 of the page's lines are the thin
    // strokes a light scan leaves of a character.
    constexpr int kMinBroad = 2;
    constexpr double kPageHigh = 0.85;
    // Letters side by side take a line off the grid where their cell is under 0.8 of the
    // line's characters high: a character's strokes span its height.
    constexpr double kLetterCell = 0.8;
    // A cell at least 0.35 of a pitch long and under 0.6 of the line's characters high is a
    // letter of some length, which stands within 0.2 of a pitch of its cell's middle.
    constexpr double kLongLetterLength = 0.35;
    constexpr double kLongLetterHeight = 0.6;
    constexpr double kOffCentre = 0.2;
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
            if (!runs.empty() && m.u0 - runs.back().u1 <= kLetterSpace * line.dWidth)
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
            if (run.Across() >= kLetterHeight * line.dWidth && run.Along() < kLetterLength * line.dWidth)
            {
                ++nLetters;
                nBroad += run.Along() >= kBroadLetter * line.dWidth ? 1 : 0;
            }
        if (nBroad < kMinBroad && line.dWidth >= kPageHigh * dPageWidth)
            nLetters = 0;
        if (!bVertical && nLetters > 1 && cell.Across() < kLetterCell * line.dWidth)
            return false;
        cells.push_back(cell);
        slots.push_back(dPhase + static_cast<double>(k) * dPitch);
        // A letter of some length stands near the middle of its cell: letters that stand off
        // the middle keep to a grid of their own, as upright letters in a column do after a
        // space set in half a cell. (What is left of a broken character may stand anywhere;
        // it is as wide as the line.)
        if (cell.Along() >= kLongLetterLength * dPitch && cell.Across() < kLongLetterHeight * line.dWidth &&
            std::fabs(cell.CentreU() + 0.5 - slots.back() - 0.5 * dPitch) > kOffCentre * dPitch)
            ++nOffCentre;
    }
    if (nOffCentre > std::max<std::size_t>(1, cells.size() / kForgivenOneIn))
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
    // A stretch of three cells or more can show a grid; a line of fewer than four cells has
    // no stretch of three beside a letter.
    constexpr std::size_t kMinStretch = 3;
    if (bVertical || line.cells.size() < kMinStretch + 1)
        return false;
    auto letter = [&](const Box& c) { return InHalfCell(c, line.dWidth, dPitch); };
    std::vector<Box> cells;
    std::vector<double> slots;
    bool bAny = false;
    for (std::size_t i = 0; i < line.cells.size();)
    {
        std::size_t j = i;
        while (j < line.cells.size() && !letter(line.cells[j]))
            ++j;
        if (j - i >= kMinStretch)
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
    // The empty stretch holds at most 2 % of the line's ink, and eight steps or more show the
    // grid: fewer may fit by chance.
    constexpr double kEmpty = 0.02;
    constexpr int kMinSteps = 8;
    // A letter's step is 0.4 to 0.6 of the characters' pitch (half of it, with room for the
    // pitch to be off), or without a pitch 0.4 to 1.3 of the line's width; 4 pixels at least,
    // a step under which no letter can be told.
    constexpr double kMinStep = 0.4;
    constexpr double kMaxStep = 0.6;
    constexpr double kMaxStepOfWidth = 1.3;
    constexpr double kMinStepPixels = 4.0;
    // Pitches are tried a twentieth of a pixel apart, and no more than 400 of them, so that
    // very large type does not multiply the work (a page of 240-pixel type: 0.20 to 0.17 s).
    constexpr double kPitchStep = 0.05;
    constexpr double kMaxPitches = 400.0;
    if (line.members.size() < static_cast<std::size_t>(kMinSteps))
        return false;
    int nStart = 0;
    const std::vector<double> profile = Coverage(line.members, nStart);
    const double dTotal = std::accumulate(profile.begin(), profile.end(), 0.0);
    const double dLow =
        std::max(kMinStepPixels, dCharacterPitch > 0.0 ? kMinStep * dCharacterPitch : kMinStep * line.dWidth);
    const double dHigh = dCharacterPitch > 0.0 ? kMaxStep * dCharacterPitch : kMaxStepOfWidth * line.dWidth;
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
    // lies in the middle of the pitches that do.
    const double dStep = std::max(kPitchStep, (dHigh - dLow) / kMaxPitches);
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
    // A letter may reach 0.05 of a step over a boundary, as on the characters' grid.
    constexpr double kMargin = 0.05;
    // A piece across a boundary wider than 0.8 of a step is letters that touch, cut there.
    constexpr double kTouchingLetters = 0.8;
    // No grid where more than one piece in five lies across its boundaries.
    constexpr std::size_t kAcrossOneIn = 5;
    // The grid must hold a letter in six of its steps in ten or more.
    constexpr std::size_t kFilledOf = 6;
    constexpr std::size_t kFilledIn = 10;
    // Letters may touch; a letter across a step is no letter of this grid.
    std::vector<std::pair<long, Box>> parts;
    std::size_t nCut = 0;
    const double dMargin = kMargin * dPitch;
    for (const Box& b : line.members)
    {
        const bool bAcross = slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin);
        nCut += bAcross ? 1 : 0;
        if (!bAcross || b.Along() <= kTouchingLetters * dPitch)
            parts.push_back({slotOf(b.CentreU()), b});
        else
            CutAtSlots(raster, false, b, dPhase, dPitch, parts);
    }
    if (parts.empty() || nCut > std::max<std::size_t>(1, line.members.size() / kAcrossOneIn))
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
    if (cells.size() * kFilledIn < static_cast<std::size_t>(nSpan) * kFilledOf)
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
    // A line under 0.8 of the page's lines is lower than its characters: letters, digits or
    // smaller type, tried on the letters' grid first.
    constexpr double kLowLine = 0.8;
    for (Line& line : lines)
    {
        const bool bLetterLine = !bVertical && (line.shape == RunShape::Letters || line.dWidth < kLowLine * dLineWidth);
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
