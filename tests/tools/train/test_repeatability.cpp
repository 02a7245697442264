// SPDX-License-Identifier: GPL-3.0-or-later
// What could make another machine train other bytes from the same fonts and options: the
// cache sizes Eigen blocks its products for, and the C library's transcendental functions.

#include "engine/ocrengine.h"
#include "tools/train/charset.h"
#include "tools/train/fontlist.h"
#include "tools/train/projection.h"
#include "tools/train/sampleset.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSongFont = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";

std::vector<char> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// Eigen blocks a product for the processor's caches, and the blocks decide where partial sums
// meet. Trained under the cache sizes of a small old core and of a large one, LDA and an epoch
// of refinement give the same model files.
TEST(Repeatability, CacheSizesOfTheMachineDoNotReachTheModel)
{
    if (!std::filesystem::exists(kSongFont))
        GTEST_SKIP() << "font missing: " << kSongFont;
    CharsetOptions simplified;
    simplified.bTraditional = false;
    std::vector<CharsetEntry> vecAll;
    ASSERT_EQ(EnumerateCharsets(simplified, vecAll), CharsetError::None);
    ASSERT_GE(vecAll.size(), 150u);
    const std::vector<CharsetEntry> vecClasses(vecAll.begin(), vecAll.begin() + 150);
    FontSpec font;
    ASSERT_TRUE(ParseFontSpec(kSongFont, font));
    SampleOptions options;
    options.vecCleanSizes = {24, 32, 48};
    options.nDegraded = 4;
    options.nThreads = 4;
    SampleSet set;
    std::string strWhat;
    ASSERT_EQ(BuildSampleSet(vecClasses, {font}, options, set, strWhat, nullptr), SampleError::None);

    const std::ptrdiff_t nL1 = Eigen::l1CacheSize();
    const std::ptrdiff_t nL2 = Eigen::l2CacheSize();
    const std::ptrdiff_t nL3 = Eigen::l3CacheSize();
    // A folder of this run's own: other builds may run the same test at the same time.
    std::string strTemplate = (std::filesystem::path(::testing::TempDir()) / "glyra-repeatability-XXXXXX").string();
    ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
    const std::filesystem::path dir = strTemplate;
    auto train = [&](std::ptrdiff_t nCacheL1, std::ptrdiff_t nCacheL2, std::ptrdiff_t nCacheL3) {
        Eigen::setCpuCacheSizes(nCacheL1, nCacheL2, nCacheL3);
        ProjectionModel model;
        EXPECT_TRUE(TrainLda(set, static_cast<int>(vecClasses.size()), 0.02, 4, model, nullptr));
        DiscriminativeOptions discriminative;
        discriminative.nEpochs = 1;
        discriminative.nThreads = 4;
        TrainDiscriminative(set, discriminative, model, nullptr, nullptr);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        EXPECT_EQ(WriteModel(model, vecClasses, std::vector<bool>(vecClasses.size(), true), dir.string()),
                  ModelWriteError::None);
        std::vector<char> vec = ReadAll(dir / "matrix.dat");
        const std::vector<char> vecParam = ReadAll(dir / "param.dat");
        vec.insert(vec.end(), vecParam.begin(), vecParam.end());
        return vec;
    };
    const std::vector<char> vecSmall = train(8 * 1024, 64 * 1024, 512 * 1024);
    const std::vector<char> vecLarge = train(2 * 1024 * 1024, 16 * 1024 * 1024, 256 * 1024 * 1024);
    Eigen::setCpuCacheSizes(nL1, nL2, nL3);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(vecSmall.size(), static_cast<size_t>(COcrEngine::kMatrixBytes) + 150 * sizeof(PrototypeRecord));
    EXPECT_TRUE(vecSmall == vecLarge) << "the model depends on the cache sizes Eigen blocks for";
}

// The C library's exponentials, logarithms, powers, sines and cosines may round their last bit
// otherwise on another processor (glibc takes other code paths where the processor has fused
// multiply-add) or in another version; the trainer calls none of them.
TEST(Repeatability, TrainerCallsNoTranscendentalFunctionOfTheCLibrary)
{
    std::string strListing;
    if (std::FILE* pPipe = popen("nm -D --undefined-only " GLYRA_TRAIN_EXE " 2>/dev/null", "r"))
    {
        char sz[512];
        while (std::fgets(sz, sizeof(sz), pPipe))
            strListing += sz;
        pclose(pPipe);
    }
    std::set<std::string> setImports;
    std::istringstream in(strListing);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        std::string strName = strLine.substr(strLine.find_last_of(' ') + 1);
        setImports.insert(strName.substr(0, strName.find('@')));
    }
    if (!setImports.count("FT_Load_Glyph"))
        GTEST_SKIP() << "nm does not list the trainer's imports";
    for (const char* psz : {"exp",  "exp2", "exp10",  "expm1", "log",  "log2",  "log10",  "log1p", "pow",
                            "sin",  "cos",  "sincos", "tan",   "asin", "acos",  "atan",   "atan2", "sinh",
                            "cosh", "tanh", "erf",    "erfc",  "cbrt", "hypot", "lgamma", "tgamma"})
        for (const std::string& strName : {std::string(psz), std::string(psz) + "f"})
            EXPECT_EQ(setImports.count(strName), 0u) << strName;
}
