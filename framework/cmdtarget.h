// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command handling: the per-class tables of command, update and notification handlers,
// the state object update handlers fill in (CCmdUI), and the routing of a command along a
// chain of targets (active pane, its document, the frame, the application).

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;

// Check states of a command's item or button.
inline constexpr int CHECK_OFF = 0;
inline constexpr int CHECK_ON = 1;
inline constexpr int CHECK_INDETERMINATE = 2;

// What an update handler says about one command. When it stands for a QAction, Apply()
// carries the state over; the tri-state check is also kept in the action's "checkState"
// property for bars that draw the indeterminate state.
class CCmdUI
{
public:
    using ActionLookup = std::function<QAction*(int nId)>;

    explicit CCmdUI(int nId, QAction* pAction = nullptr, QMenu* pMenu = nullptr, ActionLookup lookup = {});

    int GetId() const { return m_nId; }
    void Enable(bool bOn = true);
    void SetCheck(int nCheck = CHECK_ON);
    void SetRadio(bool bOn = true);
    void SetText(const QString& strText);

    bool IsEnabled() const { return m_bEnabled; }
    bool IsEnableChanged() const { return m_bEnableChanged; }
    int GetCheck() const { return m_nCheck; } // -1 when no handler set it
    bool IsRadio() const { return m_bRadio; }

    // The item this update is for, the menu it is shown in (null at idle time), and the
    // actions of other commands (for lists that fill several items from one).
    QAction* GetAction() const { return m_pAction; }
    QMenu* GetMenu() const { return m_pMenu; }
    QAction* GetActionFor(int nId) const { return m_lookup ? m_lookup(nId) : nullptr; }

    void Apply() const;

private:
    int m_nId;
    QAction* m_pAction;
    QMenu* m_pMenu;
    ActionLookup m_lookup;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    int m_nCheck = -1;
    bool m_bRadio = false;
    QString m_strText;
    bool m_bTextChanged = false;
};

// An object that handles commands. Derived classes fill their table in their constructor.
class CCmdTarget
{
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs this target's handler of command nId; true when one took it.
    virtual bool OnCmdMsg(int nId);
    // Runs this target's update handler of nId; true when it has one.
    virtual bool OnUpdateCmdMsg(CCmdUI& cmdUI);
    // Whether this target has a command handler for nId.
    virtual bool HasCommandHandler(int nId) const;
    // Runs this target's handler of notification nCode from control nCtrlId; true when one took it.
    virtual bool OnNotify(int nCtrlId, int nCode);

protected:
    void MapCommand(int nId, std::function<void()> handler);
    // The handler returns true when it took the command, false to let the next target try.
    void MapCommandRange(int nFirst, int nLast, std::function<bool(int nId)> handler);
    void MapUpdate(int nId, std::function<void(CCmdUI&)> handler);
    void MapNotifyRange(int nFirst, int nLast, int nCode, std::function<void(int nCtrlId)> handler);

private:
    struct CCommandEntry
    {
        int nFirst;
        int nLast;
        std::function<bool(int)> handler;
    };
    struct CUpdateEntry
    {
        int nId;
        std::function<void(CCmdUI&)> handler;
    };
    struct CNotifyEntry
    {
        int nFirst;
        int nLast;
        int nCode;
        std::function<void(int)> handler;
    };
    std::vector<CCommandEntry> m_commands;
    std::vector<CUpdateEntry> m_updates;
    std::vector<CNotifyEntry> m_notifies;
};

using CCmdRoute = std::vector<CCmdTarget*>; // in the order targets are offered a command

// Fills cmdUI from the first target of the route with an update handler. When no handler
// decided the enabled state, the command is enabled if some target handles it and, with
// bDisableIfNoHandler, greyed otherwise.
void RouteUpdate(const CCmdRoute& route, CCmdUI& cmdUI, bool bDisableIfNoHandler = true);
// Runs command nId: greyed commands do not run; otherwise the first target that takes it.
// True when a handler ran. A handler that runs out of memory (std::bad_alloc) ends with
// "Out of memory." and the stop icon.
bool RouteCommand(const CCmdRoute& route, int nId);
// Offers a control's notification to the route; true when a handler took it. Memory running
// out is reported as for commands.
bool RouteNotify(const CCmdRoute& route, int nCtrlId, int nCode);
