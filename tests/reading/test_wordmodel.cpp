// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/wordmodel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Copies the word's UTF-16 units into a vector, because the model is asked with a pointer and a
// count. The words used here take one unit per character, so the count is also the number of
// characters. Bit 1 of wMask asks for the first column of odds, bit 2 for the second, and 3 for
// both.
double Bonus(const WordModel& words, std::u16string strWord, std::uint16_t wMask)
{
    const std::vector<std::uint16_t> codes(strWord.begin(), strWord.end());
    return words.Bonus(codes.data(), static_cast<int>(codes.size()), wMask);
}

// Asks whether some longer word of the table begins with strPrefix. There is no mask here, so a
// word counts whichever column its odds stand in.
bool Continues(const WordModel& words, std::u16string strPrefix)
{
    const std::vector<std::uint16_t> codes(strPrefix.begin(), strPrefix.end());
    return words.Continues(codes.data(), static_cast<int>(codes.size()));
}

TEST(WordModel, ReadsTheOddsOfEachWordUnderEachSet)
{
    // 进行 simplified only, 天下 in both (listed twice: the last line counts), 計算機 traditional
    // without 計算; a comment, a blank line, CRLF, the words out of order.
    WordModel words;
    // Each line is a word and two odds, parted by tabs. The \r after 进行 has to be dropped with the
    // line's end, or its second number would carry trailing text and be refused.
    ASSERT_EQ(words.Parse("# words\n天下\t1\t1\n\n计算机\t15.5\t0\n进行\t9\t0\r\n天下\t4.4\t5.3\n計算機\t0\t16\n"),
              WordsError::None);
    ASSERT_FALSE(words.IsEmpty());
    EXPECT_FLOAT_EQ(static_cast<float>(Bonus(words, u"进行", 1)), 9.0f);
    // The second column gives 进行 a zero, which reads the same as a word the table does not hold.
    EXPECT_EQ(Bonus(words, u"进行", 2), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Bonus(words, u"天下", 2)), 5.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(Bonus(words, u"天下", 3)), 5.3f); // the larger under both
    EXPECT_FLOAT_EQ(static_cast<float>(Bonus(words, u"计算机", 1)), 15.5f);
    EXPECT_EQ(Bonus(words, u"计算", 3), 0.0) << "a word's beginning is no word";
    // Only the first character differs from the listed 进行, so a match on the rest of a word is not
    // enough.
    EXPECT_EQ(Bonus(words, u"迸行", 3), 0.0);
    EXPECT_EQ(Bonus(words, u"进", 3), 0.0);
    // Longer words go on from their beginnings, and from nothing else.
    EXPECT_TRUE(Continues(words, u"计"));
    EXPECT_TRUE(Continues(words, u"计算"));
    // 計算 is no word of the table; it is known only as the beginning of 計算機, whose first odds are
    // 0.
    EXPECT_TRUE(Continues(words, u"計算"));
    EXPECT_FALSE(Continues(words, u"计算机")) << "no word of four";
    EXPECT_FALSE(Continues(words, u"进行"));
    // 算 stands inside 计算机 and 行 ends 进行; a prefix counts from a word's first character only.
    EXPECT_FALSE(Continues(words, u"算"));
    EXPECT_FALSE(Continues(words, u"行"));
}

TEST(WordModel, RefusesADamagedTableWholeAndNamesTheLine)
{
    struct Case
    {
        const char* pszName;
        const char* pszText;
        WordsError expected;
        int nLine;
    };
    const Case cases[] = {
        {"one odds", "天下\t1\t2\n进行\t3\n", WordsError::Malformed, 2},
        {"three odds", "天下\t1\t2\t3\n", WordsError::Malformed, 1},
        {"no number", "# c\n天下\tmany\t2\n", WordsError::Malformed, 2},
        {"trailing text", "天下\t1x\t2\n", WordsError::Malformed, 1},
        {"two points", "天下\t1.2.3\t2\n", WordsError::Malformed, 1},
        {"a point alone", "天下\t.\t2\n", WordsError::Malformed, 1},
        {"empty odds", "天下\t\t2\n", WordsError::Malformed, 1},
        {"negative", "天下\t-1\t2\n", WordsError::Malformed, 1},
        {"over the largest", "天下\t1\t100.5\n", WordsError::Malformed, 1},
        {"one character", "天\t1\t2\n", WordsError::Malformed, 1},
        {"five characters", "一二三四五\t1\t2\n", WordsError::Malformed, 1},
        {"ASCII", "ab\t1\t2\n", WordsError::Malformed, 1},
        {"beyond the basic plane", "天\xF0\xA0\x80\x80\t1\t2\n", WordsError::Malformed, 1},
        {"overlong", "天\xE0\x80\xAF\t1\t2\n", WordsError::Malformed, 1},
        {"surrogate", "天\xED\xA0\x80\t1\t2\n", WordsError::Malformed, 1},
        {"cut short", "天\xE4\xB8\t1\t2\n", WordsError::Malformed, 1},
        {"only comments", "# nothing\n\n", WordsError::Empty, 0},
        {"nothing", "", WordsError::Empty, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        WordModel words;
        // A good table goes in first, so that the checks at the end of the loop can see whether a
        // failed parse clears what was there.
        ASSERT_EQ(words.Parse("天下\t5\t5\n"), WordsError::None);
        // No case expects -1, so a Parse that left the line unset would be noticed, even where 0
        // is expected.
        int nLine = -1;
        EXPECT_EQ(words.Parse(c.pszText, &nLine), c.expected);
        EXPECT_EQ(nLine, c.nLine);
        // A table that failed keeps nothing of itself or of the one before.
        EXPECT_TRUE(words.IsEmpty());
        EXPECT_EQ(Bonus(words, u"天下", 3), 0.0);
    }
}

TEST(WordModel, TellsAMissingFileFromAnUnreadableOneAndSaysWhereItIsDamaged)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "glyra-wordmodel-test";
    std::filesystem::create_directories(dir);
    WordModel words;
    int nLine = -1;
    EXPECT_EQ(words.Load((dir / "absent.txt").string(), &nLine), WordsError::Missing);
    EXPECT_EQ(nLine, 0);
    EXPECT_EQ(words.Load(dir.string()), WordsError::Unreadable); // a folder, not a table
    {
        // The stream is a temporary, destroyed at the end of the statement, so the text is written
        // out and the file closed before Load opens it.
        std::ofstream((dir / "words.txt").string(), std::ios::binary) << "天下\t5\t5\n进行\t1\n";
    }
    // The first line is sound and the second has one number where two are needed, so the line told
    // is 2.
    EXPECT_EQ(words.Load((dir / "words.txt").string(), &nLine), WordsError::Malformed);
    EXPECT_EQ(nLine, 2);
    EXPECT_EQ(WordsErrorText(WordsError::Malformed, "m/words.txt", 2), "the words m/words.txt are damaged at line 2");
    // The checks above are EXPECTs, which do not leave the test when they fail, so the folder is
    // removed either way.
    std::filesystem::remove_all(dir);
}

} // namespace
