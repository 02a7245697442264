// SPDX-License-Identifier: GPL-3.0-or-later
// The lines or columns stage: the skew, the bands the ink forms across each direction, the
// direction the page is read in and the lines of its bands.

#include "reading/layoutstages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace layoutstages {

namespace {

// The angle under which the centres of the larger components line up best: the sum of the
// squared counts of their deskewed positions is largest. Ties keep the smaller angle.
double FindSkew(const std::vector<Box>& boxes, double dSize)
{
    // Components of at least 0.4 of a character are characters or their main parts, whose
    // centres keep to the line; dots and specks stand anywhere in it.
    constexpr double kAnchorSize = 0.4;
    // Two centres line up under any angle.
    constexpr std::size_t kMinAnchors = 3;
    // Positions are counted in bins of a sixth of a character: the centres of a line under
    // the right angle fall into one or two, under a wrong one they spread out.
    constexpr double kBinsPerCharacter = 6.0;
    // Angles are tried a tenth of a degree apart, 30 steps each way: up to 3 degrees, a page
    // laid on the scanner by hand; wider, short lines would line up by chance at a wrong angle.
    constexpr double kSkewStepDegrees = 0.1;
    constexpr int kSkewSteps = 30;
    // Scores equal but for rounding are a tie, which keeps the smaller angle.
    constexpr double kTie = 1e-9;
    std::vector<const Box*> anchors;
    for (const Box& b : boxes)
        if (std::max(b.Along(), b.Across()) >= kAnchorSize * dSize)
            anchors.push_back(&b);
    if (anchors.size() < kMinAnchors)
        return 0.0;
    const double dBin = std::max(1.0, dSize / kBinsPerCharacter);
    double dBestTan = 0.0;
    double dBestScore = -1.0;
    std::vector<double> histogram;
    for (int k = 0; k <= 2 * kSkewSteps; ++k)
    {
        // 0, +0.1, -0.1, +0.2, ... degrees.
        const int nStep = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
        const double dTan = std::tan(nStep * kSkewStepDegrees * kPi / 180.0);
        double dLow = 1e300;
        double dHigh = -1e300;
        for (const Box* p : anchors)
        {
            const double v = Deskewed(p->CentreV(), p->CentreU(), dTan);
            dLow = std::min(dLow, v);
            dHigh = std::max(dHigh, v);
        }
        histogram.assign(static_cast<std::size_t>((dHigh - dLow) / dBin) + 2, 0.0);
        for (const Box* p : anchors)
            histogram[static_cast<std::size_t>((Deskewed(p->CentreV(), p->CentreU(), dTan) - dLow) / dBin)] += 1.0;
        double dScore = 0.0;
        for (double h : histogram)
            dScore += h * h;
        if (dScore > dBestScore * (1.0 + kTie))
        {
            dBestScore = dScore;
            dBestTan = dTan;
        }
    }
    return dBestTan;
}

// Lines are where the deskewed cross profile of the ink boxes is not empty. A band much
// thicker than the others holds lines that touch and is cut at the thinnest places.
std::vector<Band> FindBands(const std::vector<Box>& boxes, double dTan, double dSize, int& nThin, int& nMerged)
{
    // The thickness of a line is the median of the bands at least half a character thick:
    // rows of punctuation and specks alone are thinner.
    constexpr double kMinLineThickness = 0.5;
    // With a single band there is no period to measure: lines are taken to stand 1.3 of their
    // thickness apart, a common line spacing.
    constexpr double kUsualPeriod = 1.3;
    // A band thicker than 1.7 lines holds two lines or more that touch; one line with its
    // low commas and high marks stays below it.
    constexpr double kMergedThickness = 1.7;
    // A merged band is cut at its thinnest place within a quarter of a period of where the
    // period puts the cut, so that the cut cannot stray into the middle of a line.
    constexpr double kCutReach = 0.25;
    // Bands closer than half a line's thickness that together are no thicker than 1.3 lines
    // are the parts of one line.
    constexpr double kJoinGap = 0.5;
    constexpr double kJoinedThickness = 1.3;
    // A band thinner than 0.35 of a line holds specks or lone marks, such as a row of commas.
    constexpr double kThinBand = 0.35;
    nThin = 0;
    nMerged = 0;
    std::vector<Band> bands;
    if (boxes.empty())
        return bands;
    double dLow = 1e300;
    double dHigh = -1e300;
    for (const Box& b : boxes)
    {
        const double dShift = b.CentreU() * dTan;
        dLow = std::min(dLow, b.v0 - dShift);
        dHigh = std::max(dHigh, b.v1 - dShift);
    }
    const auto nLength = static_cast<std::size_t>(dHigh - dLow) + 3;
    std::vector<double> profile(nLength + 1, 0.0);
    for (const Box& b : boxes)
    {
        const double dShift = b.CentreU() * dTan;
        const auto a = static_cast<std::size_t>(std::lround(b.v0 - dShift - dLow));
        const auto e = static_cast<std::size_t>(std::lround(b.v1 - dShift - dLow));
        profile[a] += b.Along();
        profile[std::min(e + 1, nLength)] -= b.Along();
    }
    for (std::size_t i = 1; i <= nLength; ++i)
        profile[i] += profile[i - 1];
    for (std::size_t i = 0; i < nLength;)
    {
        if (profile[i] <= 0.5)
        {
            ++i;
            continue;
        }
        const std::size_t nStart = i;
        while (i < nLength && profile[i] > 0.5)
            ++i;
        bands.push_back({dLow + static_cast<double>(nStart), dLow + static_cast<double>(i) - 1.0});
    }

    std::vector<double> thickness;
    for (const Band& band : bands)
        if (band.dEnd - band.dStart + 1 >= kMinLineThickness * dSize)
            thickness.push_back(band.dEnd - band.dStart + 1);
    const double dThickness = Median(thickness, dSize);
    std::vector<double> periods;
    for (std::size_t k = 1; k < bands.size(); ++k)
        periods.push_back(0.5 * (bands[k].dStart + bands[k].dEnd - bands[k - 1].dStart - bands[k - 1].dEnd));
    const double dPeriod = std::max(Median(periods, kUsualPeriod * dThickness), dThickness);
    std::vector<Band> cut;
    for (const Band& band : bands)
    {
        const double dBand = band.dEnd - band.dStart + 1;
        if (dBand <= kMergedThickness * dThickness)
        {
            cut.push_back(band);
            continue;
        }
        ++nMerged;
        const int nParts = std::max(2, static_cast<int>(std::lround(dBand / dPeriod)));
        double dFrom = band.dStart;
        for (int k = 1; k < nParts; ++k)
        {
            const double dExpected = band.dStart + dBand * k / nParts;
            std::size_t nBest = static_cast<std::size_t>(dExpected - dLow);
            for (double d = dExpected - kCutReach * dPeriod; d <= dExpected + kCutReach * dPeriod; d += 1.0)
            {
                const auto i = static_cast<std::size_t>(std::clamp(d - dLow, 0.0, static_cast<double>(nLength - 1)));
                if (profile[i] < profile[nBest])
                    nBest = i;
            }
            const double dCut = dLow + static_cast<double>(nBest);
            if (dCut > dFrom)
            {
                cut.push_back({dFrom, dCut - 1});
                dFrom = dCut;
            }
        }
        cut.push_back({dFrom, band.dEnd});
    }
    // The parts of a lone character, such as the water radical beside the rest, leave a gap
    // in a short line: bands that together are no thicker than one line are one line.
    std::vector<Band> joined;
    for (const Band& band : cut)
    {
        if (!joined.empty() && band.dStart - joined.back().dEnd - 1 < kJoinGap * dThickness &&
            band.dEnd - joined.back().dStart + 1 <= kJoinedThickness * dThickness)
            joined.back().dEnd = band.dEnd;
        else
            joined.push_back(band);
    }
    cut = std::move(joined);
    // A thin band of specks or lone marks is no line of its own: its boxes go to the nearest.
    std::vector<Band> kept;
    for (const Band& band : cut)
    {
        if (band.dEnd - band.dStart + 1 >= kThinBand * dThickness)
            kept.push_back(band);
        else
            ++nThin;
    }
    return kept.empty() ? cut : kept;
}

} // namespace

void BuildFrame(const std::vector<Box>& components, bool bVertical, double dSize, Frame& frame)
{
    // A hole is an empty stretch of over 1.6 lines' thickness inside a band: more than the
    // space a character or a mark leaves in a line.
    constexpr double kHole = 1.6;
    frame.boxes.clear();
    for (const Box& b : components)
        frame.boxes.push_back(bVertical ? Box{b.v0, b.u0, b.v1, b.u1, b.nArea} : b);
    frame.dTan = FindSkew(frame.boxes, dSize);
    frame.bands = FindBands(frame.boxes, frame.dTan, dSize, frame.nThin, frame.nMerged);
    std::vector<double> gaps;
    std::vector<double> thickness;
    for (std::size_t k = 0; k < frame.bands.size(); ++k)
    {
        thickness.push_back(frame.bands[k].dEnd - frame.bands[k].dStart + 1);
        if (k > 0)
            gaps.push_back(frame.bands[k].dStart - frame.bands[k - 1].dEnd - 1);
    }
    const double dThickness = std::max(1.0, Median(thickness, 1.0));
    frame.dScore = frame.bands.size() < 2 ? 0.0 : Median(gaps, 0.0) / dThickness;

    // Read across the writing, the short lines that end paragraphs leave holes in the middle
    // of the bands; read along it, they leave them only at the ends.
    std::vector<std::vector<std::pair<int, int>>> spans(frame.bands.size());
    for (const Box& b : frame.boxes)
    {
        const double v = Deskewed(b.CentreV(), b.CentreU(), frame.dTan);
        const auto it = std::lower_bound(frame.bands.begin(), frame.bands.end(), v,
                                         [](const Band& band, double d) { return band.dEnd < d; });
        if (it != frame.bands.end() && v >= it->dStart)
            spans[static_cast<std::size_t>(it - frame.bands.begin())].push_back({b.u0, b.u1});
    }
    std::vector<double> lengths;
    for (auto& band : spans)
    {
        if (band.empty())
            continue;
        std::sort(band.begin(), band.end());
        int nFirst = INT32_MAX;
        int nLast = INT32_MIN;
        for (const auto& [u0, u1] : band)
        {
            nFirst = std::min(nFirst, u0);
            nLast = std::max(nLast, u1);
        }
        lengths.push_back((nLast - nFirst + 1) / dThickness);
        int nReach = INT32_MIN;
        for (const auto& [u0, u1] : band)
        {
            if (nReach != INT32_MIN && u0 - nReach > kHole * dThickness)
                ++frame.nHoles;
            nReach = std::max(nReach, u1);
        }
    }
    frame.dLength = Median(lengths, 0.0);
}

// Whether the page reads in columns, from its two frames. Lines stand further apart than the
// characters in them. Where the spacing does not tell, as on type set in a square grid, bands
// of punctuation alone or holes do; failing all, the writing is taken to be horizontal.
bool ReadsInColumns(const Frame& horizontal, const Frame& vertical)
{
    // Across a single line, every band is one character.
    constexpr double kLineLength = 2.5;
    // The direction whose bands stand 1.6 times and 0.1 of a line further apart than the
    // other's is the one across the writing; closer scores, as on type set in a square grid,
    // do not tell.
    constexpr double kSpacingRatio = 1.6;
    constexpr double kSpacingMargin = 0.1;
    // Two merged bands or more, against none the other way, tell where lines ran together.
    constexpr int kMinMerged = 2;
    // Three holes or more, and over twice the other direction's and two more, tell where
    // short lines end paragraphs; fewer may be the spaces of one line.
    constexpr int kMinHoles = 3;
    constexpr int kHoleRatio = 2;
    constexpr int kHoleMargin = 2;
    // Two characters side by side make one short line, or two columns one character
    // high; a single line is by far the likelier, and read as columns it would come out
    // backwards.
    if (vertical.dLength < kLineLength && horizontal.dLength < kLineLength && horizontal.bands.size() == 1 &&
        vertical.bands.size() > 1)
        return false;
    if ((vertical.dLength < kLineLength) != (horizontal.dLength < kLineLength))
        return horizontal.dLength < kLineLength;
    if (vertical.dScore > kSpacingRatio * horizontal.dScore + kSpacingMargin)
        return true;
    if (horizontal.dScore > kSpacingRatio * vertical.dScore + kSpacingMargin)
        return false;
    // Read across the writing, lines that do not keep in step (Latin words, spaces and
    // digits shift the characters after them) run together into bands that must be cut.
    if (std::min(vertical.nMerged, horizontal.nMerged) == 0 &&
        std::max(vertical.nMerged, horizontal.nMerged) >= kMinMerged)
        return vertical.nMerged < horizontal.nMerged;
    // Read across the writing, the short lines that end paragraphs leave holes, and the
    // punctuation of lines that keep in step forms bands of its own.
    if (std::max(vertical.nHoles, horizontal.nHoles) >= kMinHoles &&
        std::max(vertical.nHoles, horizontal.nHoles) >=
            kHoleRatio * std::min(vertical.nHoles, horizontal.nHoles) + kHoleMargin)
        return vertical.nHoles < horizontal.nHoles;
    if (vertical.nThin != horizontal.nThin)
        return vertical.nThin < horizontal.nThin;
    return vertical.nHoles < horizontal.nHoles;
}

// The lines of the frame's bands, in band order: each box goes to the band of its deskewed
// centre, or the nearest; bands left without boxes make no line.
std::vector<Line> GatherLines(const Frame& frame)
{
    // A box whose centre lies outside its band by more than a quarter of the band's thickness
    // stands away from every line: a stray speck, not part of a character.
    constexpr double kStray = 0.25;
    std::vector<std::vector<Box>> members(frame.bands.size());
    for (const Box& b : frame.boxes)
    {
        const double v = Deskewed(b.CentreV(), b.CentreU(), frame.dTan);
        const auto it = std::lower_bound(frame.bands.begin(), frame.bands.end(), v,
                                         [](const Band& band, double d) { return band.dEnd < d; });
        std::size_t k = static_cast<std::size_t>(it - frame.bands.begin());
        if (k == frame.bands.size() || (k > 0 && v < it->dStart && it->dStart - v > v - frame.bands[k - 1].dEnd))
            k = k == 0 ? 0 : k - 1;
        const Band& band = frame.bands[k];
        const double dOutside = std::max(band.dStart - v, v - band.dEnd);
        if (dOutside > kStray * (band.dEnd - band.dStart + 1))
            continue;
        members[k].push_back(b);
    }
    std::vector<Line> lines;
    for (std::size_t k = 0; k < members.size(); ++k)
        if (!members[k].empty())
        {
            Line line;
            line.members = std::move(members[k]);
            lines.push_back(std::move(line));
        }
    return lines;
}

} // namespace layoutstages
