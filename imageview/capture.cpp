// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageview/capture.h"

#include "image/dib.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kMsgCompressed = "RLE or compressed Bitmap not supported !";
constexpr const char* kMsgResolution = "Unsupported resolution";

int Grey24(std::uint32_t nValue)
{
    return static_cast<int>((nValue & 0xFF) + (nValue >> 8 & 0xFF) + (nValue >> 16 & 0xFF));
}

} // namespace

const char* CaptureMessage(CaptureOutcome outcome)
{
    switch (outcome)
    {
    case CaptureOutcome::Compressed: return kMsgCompressed;
    case CaptureOutcome::UnsupportedDepth: return kMsgResolution;
    default: return nullptr;
    }
}

int ComputeOtsuThreshold(const CDib& dib, int nWidth, int nHeight)
{
    const bool b24 = dib.GetBitCount() == 24;
    int counts[256] = {};
    std::vector<std::uint32_t> row(static_cast<std::size_t>(std::max(nWidth, 0)));
    for (int y = 0; y < nHeight; ++y)
    {
        dib.GetPixelRow(0, y, nWidth, row.data());
        for (int x = 0; x < nWidth; ++x)
        {
            const std::uint32_t nValue = row[static_cast<std::size_t>(x)];
            if (nValue == kNoPixel)
                continue;
            const std::uint32_t nBin = b24 ? static_cast<std::uint32_t>(Grey24(nValue) / 3) : nValue;
            if (nBin < 256)
                ++counts[nBin];
        }
    }
    int nTotal = 0;
    for (int nCount : counts)
        nTotal += nCount;
    // With no pixel every p is 0/0, not a number, and no split wins below.
    double p[256];
    for (int i = 0; i < 256; ++i)
        p[i] = static_cast<double>(counts[i]) / static_cast<double>(nTotal);

    double dMean = 0.0;
    for (int i = 0; i < 256; ++i)
        dMean = dMean + i * p[i];
    double dVariance = 0.0;
    for (int i = 0; i < 256; ++i)
        dVariance = dVariance + ((i - dMean) * p[i]) * (i - dMean);

    // "!(p == 0)" so that a value that is not a number counts as present.
    int nFirst = 255;
    for (int i = 0; i <= 254; ++i)
        if (!(p[i] == 0.0))
        {
            nFirst = i;
            break;
        }
    int nLast = 0;
    for (int i = 255; i >= 1; --i)
        if (!(p[i] == 0.0))
        {
            nLast = i;
            break;
        }

    int nThreshold = 127;
    double dBest = 0.0;
    // Multiplied by the reciprocal, not divided by the variance: the two differ in the last
    // bit, and that can decide between two near-equal bins.
    const double dInverse = 1.0 / dVariance;
    double dOmega = 0.0;
    double dMeanK = 0.0;
    for (int k = nFirst; k <= nLast; ++k)
    {
        dOmega = dOmega + p[k];
        dMeanK = dMeanK + k * p[k];
        const double d = dOmega * dMean - dMeanK;
        const double q = (d * d) / ((1.0 - dOmega) * dOmega);
        const double dEta = q * dInverse;
        // Strictly greater: ties keep the lowest bin, and a NaN never wins.
        if (dEta > dBest)
        {
            dBest = dEta;
            nThreshold = k;
        }
    }
    return nThreshold;
}

CaptureOutcome CaptureGlyph(CDib& dib, const GreyLevels& greyLevels, int nX, int nY, int nSide, GlyphRaster& raster)
{
    raster.width = 0;
    raster.height = 0;
    raster.pixels.clear();

    const DibSize size = dib.GetImageSize();
    if ((size.cx == 0 && size.cy == 0) || !dib.HasHeader())
        return CaptureOutcome::NoImage;
    if (dib.GetCompression() != kBiRgb)
        return CaptureOutcome::Compressed;

    // Clipped on all four sides, in 64-bit so that a corner near the integer limits cannot
    // wrap: a square partly left of or above the image keeps only its part inside, and
    // positions outside the image never reach the tables.
    const std::int64_t nLeft = std::max<std::int64_t>(nX, 0);
    const std::int64_t nTop = std::max<std::int64_t>(nY, 0);
    const std::int64_t nRight = std::min<std::int64_t>(size.cx, static_cast<std::int64_t>(nX) + nSide);
    const std::int64_t nBottom = std::min<std::int64_t>(size.cy, static_cast<std::int64_t>(nY) + nSide);
    const std::int64_t nWidth = nRight - nLeft;
    const std::int64_t nHeight = nBottom - nTop;
    const bool bEmpty = nWidth <= 0 || nHeight <= 0;

    dib.SetOrigin(static_cast<std::int32_t>(nLeft), static_cast<std::int32_t>(nTop));

    const std::uint16_t nBitCount = dib.GetBitCount();
    if (nBitCount != 1 && nBitCount != 8 && nBitCount != 24)
        return CaptureOutcome::UnsupportedDepth;
    if (bEmpty)
        return CaptureOutcome::EmptyRectangle;

    const int w = static_cast<int>(nWidth);
    const int h = static_cast<int>(nHeight);
    const int nThreshold = nBitCount == 1 ? 0 : ComputeOtsuThreshold(dib, w, h);
    raster.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::size_t nOut = 0;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y)
    {
        dib.GetPixelRow(0, y, w, row.data());
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t nValue = row[static_cast<std::size_t>(x)];
            bool bInk = false;
            if (nValue != kNoPixel)
            {
                if (nBitCount == 24)
                    bInk = Grey24(nValue) <= 3 * nThreshold; // 3t + 1 falls in bin t yet is paper
                else if (nValue < 256)
                    bInk = nBitCount == 1 ? greyLevels[nValue] == 0 : greyLevels[nValue] <= nThreshold;
            }
            raster.pixels[nOut++] = bInk ? 1 : 0;
        }
    }
    raster.width = w;
    raster.height = h;
    return CaptureOutcome::Ready;
}
