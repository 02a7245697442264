// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writers of the page files Qt cannot write for the import tests and the fuzzers' seeds: GIF
// (Qt reads it only), TIFF of several pages, PDF of given pages and the smallest PDF structures.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <vector>

namespace fixtures {

inline void Put16(QByteArray& out, std::uint32_t n)
{
    out.append(static_cast<char>(n & 0xFF));
    out.append(static_cast<char>(n >> 8 & 0xFF));
}

inline void Put32(QByteArray& out, std::uint32_t n)
{
    Put16(out, n & 0xFFFF);
    Put16(out, n >> 16);
}

// A GIF89a of an 8-bit indexed picture. Every pixel is its own code and a clear code comes every
// 250 codes, so the codes stay 9 bits wide: valid for every decoder, if not small.
inline QByteArray EncodeGif(const QImage& indexed)
{
    const QImage image = indexed.convertToFormat(QImage::Format_Indexed8);
    QByteArray out("GIF89a");
    Put16(out, static_cast<std::uint32_t>(image.width()));
    Put16(out, static_cast<std::uint32_t>(image.height()));
    out.append(static_cast<char>(0xF7)); // global table of 256 entries
    out.append('\0');
    out.append('\0');
    for (int i = 0; i < 256; ++i)
    {
        const QRgb c = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(image.width()));
    Put16(out, static_cast<std::uint32_t>(image.height()));
    out.append('\0');
    out.append('\x08'); // LZW minimum code size

    QByteArray codes;
    std::uint32_t nAcc = 0;
    int nBits = 0;
    auto putCode = [&](std::uint32_t nCode) {
        nAcc |= nCode << nBits;
        nBits += 9;
        while (nBits >= 8)
        {
            codes.append(static_cast<char>(nAcc & 0xFF));
            nAcc >>= 8;
            nBits -= 8;
        }
    };
    int nSinceClear = 0;
    putCode(256);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            if (nSinceClear == 250)
            {
                putCode(256);
                nSinceClear = 0;
            }
            putCode(image.constScanLine(y)[x]);
            ++nSinceClear;
        }
    putCode(257);
    if (nBits > 0)
        codes.append(static_cast<char>(nAcc & 0xFF));
    for (qsizetype i = 0; i < codes.size(); i += 255)
    {
        const QByteArray block = codes.mid(i, 255);
        out.append(static_cast<char>(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    return out;
}

// An uncompressed little-endian TIFF with one 8-bit grey page per picture.
inline QByteArray EncodeTiffPages(const std::vector<QImage>& pages)
{
    QByteArray out("II*\0", 4);
    Put32(out, 0); // first directory, patched below
    qsizetype nLinkAt = 4;
    for (const QImage& source : pages)
    {
        const QImage page = source.convertToFormat(QImage::Format_Grayscale8);
        const auto nWidth = static_cast<std::uint32_t>(page.width());
        const auto nHeight = static_cast<std::uint32_t>(page.height());
        const auto nDataAt = static_cast<std::uint32_t>(out.size());
        for (int y = 0; y < page.height(); ++y)
            out.append(reinterpret_cast<const char*>(page.constScanLine(y)), page.width());
        if (out.size() % 2 != 0)
            out.append('\0'); // directories start on a word boundary
        const auto nIfdAt = static_cast<std::uint32_t>(out.size());
        for (int i = 0; i < 4; ++i)
            out[nLinkAt + i] = static_cast<char>(nIfdAt >> (8 * i) & 0xFF);
        struct Entry
        {
            std::uint16_t nTag;
            std::uint16_t nType;
            std::uint32_t nValue;
        };
        const Entry entries[] = {
            {256, 4, nWidth}, {257, 4, nHeight}, {258, 3, 8},
            {259, 3, 1},      {262, 3, 1},       {273, 4, nDataAt},
            {277, 3, 1},      {278, 4, nHeight}, {279, 4, nWidth * nHeight},
        };
        Put16(out, static_cast<std::uint32_t>(std::size(entries)));
        for (const Entry& entry : entries)
        {
            Put16(out, entry.nTag);
            Put16(out, entry.nType);
            Put32(out, 1);
            if (entry.nType == 3)
            {
                Put16(out, entry.nValue);
                Put16(out, 0);
            }
            else
                Put32(out, entry.nValue);
        }
        nLinkAt = out.size();
        Put32(out, 0);
    }
    return out;
}

// A black rectangle on one page of a PDF, in points from the page's top-left corner.
struct PdfPage
{
    QSizeF size;  // points
    QRectF black; // points
};

// A PDF of the pages, drawn by Qt's PDF writer. Needs a QGuiApplication.
inline QByteArray MakePdf(const QList<PdfPage>& pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // painter units are points
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(pages.front().size, QPageSize::Point));
        QPainter painter(&writer);
        for (qsizetype i = 0; i < pages.size(); ++i)
        {
            if (i > 0)
            {
                writer.setPageSize(QPageSize(pages[i].size, QPageSize::Point));
                writer.newPage();
            }
            painter.fillRect(pages[i].black, Qt::black);
        }
    }
    return bytes;
}

// The smallest PDF around a page tree: the catalog, the given /Pages dictionary and any further
// objects (numbered from 3), with a correct cross-reference table.
inline QByteArray MinimalPdf(const QByteArray& pagesDict, const QList<QByteArray>& more = {})
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", pagesDict};
    objects += more;
    QByteArray out("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i)
    {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype nXref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype nOffset : offsets)
        out += QByteArray::number(nOffset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(nXref) + "\n%%EOF\n";
    return out;
}

} // namespace fixtures
