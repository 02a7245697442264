// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/output/fromlayout.h"

#include "reading/layout.h"
#include "reading/pagereading.h"
#include "reading/readpage.h"

#include <algorithm>

// Builds one output area from the page reader's layout and readings by pairing the cell and the
// reading at the same index. A whole PageReading goes through the same conversion with its own two
// lists. Each layout cell yields one output cell, even without a reading or a ranking, so indexes
// into the area match those into the layout.
OutputArea AreaFromReading(const PageLayout& layout, const std::vector<CellReading>& readings, int nWidth, int nHeight)
{
    OutputArea area;
    area.bVertical = layout.bVertical;
    area.cells.reserve(layout.cells.size());
    for (std::size_t i = 0; i < layout.cells.size(); ++i)
    {
        const LayoutCell& cell = layout.cells[i];
        OutputCell out;
        // In 64 bits: a square near the largest int must not wrap when its side is added.
        const auto clip = [](long long n, int nLimit) {
            return static_cast<int>(std::clamp<long long>(n, 0, std::max(nLimit, 0)));
        };
        // With a width of 100, a square of side 40 at x = -5 becomes 0 to 35, and one at x = 90
        // becomes 90 to 100.
        out.box.nLeft = clip(cell.nX, nWidth);
        out.box.nTop = clip(cell.nY, nHeight);
        out.box.nRight = clip(static_cast<long long>(cell.nX) + cell.nSide, nWidth);
        out.box.nBottom = clip(static_cast<long long>(cell.nY) + cell.nSide, nHeight);
        switch (CellBreak(cell, i < readings.size() ? readings[i] : CellReading()))
        {
        case PageBreak::None: out.afterBreak = OutputBreak::None; break;
        case PageBreak::Space: out.afterBreak = OutputBreak::Space; break;
        case PageBreak::Line: out.afterBreak = OutputBreak::Line; break;
        case PageBreak::Paragraph: out.afterBreak = OutputBreak::Paragraph; break;
        }
        // A cell that fails this test keeps nCount at 0, which CellCode turns into U+FFFD.
        if (i < readings.size() && readings[i].outcome == RecognizeOutcome::Ready)
        {
            const SquareNearest& nearest = readings[i].nearest;
            // The clamp keeps the copy below within both the count and the output array.
            out.nCount = std::clamp(nearest.nCount, 0, kOutputCandidates);
            for (int k = 0; k < out.nCount; ++k)
                out.candidates[static_cast<std::size_t>(k)] = {
                    nearest.candidates[static_cast<std::size_t>(k)].code,
                    nearest.candidates[static_cast<std::size_t>(k)].distance};
        }
        area.cells.push_back(out);
    }
    return area;
}

OutputArea AreaFromReading(const PageReading& page, int nWidth, int nHeight)
{
    return AreaFromReading(page.layout, page.readings, nWidth, nHeight);
}
