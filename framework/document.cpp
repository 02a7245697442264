// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/document.h"

#include "framework/docmanager.h"
#include "framework/messagebox.h"
#include "framework/stdids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

// Links a document to its views and carries out saving. The document and a view point at each
// other without owning each other; CView::SetDocument changes both sides, and either destructor
// undoes the link. Save, Save As and the question about unsaved changes all end in DoSave(), which
// gets a name from the document manager if needed, writes through the virtual OnSaveDocument(),
// and adopts the new path after that succeeds. The base class reads and writes no file itself, so
// a derived document supplies that.
CDocument::CDocument()
{
    MapCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    MapCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

CDocument::~CDocument()
{
    // Iterates over a copy, because SetDocument(nullptr) calls RemoveView(), which erases from
    // m_views.
    for (CView* pView : std::vector<CView*>(m_views))
        pView->SetDocument(nullptr);
}

void CDocument::AddView(CView* pView)
{
    // A view listed twice would be updated twice for one change.
    if (std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
        m_views.push_back(pView);
}

void CDocument::RemoveView(CView* pView)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
}

void CDocument::UpdateAllViews(CView* pSender, long lHint)
{
    // The copy lets OnUpdate() attach or detach views during the loop. A null pSender reaches
    // every view in it.
    for (CView* pView : std::vector<CView*>(m_views))
    {
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint);
    }
}

void CDocument::SetPathName(const QString& strPathName)
{
    // Stored absolute, so a later change of the working directory does not point the document at
    // another file. An empty path marks it as untitled.
    m_strPathName = strPathName.isEmpty() ? QString() : QFileInfo(strPathName).absoluteFilePath();
}

QString CDocument::GetTitle() const
{
    return m_strPathName.isEmpty() ? QCoreApplication::translate("CDocument", "Untitled")
                                   : QFileInfo(m_strPathName).fileName();
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString&)
{
    SetModifiedFlag(false);
    return true;
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    const QString strName = m_strPathName.isEmpty() ? GetTitle() : QDir::toNativeSeparators(m_strPathName);
    switch (AfxMessageBox(QCoreApplication::translate("CDocument", "Save changes to %1?").arg(strName),
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION))
    {
    // A failed or cancelled save gives false, which keeps the caller from discarding the changes.
    case IDYES: return DoFileSave();
    // The modified flag stays set; the caller is free to replace the contents or close.
    case IDNO: return true;
    default: return false;
    }
}

bool CDocument::DoSave(const QString& strPathName, bool bReplace)
{
    QString strNewName = strPathName;
    if (strNewName.isEmpty())
    {
        if (m_pDocManager == nullptr)
            return false;
        strNewName = m_pDocManager->ProposedFileName(*this);
        if (!m_pDocManager->DoPromptFileName(strNewName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false))
            return false; // cancelled: nothing saved, nothing changed
    }
    // Path and recent list change after the write has succeeded, so a failure leaves the document
    // under its old name.
    if (!OnSaveDocument(strNewName))
        return false;
    if (bReplace)
    {
        SetPathName(strNewName);
        if (m_pDocManager != nullptr)
            m_pDocManager->AddToRecentFileList(GetPathName());
    }
    return true;
}

bool CDocument::DoFileSave()
{
    // An untitled document has an empty path here, so a plain save turns into asking for a name.
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    // The empty name forces the dialog even if the document has a path, which ProposedFileName()
    // then offers.
    DoSave(QString());
}

CView::~CView()
{
    SetDocument(nullptr);
}

void CView::SetDocument(CDocument* pDocument)
{
    if (m_pDocument == pDocument)
        return;
    // Leaves the old document before joining the new one, so the view is not listed in two
    // documents at once.
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
    m_pDocument = pDocument;
    if (m_pDocument != nullptr)
        m_pDocument->AddView(this);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

void CView::OnUpdate(CView*, long)
{
    // update() schedules a repaint instead of painting now, so several changes in a row can share
    // one.
    if (QWidget* pWidget = GetWidget())
        pWidget->update();
}

unsigned CView::OnHelpHitTest(const QPoint&) const
{
    return 0;
}
