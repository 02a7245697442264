// SPDX-License-Identifier: GPL-3.0-or-later
// The candidates a recognized character keeps in its format: stored and read back whole, and
// refused when they were made for another character or the value is damaged.
#include "document/candidates.h"

#include <QByteArray>
#include <QTextCharFormat>

#include <gtest/gtest.h>

namespace {

// Checks that a ranked list of candidates, kept as one property of a character format, comes back
// whole and is refused when it does not fit. Each test stores a list made here under a character
// code, then reads it back with the same code, another code or a damaged value. Entries are
// written by index without a check, so nCount must stay within the arrays. Entry 2, for example,
// gets code 0x4E0E and a distance just above 0.5.
CRememberedCandidates Ranking(int nCount)
{
    CRememberedCandidates candidates;
    candidates.nCount = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        candidates.codes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x4E00 + 7 * i);
        candidates.distances[static_cast<std::size_t>(i)] = 0.125f * static_cast<float>(i * i) + 1e-7f;
    }
    return candidates;
}

TEST(RememberedCandidates, TenAndFewerComeBackExactly)
{
    for (int nCount : {1, 3, 10})
    {
        QTextCharFormat format;
        SetRememberedCandidates(format, 0x4E00, Ranking(nCount));
        CRememberedCandidates back;
        ASSERT_TRUE(GetRememberedCandidates(format, 0x4E00, back)) << nCount;
        EXPECT_EQ(back.nCount, nCount);
        for (int i = 0; i < nCount; ++i)
        {
            EXPECT_EQ(back.codes[static_cast<std::size_t>(i)], Ranking(nCount).codes[static_cast<std::size_t>(i)]);
            // Compared without a tolerance: the first distance is 1e-7, which a value stored with
            // few decimals would lose.
            EXPECT_EQ(back.distances[static_cast<std::size_t>(i)],
                      Ranking(nCount).distances[static_cast<std::size_t>(i)]);
        }
    }
}

TEST(RememberedCandidates, NoCandidatesRemoveTheProperty)
{
    QTextCharFormat format;
    SetRememberedCandidates(format, 0x4E00, Ranking(5));
    // Storing an empty list over five candidates has to clear them; otherwise the old ranking
    // would still be found.
    SetRememberedCandidates(format, 0x4E00, Ranking(0));
    EXPECT_FALSE(format.hasProperty(kRememberedCandidatesProperty));
    CRememberedCandidates back;
    EXPECT_FALSE(GetRememberedCandidates(format, 0x4E00, back));
    EXPECT_EQ(back.nCount, 0);
}

TEST(RememberedCandidates, AnotherCharacterOrADamagedValueRemembersNothing)
{
    QTextCharFormat format;
    SetRememberedCandidates(format, 0x4E00, Ranking(10));
    const QByteArray good = format.property(kRememberedCandidatesProperty).toByteArray();
    CRememberedCandidates back;
    EXPECT_FALSE(GetRememberedCandidates(format, 0x4E01, back)) << "typed over in a copied format";

    // The cases take the value as a 2-byte head followed by 6-byte slots, so appending bytes 2 to
    // 7 again gives ten candidates an eleventh.
    const struct
    {
        const char* pszName;
        QVariant value;
    } cases[] = {
        {"cut short", good.left(good.size() - 1)}, {"head only", good.left(2)}, {"empty", QByteArray()},
        {"eleven slots", good + good.mid(2, 6)},   {"not bytes", QVariant(42)},
    };
    for (const auto& c : cases)
    {
        QTextCharFormat damaged;
        damaged.setProperty(kRememberedCandidatesProperty, c.value);
        EXPECT_FALSE(GetRememberedCandidates(damaged, 0x4E00, back)) << c.pszName;
        EXPECT_EQ(back.nCount, 0) << c.pszName;
    }
}

} // namespace
