// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window of the framework: one QAction per command id, the routing of commands
// and control notifications along the active view, its document, the frame and the
// application, and the update handlers run at idle time and before a menu opens.

#include "framework/cmdtarget.h"

#include <QMainWindow>

#include <map>

class QAction;
class QMenu;
class CView;

class CFrameWnd : public QMainWindow, public CCmdTarget
{
    Q_OBJECT
public:
    explicit CFrameWnd(QWidget* pParent = nullptr);
    ~CFrameWnd() override;

    // Shows and activates the frame for show command nCmdShow (-1: the default); the main
    // window of the program shows itself with its remembered placement.
    virtual void ActivateFrame(int nCmdShow = -1);

    // The action of command nId, made on first use; triggering it runs the command.
    QAction* GetAction(int nId);
    // Registers a menu: its items are updated just before it opens.
    void AttachMenu(QMenu* pMenu);

    CView* GetActiveView() const { return m_pActiveView; }
    // Makes pView the active view (the first to be offered commands).
    void SetActiveView(CView* pView);
    // Registers a view of this frame: a click in it makes it active and gives it the focus.
    void AddView(CView* pView);

    // Active view, its document, this frame, the application.
    CCmdRoute GetRoute() const;
    // Runs command nId along the route; false when it is greyed or nobody handles it.
    bool ExecuteCommand(int nId);
    // Offers a control's notification along the route (e.g. a click on a bar's control).
    bool SendNotify(int nCtrlId, int nCode);
    // Runs every update handler now (the idle update).
    void UpdateAllActions();
    // Shows strText in the status bar's message pane until the next prompt or message.
    void SetMessageText(const QString& strText);

    // The control bar with id nId, or null when this frame has none. The main window
    // registers its bars; print preview hides the result bar through this.
    QWidget* GetControlBar(int nId) const;
    void SetControlBar(int nId, QWidget* pBar);

signals:
    // After the idle update of the actions: bars that follow the selection update here.
    void idleUpdate();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // Asks to save a modified document; the window stays open when the user cancels.
    void closeEvent(QCloseEvent* pEvent) override;
    // Sets the window title from the document at idle time.
    virtual void OnUpdateFrameTitle();

private:
    void OnIdle();
    void UpdateAction(int nId, QAction* pAction, QMenu* pMenu);

    std::map<int, QAction*> m_actions;
    std::map<int, QWidget*> m_controlBars;
    CView* m_pActiveView = nullptr;
    bool m_bInUpdate = false;
};
