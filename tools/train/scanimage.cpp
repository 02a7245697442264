// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-scan: scans an existing page image as glyra-render-page --scan scans its own pages:
// the page laid a little crooked (up to 1.2 degrees), then one scanner setting for the whole
// page (optics blur, paper and ink levels, sensor noise; a light or dark fixed threshold at
// 1 bit), so that pages typeset elsewhere can be read as if printed and scanned.
//
//   glyra-scan IN.bmp OUT.bmp [--seed N] [--bits 1|8|24]

#include "image/dib.h"
#include "image/greylevels.h"
#include "tools/train/bmpwrite.h"
#include "tools/train/degrade.h"
#include "tools/train/random.h"
#include "tools/train/scan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Settings drawn for a 1-bit scan before the last one is kept whatever it leaves, as for the
// rendered pages.
constexpr int kMaxScanDraws = 100;
// A page beyond this many pixels (an A4 page at 600 dpi and more) is refused.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

void PrintUsage()
{
    std::fprintf(stderr, "usage: glyra-scan IN.bmp OUT.bmp [--seed N] [--bits 1|8|24]\n"
                         "  --seed N   random seed of the skew and the scanner setting (default 1)\n"
                         "  --bits N   depth of the scan (default 8)\n");
}

// Ink coverage (0 paper, 1 ink) of every pixel of the image, from its grey level.
bool ReadCoverage(const std::string& strPath, GreyImage& coverage)
{
    std::ifstream in(strPath, std::ios::binary);
    CDib dib;
    if (!in || !dib.Read(in))
        return false;
    const DibSize size = dib.GetImageSize();
    const int nBits = dib.GetBitCount();
    if (size.cx <= 0 || size.cy <= 0 || static_cast<std::int64_t>(size.cx) * size.cy > kMaxPixels ||
        (nBits != 1 && nBits != 8 && nBits != 24))
        return false;
    GreyLevels levels{};
    ComputeGreyLevels(dib, levels, false);
    coverage.Resize(size.cx, size.cy);
    std::vector<std::uint32_t> vecRow(static_cast<size_t>(size.cx));
    for (int y = 0; y < size.cy; ++y)
    {
        dib.GetPixelRow(0, y, size.cx, vecRow.data());
        for (int x = 0; x < size.cx; ++x)
        {
            const std::uint32_t v = vecRow[static_cast<size_t>(x)];
            double dGrey = 255;
            if (nBits == 24 && v != kNoPixel)
                dGrey = ((v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF)) / 3.0;
            else if (v != kNoPixel)
                dGrey = levels[v & 0xFF];
            coverage.At(x, y) = static_cast<float>(1.0 - dGrey / 255.0);
        }
    }
    return true;
}

// The page turned counter-clockwise by dDeg about its middle (bilinear; paper comes in at
// the corners).
GreyImage Rotate(const GreyImage& page, double dDeg)
{
    GreyImage out;
    out.Resize(page.nWidth, page.nHeight);
    const double dRad = dDeg * 3.14159265358979323846 / 180.0;
    const double c = std::cos(dRad);
    const double s = std::sin(dRad);
    const double cx = 0.5 * (page.nWidth - 1);
    const double cy = 0.5 * (page.nHeight - 1);
    for (int y = 0; y < page.nHeight; ++y)
        for (int x = 0; x < page.nWidth; ++x)
        {
            // The source of each output pixel: the inverse turn.
            const double sx = cx + (x - cx) * c - (y - cy) * s;
            const double sy = cy + (x - cx) * s + (y - cy) * c;
            const int x0 = static_cast<int>(std::floor(sx));
            const int y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0;
            const double fy = sy - y0;
            auto at = [&](int xx, int yy) -> double {
                return xx < 0 || yy < 0 || xx >= page.nWidth || yy >= page.nHeight ? 0.0 : page.At(xx, yy);
            };
            const double v = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                             fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
            out.At(x, y) = static_cast<float>(v);
        }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string strIn;
    std::string strOut;
    std::uint64_t qwSeed = 1;
    int nBits = 8;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if ((a == "--seed" || a == "--bits") && i + 1 < argc)
        {
            const std::string s = argv[++i];
            char* pEnd = nullptr;
            const long n = std::strtol(s.c_str(), &pEnd, 10);
            if (s.empty() || *pEnd != '\0' || n < 0 || n > 2000000000)
            {
                std::fprintf(stderr, "glyra-scan: bad value for %s: %s\n", a.c_str(), s.c_str());
                return 2;
            }
            if (a == "--seed")
                qwSeed = static_cast<std::uint64_t>(n);
            else
                nBits = static_cast<int>(n);
        }
        else if (a.rfind("--", 0) != 0 && strIn.empty())
            strIn = a;
        else if (a.rfind("--", 0) != 0 && strOut.empty())
            strOut = a;
        else
        {
            PrintUsage();
            return 2;
        }
    }
    if (strIn.empty() || strOut.empty() || (nBits != 1 && nBits != 8 && nBits != 24))
    {
        PrintUsage();
        return 2;
    }
    GreyImage printed;
    if (!ReadCoverage(strIn, printed))
    {
        std::fprintf(stderr, "glyra-scan: %s is no 1-, 8- or 24-bit BMP of at most 2^26 pixels\n", strIn.c_str());
        return 1;
    }
    CRandom rng(CRandom::Seed(qwSeed, static_cast<std::uint64_t>(nBits)));
    // The page's skew as the page renderer draws it.
    const double dSkew = std::clamp(rng.Normal() * 0.5, -1.2, 1.2);
    printed = Rotate(printed, dSkew);
    double dPrinted = 0;
    for (float f : printed.vecPixels)
        dPrinted += f;
    ScanParams scan;
    PageBitmap bitmap;
    // A 1-bit setting that keeps under a quarter of the printed ink is drawn again, as
    // whoever scanned the page would set the scanner again.
    for (int nTry = 0; nTry < kMaxScanDraws; ++nTry)
    {
        scan = RandomScan(nBits, rng);
        GreyImage blurred = printed;
        BlurGrey(blurred, scan.dBlurSigma);
        ScanToBitmap(blurred, scan, rng, bitmap);
        if (nBits != 1)
            break;
        const auto nBlack = std::count(bitmap.vecPixels.begin(), bitmap.vecPixels.end(), 0);
        scan.dKeptInk = dPrinted > 0 ? static_cast<double>(nBlack) / dPrinted : 1.0;
        if (scan.dKeptInk >= kMinScanInk)
            break;
    }
    if (!WriteBmpFile(strOut, bitmap))
    {
        std::fprintf(stderr, "glyra-scan: cannot write %s\n", strOut.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %d bits, skew %.2f degrees\n", strOut.c_str(), bitmap.nWidth, bitmap.nHeight, nBits,
                dSkew);
    if (nBits == 1)
        std::printf("  scan: blur %.2f px, black from %.3f ink cover, noise %.3f, keeps %.2f of the ink\n",
                    scan.dBlurSigma, scan.dThreshold, scan.dNoise, scan.dKeptInk);
    else
        std::printf("  scan: blur %.2f px, paper %.0f, ink %.0f, tilt %.1f, noise %.1f\n", scan.dBlurSigma, scan.dPaper,
                    scan.dInk, scan.dTilt, scan.dNoise);
    return 0;
}
