// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/frame.h"

#include "framework/docmanager.h"
#include "framework/document.h"
#include "framework/messagebox.h"
#include "framework/winapp.h"

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QStatusBar>

// Connects Qt's actions, menus and event loop to the command routing. Triggered actions and
// control notifications travel along a route that GetRoute() builds anew for each use from the
// active view. Action states are refreshed from the same route, for one menu as it opens and for
// the known actions when the event loop is about to wait. A view must be passed to AddView() for
// clicks and focus changes in it to switch the active view. The idle connection needs an event
// dispatcher, so the application object must exist before the frame.
CFrameWnd::CFrameWnd(QWidget* pParent) : QMainWindow(pParent)
{
    if (QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance())
        connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CFrameWnd::OnIdle);
}

CFrameWnd::~CFrameWnd() = default;

void CFrameWnd::ActivateFrame(int /*nCmdShow*/)
{
    show();
    raise();
    activateWindow();
}

QAction* CFrameWnd::GetAction(int nId)
{
    // One action per id, so that menus and bars showing the same command share its state.
    auto it = m_actions.find(nId);
    if (it != m_actions.end())
        return it->second;
    auto* pAction = new QAction(this);
    // The id that AttachMenu() looks for; menu items without this property, such as separators,
    // are passed over there.
    pAction->setProperty("commandId", nId);
    // Only the id is captured, and running the command checks the greyed state again.
    connect(pAction, &QAction::triggered, this, [this, nId] { ExecuteCommand(nId); });
    m_actions.emplace(nId, pAction);
    return pAction;
}

void CFrameWnd::AttachMenu(QMenu* pMenu)
{
    // A second connection would run the update handlers twice per opening. The mark sits on the
    // menu itself.
    if (pMenu->property("frameAttached").toBool())
        return;
    pMenu->setProperty("frameAttached", true);
    connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] {
        // A snapshot: a list may add items while it is updated.
        const QList<QAction*> actions = pMenu->actions();
        for (QAction* pAction : actions)
        {
            const QVariant id = pAction->property("commandId");
            if (id.isValid())
                UpdateAction(id.toInt(), pAction, pMenu);
        }
    });
}

void CFrameWnd::SetActiveView(CView* pView)
{
    m_pActiveView = pView;
}

void CFrameWnd::AddView(CView* pView)
{
    if (QWidget* pWidget = pView->GetWidget())
    {
        // Converted to CView* before the cast to void*, because the widget and CView parts of a
        // window may have different addresses. eventFilter() must cast back to exactly CView*.
        pWidget->setProperty("framePaneView", QVariant::fromValue(static_cast<void*>(pView)));
        pWidget->installEventFilter(this);
        // Mouse presses in a scroll area go to its viewport, so a filter on the area alone would
        // miss them.
        if (auto* pArea = qobject_cast<QAbstractScrollArea*>(pWidget))
            pArea->viewport()->installEventFilter(this);
    }
    // The first view added is active from the start, so commands reach a view before anything is
    // clicked.
    if (m_pActiveView == nullptr)
        m_pActiveView = pView;
}

bool CFrameWnd::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::FocusIn)
    {
        QObject* pObject = pWatched;
        // A scroll area's viewport stands for its view.
        if (!pObject->property("framePaneView").isValid() && pObject->parent() != nullptr)
            pObject = pObject->parent();
        const QVariant view = pObject->property("framePaneView");
        if (view.isValid())
        {
            auto* pView = static_cast<CView*>(view.value<void*>());
            SetActiveView(pView);
            // A FocusIn event needs no such call, since the focus has already moved.
            if (pEvent->type() == QEvent::MouseButtonPress)
                pView->GetWidget()->setFocus(Qt::MouseFocusReason);
        }
    }
    // The event is not consumed here, so the click that activates a view also acts in it.
    return QMainWindow::eventFilter(pWatched, pEvent);
}

CCmdRoute CFrameWnd::GetRoute() const
{
    CCmdRoute route;
    if (m_pActiveView != nullptr)
    {
        route.push_back(m_pActiveView);
        if (m_pActiveView->GetDocument() != nullptr)
            route.push_back(m_pActiveView->GetDocument());
    }
    // The route holds non-const targets because handlers may change them; building it changes
    // nothing.
    route.push_back(const_cast<CFrameWnd*>(this));
    if (CWinApp* pApp = AfxGetApp())
        route.push_back(pApp);
    return route;
}

bool CFrameWnd::ExecuteCommand(int nId)
{
    return RouteCommand(GetRoute(), nId);
}

bool CFrameWnd::SendNotify(int nCtrlId, int nCode)
{
    return RouteNotify(GetRoute(), nCtrlId, nCode);
}

void CFrameWnd::UpdateAction(int nId, QAction* pAction, QMenu* pMenu)
{
    // The lookup goes through GetAction(), so asking for a command that has no action yet creates
    // one.
    CCmdUI cmdUI(nId, pAction, pMenu, [this](int nOther) { return GetAction(nOther); });
    RouteUpdate(GetRoute(), cmdUI);
    cmdUI.Apply();
}

void CFrameWnd::UpdateAllActions()
{
    // An update handler that leads back here returns at once instead of starting a nested pass.
    if (m_bInUpdate)
        return;
    m_bInUpdate = true;
    // The copy fixes the set for this pass; actions that handlers create on the way are updated in
    // the next one.
    for (const auto& [nId, pAction] : std::map<int, QAction*>(m_actions))
        UpdateAction(nId, pAction, nullptr);
    OnUpdateFrameTitle();
    // Cleared before the signal, so the guard covers the handlers and the title but not the slots
    // of idleUpdate.
    m_bInUpdate = false;
    emit idleUpdate();
}

void CFrameWnd::SetMessageText(const QString& strText)
{
    statusBar()->showMessage(strText);
}

void CFrameWnd::OnIdle()
{
    // Modal loops (dialogs, message boxes) update their own windows, not the frame.
    if (!isVisible() || QApplication::activeModalWidget() != nullptr)
        return;
    UpdateAllActions();
}

QWidget* CFrameWnd::GetControlBar(int nId) const
{
    auto it = m_controlBars.find(nId);
    // find() rather than [], which would insert a null entry for an unknown id.
    return it == m_controlBars.end() ? nullptr : it->second;
}

void CFrameWnd::SetControlBar(int nId, QWidget* pBar)
{
    m_controlBars[nId] = pBar;
}

void CFrameWnd::closeEvent(QCloseEvent* pEvent)
{
    CWinApp* pApp = AfxGetApp();
    // The tests run left to right, so the question is asked only when an application and a
    // document manager exist; otherwise the window closes without it.
    if (pApp != nullptr && pApp->GetDocManager() != nullptr && !pApp->GetDocManager()->SaveAllModified())
    {
        pEvent->ignore();
        return;
    }
    QMainWindow::closeEvent(pEvent);
}

void CFrameWnd::OnUpdateFrameTitle()
{
    CWinApp* pApp = AfxGetApp();
    const CDocManager* pManager = pApp != nullptr ? pApp->GetDocManager() : nullptr;
    const CDocument* pDocument = pManager != nullptr ? pManager->GetDocument() : nullptr;
    const QString strAppTitle = pApp != nullptr ? pApp->GetTitle() : AfxGetAppName();
    // A new document gives "Untitled - " followed by the application title; without a document the
    // application title stands alone.
    setWindowTitle(pDocument != nullptr ? pDocument->GetTitle() + QStringLiteral(" - ") + strAppTitle : strAppTitle);
}
