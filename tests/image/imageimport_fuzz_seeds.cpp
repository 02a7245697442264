// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed files of the import fuzzers: small sound pages in every format, into one
// folder for the image formats and one for PDF.

#include "tests/image/bmpbuilder.h"
#include "tests/image/imagefixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

// Draws one small grey picture, derives a black-and-white and a coloured version, and stores them
// through Qt's image writers, the fixture encoders and the BMP builder. Image files go into the
// first directory and PDF files into the second. Results are chained, so the first file that
// cannot be saved stops the rest and the program ends with status 1.
bool Save(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    // Comparing the count with the size makes a short write fail too.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The default of -1 leaves the format's own compression setting alone; zero or more is handed to
// the writer.
QByteArray Encode(const QImage& image, const char* pszFormat, int nCompression = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, pszFormat);
    if (nCompression >= 0)
        writer.setCompression(nCompression);
    writer.write(image);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s IMAGE-DIRECTORY PDF-DIRECTORY\n", argv[0]);
        return 2;
    }
    // Created before the PDF pages are painted, since Qt's painting there needs the application
    // object.
    QGuiApplication app(argc, argv);
    const QDir images(QString::fromLocal8Bit(argv[1]));
    const QDir pdfs(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(images.path());
    QDir().mkpath(pdfs.path());

    QImage grey(12, 9, QImage::Format_Grayscale8);
    // Steps of 40 across and 7 down wrap at 256: x = 7, y = 0 gives 280 and so 24. Neighbouring
    // pixels therefore differ clearly.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = static_cast<uchar>((x * 40 + y * 7) % 256);
    // Threshold dithering turns each pixel black or white by its own value, without spreading
    // errors to its neighbours.
    QImage mono = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    QImage colour = grey.convertToFormat(QImage::Format_RGB32);
    colour.setPixel(3, 4, qRgb(200, 10, 30));

    // Five pixels of 200, an end of line, three 9s and the end of the bitmap: the rest of the
    // second line and the whole top line are left unset.
    const std::vector<std::uint8_t> rle = CBmpBuilder(5, 3, 8)
                                              .Colors(GreyRamp())
                                              .Compression(1)
                                              .SizeImage(8)
                                              .PixelBlock({5, 200, 0, 0, 3, 9, 0, 1})
                                              .File();
    const std::vector<std::uint8_t> four = CBmpBuilder(5, 2, 4).Colors(GreyRamp(16)).Pixel(3, 1, 9).File();
    bool bOk = Save(images.filePath("grey.png"), Encode(grey, "png")) &&
               Save(images.filePath("mono.png"), Encode(mono, "png")) &&
               Save(images.filePath("colour.jpg"), Encode(colour, "jpeg")) &&
               Save(images.filePath("grey.tif"), Encode(grey, "tiff", 1)) &&
               Save(images.filePath("mono.tif"), Encode(mono, "tiff", 1)) &&
               Save(images.filePath("pages.tif"), fixtures::EncodeTiffPages({grey, grey.mirrored()})) &&
               Save(images.filePath("grey.gif"), fixtures::EncodeGif(grey.convertToFormat(QImage::Format_Indexed8))) &&
               Save(images.filePath("mono.pbm"), Encode(mono, "pbm")) &&
               Save(images.filePath("grey.pgm"), Encode(grey, "pgm")) &&
               Save(images.filePath("colour.ppm"), Encode(colour, "ppm")) &&
               Save(images.filePath("colour.webp"), Encode(colour, "webp")) &&
               Save(images.filePath("rle.bmp"),
                    QByteArray(reinterpret_cast<const char*>(rle.data()), static_cast<qsizetype>(rle.size()))) &&
               Save(images.filePath("4bit.bmp"),
                    QByteArray(reinterpret_cast<const char*>(four.data()), static_cast<qsizetype>(four.size())));
    // In the minimal PDF the extra objects count from 3, so the page is object 3 and its content
    // stream object 4, as /Kids and /Contents say. /Length must match the 25 characters of the
    // drawing commands.
    bOk =
        bOk &&
        Save(pdfs.filePath("two-pages.pdf"),
             fixtures::MakePdf({{QSizeF(72, 36), QRectF(10, 10, 20, 5)}, {QSizeF(36, 72), QRectF(0, 0, 36, 36)}})) &&
        Save(pdfs.filePath("minimal.pdf"),
             fixtures::MinimalPdf("<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Rotate 90 /Contents 4 0 R >>",
                                   "<< /Length 25 >>\nstream\n0 0 0 rg 10 10 50 20 re f\nendstream"}));
    if (!bOk)
    {
        std::fprintf(stderr, "cannot write the seed files\n");
        return 1;
    }
    return 0;
}
