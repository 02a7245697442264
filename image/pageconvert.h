// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A decoded picture turned into the page image in the depth the capture reads best: 1 bit for
// black-and-white pages, an 8-bit grey ramp (index = grey level) for grey ones, 24 bits for
// colour. The page is built as a packed DIB in memory and handed to CDib::PastePackedDib.

#include <QImage>

#include <cstdint>
#include <vector>

class CDib;

// How the depth of the page is chosen.
enum class PageDepth
{
    // 1 bit when every pixel is black or white, or nearly so: within 48 levels of one or the
    // other but for at most one pixel in 10000, as a JPEG keeps a black-and-white scan (then
    // paper from the middle grey up); else 8 bits when every pixel is grey, else 24.
    Best,
    Grey, // always 8-bit grey, colour reduced to (red + green + blue) / 3 as the capture measures it
};

// A page image under construction: a packed DIB (header, colour table, rows bottom-up) whose
// rows are filled top row first.
class CPackedPage
{
public:
    // An image of nWidth x nHeight pixels at nBitCount 1 (colour table black, white), 8 (grey
    // ramp) or 24 bits, all bytes 0, with the resolution in dots per inch (0 = none) in its
    // header. Throws std::bad_alloc when there is no memory for it.
    CPackedPage(int nWidth, int nHeight, int nBitCount, int nDpiX, int nDpiY);

    // The bytes of row nY (0 = top): (bits x width + 7) / 8 of them, padding after.
    std::uint8_t* Row(int nY);

    // Replaces the image in dib with this page (CDib::PastePackedDib; the origin becomes 0, 0)
    // and frees the page's own bytes. False, dib unchanged, when the DIB refuses it.
    bool MoveInto(CDib& dib);

private:
    int m_nHeight;
    std::size_t m_nStride;
    std::size_t m_nPixelsAt;
    std::vector<std::uint8_t> m_bytes;
};

// Replaces the image in dib with the picture in the chosen depth; transparent parts become white
// paper; nDpiX and nDpiY (0 = unknown) go into the header. The picture is released before the
// DIB takes its copy, so that the two large blocks are never held with a third. False, dib
// unchanged, for a null picture. Throws std::bad_alloc when memory runs out (dib unchanged).
bool ImageToDib(QImage image, CDib& dib, PageDepth depth, int nDpiX = 0, int nDpiY = 0);
