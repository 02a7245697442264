// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/world/worldscore.h"

#include <gtest/gtest.h>

namespace {

struct ScoreCase
{
    const char* pszTrue;
    const char* pszRead;
    std::size_t nTrue;
    std::size_t nEdits;
    std::size_t nHanziSubstituted;
    std::size_t nLettersWrong;
    std::size_t nLettersFullWidth;
    std::size_t nLettersDropped;
    std::size_t nSignsWrong;
    std::size_t nMarksWrong;
};

TEST(WorldScore, EditsFallOnTheirKindOfCharacter)
{
    const ScoreCase cases[] = {
        // A hanzi read as a look-alike.
        {"进行设置", "迸行设置", 4, 1, 1, 0, 0, 0, 0, 0},
        // Line breaks and spaces do not count, the ideographic space neither.
        {"第一章\n安装 与配置", "第一章　安装与\n配置", 8, 0, 0, 0, 0, 0, 0, 0},
        // Letters read as their full-width form or as a digit, and one dropped.
        {"make install", "ｍake insta11", 11, 3, 0, 3, 1, 0, 0, 0},
        {"Linux", "Lnux", 5, 1, 0, 0, 0, 1, 0, 0},
        // Slashes dropped, and a full stop read as the ASCII comma: both sides are strict.
        {"目录 /usr/bin。", "目录usrbin,", 11, 3, 0, 0, 0, 0, 2, 1},
    };
    for (const ScoreCase& c : cases)
    {
        SCOPED_TRACE(c.pszTrue);
        const TextScore s = ScoreText(TextCodes(c.pszTrue), TextCodes(c.pszRead));
        EXPECT_EQ(s.nTrue, c.nTrue);
        EXPECT_EQ(s.nEdits, c.nEdits);
        EXPECT_EQ(s.nHanziSubstituted, c.nHanziSubstituted);
        EXPECT_EQ(s.nLettersWrong, c.nLettersWrong);
        EXPECT_EQ(s.nLettersFullWidth, c.nLettersFullWidth);
        EXPECT_EQ(s.nLettersDropped, c.nLettersDropped);
        EXPECT_EQ(s.nSignsWrong, c.nSignsWrong);
        EXPECT_EQ(s.nMarksWrong, c.nMarksWrong);
    }
}

TEST(WorldScore, HanziDistanceCountsStrayHanziButNotLatin)
{
    // u read as a stray hanzi, x dropped, 运 read as 迸: the hanzi alone differ by two.
    const TextScore s = ScoreText(TextCodes("在Linux上运行"), TextCodes("在Lin略上迸行"));
    EXPECT_EQ(s.nHanzi, 4u);
    EXPECT_EQ(s.nEdits, 3u);
    EXPECT_EQ(s.nHanziEdits, 2u);
}

} // namespace
