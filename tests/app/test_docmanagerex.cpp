// SPDX-License-Identifier: GPL-3.0-or-later
// The document file dialogs: titles, the proposed name without its folder, the filters, no
// default extension, the overwrite question, and "LastDocDir" read as the starting folder
// and written after every confirmed dialog only. The real QFileDialog is driven by keys and
// clicks.
#include "app/docmanagerex.h"
#include "document/glyradoc.h"
#include "framework/profile.h"
#include "framework/stdids.h"
#include "tests/app/modalhelper.h"
#include "tests/framework/testsupport.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Calls the file prompts of CDocManagerEx and a document's save against a temporary profile. A
// test sets "LastDocDir" and calls Prompt(), which arms OnNextModal() and then blocks in the
// dialog; the callback copies the dialog's state into m_seen, types a name and presses the button.
// Once the call has returned, the test compares m_seen, the file name and the profile. CDialogSeen
// is that copy, taken while the dialog is up. Two folders, "letters" and "other", tell the
// remembered folder from the chosen one.
struct CDialogSeen
{
    // A cancelled dialog and one that did not appear both end in false; this flag tells them
    // apart.
    bool bShown = false;
    QString strTitle;
    QString strDirectory;
    QString strName;
    QStringList filters;
    QString strSuffix;
    QFileDialog::AcceptMode nAcceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode nFileMode = QFileDialog::AnyFile;
};

// Presses the Open or Save button.
void PressAccept(QFileDialog* pDialog)
{
    // "buttonBox", like "fileNameEdit" further down, is an object name inside Qt's own file
    // dialog. A native dialog has no such child widgets, and the check below would fail.
    auto* pButtons = pDialog->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(pButtons, nullptr);
    QPushButton* pAccept = pButtons->button(pDialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                             : QDialogButtonBox::Save);
    ASSERT_NE(pAccept, nullptr);
    // The dialog enables the button once its file list, read in the background, knows the name.
    for (int i = 0; i < 500 && !pAccept->isEnabled(); ++i)
        QTest::qWait(10);
    // The wait gives up after 500 rounds of 10 ms, about 5 seconds; a click on a button that is
    // still disabled does nothing. When the click raises the overwrite question, that box runs its
    // event loop inside this call.
    QTest::mouseClick(pAccept, Qt::LeftButton);
}

class DocManagerExTest : public testing::Test
{
protected:
    // The manager takes ownership of the document; tests reach it again through GetDocument().
    DocManagerExTest() : m_manager(std::make_unique<CGlyraDoc>())
    {
        QDir(m_profile.Dir().path()).mkpath("letters");
        QDir(m_profile.Dir().path()).mkpath("other");
    }
    QString Folder(const char* pszName) const { return QDir(m_profile.Dir().filePath(pszName)).absolutePath(); }
    // The default "(absent)" keeps a key that is not in the profile apart from one with an empty
    // value.
    QString LastDocDir() { return GetProfileString("Settings", "LastDocDir", "(absent)"); }
    // Gives the dialogs a file that exists. It is flushed and closed when the QFile goes out of
    // scope, so it is on disk once the helper returns.
    void Touch(const QString& strPath)
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 x}");
    }

    // Shows the dialog; when it is up, records what it shows, types pszTyped and presses the
    // Open or Save button, or (pszTyped null) cancels with Escape.
    bool Prompt(QString& strFileName, int nTitleId, unsigned nFlags, bool bOpen, const char* pszTyped,
                std::function<void()> afterReturn = {})
    {
        // Armed first, since DoPromptFileName() blocks until the dialog closes. The callback runs
        // within that call, so pszTyped has to stay valid only until Prompt() returns; a temporary
        // in the caller's expression lasts long enough.
        OnNextModal<QFileDialog>([this, pszTyped, afterReturn](QFileDialog* pDialog) {
            m_seen.bShown = true;
            m_seen.strTitle = pDialog->windowTitle();
            m_seen.strDirectory = pDialog->directory().absolutePath();
            auto* pEdit = pDialog->findChild<QLineEdit*>("fileNameEdit");
            m_seen.strName = pEdit != nullptr ? pEdit->text() : QStringLiteral("(no edit)");
            m_seen.filters = pDialog->nameFilters();
            m_seen.strSuffix = pDialog->defaultSuffix();
            m_seen.nAcceptMode = pDialog->acceptMode();
            m_seen.nFileMode = pDialog->fileMode();
            if (pszTyped == nullptr || pEdit == nullptr)
            {
                // Also taken when the edit field is not found: the test then fails on "(no edit)"
                // instead of waiting in an open dialog.
                QTest::keyClick(pDialog, Qt::Key_Escape);
                return;
            }
            // Selects the proposed name so that the typed keys replace it rather than add to it.
            pEdit->selectAll();
            const QString strTyped = QString::fromUtf8(pszTyped);
            if (strTyped.contains('/'))
                pEdit->setText(strTyped); // keys would make the dialog follow each folder as typed
            else
                QTest::keyClicks(pEdit, strTyped);
            // Runs after the typing and before the click, the last moment to arm an answer for a
            // box that the click itself opens.
            if (afterReturn)
                afterReturn();
            PressAccept(pDialog);
        });
        return m_manager.DoPromptFileName(strFileName, nTitleId, nFlags, bOpen);
    }

    // Declared first, so the profile is in place before the manager and its document are built and
    // is removed after them.
    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CDocManagerEx m_manager;
    CDialogSeen m_seen;
};

TEST_F(DocManagerExTest, OpenStartsInTheLastFolderAndRemembersTheChosenOne)
{
    WriteProfileString("Settings", "LastDocDir", Folder("letters") + "/");
    const QString strOther = Folder("other") + "/b.rtf";
    Touch(strOther);

    // The typed name is a full path in "other" while the dialog starts in "letters", so the folder
    // written afterwards must come from the file and not from the folder shown.
    QString strName;
    ASSERT_TRUE(
        Prompt(strName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true, strOther.toUtf8().constData()));
    EXPECT_EQ(m_seen.strTitle, "Open");
    EXPECT_EQ(m_seen.strDirectory, Folder("letters"));
    EXPECT_EQ(m_seen.strName, "");
    EXPECT_EQ(m_seen.filters, QStringList({"RichText Files (*.rtf)", "All Files (*)"}));
    EXPECT_EQ(m_seen.nAcceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(m_seen.nFileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(strName, strOther);
    // The folder of the file chosen, with the final separator.
    EXPECT_EQ(LastDocDir(), Folder("other") + "/");
}

TEST_F(DocManagerExTest, SaveAsProposesTheNameWithoutItsFolder)
{
    WriteProfileString("Settings", "LastDocDir", Folder("letters") + "/");
    const struct
    {
        QString strProposed;
        const char* pszShown;
    } cases[] = {
        {"Untitled.rtf", "Untitled.rtf"},
        {Folder("other") + "/a.rtf", "a.rtf"}, // the folder of the document is not used
    };
    for (const auto& c : cases)
    {
        // Resets what the previous case recorded, so that bShown and the name belong to this
        // dialog.
        m_seen = {};
        QString strName = c.strProposed;
        EXPECT_FALSE(Prompt(strName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, nullptr));
        EXPECT_TRUE(m_seen.bShown);
        EXPECT_EQ(m_seen.strTitle, "Save As");
        EXPECT_EQ(m_seen.strName, c.pszShown);
        EXPECT_EQ(m_seen.strDirectory, Folder("letters")) << c.pszShown;
        EXPECT_EQ(m_seen.nAcceptMode, QFileDialog::AcceptSave);
        EXPECT_TRUE(m_seen.strSuffix.isEmpty()) << "no default extension";
        // Cancelled: the name and the folder stay.
        EXPECT_EQ(strName, c.strProposed);
        EXPECT_EQ(LastDocDir(), Folder("letters") + "/");
    }
}

TEST_F(DocManagerExTest, CancellingLeavesLastDocDirAsItWas)
{
    // The order matters: the first pass needs a profile without the key, and the second pass
    // writes it.
    for (bool bSet : {false, true})
    {
        if (bSet)
            WriteProfileString("Settings", "LastDocDir", Folder("other") + "/");
        // Compares the whole profile, so a cancelled dialog that wrote any other key would be
        // noticed too.
        const QByteArray before = m_profile.Contents();
        QString strName;
        EXPECT_FALSE(Prompt(strName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true, nullptr));
        EXPECT_TRUE(m_seen.bShown);
        EXPECT_TRUE(strName.isEmpty());
        EXPECT_EQ(m_profile.Contents(), before);
    }
}

TEST_F(DocManagerExTest, ANameTypedWithoutExtensionIsSavedUnderExactlyThatName)
{
    // The cast holds because the fixture built the manager with a CGlyraDoc.
    CGlyraDoc& doc = static_cast<CGlyraDoc&>(*m_manager.GetDocument());
    ASSERT_TRUE(m_manager.OnFileNew());
    doc.SetModifiedFlag();
    WriteProfileString("Settings", "LastDocDir", Folder("letters") + "/");
    // Prompt() is not used here: DoFileSave() asks for the name itself, as the new document has no
    // path yet. The dialog must therefore be awaited before the save is called.
    OnNextModal<QFileDialog>([](QFileDialog* pDialog) {
        auto* pEdit = pDialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(pEdit, nullptr);
        EXPECT_EQ(pEdit->text(), "Untitled.rtf");
        pEdit->selectAll();
        QTest::keyClicks(pEdit, "note");
        PressAccept(pDialog);
    });
    EXPECT_TRUE(doc.DoFileSave());
    const QString strSaved = Folder("letters") + "/note";
    EXPECT_TRUE(QFile::exists(strSaved));
    EXPECT_FALSE(QFile::exists(strSaved + ".rtf"));
    EXPECT_EQ(doc.GetPathName(), strSaved);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(DocManagerExTest, SavingOverAFileAsksFirst)
{
    WriteProfileString("Settings", "LastDocDir", Folder("letters") + "/");
    const QString strExisting = Folder("letters") + "/old.rtf";
    Touch(strExisting);
    // No: the dialog stays open (then cancelled); Yes: the name is taken.
    for (bool bReplace : {false, true})
    {
        bool bAsked = false;
        QString strName = "Untitled.rtf";
        // The bare name "old.rtf" is resolved against the starting folder, "letters", and so meets
        // the file created above. On No the result is false and strName keeps "Untitled.rtf"; on
        // Yes it becomes the full path.
        const bool bResult = Prompt(strName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, "old.rtf",
                                    [&bAsked, bReplace] {
                                        // Armed from within the file dialog's callback, just
                                        // before Save is pressed. Armed earlier it would wait
                                        // beside the file dialog's own timer and use up its time
                                        // limit.
                                        OnNextModal<QMessageBox>([&bAsked, bReplace](QMessageBox* pBox) {
                                            bAsked = true;
                                            // Set up while the box is still the active modal
                                            // window. The helper casts that window to QFileDialog,
                                            // gets null and keeps polling, so Escape is sent only
                                            // once the box has gone and the file dialog is active
                                            // again.
                                            if (!bReplace)
                                            {
                                                // Back in the dialog, cancel it.
                                                OnNextModal<QFileDialog>([](QFileDialog* pDialog) {
                                                    QTest::keyClick(pDialog, Qt::Key_Escape);
                                                });
                                            }
                                            pBox->button(bReplace ? QMessageBox::Yes : QMessageBox::No)->click();
                                        });
                                    });
        EXPECT_TRUE(bAsked) << bReplace;
        EXPECT_EQ(bResult, bReplace);
        EXPECT_EQ(strName, bReplace ? strExisting : QString("Untitled.rtf"));
    }
}

} // namespace
