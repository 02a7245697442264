// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-document manager: one document object, reused by File New and File Open,
// with the file dialogs and the "save changes?" question before it is replaced.

#include <QString>

#include <memory>

class CDocument;
class CRecentFileList;
class QWidget;

class CDocManager
{
public:
    // strFilter in the "name|patterns|name|patterns||" form, e.g.
    // "RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*||"; strDefaultExt like ".rtf".
    CDocManager(std::unique_ptr<CDocument> pDocument, QString strFilter, QString strDefaultExt);
    virtual ~CDocManager();

    CDocument* GetDocument() const { return m_pDocument.get(); }

    // File New: asks to save a modified document, empties it and prepares every view.
    bool OnFileNew();
    // File Open: asks for a name, then opens it.
    void OnFileOpen();
    // Opens strPathName as the document (after asking to save a modified one, unless
    // bAskToSave is false); every view is prepared again. Null when the user cancelled or the
    // file could not be read; the old contents then stay.
    CDocument* OpenDocumentFile(const QString& strPathName, bool bAskToSave = true);
    // Asks to save the document when it is modified; false when the user cancelled.
    bool SaveAllModified();

    // Asks the user for a file name (strFileName in: proposed, out: chosen). nTitleId is
    // AFX_IDS_OPENFILE or AFX_IDS_SAVEFILE, nFlags the OFN_ flags of the dialog. The base
    // shows a QFileDialog titled "Open" or "Save As" with the filter; returns false when
    // cancelled, leaving strFileName as it was.
    virtual bool DoPromptFileName(QString& strFileName, int nTitleId, unsigned nFlags, bool bOpenDialog);
    // The name proposed when a new document is first saved: its title up to the first
    // character that cannot be part of a name, followed by the default extension; or its path.
    QString ProposedFileName(const CDocument& document) const;

    void SetRecentFileList(CRecentFileList* pList) { m_pRecentFileList = pList; }
    void AddToRecentFileList(const QString& strPathName);

    const QString& GetFilter() const { return m_strFilter; }

    // Owner of the dialogs (the main window); may be null.
    void SetDialogParent(QWidget* pParent) { m_pDialogParent = pParent; }
    QWidget* GetDialogParent() const { return m_pDialogParent; }

private:
    void InitialUpdateViews();

    std::unique_ptr<CDocument> m_pDocument;
    QString m_strFilter;
    QString m_strDefaultExt;
    CRecentFileList* m_pRecentFileList = nullptr;
    QWidget* m_pDialogParent = nullptr;
};

// Turns "name|patterns|name|patterns||" into a QFileDialog filter ("name;;name"), putting
// each entry's patterns (separated by ';') into its name when the name does not show them.
QString ConvertFileFilter(const QString& strFilter);
