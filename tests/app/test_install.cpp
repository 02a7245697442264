// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program: `cmake --install` into a temporary prefix puts the programs and the
// model in a private folder with links in bin/, a desktop entry and the icon; started through
// the links from another folder, or from one it cannot write to, the programs find their model.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Installs the build once with cmake, then runs the installed programs as child processes and
// checks their exit codes, output and files. RunIn starts each process and hands back a CResult.
// The suite set-up uses it for the install and keeps the outcome in static members, which SetUp
// checks before each test. The tests share that one prefix, and one of them adds a probe program
// to it.
struct CResult
{
    // Stays -1 when the process did not start or finish in time; RunIn sets -2 after a crash, so
    // neither can pass for success.
    int nExitCode = -1;
    QString strStdout;
    QString strStderr;
};

CResult RunIn(const QString& strFolder, const QString& strProgram, const QStringList& arguments,
              const QString& strConfig = {}, bool bDisplay = true)
{
    QProcess process;
    process.setWorkingDirectory(strFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Removes an inherited platform choice as well as the one set above, so the child has neither
    // a display nor the offscreen substitute.
    if (!bDisplay)
    {
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
    }
    // An empty strConfig leaves the caller's own configuration folder in force.
    if (!strConfig.isEmpty())
        env.insert("XDG_CONFIG_HOME", strConfig);
    process.setProcessEnvironment(env);
    process.start(strProgram, arguments);
    CResult result;
    // Also false when the program could not be started. Output is not collected then, so the
    // result keeps empty strings.
    if (!process.waitForFinished(120000))
        return result;
    // exitCode() means something only after a normal exit.
    result.nExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.strStdout = QString::fromUtf8(process.readAllStandardOutput());
    result.strStderr = QString::fromUtf8(process.readAllStandardError());
    return result;
}

class InstallTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pPrefix = new QTemporaryDir;
        const CResult install =
            RunIn(QDir::tempPath(), GLYRA_CMAKE, {"--install", GLYRA_BUILD_DIR, "--prefix", s_pPrefix->path()});
        s_strInstallLog = install.strStdout + install.strStderr;
        s_bInstalled = install.nExitCode == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_pPrefix;
        s_pPrefix = nullptr;
    }
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a failed
    // install, and the cmake output is shown.
    void SetUp() override { ASSERT_TRUE(s_bInstalled) << s_strInstallLog.toStdString(); }
    static QString Installed(const QString& strPath) { return s_pPrefix->filePath(strPath); }

    // A folder that the program cannot write temp.raw into, even as root.
    QString ReadOnlyFolder()
    {
        // Permission bits do not stop root, while /proc refuses new files even to root.
        if (geteuid() == 0)
            return "/proc";
        const QString strDir = m_work.filePath("readonly");
        // Succeeds when the folder is already there, so a test may call this more than once.
        QDir().mkpath(strDir);
        // The execute bit stays because a process needs it to use the folder as its working
        // directory.
        QFile::setPermissions(strDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return strDir;
    }

    static QTemporaryDir* s_pPrefix;
    static QString s_strInstallLog;
    static bool s_bInstalled;
    // Not static: gtest builds a new fixture for each test, so files left here do not reach the
    // next one.
    QTemporaryDir m_work;
};

QTemporaryDir* InstallTest::s_pPrefix = nullptr;
QString InstallTest::s_strInstallLog;
bool InstallTest::s_bInstalled = false;

TEST_F(InstallTest, ProgramsAndModelSitInAPrivateFolderWithLinksInBin)
{
    for (const char* pszProgram : {"glyra", "glyra-ocr"})
    {
        const QFileInfo link(Installed(QString("bin/") + pszProgram));
        EXPECT_TRUE(link.isSymLink()) << pszProgram;
        // symLinkTarget() gives an absolute path even for a relative link, so the expected path is
        // made absolute too.
        EXPECT_EQ(link.symLinkTarget(), QFileInfo(Installed(QString("lib/glyra/") + pszProgram)).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(Installed(QString("lib/glyra/") + pszProgram)).isExecutable()) << pszProgram;
    }
    for (const char* pszFile : {"matrix.dat", "param.dat", "model.txt", "frequencies.txt", "words.txt",
                                "bilevel/matrix.dat", "bilevel/param.dat", "bilevel/model.txt",
                                "bilevel/thin/matrix.dat", "bilevel/thin/param.dat", "bilevel/thin/model.txt"})
    {
        const QFileInfo installed(Installed(QString("lib/glyra/") + pszFile));
        EXPECT_TRUE(installed.exists()) << pszFile;
        EXPECT_EQ(installed.size(), QFileInfo(QString(GLYRA_SOURCE_DIR "/model/") + pszFile).size()) << pszFile;
    }
    QFile entry(Installed("share/applications/glyra.desktop"));
    // Fatal, because the checks below need the text.
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString strEntry = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(strEntry.startsWith("[Desktop Entry]\n"));
    // The line breaks on both sides tie the match to a whole line, so a TryExec key would not
    // count.
    EXPECT_TRUE(strEntry.contains("\nExec=" + Installed("bin/glyra") + " %f\n")) << strEntry.toStdString();
    EXPECT_TRUE(strEntry.contains("\nIcon=glyra\n"));
    EXPECT_TRUE(QFile::exists(Installed("share/icons/hicolor/scalable/apps/glyra.svg")));
    EXPECT_TRUE(QFile::exists(Installed("share/icons/hicolor/48x48/apps/glyra.png")));
}

TEST_F(InstallTest, TheProgramFindsItsModelThroughTheLinkFromAnyFolder)
{
    // The start-up probe, placed and linked like the program, runs the program's start-up.
    const QString strProbe = Installed("lib/glyra/glyra-startprobe");
    // QFile::copy does not overwrite, so an earlier probe must go first; a missing one does no
    // harm.
    QFile::remove(strProbe);
    ASSERT_TRUE(QFile::copy(GLYRA_STARTPROBE, strProbe));
    QFile::remove(Installed("bin/glyra-startprobe"));
    // A relative target is resolved from the link's own folder, bin/, not from the working
    // directory.
    ASSERT_TRUE(QFile::link("../lib/glyra/glyra-startprobe", Installed("bin/glyra-startprobe")));
    QDir(m_work.path()).mkpath("config");
    for (const QString& strFolder : {m_work.path(), ReadOnlyFolder()})
    {
        const CResult run = RunIn(strFolder, Installed("bin/glyra-startprobe"), {}, m_work.filePath("config"));
        EXPECT_EQ(run.nExitCode, 0) << strFolder.toStdString() << run.strStderr.toStdString();
        // canonicalPath() resolves links in the prefix too and ends without a slash, hence the one
        // added.
        const QString strExpected = "exit|0|" + QDir(Installed("lib/glyra")).canonicalPath() + "/|1|0";
        EXPECT_TRUE(run.strStdout.contains(strExpected))
            << strFolder.toStdString() << ": " << run.strStdout.toStdString();
        EXPECT_FALSE(run.strStdout.contains("message|")) << run.strStdout.toStdString();
    }
    // Help and the version need no display.
    const CResult version = RunIn(ReadOnlyFolder(), Installed("bin/glyra"), {"--version"}, {}, false);
    EXPECT_EQ(version.nExitCode, 0) << version.strStderr.toStdString();
    EXPECT_EQ(version.strStdout, "glyra " GLYRA_VERSION "\n");
    const CResult help = RunIn(ReadOnlyFolder(), Installed("bin/glyra"), {"--help"}, {}, false);
    EXPECT_EQ(help.nExitCode, 0) << help.strStderr.toStdString();
    EXPECT_TRUE(help.strStdout.startsWith("Usage: glyra [options] [document]\n")) << help.strStdout.toStdString();
    EXPECT_TRUE(help.strStdout.contains("--print <file>"));
}

TEST_F(InstallTest, RecognitionFromAReadOnlyFolderCostsOnlyTempRaw)
{
    const QStringList arguments = {"--tsv", "--square", GLYRA_SAMPLE_SQUARE,
                                   GLYRA_SOURCE_DIR "/samples/page-simplified-8bit.bmp"};
    const CResult writable = RunIn(m_work.path(), Installed("bin/glyra-ocr"), arguments);
    EXPECT_EQ(writable.nExitCode, 0) << writable.strStderr.toStdString();
    // A missing file has size 0, so this also proves that the first run wrote its 4096 bytes into
    // the working folder.
    EXPECT_EQ(QFileInfo(m_work.filePath("temp.raw")).size(), 64 * 64);
    const CResult readOnly = RunIn(ReadOnlyFolder(), Installed("bin/glyra-ocr"), arguments);
    EXPECT_EQ(readOnly.nExitCode, 0) << readOnly.strStderr.toStdString();
    EXPECT_EQ(readOnly.strStdout, writable.strStdout);
    // Rules out two runs that agree only because both printed nothing.
    EXPECT_EQ(readOnly.strStdout.count('\n'), 10);
}

} // namespace
