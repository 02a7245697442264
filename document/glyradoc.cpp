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
#include "resources/resource.h"
#include "resources/strings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kLastImageDirKey = QStringLiteral("LastImageDir");
const char* const kImageFilter = "Bitmap Files (*.bmp)|*.bmp|DIB Files (*.dib)|*.dib|All Files (*.*)|*.*||";

// An open file as the image reader's byte stream.
class CFileDibStream : public CDibStream
{
public:
    explicit CFileDibStream(QFile& file) : m_file(file) {}
    std::size_t Read(void* pBuffer, std::size_t nBytes) override
    {
        const qint64 nRead = m_file.read(static_cast<char*>(pBuffer), static_cast<qint64>(nBytes));
        return nRead > 0 ? static_cast<std::size_t>(nRead) : 0;
    }

private:
    QFile& m_file;
};

// The folder of a path with its final separator, as the next dialog starts in it.
QString FolderOf(const QString& strPath)
{
    QString strDir = QFileInfo(strPath).absolutePath();
    if (!strDir.endsWith(QLatin1Char('/')))
        strDir += QLatin1Char('/');
    return QDir::toNativeSeparators(strDir);
}

} // namespace

CGlyraCntrItem::CGlyraCntrItem(const QTextImageFormat* pFormat, CGlyraDoc* pContainer)
    : m_strName(pFormat != nullptr ? pFormat->name() : QString()), m_pContainer(pContainer)
{}

CGlyraDoc::CGlyraDoc()
{
    UpdateGreyLevels(true);
    MapCommand(ID_EDIT_PASTE, [this] { OnPasteImage(); });
    MapUpdate(ID_EDIT_PASTE, [this](CCmdUI& cmdUI) { OnUpdatePasteImage(cmdUI); });
    MapCommand(ID_LOAD_IMAGE, [this] { OnLoadImage(); });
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

bool CGlyraDoc::ReadImageFile(const QString& strPath, bool& bOpened)
{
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
    // The file is read once to check it, so that a file which is no usable bitmap leaves the
    // picture the user has (perhaps pasted, with no file behind it) instead of emptying it.
    {
        CDib probe;
        CFileDibStream stream(file);
        if (!probe.Read(stream))
            return false;
    }
    if (!file.seek(0))
    {
        ReportFailedCommand(CannotReadText(strPath, file.errorString()));
        return false;
    }
    // The second reading says nothing the first has not said already.
    DibMessageSink previousSink = SetDibMessageSink([](const std::string&) {});
    CFileDibStream stream(file);
    const bool bRead = m_dib.Read(stream);
    SetDibMessageSink(std::move(previousSink));
    if (!bRead)
    {
        // The file changed between the two readings: the picture is gone, the panes show so.
        UpdateAllViews(nullptr, HINT_NEW_IMAGE);
        ReportFailedCommand(CannotReadText(strPath, QStringLiteral("it changed while it was read")));
        return false;
    }
    UpdateGreyLevels(false);
    UpdateAllViews(nullptr, HINT_NEW_IMAGE);
    return true;
}

bool CGlyraDoc::PromptImageFileName(QString& strPath, const QString& strInitialDir)
{
    QFileDialog dialog(AfxGetMainWnd(), LoadResString(AFX_IDS_OPENFILE), strInitialDir,
                       ConvertFileFilter(QString::fromLatin1(kImageFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed for a file that does not exist is accepted; opening it then fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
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
    bool bOpened = false;
    if (ReadImageFile(strPath, bOpened))
    {
        m_strImagePath = QFileInfo(strPath).absoluteFilePath();
        if (IGlyraServices* pServices = GetGlyraServices())
        {
            if (CRecentFileList* pList = pServices->GetRecentImageList())
                pList->Add(m_strImagePath);
        }
    }
    // A file that opened is remembered by its folder even when it was no bitmap.
    if (bOpened)
        WriteProfileString(kSettings, kLastImageDirKey, FolderOf(strPath));
}

void CGlyraDoc::OnReloadImage()
{
    bool bOpened = false;
    ReadImageFile(m_strImagePath, bOpened);
}

void CGlyraDoc::OnUpdateReloadImage(CCmdUI& cmdUI) const
{
    cmdUI.Enable(!m_strImagePath.isEmpty());
}

bool CGlyraDoc::OnRecentImage(int nId)
{
    IGlyraServices* pServices = GetGlyraServices();
    CRecentFileList* pList = pServices != nullptr ? pServices->GetRecentImageList() : nullptr;
    if (pList == nullptr)
        return true;
    const int nIndex = nId - ID_IMAGE_MRU_FIRST;
    const QString strPath = (*pList)[nIndex];
    bool bOpened = false;
    if (ReadImageFile(strPath, bOpened))
        m_strImagePath = strPath;
    else if (bOpened)
        pList->Remove(nIndex); // a file that is no longer a bitmap; a missing one stays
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

void CGlyraDoc::OnPasteImage()
{
    if (!m_dib.PasteFromClipboard())
    {
        AfxMessageBox(QStringLiteral("Couldn't get data from clipboard"), MB_ICONHAND);
        return;
    }
    UpdateGreyLevels(false);
    UpdateAllViews(nullptr, HINT_NEW_IMAGE);
}

void CGlyraDoc::OnUpdatePasteImage(CCmdUI& cmdUI) const
{
    cmdUI.Enable(ClipboardHoldsImage());
}

void CGlyraDoc::OnResultClick(int nCtrlId, int nCode)
{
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
    if (pCandidates == nullptr)
        return ranking;
    // Later slots hold an earlier ranking's leftovers, and a small model has fewer than ten.
    ranking.nCount = std::min({nCount, engine.GetPrototypeCount(), CRememberedCandidates::kSlots});
    ranking.nCount = std::max(ranking.nCount, 0);
    for (int i = 0; i < ranking.nCount; ++i)
    {
        ranking.codes[static_cast<std::size_t>(i)] = pCandidates[i].code;
        ranking.distances[static_cast<std::size_t>(i)] = pCandidates[i].distance;
    }
    return ranking;
}

} // namespace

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
        pView->ReplaceRememberedChar(nPos, nIndex);
        return;
    }
    if (m_bClickRankingKept)
    {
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
    if (wCode != 0)
        pView->InsertChar(wCode);
}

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
    m_bClickRankingKept = false;
    KeepClickRanking();
    m_bClickSinceCursorMove = true;
}

void CGlyraDoc::OnPageRecognized()
{
    m_bClickSinceCursorMove = true;
}

void CGlyraDoc::OnTextCursorMoved()
{
    m_bClickSinceCursorMove = false;
    UpdateAllViews(GetTextView(), HINT_CANDIDATES);
}

bool CGlyraDoc::GetCursorCandidates(CRememberedCandidates& candidates, int* pnPos) const
{
    const CGlyraView* pView = GetTextView();
    int nPos = 0;
    if (m_bClickSinceCursorMove || pView == nullptr || !pView->FindRememberedChar(nPos, candidates))
        return false;
    if (pnPos != nullptr)
        *pnPos = nPos;
    return true;
}

CRememberedCandidates CGlyraDoc::GetClickRanking() const
{
    if (m_bClickRankingKept)
        return m_clickRanking;
    IGlyraServices* pServices = GetGlyraServices();
    return pServices != nullptr ? RankingOf(pServices->GetEngine()) : CRememberedCandidates{};
}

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
    if (nSize > kMaxDocumentBytes)
    {
        ReportFailedCommand(
            CannotOpenText(strPathName, QStringLiteral("it is larger than %1 MB").arg(kMaxDocumentBytes >> 20)));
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
        if (!result.HasDocument())
        {
            AfxMessageBox(result.message, MB_ICONHAND);
            return false;
        }
        if (!result.IsComplete())
            AfxMessageBox(result.message, MB_ICONEXCLAMATION);
        pText->setUndoRedoEnabled(true);
        ReplaceTextDocument(std::move(pText));
        if (!result.IsComplete())
            KeepUntitled();
    }
    catch (const std::bad_alloc&)
    {
        // The text read so far is dropped; the document keeps what it had.
        AfxMessageBox(QStringLiteral("Out of memory.\n%1 was not opened.").arg(QDir::toNativeSeparators(strPathName)),
                      MB_ICONHAND);
        return false;
    }
    return true;
}

bool CGlyraDoc::OnSaveDocument(const QString& strPathName)
{
    QString strError;
    if (SaveRtf(strPathName, *GetTextDocument(), &strError) != RtfSaveStatus::Ok)
    {
        QString strText = QStringLiteral("Failed to save document %1.").arg(QDir::toNativeSeparators(strPathName));
        if (!strError.isEmpty())
            strText += QLatin1Char('\n') + strError;
        AfxMessageBox(strText, MB_ICONHAND);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

CGlyraView* CGlyraDoc::GetTextView() const
{
    for (CView* pView : GetViews())
    {
        if (auto* pTextView = dynamic_cast<CGlyraView*>(pView))
            return pTextView;
    }
    return nullptr;
}
