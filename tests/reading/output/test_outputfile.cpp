// SPDX-License-Identifier: GPL-3.0-or-later
// Output files are written whole or not at all: a failed output leaves the old file as it was
// and no temporary file beside it.

#include "reading/output/outputfile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks that COutputFile replaces its target only on Commit. Each test gets a folder of its own
// holding one file with the text "old", runs an output against it, and then looks at two things:
// what the target contains and how many files the folder holds. The second count reveals a
// temporary file left behind. The cases cover a commit, an output dropped halfway, targets that
// cannot be opened, and writes that fail for lack of room.
class OutputFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("glyra-outputfile-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_target = m_dir / "out.txt";
        std::ofstream(m_target) << "old";
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    std::string Contents() const
    {
        std::ifstream file(m_target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    int FilesInFolder() const
    {
        return static_cast<int>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
    fs::path m_target;
};

TEST_F(OutputFileTest, ReplacesTheTargetOnlyWhenCommitted)
{
    COutputFile file;
    ASSERT_TRUE(file.Open(m_target.string())) << file.Error();
    ASSERT_TRUE(file.Write("new "));
    ASSERT_TRUE(file.Write(std::string(100000, 'x')));
    EXPECT_EQ(Contents(), "old");
    // The old target and the temporary file beside it; after the commit only the target is left.
    EXPECT_EQ(FilesInFolder(), 2);
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(Contents(), "new " + std::string(100000, 'x'));
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(OutputFileTest, AnOutputNotCommittedLeavesTheOldFile)
{
    {
        // The inner block destroys the uncommitted output before the checks, so its clean-up has
        // already run when the files are counted.
        COutputFile file;
        ASSERT_TRUE(file.Open(m_target.string()));
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(Contents(), "old");
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(OutputFileTest, AFolderIsRefusedByName)
{
    COutputFile file;
    EXPECT_FALSE(file.Open(m_dir.string()));
    EXPECT_NE(file.Error().find("is a folder"), std::string::npos) << file.Error();
    EXPECT_NE(file.Error().find(m_dir.string()), std::string::npos) << file.Error();
    // After a refused Open the object must still answer Write and Commit with false.
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());
    COutputFile missing;
    EXPECT_FALSE(missing.Open((m_dir / "no such folder" / "out.txt").string()));
    EXPECT_NE(missing.Error().find("No such file or directory"), std::string::npos) << missing.Error();
}

TEST_F(OutputFileTest, AFullDiskKeepsTheOldFile)
{
    // A file size limit fails the writes as a full disk does (with EFBIG instead of ENOSPC).
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process; ignored, the signal lets the write return an
    // error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be set again without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    COutputFile file;
    // Results are kept in variables and asserted after the limit and the handler are restored: a
    // failing ASSERT returns at once and would leave the limit on the whole process. The two
    // writes make 6000 bytes against a limit of 4096, so the failure must show by the commit at
    // the latest.
    const bool bOpened = file.Open(m_target.string());
    // Within the buffer the writes succeed; the flush at the end finds the disk full.
    const bool bWritten = bOpened && file.Write(std::string(3000, 'x')) && file.Write(std::string(3000, 'y'));
    const bool bCommitted = bOpened && file.Commit();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(bOpened) << file.Error();
    (void)bWritten;
    EXPECT_FALSE(bCommitted);
    EXPECT_NE(file.Error().find("cannot write '" + m_target.string() + "'"), std::string::npos) << file.Error();
    EXPECT_EQ(Contents(), "old");
    EXPECT_EQ(FilesInFolder(), 1);
}

} // namespace
