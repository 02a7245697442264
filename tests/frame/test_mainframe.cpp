// SPDX-License-Identifier: GPL-3.0-or-later
// The main window under the offscreen platform: its bars, panes, result tooltips and the
// placement, bar layout and pane width it keeps in the profile.
#include "document/glyradoc.h"
#include "document/glyraservices.h"
#include "document/glyraview.h"
#include "engine/ocrengine.h"
#include "frame/mainframe.h"
#include "frame/stylebar.h"
#include "frame/windowpos.h"
#include "framework/help.h"
#include "framework/profile.h"
#include "framework/winapp.h"
#include "imageview/imageview.h"
#include "imageview/resultctrl.h"
#include "resources/resource.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/imagefixtures.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The application the frame runs in: no model is needed to build and place the window.
class CFrameTestApp : public CWinApp, public IGlyraServices
{
public:
    CModelSet& GetModels() override { return m_models; }
    // The frame has to build and run without a recent file list.
    CRecentFileList* GetRecentImageList() override { return nullptr; }

    // A new main window over the document, as start-up makes it (not yet shown).
    CMainFrame& CreateFrame(CGlyraDoc& document)
    {
        // SetMainWnd takes ownership, so the reference is taken before the pointer is moved. It
        // stays good until CloseFrame, or a later SetMainWnd, replaces the window.
        auto pFrame = std::make_unique<CMainFrame>();
        EXPECT_EQ(pFrame->OnCreate(document), 0);
        CMainFrame& frame = *pFrame;
        SetMainWnd(std::move(pFrame));
        return frame;
    }
    void CloseFrame()
    {
        // close() comes first because closing is what writes the placement, bar layout and pane
        // width to the profile; only then is the window released. Does nothing harmful when there
        // is no frame, so it may be called twice.
        if (GetMainWnd() != nullptr)
            GetMainWnd()->close();
        SetMainWnd(nullptr);
    }

private:
    CModelSet m_models{nullptr};
};

class MainFrameTest : public testing::Test
{
protected:
    // The frame is closed here, while the document, the message recorder and the temporary profile
    // it uses are still alive.
    ~MainFrameTest() override { m_app.CloseFrame(); }

    // Builds and shows the frame as start-up does, and lets the window system settle.
    CMainFrame& Start(int nCmdShow = -1)
    {
        // Closing an earlier frame writes its settings. A test that wants a stored value to be
        // read must therefore close the old frame itself before it writes the value. References
        // from an earlier Start dangle after this line.
        m_app.CloseFrame();
        CMainFrame& frame = m_app.CreateFrame(m_document);
        frame.ActivateFrame(nCmdShow);
        QCoreApplication::processEvents();
        return frame;
    }
    // Reads a key of the "Settings" section as it stands now; what a frame stores on closing
    // appears only after CloseFrame.
    QString Stored(const char* pszKey) { return GetProfileString("Settings", pszKey); }

    // Declared first and so destroyed last: whatever the members below it still do happens against
    // the temporary profile.
    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CGlyraDoc m_document;
    CFrameTestApp m_app;
};

TEST_F(MainFrameTest, FirstRunHasTheBarsAtTheTopAndA200PixelImagePane)
{
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.GetSplitter()->sizes().value(0), 200);
    EXPECT_EQ(frame.GetActiveView(), frame.GetImageView());
    const auto toolBars = frame.findChildren<QToolBar*>();
    // Just two, so the result bar checked further down is not a QToolBar.
    ASSERT_EQ(toolBars.size(), 2);
    for (QToolBar* pBar : toolBars)
    {
        EXPECT_EQ(frame.toolBarArea(pBar), Qt::TopToolBarArea) << pBar->objectName().toStdString();
        EXPECT_TRUE(pBar->isVisible());
    }
    EXPECT_EQ(frame.GetControlBar(ID_VIEW_STYLEBAR)->windowTitle(), QStringLiteral("Styles"));
    // The result bar runs along the top above the panes, outside the docking.
    QWidget* pResultBar = frame.GetControlBar(IDD_RESULT_BAR);
    ASSERT_NE(pResultBar, nullptr);
    // Both positions are mapped to the frame, because the widgets may have different parents and
    // their own y values could not be compared.
    EXPECT_LT(pResultBar->mapTo(&frame, QPoint(0, 0)).y(), frame.GetSplitter()->mapTo(&frame, QPoint(0, 0)).y());
    bool bIdleText = false;
    for (QLabel* pLabel : frame.statusBar()->findChildren<QLabel*>())
        bIdleText = bIdleText || (pLabel->isVisible() && pLabel->text() == QStringLiteral("For Help, press F1"));
    EXPECT_TRUE(bIdleText);
    // Starting up stores nothing; the placement is written on closing.
    EXPECT_TRUE(Stored("WindowPos").isEmpty());
}

TEST_F(MainFrameTest, MaximizedWindowComesBackMaximizedWithItsNormalRectangle)
{
    // The second number is the show command, 1 for a normal window, and the last four are left,
    // top, right and bottom of the normal rectangle.
    WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,30,40,530,440");
    CMainFrame& frame = Start();
    frame.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame.isMaximized());
    m_app.CloseFrame();
    const QString strStored = Stored("WindowPos");
    // Flags 2 and show command 3 mark a window that is maximized, while the tail still holds the
    // normal rectangle and not the maximized one.
    EXPECT_TRUE(strStored.startsWith("2,3,")) << strStored.toStdString();
    EXPECT_TRUE(strStored.endsWith(",30,40,530,440")) << strStored.toStdString();

    CMainFrame& again = Start();
    EXPECT_TRUE(again.isMaximized());
    again.showNormal();
    QCoreApplication::processEvents();
    // Right and bottom are exclusive: 530 - 30 = 500 wide and 440 - 40 = 400 high.
    EXPECT_EQ(again.frameGeometry(), QRect(30, 40, 500, 400));
}

TEST_F(MainFrameTest, MinimizedWindowIsStoredWithoutFlagsAndComesBackMinimized)
{
    CMainFrame& frame = Start();
    frame.showMinimized();
    QCoreApplication::processEvents();
    m_app.CloseFrame();
    // Show command 2 is minimized; the flags stay 0 because the window was not maximized before.
    EXPECT_TRUE(Stored("WindowPos").startsWith("0,2,")) << Stored("WindowPos").toStdString();
    EXPECT_TRUE(Start().isMinimized());
}

TEST_F(MainFrameTest, AShowCommandOtherThanNormalOverridesTheStoredOne)
{
    WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,810,620");
    // The profile asks for a normal window, so only the argument can have minimized it.
    EXPECT_TRUE(Start(SW_SHOWMINIMIZED).isMinimized());
}

TEST_F(MainFrameTest, StoredPlacementRestoresTheOuterRectangle)
{
    WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,810,620");
    CMainFrame& frame = Start();
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_FALSE(frame.isMinimized());
    // frameGeometry() includes the window's border and title. A QRect made from two points
    // includes both, so the exclusive 810 and 620 become 809 and 619, a window of 800 x 600.
    EXPECT_EQ(frame.frameGeometry(), QRect(QPoint(10, 20), QPoint(809, 619)));
}

TEST_F(MainFrameTest, NineNumbersAreIgnoredAsIfAbsent)
{
    // The text asks for a maximized window at (10, 20) but lacks the bottom edge. Neither the show
    // command nor the position may be taken from it.
    WriteProfileString("Settings", "WindowPos", "0,3,-1,-1,-1,-1,10,20,810");
    CMainFrame& frame = Start();
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_NE(frame.frameGeometry().topLeft(), QPoint(10, 20));
}

// Counts the repaints the application's windows ask for while it lives.
class CRepaintCounter : public QObject
{
public:
    // A filter on the application object sees the events of every widget, so no window has to be
    // registered. Counting starts at once; settle pending repaints before creating one.
    CRepaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~CRepaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count() const { return m_nCount; }
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::UpdateRequest || pEvent->type() == QEvent::Paint)
            ++m_nCount;
        // False passes the event on, so the windows paint as they would without the counter.
        return false;
    }

private:
    int m_nCount = 0;
};

// The idle update runs whenever the event loop is about to wait: one that repaints something
// wakes the loop for the next, and the program never sleeps.
TEST_F(MainFrameTest, AnIdleUpdateWithNothingChangedRepaintsNothing)
{
    CMainFrame& frame = Start();
    // The casts give both panes the common type that the list needs.
    for (CView* pView : {static_cast<CView*>(frame.GetImageView()), static_cast<CView*>(frame.GetTextView())})
    {
        frame.SetActiveView(pView);
        // Changing the active pane may rightly repaint something. One update and three rounds of
        // events let that finish before the counter starts.
        frame.UpdateAllActions();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        CRepaintCounter repaints;
        for (int i = 0; i < 5; ++i)
        {
            // Five updates with nothing changed in between. Events are processed after each, so
            // that a repaint asked for by one of them is delivered and counted.
            frame.UpdateAllActions();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(repaints.Count(), 0) << (pView == frame.GetImageView() ? "image pane" : "text pane");
    }
}

TEST_F(MainFrameTest, ImageWidthIsReadAtStartAndWrittenOnClose)
{
    WriteProfileInt("Settings", "ImageWidth", 350);
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.GetSplitter()->sizes().value(0), 350);
    // The new sizes must add up to the old total, or the splitter would share out the difference
    // and the image pane would not be exactly 250 wide.
    const int nTotal = frame.GetSplitter()->sizes().value(0) + frame.GetSplitter()->sizes().value(1);
    frame.GetSplitter()->setSizes({250, nTotal - 250});
    m_app.CloseFrame();
    // Read after the close, as that is when the width is written.
    EXPECT_EQ(GetProfileInt("Settings", "ImageWidth", 0), 250);
}

TEST_F(MainFrameTest, AnImageWidthNoPaneCanHaveGivesTheDefaultWidth)
{
    for (const char* pszWidth : {"-2147483648", "-1", "2147483647"})
    {
        WriteProfileString("Settings", "ImageWidth", pszWidth);
        EXPECT_EQ(Start().GetSplitter()->sizes().value(0), 200) << pszWidth;
    }
}

struct UnusablePlacementCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* pszName;
    const char* pszWindowPos;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface.
class MainFramePlacementTest : public MainFrameTest, public testing::WithParamInterface<UnusablePlacementCase>
{
};

// A stored rectangle no window can take: the window comes up where and as large as a new one,
// with the stored show command, and closing stores that window, not the rectangle.
TEST_P(MainFramePlacementTest, AnUnusableRectangleGivesTheNewWindowsPlace)
{
    // The reference is taken from a start with no stored placement, so the test does not depend on
    // the size of the screen.
    const QRect rcNew = Start().frameGeometry();
    // Has to come before the profile is written, because closing stores this frame's own placement
    // under the same key.
    m_app.CloseFrame();
    ASSERT_FALSE(rcNew.isEmpty());

    WriteProfileString("Settings", "WindowPos", GetParam().pszWindowPos);
    CMainFrame& frame = Start();
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_FALSE(frame.isMinimized());
    EXPECT_EQ(frame.frameGeometry(), rcNew);
    m_app.CloseFrame();
    // Parsing what was stored checks that the window's real rectangle replaced the unusable one.
    // The - 1 turns the exclusive right and bottom into the inclusive corner of a QRect.
    CWindowPlacement stored;
    ASSERT_TRUE(ParseWindowPos(Stored("WindowPos"), stored)) << Stored("WindowPos").toStdString();
    EXPECT_EQ(QRect(QPoint(stored.rcNormalPosition[0], stored.rcNormalPosition[1]),
                    QPoint(stored.rcNormalPosition[2] - 1, stored.rcNormalPosition[3] - 1)),
              rcNew)
        << Stored("WindowPos").toStdString();
}

// Each rectangle fails in its own way. The whole int range is 2147483647 + 2147483648 = 4294967295
// wide, more than an int holds; the one off the screens is 31990 wide but ends at x = -10; the
// inverted one is 100 - 700 = -600 wide; the empty one has no width or height.
const UnusablePlacementCase kUnusablePlacements[] = {
    {"TenTimesTheLargestInt",
     "2147483647,2147483647,2147483647,2147483647,2147483647,2147483647,2147483647,2147483647,2147483647,2147483647"},
    {"TheSmallestInt", "0,1,-1,-1,-1,-1,-2147483648,-2147483648,-2147483648,-2147483648"},
    {"TheWholeIntRange", "0,1,-1,-1,-1,-1,-2147483648,0,2147483647,600"},
    {"LargeAndOffEveryScreen", "4294967295,4294967295,-1,-1,-1,-1,-32000,-32000,-10,-10"},
    {"LargerThanTheScreens", "0,1,-1,-1,-1,-1,0,0,100000,80000"},
    {"Inverted", "0,1,-1,-1,-1,-1,700,500,100,50"},
    {"Empty", "0,1,-1,-1,-1,-1,100,100,100,100"},
};
INSTANTIATE_TEST_SUITE_P(Cases, MainFramePlacementTest, testing::ValuesIn(kUnusablePlacements),
                         [](const testing::TestParamInfo<UnusablePlacementCase>& info) { return info.param.pszName; });

TEST_F(MainFrameTest, BarLayoutComesBackWithThePlacement)
{
    CMainFrame& frame = Start();
    auto* pStyleBar = static_cast<QToolBar*>(frame.GetControlBar(ID_VIEW_STYLEBAR));
    // Adding a bar that the window already has moves it to the new area.
    frame.addToolBar(Qt::BottomToolBarArea, pStyleBar);
    frame.GetControlBar(AFX_IDW_STATUS_BAR)->hide();
    m_app.CloseFrame();
    EXPECT_FALSE(Stored("DockState").isEmpty());

    CMainFrame& again = Start();
    // The bar is looked up again, since the first frame and its bars are gone.
    EXPECT_EQ(again.toolBarArea(static_cast<QToolBar*>(again.GetControlBar(ID_VIEW_STYLEBAR))), Qt::BottomToolBarArea);
    EXPECT_FALSE(again.GetControlBar(AFX_IDW_STATUS_BAR)->isVisible());
}

TEST_F(MainFrameTest, DamagedBarLayoutIsIgnored)
{
    // The placement is sound, so the bar layout is the only damaged setting.
    WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,810,620");
    WriteProfileString("Settings", "DockState", "not base64 at all \x01");
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.toolBarArea(static_cast<QToolBar*>(frame.GetControlBar(ID_VIEW_STYLEBAR))), Qt::TopToolBarArea);
    EXPECT_TRUE(frame.GetControlBar(AFX_IDW_STATUS_BAR)->isVisible());
}

TEST_F(MainFrameTest, ResultTipsShowOneHundredTimesTheDistance)
{
    CMainFrame& frame = Start();
    EXPECT_TRUE(frame.GetResultCtrl(0)->toolTip().isEmpty()); // nothing before the first capture
    // The value passed in is the squared distance: the square root of 2.25 is 1.5, shown as
    // 150.000.
    frame.SetResultTip(0, 2.25f);
    frame.SetResultTip(9, 0.0f);
    frame.SetResultTip(10, 1.0f); // no such control: nothing happens
    EXPECT_EQ(frame.GetResultCtrl(0)->toolTip(), QStringLiteral("distance 150.000"));
    EXPECT_EQ(frame.GetResultCtrl(9)->toolTip(), QStringLiteral("distance 0.000"));
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_NE(frame.GetResultCtrl(i), nullptr);
        // The command ids of the ten controls must stay consecutive, starting at IDC_RESULT_FIRST.
        EXPECT_EQ(frame.GetResultCtrl(i)->GetId(), IDC_RESULT_FIRST + i);
    }
}

TEST_F(MainFrameTest, ResultControlsShowTheirPromptInTheStatusBar)
{
    CMainFrame& frame = Start();
    // Controls are counted from 0, as are the keys, while the prompt counts from 1: control 3 is
    // the 4th result and answers to key 3.
    CResultCtrl* pControl = frame.GetResultCtrl(3);
    // The events are sent straight to the control, so the test needs no real pointer.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(pControl, &enter);
    EXPECT_EQ(frame.statusBar()->currentMessage(),
              QStringLiteral(
                  "4th OCR result. Click on the control or press \"3\" key to insert the character in text view."));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pControl, &leave);
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
}

TEST_F(MainFrameTest, ViewCommandsToggleTheirBarAndMark)
{
    CMainFrame& frame = Start();
    QAction* pAction = frame.GetAction(ID_VIEW_STYLEBAR);
    // The bar is visible at the start, so the first command hides it and the second shows it
    // again.
    for (bool bVisible : {false, true})
    {
        ASSERT_TRUE(frame.ExecuteCommand(ID_VIEW_STYLEBAR));
        // The check mark is brought up to date by the idle update, not by the command itself, so
        // the test runs that update before reading it.
        frame.UpdateAllActions();
        EXPECT_EQ(frame.GetControlBar(ID_VIEW_STYLEBAR)->isVisible(), bVisible);
        EXPECT_EQ(pAction->isChecked(), bVisible);
    }
    ASSERT_TRUE(frame.ExecuteCommand(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(frame.statusBar()->isVisible());
}

TEST_F(MainFrameTest, F6AndShiftF6SwitchPanes)
{
    CMainFrame& frame = Start();
    ASSERT_EQ(frame.GetActiveView(), frame.GetImageView());
    QTest::keyClick(&frame, Qt::Key_F6);
    EXPECT_EQ(frame.GetActiveView(), frame.GetTextView());
    // Goes back with Shift held, so both key combinations are shown to switch the pane.
    QTest::keyClick(&frame, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(frame.GetActiveView(), frame.GetImageView());
}

TEST_F(MainFrameTest, CommandsHaveTheirKeysAndPrompts)
{
    CMainFrame& frame = Start();
    const struct
    {
        int nId;
        const char* pszKeys;
    } cases[] = {
        {ID_EDIT_UNDO, "Ctrl+Z, Alt+Backspace"},
        {ID_EDIT_PASTE, "Ctrl+V, Shift+Ins"},
        {ID_EDIT_REDO, "Ctrl+Y, Ctrl+Shift+Z"},
        {ID_RELOAD_IMAGE, "Ctrl+R"},
        {ID_CONTEXT_HELP, "Shift+F1"},
        {ID_CHAR_BOLD, "Ctrl+B"},
        {ID_LOAD_IMAGE, "Ctrl+L"},
        {ID_NEXT_IMAGE_PAGE, "Ctrl+]"},
        {ID_PREV_IMAGE_PAGE, "Ctrl+["},
    };
    for (const auto& c : cases)
    {
        QStringList keys;
        // The portable form does not change with the platform or language. The keys are joined in
        // order, so the first shortcut of a command must stay first.
        for (const QKeySequence& sequence : frame.GetAction(c.nId)->shortcuts())
            keys << sequence.toString(QKeySequence::PortableText);
        EXPECT_EQ(keys.join(", "), QString::fromLatin1(c.pszKeys)) << c.nId;
    }
    EXPECT_EQ(frame.GetAction(ID_LOAD_IMAGE)->statusTip(),
              QStringLiteral("Load an image file with a text to be OCRized"));
    EXPECT_EQ(frame.GetAction(ID_FILE_NEW)->toolTip(), QStringLiteral("New"));
    // Digits, Space, the arrows and the paging keys belong to the image pane: no command
    // takes them from it. The arrows, Home, End and the Page keys scroll whatever the
    // modifiers.
    for (QAction* pAction : frame.findChildren<QAction*>())
    {
        for (const QKeySequence& sequence : pAction->shortcuts())
        {
            const QKeyCombination key = sequence[0];
            // Qt numbers Home, End, the four arrows, PageUp and PageDown consecutively, so one
            // range covers all eight.
            const bool bScrollKey = key.key() >= Qt::Key_Home && key.key() <= Qt::Key_PageDown;
            const bool bPaneKey = (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9) || key.key() == Qt::Key_Space ||
                                  key.key() == Qt::Key_Plus || key.key() == Qt::Key_Minus;
            EXPECT_FALSE(bScrollKey) << sequence.toString().toStdString();
            // A digit, Space, plus or minus is refused only when pressed alone; the keypad flag
            // does not count as a modifier. Ctrl with a digit would pass, while a scroll key fails
            // with any modifier.
            EXPECT_FALSE(bPaneKey && (key.keyboardModifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                << sequence.toString().toStdString();
        }
    }
}

TEST_F(MainFrameTest, F1ShowsThePageOfTheActivePane)
{
    CMainFrame& frame = Start();
    for (CView* pView : {static_cast<CView*>(frame.GetImageView()), static_cast<CView*>(frame.GetTextView())})
    {
        frame.SetActiveView(pView);
        frame.UpdateAllActions();
        ASSERT_TRUE(frame.ExecuteCommand(ID_HELP));
        ASSERT_NE(GetHelpWindow(), nullptr);
        // The expected page comes from the pane's own help id, so the test holds when a page is
        // renamed.
        EXPECT_EQ(GetHelpWindow()->GetPage(), HelpContextPage(pView->OnHelpHitTest(QPoint())));
    }
    // Without this the loop above would also pass if both panes led to the same page.
    EXPECT_NE(HelpContextPage(HID_IMAGE_PANE), HelpContextPage(HID_TEXT_PANE));
    GetHelpWindow()->close();
}

struct WindowPosCase
{
    const char* pszText;
    bool bValid;
    // This and nRight are compared only when bValid is true.
    unsigned nShowCmd;
    int nRight;
};

TEST(WindowPos, ParsesTenNumbersAndNothingLess)
{
    // Numbers keep their low 32 bits: -1 as show command reads as 0xFFFFFFFF, and 99999999999
    // becomes 1215752191, which is 99999999999 - 23 * 4294967296. Blanks may stand before a number
    // but not before a comma, text after the tenth number is ignored, and a trailing comma does
    // not count as a number.
    const WindowPosCase cases[] = {
        {"0,1,-1,-1,-1,-1,10,20,810,620", true, 1, 810},
        {"2,3,-1,-1,-1,-1,10,20,810,620,and more", true, 3, 810},
        {"0, 1, -1,-1,-1,-1, 10,20,810,620", true, 1, 810},
        {"0,-1,-1,-1,-1,-1,10,20,99999999999,620", true, 0xFFFFFFFFu, static_cast<int>(99999999999LL & 0xFFFFFFFF)},
        {"0,1,-1,-1,-1,-1,10,20,810", false, 0, 0},
        {"0,1,-1,-1,-1,-1,10,20,810,", false, 0, 0},
        {"0 ,1,-1,-1,-1,-1,10,20,810,620", false, 0, 0},
        {"", false, 0, 0},
        {"maximized", false, 0, 0},
    };
    for (const WindowPosCase& c : cases)
    {
        CWindowPlacement placement;
        ASSERT_EQ(ParseWindowPos(QString::fromLatin1(c.pszText), placement), c.bValid) << c.pszText;
        if (c.bValid)
        {
            EXPECT_EQ(placement.showCmd, c.nShowCmd) << c.pszText;
            EXPECT_EQ(placement.rcNormalPosition[2], c.nRight) << c.pszText;
        }
    }
    CWindowPlacement placement;
    ASSERT_TRUE(ParseWindowPos("2,3,-1,-1,-1,-1,10,20,810,620", placement));
    // Formatting gives back the parsed text, so a placement survives being stored and read.
    EXPECT_EQ(FormatWindowPos(placement), QStringLiteral("2,3,-1,-1,-1,-1,10,20,810,620"));
}

} // namespace

namespace {

TEST_F(MainFrameTest, TheRecognizeMenuFollowsTheCharacterSetAndServesTheImagePane)
{
    CMainFrame& frame = Start();
    const QList<QAction*> menus = frame.menuBar()->actions();
    // Stays -1 if no menu has this title, which the next assertion reports before the value is
    // used as an index.
    int nCharSet = -1;
    for (int i = 0; i < menus.size(); ++i)
        if (menus[i]->text() == QStringLiteral("&Character Set"))
            nCharSet = i;
    ASSERT_GE(nCharSet, 0);
    ASSERT_LT(nCharSet + 1, menus.size());
    ASSERT_EQ(menus[nCharSet + 1]->text(), QStringLiteral("&Recognize"));
    QStringList items;
    // Separators are written as a dash, so a single comparison covers the order, the grouping and
    // the access keys of the items.
    for (QAction* pItem : menus[nCharSet + 1]->menu()->actions())
        items << (pItem->isSeparator() ? QStringLiteral("-") : pItem->text());
    EXPECT_EQ(items.join(QLatin1Char('|')), QStringLiteral("Recognize &Page|Recognize &Selection|Recognize &All "
                                                           "Pages|-|&Fit Square to Characters|-|Keep &Line Breaks"));
    EXPECT_EQ(frame.GetAction(ID_RECOGNIZE_PAGE)->statusTip(),
              QStringLiteral("Recognize every character of the page and insert the text at the text cursor"));

    frame.UpdateAllActions();
    EXPECT_FALSE(frame.GetAction(ID_RECOGNIZE_PAGE)->isEnabled()) << "no image yet";
    EXPECT_FALSE(frame.GetAction(ID_FIT_SQUARE)->isEnabled());

    // An all-white page: every pixel has color index 1, which is 0xFFFFFF. The commands depend on
    // there being an image, not on there being text on it.
    CBmpBuilder bmp(64, 48, 1);
    bmp.Colors({0x000000, 0xFFFFFF}).Fill(1);
    const std::vector<std::uint8_t> packed = bmp.PackedDib();
    ASSERT_TRUE(m_document.GetDib().PastePackedDib(packed.data(), packed.size()));
    // The image was put straight into the document, past the load command, so the test itself
    // refreshes the grey levels and then tells the views that the image is new.
    m_document.UpdateGreyLevels(false);
    m_document.UpdateAllViews(nullptr, HINT_NEW_IMAGE);
    frame.UpdateAllActions();
    EXPECT_TRUE(frame.GetAction(ID_RECOGNIZE_PAGE)->isEnabled());
    EXPECT_TRUE(frame.GetAction(ID_FIT_SQUARE)->isEnabled());
    EXPECT_FALSE(frame.GetAction(ID_RECOGNIZE_SELECTION)->isEnabled()) << "nothing selected";

    // The text goes in at the text cursor, so the commands work from the text pane as well.
    QTest::keyClick(&frame, Qt::Key_F6);
    ASSERT_EQ(frame.GetActiveView(), frame.GetTextView());
    frame.UpdateAllActions();
    EXPECT_TRUE(frame.GetAction(ID_RECOGNIZE_PAGE)->isEnabled());
    EXPECT_TRUE(frame.GetAction(ID_FIT_SQUARE)->isEnabled());
    EXPECT_FALSE(frame.GetAction(ID_RECOGNIZE_SELECTION)->isEnabled()) << "still nothing selected";
}

} // namespace

namespace {

QString IndicatorText(CMainFrame& frame, const char* pszName)
{
    const auto* pPane = frame.statusBar()->findChild<QLabel*>(QString::fromLatin1(pszName));
    // A missing pane and a hidden one give the same marker, which differs from a visible pane with
    // empty text.
    return pPane != nullptr && pPane->isVisible() ? pPane->text() : QStringLiteral("(no pane)");
}

TEST_F(MainFrameTest, TheStatusBarShowsTheCharacterSetAndTheSquaresSide)
{
    CMainFrame& frame = Start();
    // The profile is empty here, so these are the defaults: the simplified set and a square of 32
    // pixels.
    EXPECT_EQ(IndicatorText(frame, "CharSetIndicator"), QStringLiteral("简"));
    EXPECT_EQ(IndicatorText(frame, "SquareIndicator"), QStringLiteral("32 px"));

    QStringList items;
    for (QAction* pMenu : frame.menuBar()->actions())
        if (pMenu->text() == QStringLiteral("&Character Set"))
            for (QAction* pItem : pMenu->menu()->actions())
                items << pItem->text();
    EXPECT_EQ(items.join('|'), QStringLiteral("Simplified|Traditional|Both"));

    // Each choice: the mask, the pane's text and the marks of Simplified, Traditional, Both.
    const struct
    {
        int nCommand;
        int nMask;
        const char* pszText;
        // In the order of the ids array below. Both sets all three marks, since its mask 3
        // contains the bits 1 and 2 of the single sets.
        bool bMarks[3];
    } cases[] = {
        {ID_CHARSET_BOTH, 3, "简繁", {true, true, true}},
        {ID_CHARSET_TRADITIONAL, 2, "繁", {false, true, false}},
        {ID_CHARSET_SIMPLIFIED, 1, "简", {true, false, false}},
        {ID_CHARSET_BOTH, 3, "简繁", {true, true, true}},
    };
    // Both comes first and last: it is reached from the default and from Simplified, and the last
    // run leaves mask 3 behind for the check after closing.
    for (const auto& c : cases)
    {
        ASSERT_TRUE(frame.ExecuteCommand(c.nCommand)) << c.pszText;
        frame.UpdateAllActions();
        EXPECT_EQ(frame.GetImageView()->GetCharSet(), c.nMask);
        EXPECT_EQ(IndicatorText(frame, "CharSetIndicator"), QString::fromUtf8(c.pszText));
        const int ids[] = {ID_CHARSET_SIMPLIFIED, ID_CHARSET_TRADITIONAL, ID_CHARSET_BOTH};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frame.GetAction(ids[i])->isChecked(), c.bMarks[i]) << c.pszText << " item " << i;
    }
    EXPECT_EQ(frame.GetAction(ID_CHARSET_BOTH)->statusTip(),
              QStringLiteral("Select this command to OCRize a text written with simplified and traditional Chinese "
                             "characters"));

    // The choice is kept, and the next start shows what it recognizes with.
    m_app.CloseFrame();
    EXPECT_EQ(GetProfileInt("Settings", "CharSet", 0), 3);
    // Written while no frame exists, so the closing frame cannot replace it before the next start
    // reads it.
    WriteProfileInt("Settings", "SquareSize", 47);
    CMainFrame& again = Start();
    EXPECT_EQ(IndicatorText(again, "CharSetIndicator"), QStringLiteral("简繁"));
    EXPECT_EQ(IndicatorText(again, "SquareIndicator"), QStringLiteral("47 px"));
    // The panes follow the image pane while the text pane has the keyboard.
    QTest::keyClick(&again, Qt::Key_F6);
    ASSERT_EQ(again.GetActiveView(), again.GetTextView());
    // Called on the pane itself and not through a command, to show that the status bar reads the
    // image pane's state even when the text pane is active.
    again.GetImageView()->OnCharsetTraditional();
    again.UpdateAllActions();
    EXPECT_EQ(IndicatorText(again, "CharSetIndicator"), QStringLiteral("繁"));
}

TEST_F(MainFrameTest, ADroppedPageFileLoadsAndItsPagesShowInTheStatusBar)
{
    CMainFrame& frame = Start();
    // 30 pixels wide, which the check after the drop uses to recognize the loaded page.
    QImage page(30, 20, QImage::Format_Grayscale8);
    page.fill(128);
    const QString strTiff = m_profile.Dir().filePath(QStringLiteral("book.tif"));
    QFile file(strTiff);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixtures::EncodeTiffPages({page, page}));
    file.close();
    frame.UpdateAllActions();
    // No image is loaded yet, so there is no page number to show.
    EXPECT_EQ(IndicatorText(frame, "PageIndicator"), QStringLiteral("(no pane)"));

    // Dropped on the text pane, which would take the file's name as text.
    auto drop = [](QWidget* pTarget, const QString& strPath) {
        QMimeData mime;
        // The data offers the file both as a URL and as plain text, so a text pane handling the
        // drop itself would insert the path.
        mime.setUrls({QUrl::fromLocalFile(strPath)});
        mime.setText(strPath);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns when the event has been handled, so the events and the data they point
        // to may live on the stack.
        QCoreApplication::sendEvent(pTarget, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pTarget, &dropped);
        // A window that takes a file has to accept both steps, the drag entering and the drop.
        return enter.isAccepted() && dropped.isAccepted();
    };
    // The viewport is the widget that receives the drops of a scrolling text pane, so the event is
    // sent there and not to the pane.
    EXPECT_TRUE(drop(frame.GetTextView()->viewport(), strTiff));
    EXPECT_EQ(m_document.GetDib().GetImageSize().cx, 30);
    EXPECT_EQ(m_document.GetImagePath(), strTiff);
    // Empty text proves that the frame took the drop before the pane could insert the path.
    EXPECT_TRUE(frame.GetTextView()->toPlainText().isEmpty());
    frame.UpdateAllActions();
    EXPECT_EQ(IndicatorText(frame, "PageIndicator"), QStringLiteral("Page 1 of 2"));
    ASSERT_TRUE(frame.ExecuteCommand(ID_NEXT_IMAGE_PAGE));
    frame.UpdateAllActions();
    EXPECT_EQ(IndicatorText(frame, "PageIndicator"), QStringLiteral("Page 2 of 2"));
    // Page 2 of 2 is the last, so only the way back is open.
    EXPECT_FALSE(frame.GetAction(ID_NEXT_IMAGE_PAGE)->isEnabled());
    EXPECT_TRUE(frame.GetAction(ID_PREV_IMAGE_PAGE)->isEnabled());

    // A file that is no page is not the window's to take.
    const QString strNotes = m_profile.Dir().filePath(QStringLiteral("notes.txt"));
    QFile notes(strNotes);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("some notes");
    notes.close();
    // Dropped on the frame itself. Refusing it must leave the loaded image alone and show no
    // message.
    EXPECT_FALSE(drop(&frame, strNotes));
    EXPECT_EQ(m_document.GetImagePath(), strTiff);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST(MainFrameIndicators, MasksOfNeitherSetShowTheirNumber)
{
    // 4 has neither bit 1 nor bit 2, so the number itself is shown. 7 has both, and its extra bit
    // 4 does not change the text.
    EXPECT_EQ(CharSetIndicatorText(4), QStringLiteral("4"));
    EXPECT_EQ(CharSetIndicatorText(7), QStringLiteral("简繁"));
    EXPECT_EQ(SquareIndicatorText(1), QStringLiteral("1 px"));
}

} // namespace

namespace {

TEST_F(MainFrameTest, UndoRedoAndPrintingServeTheTextFromEitherPane)
{
    CMainFrame& frame = Start();
    ASSERT_EQ(frame.GetActiveView(), frame.GetImageView());
    frame.UpdateAllActions();
    EXPECT_FALSE(frame.GetAction(ID_EDIT_UNDO)->isEnabled()) << "nothing to undo yet";
    // Printing is available although the image pane is active and the text is still empty.
    for (int nId : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        EXPECT_TRUE(frame.GetAction(nId)->isEnabled()) << nId;

    // A character put in while the image pane keeps the keyboard, as a digit puts it.
    frame.GetTextView()->InsertChar(0x4E2D);
    frame.UpdateAllActions();
    ASSERT_EQ(frame.GetActiveView(), frame.GetImageView());
    // The edit was made in the text pane, yet undo must be enabled while the image pane is active.
    ASSERT_TRUE(frame.GetAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(frame.GetAction(ID_EDIT_REDO)->isEnabled());
    ASSERT_TRUE(frame.ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_TRUE(frame.GetTextView()->toPlainText().isEmpty());
    // Undo changes what can be redone, and the actions learn of it only through this update.
    frame.UpdateAllActions();
    ASSERT_TRUE(frame.GetAction(ID_EDIT_REDO)->isEnabled());
    ASSERT_TRUE(frame.ExecuteCommand(ID_EDIT_REDO));
    EXPECT_EQ(frame.GetTextView()->toPlainText(), QString(QChar(0x4E2D)));
    // Neither undo nor redo may move the keyboard to the text pane.
    EXPECT_EQ(frame.GetActiveView(), frame.GetImageView());
}

} // namespace

namespace {

TEST_F(MainFrameTest, ASmallWindowStillShowsEveryResultCellAndBothPanes)
{
    // A small stored window whose image pane would take nearly all of it.
    WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,0,0,640,400");
    WriteProfileInt("Settings", "ImageWidth", 600);
    CMainFrame& frame = Start();
    // The frame is checked as it started, at its stored size and at 200 x 150. The last cannot
    // hold a text pane of 200 beside an image pane of 100, so the frame's minimum size has to stop
    // the resize before that.
    for (const QSize& size : {frame.size(), QSize(640, 400), QSize(200, 150)})
    {
        frame.resize(size);
        QCoreApplication::processEvents();
        for (int i = 0; i < 10; ++i)
        {
            const QWidget* pCell = frame.GetResultCtrl(i);
            // The cell is mapped to the frame because its own position is relative to its parent.
            // The whole rectangle must lie inside the frame, not just its corner.
            const QRect rcCell(pCell->mapTo(&frame, QPoint(0, 0)), pCell->size());
            EXPECT_TRUE(frame.rect().contains(rcCell))
                << "cell " << i << " at " << size.width() << " x " << size.height();
        }
        EXPECT_GE(frame.GetTextView()->width(), 200) << size.width();
        EXPECT_GE(frame.GetImageView()->width(), 100) << size.width();
        EXPECT_GE(frame.GetTextView()->height(), 100) << size.height();
    }
}

} // namespace

namespace {

TEST_F(MainFrameTest, ContextHelpOnTheResultBarOpensItsPage)
{
    CMainFrame& frame = Start();
    EXPECT_EQ(HelpContextPage(HID_RESULT_BAR).toString(), QStringLiteral("qrc:/help/results.html"));
    // One result cell and the bar around it: a click on either must lead to the same page.
    for (QWidget* pTarget : {static_cast<QWidget*>(frame.GetResultCtrl(7)), frame.GetControlBar(IDD_RESULT_BAR)})
    {
        // Removes the window of the previous round, so that one found after the click was opened
        // by that click. Deleting a null pointer does nothing.
        delete GetHelpWindow();
        ASSERT_TRUE(frame.ExecuteCommand(ID_CONTEXT_HELP));
        // The command only starts the mode; the page opens with the click that follows, and that
        // click also ends the mode.
        ASSERT_TRUE(IsInContextHelpMode());
        QTest::mouseClick(pTarget, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(IsInContextHelpMode());
        ASSERT_NE(GetHelpWindow(), nullptr) << pTarget->objectName().toStdString();
        EXPECT_EQ(GetHelpWindow()->GetPage(), HelpContextPage(HID_RESULT_BAR));
    }
    // Help Topics: the contents, which link to the index of subjects that Help Index shows.
    ASSERT_TRUE(frame.ExecuteCommand(ID_HELP_FINDER));
    EXPECT_EQ(GetHelpWindow()->GetPage().toString(), QStringLiteral("qrc:/help/index.html"));
    ShowHelpSubjectIndex();
    EXPECT_EQ(GetHelpWindow()->GetPage().toString(), QStringLiteral("qrc:/help/helpindex.html"));
    // The help window does not belong to the frame here, so it is deleted to leave none behind for
    // the next test.
    delete GetHelpWindow();
}

} // namespace
