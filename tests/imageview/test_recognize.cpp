// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ocrengine.h"
#include "image/dib.h"
#include "imageview/recognize.h"
#include "tests/engine/modelbuilder.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/messagesink.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A model whose matrix is zero: every glyph projects to the origin, so a prototype's distance
// is the squared length of its vector, whatever the ink.
class RecognizeSquareTest : public testing::Test
{
protected:
    // Writes a three-prototype model to a temporary directory, loads it, then reads a bitmap from
    // memory and computes its grey levels. The test name in the path keeps tests from sharing a
    // directory.
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("glyra-recognize-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        // Each entry is code, mask bits, vector. The squared lengths are 4 for 0x4E8C, 1 for
        // 0x4E00 and 0.25 + 0.25 = 0.5 for 0x4E09, whose mask 3 puts it in both sets.
        testmodel::WriteModel(m_dir, {}, {{0x4E8C, 2, {2.0f}}, {0x4E00, 1, {1.0f}}, {0x4E09, 3, {0.5f, 0.5f}}});
        ASSERT_NE(m_engine.LoadModel((m_dir / "matrix.dat").string().c_str(), (m_dir / "param.dat").string().c_str()),
                  0);

        CBmpBuilder builder(40, 30, 8);
        std::vector<std::uint32_t> ramp;
        for (std::uint32_t i = 0; i < 256; ++i)
            ramp.push_back(i * 0x010101);
        builder.Colors(ramp);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                builder.Pixel(x, y, x >= 5 && x < 15 && y >= 5 && y < 15 ? 0 : 255);
        const std::vector<std::uint8_t> file = builder.File();
        CMemoryDibStream stream(file.data(), file.size());
        ASSERT_TRUE(m_dib.Read(stream));
        ComputeGreyLevels(m_dib, m_greyLevels, false);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Every call writes to the same m_ranking, so a test has to check one result before the next
    // Run().
    RecognizeOutcome Run(int x, int y, int nSide, std::uint16_t wMask)
    {
        return RecognizeSquare(m_engine, m_dib, m_greyLevels, x, y, nSide, wMask, m_raster, m_ranking);
    }

    std::filesystem::path m_dir;
    CMessageRecorder m_recorder;
    COcrEngine m_engine;
    CDib m_dib;
    GreyLevels m_greyLevels{};
    GlyphRaster m_raster;
    SquareRanking m_ranking;
};

TEST_F(RecognizeSquareTest, InkedSquareIsRankedUnderTheMask)
{
    ASSERT_EQ(Run(0, 0, 20, 1), RecognizeOutcome::Ready);
    ASSERT_EQ(m_ranking.nCount, 2);
    EXPECT_EQ(m_ranking.pCandidates[0].code, 0x4E09); // 0.5 is nearer than 1
    EXPECT_EQ(m_ranking.pCandidates[1].code, 0x4E00);
    EXPECT_EQ(m_ranking.pCandidates[1].distance, 1.0f);

    // The same square under mask 2 drops 0x4E00 and admits 0x4E8C, with 0x4E09 still first.
    ASSERT_EQ(Run(0, 0, 20, 2), RecognizeOutcome::Ready);
    ASSERT_EQ(m_ranking.nCount, 2);
    EXPECT_EQ(m_ranking.pCandidates[0].code, 0x4E09);
    EXPECT_EQ(m_ranking.pCandidates[1].code, 0x4E8C);
    EXPECT_EQ(m_ranking.pCandidates[1].distance, 4.0f);
}

TEST_F(RecognizeSquareTest, FailuresSayWhereTheyStopped)
{
    EXPECT_EQ(Run(20, 20, 10, 1), RecognizeOutcome::NoInk);         // blank paper
    EXPECT_EQ(Run(40, 0, 10, 1), RecognizeOutcome::EmptyRectangle); // right of the image
    // The failed calls leave no candidates behind, so a caller cannot take an older ranking for a
    // new one.
    EXPECT_EQ(m_ranking.pCandidates, nullptr);
    EXPECT_EQ(m_ranking.nCount, 0);

    CDib empty;
    SquareRanking ranking;
    EXPECT_EQ(RecognizeSquare(m_engine, empty, m_greyLevels, 0, 0, 32, 1, m_raster, ranking),
              RecognizeOutcome::NoImage);
}

// The argument is the squared distance: 2.25 has root 1.5 and gives 150.000, and 2 gives 141.421,
// always with three decimals.
TEST(DistanceText, IsOneHundredTimesTheEuclideanDistance)
{
    EXPECT_EQ(DistanceText(2.25f), "150.000");
    EXPECT_EQ(DistanceText(0.0f), "0.000");
    EXPECT_EQ(DistanceText(2.0f), "141.421");
}

} // namespace
