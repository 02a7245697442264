// SPDX-License-Identifier: GPL-3.0-or-later
// The style bar: its buttons and boxes, a choice reaching the text pane's selection and
// nothing else, the boxes following the selection's font, and where the keyboard goes.
#include "document/glyradoc.h"
#include "document/glyraview.h"
#include "frame/stylebar.h"
#include "framework/docmanager.h"
#include "framework/frame.h"
#include "framework/profile.h"
#include "resources/resource.h"
#include "tests/framework/testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The image pane's stand-in: a pane of the frame that is not the text pane.
class CImagePane : public QWidget, public CView
{
public:
    // A plain QWidget has the NoFocus policy, so neither a click nor Tab would give it the
    // keyboard. StrongFocus lets this pane hold the focus as a real pane does.
    CImagePane() { setFocusPolicy(Qt::StrongFocus); }
    QWidget* GetWidget() override { return this; }
};

// A bitmap font of one glyph, in the text form FreeType reads. Its family is registered
// like any other but is not scalable, so the face box must leave it out.
const char kBitmapFontFamily[] = "Glyra Bitmap Fixture";
// FAMILY_NAME has to match kBitmapFontFamily, because the tests look the loaded font up in
// QFontDatabase by that constant.
const char kBitmapFont[] = "STARTFONT 2.1\n"
                           "FONT -glyra-Glyra Bitmap Fixture-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                           "SIZE 8 75 75\n"
                           "FONTBOUNDINGBOX 8 8 0 0\n"
                           "STARTPROPERTIES 4\n"
                           "FAMILY_NAME \"Glyra Bitmap Fixture\"\n"
                           "FOUNDRY \"glyra\"\n"
                           "FONT_ASCENT 8\n"
                           "FONT_DESCENT 0\n"
                           "ENDPROPERTIES\n"
                           "CHARS 1\n"
                           "STARTCHAR A\n"
                           "ENCODING 65\n"
                           "SWIDTH 1000 0\n"
                           "DWIDTH 8 0\n"
                           "BBX 8 8 0 0\n"
                           "BITMAP\n"
                           "18\n24\n42\n42\n7E\n42\n42\n00\n"
                           "ENDCHAR\n"
                           "ENDFONT\n";

// A family that fonts-wqy-zenhei installs (the test command installs it).
const QString kZenHei = QStringLiteral("WenQuanYi Zen Hei");

// One frame holds an image pane and a text pane on the same document, with the style bar docked
// above. gtest builds a new fixture for each test, so selection, active pane and profile start
// afresh. The tests change the selection or the active pane, call UpdateAllActions, and then read
// the boxes; or they work a box and read back the text's formats.
class StyleBarTest : public testing::Test
{
protected:
    // The panes get their document and join the frame before OnFileNew runs, so the new document
    // reaches panes already in place. The text pane is made active last, and tests that do not
    // call Activate rely on that.
    StyleBarTest()
    {
        // The face name is a global and would otherwise carry over from the test before. Once it
        // is empty, new text comes out in MS Song, which several tests expect.
        g_strFaceName.clear();
        m_pFrame = std::make_unique<CFrameWnd>();
        auto* pSplitter = new QSplitter;
        m_pImagePane = new CImagePane;
        m_pTextPane = new CGlyraView;
        pSplitter->addWidget(m_pImagePane);
        pSplitter->addWidget(m_pTextPane);
        m_pFrame->setCentralWidget(pSplitter);
        m_pImagePane->SetDocument(m_manager.GetDocument());
        m_pTextPane->SetDocument(m_manager.GetDocument());
        m_pFrame->AddView(m_pImagePane);
        m_pFrame->AddView(m_pTextPane);
        m_pBar = new CStyleBar(m_pFrame.get(), m_pFrame.get());
        m_pFrame->addToolBar(m_pBar);
        // A constructor cannot use ASSERT_TRUE, which returns from the function it stands in, so a
        // failure here is recorded and the test still runs.
        EXPECT_TRUE(m_manager.OnFileNew());
        m_pFrame->SetActiveView(m_pTextPane);
    }
    // The body runs before any member is destroyed, so both panes and the document are still alive
    // when they are parted. After that the members go in reverse order: the frame with its panes
    // first, then the manager.
    ~StyleBarTest() override
    {
        m_pImagePane->SetDocument(nullptr);
        m_pTextPane->SetDocument(nullptr);
    }

    QComboBox* FaceBox() { return m_pBar->GetFontNameCombo(); }
    QComboBox* SizeBox() { return m_pBar->GetFontSizeCombo(); }
    QTextDocument& Text() { return *m_pTextPane->document(); }

    // Shows the frame as the active window, so that focus is real.
    void ShowFrame()
    {
        // An ASSERT that fails in this helper, or in the ones below, returns from the helper
        // alone; the calling test carries on with the failure recorded. The wait for exposure
        // comes before activation because a window system may show a window some time after show()
        // returns.
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
        QApplication::setActiveWindow(m_pFrame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
    }
    // Makes pane the active one, with the keyboard focus, as a click on it would.
    void Activate(CView* pView)
    {
        // These are two separate states: the frame's active view and Qt's keyboard focus. The
        // focus part takes effect only in an active window, so tests that check hasFocus call
        // ShowFrame first.
        m_pFrame->SetActiveView(pView);
        pView->GetWidget()->setFocus(Qt::MouseFocusReason);
    }
    void TypeText(const char* pszText)
    {
        // A second call in the same test finds the document changed by the first, so the flag is
        // cleared before OnFileNew, which has to succeed. The text must also start empty, since
        // the last check compares the whole of it with pszText.
        m_manager.GetDocument()->SetModifiedFlag(false);
        ASSERT_TRUE(m_manager.OnFileNew());
        // The keys are sent straight to the pane, whichever widget has the focus, so this also
        // works in tests that do not show the frame.
        QTest::keyClicks(m_pTextPane, pszText);
        ASSERT_EQ(Text().toPlainText(), QString(pszText));
    }
    // Positions lie between characters: in "abcd", Select(1, 3) takes "bc". Select(3, 1) takes the
    // same two characters with the caret at the front, as a drag to the left would.
    void Select(int nAnchor, int nPosition)
    {
        QTextCursor cursor(&Text());
        cursor.setPosition(nAnchor);
        cursor.setPosition(nPosition, QTextCursor::KeepAnchor);
        m_pTextPane->setTextCursor(cursor);
    }
    // The format of character nIndex.
    QTextCharFormat FormatAt(int nIndex)
    {
        QTextCursor cursor(&Text());
        // With no selection, charFormat describes the character before the cursor, hence the one
        // added: FormatAt(0) puts the cursor at 1 and reads the first letter. nIndex must be less
        // than the length of the text.
        cursor.setPosition(nIndex + 1);
        return cursor.charFormat();
    }
    // A twip is a twentieth of a point, so 24 points give 480. A format that carries no size of
    // its own reads as 0.
    double TwipsAt(int nIndex) { return FormatAt(nIndex).fontPointSize() * 20; }
    // value(0) gives an empty string when the format names no family, so such a character fails
    // the comparison instead of reading past the list.
    QString FaceAt(int nIndex) { return FormatAt(nIndex).fontFamilies().toStringList().value(0); }

    // Picks strItem from the box's dropped-down list with the keyboard.
    static void ChooseWithKeyboard(QComboBox* pBox, const QString& strItem)
    {
        // findText compares the whole text and its case by default, and returns -1 for an item
        // that is not listed.
        const int nIndex = pBox->findText(strItem);
        ASSERT_GE(nIndex, 0) << strItem.toStdString();
        // showPopup is called directly here, so the focus that a click would have brought to the
        // box is set by hand. A test that finds the focus in the text afterwards thus knows that
        // it was handed back.
        pBox->setFocus(Qt::MouseFocusReason);
        pBox->showPopup();
        QAbstractItemView* pList = pBox->view();
        ASSERT_TRUE(pList->isVisible());
        // This moves only the highlight in the open list. The box's own choice changes when Return
        // accepts the row.
        pList->setCurrentIndex(pBox->model()->index(nIndex, 0));
        QTest::keyClick(pList, Qt::Key_Return);
        EXPECT_FALSE(pList->isVisible());
    }
    // Opens the box's list with a click on the box and picks strItem with a click on it.
    static void ChooseWithMouse(QComboBox* pBox, const QString& strItem)
    {
        const int nIndex = pBox->findText(strItem);
        ASSERT_GE(nIndex, 0) << strItem.toStdString();
        QTest::mouseClick(pBox, Qt::LeftButton);
        QAbstractItemView* pList = pBox->view();
        ASSERT_TRUE(pList->isVisible());
        // A list ignores a release that comes too soon after it opened (a double click).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QModelIndex item = pBox->model()->index(nIndex, 0);
        // A row below the visible part has its rectangle outside the viewport, and a click at its
        // centre would miss it. visualRect is therefore asked for after scrolling.
        pList->scrollTo(item);
        // visualRect is in the viewport's coordinates, and it is the viewport that takes the
        // list's mouse events, so the click goes there and not to the view.
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualRect(item).center());
        EXPECT_FALSE(pList->isVisible());
    }
    // Opens the list and closes it with Escape, choosing nothing.
    static void OpenAndCancel(QComboBox* pBox)
    {
        QTest::mouseClick(pBox, Qt::LeftButton);
        QAbstractItemView* pList = pBox->view();
        ASSERT_TRUE(pList->isVisible());
        QTest::keyClick(pList, Qt::Key_Escape);
        EXPECT_FALSE(pList->isVisible());
    }
    static QStringList Items(const QComboBox* pBox)
    {
        QStringList items;
        for (int i = 0; i < pBox->count(); ++i)
            items.append(pBox->itemText(i));
        return items;
    }

    // Members are built in this order and destroyed in reverse, so the temporary profile is in
    // place before the manager and the frame exist and outlives them both.
    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CDocManager m_manager{std::make_unique<CGlyraDoc>(), "RichText Files (*.rtf)|*.rtf||", ".rtf"};
    // The frame owns the widgets behind the three plain pointers below through Qt's parent links.
    // They must not be deleted separately, and they dangle once the frame is gone.
    std::unique_ptr<CFrameWnd> m_pFrame;
    CImagePane* m_pImagePane;
    CGlyraView* m_pTextPane;
    CStyleBar* m_pBar;
};

TEST_F(StyleBarTest, HoldsTheSixButtonsAndBothBoxesInOrder)
{
    EXPECT_EQ(m_pBar->objectName(), QString("Styles"));
    EXPECT_EQ(m_pBar->windowTitle(), QString("Styles"));
    QStringList order;
    for (QAction* pAction : m_pBar->actions())
    {
        // The two boxes sit in the bar as widget actions and are told apart by their default
        // widget. A button counts only if its commandId leads back through the frame to the very
        // same action; anything else becomes "?" and fails the comparison.
        auto* pWidgetAction = qobject_cast<QWidgetAction*>(pAction);
        if (pAction->isSeparator())
            order.append("-");
        else if (pWidgetAction != nullptr && pWidgetAction->defaultWidget() == FaceBox())
            order.append("face");
        else if (pWidgetAction != nullptr && pWidgetAction->defaultWidget() == SizeBox())
            order.append("size");
        else if (pAction == m_pFrame->GetAction(pAction->property("commandId").toInt()))
            order.append(QString::number(pAction->property("commandId").toInt()));
        else
            order.append("?");
    }
    // The buttons are written as bare command numbers, not as the ID_ constants used below, so
    // renumbering a command makes this line fail.
    EXPECT_EQ(order, QStringList({"2003", "2005", "2007", "-", "2009", "2010", "2011", "-", "face", "-", "size"}));

    struct CPrompt
    {
        int nId;
        const char* pszStatus;
        const char* pszTip;
    };
    const CPrompt prompts[] = {
        {ID_CHAR_BOLD, "Makes the selection bold (toggle)", "Bold"},
        {ID_CHAR_ITALIC, "Makes the selection italic (toggle)", "Italic"},
        {ID_CHAR_UNDERLINE, "Formats the selection with a continuous underline (toggle)", "Underline"},
        {ID_PARA_LEFT, "Left justifies paragraph.", "Align Left"},
        {ID_PARA_CENTER, "Centre justifies paragraph.", "Centre"},
        {ID_PARA_RIGHT, "Right justifies paragraph.", "Align Right"},
    };
    for (const CPrompt& prompt : prompts)
    {
        QAction* pAction = m_pFrame->GetAction(prompt.nId);
        EXPECT_EQ(pAction->statusTip(), QString(prompt.pszStatus)) << prompt.nId;
        EXPECT_EQ(pAction->toolTip(), QString(prompt.pszTip)) << prompt.nId;
        // An icon without an image gives a null pixmap, so this fails when a button's picture did
        // not load.
        EXPECT_FALSE(pAction->icon().pixmap(16, 15).isNull()) << prompt.nId;
    }
    EXPECT_EQ(FaceBox()->statusTip(), QString("Changes the font of the selection."));
    EXPECT_EQ(FaceBox()->toolTip(), QString("Font"));
    EXPECT_EQ(SizeBox()->statusTip(), QString("Changes the font size of the selection."));
    EXPECT_EQ(SizeBox()->toolTip(), QString("Font Size"));

    // Drop-down lists, 32 and 12 average characters wide, 16 and 14 lines long.
    EXPECT_FALSE(FaceBox()->isEditable());
    EXPECT_FALSE(SizeBox()->isEditable());
    // The face box's font measures both boxes, so the size box must have a font of the same
    // average width. With an average of 6 pixels the boxes would be 192 and 72 pixels wide.
    const int nAverage = QFontMetrics(FaceBox()->font()).averageCharWidth();
    EXPECT_EQ(FaceBox()->width(), 32 * nAverage);
    EXPECT_EQ(SizeBox()->width(), 12 * nAverage);
    EXPECT_EQ(FaceBox()->maxVisibleItems(), 16);
    EXPECT_EQ(SizeBox()->maxVisibleItems(), 14);
    EXPECT_EQ(FaceBox()->font().pointSize(), 8);
}

TEST_F(StyleBarTest, ListsDropDownSixteenAndFourteenLinesLong)
{
    ShowFrame();
    struct CCase
    {
        QComboBox* pBox;
        int nLines;
    };
    for (const CCase& c : {CCase{FaceBox(), 16}, CCase{SizeBox(), 14}})
    {
        // A list with no more rows than the limit would not show that the limit works. The face
        // box thus needs at least 17 families on the machine, while the 17 sizes are enough for a
        // limit of 14.
        ASSERT_GT(c.pBox->count(), c.nLines);
        c.pBox->showPopup();
        QAbstractItemView* pList = c.pBox->view();
        ASSERT_TRUE(pList->isVisible());
        // Whole-number division drops any part of a row left over at the bottom, so the result is
        // the number of full rows.
        EXPECT_EQ(pList->viewport()->height() / pList->sizeHintForRow(0), c.nLines);
        // Below the box, not over it.
        EXPECT_GE(pList->window()->y(), c.pBox->mapToGlobal(QPoint(0, c.pBox->height())).y() - 1);
        c.pBox->hidePopup();
    }
}

TEST_F(StyleBarTest, FaceBoxListsOnlyOutlineFamiliesSorted)
{
    const int nFontId = QFontDatabase::addApplicationFontFromData(QByteArray(kBitmapFont));
    ASSERT_NE(nFontId, -1) << "the bitmap fixture did not load";
    // These checks make sure the font is registered and is not scalable. Without them its absence
    // from the box would prove nothing.
    ASSERT_TRUE(QFontDatabase::families().contains(kBitmapFontFamily));
    ASSERT_FALSE(QFontDatabase::isSmoothlyScalable(kBitmapFontFamily));
    // The fixture's bar was filled before the bitmap font was loaded, so a second bar is built
    // while the font is registered. The font can go straight afterwards, since the checks read the
    // items that this bar took in.
    CStyleBar bar(m_pFrame.get());
    QFontDatabase::removeApplicationFont(nFontId);

    const QStringList items = Items(bar.GetFontNameCombo());
    ASSERT_FALSE(items.isEmpty());
    EXPECT_FALSE(items.contains(kBitmapFontFamily));
    EXPECT_TRUE(items.contains(kZenHei)) << "fonts-wqy-zenhei is one of the test packages";
    for (const QString& strItem : items)
        EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(strItem)) << strItem.toStdString();
    // Alphabetical without regard to case, each family once.
    for (qsizetype i = 1; i < items.size(); ++i)
    {
        // Names that differ only in case compare as equal and may stand next to each other; exact
        // repeats are caught by the count of removed duplicates below.
        EXPECT_LE(items[i - 1].compare(items[i], Qt::CaseInsensitive), 0)
            << items[i - 1].toStdString() << " before " << items[i].toStdString();
    }
    EXPECT_EQ(QStringList(items).removeDuplicates(), 0);
    // Every outline family the user could pick is there.
    for (const QString& strFamily : QFontDatabase::families())
    {
        // Private families and names longer than kMaxFaceName are not required to be listed, so
        // they are passed over here.
        if (QFontDatabase::isSmoothlyScalable(strFamily) && !QFontDatabase::isPrivateFamily(strFamily) &&
            strFamily.size() <= kMaxFaceName)
        {
            EXPECT_TRUE(items.contains(strFamily)) << strFamily.toStdString();
        }
    }
    EXPECT_EQ(bar.actions().size(), m_pBar->actions().size());
}

TEST_F(StyleBarTest, SizeBoxListsTheSeventeenSizesInTheirOrder)
{
    // The order matters beyond looks. A size that is not listed selects the first entry beginning
    // with its digits, so "10" stands for 1 point because it comes before the other entries that
    // begin with 1.
    EXPECT_EQ(Items(SizeBox()), QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28",
                                             "32", "36", "48", "72"}));
}

TEST_F(StyleBarTest, ASizeChosenFormatsOnlyTheSelectionAndBecomesTheDefault)
{
    ShowFrame();
    struct CCase
    {
        const char* pszItem;
        int nTwips;
    };
    const CCase cases[] = {{"12", 240}, {"8", 160}, {"72", 1440}};
    for (const CCase& c : cases)
    {
        // This has to come before TypeText. The previous case left its size in the profile as the
        // default, so after "12" the new text would start at 240 twips and the checks for 480 on
        // the outer letters would fail.
        m_profile.Write(QByteArray()); // each case starts from the 24-point default
        TypeText("abcd");
        Activate(m_pTextPane);
        Select(1, 3);
        ChooseWithKeyboard(SizeBox(), c.pszItem);
        EXPECT_DOUBLE_EQ(TwipsAt(0), 480) << c.pszItem;
        EXPECT_DOUBLE_EQ(TwipsAt(1), c.nTwips) << c.pszItem;
        EXPECT_DOUBLE_EQ(TwipsAt(2), c.nTwips) << c.pszItem;
        EXPECT_DOUBLE_EQ(TwipsAt(3), 480) << c.pszItem;
        // The fallback of -7 is a height no case uses, so an entry that was not written cannot
        // pass for a right one.
        EXPECT_EQ(GetProfileInt("Font", "Height", -7), c.nTwips) << c.pszItem;
        EXPECT_EQ(Text().toPlainText(), QString("abcd"));
        EXPECT_TRUE(m_pTextPane->hasFocus()) << c.pszItem;
    }
}

TEST_F(StyleBarTest, AFaceChosenWithTheMouseFormatsOnlyTheSelection)
{
    ShowFrame();
    ASSERT_GE(FaceBox()->findText(kZenHei), 0);
    TypeText("abcd");
    Activate(m_pTextPane);
    // The selection runs backwards, from 3 to 1, so the face has to reach the same two letters
    // whichever end the caret is at.
    Select(3, 1);
    ChooseWithMouse(FaceBox(), kZenHei);
    EXPECT_EQ(FaceAt(0), QString("MS Song"));
    EXPECT_EQ(FaceAt(1), kZenHei);
    EXPECT_EQ(FaceAt(2), kZenHei);
    EXPECT_EQ(FaceAt(3), QString("MS Song"));
    EXPECT_EQ(GetProfileString("Font", "FaceName", "none"), kZenHei);
    EXPECT_EQ(g_strFaceName, kZenHei);
    // Typing goes to the text at once.
    EXPECT_TRUE(m_pTextPane->hasFocus());
    // The key goes to whatever widget has the focus, not to the pane by name, so a box that kept
    // the keyboard would swallow it. The "bc" still selected is replaced, and "abcd" becomes
    // "axd".
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(Text().toPlainText(), QString("axd"));
}

TEST_F(StyleBarTest, AChoiceWithTheImagePaneActiveChangesNothing)
{
    ShowFrame();
    TypeText("abcd");
    Select(1, 3);
    // The flag, the undo count and the profile are recorded after the typing and selecting, so any
    // difference later on comes from the two choices.
    m_manager.GetDocument()->SetModifiedFlag(false);
    const int nUndoSteps = Text().availableUndoSteps();
    const QByteArray profile = m_profile.Contents();
    // The text pane keeps "bc" selected while the other pane is active. A choice sent to the wrong
    // pane would therefore have letters to change and would show in the checks below.
    Activate(m_pImagePane);
    ChooseWithKeyboard(SizeBox(), "12");
    ChooseWithMouse(FaceBox(), kZenHei);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ(TwipsAt(i), 480) << i;
        EXPECT_EQ(FaceAt(i), QString("MS Song")) << i;
    }
    EXPECT_EQ(m_profile.Contents(), profile);
    EXPECT_EQ(Text().availableUndoSteps(), nUndoSteps);
    EXPECT_FALSE(m_manager.GetDocument()->IsModified());
    EXPECT_EQ(g_strFaceName, QString("MS Song"));
    EXPECT_TRUE(m_pImagePane->hasFocus());
}

TEST_F(StyleBarTest, SizeBoxFollowsTheSelectionInWholePoints)
{
    struct CCase
    {
        int nTwips;
        const char* pszShown; // "" for no selection in the box
    };
    // The height is cut down to whole points, and the first entry beginning with those digits is
    // selected: 230 / 20 is 11, which finds "11", while 140 / 20 is 7, which finds "72". If no
    // entry begins that way, the box is cleared.
    const CCase cases[] = {
        {480, "24"}, {230, "11"},                        // 11.5 points
        {260, ""},                                       // 13 points: no size begins with 13
        {20, "10"},                                      // 1 point: the first size beginning with 1
        {140, "72"},                                     // 7 points
        {160, "8"},  {1440, "72"}, {30, "10"}, {10, ""}, // half a point: no size begins with 0
    };
    TypeText("abcd");
    for (const CCase& c : cases)
    {
        // Start from a size other than the expected one.
        Select(0, 4);
        // 320 twips are 16 points, which no case expects. The ASSERT below confirms the different
        // start, so a box that does not follow the selection cannot pass by already showing the
        // right entry.
        m_pTextPane->SetFontHeight(320);
        m_pFrame->UpdateAllActions();
        ASSERT_NE(SizeBox()->currentText(), QString(c.pszShown)) << c.nTwips;
        m_pTextPane->SetFontHeight(c.nTwips);
        Select(1, 3);
        m_pFrame->UpdateAllActions();
        EXPECT_EQ(SizeBox()->currentText(), QString(c.pszShown)) << c.nTwips;
        // An empty current text could also come from a blank entry, so the index is checked to be
        // -1 exactly when nothing should be shown.
        EXPECT_EQ(SizeBox()->currentIndex() == -1, c.pszShown[0] == '\0') << c.nTwips;
    }
}

TEST_F(StyleBarTest, MixedSelectionsClearBothBoxes)
{
    TypeText("abcd");
    Select(0, 4);
    m_pTextPane->SetFaceName(kZenHei);
    Select(2, 4);
    m_pTextPane->SetFontHeight(240);
    // By now "ab" has 24 points and "cd" has 12, all in one face. Reading the uniform "ab" first
    // shows that both boxes were filled, so the empty ones further on really were cleared.
    Select(0, 2);
    m_pFrame->UpdateAllActions();
    ASSERT_EQ(FaceBox()->currentText(), kZenHei);
    ASSERT_EQ(SizeBox()->currentText(), QString("24"));
    // Two sizes, one face.
    Select(1, 3);
    m_pFrame->UpdateAllActions();
    EXPECT_EQ(SizeBox()->currentIndex(), -1);
    EXPECT_EQ(FaceBox()->currentText(), kZenHei);
    // Two faces as well.
    Select(2, 4);
    // Only "cd" gets the other face, so "bc" now spans two faces as well as two sizes.
    m_pTextPane->SetFaceName("Glyra No Such Face");
    Select(1, 3);
    m_pFrame->UpdateAllActions();
    EXPECT_EQ(FaceBox()->currentIndex(), -1);
    EXPECT_EQ(SizeBox()->currentIndex(), -1);
}

TEST_F(StyleBarTest, FaceBoxFollowsTheSelectionByNameOrItsBeginning)
{
    ASSERT_GE(FaceBox()->findText(kZenHei), 0);
    struct CCase
    {
        QString strFace;
        QString strShown; // empty for no selection in the box
    };
    // A name in the text need not be installed. The box takes the first entry that begins with it,
    // whatever the case, so "wenquanyi zen" finds the full name. The bitmap family is not loaded
    // in this test and simply serves as an unlisted name.
    const CCase cases[] = {
        {kZenHei, kZenHei},
        // Not a family, but the beginning of listed ones, in any case: the first in the list.
        {"wenquanyi zen", kZenHei},
        {"WENQUANYI ZEN HEI", kZenHei},
        // Neither a family nor the beginning of one.
        {"Glyra No Such Face", ""},
        {kBitmapFontFamily, ""},
    };
    TypeText("abcd");
    for (const CCase& c : cases)
    {
        Select(0, 4);
        // The start is the first entry, or the second when the first is the one expected, so that
        // the box has to move for the case to pass.
        m_pTextPane->SetFaceName(FaceBox()->itemText(0) == c.strShown ? FaceBox()->itemText(1)
                                                                      : FaceBox()->itemText(0));
        m_pFrame->UpdateAllActions();
        ASSERT_NE(FaceBox()->currentText(), c.strShown) << c.strFace.toStdString();
        m_pTextPane->SetFaceName(c.strFace);
        m_pFrame->UpdateAllActions();
        EXPECT_EQ(FaceBox()->currentText(), c.strShown) << c.strFace.toStdString();
        EXPECT_EQ(FaceBox()->currentIndex() == -1, c.strShown.isEmpty()) << c.strFace.toStdString();
    }
}

TEST_F(StyleBarTest, ABoxInUseIsNotChangedUnderTheUsersHands)
{
    ShowFrame();
    ASSERT_GE(FaceBox()->count(), 2);
    const QString strFirst = FaceBox()->itemText(0);
    const QString strSecond = FaceBox()->itemText(1);
    enum class EUse
    {
        FaceFocus,
        SizeFocus,
        FaceListOpen,
        SizeListOpen
    };
    for (const EUse use : {EUse::FaceFocus, EUse::SizeFocus, EUse::FaceListOpen, EUse::SizeListOpen})
    {
        TypeText("abcd");
        // "ab" gets the first face at 24 points and "cd" the second at 12, so moving the selection
        // from one half to the other would change both boxes if they were free to follow.
        Select(0, 2);
        m_pTextPane->SetFaceName(strFirst);
        m_pTextPane->SetFontHeight(480);
        Select(2, 4);
        m_pTextPane->SetFaceName(strSecond);
        m_pTextPane->SetFontHeight(240);
        Activate(m_pTextPane);
        Select(0, 2);
        m_pFrame->UpdateAllActions();
        ASSERT_EQ(FaceBox()->currentText(), strFirst);
        ASSERT_EQ(SizeBox()->currentText(), QString("24"));

        QComboBox* pBox = (use == EUse::FaceFocus || use == EUse::FaceListOpen) ? FaceBox() : SizeBox();
        if (use == EUse::FaceFocus || use == EUse::SizeFocus)
        {
            pBox->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(pBox->hasFocus());
        }
        else
        {
            // The list is opened without giving the box the focus first, so an open list has to
            // count as use in its own right.
            pBox->showPopup();
            ASSERT_TRUE(pBox->view()->isVisible());
        }
        Select(2, 4);
        m_pFrame->UpdateAllActions();
        // Both boxes must keep their entries, including the one the user is not working in.
        EXPECT_EQ(FaceBox()->currentText(), strFirst) << static_cast<int>(use);
        EXPECT_EQ(SizeBox()->currentText(), QString("24")) << static_cast<int>(use);

        // Back in the text, the boxes follow again.
        pBox->hidePopup();
        // Closing the list is not enough for the cases where a box has the focus: hidePopup does
        // nothing there, and it is this call that moves the keyboard out of the box.
        Activate(m_pTextPane);
        m_pFrame->UpdateAllActions();
        EXPECT_EQ(FaceBox()->currentText(), strSecond) << static_cast<int>(use);
        EXPECT_EQ(SizeBox()->currentText(), QString("12")) << static_cast<int>(use);
    }
}

TEST_F(StyleBarTest, AClosedListGivesTheKeyboardBackToTheActivePane)
{
    ShowFrame();
    struct CCase
    {
        bool bTextPane;
        bool bSizeBox;
    };
    const CCase cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const CCase& c : cases)
    {
        // The two pane classes are not related by inheritance, so the conditional needs one side
        // cast to CView* before the other can convert to it.
        CView* pPane = c.bTextPane ? static_cast<CView*>(m_pTextPane) : m_pImagePane;
        Activate(pPane);
        QComboBox* pBox = c.bSizeBox ? SizeBox() : FaceBox();
        OpenAndCancel(pBox);
        EXPECT_EQ(QApplication::focusWidget(), pPane->GetWidget()) << c.bTextPane << c.bSizeBox;
        // Using a box moves the focus for a while but must not change the active view, since that
        // view is where the keyboard has to return.
        EXPECT_EQ(m_pFrame->GetActiveView(), pPane) << c.bTextPane << c.bSizeBox;
    }
}

TEST_F(StyleBarTest, BoxesShowNothingWhileTheImagePaneIsActive)
{
    TypeText("ab");
    m_pFrame->UpdateAllActions();
    ASSERT_EQ(SizeBox()->currentText(), QString("24"));
    // Only the active view changes here. The frame is not shown in this test, so the result does
    // not rest on keyboard focus.
    m_pFrame->SetActiveView(m_pImagePane);
    m_pFrame->UpdateAllActions();
    EXPECT_EQ(FaceBox()->currentIndex(), -1);
    EXPECT_EQ(SizeBox()->currentIndex(), -1);
    m_pFrame->SetActiveView(m_pTextPane);
    m_pFrame->UpdateAllActions();
    EXPECT_EQ(SizeBox()->currentText(), QString("24"));
}

TEST_F(StyleBarTest, ButtonsRunTheTextPanesCommandsAndShowTheirState)
{
    ShowFrame();
    TypeText("abcd");
    Activate(m_pTextPane);
    Select(0, 2);
    QAction* pBold = m_pFrame->GetAction(ID_CHAR_BOLD);
    // For an ordinary action the tool bar makes a QToolButton itself, and widgetForAction returns
    // it. The cast gives null for any other widget or for an action that is not in the bar.
    auto* pButton = qobject_cast<QToolButton*>(m_pBar->widgetForAction(pBold));
    ASSERT_NE(pButton, nullptr);
    m_pFrame->UpdateAllActions();
    ASSERT_TRUE(pButton->isEnabled());
    EXPECT_FALSE(pButton->isChecked());
    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_GE(FormatAt(0).fontWeight(), QFont::Bold);
    EXPECT_GE(FormatAt(1).fontWeight(), QFont::Bold);
    EXPECT_LT(FormatAt(2).fontWeight(), QFont::Bold);
    m_pFrame->UpdateAllActions();
    EXPECT_TRUE(pButton->isChecked());
    // Equal cache keys mean that the button shows the action's own icon. The mixed state gives the
    // button a different icon, so the keys tell the two looks apart.
    EXPECT_EQ(pButton->icon().cacheKey(), pBold->icon().cacheKey());
    // Partly bold: greyed but live, unchecked; wholly bold again: the plain checked look.
    Select(0, 4);
    m_pFrame->UpdateAllActions();
    EXPECT_EQ(pBold->property("checkState").toInt(), CHECK_INDETERMINATE);
    EXPECT_TRUE(pButton->isEnabled());
    EXPECT_FALSE(pButton->isChecked());
    EXPECT_NE(pButton->icon().cacheKey(), pBold->icon().cacheKey());
    // A second update with the state unchanged must leave the mixed look in place and not put the
    // plain icon back.
    m_pFrame->UpdateAllActions();
    EXPECT_NE(pButton->icon().cacheKey(), pBold->icon().cacheKey());
    // The first letter alone is wholly bold, so the button has to leave the mixed look, take the
    // action's icon again and be checked.
    Select(0, 1);
    m_pFrame->UpdateAllActions();
    EXPECT_TRUE(pButton->isChecked());
    EXPECT_EQ(pButton->icon().cacheKey(), pBold->icon().cacheKey());
    // The image pane has no format commands: the buttons are greyed.
    m_pFrame->SetActiveView(m_pImagePane);
    m_pFrame->UpdateAllActions();
    EXPECT_FALSE(pButton->isEnabled());
    // A paragraph button is checked as well as a character one, so both groups are seen to go
    // grey.
    auto* pRight = qobject_cast<QToolButton*>(m_pBar->widgetForAction(m_pFrame->GetAction(ID_PARA_RIGHT)));
    ASSERT_NE(pRight, nullptr);
    EXPECT_FALSE(pRight->isEnabled());
}

} // namespace

namespace {

// A plain TEST without the fixture, because the frame has to be destroyed in mid-test, once for
// each box. The pane has no document.
TEST(StyleBarLifetime, AWindowClosedWithAListOpenGoesCleanly)
{
    for (const bool bSizeBox : {false, true})
    {
        auto pFrame = std::make_unique<CFrameWnd>();
        auto* pPane = new CImagePane;
        pFrame->setCentralWidget(pPane);
        pFrame->AddView(pPane);
        auto* pBar = new CStyleBar(pFrame.get(), pFrame.get());
        pFrame->addToolBar(pBar);
        pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pFrame.get()));
        QComboBox* pBox = bSizeBox ? pBar->GetFontSizeCombo() : pBar->GetFontNameCombo();
        pBox->showPopup();
        ASSERT_TRUE(pBox->view()->isVisible());
        // The open list lives in a top-level window of its own. QPointer turns null when that
        // window is destroyed, so it can be asked after the frame is gone, when a plain pointer
        // could not.
        const QPointer<QWidget> pList = pBox->view()->window();
        pFrame.reset();
        EXPECT_TRUE(pList.isNull());
    }
}

} // namespace

namespace {

TEST_F(StyleBarTest, ABoxsPromptGoesWithItsListUnlessThePointerRestsOnTheBox)
{
    m_pFrame->statusBar(); // the frame shows prompts once it has a status bar
    ShowFrame();
    for (QComboBox* pBox : {FaceBox(), SizeBox()})
    {
        // The pointer's place is the only difference between the two runs. Left over the text
        // pane, it makes the prompt go with the list; left on the box, it keeps the prompt, as the
        // box is still being pointed at.
        for (bool bPointerOnBox : {false, true})
        {
            Activate(m_pTextPane);
            // The Enter event is sent by hand to bring up the box's prompt without moving the real
            // pointer, which is placed separately below.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(pBox, &enter);
            const QString strPrompt = m_pFrame->statusBar()->currentMessage();
            ASSERT_EQ(strPrompt, pBox->statusTip());
            // The pointer goes down into the list and ends where the user leaves it.
            QCursor::setPos(bPointerOnBox ? pBox->mapToGlobal(pBox->rect().center())
                                          : m_pTextPane->mapToGlobal(m_pTextPane->rect().center()));
            OpenAndCancel(pBox);
            EXPECT_EQ(m_pFrame->statusBar()->currentMessage(), bPointerOnBox ? strPrompt : QString())
                << strPrompt.toStdString() << " pointer on the box " << bPointerOnBox;
        }
    }
}

} // namespace
