// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "reading/pagerules.h"

#include <cstdint>
#include <vector>

class CharacterShares;
class WordModel;

// Reorders the candidates of the readings (one per cell of layout, in its order) by the
// cells' ink and, with pShares, by how common the hanzi are in the sets of wMask and, with
// pWords too, by the words they make, with the page-context rules of the mask rules
// (reading/pagerules.h) in their order; readings of another count are left alone.
void ApplyPageContext(const PageLayout& layout, std::vector<CellReading>& readings, unsigned rules = kAllPageRules,
                      const CharacterShares* pShares = nullptr, std::uint16_t wMask = 3,
                      const WordModel* pWords = nullptr);
