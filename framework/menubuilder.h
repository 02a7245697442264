// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Menus, accelerators and toolbars described as tables of command ids, and the one builder
// that turns them into the frame's actions, menu bar and toolbars.

#include <QList>
#include <QString>

#include <span>

class QIcon;
class QMenu;
class QToolBar;
class CFrameWnd;

// One menu item: a command with its label (nId > 0), or a separator (nId 0).
struct CMenuItemDef
{
    int nId;
    const char* pszLabel;
};

// One drop-down menu of the menu bar.
struct CMenuDef
{
    const char* pszTitle;
    std::span<const CMenuItemDef> items;
};

// One accelerator: key sequence in portable text ("Ctrl+Z", "Alt+Backspace", "Shift+F1") and
// the command it runs. Where a command has several, the first is the one its menu item shows.
struct CAccelDef
{
    const char* pszKeys;
    int nId;
};

// Gives each command its prompt (status-bar text and tooltip from the string table), its
// label (translated in the context "Menus", as the menus' titles are) and its accelerators,
// and adds the menus to the frame's menu bar. Every action that has a key is also added to the
// frame itself, so its keys work whatever is focused. pfnPrompt returns the string of an id
// ("status text\ntooltip").
void BuildMenuBar(CFrameWnd& frame, std::span<const CMenuDef> menus, std::span<const CAccelDef> accels,
                  QString (*pfnPrompt)(int nId));

// Fills a toolbar with the frame's actions of ids (0 = separator), each with the icon that
// pfnIcon gives for its id.
void BuildToolBar(CFrameWnd& frame, QToolBar& toolBar, std::span<const int> ids, QIcon (*pfnIcon)(int nId));
