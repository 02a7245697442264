// SPDX-License-Identifier: GPL-3.0-or-later
// Every square of each sample page, recognized with the shipped model through the program's
// own capture path, against the character the page's square list names. The floors are the
// counts the shipped model reached when it was trained: a model that reads fewer fails.

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/recognize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Measures how well the recognizer reads sample pages, one parameterized case per page. A case
// loads the model, reads the page's bitmap, derives its grey levels, and reads the list of squares
// with their expected characters. It then hands the squares one by one to RecognizeSquare with the
// page's mask and counts those whose first candidate is the expected code. The count has to reach
// the page's floor, and the corners of misread squares are collected for the failure message.
struct SampleSquare
{
    int nX = 0;
    int nY = 0;
    int nSide = 0;
    std::uint16_t wCode = 0;
};

// One code unit of a UTF-8 character of the basic plane; 0 for anything else.
std::uint16_t DecodeOne(const std::string& str)
{
    // Unsigned bytes keep the masks and shifts free of sign extension where char is signed. Only
    // the three-byte form is decoded: E4 B8 AD gives 4 << 12 | 38 << 6 | 2D, which is 4E2D. ASCII
    // and two-byte characters give 0.
    const auto* p = reinterpret_cast<const unsigned char*>(str.data());
    if (str.size() == 3 && (p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80)
        return static_cast<std::uint16_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    return 0;
}

std::vector<SampleSquare> ReadSquares(const std::filesystem::path& path)
{
    std::vector<SampleSquare> vec;
    std::ifstream in(path);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        std::istringstream line(strLine);
        SampleSquare sq;
        std::string strChar;
        // A line with fewer than four fields, or with text where a number belongs, is dropped
        // silently, and a file that did not open gives an empty vector. The caller notices both by
        // comparing the number of squares.
        if (line >> sq.nX >> sq.nY >> sq.nSide >> strChar)
        {
            sq.wCode = DecodeOne(strChar);
            vec.push_back(sq);
        }
    }
    return vec;
}

struct SamplePage
{
    const char* pszName; // samples/NAME.bmp and NAME.tsv
    std::uint16_t wMask;
    int nSquares;
    int nFloor; // right first candidates the shipped model reached
};

// GoogleTest finds this function by argument-dependent lookup and prints the page's name instead
// of the bytes of the struct.
void PrintTo(const SamplePage& page, std::ostream* pOut)
{
    *pOut << page.pszName;
}

class SamplePages : public ::testing::TestWithParam<SamplePage>
{
};

} // namespace

TEST_P(SamplePages, ShippedModelReadsAtLeastItsCount)
{
    const SamplePage& page = GetParam();
    const std::filesystem::path dir = GLYRA_SAMPLES_DIR;
    const std::filesystem::path model = GLYRA_MODEL_DIR;
    auto pEngine = std::make_unique<COcrEngine>();
    ASSERT_NE(pEngine->LoadModel((model / "matrix.dat").string().c_str(), (model / "param.dat").string().c_str()), 0);

    std::ifstream file(dir / (std::string(page.pszName) + ".bmp"), std::ios::binary);
    ASSERT_TRUE(file) << page.pszName;
    CDib dib;
    CStdDibStream stream(file);
    ASSERT_TRUE(dib.Read(stream)) << page.pszName;
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, false);
    const std::vector<SampleSquare> vecSquares = ReadSquares(dir / (std::string(page.pszName) + ".tsv"));
    // Equality, not a minimum: the floor only means something against the full set of squares.
    ASSERT_EQ(static_cast<int>(vecSquares.size()), page.nSquares) << page.pszName;

    // Recognition writes temp.raw to the current folder: keep it out of the source tree.
    const std::filesystem::path oldDir = std::filesystem::current_path();
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("glyra-samples-" + std::string(page.pszName));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    int nRight = 0;
    std::string strMisread;
    GlyphRaster raster;
    for (const SampleSquare& sq : vecSquares)
    {
        ASSERT_NE(sq.wCode, 0) << "square list names no character at " << sq.nX << "," << sq.nY;
        SquareRanking ranking;
        const RecognizeOutcome outcome =
            RecognizeSquare(*pEngine, dib, greyLevels, sq.nX, sq.nY, sq.nSide, page.wMask, raster, ranking);
        // The count is tested before the first candidate is looked at. An outcome other than Ready
        // counts as misread, like a wrong character.
        if (outcome == RecognizeOutcome::Ready && ranking.nCount > 0 && ranking.pCandidates[0].code == sq.wCode)
            ++nRight;
        else
            strMisread += ' ' + std::to_string(sq.nX) + ',' + std::to_string(sq.nY);
    }
    std::filesystem::current_path(oldDir);
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    std::printf("%s: %d / %d right\n", page.pszName, nRight, page.nSquares);
    EXPECT_GE(nRight, page.nFloor) << page.pszName << " misread at" << strMisread;
}

// A floor below the number of squares leaves room for known misreadings: 320 squares with a floor
// of 295 pass with up to 25 wrong, 264 with 264 allow none.
INSTANTIATE_TEST_SUITE_P(Samples, SamplePages,
                         ::testing::Values(SamplePage{"page-simplified-8bit", 1, 264, 264},
                                           SamplePage{"page-simplified-1bit", 1, 264, 262},
                                           SamplePage{"page-traditional-24bit", 2, 320, 319},
                                           SamplePage{"page-traditional-1bit", 2, 320, 295}),
                         [](const ::testing::TestParamInfo<SamplePage>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // page-simplified-8bit becomes page_simplified_8bit.
                             std::string str = info.param.pszName;
                             for (char& c : str)
                                 if (c == '-')
                                     c = '_';
                             return str;
                         });
