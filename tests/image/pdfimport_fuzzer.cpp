// SPDX-License-Identifier: GPL-3.0-or-later
// Opens arbitrary bytes as a PDF through Poppler and renders its first pages at a low
// resolution, in bands, within small limits.

#include "image/dib.h"
#include "image/imageimport.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (DetectImageFormat(pData, nSize) != ImageFormat::Pdf)
        return 0;
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    CImageImport import;
    import.SetLimits(ImportLimits{std::uint64_t{1} << 20, std::uint64_t{1} << 16});
    import.SetPdfDpi(kMinPdfDpi);
    if (import.OpenData(data, QStringLiteral("fuzz.pdf")) != ImportError::None)
    {
        (void)import.GetErrorMessage();
        return 0;
    }
    for (int nPage = 0; nPage < std::min(import.GetPageCount(), 2); ++nPage)
    {
        CDib dib;
        if (import.ReadPage(nPage, dib) != ImportError::None)
            (void)import.GetErrorMessage();
    }
    return 0;
}
