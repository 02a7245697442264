// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output formats' description of an area, from the page reader's layout and readings.

#include "reading/output/pageread.h"

#include <vector>

struct CellReading;
struct PageLayout;
struct PageReading;

// One OutputCell per cell of layout, in its order: the cell's square clipped to the image of
// nWidth x nHeight pixels, its break (a word space when the reading says one follows), and the
// reading's candidates when the cell was ranked. readings holds one reading per cell; cells
// beyond it get none.
OutputArea AreaFromReading(const PageLayout& layout, const std::vector<CellReading>& readings, int nWidth, int nHeight);

// The same, of a page or block read by ReadPage.
OutputArea AreaFromReading(const PageReading& page, int nWidth, int nHeight);
