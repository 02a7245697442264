// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in a real window under Xvfb, driven with xdotool as a user drives it: load a
// page through the menu and the file dialog, point at characters, click, insert candidates with
// Space, a digit and a click on a result control, type and format, save as RTF, quit; then the
// saved file, LibreOffice's reading of it and the profile are checked from outside, and a second
// start comes back as the first one left. Screenshots of a failing run are kept in the build
// folder (program-test-shots/).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

bool WaitFor(const std::function<bool()>& done, int nMilliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > nMilliseconds)
            return false;
        QThread::msleep(100);
    }
    return true;
}

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One square of a sample page's list: corner, side and the character it holds.
struct CSquare
{
    int x;
    int y;
    int nSide;
    QString strChar;
};

std::vector<CSquare> ReadSquares(const QString& strPath)
{
    std::vector<CSquare> squares;
    for (const QString& strLine : QString::fromUtf8(ReadAll(strPath)).split('\n', Qt::SkipEmptyParts))
    {
        const QStringList fields = strLine.split('\t');
        if (fields.size() >= 4)
            squares.push_back({fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3]});
    }
    return squares;
}

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* pszTool : {"Xvfb", "xdotool", "import"})
        {
            if (QStandardPaths::findExecutable(pszTool).isEmpty())
                GTEST_FAIL() << pszTool << " is needed (packages xvfb, xdotool, imagemagick)";
        }
        // Xvfb picks a free display and writes its number to the descriptor given.
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(m_xvfb.waitForStarted());
        ASSERT_TRUE(WaitFor([this] { return m_xvfb.canReadLine() || m_xvfb.waitForReadyRead(100); }));
        m_strDisplay = ":" + QString::fromLatin1(m_xvfb.readLine()).trimmed();

        QDir(m_root.path()).mkpath("bin");
        QDir(m_root.path()).mkpath("config");
        QDir(m_root.path()).mkpath("work");
        m_strProgram = m_root.filePath("bin/glyra");
        ASSERT_TRUE(QFile::copy(GLYRA_PROGRAM, m_strProgram));

        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("DISPLAY", m_strDisplay);
        m_env.insert("XDG_CONFIG_HOME", m_root.filePath("config"));
        m_env.insert("HOME", m_root.path());
        m_env.remove("QT_QPA_PLATFORM");
    }
    void TearDown() override
    {
        if (HasFailure())
            Shot("at-failure");
        if (m_program.state() != QProcess::NotRunning)
        {
            m_program.kill();
            m_program.waitForFinished();
        }
        if (m_windowManager.state() != QProcess::NotRunning)
        {
            m_windowManager.terminate();
            m_windowManager.waitForFinished();
        }
        m_xvfb.terminate();
        m_xvfb.waitForFinished();
        if (HasFailure())
        {
            const QString strKeep =
                QStringLiteral(GLYRA_SHOT_DIR "/") + testing::UnitTest::GetInstance()->current_test_info()->name();
            QDir(strKeep).removeRecursively();
            QDir().mkpath(strKeep);
            for (const QString& strShot : QDir(m_root.filePath("shots")).entryList(QDir::Files))
                QFile::copy(m_root.filePath("shots/" + strShot), strKeep + "/" + strShot);
            ADD_FAILURE() << "screenshots kept in " << strKeep.toStdString();
        }
    }

    // The shipped model beside the program, or a model of two prototypes at the origin, 一 and
    // 丁 (enough to start).
    void PlaceModel(bool bShipped)
    {
        const QString strBuilt = QFileInfo(GLYRA_PROGRAM).absolutePath();
        for (const char* pszName : {"matrix.dat", "param.dat"})
        {
            const QString strTarget = m_root.filePath(QStringLiteral("bin/") + pszName);
            QFile::remove(strTarget);
            if (bShipped)
            {
                ASSERT_TRUE(QFile::copy(strBuilt + "/" + pszName, strTarget)) << pszName;
            }
            else
            {
                QFile file(strTarget);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                QByteArray bytes(QByteArray(pszName) == "matrix.dat" ? 154044 : 800, '\0');
                if (QByteArray(pszName) == "param.dat")
                    for (int j = 0; j < 2; ++j)
                    {
                        bytes[400 * j] = static_cast<char>(j); // U+4E00 + j, little-endian, in both sets
                        bytes[400 * j + 1] = 0x4E;
                        bytes[400 * j + 2] = 3;
                    }
                file.write(bytes);
            }
        }
        // The shipped model reads pages with its frequency table and its models for
        // black-and-white scans, as glyra-ocr beside it does.
        QDir(m_root.filePath(QStringLiteral("bin/bilevel"))).removeRecursively();
        if (bShipped)
        {
            ASSERT_TRUE(QDir(m_root.filePath(QStringLiteral("bin"))).mkpath(QStringLiteral("bilevel/thin")));
        }
        for (const char* pszName : {"frequencies.txt", "bilevel/matrix.dat", "bilevel/param.dat",
                                    "bilevel/thin/matrix.dat", "bilevel/thin/param.dat"})
        {
            const QString strTarget = m_root.filePath(QStringLiteral("bin/") + pszName);
            QFile::remove(strTarget);
            if (bShipped)
            {
                ASSERT_TRUE(QFile::copy(strBuilt + "/" + pszName, strTarget)) << pszName;
            }
        }
    }
    // Openbox on the test's display: the window gets a frame and a title bar, as on a desktop.
    void StartWindowManager()
    {
        if (QStandardPaths::findExecutable("openbox").isEmpty())
            GTEST_FAIL() << "openbox is needed (package openbox)";
        m_windowManager.setProcessEnvironment(m_env);
        m_windowManager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(m_windowManager.waitForStarted());
        // Ready once it has put its own window on the screen's root.
        QThread::msleep(1500);
        ASSERT_EQ(m_windowManager.state(), QProcess::Running) << m_windowManager.readAllStandardError().toStdString();
    }
    void Start(const QStringList& arguments = {})
    {
        m_program.setProcessEnvironment(m_env);
        m_program.setWorkingDirectory(m_root.filePath("work"));
        m_program.start(m_strProgram, arguments);
        ASSERT_TRUE(m_program.waitForStarted());
    }
    // Runs a tool on the test's display; returns what it printed.
    QString Tool(const QString& strTool, const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_env);
        tool.start(strTool, arguments);
        tool.waitForFinished(60000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    QString Xdo(const QStringList& arguments) { return Tool("xdotool", arguments); }
    void Key(const QString& strKeys)
    {
        Xdo(QStringList{"key", "--delay", "60"} + strKeys.split(' '));
        QThread::msleep(200);
    }
    QString Window(const QString& strName)
    {
        return Xdo({"search", "--onlyvisible", "--name", strName}).split('\n').value(0);
    }
    QString WaitWindow(const QString& strName)
    {
        QString strWindow;
        WaitFor([&] { return !(strWindow = Window(strName)).isEmpty(); });
        return strWindow;
    }
    // The whole screen now; also kept under strName for a failing run.
    QImage Shot(const QString& strName)
    {
        QDir(m_root.path()).mkpath("shots");
        const QString strPath = m_root.filePath("shots/" + QString::number(++m_nShots) + "-" + strName + ".png");
        Tool("import", {"-display", m_strDisplay, "-window", "root", strPath});
        return QImage(strPath).convertToFormat(QImage::Format_RGB32);
    }
    void ClickAt(const QPoint& ptScreen)
    {
        Xdo({"mousemove", QString::number(ptScreen.x()), QString::number(ptScreen.y())});
        QThread::msleep(150);
        Xdo({"click", "1"});
        QThread::msleep(300);
    }

    // Where the page's pixel (0, 0) is on the screen: the image pane draws the page unscaled, so
    // a patch of the page is found pixel for pixel in a screenshot.
    static std::optional<QPoint> FindPage(const QImage& screen, const QImage& page, const QRect& patch)
    {
        for (int y = 0; y + patch.height() <= screen.height(); ++y)
        {
            for (int x = 0; x + patch.width() <= screen.width(); ++x)
            {
                bool bMatch = true;
                for (int dy = 0; dy < patch.height() && bMatch; ++dy)
                {
                    const QRgb* pScreen = reinterpret_cast<const QRgb*>(screen.constScanLine(y + dy)) + x;
                    const QRgb* pPage =
                        reinterpret_cast<const QRgb*>(page.constScanLine(patch.top() + dy)) + patch.left();
                    for (int dx = 0; dx < patch.width() && bMatch; ++dx)
                        bMatch = (pScreen[dx] & 0xFFFFFF) == (pPage[dx] & 0xFFFFFF);
                }
                if (bMatch)
                    return QPoint(x - patch.left(), y - patch.top());
            }
        }
        return std::nullopt;
    }
    // The centres of the ten result controls, the white cells of the bar just above the panes.
    static std::vector<QPoint> FindResultControls(const QImage& screen, const QPoint& ptPage)
    {
        for (int y = ptPage.y() - 3; y > std::max(0, ptPage.y() - 120); --y)
        {
            std::vector<QPoint> centres;
            const QRgb* pRow = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
            for (int x = 0; x < screen.width();)
            {
                int nRun = 0;
                while (x + nRun < screen.width() && (pRow[x + nRun] & 0xFFFFFF) == 0xFFFFFF)
                    ++nRun;
                if (nRun >= 20)
                    centres.emplace_back(x + nRun / 2, y);
                x += std::max(nRun, 1);
            }
            if (centres.size() == 10)
            {
                // Up into the cell from its lowest white row.
                for (QPoint& pt : centres)
                    pt.ry() -= 6;
                return centres;
            }
        }
        return {};
    }
    // The candidates glyra-ocr ranks for a square, best first.
    QStringList Candidates(const QString& strPage, const CSquare& square)
    {
        QProcess ocr;
        ocr.start(GLYRA_OCR,
                  {"--tsv", "--square", QString("%1,%2,%3").arg(square.x).arg(square.y).arg(square.nSide), strPage});
        ocr.waitForFinished(60000);
        QStringList candidates;
        for (const QString& strLine : QString::fromUtf8(ocr.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            candidates << strLine.split('\t').value(3);
        return candidates;
    }
    // File > Load Image... (it has no mnemonic: the fifth item) and the page typed into the dialog.
    void LoadImage(const QString& strPage)
    {
        Key("alt+f");
        Key("Down Down Down Down Return");
        ASSERT_FALSE(WaitWindow("^Open$").isEmpty()) << "no Load Image dialog";
        Xdo({"type", "--delay", "10", strPage});
        Key("Return");
        ASSERT_TRUE(WaitFor([&] { return Window("^Open$").isEmpty(); })) << "the dialog stayed";
        QThread::msleep(500);
    }
    // File Save (Ctrl+S) of a new document: the path typed into the Save As dialog, until the
    // file is there.
    void SaveAs(const QString& strPath)
    {
        Key("ctrl+s");
        ASSERT_FALSE(WaitWindow("^Save As$").isEmpty()) << "no Save As dialog";
        Xdo({"type", "--delay", "10", strPath});
        Key("Return");
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(strPath); })) << "nothing saved";
    }
    QString ProfileText() { return QString::fromUtf8(ReadAll(m_root.filePath("config/glyra.ini"))); }
    QString Geometry(const QString& strWindow) { return Xdo({"getwindowgeometry", strWindow}).section('\n', 1); }
    // Converts the RTF with LibreOffice to plain UTF-8 text; empty on failure.
    QString LibreOfficeText(const QString& strRtf)
    {
        const QString strSoffice = QStandardPaths::findExecutable("soffice");
        if (strSoffice.isEmpty())
        {
            ADD_FAILURE() << "soffice is needed (package libreoffice-writer-nogui)";
            return QString();
        }
        QDir(m_root.path()).mkpath("lo");
        QProcess soffice;
        soffice.start(strSoffice,
                      {"-env:UserInstallation=" + QUrl::fromLocalFile(m_root.filePath("lo-profile")).toString(),
                       "--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                       m_root.filePath("lo"), strRtf});
        if (!soffice.waitForFinished(120000))
            soffice.kill();
        return QString::fromUtf8(ReadAll(m_root.filePath("lo/" + QFileInfo(strRtf).completeBaseName() + ".txt")));
    }

    QTemporaryDir m_root;
    QProcess m_xvfb;
    QProcess m_program;
    QProcess m_windowManager;
    QString m_strDisplay;
    QString m_strProgram;
    QProcessEnvironment m_env;
    int m_nShots = 0;
};

TEST_F(ProgramTest, TypeMakeBoldSaveAndQuit)
{
    PlaceModel(false);
    Start();
    const QString strWindow = WaitWindow("^Untitled - Glyra$");
    ASSERT_FALSE(strWindow.isEmpty()) << "the main window did not appear";
    // Into the text pane: right of the image pane, which starts 200 pixels wide.
    Xdo({"mousemove", "--window", strWindow, "500", "300", "click", "1"});
    Xdo({"type", "--delay", "20", "Hello Glyra"});
    Key("ctrl+a");
    Key("alt+o");
    Key("b");
    const QString strPath = m_root.filePath("typed.rtf");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strPath));
    ASSERT_FALSE(WaitWindow("^typed.rtf - Glyra$").isEmpty());

    const QByteArray rtf = ReadAll(strPath);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Hello Glyra"));
    EXPECT_TRUE(rtf.contains("\\b")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fs48")) << rtf.toStdString(); // 24 points by default

    // Saved, so File Exit ends the program without a question. Without a window manager the
    // keyboard comes back to the window only with a click.
    Xdo({"mousemove", "--window", Window("^typed.rtf - Glyra$"), "500", "300", "click", "1"});
    Key("alt+f");
    Key("x");
    ASSERT_TRUE(m_program.waitForFinished(20000));
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_TRUE(ProfileText().contains("[Recent File List]\nFile1=" + strPath));
}

TEST_F(ProgramTest, ReadsCharactersOfAPageIntoTheSavedText)
{
    PlaceModel(true);
    const QString strPage = QStringLiteral(GLYRA_SAMPLES "/page-simplified-8bit.bmp");
    const std::vector<CSquare> squares = ReadSquares(QStringLiteral(GLYRA_SAMPLES "/page-simplified-8bit.tsv"));
    ASSERT_GE(squares.size(), 3u);
    const QImage page = QImage(strPage).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());

    Start();
    const QString strWindow = WaitWindow("^Untitled - Glyra$");
    ASSERT_FALSE(strWindow.isEmpty()) << "the main window did not appear";
    // A click in the empty image pane gives it the keyboard; without an image it does nothing.
    Xdo({"mousemove", "--window", strWindow, "60", "300", "click", "1"});

    ASSERT_NO_FATAL_FAILURE(LoadImage(strPage));

    // The first squares of the list lie at the page's top left, clear of where the pointer is.
    const CSquare& first = squares[0];
    std::optional<QPoint> ptPage;
    WaitFor([&] {
        return (ptPage = FindPage(Shot("loaded"), page, QRect(first.x, first.y, first.nSide, first.nSide))).has_value();
    });
    ASSERT_TRUE(ptPage.has_value()) << "the page is not on the screen";

    // The square's side to the list's: keypad + from the default 32.
    for (int n = 32; n < first.nSide; ++n)
        Key("KP_Add");

    // Space inserts the best candidate of the first square, the digit 1 the second best of the
    // next one (pressed with Shift, as the key it is, not as the '!' it types), and a click on
    // result control 0 the best of the third.
    QString strExpected;
    for (int i = 0; i < 3; ++i)
    {
        const CSquare& square = squares[static_cast<std::size_t>(i)];
        const QStringList candidates = Candidates(strPage, square);
        ASSERT_GE(candidates.size(), 10) << "glyra-ocr ranked no candidates for square " << i;
        ClickAt(*ptPage + QPoint(square.x, square.y));
        if (i == 0)
        {
            EXPECT_EQ(candidates[0], square.strChar);
            Key("space");
            strExpected += candidates[0];
        }
        else if (i == 1)
        {
            Key("shift+1");
            strExpected += candidates[1];
        }
        else
        {
            std::vector<QPoint> controls;
            WaitFor([&] { return (controls = FindResultControls(Shot("recognized"), *ptPage)).size() == 10; });
            ASSERT_EQ(controls.size(), 10u) << "the result controls were not found";
            ClickAt(controls[0]);
            strExpected += candidates[0];
        }
    }
    Shot("inserted");

    // Some typed and formatted text after them: Ctrl+B in the text pane, then typing.
    Key("F6");
    Key("ctrl+End");
    Key("ctrl+b");
    Xdo({"type", "--delay", "20", " ok"});
    strExpected += " ok";

    // The splitter dragged 80 pixels wider: its handle is just right of the image pane.
    const QImage before = Shot("before-drag");
    int nHandle = ptPage->x();
    while (nHandle < before.width() && (before.pixel(nHandle, ptPage->y() + 300) & 0xFFFFFF) != 0xFFFFFF)
        ++nHandle; // past the page to the text pane's white
    const int nHandleX = nHandle - 3;
    const int nHandleY = ptPage->y() + 300;
    Xdo({"mousemove", QString::number(nHandleX), QString::number(nHandleY)});
    Xdo({"mousedown", "1"});
    Xdo({"mousemove", QString::number(nHandleX + 40), QString::number(nHandleY)});
    Xdo({"mousemove", QString::number(nHandleX + 80), QString::number(nHandleY)});
    Xdo({"mouseup", "1"});
    QThread::msleep(300);

    const QString strRtf = m_root.filePath("page.rtf");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strRtf));
    const QString strSaved = WaitWindow("^page.rtf - Glyra$");
    ASSERT_FALSE(strSaved.isEmpty());
    const QString strGeometry = Geometry(strSaved);

    // The characters are in the file, each as its Unicode code (negative above 32767, as RTF
    // has it).
    const QByteArray rtf = ReadAll(strRtf);
    for (const QChar ch : strExpected.left(3))
    {
        const int nCode = ch.unicode() > 32767 ? ch.unicode() - 65536 : ch.unicode();
        EXPECT_TRUE(rtf.contains("\\u" + QByteArray::number(nCode))) << "no " << QString(ch).toStdString();
    }
    EXPECT_TRUE(rtf.contains("\\b")) << rtf.toStdString();
    // And LibreOffice reads exactly them.
    EXPECT_EQ(LibreOfficeText(strRtf).trimmed(), strExpected);

    Xdo({"mousemove", "--window", strSaved, "500", "300", "click", "1"});
    Key("alt+f");
    Key("x");
    ASSERT_TRUE(m_program.waitForFinished(20000));
    EXPECT_EQ(m_program.exitCode(), 0);

    const QString strProfile = ProfileText();
    for (const char* pszKey : {"SquareSize=", "CharSet=1", "ImageWidth=", "WindowPos=", "LastDocDir=", "LastImageDir="})
        EXPECT_TRUE(strProfile.contains(pszKey)) << pszKey << "\n" << strProfile.toStdString();
    EXPECT_TRUE(strProfile.contains(QString("SquareSize=%1").arg(first.nSide))) << strProfile.toStdString();
    EXPECT_TRUE(strProfile.contains("Image1=" + strPage)) << strProfile.toStdString();
    EXPECT_TRUE(strProfile.contains("File1=" + strRtf)) << strProfile.toStdString();

    // A second start comes back where the first one ended.
    Start();
    const QString strAgain = WaitWindow("^Untitled - Glyra$");
    ASSERT_FALSE(strAgain.isEmpty());
    EXPECT_EQ(Geometry(strAgain), strGeometry);
    // The image pane, empty and white now, has the width the first run left it.
    int nWhite = 0;
    WaitFor([&] {
        const QImage again = Shot("second-start");
        const int nRow = ptPage->y() + 100;
        nWhite = 0;
        while (ptPage->x() + nWhite < again.width() && (again.pixel(ptPage->x() + nWhite, nRow) & 0xFFFFFF) == 0xFFFFFF)
            ++nWhite;
        return nWhite > 50;
    });
    const int nStoredWidth = QRegularExpression("ImageWidth=(\\d+)").match(strProfile).captured(1).toInt();
    EXPECT_NE(nStoredWidth, 200);
    EXPECT_NEAR(nWhite, nStoredWidth, 6) << "stored " << nStoredWidth;
}

TEST_F(ProgramTest, ReadsAWholePageAndPutsOneCharacterRightWithADigit)
{
    PlaceModel(true);
    const QString strPage = QStringLiteral(GLYRA_SAMPLES "/page-simplified-8bit.bmp");
    // What glyra-ocr reads on the page, cell by cell: the window must insert the same.
    QProcess ocr;
    ocr.start(GLYRA_OCR, {"--page", "--tsv", strPage});
    ASSERT_TRUE(ocr.waitForFinished(60000));
    QStringList cells;
    QString strSecondOfFirst;
    int nParagraphs = 1;
    int nLineBreaks = 0;
    for (const QString& strLine : QString::fromUtf8(ocr.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    {
        const QStringList fields = strLine.split('\t');
        ASSERT_GE(fields.size(), 10) << strLine.toStdString();
        if (cells.isEmpty())
            strSecondOfFirst = fields.value(8);
        cells << fields[6];
        nParagraphs += fields[5] == "paragraph" ? 1 : 0;
        nLineBreaks += fields[5] == "line" ? 1 : 0;
    }
    ASSERT_GT(nLineBreaks, 0) << "a page whose paragraphs wrap";
    // The lines of the text as LibreOffice reads it, empty ones left out.
    const auto lines = [](const QString& strText) { return strText.split('\n', Qt::SkipEmptyParts).size(); };
    ASSERT_GE(cells.size(), 100);
    ASSERT_FALSE(strSecondOfFirst.isEmpty());

    Start();
    const QString strWindow = WaitWindow("^Untitled - Glyra$");
    ASSERT_FALSE(strWindow.isEmpty()) << "the main window did not appear";
    Xdo({"mousemove", "--window", strWindow, "60", "300", "click", "1"});
    ASSERT_NO_FATAL_FAILURE(LoadImage(strPage));

    // The keyboard back to the window with a click in the text pane; Recognize > Recognize Page;
    // the text cursor to the first character and, in the image pane, the digit 1 puts its
    // second candidate in its place.
    Xdo({"mousemove", "--window", strWindow, "500", "300", "click", "1"});
    Key("alt+r");
    Key("p");
    QThread::msleep(1500);
    Shot("page-read");
    Key("ctrl+Home");
    Key("F6");
    Key("1");
    Shot("first-replaced");

    const QString strRtf = m_root.filePath("whole-page.rtf");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strRtf));
    const QString strSaved = WaitWindow("^whole-page.rtf - Glyra$");
    ASSERT_FALSE(strSaved.isEmpty());

    QString strExpected = strSecondOfFirst;
    for (int i = 1; i < cells.size(); ++i)
        strExpected += cells[i];
    QString strRead = LibreOfficeText(strRtf);
    // A paragraph's printed lines are joined: one line of text per paragraph.
    EXPECT_EQ(lines(strRead), nParagraphs) << strRead.toStdString();
    strRead.remove(QRegularExpression("\\s"));
    EXPECT_EQ(strRead, strExpected);

    // Recognize > Keep Line Breaks, and the page read again over all the text: the printed
    // lines come back.
    Xdo({"mousemove", "--window", strSaved, "500", "300", "click", "1"});
    Key("alt+r");
    Key("l");
    Key("ctrl+a");
    Key("alt+r");
    Key("p");
    QThread::msleep(1500);
    Shot("page-read-with-line-breaks");
    const QByteArray joined = ReadAll(strRtf);
    Key("ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return ReadAll(strRtf) != joined; })) << "not saved again";
    strRead = LibreOfficeText(strRtf);
    EXPECT_EQ(lines(strRead), nParagraphs + nLineBreaks) << strRead.toStdString();
    strRead.remove(QRegularExpression("\\s"));
    EXPECT_EQ(strRead, cells.join(QString()));

    Key("alt+f");
    Key("x");
    ASSERT_TRUE(m_program.waitForFinished(20000));
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_TRUE(ProfileText().contains("KeepLineBreaks=1")) << ProfileText().toStdString();
}

TEST_F(ProgramTest, UnderAWindowManagerEachStartComesBackWhereTheLastEnded)
{
    ASSERT_NO_FATAL_FAILURE(StartWindowManager());
    PlaceModel(false);
    QStringList stored;
    QStringList geometries;
    for (int nRun = 0; nRun < 3; ++nRun)
    {
        Start();
        const QString strWindow = WaitWindow("^Untitled - Glyra$");
        ASSERT_FALSE(strWindow.isEmpty()) << "run " << nRun;
        QThread::msleep(1000); // framed and placed
        geometries << Geometry(strWindow);
        Shot(QStringLiteral("run-%1").arg(nRun));
        Xdo({"windowactivate", "--sync", strWindow});
        Key("alt+f");
        Key("x");
        ASSERT_TRUE(m_program.waitForFinished(20000)) << "run " << nRun;
        stored << QRegularExpression("WindowPos=([-0-9,]+)").match(ProfileText()).captured(1);
        ASSERT_FALSE(stored.last().isEmpty()) << ProfileText().toStdString();
    }
    // The first run stores where a new window went; every later one comes back there.
    for (int nRun = 1; nRun < 3; ++nRun)
    {
        EXPECT_EQ(stored[nRun].toStdString(), stored[0].toStdString()) << "run " << nRun;
        EXPECT_EQ(geometries[nRun].toStdString(), geometries[0].toStdString()) << "run " << nRun;
    }
}

TEST_F(ProgramTest, UnderAChineseLocaleTheWindowSpeaksChinese)
{
    PlaceModel(false);
    const struct
    {
        const char* pszLocale;
        const char* pszTitle;
    } cases[] = {{"zh_CN.UTF-8", "无标题 - Glyra"}, {"zh_TW.UTF-8", "未命名 - Glyra"}};
    const QProcessEnvironment english = m_env;
    for (const auto& c : cases)
    {
        m_env = english;
        m_env.insert("LANG", c.pszLocale);
        m_env.insert("LC_ALL", c.pszLocale);
        Start();
        // The title as the window has it (xdotool's search does not match Chinese text).
        m_env = english;
        QString strTitle;
        WaitFor([&] {
            for (const QString& strWindow :
                 Xdo({"search", "--onlyvisible", "--pid", QString::number(m_program.processId())}).split('\n'))
                if (!strWindow.isEmpty() && (strTitle = Xdo({"getwindowname", strWindow})).endsWith(" - Glyra"))
                    return true;
            return false;
        });
        EXPECT_EQ(strTitle.toStdString(), c.pszTitle) << c.pszLocale;
        Shot(QString::fromLatin1(c.pszLocale));
        m_program.kill();
        m_program.waitForFinished();
    }
}

TEST_F(ProgramTest, ACommandLineThatCannotBeUsedIsExplainedWithoutADisplay)
{
    m_env.remove("DISPLAY");
    m_env.remove("WAYLAND_DISPLAY");
    const struct
    {
        QStringList arguments;
        int nExitCode;
        const char* pszStdout;
        const char* pszStderr;
    } cases[] = {
        {{"--bogus"}, 2, "", "glyra: Unknown option 'bogus'.\nTry 'glyra --help' for more information.\n"},
        {{"-platform", "xcb", "--bogus"}, 2, "", "Unknown option 'bogus'."},
        {{"a.rtf", "b.rtf"}, 2, "", "Only one document can be opened at a time."},
        {{"-style", "fusion", "--version"}, 0, "glyra 0.1\n", ""},
    };
    for (const auto& c : cases)
    {
        const std::string strName = c.arguments.join(' ').toStdString();
        QProcess program;
        program.setProcessEnvironment(m_env);
        program.start(m_strProgram, c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000)) << strName;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << strName;
        EXPECT_EQ(program.exitCode(), c.nExitCode) << strName;
        const QString strStdout = QString::fromUtf8(program.readAllStandardOutput());
        const QString strStderr = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(strStdout.contains(c.pszStdout)) << strName << ": " << strStdout.toStdString();
        EXPECT_TRUE(strStderr.contains(c.pszStderr)) << strName << ": " << strStderr.toStdString();
        EXPECT_FALSE(strStderr.contains("platform plugin")) << strName << ": " << strStderr.toStdString();
    }
}

TEST_F(ProgramTest, MissingModelIsReportedOverTheWindowAndEndsTheProgram)
{
    PlaceModel(true);
    QFile::remove(m_root.filePath("bin/param.dat"));
    Start();
    // The message box appears over the main window, which is already shown.
    ASSERT_FALSE(WaitWindow("^Glyra : Small Optical Chinese Character Recognition$").isEmpty()) << "no message";
    EXPECT_FALSE(Window("^Untitled - Glyra$").isEmpty());
    Shot("message");
    Key("Return");
    ASSERT_TRUE(m_program.waitForFinished(20000)) << "the program did not end after OK";
    EXPECT_NE(m_program.exitCode(), 0);
}

TEST_F(ProgramTest, MissingCommandLineDocumentEndsBeforeTheModelIsLoaded)
{
    // Without any model: had start-up gone on to load one, a second message would follow.
    Start({m_root.filePath("no-such-document.rtf")});
    ASSERT_FALSE(WaitWindow("^Glyra : Small Optical Chinese Character Recognition$").isEmpty()) << "no message";
    Key("Return");
    ASSERT_TRUE(m_program.waitForFinished(20000)) << "a second message kept the program running";
    EXPECT_NE(m_program.exitCode(), 0);
}

} // namespace
