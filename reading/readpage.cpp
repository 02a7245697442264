// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/readpage.h"

#include "image/dib.h"
#include "reading/modelset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Lays out a page and reads its cells, then does both again on an enlarged grey copy when a grey
// or colour page has small cells. ReadPage drives this: ReadPageAsScanned makes one pass,
// MedianCellSide tells whether a second is due, EnlargePage builds the copy and ShrinkLayout
// brings its cells back to page pixels. The first pass's result stays in page until the second has
// found cells, so giving up on the enlargement at any step still returns the first reading.
// PageText later walks cells and readings in step to build the UTF-8 text.
LayoutOutcome ReadPageAsScanned(CModelSet& models, CDib& dib, const GreyLevels& greyLevels, const LayoutBlock* pBlock,
                                const LayoutOptions& options, std::uint16_t wMask, PageReading& page, unsigned rules)
{
    // Cleared before the layout, so that a reused page keeps no readings of an earlier call when
    // the layout fails or finds no cells.
    page.readings.clear();
    page.outcome = FindPageLayout(dib, greyLevels, pBlock, options, page.layout);
    if (page.outcome != LayoutOutcome::Ready || page.layout.cells.empty())
        return page.outcome;
    const PageEngines engines =
        (rules & kReadingBilevelModel) ? models.ForPage(dib) : PageEngines{&models.GetMain(), nullptr};
    ReadCells(*engines.pPage, dib, greyLevels, page.layout, wMask, page.readings, rules, models.GetShares(),
              engines.pThin, models.GetWords());
    return page.outcome;
}

// The middle side of the page's cells.
int MedianCellSide(const PageLayout& layout)
{
    // Needs at least one cell, which ReadPage checks first: with none, the index below would be
    // outside the vector. For an even count it gives the upper middle: 20, 24, 30, 31 gives 30.
    std::vector<int> sides;
    for (const LayoutCell& cell : layout.cells)
        sides.push_back(cell.nSide);
    std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2), sides.end());
    return sides[sides.size() / 2];
}

// Writes the low nBytes bytes of nValue, lowest first, whatever the machine's byte order: 40 in 4
// bytes becomes 28 00 00 00 in hex. The caller provides the room.
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t nAt, std::uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        bytes[nAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nValue >> (8 * i));
}

// The page enlarged nScale times as an 8-bit grey ramp: each pixel's grey as the capture takes
// it (the grey level of its index, or (red + green + blue) / 3), interpolated linearly between
// the pixel centres. False when the page has no grey to give.
bool EnlargePage(CDib& dib, const GreyLevels& greyLevels, int nScale, CDib& big)
{
    const DibSize size = dib.GetImageSize();
    const std::uint16_t nBits = dib.GetBitCount();
    if ((nBits != 8 && nBits != 24) || size.cx <= 0 || size.cy <= 0)
        return false;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
    std::vector<std::uint32_t> row(static_cast<std::size_t>(size.cx));
    // The origin belongs to the caller's dib: it is zeroed so that the rows are read from the
    // image's corner, and put back after the loop.
    const std::int32_t nOriginX = dib.GetOriginX();
    const std::int32_t nOriginY = dib.GetOriginY();
    dib.SetOrigin(0, 0);
    for (int y = 0; y < size.cy; ++y)
    {
        dib.GetPixelRow(0, y, size.cx, row.data());
        for (int x = 0; x < size.cx; ++x)
        {
            const std::uint32_t v = row[static_cast<std::size_t>(x)];
            std::uint8_t nGrey = 255; // beyond the pixel block: paper
            if (v != kNoPixel)
                nGrey = nBits == 24 ? static_cast<std::uint8_t>(((v & 0xFF) + (v >> 8 & 0xFF) + (v >> 16 & 0xFF)) / 3)
                                    : greyLevels[v & 0xFF];
            grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.cx) + static_cast<std::size_t>(x)] = nGrey;
        }
    }
    dib.SetOrigin(nOriginX, nOriginY);

    const std::size_t nWidth = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(nScale);
    const std::size_t nHeight = static_cast<std::size_t>(size.cy) * static_cast<std::size_t>(nScale);
    // Rows of a DIB are padded to a multiple of 4 bytes: a width of 50 takes 52.
    const std::size_t nStride = (nWidth + 3) / 4 * 4;
    constexpr std::size_t kInfo = 40 + 4 * 256;
    std::vector<std::uint8_t> packed(kInfo + nStride * nHeight, 0);
    // The BITMAPINFOHEADER fields; those not written stay 0, which for the compression means plain
    // pixels. The positive height means the bottom row is stored first.
    PutLe(packed, 0, 40, 4);
    PutLe(packed, 4, static_cast<std::uint32_t>(nWidth), 4);
    PutLe(packed, 8, static_cast<std::uint32_t>(nHeight), 4);
    PutLe(packed, 12, 1, 2);
    PutLe(packed, 14, 8, 2);
    PutLe(packed, 20, static_cast<std::uint32_t>(nStride * nHeight), 4);
    PutLe(packed, 32, 256, 4);
    // Index i is the grey i, so the pixel bytes are the greys themselves, matching the ramp
    // ReadPage passes with the copy.
    for (std::uint32_t i = 0; i < 256; ++i)
        PutLe(packed, 40 + 4 * i, i | i << 8 | i << 16, 4);
    // Each enlarged pixel's centre (X + 0.5) / scale - 0.5 in the page, between the four
    // pixels around it; at the edges the nearest pixels stand in.
    const auto source = [nScale](std::size_t n, int nLimit, int& n0, int& n1, double& dWeight) {
        // At scale 2, n = 1 gives 0.25: pixels 0 and 1, with a quarter of the weight on pixel 1. n
        // = 0 gives -0.25: both neighbours are clamped to pixel 0, so the weight of 0.75 changes
        // nothing.
        const double d = (static_cast<double>(n) + 0.5) / nScale - 0.5;
        const double dFloor = std::floor(d);
        n0 = std::clamp(static_cast<int>(dFloor), 0, nLimit - 1);
        n1 = std::clamp(static_cast<int>(dFloor) + 1, 0, nLimit - 1);
        dWeight = d - dFloor;
    };
    for (std::size_t Y = 0; Y < nHeight; ++Y)
    {
        int y0 = 0;
        int y1 = 0;
        double dy = 0.0;
        source(Y, size.cy, y0, y1, dy);
        const std::uint8_t* pRow0 = grey.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(size.cx);
        const std::uint8_t* pRow1 = grey.data() + static_cast<std::size_t>(y1) * static_cast<std::size_t>(size.cx);
        std::uint8_t* pOut = packed.data() + kInfo + (nHeight - 1 - Y) * nStride; // rows bottom-up
        for (std::size_t X = 0; X < nWidth; ++X)
        {
            int x0 = 0;
            int x1 = 0;
            double dx = 0.0;
            source(X, size.cx, x0, x1, dx);
            // Blends along both rows, then between them: greys 100 and 200 with dx 0.25 give 125.
            // The weights lie in 0 to 1, so the result stays within a byte.
            const double dTop = pRow0[x0] + (pRow0[x1] - pRow0[x0]) * dx;
            const double dBottom = pRow1[x0] + (pRow1[x1] - pRow1[x0]) * dx;
            pOut[X] = static_cast<std::uint8_t>(std::lround(dTop + (dBottom - dTop) * dy));
        }
    }
    return big.PastePackedDib(packed.data(), packed.size());
}

// Cells of the enlarged page in the page's own pixels.
void ShrinkLayout(PageLayout& layout, int nScale)
{
    // Lengths are rounded to the nearest, while positions below are cut down to the page pixel
    // that holds them: at scale 2 a pitch of 65 becomes 33, an nX of 65 becomes 32.
    layout.nPitch = (layout.nPitch + nScale / 2) / nScale;
    for (LayoutCell& cell : layout.cells)
    {
        cell.nX /= nScale;
        cell.nY /= nScale;
        // At scale 3 a side of 1 would round to 0; a cell keeps at least one pixel.
        cell.nSide = std::max(1, (cell.nSide + nScale / 2) / nScale);
        cell.nInkLeft /= nScale;
        cell.nInkTop /= nScale;
        cell.nInkRight /= nScale;
        cell.nInkBottom /= nScale;
    }
}

} // namespace

LayoutOutcome ReadPage(CModelSet& models, CDib& dib, const GreyLevels& greyLevels, const LayoutBlock* pBlock,
                       const LayoutOptions& options, std::uint16_t wMask, PageReading& page, unsigned rules)
{
    page.nScale = 1;
    ReadPageAsScanned(models, dib, greyLevels, pBlock, options, wMask, page, rules);
    const std::uint16_t nBits = dib.GetBitCount();
    if (page.outcome != LayoutOutcome::Ready || page.layout.cells.empty() || (nBits != 8 && nBits != 24))
        return page.outcome;
    const int nSide = MedianCellSide(page.layout);
    if (nSide >= kSmallCellSide)
        return page.outcome;
    // The quotient rounded up, then capped: a side of 20 gives 2, 15 gives 3, and 10 would need 4
    // but gets 3.
    const int nScale = std::clamp((kBestCellSide + nSide - 1) / std::max(nSide, 1), 2, kMaxPageScale);
    const DibSize size = dib.GetImageSize();
    // The cast makes the whole product 64-bit, and the test comes before the copy is allocated.
    if (static_cast<std::int64_t>(size.cx) * size.cy * nScale * nScale > kMaxLayoutPixels)
        return page.outcome;
    CDib big;
    if (!EnlargePage(dib, greyLevels, nScale, big))
        return page.outcome;
    GreyLevels ramp{};
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::uint8_t>(i);
    std::optional<LayoutBlock> block;
    if (pBlock != nullptr)
    {
        // In 64 bits and held to the int range: a block far outside the page stays outside.
        const auto scaled = [nScale](int n) {
            return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(n) * nScale, INT_MIN, INT_MAX));
        };
        block = LayoutBlock{scaled(pBlock->nX), scaled(pBlock->nY), scaled(pBlock->nWidth), scaled(pBlock->nHeight)};
    }
    // Read into its own object, so that a failed second pass leaves page untouched.
    PageReading enlarged;
    ReadPageAsScanned(models, big, ramp, block ? &*block : nullptr, options, wMask, enlarged, rules);
    if (enlarged.outcome != LayoutOutcome::Ready || enlarged.layout.cells.empty())
        return page.outcome;
    ShrinkLayout(enlarged.layout, nScale);
    enlarged.nScale = nScale;
    page = std::move(enlarged);
    return page.outcome;
}

std::uint16_t CellCharacter(const CellReading& reading)
{
    // Ranked() is tested first, so the candidates are looked at only when there is a ranking; a
    // first candidate with code 0 counts as unread too.
    return reading.Ranked() && reading.nearest.candidates[0].code != 0 ? reading.nearest.candidates[0].code
                                                                       : kUnreadCell;
}

PageBreak CellBreak(const LayoutCell& cell, const CellReading& reading)
{
    // A break from the layout wins over bSpaceAfter, so no space is written before a line break.
    switch (cell.afterBreak)
    {
    case LayoutBreak::None: break;
    case LayoutBreak::Line: return PageBreak::Line;
    case LayoutBreak::Paragraph: return PageBreak::Paragraph;
    }
    return reading.bSpaceAfter ? PageBreak::Space : PageBreak::None;
}

void AppendUtf8(std::string& out, std::uint32_t nCode)
{
    // A lone surrogate is no character of its own.
    if (nCode >= 0xD800 && nCode <= 0xDFFF)
        nCode = kUnreadCell;
    if (nCode < 0x80)
    {
        out += static_cast<char>(nCode);
    }
    else if (nCode < 0x800)
    {
        out += static_cast<char>(0xC0 | nCode >> 6);
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    }
    else
    {
        // The longest form written, enough for the 16-bit codes of CellCharacter: U+4E2D becomes
        // E4 B8 AD.
        out += static_cast<char>(0xE0 | nCode >> 12);
        out += static_cast<char>(0x80 | (nCode >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

std::string PageText(const PageReading& page)
{
    std::string out;
    // Stops at the shorter of the two lists, so a page with cells but no readings gives just the
    // closing line break.
    for (std::size_t i = 0; i < page.readings.size() && i < page.layout.cells.size(); ++i)
    {
        AppendUtf8(out, CellCharacter(page.readings[i]));
        switch (CellBreak(page.layout.cells[i], page.readings[i]))
        {
        case PageBreak::None: break;
        case PageBreak::Space: out += ' '; break;
        case PageBreak::Line: out += '\n'; break;
        case PageBreak::Paragraph: out += "\n\n"; break;
        }
    }
    out += '\n';
    return out;
}
