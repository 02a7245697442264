// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a scanner turns printed ink into the pixels the program reads (optics blur, paper and
// ink levels, sensor noise, a fixed black/white threshold for 1-bit scans), and the program's
// own binarization of a square of those pixels. Training samples and test pages share both,
// so that the model learns from what the capture hands the engine.

#include "image/greylevels.h"
#include "tools/train/bmpwrite.h"
#include "tools/train/glyphrender.h"

#include <cstdint>
#include <vector>

class CDib;
class CRandom;

// One scan's settings.
struct ScanParams
{
    int nBits = 8;           // 1, 8 or 24
    double dBlurSigma = 0;   // optics, in pixels of the scan
    double dPaper = 255;     // grey level of blank paper (8 and 24 bits)
    double dInk = 0;         // grey level of full ink
    double dTilt = 0;        // paper level change from the left edge to the right
    double dNoise = 0;       // sensor noise: grey levels at 8 and 24 bits, coverage at 1 bit
    double dThreshold = 0.5; // 1 bit: coverage at or above which the scanner writes black
    double dKeptInk = 0;     // 1 bit, set by the page renderer: black pixels over the printed ink
};

// A scan that keeps less than this share of the printed ink shows strokes that are gone: no
// reader could name its characters, and no one would keep it.
constexpr double kMinScanInk = 0.25;

// Scanner settings at random: blur 0.5 to 1.2 px, grey paper and ink, noise; a 1-bit scan
// blurs 0.5 to 0.9 px and is set light (high threshold: thin strokes break) or dark (low
// threshold: strokes merge).
ScanParams RandomScan(int nBits, CRandom& rng);

// The scanned bitmap of a coverage image (blur already applied): 1-bit pixels 0 black and
// 1 white, 8-bit grey levels, 24-bit slightly warm paper and blue-black ink.
void ScanToBitmap(const GreyImage& coverage, const ScanParams& scan, CRandom& rng, PageBitmap& bitmapOut);

// The bitmap as the program reads a file: encoded as BMP, read back through the BMP reader, and
// its grey-level table. False when the reader refuses it.
bool ReadBitmapAsFile(const PageBitmap& bitmap, CDib& dib, GreyLevels& greyLevels);

// Reads the bitmap back through the BMP reader and cuts and binarizes the square with the
// capture core (grey-level table at 1 bit, Otsu at 8 and 24 bits). vecRaster gets nWidth x
// nHeight bytes of 0 and 1. False when the capture gives no raster.
bool CaptureBitmapSquare(const PageBitmap& bitmap, int nX, int nY, int nSide, std::vector<std::uint8_t>& vecRaster,
                         int& nWidth, int& nHeight);
