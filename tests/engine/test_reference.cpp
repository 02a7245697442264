// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's feature families against the plain pixel-by-pixel definitions, on many
// glyphs: random ones of every density and shapes that stress edges and diagonals.
#include "tests/engine/enginetest.h"
#include "tests/engine/modelbuilder.h"
#include "tests/engine/reference_features.h"

#include <cstring>

namespace {

// Returns 8 * 40 = 320 random glyphs followed by 7 shapes. The fixed seed keeps the order stable,
// so a reported glyph number can be traced: 85 is number 5 of the third density, and 320 is the
// first shape.
std::vector<std::vector<std::uint8_t>> TestGlyphs()
{
    std::vector<std::vector<std::uint8_t>> glyphs;
    std::mt19937 rng(2024);
    const unsigned densities[] = {1, 8, 32, 64, 128, 192, 250, 255};
    for (unsigned density : densities)
    {
        for (int n = 0; n < 40; ++n)
        {
            std::vector<std::uint8_t> g(4096);
            // A pixel is ink with probability density / 256, so density 1 gives about 16 pixels of
            // 4096. Ink bytes range over 1 to 255, so code that takes ink to be exactly 1 fails
            // here.
            for (auto& b : g)
                b = (rng() & 255) < density ? static_cast<std::uint8_t>(1 + rng() % 255) : 0;
            glyphs.push_back(std::move(g));
        }
    }
    auto shape = [&](auto ink) {
        std::vector<std::uint8_t> g(4096);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                g[64 * y + x] = ink(y, x) ? 1 : 0;
        glyphs.push_back(std::move(g));
    };
    shape([](int, int) { return true; });
    // ComputeFeatures refuses a blank raster, so the blank glyph can only be tested by writing it
    // into the engine directly.
    shape([](int, int) { return false; });
    shape([](int y, int x) { return ((y + x) & 1) == 0; });
    shape([](int y, int x) { return x == y || x + y == 63; });
    shape([](int y, int x) { return x == 0 || y == 0 || x == 63 || y == 63; });
    shape([](int y, int x) { return (y % 9 < 3) != (x % 7 < 2); });
    shape([](int y, int x) { return (x - y + 64) % 5 == 0 || y > 60; });
    return glyphs;
}

TEST(ReferenceFeatures, EngineAgreesOnEveryEntry)
{
    COcrEngine engine;
    float expected[COcrEngine::kFeatureCount];
    int nGlyph = 0;
    for (const auto& g : TestGlyphs())
    {
        // Writes the glyph past the normalization, so the features are computed from exactly these
        // bytes. The engine is shared by all glyphs, so a value left over from the previous one
        // would show as a mismatch.
        std::memcpy(COcrEngineTestAccess::Glyph(engine), g.data(), 4096);
        COcrEngineTestAccess::ExtractFeatures(engine);
        ReferenceFeatures(g.data(), expected);
        const float* actual = COcrEngineTestAccess::Features(engine);
        // The bits are compared, not the values: there is no tolerance, and 0.0 differs from -0.0.
        for (int i = 0; i < COcrEngine::kFeatureCount; ++i)
            ASSERT_EQ(std::memcmp(&actual[i], &expected[i], 4), 0)
                << "glyph " << nGlyph << " entry " << i << ": " << actual[i] << " != " << expected[i];
        ++nGlyph;
    }
}

TEST_F(EngineTest, LargeRankingIsSortedAndComplete)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> value(-30.0f, 30.0f);
    std::vector<testmodel::Prototype> prototypes;
    for (int j = 0; j < 5000; ++j)
    {
        // Flags run through 1, 2 and 3, so the mask 3 used below selects every prototype.
        testmodel::Prototype p{static_cast<std::uint16_t>(0x4E00 + j), static_cast<std::uint16_t>(1 + j % 3), {}};
        // Every 50th vector is zero, which gives 100 candidates tied at distance 0.
        for (int k = 0; k < kProjectedDims; ++k)
            p.vector.push_back(j % 50 == 0 ? 0.0f : value(rng)); // some ties at the origin
        prototypes.push_back(std::move(p));
    }
    testmodel::WriteModel(m_dir, {}, prototypes);
    COcrEngine engine;
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);
    const std::uint8_t ink = 1;
    ASSERT_EQ(engine.Recognize(&ink, 1, 1, 3), 1);
    int n = 0;
    const Candidate* p = engine.GetCandidates(&n);
    ASSERT_EQ(n, 5000);
    std::vector<int> seen(5000, 0);
    for (int i = 0; i < n; ++i)
    {
        // The code is checked before it is used as an index into seen.
        ASSERT_GE(p[i].code, 0x4E00);
        ASSERT_LT(p[i].code, 0x4E00 + 5000);
        ++seen[p[i].code - 0x4E00];
        // Codes were given out in file order, so code - 0x4E00 is the prototype's index. The empty
        // matrix puts the glyph at the origin, and the distance is the squared length of the
        // vector, rounded to float once at the end.
        const float* v = engine.GetPrototypes()[p[i].code - 0x4E00].vector;
        const std::vector<float> zero(kProjectedDims, 0.0f);
        EXPECT_EQ(p[i].distance, static_cast<float>(SquaredDistance(zero.data(), v)));
        if (i > 0)
        {
            ASSERT_LE(CompareCandidates(p[i - 1], p[i]), 0) << "at " << i;
        }
    }
    // With 5000 candidates, one sighting of each code means that none was lost or doubled by the
    // sort.
    for (int c = 0; c < 5000; ++c)
        ASSERT_EQ(seen[c], 1) << "code " << 0x4E00 + c;
}

} // namespace
