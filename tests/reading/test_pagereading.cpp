// SPDX-License-Identifier: GPL-3.0-or-later
// The square a page's cell is recognized in: a character's own cell, a mark's ink cut close
// within its cell; what a cell's ink shows of its shape (a stem's letter, a ring); the cell's
// own ink kept for recognition.
#include "engine/ocrengine.h"
#include "image/dib.h"
#include "reading/pagereading.h"
#include "reading/pagerules.h"
#include "tests/engine/modelbuilder.h"
#include "tests/image/bmpbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

// A drawing of ink rectangles (inclusive, drawing coordinates), captured as a raster whose
// first pixel stands at image position (kRasterX, kRasterY), with a margin of paper around.
struct Rect
{
    int x0;
    int y0;
    int x1;
    int y1;
};

constexpr int kRasterX = 120;
constexpr int kRasterY = 300;
constexpr int kMargin = 3;

struct Drawing
{
    GlyphRaster raster;
    LayoutCell cell; // its ink box is the drawing's, in image pixels
};

Drawing Draw(const std::vector<Rect>& rects)
{
    int nRight = 0;
    int nBottom = 0;
    for (const Rect& r : rects)
    {
        nRight = std::max(nRight, r.x1);
        nBottom = std::max(nBottom, r.y1);
    }
    Drawing d;
    d.raster.width = nRight + 1 + 2 * kMargin;
    d.raster.height = nBottom + 1 + 2 * kMargin;
    d.raster.pixels.assign(static_cast<std::size_t>(d.raster.width) * static_cast<std::size_t>(d.raster.height), 0);
    int nInkLeft = nRight;
    int nInkTop = nBottom;
    for (const Rect& r : rects)
    {
        nInkLeft = std::min(nInkLeft, r.x0);
        nInkTop = std::min(nInkTop, r.y0);
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                d.raster.pixels[static_cast<std::size_t>(y + kMargin) * static_cast<std::size_t>(d.raster.width) +
                                static_cast<std::size_t>(x + kMargin)] = 1;
    }
    d.cell = Cell(kRasterX - 10, kRasterY - 10, d.raster.width + 20, kRasterX + kMargin + nInkLeft,
                  kRasterY + kMargin + nInkTop, kRasterX + kMargin + nRight, kRasterY + kMargin + nBottom);
    return d;
}

struct StemCase
{
    const char* name;
    std::vector<Rect> ink;
    std::uint16_t expected;
};

// At a pitch of 40: a stem is at most 13 pixels wide and at least 16 high.
constexpr int kStemPitch = 40;

std::vector<StemCase> StemCases()
{
    const Rect dot = {4, 0, 6, 2};
    return {
        {"dotted_stem_is_i", {dot, {4, 6, 6, 24}}, 'i'},
        {"i_with_serifs_both_ways", {dot, {2, 6, 6, 7}, {4, 6, 6, 24}, {1, 23, 9, 24}}, 'i'},
        {"foot_hooking_left_is_j", {{6, 0, 8, 2}, {6, 6, 8, 26}, {1, 25, 8, 26}}, 'j'},
        {"hooked_stem_without_dot_is_J", {{6, 0, 8, 19}, {1, 18, 8, 19}}, 'J'},
        {"plain_stem_without_dot", {{4, 0, 6, 22}}, 0},
        // AR PL UMing's J: a serif on top and a hook whose ball rises beside the stem into its
        // middle third. A bowl beside a stem that rises higher (a) is no J, nor is a stem with
        // a speck beside it that ends straight (a 4 whose slant a scan lost).
        {"J_whose_hook_rises_beside_the_stem", {{3, 0, 11, 1}, {7, 0, 9, 22}, {3, 22, 8, 23}, {1, 14, 3, 21}}, 'J'},
        {"a_bowl_beside_its_stem", {{2, 0, 8, 1}, {7, 0, 9, 23}, {1, 11, 8, 12}, {1, 11, 3, 23}, {1, 22, 8, 23}}, 0},
        {"stem_with_a_speck_beside_it", {{7, 0, 9, 23}, {1, 15, 2, 18}}, 0},
        // A 1 with its flag and a foot serif both ways reaches left at the foot, but right too.
        {"one_with_flag_and_foot", {{4, 0, 6, 21}, {1, 1, 3, 3}, {1, 20, 9, 21}}, 0},
        {"one_with_flag", {{4, 0, 6, 21}, {1, 1, 3, 3}}, 0},
        // A bracket's foot hooks like a J's, but its ends stand beside its middle.
        {"closing_bracket", {{0, 0, 2, 3}, {2, 4, 4, 6}, {4, 7, 6, 16}, {2, 17, 4, 20}, {0, 21, 2, 23}}, 0},
        {"opening_bracket", {{4, 0, 6, 3}, {2, 4, 4, 6}, {0, 7, 2, 16}, {2, 17, 4, 20}, {4, 21, 6, 23}}, 0},
        {"colon_short", {dot, {4, 9, 6, 11}}, 0},
        {"colon_tall_enough_lower_part_small", {dot, {4, 13, 6, 15}}, 0},
        {"semicolon_lower_part_short", {dot, {5, 13, 6, 19}}, 0},
        {"exclamation_dot_below", {{4, 0, 6, 17}, {4, 21, 6, 23}}, 0},
        {"dotted_stem_too_short", {dot, {4, 5, 6, 14}}, 0},
        {"broken_stem", {dot, {4, 6, 6, 14}, {4, 17, 6, 24}}, 0},
        {"stem_broken_above_its_foot", {dot, {4, 6, 6, 20}, {4, 22, 6, 24}}, 0},
        // A stroke broken in two, its upper piece too long for a dot.
        {"stroke_broken_near_its_middle", {{4, 0, 6, 9}, {4, 12, 6, 24}}, 0},
        {"thick_block_under_dot", {{3, 0, 6, 2}, {0, 6, 9, 22}}, 0},
        // 0.45 of the pitch (a J's hook reaches that far): 18 pixels wide is narrow enough, 19
        // is not.
        {"i_foot_18_wide", {{7, 0, 9, 2}, {7, 6, 9, 24}, {0, 23, 17, 24}}, 'i'},
        {"i_foot_19_wide", {{7, 0, 9, 2}, {7, 6, 9, 24}, {0, 23, 18, 24}}, 0},
    };
}

class StemLetterTest : public testing::TestWithParam<StemCase>
{
};

TEST_P(StemLetterTest, ReadsTheStemsLetter)
{
    const StemCase& c = GetParam();
    const Drawing d = Draw(c.ink);
    EXPECT_EQ(StemLetter(d.raster, kRasterX, kRasterY, d.cell, kStemPitch), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StemLetterTest, testing::ValuesIn(StemCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StemLetter, ReadsOnlyTheCellsInkWithinTheRaster)
{
    const Drawing i = Draw({{4, 0, 6, 2}, {4, 6, 6, 24}});
    // A neighbour's stroke in the raster beside the ink box does not widen the i.
    Drawing beside = i;
    GlyphRaster& raster = beside.raster;
    const int nWide = raster.width + 20;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(nWide) * static_cast<std::size_t>(raster.height), 0);
    for (int y = 0; y < raster.height; ++y)
    {
        for (int x = 0; x < raster.width; ++x)
            pixels[static_cast<std::size_t>(y * nWide + x)] =
                raster.pixels[static_cast<std::size_t>(y * raster.width + x)];
        pixels[static_cast<std::size_t>(y * nWide + nWide - 2)] = 1;
    }
    raster.width = nWide;
    raster.pixels = pixels;
    EXPECT_EQ(StemLetter(raster, kRasterX, kRasterY, beside.cell, kStemPitch), 'i');

    // An ink box reaching out of the raster on every side is read within it.
    LayoutCell outside = i.cell;
    outside.nInkLeft = kRasterX - 5;
    outside.nInkTop = kRasterY - 8;
    outside.nInkRight = kRasterX + i.raster.width + 4;
    outside.nInkBottom = kRasterY + i.raster.height + 30;
    EXPECT_EQ(StemLetter(i.raster, kRasterX, kRasterY, outside, kStemPitch), 'i');
    // Wholly outside it, to any side: nothing to read.
    const int nW = i.raster.width;
    const int nH = i.raster.height;
    for (const Rect& box : {Rect{kRasterX - 30, kRasterY, kRasterX - 20, kRasterY + nH - 1},
                            Rect{kRasterX + nW, kRasterY, kRasterX + nW + 10, kRasterY + nH - 1},
                            Rect{kRasterX, kRasterY - 60, kRasterX + nW - 1, kRasterY - 1},
                            Rect{kRasterX, kRasterY + nH, kRasterX + nW - 1, kRasterY + nH + 40}})
    {
        LayoutCell cell = i.cell;
        cell.nInkLeft = box.x0;
        cell.nInkTop = box.y0;
        cell.nInkRight = box.x1;
        cell.nInkBottom = box.y1;
        EXPECT_EQ(StemLetter(i.raster, kRasterX, kRasterY, cell, kStemPitch), 0) << box.x0 << "," << box.y0;
    }
    // No pitch, an empty raster.
    EXPECT_EQ(StemLetter(i.raster, kRasterX, kRasterY, i.cell, 0), 0);
    EXPECT_EQ(StemLetter(GlyphRaster{}, kRasterX, kRasterY, i.cell, kStemPitch), 0);
}

TEST(StemLetter, ABoxWithoutInkInTheRasterIsNoLetter)
{
    // The capture's own threshold may leave a faint cell's box blank, or the box's ink may lie
    // where the raster does not reach: tall and narrow enough for a stem, it holds none.
    const Drawing i = Draw({{4, 0, 6, 2}, {4, 6, 6, 24}});
    GlyphRaster blank = i.raster;
    std::fill(blank.pixels.begin(), blank.pixels.end(), std::uint8_t{0});
    EXPECT_EQ(StemLetter(blank, kRasterX, kRasterY, i.cell, kStemPitch), 0);
    LayoutCell margin = i.cell;
    margin.nInkLeft = kRasterX;
    margin.nInkRight = kRasterX + kMargin - 1;
    EXPECT_EQ(StemLetter(i.raster, kRasterX, kRasterY, margin, kStemPitch), 0);
}

struct PaperCase
{
    const char* name;
    std::vector<Rect> ink;
    bool expected;
};

std::vector<PaperCase> PaperCases()
{
    return {
        {"square_ring", {{0, 0, 6, 1}, {0, 5, 6, 6}, {0, 0, 1, 6}, {5, 0, 6, 6}}, true},
        // Round: the paper in the corners of the box is outside the ring.
        {"round_ring", {{2, 0, 5, 0}, {1, 1, 6, 1}, {0, 2, 1, 5}, {6, 2, 7, 5}, {1, 6, 6, 6}, {2, 7, 5, 7}}, true},
        {"smallest_ring", {{0, 0, 2, 0}, {0, 2, 2, 2}, {0, 0, 0, 2}, {2, 0, 2, 2}}, true},
        {"filled_blob", {{0, 0, 6, 6}}, false},
        // 、: a thick stroke from the upper left down to the right.
        {"diagonal_stroke", {{0, 0, 2, 1}, {1, 2, 3, 3}, {2, 4, 4, 5}, {3, 6, 5, 7}}, false},
        {"open_c", {{0, 0, 6, 1}, {0, 5, 6, 6}, {0, 0, 1, 6}}, false},
        {"c_with_a_narrow_mouth", {{0, 0, 6, 1}, {0, 5, 6, 6}, {0, 0, 1, 6}, {5, 0, 6, 1}, {5, 4, 6, 6}}, false},
        {"two_pixels_wide", {{0, 0, 1, 6}}, false},
        {"two_pixels_high", {{0, 0, 6, 1}}, false},
    };
}

class EnclosesPaperTest : public testing::TestWithParam<PaperCase>
{
};

TEST_P(EnclosesPaperTest, TellsARingFromOtherMarks)
{
    const PaperCase& c = GetParam();
    const Drawing d = Draw(c.ink);
    EXPECT_EQ(EnclosesPaper(d.raster, kRasterX, kRasterY, d.cell), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Marks, EnclosesPaperTest, testing::ValuesIn(PaperCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnclosesPaper, LooksOnlyWithinTheInkBoxAndTheRaster)
{
    // A ring beside a blob: the blob's box closes no paper, the ring's does, and a box
    // reaching out of the raster is read within it.
    const Drawing d = Draw({{0, 0, 6, 6}, {10, 0, 16, 1}, {10, 5, 16, 6}, {10, 0, 11, 6}, {15, 0, 16, 6}});
    LayoutCell blob = d.cell;
    blob.nInkRight = kRasterX + kMargin + 6;
    EXPECT_FALSE(EnclosesPaper(d.raster, kRasterX, kRasterY, blob));
    LayoutCell ring = d.cell;
    ring.nInkLeft = kRasterX + kMargin + 10;
    EXPECT_TRUE(EnclosesPaper(d.raster, kRasterX, kRasterY, ring));
    LayoutCell beyond = ring;
    beyond.nInkRight = kRasterX + 100;
    beyond.nInkTop = kRasterY - 100;
    beyond.nInkBottom = kRasterY + 100;
    EXPECT_TRUE(EnclosesPaper(d.raster, kRasterX, kRasterY, beyond));
    LayoutCell away = ring;
    away.nInkLeft = kRasterX + 200;
    away.nInkRight = kRasterX + 210;
    EXPECT_FALSE(EnclosesPaper(d.raster, kRasterX, kRasterY, away));
}

TEST(KeepCellInk, ClearsTheRasterOutsideTheInkBox)
{
    // A raster of ink at (50, 70); the boxes in image pixels, inside it, across its edges and
    // beside it.
    constexpr int nX = 50;
    constexpr int nY = 70;
    constexpr int nWidth = 10;
    constexpr int nHeight = 8;
    const Rect boxes[] = {
        {53, 72, 56, 74}, // inside
        {45, 65, 52, 71}, // over the upper left corner
        {58, 75, 70, 90}, // over the lower right corner
        {20, 72, 40, 74}, // left of it
        {53, 70, 53, 77}, // one column
    };
    for (const Rect& box : boxes)
    {
        SCOPED_TRACE(testing::Message() << box.x0 << "," << box.y0 << " " << box.x1 << "," << box.y1);
        GlyphRaster raster;
        raster.width = nWidth;
        raster.height = nHeight;
        raster.pixels.assign(static_cast<std::size_t>(nWidth * nHeight), 1);
        KeepCellInk(raster, nX, nY, Cell(0, 0, 100, box.x0, box.y0, box.x1, box.y1));
        ASSERT_EQ(raster.width, nWidth);
        ASSERT_EQ(raster.height, nHeight);
        ASSERT_EQ(raster.pixels.size(), static_cast<std::size_t>(nWidth * nHeight));
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
            {
                const bool bInside = nX + x >= box.x0 && nX + x <= box.x1 && nY + y >= box.y0 && nY + y <= box.y1;
                EXPECT_EQ(raster.pixels[static_cast<std::size_t>(y * nWidth + x)], bInside ? 1 : 0) << x << "," << y;
            }
    }
}

struct GrowCase
{
    const char* name;
    int nWidth;
    int nHeight;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
};

class GrowInkTest : public testing::TestWithParam<GrowCase>
{
};

TEST_P(GrowInkTest, WidensTheInkRightAndDown)
{
    const GrowCase& c = GetParam();
    GlyphRaster raster;
    raster.width = c.nWidth;
    raster.height = c.nHeight;
    raster.pixels = c.before;
    GrowInk(raster);
    EXPECT_EQ(raster.width, c.nWidth);
    EXPECT_EQ(raster.height, c.nHeight);
    EXPECT_EQ(raster.pixels, c.after);
}

const GrowCase kGrowCases[] = {
    {"a_dot_becomes_a_square", 4, 3, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0}},
    {"a_diagonal_joins_up", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 1, 1, 1, 0, 1, 1}},
    {"the_last_corner_stays_within", 3, 2, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}},
    {"paper_stays_paper", 2, 2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"a_raster_short_of_its_size_is_left", 3, 3, {1, 0, 0}, {1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(GrowInk, GrowInkTest, testing::ValuesIn(kGrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Through ReadCells with the shipped model: a 口 drawn in one cell of a page, and the same page
// with something in the cell's square that the layout left out of the cell's ink. The cells are
// read with the rules of reading and without the page's context, which would reorder them.
constexpr unsigned kReadingRules = PageRulesOf(PageRuleStage::Reading);

struct StrayCase
{
    const char* name;
    Rect stray; // image pixels, inside the square, outside the ink box
};

constexpr int kCellX = 20;
constexpr int kCellY = 20;
constexpr int kCellSide = 40;
constexpr Rect kMouthInk = {26, 26, 53, 52};

const StrayCase kStrayCases[] = {
    {"grain_in_the_corner", {22, 22, 23, 23}},
    {"neighbours_edge", {57, 28, 59, 50}},
};

// The page at 8 or 1 bits, black ink on white paper.
void DrawPage(CDib& dib, int nBitCount, const std::vector<Rect>& ink)
{
    CBmpBuilder bmp(80, 80, static_cast<std::uint16_t>(nBitCount));
    const std::uint32_t nPaper = nBitCount == 1 ? 1 : 255;
    bmp.Colors(nBitCount == 1 ? std::vector<std::uint32_t>{0x000000, 0xFFFFFF} : GreyRamp()).Fill(nPaper);
    for (const Rect& r : ink)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                bmp.Pixel(x, y, 0);
    const std::vector<std::uint8_t> file = bmp.File();
    CMemoryDibStream stream(file.data(), file.size());
    ASSERT_TRUE(dib.Read(stream));
}

std::vector<Rect> Mouth()
{
    const Rect& b = kMouthInk;
    return {{b.x0, b.y0, b.x1, b.y0 + 2},
            {b.x0, b.y1 - 2, b.x1, b.y1},
            {b.x0, b.y0, b.x0 + 2, b.y1},
            {b.x1 - 2, b.y0, b.x1, b.y1}};
}

// The ranking bit for bit: codes, flags and distances.
std::vector<std::array<std::uint32_t, 3>> Bits(const Candidate* pCandidates, int nCount)
{
    std::vector<std::array<std::uint32_t, 3>> bits;
    for (int j = 0; j < nCount; ++j)
        bits.push_back({pCandidates[j].code, static_cast<std::uint32_t>(pCandidates[j].flags),
                        std::bit_cast<std::uint32_t>(pCandidates[j].distance)});
    return bits;
}

class ReadCellsShippedModel : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pEngine = new COcrEngine;
        const std::filesystem::path model = GLYRA_MODEL_DIR;
        if (s_pEngine->LoadModel((model / "matrix.dat").string().c_str(), (model / "param.dat").string().c_str()) == 0)
        {
            delete s_pEngine;
            s_pEngine = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pEngine;
        s_pEngine = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_pEngine, nullptr) << "the shipped model did not load from " << GLYRA_MODEL_DIR;
        // Recognition writes temp.raw to the current folder.
        m_oldDir = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() /
                ("glyra-pagereading-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(m_dir);
        std::filesystem::current_path(m_dir);
        m_layout.nPitch = kCellSide;
        m_layout.nLines = 1;
        m_layout.cells = {Cell(kCellX, kCellY, kCellSide, kMouthInk.x0, kMouthInk.y0, kMouthInk.x1, kMouthInk.y1)};
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_oldDir);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::vector<std::array<std::uint32_t, 3>> ReadPage(CDib& dib)
    {
        GreyLevels greyLevels{};
        ComputeGreyLevels(dib, greyLevels, false);
        std::vector<CellReading> readings;
        ReadCells(*s_pEngine, dib, greyLevels, m_layout, 1, readings, kReadingRules);
        EXPECT_EQ(readings.size(), 1u);
        if (readings.size() != 1 || readings[0].outcome != RecognizeOutcome::Ready)
            return {};
        return Bits(readings[0].nearest.candidates.data(), readings[0].nearest.nCount);
    }

    // The square as a click on it captures it, everything in it kept.
    std::vector<std::array<std::uint32_t, 3>> ClickSquare(CDib& dib)
    {
        GreyLevels greyLevels{};
        ComputeGreyLevels(dib, greyLevels, false);
        GlyphRaster raster;
        SquareRanking ranking;
        EXPECT_EQ(RecognizeSquare(*s_pEngine, dib, greyLevels, kCellX, kCellY, kCellSide, 1, raster, ranking),
                  RecognizeOutcome::Ready);
        return Bits(ranking.pCandidates, std::min(ranking.nCount, kNearestCandidates));
    }

    // A model of two characters that every glyph is as near to as to the other (a matrix of
    // zeros projects every glyph to the origin), as the model of thin strokes.
    bool LoadThinModel(COcrEngine& thin)
    {
        const std::filesystem::path dir = m_dir / "thin";
        std::filesystem::create_directories(dir);
        testmodel::WriteModel(dir, {}, {{0x4E03, 3, {3.0f}}, {0x4E01, 3, {1.0f}}});
        return thin.LoadModel((dir / "matrix.dat").string().c_str(), (dir / "param.dat").string().c_str()) != 0;
    }

    static COcrEngine* s_pEngine;
    std::filesystem::path m_oldDir;
    std::filesystem::path m_dir;
    PageLayout m_layout;
};

COcrEngine* ReadCellsShippedModel::s_pEngine = nullptr;

// The same page with each case's stray ink.
class StrayInkShippedModel : public ReadCellsShippedModel, public testing::WithParamInterface<StrayCase>
{
};

// The 口 at nBitCount bits, alone and with the case's stray ink in its square.
void DrawCleanAndStray(int nBitCount, const Rect& stray, CDib& clean, CDib& withStray)
{
    std::vector<Rect> ink = Mouth();
    DrawPage(clean, nBitCount, ink);
    ink.push_back(stray);
    DrawPage(withStray, nBitCount, ink);
}

TEST_P(StrayInkShippedModel, AGreyPageReadsTheCellsOwnInk)
{
    CDib clean;
    CDib stray;
    DrawCleanAndStray(8, GetParam().stray, clean, stray);
    const auto expected = ReadPage(clean);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kNearestCandidates));
    // Kept in the square, the stray ink changes the ranking; cleared, it does not.
    EXPECT_NE(ClickSquare(stray), expected);
    EXPECT_EQ(ReadPage(stray), expected);
}

TEST_P(StrayInkShippedModel, ABilevelPageKeepsItsPixels)
{
    CDib clean;
    CDib stray;
    DrawCleanAndStray(1, GetParam().stray, clean, stray);
    const auto withStray = ReadPage(stray);
    ASSERT_EQ(withStray.size(), static_cast<std::size_t>(kNearestCandidates));
    EXPECT_EQ(withStray, ClickSquare(stray));
    EXPECT_NE(withStray, ReadPage(clean));
}

// Three upright strokes across the 口's ink box, nStroke pixels wide.
std::vector<Rect> Strokes(int nStroke)
{
    const Rect& b = kMouthInk;
    std::vector<Rect> strokes;
    for (const int x : {b.x0, (b.x0 + b.x1) / 2, b.x1 - nStroke + 1})
        strokes.push_back({x, b.y0, x + nStroke - 1, b.y1});
    return strokes;
}

TEST_F(ReadCellsShippedModel, MeanInkRunIsTheStrokesWidth)
{
    for (const int nStroke : {1, 2, 3})
    {
        CDib dib;
        DrawPage(dib, 1, Strokes(nStroke));
        GreyLevels greyLevels{};
        ComputeGreyLevels(dib, greyLevels, false);
        EXPECT_DOUBLE_EQ(MeanInkRun(dib, greyLevels, m_layout), nStroke);
    }
    CDib blank;
    DrawPage(blank, 1, {});
    GreyLevels greyLevels{};
    ComputeGreyLevels(blank, greyLevels, false);
    EXPECT_EQ(MeanInkRun(blank, greyLevels, m_layout), 0.0);
}

// A 口 of hairlines a light scan broke into dots, which a pixel more joins.
std::vector<Rect> BrokenMouth()
{
    std::vector<Rect> broken;
    const Rect& b = kMouthInk;
    for (int k = 0; b.x0 + 2 * k <= b.x1; ++k)
    {
        const int x = b.x0 + 2 * k;
        broken.push_back({x, b.y0, x, b.y0});
        broken.push_back({x, b.y1, x, b.y1});
    }
    for (int k = 0; b.y0 + 2 * k <= b.y1; ++k)
    {
        const int y = b.y0 + 2 * k;
        broken.push_back({b.x0, y, b.x0, y});
        broken.push_back({b.x1, y, b.x1, y});
    }
    return broken;
}

TEST_F(ReadCellsShippedModel, ABilevelCellIsReadAsScannedOrGrownWhicheverIsNearer)
{
    // On a page of thin strokes each cell takes the ranking of its ink as scanned or grown by a
    // pixel, whichever comes nearer a prototype: strokes of one to three pixels, a 口, and one
    // a light scan broke.
    int nGrown = 0;
    int nScanned = 0;
    for (const std::vector<Rect>& ink : {Strokes(1), Strokes(2), Strokes(3), Mouth(), BrokenMouth()})
    {
        SCOPED_TRACE(nGrown + nScanned);
        CDib dib;
        DrawPage(dib, 1, ink);
        GreyLevels greyLevels{};
        ComputeGreyLevels(dib, greyLevels, false);
        std::array<std::array<Candidate, kNearestCandidates>, 2> top{};
        std::array<int, 2> counts{};
        for (int nGrow = 0; nGrow < 2; ++nGrow)
        {
            GlyphRaster raster;
            ASSERT_EQ(CaptureSquare(dib, greyLevels, kCellX, kCellY, kCellSide, raster), RecognizeOutcome::Ready);
            if (nGrow == 1)
                GrowInk(raster);
            ASSERT_NE(s_pEngine->RecognizeNearest(raster.pixels.data(), raster.width, raster.height, 1,
                                                  kNearestCandidates, top[nGrow].data(), &counts[nGrow]),
                      0);
        }
        // Strokes two pixels wide or more are read as scanned.
        const bool bThin = MeanInkRun(dib, greyLevels, m_layout) < kThinStrokeRun;
        const int nNearer = bThin && top[1][0].distance < top[0][0].distance ? 1 : 0;
        (nNearer == 1 ? nGrown : nScanned) += 1;
        EXPECT_EQ(ReadPage(dib), Bits(top[nNearer].data(), counts[nNearer]));
    }
    EXPECT_GT(nGrown, 0);
    EXPECT_GT(nScanned, 0);
}

TEST_F(ReadCellsShippedModel, AVacantCellIsReadAsTheMarksALightScanLoses)
{
    CDib dib;
    DrawPage(dib, 1, Mouth());
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, false);
    const auto alone = ReadPage(dib);
    const double dRun = MeanInkRun(dib, greyLevels, m_layout);
    // Over the 口's own square, so that ranking it would not give the marks.
    LayoutCell vacant = m_layout.cells[0];
    vacant.nInkRight = vacant.nInkLeft - 1;
    vacant.nInkBottom = vacant.nInkTop - 1;
    vacant.bVacant = true;
    m_layout.cells.push_back(vacant);
    std::vector<CellReading> readings;
    ReadCells(*s_pEngine, dib, greyLevels, m_layout, 1, readings);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(Bits(readings[0].nearest.candidates.data(), readings[0].nearest.nCount), alone);
    ASSERT_EQ(readings[1].outcome, RecognizeOutcome::Ready);
    ASSERT_EQ(readings[1].nearest.nCount, 3);
    const std::uint16_t marks[] = {0x3002, 0xFF0C, 0x3001};
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_EQ(readings[1].nearest.candidates[static_cast<std::size_t>(j)].code, marks[j]);
        EXPECT_TRUE(std::isinf(readings[1].nearest.candidates[static_cast<std::size_t>(j)].distance));
    }
    // Its square's ink is its neighbour's, and does not count for the strokes' width.
    vacant.nInkRight = vacant.nX + vacant.nSide - 1;
    vacant.nInkBottom = vacant.nY + vacant.nSide - 1;
    m_layout.cells.back() = vacant;
    EXPECT_EQ(MeanInkRun(dib, greyLevels, m_layout), dRun);
}

TEST_F(ReadCellsShippedModel, AThinPageIsRankedWithTheModelOfThinStrokes)
{
    COcrEngine thin;
    ASSERT_TRUE(LoadThinModel(thin));
    const std::vector<std::array<std::uint32_t, 3>> thinRanking = {{0x4E01, 3, std::bit_cast<std::uint32_t>(1.0f)},
                                                                   {0x4E03, 3, std::bit_cast<std::uint32_t>(9.0f)}};
    for (const int nStroke : {1, 3})
        for (const int nBitCount : {1, 8})
        {
            SCOPED_TRACE(testing::Message() << nStroke << "-pixel strokes at " << nBitCount << " bits");
            CDib dib;
            DrawPage(dib, nBitCount, Strokes(nStroke));
            const auto alone = ReadPage(dib);
            GreyLevels greyLevels{};
            ComputeGreyLevels(dib, greyLevels, false);
            std::vector<CellReading> readings;
            ReadCells(*s_pEngine, dib, greyLevels, m_layout, 1, readings, kReadingRules, nullptr, &thin);
            ASSERT_EQ(readings.size(), 1u);
            const auto read = Bits(readings[0].nearest.candidates.data(), readings[0].nearest.nCount);
            // Only a 1-bit page of thin strokes; the others as without the model.
            if (nStroke == 1 && nBitCount == 1)
                EXPECT_EQ(read, thinRanking);
            else
                EXPECT_EQ(read, alone);
        }
    // An engine without a model is passed over.
    COcrEngine unloaded;
    CDib dib;
    DrawPage(dib, 1, Strokes(1));
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, false);
    std::vector<CellReading> readings;
    ReadCells(*s_pEngine, dib, greyLevels, m_layout, 1, readings, kReadingRules, nullptr, &unloaded);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(Bits(readings[0].nearest.candidates.data(), readings[0].nearest.nCount), ReadPage(dib));
}

TEST_F(ReadCellsShippedModel, EachRuleOfReadingSwitchedOffAloneReadsAsWithoutIt)
{
    // The pages of the tests above, each read with the rules of reading and without the one
    // named. Without it the cell reads as a click on its whole square captures and ranks it (a
    // vacant cell as any other), or, for the model of thin strokes, as without that model.
    const Rect dot = {36, 36, 43, 43};
    std::vector<Rect> strayEdge = Mouth();
    strayEdge.push_back(kStrayCases[1].stray);
    struct OffCase
    {
        const char* pszRule;
        int nBitCount;
        std::vector<Rect> ink;
        Rect cellInk;
        bool bVacant; // the cell is vacant, its square the 口's
    };
    const OffCase cases[] = {
        {"thin-model", 1, Strokes(1), kMouthInk, false},
        // A mark, with the grain of the paper in its cell's corner.
        {"close-square", 1, {dot, kStrayCases[0].stray}, dot, false},
        {"cell-ink", 8, strayEdge, kMouthInk, false},
        {"grown-ink", 1, BrokenMouth(), kMouthInk, false},
        {"vacant-cells", 1, Mouth(), kMouthInk, true},
    };
    COcrEngine thin;
    ASSERT_TRUE(LoadThinModel(thin));
    for (const OffCase& c : cases)
    {
        SCOPED_TRACE(c.pszRule);
        unsigned rule = 0;
        std::string strUnknown;
        ASSERT_TRUE(ParsePageRules(c.pszRule, rule, strUnknown));
        CDib dib;
        DrawPage(dib, c.nBitCount, c.ink);
        GreyLevels greyLevels{};
        ComputeGreyLevels(dib, greyLevels, false);
        m_layout.cells[0] = Cell(kCellX, kCellY, kCellSide, c.cellInk.x0, c.cellInk.y0, c.cellInk.x1, c.cellInk.y1);
        if (c.bVacant)
        {
            m_layout.cells[0].nInkRight = m_layout.cells[0].nInkLeft - 1;
            m_layout.cells[0].nInkBottom = m_layout.cells[0].nInkTop - 1;
            m_layout.cells[0].bVacant = true;
        }
        COcrEngine* pThin = rule == kReadingThinModel ? &thin : nullptr;
        std::array<std::vector<std::array<std::uint32_t, 3>>, 2> read;
        for (const bool bOff : {false, true})
        {
            std::vector<CellReading> readings;
            ReadCells(*s_pEngine, dib, greyLevels, m_layout, 1, readings, kReadingRules & ~(bOff ? rule : 0u), nullptr,
                      pThin);
            ASSERT_EQ(readings.size(), 1u);
            read[bOff ? 1 : 0] = Bits(readings[0].nearest.candidates.data(), readings[0].nearest.nCount);
        }
        std::vector<std::array<std::uint32_t, 3>> without = ClickSquare(dib);
        if (pThin != nullptr)
        {
            std::vector<CellReading> readings;
            ReadCells(*s_pEngine, dib, greyLevels, m_layout, 1, readings, kReadingRules);
            without = Bits(readings[0].nearest.candidates.data(), readings[0].nearest.nCount);
        }
        EXPECT_NE(read[0], read[1]);
        EXPECT_EQ(read[1], without);
    }
}

INSTANTIATE_TEST_SUITE_P(Stray, StrayInkShippedModel, testing::ValuesIn(kStrayCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
