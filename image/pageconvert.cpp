// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/pageconvert.h"

#include "image/dib.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Larger pixel blocks are refused by the DIB itself.
constexpr std::uint64_t kMaxBlockBytes = 0x7FFFFFFF;

void Put16(std::uint8_t* p, std::uint32_t n)
{
    p[0] = static_cast<std::uint8_t>(n & 0xFF);
    p[1] = static_cast<std::uint8_t>(n >> 8 & 0xFF);
}

void Put32(std::uint8_t* p, std::uint32_t n)
{
    Put16(p, n & 0xFFFF);
    Put16(p + 2, n >> 16);
}

std::uint32_t PelsPerMeter(int nDpi)
{
    return nDpi > 0 ? static_cast<std::uint32_t>(std::lround(nDpi / 0.0254)) : 0;
}

// The colour a pixel shows on white paper.
QRgb OverWhite(QRgb c)
{
    const int a = qAlpha(c);
    if (a == 255)
        return c;
    auto blend = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(blend(qRed(c)), blend(qGreen(c)), blend(qBlue(c)));
}

bool IsBlackOrWhite(QRgb c)
{
    const QRgb rgb = c & 0xFFFFFF;
    return rgb == 0 || rgb == 0xFFFFFF;
}

bool IsGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// The grey level the capture gives a 24-bit pixel.
std::uint8_t GreyOf(QRgb c)
{
    return static_cast<std::uint8_t>((qRed(c) + qGreen(c) + qBlue(c)) / 3);
}

// A black-and-white page kept in grey or colour (a JPEG of a 1-bit scan) has pixels only near
// black and near white, but for a few in between where the compression rang; a grey scan or a
// rendered page has its strokes' edges in between: a hundred times as many.
constexpr int kNearBlack = 48;                    // every channel at most this
constexpr int kNearWhite = 207;                   // every channel at least this
constexpr std::uint64_t kBilevelMidShare = 10000; // at most one pixel in this many in between

// What the pixels of a picture say about the depth of its page.
class CDepthTally
{
public:
    void Add(QRgb c, std::uint64_t nCount = 1)
    {
        m_nPixels += nCount;
        m_bExact = m_bExact && IsBlackOrWhite(c);
        m_bGrey = m_bGrey && IsGrey(c);
        const int nMax = std::max({qRed(c), qGreen(c), qBlue(c)});
        const int nMin = std::min({qRed(c), qGreen(c), qBlue(c)});
        if (nMax > kNearBlack && nMin < kNearWhite)
            m_nMid += nCount;
    }
    int Bits(PageDepth depth) const
    {
        if (depth == PageDepth::Grey)
            return 8;
        if (m_bExact || m_nMid * kBilevelMidShare <= m_nPixels)
            return 1;
        return m_bGrey ? 8 : 24;
    }

private:
    std::uint64_t m_nPixels = 0;
    std::uint64_t m_nMid = 0;
    bool m_bExact = true;
    bool m_bGrey = true;
};

// Writes one pixel of colour c (already on white paper) into a row of the page; at 1 bit it is
// paper from the middle grey up.
void PutPixel(std::uint8_t* pRow, int x, int nBits, QRgb c)
{
    switch (nBits)
    {
    case 1:
        if (GreyOf(c) >= 128)
            pRow[x >> 3] = static_cast<std::uint8_t>(pRow[x >> 3] | 0x80 >> (x & 7));
        break;
    case 8: pRow[x] = GreyOf(c); break;
    default: {
        std::uint8_t* p = pRow + 3 * static_cast<std::size_t>(x); // stored blue, green, red
        p[0] = static_cast<std::uint8_t>(qBlue(c));
        p[1] = static_cast<std::uint8_t>(qGreen(c));
        p[2] = static_cast<std::uint8_t>(qRed(c));
        break;
    }
    }
}

// A black-and-white picture of one bit a pixel: its rows are copied, inverted or filled.
bool MonoToDib(const QImage& image, CDib& dib, int nDpiX, int nDpiY)
{
    const QList<QRgb> table = image.colorTable();
    const bool bWhite0 = (OverWhite(table[0]) & 0xFFFFFF) != 0;
    const bool bWhite1 = (OverWhite(table[1]) & 0xFFFFFF) != 0;
    const int nWidth = image.width();
    const int nHeight = image.height();
    CPackedPage page(nWidth, nHeight, 1, nDpiX, nDpiY);
    const std::size_t nBytes = (static_cast<std::size_t>(nWidth) + 7) / 8;
    for (int y = 0; y < nHeight; ++y)
    {
        std::uint8_t* pRow = page.Row(y);
        const uchar* pSource = image.constScanLine(y);
        if (bWhite0 == bWhite1)
            std::memset(pRow, bWhite0 ? 0xFF : 0x00, nBytes);
        else if (bWhite1)
            std::memcpy(pRow, pSource, nBytes);
        else
            for (std::size_t i = 0; i < nBytes; ++i)
                pRow[i] = static_cast<std::uint8_t>(~pSource[i]);
        // Bits past the last pixel are 0, as a BMP writer leaves them.
        if (nWidth % 8 != 0)
            pRow[nBytes - 1] = static_cast<std::uint8_t>(pRow[nBytes - 1] & (0xFF00 >> (nWidth % 8)));
    }
    return page.MoveInto(dib);
}

bool IndexedToDib(QImage image, CDib& dib, PageDepth depth, int nDpiX, int nDpiY)
{
    // Indexes beyond the colour table are black, as Qt draws them.
    std::array<QRgb, 256> colors;
    colors.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = image.colorTable();
    for (qsizetype i = 0; i < table.size() && i < 256; ++i)
        colors[static_cast<std::size_t>(i)] = OverWhite(table[i]);
    const int nWidth = image.width();
    const int nHeight = image.height();
    std::array<std::uint64_t, 256> counts{};
    for (int y = 0; y < nHeight; ++y)
    {
        const uchar* pSource = image.constScanLine(y);
        for (int x = 0; x < nWidth; ++x)
            ++counts[pSource[x]];
    }
    CDepthTally tally;
    for (std::size_t i = 0; i < 256; ++i)
        if (counts[i] != 0)
            tally.Add(colors[i], counts[i]);
    const int nBits = tally.Bits(depth);
    CPackedPage page(nWidth, nHeight, nBits, nDpiX, nDpiY);
    for (int y = 0; y < nHeight; ++y)
    {
        std::uint8_t* pRow = page.Row(y);
        const uchar* pSource = image.constScanLine(y);
        for (int x = 0; x < nWidth; ++x)
            PutPixel(pRow, x, nBits, colors[pSource[x]]);
    }
    image = QImage();
    return page.MoveInto(dib);
}

bool GreyToDib(QImage image, CDib& dib, PageDepth depth, int nDpiX, int nDpiY)
{
    const int nWidth = image.width();
    const int nHeight = image.height();
    std::array<std::uint64_t, 256> counts{};
    for (int y = 0; y < nHeight; ++y)
    {
        const uchar* pSource = image.constScanLine(y);
        for (int x = 0; x < nWidth; ++x)
            ++counts[pSource[x]];
    }
    CDepthTally tally;
    for (int v = 0; v < 256; ++v)
        if (counts[static_cast<std::size_t>(v)] != 0)
            tally.Add(qRgb(v, v, v), counts[static_cast<std::size_t>(v)]);
    const bool bBilevel = tally.Bits(depth) == 1;
    CPackedPage page(nWidth, nHeight, bBilevel ? 1 : 8, nDpiX, nDpiY);
    for (int y = 0; y < nHeight; ++y)
    {
        std::uint8_t* pRow = page.Row(y);
        const uchar* pSource = image.constScanLine(y);
        if (!bBilevel)
            std::memcpy(pRow, pSource, static_cast<std::size_t>(nWidth));
        else
            for (int x = 0; x < nWidth; ++x)
                if (pSource[x] >= 128)
                    pRow[x >> 3] = static_cast<std::uint8_t>(pRow[x >> 3] | 0x80 >> (x & 7));
    }
    image = QImage();
    return page.MoveInto(dib);
}

// Any other picture, as 32-bit pixels with or without alpha.
bool RgbToDib(QImage image, CDib& dib, PageDepth depth, int nDpiX, int nDpiY)
{
    const bool bAlpha = image.hasAlphaChannel();
    image = image.convertToFormat(bAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    const int nWidth = image.width();
    const int nHeight = image.height();
    auto colorAt = [bAlpha](const QRgb* pLine, int x) { return bAlpha ? OverWhite(pLine[x]) : pLine[x]; };
    CDepthTally tally;
    for (int y = 0; y < nHeight && depth == PageDepth::Best; ++y)
    {
        const auto* pLine = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < nWidth; ++x)
            tally.Add(colorAt(pLine, x));
    }
    const int nBits = tally.Bits(depth);
    CPackedPage page(nWidth, nHeight, nBits, nDpiX, nDpiY);
    for (int y = 0; y < nHeight; ++y)
    {
        std::uint8_t* pRow = page.Row(y);
        const auto* pLine = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < nWidth; ++x)
            PutPixel(pRow, x, nBits, colorAt(pLine, x));
    }
    image = QImage();
    return page.MoveInto(dib);
}

} // namespace

CPackedPage::CPackedPage(int nWidth, int nHeight, int nBitCount, int nDpiX, int nDpiY) : m_nHeight(nHeight)
{
    const std::uint32_t nColors = nBitCount == 1 ? 2 : nBitCount == 8 ? 256 : 0;
    m_nStride = (static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nBitCount) + 31) / 32 * 4;
    const std::uint64_t nPixelBytes = static_cast<std::uint64_t>(m_nStride) * static_cast<std::uint64_t>(nHeight);
    // Callers keep pages far below this; a page the DIB cannot hold is no page at all.
    if (nWidth <= 0 || nHeight <= 0 || nPixelBytes > kMaxBlockBytes)
        throw std::bad_alloc();
    m_nPixelsAt = kBmpInfoHeaderBytes + 4 * nColors;
    m_bytes.assign(m_nPixelsAt + static_cast<std::size_t>(nPixelBytes), 0);
    std::uint8_t* p = m_bytes.data();
    Put32(p + 0, kBmpInfoHeaderBytes);
    Put32(p + 4, static_cast<std::uint32_t>(nWidth));
    Put32(p + 8, static_cast<std::uint32_t>(nHeight)); // bottom-up
    Put16(p + 12, 1);                                  // planes
    Put16(p + 14, static_cast<std::uint32_t>(nBitCount));
    Put32(p + 16, kBiRgb);
    Put32(p + 20, static_cast<std::uint32_t>(nPixelBytes));
    Put32(p + 24, PelsPerMeter(nDpiX));
    Put32(p + 28, PelsPerMeter(nDpiY));
    Put32(p + 32, nColors);
    // Black and white, or the grey ramp (blue, green, red, reserved).
    for (std::uint32_t i = 0; i < nColors; ++i)
    {
        const auto v = static_cast<std::uint8_t>(nBitCount == 1 ? (i != 0 ? 255 : 0) : i);
        std::uint8_t* pQuad = p + kBmpInfoHeaderBytes + 4 * i;
        pQuad[0] = v;
        pQuad[1] = v;
        pQuad[2] = v;
    }
}

std::uint8_t* CPackedPage::Row(int nY)
{
    return m_bytes.data() + m_nPixelsAt + static_cast<std::size_t>(m_nHeight - 1 - nY) * m_nStride;
}

bool CPackedPage::MoveInto(CDib& dib)
{
    const bool bPasted = dib.PastePackedDib(m_bytes.data(), m_bytes.size());
    std::vector<std::uint8_t>().swap(m_bytes);
    return bPasted;
}

bool ImageToDib(QImage image, CDib& dib, PageDepth depth, int nDpiX, int nDpiY)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    switch (image.format())
    {
    case QImage::Format_MonoLSB: image = image.convertToFormat(QImage::Format_Mono); [[fallthrough]];
    case QImage::Format_Mono:
        if (image.isNull())
            throw std::bad_alloc();
        if (depth == PageDepth::Best && image.colorCount() == 2 && IsBlackOrWhite(OverWhite(image.color(0))) &&
            IsBlackOrWhite(OverWhite(image.color(1))))
            return MonoToDib(image, dib, nDpiX, nDpiY);
        image = image.convertToFormat(QImage::Format_Indexed8);
        if (image.isNull())
            throw std::bad_alloc();
        return IndexedToDib(std::move(image), dib, depth, nDpiX, nDpiY);
    case QImage::Format_Indexed8: return IndexedToDib(std::move(image), dib, depth, nDpiX, nDpiY);
    case QImage::Format_Grayscale16:
        image = image.convertToFormat(QImage::Format_Grayscale8);
        if (image.isNull())
            throw std::bad_alloc();
        [[fallthrough]];
    case QImage::Format_Grayscale8: return GreyToDib(std::move(image), dib, depth, nDpiX, nDpiY);
    default: return RgbToDib(std::move(image), dib, depth, nDpiX, nDpiY);
    }
}
