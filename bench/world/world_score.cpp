// SPDX-License-Identifier: GPL-3.0-or-later
// world_score: scores the pages read from documents typeset by other layout engines against
// their true text and prints Markdown tables by condition, for each split of the fonts and
// layout settings (tuning, held-out).
//
//   world_score [--errors N] [--errors-split NAME] MANIFEST
//     MANIFEST: one document as read under one condition a line, tab-separated:
//     split, engine, direction, text, image, dpi, font, pages, true text file, read text file.
//     --errors N lists the N most frequent edits of the split NAME (default held-out).
//   world_score --missing CHARSET TEXT
//     prints the characters of TEXT (whitespace left out) outside CHARSET, a font's coverage as
//     fc-query -f '%{charset}' writes it (hexadecimal code points and ranges a-b).

#include "bench/world/worldscore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Scores documents listed in a manifest and prints the sums as Markdown tables, or, in its second
// mode, lists the characters of a text that a charset lacks. Each manifest line becomes one Row:
// its first six fields turn into indices through the Order lists, and its two text files go
// through TextCodes and ScoreText. The tables come after the whole manifest is read, because the
// Order lists grow and the edit counts add up until then. PrintTable and PrintPivot both get their
// figures from Group, which adds up the rows of one split, so the rows themselves stay unchanged
// while printing.
bool ReadWhole(const std::string& strPath, std::string& strOut)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    strOut.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Empty parts between separators are kept, but std::getline gives none after a final separator:
// "a,,b" split at the comma gives three parts, "a," gives one, and an empty string gives none. A
// manifest line whose last field is empty therefore comes out one field short and is refused.
std::vector<std::string> Split(const std::string& str, char c)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(str);
    while (std::getline(in, part, c))
        parts.push_back(part);
    return parts;
}

// Keys of one dimension in the order they first appear.
struct Order
{
    std::vector<std::string> values;
    // Returns the position of s and appends it when it is new, so a lookup can change the list.
    // Nothing is removed or reordered, so an index handed out earlier stays valid: "x", "y", "x"
    // give 0, 1, 0.
    std::size_t Index(const std::string& s)
    {
        auto it = std::find(values.begin(), values.end(), s);
        if (it != values.end())
            return static_cast<std::size_t>(it - values.begin());
        values.push_back(s);
        return values.size() - 1;
    }
};

// The order is that of the first six manifest fields, since main uses the same number for the
// field and for the place in Row::key. kNames in PrintTable follows it too, so a new dimension has
// to be added in all these places.
enum Dimension
{
    kSplit,
    kEngine,
    kDirection,
    kText,
    kImage,
    kDpi,
    kDimensions
};

// Serves both for a manifest line and for a group of them. In a group the key holds just the
// dimensions asked for, in the order of the request, so kEngine and the like must not index it.
struct Row
{
    std::vector<std::size_t> key; // index in each dimension's order
    std::size_t nPages = 0;
    TextScore score;
};

std::string Percent(std::size_t n, std::size_t nOf)
{
    // A group without characters of the kind gets a dash, which avoids a division by zero and
    // keeps "nothing to measure" apart from 0.00 %.
    if (nOf == 0)
        return "–";
    char sz[32];
    // The result can pass 100 when the count includes added characters: 3 edits over 2 true
    // characters print as 150.00 %.
    std::snprintf(sz, sizeof sz, "%.2f %%", 100.0 * static_cast<double>(n) / static_cast<double>(nOf));
    return sz;
}

std::string PerHundred(std::size_t n, std::size_t nOf)
{
    if (nOf == 0)
        return "–";
    char sz[32];
    std::snprintf(sz, sizeof sz, "%.1f", 100.0 * static_cast<double>(n) / static_cast<double>(nOf));
    return sz;
}

// Ten columns, which have to match the ten cells of kMetricsRule and those Metrics joins, in the
// same order. The leading bar of each row comes from PrintTable.
const char* const kMetricsHead = "pages | chars | cer | cer-hz | hz-sub | letters wrong (full-width) | letters dropped "
                                 "| digits | ASCII signs | marks |";
const char* const kMetricsRule = "---|---|---|---|---|---|---|---|---|---|";

std::string Metrics(std::size_t nPages, const TextScore& s)
{
    // Each rate is taken over the true characters of its own class, so the columns don't add up to
    // cer. The full-width letters in brackets are part of the wrong ones, not an addition to them.
    return std::to_string(nPages) + " | " + std::to_string(s.nTrue) + " | " + Percent(s.nEdits, s.nTrue) + " | " +
           Percent(s.nHanziEdits, s.nHanzi) + " | " + Percent(s.nHanziSubstituted, s.nHanzi) + " | " +
           PerHundred(s.nLettersWrong, s.nLetters) + " (" + PerHundred(s.nLettersFullWidth, s.nLetters) + ") | " +
           PerHundred(s.nLettersDropped, s.nLetters) + " | " + Percent(s.nDigitsWrong, s.nDigits) + " | " +
           Percent(s.nSignsWrong, s.nSigns) + " | " + Percent(s.nMarksWrong, s.nMarks) + " |";
}

// The rows of one split summed over the dimensions not named, in the order of the named ones.
std::vector<Row> Group(const std::vector<Row>& rows, std::size_t nSplit, const std::vector<int>& dims)
{
    std::vector<Row> groups;
    for (const Row& r : rows)
    {
        if (r.key[kSplit] != nSplit)
            continue;
        std::vector<std::size_t> key;
        // With no dimensions named the key stays empty, so all rows of the split fall into one
        // group; this is how the "all pages" table is made.
        for (int d : dims)
            key.push_back(r.key[static_cast<std::size_t>(d)]);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Row& g) { return g.key == key; });
        if (it == groups.end())
        {
            groups.push_back({key, 0, {}});
            // push_back may move the vector's storage, which makes the old iterator invalid, so it
            // is taken again before the sums below use it.
            it = groups.end() - 1;
        }
        it->nPages += r.nPages;
        // Counts are added rather than rates averaged, so long documents weigh more: 1 edit in 10
        // and 1 in 90 make 2 in 100, or 2.00 %, not the mean of 10 % and 1.11 %.
        it->score.Add(r.score);
    }
    // Keys compare index by index from the first named dimension, so the groups follow the order
    // in which the values first appeared in the manifest, not the alphabet.
    std::sort(groups.begin(), groups.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    return groups;
}

void PrintTable(const std::vector<Row>& rows, std::size_t nSplit, const std::vector<int>& dims,
                const std::vector<Order>& orders, const char* pszTitle)
{
    static const char* const kNames[kDimensions] = {"split", "engine", "direction", "text", "image", "dpi"};
    // The bar at the end of this format opens the header row; the one ending the next heading line
    // opens the rule row in the same way.
    std::printf("\n### %s: %s\n\n|", orders[kSplit].values[nSplit].c_str(), pszTitle);
    for (int d : dims)
        std::printf(" %s |", kNames[d]);
    std::printf(" %s\n|", kMetricsHead);
    for (std::size_t k = 0; k < dims.size(); ++k)
        std::printf("---|");
    std::printf("%s\n", kMetricsRule);
    for (const Row& g : Group(rows, nSplit, dims))
    {
        std::printf("|");
        // The k-th index of a group's key belongs to dimension dims[k], so the name is looked up
        // in that dimension's list and not in list k.
        for (std::size_t k = 0; k < dims.size(); ++k)
            std::printf(" %s |", orders[static_cast<std::size_t>(dims[k])].values[g.key[k]].c_str());
        std::printf(" %s\n", Metrics(g.nPages, g.score).c_str());
    }
}

// One figure of a group of pages.
using Figure = std::string (*)(const TextScore& s);
std::string StrictCer(const TextScore& s)
{
    return Percent(s.nEdits, s.nTrue);
}
std::string HanziSubstituted(const TextScore& s)
{
    return Percent(s.nHanziSubstituted, s.nHanzi);
}
std::string LettersLost(const TextScore& s)
{
    // The wrong letters already include those read as full-width forms, so these are not added
    // again.
    return PerHundred(s.nLettersWrong + s.nLettersDropped, s.nLetters);
}
std::string MarksWrong(const TextScore& s)
{
    return Percent(s.nMarksWrong, s.nMarks);
}

// A figure with the engine, direction and text down and the image and dpi across.
void PrintPivot(const std::vector<Row>& rows, std::size_t nSplit, const std::vector<Order>& orders, Figure figure,
                const char* pszTitle)
{
    // Columns and rows are the combinations that occur somewhere in the split. Their cross product
    // can hold pairs that no document covers.
    const std::vector<Row> across = Group(rows, nSplit, {kImage, kDpi});
    const std::vector<Row> down = Group(rows, nSplit, {kEngine, kDirection, kText});
    const std::vector<Row> cells = Group(rows, nSplit, {kEngine, kDirection, kText, kImage, kDpi});
    std::printf("\n### %s: %s\n\n| engine | direction | text |", orders[kSplit].values[nSplit].c_str(), pszTitle);
    for (const Row& a : across)
        std::printf(" %s %s |", orders[kImage].values[a.key[0]].c_str(), orders[kDpi].values[a.key[1]].c_str());
    std::printf("\n|---|---|---|");
    for (std::size_t k = 0; k < across.size(); ++k)
        std::printf("---|");
    std::printf("\n");
    for (const Row& d : down)
    {
        std::printf("| %s | %s | %s |", orders[kEngine].values[d.key[0]].c_str(),
                    orders[kDirection].values[d.key[1]].c_str(), orders[kText].values[d.key[2]].c_str());
        for (const Row& a : across)
        {
            // Built in the same order as the dimensions given for cells; if the two orders
            // differed, the search would miss or find the wrong group.
            const std::vector<std::size_t> key = {d.key[0], d.key[1], d.key[2], a.key[0], a.key[1]};
            auto it = std::find_if(cells.begin(), cells.end(), [&](const Row& c) { return c.key == key; });
            // A condition without documents leaves the cell blank, while a dash from the figure
            // means documents without such characters. The temporary string lives until printf
            // returns, so its c_str() is still valid there.
            std::printf(" %s |", it == cells.end() ? "" : figure(it->score).c_str());
        }
        std::printf("\n");
    }
}

// An edit as Markdown code in a table cell: a bar escaped, a backquote inside a double fence.
std::string CodeCell(const std::string& strEdit)
{
    std::string s;
    // Markdown tables split cells at a bare bar even inside code, so the bar needs its backslash
    // there too.
    for (char c : strEdit)
        s += c == '|' ? std::string("\\|") : std::string(1, c);
    // The spaces inside the double fence keep a backquote at either end of the edit from merging
    // with the fence.
    return s.find('`') == std::string::npos ? "`" + s + "`" : "`` " + s + " ``";
}

// True when u is in the fc-query charset: hexadecimal code points and ranges a-b.
bool InCharset(const std::vector<std::pair<char32_t, char32_t>>& ranges, char32_t u)
{
    for (const auto& [a, b] : ranges)
        if (u >= a && u <= b)
            return true;
    return false;
}

// Returns 2 when the text can't be read and 0 otherwise, also when characters are missing; a
// caller has to look at the output to tell.
int Missing(const std::string& strCharset, const std::string& strTextPath)
{
    std::vector<std::pair<char32_t, char32_t>> ranges;
    for (const std::string& part : Split(strCharset, ' '))
    {
        // Two spaces in a row give an empty part, which strtoul would turn into the code point 0.
        if (part.empty())
            continue;
        const std::size_t nDash = part.find('-');
        // "4e00-9fff" gives the pair 0x4E00 and 0x9FFF. Without a dash substr takes the whole
        // part, and "7e" becomes a range of one code point.
        const auto a = static_cast<char32_t>(std::strtoul(part.substr(0, nDash).c_str(), nullptr, 16));
        const auto b = nDash == std::string::npos
                           ? a
                           : static_cast<char32_t>(std::strtoul(part.substr(nDash + 1).c_str(), nullptr, 16));
        ranges.emplace_back(a, b);
    }
    std::string strText;
    if (!ReadWhole(strTextPath, strText))
    {
        std::fprintf(stderr, "world_score: cannot read %s\n", strTextPath.c_str());
        return 2;
    }
    // The set prints a missing character once, however often the text uses it, and in code point
    // order.
    std::set<char32_t> missing;
    for (char32_t u : TextCodes(strText))
        if (!InCharset(ranges, u))
            missing.insert(u);
    for (char32_t u : missing)
        std::printf("%s", Utf8(u).c_str());
    // The line is ended only when something was printed, so a fully covered text gives no output
    // at all.
    std::printf(missing.empty() ? "" : "\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--missing")
        return Missing(args[1], args[2]);
    std::size_t nErrors = 0;
    std::string strErrorsSplit = "held-out";
    std::string strManifest;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        // An option without its value, an unknown option and a second manifest name all reach the
        // last branch, which clears the manifest name and ends the loop so that the usage text
        // follows. A count that is no number becomes 0, and then no edits are listed.
        if (args[i] == "--errors" && i + 1 < args.size())
            nErrors = std::strtoul(args[++i].c_str(), nullptr, 10);
        else if (args[i] == "--errors-split" && i + 1 < args.size())
            strErrorsSplit = args[++i];
        else if (strManifest.empty() && args[i].rfind("--", 0) != 0)
            strManifest = args[i];
        else
            strManifest.clear(), i = args.size();
    }
    if (strManifest.empty())
    {
        std::fprintf(stderr, "usage: world_score [--errors N] [--errors-split NAME] MANIFEST\n"
                             "       world_score --missing CHARSET TEXT\n");
        return 2;
    }
    std::string strList;
    if (!ReadWhole(strManifest, strList))
    {
        std::fprintf(stderr, "world_score: cannot read %s\n", strManifest.c_str());
        return 2;
    }
    std::vector<Order> orders(kDimensions);
    std::vector<Row> rows;
    std::map<std::string, std::size_t> edits;
    for (const std::string& line : Split(strList, '\n'))
    {
        if (line.empty())
            continue;
        const std::vector<std::string> f = Split(line, '\t');
        std::string strTrue;
        std::string strRead;
        // Both texts are read here, and one bad line ends the run before any table is printed, so
        // partial figures are not taken for whole ones.
        if (f.size() != 10 || !ReadWhole(f[8], strTrue) || !ReadWhole(f[9], strRead))
        {
            std::fprintf(stderr, "world_score: bad manifest line (or unreadable text): %s\n", line.c_str());
            return 2;
        }
        Row row;
        // Only the first six fields enter the key. The font, field 6, does not, so documents that
        // differ just in it are added together in the tables.
        for (int d = 0; d < kDimensions; ++d)
            row.key.push_back(orders[static_cast<std::size_t>(d)].Index(f[static_cast<std::size_t>(d)]));
        row.nPages = std::strtoul(f[7].c_str(), nullptr, 10);
        // Edits are collected for the chosen split alone; the null pointer makes ScoreText skip
        // that count while the score stays the same.
        row.score = ScoreText(TextCodes(strTrue), TextCodes(strRead), f[0] == strErrorsSplit ? &edits : nullptr);
        rows.push_back(row);
    }
    std::printf(
        "cer: edit distance over the true characters (whitespace left out, full-width and half-width\n"
        "apart); cer-hz: the edit distance of the hanzi alone (every other character left out of both\n"
        "texts) over the hanzi; hz-sub: hanzi read as another character; letters (ASCII) wrong, of them read as their\n"
        "full-width form, and dropped, per 100 letters; digits, ASCII signs and the other marks read\n"
        "wrong or dropped.\n");
    // Each split gets its own full set of tables, and no figure is summed across splits.
    for (std::size_t nSplit = 0; nSplit < orders[kSplit].values.size(); ++nSplit)
    {
        PrintTable(rows, nSplit, {}, orders, "all pages");
        PrintTable(rows, nSplit, {kImage, kDpi}, orders, "by image and dpi");
        PrintTable(rows, nSplit, {kEngine, kDirection, kText}, orders, "by engine, direction and text");
        PrintPivot(rows, nSplit, orders, StrictCer, "strict cer by condition");
        PrintPivot(rows, nSplit, orders, HanziSubstituted, "hanzi read as another character (hz-sub) by condition");
        PrintPivot(rows, nSplit, orders, LettersLost, "ASCII letters wrong or dropped per 100 by condition");
        PrintPivot(rows, nSplit, orders, MarksWrong, "marks (not ASCII) wrong or dropped by condition");
        PrintTable(rows, nSplit, {kEngine, kDirection, kText, kImage, kDpi}, orders, "every condition");
    }
    if (nErrors > 0)
    {
        std::vector<std::pair<std::size_t, std::string>> sorted;
        // The total covers all edits of the split, not just those listed, so the shares of a short
        // list don't reach 100 %.
        std::size_t nAll = 0;
        for (const auto& [strEdit, n] : edits)
        {
            sorted.emplace_back(n, strEdit);
            nAll += n;
        }
        // Most frequent first; equal counts are ordered by the edit's bytes, so the same input
        // prints the same list.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::printf(
            "\n### %s: the %zu most frequent edits (true>read; of %zu)\n\n| edit | count | share |\n|---|---|---|\n",
            strErrorsSplit.c_str(), nErrors, nAll);
        for (std::size_t k = 0; k < sorted.size() && k < nErrors; ++k)
            std::printf("| %s | %zu | %s |\n", CodeCell(sorted[k].second).c_str(), sorted[k].first,
                        Percent(sorted[k].first, nAll).c_str());
    }
    return 0;
}
