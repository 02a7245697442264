// Measures the page layout against pages whose true squares are known (glyra-render-page
// writes them, samples/ holds some): how many true squares a found cell matches (overlap over
// union at least 0.7), how many of those the engine reads right, how many it reads right at
// the true squares themselves, and the time per page. Run it from a scratch folder: every
// recognition writes temp.raw.
//
//   layout_score [--model DIR] [--charset N] PAGE.bmp ...     (squares in PAGE.tsv)

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/layout.h"
#include "imageview/recognize.h"
#include "tools/ocr/textout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Scores each page in one pass and prints one table row for it. The layout's cells are found and
// read by the engine first, then each true square from the list is paired with the free cell that
// overlaps it best, and the pairs give the counts for matches, order and correct characters. One
// engine, loaded before the first page, serves all pages. Bad usage, a model that fails to load or
// an unreadable page ends the run with code 2.
struct TrueSquare
{
    int x = 0;
    int y = 0;
    int nSide = 0;
    std::string strCharacter;
};

// Intersection over union of two squares, each given by its corner and side. Two squares of side
// 30 set 5 apart in x share 25 x 30 = 750 of 1050, about 0.71; set 6 apart they share 720 of 1080,
// about 0.67. Clamping at 0 matters: two negative extents would multiply to a positive area.
double Overlap(int ax, int ay, int as, int bx, int by, int bs)
{
    const double ix = std::max(0, std::min(ax + as, bx + bs) - std::max(ax, bx));
    const double iy = std::max(0, std::min(ay + as, by + bs) - std::max(ay, by));
    const double dInter = ix * iy;
    return dInter / (static_cast<double>(as) * as + static_cast<double>(bs) * bs - dInter);
}

// Gives the first candidate's character, or an empty string when recognition is not ready or finds
// none. An empty string counts as wrong, since a listed character is never empty.
std::string Top(COcrEngine& engine, CDib& dib, const GreyLevels& levels, int x, int y, int s, std::uint16_t wMask,
                GlyphRaster& raster)
{
    SquareRanking ranking;
    if (RecognizeSquare(engine, dib, levels, x, y, s, wMask, raster, ranking) != RecognizeOutcome::Ready ||
        ranking.nCount == 0)
        return std::string();
    return Character(ranking.pCandidates[0].code);
}

} // namespace

int main(int argc, char** argv)
{
    std::string strModel = GLYRA_MODEL_DIR;
    std::uint16_t wMask = kCharsetSimplified | kCharsetTraditional;
    std::vector<std::string> pages;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--model" && i + 1 < argc)
            strModel = argv[++i];
        else if (arg == "--charset" && i + 1 < argc)
            wMask = static_cast<std::uint16_t>(std::stoi(argv[++i]));
        else
            pages.push_back(arg);
    }
    COcrEngine engine;
    if (pages.empty() || !engine.LoadModel((strModel + "/matrix.dat").c_str(), (strModel + "/param.dat").c_str()))
    {
        std::fprintf(stderr, "usage: layout_score [--model DIR] [--charset N] PAGE.bmp ... (squares in PAGE.tsv)\n");
        return 2;
    }
    std::printf("%-42s %5s %5s %7s %7s %7s %7s %7s %8s\n", "page", "true", "cells", "matched", "recall", "order",
                "right", "at-true", "ms/page");
    for (const std::string& strPage : pages)
    {
        std::ifstream image(strPage, std::ios::binary);
        CDib dib;
        if (!image || !dib.Read(image))
        {
            std::fprintf(stderr, "layout_score: cannot read %s\n", strPage.c_str());
            return 2;
        }
        GreyLevels levels{};
        ComputeGreyLevels(dib, levels, true);
        ComputeGreyLevels(dib, levels, false);
        std::vector<TrueSquare> truth;
        // The last four characters of the page's name give way to the list's ending. Without a
        // list there are no true squares, and the percentages print as 0.
        std::ifstream list(strPage.substr(0, strPage.size() - 4) + ".tsv");
        for (std::string strLine; std::getline(list, strLine);)
        {
            std::istringstream fields(strLine);
            TrueSquare square;
            if (fields >> square.x >> square.y >> square.nSide >> square.strCharacter)
                truth.push_back(square);
        }

        // The time covers the layout and the reading of its cells, not the loading, the grey
        // levels or the scoring.
        const auto start = std::chrono::steady_clock::now();
        PageLayout layout;
        FindPageLayout(dib, levels, nullptr, {}, layout);
        GlyphRaster raster;
        // Parallel to layout.cells: read[k] is the character of cell k.
        std::vector<std::string> read;
        for (const LayoutCell& cell : layout.cells)
            read.push_back(Top(engine, dib, levels, cell.nX, cell.nY, cell.nSide, wMask, raster));
        const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        int nMatched = 0;
        int nRight = 0;
        int nRightAtTrue = 0;
        std::vector<bool> used(layout.cells.size(), false);
        // Reading order: how often the next true square's cell follows the last one's.
        int nInOrder = 0;
        int nPairs = 0;
        // An index equal to the number of cells means none, here and for nBest.
        std::size_t nPrevious = layout.cells.size();
        for (const TrueSquare& t : truth)
        {
            std::size_t nBest = layout.cells.size();
            // Starting at the threshold with >= accepts exactly 0.7; between equal overlaps the
            // later cell wins.
            double dBest = 0.7;
            for (std::size_t k = 0; k < layout.cells.size(); ++k)
            {
                const LayoutCell& c = layout.cells[k];
                const double d = Overlap(c.nX, c.nY, c.nSide, t.x, t.y, t.nSide);
                if (!used[k] && d >= dBest)
                {
                    dBest = d;
                    nBest = k;
                }
            }
            if (nBest < layout.cells.size())
            {
                used[nBest] = true;
                ++nMatched;
                // An unmatched true square is skipped and does not break the chain. Matches at
                // cells 4, 5, none, 7, 6 give three pairs, two of them in order: 66.7%.
                if (nPrevious < layout.cells.size())
                {
                    ++nPairs;
                    nInOrder += nBest > nPrevious ? 1 : 0;
                }
                nPrevious = nBest;
                nRight += read[nBest] == t.strCharacter ? 1 : 0;
            }
            // Read for unmatched squares too, so this figure does not depend on the cells found.
            nRightAtTrue += Top(engine, dib, levels, t.x, t.y, t.nSide, wMask, raster) == t.strCharacter ? 1 : 0;
        }
        const std::string strName = strPage.substr(strPage.find_last_of('/') + 1);
        // At least 1, to avoid dividing by zero. The right column is a share of all true squares,
        // not of the matched ones.
        const double dTrue = std::max<double>(1.0, static_cast<double>(truth.size()));
        std::printf("%-42s %5zu %5zu %7d %6.1f%% %6.1f%% %6.1f%% %6.1f%% %8.1f\n", strName.c_str(), truth.size(),
                    layout.cells.size(), nMatched, 100.0 * nMatched / dTrue, 100.0 * nInOrder / std::max(1, nPairs),
                    100.0 * nRight / dTrue, 100.0 * nRightAtTrue / dTrue, dMs);
    }
    return 0;
}
