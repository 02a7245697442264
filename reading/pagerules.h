// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of reading a page, in the order they run: each is a bit of a rule mask, so that a
// measurement can read pages without any one of them (layout_score --rules, --without) and
// tell what it brings. Reading a page applies them all. docs/page-rules.md gives each rule's
// constants and its measured gain.

#include <string>
#include <string_view>

// Where a rule acts: in ReadPage and ReadCells, on the choice of model, the capture and
// ranking of the cells and the readings they give, or in ApplyPageContext, on the readings
// against the page's other cells.
enum class PageRuleStage
{
    Reading,
    PageContext,
};

// The bits of the rules, rising in run order.
enum PageRuleBit : unsigned
{
    // A 1-bit page is ranked with the model for black-and-white scans, and its model of thin
    // strokes, where the model set has them (ReadPage, CModelSet::ForPage).
    kReadingBilevelModel = 1u << 0,
    // A 1-bit page of thin strokes is ranked with the model of thin strokes (MeanInkRun).
    kReadingThinModel = 1u << 1,
    // A mark is recognized in a square cut close around its ink (RecognitionSquare).
    kReadingCloseSquare = 1u << 2,
    // A grey or colour cell's square keeps only the cell's ink box (KeepCellInk).
    kReadingCellInk = 1u << 3,
    // A 1-bit page of thin strokes is ranked again with its ink grown, each cell keeping the
    // nearer ranking (GrowInk).
    kReadingGrownInk = 1u << 4,
    // A mark's ink is small against the pitch, a hanzi's or a letter's is not.
    kContextInkSize = 1u << 5,
    // In Latin text, stems are i, j or J, rings o, small marks a full stop or a comma.
    kContextLatinShapes = 1u << 6,
    // Of those marks, one reaching below the letters' baseline is a comma however round.
    kContextCommaBelowBaseline = 1u << 7,
    // A small mark is 。 or ， by its shape.
    kContextMarkShape = 1u << 8,
    // Beside a digit, an O is a zero and a bracket that closes nothing a 1.
    kContextDigits = 1u << 9,
    // A letter, digit or sign in half a cell, a letter or digit in a column, is ASCII.
    kContextHalfWidth = 1u << 10,
    // A letter as high as the line's small letters is small.
    kContextLetterCase = 1u << 11,
    // Of hanzi the engine ranked nearly as near, the common one comes first.
    kContextCommonHanzi = 1u << 12,
    // Of those, one the page's other cells read counts as commoner.
    kContextPageShares = 1u << 13,
    // Of those, the hanzi of a paragraph make words where the ink lets them.
    kContextWordModel = 1u << 14,
    // 日 is taller than wide, 曰 is not.
    kContextRiYue = 1u << 15,
    // A 4 as narrow as a 1 is the 1.
    kContextNarrowFour = 1u << 16,
    // A space follows a Latin word.
    kContextWordSpaces = 1u << 17,
    // A vacant cell reads as the marks a light scan loses (VacantReading).
    kReadingVacantCells = 1u << 18,
};

struct PageRule
{
    const char* pszName; // how the measuring tools name it
    PageRuleStage stage;
    unsigned bit;
    const char* pszFunction; // the function that applies it, with its constants beside it
};

// Every rule, in run order.
inline constexpr PageRule kPageRules[] = {
    {"bilevel-model", PageRuleStage::Reading, kReadingBilevelModel, "CModelSet::ForPage"},
    {"thin-model", PageRuleStage::Reading, kReadingThinModel, "MeanInkRun"},
    {"close-square", PageRuleStage::Reading, kReadingCloseSquare, "RecognitionSquare"},
    {"cell-ink", PageRuleStage::Reading, kReadingCellInk, "KeepCellInk"},
    {"grown-ink", PageRuleStage::Reading, kReadingGrownInk, "GrowInk"},
    {"ink-size", PageRuleStage::PageContext, kContextInkSize, "PreferByInkSize"},
    {"latin-shapes", PageRuleStage::PageContext, kContextLatinShapes, "ApplyLatinShapes"},
    {"comma-below-baseline", PageRuleStage::PageContext, kContextCommaBelowBaseline, "ReadLatinMark"},
    {"mark-shape", PageRuleStage::PageContext, kContextMarkShape, "ApplyMarkShapes"},
    {"digits", PageRuleStage::PageContext, kContextDigits, "ApplyDigits"},
    {"half-width", PageRuleStage::PageContext, kContextHalfWidth, "ApplyHalfWidth"},
    {"letter-case", PageRuleStage::PageContext, kContextLetterCase, "ApplyLetterCase"},
    {"common-hanzi", PageRuleStage::PageContext, kContextCommonHanzi, "PreferCommonHanzi"},
    {"page-shares", PageRuleStage::PageContext, kContextPageShares, "PreferCommonHanzi"},
    {"word-model", PageRuleStage::PageContext, kContextWordModel, "WordLattice"},
    {"ri-yue", PageRuleStage::PageContext, kContextRiYue, "ApplyRiYue"},
    {"narrow-four", PageRuleStage::PageContext, kContextNarrowFour, "ApplyNarrowFour"},
    {"word-spaces", PageRuleStage::PageContext, kContextWordSpaces, "FindWordSpaces"},
    {"vacant-cells", PageRuleStage::Reading, kReadingVacantCells, "VacantReading"},
};

// The rules of a stage.
constexpr unsigned PageRulesOf(PageRuleStage stage)
{
    unsigned rules = 0;
    for (const PageRule& rule : kPageRules)
        rules |= rule.stage == stage ? rule.bit : 0u;
    return rules;
}

inline constexpr unsigned kAllPageRules = PageRulesOf(PageRuleStage::Reading) | PageRulesOf(PageRuleStage::PageContext);

// The name of a stage in a list of rules: "reading" or "context".
constexpr const char* PageRuleStageName(PageRuleStage stage)
{
    return stage == PageRuleStage::Reading ? "reading" : "context";
}

// The rules a list of names separated by commas gives: rules' names, a stage's name for all
// of its rules, "all" and "none". False, with the first name that is none of these in
// strUnknown, when there is one (an empty name too).
bool ParsePageRules(std::string_view names, unsigned& rules, std::string& strUnknown);
