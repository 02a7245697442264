// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-words: writes the table of words of running text ("words.txt", read by
// reading/wordmodel.h) from the word lists of the Rime input method that Debian packages, the
// same lists the character frequencies come from: each a count of every word and character as
// one token of a segmented text, simplified words in pinyin_simp.dict.yaml, traditional ones in
// essay.txt. A word's odds is how much likelier its count makes it than its characters as
// tokens apart, ln(c(word) / N) - sum ln(c(character) / N) over its characters; a character's
// count has the floor that reading gives a share the frequencies lack, one in ten million.
#include "reading/wordmodel.h"
#include "tools/common/atomicfile.h"
#include "tools/common/options.h"
#include "tools/common/textout.h"
#include "tools/train/charset.h"
#include "tools/train/frequency.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Words whose odds is lower change a reading by less than this; the table leaves them out.
constexpr double kMinBonus = 0.5;
// The share a character the frequencies do not count takes (as reading's kHanziShareFloor).
constexpr double kShareFloor = 1e-7;

// "0" for a word the set lacks, else one decimal.
std::string BonusText(double dBonus)
{
    char sz[32];
    std::snprintf(sz, sizeof sz, "%.1f", dBonus);
    return dBonus > 0 ? sz : "0";
}

// The odds of the set's words (s: 0 simplified, 1 traditional) whose characters are all
// classes of the set, into bonuses[word][s].
void AddBonuses(const std::map<std::u16string, double>& counts, const std::set<char16_t>& classes, int s,
                std::map<std::u16string, std::pair<double, double>>& bonuses)
{
    double dTokens = 0;
    double dCharacters = 0;
    for (const auto& [strWord, dCount] : counts)
    {
        dTokens += dCount;
        if (strWord.size() == 1 && classes.count(strWord[0]) != 0)
            dCharacters += dCount;
    }
    const double dFloor = kShareFloor * dCharacters;
    for (const auto& [strWord, dCount] : counts)
    {
        if (strWord.size() < 2 || strWord.size() > static_cast<std::size_t>(kMaxWordLength) || !(dCount > 0))
            continue;
        double dBonus = std::log(dCount / dTokens);
        bool bClasses = true;
        for (const char16_t c : strWord)
        {
            bClasses = bClasses && classes.count(c) != 0;
            const auto it = counts.find(std::u16string(1, c));
            dBonus -= std::log(((it == counts.end() ? 0.0 : it->second) + dFloor) / dTokens);
        }
        if (!bClasses || dBonus < kMinBonus)
            continue;
        auto& pair = bonuses[strWord];
        (s == 0 ? pair.first : pair.second) = std::min(dBonus, kMaxWordBonus);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string strOut;
    std::string strSimplified = kDefaultSimplifiedFrequencies;
    std::string strTraditional = kDefaultTraditionalFrequencies;
    COptionTable table("glyra-words", OptionMessages{}, 22);
    table.HelpOption()
        .Text("usage: glyra-words --out FILE [--simplified FILE] [--traditional FILE]\n")
        .Value("--out", "FILE", "the table to write (replaced only when written whole)", TextValue(strOut))
        .Value("--simplified", "FILE", "words of simplified text (default {default})", TextValue(strSimplified))
        .Value("--traditional", "FILE", "words of traditional text (default {default})", TextValue(strTraditional));
    if (table.Parse(argc, argv).outcome != CommandLine::Outcome::Parsed || strOut.empty())
        return table.Refuse("");
    std::vector<CharsetEntry> vecClasses;
    if (EnumerateCharsets(CharsetOptions{}, vecClasses) != CharsetError::None)
    {
        std::fprintf(stderr, "glyra-words: the C library cannot enumerate GB2312 and BIG5\n");
        return 1;
    }
    std::map<std::u16string, std::pair<double, double>> bonuses;
    const std::pair<const std::string*, int> lists[] = {{&strSimplified, 2}, {&strTraditional, 1}};
    for (int s = 0; s < 2; ++s)
    {
        std::map<std::u16string, double> counts;
        if (!ReadWordList(*lists[s].first, lists[s].second, s == 0, counts))
        {
            std::fprintf(stderr, "glyra-words: cannot read the words in %s\n", lists[s].first->c_str());
            return 1;
        }
        std::set<char16_t> classes;
        for (const CharsetEntry& e : vecClasses)
            if (e.flags & (1u << s))
                classes.insert(static_cast<char16_t>(e.code));
        AddBonuses(counts, classes, s, bonuses);
    }
    std::string strText = "# Words of running text: the word, then the logarithm of how much likelier it is as one\n"
                          "# word than as its characters apart, in simplified and in traditional text (0: not\n"
                          "# a word of the set's list), from " +
                          strSimplified + " and " + strTraditional + "\n";
    for (const auto& [strWord, pair] : bonuses)
    {
        for (const char16_t c : strWord)
            strText += Character(static_cast<std::uint16_t>(c));
        strText += '\t';
        strText += BonusText(pair.first);
        strText += '\t';
        strText += BonusText(pair.second);
        strText += '\n';
    }
    if (!WriteFileReplacing(strOut, strText.data(), strText.size()))
    {
        std::fprintf(stderr, "glyra-words: cannot write %s\n", strOut.c_str());
        return 1;
    }
    std::printf("%s: %zu words\n", strOut.c_str(), bonuses.size());
    return 0;
}
