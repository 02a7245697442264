// SPDX-License-Identifier: GPL-3.0-or-later
// The single document: views told of changes, prepared after File New and File Open, and
// the "save changes?" question before a modified document is replaced or the window closes.
#include "framework/docmanager.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/recentfilelist.h"
#include "framework/stdids.h"
#include "framework/winapp.h"
#include "tests/framework/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A document of plain text kept in memory, read and written with QFile.
class CPlainDoc : public CDocument
{
public:
    // Tests assign this directly, which leaves the modified flag as it was; a test that wants the
    // save question must also call SetModifiedFlag.
    QByteArray m_text;
    bool OnOpenDocument(const QString& strPathName) override
    {
        QFile file(strPathName);
        // The failure is reported and returned before m_text is assigned, so the text held so far
        // survives a file that is missing.
        if (!file.open(QIODevice::ReadOnly))
        {
            ReportFailedCommand();
            return false;
        }
        m_text = file.readAll();
        SetModifiedFlag(false);
        return true;
    }
    bool OnSaveDocument(const QString& strPathName) override
    {
        QFile file(strPathName);
        // Opening for writing empties the old file. QFile::write returns the bytes taken or -1, so
        // a short write also counts as failure and the document stays modified.
        if (!file.open(QIODevice::WriteOnly) || file.write(m_text) != m_text.size())
            return false;
        SetModifiedFlag(false);
        return true;
    }
    void DeleteContents() override { m_text.clear(); }
};

class CCountingView : public QLabel, public CView
{
public:
    QWidget* GetWidget() override { return this; }
    void OnInitialUpdate() override { ++m_nInitialUpdates; }
    // Keeps sender and hint in order of arrival, so a test can check both how often and with what
    // the view was told.
    void OnUpdate(CView* pSender, long lHint) override { m_updates.push_back({pSender, lHint}); }
    int m_nInitialUpdates = 0;
    std::vector<std::pair<CView*, long>> m_updates;
};

// A manager whose file dialog answers from the test.
class CScriptedManager : public CDocManager
{
public:
    using CDocManager::CDocManager;
    bool DoPromptFileName(QString& strFileName, int nTitleId, unsigned nFlags, bool bOpenDialog) override
    {
        // strFileName carries the proposed name in and the chosen name out, so the proposal is
        // recorded before it is overwritten.
        m_prompts.push_back({strFileName, nTitleId, nFlags, bOpenDialog});
        // An empty answer stands for Cancel. A test that sets no m_strAnswer therefore has every
        // prompt cancelled.
        if (m_strAnswer.isEmpty())
            return false;
        strFileName = m_strAnswer;
        return true;
    }
    struct CPrompt
    {
        QString strProposed;
        int nTitleId;
        unsigned nFlags;
        bool bOpen;
    };
    std::vector<CPrompt> m_prompts;
    QString m_strAnswer;
};

class DocManagerTest : public testing::Test
{
protected:
    // The cast holds because the manager is given a CPlainDoc on the line before. m_doc only
    // refers to it; the manager owns it.
    DocManagerTest()
        : m_manager(std::make_unique<CPlainDoc>(), "RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*||", ".rtf"),
          m_doc(static_cast<CPlainDoc&>(*m_manager.GetDocument()))
    {
        m_first.SetDocument(&m_doc);
        m_second.SetDocument(&m_doc);
        m_manager.SetRecentFileList(&m_recent);
    }
    QString WriteFile(const char* pszName, const QByteArray& contents)
    {
        const QString strPath = m_profile.Dir().filePath(pszName);
        QFile file(strPath);
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        // The QFile is closed and flushed as it goes out of scope, so the contents are on disk
        // when the caller uses the path.
        return strPath;
    }
    QByteArray ReadFile(const QString& strPath)
    {
        QFile file(strPath);
        // A missing file and an empty one both give an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order of these members matters. The profile folder is set up before anything that might
    // use it, m_recent outlives the manager that is handed its address, m_doc is bound from a
    // finished m_manager, and the views go first at the end, while their document still exists.
    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CRecentFileList m_recent{0, "Recent File List", "File%d", 4, 30};
    CScriptedManager m_manager;
    CPlainDoc& m_doc;
    CCountingView m_first;
    CCountingView m_second;
};

TEST_F(DocManagerTest, UpdateAllViewsReachesEveryViewButTheSender)
{
    // With no sender both views are told. The second call names m_first, which is skipped, so the
    // counts end at 1 and 2.
    m_doc.UpdateAllViews(nullptr, 1);
    m_doc.UpdateAllViews(&m_first, 7);
    ASSERT_EQ(m_first.m_updates.size(), 1u);
    EXPECT_EQ(m_first.m_updates[0], std::make_pair(static_cast<CView*>(nullptr), 1L));
    ASSERT_EQ(m_second.m_updates.size(), 2u);
    EXPECT_EQ(m_second.m_updates[1], std::make_pair(static_cast<CView*>(&m_first), 7L));
}

TEST_F(DocManagerTest, NewAndOpenReuseTheDocumentAndPrepareEveryView)
{
    EXPECT_TRUE(m_manager.OnFileNew());
    EXPECT_EQ(m_first.m_nInitialUpdates, 1);
    EXPECT_EQ(m_second.m_nInitialUpdates, 1);
    const QString strPath = WriteFile("a.txt", "alpha");
    // The same document object comes back rather than a new one, so the views attached in the
    // fixture stay valid.
    EXPECT_EQ(m_manager.OpenDocumentFile(strPath), &m_doc);
    EXPECT_EQ(m_doc.m_text, QByteArray("alpha"));
    EXPECT_EQ(m_doc.GetPathName(), strPath);
    EXPECT_EQ(m_doc.GetTitle(), QString("a.txt"));
    EXPECT_EQ(m_recent[0], strPath);
    // One preparation came from File New and a second from File Open.
    EXPECT_EQ(m_first.m_nInitialUpdates, 2);
    EXPECT_EQ(m_second.m_nInitialUpdates, 2);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(DocManagerTest, AFileThatCannotBeOpenedFailsTheCommandAndChangesNothing)
{
    m_doc.m_text = "kept";
    // The folder exists but the file does not, so the failure comes from OnOpenDocument itself.
    EXPECT_EQ(m_manager.OpenDocumentFile(m_profile.Dir().filePath("missing.txt")), nullptr);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, QString("Command failed."));
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    EXPECT_EQ(m_doc.m_text, QByteArray("kept"));
    // A failed open must neither prepare the views nor enter the path in the recent list.
    EXPECT_EQ(m_first.m_nInitialUpdates, 0);
    EXPECT_TRUE(m_recent.IsEmpty());
}

TEST_F(DocManagerTest, AModifiedDocumentAsksBeforeItIsReplaced)
{
    const QString strOld = WriteFile("old.txt", "old");
    const QString strNext = WriteFile("next.txt", "next");
    const struct
    {
        int nAnswer;
        bool bReplaced;
        QByteArray savedOld;
    } cases[] = {{IDCANCEL, false, "old"}, {IDNO, true, "old"}, {IDYES, true, "edited"}};
    for (const auto& c : cases)
    {
        // Each case starts afresh. The Yes case rewrites old.txt, and the Cancel case leaves the
        // document modified, so without clearing the flag the opening below would ask a question
        // of its own.
        WriteFile("old.txt", "old");
        m_doc.SetModifiedFlag(false);
        ASSERT_NE(m_manager.OpenDocumentFile(strOld), nullptr);
        m_doc.m_text = "edited";
        m_doc.SetModifiedFlag();
        m_messages.Answer(c.nAnswer);
        const size_t nBefore = m_messages.Messages().size();
        const bool bReplaced = m_manager.OpenDocumentFile(strNext) != nullptr;
        // Exactly one question for each replacement; a second would take the default answer from
        // the recorder and hide the mistake.
        ASSERT_EQ(m_messages.Messages().size(), nBefore + 1);
        const CShownMessage& shown = m_messages.Messages().back();
        EXPECT_TRUE(shown.strText.startsWith("Save changes to ")) << shown.strText.toStdString();
        EXPECT_TRUE(shown.strText.contains("old.txt"));
        // The mask separates the button set from the icon bits held in the same number.
        EXPECT_EQ(shown.nType & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(bReplaced, c.bReplaced) << c.nAnswer;
        EXPECT_EQ(m_doc.m_text, c.bReplaced ? QByteArray("next") : QByteArray("edited"));
        EXPECT_EQ(ReadFile(strOld), c.savedOld) << c.nAnswer;
    }
    // Unmodified: no question.
    const size_t nBefore = m_messages.Messages().size();
    // The last case ended with next.txt freshly loaded, so the document is unmodified here.
    EXPECT_TRUE(m_manager.OnFileNew());
    EXPECT_EQ(m_messages.Messages().size(), nBefore);
}

TEST_F(DocManagerTest, SavingANewDocumentAsksForANameProposedFromItsTitle)
{
    m_manager.OnFileNew();
    m_doc.m_text = "text";
    m_doc.SetModifiedFlag();
    // Cancelled: nothing saved, still modified.
    EXPECT_FALSE(m_doc.DoFileSave());
    ASSERT_EQ(m_manager.m_prompts.size(), 1u);
    // The title of a new document, "Untitled", is joined to the ".rtf" the manager was built with.
    EXPECT_EQ(m_manager.m_prompts[0].strProposed, QString("Untitled.rtf"));
    EXPECT_FALSE(m_manager.m_prompts[0].bOpen);
    EXPECT_EQ(m_manager.m_prompts[0].nTitleId, AFX_IDS_SAVEFILE);
    EXPECT_EQ(m_manager.m_prompts[0].nFlags, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
    EXPECT_TRUE(m_doc.IsModified());

    m_manager.m_strAnswer = m_profile.Dir().filePath("saved");
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_EQ(ReadFile(m_manager.m_strAnswer), QByteArray("text")); // the name as typed
    EXPECT_EQ(m_doc.GetPathName(), m_manager.m_strAnswer);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_recent[0], m_manager.m_strAnswer);
    // A document with a name saves under it without asking.
    EXPECT_TRUE(m_doc.DoFileSave());
    // Two prompts in all: the cancelled one and the answered one. The third save found a path and
    // did not ask.
    EXPECT_EQ(m_manager.m_prompts.size(), 2u);
}

TEST_F(DocManagerTest, ClosingTheWindowAsksAndCancelKeepsItOpen)
{
    struct CManagedApp : CWinApp
    {
    } app;
    auto pManager = std::make_unique<CScriptedManager>(std::make_unique<CPlainDoc>(), "", ".txt");
    // Fetched before the manager is moved into the application. Moving the unique_ptr hands over
    // ownership without moving the document, so the pointer stays good.
    CDocument* pDoc = pManager->GetDocument();
    app.SetDocManager(std::move(pManager));
    app.SetMainWnd(std::make_unique<CFrameWnd>());
    app.GetMainWnd()->show();
    pDoc->SetModifiedFlag();
    m_messages.Answer(IDCANCEL);
    // QWidget::close returns false when the close event is refused, which is how Cancel becomes
    // visible here.
    EXPECT_FALSE(app.GetMainWnd()->close());
    EXPECT_TRUE(app.GetMainWnd()->isVisible());
    m_messages.Answer(IDNO);
    EXPECT_TRUE(app.GetMainWnd()->close());
    EXPECT_EQ(m_messages.Messages().size(), 2u);
}

TEST_F(DocManagerTest, ARecentDocumentIsDroppedOnlyWhenItCannotBeOpened)
{
    const QString strGood = WriteFile("good.txt", "good");
    const QString strGone = m_profile.Dir().filePath("gone.txt");
    // The entries must be in the file before LoadStdProfileSettings reads the list. gone.txt is
    // listed but never created.
    m_profile.Write(("[Recent File List]\nFile1=" + strGood + "\nFile2=" + strGone + "\n").toUtf8());
    struct CManagedApp : CWinApp
    {
    } app;
    app.SetDocManager(std::make_unique<CScriptedManager>(std::make_unique<CPlainDoc>(), "", ".txt"));
    app.LoadStdProfileSettings(4);
    auto& doc = static_cast<CPlainDoc&>(*app.GetDocManager()->GetDocument());
    CRecentFileList& list = *app.GetRecentFileList();
    ASSERT_EQ(list[0], strGood);

    // Cancelling the save question keeps both the text and the entry.
    doc.m_text = "edited";
    doc.SetModifiedFlag();
    m_messages.Answer(IDCANCEL);
    // The command counts as handled even though the user cancelled. The identifier plus an index
    // selects the entry: ID_FILE_MRU_FILE1 is list[0], the next one list[1].
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1));
    EXPECT_EQ(doc.m_text, QByteArray("edited"));
    EXPECT_EQ(list[0], strGood);

    // No: the file is opened, and asked about only once.
    m_messages.Answer(IDNO);
    // The document is still modified from the cancelled attempt, so one question is due; a second
    // would mean that two layers both asked.
    const size_t nBefore = m_messages.Messages().size();
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1));
    EXPECT_EQ(m_messages.Messages().size(), nBefore + 1);
    EXPECT_EQ(doc.m_text, QByteArray("good"));

    // A file that is gone fails the command and leaves the list.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1));
    // good.txt was loaded unmodified, so no save question comes first and the newest message is
    // the failure.
    EXPECT_EQ(m_messages.Messages().back().strText, QString("Command failed."));
    EXPECT_EQ(list[0], strGood);
    EXPECT_TRUE(list[1].isEmpty());
    app.SaveStdProfileSettings();
    EXPECT_EQ(m_profile.Contents(), ("[Recent File List]\nFile1=" + strGood + "\n").toUtf8());
}

TEST(FileFilterTest, ConvertsTheBarForm)
{
    // Bars separate each description from its pattern, and two bars end the list. A description
    // that already shows its pattern does not get it twice, and *.* becomes * so that names
    // without a dot match too.
    EXPECT_EQ(ConvertFileFilter("RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*||"),
              QString("RichText Files (*.rtf);;All Files (*)"));
    // This description has no pattern in it, so one is added, with the semicolons turned into the
    // spaces Qt expects.
    EXPECT_EQ(ConvertFileFilter("Bitmaps|*.bmp;*.dib||"), QString("Bitmaps (*.bmp *.dib)"));
    EXPECT_EQ(ConvertFileFilter(""), QString());
}

// No CMessageRecorder is installed here, so a real QMessageBox opens and can be examined.
TEST(MessageBoxTest, IsCaptionedWithTheApplicationNameAndShowsTheStopIconOrNone)
{
    AfxSetAppName("Glyra : Small Optical Chinese Character Recognition");
    const struct
    {
        unsigned nType;
        QMessageBox::Icon icon;
    } cases[] = {{MB_ICONHAND, QMessageBox::Critical}, {0, QMessageBox::NoIcon}};
    for (const auto& c : cases)
    {
        QString strCaption;
        QString strText;
        // Starts at a value no case expects, so a callback that never ran cannot pass for a
        // correct icon.
        QMessageBox::Icon icon = QMessageBox::Question;
        int nWidth = 0;
        // Queued before the box opens, because AfxMessageBox does not return until the box is
        // closed. The timer fires inside the box's own event loop, reads its properties and
        // accepts it.
        QTimer::singleShot(0, [&] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(pBox, nullptr);
            strCaption = pBox->windowTitle();
            strText = pBox->text();
            icon = pBox->icon();
            nWidth = pBox->width();
            pBox->accept();
        });
        EXPECT_EQ(AfxMessageBox("Unable to initialize OCR engine !", c.nType), IDOK);
        EXPECT_EQ(strCaption, QString("Glyra : Small Optical Chinese Character Recognition"));
        EXPECT_EQ(strText, QString("Unable to initialize OCR engine !"));
        EXPECT_EQ(icon, c.icon);
        // Wide enough for the whole caption, though the text is shorter.
        EXPECT_GE(nWidth, MessageBoxCaptionWidth(strCaption));
        // The computed width must leave room beyond the letters of the caption themselves.
        EXPECT_GT(MessageBoxCaptionWidth(strCaption), QFontMetrics(QApplication::font()).horizontalAdvance(strCaption));
    }
}

} // namespace
