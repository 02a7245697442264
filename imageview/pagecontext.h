#pragma once
// What only the page knows about a character. The engine stretches every ink box to the same
// size, so a comma and a hanzi, a small o and a capital O, a letter set in half a cell and its
// full-width form look alike to it. Against the pitch and the other characters of its line, a
// cell's ink tells them apart: this step reorders each cell's candidates (and gives a letter
// set in half a cell its ASCII form) without adding any the engine did not rank.

#include "imageview/layout.h"
#include "imageview/pagereading.h"

#include <vector>

// The parts of the step, to be measured one by one; reading a page applies them all.
enum PageContextRule : unsigned
{
    kContextInkSize = 1u,      // a mark's ink is small against the pitch, a hanzi's or a letter's is not
    kContextHalfWidth = 2u,    // a letter, digit or sign set in half a cell is ASCII
    kContextLetterCase = 4u,   // a letter as high as the line's small letters is small
    kContextDigitZero = 8u,    // an O beside a digit is a zero
    kContextLatinShapes = 16u, // in Latin text, a dotted stem is i or j, a small dot a full stop
    kContextMarkShape = 32u,   // a small mark is 。 or ， by its shape
    kContextAll = kContextInkSize | kContextHalfWidth | kContextLetterCase | kContextDigitZero | kContextLatinShapes |
                  kContextMarkShape,
};

// Reorders the candidates of the readings (one per cell of layout, in its order) by the
// cells' ink; readings of another count are left alone.
void ApplyPageContext(const PageLayout& layout, std::vector<CellReading>& readings, unsigned rules = kContextAll);
