// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/richeditdoc.h"

#include "framework/richeditview.h"

#include <QTextDocument>

CRichEditDoc::CRichEditDoc() : m_pTextDocument(std::make_unique<QTextDocument>()) {}

CRichEditDoc::~CRichEditDoc()
{
    // The views let go of the text before it is destroyed.
    for (CView* pView : std::vector<CView*>(GetViews()))
    {
        if (auto* pRichView = dynamic_cast<CRichEditView*>(pView))
            pRichView->DetachTextDocument();
    }
}

void CRichEditDoc::ReplaceTextDocument(std::unique_ptr<QTextDocument> pDocument)
{
    pDocument->clearUndoRedoStacks();
    pDocument->setModified(false);
    // The old text stays alive in pOld until the function returns, by which time the views have
    // been told to attach to the new one.
    std::unique_ptr<QTextDocument> pOld = std::exchange(m_pTextDocument, std::move(pDocument));
    for (CView* pView : std::vector<CView*>(GetViews()))
    {
        if (auto* pRichView = dynamic_cast<CRichEditView*>(pView))
            pRichView->AttachTextDocument();
    }
}

bool CRichEditDoc::IsModified() const
{
    return m_pTextDocument->isModified();
}

void CRichEditDoc::SetModifiedFlag(bool bModified)
{
    m_pTextDocument->setModified(bModified);
}

void CRichEditDoc::DeleteContents()
{
    ReplaceTextDocument(std::make_unique<QTextDocument>());
}
