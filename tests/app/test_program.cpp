// The whole program in a real window under Xvfb, driven with xdotool: type, make bold, save
// as RTF, quit; the file holds the text in bold and the profile remembers the document.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

bool WaitFor(const std::function<bool()>& done, int nMilliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > nMilliseconds)
            return false;
        QThread::msleep(100);
    }
    return true;
}

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* pszTool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(pszTool).isEmpty())
                GTEST_FAIL() << pszTool << " is needed (packages xvfb, xdotool)";
        }
        // Xvfb picks a free display and writes its number to the descriptor given.
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(m_xvfb.waitForStarted());
        ASSERT_TRUE(WaitFor([this] { return m_xvfb.canReadLine() || m_xvfb.waitForReadyRead(100); }));
        m_strDisplay = ":" + QString::fromLatin1(m_xvfb.readLine()).trimmed();

        QDir(m_root.path()).mkpath("bin");
        QDir(m_root.path()).mkpath("config");
        const QString strProgram = m_root.filePath("bin/glyra");
        ASSERT_TRUE(QFile::copy(GLYRA_PROGRAM, strProgram));
        // A model of two empty prototypes is enough to start.
        WriteZeros(m_root.filePath("bin/matrix.dat"), 154044);
        WriteZeros(m_root.filePath("bin/param.dat"), 800);

        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("DISPLAY", m_strDisplay);
        m_env.insert("XDG_CONFIG_HOME", m_root.filePath("config"));
        m_env.remove("QT_QPA_PLATFORM");
        m_program.setProcessEnvironment(m_env);
        m_program.setWorkingDirectory(m_root.path());
        m_program.start(strProgram, {});
        ASSERT_TRUE(m_program.waitForStarted());
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
        m_xvfb.terminate();
        m_xvfb.waitForFinished();
    }
    static void WriteZeros(const QString& strPath, qint64 nBytes)
    {
        QFile file(strPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(nBytes, '\0'));
    }
    // Runs xdotool; returns what it printed.
    QString Tool(const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_env);
        tool.start("xdotool", arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    QString Window(const QString& strName)
    {
        return Tool({"search", "--onlyvisible", "--name", strName}).split('\n').value(0);
    }

    QTemporaryDir m_root;
    QProcess m_xvfb;
    QProcess m_program;
    QString m_strDisplay;
    QProcessEnvironment m_env;
};

TEST_F(ProgramTest, TypeMakeBoldSaveAndQuit)
{
    ASSERT_TRUE(WaitFor([this] { return !Window("^Untitled - Glyra$").isEmpty(); }))
        << "the main window did not appear";
    const QString strWindow = Window("^Untitled - Glyra$");
    Tool({"mousemove", "--window", strWindow, "400", "300", "click", "1"});
    Tool({"type", "--delay", "20", "Hello Glyra"});
    Tool({"key", "ctrl+a"});
    Tool({"key", "alt+o"});
    QThread::msleep(300);
    Tool({"key", "b"});
    QThread::msleep(300);
    Tool({"key", "ctrl+s"});
    ASSERT_TRUE(WaitFor([this] { return !Window("^Save As$").isEmpty(); })) << "no Save As dialog";
    const QString strPath = m_root.filePath("typed.rtf");
    Tool({"type", "--delay", "20", strPath});
    Tool({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(strPath); })) << "nothing saved";
    ASSERT_TRUE(WaitFor([this] { return !Window("^typed.rtf - Glyra$").isEmpty(); }));

    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Hello Glyra"));
    EXPECT_TRUE(rtf.contains("\\b")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fs48")) << rtf.toStdString();  // 24 points by default

    // Saved, so File Exit ends the program without a question. Without a window manager the
    // keyboard comes back to the window only with a click.
    Tool({"mousemove", "--window", Window("^typed.rtf - Glyra$"), "400", "300", "click", "1"});
    Tool({"key", "alt+f"});
    QThread::msleep(300);
    Tool({"key", "x"});
    ASSERT_TRUE(m_program.waitForFinished(20000));
    EXPECT_EQ(m_program.exitCode(), 0);
    QFile profile(m_root.filePath("config/glyra.ini"));
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(profile.readAll().contains("[Recent File List]\nFile1=" + strPath.toUtf8()));
}

} // namespace
