// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib_qt.h"

#include "image/dib.h"
#include "image/littleendian.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Converts a CDib to a QImage for drawing and takes clipboard images into a CDib. DibToQImage
// picks a Qt format by bit depth and fills it row by row through FetchRow, while run-length data
// goes through FromRle. CDib::Paint converts anew for each drawing, so no QImage has to be kept in
// step with the pixels. Pasting ends in PasteBmpFile or PastePackedDib, whichever form the
// clipboard offers. Only ClipboardHoldsImage keeps state between calls.
const char* const kBmpMime = "image/bmp";

// Callers pass 2 or 256 entries, so an index read from a 1-, 4- or 8-bit pixel is inside the table
// however short the palette is.
QList<QRgb> ColorTable(const CDib& dib, int nEntries)
{
    // Indexes beyond the palette draw black, as a display driver does.
    QList<QRgb> table(nEntries, qRgb(0, 0, 0));
    const auto& palette = dib.GetPalette();
    for (int i = 0; i < nEntries && i < static_cast<int>(palette.size()); ++i)
        table[i] = qRgb(palette[i].red, palette[i].green, palette[i].blue);
    return table;
}

// One channel of a bit-field pixel scaled to 0..255.
int Channel(std::uint32_t nValue, std::uint32_t nMask)
{
    // A zero mask would give a shift of 32, which is undefined for a 32-bit value.
    if (nMask == 0)
        return 0;
    const int nShift = std::countr_zero(nMask);
    const std::uint32_t nMax = nMask >> nShift;
    // The product needs 64 bits because a mask may be wider than 24 bits. With mask 0x7C00 the
    // shift is 10 and the maximum 31, so a field of 16 gives 16 * 255 / 31 = 131.
    return static_cast<int>(static_cast<std::uint64_t>((nValue & nMask) >> nShift) * 255 / nMax);
}

// Stored line of image row y, copied so that a short block reads as zeros.
void FetchRow(const CDib& dib, int y, std::vector<std::uint8_t>& row)
{
    const int nHeight = dib.GetImageSize().cy;
    const std::size_t nStride = static_cast<std::size_t>(dib.GetStride());
    const std::size_t nLine = static_cast<std::size_t>(dib.IsTopDown() ? y : nHeight - 1 - y);
    const std::size_t nStart = nLine * nStride;
    const std::size_t nBlock = dib.GetPixelBytes();
    std::fill(row.begin(), row.end(), 0);
    // Without this test nBlock - nStart would wrap round for a line that begins past the block.
    // The row must hold at least nStride bytes.
    if (nStart < nBlock)
        std::memcpy(row.data(), dib.GetPixels() + nStart, std::min(nStride, nBlock - nStart));
}

QImage FromRle(const CDib& dib)
{
    std::vector<std::uint8_t> indexes;
    if (!dib.DecodeRle(indexes))
        return QImage();
    const DibSize size = dib.GetImageSize();
    QImage image(size.cx, size.cy, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    image.setColorTable(ColorTable(dib, 256));
    // The decoded rows are packed size.cx bytes apart, but QImage pads its lines to 4 bytes, so
    // one copy of the whole block would skew the image.
    for (int y = 0; y < size.cy; ++y)
        std::memcpy(image.scanLine(y), indexes.data() + static_cast<std::size_t>(y) * size.cx, size.cx);
    return image;
}

} // namespace

QImage DibToQImage(const CDib& dib)
{
    if (!dib.HasHeader())
        return QImage();
    const DibSize size = dib.GetImageSize();
    if (size.cx <= 0 || size.cy <= 0)
        return QImage();
    const std::uint16_t nBitCount = dib.GetBitCount();
    const std::uint32_t nCompression = dib.GetCompression();
    if (nCompression == 1 || nCompression == 2)
        return FromRle(dib);

    const bool bBitFields = nCompression == kBiBitFields && (nBitCount == 16 || nBitCount == 32);
    if (nCompression != kBiRgb && !bBitFields)
        return QImage();

    QImage::Format format;
    // Depths 1, 8 and 24 get a format whose bytes match the stored row and can be copied. Depth 4
    // is widened to one byte per index, and 16 and 32 are rebuilt through the channel masks.
    switch (nBitCount)
    {
    case 1: format = QImage::Format_Mono; break;
    case 4:
    case 8: format = QImage::Format_Indexed8; break;
    case 24: format = QImage::Format_BGR888; break;
    case 16:
    case 32: format = QImage::Format_RGB32; break;
    default: return QImage();
    }
    QImage image(size.cx, size.cy, format);
    if (image.isNull())
        return image;
    if (nBitCount == 1)
        image.setColorTable(ColorTable(dib, 2));
    else if (nBitCount <= 8)
        image.setColorTable(ColorTable(dib, 256));

    // Channel masks: the header's (V2 headers and later) or the three words after a 40-byte
    // header; without bit fields the BI_RGB layouts 5-5-5 and 8-8-8.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (nBitCount == 32)
    {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    // Both header kinds have the masks at the same offset, so one read serves them. An info block
    // too short for three words leaves the defaults in place.
    if (bBitFields && dib.GetInfoBytes() >= kBmpInfoHeaderBytes + 12)
        for (int i = 0; i < 3; ++i)
            masks[i] = Le32(dib.GetInfo() + kBmpInfoHeaderBytes + 4 * i);

    std::vector<std::uint8_t> row(static_cast<std::size_t>(dib.GetStride()));
    const auto nWidth = static_cast<std::size_t>(size.cx);
    for (int y = 0; y < size.cy; ++y)
    {
        FetchRow(dib, y, row);
        std::uint8_t* pLine = image.scanLine(y);
        switch (nBitCount)
        {
        case 1: std::memcpy(pLine, row.data(), (nWidth + 7) / 8); break;
        case 8: std::memcpy(pLine, row.data(), nWidth); break;
        case 24: std::memcpy(pLine, row.data(), 3 * nWidth); break;
        // The high half of a byte is the left pixel: 0x3A gives index 3, then 10.
        case 4:
            for (std::size_t x = 0; x < nWidth; ++x)
                pLine[x] = static_cast<std::uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
            break;
        default: {
            auto* pRgb = reinterpret_cast<QRgb*>(pLine);
            for (std::size_t x = 0; x < nWidth; ++x)
            {
                // Pixels are stored low byte first: bytes 00 7C make 0x7C00, full red under the
                // 5-5-5 masks.
                const std::uint32_t nValue = nBitCount == 16
                                                 ? static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8)
                                                 : Le32(row.data() + 4 * x);
                pRgb[x] = qRgb(Channel(nValue, masks[0]), Channel(nValue, masks[1]), Channel(nValue, masks[2]));
            }
            break;
        }
        }
    }
    return image;
}

// A target rectangle of exactly the image's size is drawn one to one from the source position; any
// other size stretches the whole image and ignores that position. The result is a count of image
// rows, 0 when nothing could be drawn.
int CDib::Paint(QPainter& painter, int nLeft, int nTop, int nRight, int nBottom, int nSourceX, int nSourceY) const
{
    if (!HasHeader())
        return 0;
    const QImage image = DibToQImage(*this);
    if (image.isNull())
        return 0;
    const DibSize size = GetImageSize();
    // Widened first, since the difference of two int coordinates can overflow an int.
    const long long nWidth = static_cast<long long>(nRight) - nLeft;
    const long long nHeight = static_cast<long long>(nBottom) - nTop;
    if (nWidth == size.cx && nHeight == size.cy)
    {
        // Unscaled: the image's own pixels from the source position on.
        const QRect source(nSourceX, nSourceY, size.cx, size.cy);
        painter.drawImage(QPoint(nLeft, nTop), image, source);
        // With 100 rows, a source position of 30 gives 70, and 120 gives 0.
        const int nRows =
            static_cast<int>(std::clamp<long long>(static_cast<long long>(size.cy) - nSourceY, 0, size.cy));
        return nRows;
    }
    if (nWidth <= 0 || nHeight <= 0 || nWidth > INT_MAX || nHeight > INT_MAX)
        return 0;
    // Stretched over the whole image, each destination pixel taking the nearest source pixel.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(nLeft, nTop, static_cast<int>(nWidth), static_cast<int>(nHeight)), image, image.rect());
    painter.restore();
    return size.cy;
}

bool ClipboardHoldsImage()
{
    // Asked at every idle update, but the clipboard is asked only after its contents changed:
    // on X11 each question is a round trip to the program that owns the clipboard, whose
    // answer wakes the event loop for the next idle update.
    struct CState
    {
        // Becomes null when the clipboard object is destroyed, so a new one at the same address is
        // not taken for the old.
        QPointer<QClipboard> pWatched;
        bool bKnown = false;
        bool bHoldsImage = false;
    };
    static CState s_state;
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (pClipboard == nullptr)
        return false;
    // Connects once per clipboard object; doing it on each call would pile up connections.
    if (s_state.pWatched != pClipboard)
    {
        s_state = CState{pClipboard, false, false};
        QObject::connect(pClipboard, &QClipboard::dataChanged, pClipboard, [] { s_state.bKnown = false; });
    }
    if (!s_state.bKnown)
    {
        const QMimeData* pMime = pClipboard->mimeData();
        s_state.bHoldsImage = pMime && (pMime->hasFormat(kBmpMime) || pMime->hasImage());
        s_state.bKnown = true;
    }
    return s_state.bHoldsImage;
}

bool CDib::PasteFromClipboard()
{
    const QMimeData* pMime = QGuiApplication::clipboard()->mimeData();
    if (!pMime)
        return false;
    // Tried before hasImage because the BMP bytes keep their own depth and palette, while the
    // other path turns everything into 24 bits. ClipboardHoldsImage tests the same two offers and
    // must change along with this.
    if (pMime->hasFormat(kBmpMime))
    {
        const QByteArray data = pMime->data(kBmpMime);
        const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData());
        const auto n = static_cast<std::size_t>(data.size());
        // Offered either as a whole BMP file or as the packed DIB itself.
        if (n >= 2 && p[0] == 'B' && p[1] == 'M')
            return PasteBmpFile(p, n);
        return PastePackedDib(p, n);
    }
    if (!pMime->hasImage())
        return false;
    const QImage source = qvariant_cast<QImage>(pMime->imageData());
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return false;
    // Transparent parts of the image become white paper rather than black ink.
    QImage image(source.size(), QImage::Format_BGR888);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read below.
        QPainter painter(&image);
        painter.drawImage(0, 0, source);
    }
    // A 24-bit bottom-up packed DIB: header, no colour table, rows padded to 4 bytes.
    const std::size_t nWidth = static_cast<std::size_t>(image.width());
    const std::size_t nHeight = static_cast<std::size_t>(image.height());
    // A width of 5 takes 15 bytes, padded to 16.
    const std::size_t nStride = (3 * nWidth + 3) / 4 * 4;
    if (nStride * nHeight > 0x7FFFFFFF - kBmpInfoHeaderBytes)
        return false;
    std::vector<std::uint8_t> packed(kBmpInfoHeaderBytes + nStride * nHeight, 0);
    // Writes low byte first on any host. Header fields not set below stay 0 from the vector's
    // fill, among them the compression, which means BI_RGB.
    auto put32 = [&packed](std::size_t nOffset, std::uint32_t nValue) {
        for (int i = 0; i < 4; ++i)
            packed[nOffset + i] = static_cast<std::uint8_t>(nValue >> (8 * i));
    };
    put32(0, kBmpInfoHeaderBytes);
    put32(4, static_cast<std::uint32_t>(nWidth));
    put32(8, static_cast<std::uint32_t>(nHeight));
    packed[12] = 1;  // planes
    packed[14] = 24; // bits per pixel
    put32(20, static_cast<std::uint32_t>(nStride * nHeight));
    // The positive height in the header means bottom-up, so image row 0 goes to the last line.
    // Only 3 * nWidth bytes are copied, leaving the padding 0.
    for (std::size_t y = 0; y < nHeight; ++y)
        std::memcpy(packed.data() + kBmpInfoHeaderBytes + (nHeight - 1 - y) * nStride,
                    image.constScanLine(static_cast<int>(y)), 3 * nWidth);
    return PastePackedDib(packed.data(), packed.size());
}
