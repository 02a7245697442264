// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/greylevels.h"

#include "image/dib.h"

// Takes each level as the truncated mean of the palette entry's three low bytes, so 10, 20 and 31
// give 61 / 3 = 20, and returns early above 8 bits, which keeps the index within the array.
void ComputeGreyLevels(const CDib& dib, GreyLevels& greyLevels, bool bClear)
{
    const std::uint16_t nBitCount = dib.GetBitCount();
    if (bClear || nBitCount > 8)
    {
        greyLevels.fill(0);
        return;
    }
    const int nEntries = 1 << nBitCount;
    for (int i = 0; i < nEntries; ++i)
    {
        const std::uint32_t nEntry = dib.GetPaletteEntry(static_cast<std::uint8_t>(i));
        const std::uint32_t nSum = (nEntry & 0xFF) + (nEntry >> 8 & 0xFF) + (nEntry >> 16 & 0xFF);
        greyLevels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nSum / 3);
    }
}
