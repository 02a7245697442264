// SPDX-License-Identifier: GPL-3.0-or-later
// The capture in the window: a click recognizes the square under the pane's mask and fills the
// ten result controls and their tooltips; the keys and the result controls insert a candidate.
// The model's ranking is known (see docharness.h), so every slot can be checked.
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/imageview/paneharness.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

using namespace testpane;

namespace {

// Drives a whole application window with synthetic clicks, keys and menu commands, then reads back
// the result controls, tooltips, text pane and recorded messages. Tests load a bitmap or put one
// on the clipboard, click a point in the image pane, and compare the ranking shown with the
// model's known one. The application is built on first use, so model sizes and profile settings
// have to be set before the first helper that reaches it. Messages accumulate over a test, so an
// unchanged count proves that a step was silent. The paste tests reuse this fixture and add
// control of the clipboard.
class PaneCaptureTest : public testing::Test
{
protected:
    // Builds the window on the first call and returns the same one afterwards. Pane(), Doc(),
    // Code(), Tip() and Text() all come through here, so the first of them to run fixes the
    // prototype counts; changing m_nSimplified or m_nTraditional later has no effect.
    CPaneApp& App()
    {
        if (!m_pApp)
        {
            m_pApp = std::make_unique<CPaneApp>(m_nSimplified, m_nTraditional);
            m_pApp->Frame().resize(700, 500);
        }
        return *m_pApp;
    }
    CImageView& Pane() { return App().Pane(); }
    CScriptedDoc& Doc() { return App().Doc(); }

    void Load(const CBmpBuilder& bmp, const char* pszName = "page.bmp")
    {
        LoadThroughCommand(Doc(), m_profile, bmp, pszName);
    }
    // A white 1-bit page 200 x 200 with a black block at (40, 40) … (59, 59).
    void LoadInkPage()
    {
        CBmpBuilder bmp(200, 200, 1);
        // Palette index 0 is black and 1 is white, so Fill(1) gives blank paper and the loop below
        // writes 0 for ink.
        bmp.Colors({0x000000, 0xFFFFFF}).Fill(1);
        for (int y = 40; y < 60; ++y)
            for (int x = 40; x < 60; ++x)
                bmp.Pixel(x, y, 0);
        Load(bmp);
    }
    // The pointer is moved to the point before the press, as a real mouse would be, so the pane's
    // square is already there when the button goes down.
    void Click(QPoint ptClient)
    {
        QTest::mouseMove(Pane().viewport(), ptClient);
        QTest::mouseClick(Pane().viewport(), Qt::LeftButton, Qt::NoModifier, ptClient);
    }
    // The click point becomes the top left corner of the square, so from (35, 35) it reaches over
    // the block that starts at (40, 40).
    void ClickInk() { Click(QPoint(35, 35)); }
    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&Pane(), static_cast<Qt::Key>(nKey), modifiers);
    }
    std::uint16_t Code(int i) { return App().Frame().m_resultCtrls[i]->GetCode(); }
    const QString& Tip(int i) { return App().Frame().m_tips[i]; }
    QString Text() { return App().Text().toPlainText(); }

    CTempProfile m_profile;
    CMessageRecorder m_messages;
    // Prototype counts handed to CPaneApp. Ten or more in a set fill every control; tests lower
    // them to get short or empty rankings.
    int m_nSimplified = 12;
    int m_nTraditional = 12;
    // Declared last, so it is destroyed first, while the profile and the message recorder still
    // exist.
    std::unique_ptr<CPaneApp> m_pApp;
};

TEST_F(PaneCaptureTest, AClickFillsTheTenControlsNearestFirst)
{
    LoadInkPage();
    ClickInk();
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Code(i), kSimplifiedBase + i) << "slot " << i;
        // Squared distance (i + 1)^2: one hundred times the distance.
        EXPECT_EQ(Tip(i), QString::number(100 * (i + 1)) + QStringLiteral(".000")) << "slot " << i;
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PaneCaptureTest, TheMaskInForceAtTheClickIsUsed)
{
    LoadInkPage();
    App().Frame().ExecuteCommand(ID_CHARSET_TRADITIONAL);
    ClickInk();
    EXPECT_EQ(Code(0), kTraditionalBase);
    EXPECT_EQ(Code(9), kTraditionalBase + 9);
    // The nearest traditional prototype has squared distance 2.25, whose root is 1.5, hence
    // 150.000. Simplified slot 0 would show 100.000, so the tooltip also tells which set was
    // ranked.
    EXPECT_EQ(Tip(0), QStringLiteral("150.000"));
    // Changing the mask does not recompute what is shown.
    App().Frame().ExecuteCommand(ID_CHARSET_SIMPLIFIED);
    EXPECT_EQ(Code(0), kTraditionalBase);
}

// No page is loaded here; the click itself builds the application. Codes stay 0, tooltips stay
// empty and no message appears.
TEST_F(PaneCaptureTest, BeforeAnImageAClickDoesNothing)
{
    Click(QPoint(35, 35));
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Code(i), 0);
        EXPECT_TRUE(Tip(i).isEmpty());
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PaneCaptureTest, ABlankSquareOrOneBeyondTheImageLeavesTheResults)
{
    LoadInkPage();
    ClickInk();
    Click(QPoint(120, 120)); // white paper
    Click(QPoint(250, 100)); // right of the image
    EXPECT_EQ(Code(0), kSimplifiedBase);
    // Slot 3 has squared distance 4 * 4 = 16, so the tooltip is 100 * 4. It shows that the first
    // ranking survived both later clicks.
    EXPECT_EQ(Tip(3), QStringLiteral("400.000"));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PaneCaptureTest, CompressedAndUnsupportedImagesAreReportedWithTheStopIcon)
{
    LoadInkPage();
    ClickInk();
    // An 8-bit run-length page 4 x 2: two rows of four pixels of index 0.
    std::vector<std::uint32_t> ramp;
    for (std::uint32_t i = 0; i < 256; ++i)
        ramp.push_back(i * 0x010101);
    CBmpBuilder rle(4, 2, 8);
    // SizeImage is the byte count of the pixel block. Run-length data needs it, because its length
    // does not follow from width and height.
    rle.Colors(ramp).Compression(1).PixelBlock({4, 0, 0, 0, 4, 0, 0, 1}).SizeImage(8);
    // Pasting keeps the bitmap's own encoding, so the click meets the compressed data. The load
    // command used further down turns the same page into plain 8-bit grey.
    PasteThroughClipboard(Doc(), rle);
    Click(QPoint(0, 0));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, QStringLiteral("RLE or compressed Bitmap not supported !"));
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);

    CBmpBuilder nibbles(16, 16, 4);
    std::vector<std::uint32_t> colors(16, 0xFFFFFF);
    colors[0] = 0;
    nibbles.Colors(colors);
    PasteThroughClipboard(Doc(), nibbles);
    Click(QPoint(0, 0));
    // The recorder is not emptied between the two pastes, so the second complaint is entry 1 of
    // two. The ASSERT guards the indexing that follows.
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    EXPECT_EQ(m_messages.Messages()[1].strText, QStringLiteral("Unsupported resolution"));
    EXPECT_EQ(m_messages.Messages()[1].nType, MB_ICONHAND);
    EXPECT_EQ(Code(0), kSimplifiedBase) << "the results stay";

    // Loaded from their files, the same pages are grey pages a click reads without a word.
    Load(rle, "rle.bmp");
    EXPECT_EQ(Doc().GetDib().GetBitCount(), 8);
    Load(nibbles, "nibbles.bmp");
    EXPECT_EQ(Doc().GetDib().GetBitCount(), 8);
    Click(QPoint(0, 0));
    // Still the two messages from the pasted pages: neither loading the files nor this click added
    // one.
    EXPECT_EQ(m_messages.Messages().size(), 2u);
}

TEST_F(PaneCaptureTest, KeysInsertTheCandidateOfTheirControl)
{
    LoadInkPage();
    // Keys pressed before any recognition must be ignored, although an image is already loaded.
    Key(Qt::Key_Space);
    Key(Qt::Key_7);
    EXPECT_EQ(Text(), QString()) << "nothing before a recognition";
    ClickInk();
    Key(Qt::Key_7);
    Key(Qt::Key_7, Qt::KeypadModifier);
    Key(Qt::Key_0);
    Key(Qt::Key_0, Qt::KeypadModifier);
    Key(Qt::Key_Space);
    Key(Qt::Key_9);
    const QChar c7(kSimplifiedBase + 7), c0(kSimplifiedBase), c9(kSimplifiedBase + 9);
    // Six characters for six keys: 7 from the main row and the keypad, 0 from both, Space as
    // another way to insert slot 0, then 9.
    EXPECT_EQ(Text(), QString(c7) + c7 + c0 + c0 + c0 + c9);
    EXPECT_EQ(Code(7), kSimplifiedBase + 7);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PaneCaptureTest, AShortRankingEmptiesTheControlsAfterIt)
{
    // Has to precede LoadInkPage(), which builds the application with this count.
    m_nTraditional = 3;
    LoadInkPage();
    ClickInk();
    App().Frame().ExecuteCommand(ID_CHARSET_TRADITIONAL);
    // The first click filled all ten slots from the simplified set. This one ranks only three, so
    // slots 3 to 9 must be cleared rather than keep simplified characters.
    ClickInk();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Code(i), kTraditionalBase + i);
    for (int i = 3; i < 10; ++i)
    {
        EXPECT_EQ(Code(i), 0) << "slot " << i;
        EXPECT_TRUE(Tip(i).isEmpty()) << "slot " << i;
    }
    // The array still holds the earlier ranking's entries there: they are not inserted.
    Key(Qt::Key_5);
    EXPECT_EQ(Text(), QString());
    Key(Qt::Key_2);
    EXPECT_EQ(Text(), QString(QChar(kTraditionalBase + 2)));
}

TEST_F(PaneCaptureTest, AModelOfFewerThanTenPrototypesFillsWhatItHas)
{
    m_nSimplified = 4;
    m_nTraditional = 0;
    LoadInkPage();
    ClickInk();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Code(i), kSimplifiedBase + i);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(Code(i), 0);
    Key(Qt::Key_9);
    // With four candidates, slots 0 to 3 are valid. Key 4 tests the first index past the end, key
    // 9 the last control.
    Key(Qt::Key_4);
    EXPECT_EQ(Text(), QString());
    Key(Qt::Key_3);
    EXPECT_EQ(Text(), QString(QChar(kSimplifiedBase + 3)));
    // A click on the tenth control reads no slot beyond the array.
    QTest::mouseClick(App().Frame().m_resultCtrls[9], Qt::LeftButton);
    EXPECT_EQ(Text(), QString(QChar(kSimplifiedBase + 3)));
}

TEST_F(PaneCaptureTest, AMaskWithoutPrototypesSaysSoAndLeavesTheResults)
{
    const QString strMessage = QStringLiteral("The recognition model holds no character of the selected character "
                                              "set. Choose another in the Character Set menu.");
    // Written before the application exists, so that it starts with this character set. Neither
    // the simplified nor the traditional prototypes belong to it.
    m_profile.Write("[Settings]\nCharSet=4\n");
    LoadInkPage();
    ClickInk();
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, strMessage);
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Code(i), 0);
    Key(Qt::Key_0);
    EXPECT_EQ(Text(), QString());
    // A blank square still says nothing.
    Click(QPoint(120, 120));
    // The complaint about the character set needs ink in the square; on blank paper the click ends
    // before it, so the count stays at one.
    EXPECT_EQ(m_messages.Messages().size(), 1u);
}

// Unlike a short ranking, which clears the slots it cannot fill, an empty one is refused as a
// whole: codes, tooltips and the candidates behind the keys all stay as the simplified click left
// them.
TEST_F(PaneCaptureTest, ASetTheModelLacksKeepsTheLastRankingShownAndInForce)
{
    m_nTraditional = 0;
    LoadInkPage();
    ClickInk();
    App().Frame().ExecuteCommand(ID_CHARSET_TRADITIONAL);
    ClickInk();
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Code(i), kSimplifiedBase + i) << "slot " << i;
    EXPECT_EQ(Tip(3), QStringLiteral("400.000"));
    Key(Qt::Key_2);
    EXPECT_EQ(Text(), QString(QChar(kSimplifiedBase + 2)));
}

TEST_F(PaneCaptureTest, ControlsAreEmptyAndInsertNothingBeforeARecognition)
{
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Code(i), 0);
        QTest::mouseClick(App().Frame().m_resultCtrls[i], Qt::LeftButton);
    }
    EXPECT_EQ(Text(), QString());
}

TEST_F(PaneCaptureTest, Control1004InsertsSlot3WhicheverPaneIsActive)
{
    LoadInkPage();
    ClickInk();
    Key(Qt::Key_3);
    QTest::mouseClick(App().Frame().m_resultCtrls[3], Qt::LeftButton);
    App().Frame().SetActiveView(&App().Text());
    QTest::mouseClick(App().Frame().m_resultCtrls[3], Qt::LeftButton);
    const QChar c3(kSimplifiedBase + 3);
    // One copy each from the key, the control with the image pane active, and the control with the
    // text pane active.
    EXPECT_EQ(Text(), QString(3, c3));
}

TEST_F(PaneCaptureTest, ACandidateReplacesTheWholeSelection)
{
    LoadInkPage();
    ClickInk();
    QTest::keyClicks(&App().Text(), "several");
    App().Text().selectAll();
    QTest::mouseClick(App().Frame().m_resultCtrls[2], Qt::LeftButton);
    EXPECT_EQ(Text(), QString(QChar(kSimplifiedBase + 2)));
}

} // namespace

namespace {

// The clipboard is shared by the whole process, so it is emptied before and after each test to
// keep contents from leaking into the next one.
class PanePasteTest : public PaneCaptureTest
{
protected:
    PanePasteTest() { QApplication::clipboard()->clear(); }
    ~PanePasteTest() override { QApplication::clipboard()->clear(); }
    static void OfferImage(int nWidth, int nHeight)
    {
        QImage image(nWidth, nHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QApplication::clipboard()->setImage(image);
    }
    // Asks the frame's command route for the state of Paste, as an idle update would, without
    // running the command.
    CCmdUI UpdatePaste()
    {
        CCmdUI cmdUI(ID_EDIT_PASTE);
        RouteUpdate(App().Frame().GetRoute(), cmdUI);
        return cmdUI;
    }
};

TEST_F(PanePasteTest, WithTheImagePaneActivePasteReplacesTheImageAndReloadBringsTheFileBack)
{
    LoadInkPage();
    const QString strPath = Doc().GetImagePath();
    OfferImage(77, 33);
    ASSERT_TRUE(UpdatePaste().IsEnabled());
    EXPECT_TRUE(App().Frame().ExecuteCommand(ID_EDIT_PASTE));
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 77);
    EXPECT_EQ(Pane().GetTotalSize(), QSize(77, 33));
    // A paste changes the picture but not the path, which is what lets Reload bring back the
    // 200-pixel file below.
    EXPECT_EQ(Doc().GetImagePath(), strPath);
    EXPECT_EQ(Text(), QString());
    EXPECT_TRUE(App().Frame().ExecuteCommand(ID_RELOAD_IMAGE));
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 200);
}

TEST_F(PanePasteTest, WithTheTextPaneActivePasteGoesToTheText)
{
    LoadInkPage();
    App().Frame().SetActiveView(&App().Text());
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    EXPECT_TRUE(App().Frame().ExecuteCommand(ID_EDIT_PASTE));
    EXPECT_EQ(Text(), QStringLiteral("pasted"));
    OfferImage(77, 33);
    App().Frame().ExecuteCommand(ID_EDIT_PASTE);
    // Even with a picture on the clipboard, Paste goes by the active pane, so the image keeps its
    // 200 columns instead of taking 77.
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 200);
}

// Clipboard contents that count how often they are asked what they hold.
class CCountingMimeData : public QMimeData
{
public:
    // The counter is borrowed and must outlive this object. Being reached through a pointer, it
    // can be raised from the const overrides.
    explicit CCountingMimeData(int* pnAsked) : m_pnAsked(pnAsked) {}
    bool hasFormat(const QString& strType) const override
    {
        ++*m_pnAsked;
        return QMimeData::hasFormat(strType);
    }
    QStringList formats() const override
    {
        ++*m_pnAsked;
        return QMimeData::formats();
    }

private:
    int* m_pnAsked;
};

TEST_F(PanePasteTest, TheClipboardIsAskedAfterItChangesNotAtEveryIdleUpdate)
{
    LoadInkPage();
    QAction* pPaste = App().Frame().GetAction(ID_EDIT_PASTE);
    int nAsked = 0;
    auto* pMime = new CCountingMimeData(&nAsked);
    pMime->setImageData(QImage(8, 8, QImage::Format_RGB32));
    // The clipboard takes ownership of pMime, so the test does not delete it. The setText() below
    // replaces it while nAsked is still in scope.
    QApplication::clipboard()->setMimeData(pMime);
    App().Frame().UpdateAllActions();
    EXPECT_TRUE(pPaste->isEnabled());
    const int nFirst = nAsked;
    // Guards the comparison below: had the first update asked nothing, an unchanged count would
    // prove nothing. The exact number depends on Qt, so only its growth is tested.
    EXPECT_GT(nFirst, 0);
    for (int i = 0; i < 10; ++i)
        App().Frame().UpdateAllActions();
    EXPECT_EQ(nAsked, nFirst) << "asked again with nothing changed";
    EXPECT_TRUE(pPaste->isEnabled());
    // New contents are looked at by the next idle update.
    QApplication::clipboard()->setText(QStringLiteral("just text"));
    App().Frame().UpdateAllActions();
    EXPECT_FALSE(pPaste->isEnabled());
}

TEST_F(PanePasteTest, WithoutAnImageOnTheClipboardPasteIsGreyedAndSaysSo)
{
    LoadInkPage();
    QApplication::clipboard()->setText(QStringLiteral("just text"));
    EXPECT_FALSE(UpdatePaste().IsEnabled());
    EXPECT_FALSE(App().Frame().ExecuteCommand(ID_EDIT_PASTE));
    // Calls the handler directly, since the greyed command returned false without reaching it.
    // This exercises the handler's own check and its message.
    Doc().OnPasteImage();
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, QStringLiteral("Couldn't get data from clipboard"));
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 200);
}

TEST_F(PanePasteTest, APastedPictureSurvivesLoadingAFileThatIsNoBitmap)
{
    OfferImage(64, 48);
    App().Frame().ExecuteCommand(ID_EDIT_PASTE);
    ASSERT_EQ(Doc().GetDib().GetImageSize().cx, 64);
    const QString strPath = m_profile.Dir().filePath("notes.bmp");
    ASSERT_TRUE(WriteBytes(strPath, {'n', 'o', 't', 'e', 's'}));
    CDibMessages dibMessages;
    Doc().AnswerDialog(strPath);
    Doc().OnLoadImage();
    // The lower image layer must stay silent, so that the user gets one message, the one naming
    // the file, and not two.
    EXPECT_TRUE(dibMessages.Texts().empty());
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, QStringLiteral("notes.bmp is not an image Glyra can read"));
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 64);
    EXPECT_EQ(Pane().GetTotalSize(), QSize(64, 48));
}

} // namespace
