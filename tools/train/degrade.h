// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The changes a printed and scanned page brings to a rendered glyph, and the
// binarization that turns the grey result into the ink/paper raster the engine reads.

#include "tools/train/glyphrender.h"
#include "tools/train/scan.h"

#include <cstdint>
#include <vector>

class CRandom;

// Everything that varies from one sample of a character to the next.
struct Degradation
{
    RenderParams render;     // size, rotation, shift, stroke width
    double dBlurSigma = 0;   // Gaussian blur before thresholding, pixels (0 = none)
    double dNoiseSigma = 0;  // Gaussian noise near the strokes, in coverage units
    double dThreshold = 0.5; // coverage at or above which a pixel is ink
    // 0: the coverage threshold above; 1, 8 or 24: the glyph is set in a square like the one
    // the user puts over it, scanned at that depth and binarized by the capture core.
    int nScanBits = 0;
    ScanParams scan;
    double dSquareX = 0.5; // where the glyph sits in its square, 0 to 1 of the free room
    double dSquareY = 0.5;
    double dMinScanInk = kMinScanInk; // share of the printed ink below which a scan is refused
};

// How strongly samples are degraded.
struct DegradationRange
{
    std::vector<int> vecSizes = {20, 22, 24, 26, 28, 30, 32, 36, 40, 48, 56};
    double dMaxRotationDeg = 2.0;
    double dRotationSigmaDeg = 0.8;
    double dEmboldenLow = -0.02; // times the size
    double dEmboldenHigh = 0.04;
    double dBlurChance = 0.5;
    double dBlurLow = 0.3; // times size / 32
    double dBlurHigh = 1.0;
    double dNoiseChance = 0.4;
    double dNoiseHigh = 0.2;
    double dThresholdLow = 0.35;
    double dThresholdHigh = 0.65;
    // Shares of the samples scanned at 8, 24 and 1 bit; the rest are thresholded directly.
    double dGreyScanShare = 0.3;
    double dColourScanShare = 0.1;
    double dBilevelScanShare = 0.3;
    // A scan that keeps less than this share of the printed ink is refused.
    double dMinScanInk = kMinScanInk;
};

// The undisturbed rendering at one size.
Degradation CleanDegradation(int nPixelSize);

// A random degradation within the range.
Degradation RandomDegradation(const DegradationRange& range, CRandom& rng);

// Blurs in place with a separable Gaussian of the given sigma (pixels).
void BlurGrey(GreyImage& image, double dSigma);

// Adds Gaussian noise to the pixels that lie on or next to ink (coverage above a trace after
// the blur), so stroke edges roughen and thin strokes break, but blank paper stays blank.
void AddEdgeNoise(GreyImage& image, double dSigma, CRandom& rng);

// Thresholds the grey image into a raster of exactly 0 and 1 (w x h bytes, row-major).
void Threshold(const GreyImage& image, double dThreshold, std::vector<std::uint8_t>& vecRaster);

// Renders and degrades one sample into vecRaster (nWidth x nHeight). Returns false when
// the font has no glyph for the code or the result holds no ink (or, for a scan, when the
// capture finds none).
bool RenderSample(CGlyphRenderer& renderer, std::uint16_t wCode, const Degradation& degradation, CRandom& rng,
                  std::vector<std::uint8_t>& vecRaster, int& nWidth, int& nHeight);

// The mean length of the runs of ink along the rows of a raster (0 when it holds no ink): about
// the width of its upright strokes.
double MeanRowRun(const std::vector<std::uint8_t>& vecRaster, int nWidth, int nHeight);

// A sample of thin strokes: degradation is rendered, and while its ink's runs along the rows
// average dMaxRun pixels or more, further degradations of the range are drawn, up to kThinDraws
// in all; the thinnest is kept when none is thin enough. degradation becomes the one kept.
inline constexpr int kThinDraws = 40;
bool RenderThinSample(CGlyphRenderer& renderer, std::uint16_t wCode, const DegradationRange& range, double dMaxRun,
                      CRandom& rng, Degradation& degradation, std::vector<std::uint8_t>& vecRaster, int& nWidth,
                      int& nHeight);
