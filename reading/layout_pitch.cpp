// SPDX-License-Identifier: GPL-3.0-or-later
// The pitch stage: the pitch of the characters' grid from the periodicity of the lines, and
// each line's place across the writing and its own pitch.

#include "reading/layoutstages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace layoutstages {

namespace {

// Adds the line's autocorrelation (mean removed, per overlapping position) at lags
// nMinLag..nMinLag + sums.size() - 1.
void AddAutocorrelation(const std::vector<double>& profile, int nMinLag, std::vector<double>& sums)
{
    double dMean = 0.0;
    for (double d : profile)
        dMean += d;
    dMean /= static_cast<double>(std::max<std::size_t>(profile.size(), 1));
    double dVariance = 0.0;
    for (double d : profile)
        dVariance += (d - dMean) * (d - dMean);
    if (dVariance <= 0.0)
        return;
    for (std::size_t k = 0; k < sums.size(); ++k)
    {
        const std::size_t nLag = static_cast<std::size_t>(nMinLag) + k;
        if (nLag * 2 >= profile.size())
            break;
        double dSum = 0.0;
        for (std::size_t u = 0; u + nLag < profile.size(); ++u)
            dSum += (profile[u] - dMean) * (profile[u + nLag] - dMean);
        sums[k] += dSum / dVariance * static_cast<double>(profile.size()) / static_cast<double>(profile.size() - nLag);
    }
}

// The offset of the true peak from sums[k] toward its neighbours, from the parabola through
// the three: a fraction of a lag, 0 where they do not bend down.
double PeakOffset(const std::vector<double>& sums, std::size_t k)
{
    const double a = sums[k - 1];
    const double b = sums[k];
    const double c = sums[k + 1];
    return a - 2 * b + c < 0.0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
}

} // namespace

// How far the boxes of a line cover each position along it, from nStart on.
std::vector<double> Coverage(const std::vector<Box>& boxes, int& nStart)
{
    if (boxes.empty())
    {
        nStart = 0;
        return {};
    }
    nStart = INT32_MAX;
    int nEnd = INT32_MIN;
    for (const Box& b : boxes)
    {
        nStart = std::min(nStart, b.u0);
        nEnd = std::max(nEnd, b.u1);
    }
    std::vector<double> profile(static_cast<std::size_t>(nEnd - nStart + 1), 0.0);
    for (const Box& b : boxes)
        for (int u = b.u0; u <= b.u1; ++u)
            profile[static_cast<std::size_t>(u - nStart)] += b.Across();
    return profile;
}

// The pitch of the characters' grid from the periodicity of the lines: the lag, beyond
// nearly a line's width, at which their coverage correlates best with itself; 0 when none
// does.
double FindGridPitch(const std::vector<Line>& lines, double dLineWidth)
{
    // Characters stand at least 0.9 of their width apart: shorter lags find the period of
    // their strokes. Neighbouring positions always correlate, so the lag is 2 pixels or more.
    constexpr double kMinLagOfWidth = 0.9;
    constexpr int kMinLag = 2;
    // The peaks at 2, 4 and 8 pitches are sought within 5 % of where the pitch puts them.
    constexpr int kMaxMultiple = 8;
    constexpr double kMultipleReach = 0.05;
    const int nMinLag = std::max(kMinLag, static_cast<int>(kMinLagOfWidth * dLineWidth));
    std::vector<std::vector<double>> profiles;
    for (const Line& line : lines)
    {
        int nStart = 0;
        profiles.push_back(Coverage(line.members, nStart));
    }
    // Lags from the least to twice as far, and beyond while the correlation still rises.
    std::vector<double> correlation(static_cast<std::size_t>(nMinLag + 2), 0.0);
    for (const std::vector<double>& profile : profiles)
        AddAutocorrelation(profile, nMinLag, correlation);
    // Characters that lost their thin strokes make the lines look narrower than their pitch:
    // while the correlation still rises at the last lag, the pitch lies beyond it.
    while (correlation.back() > correlation[correlation.size() - 2] &&
           correlation.size() < static_cast<std::size_t>(2 * nMinLag + 2))
    {
        std::vector<double> next(1, 0.0);
        for (const std::vector<double>& profile : profiles)
            AddAutocorrelation(profile, nMinLag + static_cast<int>(correlation.size()), next);
        correlation.push_back(next[0]);
    }
    double dGridPitch = 0.0;
    double dBestCorrelation = 0.0;
    for (std::size_t k = 0; k < correlation.size(); ++k)
        if (correlation[k] > dBestCorrelation)
        {
            dBestCorrelation = correlation[k];
            dGridPitch = nMinLag + static_cast<double>(k);
        }
    // Refined to a fraction of a pixel from the neighbouring lags.
    if (dGridPitch > nMinLag && dGridPitch < nMinLag + static_cast<double>(correlation.size()) - 1)
        dGridPitch += PeakOffset(correlation, static_cast<std::size_t>(dGridPitch - nMinLag));
    // A pitch off by half a pixel puts the grid a third of a cell off after twenty cells: the
    // peaks at 2, 4 and 8 pitches, where most lines are long enough to show them, tell it to
    // a finer fraction.
    for (int nTimes = 2; nTimes <= kMaxMultiple && dGridPitch > 0.0; nTimes *= 2)
    {
        const double dExpected = nTimes * dGridPitch;
        const int nReach = 1 + static_cast<int>(kMultipleReach * dExpected);
        const int nFrom = static_cast<int>(std::lround(dExpected)) - nReach;
        const auto nNeeded = 2 * static_cast<std::size_t>(nFrom + 2 * nReach);
        std::size_t nLong = 0;
        for (const std::vector<double>& profile : profiles)
            nLong += profile.size() > nNeeded ? 1 : 0;
        if (nFrom <= nMinLag || nLong * 2 < profiles.size())
            break;
        std::vector<double> sums(static_cast<std::size_t>(2 * nReach + 1), 0.0);
        for (const std::vector<double>& profile : profiles)
            if (profile.size() > nNeeded)
                AddAutocorrelation(profile, nFrom, sums);
        const auto nPeak = static_cast<std::size_t>(std::max_element(sums.begin(), sums.end()) - sums.begin());
        if (nPeak == 0 || nPeak + 1 == sums.size() || sums[nPeak] <= 0.0)
            break;
        dGridPitch = (nFrom + static_cast<double>(nPeak) + PeakOffset(sums, nPeak)) / nTimes;
    }
    return dGridPitch;
}

// Where each line lies across the writing and its pitch; returns the page's pitch. A line on
// a grid has the grid's pitch, a line off it the median step between its broad cells.
double MeasureLines(double dTan, double dGridPitch, double dSize, std::vector<Line>& lines)
{
    // Cells at least 0.7 of the line's characters high are characters, whose centres keep to
    // the line's middle; marks sit high or low in it.
    constexpr double kFullCell = 0.7;
    // Two neighbouring cells at least 0.75 of a character long, at most 1.7 characters apart,
    // are characters side by side: a pitch; further apart, a space or a lost mark stands
    // between them.
    constexpr double kBroadCell = 0.75;
    constexpr double kMaxNeighbourStep = 1.7;
    // Three steps at least give a line a pitch of its own.
    constexpr std::size_t kMinLineSteps = 3;
    // Without steps, characters are taken to stand 1.25 of their width apart, the pitch of
    // type set with a quarter of a character between.
    constexpr double kUsualPitch = 1.25;
    // A line of fewer than four cells, or whose characters are within 0.15 of the page's in
    // size, keeps the page's pitch: too short, or too near the page's size, to tell its own.
    constexpr std::size_t kMinOwnCells = 4;
    constexpr double kPageSize = 0.15;
    std::vector<double> pitches;
    for (Line& line : lines)
    {
        std::vector<double> centres;
        for (const Box& c : line.cells)
            if (c.Across() >= kFullCell * line.dWidth)
                centres.push_back(Deskewed(c.CentreV(), c.CentreU(), dTan));
        double dLow = 1e300;
        double dHigh = -1e300;
        for (const Box& b : line.members)
        {
            dLow = std::min(dLow, Deskewed(b.v0, b.CentreU(), dTan));
            dHigh = std::max(dHigh, Deskewed(b.v1, b.CentreU(), dTan));
        }
        line.dCentre = Median(centres, 0.5 * (dLow + dHigh));
        std::vector<double> steps;
        for (std::size_t i = 1; i < line.cells.size(); ++i)
        {
            const Box& a = line.cells[i - 1];
            const Box& b = line.cells[i];
            const double d = b.CentreU() - a.CentreU();
            if (a.Along() >= kBroadCell * line.dWidth && b.Along() >= kBroadCell * line.dWidth &&
                d <= kMaxNeighbourStep * line.dWidth)
                steps.push_back(d);
        }
        line.dPitch = !line.slots.empty() ? dGridPitch : steps.size() >= kMinLineSteps ? Median(steps, 0.0) : 0.0;
        pitches.insert(pitches.end(), steps.begin(), steps.end());
    }
    std::vector<double> widths;
    for (const Line& line : lines)
        widths.push_back(line.dWidth);
    const double dPagePitch = Median(pitches, kUsualPitch * Median(widths, dSize));
    const double dPageWidth = Median(widths, dSize);
    // A line of other characters (a heading, a note) has a pitch of its own size; a short
    // line, or one of about the page's size, keeps the page's pitch.
    for (Line& line : lines)
        if (line.dPitch <= 0.0)
        {
            const double dRatio = line.dWidth / dPageWidth;
            line.dPitch = line.cells.size() < kMinOwnCells || std::fabs(dRatio - 1.0) < kPageSize ? dPagePitch
                                                                                                  : dPagePitch * dRatio;
        }
    return dPagePitch;
}

} // namespace layoutstages
