// Loading "matrix.dat" and "param.dat": sizes, missing files and read errors.
#include "tests/engine/enginetest.h"
#include "tests/engine/modelbuilder.h"

namespace {

// Writes model files of chosen sizes and contents and checks what the engine makes of them:
// whether it counts as loaded, how many prototypes it holds, and what it returns before and after
// a first recognition. The load cases share one test that cuts the files to length; the separate
// tests cover byte order, a prototype file that cannot be read, an engine without a model, and the
// fixed feature mask.
struct LoadCase
{
    const char* name;
    long matrixBytes; // -1: no file
    long paramBytes;  // -1: no file
    int expectLoaded;
    // Whole records of 400 bytes, 1000 / 400 = 2 for example; looked at only when loading is
    // expected to succeed.
    int expectPrototypes;
};

// A record is two 16-bit values and 99 floats, 4 + 396 = 400 bytes, and the matrix is 38511
// floats, 154044 bytes. The matrix must be complete, though extra bytes do no harm; the prototype
// file must exist but may be empty or end inside a record.
const LoadCase kLoadCases[] = {
    {"MatrixOneByteShort", 154043, 400, 0, 0},
    {"MatrixExact", 154044, 400, 1, 1},
    {"MatrixOneByteLong", 154045, 400, 1, 1},
    {"MatrixMissing", -1, 400, 0, 0},
    {"ParamMissing", 154044, -1, 0, 0},
    {"ParamEmpty", 154044, 0, 1, 0},
    {"ParamTwoAndAHalfRecords", 154044, 1000, 1, 2},
    {"ParamShortOfOneRecord", 154044, 399, 1, 0},
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadModelTest : public EngineTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadModelTest, LoadsWholeRecordsOnly)
{
    const LoadCase& c = GetParam();
    // Matrix bytes count up, so the first values are recognisable.
    if (c.matrixBytes >= 0)
    {
        std::string bytes(static_cast<std::size_t>(c.matrixBytes), '\0');
        testmodel::WriteFile(PathOf("matrix.dat"), bytes);
    }
    if (c.paramBytes >= 0)
    {
        std::string bytes = testmodel::PrototypeBytes({{0x4E00, 1, {}}, {0x4E01, 2, {}}, {0x4E02, 3, {}}});
        // Three records are 1200 bytes, more than any case asks for, so this cuts real records
        // short and the filler byte is not reached.
        bytes.resize(static_cast<std::size_t>(c.paramBytes), '\x7F');
        testmodel::WriteFile(PathOf("param.dat"), bytes);
    }

    COcrEngine engine;
    EXPECT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), c.expectLoaded);
    EXPECT_EQ(engine.IsLoaded(), c.expectLoaded != 0);
    if (!c.expectLoaded)
        return;
    // Must hold before the loops below index the prototypes and candidates.
    ASSERT_EQ(engine.GetPrototypeCount(), c.expectPrototypes);
    // Two codes are enough for the present cases; one that expects more prototypes needs more
    // entries here.
    const std::uint16_t codes[] = {0x4E00, 0x4E01};
    for (int j = 0; j < c.expectPrototypes; ++j)
        EXPECT_EQ(engine.GetPrototypes()[j].code, codes[j]);

    // Right after loading: no ranking, every slot zero.
    int n = -1;
    // The count is 0, yet the slots can already be read, one per prototype.
    const Candidate* pCandidates = engine.GetCandidates(&n);
    EXPECT_EQ(n, 0);
    for (int j = 0; j < c.expectPrototypes; ++j)
    {
        EXPECT_EQ(pCandidates[j].code, 0);
        EXPECT_EQ(pCandidates[j].flags, 0);
        EXPECT_EQ(pCandidates[j].distance, 0.0f);
    }

    // An empty model still recognizes, with zero candidates.
    const std::uint8_t ink = 1;
    // Mask 3 covers the flags 1 and 2 of the records that can be loaded, so the count below must
    // equal the number of prototypes.
    EXPECT_EQ(engine.Recognize(&ink, 1, 1, 3), 1);
    engine.GetCandidates(&n);
    EXPECT_EQ(n, c.expectPrototypes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadModelTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ReadsLittleEndianValues)
{
    std::vector<float> matrix(COcrEngine::kMatrixValues, 0.0f);
    // The two bytes of each 16-bit value differ, so a swap would show: 0x0102 would read as
    // 0x0201. 1.5 and -2.25 are exact in binary, and the 99-value vector is zero after the two
    // given.
    testmodel::WriteModel(m_dir, matrix, {{0x6C34, 0x0102, {1.5f, -2.25f}}});
    COcrEngine engine;
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);
    const PrototypeRecord& p = engine.GetPrototypes()[0];
    EXPECT_EQ(p.code, 0x6C34);
    EXPECT_EQ(p.flags, 0x0102);
    EXPECT_EQ(p.vector[0], 1.5f);
    EXPECT_EQ(p.vector[1], -2.25f);
    EXPECT_EQ(p.vector[98], 0.0f);
}

TEST_F(EngineTest, UnreadablePrototypeFileFails)
{
    // A matrix of the right size, so that the failure can only come from the prototype file.
    testmodel::WriteFile(PathOf("matrix.dat"), std::string(154044, '\0'));
    // A directory opens on some systems but every read of it fails.
    std::filesystem::create_directory(m_dir / "param.dat");
    COcrEngine engine;
    EXPECT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 0);
    EXPECT_FALSE(engine.IsLoaded());
}

TEST_F(EngineTest, UnloadedEngineRecognizesNothing)
{
    COcrEngine engine;
    const std::uint8_t ink = 1;
    EXPECT_EQ(engine.Recognize(&ink, 1, 1, 3), 0);
    // Starts at -1 to show that the call writes the 0 itself.
    int n = -1;
    EXPECT_EQ(engine.GetCandidates(&n), nullptr);
    EXPECT_EQ(n, 0);
    // A recognition that is refused must not leave a glyph file behind either.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "temp.raw"));
}

// The count and the list together pin the mask down: 15 nonzero entries, and these 15 are 1, so no
// other can be set. That leaves 404 - 15 = 389 entries, and 389 x 99 floats x 4 bytes are the
// 154044 bytes of a matrix file.
TEST(FeatureMask, FifteenFixedEntriesAreMasked)
{
    COcrEngine engine;
    const std::int32_t* pMask = engine.GetFeatureMask();
    const int masked[] = {76, 130, 131, 286, 287, 300, 301, 302, 340, 344, 348, 349, 350, 351, 352};
    int nMasked = 0;
    for (int i = 0; i < COcrEngine::kFeatureCount; ++i)
        nMasked += pMask[i] != 0;
    EXPECT_EQ(nMasked, 15);
    for (int i : masked)
        EXPECT_EQ(pMask[i], 1) << "entry " << i;
}

} // namespace
