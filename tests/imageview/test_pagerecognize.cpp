// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a page or a dragged block at once: the selection drawn with the right button or
// Shift, the text inserted as one undo step with its line and paragraph breaks, the candidates
// each character remembers in the result bar and under the digits, and the square fitted to
// the characters. The model's ranking is known (see docharness.h): under mask 1 every glyph
// reads as 0x4E00 + k at rank k, under mask 2 as 0x5000 + k, so the two rankings are told apart
// by their codes.
#include "document/candidates.h"
#include "framework/cmdtarget.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/imageview/paneharness.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace testpane;

namespace {

constexpr int kPitch = 32;     // distance of two character centres along a line
constexpr int kLinePitch = 44; // distance of two lines
constexpr int kMargin = 20;
constexpr int kGlyph = 24; // side of one character's ink box

// A 1-bit page of boxed characters (a square with a bar across, like 日 without its middle)
// in lines of the given lengths, from the top-left margin.
// Boxes with a bar across, in lines; with bHairlines only every other column of their ink, a
// pixel wide.
CBmpBuilder BoxPage(const std::vector<int>& lineLengths, int nWidth = 320, int nHeight = 260, bool bHairlines = false)
{
    CBmpBuilder bmp(nWidth, nHeight, 1);
    bmp.Colors({0x000000, 0xFFFFFF}).Fill(1);
    for (std::size_t nLine = 0; nLine < lineLengths.size(); ++nLine)
    {
        for (int nChar = 0; nChar < lineLengths[nLine]; ++nChar)
        {
            const int x0 = kMargin + nChar * kPitch;
            const int y0 = kMargin + static_cast<int>(nLine) * kLinePitch;
            for (int y = 0; y < kGlyph; ++y)
                for (int x = 0; x < kGlyph; ++x)
                {
                    const bool bEdge = x < 3 || x >= kGlyph - 3 || y < 3 || y >= kGlyph - 3;
                    const bool bBar = y >= kGlyph / 2 - 1 && y <= kGlyph / 2 + 1;
                    if ((bEdge || bBar) && (!bHairlines || x % 2 == 0))
                        bmp.Pixel(x0 + x, y0 + y, 0);
                }
        }
    }
    return bmp;
}

class PageRecognizeTest : public testing::Test
{
protected:
    PageRecognizeTest()
    {
        m_pApp = std::make_unique<CPaneApp>(12, 12);
        m_pApp->Frame().resize(800, 500);
    }
    CImageView& Pane() { return m_pApp->Pane(); }
    CGlyraView& TextPane() { return m_pApp->Text(); }
    CScriptedDoc& Doc() { return m_pApp->Doc(); }
    CTestFrame& Frame() { return m_pApp->Frame(); }

    void Load(const CBmpBuilder& bmp, const char* pszName = "page.bmp")
    {
        LoadThroughCommand(Doc(), m_profile, bmp, pszName);
    }
    void Command(int nId) { Frame().ExecuteCommand(nId); }
    CCmdUI Update(int nId)
    {
        CCmdUI cmdUI(nId);
        RouteUpdate(Frame().GetRoute(), cmdUI);
        return cmdUI;
    }
    // A click on the first character of the page, under the mask in force.
    void ClickFirstCharacter()
    {
        const QPoint pt(kMargin - 2, kMargin - 2);
        QTest::mouseMove(Pane().viewport(), pt);
        QTest::mouseClick(Pane().viewport(), Qt::LeftButton, Qt::NoModifier, pt);
    }
    void Key(int nKey) { QTest::keyClick(&Pane(), static_cast<Qt::Key>(nKey)); }
    // Puts the text cursor at nPos, or selects nPos … nPos + nLength, as the user would.
    void PlaceCursor(int nPos, int nLength = 0)
    {
        QTextCursor cursor = TextPane().textCursor();
        cursor.setPosition(nPos);
        if (nLength != 0)
            cursor.setPosition(nPos + nLength, QTextCursor::KeepAnchor);
        TextPane().setTextCursor(cursor);
    }
    void Drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint ptFrom, QPoint ptTo)
    {
        QTest::mouseMove(Pane().viewport(), ptFrom);
        QTest::mousePress(Pane().viewport(), button, modifiers, ptFrom);
        QTest::mouseMove(Pane().viewport(), ptTo);
        QTest::mouseRelease(Pane().viewport(), button, modifiers, ptTo);
    }
    QString Text() { return TextPane().toPlainText(); }
    std::uint16_t Code(int i) { return Frame().m_resultCtrls[static_cast<std::size_t>(i)]->GetCode(); }
    const QString& Tip(int i) { return Frame().m_tips[static_cast<std::size_t>(i)]; }
    // The ten controls show 0x…00 + k, nearest first.
    void ExpectBar(std::uint16_t wBase, const char* pszWhat)
    {
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Code(i), wBase + i) << pszWhat << ", slot " << i;
    }

    CTempProfile m_profile;
    CMessageRecorder m_messages;
    std::unique_ptr<CPaneApp> m_pApp;
};

const QChar kSimplified(kSimplifiedBase);
const QChar kTraditional(kTraditionalBase);

TEST_F(PageRecognizeTest, ThePageGoesInAtTheCursorAsOneUndoStepWithItsBreaks)
{
    // Two full lines, a short one that ends the paragraph, and one more line.
    Load(BoxPage({6, 6, 3, 6}));
    for (bool bKeepLineBreaks : {true, false})
    {
        CGlyraView::SetKeepLineBreaks(bKeepLineBreaks);
        TextPane().setPlainText(QStringLiteral("AB"));
        Doc().SetModifiedFlag(false);
        PlaceCursor(1);
        Command(ID_RECOGNIZE_PAGE);

        const QString strLine(6, kSimplified);
        // Chinese lines of one paragraph are joined with nothing between them.
        const QString strBreak = bKeepLineBreaks ? QString(QChar(QChar::LineSeparator)) : QString();
        const QString strExpected = QStringLiteral("A") + strLine + strBreak + strLine + strBreak +
                                    QString(3, kSimplified) + QChar(QChar::ParagraphSeparator) + strLine +
                                    QStringLiteral("B");
        // The raw text keeps line separators and paragraph ends apart.
        const QString strShown = TextPane().document()->toRawText();
        EXPECT_EQ(strShown, strExpected) << "keep " << bKeepLineBreaks;
        EXPECT_EQ(TextPane().document()->blockCount(), 2);
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(TextPane().textCursor().position(), 1 + 6 + 6 + 3 + 1 + 6 + (bKeepLineBreaks ? 2 : 0))
            << "the caret ends after the text";
        EXPECT_TRUE(m_messages.Messages().empty());

        TextPane().undo();
        EXPECT_EQ(Text(), QStringLiteral("AB")) << "one undo step takes the whole page back";
    }
}

TEST_F(PageRecognizeTest, TwoCharactersSideBySideAreOneLine)
{
    // Each alone in its column, they could be vertical writing; a row is read as a line.
    Load(BoxPage({2}));
    Command(ID_RECOGNIZE_PAGE);
    EXPECT_EQ(TextPane().document()->toRawText(), QString(2, kSimplified));
}

TEST_F(PageRecognizeTest, ASelectionReplacedByThePageAndTheMaskInForceIsUsed)
{
    Load(BoxPage({4}));
    TextPane().setPlainText(QStringLiteral("xyz"));
    PlaceCursor(1, 1);
    Command(ID_CHARSET_TRADITIONAL);
    Command(ID_RECOGNIZE_PAGE);
    EXPECT_EQ(Text(), QStringLiteral("x") + QString(4, kTraditional) + QStringLiteral("z"));
}

TEST_F(PageRecognizeTest, AOneBitPageIsReadWithTheBlackAndWhiteModelAndAClickWithTheMainOne)
{
    const QChar kBilevel(0x767E);
    ASSERT_TRUE(m_pApp->LoadBilevelModel(kBilevel.unicode()));
    Load(BoxPage({3}));
    Command(ID_RECOGNIZE_PAGE);
    EXPECT_EQ(Text(), QString(3, kBilevel));
    PlaceCursor(1);
    EXPECT_EQ(Code(0), kBilevel.unicode()) << "the character remembers the candidates it was read with";

    ClickFirstCharacter();
    ExpectBar(kSimplifiedBase, "a click");

    // A page of hairlines is read with its model of thin strokes.
    const QChar kThin(0x4E00);
    ASSERT_TRUE(m_pApp->LoadThinModel(kThin.unicode()));
    TextPane().clear();
    Load(BoxPage({3}, 320, 260, true));
    Command(ID_RECOGNIZE_PAGE);
    // The layout cuts the hairlines into cells of its own; every one reads as the model's.
    QString strRead = Text();
    strRead.remove(QLatin1Char('\n')).remove(QChar::LineSeparator).remove(QChar::ParagraphSeparator);
    EXPECT_FALSE(strRead.isEmpty());
    EXPECT_EQ(strRead, QString(strRead.size(), kThin));
    Load(BoxPage({3}));
    TextPane().clear();
    Command(ID_RECOGNIZE_PAGE);
    EXPECT_EQ(Text(), QString(3, kBilevel)) << "solid strokes are not thin";
}

TEST_F(PageRecognizeTest, TheClickRankingStaysWhatTheDigitsInsertAfterAPageIsRead)
{
    Load(BoxPage({5}));
    ClickFirstCharacter(); // mask 1: 0x4E00 + k
    Command(ID_CHARSET_TRADITIONAL);
    Command(ID_RECOGNIZE_PAGE); // mask 2: the page reads 0x5000
    ExpectBar(kSimplifiedBase, "after the page");
    EXPECT_EQ(Tip(2), QStringLiteral("300.000"));
    // The caret was not moved by the user: the digits insert from the click's ranking.
    Key(Qt::Key_2);
    EXPECT_EQ(Text(), QString(5, kTraditional) + QChar(kSimplifiedBase + 2));
}

TEST_F(PageRecognizeTest, TheCharacterUnderTheCursorShowsAndTakesItsRememberedCandidates)
{
    Load(BoxPage({5}));
    ClickFirstCharacter();
    Command(ID_CHARSET_TRADITIONAL);
    Command(ID_RECOGNIZE_PAGE);
    Command(ID_CHARSET_SIMPLIFIED);
    Doc().SetModifiedFlag(false);

    // The caret before the third character: its candidates, with their distances.
    PlaceCursor(2);
    ExpectBar(kTraditionalBase, "cursor on a recognized character");
    EXPECT_EQ(Tip(0), QStringLiteral("150.000"));
    EXPECT_EQ(Tip(9), QStringLiteral("1050.000"));

    Key(Qt::Key_3);
    const QString strAfterKey = QString(2, kTraditional) + QChar(kTraditionalBase + 3) + QString(2, kTraditional);
    EXPECT_EQ(Text(), strAfterKey) << "the character is replaced, nothing inserted";
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(TextPane().textCursor().position(), 2) << "the cursor stays on it";
    ExpectBar(kTraditionalBase, "the new character keeps the memory");

    // A click on a result control replaces it again, from the same memory.
    QTest::mouseClick(Frame().m_resultCtrls[7], Qt::LeftButton);
    EXPECT_EQ(Text(), QString(2, kTraditional) + QChar(kTraditionalBase + 7) + QString(2, kTraditional));
    TextPane().undo();
    EXPECT_EQ(Text(), strAfterKey) << "each replacement is one undo step";

    // A click recognizes under mask 1: its ranking takes the bar and the digits insert again.
    ClickFirstCharacter();
    ExpectBar(kSimplifiedBase, "after a click");
    Key(Qt::Key_1);
    EXPECT_EQ(Text().size(), 6);
    EXPECT_TRUE(Text().contains(QChar(kSimplifiedBase + 1)));
}

struct CursorCase
{
    const char* pszName;
    int nPos;
    int nLength;
    bool bRemembered; // the bar shows the character's candidates
    int nReplaced;    // the position a digit replaces, or -1 when it inserts
};

class PageCursorTest : public PageRecognizeTest, public testing::WithParamInterface<CursorCase>
{
};

TEST_P(PageCursorTest, WhichCharacterTheCursorStandsOn)
{
    const CursorCase& c = GetParam();
    Load(BoxPage({3}));
    TextPane().setPlainText(QStringLiteral("ab"));
    PlaceCursor(1);
    Command(ID_CHARSET_TRADITIONAL);
    Command(ID_RECOGNIZE_PAGE); // "a" + three recognized + "b"
    Command(ID_CHARSET_SIMPLIFIED);
    ClickFirstCharacter(); // the click's ranking: 0x4E00 + k
    // The user moves the cursor after the click (from wherever it was).
    PlaceCursor(0);
    PlaceCursor(c.nPos, c.nLength);
    ExpectBar(c.bRemembered ? kTraditionalBase : kSimplifiedBase, c.pszName);
    Key(Qt::Key_4);
    QString strExpected = QStringLiteral("a") + QString(3, kTraditional) + QStringLiteral("b");
    if (c.nReplaced >= 0)
        strExpected[c.nReplaced] = QChar(kTraditionalBase + 4);
    else
    {
        strExpected.remove(std::min(c.nPos, c.nPos + c.nLength), std::abs(c.nLength));
        strExpected.insert(std::min(c.nPos, c.nPos + c.nLength), QChar(kSimplifiedBase + 4));
    }
    EXPECT_EQ(Text(), strExpected);
}

const CursorCase kCursorCases[] = {
    {"CaretBeforeARecognizedOne", 2, 0, true, 2},
    {"CaretAfterTheLastRecognizedOne", 4, 0, true, 3},
    {"CaretBeforeTheFirstRecognizedOne", 1, 0, true, 1},
    {"CaretBetweenTypedOnes", 0, 0, false, -1},
    {"CaretAtTheEnd", 5, 0, false, -1},
    {"OneRecognizedSelected", 3, 1, true, 3},
    {"OneSelectedBackwards", 3, -1, true, 2},
    {"TwoSelected", 2, 2, false, -1},
    {"ATypedOneSelected", 4, 1, false, -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, PageCursorTest, testing::ValuesIn(kCursorCases),
                         [](const testing::TestParamInfo<CursorCase>& info) { return info.param.pszName; });

TEST_F(PageRecognizeTest, TextTypedAfterARecognizedCharacterRemembersNothing)
{
    Load(BoxPage({3}));
    Command(ID_RECOGNIZE_PAGE);
    PlaceCursor(3);
    TextPane().setFocus();
    // The same character, typed (as an input method would hand it over).
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(kSimplified));
    QApplication::sendEvent(&TextPane(), &press);
    ASSERT_EQ(Text(), QString(4, kSimplified));
    // The caret is at the end, after the typed one; select it alone.
    PlaceCursor(3, 1);
    int nPos = -1;
    CRememberedCandidates candidates;
    EXPECT_FALSE(TextPane().FindRememberedChar(nPos, candidates)) << "typed, not recognized";
    PlaceCursor(1, 1);
    EXPECT_TRUE(TextPane().FindRememberedChar(nPos, candidates));
    EXPECT_EQ(nPos, 1);
    EXPECT_EQ(candidates.nCount, 10);
}

TEST_F(PageRecognizeTest, MovingOffTheRecognizedTextBringsBackTheClickRanking)
{
    Load(BoxPage({3}));
    TextPane().setPlainText(QStringLiteral("ab"));
    PlaceCursor(1);
    Command(ID_CHARSET_TRADITIONAL);
    ClickFirstCharacter(); // 0x5000 + k
    Command(ID_CHARSET_SIMPLIFIED);
    Command(ID_RECOGNIZE_PAGE); // 0x4E00 + k remembered
    PlaceCursor(1);
    ExpectBar(kSimplifiedBase, "on the page's text");
    EXPECT_EQ(Tip(1), QStringLiteral("200.000"));
    PlaceCursor(5);
    ExpectBar(kTraditionalBase, "off it");
    EXPECT_EQ(Tip(1), QStringLiteral("250.000"));
}

TEST_F(PageRecognizeTest, AClickOnBlankPaperLeavesTheRememberedCandidatesInForce)
{
    Load(BoxPage({3}));
    ClickFirstCharacter();
    Command(ID_CHARSET_TRADITIONAL);
    Command(ID_RECOGNIZE_PAGE);
    PlaceCursor(1);
    ExpectBar(kTraditionalBase, "on the page's text");
    // Back to the image pane by a click that recognizes nothing.
    const QPoint ptPaper(250, 200);
    QTest::mouseMove(Pane().viewport(), ptPaper);
    QTest::mouseClick(Pane().viewport(), Qt::LeftButton, Qt::NoModifier, ptPaper);
    ExpectBar(kTraditionalBase, "after a click on paper");
    Key(Qt::Key_6);
    EXPECT_EQ(Text(), QString(kTraditional) + QChar(kTraditionalBase + 6) + kTraditional);
}

TEST_F(PageRecognizeTest, ANewDocumentBringsBackTheClickRanking)
{
    Load(BoxPage({3}));
    Command(ID_CHARSET_TRADITIONAL);
    ClickFirstCharacter(); // 0x5000 + k
    Command(ID_CHARSET_SIMPLIFIED);
    Command(ID_RECOGNIZE_PAGE);
    PlaceCursor(1);
    ExpectBar(kSimplifiedBase, "on the page's text");
    Doc().SetModifiedFlag(false);
    m_pApp->GetDocManager()->OnFileNew();
    EXPECT_EQ(Text(), QString());
    ExpectBar(kTraditionalBase, "in the new document");
    Key(Qt::Key_1);
    EXPECT_EQ(Text(), QString(QChar(kTraditionalBase + 1)));
}

TEST_F(PageRecognizeTest, ASelectionIsDraggedWithTheRightButtonOrShiftAndDrawn)
{
    Load(BoxPage({6, 6}));
    Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    EXPECT_FALSE(Update(ID_RECOGNIZE_SELECTION).IsEnabled()) << "nothing selected yet";
    EXPECT_TRUE(Update(ID_RECOGNIZE_PAGE).IsEnabled());

    Drag(Qt::RightButton, Qt::NoModifier, QPoint(90, 70), QPoint(10, 10));
    EXPECT_EQ(Pane().GetSelection(), QRect(QPoint(10, 10), QPoint(90, 70)));
    EXPECT_TRUE(Update(ID_RECOGNIZE_SELECTION).IsEnabled());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Code(i), 0) << "a drag recognizes nothing";

    // The selection is washed over the page: a paper pixel inside it is no longer white.
    const QImage shot = Pane().viewport()->grab().toImage();
    EXPECT_NE(shot.pixelColor(50, 16).rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixelColor(200, 150).rgb() & 0xFFFFFF, 0xFFFFFFu);

    // A plain click keeps both its meaning and the selection.
    ClickFirstCharacter();
    EXPECT_EQ(Code(0), kSimplifiedBase);
    EXPECT_EQ(Pane().GetSelection(), QRect(QPoint(10, 10), QPoint(90, 70)));

    Drag(Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 60), QPoint(500, 110));
    EXPECT_EQ(Pane().GetSelection(), QRect(QPoint(5, 60), QPoint(319, 110))) << "clipped to the image";

    // A press without a drag leaves no selection.
    Drag(Qt::RightButton, Qt::NoModifier, QPoint(40, 40), QPoint(40, 40));
    EXPECT_TRUE(Pane().GetSelection().isEmpty());
    EXPECT_FALSE(Update(ID_RECOGNIZE_SELECTION).IsEnabled());
}

TEST_F(PageRecognizeTest, RecognizeSelectionReadsOnlyTheBlock)
{
    Load(BoxPage({6, 6, 6}));
    // The second line's first three characters.
    Drag(Qt::RightButton, Qt::NoModifier, QPoint(kMargin - 4, kMargin + kLinePitch - 4),
         QPoint(kMargin + 3 * kPitch - 6, kMargin + kLinePitch + kGlyph + 4));
    Command(ID_RECOGNIZE_SELECTION);
    EXPECT_EQ(Text(), QString(3, kSimplified));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PageRecognizeTest, ANewImageDropsTheSelection)
{
    Load(BoxPage({6}));
    Drag(Qt::RightButton, Qt::NoModifier, QPoint(10, 10), QPoint(90, 70));
    ASSERT_FALSE(Pane().GetSelection().isEmpty());
    Doc().OnReloadImage();
    EXPECT_TRUE(Pane().GetSelection().isEmpty());
    Command(ID_RECOGNIZE_SELECTION);
    EXPECT_EQ(Text(), QString());
}

TEST_F(PageRecognizeTest, BlankPagesAndBlocksAreReportedAndChangeNothing)
{
    Load(BoxPage({}));
    TextPane().setPlainText(QStringLiteral("keep"));
    Doc().SetModifiedFlag(false);
    Command(ID_RECOGNIZE_PAGE);
    Command(ID_FIT_SQUARE);
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    EXPECT_EQ(m_messages.Messages()[0].strText, QStringLiteral("No characters were found in the page."));
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    Drag(Qt::RightButton, Qt::NoModifier, QPoint(10, 10), QPoint(90, 70));
    Command(ID_RECOGNIZE_SELECTION);
    ASSERT_EQ(m_messages.Messages().size(), 3u);
    EXPECT_EQ(m_messages.Messages()[2].strText, QStringLiteral("No characters were found in the selection."));
    EXPECT_EQ(Text(), QStringLiteral("keep"));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Pane().GetSquareSize(), 32);
}

TEST_F(PageRecognizeTest, ASetTheModelLacksIsReportedAndInsertsNothing)
{
    // A model of simplified characters alone, read under the traditional set.
    m_pApp.reset();
    m_pApp = std::make_unique<CPaneApp>(12, 0);
    Frame().resize(800, 500);
    Load(BoxPage({4, 4}));
    TextPane().setPlainText(QStringLiteral("keep"));
    Doc().SetModifiedFlag(false);
    Command(ID_CHARSET_TRADITIONAL);
    for (int nId : {ID_RECOGNIZE_PAGE, ID_RECOGNIZE_SELECTION})
    {
        if (nId == ID_RECOGNIZE_SELECTION)
            Drag(Qt::RightButton, Qt::NoModifier, QPoint(10, 10), QPoint(90, 70));
        Command(nId);
    }
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    for (const auto& message : m_messages.Messages())
    {
        EXPECT_EQ(message.strText, QStringLiteral("The recognition model holds no character of the selected "
                                                  "character set. Choose another in the Character Set menu."));
        EXPECT_EQ(message.nType, MB_ICONHAND);
    }
    EXPECT_EQ(Text(), QStringLiteral("keep"));
    EXPECT_FALSE(Doc().IsModified());
    // Under the set it has, the page is read.
    Command(ID_CHARSET_SIMPLIFIED);
    Command(ID_RECOGNIZE_PAGE);
    EXPECT_TRUE(Text().contains(QString(4, kSimplified))) << Text().toStdString();
}

TEST_F(PageRecognizeTest, WithoutAnImageTheCommandsAreGreyed)
{
    EXPECT_FALSE(Update(ID_RECOGNIZE_PAGE).IsEnabled());
    EXPECT_FALSE(Update(ID_RECOGNIZE_SELECTION).IsEnabled());
    EXPECT_FALSE(Update(ID_FIT_SQUARE).IsEnabled());
    Command(ID_RECOGNIZE_PAGE);
    EXPECT_EQ(Text(), QString());
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PageRecognizeTest, UnreadableDepthsAreReportedAsAClickReportsThem)
{
    CBmpBuilder nibbles(64, 64, 4);
    std::vector<std::uint32_t> colors(16, 0xFFFFFF);
    colors[0] = 0;
    nibbles.Colors(colors);
    PasteThroughClipboard(Doc(), nibbles);
    Command(ID_RECOGNIZE_PAGE);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, QStringLiteral("Unsupported resolution"));
    EXPECT_EQ(Text(), QString());
}

struct PitchCase
{
    const char* pszName;
    int nStartSide;
};

class FitSquareTest : public PageRecognizeTest, public testing::WithParamInterface<PitchCase>
{
};

TEST_P(FitSquareTest, TheSquareTakesThePitchOfThePage)
{
    Load(BoxPage({6, 6, 6}));
    Pane().ResizeSquare(GetParam().nStartSide - Pane().GetSquareSize());
    Command(ID_FIT_SQUARE);
    EXPECT_NEAR(Pane().GetSquareSize(), kPitch, 2);
    EXPECT_TRUE(m_messages.Messages().empty());
}

const PitchCase kPitchCases[] = {{"FromSmaller", 10}, {"FromLarger", 90}};
INSTANTIATE_TEST_SUITE_P(Cases, FitSquareTest, testing::ValuesIn(kPitchCases),
                         [](const testing::TestParamInfo<PitchCase>& info) { return info.param.pszName; });

TEST_F(PageRecognizeTest, TheSelectionsPitchWinsOverThePages)
{
    // Large characters above, small below: the selection holds only the small ones.
    CBmpBuilder bmp(400, 300, 1);
    bmp.Colors({0x000000, 0xFFFFFF}).Fill(1);
    auto box = [&](int x0, int y0, int nSide) {
        for (int y = 0; y < nSide; ++y)
            for (int x = 0; x < nSide; ++x)
                if (x < 3 || x >= nSide - 3 || y < 3 || y >= nSide - 3 || (y >= nSide / 2 - 1 && y <= nSide / 2 + 1))
                    bmp.Pixel(x0 + x, y0 + y, 0);
    };
    for (int nLine = 0; nLine < 2; ++nLine)
        for (int i = 0; i < 6; ++i)
            box(10 + i * 60, 10 + nLine * 70, 52);
    for (int nLine = 0; nLine < 3; ++nLine)
        for (int i = 0; i < 10; ++i)
            box(10 + i * 24, 160 + nLine * 30, 18);
    Load(bmp);
    Drag(Qt::RightButton, Qt::NoModifier, QPoint(2, 150), QPoint(300, 260));
    Command(ID_FIT_SQUARE);
    EXPECT_NEAR(Pane().GetSquareSize(), 24, 2);
    Drag(Qt::RightButton, Qt::NoModifier, QPoint(2, 2), QPoint(380, 140));
    Command(ID_FIT_SQUARE);
    EXPECT_NEAR(Pane().GetSquareSize(), 60, 3);
}

TEST_F(PageRecognizeTest, SavingWritesTheTextWithoutTheCandidates)
{
    Load(BoxPage({6, 3}));
    Command(ID_RECOGNIZE_PAGE);
    const QString strRecognized = Text();
    const QString strPath = m_profile.Dir().filePath(QStringLiteral("page.rtf"));
    ASSERT_TRUE(Doc().OnSaveDocument(strPath));
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    file.close();
    EXPECT_TRUE(rtf.contains("\\u19968")) << "the characters are written";
    EXPECT_EQ(rtf.count("\\u19968"), 9);

    ASSERT_TRUE(Doc().OnOpenDocument(strPath));
    EXPECT_EQ(Text(), strRecognized);
    PlaceCursor(1);
    int nPos = -1;
    CRememberedCandidates candidates;
    EXPECT_FALSE(TextPane().FindRememberedChar(nPos, candidates)) << "read text remembers nothing";
    EXPECT_TRUE(m_messages.Messages().empty());
}

} // namespace

namespace {

// What Recognize Page, Recognize Selection and Fit Square did, in the status bar.
TEST_F(PageRecognizeTest, TheStatusBarSaysWhatTheCommandsDid)
{
    Load(BoxPage({6, 6, 3}));
    const struct
    {
        int nCommand;
        bool bSelect;
        const char* pszPattern;
    } cases[] = {
        {ID_RECOGNIZE_PAGE, false, "^15 characters read in \\d+\\.\\d\\d s$"},
        {ID_FIT_SQUARE, false, "^Square fitted to (\\d+) px$"},
        {ID_RECOGNIZE_SELECTION, true, "^1 character read in \\d+\\.\\d\\d s$"},
        {ID_FIT_SQUARE, true, "^Square fitted to (\\d+) px$"},
    };
    for (const auto& c : cases)
    {
        Frame().statusBar()->clearMessage();
        if (c.bSelect)
            Drag(Qt::RightButton, Qt::NoModifier, QPoint(kMargin - 4, kMargin - 4),
                 QPoint(kMargin + kGlyph + 4, kMargin + kGlyph + 4));
        Command(c.nCommand);
        const QString strStatus = Frame().statusBar()->currentMessage();
        const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(c.pszPattern)).match(strStatus);
        ASSERT_TRUE(match.hasMatch()) << c.pszPattern << ": " << strStatus.toStdString();
        if (c.nCommand == ID_FIT_SQUARE)
        {
            EXPECT_EQ(match.captured(1).toInt(), Pane().GetSquareSize());
        }
    }

    // Nothing to read: the status bar says so too.
    Load(BoxPage({}));
    for (const auto& [nCommand, pszWhere] : {std::pair{ID_RECOGNIZE_PAGE, "page"}, std::pair{ID_FIT_SQUARE, "page"}})
    {
        Frame().statusBar()->clearMessage();
        Command(nCommand);
        EXPECT_EQ(Frame().statusBar()->currentMessage(),
                  QStringLiteral("No characters were found in the %1.").arg(QLatin1String(pszWhere)));
    }
}

} // namespace

namespace {

TEST_F(PageRecognizeTest, AShiftClickWithoutADragRecognizesTheSquare)
{
    Load(BoxPage({6, 6}));
    Drag(Qt::RightButton, Qt::NoModifier, QPoint(90, 70), QPoint(10, 10));
    const QRect rcSelected = Pane().GetSelection();
    ASSERT_FALSE(rcSelected.isEmpty());
    ASSERT_EQ(Code(0), 0);

    // Pressed and released where the square is: the click's recognition, the selection kept.
    const QPoint pt(kMargin - 2, kMargin - 2);
    Drag(Qt::LeftButton, Qt::ShiftModifier, pt, pt);
    EXPECT_EQ(Code(0), kSimplifiedBase);
    EXPECT_EQ(Pane().GetSquareCorner(), pt);
    EXPECT_EQ(Pane().GetSelection(), rcSelected);

    // Once the pointer moves it is a drag, and recognizes nothing.
    Frame().SetResultCode(0, 0);
    Drag(Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 60), QPoint(200, 110));
    EXPECT_EQ(Pane().GetSelection(), QRect(QPoint(5, 60), QPoint(200, 110)));
    EXPECT_EQ(Code(0), 0);
}

} // namespace
