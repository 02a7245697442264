// SPDX-License-Identifier: GPL-3.0-or-later
// The plain description of a page read that the output formats share: the confidence from the
// distances, the words, lines and paragraphs, and the plain text.

#include "reading/layout.h"
#include "reading/output/fromlayout.h"
#include "reading/output/pageread.h"
#include "reading/pagereading.h"
#include "reading/readpage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Checks the steps from a page reading to the description the output formats share. Distances of a
// cell's candidates become shares that sum to one, the chosen candidate's share is the cell's
// confidence, and a word takes the lowest confidence among its cells. Cells are then grouped into
// paragraphs, lines and words by the break stored after each cell, and written as plain text. The
// last test starts one step earlier, turning a layout and its readings into such cells. Infinity
// stands here for a distance that was not measured.
constexpr float kNone = std::numeric_limits<float>::infinity();

// Candidates are stored in the order given, without sorting, so a test can put a farther one first
// as the chosen one. The list must fit the candidate array of OutputCell.
OutputCell Cell(std::vector<std::pair<std::uint16_t, float>> candidates, OutputBreak afterBreak = OutputBreak::None,
                OutputBox box = {0, 0, 10, 10})
{
    OutputCell cell;
    cell.box = box;
    cell.afterBreak = afterBreak;
    for (const auto& [wCode, fDistance] : candidates)
        cell.candidates[static_cast<std::size_t>(cell.nCount++)] = {wCode, fDistance};
    return cell;
}

// Only the first nCount slots are read; the slots after them hold no candidate.
std::vector<float> Distances(const OutputCell& cell)
{
    std::vector<float> out;
    for (int k = 0; k < cell.nCount; ++k)
        out.push_back(cell.candidates[static_cast<std::size_t>(k)].fDistance);
    return out;
}

// Both bounds are inclusive, so a case can demand an exact share by giving the same number twice.
struct ShareCase
{
    const char* pszName;
    std::vector<float> distances; // in the reading's order, the chosen first
    double dFirstLow;             // the chosen candidate's share lies in [low, high]
    double dFirstHigh;
};

class CandidateSharesTest : public testing::TestWithParam<ShareCase>
{
};

TEST_P(CandidateSharesTest, SumToOneAndRankTheNearestHighest)
{
    const ShareCase& test = GetParam();
    OutputCell cell;
    // All candidates share one code, since the shares are meant to follow from the distances
    // alone.
    for (const float fDistance : test.distances)
        cell.candidates[static_cast<std::size_t>(cell.nCount++)] = {0x4E00, fDistance};
    // The result has one share per slot of the cell, not per candidate, so the slots past the
    // given distances must come out as exactly 0.
    const auto shares = CandidateShares(cell);
    const double dSum = std::accumulate(shares.begin(), shares.end(), 0.0);
    EXPECT_NEAR(dSum, 1.0, 1e-9);
    for (std::size_t k = 0; k < shares.size(); ++k)
    {
        EXPECT_GE(shares[k], 0.0);
        EXPECT_LE(shares[k], 1.0);
        if (k >= test.distances.size())
        {
            EXPECT_EQ(shares[k], 0.0) << "slot " << k << " holds no candidate";
        }
    }
    // A nearer candidate never has the smaller share.
    for (std::size_t a = 0; a < test.distances.size(); ++a)
        for (std::size_t b = 0; b < test.distances.size(); ++b)
            if (std::isfinite(test.distances[a]) && test.distances[a] < test.distances[b])
            {
                EXPECT_GE(shares[a], shares[b]) << a << " is nearer than " << b;
            }
    // Confidence belongs to the first slot, the candidate chosen, even when another one is nearer.
    EXPECT_GE(CellConfidence(cell), test.dFirstLow);
    EXPECT_LE(CellConfidence(cell), test.dFirstHigh);
    EXPECT_EQ(CellConfidence(cell), shares[0]);
}

// The sum of one fixes the other shares too. With NaN and 1000 the NaN gets 0, so the second
// candidate has everything; with three unmeasured candidates none is preferred and each gets a
// third. In the case of 1010 against 1000 the chosen candidate is the farther one, so its share
// must stay below one half.
INSTANTIATE_TEST_SUITE_P(Distances, CandidateSharesTest,
                         testing::Values(
                             // Far nearer than the rest: sure.
                             ShareCase{"clear", {1000.0f, 1400.0f, 1500.0f, 1600.0f}, 0.99, 1.0},
                             // Two alike: about half each.
                             ShareCase{"tie", {1000.0f, 1000.0f}, 0.5 - 1e-9, 0.5 + 1e-9},
                             // The page context chose the second nearest: less than the nearest's share.
                             ShareCase{"context chose farther", {1010.0f, 1000.0f, 2000.0f}, 0.0, 0.49},
                             // A glyph that matches exactly takes everything.
                             ShareCase{"exact", {0.0f, 5.0f, 9.0f}, 1.0, 1.0},
                             // A slot a 1-bit scan left empty: the marks it may have lost, none measured.
                             ShareCase{"vacant", {kNone, kNone, kNone}, 1.0 / 3 - 1e-9, 1.0 / 3 + 1e-9},
                             // An unmeasured candidate beside measured ones gets nothing.
                             ShareCase{"one unmeasured", {1000.0f, kNone}, 1.0, 1.0},
                             ShareCase{"not a number", {std::numeric_limits<float>::quiet_NaN(), 1000.0f}, 0.0, 0.0}),
                         [](const testing::TestParamInfo<ShareCase>& info) {
                             // Spaces are not allowed in test names: "context chose farther"
                             // becomes context_chose_farther.
                             std::string strName = info.param.pszName;
                             for (char& ch : strName)
                                 if (ch == ' ')
                                     ch = '_';
                             return strName;
                         });

TEST(CandidateShares, MeanTheSameAtEveryScaleOfDistance)
{
    // The models of grey and of 1-bit pages differ in the scale of their distances.
    const OutputCell near = Cell({{1, 1000.0f}, {2, 1100.0f}, {3, 1200.0f}});
    // Each distance is 100 times that of the near cell, so the ratios are equal while the gaps
    // grow from 100 to 10000. Shares computed from plain differences would fail here.
    const OutputCell far = Cell({{1, 100000.0f}, {2, 110000.0f}, {3, 120000.0f}});
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(CandidateShares(near)[k], CandidateShares(far)[k], 1e-6) << k;
    EXPECT_GT(CellConfidence(near), 0.5);
    EXPECT_LT(CellConfidence(near), 1.0);
}

TEST(CandidateShares, NoCandidateIsNoConfidence)
{
    EXPECT_EQ(CellConfidence(OutputCell()), 0.0);
    EXPECT_EQ(CellCode(OutputCell()), kOutputReplacement);
}

TEST(WordConfidence, IsItsLeastSureCharacter)
{
    const std::vector<OutputCell> cells = {Cell({{1, 1000.0f}, {2, 2000.0f}}), Cell({{1, 1000.0f}, {2, 1000.0f}}),
                                           Cell({{1, 1000.0f}})};
    // The range is half-open. Of the three cells the second is a tie with confidence one half,
    // which is the lowest and so decides the word. The range 2 to 3 holds just the cell with a
    // single candidate, which is certain, and the empty range 1 to 1 gives 0 rather than reading a
    // cell.
    EXPECT_DOUBLE_EQ(WordConfidence(cells, 0, 3), CellConfidence(cells[1]));
    EXPECT_DOUBLE_EQ(WordConfidence(cells, 2, 3), 1.0);
    EXPECT_EQ(WordConfidence(cells, 1, 1), 0.0);
}

// 中文Qt &, a paragraph break after an unrecognized cell, then 字: the words split at the space and
// where Chinese meets Latin.
OutputArea MixedArea()
{
    // A break belongs to the cell before it, so the space after t has no cell and uses no index.
    // The indices run from 0 for the first Chinese character to 6 for the last, with the
    // unrecognized cell at 5.
    OutputArea area;
    area.cells = {Cell({{0x4E2D, 1.0f}}),
                  Cell({{0x6587, 1.0f}}),
                  Cell({{'Q', 1.0f}}),
                  Cell({{'t', 1.0f}}, OutputBreak::Space),
                  Cell({{'&', 1.0f}}, OutputBreak::Line),
                  Cell({}, OutputBreak::Paragraph),
                  Cell({{0x5B57, 1.0f}})};
    return area;
}

TEST(GroupArea, SplitsParagraphsLinesAndWords)
{
    const std::vector<OutputParagraph> paragraphs = GroupArea(MixedArea());
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].nFirst, 0u);
    EXPECT_EQ(paragraphs[0].nEnd, 6u);
    ASSERT_EQ(paragraphs[0].lines.size(), 2u);
    const OutputLine& first = paragraphs[0].lines[0];
    EXPECT_EQ(first.nFirst, 0u);
    EXPECT_EQ(first.nEnd, 5u);
    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (const OutputWord& word : first.words)
        words.emplace_back(word.nFirst, word.nEnd);
    // Ends are exclusive. The cut at 2 comes from the change from Chinese to Latin with no break
    // stored there; the cut at 4 comes from the space after t.
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 2}, {2, 4}, {4, 5}};
    EXPECT_EQ(words, expected);
    ASSERT_EQ(paragraphs[0].lines[1].words.size(), 1u);
    // The unrecognized cell still makes a line and a word of its own, so no cell is lost in the
    // grouping.
    EXPECT_EQ(paragraphs[0].lines[1].nFirst, 5u);
    ASSERT_EQ(paragraphs[1].lines.size(), 1u);
    EXPECT_EQ(paragraphs[1].lines[0].nFirst, 6u);
    EXPECT_EQ(paragraphs[1].lines[0].nEnd, 7u);
    EXPECT_TRUE(GroupArea(OutputArea()).empty());
}

TEST(PageText, WritesWhatGlyraOcrWrites)
{
    OutputPage page;
    page.areas = {MixedArea(), MixedArea()};
    std::string strText;
    AppendPageText(page, strText);
    // A line break gives one newline and a paragraph break two, and the cell without candidates is
    // written as U+FFFD. The area ends with a single newline, so the second area follows without
    // an empty line between them.
    const std::string strArea = "\xE4\xB8\xAD\xE6\x96\x87Qt &\n\xEF\xBF\xBD\n\n\xE5\xAD\x97\n";
    EXPECT_EQ(strText, strArea + strArea);
}

TEST(AreaFromReading, KeepsSquaresBreaksAndCandidatesInTheImage)
{
    PageLayout layout;
    layout.bVertical = true;
    LayoutCell cell;
    // With a side of 30 this square spans -5 to 25 and is cut at the left edge; the next one spans
    // 90 to 120 and is cut at 100.
    cell.nX = -5;
    cell.nY = 10;
    cell.nSide = 30;
    layout.cells.push_back(cell);
    // The same object is changed and pushed again, so the row and the side carry over from the
    // first cell.
    cell.nX = 90;
    cell.afterBreak = LayoutBreak::Line;
    layout.cells.push_back(cell);
    cell.afterBreak = LayoutBreak::None;
    layout.cells.push_back(cell);
    std::vector<CellReading> readings(3);
    readings[0].outcome = RecognizeOutcome::Ready;
    readings[0].nearest.nCount = 2;
    readings[0].nearest.candidates[0] = Candidate{0x4E00, 1, 10.0f};
    readings[0].nearest.candidates[1] = Candidate{0x4E8C, 1, 12.0f};
    // The layout has no break after this cell, so the space found by the reading is what the
    // output cell must show. The second cell checks the other source, a line break from the
    // layout.
    readings[0].bSpaceAfter = true;
    readings[2].outcome = RecognizeOutcome::NoInk;
    const OutputArea area = AreaFromReading(layout, readings, 100, 100);
    EXPECT_TRUE(area.bVertical);
    ASSERT_EQ(area.cells.size(), 3u);
    // Clipped to the image of 100 x 100.
    EXPECT_EQ(area.cells[0].box.nLeft, 0);
    EXPECT_EQ(area.cells[0].box.nRight, 25);
    EXPECT_EQ(area.cells[0].box.nTop, 10);
    EXPECT_EQ(area.cells[0].box.nBottom, 40);
    EXPECT_EQ(area.cells[1].box.nRight, 100);
    EXPECT_EQ(area.cells[0].afterBreak, OutputBreak::Space);
    EXPECT_EQ(area.cells[1].afterBreak, OutputBreak::Line);
    EXPECT_EQ(Distances(area.cells[0]), (std::vector<float>{10.0f, 12.0f}));
    EXPECT_EQ(area.cells[0].candidates[1].wCode, 0x4E8C);
    // A square without ink stays in the area as a cell with no candidates, so output cells keep
    // the same positions as layout cells.
    EXPECT_EQ(area.cells[2].nCount, 0);
}

} // namespace
