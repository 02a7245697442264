// SPDX-License-Identifier: GPL-3.0-or-later
// Pages from PDF and PNG files: opening a file, and opening it and decoding its first page, for
// an A4 page of running Chinese text at 300 dpi and for the first page of a 200-page book.
//   import_bench [--benchmark_filter=...]

#include "bench/image/textpdf.h"
#include "image/dib.h"
#include "image/imageimport.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct CFiles
{
    QTemporaryDir dir;
    QString strPage;
    QString strBook;
    QString strPng;

    CFiles()
    {
        strPage = dir.filePath(QStringLiteral("page.pdf"));
        strBook = dir.filePath(QStringLiteral("book.pdf"));
        strPng = dir.filePath(QStringLiteral("page.png"));
        benchpdf::WritePdf(strPage, 1);
        benchpdf::WritePdf(strBook, 200);
        CImageImport import;
        CDib dib;
        if (import.Open(strPage) != ImportError::None || import.ReadPage(0, dib) != ImportError::None)
            std::abort();
        // The page as a scanner's 300-dpi grey PNG; a page without the text's ink (no font)
        // would measure nothing.
        const DibSize size = dib.GetImageSize();
        QImage image(size.cx, size.cy, QImage::Format_Grayscale8);
        long long nInk = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
            {
                const auto v = static_cast<uchar>(dib.GetPixel(x, y));
                image.scanLine(y)[x] = v;
                nInk += v < 128 ? 1 : 0;
            }
        if (nInk < 100000)
            std::abort();
        image.save(strPng, "png");
    }
};

const CFiles& Files()
{
    static const CFiles s_files;
    return s_files;
}

void OpenOnly(benchmark::State& state, const QString& strPath)
{
    for (auto _ : state)
    {
        CImageImport import;
        if (import.Open(strPath) != ImportError::None)
            state.SkipWithError("cannot open");
        benchmark::DoNotOptimize(import.GetPageCount());
    }
}

void OpenAndReadFirstPage(benchmark::State& state, const QString& strPath)
{
    for (auto _ : state)
    {
        CImageImport import;
        CDib dib;
        if (import.Open(strPath) != ImportError::None || import.ReadPage(0, dib) != ImportError::None)
            state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(dib.GetPixels());
    }
}

void BM_OpenPdfOfOnePage(benchmark::State& state)
{
    OpenOnly(state, Files().strPage);
}
BENCHMARK(BM_OpenPdfOfOnePage)->Unit(benchmark::kMillisecond);

void BM_OpenPdfOf200Pages(benchmark::State& state)
{
    OpenOnly(state, Files().strBook);
}
BENCHMARK(BM_OpenPdfOf200Pages)->Unit(benchmark::kMillisecond);

// An A4 page at 300 dpi: 2480 x 3508 grey pixels.
void BM_PdfA4PageAt300Dpi(benchmark::State& state)
{
    OpenAndReadFirstPage(state, Files().strPage);
}
BENCHMARK(BM_PdfA4PageAt300Dpi)->Unit(benchmark::kMillisecond);

void BM_PdfOf200PagesFirstPage(benchmark::State& state)
{
    OpenAndReadFirstPage(state, Files().strBook);
}
BENCHMARK(BM_PdfOf200PagesFirstPage)->Unit(benchmark::kMillisecond);

void BM_PngA4PageAt300Dpi(benchmark::State& state)
{
    OpenAndReadFirstPage(state, Files().strPng);
}
BENCHMARK(BM_PngA4PageAt300Dpi)->Unit(benchmark::kMillisecond);

} // namespace
