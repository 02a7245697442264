// The square a page's cell is recognized in: a character's own cell, a mark's ink cut close
// within its cell.
#include "imageview/pagereading.h"

#include <gtest/gtest.h>

namespace {

struct SquareCase
{
    const char* name;
    LayoutCell cell;
    int nPitch;
    LayoutSquare expected;
};

LayoutCell Cell(int nX, int nY, int nSide, int nInkLeft, int nInkTop, int nInkRight, int nInkBottom)
{
    LayoutCell cell;
    cell.nX = nX;
    cell.nY = nY;
    cell.nSide = nSide;
    cell.nInkLeft = nInkLeft;
    cell.nInkTop = nInkTop;
    cell.nInkRight = nInkRight;
    cell.nInkBottom = nInkBottom;
    return cell;
}

const SquareCase kCases[] = {
    {"hanzi_keeps_its_cell", Cell(100, 200, 40, 103, 202, 136, 237), 40, {100, 200, 40}},
    // 8 pixels of ink, a margin of 2 on each side, centred on the ink.
    {"comma_cut_close", Cell(100, 200, 40, 104, 228, 109, 235), 40, {101, 226, 12}},
    // Centred it would reach out of the cell to the left and below: it stays inside.
    {"mark_in_the_corner_stays_in_its_cell", Cell(100, 200, 40, 100, 233, 105, 239), 40, {100, 229, 11}},
    {"just_under_the_limit", Cell(0, 0, 40, 10, 10, 26, 20), 40, {8, 5, 21}},
    {"at_the_limit", Cell(0, 0, 40, 10, 10, 27, 20), 40, {0, 0, 40}},
    {"no_pitch", Cell(0, 0, 40, 10, 10, 12, 12), 0, {0, 0, 40}},
    {"no_ink", Cell(0, 0, 40, 10, 10, 9, 9), 40, {0, 0, 40}},
};

class RecognitionSquareTest : public testing::TestWithParam<SquareCase>
{
};

TEST_P(RecognitionSquareTest, IsTheCellsOrCloseAroundAMark)
{
    const SquareCase& c = GetParam();
    const LayoutSquare square = RecognitionSquare(c.cell, c.nPitch);
    EXPECT_EQ(square.nX, c.expected.nX);
    EXPECT_EQ(square.nY, c.expected.nY);
    EXPECT_EQ(square.nSide, c.expected.nSide);
    // Whatever it is, it lies within the cell and holds the ink.
    EXPECT_GE(square.nX, c.cell.nX);
    EXPECT_GE(square.nY, c.cell.nY);
    EXPECT_LE(square.nX + square.nSide, c.cell.nX + c.cell.nSide);
    EXPECT_LE(square.nY + square.nSide, c.cell.nY + c.cell.nSide);
    if (c.cell.nInkRight >= c.cell.nInkLeft)
    {
        EXPECT_LE(square.nX, c.cell.nInkLeft);
        EXPECT_GE(square.nX + square.nSide, c.cell.nInkRight + 1);
        EXPECT_LE(square.nY, c.cell.nInkTop);
        EXPECT_GE(square.nY + square.nSide, c.cell.nInkBottom + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, RecognitionSquareTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
