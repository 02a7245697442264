// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/printing.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

bool PrintRichText(const QTextDocument& document, QPrinter& printer)
{
    printer.setPageMargins(kRichTextMarginsInch, QPageLayout::Inch);
    const std::unique_ptr<QTextDocument> pCopy(document.clone());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Lay out in printer pixels so that line breaks match what is printed.
    pCopy->documentLayout()->setPaintDevice(&printer);
    pCopy->setDocumentMargin(0);
    const QSizeF pageSize = printer.pageRect(QPrinter::DevicePixel).size();
    pCopy->setPageSize(pageSize);
    const int nPageCount = pCopy->pageCount();

    int nFirst = 1;
    int nLast = nPageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    {
        nFirst = qMax(1, printer.fromPage());
        nLast = qMin(nPageCount, printer.toPage() > 0 ? printer.toPage() : nPageCount);
    }
    // Drivers that cannot make copies themselves get each page that many times.
    const int nCopies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    bool bFirstPage = true;
    for (int nCopy = 0; nCopy < nCopies; ++nCopy)
    {
        for (int nPage = nFirst; nPage <= nLast; ++nPage)
        {
            if (!bFirstPage)
                printer.newPage();
            bFirstPage = false;
            const QRectF clip(0, (nPage - 1) * pageSize.height(), pageSize.width(), pageSize.height());
            painter.save();
            painter.translate(0, -clip.top());
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext context;
            // Lines that only touch the page's edges belong to the neighbouring page; drawn
            // here they would be clipped away yet still leave their text in the file.
            context.clip = clip.adjusted(0, 0.5, 0, -0.5);
            pCopy->documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
    return painter.end();
}
