// SPDX-License-Identifier: GPL-3.0-or-later
// Command routing: the order of the targets, greying, update handlers at idle time and
// before a menu opens, and control notifications.
#include "framework/cmdtarget.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/stdids.h"
#include "framework/winapp.h"
#include "tests/framework/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// Checks how a command, an update or a notification travels from the frame through the active
// view, the document, the frame itself and the application. Each of these has a test class that
// holds a CLoggingTarget and forwards the routing calls to it. Handlers append to this shared
// string, so its contents show who was called and in what order. The fixture clears it for each
// test, and a test that checks several steps clears it in between.
std::string g_strLog;

// A target that handles what it is told to and logs each call as "<name>:<id>".
class CLoggingTarget : public CCmdTarget
{
public:
    explicit CLoggingTarget(std::string strName) : m_strName(std::move(strName)) {}
    // The handler receives no arguments, so the id is captured by value for the log. The handlers
    // also capture this, so a target must stay at its address once it has any.
    void Handle(int nId)
    {
        MapCommand(nId, [this, nId] { g_strLog += m_strName + ":" + std::to_string(nId) + " "; });
    }
    // Unlike a plain command handler, a range handler gets the id and answers whether it took the
    // command. With bTake false it logs the call and lets the command travel on. The "~" tells its
    // entries from the ":" of Handle.
    void HandleRange(int nFirst, int nLast, bool bTake)
    {
        MapCommandRange(nFirst, nLast, [this, bTake](int nId) {
            g_strLog += m_strName + "~" + std::to_string(nId) + " ";
            return bTake;
        });
    }
    void Update(int nId, std::function<void(CCmdUI&)> handler) { MapUpdate(nId, std::move(handler)); }
    // Registers the same id both as a command and as a click notification, so one call prepares
    // both paths for the out-of-memory test.
    void Throw(int nId)
    {
        MapCommand(nId, [] { throw std::bad_alloc(); });
        MapNotifyRange(nId, nId, NM_CLICK, [](int) { throw std::bad_alloc(); });
    }
    void Notify(int nFirst, int nLast, int nCode)
    {
        MapNotifyRange(nFirst, nLast, nCode,
                       [this](int nCtrlId) { g_strLog += m_strName + "!" + std::to_string(nCtrlId) + " "; });
    }

private:
    std::string m_strName;
};

// Asks the logging handlers first and falls back to CDocument for commands. HasCommandHandler has
// to ask the same two places as OnCmdMsg, because it decides the greying: if they differed, a
// command could be enabled with nobody to run it.
class CTestDoc : public CDocument
{
public:
    CLoggingTarget m_handlers{"doc"};
    bool OnCmdMsg(int nId) override { return m_handlers.OnCmdMsg(nId) || CDocument::OnCmdMsg(nId); }
    bool OnUpdateCmdMsg(CCmdUI& cmdUI) override { return m_handlers.OnUpdateCmdMsg(cmdUI); }
    bool HasCommandHandler(int nId) const override
    {
        return m_handlers.HasCommandHandler(nId) || CDocument::HasCommandHandler(nId);
    }
    bool OnNotify(int nCtrlId, int nCode) override { return m_handlers.OnNotify(nCtrlId, nCode); }
};

// A text edit that is also a view, so it can be clicked and focused like a real pane. Its routing
// calls go to the logging handlers alone, with no fallback to a base class.
class CTestView : public QTextEdit, public CView
{
public:
    CLoggingTarget m_handlers{"view"};
    QWidget* GetWidget() override { return this; }
    bool OnCmdMsg(int nId) override { return m_handlers.OnCmdMsg(nId); }
    bool OnUpdateCmdMsg(CCmdUI& cmdUI) override { return m_handlers.OnUpdateCmdMsg(cmdUI); }
    bool HasCommandHandler(int nId) const override { return m_handlers.HasCommandHandler(nId); }
    bool OnNotify(int nCtrlId, int nCode) override { return m_handlers.OnNotify(nCtrlId, nCode); }
};

// Replaces the four routing methods without calling CFrameWnd's versions, so the frame's turn in
// the route consists of the logged handlers only. The tests enter through ExecuteCommand,
// SendNotify and the actions.
class CTestFrame : public CFrameWnd
{
public:
    CLoggingTarget m_handlers{"frame"};
    bool OnCmdMsg(int nId) override { return m_handlers.OnCmdMsg(nId); }
    bool OnUpdateCmdMsg(CCmdUI& cmdUI) override { return m_handlers.OnUpdateCmdMsg(cmdUI); }
    bool HasCommandHandler(int nId) const override { return m_handlers.HasCommandHandler(nId); }
    bool OnNotify(int nCtrlId, int nCode) override { return m_handlers.OnNotify(nCtrlId, nCode); }
};

// Keeps CWinApp's commands and updates as a fallback behind the logging handlers; notifications go
// to the logging handlers only.
class CTestApp : public CWinApp
{
public:
    CLoggingTarget m_handlers{"app"};
    bool OnCmdMsg(int nId) override { return m_handlers.OnCmdMsg(nId) || CWinApp::OnCmdMsg(nId); }
    bool OnUpdateCmdMsg(CCmdUI& cmdUI) override
    {
        return m_handlers.OnUpdateCmdMsg(cmdUI) || CWinApp::OnUpdateCmdMsg(cmdUI);
    }
    bool HasCommandHandler(int nId) const override
    {
        return m_handlers.HasCommandHandler(nId) || CWinApp::HasCommandHandler(nId);
    }
    bool OnNotify(int nCtrlId, int nCode) override { return m_handlers.OnNotify(nCtrlId, nCode); }
};

class RoutingTest : public testing::Test
{
protected:
    // Builds one frame with two views of the same document and makes the first view active. The
    // application owns the frame through the unique_ptr and the views are children of the central
    // widget, so the raw pointers kept here must not be deleted.
    RoutingTest()
    {
        g_strLog.clear();
        m_pFrame = new CTestFrame;
        m_app.SetMainWnd(std::unique_ptr<CFrameWnd>(m_pFrame));
        m_pView = new CTestView;
        m_pOtherView = new CTestView;
        auto* pSplit = new QWidget;
        m_pView->setParent(pSplit);
        m_pOtherView->setParent(pSplit);
        // The panes have no layout, so without this move both would lie at the top left, one over
        // the other.
        m_pOtherView->move(0, 200);
        m_pFrame->setCentralWidget(pSplit);
        m_pView->SetDocument(&m_doc);
        m_pOtherView->SetDocument(&m_doc);
        m_pFrame->AddView(m_pView);
        m_pFrame->AddView(m_pOtherView);
        m_pFrame->SetActiveView(m_pView);
    }
    // Members are destroyed in reverse order, so m_doc goes before m_app, which still owns the
    // frame and its views. Detaching the views first keeps them from pointing to a document that
    // is gone.
    ~RoutingTest() override
    {
        m_pView->SetDocument(nullptr);
        m_pOtherView->SetDocument(nullptr);
    }

    CTestApp m_app;
    CTestDoc m_doc;
    CTestFrame* m_pFrame;
    CTestView* m_pView;
    CTestView* m_pOtherView;
};

TEST_F(RoutingTest, TheFirstTargetThatHandlesACommandTakesIt)
{
    const int nId = 3000;
    // Handlers are added from the last target to the first; each time the newest one wins.
    const struct
    {
        CLoggingTarget* pTarget;
        const char* pszExpected;
    } steps[] = {{&m_app.m_handlers, "app:3000 "},
                 {&m_pFrame->m_handlers, "frame:3000 "},
                 {&m_doc.m_handlers, "doc:3000 "},
                 {&m_pView->m_handlers, "view:3000 "}};
    // Before any handler is added, the command reaches the end of the route and the call reports
    // false.
    EXPECT_FALSE(m_pFrame->ExecuteCommand(nId));
    for (const auto& step : steps)
    {
        // Handlers from earlier steps stay in place. Once the frame has one, for instance, the log
        // must read "frame:3000 " alone, which shows that the application was not called as well.
        step.pTarget->Handle(nId);
        g_strLog.clear();
        EXPECT_TRUE(m_pFrame->ExecuteCommand(nId));
        EXPECT_EQ(g_strLog, step.pszExpected);
    }
    // The other pane, once active, is offered the command before the document.
    m_pOtherView->m_handlers.Handle(nId);
    m_pFrame->SetActiveView(m_pOtherView);
    g_strLog.clear();
    m_pFrame->ExecuteCommand(nId);
    EXPECT_EQ(g_strLog, "view:3000 ");
}

TEST_F(RoutingTest, ARangeHandlerThatDeclinesPassesTheCommandOn)
{
    m_pView->m_handlers.HandleRange(200, 203, false);
    m_doc.m_handlers.HandleRange(200, 203, true);
    EXPECT_TRUE(m_pFrame->ExecuteCommand(202));
    // Both entries appear because the view's handler does run; it only declines, and the document
    // then takes the command.
    EXPECT_EQ(g_strLog, "view~202 doc~202 ");
}

TEST_F(RoutingTest, UnhandledCommandsAreGreyedAndDisabledOnesDoNotRun)
{
    QAction* pNobody = m_pFrame->GetAction(3001);
    QAction* pHandled = m_pFrame->GetAction(3002);
    QAction* pDisabled = m_pFrame->GetAction(3003);
    QAction* pChecked = m_pFrame->GetAction(3004);
    m_app.m_handlers.Handle(3002);
    m_doc.m_handlers.Handle(3003);
    // The view comes before the document in the route, so its update handler can disable a command
    // that the document would handle.
    m_pView->m_handlers.Update(3003, [](CCmdUI& cmdUI) { cmdUI.Enable(false); });
    // An update handler that only sets the check leaves the enabling to the command handler.
    m_doc.m_handlers.Update(3004, [](CCmdUI& cmdUI) { cmdUI.SetCheck(CHECK_INDETERMINATE); });
    m_pFrame->UpdateAllActions();
    EXPECT_FALSE(pNobody->isEnabled());
    EXPECT_TRUE(pHandled->isEnabled());
    EXPECT_FALSE(pDisabled->isEnabled());
    EXPECT_FALSE(pChecked->isEnabled());
    // A QAction's own check is only on or off, so the third state is read from a dynamic property.
    EXPECT_EQ(pChecked->property("checkState").toInt(), CHECK_INDETERMINATE);
    // Nothing handled 3004 until now, so it was grey despite its update handler. A command handler
    // in another target is enough to enable it.
    m_pFrame->m_handlers.Handle(3004);
    m_pFrame->UpdateAllActions();
    EXPECT_TRUE(pChecked->isEnabled());

    // A disabled command is refused even when it is executed directly and not through its action.
    EXPECT_FALSE(m_pFrame->ExecuteCommand(3003));
    pDisabled->trigger();
    EXPECT_EQ(g_strLog, "");
    pHandled->trigger();
    EXPECT_EQ(g_strLog, "app:3002 ");
}

TEST_F(RoutingTest, UpdatesRunWhenTheLoopGoesIdleAndBeforeAMenuOpens)
{
    bool bEnabled = false;
    int nCalls = 0;
    m_app.m_handlers.Handle(3010);
    m_doc.m_handlers.Update(3010, [&](CCmdUI& cmdUI) {
        ++nCalls;
        cmdUI.Enable(bEnabled);
        cmdUI.SetCheck(bEnabled ? CHECK_ON : CHECK_OFF);
    });
    QMenu* pMenu = m_pFrame->menuBar()->addMenu("&Test");
    QAction* pAction = m_pFrame->GetAction(3010);
    pMenu->addAction(pAction);
    m_pFrame->AttachMenu(pMenu);
    m_pFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame));

    // Changed only after the window is up, so the enabled and checked state seen below must come
    // from an update made while the loop runs.
    bEnabled = true;
    // A real event loop, which waits for events (QTest::qWait never does).
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(pAction->isEnabled());
    EXPECT_TRUE(pAction->isChecked());

    // Nothing runs the event loop from here on, so idle time cannot bring the new value to the
    // action; the menu has to.
    bEnabled = false;
    m_pFrame->SetActiveView(m_pView);
    // Reset after SetActiveView, so that only the updates caused by the menu are counted.
    nCalls = 0;
    // Emitting the signal takes the same path as opening the menu, without a popup that would wait
    // for input.
    emit pMenu->aboutToShow();
    EXPECT_EQ(nCalls, 1);
    EXPECT_FALSE(pAction->isEnabled());
}

TEST_F(RoutingTest, NotificationsFollowTheSameRoute)
{
    m_doc.m_handlers.Notify(1001, 1010, NM_CLICK);
    m_pFrame->m_handlers.Notify(1001, 1010, NM_CLICK);
    EXPECT_TRUE(m_pFrame->SendNotify(1003, NM_CLICK));
    EXPECT_FALSE(m_pFrame->SendNotify(1003, 5)); // another code: nobody
    // The range includes both its ends, so 1011 is the first id outside 1001 to 1010.
    EXPECT_FALSE(m_pFrame->SendNotify(1011, NM_CLICK));
    EXPECT_EQ(g_strLog, "doc!1003 ");
}

TEST_F(RoutingTest, MemoryRunningOutEndsTheCommandWithTheMemoryMessage)
{
    // Must exist before the commands run, as it collects the messages they would show.
    CMessageRecorder messages;
    m_doc.m_handlers.Throw(3020);
    m_app.m_handlers.Handle(3021);
    // A command whose handler runs out of memory still counts as handled, so the result is true
    // and the route ends there. The notification on the next line behaves the same way.
    EXPECT_TRUE(m_pFrame->ExecuteCommand(3020));
    EXPECT_TRUE(m_pFrame->SendNotify(3020, NM_CLICK));
    // One message comes from the command and one from the notification.
    ASSERT_EQ(messages.Messages().size(), 2u);
    for (const CShownMessage& shown : messages.Messages())
    {
        EXPECT_EQ(shown.strText, QString("Out of memory."));
        EXPECT_EQ(shown.nType, MB_ICONHAND);
    }
    // The program goes on.
    EXPECT_TRUE(m_pFrame->ExecuteCommand(3021));
    EXPECT_EQ(g_strLog, "app:3021 ");
}

TEST_F(RoutingTest, AClickedPaneBecomesActiveAndTakesTheFocus)
{
    m_pFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame));
    // A widget has the focus only while its window is active, so without this the hasFocus check
    // could fail whatever the click did.
    QApplication::setActiveWindow(m_pFrame);
    m_pView->setFocus();
    // A QTextEdit gets its mouse events through its viewport, a child widget, so the frame has to
    // find the view from a click on its child.
    QTest::mouseClick(m_pOtherView->viewport(), Qt::LeftButton);
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pOtherView);
    EXPECT_TRUE(m_pOtherView->hasFocus());
    // Clicking back shows that the switch works in both directions and not just away from the
    // first active view.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton);
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pView);
}

} // namespace
