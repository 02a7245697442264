// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/glyradoc.h"

#include "document/glyraservices.h"
#include "document/glyraview.h"
#include "engine/ocrengine.h"
#include "framework/cmdtarget.h"
#include "framework/docmanager.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "framework/readablefile.h"
#include "framework/recentfilelist.h"
#include "framework/rtf/rtfcodec.h"
#include "framework/stdids.h"
#include "framework/winapp.h"
#include "image/dib_qt.h"
#include "image/imageimport.h"
#include "image/pageconvert.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

// Holds the document's page picture and its recognized text, and carries out the commands on both.
// A picture comes from a file through ReadImageFile or ShowImagePage, or from the clipboard
// through OnPasteImage; all three fill m_dib and then call OnNewImage, which renews the grey
// levels and tells the views. m_bFilePageShown says whether the picture is a page of the open
// file, and paging depends on it. Candidate clicks go to InsertCandidate, which chooses between
// the character at the cursor and the ranking of the last image click. The text is opened and
// saved as RTF.
const QString kSettings = QStringLiteral("Settings");
const QString kLastImageDirKey = QStringLiteral("LastImageDir");

// The folder of a path with its final separator, as the next dialog starts in it.
QString FolderOf(const QString& strPath)
{
    QString strDir = QFileInfo(strPath).absolutePath();
    if (!strDir.endsWith(QLatin1Char('/')))
        strDir += QLatin1Char('/');
    return QDir::toNativeSeparators(strDir);
}

} // namespace

// A null format gives an item with an empty name.
CGlyraCntrItem::CGlyraCntrItem(const QTextImageFormat* pFormat, CGlyraDoc* pContainer)
    : m_strName(pFormat != nullptr ? pFormat->name() : QString()), m_pContainer(pContainer)
{}

CGlyraDoc::CGlyraDoc()
{
    UpdateGreyLevels(true);
    // The handlers capture this, so they may be called only while the document lives.
    MapCommand(ID_EDIT_PASTE, [this] { OnPasteImage(); });
    MapUpdate(ID_EDIT_PASTE, [this](CCmdUI& cmdUI) { OnUpdatePasteImage(cmdUI); });
    MapCommand(ID_LOAD_IMAGE, [this] { OnLoadImage(); });
    MapCommand(ID_EXPORT_TEXT, [this] { OnExportText(); });
    MapCommand(ID_NEXT_IMAGE_PAGE, [this] { OnNextPage(); });
    MapUpdate(ID_NEXT_IMAGE_PAGE, [this](CCmdUI& cmdUI) { OnUpdateNextPage(cmdUI); });
    MapCommand(ID_PREV_IMAGE_PAGE, [this] { OnPrevPage(); });
    MapUpdate(ID_PREV_IMAGE_PAGE, [this](CCmdUI& cmdUI) { OnUpdatePrevPage(cmdUI); });
    MapUpdate(ID_RELOAD_IMAGE, [this](CCmdUI& cmdUI) { OnUpdateReloadImage(cmdUI); });
    MapCommand(ID_RELOAD_IMAGE, [this] { OnReloadImage(); });
    MapUpdate(ID_IMAGE_MRU_FIRST, [this](CCmdUI& cmdUI) { OnUpdateRecentImage(cmdUI); });
    MapCommandRange(ID_IMAGE_MRU_FIRST, ID_IMAGE_MRU_LAST, [this](int nId) { return OnRecentImage(nId); });
    MapNotifyRange(IDC_RESULT_FIRST, IDC_RESULT_LAST, NM_CLICK,
                   [this](int nCtrlId) { OnResultClick(nCtrlId, NM_CLICK); });
}

CGlyraDoc::~CGlyraDoc() = default;

std::unique_ptr<CGlyraCntrItem> CGlyraDoc::CreateClientItem(const QTextImageFormat* pFormat)
{
    return std::make_unique<CGlyraCntrItem>(pFormat, this);
}

// Builds new items on each call and hands them to the caller; the document keeps none. They are
// found by walking the fragments of each text block, in text order.
std::vector<std::unique_ptr<CGlyraCntrItem>> CGlyraDoc::GetClientItems()
{
    std::vector<std::unique_ptr<CGlyraCntrItem>> items;
    for (QTextBlock block = GetTextDocument()->begin(); block.isValid(); block = block.next())
    {
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
            {
                const QTextImageFormat image = format.toImageFormat();
                items.push_back(CreateClientItem(&image));
            }
        }
    }
    return items;
}

void CGlyraDoc::UpdateGreyLevels(bool bClear)
{
    ComputeGreyLevels(m_dib, m_greyLevels, bClear);
}

// bOpened tells the two kinds of failure apart: false when the file could not be opened at this
// first look, true when it opened but gave no page. OnRecentImage uses this to decide whether an
// entry is dropped. The return value is true only when a new page is shown.
bool CGlyraDoc::ReadImageFile(const QString& strPath, bool& bOpened, int nPage)
{
    {
        // The inner block closes this first handle before CImageImport opens the path itself.
        QFile file(strPath);
        QString strReason;
        bOpened = !strPath.isEmpty() && OpenRegularFile(file, strReason);
        if (!bOpened)
        {
            if (strPath.isEmpty())
                ReportFailedCommand();
            else
                ReportFailedCommand(CannotOpenText(strPath, strReason));
            return false;
        }
    }
    // The page is read into m_dib only when the whole of it could be read: a file that is no
    // page leaves the picture the user has (perhaps pasted, with no file behind it).
    auto pFile = std::make_unique<CImageImport>();
    ImportError error = pFile->Open(strPath);
    if (error == ImportError::None)
    {
        // Page numbers count from 0. A file that has become shorter since the last load shows its
        // last page: page 5 of a file now 3 pages long becomes 2. The clamp needs a page count of
        // at least 1.
        nPage = std::clamp(nPage, 0, pFile->GetPageCount() - 1);
        error = pFile->ReadPage(nPage, m_dib);
    }
    if (error != ImportError::None)
    {
        if (error == ImportError::CannotOpen) // replaced by something else since it was looked at
            ReportFailedCommand(pFile->GetErrorMessage());
        else
            AfxMessageBox(pFile->GetErrorMessage(), MB_ICONHAND);
        return false;
    }
    // Reached only after a successful read, so file, page number and flag change together and keep
    // matching m_dib.
    m_pImageFile = std::move(pFile);
    m_nImagePage = nPage;
    m_bFilePageShown = true;
    OnNewImage();
    return true;
}

void CGlyraDoc::OnNewImage()
{
    // The grey levels come from m_dib and are renewed before the views are told, so a view that
    // uses them during the update finds those of the new picture.
    UpdateGreyLevels(false);
    UpdateAllViews(nullptr, HINT_NEW_IMAGE);
}

bool CGlyraDoc::ShowImagePage(int nPage)
{
    // The range check lives here, so OnNextPage and OnPrevPage can pass a number one off either
    // end and nothing happens. After a paste the file may still be open, but its pages are not
    // shown, so paging is refused as well.
    if (m_pImageFile == nullptr || !m_bFilePageShown || nPage < 0 || nPage >= m_pImageFile->GetPageCount())
        return false;
    if (m_pImageFile->ReadPage(nPage, m_dib) != ImportError::None)
    {
        AfxMessageBox(m_pImageFile->GetErrorMessage(), MB_ICONHAND);
        return false;
    }
    // Set only once the page was read, so a failed read leaves the number of the page shown
    // before.
    m_nImagePage = nPage;
    OnNewImage();
    return true;
}

bool CGlyraDoc::PromptImageFileName(QString& strPath, const QString& strInitialDir)
{
    QFileDialog dialog(AfxGetMainWnd(), LoadResString(AFX_IDS_OPENFILE), strInitialDir,
                       ConvertFileFilter(ImageFileFilter()));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed for a file that does not exist is accepted; opening it then fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // A cancelled dialog leaves strPath as the caller had it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    strPath = dialog.selectedFiles().constFirst();
    return !strPath.isEmpty();
}

void CGlyraDoc::OnLoadImage()
{
    QString strPath;
    if (!PromptImageFileName(strPath, GetProfileString(kSettings, kLastImageDirKey, QString())))
        return;
    LoadImageFile(strPath);
}

void CGlyraDoc::LoadImageFile(const QString& strPath)
{
    bool bOpened = false;
    if (!ReadImageFile(strPath, bOpened))
        return; // the page, its candidates and the dialog's folder stay as they were
    // Kept as an absolute path, so reloading still finds the file if the working directory
    // changes.
    m_strImagePath = QFileInfo(strPath).absoluteFilePath();
    if (IGlyraServices* pServices = GetGlyraServices())
    {
        if (CRecentFileList* pList = pServices->GetRecentImageList())
            pList->Add(m_strImagePath);
    }
    // The folder is remembered after a successful load only, so a wrong choice does not move the
    // next dialog.
    WriteProfileString(kSettings, kLastImageDirKey, FolderOf(strPath));
}

void CGlyraDoc::OnReloadImage()
{
    // The page shown before, also after a paste.
    bool bOpened = false;
    // A paste changes neither the path nor the page number, which is why both still lead back to
    // the file's page. The error messages come from ReadImageFile, so bOpened is not needed here.
    ReadImageFile(m_strImagePath, bOpened, m_nImagePage);
}

void CGlyraDoc::OnUpdateReloadImage(CCmdUI& cmdUI) const
{
    cmdUI.Enable(!m_strImagePath.isEmpty());
}

// Returns true on all paths, also when there is no list or the file can't be read. Unlike
// LoadImageFile it neither adds the entry to the list again nor changes the folder for the next
// dialog.
bool CGlyraDoc::OnRecentImage(int nId)
{
    IGlyraServices* pServices = GetGlyraServices();
    CRecentFileList* pList = pServices != nullptr ? pServices->GetRecentImageList() : nullptr;
    if (pList == nullptr)
        return true;
    // The command ids of the recent images run on from ID_IMAGE_MRU_FIRST, so the difference is
    // the place in the list.
    const int nIndex = nId - ID_IMAGE_MRU_FIRST;
    const QString strPath = (*pList)[nIndex];
    bool bOpened = false;
    if (ReadImageFile(strPath, bOpened))
        m_strImagePath = strPath;
    else if (bOpened)
        pList->Remove(nIndex); // a file that is no longer an image; a missing one stays
    return true;
}

void CGlyraDoc::OnUpdateRecentImage(CCmdUI& cmdUI) const
{
    IGlyraServices* pServices = GetGlyraServices();
    CRecentFileList* pList = pServices != nullptr ? pServices->GetRecentImageList() : nullptr;
    if (pList == nullptr)
        cmdUI.Enable(false);
    else
        pList->UpdateMenu(cmdUI);
}

void CGlyraDoc::OnNextPage()
{
    ShowImagePage(m_nImagePage + 1);
}

void CGlyraDoc::OnPrevPage()
{
    ShowImagePage(m_nImagePage - 1);
}

void CGlyraDoc::OnUpdateNextPage(CCmdUI& cmdUI) const
{
    // With three pages the command is on at index 1, as 2 < 3, and off at index 2. Without paging
    // the count is 0 and the test fails by itself.
    cmdUI.Enable(m_nImagePage + 1 < GetImagePageCount());
}

void CGlyraDoc::OnUpdatePrevPage(CCmdUI& cmdUI) const
{
    // The count has to be tested too: after a paste m_nImagePage keeps the file's old number,
    // which may be above 0.
    cmdUI.Enable(GetImagePageCount() > 0 && m_nImagePage > 0);
}

// The 0 for a pasted picture is what turns off both paging commands and the page indicator.
int CGlyraDoc::GetImagePageCount() const
{
    return m_pImageFile != nullptr && m_bFilePageShown ? m_pImageFile->GetPageCount() : 0;
}

QString CGlyraDoc::GetPageIndicatorText() const
{
    const int nPages = GetImagePageCount();
    // Shown counting from 1, so index 0 of three pages reads "Page 1 of 3". A single page gives an
    // empty text.
    return nPages > 1 ? QCoreApplication::translate("CGlyraDoc", "Page %1 of %2").arg(m_nImagePage + 1).arg(nPages)
                      : QString();
}

namespace {

// The clipboard's picture into dib: a DIB as the bitmap class reads it, any other picture
// Qt offers in the depth the capture reads best, or the bytes of a page file under an image
// type Qt could not turn into a picture. False, dib unchanged, when there is none.
bool PasteClipboardImage(CDib& dib)
{
    const QMimeData* pMime = QGuiApplication::clipboard()->mimeData();
    if (pMime == nullptr)
        return false;
    // A bitmap on the clipboard settles the matter: if it can't be read, the other formats are not
    // tried.
    if (pMime->hasFormat(QStringLiteral("image/bmp")))
        return dib.PasteFromClipboard();
    try
    {
        if (pMime->hasImage())
        {
            const QImage image = qvariant_cast<QImage>(pMime->imageData());
            // A picture that is null or can't be converted does not end the search; the raw
            // formats below get their turn.
            if (!image.isNull() && ImageToDib(image, dib, PageDepth::Best))
                return true;
        }
        for (const QString& strType : pMime->formats())
        {
            // PDF is let through by name because its type does not begin with "image/".
            if (!strType.startsWith(QLatin1String("image/")) && strType != QLatin1String("application/pdf"))
                continue;
            CImageImport import;
            // Of a file with several pages only the first is taken. A type that fails to open or
            // read just moves the loop on to the next one.
            if (import.OpenData(pMime->data(strType), QStringLiteral("the clipboard's image")) == ImportError::None &&
                import.ReadPage(0, dib) == ImportError::None)
                return true;
        }
    }
    catch (const std::bad_alloc&)
    {
        // The picture is too large for the memory left: nothing was pasted.
    }
    return false;
}

} // namespace

void CGlyraDoc::OnPasteImage()
{
    if (!PasteClipboardImage(m_dib))
    {
        AfxMessageBox(QCoreApplication::translate("CGlyraDoc", "Couldn't get data from clipboard"), MB_ICONHAND);
        return;
    }
    // Reload brings back the page of the file last loaded; until then there is no paging.
    m_bFilePageShown = false;
    OnNewImage();
}

void CGlyraDoc::OnUpdatePasteImage(CCmdUI& cmdUI) const
{
    cmdUI.Enable(ClipboardHoldsImage());
}

void CGlyraDoc::OnResultClick(int nCtrlId, int nCode)
{
    // The result controls have consecutive ids, so the first one gives candidate 0.
    if (nCode == NM_CLICK)
        InsertCandidate(nCtrlId - IDC_RESULT_FIRST);
}

namespace {

// The slots of the engine's last ranking that the result controls show.
CRememberedCandidates RankingOf(const COcrEngine& engine)
{
    CRememberedCandidates ranking;
    int nCount = 0;
    const Candidate* pCandidates = engine.GetCandidates(&nCount);
    // Without candidates the empty ranking is returned, with a count of 0.
    if (pCandidates == nullptr)
        return ranking;
    // Later slots hold an earlier ranking's leftovers, and a small model has fewer than ten.
    ranking.nCount = std::min({nCount, engine.GetPrototypeCount(), CRememberedCandidates::kSlots});
    // A negative count from the engine becomes 0, so callers can rely on a range of 0 to kSlots.
    ranking.nCount = std::max(ranking.nCount, 0);
    for (int i = 0; i < ranking.nCount; ++i)
    {
        ranking.codes[static_cast<std::size_t>(i)] = pCandidates[i].code;
        ranking.distances[static_cast<std::size_t>(i)] = pCandidates[i].distance;
    }
    return ranking;
}

} // namespace

// Looks for the candidate in three places and stops at the first that applies: the remembered
// character at the cursor, the kept ranking of the last click, then the engine's current ranking.
// GetCursorCandidates and GetClickRanking follow the same order, so a change here belongs there
// too, or the number chosen would no longer match the candidate shown.
void CGlyraDoc::InsertCandidate(int nIndex)
{
    CGlyraView* pView = GetTextView();
    IGlyraServices* pServices = GetGlyraServices();
    if (pView == nullptr || pServices == nullptr || nIndex < 0)
        return;
    int nPos = 0;
    CRememberedCandidates remembered;
    if (GetCursorCandidates(remembered, &nPos))
    {
        // Here the character already in the text is replaced; the two cases below insert a new
        // one.
        pView->ReplaceRememberedChar(nPos, nIndex);
        return;
    }
    if (m_bClickRankingKept)
    {
        // A slot past the end or with code 0 does nothing. The engine is not asked instead, since
        // its ranking may by now belong to another character.
        if (nIndex < m_clickRanking.nCount && m_clickRanking.codes[static_cast<std::size_t>(nIndex)] != 0)
            pView->InsertChar(m_clickRanking.codes[static_cast<std::size_t>(nIndex)]);
        return;
    }
    const COcrEngine& engine = pServices->GetEngine();
    int nCount = 0;
    const Candidate* pCandidates = engine.GetCandidates(&nCount);
    // Only slots of the last ranking, as the result controls show them: later slots hold an
    // earlier ranking's leftovers, and a small model has fewer than ten slots at all.
    if (pCandidates == nullptr || nIndex >= nCount || nIndex >= engine.GetPrototypeCount())
        return;
    const std::uint16_t wCode = pCandidates[nIndex].code;
    // Code 0 stands for no character and is not inserted.
    if (wCode != 0)
        pView->InsertChar(wCode);
}

// Copies the engine's ranking once; further calls change nothing until OnImageClick clears the
// flag. A ranking kept before the engine goes on to other characters therefore survives them.
void CGlyraDoc::KeepClickRanking()
{
    IGlyraServices* pServices = GetGlyraServices();
    if (m_bClickRankingKept || pServices == nullptr)
        return;
    m_clickRanking = RankingOf(pServices->GetEngine());
    m_bClickRankingKept = true;
}

void CGlyraDoc::OnImageClick()
{
    // Cleared first, because KeepClickRanking returns at once while the flag is set and the older
    // ranking would stay. The engine must already hold the ranking of this click when the method
    // is called.
    m_bClickRankingKept = false;
    KeepClickRanking();
    m_bClickSinceCursorMove = true;
}

void CGlyraDoc::OnPageRecognized()
{
    // As after a click, the character at the cursor is passed over until the cursor next moves.
    // The kept click ranking is left alone.
    m_bClickSinceCursorMove = true;
}

void CGlyraDoc::OnTextCursorMoved()
{
    // Cleared before the views are told, so a view that calls GetCursorCandidates during the
    // update gets the character at the cursor.
    m_bClickSinceCursorMove = false;
    UpdateAllViews(GetTextView(), HINT_CANDIDATES);
}

bool CGlyraDoc::GetCursorCandidates(CRememberedCandidates& candidates, int* pnPos) const
{
    const CGlyraView* pView = GetTextView();
    int nPos = 0;
    // The flag is tested first: after a click on the image the new ranking goes before whatever
    // the text at the cursor remembers.
    if (m_bClickSinceCursorMove || pView == nullptr || !pView->FindRememberedChar(nPos, candidates))
        return false;
    // The position is written only on success; a caller that does not need it passes null.
    if (pnPos != nullptr)
        *pnPos = nPos;
    return true;
}

CRememberedCandidates CGlyraDoc::GetClickRanking() const
{
    // A kept ranking wins even when it is empty, for example after a click that gave no
    // candidates.
    if (m_bClickRankingKept)
        return m_clickRanking;
    IGlyraServices* pServices = GetGlyraServices();
    return pServices != nullptr ? RankingOf(pServices->GetEngine()) : CRememberedCandidates{};
}

// The text is read into a document of its own and swapped in at the end, so a failure at any
// earlier step leaves the open text as it was.
bool CGlyraDoc::OnOpenDocument(const QString& strPathName)
{
    QFile file(strPathName);
    QString strReason;
    if (!OpenRegularFile(file, strReason))
    {
        ReportFailedCommand(CannotOpenText(strPathName, strReason));
        return false;
    }
    const qint64 nSize = file.size();
    // Checked before reading, so an oversized file costs no memory. The shift by 20 turns the
    // limit from bytes into MB for the message.
    if (nSize > kMaxDocumentBytes)
    {
        ReportFailedCommand(CannotOpenText(
            strPathName,
            QCoreApplication::translate("CGlyraDoc", "it is larger than %1 MB").arg(kMaxDocumentBytes >> 20)));
        return false;
    }
    try
    {
        // No more than the size it had: a file that grows while it is read ends there.
        const QByteArray data = file.read(nSize);
        if (file.error() != QFileDevice::NoError)
        {
            ReportFailedCommand(CannotReadText(strPathName, file.errorString()));
            return false;
        }
        auto pText = std::make_unique<QTextDocument>();
        pText->setUndoRedoEnabled(false); // reading is no step the user can undo
        const RtfReadResult result = ReadRtf(data, pText.get());
        // Two outcomes are told apart: no document at all ends here, while a text read in part
        // goes on, with a warning, and is opened.
        if (!result.HasDocument())
        {
            AfxMessageBox(result.message, MB_ICONHAND);
            return false;
        }
        if (!result.IsComplete())
            AfxMessageBox(result.message, MB_ICONEXCLAMATION);
        // Switched on again before the document is handed over, so the user's edits can be undone
        // from the first one on.
        pText->setUndoRedoEnabled(true);
        ReplaceTextDocument(std::move(pText));
        if (!result.IsComplete())
            KeepUntitled();
    }
    catch (const std::bad_alloc&)
    {
        // The text read so far is dropped; the document keeps what it had.
        AfxMessageBox(QCoreApplication::translate("CGlyraDoc", "Out of memory.\n%1 was not opened.")
                          .arg(QDir::toNativeSeparators(strPathName)),
                      MB_ICONHAND);
        return false;
    }
    return true;
}

bool CGlyraDoc::OnSaveDocument(const QString& strPathName)
{
    QString strError;
    // The modified flag is cleared only after a successful save, so after a failure the text still
    // counts as unsaved.
    if (SaveRtf(strPathName, *GetTextDocument(), &strError) != RtfSaveStatus::Ok)
    {
        QString strText = QCoreApplication::translate("CGlyraDoc", "Failed to save document %1.")
                              .arg(QDir::toNativeSeparators(strPathName));
        if (!strError.isEmpty())
            strText += QLatin1Char('\n') + strError;
        AfxMessageBox(strText, MB_ICONHAND);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

// Gives the first text view among the document's views, or null when there is none, so callers
// have to check before they use it.
CGlyraView* CGlyraDoc::GetTextView() const
{
    for (CView* pView : GetViews())
    {
        if (auto* pTextView = dynamic_cast<CGlyraView*>(pView))
            return pTextView;
    }
    return nullptr;
}
