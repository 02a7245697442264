// SPDX-License-Identifier: GPL-3.0-or-later
// Loading "matrix.dat" and "param.dat": sizes, missing files, read errors and damaged values,
// each failure told with its place.
#include "tests/engine/enginetest.h"
#include "tests/engine/modelbuilder.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Writes small model files into the test folder, loads them through COcrEngine and compares the
// return value, loaded state and reported fault with what is expected. Two tables drive most of
// it: one varies the lengths of the two files, the other starts from a healthy model and spoils
// its values, its length or the note beside it. Each row becomes a test of its own, which builds
// the files, calls LoadModel and only then asks for the fault, prototypes or candidates. The
// remaining tests cover byte order, paths that cannot be read, an engine without a model and the
// fixed feature mask.
struct LoadCase
{
    const char* name;
    long matrixBytes; // -1: no file
    long paramBytes;  // -1: no file
    int expectLoaded;
    // Compared only when the load is expected to succeed, since a failing case returns before the
    // count is read.
    int expectPrototypes;
    ModelFault expectFault;
};

// The exact matrix length is 154044 bytes, 38511 floats of 4 bytes; one byte less fails, while one
// byte more still loads. A prototype record takes 400 bytes, so 800 gives two prototypes, and 1000
// leaves half a record and refuses the whole file instead of keeping the first two.
const LoadCase kLoadCases[] = {
    {"MatrixOneByteShort", 154043, 400, 0, 0, ModelFault::ShortMatrix},
    {"MatrixExact", 154044, 400, 1, 1, ModelFault::None},
    {"MatrixOneByteLong", 154045, 400, 1, 1, ModelFault::None},
    {"MatrixMissing", -1, 400, 0, 0, ModelFault::NoMatrixFile},
    {"ParamMissing", 154044, -1, 0, 0, ModelFault::NoParamFile},
    // A model without prototypes, or one whose last record is cut, is a damaged model.
    {"ParamEmpty", 154044, 0, 0, 0, ModelFault::NoPrototypes},
    {"ParamTwoRecords", 154044, 800, 1, 2, ModelFault::None},
    {"ParamTwoAndAHalfRecords", 154044, 1000, 0, 0, ModelFault::CutRecord},
    {"ParamShortOfOneRecord", 154044, 399, 0, 0, ModelFault::CutRecord},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// EngineTest is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second ::testing::Test base.
class LoadModelTest : public EngineTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadModelTest, LoadsWholeRecordsOnly)
{
    const LoadCase& c = GetParam();
    // Matrix bytes count up, so the first values are recognisable.
    if (c.matrixBytes >= 0)
    {
        // Zero bytes read as 0.0f, a finite value, so only the length of the matrix can make these
        // cases fail.
        std::string bytes(static_cast<std::size_t>(c.matrixBytes), '\0');
        testmodel::WriteFile(PathOf("matrix.dat"), bytes);
    }
    if (c.paramBytes >= 0)
    {
        // Three full records, 1200 bytes, are the stock from which the next line cuts the wanted
        // length: 400 keeps the first, 800 the first two, 1000 ends halfway through the third.
        std::string bytes = testmodel::PrototypeBytes({{0x4E00, 1, {}}, {0x4E01, 2, {}}, {0x4E02, 3, {}}});
        bytes.resize(static_cast<std::size_t>(c.paramBytes), '\x7F');
        testmodel::WriteFile(PathOf("param.dat"), bytes);
    }

    COcrEngine engine;
    EXPECT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), c.expectLoaded);
    EXPECT_EQ(engine.IsLoaded(), c.expectLoaded != 0);
    EXPECT_EQ(engine.GetLoadFault().kind, c.expectFault);
    if (!c.expectLoaded)
        return;
    // Has to be an ASSERT, because the loops below index the engine's arrays by the expected
    // count.
    ASSERT_EQ(engine.GetPrototypeCount(), c.expectPrototypes);
    // Two codes are enough as long as no row expects more than two prototypes; a larger row needs
    // this list extended.
    const std::uint16_t codes[] = {0x4E00, 0x4E01};
    for (int j = 0; j < c.expectPrototypes; ++j)
        EXPECT_EQ(engine.GetPrototypes()[j].code, codes[j]);

    // Right after loading: no ranking, every slot zero.
    int n = -1;
    // Starting n at -1 shows that the call itself writes the 0. The slots are read although the
    // count is 0: after a load the array already has one for each prototype.
    const Candidate* pCandidates = engine.GetCandidates(&n);
    EXPECT_EQ(n, 0);
    for (int j = 0; j < c.expectPrototypes; ++j)
    {
        EXPECT_EQ(pCandidates[j].code, 0);
        EXPECT_EQ(pCandidates[j].flags, 0);
        EXPECT_EQ(pCandidates[j].distance, 0.0f);
    }

    const std::uint8_t ink = 1;
    // Mask 3 covers flags 1 and 2, which the first two records carry, so the ranking must count
    // every prototype loaded.
    EXPECT_EQ(engine.Recognize(&ink, 1, 1, 3), 1);
    engine.GetCandidates(&n);
    EXPECT_EQ(n, c.expectPrototypes);
}

// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadModelTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A model of three prototypes, damaged one way; the first fault in file order is reported.
using Prototypes = std::vector<testmodel::Prototype>;
struct DamageCase
{
    const char* name;
    // Runs on the values in memory, before they are turned into bytes, so it can spoil a value or
    // code but not the length of a file.
    std::function<void(std::vector<float>& matrix, Prototypes& prototypes)> damage; // null: none
    long paramBytes;  // the prototype file cut or padded to this length; -1: as written
    // A note without a count line is accepted, as is no note at all; a count that is negative or
    // not a number is a fault, and so is one that differs from the records found.
    const char* note; // model.txt beside the files; null: none
    ModelFault fault;
    // Also decides the expected result: null means LoadModel returns 1, so it must be null exactly
    // in the rows whose fault is None.
    const char* text; // what ModelFaultText says, after the folder; null: the model loads
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Sets the codes of the three prototypes.
std::function<void(std::vector<float>&, Prototypes&)> Codes(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    // Captures by value because the function is kept in the table long after the parameters of
    // Codes are gone.
    return [=](std::vector<float>&, Prototypes& p) {
        p[0].code = a;
        p[1].code = b;
        p[2].code = c;
    };
}

// The places in the texts follow from the layout. Matrix value i starts at byte 4 * i, so 17 gives
// 68. Prototype p starts at 400 * p and its vector 4 bytes later, so value 3 of prototype 1 is at
// 400 + 4 + 12 = 416. The accepted edge codes lie right beside refused ranges: 0x0020 and 0x00A0
// after the control characters, 0xD7FF and 0xE000 around the surrogates, 0xFDF0 after a run of
// noncharacters and 0xFFFD before the last two.
const DamageCase kDamageCases[] = {
    {"MatrixNaN", [](auto& m, auto&) { m[17] = kNaN; }, -1, nullptr, ModelFault::MatrixValue,
     "matrix.dat: value 17 (at byte 68) is not a finite number"},
    {"MatrixInfinityLast", [](auto& m, auto&) { m[38510] = kInf; }, -1, nullptr, ModelFault::MatrixValue,
     "matrix.dat: value 38510 (at byte 154040) is not a finite number"},
    {"PrototypeMinusInfinity", [](auto&, auto& p) { p[1].vector[3] = -kInf; }, -1, nullptr, ModelFault::PrototypeValue,
     "param.dat: prototype 1 (at byte 400): value 3 of its vector (at byte 416) is not a finite number"},
    {"PrototypeNaNLastValue", [](auto&, auto& p) { p[2].vector[98] = kNaN; }, -1, nullptr, ModelFault::PrototypeValue,
     "param.dat: prototype 2 (at byte 800): value 98 of its vector (at byte 1196) is not a finite number"},
    {"NewlineCode", Codes(0x4E00, 0x000A, 0x4E02), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 1 (at byte 400): its code U+000A is a control character"},
    {"EmptySlotCode", Codes(0, 0x4E01, 0x4E02), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 0 (at byte 0): its code 0, which marks an empty candidate, is no character"},
    {"DeleteCode", Codes(0x4E00, 0x4E01, 0x007F), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 2 (at byte 800): its code U+007F is a control character"},
    {"NextLineCode", Codes(0x4E00, 0x4E01, 0x0085), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 2 (at byte 800): its code U+0085 is a control character"},
    {"HighSurrogateCode", Codes(0x4E00, 0xD800, 0x4E02), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 1 (at byte 400): its code U+D800 is half of a surrogate pair, no character"},
    {"LowSurrogateCode", Codes(0x4E00, 0xDFFF, 0x4E02), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 1 (at byte 400): its code U+DFFF is half of a surrogate pair, no character"},
    {"NoncharacterFFFF", Codes(0x4E00, 0xFFFF, 0x4E02), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 1 (at byte 400): its code U+FFFF is a noncharacter"},
    {"NoncharacterFDD0", Codes(0x4E00, 0xFDD0, 0x4E02), -1, nullptr, ModelFault::PrototypeCode,
     "param.dat: prototype 1 (at byte 400): its code U+FDD0 is a noncharacter"},
    {"CharactersAtTheEdges", Codes(0x0020, 0xFFFD, 0xE000), -1, nullptr, ModelFault::None, nullptr},
    {"MoreCharactersAtTheEdges", Codes(0x00A0, 0xD7FF, 0xFDF0), -1, nullptr, ModelFault::None, nullptr},
    {"FirstFaultInFileOrder",
     [](auto&, auto& p) {
         // Three faults at once: this value, the control code in prototype 1 and a file one byte
         // short in prototype 2. The earliest record wins over the cut, although the length could
         // be known first; its place is 4 + 50 * 4 = 204.
         p[0].vector[50] = kNaN;
         p[1].code = 0x000A;
     },
     3 * 400 - 1, nullptr, ModelFault::PrototypeValue,
     "param.dat: prototype 0 (at byte 0): value 50 of its vector (at byte 204) is not a finite number"},
    {"CutInsideTheLastRecord", nullptr, 1000, nullptr, ModelFault::CutRecord,
     "param.dat ends inside prototype 2 (at byte 800), after 200 of its 400 bytes"},
    {"ByteAppended", nullptr, 1201, nullptr, ModelFault::CutRecord,
     "param.dat ends inside prototype 3 (at byte 1200), after 1 of its 400 bytes"},
    // Only the trainer's note tells a file cut at a record boundary.
    {"NoteAgrees", nullptr, -1, "Fonts: AR PL SungtiL GB\nPrototypes: 3\n", ModelFault::None, nullptr},
    {"NoteWithBomSpacesAndReturns", nullptr, -1, "\xEF\xBB\xBFprototypes :  3 \r\nFonts: x\r\n", ModelFault::None,
     nullptr},
    {"NoteWithoutCount", nullptr, -1, "Fonts: AR PL SungtiL GB\n", ModelFault::None, nullptr},
    {"CutAtARecordBoundary", nullptr, 800, "Fonts: AR PL SungtiL GB\nPrototypes: 3\n", ModelFault::NoteCountDiffers,
     "model.txt gives 3 prototypes, but the prototype file holds 2"},
    {"NoteCountUnreadable", nullptr, -1, "Fonts: x\nPrototypes: three\n", ModelFault::NoteCountUnread,
     "model.txt: line 2 gives no count of prototypes"},
    {"NoteCountNegative", nullptr, -1, "Prototypes: -3\n", ModelFault::NoteCountUnread,
     "model.txt: line 1 gives no count of prototypes"},
    {"RecordFaultBeforeTheNote", Codes(0x4E00, 0x4E01, 0x0009), -1, "Prototypes: 4\n", ModelFault::PrototypeCode,
     "param.dat: prototype 2 (at byte 800): its code U+0009 is a control character"},
};

class DamagedModelTest : public EngineTest, public ::testing::WithParamInterface<DamageCase>
{
};

// The order of steps matters: damage the values, turn them into bytes, cut or pad those bytes,
// then write and load.
TEST_P(DamagedModelTest, TheFirstFaultIsToldWithItsPlace)
{
    const DamageCase& c = GetParam();
    // Every value of the undamaged model is finite and every code a plain character, so a reported
    // fault can only come from the row.
    std::vector<float> matrix(COcrEngine::kMatrixValues, 0.5f);
    Prototypes prototypes;
    // The vectors are filled to their full length because the damage functions write straight to
    // indexes such as 50 and 98.
    for (std::uint16_t j = 0; j < 3; ++j)
        prototypes.push_back({static_cast<std::uint16_t>(0x4E00 + j), static_cast<std::uint16_t>(j + 1),
                              std::vector<float>(kProjectedDims, 1.0f + j)});
    if (c.damage)
        c.damage(matrix, prototypes);
    std::string param = testmodel::PrototypeBytes(prototypes);
    if (c.paramBytes >= 0)
        param.resize(static_cast<std::size_t>(c.paramBytes), '\x7F');
    testmodel::WriteFile(PathOf("matrix.dat"), testmodel::MatrixBytes(matrix));
    testmodel::WriteFile(PathOf("param.dat"), param);
    if (c.note != nullptr)
        testmodel::WriteFile(PathOf("model.txt"), c.note);

    COcrEngine engine;
    // The note's path is passed even when no note was written, so these rows also show that a
    // missing model.txt is no fault.
    const int nLoaded =
        engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str(), PathOf("model.txt").c_str());
    EXPECT_EQ(nLoaded, c.text == nullptr ? 1 : 0);
    EXPECT_EQ(engine.IsLoaded(), c.text == nullptr);
    EXPECT_EQ(engine.GetLoadFault().kind, c.fault);
    if (c.text != nullptr)
        EXPECT_EQ(ModelFaultText(engine.GetLoadFault()), PathOf(c.text));
    else
        EXPECT_EQ(engine.GetPrototypeCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedModelTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ReadsLittleEndianValues)
{
    std::vector<float> matrix(COcrEngine::kMatrixValues, 0.0f);
    // The two bytes of each 16-bit number differ, so a swapped read would show: 0x6C34 would
    // become 0x346C. 1.5 and -2.25 are exact in binary and can be compared with ==. The values
    // left out of the vector must read back as 0.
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

TEST_F(EngineTest, UnreadableModelFilesFail)
{
    // A matrix of the right length lets the first load get past it, so the failure comes from
    // param.dat.
    testmodel::WriteFile(PathOf("matrix.dat"), std::string(154044, '\0'));
    // A directory opens on some systems but every read of it fails.
    std::filesystem::create_directory(m_dir / "param.dat");
    COcrEngine engine;
    EXPECT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 0);
    EXPECT_FALSE(engine.IsLoaded());
    const std::filesystem::path other = m_dir / "other";
    // Creates matrix.dat itself as a directory.
    std::filesystem::create_directories(other / "matrix.dat");
    EXPECT_EQ(engine.LoadModel((other / "matrix.dat").string().c_str(), PathOf("param.dat").c_str()), 0);
#if defined(__unix__)
    // With both paths now directories the text names the matrix, which shows it is read first. The
    // next load, with the good matrix, must replace this fault with one for param.dat. The texts
    // are compared on Unix only, as other systems may refuse to open a directory at all.
    EXPECT_EQ(ModelFaultText(engine.GetLoadFault()), "cannot read " + (other / "matrix.dat").string());
    EXPECT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 0);
    EXPECT_EQ(ModelFaultText(engine.GetLoadFault()), "cannot read " + PathOf("param.dat"));
#endif
}

TEST_F(EngineTest, UnloadedEngineRecognizesNothing)
{
    COcrEngine engine;
    const std::uint8_t ink = 1;
    EXPECT_EQ(engine.Recognize(&ink, 1, 1, 3), 0);
    int n = -1;
    // Without a model the list is null, yet the count must still be set to 0.
    EXPECT_EQ(engine.GetCandidates(&n), nullptr);
    EXPECT_EQ(n, 0);
    // A refused recognition must not leave a glyph file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "temp.raw"));
}

// Needs no model files: the mask is there in a newly built engine.
TEST(FeatureMask, FifteenFixedEntriesAreMasked)
{
    COcrEngine engine;
    const std::int32_t* pMask = engine.GetFeatureMask();
    const int masked[] = {76, 130, 131, 286, 287, 300, 301, 302, 340, 344, 348, 349, 350, 351, 352};
    int nMasked = 0;
    for (int i = 0; i < COcrEngine::kFeatureCount; ++i)
        nMasked += pMask[i] != 0;
    // The count and the list work together: with 15 nonzero entries in all and the 15 listed ones
    // equal to 1, no other entry can be set.
    EXPECT_EQ(nMasked, 15);
    for (int i : masked)
        EXPECT_EQ(pMask[i], 1) << "entry " << i;
}

} // namespace
