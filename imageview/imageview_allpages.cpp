// SPDX-License-Identifier: GPL-3.0-or-later
// Recognize > Recognize All Pages: every page of a file of several pages read in the
// background, one after another, each page's text inserted as it comes with a page break after
// it.

#include "document/candidates.h"
#include "document/glyradoc.h"
#include "document/glyraservices.h"
#include "document/glyraview.h"
#include "framework/cmdtarget.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/stdids.h"
#include "framework/winapp.h"
#include "image/imageimport.h"
#include "imageview/imageview.h"
#include "reading/readpage.h"
#include "resources/resource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The candidates a character remembers: as many as the result controls show.
constexpr int kResultSlots = IDC_RESULT_LAST - IDC_RESULT_FIRST + 1;

// One page read by the background reader.
struct ReadPageResult
{
    int nPage = 0;
    std::vector<CRecognizedChar> chars; // empty for a page without characters
    QString strError;                   // the file could not give the page
};

// Ends the page's text with a page break: the next page begins a block of its own, printed
// on a new sheet.
void InsertPageBreak(CGlyraView& text)
{
    QTextCursor cursor = text.textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(format);
    text.setTextCursor(cursor);
}

} // namespace

void CImageView::OnRecognizeAllPages()
{
    CGlyraDoc* pDoc = GetGlyraDoc();
    IGlyraServices* pServices = GetGlyraServices();
    CGlyraView* pText = pDoc != nullptr ? pDoc->GetTextView() : nullptr;
    const int nPages = pDoc != nullptr ? pDoc->GetImagePageCount() : 0;
    if (pText == nullptr || pServices == nullptr || nPages < 2)
        return;
    CModelSet& models = pServices->GetModels();
    // The models of 1-bit pages are looked for here, so that the reader's set, which shares
    // them, never loads a model itself.
    models.GetThin();
    std::string strModelMessages;
    CModelSet readerModels([&strModelMessages](const std::string& strText) { strModelMessages += strText + "\n"; });
    if (!readerModels.ShareModelsOf(models))
    {
        AfxMessageBox(tr("There is not enough memory to read the pages."), MB_ICONHAND);
        return;
    }
    const QString strPath = pDoc->GetImagePath();
    const std::uint16_t wMask = m_wCharSet;

    std::mutex mutex;
    std::deque<ReadPageResult> results;
    std::atomic<bool> bCancel{false};
    std::atomic<bool> bDone{false};
    std::thread reader([&] {
        // A reader of the file's own: the page shown stays as it is.
        CImageImport file;
        const bool bOpened = file.Open(strPath) == ImportError::None;
        for (int nPage = 0; nPage < nPages && !bCancel; ++nPage)
        {
            ReadPageResult result;
            result.nPage = nPage;
            CDib dib;
            if (!bOpened || file.ReadPage(nPage, dib) != ImportError::None)
            {
                result.strError = file.GetErrorMessage();
            }
            else
            {
                GreyLevels greyLevels{};
                ComputeGreyLevels(dib, greyLevels, true);
                ComputeGreyLevels(dib, greyLevels, false);
                PageReading page;
                if (ReadPage(readerModels, dib, greyLevels, nullptr, LayoutOptions{}, wMask, page) ==
                    LayoutOutcome::Ready)
                    result.chars = RecognizedChars(page);
            }
            const bool bFailed = !result.strError.isEmpty();
            {
                const std::lock_guard<std::mutex> lock(mutex);
                results.push_back(std::move(result));
            }
            if (bFailed)
                break;
        }
        bDone = true;
    });

    QProgressDialog progress(tr("Reading page 1 of %1").arg(nPages), tr("Cancel"), 0, nPages, this);
    progress.setWindowTitle(tr("Recognize All Pages"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    QElapsedTimer timer;
    timer.start();
    pDoc->KeepClickRanking();
    int nInserted = 0;
    QString strError;
    for (;;)
    {
        std::deque<ReadPageResult> ready;
        bool bFinished = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ready.swap(results);
            bFinished = bDone;
        }
        for (ReadPageResult& result : ready)
        {
            if (!result.strError.isEmpty())
            {
                strError = result.strError;
                continue;
            }
            if (!result.chars.empty())
                pText->InsertRecognizedText(result.chars);
            InsertPageBreak(*pText);
            ++nInserted;
            const double dSeconds = std::max(timer.elapsed(), qint64{1}) / 1000.0;
            progress.setValue(nInserted);
            progress.setLabelText(tr("Page %1 of %2, %3 pages/s")
                                      .arg(std::min(nInserted + 1, nPages))
                                      .arg(nPages)
                                      .arg(nInserted / dSeconds, 0, 'f', 1));
        }
        if (bFinished && ready.empty())
            break;
        if (progress.wasCanceled())
            bCancel = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    reader.join();
    progress.setValue(nPages);
    if (nInserted > 0)
        pDoc->OnPageRecognized();
    RefreshResults();
    if (CFrameWnd* pFrame = AfxGetMainWnd())
        pFrame->SetMessageText(tr("%1 of %2 pages read in %3 s")
                                   .arg(nInserted)
                                   .arg(nPages)
                                   .arg(static_cast<double>(timer.elapsed()) / 1000.0, 0, 'f', 2));
    if (!strError.isEmpty())
        AfxMessageBox(strError, MB_ICONHAND);
}

void CImageView::OnUpdateRecognizeAllPages(CCmdUI& cmdUI) const
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    cmdUI.Enable(pDoc != nullptr && pDoc->GetImagePageCount() > 1 && pDoc->GetTextView() != nullptr &&
                 GetGlyraServices() != nullptr);
}
