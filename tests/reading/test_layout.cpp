// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"
#include "reading/layout.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/messagesink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 24;  // the drawn characters' em
constexpr int kPitch = 30; // their cell
constexpr int kMargin = 30;

// A grey page to draw test characters on, 255 paper.
class CCanvas
{
public:
    CCanvas(int nWidth, int nHeight, int nPaper = 255)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_grey(static_cast<std::size_t>(nWidth) * nHeight, nPaper)
    {}

    void Fill(int x, int y, int w, int h, int nLevel = 0)
    {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                if (xx >= 0 && yy >= 0 && xx < m_nWidth && yy < m_nHeight)
                    m_grey[static_cast<std::size_t>(yy) * m_nWidth + xx] = nLevel;
    }

    // One test character with its em box at (x, y):
    //   O  a frame with a bar (one piece)      |  three bars, like 川
    //   s  a stroke with two dots, like 小     c  two halves, a left-right compound
    //   ,  a low mark, like a comma            W  a solid block as wide as two characters
    //   8  a digit: narrow, shorter than a character, on the baseline
    //   l  what a light scan leaves of a character: its left stroke
    void Glyph(char ch, int x, int y, int nInk = 0)
    {
        switch (ch)
        {
        case 'O':
            Fill(x + 1, y + 1, kSize - 2, 3, nInk);
            Fill(x + 1, y + kSize - 4, kSize - 2, 3, nInk);
            Fill(x + 1, y + 1, 3, kSize - 2, nInk);
            Fill(x + kSize - 4, y + 1, 3, kSize - 2, nInk);
            Fill(x + 1, y + kSize / 2, kSize - 2, 2, nInk);
            break;
        case '|':
            for (int k = 0; k < 3; ++k)
                Fill(x + 2 + 9 * k, y + 1, 3, kSize - 2, nInk);
            break;
        case 's':
            Fill(x + 11, y + 1, 3, kSize - 2, nInk);
            Fill(x + 3, y + 10, 4, 4, nInk);
            Fill(x + 17, y + 10, 4, 4, nInk);
            break;
        case 'c':
            Fill(x + 1, y + 1, 9, kSize - 2, nInk);
            Fill(x + 13, y + 3, 10, kSize - 6, nInk);
            break;
        case ',': Fill(x + 3, y + kSize - 7, 4, 6, nInk); break;
        case 'l': Fill(x + 1, y + 1, 4, kSize - 2, nInk); break;
        case '8':
            Fill(x + 1, y + 6, 10, 2, nInk);
            Fill(x + 1, y + 13, 10, 2, nInk);
            Fill(x + 1, y + 20, 10, 2, nInk);
            Fill(x + 1, y + 6, 2, 16, nInk);
            Fill(x + 9, y + 6, 2, 16, nInk);
            break;
        case 'W': Fill(x + 1, y + 1, kPitch + kSize - 2, kSize - 2, nInk); break;
        default: break;
        }
    }

    // Multiplies every level by a factor that falls from left to right: light that is uneven.
    void Shade(double dLeft, double dRight)
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
            {
                int& g = m_grey[static_cast<std::size_t>(y) * m_nWidth + x];
                const double f = dLeft + (dRight - dLeft) * x / std::max(1, m_nWidth - 1);
                g = static_cast<int>(std::lround(g * f));
            }
    }

    CBmpBuilder Bmp(std::uint16_t nBits) const
    {
        CBmpBuilder bmp(m_nWidth, m_nHeight, nBits);
        if (nBits == 8)
            bmp.Colors(GreyRamp());
        else if (nBits == 1)
            bmp.Colors({0, 0xFFFFFF});
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
            {
                const auto g = static_cast<std::uint32_t>(m_grey[static_cast<std::size_t>(y) * m_nWidth + x]);
                bmp.Pixel(x, y, nBits == 8 ? g : nBits == 1 ? (g < 128 ? 0 : 1) : g * 0x010101u);
            }
        return bmp;
    }

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<int> m_grey;
};

struct CLoadedPage
{
    explicit CLoadedPage(const CBmpBuilder& builder)
    {
        const std::vector<std::uint8_t> file = builder.File();
        CMemoryDibStream stream(file.data(), file.size());
        bLoaded = dib.Read(stream);
        ComputeGreyLevels(dib, greyLevels, true);
        ComputeGreyLevels(dib, greyLevels, false);
    }

    explicit CLoadedPage(std::istream& file)
    {
        bLoaded = dib.Read(file);
        ComputeGreyLevels(dib, greyLevels, true);
        ComputeGreyLevels(dib, greyLevels, false);
    }

    LayoutOutcome Find(const LayoutOptions& options = {}, const LayoutBlock* pBlock = nullptr)
    {
        return FindPageLayout(dib, greyLevels, pBlock, options, layout);
    }

    CMessageRecorder recorder;
    CDib dib;
    GreyLevels greyLevels{};
    PageLayout layout;
    bool bLoaded = false;
};

// Where a character was drawn: its cell.
struct Expected
{
    int x;
    int y;
    LayoutBreak afterBreak;
    bool bVacant = false;
};

double Overlap(const LayoutCell& cell, const Expected& e)
{
    const int ix = std::max(0, std::min(cell.nX + cell.nSide, e.x + kPitch) - std::max(cell.nX, e.x));
    const int iy = std::max(0, std::min(cell.nY + cell.nSide, e.y + kPitch) - std::max(cell.nY, e.y));
    const double dInter = static_cast<double>(ix) * iy;
    return dInter / (static_cast<double>(cell.nSide) * cell.nSide + kPitch * kPitch - dInter);
}

// Draws horizontal lines of text on the grid, a space leaving its cell empty, and returns the
// cells in reading order; a line ending in '/' ends a paragraph. '_' is a mark a scan lost:
// its cell is left empty but expected, vacant.
std::vector<Expected> DrawLines(CCanvas& canvas, const std::vector<std::string>& lines, int nInk = 0)
{
    std::vector<Expected> cells;
    for (std::size_t row = 0; row < lines.size(); ++row)
    {
        const int y = kMargin + static_cast<int>(row) * kPitch;
        for (std::size_t col = 0; col < lines[row].size(); ++col)
        {
            const char ch = lines[row][col];
            if (ch == ' ' || ch == '/')
                continue;
            const int x = kMargin + static_cast<int>(col) * kPitch;
            if (ch == '_')
            {
                cells.push_back({x, y, LayoutBreak::None, true});
                continue;
            }
            canvas.Glyph(ch, x + (kPitch - kSize) / 2, y + (kPitch - kSize) / 2, nInk);
            cells.push_back({x, y, LayoutBreak::None});
        }
        cells.back().afterBreak =
            !lines[row].empty() && lines[row].back() == '/' ? LayoutBreak::Paragraph : LayoutBreak::Line;
    }
    cells.back().afterBreak = LayoutBreak::None;
    return cells;
}

void ExpectCells(const PageLayout& layout, const std::vector<Expected>& expected)
{
    ASSERT_EQ(layout.cells.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        const LayoutCell& cell = layout.cells[i];
        EXPECT_GE(Overlap(cell, expected[i]), 0.7) << cell.nX << "," << cell.nY << "," << cell.nSide;
        // The square takes in all of the cell's ink.
        EXPECT_LE(cell.nX, cell.nInkLeft);
        EXPECT_LE(cell.nY, cell.nInkTop);
        EXPECT_GE(cell.nX + cell.nSide - 1, cell.nInkRight);
        EXPECT_GE(cell.nY + cell.nSide - 1, cell.nInkBottom);
        EXPECT_EQ(cell.afterBreak, expected[i].afterBreak);
        EXPECT_EQ(cell.bVacant, expected[i].bVacant);
    }
}

const std::vector<std::string> kText = {
    "OO|sO,cOOsO|O,OO",
    "Oc,O|OsO,O/",
    "OOsO|cO,OOOcO|OO",
    "O|O,",
};

class LayoutDepth : public testing::TestWithParam<int>
{
};

TEST_P(LayoutDepth, FindsEveryCharacterOfTheGridInReadingOrder)
{
    CCanvas canvas(2 * kMargin + 16 * kPitch, 2 * kMargin + 4 * kPitch);
    const std::vector<Expected> expected = DrawLines(canvas, kText, 40);
    CLoadedPage page(canvas.Bmp(static_cast<std::uint16_t>(GetParam())));
    ASSERT_TRUE(page.bLoaded);
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    EXPECT_FALSE(page.layout.bVertical);
    EXPECT_EQ(page.layout.nLines, 4);
    EXPECT_NEAR(page.layout.nPitch, kPitch, 1);
    ExpectCells(page.layout, expected);
    EXPECT_TRUE(page.recorder.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutDepth, testing::Values(1, 8, 24),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

TEST(Layout, ASlotA1BitScanLeftEmptyBetweenCharactersIsVacant)
{
    // Marks lost in the middle of a line and at the end of a full one, which then does not end
    // its paragraph, though the full line above ends in a character whose ink stops short;
    // an indented line and a short last line keep their empty slots.
    const std::vector<std::string> lost = {"OO|sO_cOOsO|O,Ol", "Oc,O|OsO,O/", "  sO|cO,OOOcO|O_", "O|O,"};
    CCanvas canvas(2 * kMargin + 16 * kPitch, 2 * kMargin + 4 * kPitch);
    const std::vector<Expected> expected = DrawLines(canvas, lost, 40);
    CLoadedPage bilevel(canvas.Bmp(1));
    ASSERT_EQ(bilevel.Find(), LayoutOutcome::Ready);
    ExpectCells(bilevel.layout, expected);

    // In grey a mark is not lost: an empty slot is a space, and a line that stops short ends
    // its paragraph.
    CCanvas greyCanvas(2 * kMargin + 16 * kPitch, 2 * kMargin + 4 * kPitch);
    const std::vector<Expected> spaces =
        DrawLines(greyCanvas, {"OO|sO cOOsO|O,OO", "Oc,O|OsO,O/", "  sO|cO,OOOcO|O/", "O|O,"}, 40);
    CLoadedPage grey(greyCanvas.Bmp(8));
    ASSERT_EQ(grey.Find(), LayoutOutcome::Ready);
    ExpectCells(grey.layout, spaces);
}

TEST(Layout, AShortLineKeepsThePagesPitch)
{
    // A last line of two digits, shorter than the characters: too few to tell a size of its
    // own, its squares are as large as the page's cells.
    CCanvas canvas(2 * kMargin + 8 * kPitch, 2 * kMargin + 3 * kPitch);
    DrawLines(canvas, {"OcO|OsOO", "O|OcOOsO", "88"});
    CLoadedPage page(canvas.Bmp(8));
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    EXPECT_EQ(page.layout.nLines, 3);
    ASSERT_EQ(page.layout.cells.size(), 18u);
    for (std::size_t i = 16; i < 18; ++i)
    {
        const LayoutCell& cell = page.layout.cells[i];
        EXPECT_NEAR(cell.nSide, kPitch, 1) << i;
        EXPECT_LE(cell.nX, cell.nInkLeft);
        EXPECT_GE(cell.nX + cell.nSide - 1, cell.nInkRight);
    }
}

TEST(Layout, JoinsPartsAndKeepsMarksApartOffTheGrid)
{
    // Characters set with uneven spaces, so that no grid fits: the parts of |, s and c are
    // still joined by the width of one character, and the commas stay cells of their own.
    const std::string strText = "O|s,cO,|c";
    const int gaps[] = {4, 11, 6, 3, 9, 12, 5, 8, 7};
    CCanvas canvas(600, 100);
    std::vector<Expected> expected;
    int x = 20;
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        canvas.Glyph(strText[i], x, 30);
        expected.push_back({x - (kPitch - kSize) / 2, 30 - (kPitch - kSize) / 2, LayoutBreak::None});
        x += (strText[i] == ',' ? 8 : kSize) + gaps[i];
    }
    CLoadedPage page(canvas.Bmp(8));
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    ASSERT_EQ(page.layout.cells.size(), strText.size());
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        SCOPED_TRACE(i);
        const LayoutCell& cell = page.layout.cells[i];
        const int nLeft = expected[i].x + (kPitch - kSize) / 2;
        const int nWidth = strText[i] == ',' ? 8 : kSize;
        // The cell's ink is exactly the character's, no part of a neighbour.
        EXPECT_GE(cell.nInkLeft, nLeft);
        EXPECT_LT(cell.nInkRight, nLeft + nWidth);
        EXPECT_LE(cell.nX, cell.nInkLeft);
        EXPECT_GE(cell.nX + cell.nSide - 1, cell.nInkRight);
    }
}

TEST(Layout, KeepsEachDigitOfARunApart)
{
    // Digits set closer than characters, between two characters: one cell each.
    CCanvas canvas(300, 100);
    const int lefts[] = {20, 50, 64, 78, 92, 110};
    const char text[] = "O8888O";
    for (int i = 0; i < 6; ++i)
        canvas.Glyph(text[i], lefts[i], 30);
    CLoadedPage page(canvas.Bmp(8));
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    ASSERT_EQ(page.layout.cells.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GE(page.layout.cells[static_cast<std::size_t>(i)].nInkLeft, lefts[i]);
        EXPECT_LE(page.layout.cells[static_cast<std::size_t>(i)].nInkRight, lefts[i] + (text[i] == '8' ? 11 : 23));
    }
}

TEST(Layout, LatinLettersOfALineOnTheGridKeepApart)
{
    // A heading of Latin words in half cells above Chinese lines on the grid (AR PL UMing,
    // 32 pixels, with the true squares beside it). The grid would put two letters in each
    // cell; every letter is a cell of its own, where it was set.
    std::ifstream file(std::string(GLYRA_LAYOUT_DATA) + "/latin-heading.bmp", std::ios::binary);
    std::ifstream list(std::string(GLYRA_LAYOUT_DATA) + "/latin-heading.tsv");
    CLoadedPage page(file);
    ASSERT_TRUE(page.bLoaded);
    std::vector<std::pair<int, int>> letters; // the half cells of the first line, x and width
    for (std::string strLine; std::getline(list, strLine);)
    {
        std::istringstream fields(strLine);
        int x = 0, y = 0, s = 0;
        fields >> x >> y >> s;
        if (s < 30 && y < 80)
            letters.push_back({x, s});
    }
    ASSERT_EQ(letters.size(), 13u) << "Laozi,DaoDeJi";
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    EXPECT_FALSE(page.layout.bVertical);
    ASSERT_GT(page.layout.cells.size(), letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i)
    {
        SCOPED_TRACE(i);
        const LayoutCell& cell = page.layout.cells[i];
        const int nCentre = (cell.nInkLeft + cell.nInkRight) / 2;
        EXPECT_GE(nCentre, letters[i].first);
        EXPECT_LT(nCentre, letters[i].first + letters[i].second);
    }
    EXPECT_EQ(page.layout.cells[letters.size() - 1].afterBreak, LayoutBreak::Line);
}

// Pages rendered by glyra-render-page (--narrow-latin --indent 2, the squares beside each
// page), each showing a fault the layout once had. A square is found when a cell covers it at
// an overlap over union of 0.7, or, for a letter in half a cell, when a cell's ink is centred
// in it; every cell must find a square.
struct RenderedCase
{
    const char* pszName;
    bool bVertical;
    const char* pszWhat;
};

void PrintTo(const RenderedCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const RenderedCase kRendered[] = {
    // AR PL UMing 32 px, 1 bit, --vertical --columns 10 --line-spacing 1.3: "道可道，非常道。",
    // "Laozi, Dao De Jing (c. 400 BC)", "名可名，非常名。无名，天地之始。".
    {"vertical-latin", true,
     "upright letters in columns of their own: narrower than the column, set on grids that "
     "shift at each space, with commas and full stops low in their cells"},
    // WenQuanYi Micro Hei 40 px, 1 bit, the same text, --line-spacing 1 (a square grid).
    {"vertical-latin-square", true, "the dot of an upright i stands apart from its stem, in the cell above"},
    // WenQuanYi Micro Hei 32 px, 1 bit, --columns 20 --line-spacing 1.3:
    // "第2章天下皆知美之为美，斯恶已；皆知善之为善。", "Laozi, Dao De Jing (c. 400 BC), 81 zhang".
    {"horizontal-latin-digits", false,
     "broad letters nearly touching in half cells, and a digit in half a cell that puts the "
     "characters before it off the grid of those after it"},
    // WenQuanYi Micro Hei 48 px, 1 bit, --vertical --columns 20 --line-spacing 1: the first four
    // lines (heading and three paragraphs) of the running text the page measurement sets.
    {"vertical-square-grid", true,
     "columns on a square grid: the gaps between columns and between rows are alike, and only "
     "the rows, which do not keep in step where letters and digits shift the columns, tell"},
    // AR PL UMing 24 px, --scan --bits 8 --seed 9, --vertical --columns 8 --line-spacing 1.3:
    // "道可道，非常道。", "Laozi, Dao De", "名可名，非常名。".
    {"vertical-grey-scan", true, "sensor noise on grey paper: specks that join the columns"},
    // AR PL UMing 32 px, --scan --bits 1 --seed 3, --columns 20 --line-spacing 1.3 --indent 2:
    // "Laozi, Dao De Jing (c. 400 BC), 81 zhang",
    // "第1章道可道，非常道；名可名，非常名。无名，天地之始；有名，万物之母。".
    {"horizontal-broken-letters", false,
     "serif letters a 1-bit scan broke into stems and bowls as far apart as the letters are, "
     "which only the letters' own grid joins"},
    // WenQuanYi Micro Hei 24 px, --scan --bits 1 --seed 1, --columns 20 --line-spacing 1.6
    // --indent 2: the same text.
    {"horizontal-touching-letters", false,
     "letters in half cells that a 1-bit scan made touch (zi, Ji, and the bracket before the c), "
     "which only the letters' grid parts"},
    // AR PL UMing (traditional) 24 px, --scan --bits 1 --seed 5, --columns 16 --line-spacing 1.6:
    // the first 160 characters of the traditional sample text without its punctuation.
    {"horizontal-light-scan", false,
     "a light 1-bit scan that lost the hairlines: characters broken into thin strokes side by "
     "side, like letters in half cells"},
    // AR PL UMing (traditional) 24 px, --scan --skew-lines --bits 1 --seed 20, --columns 20
    // --line-spacing 1.6: the first 240 characters of that text.
    {"horizontal-light-scan-long", false,
     "lines of broken characters whose pitch a lag of one cell tells only to half a pixel, "
     "which puts the grid a third of a cell off by the end of the line"},
};

class LayoutRendered : public testing::TestWithParam<RenderedCase>
{
};

TEST_P(LayoutRendered, FindsEveryTrueSquareAndNoOther)
{
    const RenderedCase& c = GetParam();
    SCOPED_TRACE(c.pszWhat);
    const std::string strBase = std::string(GLYRA_LAYOUT_DATA) + "/" + c.pszName;
    std::ifstream file(strBase + ".bmp", std::ios::binary);
    std::ifstream list(strBase + ".tsv");
    CLoadedPage page(file);
    ASSERT_TRUE(page.bLoaded);
    struct Square
    {
        int x, y, s;
        std::string strCharacter;
    };
    std::vector<Square> squares;
    int nPitch = 0;
    for (std::string strLine; std::getline(list, strLine);)
    {
        std::istringstream fields(strLine);
        Square sq;
        fields >> sq.x >> sq.y >> sq.s >> sq.strCharacter;
        squares.push_back(sq);
        nPitch = std::max(nPitch, sq.s);
    }
    ASSERT_GT(squares.size(), 20u);
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    EXPECT_EQ(page.layout.bVertical, c.bVertical);
    const std::vector<LayoutCell>& cells = page.layout.cells;
    std::vector<bool> used(cells.size(), false);
    for (const Square& sq : squares)
    {
        std::size_t nBest = cells.size();
        double dBest = 0.7;
        for (std::size_t k = 0; k < cells.size(); ++k)
        {
            const LayoutCell& cell = cells[k];
            double d = 0.0;
            if (sq.s == nPitch)
            {
                const int ix = std::max(0, std::min(cell.nX + cell.nSide, sq.x + sq.s) - std::max(cell.nX, sq.x));
                const int iy = std::max(0, std::min(cell.nY + cell.nSide, sq.y + sq.s) - std::max(cell.nY, sq.y));
                const double dInter = static_cast<double>(ix) * iy;
                d = dInter / (static_cast<double>(cell.nSide) * cell.nSide + sq.s * sq.s - dInter);
            }
            else
            {
                // A half cell is centred across its line of full cells.
                const double dX = 0.5 * (cell.nInkLeft + cell.nInkRight + 1);
                const double dY = 0.5 * (cell.nInkTop + cell.nInkBottom + 1);
                const int nTop = sq.y - (nPitch - sq.s) / 2;
                if (dX >= sq.x && dX <= sq.x + sq.s && dY >= nTop && dY <= nTop + nPitch)
                    d = 1.0;
            }
            if (!used[k] && d >= dBest)
            {
                dBest = d;
                nBest = k;
            }
        }
        EXPECT_LT(nBest, cells.size()) << "no cell for " << sq.strCharacter << " at " << sq.x << "," << sq.y;
        if (nBest < cells.size())
            used[nBest] = true;
    }
    for (std::size_t k = 0; k < cells.size(); ++k)
        EXPECT_TRUE(used[k]) << "a cell of no character at " << cells[k].nX << "," << cells[k].nY << ","
                             << cells[k].nSide;
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutRendered, testing::ValuesIn(kRendered), [](const auto& info) {
    std::string strName = info.param.pszName;
    std::replace(strName.begin(), strName.end(), '-', '_');
    return strName;
});

TEST(Layout, APageTheFuzzerFoundLaysOut)
{
    // A 1-bit page mangled by the layout fuzzer: one of its lines, off the grid, held a
    // stretch between letters that no box of the line fell into, and the empty stretch's
    // coverage overflowed.
    std::ifstream file(std::string(GLYRA_LAYOUT_DATA) + "/fuzz-empty-stretch.bmp", std::ios::binary);
    CLoadedPage page(file);
    ASSERT_TRUE(page.bLoaded);
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    EXPECT_FALSE(page.layout.cells.empty());
    for (const LayoutCell& cell : page.layout.cells)
        EXPECT_GE(cell.nSide, 1);
}

TEST(Layout, SplitsCharactersThatTouch)
{
    // W is two characters run together: on the grid and off it, it gives two cells.
    for (const bool bGrid : {true, false})
    {
        SCOPED_TRACE(bGrid ? "grid" : "uneven");
        CCanvas canvas(500, 100);
        const std::string strText = bGrid ? "OOW OOO" : "OOO W OOO";
        int x = 20;
        for (const char ch : strText)
        {
            canvas.Glyph(ch, x, 30);
            x += bGrid ? kPitch : (ch == 'W' ? kPitch + kSize + 9 : kSize + 5);
        }
        CLoadedPage page(canvas.Bmp(8));
        ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
        const std::size_t nExpected = bGrid ? 7u : 8u;
        ASSERT_EQ(page.layout.cells.size(), nExpected);
        // The two halves of W are about one character wide each.
        const std::size_t nW = bGrid ? 2 : 3;
        for (std::size_t k = nW; k < nW + 2; ++k)
        {
            const int nWide = page.layout.cells[k].nInkRight - page.layout.cells[k].nInkLeft + 1;
            EXPECT_GE(nWide, kSize - 6);
            EXPECT_LE(nWide, kPitch + 2);
        }
    }
}

TEST(Layout, ReadsVerticalColumnsFromTheRight)
{
    // Four columns of different lengths: the short ones leave holes across the writing.
    const std::vector<std::string> columns = {"OcO|OsOO", "O|O", "OOsOcO", "Os"};
    CCanvas canvas(2 * kMargin + 4 * kPitch, 2 * kMargin + 8 * kPitch);
    std::vector<Expected> expected;
    for (std::size_t c = 0; c < columns.size(); ++c)
    {
        const int x = kMargin + static_cast<int>(columns.size() - 1 - c) * kPitch;
        for (std::size_t r = 0; r < columns[c].size(); ++r)
        {
            const int y = kMargin + static_cast<int>(r) * kPitch;
            canvas.Glyph(columns[c][r], x + 3, y + 3);
            expected.push_back({x, y, LayoutBreak::None});
        }
        if (c + 1 < columns.size())
            expected.back().afterBreak = columns[c].size() < 8 ? LayoutBreak::Paragraph : LayoutBreak::Line;
    }
    for (const LayoutDirection direction : {LayoutDirection::Detect, LayoutDirection::Vertical})
    {
        CLoadedPage page(canvas.Bmp(8));
        LayoutOptions options;
        options.direction = direction;
        ASSERT_EQ(page.Find(options), LayoutOutcome::Ready);
        EXPECT_TRUE(page.layout.bVertical);
        EXPECT_EQ(page.layout.nLines, 4);
        ExpectCells(page.layout, expected);
    }
    // Told that the writing is horizontal, the same page reads in rows.
    CLoadedPage page(canvas.Bmp(8));
    LayoutOptions options;
    options.direction = LayoutDirection::Horizontal;
    ASSERT_EQ(page.Find(options), LayoutOutcome::Ready);
    EXPECT_FALSE(page.layout.bVertical);
    EXPECT_EQ(page.layout.nLines, 8);
    ASSERT_FALSE(page.layout.cells.empty());
    EXPECT_NEAR(page.layout.cells.front().nY, kMargin, 2);
}

TEST(Layout, TwoCharactersSideBySideReadLeftToRight)
{
    // Alone on the page they make one short line or two columns one character high; read as
    // columns they would come out reversed.
    for (const char* pszRow : {"Oc", "O|", "sO", "O s"})
    {
        SCOPED_TRACE(pszRow);
        CCanvas canvas(2 * kMargin + 3 * kPitch, 2 * kMargin + kPitch);
        const std::vector<Expected> expected = DrawLines(canvas, {pszRow});
        CLoadedPage page(canvas.Bmp(8));
        ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
        EXPECT_FALSE(page.layout.bVertical);
        EXPECT_EQ(page.layout.nLines, 1);
        ExpectCells(page.layout, expected);
    }
    // Two characters one above the other still read from the top.
    CCanvas canvas(2 * kMargin + kPitch, 2 * kMargin + 2 * kPitch);
    canvas.Glyph('O', kMargin + 3, kMargin + 3);
    canvas.Glyph('c', kMargin + 3, kMargin + kPitch + 3);
    CLoadedPage page(canvas.Bmp(8));
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    ASSERT_EQ(page.layout.cells.size(), 2u);
    EXPECT_LT(page.layout.cells[0].nInkBottom, page.layout.cells[1].nInkTop);
}

TEST(Layout, ASkewedPageKeepsItsLines)
{
    // Three lines of 24 characters turned by 1.2 degrees: over a line the drift is more than
    // half a line's height.
    for (const double dDegrees : {1.2, -1.2})
    {
        SCOPED_TRACE(dDegrees);
        const double dTan = std::tan(dDegrees * 3.14159265358979 / 180.0);
        CCanvas canvas(2 * kMargin + 24 * kPitch, 2 * kMargin + 3 * kPitch + 20);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 24; ++col)
            {
                const int x = kMargin + col * kPitch + 3;
                const int y =
                    kMargin + 10 + row * kPitch + 3 + static_cast<int>(std::lround((x - kMargin - 12 * kPitch) * dTan));
                canvas.Glyph("O|sc"[(row + col) % 4], x, y);
            }
        CLoadedPage page(canvas.Bmp(8));
        ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
        EXPECT_EQ(page.layout.nLines, 3);
        EXPECT_NEAR(page.layout.dSkewDegrees, dDegrees, 0.3);
        ASSERT_EQ(page.layout.cells.size(), 72u);
        for (std::size_t i = 0; i < 72; ++i)
        {
            const LayoutCell& cell = page.layout.cells[i];
            EXPECT_EQ(cell.afterBreak, i % 24 == 23 && i != 71 ? LayoutBreak::Line : LayoutBreak::None) << i;
            if (i % 24 != 0)
            {
                EXPECT_GT(cell.nX, page.layout.cells[i - 1].nX) << i;
            }
        }
    }
}

TEST(Layout, FollowsThePaperWhereTheLightIsUneven)
{
    // Paper falls from 250 to 100 across the page and ink with it: the ink on the left is
    // lighter than the paper on the right, so no single threshold can tell them apart.
    CCanvas canvas(2 * kMargin + 16 * kPitch, 2 * kMargin + 4 * kPitch, 250);
    const std::vector<Expected> expected = DrawLines(canvas, kText, 150);
    canvas.Shade(1.0, 0.4);
    CLoadedPage local(canvas.Bmp(8));
    ASSERT_EQ(local.Find(), LayoutOutcome::Ready);
    ExpectCells(local.layout, expected);

    CLoadedPage global(canvas.Bmp(8));
    LayoutOptions options;
    options.threshold = LayoutThreshold::Global;
    ASSERT_EQ(global.Find(options), LayoutOutcome::Ready);
    EXPECT_NE(global.layout.cells.size(), expected.size());
}

TEST(Layout, ABlockKeepsToItsPartOfThePage)
{
    CCanvas canvas(2 * kMargin + 16 * kPitch, 2 * kMargin + 4 * kPitch);
    const std::vector<Expected> all = DrawLines(canvas, kText);
    CLoadedPage page(canvas.Bmp(8));
    // The third line alone, in image coordinates.
    const LayoutBlock block{kMargin - 5, kMargin + 2 * kPitch, 16 * kPitch + 10, kPitch};
    ASSERT_EQ(page.Find({}, &block), LayoutOutcome::Ready);
    std::vector<Expected> third;
    for (const Expected& e : all)
        if (e.y == kMargin + 2 * kPitch)
            third.push_back({e.x, e.y, LayoutBreak::None});
    ExpectCells(page.layout, third);
    EXPECT_EQ(page.layout.nLines, 1);
}

TEST(Layout, ABlankPageHasNoCells)
{
    CCanvas canvas(300, 200);
    canvas.Fill(100, 100, 1, 1); // one speck of dust
    CLoadedPage page(canvas.Bmp(8));
    page.layout.cells.resize(3);
    ASSERT_EQ(page.Find(), LayoutOutcome::Ready);
    EXPECT_TRUE(page.layout.cells.empty());
    EXPECT_EQ(page.layout.nPitch, 0);
}

struct RefusalCase
{
    const char* pszName;
    std::function<CBmpBuilder()> image;
    LayoutBlock block; // width 0: the whole page
    LayoutOutcome outcome;
};

void PrintTo(const RefusalCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

CBmpBuilder Checkerboard(int nWidth, int nHeight)
{
    CBmpBuilder bmp(nWidth, nHeight, 1);
    bmp.Colors({0, 0xFFFFFF});
    // Every other pixel black: one run per two pixels.
    std::vector<std::uint8_t> block(bmp.Stride() * static_cast<std::size_t>(nHeight), 0x55);
    return bmp.PixelBlock(std::move(block));
}

const RefusalCase kRefusals[] = {
    {"Compressed",
     [] {
         return CBmpBuilder(4, 4, 8).Colors(GreyRamp()).Compression(1).SizeImage(2).PixelBlock({0, 1});
     },
     {},
     LayoutOutcome::Compressed},
    {"FourBit", [] { return CBmpBuilder(4, 4, 4).Colors(GreyRamp(16)); }, {}, LayoutOutcome::UnsupportedDepth},
    {"BlockOutside",
     [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()); },
     {40, 0, 10, 10},
     LayoutOutcome::EmptyRectangle},
    {"BlockAtTheLimits",
     [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()); },
     {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
     LayoutOutcome::EmptyRectangle},
    {"BlockFromFarLeft",
     [] { return CBmpBuilder(40, 40, 8).Colors(GreyRamp()); },
     {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
     LayoutOutcome::EmptyRectangle},
    // Nothing to lay out, which is not a block outside the image.
    {"ZeroWidthPage", [] { return CBmpBuilder(0, 5, 8).Colors(GreyRamp()); }, {}, LayoutOutcome::NoImage},
    {"ZeroHeightPage", [] { return CBmpBuilder(5, 0, 8).Colors(GreyRamp()); }, {}, LayoutOutcome::NoImage},
    {"BlockOfAZeroWidthPage",
     [] { return CBmpBuilder(0, 5, 8).Colors(GreyRamp()); },
     {0, 0, 4, 4},
     LayoutOutcome::NoImage},
    {"HugePage",
     [] {
         return CBmpBuilder(9000, 8000, 1).Colors({0, 0xFFFFFF});
     },
     {},
     LayoutOutcome::TooLarge},
    {"Noise", [] { return Checkerboard(8192, 2100); }, {}, LayoutOutcome::TooBusy},
};

class LayoutRefusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(LayoutRefusal, SaysWhyAndLeavesNoCells)
{
    const RefusalCase& c = GetParam();
    CLoadedPage page(c.image());
    page.layout.cells.resize(2);
    const LayoutOutcome outcome = c.block.nWidth > 0 ? page.Find({}, &c.block) : page.Find();
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_TRUE(page.layout.cells.empty());
    ASSERT_NE(LayoutMessage(outcome), nullptr);
    EXPECT_NE(std::string(LayoutMessage(outcome)), "");
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(Layout, AnEmptyImageIsNoImage)
{
    CDib dib;
    GreyLevels greyLevels{};
    PageLayout layout;
    EXPECT_EQ(FindPageLayout(dib, greyLevels, nullptr, {}, layout), LayoutOutcome::NoImage);
}

} // namespace
