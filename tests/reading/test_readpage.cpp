// SPDX-License-Identifier: GPL-3.0-or-later
// ReadPage on small print: a grey or colour page of small characters is read from a copy
// enlarged until its cells are about kBestCellSide pixels, and gives its cells in the page's own
// pixels, where the layout of the page as it is finds them; large print and 1-bit pages are
// read as they are.

#include "image/dib.h"
#include "image/greylevels.h"
#include "reading/modelset.h"
#include "reading/readpage.h"
#include "tests/image/bmpbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Three lines of eight boxes of side nGlyph, nPitch apart: a frame with a bar across, black
// on white at any depth.
CBmpBuilder BoxPage(std::uint16_t nBits, int nGlyph, int nPitch)
{
    const int nMargin = nPitch;
    CBmpBuilder bmp(2 * nMargin + 8 * nPitch, 2 * nMargin + 3 * nPitch * 3 / 2, nBits);
    const std::uint32_t nWhite = nBits == 24 ? 0xFFFFFF : nBits == 1 ? 1 : 255;
    if (nBits == 1)
        bmp.Colors({0x000000, 0xFFFFFF});
    if (nBits == 8)
        bmp.Colors(GreyRamp());
    bmp.Fill(nWhite);
    const int nStroke = std::max(2, nGlyph / 6);
    for (int nLine = 0; nLine < 3; ++nLine)
        for (int nChar = 0; nChar < 8; ++nChar)
            for (int y = 0; y < nGlyph; ++y)
                for (int x = 0; x < nGlyph; ++x)
                {
                    const bool bEdge = x < nStroke || x >= nGlyph - nStroke || y < nStroke || y >= nGlyph - nStroke;
                    const bool bBar = std::abs(y - nGlyph / 2) < nStroke / 2 + 1;
                    if (bEdge || bBar)
                        bmp.Pixel(nMargin + nChar * nPitch + x, nMargin + nLine * nPitch * 3 / 2 + y, 0);
                }
    return bmp;
}

struct ScaleCase
{
    const char* pszName;
    std::uint16_t nBits;
    int nGlyph;
    int nPitch;
    int nScale; // at which ReadPage reads the page
};

void PrintTo(const ScaleCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const ScaleCase kScaleCases[] = {
    {"TinyGrey", 8, 8, 12, 3},      // cells of about 10: three times, the most
    {"SmallGrey", 8, 14, 20, 2},    // cells of about 16: twice
    {"SmallColour", 24, 18, 24, 2}, // cells of about 20
    {"SmallBlackAndWhite", 1, 14, 20, 1},
    {"LargeGrey", 8, 30, 40, 1},
};

class ReadPageScale : public testing::TestWithParam<ScaleCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_pModels = std::make_unique<CModelSet>([](const std::string&) {});
        ASSERT_TRUE(s_pModels->LoadMain(GLYRA_MODEL_DIR)) << GLYRA_MODEL_DIR;
    }
    static void TearDownTestSuite() { s_pModels.reset(); }

    static std::unique_ptr<CModelSet> s_pModels;
};

std::unique_ptr<CModelSet> ReadPageScale::s_pModels;

TEST_P(ReadPageScale, SmallPrintIsReadEnlargedWithItsCellsInThePagesPixels)
{
    const ScaleCase& c = GetParam();
    const std::vector<std::uint8_t> file = BoxPage(c.nBits, c.nGlyph, c.nPitch).File();
    CDib dib;
    CMemoryDibStream stream(file.data(), file.size());
    ASSERT_TRUE(dib.Read(stream));
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, false);

    PageLayout asItIs;
    ASSERT_EQ(FindPageLayout(dib, greyLevels, nullptr, {}, asItIs), LayoutOutcome::Ready);
    ASSERT_EQ(asItIs.cells.size(), 24u);
    PageReading page;
    ASSERT_EQ(ReadPage(*s_pModels, dib, greyLevels, nullptr, {}, 1, page), LayoutOutcome::Ready);
    EXPECT_EQ(page.nScale, c.nScale);
    ASSERT_EQ(page.layout.cells.size(), asItIs.cells.size());
    ASSERT_EQ(page.readings.size(), page.layout.cells.size());
    for (std::size_t i = 0; i < asItIs.cells.size(); ++i)
    {
        const LayoutCell& found = page.layout.cells[i];
        const LayoutCell& expected = asItIs.cells[i];
        // Within a pixel or two: the enlarged page's cells are cut from finer pixels.
        EXPECT_NEAR(found.nX, expected.nX, 2) << i;
        EXPECT_NEAR(found.nY, expected.nY, 2) << i;
        EXPECT_NEAR(found.nSide, expected.nSide, 2) << i;
        EXPECT_NEAR(found.nInkLeft, expected.nInkLeft, 1) << i;
        EXPECT_NEAR(found.nInkBottom, expected.nInkBottom, 1) << i;
    }
    EXPECT_NEAR(page.layout.nPitch, asItIs.nPitch, 2);
}

INSTANTIATE_TEST_SUITE_P(Pages, ReadPageScale, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.pszName); });

} // namespace
