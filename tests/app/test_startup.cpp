// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shut-down of the program: the model from the executable's folder whatever
// the current folder, the message and the end when it cannot be loaded, and the recent-image
// list read at start and written back at the end.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Whether the probe can be given a limit on its memory: on Linux, and not under
// AddressSanitizer, which reserves more address space than such a limit leaves.
#if defined(__SANITIZE_ADDRESS__)
#define GLYRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. The inner #if stays
// apart from the #elif because a compiler without __has_feature could not parse the call inside
// one joined condition.
#define GLYRA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(Q_OS_LINUX) && !defined(GLYRA_ADDRESS_SANITIZER)
constexpr bool kCanLimitMemory = true;
#else
constexpr bool kCanLimitMemory = false;
#endif

namespace {

// What one run of the probe left behind, taken from its exit status and output by Run(). The
// defaults stand for a program that reported nothing: bListHeld starts true, so a run without an
// exit line cannot pass for one that freed the list.
struct CRun
{
    // Stays -1 when the program did not finish within the time Run() allows.
    int nExitCode = -1;
    // A line break inside a message arrives as a backslash and an n, which keeps each message on
    // one output line; the expected texts therefore write "\\n".
    QStringList messages; // "text|style|visible"
    bool bRan = false;
    QString strModuleDir;
    bool bLoaded = false;
    bool bListHeld = true; // the recent-image list still held after the end
    QString strStdout;
    QString strStderr;
};

// Each test gets its own temporary root with three folders: bin for the program and its model,
// elsewhere as the current folder, and config for the profile. Tests fill these, call Run() and
// compare the CRun and the profile left on disk. Nothing carries over between tests, but files do
// stay between several runs inside one test.
class StartupTest : public testing::Test
{
protected:
    // The folders must exist before the copy, since QFile::copy does not create them.
    StartupTest()
    {
        QDir(m_root.path()).mkpath("bin");
        QDir(m_root.path()).mkpath("elsewhere");
        QDir(m_root.path()).mkpath("config");
        m_strProgram = m_root.filePath("bin/glyra-startprobe");
        // The program is copied rather than run in place so that its own folder, where the model
        // is looked for, belongs to this test. QFile::copy takes the permissions along, so the
        // copy can be executed.
        QFile::copy(GLYRA_STARTPROBE, m_strProgram);
    }
    // Writes nBytes zero bytes, replacing what the file held. ASSERT_TRUE needs a function
    // returning void and leaves only this helper: after a failed open the calling test goes on,
    // already marked as failed.
    void WriteFile(const QString& strPath, qint64 nBytes)
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(nBytes, '\0'));
    }
    // A model of two prototypes (一 and 丁, in both sets, at the origin) beside the program.
    void WriteModel(bool bMatrix, bool bParam)
    {
        // A false flag writes nothing and also removes nothing, so a test that loops over cases
        // has to delete the files of the case before.
        if (bMatrix)
            WriteFile(m_root.filePath("bin/matrix.dat"), 154044);
        if (bParam)
            WriteParam(TwoPrototypes());
    }
    // Builds two records of 400 bytes each, record j starting at byte 400 * j. Tests cut or alter
    // the returned copy to make damaged models.
    static QByteArray TwoPrototypes()
    {
        QByteArray param(800, '\0');
        for (int j = 0; j < 2; ++j)
        {
            // The low byte comes first: record 0 gets 00 4E for U+4E00, record 1 gets 01 4E for
            // U+4E01.
            param[400 * j] = static_cast<char>(j); // U+4E00 + j, little-endian
            param[400 * j + 1] = 0x4E;
            param[400 * j + 2] = 3;
        }
        return param;
    }
    // Replaces the whole prototype file, so a shorter case keeps no tail of a longer one. Empty
    // bytes still create the file, which is a different case from a missing one.
    void WriteParam(const QByteArray& bytes)
    {
        QFile file(m_root.filePath("bin/param.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Lies under the folder Run() passes as XDG_CONFIG_HOME, so the program reads and writes this
    // profile and not the one of the user running the tests.
    QString IniPath() const { return m_root.filePath("config/glyra.ini"); }
    void WriteProfile(const QByteArray& contents)
    {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    // A missing profile reads the same as an empty one; a test that must tell them apart asks
    // QFile::exists.
    QByteArray ReadProfile() const
    {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // nHeadroomMb: when above 0, the address space the program may take beyond what it holds
    // at start.
    CRun Run(const QStringList& arguments = {}, int nHeadroomMb = 0)
    {
        QProcess process;
        // Neither the program nor its model is in this folder, so a file looked up relative to the
        // current folder would not be found by luck.
        process.setWorkingDirectory(m_root.filePath("elsewhere"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window be shown on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", m_root.filePath("config"));
        if (nHeadroomMb > 0)
            env.insert("GLYRA_PROBE_HEADROOM_MB", QString::number(nHeadroomMb));
        process.setProcessEnvironment(env);
        process.start(m_strProgram, arguments);
        CRun run;
        // On a timeout the defaults go back to the test, and the destructor of QProcess kills the
        // program that is still running.
        if (!process.waitForFinished(60000))
            return run;
        run.nExitCode = process.exitCode();
        run.strStdout = QString::fromUtf8(process.readAllStandardOutput());
        run.strStderr = QString::fromUtf8(process.readAllStandardError());
        // The probe reports in lines of fields parted by '|'. Those starting with "message",
        // "running" or "exit" are taken and other output is passed over, though it stays in
        // strStdout for the tests of --help and --version. Splitting an empty line still gives one
        // field, so fields[0] exists.
        for (const QString& strLine : run.strStdout.split('\n'))
        {
            const QStringList fields = strLine.split('|');
            // Joining the remaining fields again restores the text as printed, even where the
            // message itself holds a '|'.
            if (fields[0] == "message")
                run.messages.append(fields.mid(1).join('|'));
            else if (fields[0] == "running")
                run.bRan = true;
            else if (fields[0] == "exit" && fields.size() == 5)
            {
                // The second field is not used, as the exit code is taken from the process itself.
                // An exit line with another number of fields is passed over and leaves the
                // defaults standing.
                run.strModuleDir = fields[2];
                run.bLoaded = fields[3] == "1";
                run.bListHeld = fields[4] == "1";
            }
        }
        return run;
    }

    QTemporaryDir m_root;
    QString m_strProgram;
};

TEST_F(StartupTest, TheModelComesFromTheProgramsFolderWhateverTheCurrentFolder)
{
    WriteModel(true, true);
    // A broken model in the current folder must not be what is read.
    WriteFile(m_root.filePath("elsewhere/matrix.dat"), 10);
    const CRun run = Run();
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_TRUE(run.bRan);
    EXPECT_TRUE(run.bLoaded);
    EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join("; ").toStdString();
    // The path is made canonical because the temporary folder may be reached through a symbolic
    // link. The closing slash is part of what the program reports.
    EXPECT_EQ(run.strModuleDir, QDir(m_root.filePath("bin")).canonicalPath() + "/");
}

TEST_F(StartupTest, AMissingModelFileShowsTheMessageOverTheWindowAndEnds)
{
    const struct
    {
        const char* pszName;
        bool bMatrix, bParam;
    } cases[] = {
        {"param.dat missing", true, false}, {"matrix.dat missing", false, true}, {"both missing", false, false}};
    for (const auto& c : cases)
    {
        // Files of the case before would otherwise remain: the second case needs matrix.dat gone,
        // and the first one wrote it.
        QFile::remove(m_root.filePath("bin/matrix.dat"));
        QFile::remove(m_root.filePath("bin/param.dat"));
        WriteModel(c.bMatrix, c.bParam);
        const CRun run = Run();
        EXPECT_NE(run.nExitCode, 0) << c.pszName;
        EXPECT_FALSE(run.bRan) << c.pszName; // the event loop never ran
        EXPECT_FALSE(run.bLoaded) << c.pszName;
        // Stop icon (16), shown while the main window is on the screen.
        EXPECT_EQ(run.messages, QStringList({"Unable to initialize OCR engine !|16|1"})) << c.pszName;
    }
}

TEST_F(StartupTest, ADamagedModelShowsTheSameMessageAndEndsSayingWhatIsWrong)
{
    // Spelled the way the program names the file in its error text: canonical and with the
    // platform's separators.
    const QString strParam = QDir::toNativeSeparators(QDir(m_root.filePath("bin")).canonicalPath() + "/param.dat");
    const struct
    {
        const char* pszName;
        // Cuts follow the 400-byte records: left(700) keeps record 0 and 300 bytes of record 1,
        // while left(400) ends exactly between records, so only the count in the note can reveal
        // the loss. The newline case gives the length 2 explicitly to keep the zero byte, making
        // the code 0A 00, or U+000A.
        QByteArray param;
        QByteArray note; // model.txt; empty: none
        QString strFault;
    } cases[] = {
        {"no prototype", QByteArray(), QByteArray(), strParam + " holds no prototype"},
        {"a record cut", TwoPrototypes().left(700), QByteArray(),
         strParam + " ends inside prototype 1 (at byte 400), after 300 of its 400 bytes"},
        {"a newline for a code", TwoPrototypes().replace(0, 2, QByteArray("\n\0", 2)), QByteArray(),
         strParam + ": prototype 0 (at byte 0): its code U+000A is a control character"},
        {"cut at a record boundary", TwoPrototypes().left(400), "Prototypes: 2\n",
         "gives 2 prototypes, but the prototype file holds 1"},
    };
    // The same matrix.dat as in the runs that succeed, so the fault found can only come from the
    // prototype file or the note.
    WriteFile(m_root.filePath("bin/matrix.dat"), 154044);
    for (const auto& c : cases)
    {
        WriteParam(c.param);
        // A note left from another case would add a second fault, or hide the one meant.
        QFile::remove(m_root.filePath("bin/model.txt"));
        if (!c.note.isEmpty())
        {
            QFile note(m_root.filePath("bin/model.txt"));
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write(c.note);
        }
        const CRun run = Run();
        EXPECT_NE(run.nExitCode, 0) << c.pszName;
        EXPECT_FALSE(run.bRan) << c.pszName;
        EXPECT_FALSE(run.bLoaded) << c.pszName;
        EXPECT_EQ(run.messages, QStringList({"Unable to initialize OCR engine !|16|1"})) << c.pszName;
        // The message box says the same for each kind of damage; the exact fault goes to standard
        // error, where other output may surround it.
        EXPECT_TRUE(run.strStderr.contains(c.strFault)) << c.pszName << ": " << run.strStderr.toStdString();
    }
}

TEST_F(StartupTest, TheRecentImageListIsWrittenBackAsItWasRead)
{
    // Written back whole, numbered from 1, so a hand-edited gap shows that it was rewritten.
    const QByteArray profile = "[recent image list]\nImage2=/scans/b.bmp\nimage4=/scans/a.bmp\n";
    // The list has to survive both ways out: the normal end, and the early one when the model does
    // not load.
    for (bool bModel : {true, false})
    {
        QFile::remove(m_root.filePath("bin/param.dat"));
        WriteModel(true, bModel);
        // Written anew for each pass, because the run before has already renumbered the entries.
        WriteProfile(profile);
        const CRun run = Run();
        EXPECT_EQ(run.bLoaded, bModel);
        EXPECT_FALSE(run.bListHeld) << "the list is deleted at the end";
        const QByteArray after = ReadProfile();
        // Order is kept and the gap closed: Image2 becomes Image1 and image4 becomes Image2.
        // Reading ignores the case of the section and key names, and writing uses the program's
        // own spelling.
        EXPECT_TRUE(after.contains("[Recent Image List]\nImage1=/scans/b.bmp\nImage2=/scans/a.bmp\n"))
            << after.toStdString();
        EXPECT_FALSE(after.contains("image4")) << after.toStdString();
        // Two paths and no more: the old entries were replaced, not kept beside the new ones.
        EXPECT_EQ(after.count("/scans/"), 2) << after.toStdString();
    }
}

TEST_F(StartupTest, ADocumentOnTheCommandLineThatCannotBeOpenedEndsBeforeTheModel)
{
    WriteModel(true, true);
    const QByteArray images = "[recent image list]\nImage2=/scans/b.bmp\n";
    WriteProfile(images);
    const CRun run = Run({m_root.filePath("elsewhere/missing.rtf")});
    // The recent-image list was never made, so nothing of it is written.
    EXPECT_TRUE(ReadProfile().contains(images)) << ReadProfile().toStdString();
    EXPECT_FALSE(run.bListHeld);
    EXPECT_NE(run.nExitCode, 0);
    EXPECT_FALSE(run.bRan);
    EXPECT_FALSE(run.bLoaded);
    // The program ended before it had settled the folder of its model.
    EXPECT_TRUE(run.strModuleDir.isEmpty());
    // The last field is 0 because no main window is on the screen yet, unlike the message for a
    // missing model, which ends in 1.
    EXPECT_EQ(run.messages.join("; ").toStdString(),
              ("Command failed.\\nCannot open " + QDir::toNativeSeparators(m_root.filePath("elsewhere/missing.rtf")) +
               ": no such file.|16|0")
                  .toStdString());
}

TEST_F(StartupTest, ADocumentThatCannotBeReadWholeEndsWithAMessageNotAnAbort)
{
    WriteModel(true, true);
    const QString strBig = m_root.filePath("elsewhere/big.rtf");
    {
        // Within the size a document may have, sparse, and more than the memory left.
        QFile big(strBig);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 250 << 20 is 262144000 bytes, about twice the 128 MB the case leaves to the program.
        ASSERT_TRUE(big.resize(250 << 20));
    }
    struct
    {
        QString strPath;
        int nHeadroomMb;   // memory left beyond what the program holds at start; 0 = no limit
        bool bLimitNeeded; // the case means nothing without the limit
        QString strMessage;
    } cases[] = {
        {strBig, 128, true, "Out of memory.\\n" + QDir::toNativeSeparators(strBig) + " was not opened.|16|0"},
#ifdef Q_OS_UNIX
        // Read without end; the limit only makes a failure quick.
        {"/dev/zero", 1024, false, "Command failed.\\nCannot open /dev/zero: it is not a regular file.|16|0"},
        // Its open would wait for a writer for ever.
        {m_root.filePath("elsewhere/pipe.rtf"), 0, false,
         "Command failed.\\nCannot open " + m_root.filePath("elsewhere/pipe.rtf") + ": it is not a regular file.|16|0"},
#endif
    };
#ifdef Q_OS_UNIX
    // The pipe must exist before the runs below; with no file there the program would report a
    // missing one instead.
    ASSERT_EQ(mkfifo(QFile::encodeName(m_root.filePath("elsewhere/pipe.rtf")).constData(), 0600), 0);
#endif
    for (const auto& c : cases)
    {
        // Without a limit the big file could simply be read, and the expected message would not
        // come.
        if (c.bLimitNeeded && !kCanLimitMemory)
            continue;
        // Where no limit can be set, the remaining cases still run, with 0 for none: they are
        // refused for the type of file, not for its size.
        const CRun run = Run({c.strPath}, kCanLimitMemory ? c.nHeadroomMb : 0);
        const std::string strName = c.strPath.toStdString();
        EXPECT_NE(run.nExitCode, 0) << strName;
        EXPECT_FALSE(run.bRan) << strName;
        EXPECT_FALSE(run.bLoaded) << strName;
        EXPECT_EQ(run.messages.join("; ").toStdString(), c.strMessage.toStdString()) << strName;
    }
}

TEST_F(StartupTest, HelpVersionAndBadCommandLinesEndBeforeAnythingIsReadOrShown)
{
    WriteModel(true, true);
    const struct
    {
        // "/p" is no option here but counts as a document name, so together with x.rtf it makes
        // two documents.
        QStringList arguments;
        int nExitCode;
        const char* pszStdout; // a part of standard output
        const char* pszStderr; // a part of standard error
    } cases[] = {
        {{"--help"}, 0, "--print <file>", ""},
        {{"-h"}, 0, "Usage: glyra-startprobe [options] [document]\n", ""},
        {{"--version"}, 0, "glyra-startprobe 0.1\n", ""},
        {{"--bogus"}, 2, "", "Unknown option 'bogus'."},
        {{"/p", "x.rtf"}, 2, "", "Only one document can be opened at a time."},
        {{"--print"}, 2, "", "Missing value after '--print'."},
        {{"--print", "a.rtf", "b.rtf"}, 2, "", "--print takes one document and no other."},
    };
    for (const auto& c : cases)
    {
        const std::string strName = c.arguments.join(' ').toStdString();
        const CRun run = Run(c.arguments);
        EXPECT_EQ(run.nExitCode, c.nExitCode) << strName;
        EXPECT_TRUE(run.strStdout.contains(c.pszStdout)) << strName << ": " << run.strStdout.toStdString();
        EXPECT_TRUE(run.strStderr.contains(c.pszStderr)) << strName << ": " << run.strStderr.toStdString();
        if (c.nExitCode != 0)
        {
            EXPECT_TRUE(run.strStderr.contains("--help' for more information")) << strName;
        }
        EXPECT_TRUE(run.messages.isEmpty()) << strName << ": " << run.messages.join("; ").toStdString();
        EXPECT_FALSE(run.bRan) << strName;
        EXPECT_FALSE(run.bLoaded) << strName;
        // No profile is written by this test and its root is new, so a file found here could only
        // come from the program.
        EXPECT_FALSE(QFile::exists(IniPath())) << strName << ": no setting was touched";
    }
}

TEST_F(StartupTest, QtsOwnOptionsAndARelativeDocumentNameAreUnderstood)
{
    WriteModel(true, true);
    QFile document(m_root.filePath("elsewhere/letter.rtf"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("{\\rtf1\\ansi letter}");
    // Closing flushes the text to disk before the program opens the document.
    document.close();
    // The name is resolved against the current folder, so the recent-file list holds it whole.
    const CRun run = Run({"-platform", "offscreen", "letter.rtf"});
    EXPECT_EQ(run.nExitCode, 0) << run.strStderr.toStdString();
    EXPECT_TRUE(run.bRan);
    EXPECT_TRUE(run.bLoaded);
    EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join("; ").toStdString();
    const QString strFull = QDir(m_root.filePath("elsewhere")).absoluteFilePath("letter.rtf");
    EXPECT_TRUE(ReadProfile().contains("[Recent File List]\nFile1=" + strFull.toUtf8() + "\n"))
        << ReadProfile().toStdString();
}

TEST_F(StartupTest, PreviewPagesIsWrittenBackOnlyWhenSet)
{
    WriteModel(true, true);
    WriteProfile("[Settings]\nPreviewPages=2\n");
    EXPECT_EQ(Run().nExitCode, 0);
    EXPECT_TRUE(ReadProfile().contains("PreviewPages=2")) << ReadProfile().toStdString();
    // This replaces the whole profile, so the PreviewPages of the first run is gone. The section
    // itself remains, which shows that a key that was absent is not added with a default.
    WriteProfile("[Settings]\nSquareSize=40\n");
    EXPECT_EQ(Run().nExitCode, 0);
    EXPECT_FALSE(ReadProfile().contains("PreviewPages")) << ReadProfile().toStdString();
}

TEST_F(StartupTest, PrintingFromTheCommandLineEndsWithoutTheEventLoop)
{
    WriteModel(true, true);
    // A document that cannot be opened: the framework's message, nothing printed.
    CRun run = Run({"--print", m_root.filePath("elsewhere/missing.rtf")});
    EXPECT_NE(run.nExitCode, 0);
    EXPECT_FALSE(run.bRan);
    EXPECT_FALSE(run.bLoaded);
    EXPECT_EQ(run.messages.join("; ").toStdString(),
              ("Command failed.\\nCannot open " + QDir::toNativeSeparators(m_root.filePath("elsewhere/missing.rtf")) +
               ": no such file.|16|0")
                  .toStdString());

    QFile document(m_root.filePath("elsewhere/letter.rtf"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("{\\rtf1\\ansi letter}");
    document.close();
    // The bare name works because Run() starts the program in the folder that holds the document.
    run = Run({"--print", "letter.rtf"});
    EXPECT_FALSE(run.bRan);
    EXPECT_FALSE(run.bLoaded) << "printing needs no model";
    // Printed (status 0, silent), or no printer to print on: said, and status 1.
    if (!run.messages.isEmpty())
    {
        EXPECT_EQ(run.messages, QStringList({"Command failed.|16|0"}));
    }
    // Ties status and message together, so a silent failure or a message with status 0 fails on
    // machines with and without a printer.
    EXPECT_EQ(run.nExitCode, run.messages.isEmpty() ? 0 : 1);
}

} // namespace
