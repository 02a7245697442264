// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/scan.h"

#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/capture.h"
#include "tools/train/random.h"

#include <algorithm>
#include <cmath>

// Draws a scanner setting, turns ink coverage into pixels with it, and reads such pixels back
// through the BMP reader and the capture code to get a binarized square. The steps are separate
// calls: the drawn blur is only stored in the setting, and the caller must apply it to the
// coverage before making the bitmap. Settings and pixel noise come from the caller's generator, so
// the order of calls decides the result.
ScanParams RandomScan(int nBits, CRandom& rng)
{
    // Every number is drawn whatever the depth, so that the depth does not shift the others.
    ScanParams scan;
    scan.nBits = nBits;
    // The 1-bit branch squeezes this range about its lower end: 0.5 stays 0.5, and 1.2 becomes 0.5
    // + 0.7 * (0.4 / 0.7) = 0.9.
    const double dBlur = rng.Uniform(0.5, 1.2);
    scan.dPaper = rng.Uniform(185, 240);
    scan.dInk = rng.Uniform(15, 90);
    scan.dTilt = rng.Uniform(-12, 12);
    double dGreyNoise = rng.Uniform(2, 10);
    bool bLight = rng.Uniform() < 0.5;
    double dLight = rng.Uniform(0.52, 0.6);
    double dDark = rng.Uniform(0.4, 0.48);
    double dCoverageNoise = rng.Uniform(0.02, 0.06);
    if (nBits == 1)
    {
        // A light threshold after a blur of more than a pixel wipes out whole characters at
        // 24 px, which no one would keep scanning with: 1-bit scans blur at most 0.9 px.
        scan.dBlurSigma = 0.5 + (dBlur - 0.5) * (0.4 / 0.7);
        scan.dThreshold = bLight ? dLight : dDark;
        scan.dNoise = dCoverageNoise;
    }
    else
    {
        scan.dBlurSigma = dBlur;
        scan.dNoise = dGreyNoise;
    }
    return scan;
}

void ScanToBitmap(const GreyImage& coverage, const ScanParams& scan, CRandom& rng, PageBitmap& bitmapOut)
{
    const int w = coverage.nWidth;
    const int h = coverage.nHeight;
    bitmapOut.nWidth = w;
    bitmapOut.nHeight = h;
    bitmapOut.nBits = scan.nBits;
    // One byte per pixel even at 1 bit, three at 24 bits, with no padding between rows.
    bitmapOut.vecPixels.assign(static_cast<size_t>(w) * h * (scan.nBits == 24 ? 3 : 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const double c = coverage.At(x, y);
            const size_t n = static_cast<size_t>(y) * w + x;
            const double dNoise = rng.Normal() * scan.dNoise;
            if (scan.nBits == 1)
            {
                // Noise is in units of coverage here: at threshold 0.55, coverage 0.50 with noise
                // 0.06 gives 0.56 and turns black.
                bitmapOut.vecPixels[n] = (c + dNoise) >= scan.dThreshold ? 0 : 1;
                continue;
            }
            // The tilt is centred: paper 200 with tilt 12 runs from 194 at the left edge to 206 at
            // the right. A bitmap one pixel wide gets none, which avoids dividing by zero.
            const double dPaper = scan.dPaper + scan.dTilt * (w > 1 ? static_cast<double>(x) / (w - 1) - 0.5 : 0.0);
            // Coverage blends from paper to ink: paper 200, ink 40 and coverage 0.5 give 120
            // before noise.
            const double v = dPaper - c * (dPaper - scan.dInk) + dNoise;
            if (scan.nBits == 8)
            {
                // Noise can carry the value outside 0 to 255, where the cast to a byte would wrap
                // around.
                bitmapOut.vecPixels[n] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
                continue;
            }
            // Bare paper gets red + 4 and blue - 14, full ink gets blue + 10 and no change in red;
            // green keeps the plain grey value.
            const double r = v + 4.0 * (1 - c);
            const double b = v - (14.0 * (1 - c) - 10.0 * c);
            bitmapOut.vecPixels[3 * n + 0] = static_cast<std::uint8_t>(std::clamp(std::lround(r), 0L, 255L));
            bitmapOut.vecPixels[3 * n + 1] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            bitmapOut.vecPixels[3 * n + 2] = static_cast<std::uint8_t>(std::clamp(std::lround(b), 0L, 255L));
        }
}

bool ReadBitmapAsFile(const PageBitmap& bitmap, CDib& dib, GreyLevels& greyLevels)
{
    const std::vector<std::uint8_t> vecBmp = EncodeBmp(bitmap);
    CMemoryDibStream stream(vecBmp.data(), vecBmp.size());
    if (!dib.Read(stream))
        return false;
    ComputeGreyLevels(dib, greyLevels, false);
    return true;
}

// Encodes and reads back the whole bitmap on each call, so cutting many squares from one large
// page repeats that work. The raster and its size are written only on success.
bool CaptureBitmapSquare(const PageBitmap& bitmap, int nX, int nY, int nSide, std::vector<std::uint8_t>& vecRaster,
                         int& nWidth, int& nHeight)
{
    CDib dib;
    GreyLevels greyLevels{};
    if (!ReadBitmapAsFile(bitmap, dib, greyLevels))
        return false;
    GlyphRaster raster;
    if (CaptureGlyph(dib, greyLevels, nX, nY, nSide, raster) != CaptureOutcome::Ready)
        return false;
    vecRaster = std::move(raster.pixels);
    nWidth = raster.width;
    nHeight = raster.height;
    return true;
}
