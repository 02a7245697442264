// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ocrengine.h"
#include "image/dib.h"
#include "reading/charshares.h"
#include "reading/layout.h"
#include "reading/pagecontext.h"
#include "reading/pagereading.h"
#include "reading/wordmodel.h"
#include "tests/engine/modelbuilder.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/messagesink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPitch = 40;

// Up to four codes, the rest 0 (arrays, not vectors, so that a table of cases is plain data).
using CodeList = std::array<std::uint16_t, 4>;

std::vector<std::uint16_t> List(const CodeList& codes)
{
    std::vector<std::uint16_t> list;
    for (const std::uint16_t w : codes)
        if (w != 0)
            list.push_back(w);
    return list;
}

// A cell's ink in the directions of its line (along it and across it, inclusive), the side of
// its square and the codes the engine ranked for it, nearest first.
struct CellShape
{
    int nAlong0;
    int nAlong1;
    int nAcross0;
    int nAcross1;
    int nSide;
    CodeList codes;
};

// Hanzi set in full cells: ink across 5 to 34 of a 40-pixel line, the cell at along.
CellShape Hanzi(int nAlong, std::uint16_t wCode)
{
    return {nAlong + 5, nAlong + 34, 5, 34, kPitch, {wCode, static_cast<std::uint16_t>(wCode + 1)}};
}

// Latin letters in half cells on the baseline at 32: capitals and digits 20 pixels high,
// small letters 14.
CellShape Capital(int nAlong, std::uint16_t wCode)
{
    return {nAlong + 4, nAlong + 15, 13, 32, kPitch / 2, {wCode}};
}

PageLayout Layout(const std::vector<std::vector<CellShape>>& lines, bool bVertical)
{
    PageLayout layout;
    layout.bVertical = bVertical;
    layout.nPitch = kPitch;
    layout.nLines = static_cast<int>(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n)
    {
        const int nLineOffset = static_cast<int>(n) * 2 * kPitch;
        for (const CellShape& shape : lines[n])
        {
            LayoutCell cell;
            const int nAcross0 = shape.nAcross0 + nLineOffset;
            const int nAcross1 = shape.nAcross1 + nLineOffset;
            // Columns run down the page from the right; the line's offset only needs to differ.
            cell.nInkLeft = bVertical ? nAcross0 : shape.nAlong0;
            cell.nInkRight = bVertical ? nAcross1 : shape.nAlong1;
            cell.nInkTop = bVertical ? shape.nAlong0 : nAcross0;
            cell.nInkBottom = bVertical ? shape.nAlong1 : nAcross1;
            cell.nSide = shape.nSide;
            cell.nX = (cell.nInkLeft + cell.nInkRight + 1 - shape.nSide) / 2;
            cell.nY = (cell.nInkTop + cell.nInkBottom + 1 - shape.nSide) / 2;
            layout.cells.push_back(cell);
        }
        layout.cells.back().afterBreak = n + 1 < lines.size() ? LayoutBreak::Line : LayoutBreak::None;
    }
    return layout;
}

// The readings the engine would give: the codes in order, distances rising from 101, flags 3.
std::vector<CellReading> Readings(const std::vector<std::vector<CellShape>>& lines)
{
    std::vector<CellReading> readings;
    for (const std::vector<CellShape>& line : lines)
        for (const CellShape& shape : line)
        {
            CellReading reading;
            reading.outcome = RecognizeOutcome::Ready;
            for (const std::uint16_t wCode : List(shape.codes))
            {
                // The k-th candidate at distance 101 + k.
                const int k = reading.nearest.nCount++;
                reading.nearest.candidates[static_cast<std::size_t>(k)] = {wCode, 3, 101.0f + static_cast<float>(k)};
            }
            readings.push_back(reading);
        }
    return readings;
}

std::vector<std::uint16_t> Codes(const CellReading& reading)
{
    std::vector<std::uint16_t> codes;
    for (int j = 0; j < reading.nearest.nCount; ++j)
        codes.push_back(reading.nearest.candidates[static_cast<std::size_t>(j)].code);
    return codes;
}

// One cell in the middle of a line of its own kind: the case names the line, the cell and the
// codes expected after the step.
enum class Around
{
    Hanzi, // two hanzi before it and two after
    Latin, // capitals in half cells before and after
};

struct ContextCase
{
    const char* pszName;
    Around around;
    CellShape cell; // along from 0: placed after the cells before it
    CodeList expected;
};

std::vector<CellShape> LineAround(const ContextCase& c, std::size_t& nIndex)
{
    std::vector<CellShape> line;
    CellShape cell = c.cell;
    if (c.around == Around::Hanzi)
    {
        line = {Hanzi(0, 0x4E00), Hanzi(kPitch, 0x4E10)};
        cell.nAlong0 += 2 * kPitch;
        cell.nAlong1 += 2 * kPitch;
        nIndex = line.size();
        line.push_back(cell);
        const int nNext = 2 * kPitch + (c.cell.nSide < kPitch ? kPitch / 2 : kPitch);
        line.push_back(Hanzi(nNext, 0x4E20));
        line.push_back(Hanzi(nNext + kPitch, 0x4E30));
    }
    else
    {
        line = {Capital(0, 0xFF24), Capital(kPitch / 2, 0xFF2C), Capital(kPitch, 0xFF22)}; // ＤＬＢ
        cell.nAlong0 += 3 * kPitch / 2;
        cell.nAlong1 += 3 * kPitch / 2;
        nIndex = line.size();
        line.push_back(cell);
        line.push_back(Capital(3 * kPitch / 2 + cell.nSide, 0xFF28)); // Ｈ
    }
    return line;
}

std::vector<ContextCase> HorizontalCases()
{
    return {
        // Letters in half cells take their ASCII form, every candidate of them.
        {"NarrowCapitalO", Around::Latin, {4, 15, 13, 32, 20, {0xFF2F, 0xFF10, 0xFF31}}, {'O', '0', 'Q'}},
        {"NarrowSmallO", Around::Latin, {4, 15, 19, 32, 20, {0xFF2F, 0xFF10, 0xFF31}}, {'o', '0', 'Q'}},
        {"NarrowZeroAtXHeight", Around::Latin, {4, 15, 19, 32, 20, {0xFF10, 0xFF2F}}, {'o', '0'}},
        {"NarrowZeroAtCapHeight", Around::Latin, {4, 15, 13, 32, 20, {0xFF10, 0xFF2F}}, {'0', 'O'}},
        {"NarrowSmallCSZ", Around::Latin, {4, 15, 19, 32, 20, {0xFF23, 0xFF33, 0xFF3A, 0xFF25}}, {'c', 's', 'z', 'E'}},
        {"NarrowHanziAfterLetters", Around::Latin, {6, 13, 13, 32, 20, {0x4E28, 0xFF11, 0xFF4C}}, {'1', 'l', 0x4E28}},
        {"DigitBetweenHanzi", Around::Hanzi, {4, 14, 9, 30, 20, {0xFF11, 0x4EBB}}, {'1', 0x4EBB}},
        // A full-width form in a full cell stays full-width; a capital among hanzi keeps its case.
        {"FullWidthAInFullCell", Around::Hanzi, {9, 30, 10, 32, 40, {0xFF21, 0x4E00}}, {0xFF21, 0x4E00}},
        {"FullWidthOInFullCell", Around::Hanzi, {9, 30, 10, 32, 40, {0xFF2F, 0xFF10}}, {0xFF2F, 0xFF10}},
        // A small mark comes before the shapes it is read as; a hanzi's large ink keeps its own.
        {"FullStopLowReadAsZero",
         Around::Hanzi,
         {5, 13, 26, 34, 40, {0xFF10, 0xFF2F, 0x3007, 0x3002}},
         {0x3002, 0xFF10, 0xFF2F, 0x3007}},
        {"FullStopCentredReadAsMouth", Around::Hanzi, {16, 24, 16, 24, 40, {0x53E3, 0x3002}}, {0x3002, 0x53E3}},
        {"HanziReadAsFullStop", Around::Hanzi, {5, 34, 6, 33, 40, {0x3002, 0x53E3, 0xFF10}}, {0x53E3, 0xFF10, 0x3002}},
        {"CommaReadAsHanzi", Around::Hanzi, {7, 12, 27, 35, 40, {0x4E86, 0xFF59, 0xFF0C}}, {0xFF0C, 0x4E86, 0xFF59}},
        {"EnumerationCommaReadAsDot", Around::Hanzi, {7, 14, 26, 33, 40, {0x4E36, 0x3001}}, {0x3001, 0x4E36}},
        {"CommaLowNotMiddleDot", Around::Hanzi, {7, 12, 26, 33, 40, {0x00B7, 0xFF0C}}, {0xFF0C, 0x00B7}},
        {"MiddleDotReadAsOne", Around::Hanzi, {18, 21, 18, 21, 40, {0x4E00, 0x00B7}}, {0x00B7, 0x4E00}},
        {"OneKeepsItsDot", Around::Hanzi, {5, 34, 18, 21, 40, {0x4E00, 0x00B7}}, {0x4E00, 0x00B7}},
        {"CommaNotAQuote", Around::Hanzi, {7, 12, 26, 35, 40, {0x201D, 0xFF0C}}, {0xFF0C, 0x201D}},
        {"QuoteHighStaysAQuote", Around::Hanzi, {7, 15, 5, 12, 40, {0x201D, 0xFF0C}}, {0x201D, 0xFF0C}},
        // A model that holds both forms: the one the cell calls for moves up, none is listed twice.
        {"NarrowWithBothForms", Around::Latin, {4, 15, 13, 32, 20, {0xFF2F, 0xFF10, 'O'}}, {'O', '0', 0xFF2F}},
        {"SmallWithBothForms", Around::Latin, {4, 15, 19, 32, 20, {0xFF2F, 'Q', 'o'}}, {'o', 'O', 'Q'}},
        // Nothing fits: the engine's order stays.
        {"NothingFits", Around::Hanzi, {7, 12, 26, 33, 40, {0x4E86, 0x4E00}}, {0x4E86, 0x4E00}},
    };
}

class PageContextHorizontal : public testing::TestWithParam<ContextCase>
{
};

TEST_P(PageContextHorizontal, ReordersByTheInkAgainstTheLine)
{
    const ContextCase& c = GetParam();
    std::size_t nIndex = 0;
    const std::vector<std::vector<CellShape>> lines = {LineAround(c, nIndex)};
    const PageLayout layout = Layout(lines, false);
    std::vector<CellReading> readings = Readings(lines);
    const std::vector<CellReading> before = readings;
    ApplyPageContext(layout, readings);
    EXPECT_EQ(Codes(readings[nIndex]), List(c.expected));
    // The neighbours read as they did, but in half cells in their ASCII form.
    for (std::size_t k = 0; k < readings.size(); ++k)
        if (k != nIndex)
            for (int j = 0; j < readings[k].nearest.nCount; ++j)
            {
                const std::uint16_t w = before[k].nearest.candidates[static_cast<std::size_t>(j)].code;
                const std::uint16_t wExpected = c.around == Around::Latin ? static_cast<std::uint16_t>(w - 0xFEE0) : w;
                EXPECT_EQ(readings[k].nearest.candidates[static_cast<std::size_t>(j)].code, wExpected) << k;
            }
}

INSTANTIATE_TEST_SUITE_P(PageContext, PageContextHorizontal, testing::ValuesIn(HorizontalCases()),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(PageContext, EveryCandidateKeepsItsOwnDistance)
{
    // 。 read fourth after ０ Ｏ 〇: moved first, each candidate with the distance it was ranked at.
    const std::vector<std::vector<CellShape>> lines = {
        {Hanzi(0, 0x4E00), {45, 53, 26, 34, 40, {0xFF10, 0xFF2F, 0x3007, 0x3002}}, Hanzi(80, 0x4E10)}};
    std::vector<CellReading> readings = Readings(lines);
    const SquareNearest before = readings[1].nearest;
    ApplyPageContext(Layout(lines, false), readings);
    const SquareNearest& after = readings[1].nearest;
    ASSERT_EQ(after.nCount, before.nCount);
    for (int j = 0; j < after.nCount; ++j)
    {
        const Candidate& c = after.candidates[static_cast<std::size_t>(j)];
        bool bFound = false;
        for (int i = 0; i < before.nCount; ++i)
            if (before.candidates[static_cast<std::size_t>(i)].code == c.code)
            {
                bFound = true;
                EXPECT_EQ(before.candidates[static_cast<std::size_t>(i)].distance, c.distance);
                EXPECT_EQ(before.candidates[static_cast<std::size_t>(i)].flags, c.flags);
            }
        EXPECT_TRUE(bFound) << c.code;
    }
    EXPECT_EQ(after.candidates[0].code, 0x3002);
    EXPECT_EQ(after.candidates[0].distance, 104.0f);
}

TEST(PageContext, AColumnHasItsMarksAtTheUpperRight)
{
    // Vertical writing: 。 and ， stand in the upper right of their cells; the column's hanzi
    // keep their readings; a letter in a half cell is ASCII but keeps its case (a column has
    // no baseline to measure small letters against).
    const std::vector<std::vector<CellShape>> columns = {{
        Hanzi(0, 0x4E00),
        {44, 51, 25, 32, 40, {0xFF10, 0xFF2F, 0x3002}}, // 。 at the upper right
        Hanzi(80, 0x4E10),
        {125, 133, 27, 31, 40, {0x4E86, 0xFF0C}}, // ，
        {164, 175, 14, 27, 20, {0xFF2F, 0x4E00}}, // a small o in half a cell
        Hanzi(180, 0x4E20),
    }};
    const PageLayout layout = Layout(columns, true);
    std::vector<CellReading> readings = Readings(columns);
    ApplyPageContext(layout, readings);
    EXPECT_EQ(Codes(readings[0]), (std::vector<std::uint16_t>{0x4E00, 0x4E01}));
    EXPECT_EQ(Codes(readings[1]), (std::vector<std::uint16_t>{0x3002, 0xFF10, 0xFF2F}));
    EXPECT_EQ(Codes(readings[2]), (std::vector<std::uint16_t>{0x4E10, 0x4E11}));
    EXPECT_EQ(Codes(readings[3]), (std::vector<std::uint16_t>{0xFF0C, 0x4E86}));
    EXPECT_EQ(Codes(readings[4]), (std::vector<std::uint16_t>{'O', 0x4E00}));
    EXPECT_EQ(Codes(readings[5]), (std::vector<std::uint16_t>{0x4E20, 0x4E21}));
}

TEST(PageContext, ALetterBesideAHalfCellIsHalfWidthToo)
{
    // The layout gave the e a full square, but its ink is narrow and it follows a letter in a
    // half cell: it is ASCII; a full-width letter among hanzi in full cells is not.
    const std::vector<std::vector<CellShape>> lines = {
        {Capital(0, 0xFF24),
         {24, 35, 19, 32, 40, {0xFF45}},
         Hanzi(60, 0x4E00),
         {109, 120, 19, 32, 40, {0xFF45}},
         Hanzi(140, 0x4E10)},
    };
    std::vector<CellReading> readings = Readings(lines);
    ApplyPageContext(Layout(lines, false), readings);
    EXPECT_EQ(Codes(readings[0]), (std::vector<std::uint16_t>{'D'}));
    EXPECT_EQ(Codes(readings[1]), (std::vector<std::uint16_t>{'e'}));
    EXPECT_EQ(Codes(readings[3]), (std::vector<std::uint16_t>{0xFF45}));
}

TEST(PageContext, ASignBetweenHalfCellsIsHalfWidth)
{
    // Squares the layout made full: a comma between two letters in half cells is ASCII; the
    // brackets of （1） beside one half cell and one hanzi stay full-width.
    const std::vector<std::vector<CellShape>> lines = {
        {Capital(0, 0xFF24),
         {24, 28, 27, 35, 40, {0xFF0C}},
         Capital(60, 0xFF2C),
         Hanzi(80, 0x4E00),
         {133, 139, 6, 36, 40, {0xFF08}},
         Capital(160, 0xFF11),
         {181, 187, 6, 36, 40, {0xFF09}},
         Hanzi(200, 0x4E10)},
    };
    std::vector<CellReading> readings = Readings(lines);
    ApplyPageContext(Layout(lines, false), readings);
    std::vector<std::uint16_t> tops;
    for (const CellReading& reading : readings)
        tops.push_back(reading.nearest.candidates[0].code);
    EXPECT_EQ(tops, (std::vector<std::uint16_t>{'D', ',', 'L', 0x4E00, 0xFF08, '1', 0xFF09, 0x4E10}));
}

TEST(PageContext, LettersAreMeasuredAgainstTheirOwnLine)
{
    // A heading in larger letters and a line in small print: each line's small letters are
    // measured against its own capitals, so the heading's o (as high as the small print's
    // capitals) is small and the small print's O is a capital.
    auto letter = [](int nAlong, int nTop, int nSide, std::uint16_t w) {
        return CellShape{nAlong + 2, nAlong + nSide - 3, nTop, 32, nSide, {w}};
    };
    const std::vector<std::vector<CellShape>> lines = {
        {letter(0, 3, 24, 0xFF24), letter(24, 3, 24, 0xFF2C), letter(48, 13, 24, 0xFF2F)},   // ＤＬ and o, 30 high
        {letter(0, 13, 20, 0xFF24), letter(20, 13, 20, 0xFF22), letter(40, 13, 20, 0xFF2F)}, // ＤＢＯ, 20 high
    };
    std::vector<CellReading> readings = Readings(lines);
    ApplyPageContext(Layout(lines, false), readings);
    EXPECT_EQ(Codes(readings[2]), (std::vector<std::uint16_t>{'o'}));
    EXPECT_EQ(Codes(readings[5]), (std::vector<std::uint16_t>{'O'}));
}

TEST(PageContext, LeavesReadingsItCannotPlace)
{
    std::vector<std::vector<CellShape>> lines = {{Hanzi(0, 0x4E00), {45, 53, 26, 34, 40, {0xFF10, 0x3002}}}};
    const PageLayout layout = Layout(lines, false);
    // A reading count other than the cells', a page without pitch, a cell that was not read.
    std::vector<CellReading> readings = Readings(lines);
    readings.pop_back();
    ApplyPageContext(layout, readings);
    EXPECT_EQ(Codes(readings[0]), (std::vector<std::uint16_t>{0x4E00, 0x4E01}));

    PageLayout noPitch = layout;
    noPitch.nPitch = 0;
    readings = Readings(lines);
    ApplyPageContext(noPitch, readings);
    EXPECT_EQ(Codes(readings[1]), (std::vector<std::uint16_t>{0xFF10, 0x3002}));

    readings = Readings(lines);
    readings[1].outcome = RecognizeOutcome::NoInk;
    ApplyPageContext(layout, readings);
    EXPECT_EQ(Codes(readings[1]), (std::vector<std::uint16_t>{0xFF10, 0x3002}));

    std::vector<CellReading> none;
    ApplyPageContext(PageLayout{}, none);
    EXPECT_TRUE(none.empty());
}

TEST(PageContext, EachRuleAppliesAloneAndIsMissedAlone)
{
    // The dot low in a full cell, the narrow Ｏ at x-height among capitals; an Ｏ after a ４ and a
    // dotted stem after it; a small comma-shaped mark low among hanzi read as 了.
    const std::vector<std::vector<CellShape>> lines = {
        {Hanzi(0, 0x4E00), {45, 53, 26, 34, 40, {0xFF10, 0x3002}}, Hanzi(80, 0x4E10)},
        {Capital(0, 0xFF24), Capital(20, 0xFF2C), {44, 55, 19, 32, 20, {0xFF2F}}},
        {Capital(0, 0xFF14), {24, 35, 13, 32, 20, {0xFF2F, 0xFF10}}, {48, 51, 13, 32, 20, {0x300D}}},
        {Hanzi(0, 0x4E00), {45, 50, 26, 34, 40, {0x4E86}}, Hanzi(80, 0x4E10)},
    };
    const PageLayout layout = Layout(lines, false);
    struct RuleCase
    {
        unsigned rules;
        std::uint16_t wDot;
        std::uint16_t wLetter;
        std::uint16_t wZero;
        std::uint16_t wStem;
        std::uint16_t wComma;
    };
    const RuleCase cases[] = {
        {0, 0xFF10, 0xFF2F, 0xFF2F, 0x300D, 0x4E86},
        {kContextInkSize, 0x3002, 0xFF2F, 0xFF2F, 0x300D, 0x4E86},
        {kContextHalfWidth, 0xFF10, 'O', 'O', 0x300D, 0x4E86},
        {kContextLetterCase, 0xFF10, 0xFF4F, 0xFF2F, 0x300D, 0x4E86},
        {kContextDigits, 0xFF10, 0xFF2F, 0xFF10, 0x300D, 0x4E86},
        {kContextLatinShapes, 0xFF10, 0xFF2F, 0xFF2F, 'i', 0x4E86},
        {kContextMarkShape, 0xFF10, 0xFF2F, 0xFF2F, 0x300D, 0xFF0C},
        {kAllPageRules, 0x3002, 'o', '0', 'i', 0xFF0C},
        // Each switched off alone: only its own cell reads as without the step.
        {kAllPageRules & ~kContextInkSize, 0xFF10, 'o', '0', 'i', 0xFF0C},
        {kAllPageRules & ~kContextHalfWidth, 0x3002, 0xFF4F, 0xFF10, 'i', 0xFF0C},
        {kAllPageRules & ~kContextLetterCase, 0x3002, 'O', '0', 'i', 0xFF0C},
        {kAllPageRules & ~kContextDigits, 0x3002, 'o', 'O', 'i', 0xFF0C},
        {kAllPageRules & ~kContextLatinShapes, 0x3002, 'o', '0', 0x300D, 0xFF0C},
        {kAllPageRules & ~kContextMarkShape, 0x3002, 'o', '0', 'i', 0x4E86},
    };
    for (const RuleCase& c : cases)
    {
        SCOPED_TRACE(c.rules);
        std::vector<CellReading> readings = Readings(lines);
        readings[8].wStemLetter = 'i';
        ApplyPageContext(layout, readings, c.rules);
        EXPECT_EQ(readings[1].nearest.candidates[0].code, c.wDot);
        EXPECT_EQ(readings[5].nearest.candidates[0].code, c.wLetter);
        EXPECT_EQ(readings[7].nearest.candidates[0].code, c.wZero);
        EXPECT_EQ(readings[8].nearest.candidates[0].code, c.wStem);
        EXPECT_EQ(readings[10].nearest.candidates[0].code, c.wComma);
    }
}

// Letters in half cells, 20 pixels high on the baseline at 32, with the codes given.
CellShape Narrow(int nAlong, CodeList codes)
{
    return {nAlong + 4, nAlong + 15, 13, 32, kPitch / 2, codes};
}

// A full-width zero read for ink of a hanzi's size in a full cell.
CellShape HanziSizedZero(int nAlong)
{
    return {nAlong + 5, nAlong + 34, 5, 34, kPitch, {0xFF10}};
}

// Two hanzi, the mark (its along from 0) and a hanzi: the mark is cell 2.
std::vector<CellShape> AmongHanzi(CellShape mark)
{
    mark.nAlong0 += 2 * kPitch;
    mark.nAlong1 += 2 * kPitch;
    return {Hanzi(0, 0x4E00), Hanzi(kPitch, 0x4E10), mark, Hanzi(3 * kPitch, 0x4E20)};
}

// One line or column under some of the rules: the cell checked, what its ink showed of its
// shape, and its codes after the step.
struct RuleLineCase
{
    const char* pszName;
    unsigned rules;
    bool bVertical;
    std::vector<CellShape> cells;
    std::size_t nCell;
    std::uint16_t wStemLetter;
    bool bSmallRing;
    CodeList expected;
};

std::vector<RuleLineCase> RuleLineCases()
{
    constexpr unsigned kZero = kContextDigits;
    constexpr unsigned kLatin = kContextLatinShapes | kContextCommaBelowBaseline;
    constexpr unsigned kMark = kContextMarkShape;
    // A dotted stem in half a cell, read as the shapes the engine holds.
    const CellShape stem = {24, 27, 13, 32, 20, {0xFF11, 0x300D, 0xFF4C}};
    const CellShape fullStop = {24, 28, 28, 32, 20, {0x3002, 0xFF0E}};
    const CellShape comma = {24, 27, 26, 33, 20, {0xFF0C, 0x4E36}};
    return {
        // A closing bracket beside a digit that closes nothing is the 1 the engine ranked as
        // near; one that closes a bracket stays.
        {"UnopenedBracketBesideADigitIsAOne",
         kZero,
         false,
         {Narrow(0, {0xFF18}), Narrow(20, {']', '1'}), Narrow(40, {0xFF5A})},
         1,
         0,
         false,
         {'1', ']'}},
        {"FullWidthBracketInAColumnIsAOne",
         kZero,
         true,
         {{5, 30, 12, 27, 40, {0xFF18}}, {45, 70, 17, 22, 40, {0xFF3D, 0xFF11}}},
         1,
         0,
         false,
         {0xFF11, 0xFF3D}},
        // 第1章: a number of one digit between hanzi has no digit beside it; an O there stays.
        {"UnopenedBracketBetweenHanziIsAOne", kZero, false, AmongHanzi(Narrow(0, {']', '1'})), 2, 0, false, {'1', ']'}},
        {"OBetweenHanziStays", kZero, false, AmongHanzi(Narrow(0, {0xFF2F, 0xFF10})), 2, 0, false, {0xFF2F, 0xFF10}},
        {"BracketThatClosesStays",
         kZero,
         false,
         {Narrow(0, {'['}), Narrow(20, {0xFF18}), Narrow(40, {']', '1'})},
         2,
         0,
         false,
         {']', '1'}},
        {"BracketBesideLettersStays",
         kZero,
         false,
         {Narrow(0, {0xFF41}), Narrow(20, {']', '1'}), Narrow(40, {0xFF5A})},
         1,
         0,
         false,
         {']', '1'}},
        // An O beside a digit is a zero when the engine ranked one, also beside a zero it made.
        {"ZeroAfterDigit",
         kZero,
         false,
         {Narrow(0, {0xFF14}), Narrow(20, {0xFF2F, 0xFF10})},
         1,
         0,
         false,
         {0xFF10, 0xFF2F}},
        {"ZeroBeforeDigit",
         kZero,
         false,
         {Narrow(0, {0xFF2F, 0xFF10}), Narrow(20, {0xFF14})},
         0,
         0,
         false,
         {0xFF10, 0xFF2F}},
        {"ZerosChainOn",
         kZero,
         false,
         {Narrow(0, {0xFF14}), Narrow(20, {0xFF2F, 0xFF10}), Narrow(40, {0xFF2F, 0xFF51, 0xFF10})},
         2,
         0,
         false,
         {0xFF10, 0xFF2F, 0xFF51}},
        {"ZerosChainBack",
         kZero,
         false,
         {Narrow(0, {0xFF2F, 0xFF10}), Narrow(20, {0xFF2F, 0xFF10}), Narrow(40, {0xFF14})},
         0,
         0,
         false,
         {0xFF10, 0xFF2F}},
        {"AsciiZero", kZero, false, {Narrow(0, {'4'}), Narrow(20, {'O', 'Q', '0'})}, 1, 0, false, {'0', 'O', 'Q'}},
        {"ZeroInAColumn",
         kZero,
         true,
         {Hanzi(0, 0x4E00), {50, 69, 12, 27, 40, {0xFF14}}, {90, 109, 12, 27, 40, {0xFF2F, 0xFF10}}},
         2,
         0,
         false,
         {0xFF10, 0xFF2F}},
        {"OAmongLettersStays",
         kZero,
         false,
         {Narrow(0, {0xFF24}), Narrow(20, {0xFF2F, 0xFF10}), Narrow(40, {0xFF22})},
         1,
         0,
         false,
         {0xFF2F, 0xFF10}},
        {"ONoZeroRanked",
         kZero,
         false,
         {Narrow(0, {0xFF14}), Narrow(20, {0xFF2F, 0xFF31})},
         1,
         0,
         false,
         {0xFF2F, 0xFF31}},
        // A dotted or hooked stem beside a Latin letter is that letter, first.
        {"DottedStemBesideLetters",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), stem, Narrow(40, {0xFF28})},
         1,
         'i',
         false,
         {'i', 0xFF11, 0x300D, 0xFF4C}},
        {"RankedStemLetterMovesUp",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), {24, 27, 13, 35, 20, {0xFF11, 0xFF4C, 'j'}}, Hanzi(40, 0x4E00)},
         1,
         'j',
         false,
         {'j', 0xFF11, 0xFF4C}},
        {"HookedStemBeforeLetter",
         kLatin,
         false,
         {Hanzi(0, 0x4E00), {44, 47, 13, 32, 20, {0x300D}}, Narrow(60, {'a'})},
         1,
         'J',
         false,
         {'J', 0x300D}},
        {"StemBetweenHanzi",
         kLatin,
         false,
         AmongHanzi({8, 11, 13, 32, 20, {0xFF11, 0x300D}}),
         2,
         'i',
         false,
         {0xFF11, 0x300D}},
        {"StemBesideHanziSizedZero",
         kLatin,
         false,
         {HanziSizedZero(0), {44, 47, 13, 32, 20, {0xFF11, 0x300D}}, Hanzi(60, 0x4E00)},
         1,
         'i',
         false,
         {0xFF11, 0x300D}},
        {"StemBesideNarrowZero",
         kLatin,
         false,
         {Narrow(0, {0xFF10}), stem, Hanzi(40, 0x4E00)},
         1,
         'i',
         false,
         {'i', 0xFF11, 0x300D, 0xFF4C}},
        {"StemInAColumn",
         kLatin,
         true,
         {Hanzi(0, 0x4E00), {50, 69, 12, 27, 40, {0xFF2C}}, {88, 111, 18, 21, 40, {0xFF11, 0x300D}}},
         2,
         'i',
         false,
         {'i', 0xFF11, 0x300D}},
        // A small mark low between Latin letters: a full stop when small and round, else a comma.
        {"FullStopBetweenLetters",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), fullStop, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {'.', 0x3002, 0xFF0E}},
        {"CommaBetweenLetters",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), comma, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {',', 0xFF0C, 0x4E36}},
        // A light scan left a comma its head, as round as a full stop but a pixel below the baseline.
        {"CommaHeadBelowTheBaseline",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), {24, 28, 29, 33, 20, {0x3002, 0xFF0E}}, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {',', 0x3002, 0xFF0E}},
        {"CommaHeadWithoutTheRule",
         kAllPageRules & ~kContextCommaBelowBaseline,
         false,
         {Narrow(0, {0xFF24}), {24, 28, 29, 33, 20, {0x3002, 0xFF0E}}, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {'.', 0x3002, 0xFF0E}},
        {"SmallButLongMarkIsAComma",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), {24, 25, 28, 32, 20, {0x3002}}, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {',', 0x3002}},
        {"CommaAfterABracket",
         kLatin,
         false,
         {Narrow(0, {0xFF23}), {23, 28, 10, 36, 20, {0xFF09}}, {44, 47, 26, 33, 20, {0xFF0C}}, Narrow(60, {0xFF18})},
         2,
         0,
         false,
         {',', 0xFF0C}},
        {"FullStopInALetterWithNarrowInk",
         kLatin,
         false,
         {{4, 15, 13, 32, 40, {0xFF24}}, {44, 48, 28, 32, 20, {0x3002}}, Narrow(60, {0xFF28})},
         1,
         0,
         false,
         {'.', 0x3002}},
        {"MarkHighBetweenLetters",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), {24, 28, 13, 17, 20, {0x3002, 0xFF0E}}, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {0x3002, 0xFF0E}},
        // Too large for a Latin mark, a ring inside a word is its o.
        {"RingInAWordLargerThanAMarkIsO",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), {24, 34, 22, 32, 20, {0x3002, 0xFF0E}}, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {'o', 0x3002, 0xFF0E}},
        {"MarkTooLargeForLatin",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), {24, 34, 22, 32, 20, {0x3001, 0xFF0E}}, Narrow(40, {0xFF28})},
         1,
         0,
         false,
         {0x3001, 0xFF0E}},
        {"MarkBetweenLetterAndHanzi",
         kLatin,
         false,
         {Narrow(0, {0xFF24}), fullStop, Hanzi(40, 0x4E00)},
         1,
         0,
         false,
         {0x3002, 0xFF0E}},
        {"MarkAfterHanziSizedZero",
         kLatin,
         false,
         {HanziSizedZero(0), {44, 48, 28, 32, 20, {0x3002, 0xFF0E}}, Narrow(60, {0xFF28})},
         1,
         0,
         false,
         {0x3002, 0xFF0E}},
        // A small mark by its shape: a comma taller than wide, low in a line or anywhere in a
        // column; a full stop a ring about as high as wide; a speck low in the band a comma's head.
        {"CommaReadAsHanzi",
         kMark,
         false,
         AmongHanzi({5, 10, 25, 33, 40, {0x4E86, 0x4E00}}),
         2,
         0,
         false,
         {0xFF0C, 0x4E86, 0x4E00}},
        {"CommaReadAsFullStop",
         kMark,
         false,
         AmongHanzi({5, 10, 25, 33, 40, {0x3002, 0x4E86}}),
         2,
         0,
         false,
         {0xFF0C, 0x3002, 0x4E86}},
        {"CommaShapeHighStays", kMark, false, AmongHanzi({5, 10, 6, 14, 40, {0x4E86}}), 2, 0, false, {0x4E86}},
        {"CommaAtAColumnsHead",
         kMark,
         true,
         {{5, 13, 27, 32, 40, {0x4E86}}, Hanzi(kPitch, 0x4E00), Hanzi(2 * kPitch, 0x4E10)},
         0,
         0,
         false,
         {0xFF0C, 0x4E86}},
        {"CommaHighInAColumn", kMark, true, AmongHanzi({5, 13, 27, 32, 40, {0x4E86}}), 2, 0, false, {0xFF0C, 0x4E86}},
        {"RingReadAsComma",
         kMark,
         false,
         AmongHanzi({5, 12, 26, 33, 40, {0xFF0C, 0x53E3}}),
         2,
         0,
         true,
         {0x3002, 0xFF0C, 0x53E3}},
        {"RingReadAsHanzi",
         kMark,
         false,
         AmongHanzi({5, 12, 26, 33, 40, {0x53E3, 0xFF10}}),
         2,
         0,
         true,
         {0x3002, 0x53E3, 0xFF10}},
        {"RingInAColumn", kMark, true, AmongHanzi({5, 12, 26, 33, 40, {0xFF0C}}), 2, 0, true, {0x3002, 0xFF0C}},
        {"RingTooSmall", kMark, false, AmongHanzi({5, 9, 18, 22, 40, {0xFF0C}}), 2, 0, true, {0xFF0C}},
        // A comma as high as wide (wider than a ring, or a ring the scan filled) is whichever of
        // 。 and 、 the engine ranked nearer, and stays a comma when it ranked neither.
        {"WideMarkReadAsComma",
         kMark,
         false,
         AmongHanzi({5, 14, 27, 32, 40, {0xFF0C, 0x3002}}),
         2,
         0,
         true,
         {0x3002, 0xFF0C}},
        {"RoundMarkReadAsComma",
         kMark,
         false,
         AmongHanzi({5, 12, 26, 33, 40, {0xFF0C, 0x3001, 0x3002}}),
         2,
         0,
         false,
         {0x3001, 0x3002, 0xFF0C}},
        {"RoundMarkReadAsCommaNoFullStopRanked",
         kMark,
         false,
         AmongHanzi({5, 12, 26, 33, 40, {0xFF0C, 0x4E00}}),
         2,
         0,
         false,
         {0xFF0C, 0x4E00}},
        {"LargeMarkStays", kMark, false, AmongHanzi({5, 12, 21, 34, 40, {0x4E86}}), 2, 0, false, {0x4E86}},
        {"SpeckLowReadAsMiddleDot",
         kMark,
         false,
         AmongHanzi({5, 7, 29, 31, 40, {0x00B7, 0x4E36}}),
         2,
         0,
         false,
         {0xFF0C, 0x00B7, 0x4E36}},
        {"SpeckLowReadAsHanzi", kMark, false, AmongHanzi({5, 7, 29, 31, 40, {0x4E36}}), 2, 0, false, {0xFF0C, 0x4E36}},
        {"MiddleDotInTheMiddleStays",
         kMark,
         false,
         AmongHanzi({5, 7, 18, 20, 40, {0x00B7, 0xFF0C}}),
         2,
         0,
         false,
         {0x00B7, 0xFF0C}},
        {"SpeckInTheMiddleStays", kMark, false, AmongHanzi({5, 7, 18, 20, 40, {0x4E36}}), 2, 0, false, {0x4E36}},
        // A mark read as a sign of another kind is left to it; a middle dot stands in the middle.
        {"SemicolonStays",
         kMark,
         false,
         AmongHanzi({5, 10, 24, 33, 40, {0xFF1B, 0xFF0C}}),
         2,
         0,
         false,
         {0xFF1B, 0xFF0C}},
        {"TallMiddleDotStays",
         kMark,
         false,
         AmongHanzi({5, 7, 18, 22, 40, {0x00B7, 0xFF0C}}),
         2,
         0,
         false,
         {0x00B7, 0xFF0C}},
        {"QuoteHighStays",
         kMark,
         false,
         AmongHanzi({5, 12, 5, 14, 40, {0x201C, 0x4E86}}),
         2,
         0,
         false,
         {0x201C, 0x4E86}},
        // A column has no foot to place a speck by: one read as a hanzi is a comma, one read as
        // a mark keeps it; a column turns its quotes on their side, so a tall one is a comma.
        {"SpeckInAColumnReadAsHanzi",
         kMark,
         true,
         AmongHanzi({5, 8, 26, 29, 40, {0x4E86}}),
         2,
         0,
         false,
         {0xFF0C, 0x4E86}},
        {"SpeckInAColumnReadAsMiddleDotStays",
         kMark,
         true,
         AmongHanzi({5, 8, 26, 29, 40, {0x00B7, 0x4E86}}),
         2,
         0,
         false,
         {0x00B7, 0x4E86}},
        {"TallQuoteInAColumnIsAComma",
         kMark,
         true,
         AmongHanzi({5, 11, 26, 29, 40, {0x2018, 0xFF0C}}),
         2,
         0,
         false,
         {0xFF0C, 0x2018}},
        // A speck read as a quote in a column is what a grey scan leaves of a comma's head; a
        // quote turned on its side, wider than high and larger, stays.
        {"SpeckInAColumnReadAsQuote",
         kMark,
         true,
         AmongHanzi({5, 8, 26, 29, 40, {0x2018, 0xFF0C}}),
         2,
         0,
         false,
         {0xFF0C, 0x2018}},
        {"TurnedQuoteInAColumnStays",
         kMark,
         true,
         AmongHanzi({5, 9, 23, 31, 40, {0x2018, 0xFF0C}}),
         2,
         0,
         false,
         {0x2018, 0xFF0C}},
        {"TallQuoteInALineStays",
         kMark,
         false,
         AmongHanzi({5, 8, 5, 11, 40, {0x2018, 0xFF0C}}),
         2,
         0,
         false,
         {0x2018, 0xFF0C}},
    };
}

class PageContextRuleLine : public testing::TestWithParam<RuleLineCase>
{
};

TEST_P(PageContextRuleLine, ReordersTheCell)
{
    const RuleLineCase& c = GetParam();
    const std::vector<std::vector<CellShape>> lines = {c.cells};
    std::vector<CellReading> readings = Readings(lines);
    readings[c.nCell].wStemLetter = c.wStemLetter;
    readings[c.nCell].bSmallRing = c.bSmallRing;
    ApplyPageContext(Layout(lines, c.bVertical), readings, c.rules);
    EXPECT_EQ(Codes(readings[c.nCell]), List(c.expected));
}

INSTANTIATE_TEST_SUITE_P(PageContext, PageContextRuleLine, testing::ValuesIn(RuleLineCases()),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(PageContext, ABracketBesideADigitIsAOneOnlyWhenTheOneIsAsNear)
{
    // "8]": within 3 % of the bracket the 1 wins; further off ("1)" of a list) it does not.
    for (const float fOne : {103.0f, 105.0f})
    {
        const std::vector<std::vector<CellShape>> lines = {{Narrow(0, {0xFF18}), Narrow(20, {')', '1'})}};
        std::vector<CellReading> readings = Readings(lines);
        readings[1].nearest.candidates[0].distance = 100.0f;
        readings[1].nearest.candidates[1].distance = fOne;
        ApplyPageContext(Layout(lines, false), readings, kContextDigits);
        EXPECT_EQ(readings[1].nearest.candidates[0].code, fOne < 104.0f ? '1' : ')') << fOne;
    }
}

// Which cells a word space follows.
std::vector<bool> Spaces(const std::vector<CellReading>& readings)
{
    std::vector<bool> spaces;
    for (const CellReading& reading : readings)
        spaces.push_back(reading.bSpaceAfter);
    return spaces;
}

TEST(PageContext, LatinWordsInALineAreSpacedByTheirGaps)
{
    // "ab c" in half cells, then a hanzi after a gap, then "d" after another: only letters
    // further apart than letters are spaced, and a hanzi takes no space.
    const std::vector<std::vector<CellShape>> lines = {
        {Narrow(0, {'a'}), Narrow(20, {'b'}), Narrow(60, {'c'}), Hanzi(110, 0x4E00), Narrow(170, {'d'})}};
    std::vector<CellReading> readings = Readings(lines);
    ApplyPageContext(Layout(lines, false), readings);
    EXPECT_EQ(Spaces(readings), (std::vector<bool>{false, true, false, false, false}));

    // A line's end is a break of its own; without the rule no space is found.
    const std::vector<std::vector<CellShape>> two = {{Narrow(0, {'a'})}, {Narrow(60, {'b'})}};
    readings = Readings(two);
    ApplyPageContext(Layout(two, false), readings);
    EXPECT_EQ(Spaces(readings), (std::vector<bool>{false, false}));
    readings = Readings(lines);
    ApplyPageContext(Layout(lines, false), readings, kAllPageRules & ~kContextWordSpaces);
    EXPECT_EQ(Spaces(readings), (std::vector<bool>(5, false)));
}

TEST(PageContext, LatinWordsInAColumnAreSpacedByPlaceAndSign)
{
    // Upright, one letter a cell: "ab c, d 3.14". Two letters a cell and a half apart take a
    // space, a comma before a letter takes one, a full stop in a number none.
    const auto upright = [](int nCell, std::uint16_t wCode, int nHalfCells = 0) {
        const int nAlong = nCell * kPitch + nHalfCells * kPitch / 2;
        return CellShape{nAlong + 12, nAlong + 27, 12, 27, kPitch, {wCode}};
    };
    const std::vector<std::vector<CellShape>> column = {
        {upright(0, 0xFF41), upright(1, 0xFF42), upright(2, 0xFF43, 1), CellShape{150, 156, 14, 18, kPitch, {','}},
         upright(4, 0xFF44, 1), upright(5, 0xFF13, 2), CellShape{281, 285, 18, 22, kPitch, {'.'}},
         upright(6, 0xFF11, 2), upright(7, 0xFF14, 2)}};
    std::vector<CellReading> readings = Readings(column);
    ApplyPageContext(Layout(column, true), readings);
    std::string strText;
    for (std::size_t k = 0; k < readings.size(); ++k)
    {
        strText += static_cast<char>(readings[k].nearest.candidates[0].code);
        if (readings[k].bSpaceAfter)
            strText += ' ';
    }
    EXPECT_EQ(strText, "ab c, d 3.14");
}

TEST(PageContext, AStemLetterGoesFirstWithTheFirstDistance)
{
    // Ranked, the letter moves up with its own distance; else it is put in front with the first
    // candidate's distance, the last of a full list dropping out.
    struct PutCase
    {
        int nCount;
        int nRankedAt; // where the engine ranked the i, -1 for nowhere
    };
    const PutCase cases[] = {{3, -1}, {9, -1}, {kNearestCandidates, -1}, {kNearestCandidates, 6}, {4, 3}};
    const std::vector<std::vector<CellShape>> lines = {{Narrow(0, {0xFF24}), {24, 27, 13, 32, 20, {0x300D}}}};
    const PageLayout layout = Layout(lines, false);
    for (const PutCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nCount << " " << c.nRankedAt);
        std::vector<CellReading> readings = Readings(lines);
        readings[1].wStemLetter = 'i';
        SquareNearest& nearest = readings[1].nearest;
        nearest.nCount = c.nCount;
        std::vector<Candidate> expected;
        for (int j = 0; j < c.nCount; ++j)
        {
            const auto wCode = static_cast<std::uint16_t>(j == c.nRankedAt ? 'i' : 0x4E00 + j);
            nearest.candidates[static_cast<std::size_t>(j)] = {wCode, 3, 101.0f + static_cast<float>(j)};
            if (j != c.nRankedAt)
                expected.push_back(nearest.candidates[static_cast<std::size_t>(j)]);
        }
        expected.insert(expected.begin(),
                        {'i', 3, c.nRankedAt < 0 ? 101.0f : 101.0f + static_cast<float>(c.nRankedAt)});
        if (static_cast<int>(expected.size()) > kNearestCandidates)
            expected.pop_back();
        ApplyPageContext(layout, readings, kContextLatinShapes);
        ASSERT_EQ(nearest.nCount, static_cast<int>(expected.size()));
        for (std::size_t j = 0; j < expected.size(); ++j)
        {
            EXPECT_EQ(nearest.candidates[j].code, expected[j].code) << j;
            EXPECT_EQ(nearest.candidates[j].distance, expected[j].distance) << j;
        }
    }
}

TEST(PageContext, ADottedStemIsAJWhereItReachesBelowTheLettersBesideIt)
{
    // A dotted stem (its ink from 14 down to its bottom) after letters on the baseline at 32,
    // with the letter its foot made of it. The hook alone decides where fewer than two letters
    // stand beside it in its line; a capital J has no dot to tell it by and keeps its hook.
    struct StemCase
    {
        std::uint16_t wStemLetter;
        int nBottom;
        int nLettersBefore;
        std::uint16_t wExpected;
    };
    const StemCase cases[] = {
        {'j', 32, 2, 'i'}, // an i whose foot the scan lost on one side
        {'j', 33, 2, 'i'}, // a pixel of noise below the baseline
        {'i', 36, 2, 'j'}, // a j whose hook the scan lost, a tenth of the pitch below
        {'j', 36, 2, 'j'}, {'i', 32, 2, 'i'}, {'j', 32, 1, 'j'}, // one letter does not tell a baseline
        {'i', 36, 1, 'i'}, {'J', 36, 2, 'J'},
    };
    for (const StemCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.wStemLetter) << " " << c.nBottom << " "
                                        << c.nLettersBefore);
        std::vector<CellShape> line;
        for (int n = 0; n < c.nLettersBefore; ++n)
            line.push_back(Narrow(n * kPitch / 2, {0xFF44}));
        const int nAlong = c.nLettersBefore * kPitch / 2;
        line.push_back({nAlong + 8, nAlong + 10, 14, c.nBottom, kPitch / 2, {0x300D}});
        // A line of its own after it: no letter there counts.
        const std::vector<std::vector<CellShape>> lines = {line, {Narrow(0, {0xFF44}), Narrow(kPitch / 2, {0xFF44})}};
        const PageLayout layout = Layout(lines, false);
        std::vector<CellReading> readings = Readings(lines);
        const std::size_t nStem = static_cast<std::size_t>(c.nLettersBefore);
        readings[nStem].wStemLetter = c.wStemLetter;
        ApplyPageContext(layout, readings, kContextLatinShapes);
        EXPECT_EQ(readings[nStem].nearest.candidates[0].code, c.wExpected);
    }
}

TEST(PageContext, AHookedStemBeforeADottedOneIsAJ)
{
    // "eJi": the engine read the i as a 1. A hooked stem beside a digit is a 1 whose foot the
    // scan lost, but a dotted stem is no digit, so the J stays a J; beside a plain 1 it does not.
    struct NeighbourCase
    {
        std::uint16_t wNeighbourStem;
        std::uint16_t wExpected;
    };
    const NeighbourCase cases[] = {{'i', 'J'}, {0, 0x300D}};
    const std::vector<std::vector<CellShape>> lines = {
        {Narrow(0, {0xFF45}), {24, 27, 13, 34, 20, {0x300D}}, {44, 47, 13, 32, 20, {0xFF11}}}};
    for (const NeighbourCase& c : cases)
    {
        SCOPED_TRACE(c.wNeighbourStem);
        std::vector<CellReading> readings = Readings(lines);
        readings[1].wStemLetter = 'J';
        readings[2].wStemLetter = c.wNeighbourStem;
        ApplyPageContext(Layout(lines, false), readings, kContextLatinShapes);
        EXPECT_EQ(readings[1].nearest.candidates[0].code, c.wExpected);
    }
}

TEST(PageContext, LatinTextGoesOnOverALineEndNotAParagraphs)
{
    // A dotted stem after a hanzi, a full stop after a letter, each ending its line; a letter
    // starts the next line.
    struct EndCase
    {
        CellShape before;
        CellShape cell;
        std::uint16_t wStemLetter;
        std::uint16_t wLatin;
    };
    const EndCase cases[] = {
        {Hanzi(0, 0x4E00), {44, 47, 13, 32, 20, {0x300D}}, 'i', 'i'},
        {Narrow(0, {0xFF24}), {24, 28, 28, 32, 20, {0x3002}}, 0, '.'},
    };
    for (const EndCase& c : cases)
        for (const LayoutBreak breakAfter : {LayoutBreak::Line, LayoutBreak::Paragraph})
        {
            SCOPED_TRACE(testing::Message() << c.wLatin << " " << static_cast<int>(breakAfter));
            const std::vector<std::vector<CellShape>> lines = {{c.before, c.cell}, {Narrow(0, {0xFF28})}};
            PageLayout layout = Layout(lines, false);
            layout.cells[1].afterBreak = breakAfter;
            std::vector<CellReading> readings = Readings(lines);
            readings[1].wStemLetter = c.wStemLetter;
            ApplyPageContext(layout, readings, kContextLatinShapes);
            EXPECT_EQ(readings[1].nearest.candidates[0].code,
                      breakAfter == LayoutBreak::Line ? c.wLatin : c.cell.codes[0]);
        }
}

// Upright in a column: a letter or digit in a full cell, 20 pixels high, with the codes given.
CellShape Upright(int nAlong, CodeList codes)
{
    return {nAlong + 10, nAlong + 29, 12, 27, kPitch, codes};
}

// Signs in a column's full cells: a bracket longer than half a cell, a comma.
CellShape ColumnBracket(int nAlong)
{
    return {nAlong + 6, nAlong + 33, 16, 23, kPitch, {0xFF09, 0x4E28}};
}

CellShape ColumnComma(int nAlong)
{
    return {nAlong + 5, nAlong + 12, 25, 30, kPitch, {0xFF0C, 0x4E36}};
}

struct ColumnCase
{
    const char* pszName;
    unsigned rules;
    std::vector<std::vector<CellShape>> columns;
    int nParagraphAfter; // the cell after which a paragraph ends, -1 for none
    std::vector<std::uint16_t> tops;
};

std::vector<ColumnCase> ColumnCases()
{
    constexpr unsigned kHalf = kContextHalfWidth;
    return {
        {"LettersInFullCellsAreAscii",
         kHalf,
         {{Hanzi(0, 0x4E00), Upright(40, {0xFF21, 0xFF41, 0x4E00}), Upright(80, {0xFF11, 0xFF4C}), Hanzi(120, 0x4E10)}},
         -1,
         {0x4E00, 'A', '1', 0x4E10}},
        {"SignsBetweenLetters",
         kHalf,
         {{Upright(0, {0xFF23}), ColumnBracket(40), ColumnComma(80), Upright(120, {0xFF18}), Hanzi(160, 0x4E00)}},
         -1,
         {'C', ')', ',', '8', 0x4E00}},
        {"SignsAcrossAColumnEnd",
         kHalf,
         {{Upright(0, {0xFF23}), ColumnBracket(40)}, {ColumnComma(0), Upright(40, {0xFF18}), Hanzi(80, 0x4E00)}},
         -1,
         {'C', ')', ',', '8', 0x4E00}},
        {"SignsAcrossAParagraphEnd",
         kHalf,
         {{Upright(0, {0xFF23}), ColumnBracket(40)}, {ColumnComma(0), Upright(40, {0xFF18}), Hanzi(80, 0x4E00)}},
         1,
         {'C', 0xFF09, 0xFF0C, '8', 0x4E00}},
        {"ParagraphBeforeTheDigit",
         kHalf,
         {{Upright(0, {0xFF23}), ColumnBracket(40), ColumnComma(80)}, {Upright(0, {0xFF18}), Hanzi(40, 0x4E00)}},
         2,
         {'C', 0xFF09, 0xFF0C, '8', 0x4E00}},
        {"SignsBetweenALetterAndAHanzi",
         kHalf,
         {{Upright(0, {0xFF23}), ColumnBracket(40), ColumnComma(80), Hanzi(120, 0x4E00)}},
         -1,
         {'C', 0xFF09, 0xFF0C, 0x4E00}},
        {"SignsBetweenAHanziAndALetter",
         kHalf,
         {{Hanzi(0, 0x4E00), ColumnBracket(40), ColumnComma(80), Upright(120, {0xFF18})}},
         -1,
         {0x4E00, 0xFF09, 0xFF0C, '8'}},
        // Small letters by their height against the column's capitals.
        {"SmallLettersInAColumn",
         kAllPageRules,
         {{Hanzi(0, 0x4E00),
           Upright(40, {0xFF24}),
           Upright(80, {0xFF22}),
           {136, 149, 13, 26, 40, {0xFF2F, 0xFF10}},
           Upright(160, {0xFF2F, 0xFF10}),
           {216, 229, 13, 26, 40, {0xFF3A, 0xFF25}},
           Hanzi(240, 0x4E10)}},
         -1,
         {0x4E00, 'D', 'B', 'o', 'O', 'z', 0x4E10}},
        {"SmallLettersInAColumnAlone",
         kContextLetterCase,
         {{Hanzi(0, 0x4E00),
           Upright(40, {0xFF24}),
           Upright(80, {0xFF22}),
           {136, 149, 13, 26, 40, {0xFF2F, 0xFF10}},
           Upright(160, {0xFF2F, 0xFF10}),
           Hanzi(200, 0x4E10)}},
         -1,
         {0x4E00, 0xFF24, 0xFF22, 0xFF4F, 0xFF2F, 0x4E10}},
    };
}

class PageContextColumn : public testing::TestWithParam<ColumnCase>
{
};

TEST_P(PageContextColumn, ReadsLatinTextUpright)
{
    const ColumnCase& c = GetParam();
    PageLayout layout = Layout(c.columns, true);
    if (c.nParagraphAfter >= 0)
        layout.cells[static_cast<std::size_t>(c.nParagraphAfter)].afterBreak = LayoutBreak::Paragraph;
    std::vector<CellReading> readings = Readings(c.columns);
    ApplyPageContext(layout, readings, c.rules);
    std::vector<std::uint16_t> tops;
    for (const CellReading& reading : readings)
        tops.push_back(reading.nearest.candidates[0].code);
    EXPECT_EQ(tops, c.tops);
}

INSTANTIATE_TEST_SUITE_P(PageContext, PageContextColumn, testing::ValuesIn(ColumnCases()),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(PageContext, AColumnsLetterReadsAsciiInEveryCandidate)
{
    const std::vector<std::vector<CellShape>> columns = {
        {Hanzi(0, 0x4E00), Upright(40, {0xFF21, 0x4E00, 0xFF41, 0xFF14}), Hanzi(80, 0x4E10)}};
    std::vector<CellReading> readings = Readings(columns);
    ApplyPageContext(Layout(columns, true), readings);
    EXPECT_EQ(Codes(readings[1]), (std::vector<std::uint16_t>{'A', 'a', '4', 0x4E00}));
    EXPECT_EQ(Codes(readings[0]), (std::vector<std::uint16_t>{0x4E00, 0x4E01}));
}

// Through ReadCells: a page drawn here, read with a model whose ranking is known (a zero
// matrix, so every glyph ranks ０ Ｏ 。 口 in that order).
class ReadCellsContext : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("glyra-pagecontext-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(m_dir);
        testmodel::WriteModel(m_dir, {},
                              {{0x53E3, 3, {4.0f}}, {0x3002, 3, {3.0f}}, {0xFF2F, 3, {2.0f}}, {0xFF10, 3, {1.0f}}});
        ASSERT_NE(m_engine.LoadModel((m_dir / "matrix.dat").string().c_str(), (m_dir / "param.dat").string().c_str()),
                  0);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    CMessageRecorder m_recorder;
    COcrEngine m_engine;
};

TEST_F(ReadCellsContext, MarksAndHalfCellsReadByTheirInk)
{
    // One line at pitch 30: two boxes like 口, a small ring low in its cell like 。, a box,
    // three digit-like rings in half cells, a box.
    constexpr int nPitch = 30;
    constexpr int nTop = 30;
    CBmpBuilder bmp(400, 100, 8);
    bmp.Colors(GreyRamp()).Fill(255);
    auto fill = [&](int x, int y, int w, int h) {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                bmp.Pixel(xx, yy, 0);
    };
    auto ring = [&](int x, int y, int w, int h, int t) {
        fill(x, y, w, t);
        fill(x, y + h - t, w, t);
        fill(x, y, t, h);
        fill(x + w - t, y, t, h);
    };
    auto box = [&](int x) {
        ring(x + 4, nTop + 3, 24, 24, 3);
        fill(x + 4, nTop + 14, 24, 2);
    };
    int x = 30;
    box(x);
    box(x += nPitch);
    ring((x += nPitch) + 4, nTop + 20, 7, 7, 2); // the full stop
    box(x += nPitch);
    x += nPitch;
    for (int k = 0; k < 3; ++k)
        ring(x + 14 * k + 2, nTop + 11, 10, 16, 2); // digits in half cells, on the baseline
    box(x + 3 * 14 + 4);
    const std::vector<std::uint8_t> file = bmp.File();
    CMemoryDibStream stream(file.data(), file.size());
    CDib dib;
    ASSERT_TRUE(dib.Read(stream));
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, false);

    PageLayout layout;
    ASSERT_EQ(FindPageLayout(dib, greyLevels, nullptr, {}, layout), LayoutOutcome::Ready);
    std::vector<CellReading> readings;
    ReadCells(m_engine, dib, greyLevels, layout, 3, readings);
    ASSERT_EQ(readings.size(), 8u);
    std::vector<std::uint16_t> tops;
    for (const CellReading& reading : readings)
    {
        ASSERT_EQ(reading.outcome, RecognizeOutcome::Ready);
        ASSERT_EQ(reading.nearest.nCount, 4);
        tops.push_back(reading.nearest.candidates[0].code);
    }
    // The boxes keep the engine's first choice (a full-width zero in a full cell stays
    // full-width); the ring low in its cell is 。; the digits are ASCII, every candidate.
    EXPECT_EQ(tops, (std::vector<std::uint16_t>{0xFF10, 0xFF10, 0x3002, 0xFF10, '0', '0', '0', 0xFF10}));
    EXPECT_EQ(Codes(readings[4]), (std::vector<std::uint16_t>{'0', 'O', 0x53E3, 0x3002}));
    EXPECT_EQ(Codes(readings[2]), (std::vector<std::uint16_t>{0x3002, 0xFF10, 0xFF2F, 0x53E3}));
}

} // namespace

namespace {

// 生 and 犍, 善 and 菁: the everyday character and the rare lookalike a broken scan may put
// first; counts per million as the shipped table has them, roughly.
CharacterShares LookalikeShares()
{
    CharacterShares shares;
    EXPECT_EQ(shares.Parse("生\t1500\t1400\n犍\t1\t2\n善\t300\t20\n菁\t3\t900\n"), SharesError::None);
    return shares;
}

struct CommonHanziCase
{
    const char* pszName;
    CodeList codes;        // nearest first, at 101, 102, ...
    float fSecondDistance; // 0: as ranked
    unsigned rules;
    std::uint16_t wMask;
    bool bShares;
    CodeList expected;
    std::uint16_t wNeighbourFlags = 3; // the sets of the hanzi read before and after the cell
};

std::vector<CommonHanziCase> CommonHanziCases()
{
    constexpr std::uint16_t kSheng = 0x751F; // 生
    constexpr std::uint16_t kJian = 0x728D;  // 犍
    constexpr std::uint16_t kShan = 0x5584;  // 善
    constexpr std::uint16_t kJing = 0x83C1;  // 菁
    constexpr std::uint16_t kYi = 0x4E00;    // 一, not counted
    return {
        {"CommonHanziOnePercentFartherGoesFirst",
         {kJian, kSheng, kYi},
         0,
         kAllPageRules,
         1,
         true,
         {kSheng, kJian, kYi}},
        {"CommonHanziFromFurtherDown", {kJian, kYi, kSheng}, 0, kAllPageRules, 1, true, {kSheng, kJian, kYi}},
        {"NotWhenAFifthFarther", {kJian, kSheng}, 101.0f * 1.2f, kAllPageRules, 1, true, {kJian, kSheng}},
        {"SharesOfThePagesSet", {kJing, kShan}, 0, kAllPageRules, 2, true, {kJing, kShan}},
        {"SharesOfTheOtherSet", {kJing, kShan}, 0, kAllPageRules, 1, true, {kShan, kJing}},
        {"LargerShareUnderBothSets", {kJing, kShan}, 0, kAllPageRules, 3, true, {kJing, kShan}},
        {"UnderBothSetsASimplifiedPagesShares", {kJing, kShan}, 0, kAllPageRules, 3, true, {kShan, kJing}, 1},
        {"UnderBothSetsATraditionalPagesShares", {kJing, kShan}, 0, kAllPageRules, 3, true, {kJing, kShan}, 2},
        {"AMarkReadFirstStays", {0x3002, kJian, kSheng}, 0, kContextCommonHanzi, 1, true, {0x3002, kJian, kSheng}},
        {"WithoutTheTable", {kJian, kSheng}, 0, kAllPageRules, 1, false, {kJian, kSheng}},
        {"WithoutTheRule", {kJian, kSheng}, 0, kAllPageRules & ~kContextCommonHanzi, 1, true, {kJian, kSheng}},
        {"TheRuleAlone", {kJian, kSheng}, 0, kContextCommonHanzi, 1, true, {kSheng, kJian}},
    };
}

class PageContextCommonHanzi : public testing::TestWithParam<CommonHanziCase>
{
};

TEST_P(PageContextCommonHanzi, PrefersTheCommonHanziNearlyAsNear)
{
    const CommonHanziCase& c = GetParam();
    // The cell between two hanzi of a line, its ink the size of a hanzi.
    CellShape cell = Hanzi(40, 0);
    cell.codes = c.codes;
    const std::vector<std::vector<CellShape>> lines = {{Hanzi(0, 0x4E09), cell, Hanzi(80, 0x4E10)}};
    std::vector<CellReading> readings = Readings(lines);
    readings[0].nearest.candidates[0].flags = c.wNeighbourFlags;
    readings[2].nearest.candidates[0].flags = c.wNeighbourFlags;
    if (c.fSecondDistance > 0)
        readings[1].nearest.candidates[1].distance = c.fSecondDistance;
    const SquareNearest before = readings[1].nearest;
    const CharacterShares shares = LookalikeShares();
    ApplyPageContext(Layout(lines, false), readings, c.rules, c.bShares ? &shares : nullptr, c.wMask);
    EXPECT_EQ(Codes(readings[1]), List(c.expected));
    // Each candidate keeps the distance it was ranked at.
    for (int j = 0; j < readings[1].nearest.nCount; ++j)
    {
        const Candidate& after = readings[1].nearest.candidates[static_cast<std::size_t>(j)];
        for (int i = 0; i < before.nCount; ++i)
        {
            if (before.candidates[static_cast<std::size_t>(i)].code == after.code)
            {
                EXPECT_EQ(before.candidates[static_cast<std::size_t>(i)].distance, after.distance);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PageContext, PageContextCommonHanzi, testing::ValuesIn(CommonHanziCases()),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A page repeats its own words: a character rare in running text that the page's other cells
// read goes first among hanzi nearly as near, as the common one goes first elsewhere.
TEST(PageContextPageShares, AHanziThePageRepeatsGoesFirst)
{
    constexpr std::uint16_t kSheng = 0x751F; // 生
    constexpr std::uint16_t kJian = 0x728D;  // 犍
    const CharacterShares shares = LookalikeShares();
    for (const std::uint16_t wOthers : {kJian, std::uint16_t{0x4E00}})
    {
        SCOPED_TRACE(wOthers);
        std::vector<CellShape> line;
        for (int k = 0; k < 4; ++k)
            line.push_back(Hanzi(40 * k, wOthers));
        CellShape cell = Hanzi(160, 0);
        cell.codes = {kSheng, kJian};
        line.push_back(cell);
        const std::vector<std::vector<CellShape>> lines = {line};
        std::vector<CellReading> readings = Readings(lines);
        ApplyPageContext(Layout(lines, false), readings, kContextCommonHanzi | kContextPageShares, &shares, 1);
        EXPECT_EQ(Codes(readings[4]), List(wOthers == kJian ? CodeList{kJian, kSheng} : CodeList{kSheng, kJian}));
        // The cells that read it keep it: their own reading does not count for them.
        EXPECT_EQ(Codes(readings[0]).front(), wOthers);
        // Without the rule, running text alone decides.
        readings = Readings(lines);
        ApplyPageContext(Layout(lines, false), readings, kAllPageRules & ~kContextPageShares, &shares, 1);
        EXPECT_EQ(Codes(readings[4]), List({kSheng, kJian}));
    }
}

} // namespace

namespace {

struct ProportionCase
{
    const char* pszName;
    int nWidth; // of the ink, in a line of 40-pixel hanzi
    int nHeight;
    CodeList codes;
    unsigned rules;
    CodeList expected;
};

class PageContextProportions : public testing::TestWithParam<ProportionCase>
{
};

TEST_P(PageContextProportions, TellsLookalikesByTheInksProportions)
{
    const ProportionCase& c = GetParam();
    CellShape cell = {45, 44 + c.nWidth, 20 - c.nHeight / 2, 19 + c.nHeight - c.nHeight / 2, kPitch, c.codes};
    const std::vector<std::vector<CellShape>> lines = {{Hanzi(0, 0x4E09), cell, Hanzi(80, 0x4E10)}};
    std::vector<CellReading> readings = Readings(lines);
    ApplyPageContext(Layout(lines, false), readings, c.rules);
    EXPECT_EQ(Codes(readings[1]), List(c.expected));
}

constexpr std::uint16_t kRi = 0x65E5;  // 日
constexpr std::uint16_t kYue = 0x66F0; // 曰

const ProportionCase kProportionCases[] = {
    {"TallInkIsRi", 20, 30, {kYue, kRi}, kAllPageRules, {kRi, kYue}},
    {"WideInkIsYue", 30, 26, {kRi, kYue}, kAllPageRules, {kYue, kRi}},
    {"SquareInkIsYue", 30, 30, {kRi, kYue}, kAllPageRules, {kYue, kRi}},
    {"TallInkKeepsRi", 20, 30, {kRi, kYue}, kAllPageRules, {kRi, kYue}},
    {"YueUnrankedComesFirst", 30, 26, {kRi, 0x76EE}, kAllPageRules, {kYue, kRi, 0x76EE}},
    {"OtherHanziAreLeft", 30, 26, {0x76EE, kRi}, kAllPageRules, {0x76EE, kRi}},
    {"WithoutTheRule", 30, 26, {kRi, kYue}, kAllPageRules & ~kContextRiYue, {kRi, kYue}},
    // A 1 with its flag, stretched, comes near a 4; a 4 is never so narrow. The 1 must be
    // among the candidates (as near as a bracket's 1, within 3 %).
    {"NarrowFourIsOne", 12, 30, {'4', '1'}, kAllPageRules, {'1', '4'}},
    {"WideFourStays", 21, 30, {'4', '1'}, kAllPageRules, {'4', '1'}},
    {"NarrowFourWithoutAOneStays", 12, 30, {'4', 0x4E00, 0x4E01}, kAllPageRules, {'4', 0x4E00, 0x4E01}},
    {"NarrowFourWithoutTheRule", 12, 30, {'4', '1'}, kAllPageRules & ~kContextNarrowFour, {'4', '1'}},
};

INSTANTIATE_TEST_SUITE_P(PageContext, PageContextProportions, testing::ValuesIn(kProportionCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace

namespace {

constexpr std::uint16_t kShi = 0x65F6;  // 时
constexpr std::uint16_t kJian = 0x95F4; // 间
constexpr std::uint16_t kWen = 0x95EE;  // 问, commoner than 间 by itself
constexpr std::uint16_t kJi = 0x8BA1;   // 计
constexpr std::uint16_t kSuan = 0x7B97; // 算
constexpr std::uint16_t kJi1 = 0x673A;  // 机
constexpr std::uint16_t kJi3 = 0x51E0;  // 几, commoner than 机 by itself
constexpr std::uint16_t kYi = 0x4E00;   // 一, not counted

// Three cells of hanzi; where the second or third ranks two, the second of them is the one the
// words choose, at fSecond times the first's distance.
struct WordCase
{
    const char* pszName;
    std::array<CodeList, 3> cells;
    float fSecond; // 0: as ranked, 1 % farther
    LayoutBreak afterFirst;
    unsigned rules;
    std::uint16_t wMask;
    std::array<std::uint16_t, 3> expected; // the first candidate of each cell
};

const WordCase kWordCases[] = {
    {"ACommonWordOverANearLookalike",
     {{{kShi}, {kWen, kJian}, {kYi}}},
     0,
     LayoutBreak::None,
     kAllPageRules,
     1,
     {kShi, kJian, kYi}},
    {"AWordOfThreeThroughABeginningThatIsNoWord",
     {{{kJi}, {kSuan}, {kJi3, kJi1}}},
     0,
     LayoutBreak::None,
     kAllPageRules,
     1,
     {kJi, kSuan, kJi1}},
    {"OverALinesEnd", {{{kShi}, {kWen, kJian}, {kYi}}}, 0, LayoutBreak::Line, kAllPageRules, 1, {kShi, kJian, kYi}},
    {"AClearInkWinnerKeepsItsCell",
     {{{kShi}, {kWen, kJian}, {kYi}}},
     1.15f,
     LayoutBreak::None,
     kAllPageRules,
     1,
     {kShi, kWen, kYi}},
    {"NotOverAParagraphsEnd",
     {{{kShi}, {kWen, kJian}, {kYi}}},
     0,
     LayoutBreak::Paragraph,
     kAllPageRules,
     1,
     {kShi, kWen, kYi}},
    {"NotAWordOfThePagesSet",
     {{{kShi}, {kWen, kJian}, {kYi}}},
     0,
     LayoutBreak::None,
     kAllPageRules,
     2,
     {kShi, kWen, kYi}},
    {"WithoutTheRule",
     {{{kShi}, {kWen, kJian}, {kYi}}},
     0,
     LayoutBreak::None,
     kAllPageRules & ~kContextWordModel,
     1,
     {kShi, kWen, kYi}},
    {"WithoutCommonHanzi",
     {{{kShi}, {kWen, kJian}, {kYi}}},
     0,
     LayoutBreak::None,
     kAllPageRules & ~kContextCommonHanzi,
     1,
     {kShi, kWen, kYi}},
};

class PageContextWords : public testing::TestWithParam<WordCase>
{
};

TEST_P(PageContextWords, ChoosesTheHanziOfAParagraphAsWords)
{
    const WordCase& c = GetParam();
    CharacterShares shares;
    ASSERT_EQ(shares.Parse("时\t1000\t1000\n间\t500\t500\n问\t800\t800\n计\t300\t300\n算\t300\t300\n"
                           "机\t500\t500\n几\t900\t900\n"),
              SharesError::None);
    WordModel words;
    ASSERT_EQ(words.Parse("时间\t8\t0\n计算机\t15\t0\n"), WordsError::None);
    std::vector<std::vector<CellShape>> lines(1);
    for (std::size_t k = 0; k < c.cells.size(); ++k)
    {
        if (k == 1 && c.afterFirst != LayoutBreak::None)
            lines.emplace_back();
        CellShape cell = Hanzi(kPitch * static_cast<int>(lines.back().size()), 0);
        cell.codes = c.cells[k];
        lines.back().push_back(cell);
    }
    PageLayout layout = Layout(lines, false);
    if (c.afterFirst == LayoutBreak::Paragraph)
        layout.cells[0].afterBreak = LayoutBreak::Paragraph;
    const std::vector<CellReading> ranked = [&] {
        std::vector<CellReading> readings = Readings(lines);
        for (CellReading& reading : readings)
            if (c.fSecond > 0 && reading.nearest.nCount > 1)
                reading.nearest.candidates[1].distance = reading.nearest.candidates[0].distance * c.fSecond;
        return readings;
    }();
    std::vector<CellReading> readings = ranked;
    ApplyPageContext(layout, readings, c.rules, &shares, c.wMask, &words);
    for (std::size_t k = 0; k < readings.size(); ++k)
        EXPECT_EQ(Codes(readings[k]).front(), c.expected[k]) << "cell " << k;
    // Without the rule, or without the words, the page reads as it did before there were any.
    const unsigned off = c.rules & ~kContextWordModel;
    std::vector<CellReading> withoutRule = ranked;
    std::vector<CellReading> withoutWords = ranked;
    ApplyPageContext(layout, withoutRule, off, &shares, c.wMask, &words);
    ApplyPageContext(layout, withoutWords, c.rules, &shares, c.wMask);
    for (std::size_t k = 0; k < readings.size(); ++k)
    {
        EXPECT_EQ(Codes(withoutRule[k]), Codes(withoutWords[k])) << "cell " << k;
        // The cell keeps the engine's candidates, the chosen one first.
        std::vector<std::uint16_t> sorted = Codes(readings[k]);
        std::vector<std::uint16_t> engine = Codes(ranked[k]);
        std::sort(sorted.begin(), sorted.end());
        std::sort(engine.begin(), engine.end());
        EXPECT_EQ(sorted, engine) << "cell " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(PageContext, PageContextWords, testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace
