// SPDX-License-Identifier: GPL-3.0-or-later
// Projection and ranking: charset masks, the kept ranking, and the rounding rules.
#include "tests/engine/enginetest.h"
#include "tests/engine/modelbuilder.h"

#include <cmath>
#include <cstring>

namespace {

const std::uint8_t kOnePixel = 1; // normalizes to an all-ink glyph

class RankingTest : public EngineTest
{
protected:
    // A zero matrix projects every glyph to the origin, so a prototype's distance is the
    // squared length of its vector.
    void Load(const std::vector<testmodel::Prototype>& prototypes, const std::vector<float>& matrix = {})
    {
        testmodel::WriteModel(m_dir, matrix, prototypes);
        ASSERT_EQ(m_engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);
    }

    std::vector<Candidate> Ranking(int nMask)
    {
        EXPECT_EQ(m_engine.Recognize(&kOnePixel, 1, 1, nMask), 1);
        int n = 0;
        const Candidate* p = m_engine.GetCandidates(&n);
        return std::vector<Candidate>(p, p + n);
    }

    COcrEngine m_engine;
};

// Prototype j sits at distance (j + 1)^2 from the origin, in reverse file order.
std::vector<testmodel::Prototype> MixedSets()
{
    return {
        {0x5B57, 1, {5}}, {0x5B78, 2, {4}}, {0x4E2D, 3, {3}}, {0x0041, 0, {2}}, {0x6587, 0x8001, {1}},
    };
}

struct MaskCase
{
    int mask;
    std::vector<std::uint16_t> codes; // nearest first
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << "mask " << c.mask;
}

class MaskTest : public RankingTest, public ::testing::WithParamInterface<MaskCase>
{
};

TEST_P(MaskTest, RanksSelectedSetsNearestFirst)
{
    Load(MixedSets());
    const std::vector<Candidate> ranking = Ranking(GetParam().mask);
    std::vector<std::uint16_t> codes;
    for (const Candidate& c : ranking)
        codes.push_back(c.code);
    EXPECT_EQ(codes, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskTest,
                         ::testing::Values(MaskCase{1, {0x6587, 0x4E2D, 0x5B57}}, MaskCase{2, {0x4E2D, 0x5B78}},
                                           MaskCase{3, {0x6587, 0x4E2D, 0x5B78, 0x5B57}}, MaskCase{0, {}},
                                           // only the low 16 bits of the mask take part
                                           MaskCase{0x10000, {}}, MaskCase{0x10002, {0x4E2D, 0x5B78}}));

TEST_F(RankingTest, CandidatesCarryFullFlagsAndDistances)
{
    Load(MixedSets());
    const std::vector<Candidate> ranking = Ranking(1);
    ASSERT_EQ(ranking.size(), 3u);
    EXPECT_EQ(ranking[0].flags, 0x8001);
    EXPECT_EQ(ranking[0].distance, 1.0f);
    EXPECT_EQ(ranking[1].flags, 3);
    EXPECT_EQ(ranking[1].distance, 9.0f);
    EXPECT_EQ(ranking[2].distance, 25.0f);
}

TEST_F(RankingTest, FailedRecognitionKeepsThePreviousRanking)
{
    // Twelve in the traditional set, seven of them also simplified.
    std::vector<testmodel::Prototype> prototypes;
    for (int j = 0; j < 12; ++j)
        prototypes.push_back({static_cast<std::uint16_t>(0x4E00 + j),
                              static_cast<std::uint16_t>(j < 7 ? 3 : 2),
                              {static_cast<float>(12 - j)}});
    Load(prototypes);
    const std::vector<Candidate> twelve = Ranking(2);
    ASSERT_EQ(twelve.size(), 12u);

    const std::vector<std::uint8_t> blank(16, 0);
    EXPECT_EQ(m_engine.Recognize(blank.data(), 4, 4, 3), 0);
    EXPECT_EQ(m_engine.Recognize(nullptr, 4, 4, 3), 0);
    int n = 0;
    const Candidate* p = m_engine.GetCandidates(&n);
    ASSERT_EQ(n, 12);
    EXPECT_EQ(std::memcmp(p, twelve.data(), 12 * sizeof(Candidate)), 0);

    // Seven after twelve: slots 7 to 11 keep what the earlier ranking left there.
    const std::vector<Candidate> seven = Ranking(1);
    ASSERT_EQ(seven.size(), 7u);
    p = m_engine.GetCandidates(&n);
    for (int j = 7; j < 12; ++j)
    {
        EXPECT_EQ(p[j].code, twelve[j].code);
        EXPECT_EQ(p[j].distance, twelve[j].distance);
    }
}

TEST_F(RankingTest, EqualVectorsGiveEqualDistances)
{
    Load({{0x4E00, 1, {2, 2}}, {0x4E01, 1, {1}}, {0x4E02, 1, {2, 2}}});
    const std::vector<Candidate> ranking = Ranking(1);
    ASSERT_EQ(ranking.size(), 3u);
    EXPECT_EQ(ranking[0].code, 0x4E01);
    EXPECT_EQ(ranking[1].distance, ranking[2].distance);
}

TEST_F(RankingTest, ExactMatchIsAtDistanceZero)
{
    // Row 1 of the matrix takes entry 1 (127 for an all-ink glyph) into dimension 0 and
    // row 2 takes entry 2 (64) into dimension 5.
    std::vector<float> matrix(COcrEngine::kMatrixValues, 0.0f);
    matrix[1 * kProjectedDims + 0] = 1.0f;
    matrix[2 * kProjectedDims + 5] = 0.5f;
    Load({{0x4E00, 1, {127, 0, 0, 0, 0, 33}}, {0x4E01, 1, {127, 0, 0, 0, 0, 32}}}, matrix);
    const std::vector<Candidate> ranking = Ranking(1);
    ASSERT_EQ(ranking.size(), 2u);
    EXPECT_EQ(ranking[0].code, 0x4E01);
    EXPECT_EQ(ranking[0].distance, 0.0f);
    EXPECT_EQ(ranking[1].distance, 1.0f);
}

TEST_F(RankingTest, ProjectionRoundsTheRunningSumAfterEveryTerm)
{
    // All-ink glyph: entries 2 to 65 are 64. Row 2 puts 64 into dimension 0; rows 3 to 62
    // each add 64 * 2^-24 = 2^-18, half a unit in the last place of 64, which a float
    // running sum rounds away every time (ties to even). Summed in double and rounded
    // once, the 60 small terms would survive as 64 + 60 * 2^-18.
    std::vector<float> matrix(COcrEngine::kMatrixValues, 0.0f);
    matrix[2 * kProjectedDims] = 1.0f;
    for (int r = 3; r <= 62; ++r)
        matrix[r * kProjectedDims] = std::ldexp(1.0f, -24);
    Load({{0x4E00, 1, {}}}, matrix);

    const std::vector<Candidate> ranking = Ranking(1);
    ASSERT_EQ(ranking.size(), 1u);
    const float onceRounded = static_cast<float>(64.0 + 60 * std::ldexp(1.0, -18));
    ASSERT_NE(onceRounded, 64.0f);
    EXPECT_EQ(ranking[0].distance, 4096.0f);
    EXPECT_NE(ranking[0].distance, static_cast<float>(static_cast<double>(onceRounded) * onceRounded));
}

TEST_F(RankingTest, ProductsAreFormedInDouble)
{
    // All-ink glyph: entry 2 is 64 and entry 228 (matrix row 225) is 15024. Row 2 brings the
    // sum to -15024; row 225 adds 15024 * (1 + 2^-23), whose low bits survive only if the
    // product is kept in double until the sum is rounded: 15024 * 2^-23 = 939 * 2^-19.
    // A float product would round to 15024 + 2^-9 first and leave 2^-9.
    std::vector<float> matrix(COcrEngine::kMatrixValues, 0.0f);
    matrix[2 * kProjectedDims] = -234.75f;
    matrix[225 * kProjectedDims] = 1.0f + std::ldexp(1.0f, -23);
    Load({{0x4E00, 1, {}}}, matrix);

    const std::vector<Candidate> ranking = Ranking(1);
    ASSERT_EQ(ranking.size(), 1u);
    const double y = std::ldexp(939.0, -19);
    EXPECT_EQ(ranking[0].distance, static_cast<float>(y * y));
    EXPECT_NE(ranking[0].distance, std::ldexp(1.0f, -18));
}

TEST_F(RankingTest, DistancesAreSummedInDouble)
{
    // 1 + 98 * 2^-24: in a float sum each 2^-24 term would vanish against 1.
    std::vector<float> v(kProjectedDims, std::ldexp(1.0f, -12));
    v[0] = 1.0f;
    Load({{0x4E00, 1, v}});
    const std::vector<Candidate> ranking = Ranking(1);
    ASSERT_EQ(ranking.size(), 1u);
    EXPECT_EQ(ranking[0].distance, 1.0f + 49 * std::ldexp(1.0f, -23));

    const std::vector<float> zero(kProjectedDims, 0.0f);
    EXPECT_EQ(SquaredDistance(v.data(), zero.data()), 1.0 + 98 * std::ldexp(1.0, -24));
}

TEST_F(RankingTest, MaskedEntriesHaveNoEffect)
{
    std::vector<float> matrix(COcrEngine::kMatrixValues);
    for (int i = 0; i < COcrEngine::kMatrixValues; ++i)
        matrix[i] = static_cast<float>((i * 7919) % 1000) / 1000.0f - 0.5f;
    Load({{0x4E00, 1, {}}}, matrix);
    ASSERT_EQ(m_engine.Recognize(&kOnePixel, 1, 1, 1), 1);

    float base[kProjectedDims], changed[kProjectedDims];
    COcrEngineTestAccess::Project(m_engine, base);
    float* f = COcrEngineTestAccess::Features(m_engine);
    for (int i : COcrEngine::kMaskedEntries)
        f[i] += 1000.0f;
    COcrEngineTestAccess::Project(m_engine, changed);
    EXPECT_EQ(std::memcmp(base, changed, sizeof base), 0);

    f[129] += 1.0f; // an active entry does move the projection
    COcrEngineTestAccess::Project(m_engine, changed);
    EXPECT_NE(std::memcmp(base, changed, sizeof base), 0);
}

TEST(CompareCandidates, OrdersByDistanceAndTreatsNanAsEqual)
{
    const Candidate a{1, 1, 1.0f}, b{2, 1, 2.0f}, nan{3, 1, std::nanf("")};
    EXPECT_EQ(CompareCandidates(a, b), -1);
    EXPECT_EQ(CompareCandidates(b, a), 1);
    EXPECT_EQ(CompareCandidates(a, a), 0);
    EXPECT_EQ(CompareCandidates(a, nan), 0);
    EXPECT_EQ(CompareCandidates(nan, a), 0);
}

TEST_F(RankingTest, DamagedPrototypesStillRank)
{
    // A prototype too far to measure (its distance overflows single precision: the most a
    // model of finite values can go wrong) must not upset the sort; the sound candidates stay
    // in order.
    std::vector<testmodel::Prototype> prototypes;
    for (int j = 0; j < 40; ++j)
        prototypes.push_back(
            {static_cast<std::uint16_t>(0x4E00 + j), 1, {j % 3 == 0 ? 3e38f : static_cast<float>(40 - j)}});
    Load(prototypes);
    const std::vector<Candidate> ranking = Ranking(1);
    ASSERT_EQ(ranking.size(), 40u);
    for (std::size_t j = 1; j < ranking.size(); ++j)
        EXPECT_LE(CompareCandidates(ranking[j - 1], ranking[j]), 0);
    EXPECT_EQ(ranking[0].code, 0x4E00 + 38);
    EXPECT_TRUE(std::isinf(ranking.back().distance));
}

} // namespace
