// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a BMP file and draws the result, unscaled and stretched.

#include "image/dib.h"
#include "image/dib_qt.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const bool s_bQuiet = (SetDibMessageSink([](const std::string&) {}), true);
    (void)s_bQuiet;

    CDib dib;
    CMemoryDibStream stream(pData, nSize);
    dib.Read(stream);
    const DibSize size = dib.GetImageSize();
    // Compressed pages can announce many megapixels in a few bytes; large ones cost the fuzzer
    // time without reaching other code.
    if (static_cast<std::uint64_t>(size.cx) * static_cast<std::uint64_t>(size.cy) > (1u << 18))
        return 0;
    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    dib.Paint(painter, 0, 0, size.cx, size.cy, 0, 0);
    dib.Paint(painter, 3, 3, 40, 30, 0, 0);
    painter.end();
    return 0;
}
