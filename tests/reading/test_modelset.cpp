// SPDX-License-Identifier: GPL-3.0-or-later
// The models a page is read with, found and reported in one place, and the text of a page read.
#include "engine/ocrengine.h"
#include "image/dib.h"
#include "reading/modelset.h"
#include "reading/pagerules.h"
#include "reading/readpage.h"
#include "tests/engine/modelbuilder.h"
#include "tests/image/bmpbuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test writes small models and word lists into a temporary folder, loads a CModelSet from it
// and checks which models come back and what is reported. The main model is loaded first; the
// optional ones are fetched through getters that return null when there is nothing usable. The
// fixture supplies the folder and one list of reports that every set in a test appends to. The
// last test needs no files: it builds a PageReading by hand and checks the text and breaks made
// from it.
class ModelSetTest : public testing::Test
{
protected:
    ModelSetTest()
    {
        // The test's name is part of the path, so tests of this fixture running in separate
        // processes do not delete each other's files. Clearing the folder first drops whatever an
        // aborted run left behind.
        m_dir = fs::temp_directory_path() /
                ("glyra-modelset-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // The optional folders exist but stay empty, which lets a test add files with a plain
        // ofstream, as that creates no directories.
        fs::create_directories(m_dir / "bilevel" / "thin");
        testmodel::WriteModel(m_dir, {}, {{0x4E00, 1, {1.0f}}, {0x4E01, 1, {2.0f}}});
    }
    ~ModelSetTest() override { fs::remove_all(m_dir); }

    // The callback holds this fixture's pointer, so a set that uses it must not outlive the test.
    // Report counts are totals over all the sets of a test.
    CModelSet::Report Recorder()
    {
        return [this](const std::string& strText) { m_reports.push_back(strText); };
    }

    fs::path m_dir;
    std::vector<std::string> m_reports;
};

TEST_F(ModelSetTest, OptionalModelsAreLookedForOnceAndADamagedOneIsToldOnce)
{
    CModelSet models(Recorder());
    ASSERT_TRUE(models.LoadMain(m_dir.string()));
    EXPECT_EQ(models.GetShares(), nullptr) << "no frequencies.txt";
    EXPECT_EQ(models.GetWords(), nullptr) << "no words.txt";
    EXPECT_EQ(models.GetBilevel(), nullptr) << "an empty folder holds no model";
    EXPECT_TRUE(m_reports.empty());

    // A model for black-and-white scans without prototypes is damaged: told once, left aside.
    std::ofstream(m_dir / "bilevel" / "matrix.dat", std::ios::binary) << testmodel::MatrixBytes({});
    // The unnamed stream closes at once and leaves an empty param.dat.
    std::ofstream(m_dir / "bilevel" / "param.dat", std::ios::binary);
    // A new set is needed because the first has already asked for this model while the folder was
    // empty.
    CModelSet again(Recorder());
    // The second argument stands in for the real folder in reports, hence 'shown/bilevel' below.
    ASSERT_TRUE(again.LoadMain(m_dir.string(), "shown"));
    EXPECT_EQ(again.GetBilevel(), nullptr);
    EXPECT_EQ(again.GetThin(), nullptr);
    EXPECT_EQ(again.GetBilevel(), nullptr);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find("no usable matrix.dat and param.dat in 'shown/bilevel' ("), std::string::npos)
        << m_reports[0];
    EXPECT_NE(m_reports[0].find("; 1-bit pages are read with the main model"), std::string::npos) << m_reports[0];
}

TEST_F(ModelSetTest, DamagedWordsAreToldOnceAndLeftAsideSoundOnesAreShared)
{
    std::ofstream(m_dir / "words.txt", std::ios::binary) << "天下\t4.4\t5.3\n进行\t9\n";
    CModelSet damaged(Recorder());
    ASSERT_TRUE(damaged.LoadMain(m_dir.string()));
    EXPECT_EQ(damaged.GetWords(), nullptr);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0],
              "the words " + (m_dir / "words.txt").string() + " are damaged at line 2; hanzi are not read as words");

    // Opening the file again truncates it, so the damaged list is replaced, not extended.
    std::ofstream(m_dir / "words.txt", std::ios::binary) << "天下\t4.4\t5.3\n进行\t9\t0\n";
    CModelSet sound(Recorder());
    ASSERT_TRUE(sound.LoadMain(m_dir.string()));
    ASSERT_NE(sound.GetWords(), nullptr);
    CModelSet shared(Recorder());
    ASSERT_TRUE(shared.ShareModelsOf(sound));
    // Equal pointers show that the words are one shared object, unlike the bilevel engine, which
    // each set has for itself.
    EXPECT_EQ(shared.GetWords(), sound.GetWords());
    // The one report is still that of the damaged set.
    EXPECT_EQ(m_reports.size(), 1u);
}

TEST_F(ModelSetTest, ASharingSetReadsWithTheSourcesModelsAndLoadsNothingItself)
{
    testmodel::WriteModel(m_dir / "bilevel", {}, {{0x767E, 3, {1.0f}}});
    testmodel::WriteModel(m_dir / "bilevel" / "thin", {}, {{0x767E, 3, {1.0f}}, {0x4E00, 3, {1.0f}}});
    CModelSet source(Recorder());
    ASSERT_TRUE(source.LoadMain(m_dir.string()));
    EXPECT_EQ(source.LoadedBilevel(), nullptr) << "not loaded before a page asks for it";
    // This must come before the sharing: only what the source has already loaded is passed on,
    // which is why the thin model is missing from the sharing set below.
    ASSERT_NE(source.GetBilevel(), nullptr);

    CModelSet shared(Recorder());
    ASSERT_TRUE(shared.ShareModelsOf(source));
    EXPECT_EQ(shared.GetMain().GetPrototypeCount(), 2);
    ASSERT_NE(shared.GetBilevel(), nullptr);
    EXPECT_EQ(shared.GetBilevel()->GetPrototypeCount(), 1);
    EXPECT_NE(shared.GetBilevel(), source.GetBilevel()) << "an engine of its own";
    EXPECT_EQ(shared.GetThin(), nullptr) << "the source had not looked for it";
    ASSERT_NE(source.GetThin(), nullptr);
    EXPECT_EQ(source.GetThin()->GetPrototypeCount(), 2);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(ModelSetTest, ABilevelPageIsReadWithTheBilevelModelUnlessItsRuleIsOff)
{
    // This model's only character is absent from the main model, so the character read tells which
    // model was used.
    testmodel::WriteModel(m_dir / "bilevel", {}, {{0x767E, 3, {1.0f}}});
    CModelSet models(Recorder());
    ASSERT_TRUE(models.LoadMain(m_dir.string()));
    // A box, ink 4 pixels wide, on a 1-bit page.
    CBmpBuilder bmp(80, 80, 1);
    bmp.Colors({0x000000, 0xFFFFFF}).Fill(1);
    // The box covers pixels 20 to 59 each way; ink at 20 to 23 and 56 to 59 leaves a white inside
    // of 32 by 32.
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 60; ++x)
            if (y < 24 || y >= 56 || x < 24 || x >= 56)
                bmp.Pixel(x, y, 0);
    const std::vector<std::uint8_t> file = bmp.File();
    CMemoryDibStream stream(file.data(), file.size());
    CDib dib;
    ASSERT_TRUE(dib.Read(stream));
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, false);
    for (const bool bOff : {false, true})
    {
        SCOPED_TRACE(bOff ? "without the rule" : "with every rule");
        PageReading page;
        // In the first pass ~0u keeps every rule; in the second only the bilevel rule's bit is
        // cleared.
        ASSERT_EQ(ReadPage(models, dib, greyLevels, nullptr, {}, 1, page,
                           kAllPageRules & ~(bOff ? unsigned{kReadingBilevelModel} : 0u)),
                  LayoutOutcome::Ready);
        ASSERT_EQ(page.readings.size(), 1u);
        EXPECT_EQ(CellCharacter(page.readings[0]), bOff ? 0x4E00 : 0x767E);
    }
}

TEST_F(ModelSetTest, AMissingMainModelLoadsNothingElse)
{
    CModelSet models(Recorder());
    // The folder "elsewhere" is never created, so the load has to fail.
    EXPECT_FALSE(models.LoadMain((m_dir / "elsewhere").string()));
    EXPECT_NE(models.GetMain().GetLoadFault().kind, ModelFault::None);
    EXPECT_EQ(models.GetBilevel(), nullptr);
    EXPECT_EQ(models.GetShares(), nullptr);
}

CellReading Ranked(std::uint16_t wCode, bool bSpaceAfter = false)
{
    CellReading reading;
    reading.outcome = RecognizeOutcome::Ready;
    reading.nearest.nCount = 1;
    reading.nearest.candidates[0] = Candidate{wCode, 1, 1.0f};
    reading.bSpaceAfter = bSpaceAfter;
    return reading;
}

TEST(PageText, CharactersWithTheirBreaksAndTheUnreadAsReplacement)
{
    PageReading page;
    page.outcome = LayoutOutcome::Ready;
    const LayoutBreak breaks[] = {LayoutBreak::None,      LayoutBreak::None, LayoutBreak::Line,
                                  LayoutBreak::Paragraph, LayoutBreak::None, LayoutBreak::None};
    for (const LayoutBreak afterBreak : breaks)
    {
        LayoutCell cell;
        cell.afterBreak = afterBreak;
        page.layout.cells.push_back(cell);
    }
    CellReading noInk;
    noInk.outcome = RecognizeOutcome::NoInk;
    // The code 'x' stays in the first slot while the count is 0, so the text must go by the count
    // and not by the slot.
    CellReading noCandidate = Ranked('x');
    noCandidate.nearest.nCount = 0;
    // A word space counts only within a line.
    page.readings = {Ranked('a', true), Ranked('b'), Ranked(0x4E00, true), noInk, Ranked(0x3002), noCandidate};
    // Cell by cell: a and its space, b, 一 with a line break in place of its space, U+FFFD for the
    // cell without ink and a blank line for the paragraph, 。, U+FFFD for the cell without
    // candidates, then a closing newline.
    EXPECT_EQ(PageText(page), "a b\xE4\xB8\x80\n\xEF\xBF\xBD\n\n\xE3\x80\x82\xEF\xBF\xBD\n");
    EXPECT_EQ(CellBreak(page.layout.cells[0], page.readings[0]), PageBreak::Space);
    // This cell has both a word space and a line end, and the line end wins.
    EXPECT_EQ(CellBreak(page.layout.cells[2], page.readings[2]), PageBreak::Line);
    EXPECT_EQ(CellCharacter(page.readings[3]), kUnreadCell);
}

} // namespace
