// SPDX-License-Identifier: GPL-3.0-or-later
// The 404 feature entries of known glyphs.
#include "tests/engine/enginetest.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

using InkFn = std::function<bool(int y, int x)>;

std::vector<float> FeaturesOf(const InkFn& ink, std::uint8_t value = 1)
{
    COcrEngine engine;
    std::uint8_t* g = COcrEngineTestAccess::Glyph(engine);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            g[64 * y + x] = ink(y, x) ? value : 0;
    COcrEngineTestAccess::ExtractFeatures(engine);
    const float* f = COcrEngineTestAccess::Features(engine);
    return std::vector<float>(f, f + COcrEngine::kFeatureCount);
}

// Expected values of some entries; a range [first, last] set to one value.
struct Expect
{
    int first, last;
    float value;
};

struct FeatureCase
{
    const char* name;
    InkFn ink;
    std::vector<Expect> expects;
};

const float kAllInkStroke = static_cast<float>(4096.0 / 127.0);

std::vector<Expect> AllInkExpects()
{
    std::vector<Expect> e = {
        {0, 0, kAllInkStroke}, {1, 1, 127},       {2, 129, 64},      {130, 131, 64}, {132, 163, 0}, {164, 195, 64},
        {196, 211, 8},         {212, 227, 16384}, {244, 259, 16384}, {276, 279, 1},  {280, 291, 0}, {292, 295, 1},
        {296, 307, 0},         {308, 323, 256},   {324, 371, 0},     {372, 372, 1},  {373, 379, 0}, {380, 380, 1},
        {381, 387, 0},         {388, 388, 1},     {389, 395, 0},     {396, 396, 1},  {397, 403, 0},
    };
    const float diagonal[] = {15024, 12288, 8192, 4096};
    for (int k = 0; k < 16; ++k)
    {
        const int br = k / 4, bc = k % 4;
        e.push_back({228 + k, 228 + k, diagonal[std::abs(br - bc)]});
        e.push_back({260 + k, 260 + k, diagonal[std::abs(br + bc - 3)]});
    }
    return e;
}

std::vector<Expect> BarExpects()
{
    // Rows 32 to 38 all ink.
    std::vector<Expect> e = {
        {0, 0, 6.4f},   {1, 1, 70},     {2, 33, 0},     {34, 40, 64},  {41, 65, 0},    {66, 129, 7},   {130, 130, 7},
        {131, 131, 64}, {132, 139, 25}, {140, 143, 64}, {144, 144, 0}, {145, 147, 64}, {148, 155, 32}, {156, 159, 64},
        {160, 160, 0},  {161, 163, 64}, {164, 195, 64}, {372, 372, 1}, {373, 379, 0},  {388, 395, 8},
    };
    const float anti[] = {11, 8, 8, 8, 8, 8, 8, 10};
    for (int b = 0; b < 8; ++b)
    {
        e.push_back({380 + b, 380 + b, anti[b]});
        e.push_back({396 + b, 396 + b, anti[b]});
    }
    return e;
}

const FeatureCase kFeatureCases[] = {
    {"AllInk", [](int, int) { return true; }, AllInkExpects()},
    {"Bar", [](int y, int) { return y >= 32 && y <= 38; }, BarExpects()},
    {"TwoCorners",
     [](int y, int x) { return (y == 0 && x == 0) || (y == 63 && x == 63); },
     {{372, 375, 0},
      {376, 376, 1},
      {377, 379, 0},
      {384, 384, 1},
      {392, 392, 1},
      {400, 400, 1},
      {380, 383, 0},
      {388, 391, 0},
      {396, 399, 0},
      {401, 403, 0}}},
    // One pixel in block 5: chains of 1 in every direction, horizontal wins the tie.
    {"IsolatedPixel",
     [](int y, int x) { return y == 20 && x == 21; },
     {{0, 0, 1},
      {1, 1, 1},
      {212 + 5, 212 + 5, 1},
      {228 + 5, 228 + 5, 1},
      {244 + 5, 244 + 5, 1},
      {260 + 5, 260 + 5, 1},
      {308 + 5, 308 + 5, 1},
      {324 + 5, 324 + 5, 0},
      {277, 277, 1},
      {293, 293, 1}}},
    // A falling stroke inside block 0 and a rising one inside block 15.
    {"DiagonalStrokes",
     [](int y, int x) { return (y < 10 && x == y) || (y >= 50 && y < 60 && x == 109 - y); },
     {{308, 308, 0},
      {324, 324, 10},
      {356, 356, 0},
      {228, 228, 100},
      {212, 212, 10},
      {356 + 15, 356 + 15, 10},
      {324 + 15, 324 + 15, 0},
      {260 + 15, 260 + 15, 100}}},
    // Ink only at the right edge of row 40: right-first 0 in band 5, left-first 63.
    {"RightEdge",
     [](int y, int x) { return y == 40 && x == 63; },
     {{156 + 5, 156 + 5, 0}, {156, 160, 64}, {162, 163, 64}, {140 + 5, 140 + 5, 63}}},
    // Row 8 holds four runs; only the first two reach the depths, all four count as runs.
    {"FourRuns",
     [](int y, int x) { return y == 8 && (x == 5 || x == 10 || x == 20 || x == 30); },
     {{140 + 1, 140 + 1, 5},
      {172 + 1, 172 + 1, 10},
      {156 + 1, 156 + 1, 33},
      {188 + 1, 188 + 1, 43},
      {130, 130, 4},
      {196 + 1, 196 + 1, 4},
      {131, 131, 4},
      {204, 204, 1},
      {205, 205, 1},
      {206, 206, 1},
      {207, 207, 1}}},
    // Ink at the end of one row and the start of the next: no chain wraps around the glyph,
    // but the row scan reads them as one run (a second start would land in bin 5).
    {"NoWrap",
     [](int y, int x) { return (y == 0 && x == 63) || (y == 1 && x == 0) || (y == 5 && x == 5); },
     {{212 + 0, 212 + 0, 2}, {212 + 3, 212 + 3, 1}, {372, 373, 0}, {374, 374, 1}, {375, 379, 0}}},
    // Nothing left after sampling: finite values, counts 0, depths 64.
    {"Empty", [](int, int) { return false; }, {{0, 1, 0}, {2, 131, 0}, {132, 195, 64}, {196, 403, 0}}},
};

void PrintTo(const FeatureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeatureTest : public ::testing::TestWithParam<FeatureCase>
{
};

TEST_P(FeatureTest, EntriesHaveTheirDefinedValues)
{
    const FeatureCase& c = GetParam();
    const std::vector<float> f = FeaturesOf(c.ink);
    for (const Expect& e : c.expects)
        for (int i = e.first; i <= e.last; ++i)
            EXPECT_EQ(f[i], e.value) << "entry " << i;
    for (float v : f)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_P(FeatureTest, OnlyZeroAndNonzeroMatter)
{
    const FeatureCase& c = GetParam();
    EXPECT_EQ(FeaturesOf(c.ink, 1), FeaturesOf(c.ink, 255));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, FeatureTest, ::testing::ValuesIn(kFeatureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Features, SumsAndSharesAgree)
{
    // On a busy glyph the dependent entries must agree with each other.
    const auto r = RandomRaster(64, 64, 3);
    const std::vector<float> f = FeaturesOf([&](int y, int x) { return r[64 * y + x] != 0; });
    float rowRuns = 0, colRuns = 0, ink = 0;
    for (int b = 0; b < 8; ++b)
    {
        rowRuns += f[196 + b];
        colRuns += f[204 + b];
    }
    for (int y = 0; y < 64; ++y)
        ink += f[2 + y];
    EXPECT_EQ(rowRuns, f[130]);
    EXPECT_EQ(colRuns, f[131]);
    float dominant = 0;
    for (int i = 308; i < 372; ++i)
        dominant += f[i];
    EXPECT_EQ(dominant, ink);
    for (int q = 0; q < 4; ++q)
    {
        EXPECT_NEAR(f[276 + q] + f[280 + q] + f[284 + q] + f[288 + q], 1.0, 1e-6);
        EXPECT_NEAR(f[292 + q] + f[296 + q] + f[300 + q] + f[304 + q], 1.0, 1e-6);
    }
}

} // namespace
