// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A most-recently-used list of file paths kept in one profile section and shown as
// numbered menu items.

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class CCmdUI;

class CRecentFileList
{
public:
    // nStart: added to the menu numbers (0 numbers the entries 1, 2, …; the command ids come
    // from the item given to UpdateMenu); strSection and strEntryFormat ("Image%d") name the
    // profile keys; nSize entries; nMaxDispLen characters shown per entry.
    CRecentFileList(int nStart, QString strSection, QString strEntryFormat, int nSize, int nMaxDispLen);

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // Entry nIndex (0 = most recent); empty for an unused slot or an index out of range.
    QString operator[](int nIndex) const;
    bool IsEmpty() const;

    // Fills the list from the profile keys entry 1 .. nSize.
    void ReadList();
    // Clears the profile section, then writes each non-empty entry numbered from 1.
    void WriteList() const;
    // Puts strPath (made absolute) first; an entry equal to it, compared without case, is
    // removed from its old place; the last entry falls off when the list is full.
    void Add(const QString& strPath);
    // Removes entry nIndex; the entries after it move up one place.
    void Remove(int nIndex);

    // Rebuilds the menu items of the list from the item that cmdUI stands for (its command
    // id is the first entry's): "&1 name", "&2 name", … with the names shortened to the
    // display length, or the greyed placeholder (the item's original text) when the list is
    // empty. Without a menu (idle time) it only enables or greys the first item.
    void UpdateMenu(CCmdUI& cmdUI);

    // The menu text of entry nIndex without its number.
    QString GetDisplayName(int nIndex) const;

private:
    QString GetEntryName(int nNumber) const;

    int m_nStart;
    QString m_strSection;
    QString m_strEntryFormat;
    int m_nMaxDispLen;
    QStringList m_arrNames;
    QString m_strOriginal; // the placeholder's text, taken at the first menu update
};

// A path shortened to at most nMaxLen characters: kept whole when it fits, else its first
// component, "...", and as many trailing components as fit, else the file name alone (itself
// cut with "..." when even that is too long).
QString AbbreviatePath(const QString& strPath, int nMaxLen);
