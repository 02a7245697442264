// SPDX-License-Identifier: GPL-3.0-or-later
// The image pane driven as a user drives it: the square and its outline, the keys, the wheel,
// the scroll geometry, the profile settings, the character-set commands and the capture that
// fills the result controls.
#include "framework/profile.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/imageview/paneharness.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace testpane;

namespace {

// Each test gets a fresh fixture with its own temporary profile and drives a CPaneApp, which is
// built only when App(), Pane() or Doc() is first called. Keys go to the pane, mouse and wheel
// events to its viewport or scroll bars, and commands through the frame. The results are then read
// from the pane's getters, the scroll bar positions, the command state or the pixels. Settings are
// read when the app is built and written back when it is destroyed, so a test must write the
// profile before it touches the app. Tests that check pixels call Show() first and Settle() before
// they look.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Counts the paint events a widget receives.
class CPaintCounter : public QObject
{
public:
    // The filter sees events before the widget does. Qt drops it when the counter is destroyed, so
    // a counter local to a test can watch a pane that outlives it.
    explicit CPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int Count() const { return m_nCount; }
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nCount;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }

private:
    int m_nCount = 0;
};

class ImageViewTest : public testing::Test
{
protected:
    // The app is made on first use, after a test has had the chance to write the profile.
    CPaneApp& App()
    {
        if (!m_pApp)
        {
            // The two model sizes are taken here once; changing m_nSimplified or m_nTraditional
            // after the first call to App() has no effect.
            m_pApp = std::make_unique<CPaneApp>(m_nSimplified, m_nTraditional);
            m_pApp->Frame().resize(640, 480);
        }
        return *m_pApp;
    }
    CImageView& Pane() { return App().Pane(); }
    CScriptedDoc& Doc() { return App().Doc(); }

    void Show()
    {
        App().Frame().show();
        // A failed ASSERT leaves only Show(), not the calling test, which runs on with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&App().Frame()));
        Settle();
    }
    static void Settle()
    {
        // Handling one event may post others, such as a layout change that asks for a repaint; the
        // further rounds give those a chance to be delivered before the test looks.
        for (int i = 0; i < 3; ++i)
        {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }

    // Loads the image through Load Image, as a user would.
    void Load(const CBmpBuilder& bmp, const char* pszName = "page.bmp")
    {
        LoadThroughCommand(Doc(), m_profile, bmp, pszName);
    }

    // A 1-bit page (black, white) with a black block of ink at (x, y).
    static CBmpBuilder InkPage(int nWidth, int nHeight, int x, int y, int nSide)
    {
        CBmpBuilder bmp(nWidth, nHeight, 1);
        // Colour 0 is black and colour 1 white, so filling with 1 gives a blank page and setting a
        // pixel to 0 puts ink on it. InkPage(300, 200, 10, 10, 20) blackens columns and rows 10 to
        // 29.
        bmp.Colors({kBlack, kWhite}).Fill(1);
        for (int row = y; row < y + nSide; ++row)
            for (int col = x; col < x + nSide; ++col)
                bmp.Pixel(col, row, 0);
        return bmp;
    }

    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&Pane(), static_cast<Qt::Key>(nKey), modifiers);
    }
    void MoveTo(QPoint ptClient) { QTest::mouseMove(Pane().viewport(), ptClient); }
    void Click(QPoint ptClient)
    {
        // The move comes first so that the pane has seen the pointer at this point before the
        // button goes down.
        MoveTo(ptClient);
        QTest::mouseClick(Pane().viewport(), Qt::LeftButton, Qt::NoModifier, ptClient);
    }
    QString Text() { return App().Text().toPlainText(); }

    CCmdUI Update(int nId)
    {
        CCmdUI cmdUI(nId);
        // The state is asked for along the frame's command route, as a menu would ask, so the
        // answer depends on which view is active.
        RouteUpdate(App().Frame().GetRoute(), cmdUI);
        return cmdUI;
    }

    CTempProfile m_profile;
    CMessageRecorder m_messages;
    int m_nSimplified = 12;
    int m_nTraditional = 12;
    // Declared last and therefore destroyed first: the pane writes its settings on destruction,
    // and the temporary profile must still exist then.
    std::unique_ptr<CPaneApp> m_pApp;
};

TEST_F(ImageViewTest, FirstStartHasSide32AndMarksSimplifiedOnly)
{
    // No profile has been written, so these are the defaults. The character set is a bit mask: 1
    // is simplified, 2 traditional, 3 both.
    EXPECT_EQ(Pane().GetSquareSize(), 32);
    EXPECT_EQ(Pane().GetCharSet(), 1);
    const CCmdUI simplified = Update(ID_CHARSET_SIMPLIFIED);
    const CCmdUI traditional = Update(ID_CHARSET_TRADITIONAL);
    EXPECT_TRUE(simplified.IsRadio());
    EXPECT_EQ(simplified.GetCheck(), CHECK_ON);
    EXPECT_TRUE(simplified.IsEnabled());
    EXPECT_EQ(traditional.GetCheck(), CHECK_OFF);
    EXPECT_TRUE(traditional.IsEnabled());
}

struct ProfileCase
{
    const char* pszName;
    const char* pszIni;
    // From here on the fields hold what the pane must report after reading pszIni, including the
    // fallback for a missing or unusable value.
    int nSide;
    int nCharSet;
    bool bSimplifiedMark;
    bool bTraditionalMark;
};

class ImageViewProfileTest : public ImageViewTest, public testing::WithParamInterface<ProfileCase>
{
};

TEST_P(ImageViewProfileTest, SettingsAreReadAtConstruction)
{
    const ProfileCase& c = GetParam();
    // Must stay ahead of the first Pane() call, which builds the app and reads the settings.
    m_profile.Write(c.pszIni);
    EXPECT_EQ(Pane().GetSquareSize(), c.nSide);
    EXPECT_EQ(Pane().GetCharSet(), c.nCharSet);
    EXPECT_EQ(Update(ID_CHARSET_SIMPLIFIED).GetCheck(), c.bSimplifiedMark ? CHECK_ON : CHECK_OFF);
    EXPECT_EQ(Update(ID_CHARSET_TRADITIONAL).GetCheck(), c.bTraditionalMark ? CHECK_ON : CHECK_OFF);
}

// Only the low sixteen bits of CharSet count: 65537 is 0x10001 and leaves 1, while 65536 is
// 0x10000 and leaves 0, an empty mask replaced by the default 1. A side below 1 falls back to 32,
// but one that is too large is cut to kMaxSquareSize.
const ProfileCase kProfileCases[] = {
    {"Both", "[Settings]\nCharSet=3\nSquareSize=50\n", 50, 3, true, true},
    {"LowSixteenBits", "[Settings]\nCharSet=65537\n", 32, 1, true, false},
    {"Traditional", "[Settings]\nCharSet=2\n", 32, 2, false, true},
    // Values that would leave the pane unable to show a square or rank anything.
    {"MaskZero", "[Settings]\nCharSet=65536\n", 32, 1, true, false},
    {"SideZero", "[Settings]\nSquareSize=0\n", 32, 1, true, false},
    {"SideNegative", "[Settings]\nSquareSize=-7\n", 32, 1, true, false},
    {"NotANumber", "[Settings]\nSquareSize=big\nCharSet=x\n", 32, 1, true, false},
    // A side no image can hold.
    {"SideOfTheIntRange", "[Settings]\nSquareSize=2147483647\n", CImageView::kMaxSquareSize, 1, true, false},
};
// The case name becomes part of the test's name, so googletest needs each to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ImageViewProfileTest, testing::ValuesIn(kProfileCases),
                         [](const testing::TestParamInfo<ProfileCase>& info) { return info.param.pszName; });

TEST_F(ImageViewTest, DestructionWritesSideAndMask)
{
    // An image is needed here because the size keys do nothing without one; the key then takes the
    // side from 32 to 33.
    Load(InkPage(300, 200, 10, 10, 20));
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    App().Frame().ExecuteCommand(ID_CHARSET_TRADITIONAL);
    EXPECT_EQ(Pane().GetCharSet(), 2);
    // Destroying the app is what writes the profile. The reads below use 0 as their default, so a
    // key that was not written fails the test.
    m_pApp.reset();
    EXPECT_EQ(GetProfileInt("Settings", "SquareSize", 0), 33);
    EXPECT_EQ(GetProfileInt("Settings", "CharSet", 0), 2);
}

TEST_F(ImageViewTest, CharsetCommandsSetTheMaskAndAreDisabledInTheTextPane)
{
    EXPECT_TRUE(App().Frame().ExecuteCommand(ID_CHARSET_TRADITIONAL));
    EXPECT_EQ(Pane().GetCharSet(), 2);
    EXPECT_EQ(Update(ID_CHARSET_SIMPLIFIED).GetCheck(), CHECK_OFF);
    EXPECT_EQ(Update(ID_CHARSET_TRADITIONAL).GetCheck(), CHECK_ON);
    EXPECT_TRUE(App().Frame().ExecuteCommand(ID_CHARSET_SIMPLIFIED));
    EXPECT_EQ(Pane().GetCharSet(), 1);

    // With the text pane active the command route no longer reaches the image pane, so the
    // commands are disabled, executing one returns false and the mask keeps its last value.
    App().Frame().SetActiveView(&App().Text());
    EXPECT_FALSE(Update(ID_CHARSET_SIMPLIFIED).IsEnabled());
    EXPECT_FALSE(Update(ID_CHARSET_TRADITIONAL).IsEnabled());
    EXPECT_FALSE(App().Frame().ExecuteCommand(ID_CHARSET_TRADITIONAL));
    EXPECT_EQ(Pane().GetCharSet(), 1);
}

TEST_F(ImageViewTest, KeypadPlusAndCtrlPlusGrowTheSquare)
{
    Load(InkPage(300, 200, 0, 0, 1));
    // The plain key adds 1 and the Ctrl key 10: 32 + 5 + 10 = 47.
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Plus, Qt::KeypadModifier);
    Key(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(Pane().GetSquareSize(), 47);
    // The + and - of the main keyboard are other keys.
    Key(Qt::Key_Plus);
    Key(Qt::Key_Minus);
    EXPECT_EQ(Pane().GetSquareSize(), 47);
    // Steps of 10 run 47, 37, 27, 17, 7 and then stop at 1 instead of reaching -3; the remaining
    // presses leave it there.
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(Pane().GetSquareSize(), 1);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Pane().GetSquareSize(), 1);
}

TEST_F(ImageViewTest, SideNeverExceedsTheLargerImageDimension)
{
    Load(InkPage(40, 20, 0, 0, 1));
    // 32 + 10 would be 42; the limit is the larger of width and height, here 40, even though the
    // square is then taller than the image.
    Key(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(Pane().GetSquareSize(), 40);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Pane().GetSquareSize(), 40);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Pane().GetSquareSize(), 39);
}

TEST_F(ImageViewTest, ASmallerImageKeepsTheSideUntilTheNextResize)
{
    Load(InkPage(300, 200, 0, 0, 1), "large.bmp");
    Key(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    Key(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    ASSERT_EQ(Pane().GetSquareSize(), 52);
    Load(InkPage(30, 20, 0, 0, 1), "small.bmp");
    EXPECT_EQ(Pane().GetSquareSize(), 52);
    // The limit is applied after the step: 52 - 1 = 51, cut to 30. Even a key that shrinks the
    // square can thus change it by far more than one pixel.
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Pane().GetSquareSize(), 30);
}

TEST_F(ImageViewTest, WithoutAnImageResizingChangesNothingAndDrawsNothing)
{
    Show();
    // Created after Show() has let the first paints finish, so a paint counted from here on comes
    // from the keys.
    CPaintCounter counter(Pane().viewport());
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    Key(Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Pane().GetSquareSize(), 32);
    EXPECT_EQ(counter.Count(), 0);
}

TEST_F(ImageViewTest, ScrollGeometryFollowsTheImageSize)
{
    EXPECT_EQ(Pane().GetTotalSize(), QSize(0, 0));
    EXPECT_FALSE(Pane().verticalScrollBar()->isVisible());
    Load(InkPage(1200, 1000, 0, 0, 1));
    EXPECT_EQ(Pane().GetTotalSize(), QSize(1200, 1000));
    // A page is a tenth of the image in each direction and a line a tenth of a page: 1200 gives
    // 120 and 12, 1000 gives 100 and 10. The pane's own size plays no part.
    EXPECT_EQ(Pane().GetPageSize(), QSize(120, 100));
    EXPECT_EQ(Pane().GetLineSize(), QSize(12, 10));
}

TEST_F(ImageViewTest, WheelScrollsOnePageAndDownOneLine)
{
    Show();
    Load(InkPage(400, 1000, 0, 0, 1));
    QScrollBar* pBar = Pane().verticalScrollBar();
    ASSERT_EQ(pBar->value(), 0);
    // Leaves room for the steps below, which go no further than 200, so that none is cut short by
    // the end of the range.
    ASSERT_GT(pBar->maximum(), 300);
    const auto wheel = [&](int nDelta, Qt::KeyboardModifiers modifiers) {
        // The pixel delta is left null and only the angle delta is set, as with an ordinary
        // notched wheel.
        QWheelEvent event(QPointF(10, 10), Pane().viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, nDelta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Pane().viewport(), &event);
    };
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(pBar->value(), 100);
    // However large the delta and whatever keys are held: one page.
    wheel(-720, Qt::ControlModifier);
    EXPECT_EQ(pBar->value(), 200);
    wheel(0, Qt::NoModifier);
    EXPECT_EQ(pBar->value(), 200);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(pBar->value(), 100);
    Key(Qt::Key_Down);
    EXPECT_EQ(pBar->value(), 110);
    // Two lines of 10 up from 110 give 90, and the page after that gives 190.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(pBar->value(), 90);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(pBar->value(), 190);
    Key(Qt::Key_End);
    EXPECT_EQ(pBar->value(), pBar->maximum());
    Key(Qt::Key_Home);
    EXPECT_EQ(pBar->value(), 0);
}

TEST_F(ImageViewTest, TheWheelPagesOverTheScrollBarsAndWithAltHeldAndDoesNothingElse)
{
    Show();
    Load(InkPage(3000, 1000, 0, 0, 1));
    Settle();
    QScrollBar* pVertical = Pane().verticalScrollBar();
    QScrollBar* pHorizontal = Pane().horizontalScrollBar();
    ASSERT_TRUE(pVertical->isVisible());
    ASSERT_TRUE(pHorizontal->isVisible());
    const struct
    {
        const char* pszName;
        QWidget* pTarget;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        // The image is 1000 pixels high, so one page is 100: 400 means a page down, 200 a page up
        // and 300 no movement.
        int nVertical; // the vertical position after it, from 300
    } cases[] = {
        // Qt turns a wheel turned with Alt held into a sideways one.
        {"Alt over the image", Pane().viewport(), QPoint(-120, 0), Qt::AltModifier, 400},
        {"over the vertical bar", pVertical, QPoint(0, -120), Qt::NoModifier, 400},
        {"up over the vertical bar", pVertical, QPoint(0, 120), Qt::NoModifier, 200},
        {"over the horizontal bar", pHorizontal, QPoint(0, -120), Qt::NoModifier, 400},
        {"Alt over the horizontal bar", pHorizontal, QPoint(120, 0), Qt::AltModifier, 200},
        {"Shift and Ctrl over the image", Pane().viewport(), QPoint(0, -360), Qt::ShiftModifier | Qt::ControlModifier,
         400},
        {"a sideways tilt", Pane().viewport(), QPoint(-120, 0), Qt::NoModifier, 300},
        {"a sideways tilt over the bar", pHorizontal, QPoint(-120, 0), Qt::NoModifier, 300},
    };
    for (const auto& c : cases)
    {
        // Every row starts from the same position. The horizontal bar is set to 50, away from its
        // lower end, so a move to either side would show.
        pVertical->setValue(300);
        pHorizontal->setValue(50);
        QWheelEvent event(QPointF(5, 5), c.pTarget->mapToGlobal(QPointF(5, 5)), QPoint(), c.angle, Qt::NoButton,
                          c.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c.pTarget, &event);
        EXPECT_EQ(pVertical->value(), c.nVertical) << c.pszName;
        EXPECT_EQ(pHorizontal->value(), 50) << c.pszName << ": no sideways scrolling";
    }
}

TEST_F(ImageViewTest, ALineOfZeroPixelsDoesNotMoveTheView)
{
    Show();
    // A lower pane, as when the window is made small.
    Pane().setFixedHeight(60);
    Settle();
    Load(InkPage(50, 95, 0, 0, 1));
    QScrollBar* pBar = Pane().verticalScrollBar();
    ASSERT_GT(pBar->maximum(), 9) << "the pane must be lower than the image";
    Key(Qt::Key_Down);
    EXPECT_EQ(pBar->value(), 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(pBar->value(), 9);
    Key(Qt::Key_Up);
    EXPECT_EQ(pBar->value(), 9);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(pBar->value(), 0);
}

TEST_F(ImageViewTest, ArrowsScrollSideways)
{
    Show();
    Load(InkPage(3000, 100, 0, 0, 1));
    QScrollBar* pBar = Pane().horizontalScrollBar();
    Key(Qt::Key_Right);
    EXPECT_EQ(pBar->value(), 30);
    Key(Qt::Key_Left);
    EXPECT_EQ(pBar->value(), 0);
    // Home and End scroll vertically only.
    Key(Qt::Key_Right);
    Key(Qt::Key_End);
    EXPECT_EQ(pBar->value(), 30);
}

TEST_F(ImageViewTest, TheSquareFollowsThePointerInImageCoordinates)
{
    Show();
    Load(InkPage(400, 1000, 0, 0, 1));
    MoveTo(QPoint(30, 40));
    EXPECT_EQ(Pane().GetSquareCorner(), QPoint(30, 40));
    Key(Qt::Key_PageDown);
    MoveTo(QPoint(31, 40));
    // Client position plus scroll position: 40 + 100 = 140 down, and 31 + 0 = 31 across.
    EXPECT_EQ(Pane().GetSquareCorner(), QPoint(31, 140));
}

TEST_F(ImageViewTest, AfterAKeyboardScrollTheSquareJumpsToThePointer)
{
    Show();
    Load(InkPage(400, 1000, 0, 0, 1));
    const QPoint ptClient(25, 35);
    // Places the real pointer instead of sending a move event, because after a key scroll the pane
    // has to find out for itself where the pointer is.
    QCursor::setPos(Pane().viewport()->mapToGlobal(ptClient));
    Settle();
    if (Pane().viewport()->mapFromGlobal(QCursor::pos()) != ptClient)
        GTEST_SKIP() << "this platform does not let the test place the pointer";
    Key(Qt::Key_PageDown);
    // No mouse event comes between the keys and the checks. The page of 100 takes y from 35 to
    // 135, and the line of 10 takes it to 145.
    EXPECT_EQ(Pane().GetSquareCorner(), QPoint(25, 135));
    Key(Qt::Key_Down);
    EXPECT_EQ(Pane().GetSquareCorner(), QPoint(25, 145));
}

TEST_F(ImageViewTest, ANewImageNeitherMovesNorResizesTheSquare)
{
    Show();
    Load(InkPage(400, 1000, 0, 0, 1), "tall.bmp");
    Key(Qt::Key_End);
    MoveTo(QPoint(40, 50));
    const QPoint ptCorner = Pane().GetSquareCorner();
    // Makes sure the corner lies well below the 100 pixel high image loaded next; otherwise the
    // test could not show that the corner is kept even outside the image.
    ASSERT_GT(ptCorner.y(), 500);
    // The pointer elsewhere, and a smaller image that brings the scroll position back.
    QCursor::setPos(Pane().viewport()->mapToGlobal(QPoint(5, 5)));
    Load(InkPage(100, 100, 0, 0, 1), "small.bmp");
    EXPECT_EQ(Pane().verticalScrollBar()->value(), 0);
    EXPECT_EQ(Pane().GetSquareCorner(), ptCorner);
    EXPECT_EQ(Pane().GetSquareSize(), 32);
}

TEST_F(ImageViewTest, ThePointerIsHiddenOverTheImageOnly)
{
    // The blank cursor belongs to the viewport. A child widget without a cursor of its own takes
    // its parent's, so setting it on the whole pane would hide the pointer over the scroll bars
    // too.
    EXPECT_EQ(Pane().viewport()->cursor().shape(), Qt::BlankCursor);
    EXPECT_NE(Pane().verticalScrollBar()->cursor().shape(), Qt::BlankCursor);
    EXPECT_NE(Pane().horizontalScrollBar()->cursor().shape(), Qt::BlankCursor);
}

TEST_F(ImageViewTest, ContextHelpAsksForTheImagePaneContext)
{
    EXPECT_EQ(Pane().OnHelpHitTest(QPoint(5, 5)), 0x50002u);
}

// What the pane shows on screen now: its part of the window's backing store, as the last
// paints left it (not a fresh paint).
QImage OnScreen(QWidget* pViewport)
{
    // grabWindow counts from the window's top left corner, so the viewport's origin has to be
    // translated first.
    const QPoint ptTopLeft = pViewport->mapTo(pViewport->window(), QPoint(0, 0));
    return pViewport->screen()
        ->grabWindow(pViewport->window()->winId(), ptTopLeft.x(), ptTopLeft.y(), pViewport->width(),
                     pViewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A fresh paint of the whole pane.
QImage Painted(QWidget* pViewport)
{
    // Uses the same format as OnScreen, since QImages of different formats never compare equal.
    return pViewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels of the 200 x 200 image area that differ from the page colour; each must lie on
// the outline of the square at ptCorner with side nSide.
int CountOutlinePixels(const QImage& image, QRgb page, QPoint ptCorner, int nSide, int* pnStray)
{
    // Both ends of a side count: a corner at (20, 30) with side 32 uses columns 20 and 52 and rows
    // 30 and 62, a ring of 4 * 32 = 128 pixels. The image must be at least 200 x 200 pixels.
    int nOutline = 0;
    *pnStray = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            if (image.pixel(x, y) == page)
                continue;
            const bool bOnColumn =
                (x == ptCorner.x() || x == ptCorner.x() + nSide) && y >= ptCorner.y() && y <= ptCorner.y() + nSide;
            const bool bOnRow =
                (y == ptCorner.y() || y == ptCorner.y() + nSide) && x >= ptCorner.x() && x <= ptCorner.x() + nSide;
            // Inverting the page colour also clears its alpha, which is set again: 0xFF204080
            // becomes 0xFFDFBF7F. A pixel in the right place with another colour counts as stray.
            if ((bOnColumn || bOnRow) && image.pixel(x, y) == (~page | 0xFF000000))
                ++nOutline;
            else
                ++*pnStray;
        }
    return nOutline;
}

TEST_F(ImageViewTest, ExactlyOneInvertedOutlineAfterMovesAndPartialRepaints)
{
    constexpr std::uint32_t kPage = 0x204080;
    CBmpBuilder bmp(200, 200, 24);
    bmp.Fill(kPage);
    Show();
    Load(bmp);
    Settle();
    QWidget* pViewport = Pane().viewport();
    const QRgb page = qRgb(0x20, 0x40, 0x80);
    int nStray = 0;

    MoveTo(QPoint(20, 30));
    Settle();
    const QImage first = OnScreen(pViewport);
    // This count is the measure for the next position: a square of the same size must show equally
    // many dashes wherever it stands.
    const int nPixels = CountOutlinePixels(first, page, QPoint(20, 30), 32, &nStray);
    EXPECT_EQ(nStray, 0);
    // Dashed: most of the 128 outline pixels, not all of them.
    EXPECT_GT(nPixels, 64);
    EXPECT_LT(nPixels, 128);
    EXPECT_EQ(first, Painted(pViewport));

    MoveTo(QPoint(60, 70));
    Settle();
    const QImage moved = OnScreen(pViewport);
    EXPECT_EQ(CountOutlinePixels(moved, page, QPoint(60, 70), 32, &nStray), nPixels);
    EXPECT_EQ(nStray, 0) << "the old outline must be gone";

    // Another window uncovering part of the pane, across two sides of the outline.
    pViewport->repaint(QRect(50, 60, 30, 25));
    Settle();
    // An outline inverted a second time, or dashes that start at the edge of the repainted part,
    // would make this differ from the picture before.
    EXPECT_EQ(OnScreen(pViewport), moved);
    // This part lies just inside the top left corner at (60, 70) and touches no side of the
    // outline.
    pViewport->repaint(QRect(61, 71, 5, 5));
    Settle();
    EXPECT_EQ(OnScreen(pViewport), moved);

    Key(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    Settle();
    const QImage grown = OnScreen(pViewport);
    // The side is now 32 + 10 = 42, so the ring has 168 pixels and more of them are inverted.
    EXPECT_GT(CountOutlinePixels(grown, page, QPoint(60, 70), 42, &nStray), nPixels);
    EXPECT_EQ(nStray, 0) << "the smaller outline must be gone";
    EXPECT_EQ(grown, Painted(pViewport));
}

TEST_F(ImageViewTest, ASquareFarLargerThanThePaneShowsTheDashesOfItsVisibleSides)
{
    // The side is cut to kMaxSquareSize when it is read, which is still far beyond the image;
    // loading the image does not shrink it.
    m_profile.Write("[Settings]\nSquareSize=2147483647\n");
    constexpr std::uint32_t kPage = 0x204080;
    CBmpBuilder bmp(200, 200, 24);
    bmp.Fill(kPage);
    Show();
    Load(bmp);
    MoveTo(QPoint(20, 30));
    Settle();
    const QRgb page = qRgb(0x20, 0x40, 0x80);
    const QImage shown = OnScreen(Pane().viewport());
    int nStray = 0;
    CountOutlinePixels(shown, page, QPoint(20, 30), Pane().GetSquareSize(), &nStray);
    EXPECT_EQ(nStray, 0);
    // The top side from x = 20 and the left side from y = 30 run out of the image, dashed: about
    // two pixels in three inverted.
    int nTop = 0;
    // Only two sides can be seen: the top one covers x from 20 to 199, 180 pixels, and the left
    // one y from 30 to 199, 170 pixels.
    int nLeft = 0;
    for (int k = 20; k < 200; ++k)
        nTop += shown.pixel(k, 30) != page ? 1 : 0;
    for (int k = 30; k < 200; ++k)
        nLeft += shown.pixel(20, k) != page ? 1 : 0;
    // Two thirds of 180 is 120, and 170 * 2 / 3 is 113 in integers. The tolerance of 6 allows for
    // a dash cut off at the image's edge.
    EXPECT_NEAR(nTop, 180 * 2 / 3, 6);
    EXPECT_NEAR(nLeft, 170 * 2 / 3, 6);
    EXPECT_EQ(shown, Painted(Pane().viewport()));

    // The next resize brings it within the image.
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    // The step is followed by the limit, the larger image dimension, which is 200 here.
    EXPECT_EQ(Pane().GetSquareSize(), 200);
}

TEST_F(ImageViewTest, ANewImageRepaintsWithoutMovingTheSquare)
{
    CBmpBuilder dark(200, 200, 24);
    dark.Fill(0x000000);
    CBmpBuilder light(200, 200, 24);
    light.Fill(0xFFFFFF);
    Show();
    Load(dark, "dark.bmp");
    MoveTo(QPoint(10, 10));
    Load(light, "light.bmp");
    Settle();
    EXPECT_EQ(Pane().GetSquareCorner(), QPoint(10, 10));
    int nStray = 0;
    EXPECT_GT(CountOutlinePixels(OnScreen(Pane().viewport()), qRgb(255, 255, 255), QPoint(10, 10), 32, &nStray), 0);
    // A dark pixel left from the first image would be counted as stray anywhere off the outline,
    // so zero shows that the whole area was repainted.
    EXPECT_EQ(nStray, 0);
}

} // namespace
