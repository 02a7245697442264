// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grey level of each colour-table index of the page image, shared by the document that
// keeps the table and the capture that binarizes 1- and 8-bit squares with it.

#include <array>
#include <cstdint>

class CDib;

using GreyLevels = std::array<std::uint8_t, 256>;

// With bClear, or for an image of more than 8 bits per pixel: all 256 levels become 0.
// Otherwise level i = (blue + green + red) / 3 of colour-table entry i, for every index the
// depth can hold (2^biBitCount); a lookup the image refuses gives 255 (its message is shown),
// and levels at and above 2^biBitCount keep their earlier values.
void ComputeGreyLevels(const CDib& dib, GreyLevels& greyLevels, bool bClear);
