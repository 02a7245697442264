// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: name, version, the model's characters per set counted from the prototypes'
// flags, and the fonts named in "model.txt" (left out when the file says nothing).
#include "app/aboutdlg.h"
#include "app/glyraapp.h"
#include "engine/ocrengine.h"
#include "framework/help.h"
#include "framework/stdids.h"
#include "tests/app/modalhelper.h"
#include "tests/engine/modelbuilder.h"
#include "tests/framework/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a small recognition model into a temporary folder and checks what SummarizeModel() makes
// of the engine and of "model.txt", what CAboutDlg shows of that summary, and which models an
// application object loads from the same folder. The folder is the shared state: the fixture puts
// the main model there, and tests add, remove or overwrite files before they build a new CTestApp
// on it. CTestApp points the application at the folder through ModuleDirectory(). Tests that look
// at warnings swap Qt's message handler for the time an application object lives and put the
// previous one back.
class AboutTest : public testing::Test
{
protected:
    AboutTest()
    {
        // Two simplified, one traditional, one in both sets.
        testmodel::WriteModel(m_dir.path().toStdString(), {},
                              {{0x4E00, 1, {}}, {0x4E01, 1, {}}, {0x6771, 2, {}}, {0x4E09, 3, {}}});
        // LoadModel() needs both files, so the model has to be written before this point. The
        // first test asserts IsLoaded(), which is where a failed load shows.
        const std::string strDir = m_dir.path().toStdString();
        m_engine.LoadModel((strDir + "/matrix.dat").c_str(), (strDir + "/param.dat").c_str());
    }
    // Truncating drops the text of an earlier call. A failed ASSERT leaves this helper only, not
    // the test that called it.
    void WriteInfo(const QByteArray& contents)
    {
        QFile file(m_dir.filePath("model.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    // Finds the label by its object name. "(none)" tells a label that does not exist from one
    // whose text is empty.
    static QString LabelText(const CAboutDlg& dialog, const char* pszName)
    {
        const auto* pLabel = dialog.findChild<QLabel*>(pszName);
        return pLabel != nullptr ? pLabel->text() : QStringLiteral("(none)");
    }

    // Declared before the engine, so the folder exists when the constructor writes the model and
    // is removed after the engine is gone.
    QTemporaryDir m_dir;
    COcrEngine m_engine;
};

TEST_F(AboutTest, CountsThePrototypesOfEachSet)
{
    ASSERT_TRUE(m_engine.IsLoaded());
    const CModelSummary summary = SummarizeModel(m_engine, m_dir.path());
    // The flags are bits, 1 for simplified and 2 for traditional. The flags 1, 1, 2 and 3
    // therefore give three simplified and two traditional characters; the one with 3 counts in
    // both, so the sets add up to 5 for 4 prototypes.
    EXPECT_EQ(summary.nPrototypes, 4);
    EXPECT_EQ(summary.nSimplified, 3);
    EXPECT_EQ(summary.nTraditional, 2);
    const CAboutDlg dialog(summary);
    EXPECT_EQ(LabelText(dialog, "version"), "Glyra version " GLYRA_VERSION);
    EXPECT_EQ(LabelText(dialog, "model"),
              "Recognition model: 4 characters\nSimplified set: 3 characters\nTraditional set: 2 characters");
}

TEST_F(AboutTest, NamesTheFontsOfModelTxtOrLeavesTheLineOut)
{
    const struct
    {
        const char* pszName;
        QByteArray contents; // null: no file
        QString strFonts;    // empty: no line
    } cases[] = {
        {"no file", QByteArray(), ""},
        {"plain", "Fonts: AR PL SungtiL GB, cwTeXKai\n", "AR PL SungtiL GB, cwTeXKai"},
        {"other keys, CRLF, BOM, key in another case",
         "\xEF\xBB\xBF"
         "Characters: 6763\r\nfonts:  WenQuanYi Zen Hei \r\n",
         "WenQuanYi Zen Hei"},
        {"no Fonts line", "Characters: 6763\n", ""},
        {"empty value", "Fonts:\n", ""},
        {"markup shown as text", "Fonts: <b>Bold</b>\n", "<b>Bold</b>"},
    };
    for (const auto& c : cases)
    {
        // Clears the file of the case before, so that a case without a file can stand anywhere in
        // the table.
        QFile::remove(m_dir.filePath("model.txt"));
        if (!c.contents.isNull())
            WriteInfo(c.contents);
        const CModelSummary summary = SummarizeModel(m_engine, m_dir.path());
        EXPECT_EQ(summary.strFonts, c.strFonts) << c.pszName;
        const CAboutDlg dialog(summary);
        const auto* pFonts = dialog.findChild<QLabel*>("fonts");
        if (c.strFonts.isEmpty())
        {
            // With nothing to name, the label is not created at all; an empty label would fail
            // here.
            EXPECT_EQ(pFonts, nullptr) << c.pszName;
        }
        else
        {
            ASSERT_NE(pFonts, nullptr) << c.pszName;
            EXPECT_EQ(pFonts->text(), "Trained on the fonts: " + c.strFonts) << c.pszName;
            // text() returns the string as it was set, whatever the format, so the format needs
            // its own check. With QLabel's automatic detection "<b>Bold</b>" would be drawn bold
            // and without its tags.
            EXPECT_EQ(pFonts->textFormat(), Qt::PlainText);
        }
    }
}

TEST_F(AboutTest, AnEngineWithoutAModelSaysSo)
{
    // The folder passed below does hold a model, so a count of 0 shows that the numbers come from
    // the engine and not from the files.
    const COcrEngine empty;
    const CModelSummary summary = SummarizeModel(empty, m_dir.path());
    EXPECT_FALSE(summary.bLoaded);
    EXPECT_EQ(summary.nPrototypes, 0);
    EXPECT_EQ(LabelText(CAboutDlg(summary), "model"), "No recognition model is loaded.");
}

} // namespace

namespace {

// The application object with its model in a folder of the test's.
class CTestApp : public CGlyraApp
{
public:
    explicit CTestApp(QString strDir) : m_strDir(std::move(strDir)) {}

protected:
    // LoadOcrModel() finds the model files in the folder returned here, which is why a test must
    // finish changing the folder before it loads.
    QString ModuleDirectory() const override { return m_strDir; }

private:
    QString m_strDir;
};

TEST_F(AboutTest, TheApplicationsCommandsShowTheAboutBoxAndTheHelpIndex)
{
    CTempProfile profile;
    WriteInfo("Fonts: AR PL UKai CN\n");
    CTestApp app(m_dir.path());
    ASSERT_TRUE(app.LoadOcrModel());
    QString strModel, strFonts;
    // Set up before the command is sent, because OnCmdMsg() does not return until the dialog
    // closes. The label texts are copied out while the dialog exists, and accept() ends its event
    // loop.
    OnNextModal<CAboutDlg>([&](CAboutDlg* pDialog) {
        strModel = LabelText(*pDialog, "model");
        strFonts = LabelText(*pDialog, "fonts");
        pDialog->accept();
    });
    EXPECT_TRUE(app.OnCmdMsg(ID_APP_ABOUT));
    EXPECT_TRUE(strModel.startsWith("Recognition model: 4 characters\n")) << strModel.toStdString();
    EXPECT_EQ(strFonts, "Trained on the fonts: AR PL UKai CN");

    // Help Index shows the subjects from A to Z, not the contents that Help Topics shows.
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP_INDEX));
    ASSERT_NE(GetHelpWindow(), nullptr);
    EXPECT_EQ(GetHelpWindow()->GetPage().toString(), "qrc:/help/helpindex.html");
    EXPECT_EQ(GetHelpWindow()->windowTitle(), "Glyra Help: Index");
    EXPECT_TRUE(GetHelpWindow()->isVisible());
    // The help window goes with the application object.
}

// The model for black-and-white scans is optional: loaded when a 1-bit page first asks for it
// and its folder holds it, reported on the console and left aside when half of it is there.
TEST_F(AboutTest, TheModelForBlackAndWhiteScansIsLoadedWhenItIsThere)
{
    CTempProfile profile;
    {
        // Every block builds its own application object, so a model loaded or found absent in one
        // block has no effect on the next.
        CTestApp app(m_dir.path());
        ASSERT_TRUE(app.LoadOcrModel());
        EXPECT_EQ(app.GetModels().GetBilevel(), nullptr);
    }
    const std::string strBilevel = m_dir.filePath("bilevel").toStdString();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("bilevel"));
    // One prototype here, two in the thin model and four in the main one: the count tells which
    // model a getter returned.
    testmodel::WriteModel(strBilevel, {}, {{0x767E, 3, {}}});
    {
        CTestApp app(m_dir.path());
        ASSERT_TRUE(app.LoadOcrModel());
        // LoadedBilevel() reports what is there without loading it, so it has to be asked before
        // GetBilevel(), which does load.
        EXPECT_EQ(app.GetModels().LoadedBilevel(), nullptr) << "not loaded at start-up";
        ASSERT_NE(app.GetModels().GetBilevel(), nullptr);
        EXPECT_EQ(app.GetModels().GetBilevel()->GetPrototypeCount(), 1);
        EXPECT_EQ(app.GetModels().GetThin(), nullptr) << "its model of thin strokes is optional";
    }
    // Its model of thin strokes, in its own folder inside it.
    const std::string strThin = strBilevel + "/thin";
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("bilevel/thin"));
    testmodel::WriteModel(strThin, {}, {{0x767E, 3, {}}, {0x4E00, 3, {}}});
    {
        CTestApp app(m_dir.path());
        ASSERT_TRUE(app.LoadOcrModel());
        EXPECT_EQ(app.GetModels().LoadedThin(), nullptr) << "not loaded at start-up";
        ASSERT_NE(app.GetModels().GetThin(), nullptr);
        EXPECT_EQ(app.GetModels().GetThin()->GetPrototypeCount(), 2);
    }
    // Leaves each folder with half a model: "thin" keeps its param.dat and "bilevel" its
    // matrix.dat.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(strThin + "/matrix.dat")));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(strBilevel + "/param.dat")));
    // Static because a Qt message handler is a plain function pointer: the lambda may not capture,
    // but it can name a static variable. It outlives the test, hence the clear() before use.
    static QString s_strWarning;
    s_strWarning.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& strText) { s_strWarning += strText; });
    {
        CTestApp app(m_dir.path());
        EXPECT_TRUE(app.LoadOcrModel()) << "the program starts without it";
        EXPECT_EQ(app.GetModels().GetBilevel(), nullptr);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(s_strWarning.contains("1-bit pages are read with the main model")) << s_strWarning.toStdString();
    // The copied param.dat joins the matrix.dat that stayed in "bilevel", so that model loads
    // again while "thin" still lacks its matrix.dat. The warning expected now is the one about
    // thin strokes.
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(strThin + "/param.dat"), QString::fromStdString(strBilevel + "/param.dat")));
    s_strWarning.clear();
    qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& strText) { s_strWarning += strText; });
    {
        CTestApp app(m_dir.path());
        EXPECT_TRUE(app.LoadOcrModel());
        EXPECT_NE(app.GetModels().GetBilevel(), nullptr);
        EXPECT_EQ(app.GetModels().GetThin(), nullptr);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(s_strWarning.contains("1-bit pages of thin strokes are read with the model in"))
        << s_strWarning.toStdString();
}

// A model for black-and-white scans, or of thin strokes, without prototypes is damaged like
// any other: told on the console with its fault, and the model before it reads the pages.
TEST_F(AboutTest, EmptyModelsForBlackAndWhiteScansAreDamaged)
{
    CTempProfile profile;
    const std::string strBilevel = m_dir.filePath("bilevel").toStdString();
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("bilevel/thin"));
    // Both files are written, but with an empty list of prototypes, so the fault lies in the
    // contents and not in an absent file.
    testmodel::WriteModel(strBilevel, {}, {});
    // This thin model has a prototype, yet GetThin() is expected to give null below: it is not
    // used without the model for black-and-white scans that it belongs to.
    testmodel::WriteModel(strBilevel + "/thin", {}, {{0x4E00, 3, {}}});
    static QString s_strWarning;
    s_strWarning.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& strText) { s_strWarning += strText + "\n"; });
    {
        CTestApp app(m_dir.path());
        EXPECT_TRUE(app.LoadOcrModel());
        EXPECT_EQ(app.GetModels().GetBilevel(), nullptr);
        EXPECT_EQ(app.GetModels().GetThin(), nullptr);
    }
    EXPECT_TRUE(
        s_strWarning.contains("bilevel/param.dat holds no prototype); 1-bit pages are read with the main model"))
        << s_strWarning.toStdString();

    // The roles are swapped: the outer model is good and the thin one is empty. The handler
    // installed above is still in place, and clearing the text keeps the first block's warning out
    // of the second check.
    testmodel::WriteModel(strBilevel, {}, {{0x767E, 3, {}}});
    testmodel::WriteModel(strBilevel + "/thin", {}, {});
    s_strWarning.clear();
    {
        CTestApp app(m_dir.path());
        EXPECT_TRUE(app.LoadOcrModel());
        EXPECT_NE(app.GetModels().GetBilevel(), nullptr);
        EXPECT_EQ(app.GetModels().GetThin(), nullptr);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(s_strWarning.contains("bilevel/thin/param.dat holds no prototype); 1-bit pages of thin strokes are "
                                      "read with the model in"))
        << s_strWarning.toStdString();
}

} // namespace
