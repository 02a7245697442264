// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest few of a page's character: the same candidates, in the same order and to the
// bit, as the first slots of the full ranking, whatever the model holds.
#include "engine/ranking.h"
#include "tests/engine/enginetest.h"
#include "tests/engine/modelbuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Compares the short ranking of the nearest few with the full ranking, which serves as the
// reference. NearestTest calls the ranking functions directly on made-up blocks; the engine tests
// write a model, load it and compare RecognizeNearest or RecognizeNearestBatch with Recognize.
// Equal vectors, damaged vectors and sets smaller than the number asked for are mixed in, because
// there the two ways could part. Distances are mostly compared as bytes, since a NaN never equals
// itself.
constexpr int kBlock = COcrEngine::kRankBlock;
const std::uint8_t kInk = 1; // one pixel of ink: an all-ink glyph

// One made-up model and one question to it. The fields combine freely: a prototype can be a twin
// and damaged at once, and the damage then wins because it is applied last.
struct NearestCase
{
    const char* name;
    int nPrototypes;
    int nTop;
    // A prototype is in the set when its flags share a bit with this mask.
    std::uint16_t wMask;
    int nTwins;    // copies of one vector spread over the file: ties decided by file order
    int nNanEvery; // every n-th prototype damaged (0: none)
    bool bSparse;  // the set holds only every seventh prototype
    float fSpread; // how far the cluster the query sits in reaches
};

void PrintTo(const NearestCase& c, std::ostream* os)
{
    *os << c.name;
}

class NearestTest : public ::testing::TestWithParam<NearestCase>
{
};

// Ranks the same distances three ways: in full, as the nearest few, and as the nearest few with
// the slots shuffled. The last two must agree with the start of the first.
TEST_P(NearestTest, MatchesTheFullRankingBitForBit)
{
    const NearestCase& c = GetParam();
    const int nBlocks = (c.nPrototypes + kBlock - 1) / kBlock;
    std::mt19937 rng(11);
    // Leading dimensions carry most of the spread, as in a trained model.
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::vector<float> y(kProjectedDims);
    // The scale falls from 4 at dimension 0 to 0.4 at dimension 90.
    for (int k = 0; k < kProjectedDims; ++k)
        y[k] = normal(rng) * 4.0f / (1.0f + 0.1f * static_cast<float>(k));

    // Places beyond the last prototype stay 0 here, and their flags below stay 0 too, which puts
    // them in no set.
    std::vector<float> blocks(static_cast<std::size_t>(nBlocks) * kProjectedDims * kBlock, 0.0f);
    std::vector<std::uint16_t> flags(static_cast<std::size_t>(nBlocks) * kBlock, 0);
    std::vector<Candidate> entries(static_cast<std::size_t>(c.nPrototypes));
    // The twins lie close to the query, so they tend to land among the first slots, where a wrong
    // order of ties would show.
    std::vector<float> twin(kProjectedDims);
    for (int k = 0; k < kProjectedDims; ++k)
        twin[k] = y[k] + normal(rng) * 0.5f;
    for (int j = 0; j < c.nPrototypes; ++j)
    {
        // For 2000 prototypes and 12 twins the step is 2000 / 12 + 1 = 167, so the twins are 3,
        // 170, 337 and so on up to 1840, twelve in all.
        const bool bTwin = c.nTwins > 0 && j % (c.nPrototypes / c.nTwins + 1) == 3;
        // A fifth of the prototypes crowd around the query. With a small fSpread their distances
        // lie close together, so that leaving one out too early would change the result.
        const bool bNear = j % 5 == 0;
        for (int k = 0; k < kProjectedDims; ++k)
        {
            float v =
                bTwin ? twin[k] : (bNear ? y[k] + normal(rng) * c.fSpread : normal(rng) * 4.0f / (1.0f + 0.1f * k));
            // One NaN component is enough, since it carries through the sum and makes the whole
            // distance NaN.
            if (c.nNanEvery > 0 && j % c.nNanEvery == 1 && k == 50)
                v = std::nanf("");
            blocks[(j / kBlock) * kProjectedDims * kBlock + k * kBlock + j % kBlock] = v;
        }
        // In a sparse set 2 goes to all but every seventh prototype. The others get 1 when odd and
        // 3 when even, so mask 1 selects them all and mask 2 only the even ones.
        flags[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(c.bSparse && j % 7 != 0 ? 2 : (j % 2 ? 1 : 3));
        // The codes are distinct, so comparing codes shows which prototype took a slot even when
        // distances are equal. The distance is left 0 here, as the ranking takes distances from
        // their own array.
        entries[static_cast<std::size_t>(j)] = Candidate{static_cast<std::uint16_t>(0x4E00 + j), flags[j], 0.0f};
    }

    std::vector<float> distances(static_cast<std::size_t>(nBlocks) * kBlock);
    ranking::ComputeBlockDistances(blocks.data(), flags.data(), c.nPrototypes, nBlocks, y.data(), c.wMask,
                                   distances.data());
    // Two 64-bit words of working space for each prototype.
    std::vector<std::uint64_t> scratch(2 * static_cast<std::size_t>(c.nPrototypes));
    std::vector<Candidate> full(static_cast<std::size_t>(c.nPrototypes));
    const int nFull = ranking::RankByDistance(distances.data(), entries.data(), flags.data(), c.nPrototypes, c.wMask,
                                              scratch.data(), full.data());

    // Room for the largest number that can be asked for, whatever nTop is.
    std::vector<Candidate> nearest(COcrEngine::kMaxNearest);
    const int n = ranking::SelectNearest(distances.data(), entries.data(), flags.data(), c.nPrototypes, c.wMask, c.nTop,
                                         nearest.data());
    // A set with fewer members than asked for gives them all, and the loop below relies on this
    // count to stay inside the full ranking.
    ASSERT_EQ(n, std::min(c.nTop, nFull));
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(nearest[i].code, full[i].code) << "slot " << i;
        EXPECT_EQ(nearest[i].flags, full[i].flags) << "slot " << i;
        // Compared as bytes because a damaged prototype's NaN would fail an ordinary comparison
        // even when both sides agree.
        EXPECT_EQ(std::memcmp(&nearest[i].distance, &full[i].distance, 4), 0) << "slot " << i;
    }

    // The same distances in another order of slots, each slot naming its place in the file:
    // the same candidates, ties still decided by the file's order.
    std::vector<std::int32_t> fileIndex(static_cast<std::size_t>(c.nPrototypes));
    // Starts as the identity, so after the shuffle it is a permutation: slot j holds the prototype
    // at place fileIndex[j].
    for (int j = 0; j < c.nPrototypes; ++j)
        fileIndex[static_cast<std::size_t>(j)] = j;
    std::shuffle(fileIndex.begin(), fileIndex.end(), rng);
    std::vector<float> shuffledDistances(distances.size());
    std::vector<std::uint16_t> shuffledFlags(flags.size(), 0);
    // Distances and flags move together. The entries stay in file order, so SelectNearest has to
    // reach them through fileIndex, not through the slot.
    for (int j = 0; j < c.nPrototypes; ++j)
    {
        shuffledDistances[static_cast<std::size_t>(j)] = distances[static_cast<std::size_t>(fileIndex[j])];
        shuffledFlags[static_cast<std::size_t>(j)] = flags[static_cast<std::size_t>(fileIndex[j])];
    }
    std::vector<Candidate> mapped(COcrEngine::kMaxNearest);
    // Equal distances must be settled by the fileIndex value; settling them by slot would put the
    // twins in shuffled order.
    ASSERT_EQ(ranking::SelectNearest(shuffledDistances.data(), entries.data(), shuffledFlags.data(), c.nPrototypes,
                                     c.wMask, c.nTop, mapped.data(), fileIndex.data()),
              n);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(mapped[i].code, full[i].code) << "shuffled, slot " << i;
        EXPECT_EQ(std::memcmp(&mapped[i].distance, &full[i].distance, 4), 0) << "shuffled, slot " << i;
    }
}

// The sparse cases hold prototypes 0, 7, 14, 21, 28 and 35 in the set: six where ten are asked
// for, and in the last case only 0, 14 and 28 undamaged where five are asked for. Mask 4 meets no
// flag of 1, 2 or 3, so that case selects nothing. 16 * 7 + 5 is 117 prototypes.
INSTANTIATE_TEST_SUITE_P(Models, NearestTest,
                         ::testing::Values(NearestCase{"ten_of_many", 3000, 10, 3, 0, 0, false, 0.8f},
                                           NearestCase{"tight_cluster", 3000, 10, 1, 0, 0, false, 0.05f},
                                           NearestCase{"twins_in_file_order", 2000, 10, 3, 12, 0, false, 0.8f},
                                           NearestCase{"damaged_prototypes", 1000, 10, 3, 0, 9, false, 0.8f},
                                           NearestCase{"set_smaller_than_asked", 40, 10, 1, 0, 0, true, 0.8f},
                                           NearestCase{"one_and_the_most", 1500, 1, 2, 3, 0, false, 0.8f},
                                           NearestCase{"most_asked", 1500, COcrEngine::kMaxNearest, 3, 5, 0, false,
                                                       0.8f},
                                           NearestCase{"last_block_not_full", 16 * 7 + 5, 10, 1, 2, 0, false, 0.8f},
                                           NearestCase{"nothing_selected", 100, 10, 4, 0, 0, false, 0.8f},
                                           NearestCase{"none_asked", 100, 0, 3, 0, 0, false, 0.8f},
                                           NearestCase{"half_damaged", 300, 10, 3, 0, 2, false, 0.8f},
                                           NearestCase{"damaged_in_last_place", 40, 5, 1, 0, 2, true, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

class NearestEngineTest : public EngineTest
{
protected:
    // A random projection that sees the raster, so that different glyphs rank differently,
    // and nPrototypes random prototypes, prototype j in the sets flags[j % flags.size()]. With
    // bTwinsAndDamage every 37th (from the 6th) holds one shared vector, so that the file's
    // order decides their ties, and every 53rd (from the 21st) one too far to measure (its
    // distance overflows single precision; a model with values that are no numbers is refused).
    void WriteModelThatSeesTheRaster(std::mt19937& rng, int nPrototypes,
                                     const std::vector<std::uint16_t>& flags = {1, 2, 3}, bool bTwinsAndDamage = false)
    {
        std::uniform_real_distribution<float> value(-0.05f, 0.05f);
        std::vector<float> matrix(COcrEngine::kMatrixValues);
        for (float& v : matrix)
            v = value(rng);
        std::vector<float> twin;
        for (int k = 0; k < kProjectedDims; ++k)
            twin.push_back(value(rng) * 40.0f);
        std::vector<testmodel::Prototype> prototypes;
        for (int j = 0; j < nPrototypes; ++j)
        {
            testmodel::Prototype p{
                static_cast<std::uint16_t>(0x4E00 + j), flags[static_cast<std::size_t>(j) % flags.size()], {}};
            if (bTwinsAndDamage && j % 37 == 5)
                p.vector = twin;
            else
                for (int k = 0; k < kProjectedDims; ++k)
                    p.vector.push_back(bTwinsAndDamage && j % 53 == 20 ? 3e38f : value(rng) * 40.0f);
            prototypes.push_back(std::move(p));
        }
        testmodel::WriteModel(m_dir, matrix, prototypes);
    }

    // nRasters rasters of nWidth x nHeight with ink at random, the one at nBlank (if any) without.
    static std::vector<std::vector<std::uint8_t>> RandomRasters(std::mt19937& rng, int nRasters, int nWidth,
                                                                int nHeight, int nBlank = -1)
    {
        std::vector<std::vector<std::uint8_t>> rasters;
        std::bernoulli_distribution ink(0.3);
        for (int i = 0; i < nRasters; ++i)
        {
            std::vector<std::uint8_t> r(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight), 0);
            // The blank raster keeps its zeros and draws nothing from the generator.
            if (i != nBlank)
                for (auto& v : r)
                    v = ink(rng) ? 1 : 0;
            rasters.push_back(std::move(r));
        }
        return rasters;
    }

    // One request per raster, its nearest ten into the matching slot of tops.
    static std::vector<COcrEngine::NearestRequest> Requests(const std::vector<std::vector<std::uint8_t>>& rasters,
                                                            int nWidth, int nHeight,
                                                            std::vector<std::array<Candidate, 10>>& tops)
    {
        // Sized before the loop takes addresses. The requests point into both rasters and tops, so
        // neither may be resized or destroyed while the requests are in use.
        tops.assign(rasters.size(), {});
        std::vector<COcrEngine::NearestRequest> requests(rasters.size());
        for (std::size_t i = 0; i < rasters.size(); ++i)
        {
            requests[i].pRaster = rasters[i].data();
            requests[i].nWidth = nWidth;
            requests[i].nHeight = nHeight;
            // Each slot holds ten candidates, so no more than ten may be asked for with these
            // requests.
            requests[i].pTop = tops[i].data();
        }
        return requests;
    }
};

// A click's full ranking must survive the nearest-few calls made after it, including one that
// finds no ink, while the glyph file is still written.
TEST_F(NearestEngineTest, KeepsTheClickRankingAndWritesTheGlyph)
{
    std::vector<testmodel::Prototype> prototypes;
    // Only the first component varies and it repeats every 17, so prototypes 0, 17 and 34 tie and
    // the file order has to settle them.
    for (int j = 0; j < 50; ++j)
        prototypes.push_back({static_cast<std::uint16_t>(0x4E00 + j), 3, {static_cast<float>(j % 17)}});
    testmodel::WriteModel(m_dir, {}, prototypes);
    COcrEngine engine;
    Candidate top[10];
    int n = -1;
    EXPECT_EQ(engine.RecognizeNearest(&kInk, 1, 1, 3, 10, top, &n), 0) << "no model yet";
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);

    ASSERT_EQ(engine.Recognize(&kInk, 1, 1, 1), 1);
    int nClick = 0;
    const Candidate* pClick = engine.GetCandidates(&nClick);
    // A copy, because the pointer leads into the engine's own storage, which is what the later
    // calls might change.
    const std::vector<Candidate> click(pClick, pClick + nClick);
    // Removed so that finding the file again below proves the nearest-few call wrote it.
    std::filesystem::remove(m_dir / "temp.raw");

    ASSERT_EQ(engine.RecognizeNearest(&kInk, 1, 1, 1, 10, top, &n), 1);
    ASSERT_EQ(n, 10);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(top[i].code, click[static_cast<std::size_t>(i)].code) << "slot " << i;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "temp.raw"));
    const std::uint8_t blank = 0;
    EXPECT_EQ(engine.RecognizeNearest(&blank, 1, 1, 1, 10, top, &n), 0) << "a square without ink";

    // Fetched again after both calls, the successful one and the one without ink, and compared
    // with the copy.
    int nAfter = 0;
    const Candidate* pAfter = engine.GetCandidates(&nAfter);
    ASSERT_EQ(nAfter, nClick);
    for (int i = 0; i < nAfter; ++i)
        EXPECT_EQ(pAfter[i].code, click[static_cast<std::size_t>(i)].code) << "the click's ranking, slot " << i;
}

// Runs the rasters as one batch, then one at a time on the same engine, and expects the same
// result for each, including the one that is refused.
TEST_F(NearestEngineTest, ABatchRanksEachRasterAsAlone)
{
    std::mt19937 rng(3);
    WriteModelThatSeesTheRaster(rng, 200);
    COcrEngine engine;
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);

    // Nine rasters, more than one batch, the fourth without ink.
    const std::vector<std::vector<std::uint8_t>> rasters = RandomRasters(rng, 9, 20, 24, 3);
    std::vector<std::array<Candidate, 10>> tops;
    std::vector<COcrEngine::NearestRequest> requests = Requests(rasters, 20, 24, tops);
    // The batch as a whole returns 1 although one raster is blank; that one is reported in its own
    // nRanked.
    ASSERT_EQ(engine.RecognizeNearestBatch(requests.data(), static_cast<int>(requests.size()), 3, 10), 1);
    // Copied at once, since the single recognitions below replace the engine's glyph.
    std::vector<std::uint8_t> lastGlyph(engine.GetGlyph(), engine.GetGlyph() + COcrEngine::kGlyphBytes);

    for (std::size_t i = 0; i < rasters.size(); ++i)
    {
        Candidate alone[10];
        int n = 0;
        const int nRanked = engine.RecognizeNearest(rasters[i].data(), 20, 24, 3, 10, alone, &n);
        ASSERT_EQ(requests[i].nRanked, nRanked) << "raster " << i;
        // Without ink there is no ranking to compare, and the count of that request is not
        // checked.
        if (nRanked == 0)
            continue;
        ASSERT_EQ(requests[i].nCount, n) << "raster " << i;
        for (int k = 0; k < n; ++k)
        {
            EXPECT_EQ(tops[i][static_cast<std::size_t>(k)].code, alone[k].code) << "raster " << i << " slot " << k;
            EXPECT_EQ(std::memcmp(&tops[i][static_cast<std::size_t>(k)].distance, &alone[k].distance, 4), 0);
        }
    }
    // Confirms that the blank raster, index 3, was refused, and not merely treated alike both
    // ways.
    EXPECT_EQ(requests[3].nRanked, 0);
    // The glyph left behind is the last raster's, as after one recognition each.
    engine.RecognizeNearest(rasters.back().data(), 20, 24, 3, 10, tops[0].data(), &requests[0].nCount);
    // The last raster is recognized again just above because the glyph must be that raster's for
    // the comparison.
    EXPECT_TRUE(std::equal(lastGlyph.begin(), lastGlyph.end(), engine.GetGlyph()));
}

// The parameter picks the list of set flags: true for five different values, false for twelve.
class NearestMaskTest : public NearestEngineTest, public ::testing::WithParamInterface<bool>
{
};

// For each mask and each of the two engines, ranks the rasters as a batch and then clicks on them
// one by one.
TEST_P(NearestMaskTest, APageGlyphRanksAsAClickUnderEveryMask)
{
    // Sets interleaved in file order (and some prototypes in none or in another), twins spread
    // over the file whose ties the file order decides, and damaged vectors: under each mask the
    // ten nearest of a batch are the click's first ten, to the bit, for the engine that loaded
    // the model and for one that shares it.
    std::mt19937 rng(11);
    // Five combinations of sets, which a page's ranking groups, and twelve, which it does not.
    WriteModelThatSeesTheRaster(rng, 333,
                                GetParam() ? std::vector<std::uint16_t>{1, 2, 3, 1, 1, 2, 0, 3, 4, 2, 1}
                                           : std::vector<std::uint16_t>{1, 2, 3, 5, 6, 7, 9, 11, 13, 15, 17, 19},
                                true);
    COcrEngine engine;
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);
    COcrEngine sharing;
    // Comes after the load, since an engine without a model has nothing to share.
    ASSERT_EQ(sharing.ShareModelOf(engine), 1);

    // None is left blank, because every click below must return 1.
    const std::vector<std::vector<std::uint8_t>> rasters = RandomRasters(rng, 6, 19, 23);
    for (const std::uint16_t wMask : {1, 2, 3, 4, 8})
        for (COcrEngine* pEngine : {&engine, &sharing})
        {
            std::vector<std::array<Candidate, 10>> tops;
            // Built anew for each mask and engine, so results of an earlier round cannot pass for
            // new ones.
            std::vector<COcrEngine::NearestRequest> requests = Requests(rasters, 19, 23, tops);
            ASSERT_EQ(pEngine->RecognizeNearestBatch(requests.data(), static_cast<int>(requests.size()), wMask, 10), 1);
            for (std::size_t i = 0; i < rasters.size(); ++i)
            {
                // Clicking after the batch does not touch the batch's results, which lie in this
                // test's own arrays. Even a mask that selects nothing must return 1.
                ASSERT_EQ(pEngine->Recognize(rasters[i].data(), 19, 23, wMask), 1);
                int nClick = 0;
                const Candidate* pClick = pEngine->GetCandidates(&nClick);
                // With the five-value list no prototype has bit 8, so both counts must be 0 under
                // mask 8 and the loop below compares nothing.
                ASSERT_EQ(requests[i].nCount, std::min(nClick, 10)) << "mask " << wMask << ", raster " << i;
                for (int k = 0; k < requests[i].nCount; ++k)
                {
                    const Candidate& near = tops[i][static_cast<std::size_t>(k)];
                    EXPECT_EQ(near.code, pClick[k].code) << "mask " << wMask << ", raster " << i << ", slot " << k;
                    EXPECT_EQ(near.flags, pClick[k].flags);
                    // Damaged prototypes may reach the first ten when a set is small, and their
                    // NaN distances can be compared only as bytes.
                    EXPECT_EQ(std::memcmp(&near.distance, &pClick[k].distance, 4), 0);
                }
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Sets, NearestMaskTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Grouped" : "TooManyToGroup"; });

// Takes the expected ranking from a source engine, destroys that engine, and then expects the same
// ranking from the one that shared its model.
TEST_F(NearestEngineTest, AnEngineThatSharesAModelRanksAsItsSource)
{
    std::mt19937 rng(4);
    WriteModelThatSeesTheRaster(rng, 150);
    COcrEngine shared;
    {
        COcrEngine empty;
        // A refused share must return 0 and leave the engine unloaded, yet able to take a model
        // later on.
        EXPECT_EQ(shared.ShareModelOf(empty), 0) << "nothing to take";
        EXPECT_FALSE(shared.IsLoaded());
    }
    std::vector<std::uint8_t> raster(18 * 21);
    std::bernoulli_distribution ink(0.35);
    for (auto& v : raster)
        v = ink(rng) ? 1 : 0;
    std::vector<Candidate> expected;
    {
        // Lives only in this block, so the shared model is used below without the engine that
        // loaded it.
        auto source = std::make_unique<COcrEngine>();
        ASSERT_EQ(source->LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);
        ASSERT_EQ(source->Recognize(raster.data(), 18, 21, 3), 1);
        int n = 0;
        const Candidate* p = source->GetCandidates(&n);
        // Copied because the candidates belong to the source, which is gone by the time they are
        // compared.
        expected.assign(p, p + n);
        ASSERT_EQ(shared.ShareModelOf(*source), 1);
        EXPECT_EQ(shared.GetPrototypeCount(), source->GetPrototypeCount());
    } // the source goes first: what it shared stays
    ASSERT_EQ(shared.Recognize(raster.data(), 18, 21, 3), 1);
    int n = 0;
    const Candidate* p = shared.GetCandidates(&n);
    // Checked before the loop, which indexes both rankings by the same count.
    ASSERT_EQ(static_cast<std::size_t>(n), expected.size());
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(p[i].code, expected[static_cast<std::size_t>(i)].code) << "slot " << i;
        EXPECT_EQ(std::memcmp(&p[i].distance, &expected[static_cast<std::size_t>(i)].distance, 4), 0);
    }
    Candidate top[10];
    COcrEngine::NearestRequest request;
    request.pRaster = raster.data();
    request.nWidth = 18;
    request.nHeight = 21;
    request.pTop = top;
    // The page's way of ranking must work on a shared model too, not just the click's.
    ASSERT_EQ(shared.RecognizeNearestBatch(&request, 1, 3, 10), 1);
    // The flags 1, 2 and 3 all meet mask 3, so the 150 prototypes are more than enough to fill ten
    // slots.
    ASSERT_EQ(request.nCount, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(top[i].code, expected[static_cast<std::size_t>(i)].code) << "nearest slot " << i;
}

} // namespace
