// SPDX-License-Identifier: GPL-3.0-or-later
// Opens arbitrary bytes as a page file of one of the formats Qt's plug-ins read (and BMP) and
// reads its first pages, within small limits.

#include "image/imageimport.h"

#include "image/dib.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // The PDF family has a fuzzer of its own.
    if (DetectImageFormat(pData, nSize) == ImageFormat::Pdf)
        return 0;
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    CImageImport import;
    // Pages of a megapixel at most: larger ones cost the fuzzer time without reaching other code.
    import.SetLimits(ImportLimits{std::uint64_t{1} << 20, std::uint64_t{1} << 18});
    if (import.OpenData(data, QStringLiteral("fuzz")) != ImportError::None)
    {
        (void)import.GetErrorMessage();
        return 0;
    }
    for (int nPage = 0; nPage < std::min(import.GetPageCount(), 3); ++nPage)
    {
        CDib dib;
        if (import.ReadPage(nPage, dib) != ImportError::None)
            (void)import.GetErrorMessage();
        else
            (void)dib.GetPixel(0, 0);
    }
    return 0;
}
