// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/menubuilder.h"

#include "framework/frame.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <map>

// Turns tables of command ids into the frame's menus, shortcuts and toolbars. BuildMenuBar groups
// the accelerators by command, prepares each command that has keys, then walks the menu tables.
// Both functions set texts, keys and icons on the action that frame.GetAction returns for an id.
// In menu and toolbar tables an id of 0 makes a separator and is not looked up as a command.
void BuildMenuBar(CFrameWnd& frame, std::span<const CMenuDef> menus, std::span<const CAccelDef> accels,
                  QString (*pfnPrompt)(int nId))
{
    std::map<int, QList<QKeySequence>> keys;
    for (const CAccelDef& accel : accels)
        keys[accel.nId].append(QKeySequence(QString::fromLatin1(accel.pszKeys), QKeySequence::PortableText));

    auto prepare = [&](int nId) {
        QAction* pAction = frame.GetAction(nId);
        const QString strPrompt = pfnPrompt(nId);
        // "Save the file\nSave" breaks at 13: the status tip is "Save the file", the tooltip
        // "Save".
        const qsizetype nBreak = strPrompt.indexOf(QLatin1Char('\n'));
        pAction->setStatusTip(nBreak < 0 ? strPrompt : strPrompt.left(nBreak));
        if (nBreak >= 0)
            pAction->setToolTip(strPrompt.mid(nBreak + 1));
        return pAction;
    };

    for (const auto& [nId, sequences] : keys)
    {
        QAction* pAction = prepare(nId);
        // setShortcuts replaces the whole list, hence the grouping by id beforehand; the first
        // sequence is the primary one.
        pAction->setShortcuts(sequences);
        // The window's own list: keys of commands that no menu shows (F6, Shift+F1) work too.
        frame.addAction(pAction);
    }
    for (const CMenuDef& menuDef : menus)
    {
        QMenu* pMenu = frame.menuBar()->addMenu(QCoreApplication::translate("Menus", menuDef.pszTitle));
        for (const CMenuItemDef& item : menuDef.items)
        {
            if (item.nId == 0)
            {
                pMenu->addSeparator();
                continue;
            }
            QAction* pAction = prepare(item.nId);
            const QString strLabel = QCoreApplication::translate("Menus", item.pszLabel);
            pAction->setText(strLabel);
            // Without a tooltip part in the prompt the label serves, stripped of its mnemonic
            // mark: "&Open" gives "Open".
            if (pAction->toolTip().isEmpty() || pfnPrompt(item.nId).indexOf(QLatin1Char('\n')) < 0)
                pAction->setToolTip(QString(strLabel).remove(QLatin1Char('&')));
            pMenu->addAction(pAction);
        }
        frame.AttachMenu(pMenu);
    }
}

void BuildToolBar(CFrameWnd& frame, QToolBar& toolBar, std::span<const int> ids, QIcon (*pfnIcon)(int nId))
{
    for (int nId : ids)
    {
        if (nId == 0)
        {
            toolBar.addSeparator();
            continue;
        }
        QAction* pAction = frame.GetAction(nId);
        // The icon belongs to the action, so a menu item showing the same action gets it too.
        pAction->setIcon(pfnIcon(nId));
        toolBar.addAction(pAction);
    }
}
