// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A4 pages of running Chinese text as a PDF of vector text, for the import's benchmarks.

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

namespace benchpdf {

// Lines of the sample text, repeated to fill a page.
inline QStringList SampleLines()
{
    QFile file(QStringLiteral(GLYRA_SAMPLES_DIR "/text-simplified.txt"));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        lines << QStringLiteral("道可道非常道名可名非常名无名天地之始有名万物之母");
    return lines;
}

// A4 pages of 10.5-point text, 46 lines of 38 characters, as a word processor prints a book.
inline void WritePdf(const QString& strPath, int nPages)
{
    QPdfWriter writer(strPath);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPointSizeF(10.5);
    painter.setFont(font);
    const QStringList lines = SampleLines();
    for (int nPage = 0; nPage < nPages; ++nPage)
    {
        if (nPage > 0)
            writer.newPage();
        for (int nLine = 0; nLine < 46; ++nLine)
            painter.drawText(QPointF(72, 90 + 15.5 * nLine), lines[(nPage + nLine) % lines.size()].left(38));
    }
}

} // namespace benchpdf
