#pragma once
// What only the page knows about a character. The engine stretches every ink box to the same
// size, so a comma and a hanzi, a small o and a capital O, a letter set in half a cell and its
// full-width form look alike to it. Against the pitch and the other characters of its line, a
// cell's ink tells them apart: this step reorders each cell's candidates and gives letters in
// half cells or upright in columns their ASCII form. Where the ink shows a character the model
// does not hold (i, j and J, the Latin full stop and comma) or a mark the engine did not rank
// (a comma or a full stop read as a hanzi), that character is put first, with the distance of
// the engine's first candidate.

#include "reading/layout.h"
#include "reading/pagereading.h"

#include <cstdint>
#include <vector>

class CharacterShares;

// The parts of the step, to be measured one by one; reading a page applies them all.
enum PageContextRule : unsigned
{
    kContextInkSize = 1u,       // a mark's ink is small against the pitch, a hanzi's or a letter's is not
    kContextHalfWidth = 2u,     // a letter, digit or sign in half a cell, a letter or digit in a column, is ASCII
    kContextLetterCase = 4u,    // a letter as high as the line's small letters is small
    kContextDigits = 8u,        // beside a digit, an O is a zero and a bracket that closes nothing a 1
    kContextLatinShapes = 16u,  // in Latin text, stems are i, j or J, small marks a full stop or a comma
    kContextMarkShape = 32u,    // a small mark is 。 or ， by its shape
    kContextWordSpaces = 64u,   // a space follows a Latin word
    kContextCommonHanzi = 128u, // of hanzi the engine ranked nearly as near, the common one comes first
    kContextProportions = 256u, // 日 is taller than wide, 曰 is not; a 1 is narrower than a 4
    kContextAll = kContextInkSize | kContextHalfWidth | kContextLetterCase | kContextDigits | kContextLatinShapes |
                  kContextMarkShape | kContextWordSpaces | kContextCommonHanzi | kContextProportions,
};

// Reorders the candidates of the readings (one per cell of layout, in its order) by the
// cells' ink and, with pShares, by how common the hanzi are in the sets of wMask; readings of
// another count are left alone.
void ApplyPageContext(const PageLayout& layout, std::vector<CellReading>& readings, unsigned rules = kContextAll,
                      const CharacterShares* pShares = nullptr, std::uint16_t wMask = 3);
