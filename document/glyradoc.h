// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document: the rich text of the text pane, read and written as RTF, and the page image
// the user reads characters from, with its grey levels and its path. The image commands (Load,
// Reload, the recent images, Paste of an image) and the insertion of a recognized candidate
// live here; both panes are its views. The image is not part of the saved document.

#include "document/candidates.h"
#include "framework/richeditdoc.h"
#include "image/dib.h"
#include "image/greylevels.h"

#include <QString>

#include <memory>
#include <vector>

class QTextImageFormat;
class CCmdUI;
class CImageImport;
class CGlyraDoc;
class CGlyraView;

// An object embedded in the rich text: a picture read from RTF, named by the resource the
// text document keeps its image under. It adds nothing to the picture; it tells which
// document holds it.
class CGlyraCntrItem
{
public:
    explicit CGlyraCntrItem(const QTextImageFormat* pFormat = nullptr, CGlyraDoc* pContainer = nullptr);

    // The picture's resource name in the rich text; empty without a description.
    const QString& GetName() const { return m_strName; }
    CGlyraDoc* GetDocument() const { return m_pContainer; }

private:
    QString m_strName;
    CGlyraDoc* m_pContainer;
};

class CGlyraDoc : public CRichEditDoc
{
public:
    // Larger files are refused unread, so that a file named by mistake cannot exhaust
    // memory: the text pane holds a document several times over.
    static constexpr qint64 kMaxDocumentBytes = qint64{256} << 20;

    CGlyraDoc();
    ~CGlyraDoc() override;

    // Reads the RTF file. A file that cannot be opened (missing, a folder, no regular file,
    // larger than kMaxDocumentBytes) reports "Command failed." with the file and the reason;
    // data that is not RTF reports why; memory running out says so; in each case the old text
    // stays. A damaged file opens with the text that could be read, after a warning, as an
    // untitled document, so that saving cannot overwrite the original with less. The image
    // stays as it is.
    bool OnOpenDocument(const QString& strPathName) override;
    // Writes the rich text as RTF through a temporary file; a failure reports why and leaves
    // the old file whole.
    bool OnSaveDocument(const QString& strPathName) override;

    // The item for a picture of the rich text, with this document as container.
    std::unique_ptr<CGlyraCntrItem> CreateClientItem(const QTextImageFormat* pFormat);
    // One item per picture of the rich text, in text order.
    std::vector<std::unique_ptr<CGlyraCntrItem>> GetClientItems();

    // The first view that is a text pane, or null.
    CGlyraView* GetTextView() const;

    // Rebuilds m_greyLevels from the image (all 0 with bClear or above 8 bits per pixel).
    void UpdateGreyLevels(bool bClear);

    // Inserts the character of candidate slot nIndex (0 = best) into the text pane in place of
    // its selection. Nothing happens without a text pane, for a slot beyond the last ranking
    // (or beyond the model's slots) and for an empty slot (before the first recognition).
    // While remembered candidates are in force (GetCursorCandidates), the character they
    // belong to is replaced by its candidate nIndex instead.
    void InsertCandidate(int nIndex);

    // Which ranking the digits and the result controls choose from. A click's recognition
    // is the one until the user moves the text cursor; then, while the cursor stands on a
    // recognized character that remembers its candidates, those are, until the next click.
    //
    // A square was recognized by a click: its ranking, the engine's, is kept and is in force.
    void OnImageClick();
    // Keeps the engine's present ranking as the click's one, before anything else (reading a
    // page) makes the engine rank again; once kept, only a click replaces it.
    void KeepClickRanking();
    // A page or block was read into the text: the click's ranking is in force again.
    void OnPageRecognized();
    // The user moved the text cursor: remembered candidates where it now stands are in force.
    // The views are told HINT_CANDIDATES.
    void OnTextCursorMoved();
    // The remembered candidates in force, and the position of their character; false when
    // the click's ranking is.
    bool GetCursorCandidates(CRememberedCandidates& candidates, int* pnPos = nullptr) const;
    // The click's ranking as the result controls show it: the slots of the last ranking, at
    // most ten, no more than the model holds.
    CRememberedCandidates GetClickRanking() const;

    void OnLoadImage();
    // Asks for a file and writes the text there.
    void OnExportText();
    // Writes the text of the document, without its formatting, to strPath in UTF-8, each
    // paragraph a line, through a temporary file that replaces strPath only when all of it
    // was written. False, with strError telling why.
    bool ExportText(const QString& strPath, QString& strError);
    // Load Image of a chosen file, also of one dropped on the window: its first page. On
    // success the path becomes the image path and goes first in the recent images, and its
    // folder becomes "LastImageDir"; a file that cannot be read says why, once, and changes
    // nothing.
    void LoadImageFile(const QString& strPath);
    void OnReloadImage();
    void OnUpdateReloadImage(CCmdUI& cmdUI) const;
    // Recent image nId - 200; always handled.
    bool OnRecentImage(int nId);
    void OnUpdateRecentImage(CCmdUI& cmdUI) const;
    void OnPasteImage();
    void OnUpdatePasteImage(CCmdUI& cmdUI) const;
    // A notification of result control nCtrlId (1001 … 1010): NM_CLICK inserts its slot.
    void OnResultClick(int nCtrlId, int nCode);
    // The next and the previous page of a file of several pages (TIFF, PDF). Enabled while
    // such a page is shown and there is a page in that direction; a page that cannot be read
    // says why and the shown page stays.
    void OnNextPage();
    void OnPrevPage();
    void OnUpdateNextPage(CCmdUI& cmdUI) const;
    void OnUpdatePrevPage(CCmdUI& cmdUI) const;
    // "Page 3 of 12" while a page of a file of several pages is shown; empty otherwise.
    QString GetPageIndicatorText() const;
    // The page of the image file shown (0 = the first) and the file's number of pages; 0
    // pages when no page of a file is shown (nothing loaded, or a pasted picture).
    int GetImagePage() const { return m_nImagePage; }
    int GetImagePageCount() const;

    // The page image; empty until a load or paste succeeds.
    CDib& GetDib() { return m_dib; }
    const CDib& GetDib() const { return m_dib; }
    // The grey level of each colour-table index of the page image.
    const GreyLevels& GetGreyLevels() const { return m_greyLevels; }
    // The file last loaded by Load Image or a recent image.
    const QString& GetImagePath() const { return m_strImagePath; }

protected:
    CDib m_dib;
    GreyLevels m_greyLevels;
    QString m_strImagePath;

    // Asks for the image file to load (strPath out); false when the user cancelled. The base
    // shows an open dialog in strInitialDir with the bitmap filter and the default suffix "bmp".
    virtual bool PromptImageFileName(QString& strPath, const QString& strInitialDir);

private:
    // Reads page nPage of the file (the last one when it has fewer) into m_dib; false when it
    // cannot be opened ("Command failed." with the file and the reason; only regular files
    // are opened, so a device or a pipe neither blocks nor is read without end) or read (one
    // message naming the file and what is wrong; the current picture stays). On success the
    // file stays open for paging, the grey levels are rebuilt and the views told
    // HINT_NEW_IMAGE. bOpened tells whether the file could be opened.
    bool ReadImageFile(const QString& strPath, bool& bOpened, int nPage = 0);
    // Shows page nPage of the open file; false, with its message, when it cannot be read.
    bool ShowImagePage(int nPage);
    // The new picture is in m_dib: grey levels and views.
    void OnNewImage();

    // The click's ranking once kept; until then the engine's array is read as it stands.
    CRememberedCandidates m_clickRanking;
    bool m_bClickRankingKept = false;
    bool m_bClickSinceCursorMove = false;
    // The file the shown page comes from, open for paging (null before the first load), and
    // that page; m_bFilePageShown is false while a pasted picture is shown instead.
    std::unique_ptr<CImageImport> m_pImageFile;
    int m_nImagePage = 0;
    bool m_bFilePageShown = false;
};
