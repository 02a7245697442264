// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of the import's measurements (format-measure.sh):
//   import_pages bmp IN OUT.bmp [--page N] [--dpi N]
//       reads page N (from 1) of a file of any format as Glyra does, PDF pages at --dpi, and
//       writes the page it gives as a BMP, for layout_score;
//   import_pages pdf TEXT OUT.pdf FAMILY POINTS
//       typesets the text as an A4 PDF of vector text in the font family at that size, 38
//       characters a line, as a word processor prints a page.

#include "image/dib.h"
#include "image/imageimport.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int WriteBmp(const char* pszIn, const char* pszOut, int nPage, int nDpi)
{
    CImageImport import;
    import.SetPdfDpi(nDpi);
    CDib dib;
    if (import.Open(QFile::decodeName(pszIn)) != ImportError::None ||
        import.ReadPage(nPage - 1, dib) != ImportError::None)
    {
        std::fprintf(stderr, "import_pages: %s\n", qPrintable(import.GetErrorMessage()));
        return 1;
    }
    // The file header, then the DIB's own header block and pixel block as they are.
    const std::uint32_t nOffBits = static_cast<std::uint32_t>(14 + dib.GetInfoBytes());
    const std::uint32_t nSize = nOffBits + dib.GetPixelBytes();
    unsigned char header[14] = {'B', 'M'};
    for (int i = 0; i < 4; ++i)
    {
        header[2 + i] = static_cast<unsigned char>(nSize >> (8 * i));
        header[10 + i] = static_cast<unsigned char>(nOffBits >> (8 * i));
    }
    QFile out(QFile::decodeName(pszOut));
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char*>(header), 14) != 14 ||
        out.write(reinterpret_cast<const char*>(dib.GetInfo()), static_cast<qint64>(dib.GetInfoBytes())) !=
            static_cast<qint64>(dib.GetInfoBytes()) ||
        out.write(reinterpret_cast<const char*>(dib.GetPixels()), dib.GetPixelBytes()) != dib.GetPixelBytes())
    {
        std::fprintf(stderr, "import_pages: cannot write %s\n", pszOut);
        return 1;
    }
    return 0;
}

int WritePdf(const char* pszText, const char* pszOut, const char* pszFamily, double dPoints)
{
    QFile text(QFile::decodeName(pszText));
    if (!text.open(QIODevice::ReadOnly))
    {
        std::fprintf(stderr, "import_pages: cannot read %s\n", pszText);
        return 1;
    }
    QString strAll = QString::fromUtf8(text.readAll());
    strAll.remove(QLatin1Char('\n'));
    strAll.remove(QLatin1Char('\r'));
    QPdfWriter writer(QFile::decodeName(pszOut));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QString::fromUtf8(pszFamily));
    font.setPointSizeF(dPoints);
    painter.setFont(font);
    constexpr int kColumns = 38;
    const double dLine = dPoints * 1.6;
    double dBaseline = 72 + dPoints;
    for (qsizetype i = 0; i < strAll.size(); i += kColumns)
    {
        if (dBaseline > 842 - 72)
        {
            writer.newPage();
            dBaseline = 72 + dPoints;
        }
        painter.drawText(QPointF(72, dBaseline), strAll.mid(i, kColumns));
        dBaseline += dLine;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "bmp") == 0)
    {
        int nPage = 1;
        int nDpi = kDefaultPdfDpi;
        for (int i = 4; i + 1 < argc; i += 2)
        {
            if (std::strcmp(argv[i], "--page") == 0)
                nPage = std::atoi(argv[i + 1]);
            else if (std::strcmp(argv[i], "--dpi") == 0)
                nDpi = std::atoi(argv[i + 1]);
        }
        return WriteBmp(argv[2], argv[3], nPage, nDpi);
    }
    if (argc == 6 && std::strcmp(argv[1], "pdf") == 0)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return WritePdf(argv[2], argv[3], argv[4], std::atof(argv[5]));
    }
    std::fprintf(stderr, "usage: import_pages bmp IN OUT.bmp [--page N] [--dpi N]\n"
                         "       import_pages pdf TEXT OUT.pdf FAMILY POINTS\n");
    return 2;
}
