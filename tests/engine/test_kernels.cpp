// SPDX-License-Identifier: GPL-3.0-or-later
// Every variant of the distance kernel gives the bits SquaredDistance gives.
#include "engine/ranking.h"
#include "tests/engine/enginetest.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

using Kernel = void (*)(const float*, const std::uint16_t*, int, int, const float*, std::uint16_t, float*);

// One distance kernel under test. The available function is asked before the kernel runs, so a
// variant the processor lacks is skipped instead of executed, and the name becomes part of the
// test's name.
struct KernelCase
{
    const char* name;
    Kernel kernel;
    bool (*available)();
};

// Stands in for the processor check of variants that need none.
bool Always()
{
    return true;
}

// nPrototypes random vectors, of mixed magnitudes so that the order of a sum shows in the low
// bits, in file order and regrouped by dimension in blocks as the engine keeps them; the block
// nTraditionalBlock holds traditional prototypes only, the others simplified ones.
struct BlockedPrototypes
{
    // The tests unpack this struct with structured bindings, which go by position, so the order of
    // the members matters.
    int nBlocks = 0;
    std::vector<std::vector<float>> vectors;
    std::vector<float> blocks;
    std::vector<std::uint16_t> flags;
};

BlockedPrototypes RandomBlockedPrototypes(int nPrototypes, int nTraditionalBlock,
                                          std::uniform_real_distribution<float>& value, std::mt19937& rng)
{
    constexpr int kBlock = COcrEngine::kRankBlock;
    BlockedPrototypes p;
    // Rounds up so that a partly filled last block counts; its unused places stay 0.
    p.nBlocks = (nPrototypes + kBlock - 1) / kBlock;
    p.vectors.assign(static_cast<std::size_t>(nPrototypes), std::vector<float>(kProjectedDims));
    p.blocks.assign(static_cast<std::size_t>(p.nBlocks) * kProjectedDims * kBlock, 0.0f);
    p.flags.resize(static_cast<std::size_t>(nPrototypes));
    for (int j = 0; j < nPrototypes; ++j)
    {
        // Flags are the same throughout a block, so a block is either wanted as a whole or not at
        // all.
        p.flags[j] = static_cast<std::uint16_t>(j / kBlock == nTraditionalBlock ? 2 : 1);
        for (int k = 0; k < kProjectedDims; ++k)
        {
            // Every third dimension is scaled down by 10000, so adding the squares in another
            // order would round differently.
            p.vectors[j][k] = value(rng) * (k % 3 == 0 ? 1e-4f : 1.0f);
            // Within a block the values of one dimension lie side by side for all its prototypes:
            // prototype 1, dimension 2 is at 2 * kBlock + 1.
            p.blocks[(j / kBlock) * kProjectedDims * kBlock + k * kBlock + j % kBlock] = p.vectors[j][k];
        }
    }
    return p;
}

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const KernelCase& c, std::ostream* os)
{
    *os << c.name;
}

class KernelTest : public ::testing::TestWithParam<KernelCase>
{
};

// Runs one kernel over all blocks with mask 1 and compares each selected prototype with the plain
// SquaredDistance of its vector in file order.
TEST_P(KernelTest, MatchesSquaredDistanceBitForBit)
{
    if (!GetParam().available())
        GTEST_SKIP() << "this processor lacks " << GetParam().name;
    constexpr int kBlock = COcrEngine::kRankBlock;
    const int nPrototypes = 5 * kBlock + 3; // a last block that is not full
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-1e3f, 1e3f);
    const auto [nBlocks, vectors, blocks, flags] = RandomBlockedPrototypes(nPrototypes, 2, value, rng);
    std::vector<float> y(kProjectedDims);
    for (float& v : y)
        v = value(rng);

    // A squared distance cannot be negative, so -1 left in place proves that the kernel did not
    // write there.
    std::vector<float> distances(static_cast<std::size_t>(nBlocks) * kBlock, -1.0f);
    GetParam().kernel(blocks.data(), flags.data(), nPrototypes, nBlocks, y.data(), 1, distances.data());
    for (int j = 0; j < nPrototypes; ++j)
    {
        if (j / kBlock == 2)
        {
            EXPECT_EQ(distances[j], -1.0f) << "a block nobody selects is skipped";
            continue;
        }
        // SquaredDistance is narrowed to float only once, after the whole sum, and the kernels
        // must reproduce that rounding.
        const float expected = static_cast<float>(SquaredDistance(y.data(), vectors[j].data()));
        // Compares bytes because == would accept 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&distances[j], &expected, 4), 0) << "prototype " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, KernelTest,
    ::testing::Values(KernelCase{"portable", ranking::ComputeBlockDistancesPortable, Always},
                      KernelCase{"avx512", ranking::ComputeBlockDistancesAvx512, ranking::HasAvx512Distances},
                      KernelCase{"avx2", ranking::ComputeBlockDistancesAvx2, ranking::HasAvx2Distances},
                      KernelCase{"dispatch", ranking::ComputeBlockDistances, Always}),
    [](const auto& info) { return std::string(info.param.name); });

// Several glyphs against the same blocks: each glyph's distances are the bits it gets alone.
using GlyphsKernel = void (*)(const float*, const std::uint16_t*, int, int, const double*, int, std::uint16_t,
                              float* const*);

// The number of glyphs is part of the case, since a kernel handling several at once may take
// different paths for different counts.
struct GlyphsCase
{
    const char* name;
    GlyphsKernel kernel;
    int nGlyphs;
};

void PrintTo(const GlyphsCase& c, std::ostream* os)
{
    *os << c.name << c.nGlyphs;
}

class GlyphsKernelTest : public ::testing::TestWithParam<GlyphsCase>
{
};

// Checks that computing glyphs together does not alter any of them: each row must equal what
// SquaredDistance gives for that glyph alone.
TEST_P(GlyphsKernelTest, EachGlyphMatchesSquaredDistanceBitForBit)
{
    constexpr int kBlock = COcrEngine::kRankBlock;
    const int nPrototypes = 4 * kBlock + 9;
    const int nGlyphs = GetParam().nGlyphs;
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> value(-1e3f, 1e3f);
    const auto [nBlocks, vectors, blocks, flags] = RandomBlockedPrototypes(nPrototypes, 1, value, rng);
    std::vector<std::vector<float>> ys(nGlyphs, std::vector<float>(kProjectedDims));
    std::vector<double> wide;
    for (auto& y : ys)
        for (float& v : y)
        {
            v = value(rng);
            // This kernel takes the glyph vectors as doubles, one glyph after another. Widening a
            // float is exact, so both forms hold the same values.
            wide.push_back(v);
        }
    std::vector<std::vector<float>> distances(nGlyphs,
                                              std::vector<float>(static_cast<std::size_t>(nBlocks) * kBlock, -1.0f));
    // These pointers reach into distances, which must not be resized until the results are read.
    std::vector<float*> rows;
    for (auto& d : distances)
        rows.push_back(d.data());
    GetParam().kernel(blocks.data(), flags.data(), nPrototypes, nBlocks, wide.data(), nGlyphs, 1, rows.data());
    for (int g = 0; g < nGlyphs; ++g)
        for (int j = 0; j < nPrototypes; ++j)
        {
            // Block 1 was built with flag 2, which mask 1 does not select.
            if (j / kBlock == 1)
            {
                EXPECT_EQ(distances[g][j], -1.0f) << "a block nobody selects is skipped";
                continue;
            }
            const float expected = static_cast<float>(SquaredDistance(ys[g].data(), vectors[j].data()));
            EXPECT_EQ(std::memcmp(&distances[g][j], &expected, 4), 0) << "glyph " << g << ", prototype " << j;
        }
}

INSTANTIATE_TEST_SUITE_P(Variants, GlyphsKernelTest,
                         ::testing::Values(GlyphsCase{"portable", ranking::ComputeBlockDistancesForGlyphsPortable, 1},
                                           GlyphsCase{"portable", ranking::ComputeBlockDistancesForGlyphsPortable, 3},
                                           GlyphsCase{"dispatch", ranking::ComputeBlockDistancesForGlyphs, 1},
                                           GlyphsCase{"dispatch", ranking::ComputeBlockDistancesForGlyphs, 2},
                                           GlyphsCase{"dispatch", ranking::ComputeBlockDistancesForGlyphs, 3},
                                           GlyphsCase{"dispatch", ranking::ComputeBlockDistancesForGlyphs, 4}),
                         [](const auto& info) {
                             // The count is needed in the name: parameter names must be unique
                             // within a suite, and both kernels occur with several counts.
                             return std::string(info.param.name) + std::to_string(info.param.nGlyphs);
                         });

} // namespace
