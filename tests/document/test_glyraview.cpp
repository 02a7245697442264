// SPDX-License-Identifier: GPL-3.0-or-later
// The text pane: the default format from the profile, the effect toggles and alignments,
// character insertion, face and size, the selection's font, help and print preview.
#include "document/candidates.h"
#include "document/glyradoc.h"
#include "document/glyraview.h"
#include "framework/docmanager.h"
#include "framework/frame.h"
#include "framework/profile.h"
#include "framework/rtf/rtfcodec.h"
#include "resources/resource.h"
#include "tests/framework/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the text view as a user would, with key clicks, selections and command identifiers, and
// checks the formats, text, undo history and command states that result. The view shows the
// document of a real manager, and File New gives that document the default font read from a
// temporary profile. The view's setters also write to this profile and to the global
// g_strFaceName, so the tests look at all three places. A test that needs other defaults writes
// the profile before it calls NewDocument.
class GlyraViewTest : public testing::Test
{
protected:
    GlyraViewTest()
    {
        // The face name is a global that outlives a test, so a value left by an earlier one is
        // removed here.
        g_strFaceName.clear();
        m_view.SetDocument(m_manager.GetDocument());
    }
    ~GlyraViewTest() override { m_view.SetDocument(nullptr); }

    // File New: the document is emptied and the view prepared.
    void NewDocument()
    {
        m_manager.GetDocument()->SetModifiedFlag(false); // no question in between
        ASSERT_TRUE(m_manager.OnFileNew());
    }
    QTextDocument& Text() { return *m_view.document(); }
    // The order of the two positions counts: Select(4, 0) covers the same text as Select(0, 4) but
    // leaves the caret at the front. Equal positions give a caret without a selection.
    void Select(int nAnchor, int nPosition)
    {
        QTextCursor cursor(&Text());
        cursor.setPosition(nAnchor);
        cursor.setPosition(nPosition, QTextCursor::KeepAnchor);
        m_view.setTextCursor(cursor);
    }
    // The format of character nIndex.
    QTextCharFormat FormatAt(int nIndex)
    {
        QTextCursor cursor(&Text());
        // A cursor reports the format of the character before it, hence the step of one: character
        // 0 is read from position 1.
        cursor.setPosition(nIndex + 1);
        return cursor.charFormat();
    }
    // Gives an empty string when the format names no family.
    QString Family(int nIndex) { return FormatAt(nIndex).fontFamilies().toStringList().value(0); }
    // Asks the view for the state as a menu or toolbar would before showing the command. A command
    // the view does not handle fails the test, but the state is still returned.
    int CheckState(int nId)
    {
        CCmdUI cmdUI(nId);
        EXPECT_TRUE(m_view.OnUpdateCmdMsg(cmdUI));
        return cmdUI.GetCheck();
    }

    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CDocManager m_manager{std::make_unique<CGlyraDoc>(), "RichText Files (*.rtf)|*.rtf||", ".rtf"};
    CGlyraView m_view;
};

// One profile text and the format that typed text should get from it. Heights are in twips, a
// twentieth of a point, so 480 means 24 points.
struct CDefaultCase
{
    const char* pszName;
    QByteArray profile;
    QString strFace;
    int nTwips;
    bool bBold, bItalic, bUnderline, bStrikeOut;
};

// Effects is a sum of bits: 1 is bold and 2 italic, so 3 gives both, while 12 gives underline and
// strikeout together. The value 96 sets just bits without a meaning here and changes nothing. A
// height that is not a number falls back to 480, and a face name of 36 characters keeps its first
// 31.
const CDefaultCase g_defaultCases[] = {
    {"no profile", "", "MS Song", 480, false, false, false, false},
    {"bold and italic", "[Font]\nEffects=3\n", "MS Song", 480, true, true, false, false},
    {"names without case", "[font]\nfacename=SimSun\nHEIGHT=240\neffects=12\n", "SimSun", 240, false, false, true,
     true},
    {"unused effect bits", "[Font]\nEffects=96\n", "MS Song", 480, false, false, false, false},
    {"height not a number", "[Font]\nHeight=big\n", "MS Song", 480, false, false, false, false},
    {"face over 31 characters", "[Font]\nFaceName=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 480, false, false, false, false},
};

TEST_F(GlyraViewTest, TypedTextTakesTheDefaultFormatOfTheProfile)
{
    for (const CDefaultCase& c : g_defaultCases)
    {
        // Has to come before File New, which is when the defaults are read.
        m_profile.Write(c.profile);
        NewDocument();
        QTest::keyClicks(&m_view, "ab");
        ASSERT_EQ(Text().toPlainText(), QString("ab")) << c.pszName;
        for (int i = 0; i < 2; ++i)
        {
            const QTextCharFormat format = FormatAt(i);
            EXPECT_EQ(Family(i), c.strFace) << c.pszName;
            EXPECT_DOUBLE_EQ(format.fontPointSize() * 20, c.nTwips) << c.pszName;
            // Compared by threshold, so that any weight from bold upwards counts as bold.
            EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bBold) << c.pszName;
            EXPECT_EQ(format.fontItalic(), c.bItalic) << c.pszName;
            EXPECT_EQ(format.fontUnderline(), c.bUnderline) << c.pszName;
            EXPECT_EQ(format.fontStrikeOut(), c.bStrikeOut) << c.pszName;
        }
        EXPECT_EQ(g_strFaceName, c.strFace) << c.pszName;
        // The defaults are read, never written back.
        EXPECT_EQ(m_profile.Contents(), c.profile) << c.pszName;
    }
}

TEST_F(GlyraViewTest, ANewDocumentIsNotModifiedByItsDefaultFormat)
{
    NewDocument();
    // Preparing the format is not an edit: a new document must close without a question and offer
    // nothing to undo.
    EXPECT_FALSE(m_manager.GetDocument()->IsModified());
    EXPECT_FALSE(Text().isUndoAvailable());
    // A click at the caret's place keeps the default format for typing.
    Select(0, 0);
    QTest::keyClicks(&m_view, "x");
    EXPECT_DOUBLE_EQ(FormatAt(0).fontPointSize(), 24.0);
    EXPECT_TRUE(m_manager.GetDocument()->IsModified());
}

TEST_F(GlyraViewTest, EveryNewParagraphOfAnEmptyDocumentTakesTheDefaultFormat)
{
    // Every value differs from the built-in default, so text that missed the profile's format
    // would show: 360 twips are 18 points, and effect 1 is bold.
    m_profile.Write("[Font]\nFaceName=KaiTi\nHeight=360\nEffects=1\n");
    NewDocument();
    // Return first, then text; then Return twice more, so that an empty paragraph lies between.
    QTest::keyClick(&m_view, Qt::Key_Return);
    QTest::keyClicks(&m_view, "a");
    QTest::keyClick(&m_view, Qt::Key_Return);
    QTest::keyClick(&m_view, Qt::Key_Return);
    QTest::keyClicks(&m_view, "b");
    ASSERT_EQ(Text().toPlainText(), QString("\na\n\nb"));
    // In the text "\na\n\nb" the paragraph ends stand at 0, 2 and 3, which puts the two letters at
    // 1 and 4.
    for (const int nIndex : {1, 4})
    {
        EXPECT_EQ(Family(nIndex), QString("KaiTi")) << nIndex;
        EXPECT_DOUBLE_EQ(FormatAt(nIndex).fontPointSize(), 18.0) << nIndex;
        EXPECT_GE(FormatAt(nIndex).fontWeight(), QFont::Bold) << nIndex;
    }
    // The paragraph marks carry the format too: an empty line shows at the default height.
    for (QTextBlock block = Text().begin(); block.isValid(); block = block.next())
    {
        EXPECT_EQ(block.charFormat().fontFamilies().toStringList().value(0), QString("KaiTi")) << block.blockNumber();
        EXPECT_DOUBLE_EQ(block.charFormat().fontPointSize(), 18.0) << block.blockNumber();
    }
    // The format is part of the paragraph's own step: one undo takes both away.
    NewDocument();
    QTest::keyClick(&m_view, Qt::Key_Return);
    m_view.undo();
    EXPECT_EQ(Text().blockCount(), 1);
    // Were the format a step of its own, a second undo would still be on offer here.
    EXPECT_FALSE(Text().isUndoAvailable());
}

TEST_F(GlyraViewTest, ALineOfAReadFileEmptiedAndTypedAgainKeepsItsFormat)
{
    NewDocument();
    // A 24-point line, a 9-point line in another face, a 24-point line.
    ASSERT_TRUE(
        ReadRtf(
            "{\\rtf1{\\fonttbl{\\f0 KaiTi;}{\\f1 SimSun;}}\\f0\\fs48 big\\par\\f1\\fs18 small\\par\\f0\\fs48 end\\par}",
            &Text())
            .IsComplete());
    // RTF gives sizes in half-points, so \fs48 is 24 points and \fs18 is 9. The word "small" lies
    // at positions 4 to 8, which is what the selection from 4 to 9 covers.
    ASSERT_EQ(Text().toPlainText(), QString("big\nsmall\nend"));
    // Empty the middle line, then type into it.
    Select(4, 9);
    QTest::keyClick(&m_view, Qt::Key_Backspace);
    QTest::keyClicks(&m_view, "t");
    ASSERT_EQ(Text().toPlainText(), QString("big\nt\nend"));
    // The emptied line must fall back neither to the document's default of MS Song at 24 points
    // nor to the format of its neighbours.
    EXPECT_EQ(Family(4), QString("SimSun"));
    EXPECT_DOUBLE_EQ(FormatAt(4).fontPointSize(), 9.0);
}

TEST_F(GlyraViewTest, AFormatChosenInAnEmptyParagraphKeepsTheUndoHistory)
{
    NewDocument();
    QTest::keyClicks(&m_view, "hello");
    QTest::keyClick(&m_view, Qt::Key_Return);
    m_manager.GetDocument()->SetModifiedFlag(false); // as if just saved
    // The caret stands in the new, empty paragraph.
    m_view.OnCharBold();
    // With no text to change, the choices act on what is typed next. They must neither mark the
    // document as modified nor discard the undo steps from before.
    m_view.SetFontHeight(360);
    m_view.SetFaceName("KaiTi");
    EXPECT_TRUE(Text().isUndoAvailable());
    EXPECT_FALSE(m_manager.GetDocument()->IsModified());
    QTest::keyClicks(&m_view, "x");
    // "hello" takes 0 to 4 and the paragraph end 5, so "x" is character 6.
    EXPECT_GE(FormatAt(6).fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(FormatAt(6).fontPointSize(), 18.0);
    EXPECT_EQ(Family(6), QString("KaiTi"));
    // Three steps are undone in turn: the "x", the new paragraph and the word. The format choices
    // must not show up as steps between them.
    m_view.undo();
    EXPECT_EQ(Text().toPlainText(), QString("hello\n"));
    m_view.undo();
    EXPECT_EQ(Text().toPlainText(), QString("hello"));
    m_view.undo();
    EXPECT_EQ(Text().toPlainText(), QString());
}

TEST_F(GlyraViewTest, EveryFileNewAppliesTheDefaultAgain)
{
    NewDocument();
    EXPECT_EQ(g_strFaceName, QString("MS Song"));
    // Changing the profile between two File New commands shows that the defaults are read each
    // time and not kept from the first.
    m_profile.Write("[Font]\nFaceName=KaiTi\n");
    NewDocument();
    EXPECT_EQ(g_strFaceName, QString("KaiTi"));
    QTest::keyClicks(&m_view, "a");
    EXPECT_EQ(Family(0), QString("KaiTi"));
}

TEST_F(GlyraViewTest, EffectTogglesMakeAMixedSelectionWholeAndShowItIndeterminate)
{
    // Pairs each command with a test for its effect on a single character, so the same sequence
    // can run for all three.
    const struct
    {
        int nId;
        bool (*has)(const QTextCharFormat&);
    } effects[] = {
        {ID_CHAR_BOLD, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }},
        {ID_CHAR_ITALIC, [](const QTextCharFormat& f) { return f.fontItalic(); }},
        {ID_CHAR_UNDERLINE, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
    };
    for (const auto& effect : effects)
    {
        NewDocument();
        QTest::keyClicks(&m_view, "abcd");
        Select(0, 4);
        EXPECT_EQ(CheckState(effect.nId), CHECK_OFF);
        Select(0, 2);
        ASSERT_TRUE(m_view.OnCmdMsg(effect.nId));
        EXPECT_EQ(CheckState(effect.nId), CHECK_ON);
        Select(4, 0); // half of it has the effect
        EXPECT_EQ(CheckState(effect.nId), CHECK_INDETERMINATE) << effect.nId;
        // On a mixed selection the first toggle gives the effect to all four characters; just the
        // second one, on a uniform selection, takes it away.
        m_view.OnCmdMsg(effect.nId);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(effect.has(FormatAt(i))) << effect.nId << " at " << i;
        EXPECT_EQ(CheckState(effect.nId), CHECK_ON);
        m_view.OnCmdMsg(effect.nId);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(effect.has(FormatAt(i))) << effect.nId << " at " << i;
        EXPECT_EQ(CheckState(effect.nId), CHECK_OFF);
    }
}

TEST_F(GlyraViewTest, ASizeIsStoredAtOnceAndChangesOnlyTheSelection)
{
    NewDocument();
    QTest::keyClicks(&m_view, "abcd");
    Select(1, 3);
    m_view.SetFontHeight(240);
    EXPECT_EQ(GetProfileInt("Font", "Height", 0), 240);
    EXPECT_TRUE(m_profile.Contents().contains("Height=240"));
    // The selection from 1 to 3 holds characters 1 and 2; 240 twips are 12 points, and the outer
    // two keep the default of 24.
    const double expected[] = {24, 12, 12, 24};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(FormatAt(i).fontPointSize(), expected[i]) << i;

    // Nothing selected: the text typed next.
    Select(4, 4);
    // The caret stands at the end with nothing selected, so this size waits for the "e", while the
    // "d" before it stays at 24 points.
    m_view.SetFontHeight(360);
    QTest::keyClicks(&m_view, "e");
    EXPECT_DOUBLE_EQ(FormatAt(4).fontPointSize(), 18.0);
    EXPECT_DOUBLE_EQ(FormatAt(3).fontPointSize(), 24.0);
    EXPECT_EQ(GetProfileInt("Font", "Height", 0), 360);

    // A height no format can hold changes nothing.
    m_view.SetFontHeight(0);
    EXPECT_EQ(GetProfileInt("Font", "Height", 0), 360);
}

TEST_F(GlyraViewTest, AFaceIsCutToThirtyOneCharactersStoredAndShared)
{
    NewDocument();
    QTest::keyClicks(&m_view, "ab");
    Select(0, 1);
    const QString strLong = "An Extremely Long Font Family Name For Testing";
    m_view.SetFaceName(strLong);
    // The cut name has to be the same in the format, the profile and the shared global, or later
    // comparisons between them would differ.
    EXPECT_EQ(Family(0), strLong.left(31));
    EXPECT_EQ(Family(1), QString("MS Song"));
    EXPECT_EQ(GetProfileString("Font", "FaceName"), strLong.left(31));
    EXPECT_EQ(g_strFaceName, strLong.left(31));
}

TEST_F(GlyraViewTest, SelectionFontReportsEmptyAndMinusOneWhereItIsMixed)
{
    NewDocument();
    QTest::keyClicks(&m_view, "abcd");
    Select(2, 4);
    m_view.SetFaceName("KaiTi");
    m_view.SetFontHeight(240);
    // "ab" keeps MS Song at 480 twips and "cd" has KaiTi at 240. Selecting all four mixes both
    // values, which gives an empty face and -1; the bare caret at 1 reports the text it stands in.
    const struct
    {
        int nStart, nEnd;
        const char* pszFace;
        int nTwips;
    } cases[] = {{0, 4, "", -1}, {0, 2, "MS Song", 480}, {2, 4, "KaiTi", 240}, {1, 1, "MS Song", 480}};
    for (const auto& c : cases)
    {
        Select(c.nStart, c.nEnd);
        // Both variables start with values that no case expects, so a result that was never
        // written is noticed.
        QString strFace = "unset";
        std::int32_t nTwips = 0;
        m_view.GetSelectionFont(strFace, nTwips);
        EXPECT_EQ(strFace, QString(c.pszFace)) << c.nStart << "-" << c.nEnd;
        EXPECT_EQ(nTwips, c.nTwips) << c.nStart << "-" << c.nEnd;
    }
    // Same face, two sizes.
    Select(1, 2);
    // Now "b" is KaiTi at 24 points and "c" KaiTi at 12, so the face is uniform and just the
    // height is mixed. Each value has to be judged by itself.
    m_view.SetFaceName("KaiTi");
    Select(1, 3);
    QString strFace;
    std::int32_t nTwips = 0;
    m_view.GetSelectionFont(strFace, nTwips);
    EXPECT_EQ(strFace, QString("KaiTi"));
    EXPECT_EQ(nTwips, -1);
}

TEST_F(GlyraViewTest, SelectionFontOfTextSizedInPixelsHasNoHeightUntilOneIsChosen)
{
    NewDocument();
    // What pasting from a web page gives: a size in pixels, no point size.
    QTextCursor cursor(&Text());
    cursor.insertHtml("<span style=\"font-size:16px\">px</span>");
    Select(0, 2);
    QString strFace;
    // Starts at -2 to differ from both special answers, 0 for an unknown height and -1 for a mixed
    // one.
    std::int32_t nTwips = -2;
    m_view.GetSelectionFont(strFace, nTwips);
    EXPECT_EQ(nTwips, 0); // unknown, not the document's default size
    m_view.SetFontHeight(300);
    m_view.GetSelectionFont(strFace, nTwips);
    EXPECT_EQ(nTwips, 300);
}

TEST_F(GlyraViewTest, InsertingReplacesTheSelectionByOneCodeUnit)
{
    // Covers a selection made forwards, the same one made backwards, a caret at the end and a
    // caret at the start. In the first case 0x4E2D replaces "bc" and leaves "a中d".
    const struct
    {
        int nAnchor, nPosition;
        std::uint16_t wCode;
        const char16_t* pszExpected;
    } cases[] = {{1, 3, 0x4E2D, u"a中d"}, {3, 1, 0x9F98, u"a龘d"}, {4, 4, 0x0041, u"abcdA"}, {0, 0, 0x6587, u"文abcd"}};
    for (const auto& c : cases)
    {
        NewDocument();
        QTest::keyClicks(&m_view, "abcd");
        // Typing has already set the flag; clearing it lets the check below prove that the
        // insertion sets it again.
        m_manager.GetDocument()->SetModifiedFlag(false);
        Select(c.nAnchor, c.nPosition);
        m_view.InsertChar(c.wCode);
        EXPECT_EQ(Text().toPlainText(), QString::fromUtf16(c.pszExpected));
        EXPECT_TRUE(m_manager.GetDocument()->IsModified());
        EXPECT_FALSE(m_view.textCursor().hasSelection());
    }
}

TEST_F(GlyraViewTest, RecognizedLatinWordsGoInWithTheirSpacesWhichRememberNothing)
{
    // "ab c" then a line break and "d": the space and the break belong to no cell.
    CGlyraView::SetKeepLineBreaks(true);
    NewDocument();
    std::vector<CRecognizedChar> chars(4);
    const char16_t codes[] = {u'a', u'b', u'c', u'd'};
    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        chars[i].wCode = codes[i];
        chars[i].candidates.nCount = 2;
        // Each character remembers itself first and 0x4E00 second; the second code is what the
        // check below looks for.
        chars[i].candidates.codes = {codes[i], 0x4E00};
        chars[i].candidates.distances = {1.0f, 2.0f};
    }
    // A break belongs to the character before it, so the space follows "b" and the line break
    // follows "c".
    chars[1].afterBreak = CRecognizedChar::Break::Space;
    chars[2].afterBreak = CRecognizedChar::Break::Line;
    m_view.InsertRecognizedText(chars);
    // The raw text is compared because the plain text would turn the line separator into an
    // ordinary newline.
    EXPECT_EQ(Text().toRawText(), QStringLiteral("ab c") + QChar(QChar::LineSeparator) + QStringLiteral("d"));
    // Each character selected alone.
    const auto remembers = [&](int nPos) {
        Select(nPos, nPos + 1);
        int nFound = -1;
        CRememberedCandidates remembered;
        // Finding something is not enough: it must be the selected character itself, not a
        // neighbour, and its second candidate must have survived.
        return m_view.FindRememberedChar(nFound, remembered) && nFound == nPos && remembered.codes[1] == 0x4E00;
    };
    // The inserted space and line break take positions 2 and 4, so "c" is found at 3 and "d" at 5.
    for (const int nPos : {0, 1, 3, 5})
        EXPECT_TRUE(remembers(nPos)) << nPos;
    EXPECT_FALSE(remembers(2)) << "the space";
    EXPECT_FALSE(remembers(4)) << "the line break";
}

// The cells of a page: each character followed by its break, '|' a line break, '/' a new
// paragraph, '_' a word space.
std::vector<CRecognizedChar> PageCells(const char16_t* pszCells)
{
    std::vector<CRecognizedChar> chars;
    for (const char16_t* p = pszCells; *p != 0; ++p)
    {
        // Fetched anew for each sign, since adding a cell may move the earlier ones in memory. For
        // "ab_cd|ef" this gives six cells, with a space after "b" and a line break after "d". A
        // mark at the very start has no cell to belong to and becomes a character itself.
        CRecognizedChar::Break* pBreak = chars.empty() ? nullptr : &chars.back().afterBreak;
        if (*p == u'|' && pBreak != nullptr)
            *pBreak = CRecognizedChar::Break::Line;
        else if (*p == u'/' && pBreak != nullptr)
            *pBreak = CRecognizedChar::Break::Paragraph;
        else if (*p == u'_' && pBreak != nullptr)
            *pBreak = CRecognizedChar::Break::Space;
        else
        {
            CRecognizedChar ch;
            ch.wCode = static_cast<std::uint16_t>(*p);
            // The character is its own single candidate, enough for tests that look at the text; a
            // test about other candidates fills them in afterwards.
            ch.candidates.nCount = 1;
            ch.candidates.codes = {ch.wCode};
            chars.push_back(ch);
        }
    }
    return chars;
}

TEST_F(GlyraViewTest, TheLinesOfAParagraphAreJoinedUnlessLineBreaksAreKept)
{
    const QString strLine{QChar(QChar::LineSeparator)};
    const QString strParagraph{QChar(QChar::ParagraphSeparator)};
    // When lines are joined, a space goes in just between Latin text on both sides: "cd|ef"
    // becomes "cd ef", while Chinese text and a mix of the two join directly. A line ending in a
    // hyphen also gets no space, and a line break after the last character disappears. Paragraph
    // breaks stay in both modes.
    const struct
    {
        const char16_t* pszCells;
        const char16_t* pszJoined;
        const char16_t* pszKept; // '|' a line separator, '/' a paragraph separator
    } cases[] = {
        {u"天下|皆知/美之", u"天下皆知/美之", u"天下|皆知/美之"},
        {u"一二，|三。", u"一二，三。", u"一二，|三。"},
        {u"ab_cd|ef", u"ab cd ef", u"ab cd|ef"},
        {u"Qt,|ok", u"Qt, ok", u"Qt,|ok"},
        {u"well-|known", u"well-known", u"well-|known"},
        {u"Qt|中文|x", u"Qt中文x", u"Qt|中文|x"},
        {u"一|", u"一", u"一|"},
    };
    for (bool bKeep : {false, true})
    {
        CGlyraView::SetKeepLineBreaks(bKeep);
        // The setting goes into the profile at once; reading with a default of -1 tells a stored 0
        // from a missing entry.
        EXPECT_EQ(GetProfileInt("Settings", "KeepLineBreaks", -1), bKeep ? 1 : 0);
        for (const auto& c : cases)
        {
            NewDocument();
            m_view.InsertRecognizedText(PageCells(c.pszCells));
            QString strExpected = QString::fromUtf16(bKeep ? c.pszKept : c.pszJoined);
            // The marks are swapped for the separators Qt stores, so the table can stay readable.
            strExpected.replace(QLatin1Char('|'), strLine).replace(QLatin1Char('/'), strParagraph);
            EXPECT_EQ(Text().toRawText(), strExpected)
                << QString::fromUtf16(c.pszCells).toStdString() << " keep " << bKeep;
        }
    }
}

TEST_F(GlyraViewTest, ReplacingACharacterByItselfChangesNothing)
{
    // Two ways to choose the character that is already there: by position and candidate index,
    // where candidate 0 is the character itself, and by inserting its code over a selection.
    const struct
    {
        const char* pszName;
        std::function<bool(CGlyraView&)> replace; // true when it reported the character handled
    } cases[] = {
        {"a remembered candidate", [](CGlyraView& view) { return view.ReplaceRememberedChar(1, 0); }},
        {"an inserted candidate over the selection",
         [](CGlyraView& view) {
             QTextCursor cursor = view.textCursor();
             cursor.setPosition(1);
             cursor.setPosition(2, QTextCursor::KeepAnchor);
             view.setTextCursor(cursor);
             view.InsertChar(0x4E8C);
             // The caret has to end behind the character with nothing selected, as after a real
             // insertion, although the text is unchanged.
             return !view.textCursor().hasSelection() && view.textCursor().position() == 2;
         }},
    };
    for (const auto& c : cases)
    {
        NewDocument();
        // 一二, the second remembering 二 and 丁.
        std::vector<CRecognizedChar> chars = PageCells(u"一二");
        // PageCells remembers one candidate per character, so the second is given two here.
        chars[1].candidates.nCount = 2;
        chars[1].candidates.codes = {0x4E8C, 0x4E01};
        m_view.InsertRecognizedText(chars);
        m_manager.GetDocument()->SetModifiedFlag(false);
        // Taken after the recognized text went in, since that insertion adds to the undo history
        // and sets the modified flag itself.
        const int nUndoSteps = Text().availableUndoSteps();
        EXPECT_TRUE(c.replace(m_view)) << c.pszName;
        EXPECT_EQ(Text().toPlainText(), QString::fromUtf16(u"一二")) << c.pszName;
        EXPECT_FALSE(m_manager.GetDocument()->IsModified()) << c.pszName;
        EXPECT_EQ(Text().availableUndoSteps(), nUndoSteps) << c.pszName;
    }
    // Another candidate still replaces it.
    m_manager.GetDocument()->SetModifiedFlag(false);
    // Goes on with the document the last case left behind. This works only if inserting the same
    // character kept its remembered candidates, of which number 1 is 0x4E01.
    ASSERT_TRUE(m_view.ReplaceRememberedChar(1, 1));
    EXPECT_EQ(Text().toPlainText(), QString::fromUtf16(u"一丁"));
    EXPECT_TRUE(m_manager.GetDocument()->IsModified());
}

TEST_F(GlyraViewTest, InsertionsInARowEachInsertOneCharacterInTheTypedFormat)
{
    m_profile.Write("[Font]\nEffects=1\n");
    NewDocument();
    // No caret is set between the calls: each insertion has to leave it behind the new character
    // with nothing selected, or the next one would replace it or land in front.
    m_view.InsertChar(0x4E2D);
    m_view.InsertChar(0x6587);
    m_view.InsertChar(0x5B57);
    EXPECT_EQ(Text().toPlainText(), QString::fromUtf16(u"中文字"));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(FormatAt(i).fontWeight(), QFont::Bold) << i;
        EXPECT_EQ(Family(i), QString("MS Song")) << i;
    }
}

TEST_F(GlyraViewTest, AlignmentsAreCheckedPerParagraphAndIndeterminateWhenMixed)
{
    NewDocument();
    QTest::keyClicks(&m_view, "first");
    QTest::keyClick(&m_view, Qt::Key_Return);
    QTest::keyClicks(&m_view, "second");
    Select(0, 0);
    EXPECT_EQ(CheckState(ID_PARA_LEFT), CHECK_ON);
    ASSERT_TRUE(m_view.OnCmdMsg(ID_PARA_CENTER));
    // The mask drops the vertical bits that an alignment value may also carry.
    EXPECT_EQ(Text().firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(CheckState(ID_PARA_CENTER), CHECK_ON);
    EXPECT_EQ(CheckState(ID_PARA_LEFT), CHECK_OFF);
    // "first" ends at 5 and "second" starts at 6, so this range touches a centred and a
    // left-aligned paragraph without covering either whole.
    Select(2, 9);
    for (int nId : {ID_PARA_LEFT, ID_PARA_CENTER, ID_PARA_RIGHT})
        EXPECT_EQ(CheckState(nId), CHECK_INDETERMINATE) << nId;
    // Alignment belongs to whole paragraphs, so both are set to the right although each is
    // selected just in part.
    m_view.OnCmdMsg(ID_PARA_RIGHT);
    EXPECT_EQ(CheckState(ID_PARA_RIGHT), CHECK_ON);
    EXPECT_EQ(Text().lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    CCmdUI cmdUI(ID_PARA_LEFT);
    m_view.OnUpdateCmdMsg(cmdUI);
    EXPECT_TRUE(cmdUI.IsEnabled());
}

TEST_F(GlyraViewTest, HelpContextIsTheTextPanes)
{
    EXPECT_EQ(m_view.OnHelpHitTest(QPoint(0, 0)), 0x50001u);
    // A second, distant point gives the same context: the answer does not depend on where in the
    // pane the user asks.
    EXPECT_EQ(m_view.OnHelpHitTest(QPoint(500, 300)), 0x50001u);
}

TEST_F(GlyraViewTest, PrintPreviewHidesTheResultBarWhileItRuns)
{
    // The document moves to a view inside a frame, so the fixture's own view is detached first.
    m_view.SetDocument(nullptr);
    auto* pFrame = new CFrameWnd;
    auto* pView = new CGlyraView;
    pView->SetDocument(m_manager.GetDocument());
    pFrame->setCentralWidget(pView);
    pFrame->AddView(pView);
    auto* pBar = new QLabel("results", pFrame);
    pFrame->SetControlBar(IDD_RESULT_BAR, pBar);
    // A child widget counts as visible only once its window is shown, and the checks on the bar
    // depend on that.
    pFrame->show();
    ASSERT_TRUE(pBar->isVisible());
    bool bSawDialog = false;
    bool bBarVisibleDuringPreview = true;
    // The command blocks while the preview dialog is open. A timer queued beforehand fires inside
    // the dialog's event loop, where it can look at the bar and then close the dialog; without
    // that the test would never go on.
    QTimer::singleShot(0, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        bSawDialog = qobject_cast<QDialog*>(pModal) != nullptr;
        bBarVisibleDuringPreview = pBar->isVisible();
        if (auto* pDialog = qobject_cast<QDialog*>(pModal))
            pDialog->reject();
    });
    EXPECT_TRUE(pFrame->ExecuteCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(bSawDialog);
    EXPECT_FALSE(bBarVisibleDuringPreview);
    // Closing the dialog has to bring the bar back, even though the preview was cancelled.
    EXPECT_TRUE(pBar->isVisible());
    // The document outlives this frame, so the view is detached before the frame is deleted
    // together with its child widgets.
    pView->SetDocument(nullptr);
    delete pFrame;
}

TEST_F(GlyraViewTest, PrintPreviewWithoutAResultBarStillRuns)
{
    bool bSawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        bSawDialog = pDialog != nullptr;
        if (pDialog != nullptr)
            pDialog->reject();
    });
    // The fixture's view stands in no frame, so there is no bar to hide; the command must still be
    // handled and show its dialog.
    EXPECT_TRUE(m_view.OnCmdMsg(ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(bSawDialog);
}

} // namespace
