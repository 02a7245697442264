// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/world/worldscore.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

// Measures how far a read text is from the true one. TextCodes first turns both UTF-8 texts into
// code points without whitespace, then ScoreText aligns them and sorts the edits by the class of
// the true character. The hanzi get a second, separate alignment through HanziOnly and Distance.
// All fields of a score are plain counts, so Add can sum scores of several texts and rates are
// worked out from the sums later; a new count has to be added here as well, or it is lost in the
// totals.
void TextScore::Add(const TextScore& o)
{
    nTrue += o.nTrue;
    nEdits += o.nEdits;
    nHanzi += o.nHanzi;
    nHanziEdits += o.nHanziEdits;
    nHanziSubstituted += o.nHanziSubstituted;
    nHanziDropped += o.nHanziDropped;
    nLetters += o.nLetters;
    nLettersWrong += o.nLettersWrong;
    nLettersFullWidth += o.nLettersFullWidth;
    nLettersDropped += o.nLettersDropped;
    nDigits += o.nDigits;
    nDigitsWrong += o.nDigitsWrong;
    nSigns += o.nSigns;
    nSignsWrong += o.nSignsWrong;
    nMarks += o.nMarks;
    nMarksWrong += o.nMarksWrong;
}

std::vector<char32_t> TextCodes(std::string_view str)
{
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < str.size();)
    {
        const auto c = static_cast<unsigned char>(str[i]);
        // The lead byte tells how many bytes follow: 0xE4 gives 2. A continuation byte in lead
        // position, such as 0x80, gives -1 and is treated as malformed.
        const int nMore = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        char32_t u = nMore == 0 ? c : nMore == 1 ? c & 0x1Fu : nMore == 2 ? c & 0x0Fu : c & 0x07u;
        // The last byte of the sequence must lie inside the text, or the loop below would read
        // past its end.
        bool bGood = nMore >= 0 && i + static_cast<std::size_t>(nMore) < str.size();
        // Each following byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
        for (int k = 1; bGood && k <= nMore; ++k)
        {
            const auto d = static_cast<unsigned char>(str[i + static_cast<std::size_t>(k)]);
            bGood = (d & 0xC0) == 0x80;
            u = u << 6 | (d & 0x3Fu);
        }
        // A malformed sequence moves on by one byte only, so a valid character right after it is
        // still found. A text that ends in E4 B8 gives two U+FFFD.
        i += bGood ? static_cast<std::size_t>(nMore) + 1 : 1;
        if (!bGood)
            u = 0xFFFD;
        const bool bSpace =
            u == ' ' || (u >= 0x09 && u <= 0x0D) || u == 0xA0 || u == 0x2028 || u == 0x2029 || u == 0x3000;
        if (!bSpace)
            codes.push_back(u);
    }
    return codes;
}

bool IsHanziCode(char32_t u)
{
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0x20000 && u <= 0x3FFFF);
}

std::string Utf8(char32_t u)
{
    // Undoes the decoding of TextCodes: 0x4E2D becomes E4 B8 AD again.
    std::string s;
    if (u < 0x80)
        s.push_back(static_cast<char>(u));
    else if (u < 0x800)
    {
        s.push_back(static_cast<char>(0xC0 | (u >> 6)));
        s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    else if (u < 0x10000)
    {
        s.push_back(static_cast<char>(0xE0 | (u >> 12)));
        s.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    else
    {
        s.push_back(static_cast<char>(0xF0 | (u >> 18)));
        s.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    return s;
}

namespace {

bool IsLetter(char32_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
bool IsDigit(char32_t u)
{
    return u >= '0' && u <= '9';
}
bool IsSign(char32_t u)
{
    // Printable ASCII from 0x21 to 0x7E that is neither letter nor digit. Full-width letters and
    // digits fall outside all three tests and are counted as marks.
    return u > ' ' && u < 0x7F && !IsLetter(u) && !IsDigit(u);
}

// Edits that turn one text into the other (one row of the table at a time).
std::size_t Distance(const std::vector<char32_t>& a, const std::vector<char32_t>& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        // Holds the value of the previous row one column to the left, which row[j - 1] no longer
        // has once it is overwritten. For "ab" against "b" the row goes from 0 1 to 1 1 to 2 1, so
        // the distance is 1.
        std::size_t nDiagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t nSubstitute = nDiagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            nDiagonal = row[j];
            row[j] = std::min({nSubstitute, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row[b.size()];
}

std::vector<char32_t> HanziOnly(const std::vector<char32_t>& codes)
{
    std::vector<char32_t> hanzi;
    std::copy_if(codes.begin(), codes.end(), std::back_inserter(hanzi), IsHanziCode);
    return hanzi;
}

void CountEdit(std::map<std::string, std::size_t>* pEdits, char32_t uTrue, char32_t uRead)
{
    if (pEdits == nullptr)
        return;
    // An empty side stays empty in the key: a dropped x is "x>", an added one ">x".
    std::string s = uTrue != 0 ? Utf8(uTrue) : std::string();
    s.push_back('>');
    if (uRead != 0)
        s += Utf8(uRead);
    ++(*pEdits)[s];
}

} // namespace

TextScore ScoreText(const std::vector<char32_t>& truth, const std::vector<char32_t>& read,
                    std::map<std::string, std::size_t>* pEdits)
{
    TextScore score;
    score.nTrue = truth.size();
    // Each true character falls into exactly one class. The tests run in the same order as in the
    // walk back below; if they differed, errors would be set against the wrong totals.
    for (char32_t u : truth)
    {
        if (IsHanziCode(u))
            ++score.nHanzi;
        else if (IsLetter(u))
            ++score.nLetters;
        else if (IsDigit(u))
            ++score.nDigits;
        else if (IsSign(u))
            ++score.nSigns;
        else
            ++score.nMarks;
    }
    // Aligned on its own, so errors in other characters can't shift it: 中A read as A中 has 2 edits
    // in full but 0 here.
    score.nHanziEdits = Distance(HanziOnly(truth), HanziOnly(read));

    // The whole table, to follow one best alignment back: a substitution where it is as good
    // as the others, then a character dropped, then one added.
    const std::size_t nColumns = read.size() + 1;
    // Needs four bytes for each pair of positions, so memory grows with the product of the
    // lengths: 10,000 characters on both sides take about 400 MB.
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
    score.nEdits = cost[truth.size() * nColumns + read.size()];
    // Walks from the last cell to the first; each step lowers i, j or both, so it ends at 0, 0. On
    // the top edge i is 0, the first two cases fail and the last one takes the remaining read
    // characters.
    for (std::size_t i = truth.size(), j = read.size(); i > 0 || j > 0;)
    {
        const std::uint32_t c = cost[i * nColumns + j];
        char32_t uTrue = 0;
        char32_t uRead = 0;
        if (i > 0 && j > 0 && c == cost[(i - 1) * nColumns + j - 1] + (truth[i - 1] == read[j - 1] ? 0u : 1u))
        {
            uTrue = truth[--i];
            uRead = read[--j];
            if (uTrue == uRead)
                continue;
        }
        else if (i > 0 && c == cost[(i - 1) * nColumns + j] + 1)
            uTrue = truth[--i];
        else
            uRead = read[--j];
        CountEdit(pEdits, uTrue, uRead);
        // An added character has no true class, so it counts in nEdits and in pEdits but in none
        // of the class counts.
        if (uTrue == 0)
            continue;
        if (IsHanziCode(uTrue))
            ++(uRead != 0 ? score.nHanziSubstituted : score.nHanziDropped);
        else if (IsLetter(uTrue))
        {
            ++(uRead != 0 ? score.nLettersWrong : score.nLettersDropped);
            // ASCII and its full-width forms lie 0xFEE0 apart: A is 0x41 and its full-width form
            // 0xFF21.
            if (uRead == uTrue + 0xFEE0)
                ++score.nLettersFullWidth;
        }
        else if (IsDigit(uTrue))
            ++score.nDigitsWrong;
        else if (IsSign(uTrue))
            ++score.nSignsWrong;
        else
            ++score.nMarksWrong;
    }
    return score;
}
