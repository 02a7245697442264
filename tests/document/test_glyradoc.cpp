// SPDX-License-Identifier: GPL-3.0-or-later
// The document's file commands: RTF saved and opened again, and what a user sees when a file
// cannot be opened, is not RTF, is damaged, or cannot be saved.
#include "document/glyradoc.h"
#include "document/glyraview.h"
#include "framework/docmanager.h"
#include "tests/framework/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Runs a real document, its manager and a text view together against files in a temporary profile
// folder, and reads the outcome from the text, the path name, the modified flag and the recorded
// messages. The view is attached first and File New follows, so each test starts from an empty,
// untitled document. Tests then type into the view, save or open through the document and its
// manager, and compare what the user would see.
class GlyraDocTest : public testing::Test
{
protected:
    GlyraDocTest()
    {
        m_view.SetDocument(m_manager.GetDocument());
        m_manager.OnFileNew();
    }
    // The manager owns the document, so the view lets go of it while both still exist.
    ~GlyraDocTest() override { m_view.SetDocument(nullptr); }

    CDocument& Doc() { return *m_manager.GetDocument(); }
    QString Path(const char* pszName) const { return m_profile.Dir().filePath(pszName); }
    // A failed ASSERT leaves this helper alone; the calling test is marked as failed but carries
    // on.
    void WriteFile(const QString& strPath, const QByteArray& data)
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // A file that cannot be opened and an empty one give the same empty result.
    QByteArray ReadFile(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are built in this order and destroyed in reverse, so the profile folder and the
    // message recorder outlive the manager and the view.
    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CDocManager m_manager{std::make_unique<CGlyraDoc>(), "RichText Files (*.rtf)|*.rtf||", ".rtf"};
    CGlyraView m_view;
};

TEST_F(GlyraDocTest, WhatIsSavedOpensAgainWithItsTextAndBold)
{
    QTest::keyClicks(&m_view, "ab");
    m_view.InsertChar(0x4E2D);
    QTextCursor cursor(m_view.document());
    // Selects just the first character, so that "a" becomes bold and "b" stays normal.
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    m_view.setTextCursor(cursor);
    m_view.OnCharBold();
    const QString strPath = Path("letter.rtf");
    ASSERT_TRUE(Doc().DoSave(strPath));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(ReadFile(strPath).startsWith("{\\rtf"));

    // Emptying the document first makes sure that the text checked below came from the file.
    ASSERT_TRUE(m_manager.OnFileNew());
    EXPECT_TRUE(m_view.document()->isEmpty());
    ASSERT_NE(m_manager.OpenDocumentFile(strPath), nullptr);
    EXPECT_EQ(m_view.document()->toPlainText(), QString::fromUtf16(u"ab中"));
    QTextCursor probe(m_view.document());
    // A cursor reports the format of the character before it: position 1 tells about "a", position
    // 2 about "b".
    probe.setPosition(1);
    EXPECT_GE(probe.charFormat().fontWeight(), QFont::Bold);
    probe.setPosition(2);
    EXPECT_LT(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(Doc().GetPathName(), strPath);
    EXPECT_FALSE(Doc().IsModified());
    // Reading a file must not be a step that undo could take back.
    EXPECT_FALSE(m_view.document()->isUndoAvailable());
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(GlyraDocTest, FilesThatCannotBeUsedLeaveTheTextAsItWas)
{
    WriteFile(Path("plain.txt"), "just some text, no rich text here");
    {
        // Sparse: refused by its size, before a byte of it is read.
        QFile huge(Path("huge.rtf"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(CGlyraDoc::kMaxDocumentBytes + 1));
    }
    const QString strDir = m_profile.Dir().path();
    const auto failed = [](const QString& strPath, const char* pszReason) {
        return QStringLiteral("Command failed.\nCannot open %1: %2.").arg(QDir::toNativeSeparators(strPath), pszReason);
    };
    struct
    {
        QString strPath;
        QString strMessage; // empty: the reader's own, whatever it says
    } cases[] = {
        {Path("missing.rtf"), failed(Path("missing.rtf"), "no such file")},
        {Path("plain.txt"), QString()},
        {strDir, failed(strDir, "it is a folder")},
        {Path("huge.rtf"), failed(Path("huge.rtf"), "it is larger than 256 MB")},
#ifdef Q_OS_UNIX
        // A device reads without end (/dev/zero) or never ends its open (a named pipe).
        {"/dev/null", failed("/dev/null", "it is not a regular file")},
#endif
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_manager.OnFileNew());
        QTest::keyClicks(&m_view, "kept");
        // Typing marked the document as modified; clearing the flag keeps the next open from
        // asking about unsaved changes.
        Doc().SetModifiedFlag(false);
        // The recorder gathers messages over all cases, so each case counts from where the last
        // one ended.
        const size_t nBefore = m_messages.Messages().size();
        EXPECT_EQ(m_manager.OpenDocumentFile(c.strPath), nullptr) << c.strPath.toStdString();
        ASSERT_EQ(m_messages.Messages().size(), nBefore + 1) << c.strPath.toStdString();
        const CShownMessage& shown = m_messages.Messages().back();
        EXPECT_EQ(shown.nType, MB_ICONHAND);
        if (!c.strMessage.isEmpty())
            EXPECT_EQ(shown.strText, c.strMessage);
        else
            EXPECT_FALSE(shown.strText.isEmpty());
        EXPECT_EQ(m_view.document()->toPlainText(), QString("kept"));
        // The name of a file that failed to open must not become the document's own.
        EXPECT_TRUE(Doc().GetPathName().isEmpty());
    }
}

TEST_F(GlyraDocTest, ADamagedFileOpensWhatItCouldAsAnUntitledDocument)
{
    const QString strPath = Path("cut.rtf");
    // The outer group is never closed, as in a file cut off at its end.
    const QByteArray damaged = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 readable part";
    WriteFile(strPath, damaged);
    ASSERT_NE(m_manager.OpenDocumentFile(strPath), nullptr);
    EXPECT_TRUE(m_view.document()->toPlainText().contains("readable part"));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    // A warning rather than the error icon of a failed open, because part of the text did arrive.
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONEXCLAMATION);
    // Saving cannot overwrite the original with less.
    EXPECT_TRUE(Doc().GetPathName().isEmpty());
    EXPECT_EQ(ReadFile(strPath), damaged);
}

TEST_F(GlyraDocTest, AFailedSaveIsReportedAndTheDocumentStaysModified)
{
    QTest::keyClicks(&m_view, "text");
    // The folder does not exist, so the file cannot be created.
    const QString strInto = Path("no-such-folder/letter.rtf");
    EXPECT_FALSE(Doc().DoSave(strInto));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    EXPECT_TRUE(m_messages.Messages()[0].strText.contains("letter.rtf"));
    // The changes are still unsaved: the flag has to stay set and the path must not be taken over.
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Doc().GetPathName().isEmpty());
    EXPECT_FALSE(QFile::exists(strInto));
}

} // namespace
