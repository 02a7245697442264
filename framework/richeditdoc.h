// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A document whose contents are rich text, shown and edited by CRichEditView.

#include "framework/document.h"

#include <memory>

class QTextDocument;

class CRichEditDoc : public CDocument
{
public:
    CRichEditDoc();
    ~CRichEditDoc() override;

    // The rich text; replaced as a whole when a document is created or opened, so callers
    // must not keep it across those.
    QTextDocument* GetTextDocument() const { return m_pTextDocument.get(); }
    // Makes pDocument the rich text (unmodified, no undo history) and shows it in every
    // rich-text view.
    void ReplaceTextDocument(std::unique_ptr<QTextDocument> pDocument);

    bool IsModified() const override;
    void SetModifiedFlag(bool bModified = true) override;
    void DeleteContents() override;

private:
    std::unique_ptr<QTextDocument> m_pTextDocument;
};
