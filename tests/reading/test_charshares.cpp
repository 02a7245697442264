// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/charshares.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(CharacterShares, ReadsCountsPerMillionUnderEachSet)
{
    // 天 in both sets (listed twice: the last line counts), 们 only simplified, 們 only
    // traditional; a comment, a blank line, CRLF.
    CharacterShares shares;
    ASSERT_EQ(shares.Parse("# counts\n天\t1\t1\n\n們\t0\t400.5\n天\t2000\t1000\r\n们\t500\t0\n"), SharesError::None);
    ASSERT_FALSE(shares.IsEmpty());
    EXPECT_DOUBLE_EQ(shares.Share(0x5929, 1), 2000e-6);
    EXPECT_DOUBLE_EQ(shares.Share(0x5929, 2), 1000e-6);
    EXPECT_DOUBLE_EQ(shares.Share(0x5929, 3), 2000e-6); // the larger under both
    EXPECT_DOUBLE_EQ(shares.Share(0x4EEC, 3), 500e-6);
    EXPECT_DOUBLE_EQ(shares.Share(0x5011, 3), 400.5e-6);
    EXPECT_EQ(shares.Share(0x5011, 1), 0.0);
    EXPECT_EQ(shares.Share(0x5929, 0), 0.0);
    EXPECT_EQ(shares.Share(0x4E00, 3), 0.0); // not counted
}

TEST(CharacterShares, RefusesADamagedTableWholeAndNamesTheLine)
{
    struct Case
    {
        const char* pszName;
        const char* pszText;
        SharesError expected;
        int nLine;
    };
    const Case cases[] = {
        {"one count", "天\t1\t2\n地\t3\n", SharesError::Malformed, 2},
        {"three counts", "天\t1\t2\t3\n", SharesError::Malformed, 1},
        {"no number", "# c\n天\tmany\t2\n", SharesError::Malformed, 2},
        {"trailing text", "天\t1x\t2\n", SharesError::Malformed, 1},
        {"negative", "天\t-1\t2\n", SharesError::Malformed, 1},
        {"over a million", "天\t1\t1000001\n", SharesError::Malformed, 1},
        {"not finite", "天\tinf\t2\n", SharesError::Malformed, 1},
        {"nan", "天\tnan\t2\n", SharesError::Malformed, 1},
        {"two characters", "天地\t1\t2\n", SharesError::Malformed, 1},
        {"ASCII", "a\t1\t2\n", SharesError::Malformed, 1},
        {"beyond the basic plane", "\xF0\xA0\x80\x80\t1\t2\n", SharesError::Malformed, 1},
        {"overlong", "\xE0\x80\xAF\t1\t2\n", SharesError::Malformed, 1},
        {"surrogate", "\xED\xA0\x80\t1\t2\n", SharesError::Malformed, 1},
        {"cut short", "\xE5\xA4\t1\t2\n", SharesError::Malformed, 1},
        {"only comments", "# nothing\n\n", SharesError::Empty, 0},
        {"nothing", "", SharesError::Empty, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CharacterShares shares;
        ASSERT_EQ(shares.Parse("天\t5\t5\n"), SharesError::None);
        int nLine = -1;
        EXPECT_EQ(shares.Parse(c.pszText, &nLine), c.expected);
        EXPECT_EQ(nLine, c.nLine);
        // A table that failed keeps nothing of itself or of the one before.
        EXPECT_TRUE(shares.IsEmpty());
        EXPECT_EQ(shares.Share(0x5929, 3), 0.0);
    }
}

TEST(CharacterShares, TellsAMissingFileFromAnUnreadableOne)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "glyra-charshares-test";
    std::filesystem::create_directories(dir);
    CharacterShares shares;
    int nLine = -1;
    EXPECT_EQ(shares.Load((dir / "absent.txt").string(), &nLine), SharesError::Missing);
    EXPECT_EQ(nLine, 0);
    EXPECT_EQ(shares.Load(dir.string()), SharesError::Unreadable); // a folder, not a table
    {
        std::ofstream((dir / "table.txt").string(), std::ios::binary) << "天\t7\t0\n地\t1\n";
    }
    EXPECT_EQ(shares.Load((dir / "table.txt").string(), &nLine), SharesError::Malformed);
    EXPECT_EQ(nLine, 2);
    EXPECT_NE(SharesErrorText(SharesError::Malformed, "table.txt", 2).find("line 2"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(CharacterShares, TheShippedTableCoversEachSetAsShares)
{
    CharacterShares shares;
    ASSERT_EQ(shares.Load(std::string(GLYRA_MODEL_DIR) + "/" + kFrequencyFileName), SharesError::None);
    // The shares of each set's hanzi add up to all of its text, rounding aside.
    for (const std::uint16_t wMask : {1, 2})
    {
        double dSum = 0;
        int nCounted = 0;
        for (unsigned w = 0; w < 0x10000; ++w)
        {
            const double d = shares.Share(static_cast<std::uint16_t>(w), wMask);
            dSum += d;
            nCounted += d > 0 ? 1 : 0;
        }
        EXPECT_NEAR(dSum, 1.0, 0.01) << wMask;
        EXPECT_GT(nCounted, 5000) << wMask;
    }
    // 生 is everyday text, 犍 (a lookalike the engine may rank first on a broken scan) is not.
    EXPECT_GT(shares.Share(0x751F, 1), 100 * shares.Share(0x728D, 1));
}

} // namespace
