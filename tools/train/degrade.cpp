// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/degrade.h"

#include "tools/train/page.h"
#include "tools/train/portablemath.h"
#include "tools/train/random.h"

#include <algorithm>
#include <cmath>

// Turns a rendered glyph into a raster of ink and paper, with the faults of print and scanning
// added. RandomDegradation draws the parameters; RenderSample applies them either as blur, edge
// noise and a coverage threshold, or, when nScanBits is set, as a scan of the glyph placed in a
// square. RenderThinSample repeats both steps until the strokes are thin enough. One CRandom feeds
// parameters and noise alike, so adding, dropping or reordering a draw changes every sample that
// follows.
Degradation CleanDegradation(int nPixelSize)
{
    Degradation d;
    d.render.nPixelSize = nPixelSize;
    return d;
}

Degradation RandomDegradation(const DegradationRange& range, CRandom& rng)
{
    Degradation d;
    int nSizes = static_cast<int>(range.vecSizes.size());
    // An empty size list falls back to 32 pixels and takes no draw.
    d.render.nPixelSize = nSizes > 0 ? range.vecSizes[rng.Below(nSizes)] : 32;
    // The blur limits are meant for 32 pixels: at 48 the scale is 1.5, and the default 0.3 to 1.0
    // becomes 0.45 to 1.5.
    double dScale = d.render.nPixelSize / 32.0;
    // Out-of-range angles are clamped, not drawn again, which keeps this at one Normal call.
    d.render.dRotationDeg =
        std::clamp(rng.Normal() * range.dRotationSigmaDeg, -range.dMaxRotationDeg, range.dMaxRotationDeg);
    d.render.dShiftX = rng.Uniform();
    d.render.dShiftY = rng.Uniform();
    d.render.dEmbolden = rng.Uniform(range.dEmboldenLow, range.dEmboldenHigh) * d.render.nPixelSize;
    // Draw every number whether it is used or not, so one choice does not shift the others.
    double dBlurRoll = rng.Uniform();
    double dBlur = rng.Uniform(range.dBlurLow, range.dBlurHigh) * dScale;
    double dNoiseRoll = rng.Uniform();
    double dNoise = rng.Uniform(0.0, range.dNoiseHigh);
    d.dBlurSigma = dBlurRoll < range.dBlurChance ? dBlur : 0.0;
    d.dNoiseSigma = dNoiseRoll < range.dNoiseChance ? dNoise : 0.0;
    d.dThreshold = rng.Uniform(range.dThresholdLow, range.dThresholdHigh);
    // Drawn after the numbers above, and only when scans are asked for: the edge noise draws
    // from the same source next, so a range without scans gives the samples it always gave.
    const double dScanShares = range.dGreyScanShare + range.dColourScanShare + range.dBilevelScanShare;
    // The negated test also sends a NaN sum out here.
    if (!(dScanShares > 0.0))
        return d;
    double dScanRoll = rng.Uniform();
    d.dSquareX = rng.Uniform(0.2, 0.8);
    d.dSquareY = rng.Uniform(0.2, 0.8);
    // The roll is held against running sums of the shares: with the defaults, below 0.3 gives 8
    // bits, below 0.4 gives 24, below 0.7 gives 1, and the rest stay at 0.
    if (dScanRoll < range.dGreyScanShare)
        d.nScanBits = 8;
    else if (dScanRoll < range.dGreyScanShare + range.dColourScanShare)
        d.nScanBits = 24;
    else if (dScanRoll < range.dGreyScanShare + range.dColourScanShare + range.dBilevelScanShare)
        d.nScanBits = 1;
    d.dMinScanInk = range.dMinScanInk;
    if (d.nScanBits != 0)
    {
        d.scan = RandomScan(d.nScanBits, rng);
        // The scan path reads its blur from scan and takes no edge noise, so these two lines keep
        // the outer fields in step with it.
        d.dBlurSigma = d.scan.dBlurSigma;
        d.dNoiseSigma = 0.0;
    }
    return d;
}

void BlurGrey(GreyImage& image, double dSigma)
{
    if (dSigma <= 0.0 || image.nWidth == 0 || image.nHeight == 0)
        return;
    // Beyond three sigmas the Gaussian is close to nothing. Sigma 0.5 gives radius 2 and five
    // weights.
    int nRadius = static_cast<int>(std::ceil(3.0 * dSigma));
    std::vector<double> vecKernel(2 * nRadius + 1);
    double dSum = 0;
    for (int i = -nRadius; i <= nRadius; ++i)
    {
        vecKernel[i + nRadius] = portable::Exp(-0.5 * i * i / (dSigma * dSigma));
        dSum += vecKernel[i + nRadius];
    }
    // Weights that add up to 1 keep an even area at its grey level although the tails are cut off.
    for (double& v : vecKernel)
        v /= dSum;

    int w = image.nWidth;
    int h = image.nHeight;
    std::vector<float> vecTemp(image.vecPixels.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            double dAcc = 0;
            for (int i = -nRadius; i <= nRadius; ++i)
            {
                int xx = x + i;
                // Pixels outside the image count as 0 and the weights are not rescaled, so ink
                // near the border would fade. Both callers here allow 2 pixels more than the
                // radius for this.
                if (xx >= 0 && xx < w)
                    dAcc += vecKernel[i + nRadius] * image.At(xx, y);
            }
            vecTemp[static_cast<size_t>(y) * w + x] = static_cast<float>(dAcc);
        }
    // The second pass has to read the row-blurred copy, because the image is being overwritten as
    // it goes.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            double dAcc = 0;
            for (int i = -nRadius; i <= nRadius; ++i)
            {
                int yy = y + i;
                if (yy >= 0 && yy < h)
                    dAcc += vecKernel[i + nRadius] * vecTemp[static_cast<size_t>(yy) * w + x];
            }
            image.At(x, y) = static_cast<float>(dAcc);
        }
}

void AddEdgeNoise(GreyImage& image, double dSigma, CRandom& rng)
{
    // No draw is taken here, so a sample without noise leaves the random sequence where it was.
    if (dSigma <= 0.0)
        return;
    int w = image.nWidth;
    int h = image.nHeight;
    // Pixels within one step of visible coverage; the rest is clean paper.
    std::vector<std::uint8_t> vecNear(image.vecPixels.size(), 0);
    // Marking is finished before any noise is added; otherwise noisy pixels could pass the cutoff
    // and widen the area.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (image.At(x, y) <= 0.02f)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    int xx = x + dx;
                    int yy = y + dy;
                    if (xx >= 0 && xx < w && yy >= 0 && yy < h)
                        vecNear[static_cast<size_t>(yy) * w + xx] = 1;
                }
        }
    for (size_t i = 0; i < image.vecPixels.size(); ++i)
    {
        double dNoise = rng.Normal() * dSigma; // drawn for every pixel: fixed sequence
        // Values may leave the range 0 to 1, which does no harm to Threshold, as it just compares
        // them.
        if (vecNear[i])
            image.vecPixels[i] = static_cast<float>(image.vecPixels[i] + dNoise);
    }
}

void Threshold(const GreyImage& image, double dThreshold, std::vector<std::uint8_t>& vecRaster)
{
    vecRaster.resize(image.vecPixels.size());
    float fThreshold = static_cast<float>(dThreshold);
    for (size_t i = 0; i < image.vecPixels.size(); ++i)
        vecRaster[i] = image.vecPixels[i] >= fThreshold ? 1 : 0;
}

namespace {

// The glyph in a square of the side the user would choose for its size, scanned and captured.
bool ScanSample(CGlyphRenderer& renderer, std::uint16_t wCode, const Degradation& degradation, CRandom& rng,
                std::vector<std::uint8_t>& vecRaster, int& nWidth, int& nHeight)
{
    GreyImage glyph;
    int nLeft = 0;
    int nTop = 0;
    // Rendered with margin 0, since the square below supplies the room around the glyph.
    if (!renderer.Render(wCode, degradation.render, 0, glyph, nLeft, nTop) || glyph.nWidth == 0)
        return false;
    const int nRoom = 2 + static_cast<int>(std::ceil(3.0 * degradation.scan.dBlurSigma));
    // The side grows beyond the page pitch when the glyph and its room need more, so the free room
    // computed next cannot be negative.
    const int nSide =
        std::max(PagePitch(degradation.render.nPixelSize), std::max(glyph.nWidth, glyph.nHeight) + 2 * nRoom);
    GreyImage square;
    square.Resize(nSide, nSide);
    // With side 60, room 5 and a glyph 30 wide, 20 pixels are free: dSquareX 0.5 puts the left
    // edge at 15.
    const int nX = nRoom + static_cast<int>(degradation.dSquareX * (nSide - 2 * nRoom - glyph.nWidth));
    const int nY = nRoom + static_cast<int>(degradation.dSquareY * (nSide - 2 * nRoom - glyph.nHeight));
    for (int y = 0; y < glyph.nHeight; ++y)
        for (int x = 0; x < glyph.nWidth; ++x)
            square.At(nX + x, nY + y) = glyph.At(x, y);
    // Summed before the blur and the scan, as the measure of printed ink for the final test.
    double dCoverage = 0;
    for (float f : glyph.vecPixels)
        dCoverage += f;
    BlurGrey(square, degradation.scan.dBlurSigma);
    PageBitmap bitmap;
    ScanToBitmap(square, degradation.scan, rng, bitmap);
    if (!CaptureBitmapSquare(bitmap, 0, 0, nSide, vecRaster, nWidth, nHeight))
        return false;
    // A scan that kept too little of the printed ink, or tripled it, shows strokes that are
    // gone or a blot: no reader could name the character, and it would only teach noise.
    std::int64_t nInk = 0;
    for (std::uint8_t b : vecRaster)
        nInk += b != 0 ? 1 : 0;
    // With dMinScanInk at 0.5 and a coverage of 200, between 100 and 600 ink pixels pass. The test
    // for nInk above 0 matters when the lower bound is itself 0.
    return nInk > 0 && static_cast<double>(nInk) >= degradation.dMinScanInk * dCoverage &&
           static_cast<double>(nInk) <= 3.0 * dCoverage;
}

} // namespace

bool RenderSample(CGlyphRenderer& renderer, std::uint16_t wCode, const Degradation& degradation, CRandom& rng,
                  std::vector<std::uint8_t>& vecRaster, int& nWidth, int& nHeight)
{
    if (degradation.nScanBits != 0)
        return ScanSample(renderer, wCode, degradation, rng, vecRaster, nWidth, nHeight);
    GreyImage image;
    int nLeft = 0;
    int nTop = 0;
    int nMargin = 2 + static_cast<int>(std::ceil(3.0 * degradation.dBlurSigma));
    if (!renderer.Render(wCode, degradation.render, nMargin, image, nLeft, nTop))
        return false;
    // The order counts: the noise finds the edges by the blurred coverage, and the threshold must
    // see both.
    BlurGrey(image, degradation.dBlurSigma);
    AddEdgeNoise(image, degradation.dNoiseSigma, rng);
    Threshold(image, degradation.dThreshold, vecRaster);
    nWidth = image.nWidth;
    nHeight = image.nHeight;
    // By now the outputs are overwritten even if the raster is blank, so callers must go by the
    // return value.
    return std::any_of(vecRaster.begin(), vecRaster.end(), [](std::uint8_t b) { return b != 0; });
}

double MeanRowRun(const std::vector<std::uint8_t>& vecRaster, int nWidth, int nHeight)
{
    const size_t w = static_cast<size_t>(std::max(nWidth, 0));
    const size_t h = static_cast<size_t>(std::max(nHeight, 0));
    // A raster too small for the stated size gives 0 instead of a read past its end.
    if (vecRaster.size() < w * h)
        return 0.0;
    std::int64_t nInk = 0;
    std::int64_t nRuns = 0;
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            if (vecRaster[y * w + x] != 0)
            {
                ++nInk;
                // A run starts at the left edge or after paper: the row 0 1 1 0 1 holds 3 ink
                // pixels in 2 runs, a mean of 1.5.
                nRuns += x == 0 || vecRaster[y * w + x - 1] == 0 ? 1 : 0;
            }
    return nRuns > 0 ? static_cast<double>(nInk) / static_cast<double>(nRuns) : 0.0;
}

bool RenderThinSample(CGlyphRenderer& renderer, std::uint16_t wCode, const DegradationRange& range, double dMaxRun,
                      CRandom& rng, Degradation& degradation, std::vector<std::uint8_t>& vecRaster, int& nWidth,
                      int& nHeight)
{
    bool bHave = RenderSample(renderer, wCode, degradation, rng, vecRaster, nWidth, nHeight);
    double dBest = bHave ? MeanRowRun(vecRaster, nWidth, nHeight) : 0.0;
    std::vector<std::uint8_t> vecDraw;
    // The caller's degradation was the first draw, so at most 39 more follow. A failed rendering
    // uses up a draw as well.
    for (int nDraw = 1; nDraw < kThinDraws && !(bHave && dBest < dMaxRun); ++nDraw)
    {
        Degradation next = RandomDegradation(range, rng);
        int w = 0;
        int h = 0;
        if (!RenderSample(renderer, wCode, next, rng, vecDraw, w, h))
            continue;
        const double dRun = MeanRowRun(vecDraw, w, h);
        // The first success is taken whatever its width; after that a draw must be strictly
        // thinner to replace the one kept.
        if (!bHave || dRun < dBest)
        {
            bHave = true;
            dBest = dRun;
            degradation = next;
            // Swapping avoids a copy; the old raster left in vecDraw is scratch space for the next
            // draw.
            vecRaster.swap(vecDraw);
            nWidth = w;
            nHeight = h;
        }
    }
    // False means that every draw failed; degradation is then still the caller's.
    return bHave;
}
