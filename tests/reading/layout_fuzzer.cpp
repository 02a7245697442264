// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out arbitrary bytes read as a BMP file, whole and in a block the last bytes choose,
// in each direction: whatever the reader accepts must give cells or a refusal, never a crash,
// a vacant cell holds no ink, and the cells' strokes can be measured.

#include "reading/layout.h"

#include "image/dib.h"
#include "image/greylevels.h"
#include "reading/pagereading.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    CDib dib;
    SetDibMessageSink([](const std::string&) {});
    CMemoryDibStream stream(pData, nSize);
    if (!dib.Read(stream))
        return 0;
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, true);
    ComputeGreyLevels(dib, greyLevels, false);
    LayoutBlock block;
    if (nSize >= 16)
        std::memcpy(&block, pData + nSize - 16, 16);
    const std::uint8_t nChoice = nSize > 0 ? pData[0] : 0;
    LayoutOptions options;
    options.direction = static_cast<LayoutDirection>(nChoice % 3);
    options.threshold = static_cast<LayoutThreshold>(nChoice / 3 % 3);
    PageLayout layout;
    FindPageLayout(dib, greyLevels, nullptr, options, layout);
    for (const LayoutCell& cell : layout.cells)
        if (cell.nSide < 1 || (cell.bVacant && (cell.nInkRight >= cell.nInkLeft || cell.nInkBottom >= cell.nInkTop)))
            __builtin_trap();
    // How thin the strokes of the cells are, as reading the page weighs it.
    if (MeanInkRun(dib, greyLevels, layout) < 0)
        __builtin_trap();
    FindPageLayout(dib, greyLevels, &block, options, layout);
    return 0;
}
