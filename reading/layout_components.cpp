// SPDX-License-Identifier: GPL-3.0-or-later
// The components stage: the connected ink, the size of the characters and the marks that
// can be text.

#include "reading/layoutstages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>

namespace layoutstages {

namespace {

// Ink runs are 12 bytes each: a page of scattered noise could otherwise ask for gigabytes.
constexpr std::size_t kMaxRuns = std::size_t{1} << 23;

struct Run
{
    int y;
    int x0; // first ink pixel
    int x1; // one past the last
};

int Find(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i)
    {
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

} // namespace

// The 8-connected components of the ink, as boxes in image orientation (u = x, v = y).
// False when the ink breaks into more runs than any text would.
bool FindComponents(const Raster& raster, std::vector<Box>& components)
{
    std::vector<Run> runs;
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(raster.h) + 1, 0);
    for (int y = 0; y < raster.h; ++y)
    {
        rowStart[static_cast<std::size_t>(y)] = runs.size();
        const std::uint8_t* pRow = raster.ink.data() + static_cast<std::size_t>(y) * raster.w;
        for (int x = 0; x < raster.w;)
        {
            if (!pRow[x])
            {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < raster.w && pRow[x])
                ++x;
            if (runs.size() >= kMaxRuns)
                return false;
            runs.push_back({y, x0, x});
        }
    }
    rowStart[static_cast<std::size_t>(raster.h)] = runs.size();

    std::vector<int> parent(runs.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int y = 1; y < raster.h; ++y)
    {
        std::size_t p = rowStart[static_cast<std::size_t>(y) - 1];
        const std::size_t pEnd = rowStart[static_cast<std::size_t>(y)];
        for (std::size_t r = rowStart[static_cast<std::size_t>(y)]; r < rowStart[static_cast<std::size_t>(y) + 1]; ++r)
        {
            // Runs of the row above that end left of this one's diagonal neighbour are done.
            while (p < pEnd && runs[p].x1 < runs[r].x0)
                ++p;
            for (std::size_t q = p; q < pEnd && runs[q].x0 <= runs[r].x1; ++q)
            {
                const int a = Find(parent, static_cast<int>(q));
                const int b = Find(parent, static_cast<int>(r));
                if (a != b)
                    parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
            }
        }
    }
    std::vector<int> index(runs.size(), -1);
    components.clear();
    for (std::size_t r = 0; r < runs.size(); ++r)
    {
        const auto nRoot = static_cast<std::size_t>(Find(parent, static_cast<int>(r)));
        if (index[nRoot] < 0)
        {
            index[nRoot] = static_cast<int>(components.size());
            components.push_back(Box{});
        }
        const Box run{runs[r].x0, runs[r].y, runs[r].x1 - 1, runs[r].y, runs[r].x1 - runs[r].x0};
        components[static_cast<std::size_t>(index[nRoot])].Add(run);
    }
    return true;
}

// The size of the page's characters: the larger side of the components, weighted by their
// ink, so that the many small parts of characters do not pull it down.
double CharacterSize(const std::vector<Box>& components)
{
    std::vector<std::pair<int, int>> sized;
    std::int64_t nTotal = 0;
    for (const Box& b : components)
    {
        sized.push_back({std::max(b.Along(), b.Across()), b.nArea});
        nTotal += b.nArea;
    }
    std::sort(sized.begin(), sized.end());
    std::int64_t nSeen = 0;
    for (const auto& [nSize, nArea] : sized)
    {
        nSeen += nArea;
        if (2 * nSeen >= nTotal)
            return std::max(nSize, 1);
    }
    return 1.0;
}

// Specks far smaller than a character are dust, and boxes far larger are pictures or
// frames; neither is text. The components left, for characters of dSize.
std::vector<Box> KeepMarks(const std::vector<Box>& components, double dSize)
{
    // A speck of one pixel is dust at any size of type.
    constexpr double kMinMark = 2.0;
    // Dust is a twentieth of a character or less: the dot of a full stop is larger.
    constexpr double kDustRatio = 20.0;
    // A box over four characters high and wide is a picture, a frame or a rule, not a mark.
    constexpr double kPictureSize = 4.0;
    std::vector<Box> marks;
    for (const Box& b : components)
    {
        const int nLong = std::max(b.Along(), b.Across());
        if (nLong < std::max(kMinMark, dSize / kDustRatio) ||
            (b.Along() > kPictureSize * dSize && b.Across() > kPictureSize * dSize))
            continue;
        marks.push_back(b);
    }
    return marks;
}

} // namespace layoutstages
