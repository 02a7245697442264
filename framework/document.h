// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document and its views: one document object holds the data, views show it and are
// told of changes through UpdateAllViews.

#include "framework/cmdtarget.h"

#include <QString>

#include <utility>
#include <vector>

class QPoint;
class QWidget;
class CDocManager;
class CView;

class CDocument : public CCmdTarget
{
public:
    CDocument();
    ~CDocument() override;

    // Views register themselves; the document never owns them.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // Calls OnUpdate(pSender, lHint) of every view but pSender.
    void UpdateAllViews(CView* pSender, long lHint = 0);

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& strPathName);
    // The file name of the path, or "Untitled" for a new document.
    QString GetTitle() const;

    // Empties the document for File New; false leaves it unusable for the new document.
    virtual bool OnNewDocument();
    // Replaces the contents with the file's; on failure reports why and keeps the old
    // contents. The base only empties the document.
    virtual bool OnOpenDocument(const QString& strPathName);
    // Writes the contents to the file; on failure reports why and leaves the old file whole.
    virtual bool OnSaveDocument(const QString& strPathName);
    // Drops the contents (called before new contents arrive).
    virtual void DeleteContents() {}

    // When modified, asks "Save changes to …?": Yes saves (false when the save fails or is
    // cancelled), No discards, Cancel returns false.
    virtual bool SaveModified();
    // Saves under strPathName, or asks for a name when it is empty; bReplace makes the new
    // name the document's.
    bool DoSave(const QString& strPathName, bool bReplace = true);
    bool DoFileSave();

    // True once after an open that asked to stay untitled (see KeepUntitled).
    bool TakeKeepUntitled() { return std::exchange(m_bKeepUntitled, false); }

    void SetDocManager(CDocManager* pDocManager) { m_pDocManager = pDocManager; }
    CDocManager* GetDocManager() const { return m_pDocManager; }

protected:
    // Called by OnOpenDocument when what it read must not be saved over the file it came from.
    void KeepUntitled() { m_bKeepUntitled = true; }
    void OnFileSave();
    void OnFileSaveAs();

private:
    std::vector<CView*> m_views;
    QString m_strPathName;
    bool m_bModified = false;
    bool m_bKeepUntitled = false;
    CDocManager* m_pDocManager = nullptr;
};

// A view of the document. Window classes derive from their Qt widget and from CView.
class CView : public CCmdTarget
{
public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // Attaches the view to pDocument (null detaches it).
    void SetDocument(CDocument* pDocument);

    // Prepares the view for a new or newly opened document; the base calls OnUpdate(null, 0).
    virtual void OnInitialUpdate();
    // The document changed; lHint says how (0: anything).
    virtual void OnUpdate(CView* pSender, long lHint);
    // The help context of a point in the view (0: none).
    virtual unsigned OnHelpHitTest(const QPoint& point) const;

    virtual QWidget* GetWidget() = 0;

private:
    CDocument* m_pDocument = nullptr;
};
