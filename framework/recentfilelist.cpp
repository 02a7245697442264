// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/recentfilelist.h"

#include "framework/cmdtarget.h"
#include "framework/profile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

// The slots made here, all empty, fix the capacity for the life of the list; with nSize 0 or less
// there are none and Add does nothing.
CRecentFileList::CRecentFileList(int nStart, QString strSection, QString strEntryFormat, int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSection(std::move(strSection)), m_strEntryFormat(std::move(strEntryFormat)),
      m_nMaxDispLen(nMaxDispLen)
{
    for (int i = 0; i < nSize; ++i)
        m_arrNames.append(QString());
}

QString CRecentFileList::operator[](int nIndex) const
{
    return nIndex >= 0 && nIndex < m_arrNames.size() ? m_arrNames[nIndex] : QString();
}

bool CRecentFileList::IsEmpty() const
{
    // Unused slots come last, so an empty slot 0 means that no slot is used.
    return m_arrNames.isEmpty() || m_arrNames[0].isEmpty();
}

QString CRecentFileList::GetEntryName(int nNumber) const
{
    return QString(m_strEntryFormat).replace(QLatin1String("%d"), QString::number(nNumber));
}

void CRecentFileList::ReadList()
{
    const qsizetype nSize = m_arrNames.size();
    QStringList arrNames;
    for (int i = 0; i < nSize; ++i)
    {
        const QString strName = GetProfileString(m_strSection, GetEntryName(i + 1), QString());
        // A gap left in a hand-edited file would otherwise hide the entries after it.
        if (!strName.isEmpty())
            arrNames.append(strName);
    }
    // Pads back to the old slot count, since Add relies on it: with four slots and only entries 1
    // and 3 stored, those land in slots 0 and 1, followed by two empty ones.
    while (arrNames.size() < nSize)
        arrNames.append(QString());
    m_arrNames = arrNames;
}

void CRecentFileList::WriteList() const
{
    // Without this, keys of entries since removed would survive and come back at the next
    // ReadList.
    ClearProfileSection(m_strSection);
    int nNumber = 1;
    for (const QString& strName : m_arrNames)
    {
        if (strName.isEmpty())
            continue;
        WriteProfileString(m_strSection, GetEntryName(nNumber++), strName);
    }
}

void CRecentFileList::Add(const QString& strPath)
{
    if (strPath.isEmpty() || m_arrNames.isEmpty())
        return;
    const QString strFull = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    qsizetype nFound = m_arrNames.size() - 1; // not found: the last entry falls off
    for (qsizetype i = 0; i < m_arrNames.size(); ++i)
    {
        if (m_arrNames[i].compare(strFull, Qt::CaseInsensitive) == 0)
        {
            nFound = i;
            break;
        }
    }
    // One out, one in keeps the slot count: adding c to [a, b, empty] drops the empty slot and
    // gives [c, a, b].
    m_arrNames.removeAt(nFound);
    m_arrNames.prepend(strFull);
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_arrNames.size())
        return;
    m_arrNames.removeAt(nIndex);
    m_arrNames.append(QString());
}

QString CRecentFileList::GetDisplayName(int nIndex) const
{
    return AbbreviatePath(QDir::toNativeSeparators((*this)[nIndex]), m_nMaxDispLen);
}

void CRecentFileList::UpdateMenu(CCmdUI& cmdUI)
{
    // At idle time there is no menu: only the enabled state of the first item is kept right.
    cmdUI.Enable(!IsEmpty());
    QMenu* pMenu = cmdUI.GetMenu();
    QAction* pFirst = cmdUI.GetAction();
    if (pMenu == nullptr || pFirst == nullptr)
        return;
    // Must run before the loop overwrites the text of the first item with a path.
    if (m_strOriginal.isNull())
        m_strOriginal = pFirst->text();

    QAction* pPrevious = nullptr;
    for (int i = 0; i < m_arrNames.size(); ++i)
    {
        QAction* pAction = i == 0 ? pFirst : cmdUI.GetActionFor(cmdUI.GetId() + i);
        if (pAction == nullptr)
            break;
        // Taken out before the empty test, so that items of unused slots leave the menu; the first
        // item stays as the anchor for the others.
        if (i > 0)
            pMenu->removeAction(pAction);
        if (m_arrNames[i].isEmpty())
            continue;
        QString strName = GetDisplayName(i);
        // A single ampersand in a menu text would mark a shortcut key instead of being shown.
        strName.replace(QLatin1Char('&'), QLatin1String("&&"));
        pAction->setText(QStringLiteral("&%1 %2").arg(i + m_nStart + 1).arg(strName));
        pAction->setEnabled(true);
        if (i > 0)
        {
            // Right after the previous entry.
            const QList<QAction*> actions = pMenu->actions();
            const qsizetype nAt = actions.indexOf(pPrevious);
            pMenu->insertAction(nAt + 1 < actions.size() ? actions[nAt + 1] : nullptr, pAction);
        }
        pPrevious = pAction;
    }
    if (IsEmpty())
        pFirst->setText(m_strOriginal);
}

QString AbbreviatePath(const QString& strPath, int nMaxLen)
{
    if (strPath.size() <= nMaxLen)
        return strPath;
    const QString strEllipsis = QStringLiteral("...");
    // Split at either separator so that the same rule serves every platform.
    QStringList parts;
    QString strPart;
    QList<QChar> separators;
    for (QChar c : strPath)
    {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
        {
            parts.append(strPart);
            separators.append(c);
            strPart.clear();
        }
        else
        {
            strPart += c;
        }
    }
    parts.append(strPart);
    const QString strName = parts.last();
    if (parts.size() >= 3)
    {
        const QChar sep = separators.first();
        const QString strRoot = parts.first() + sep; // "C:\" or "/" (an empty first part)
        QString strTail = strName;
        QString strBest;
        for (qsizetype i = parts.size() - 2; i >= 1; --i)
        {
            const QString strCandidate = strRoot + strEllipsis + sep + strTail;
            if (strCandidate.size() > nMaxLen)
                break;
            strBest = strCandidate;
            strTail = parts[i] + separators[i] + strTail;
        }
        if (!strBest.isEmpty())
            return strBest;
    }
    if (strName.size() <= nMaxLen)
        return strName;
    return strName.left(qMax(0, nMaxLen - static_cast<int>(strEllipsis.size()))) + strEllipsis;
}
