// SPDX-License-Identifier: GPL-3.0-or-later
// Normalization of a raster to the 64 x 64 glyph, and "temp.raw".
#include "tests/engine/enginetest.h"
#include "tests/engine/modelbuilder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using Glyph = std::vector<std::uint8_t>;

// Runs ComputeFeatures on a fresh engine and copies the glyph out, since the engine and its buffer
// end with this call. A rejected raster gives an empty vector, which is why callers assert a size
// of 4096 before they index.
Glyph Normalized(const std::vector<std::uint8_t>& raster, int width, int height)
{
    COcrEngine engine;
    if (engine.ComputeFeatures(raster.data(), width, height) == nullptr)
        return {};
    return Glyph(engine.GetGlyph(), engine.GetGlyph() + COcrEngine::kGlyphBytes);
}

bool RowInk(const Glyph& g, int y)
{
    // Row y is the 64 bytes from 64 * y. Any nonzero byte counts as ink, so the check does not
    // depend on the value the raster used.
    return std::all_of(g.begin() + 64 * y, g.begin() + 64 * y + 64, [](std::uint8_t b) { return b != 0; });
}
bool RowBlank(const Glyph& g, int y)
{
    return std::all_of(g.begin() + 64 * y, g.begin() + 64 * y + 64, [](std::uint8_t b) { return b == 0; });
}

TEST(Normalize, SinglePixelFillsTheGlyph)
{
    // The bounding box is one pixel, so all 64 x 64 samples fall on it, and the margins of the 7 x
    // 5 raster leave no trace.
    const Glyph g = Normalized(MakeRaster(7, 5, [](int y, int x) { return y == 3 && x == 2; }), 7, 5);
    ASSERT_EQ(g.size(), 4096u);
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](std::uint8_t b) { return b == 1; }));
}

TEST(Normalize, HorizontalLineIsWideAndCentred)
{
    // 10 x 1 line at row 4 of a 20 x 9 raster: window of side 10, top = 4 - 5.
    const Glyph g = Normalized(MakeRaster(20, 9, [](int y, int x) { return y == 4 && x >= 3 && x < 13; }), 20, 9);
    ASSERT_EQ(g.size(), 4096u);
    // With top = -1 the line is row 5 of the window. Glyph row y samples window row y * 10 / 64,
    // which is 5 from y = 32 (320 / 64) to y = 38 (380 / 64) and 6 from y = 39, hence the seven
    // ink rows.
    for (int y = 0; y < 64; ++y)
        EXPECT_TRUE(y >= 32 && y <= 38 ? RowInk(g, y) : RowBlank(g, y)) << "row " << y;
}

TEST(Normalize, VerticalLineIsTallAndCentred)
{
    // The same line with the axes swapped: the window starts at column 4 - 5 = -1, so columns 32
    // to 38 carry the ink over the full height.
    const Glyph g = Normalized(MakeRaster(9, 20, [](int y, int x) { return x == 4 && y >= 5 && y < 15; }), 9, 20);
    ASSERT_EQ(g.size(), 4096u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(g[64 * y + x], (x >= 32 && x <= 38) ? 1 : 0) << y << "," << x;
}

struct AspectCase
{
    // Size of the ink box in pixels; the raster around it is 4 larger each way.
    int w, h;
    bool stretched; // a filled box fills the whole glyph only when stretched
};

void PrintTo(const AspectCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h;
}

class AspectTest : public ::testing::TestWithParam<AspectCase>
{
};

TEST_P(AspectTest, RatioBoundariesAreStretched)
{
    const AspectCase c = GetParam();
    const Glyph g = Normalized(
        MakeRaster(c.w + 4, c.h + 4, [&](int y, int x) { return y >= 2 && y < 2 + c.h && x >= 2 && x < 2 + c.w; }),
        c.w + 4, c.h + 4);
    ASSERT_EQ(g.size(), 4096u);
    // A box that keeps its proportions leaves blank bands beside it, so one zero byte is enough to
    // tell it from a stretched one.
    const bool bFull = std::all_of(g.begin(), g.end(), [](std::uint8_t b) { return b != 0; });
    EXPECT_EQ(bFull, c.stretched);
}

// Long side over short side: 8 / 5 = 1.6 and 33 / 21 = 1.57 are stretched, 9 / 5 = 1.8 is not.
// Each 5-pixel case comes in both orientations, so width and height must be treated alike.
INSTANTIATE_TEST_SUITE_P(Boxes, AspectTest,
                         ::testing::Values(AspectCase{8, 5, true}, AspectCase{5, 8, true}, AspectCase{9, 5, false},
                                           AspectCase{5, 9, false}, AspectCase{33, 21, true}));

TEST(Normalize, BoxOf64IsCopiedAndOf128Subsampled)
{
    const auto r64 = RandomRaster(64, 64, 7);
    auto box64 = r64;
    box64[0] = box64[63] = box64[64 * 63] = box64[4095] = 1; // the box is the whole raster
    EXPECT_EQ(Normalized(box64, 64, 64), box64);

    auto r128 = RandomRaster(128, 128, 11);
    r128[0] = r128[127] = r128[128 * 127] = r128[128 * 128 - 1] = 1;
    Glyph expected(4096);
    // Glyph pixel (y, x) is the top left pixel of its 2 x 2 block, with no averaging: glyph (1, 1)
    // is r128[128 * 2 + 2].
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            expected[64 * y + x] = r128[128 * (2 * y) + 2 * x];
    EXPECT_EQ(Normalized(r128, 128, 128), expected);
}

TEST(Normalize, MarginsDoNotMatter)
{
    const auto pattern = RandomRaster(23, 31, 5);
    auto inPattern = [&](int y, int x) { return pattern[23 * y + x] != 0; };
    const Glyph base = Normalized(pattern, 23, 31);
    ASSERT_EQ(base.size(), 4096u);
    const int offsets[][2] = {{0, 0}, {17, 3}, {1, 90}};
    for (const auto& o : offsets)
    {
        // Each offset is {left, top}. 13 blank columns follow on the right and 2 blank rows below,
        // so {17, 3} gives a raster of 53 x 36.
        const int w = 23 + o[0] + 13, h = 31 + o[1] + 2;
        const auto big = MakeRaster(w, h, [&](int y, int x) {
            // Back to pattern coordinates. The range test has to come before inPattern, because px
            // = -1 would index the end of the previous row, or lie before the array.
            const int py = y - o[1], px = x - o[0];
            return py >= 0 && py < 31 && px >= 0 && px < 23 && inPattern(py, px);
        });
        EXPECT_EQ(Normalized(big, w, h), base) << "offset " << o[0] << "," << o[1];
    }
}

TEST(Normalize, RejectsBadRasters)
{
    COcrEngine engine;
    const std::vector<std::uint8_t> blank(30 * 30, 0);
    EXPECT_EQ(engine.ComputeFeatures(blank.data(), 30, 30), nullptr);
    EXPECT_EQ(engine.ComputeFeatures(nullptr, 30, 30), nullptr);
    // A real one-byte buffer, so the zero width and the negative height are the only grounds for
    // refusal.
    const std::uint8_t ink = 1;
    EXPECT_EQ(engine.ComputeFeatures(&ink, 0, 1), nullptr);
    EXPECT_EQ(engine.ComputeFeatures(&ink, 1, -1), nullptr);
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, which the size check in the caller
    // then reports.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(EngineTest, TempRawShowsTheLastGlyphAndSurvivesRejection)
{
    testmodel::WriteModel(m_dir, {}, {{0x4E00, 1, {}}});
    COcrEngine engine;
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);

    // A longer file left by someone else ends up holding exactly the new glyph.
    testmodel::WriteFile(PathOf("temp.raw"), std::string(10000, 'x'));

    // Raster bytes are copied into the glyph as they are; the file is always 0x00 / 0xFF.
    const auto line = MakeRaster(
        12, 3, [](int y, int x) { return y == 1 && x < 10; }, 255);
    ASSERT_EQ(engine.Recognize(line.data(), 12, 3, 1), 1);
    EXPECT_EQ(engine.GetGlyph()[64 * 32], 255);
    // The relative name is looked up in the working directory, so this test relies on m_dir being
    // that directory.
    const std::string raw = ReadAll("temp.raw");
    ASSERT_EQ(raw.size(), 4096u);
    // The line is 10 wide at raster row 1, so the window starts at 1 - 5 = -4 and the ink is again
    // in glyph rows 32 to 38. The cast matters where char is signed: 0xFF would compare as -1.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(static_cast<unsigned char>(raw[i]), (i / 64 >= 32 && i / 64 <= 38) ? 0x00 : 0xFF) << i;

    // A rejected raster must leave both the file and the glyph in memory as the previous call left
    // them.
    const std::vector<std::uint8_t> blank(100, 0);
    EXPECT_EQ(engine.Recognize(blank.data(), 10, 10, 1), 0);
    EXPECT_EQ(ReadAll("temp.raw"), raw);
    EXPECT_EQ(engine.GetGlyph()[64 * 32], 255);
}

TEST_F(EngineTest, RecognizesWhereTempRawCannotBeWritten)
{
    testmodel::WriteModel(m_dir, {}, {{0x4E00, 1, {}}});
    COcrEngine engine;
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);
    // A folder named "temp.raw" cannot be opened for writing, even by root.
    std::filesystem::create_directory(m_dir / "temp.raw");
    const std::uint8_t ink = 1;
    EXPECT_EQ(engine.Recognize(&ink, 1, 1, 1), 1);
    int n = 0;
    engine.GetCandidates(&n);
    // One candidate shows that the ranking was filled although the file could not be written.
    EXPECT_EQ(n, 1);
}

} // namespace
