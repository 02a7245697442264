// SPDX-License-Identifier: GPL-3.0-or-later
// The profile: names without case, defaults, immediate atomic writes, damaged files.
#include "framework/profile.h"
#include "tests/framework/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>

#if defined(__unix__)
#include <sys/resource.h>

#include <csignal>
#endif

namespace {

// Checks how settings are read from and written to an ini file. Raw bytes go in through
// CTempProfile::Write, the profile functions act on them, and Contents shows the bytes that
// result. GoogleTest builds a new fixture for each test, so each starts in a fresh folder without
// a file. The profile functions take no path; they find the file through the environment variable
// that m_profile sets for as long as it lives.
class ProfileTest : public testing::Test
{
protected:
    CTempProfile m_profile;
};

TEST_F(ProfileTest, LivesInTheConfigFolderAndIsWrittenAtOnce)
{
    EXPECT_EQ(AfxGetProfile().GetPath(), m_profile.IniPath());
    // Asking for the path must not create the file; only the first write does.
    EXPECT_FALSE(QFile::exists(m_profile.IniPath()));
    EXPECT_EQ(WriteProfileInt("Settings", "SquareSize", 48), ProfileResult::Ok);
    EXPECT_EQ(m_profile.Contents(), QByteArray("[Settings]\nSquareSize=48\n"));
    EXPECT_EQ(WriteProfileString("Font", "FaceName", "MS Song"), ProfileResult::Ok);
    EXPECT_EQ(m_profile.Contents(), QByteArray("[Settings]\nSquareSize=48\n[Font]\nFaceName=MS Song\n"));
}

TEST_F(ProfileTest, MissingKeysGiveTheDefault)
{
    m_profile.Write("[Settings]\nCharSet=2\n");
    EXPECT_EQ(GetProfileInt("Settings", "SquareSize", 32), 32);
    // CharSet exists under Settings but not under Other, so a key is looked up in its own section
    // only.
    EXPECT_EQ(GetProfileInt("Other", "CharSet", 1), 1);
    EXPECT_EQ(GetProfileString("Settings", "LastImageDir", "none"), QString("none"));
    EXPECT_EQ(GetProfileInt("Settings", "CharSet", 1), 2);
}

TEST_F(ProfileTest, SectionsAndKeysMatchWithoutCase)
{
    m_profile.Write("[recent IMAGE list]\nimage1=/tmp/a.bmp\n");
    EXPECT_EQ(GetProfileString("Recent Image List", "Image1"), QString("/tmp/a.bmp"));
    EXPECT_EQ(WriteProfileString("RECENT image LIST", "IMAGE1", "/tmp/b.bmp"), ProfileResult::Ok);
    // Rewritten in place, not added as a second section.
    EXPECT_EQ(m_profile.Contents().count("["), 1);
    EXPECT_EQ(GetProfileString("Recent Image List", "image1"), QString("/tmp/b.bmp"));
}

TEST_F(ProfileTest, ValuesKeepUtf8SpacesAndQuotes)
{
    // Each value would suffer from a different shortcut: trimming, stripping of quotes, taking an
    // empty value for a missing key, or splitting at a later '=' or at ';'.
    const QString values[] = {QString::fromUtf8("/home/用户/图像 1.bmp"), "  leading and trailing  ", "\"quoted\"", "",
                              "a=b;c"};
    int n = 0;
    for (const QString& strValue : values)
    {
        const QString strKey = QString("Key%1").arg(++n);
        ASSERT_EQ(WriteProfileString("Values", strKey, strValue), ProfileResult::Ok) << strKey.toStdString();
        EXPECT_EQ(GetProfileString("Values", strKey, "default"), strValue) << strKey.toStdString();
    }
    // The file holds the characters as plain UTF-8, not as escapes.
    EXPECT_TRUE(m_profile.Contents().contains(QString::fromUtf8("用户").toUtf8()));
}

TEST_F(ProfileTest, IntegersAreReadFromTheirLeadingDigits)
{
    const struct
    {
        const char* pszValue;
        int nExpected;
    } cases[] = {{"12", 12},
                 {"  -5", -5},
                 {"+7", 7},
                 {"240px", 240},
                 {"abc", 99},
                 {"", 99},
                 {"-", 99},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN}};
    QByteArray file("[N]\n");
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "K" + QByteArray::number(int(i)) + "=" + cases[i].pszValue + "\n";
    m_profile.Write(file);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(GetProfileInt("N", QString("K%1").arg(i), 99), cases[i].nExpected) << cases[i].pszValue;
}

TEST_F(ProfileTest, ClearingASectionRemovesItsKeysOnly)
{
    m_profile.Write("[Recent Image List]\nImage1=a\nImage2=b\n[Settings]\nCharSet=2\n");
    EXPECT_EQ(ClearProfileSection("recent image list"), ProfileResult::Ok);
    EXPECT_EQ(GetProfileString("Recent Image List", "Image1", "gone"), QString("gone"));
    EXPECT_EQ(GetProfileInt("Settings", "CharSet", 1), 2);
    // The emptied section loses its heading as well, while the other section stays as it was.
    EXPECT_EQ(m_profile.Contents(), QByteArray("[Settings]\nCharSet=2\n"));
}

TEST_F(ProfileTest, ADamagedFileKeepsEveryLineItCannotRead)
{
    // Mixes a byte order mark, both kinds of line ending, a heading without its bracket and bytes
    // that are not valid UTF-8.
    QByteArray withNul("\xEF\xBB\xBF; comment\r\n"
                       "stray line without equals\n"
                       "[Settings\n"
                       "[Settings]\r\n"
                       "CharSet=2\r\n"
                       "bad \xFF\xFE bytes=\xC3\x28\n");
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end: 3 bytes and the 8 of " binary\n" make 11.
    withNul += QByteArray("\x00\x01\x02 binary\n", 11);
    withNul += "[Font]\nHeight=300\n";
    m_profile.Write(withNul);
    EXPECT_EQ(GetProfileInt("Settings", "CharSet", 1), 2);
    EXPECT_EQ(GetProfileInt("Font", "Height", 480), 300);
    // Adding a key makes the profile write the whole damaged file out again, which is where
    // unreadable lines could be lost.
    ASSERT_EQ(WriteProfileInt("Settings", "SquareSize", 40), ProfileResult::Ok);
    const QByteArray after = m_profile.Contents();
    // Every line of the old file is still there, byte for byte.
    for (const QByteArray& line : withNul.split('\n'))
    {
        if (!line.isEmpty())
        {
            EXPECT_TRUE(after.contains(line)) << line.toHex().toStdString();
        }
    }
    EXPECT_EQ(GetProfileInt("Settings", "SquareSize", 32), 40);
}

TEST_F(ProfileTest, AnUnreadableFileIsNeverOverwritten)
{
    // A folder where the file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(m_profile.IniPath()));
    EXPECT_EQ(GetProfileInt("Settings", "SquareSize", 32), 32);
    // The result differs from WriteFailed: since the old contents could not be read, no attempt to
    // replace them is acceptable.
    EXPECT_EQ(WriteProfileInt("Settings", "SquareSize", 40), ProfileResult::Unreadable);
    EXPECT_TRUE(QFileInfo(m_profile.IniPath()).isDir());
    // The run goes on with the value it was given.
    EXPECT_EQ(GetProfileInt("Settings", "SquareSize", 32), 40);
}

TEST_F(ProfileTest, TextThatWouldBreakTheFormatIsRefused)
{
    m_profile.Write("[Settings]\nCharSet=2\n");
    // Written as it stands, this value would add a [Font] section at the next reading. Likewise
    // "Key=1" would come back as the key "Key", and a ']' would end the section name early.
    EXPECT_EQ(WriteProfileString("Settings", "LastDocDir", "/tmp/a\n[Font]\nHeight=1"), ProfileResult::BadValue);
    EXPECT_EQ(WriteProfileString("Settings", "Key=1", "x"), ProfileResult::BadName);
    EXPECT_EQ(WriteProfileString("Set]tings", "Key", "x"), ProfileResult::BadName);
    EXPECT_EQ(WriteProfileString("", "Key", "x"), ProfileResult::BadName);
    EXPECT_EQ(m_profile.Contents(), QByteArray("[Settings]\nCharSet=2\n"));
}

TEST_F(ProfileTest, ChangesMadeByHandAreSeen)
{
    EXPECT_EQ(WriteProfileInt("Settings", "CharSet", 2), ProfileResult::Ok);
    // Goes around the profile functions, so the next read must look at the file and not return the
    // 2 remembered from the write.
    m_profile.Write("[Settings]\nCharSet=3\nSquareSize=64\n");
    EXPECT_EQ(GetProfileInt("Settings", "CharSet", 1), 3);
    QFile::remove(m_profile.IniPath());
    // With the file gone the default is returned, not the 3 read a moment ago.
    EXPECT_EQ(GetProfileInt("Settings", "CharSet", 1), 1);
}

#if defined(__unix__)
// A full disk (a file-size limit stands for it): the profile on disk stays as it was, the
// value is kept for the session, and the user is told once however many writes fail.
TEST_F(ProfileTest, AFullDiskKeepsTheOldFileAndTellsOnce)
{
    QByteArray old = "[Settings]\nSquareSize=45\n; ";
    // The long comment line takes the file past the 1024 bytes allowed below, so a complete
    // rewrite cannot fit.
    old += QByteArray(3000, 'p') + '\n';
    m_profile.Write(old);
    CMessageRecorder messages;

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the
    // profile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are stored and checked only after the limit is lifted, so that GoogleTest's own
    // output is not written under it.
    const ProfileResult first = WriteProfileInt("Settings", "SquareSize", 50);
    const ProfileResult second = WriteProfileInt("Settings", "CharSet", 2);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(first, ProfileResult::WriteFailed);
    EXPECT_EQ(second, ProfileResult::WriteFailed);
    EXPECT_EQ(m_profile.Contents(), old);
    // No half-written temporary file may stay behind beside the profile.
    EXPECT_EQ(QDir(m_profile.Dir().path()).entryList(QDir::Files), QStringList{QStringLiteral("glyra.ini")});
    // The session sees 50 although the file still says 45.
    EXPECT_EQ(GetProfileInt("Settings", "SquareSize", 32), 50);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].strText.contains(QStringLiteral("glyra.ini")));
}
#endif
} // namespace
