// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/cmdtarget.h"

#include "framework/messagebox.h"
#include "framework/stdids.h"

#include <QAction>
#include <QCoreApplication>
#include <QVariant>

#include <new>

namespace {

// Memory running out inside a command ends that command with the memory message, not the
// program: Qt's containers report it by throwing.
template <class Handler>
bool RunReportingMemory(Handler handler)
{
    // Catches std::bad_alloc alone; any other exception passes on to the caller.
    try
    {
        return handler();
    }
    catch (const std::bad_alloc&)
    {
        AfxMessageBox(QCoreApplication::translate("CCmdTarget", "Out of memory."), MB_ICONHAND);
        // Reported as handled. The route loops run inside handler and have been unwound by the
        // exception, so no later target is offered the command.
        return true;
    }
}

} // namespace

CCmdUI::CCmdUI(int nId, QAction* pAction, QMenu* pMenu, ActionLookup lookup)
    : m_nId(nId), m_pAction(pAction), m_pMenu(pMenu), m_lookup(std::move(lookup))
{}

void CCmdUI::Enable(bool bOn)
{
    // The second flag records that a handler decided, even when it decided on the default true.
    // RouteUpdate relies on it to tell a decision from an untouched state.
    m_bEnabled = bOn;
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    m_bRadio = false;
}

void CCmdUI::SetRadio(bool bOn)
{
    // SetRadio(false) stores 0, not -1, so Apply() still makes the action checkable and shows it
    // unchecked.
    m_nCheck = bOn ? CHECK_ON : CHECK_OFF;
    m_bRadio = true;
}

void CCmdUI::SetText(const QString& strText)
{
    m_strText = strText;
    m_bTextChanged = true;
}

void CCmdUI::Apply() const
{
    if (m_pAction == nullptr)
        return;
    m_pAction->setEnabled(m_bEnabled);
    // At -1 no handler spoke about the check, and the action's checkable state is left as it is.
    if (m_nCheck >= 0)
    {
        m_pAction->setCheckable(true);
        // CHECK_INDETERMINATE (2) leaves the action unchecked; the value 2 survives in the
        // property alone.
        m_pAction->setChecked(m_nCheck == CHECK_ON);
        m_pAction->setProperty("checkState", m_nCheck);
    }
    // A separate flag, so that a handler can set an empty text on purpose.
    if (m_bTextChanged)
        m_pAction->setText(m_strText);
}

bool CCmdTarget::OnCmdMsg(int nId)
{
    for (const CCommandEntry& entry : m_commands)
    {
        // A handler that returns false does not end the search: if a range 10..20 declines 12, a
        // later entry for 12 is still tried.
        if (nId >= entry.nFirst && nId <= entry.nLast && entry.handler(nId))
            return true;
    }
    return false;
}

bool CCmdTarget::OnUpdateCmdMsg(CCmdUI& cmdUI)
{
    for (const CUpdateEntry& entry : m_updates)
    {
        if (entry.nId == cmdUI.GetId())
        {
            entry.handler(cmdUI);
            return true;
        }
    }
    return false;
}

bool CCmdTarget::HasCommandHandler(int nId) const
{
    for (const CCommandEntry& entry : m_commands)
    {
        // Looks at the ranges without running anything, so a range counts here even if its handler
        // would decline this id.
        if (nId >= entry.nFirst && nId <= entry.nLast)
            return true;
    }
    return false;
}

bool CCmdTarget::OnNotify(int nCtrlId, int nCode)
{
    for (const CNotifyEntry& entry : m_notifies)
    {
        // Unlike a command handler, a notification handler cannot decline: the first entry that
        // matches range and code ends the search.
        if (nCtrlId >= entry.nFirst && nCtrlId <= entry.nLast && nCode == entry.nCode)
        {
            entry.handler(nCtrlId);
            return true;
        }
    }
    return false;
}

void CCmdTarget::MapCommand(int nId, std::function<void()> handler)
{
    // A single id is stored as a range of one, and the wrapper's true means that such a handler
    // takes the command.
    m_commands.push_back({nId, nId, [h = std::move(handler)](int) {
                              h();
                              return true;
                          }});
}

void CCmdTarget::MapCommandRange(int nFirst, int nLast, std::function<bool(int)> handler)
{
    m_commands.push_back({nFirst, nLast, std::move(handler)});
}

void CCmdTarget::MapUpdate(int nId, std::function<void(CCmdUI&)> handler)
{
    m_updates.push_back({nId, std::move(handler)});
}

void CCmdTarget::MapNotifyRange(int nFirst, int nLast, int nCode, std::function<void(int)> handler)
{
    m_notifies.push_back({nFirst, nLast, nCode, std::move(handler)});
}

void RouteUpdate(const CCmdRoute& route, CCmdUI& cmdUI, bool bDisableIfNoHandler)
{
    for (CCmdTarget* pTarget : route)
    {
        if (pTarget != nullptr && pTarget->OnUpdateCmdMsg(cmdUI))
            break;
    }
    // A handler may have set only a check or a text; the search above has stopped by then, and the
    // enabled state is still settled below.
    if (cmdUI.IsEnableChanged())
        return;
    bool bHandled = false;
    for (CCmdTarget* pTarget : route)
        bHandled = bHandled || (pTarget != nullptr && pTarget->HasCommandHandler(cmdUI.GetId()));
    // With nobody handling the command and bDisableIfNoHandler false, cmdUI stays untouched:
    // enabled, with IsEnableChanged() false.
    if (bHandled || bDisableIfNoHandler)
        cmdUI.Enable(bHandled);
}

bool RouteCommand(const CCmdRoute& route, int nId)
{
    // The state is worked out afresh here, so a stale action cannot run a greyed command. This
    // CCmdUI has no action or menu; update handlers must cope with null from both getters.
    CCmdUI cmdUI(nId);
    RouteUpdate(route, cmdUI);
    if (!cmdUI.IsEnabled())
        return false;
    return RunReportingMemory([&] {
        for (CCmdTarget* pTarget : route)
        {
            if (pTarget != nullptr && pTarget->OnCmdMsg(nId))
                return true;
        }
        return false;
    });
}

bool RouteNotify(const CCmdRoute& route, int nCtrlId, int nCode)
{
    return RunReportingMemory([&] {
        for (CCmdTarget* pTarget : route)
        {
            if (pTarget != nullptr && pTarget->OnNotify(nCtrlId, nCode))
                return true;
        }
        return false;
    });
}
