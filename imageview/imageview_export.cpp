// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Searchable PDF: the page image, or every page of its file, read at once and
// written with its text as a searchable PDF.

#include "document/glyradoc.h"
#include "document/glyraservices.h"
#include "framework/cmdtarget.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/stdids.h"
#include "framework/winapp.h"
#include "image/imageimport.h"
#include "imageview/imageview.h"
#include "reading/output/fromlayout.h"
#include "reading/output/outputfile.h"
#include "reading/pdf/searchablepdf.h"
#include "reading/readpage.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressDialog>

#include <memory>
#include <optional>

namespace {

// Adds one page, read at once under wMask, to the PDF; false, with strError, when it cannot.
bool AddPdfPage(CSearchablePdf& pdf, CModelSet& models, CDib& dib, std::uint16_t wMask, const QString& strImage,
                int nPage, int nDpiX, int nDpiY, QString& strError)
{
    // Both calls add to the same greyLevels, and ReadPage needs the finished result.
    GreyLevels greyLevels{};
    ComputeGreyLevels(dib, greyLevels, true);
    ComputeGreyLevels(dib, greyLevels, false);
    // The pixels are converted before the page is read, so a page the PDF cannot hold fails
    // without the cost of recognition.
    PdfPageImage image;
    if (!PdfImageFromDib(dib, image))
    {
        strError = QCoreApplication::translate("CImageView", "Page %1 cannot be written: its pixels cannot be kept.")
                       .arg(nPage + 1);
        return false;
    }
    // The caller's resolution counts only when both directions are positive. With 300 and 0, or
    // with 0 and 0, the values PdfImageFromDib put into image stay.
    if (nDpiX > 0 && nDpiY > 0)
    {
        image.dDpiX = nDpiX;
        image.dDpiY = nDpiY;
    }
    // Size and resolution are copied from image, not from dib or the arguments, so that the text
    // is laid over the page in the same pixels and at the same scale as the picture.
    OutputPage page;
    page.strImage = strImage.toStdString();
    page.nWidth = image.nWidth;
    page.nHeight = image.nHeight;
    // The page number counts from 0 here, while the error messages show nPage + 1.
    page.nPageNumber = nPage;
    page.dDpiX = image.dDpiX;
    page.dDpiY = image.dDpiY;
    PageReading reading;
    // A page without characters (or one the layout refuses) still comes out, as its image.
    if (ReadPage(models, dib, greyLevels, nullptr, LayoutOptions{}, wMask, reading) == LayoutOutcome::Ready)
        page.areas.push_back(AreaFromReading(reading, page.nWidth, page.nHeight));
    // page.areas is still empty here when the reading was not Ready, and the page is added all the
    // same.
    if (!pdf.AddPage(image, page))
    {
        strError = QCoreApplication::translate("CImageView", "Page %1 cannot be written: %2")
                       .arg(nPage + 1)
                       .arg(QString::fromStdString(pdf.Error()));
        return false;
    }
    return true;
}

} // namespace

// Collects every page in the PDF first and opens strPath only after the last one, so a failed page
// or a cancel ends before the output is touched. False with an empty strError means that the user
// canceled; every other false carries a message.
bool CImageView::ExportSearchablePdf(const QString& strPath, QString& strError)
{
    // A text left over from an earlier call would turn a cancel into an error, because OnExportPdf
    // tells the two apart by whether strError is empty.
    strError.clear();
    CGlyraDoc* pDoc = GetGlyraDoc();
    IGlyraServices* pServices = GetGlyraServices();
    if (pDoc == nullptr || pServices == nullptr || !HasImage())
    {
        strError = tr("There is no image to export.");
        return false;
    }
    // One object gathers the whole document: Begin comes first, then one AddPage for each page,
    // then Save.
    CSearchablePdf pdf;
    if (!pdf.Begin())
    {
        strError = QString::fromStdString(pdf.Error());
        return false;
    }
    // A pasted image has no path, so a fixed name stands in for it as the source name of the page.
    const QString strImage = pDoc->GetImagePath().isEmpty() ? QStringLiteral("pasted image") : pDoc->GetImagePath();
    const int nPages = pDoc->GetImagePageCount();
    // A count of 0 takes this branch too: the image in the document is then exported as page 0,
    // without opening a file.
    if (nPages <= 1)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The resolution from the image's own header.
        const bool bAdded =
            AddPdfPage(pdf, pServices->GetModels(), pDoc->GetDib(), m_wCharSet, strImage, 0, 0, 0, strError);
        // The cursor is restored before bAdded is tested, since Qt stacks override cursors and an
        // early return would leave the wait cursor on.
        QGuiApplication::restoreOverrideCursor();
        if (!bAdded)
            return false;
    }
    else
    {
        // The file's pages are read from a reader of their own: the page shown stays as it is.
        CImageImport file;
        // A file that can no longer be opened ends the export here, even though one of its pages
        // is still on display.
        if (file.Open(pDoc->GetImagePath()) != ImportError::None)
        {
            strError = file.GetErrorMessage();
            return false;
        }
        QProgressDialog progress(tr("Reading page 1 of %1").arg(nPages), tr("Cancel"), 0, nPages, this);
        progress.setWindowTitle(tr("Export Searchable PDF"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        // The progress value is the number of pages already finished: with three pages it goes 0,
        // 1, 2 and reaches 3 only after the loop.
        for (int nPage = 0; nPage < nPages; ++nPage)
        {
            progress.setValue(nPage);
            progress.setLabelText(tr("Reading page %1 of %2").arg(nPage + 1).arg(nPages));
            // The pages are read on this same thread, so a click on Cancel gets through only here
            // between pages; a page once begun is read to its end.
            QCoreApplication::processEvents();
            // strError is still empty here, which marks the cancel for the caller.
            if (progress.wasCanceled())
                return false;
            CDib dib;
            // Each page reports its own resolution, so a file with pages scanned at different
            // settings keeps them apart in the PDF.
            ImportedPage info;
            if (file.ReadPage(nPage, dib, &info) != ImportError::None)
            {
                strError = file.GetErrorMessage();
                return false;
            }
            // One page that fails ends the whole export; no PDF with a gap is written.
            if (!AddPdfPage(pdf, pServices->GetModels(), dib, m_wCharSet, strImage, nPage, info.nDpiX, info.nDpiY,
                            strError))
                return false;
        }
        // Reaching the maximum makes the dialog reset and hide itself, which is Qt's default.
        progress.setValue(nPages);
    }
    COutputFile output;
    // The order matters, and the first step to fail stops the rest: Commit is reached only after
    // Save has written the whole PDF.
    if (!output.Open(strPath.toStdString()) || !pdf.Save(output) || !output.Commit())
    {
        // The output's message comes first; when it has none, the failure arose in the PDF itself.
        strError = QString::fromStdString(output.Error().empty() ? pdf.Error() : output.Error());
        return false;
    }
    return true;
}

// Asks for the target path, hands it to ExportSearchablePdf and shows a message only for a real
// failure.
void CImageView::OnExportPdf()
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    const QFileInfo image(pDoc != nullptr ? pDoc->GetImagePath() : QString());
    // The suggestion lies beside the image: scans/book.tif gives book.pdf in the same folder.
    // completeBaseName cuts only the last suffix, so page.1.tif gives page.1.pdf. An image without
    // a file gets plain page.pdf.
    const QString strSuggested = image.fileName().isEmpty()
                                     ? QStringLiteral("page.pdf")
                                     : image.absolutePath() + '/' + image.completeBaseName() + ".pdf";
    const QString strPath = QFileDialog::getSaveFileName(AfxGetMainWnd(), tr("Export Searchable PDF"), strSuggested,
                                                         tr("PDF Files (*.pdf)"));
    // An empty path means the file dialog was canceled.
    if (strPath.isEmpty())
        return;
    QString strError;
    if (!ExportSearchablePdf(strPath, strError) && !strError.isEmpty())
        AfxMessageBox(strError, MB_ICONHAND);
}

// Enabled under the same needs, an image and the services, that ExportSearchablePdf checks again
// before it starts.
void CImageView::OnUpdateExportPdf(CCmdUI& cmdUI) const
{
    cmdUI.Enable(HasImage() && GetGlyraServices() != nullptr);
}
