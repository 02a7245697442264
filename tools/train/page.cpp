// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/page.h"

#include "tools/train/degrade.h"
#include "tools/train/portablemath.h"
#include "tools/train/random.h"
#include "tools/train/scan.h"

#include <algorithm>
#include <cmath>

namespace {

// Settings drawn for a 1-bit scan before the last one is kept whatever it leaves.
constexpr int kMaxScanDraws = 100;

} // namespace

int PagePitch(int nPixelSize)
{
    return nPixelSize + std::max(6, nPixelSize / 4);
}

bool IsNarrowCode(std::uint16_t wCode)
{
    return wCode >= 0x20 && wCode < 0x7F;
}

bool RenderPage(CGlyphRenderer& renderer, const std::vector<std::uint16_t>& vecCodes, const PageOptions& options,
                PageBitmap& bitmapOut, std::vector<PageSquare>& vecSquares, std::vector<ScanParams>* pScansOut)
{
    if (options.nPixelSize < 6 || options.nPixelSize > 400 || options.nColumns < 1 ||
        (options.nBits != 1 && options.nBits != 8 && options.nBits != 24) ||
        !(options.dLineSpacing >= 1.0 && options.dLineSpacing <= 4.0) || options.nIndent < 0 ||
        options.nIndent >= options.nColumns)
        return false;
    const int nSize = options.nPixelSize;
    const int nPitch = PagePitch(nSize);
    const int nRowPitch = static_cast<int>(std::lround(nPitch * options.dLineSpacing));
    const int nNarrow = (nPitch + 1) / 2;
    const int nMargin = nPitch;
    const int nLength = options.nColumns * nPitch;
    // Lay out the cells first: a line break starts a new row. A cell is its offset along the
    // line in pixels and its row; narrow ones take half the pitch.
    struct Slot
    {
        int nAlong = -1;
        int nRow = -1;
        int nWidth = 0;
    };
    std::vector<Slot> vecCells;
    int nAlong = options.nIndent * nPitch;
    int nRow = 0;
    bool bRowUsed = false; // the current row holds a cell
    for (std::uint16_t wCode : vecCodes)
    {
        if (wCode == 10)
        {
            if (bRowUsed || vecCells.empty())
                ++nRow;
            bRowUsed = false;
            nAlong = options.nIndent * nPitch;
            vecCells.push_back({});
            continue;
        }
        // A space between Latin words takes half a cell in either direction.
        const bool bNarrow = options.bNarrowLatin && IsNarrowCode(wCode) && (!options.bVertical || wCode == ' ');
        const int nWidth = bNarrow ? nNarrow : nPitch;
        if (nAlong + nWidth > nLength)
        {
            nAlong = 0;
            ++nRow;
        }
        vecCells.push_back({nAlong, nRow, nWidth});
        bRowUsed = true;
        nAlong += nWidth;
        if (nAlong >= nLength)
        {
            nAlong = 0;
            bRowUsed = false;
            ++nRow;
        }
    }
    int nRows = nRow + (bRowUsed ? 1 : 0);
    GreyImage page;
    const int nPageAlong = 2 * nMargin + nLength;
    const int nPageAcross = 2 * nMargin + (std::max(1, nRows) - 1) * nRowPitch + nPitch;
    page.Resize(options.bVertical ? nPageAcross : nPageAlong, options.bVertical ? nPageAlong : nPageAcross);

    CRandom rng(
        CRandom::Seed(options.qwSeed, static_cast<std::uint64_t>(nSize), static_cast<std::uint64_t>(options.nBits)));
    // A scan skews the whole page and prints it a little heavier or lighter throughout; each
    // character only jitters around that.
    const double dPageSkew = std::clamp(rng.Normal() * 0.5, -1.2, 1.2);
    const double dPageBold = rng.Uniform(-0.015, 0.03) * nSize;
    vecSquares.clear();
    const int nInset = (nPitch - nSize) / 2;
    const int nAscent = static_cast<int>(std::lround(0.88 * nSize));
    for (size_t i = 0; i < vecCodes.size(); ++i)
    {
        const Slot& slot = vecCells[i];
        if (slot.nRow < 0 || vecCodes[i] == ' ' || !renderer.HasChar(vecCodes[i]))
            continue;
        int nCellX = nMargin + slot.nAlong;
        int nCellY = nMargin + slot.nRow * nRowPitch;
        if (options.bVertical)
        {
            nCellX = nMargin + (std::max(1, nRows) - 1 - slot.nRow) * nRowPitch;
            nCellY = nMargin + slot.nAlong;
        }
        const int nCellWidth = slot.nWidth;
        // A page laid crooked on the scanner turns its lines with its characters: the cell
        // moves about the page's middle, counter-clockwise as the glyphs turn.
        if (options.bScan && options.bSkewLines)
        {
            const double dRad = dPageSkew * 3.14159265358979323846 / 180.0;
            const double dx = nCellX + 0.5 * nCellWidth - 0.5 * page.nWidth;
            const double dy = nCellY + 0.5 * nPitch - 0.5 * page.nHeight;
            nCellX = static_cast<int>(std::lround(0.5 * page.nWidth + dx * portable::Cos(dRad) +
                                                  dy * portable::Sin(dRad) - 0.5 * nCellWidth));
            nCellY = static_cast<int>(
                std::lround(0.5 * page.nHeight - dx * portable::Sin(dRad) + dy * portable::Cos(dRad) - 0.5 * nPitch));
        }
        RenderParams params;
        params.nPixelSize = nSize;
        // Drawn whether degraded or not, so the clean and degraded pages share their layout.
        double dRot = dPageSkew + rng.Normal() * 0.2;
        double dShiftX = rng.Uniform();
        double dShiftY = rng.Uniform();
        double dBold = dPageBold + rng.Uniform(-0.005, 0.005) * nSize;
        if (options.bDegraded || options.bScan)
        {
            params.dRotationDeg = dRot;
            params.dShiftX = dShiftX;
            params.dShiftY = dShiftY;
            params.dEmbolden = dBold;
        }
        GreyImage glyph;
        int nLeft = 0;
        int nTop = 0;
        if (!renderer.Render(vecCodes[i], params, 0, glyph, nLeft, nTop) || glyph.nWidth == 0)
            continue;
        int nOriginX = nCellX + nInset;
        int nBaseline = nCellY + nInset + nAscent;
        int nGx = nOriginX + nLeft;
        int nGy = nBaseline + nTop;
        // A narrow character sits in the middle of its half cell, on the baseline; upright
        // in a column, a Latin letter or digit stands in the middle of the column, as a
        // typesetter centres it, not at the left where its advance would put it.
        if (nCellWidth < nPitch)
            nGx = nCellX + (nCellWidth - glyph.nWidth) / 2;
        else if (options.bVertical && IsNarrowCode(vecCodes[i]))
            nGx = nCellX + (nPitch - glyph.nWidth) / 2;
        // Keep the ink inside its cell even for glyphs drawn beyond the em box.
        nGx = std::clamp(nGx, nCellX + 1, std::max(nCellX + 1, nCellX + nCellWidth - 1 - glyph.nWidth));
        nGy = std::clamp(nGy, nCellY + 1, std::max(nCellY + 1, nCellY + nPitch - 1 - glyph.nHeight));
        for (int y = 0; y < glyph.nHeight; ++y)
            for (int x = 0; x < glyph.nWidth; ++x)
            {
                int px = nGx + x;
                int py = nGy + y;
                if (px < 0 || py < 0 || px >= page.nWidth || py >= page.nHeight)
                    continue;
                float& f = page.At(px, py);
                f = 1.0f - (1.0f - f) * (1.0f - glyph.At(x, y));
            }
        if (nCellWidth < nPitch)
            vecSquares.push_back({nCellX, nCellY + (nPitch - nCellWidth) / 2, nCellWidth, vecCodes[i]});
        else
            vecSquares.push_back({nCellX, nCellY, nPitch, vecCodes[i]});
    }

    // Scanner optics and sensor: blur and noise over the whole page.
    double dBlur = rng.Uniform(0.4, 0.8) * nSize / 32.0;
    double dThreshold = rng.Uniform(0.4, 0.6);
    double dPaper = rng.Uniform(200, 235);
    double dInk = rng.Uniform(20, 70);
    double dTilt = rng.Uniform(-12, 12);
    if (options.bScan)
    {
        // Each band of cells gets its own scanner settings, so that one page spans their range
        // instead of drawing a single blur and threshold for a thousand characters.
        bitmapOut.nWidth = page.nWidth;
        bitmapOut.nHeight = page.nHeight;
        bitmapOut.nBits = options.nBits;
        const size_t nBytesPerPixel = options.nBits == 24 ? 3 : 1;
        const size_t nRowBytes = static_cast<size_t>(page.nWidth) * nBytesPerPixel;
        bitmapOut.vecPixels.assign(nRowBytes * page.nHeight, 0);
        // Bands one cell high: rows of a horizontal page, characters of a vertical one.
        const int nBandPitch = options.bVertical ? nPitch : nRowPitch;
        const int nBands =
            options.bScanWhole ? 1 : std::max(1, (page.nHeight - 2 * nMargin + nBandPitch - 1) / nBandPitch);
        for (int r = 0; r < nBands; ++r)
        {
            const int y0 = r == 0 ? 0 : nMargin + r * nBandPitch;
            const int y1 = r == nBands - 1 ? page.nHeight : nMargin + (r + 1) * nBandPitch;
            GreyImage printed;
            printed.Resize(page.nWidth, y1 - y0);
            std::copy_n(page.vecPixels.begin() + static_cast<long>(y0) * page.nWidth,
                        static_cast<size_t>(y1 - y0) * page.nWidth, printed.vecPixels.begin());
            double dPrinted = 0;
            for (float f : printed.vecPixels)
                dPrinted += f;
            ScanParams scan;
            PageBitmap part;
            // A 1-bit setting that keeps under a quarter of the printed ink leaves a page no
            // reader could read (the samples of the training refuse such scans too): whoever
            // scanned it would set the scanner again, and so is it drawn again.
            for (int nTry = 0; nTry < kMaxScanDraws; ++nTry)
            {
                scan = RandomScan(options.nBits, rng);
                GreyImage band = printed;
                BlurGrey(band, scan.dBlurSigma);
                ScanToBitmap(band, scan, rng, part);
                if (options.nBits != 1)
                    break;
                const auto nBlack = std::count(part.vecPixels.begin(), part.vecPixels.end(), 0);
                scan.dKeptInk = dPrinted > 0 ? static_cast<double>(nBlack) / dPrinted : 1.0;
                if (scan.dKeptInk >= kMinScanInk)
                    break;
            }
            if (pScansOut != nullptr)
                pScansOut->push_back(scan);
            std::copy(part.vecPixels.begin(), part.vecPixels.end(),
                      bitmapOut.vecPixels.begin() + static_cast<long>(nRowBytes * y0));
        }
        return true;
    }
    if (options.bDegraded)
        BlurGrey(page, dBlur);

    bitmapOut.nWidth = page.nWidth;
    bitmapOut.nHeight = page.nHeight;
    bitmapOut.nBits = options.nBits;
    bitmapOut.vecPixels.assign(static_cast<size_t>(page.nWidth) * page.nHeight * (options.nBits == 24 ? 3 : 1), 0);
    for (int y = 0; y < page.nHeight; ++y)
        for (int x = 0; x < page.nWidth; ++x)
        {
            double c = page.At(x, y);
            size_t n = static_cast<size_t>(y) * page.nWidth + x;
            if (options.nBits == 1)
            {
                double dLevel = options.bDegraded ? dThreshold : 0.5;
                double dNoise = options.bDegraded ? rng.Normal() * 0.06 : 0.0;
                bitmapOut.vecPixels[n] = (c + dNoise) >= dLevel ? 0 : 1; // 0 black, 1 white
                continue;
            }
            double dPaperHere = 255;
            double dInkHere = 0;
            double dNoise = 0;
            if (options.bDegraded)
            {
                // Uneven illumination across the page, grey paper, grey ink.
                dPaperHere = dPaper + dTilt * (static_cast<double>(x) / page.nWidth - 0.5);
                dInkHere = dInk;
                dNoise = rng.Normal() * 6.0;
            }
            double v = dPaperHere - c * (dPaperHere - dInkHere) + dNoise;
            if (options.nBits == 8)
                bitmapOut.vecPixels[n] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            else
            {
                // Slightly warm paper and blue-black ink in colour.
                double r = v + (options.bDegraded ? 4.0 * (1 - c) : 0.0);
                double g = v;
                double b = v - (options.bDegraded ? 14.0 * (1 - c) - 10.0 * c : 0.0);
                bitmapOut.vecPixels[3 * n + 0] = static_cast<std::uint8_t>(std::clamp(std::lround(r), 0L, 255L));
                bitmapOut.vecPixels[3 * n + 1] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
                bitmapOut.vecPixels[3 * n + 2] = static_cast<std::uint8_t>(std::clamp(std::lround(b), 0L, 255L));
            }
        }
    return true;
}
