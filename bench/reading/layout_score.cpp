// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the page layout against pages whose true squares are known (glyra-render-page
// writes them, samples/ holds some): how many true squares a found cell matches (overlap over
// union at least 0.7; a Latin letter or digit in half a cell, by the centre of the cell's ink)
// and how many found cells match one, how many of those the engine reads
// right, how many it reads right at the true squares themselves, the character error rate of
// the page's text (edit distance from the true text over its length), and the time per page,
// layout and recognition. Run it from a scratch folder: every recognition writes temp.raw.
//
//   layout_score [--model DIR] [--charset N] [--rules NAMES] [--without NAMES] [--total LABEL]
//                [--only-total] [--errors N] PAGE.bmp ...
//   layout_score --list-rules
//
// The squares are in PAGE.tsv; the true text in PAGE.txt when there is one (whitespace does
// not count), else the characters of the squares in order. `cer` counts every character;
// `cer-hz` lets a cell whose true character is no hanzi read as anything (the model names
// hanzi only) and divides by the number of hanzi. --charset N (the engine's mask, 3 by
// default) holds for the pages after it, so that each may be read under its own set.
// --total adds a line for all the pages.
// --rules NAMES reads the pages with only the rules named (reading/pagerules.h, separated by
// commas; "reading" or "context" for all of a stage's, "none" for none), --without NAMES with
// all but those, to measure them one by one; without either the pages are read as the program
// reads them (1-bit pages with the models in DIR/bilevel when there are any). --list-rules
// prints the rules in run order. --errors N ends with the N most frequent edits over all pages
// ("true>read", an empty side for a character missed or added).

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/recognize.h"
#include "reading/charshares.h"
#include "reading/layout.h"
#include "reading/modelset.h"
#include "reading/pagecontext.h"
#include "reading/pagereading.h"
#include "reading/pagerules.h"
#include "reading/readpage.h"
#include "tools/common/textout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TrueSquare
{
    int x = 0;
    int y = 0;
    int nSide = 0;
    std::string strCharacter;
};

double Overlap(int ax, int ay, int as, int bx, int by, int bs)
{
    const double ix = std::max(0, std::min(ax + as, bx + bs) - std::max(ax, bx));
    const double iy = std::max(0, std::min(ay + as, by + bs) - std::max(ay, by));
    const double dInter = ix * iy;
    return dInter / (static_cast<double>(as) * as + static_cast<double>(bs) * bs - dInter);
}

std::string Top(COcrEngine& engine, CDib& dib, const GreyLevels& levels, int x, int y, int s, std::uint16_t wMask,
                GlyphRaster& raster)
{
    SquareRanking ranking;
    if (RecognizeSquare(engine, dib, levels, x, y, s, wMask, raster, ranking) != RecognizeOutcome::Ready ||
        ranking.nCount == 0)
        return std::string();
    return Character(ranking.pCandidates[0].code);
}

// UTF-8 to code points, whitespace left out; a malformed byte counts as one U+FFFD.
std::vector<std::uint32_t> Codes(const std::string& str)
{
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < str.size();)
    {
        const auto c = static_cast<unsigned char>(str[i]);
        const int nMore = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        std::uint32_t u = nMore == 0 ? c : nMore == 1 ? c & 0x1Fu : nMore == 2 ? c & 0x0Fu : c & 0x07u;
        bool bGood = nMore >= 0 && i + static_cast<std::size_t>(nMore) < str.size();
        for (int k = 1; bGood && k <= nMore; ++k)
        {
            const auto d = static_cast<unsigned char>(str[i + static_cast<std::size_t>(k)]);
            bGood = (d & 0xC0) == 0x80;
            u = u << 6 | (d & 0x3Fu);
        }
        i += bGood ? static_cast<std::size_t>(nMore) + 1 : 1;
        if (!bGood)
            u = 0xFFFD;
        if (u != ' ' && u != '\t' && u != '\n' && u != '\r' && u != 0x3000)
            codes.push_back(u);
    }
    return codes;
}

bool IsHanzi(std::uint32_t u)
{
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
}

// Edits that turn the true text into the read one; with bFreeOthers a true character that is
// no hanzi may be read as anything.
std::size_t EditDistance(const std::vector<std::uint32_t>& truth, const std::vector<std::uint32_t>& read,
                         bool bFreeOthers)
{
    std::vector<std::size_t> row(read.size() + 1);
    for (std::size_t j = 0; j <= read.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= truth.size(); ++i)
    {
        std::size_t nDiagonal = row[0];
        row[0] = i;
        const bool bFree = bFreeOthers && !IsHanzi(truth[i - 1]);
        for (std::size_t j = 1; j <= read.size(); ++j)
        {
            const std::size_t nSubstitute = nDiagonal + (bFree || truth[i - 1] == read[j - 1] ? 0 : 1);
            nDiagonal = row[j];
            row[j] = std::min({nSubstitute, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row[read.size()];
}

// "true>read"; 0 stands for no character.
std::string Edit(std::uint32_t uTrue, std::uint32_t uRead)
{
    std::string str;
    if (uTrue != 0)
        AppendUtf8(str, uTrue);
    str.push_back('>');
    if (uRead != 0)
        AppendUtf8(str, uRead);
    return str;
}

// The edits of one best alignment of the true text with the read one, as "true>read" pairs
// ("" for a character missed or added), counted into errors.
void CountEdits(const std::vector<std::uint32_t>& truth, const std::vector<std::uint32_t>& read,
                std::map<std::string, std::size_t>& errors)
{
    const std::size_t nColumns = read.size() + 1;
    std::vector<std::uint32_t> cost((truth.size() + 1) * nColumns);
    for (std::size_t j = 0; j < nColumns; ++j)
        cost[j] = static_cast<std::uint32_t>(j);
    for (std::size_t i = 1; i <= truth.size(); ++i)
    {
        cost[i * nColumns] = static_cast<std::uint32_t>(i);
        for (std::size_t j = 1; j < nColumns; ++j)
            cost[i * nColumns + j] =
                std::min({cost[(i - 1) * nColumns + j - 1] + (truth[i - 1] == read[j - 1] ? 0u : 1u),
                          cost[(i - 1) * nColumns + j] + 1, cost[i * nColumns + j - 1] + 1});
    }
    for (std::size_t i = truth.size(), j = read.size(); i > 0 || j > 0;)
    {
        const std::uint32_t c = cost[i * nColumns + j];
        if (i > 0 && j > 0 && c == cost[(i - 1) * nColumns + j - 1] + (truth[i - 1] == read[j - 1] ? 0u : 1u))
        {
            if (truth[i - 1] != read[j - 1])
                ++errors[Edit(truth[i - 1], read[j - 1])];
            --i;
            --j;
        }
        else if (i > 0 && c == cost[(i - 1) * nColumns + j] + 1)
            ++errors[Edit(truth[--i], 0)];
        else
            ++errors[Edit(0, read[--j])];
    }
}

struct Tally
{
    std::size_t nPages = 0;
    std::size_t nTrue = 0;
    std::size_t nCells = 0;
    std::size_t nMatched = 0;
    std::size_t nInOrder = 0;
    std::size_t nPairs = 0;
    std::size_t nRight = 0;
    std::size_t nRightAtTrue = 0;
    std::size_t nTextLength = 0;
    std::size_t nEdits = 0;
    std::size_t nHanzi = 0;
    std::size_t nHanziEdits = 0;
    double dMs = 0.0;

    void Add(const Tally& t)
    {
        nPages += t.nPages;
        nTrue += t.nTrue;
        nCells += t.nCells;
        nMatched += t.nMatched;
        nInOrder += t.nInOrder;
        nPairs += t.nPairs;
        nRight += t.nRight;
        nRightAtTrue += t.nRightAtTrue;
        nTextLength += t.nTextLength;
        nEdits += t.nEdits;
        nHanzi += t.nHanzi;
        nHanziEdits += t.nHanziEdits;
        dMs += t.dMs;
    }
};

double Percent(std::size_t n, std::size_t nOf)
{
    return 100.0 * static_cast<double>(n) / static_cast<double>(std::max<std::size_t>(nOf, 1));
}

void PrintRow(const std::string& strName, const Tally& t)
{
    std::printf("%-34s %5zu %5zu %7zu %6.1f%% %6.1f%% %6.1f%% %6.1f%% %6.1f%% %6.2f%% %6.2f%% %8.1f %6.2f\n",
                strName.c_str(), t.nTrue, t.nCells, t.nMatched, Percent(t.nMatched, t.nTrue),
                Percent(t.nMatched, t.nCells), Percent(t.nInOrder, t.nPairs), Percent(t.nRight, t.nTrue),
                Percent(t.nRightAtTrue, t.nTrue), Percent(t.nEdits, t.nTextLength), Percent(t.nHanziEdits, t.nHanzi),
                t.dMs / static_cast<double>(std::max<std::size_t>(t.nPages, 1)),
                t.dMs > 0.0 ? 1000.0 * static_cast<double>(t.nPages) / t.dMs : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    std::string strModel = GLYRA_MODEL_DIR;
    std::uint16_t wMask = kCharsetSimplified | kCharsetTraditional;
    std::vector<std::pair<std::string, std::uint16_t>> pages; // each with the set it is read under
    std::string strTotal;
    bool bOnlyTotal = false;
    std::string strRules = "all";
    std::string strWithout = "none";
    int nErrors = 0;
    std::map<std::string, std::size_t> errors;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--model" && i + 1 < argc)
            strModel = argv[++i];
        else if (arg == "--charset" && i + 1 < argc)
            wMask = static_cast<std::uint16_t>(std::strtol(argv[++i], nullptr, 10));
        else if (arg == "--total" && i + 1 < argc)
            strTotal = argv[++i];
        else if (arg == "--rules" && i + 1 < argc)
            strRules = argv[++i];
        else if (arg == "--without" && i + 1 < argc)
            strWithout = argv[++i];
        else if (arg == "--list-rules")
        {
            for (const PageRule& rule : kPageRules)
                std::printf("%-22s %-8s %s\n", rule.pszName, PageRuleStageName(rule.stage), rule.pszFunction);
            return 0;
        }
        else if (arg == "--errors" && i + 1 < argc)
            nErrors = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        else if (arg == "--only-total")
            bOnlyTotal = true;
        else
            pages.emplace_back(arg, wMask);
    }
    unsigned rules = 0;
    unsigned without = 0;
    std::string strUnknown;
    if (!ParsePageRules(strRules, rules, strUnknown) || !ParsePageRules(strWithout, without, strUnknown))
    {
        std::fprintf(stderr, "layout_score: no rule is named '%s' (layout_score --list-rules names them)\n",
                     strUnknown.c_str());
        return 2;
    }
    rules &= ~without;
    // The pages are read with every model DIR holds: 1-bit pages with the models for
    // black-and-white scans, and common hanzi preferred when the frequencies are there.
    CModelSet models([](const std::string& strText) { std::fprintf(stderr, "layout_score: %s\n", strText.c_str()); });
    if (pages.empty() || !models.LoadMain(strModel))
    {
        std::fprintf(stderr, "usage: layout_score [--model DIR] [--charset N] [--rules NAMES] [--without NAMES] "
                             "[--total LABEL] [--only-total] [--errors N] PAGE.bmp ... (squares in PAGE.tsv, text in "
                             "PAGE.txt)\n       layout_score --list-rules\n");
        return 2;
    }
    COcrEngine& engine = models.GetMain();
    // Loaded before any page is timed.
    models.GetThin();
    std::printf("%-34s %5s %5s %7s %7s %7s %7s %7s %7s %7s %7s %8s %6s\n", "page", "true", "cells", "matched", "recall",
                "prec", "order", "right", "at-true", "cer", "cer-hz", "ms/page", "page/s");
    Tally total;
    for (const auto& [strPage, wPageMask] : pages)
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
        std::ifstream list(strPage.substr(0, strPage.size() - 4) + ".tsv");
        for (std::string strLine; std::getline(list, strLine);)
        {
            std::istringstream fields(strLine);
            TrueSquare square;
            if (fields >> square.x >> square.y >> square.nSide >> square.strCharacter)
                truth.push_back(square);
        }

        const auto start = std::chrono::steady_clock::now();
        PageReading page;
        ReadPage(models, dib, levels, nullptr, {}, wPageMask, page, rules);
        const PageLayout& layout = page.layout;
        const std::vector<CellReading>& readings = page.readings;
        std::vector<std::string> read;
        for (const CellReading& reading : readings)
            read.push_back(reading.outcome == RecognizeOutcome::Ready && reading.nearest.nCount > 0
                               ? Character(reading.nearest.candidates[0].code)
                               : std::string());
        const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        Tally t;
        t.nPages = 1;
        t.nTrue = truth.size();
        t.nCells = layout.cells.size();
        t.dMs = dMs;
        std::vector<bool> used(layout.cells.size(), false);
        GlyphRaster raster;
        // Reading order: how often the next true square's cell follows the last one's.
        std::size_t nPrevious = layout.cells.size();
        std::vector<int> sides;
        for (const TrueSquare& sq : truth)
            sides.push_back(sq.nSide);
        std::sort(sides.begin(), sides.end());
        const int nPitch = sides.empty() ? 0 : sides[sides.size() / 2];
        for (const TrueSquare& sq : truth)
        {
            std::size_t nBest = layout.cells.size();
            double dBest = 0.7;
            // A letter or digit set in half a cell is taller than wide: the cell whose ink is
            // centred in its half cell (the line's full height) is its cell.
            const bool bNarrow = 4 * sq.nSide < 3 * nPitch;
            const int nTop = sq.y - (nPitch - sq.nSide) / 2;
            for (std::size_t k = 0; k < layout.cells.size(); ++k)
            {
                const LayoutCell& c = layout.cells[k];
                double d = 0.0;
                if (!bNarrow)
                    d = Overlap(c.nX, c.nY, c.nSide, sq.x, sq.y, sq.nSide);
                else
                {
                    const double dX = 0.5 * (c.nInkLeft + c.nInkRight + 1);
                    const double dY = 0.5 * (c.nInkTop + c.nInkBottom + 1);
                    const double dOff = std::fabs(dX - (sq.x + 0.5 * sq.nSide)) / sq.nSide;
                    if (dOff < 0.5 && dY >= nTop && dY <= nTop + nPitch)
                        d = 1.0 - dOff;
                }
                if (!used[k] && d >= dBest)
                {
                    dBest = d;
                    nBest = k;
                }
            }
            if (nBest < layout.cells.size())
            {
                used[nBest] = true;
                ++t.nMatched;
                if (nPrevious < layout.cells.size())
                {
                    ++t.nPairs;
                    t.nInOrder += nBest > nPrevious ? 1 : 0;
                }
                nPrevious = nBest;
                t.nRight += read[nBest] == sq.strCharacter ? 1 : 0;
            }
            t.nRightAtTrue +=
                Top(engine, dib, levels, sq.x, sq.y, sq.nSide, wPageMask, raster) == sq.strCharacter ? 1 : 0;
        }

        // The page's text: the true one beside the page, or the squares' characters.
        std::string strTrueText;
        std::ifstream textFile(strPage.substr(0, strPage.size() - 4) + ".txt", std::ios::binary);
        if (textFile)
            strTrueText.assign(std::istreambuf_iterator<char>(textFile), std::istreambuf_iterator<char>());
        else
            for (const TrueSquare& sq : truth)
                strTrueText += sq.strCharacter;
        std::string strRead;
        for (const std::string& strCharacter : read)
            strRead += strCharacter.empty() ? std::string("\xEF\xBF\xBD") : strCharacter;
        const std::vector<std::uint32_t> trueCodes = Codes(strTrueText);
        const std::vector<std::uint32_t> readCodes = Codes(strRead);
        t.nTextLength = trueCodes.size();
        t.nEdits = EditDistance(trueCodes, readCodes, false);
        t.nHanzi = static_cast<std::size_t>(std::count_if(trueCodes.begin(), trueCodes.end(), IsHanzi));
        t.nHanziEdits = EditDistance(trueCodes, readCodes, true);
        if (nErrors > 0)
            CountEdits(trueCodes, readCodes, errors);
        total.Add(t);
        if (!bOnlyTotal)
            PrintRow(strPage.substr(strPage.find_last_of('/') + 1), t);
    }
    if (!strTotal.empty())
        PrintRow(strTotal, total);
    if (nErrors > 0)
    {
        std::vector<std::pair<std::size_t, std::string>> ranked;
        for (const auto& [strEdit, n] : errors)
            ranked.emplace_back(n, strEdit);
        std::sort(ranked.rbegin(), ranked.rend());
        ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(nErrors)));
        for (const auto& [n, strEdit] : ranked)
            std::printf("%6zu  %s\n", n, strEdit.c_str());
    }
    return 0;
}
