// SPDX-License-Identifier: GPL-3.0-or-later
// The help: the shipped pages and their links, the pages of the two help contexts, and the
// context-help mode of Shift+F1 driven with real clicks and keys.
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/help.h"
#include "resources/resource.h"
#include "resources/resourcefiles.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads the help pages from the program's resources and drives the help window and the
// context-help mode around them. PageText() turns a page into plain text through QTextDocument, so
// tests see words without markup; a page that cannot be opened gives an empty string, which fails
// their checks. The help window and the override cursor belong to the whole process, so HelpTest
// clears both after each test. ContextHelpTest adds a frame with panes that count presses and
// keys, which shows whether the mode kept an event or let it through.
QString PageText(const QString& strPage)
{
    QFile file(":/help/" + strPage);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    return document.toPlainText();
}

class HelpTest : public testing::Test
{
protected:
    // Has to run before a test opens anything under ":/help/".
    HelpTest() { InitGlyraResources(); }
    ~HelpTest() override
    {
        // Deleting null is allowed, so this also serves tests that opened no window. Override
        // cursors form a stack, so they are taken off until none is left.
        delete GetHelpWindow();
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    }
    static QString ShownPage()
    {
        return GetHelpWindow() != nullptr ? GetHelpWindow()->GetPage().toString() : QStringLiteral("(no window)");
    }
};

TEST_F(HelpTest, EveryLinkOfEveryPageLeadsToAShippedPage)
{
    // Walks the links breadth first from the contents page: pages wait in "pending" and move to
    // "seen" when they are opened.
    QStringList pending = {"index.html"};
    QStringList seen;
    while (!pending.isEmpty())
    {
        const QString strPage = pending.takeFirst();
        // A page may be queued many times, as links are added without a check. Skipping it here
        // also ends the walk when two pages link to each other.
        if (seen.contains(strPage))
            continue;
        seen.append(strPage);
        QFile file(":/help/" + strPage);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << strPage.toStdString() << " is linked but not shipped";
        const QString strHtml = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(strHtml.contains(QRegularExpression("<title>[^<]+</title>"))) << strPage.toStdString();
        // The capture stops before '#', so href="keys.html#top" yields "keys.html". A link within
        // the page, such as href="#top", has nothing before the '#' and does not match.
        const QRegularExpression link("href=\"([^\"#]+\\.html)");
        for (const auto& match : link.globalMatch(strHtml))
            pending.append(match.captured(1));
    }
    EXPECT_TRUE(QFile::exists(":/help/style.css"));
    // Every page is reachable from the contents.
    for (const char* pszPage : {"firststeps.html", "imagepane.html", "textpane.html", "results.html", "charsets.html",
                                "keys.html", "menus.html", "files.html"})
        EXPECT_TRUE(seen.contains(pszPage)) << pszPage;
}

TEST_F(HelpTest, TheTwoHelpContextsHaveTheirPanesPages)
{
    EXPECT_EQ(HelpContextPage(HID_TEXT_PANE).toString(), "qrc:/help/textpane.html");
    EXPECT_EQ(HelpContextPage(HID_IMAGE_PANE).toString(), "qrc:/help/imagepane.html");
    EXPECT_TRUE(PageText("textpane.html").startsWith("The text pane"));
    EXPECT_TRUE(PageText("imagepane.html").startsWith("The image pane"));
    // Neither zero, an unassigned number nor the largest value has a page. HelpContextPage()
    // answers with an empty address, and ShowHelpContext() falls back to the contents.
    for (unsigned nUnknown : {0u, 0x50003u, 0xFFFFFFFFu})
    {
        EXPECT_TRUE(HelpContextPage(nUnknown).isEmpty()) << nUnknown;
        ShowHelpContext(nUnknown);
        EXPECT_EQ(ShownPage(), "qrc:/help/index.html") << nUnknown;
    }
    ShowHelpContext(HID_IMAGE_PANE);
    EXPECT_EQ(ShownPage(), "qrc:/help/imagepane.html");
    EXPECT_EQ(GetHelpWindow()->windowTitle(), "Glyra Help: The image pane");
    // Despite its name this opens the contents, index.html, and not the page from A to Z,
    // helpindex.html. The window is showing the image pane's page at this point, so the call has
    // to change it.
    ShowHelpIndex();
    EXPECT_EQ(ShownPage(), "qrc:/help/index.html");
}

TEST_F(HelpTest, TheCloseButtonEscapeAndCtrlWCloseTheWindow)
{
    // The lambdas return void, which the ASSERT inside the first one requires. The two key cases
    // send the key to the browser, so closing has to work while the page has the keyboard.
    const std::function<void(CHelpWindow&)> closers[] = {
        [](CHelpWindow& window) {
            auto* pClose = window.findChild<QPushButton*>("HelpClose");
            ASSERT_NE(pClose, nullptr);
            EXPECT_TRUE(pClose->isVisible());
            QTest::mouseClick(pClose, Qt::LeftButton);
        },
        [](CHelpWindow& window) { QTest::keyClick(window.GetBrowser(), Qt::Key_Escape); },
        [](CHelpWindow& window) { QTest::keyClick(window.GetBrowser(), Qt::Key_W, Qt::ControlModifier); },
    };
    int nCase = 0;
    for (const auto& close : closers)
    {
        ShowHelpIndex();
        // Closing may delete the window. The QPointer turns null then, where a plain pointer would
        // dangle in the check after close().
        QPointer<CHelpWindow> pWindow = GetHelpWindow();
        ASSERT_NE(pWindow, nullptr);
        // Qt matches shortcuts in the active window only, so keys sent earlier could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(pWindow)) << nCase;
        close(*pWindow);
        // Accepts a window already deleted as well as one hidden and waiting for deletion.
        // Deferred deletion needs an event loop, and none runs here, so the events are sent by
        // hand before GetHelpWindow() is asked.
        EXPECT_FALSE(pWindow != nullptr && pWindow->isVisible()) << nCase;
        // Closed, it is deleted; the next help opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(GetHelpWindow(), nullptr) << nCase;
        ++nCase;
    }
}

TEST_F(HelpTest, TheMenusAndKeysPagesNameEveryItemAndShortcut)
{
    const QString strMenus = PageText("menus.html");
    // An item counts only when a tab or a line break follows it in the plain text. Without that,
    // "Save" would be found in "Save As..." and its own entry could be dropped unnoticed.
    for (const char* pszItem : {"New",
                                "Open...",
                                "Save",
                                "Save As...",
                                "Load Image...",
                                "Reload Image",
                                "Print...",
                                "Print Preview",
                                "Print Setup...",
                                "Recent documents",
                                "Recent images",
                                "Exit",
                                "Undo",
                                "Cut",
                                "Copy",
                                "Paste",
                                "Tool Bar",
                                "Style Bar",
                                "Status Bar",
                                "Simplified",
                                "Traditional",
                                "Help Index",
                                "Help Topics",
                                "About Glyra..."})
        EXPECT_TRUE(strMenus.contains(QString::fromLatin1(pszItem) + "\t") ||
                    strMenus.contains(QString::fromLatin1(pszItem) + "\n"))
            << pszItem;
    const QString strKeys = PageText("keys.html");
    for (const char* pszKey :
         {"Ctrl+N",   "Ctrl+O",       "Ctrl+S",   "Ctrl+R",      "Ctrl+P", "Ctrl+Z",       "Alt+Backspace",
          "Ctrl+X",   "Shift+Delete", "Ctrl+C",   "Ctrl+Insert", "Ctrl+V", "Shift+Insert", "F1",
          "Shift+F1", "F6",           "Shift+F6", "Page Up",     "Home",   "End",          "Keypad +"})
        EXPECT_TRUE(strKeys.contains(QString::fromLatin1(pszKey))) << pszKey;
}

// A pane that counts what reaches it.
class CCountingPane : public QLabel, public CView
{
public:
    // The minimum size keeps a click at (10, 10) inside the pane, and the strong focus policy lets
    // it take the keyboard.
    explicit CCountingPane(unsigned nContext) : m_nContext(nContext)
    {
        setMinimumSize(100, 100);
        setFocusPolicy(Qt::StrongFocus);
    }
    QWidget* GetWidget() override { return this; }
    // Gives the same context for every point; 0 stands for a pane without help.
    unsigned OnHelpHitTest(const QPoint&) const override { return m_nContext; }
    int m_nPresses = 0;
    int m_nKeys = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++m_nPresses; }
    void keyPressEvent(QKeyEvent*) override { ++m_nKeys; }

private:
    unsigned m_nContext;
};

class ContextHelpTest : public HelpTest
{
protected:
    // Builds a frame with four targets. Two panes have a context and are registered as views;
    // m_pOther has the view interface but context 0 and is not registered; m_pPlain is an ordinary
    // label. The image pane starts as the active view, which the F1 test relies on.
    ContextHelpTest()
    {
        auto* pCentral = new QWidget;
        auto* pLayout = new QHBoxLayout(pCentral);
        m_pImagePane = new CCountingPane(HID_IMAGE_PANE);
        m_pTextPane = new CCountingPane(HID_TEXT_PANE);
        m_pOther = new CCountingPane(0);
        m_pPlain = new QLabel("not a pane");
        for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pImagePane, m_pTextPane, m_pOther, m_pPlain})
            pLayout->addWidget(pWidget);
        m_frame.setCentralWidget(pCentral);
        m_frame.AddView(m_pImagePane);
        m_frame.AddView(m_pTextPane);
        m_frame.SetActiveView(m_pImagePane);
        m_frame.show();
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    }
    static bool WhatsThisCursor()
    {
        return QApplication::overrideCursor() != nullptr &&
               QApplication::overrideCursor()->shape() == Qt::WhatsThisCursor;
    }

    CFrameWnd m_frame;
    // Plain pointers: the panes are children of the central widget, which the frame owns, so they
    // live as long as m_frame.
    CCountingPane* m_pImagePane;
    CCountingPane* m_pTextPane;
    CCountingPane* m_pOther;
    QLabel* m_pPlain;
};

TEST_F(ContextHelpTest, AClickOnAPaneOpensItsPageAndGoesNoFurther)
{
    for (auto [pPane, pszPage] :
         {std::pair{m_pImagePane, "qrc:/help/imagepane.html"}, std::pair{m_pTextPane, "qrc:/help/textpane.html"}})
    {
        // The mode lasts for one question, so it is entered again for each pane.
        EnterContextHelpMode(&m_frame);
        EXPECT_TRUE(IsInContextHelpMode());
        EXPECT_TRUE(WhatsThisCursor());
        QTest::mouseClick(pPane, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_FALSE(IsInContextHelpMode()) << pszPage;
        // The override cursor must be gone altogether, not just have another shape, or it would
        // cover the panes' own cursors.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << pszPage;
        EXPECT_EQ(ShownPage(), pszPage);
        EXPECT_EQ(pPane->m_nPresses, 0) << "the click is the question, not a click in the pane";
    }
    // Out of the mode, clicks reach the pane again.
    QTest::mouseClick(m_pImagePane, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(m_pImagePane->m_nPresses, 1);
}

TEST_F(ContextHelpTest, EscapeAKeyOrAClickElsewhereOnlyLeavesTheMode)
{
    // Proves first that a key does reach the pane outside the mode. The count of 1 from here is
    // the value expected again at the end, so a key let through in between would make it 2.
    m_pTextPane->setFocus();
    QTest::keyClick(m_pTextPane, Qt::Key_A);
    ASSERT_EQ(m_pTextPane->m_nKeys, 1);

    // Four ways out: Escape, an ordinary key, a click on a widget that is no pane, and a click on
    // a pane whose context is 0.
    const std::function<void()> leave[] = {
        [this] { QTest::keyClick(m_pTextPane, Qt::Key_Escape); }, [this] { QTest::keyClick(m_pTextPane, Qt::Key_5); },
        [this] { QTest::mouseClick(m_pPlain, Qt::LeftButton); },
        [this] { QTest::mouseClick(m_pOther, Qt::LeftButton); }, // a pane without a help context
    };
    int nCase = 0;
    for (const auto& act : leave)
    {
        EnterContextHelpMode(&m_frame);
        ASSERT_TRUE(WhatsThisCursor()) << nCase;
        act();
        EXPECT_FALSE(IsInContextHelpMode()) << nCase;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << nCase;
        // Null shows that no page was opened. This can be checked because the fixture deletes the
        // window an earlier test left behind.
        EXPECT_EQ(GetHelpWindow(), nullptr) << nCase;
        ++nCase;
    }
    EXPECT_EQ(m_pTextPane->m_nKeys, 1) << "keys in the mode reach no pane";
    EXPECT_EQ(m_pOther->m_nPresses, 0);
}

TEST_F(ContextHelpTest, F1ShowsThePageOfTheActivePane)
{
    // Here the active view decides, not the mouse: no click is made, and changing the active view
    // changes the page.
    ShowHelpForActiveView(&m_frame);
    EXPECT_EQ(ShownPage(), "qrc:/help/imagepane.html");
    m_frame.SetActiveView(m_pTextPane);
    ShowHelpForActiveView(&m_frame);
    EXPECT_EQ(ShownPage(), "qrc:/help/textpane.html");
    // One window, reused.
    EXPECT_EQ(QApplication::topLevelWidgets().count(GetHelpWindow()), 1);
}

TEST_F(ContextHelpTest, AnOpenHelpWindowDoesNotKeepTheProgramRunning)
{
    ShowHelpIndex();
    ASSERT_TRUE(GetHelpWindow()->isVisible());
    bool bTimedOut = false;
    // Fires once exec() is running, so the frame closes inside the event loop with the help window
    // still open. Qt leaves exec() when the last window that counts for quitting closes, so the
    // help window must not be one of those.
    QTimer::singleShot(0, &m_frame, [this] { m_frame.close(); });
    // Ends the loop after 10 seconds if it did not end by itself, so that a failure is reported
    // through bTimedOut instead of hanging the test run.
    QTimer::singleShot(10000, qApp, [&bTimedOut] {
        bTimedOut = true;
        QApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(bTimedOut) << "the event loop went on after the main window closed";
}

} // namespace
