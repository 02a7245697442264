// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a BMP file and as clipboard data, then queries every kind of pixel
// and colour-table access the program makes, the capture included.

#include "image/dib.h"

#include "image/greylevels.h"
#include "imageview/capture.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

volatile std::uint32_t g_nSink;

void Exercise(CDib& dib)
{
    const DibSize size = dib.GetImageSize();
    std::uint32_t nSum = 0;
    // A grid of at most 48 x 48 positions over the image and a border around it.
    const std::int32_t nStepX = std::max(1, size.cx / 32);
    const std::int32_t nStepY = std::max(1, size.cy / 32);
    for (std::int64_t y = -2; y <= static_cast<std::int64_t>(size.cy) + 2; y += nStepY)
        for (std::int64_t x = -2; x <= static_cast<std::int64_t>(size.cx) + 2; x += nStepX)
            nSum += dib.GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    nSum += dib.GetPixel(size.cx - 1, size.cy - 1);
    for (int i = 0; i < 256; ++i)
        nSum += dib.GetPaletteEntry(static_cast<std::uint8_t>(i));
    for (const DibPaletteEntry& entry : dib.GetPalette())
        nSum += entry.red + entry.green + entry.blue;

    GreyLevels levels{};
    ComputeGreyLevels(dib, levels, false);
    if (static_cast<std::uint64_t>(size.cx) * static_cast<std::uint64_t>(size.cy) <= (1u << 20))
    {
        std::vector<std::uint8_t> indexes;
        if (dib.DecodeRle(indexes))
            for (std::uint8_t b : indexes)
                nSum += b;
    }
    GlyphRaster raster;
    const int squares[][3] = {{0, 0, 32}, {-5, -5, 16}, {size.cx - 3, size.cy - 3, 32}, {size.cx / 2, size.cy / 2, 64}};
    for (const auto& s : squares)
        if (CaptureGlyph(dib, levels, s[0], s[1], s[2], raster) == CaptureOutcome::Ready)
            for (std::uint8_t b : raster.pixels)
                nSum += b;
    g_nSink = nSum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const bool s_bQuiet = (SetDibMessageSink([](const std::string&) {}), true);
    (void)s_bQuiet;

    CDib dib;
    CMemoryDibStream stream(pData, nSize);
    dib.Read(stream);
    Exercise(dib);

    // The same bytes offered by the clipboard: a BMP file, and past its file header a packed DIB.
    CDib pasted;
    if (pasted.PasteBmpFile(pData, nSize))
        Exercise(pasted);
    if (nSize > kBmpFileHeaderBytes && pasted.PastePackedDib(pData + kBmpFileHeaderBytes, nSize - kBmpFileHeaderBytes))
        Exercise(pasted);
    return 0;
}
