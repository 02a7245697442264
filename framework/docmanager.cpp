// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/docmanager.h"

#include "framework/document.h"
#include "framework/recentfilelist.h"
#include "framework/stdids.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

// Replaces the contents of one long-lived document rather than making new document objects. New
// and open follow the same path: the document asks about unsaved changes, takes its new contents,
// gets its path settled, and then its views are prepared again; a refusal at an early step ends
// the operation. The document calls back here for a proposed name and the file dialog when it
// saves, through the pointer set in this constructor, so pDocument must not be null. The recent
// file list and the dialog parent are optional and not owned.
CDocManager::CDocManager(std::unique_ptr<CDocument> pDocument, QString strFilter, QString strDefaultExt)
    : m_pDocument(std::move(pDocument)), m_strFilter(std::move(strFilter)), m_strDefaultExt(std::move(strDefaultExt))
{
    m_pDocument->SetDocManager(this);
}

CDocManager::~CDocManager() = default;

void CDocManager::InitialUpdateViews()
{
    // Runs over a copy of the list, so a view may attach or detach views while it prepares itself.
    for (CView* pView : std::vector<CView*>(m_pDocument->GetViews()))
        pView->OnInitialUpdate();
}

bool CDocManager::OnFileNew()
{
    // The question must come before OnNewDocument(), which drops the contents.
    if (!m_pDocument->SaveModified())
        return false;
    if (!m_pDocument->OnNewDocument())
        return false;
    InitialUpdateViews();
    return true;
}

void CDocManager::OnFileOpen()
{
    QString strFileName;
    // The name is asked for first; cancelling here skips the question about unsaved changes, which
    // OpenDocumentFile() puts.
    if (!DoPromptFileName(strFileName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true))
        return;
    OpenDocumentFile(strFileName);
}

CDocument* CDocManager::OpenDocumentFile(const QString& strPathName, bool bAskToSave)
{
    if (bAskToSave && !m_pDocument->SaveModified())
        return nullptr;
    if (!m_pDocument->OnOpenDocument(strPathName))
        return nullptr; // already reported; the previous contents stay
    // Reading the flag also clears it, so it affects this open alone. An untitled result has no
    // path, which makes the next save ask for a name, and it stays off the recent list.
    if (m_pDocument->TakeKeepUntitled())
    {
        m_pDocument->SetPathName(QString());
    }
    else
    {
        m_pDocument->SetPathName(strPathName);
        // Takes the path back from the document because SetPathName() has made it absolute.
        AddToRecentFileList(m_pDocument->GetPathName());
    }
    InitialUpdateViews();
    return m_pDocument.get();
}

bool CDocManager::SaveAllModified()
{
    return m_pDocument->SaveModified();
}

bool CDocManager::DoPromptFileName(QString& strFileName, int nTitleId, unsigned, bool bOpenDialog)
{
    // The title follows nTitleId, while bOpenDialog picks the kind of dialog; callers must keep
    // the two in step.
    const QString strTitle = nTitleId == AFX_IDS_OPENFILE ? QCoreApplication::translate("CDocManager", "Open")
                                                          : QCoreApplication::translate("CDocManager", "Save As");
    const QString strFilter = ConvertFileFilter(m_strFilter);
    const QString strChosen = bOpenDialog
                                  ? QFileDialog::getOpenFileName(m_pDialogParent, strTitle, strFileName, strFilter)
                                  : QFileDialog::getSaveFileName(m_pDialogParent, strTitle, strFileName, strFilter);
    // A cancelled QFileDialog returns an empty string; strFileName is assigned only after this
    // test.
    if (strChosen.isEmpty())
        return false;
    strFileName = strChosen;
    return true;
}

QString CDocManager::ProposedFileName(const CDocument& document) const
{
    if (!document.GetPathName().isEmpty())
        return document.GetPathName();
    QString strName = document.GetTitle();
    // Cuts at the first listed character: the title "Report #2" is cut at the space, index 6, and
    // with ".rtf" becomes "Report.rtf".
    const qsizetype nCut = strName.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
    if (nCut >= 0)
        strName.truncate(nCut);
    return strName + m_strDefaultExt;
}

void CDocManager::AddToRecentFileList(const QString& strPathName)
{
    if (m_pRecentFileList != nullptr && !strPathName.isEmpty())
        m_pRecentFileList->Add(strPathName);
}

QString ConvertFileFilter(const QString& strFilter)
{
    const QStringList parts = strFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over name and pattern pairs; a last name without patterns is dropped. "A|*.a||" splits
    // into "A", "*.a" and two empty parts, so the second round meets an empty name and stops.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    {
        const QString& strName = parts[i];
        if (strName.isEmpty())
            break; // "||" ends the list
        QString strPatterns = parts[i + 1];
        // Qt separates patterns by spaces: "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)".
        strPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses of the name.
        QString strEntry =
            strName.contains(QLatin1Char('(')) ? strName : QStringLiteral("%1 (%2)").arg(strName, strPatterns);
        // "*.*" would hide the files without an extension here.
        strEntry.replace(QLatin1String("*.*"), QLatin1String("*"));
        filters.append(strEntry);
    }
    return filters.join(QStringLiteral(";;"));
}
