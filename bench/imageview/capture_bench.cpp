// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a scanned page and capturing squares from it: the work between a click and the
// engine, and the work of Load Image.

#include "imageview/capture.h"

#include "image/dib.h"
#include "image/greylevels.h"
#include "tests/image/bmpbuilder.h"

#include <benchmark/benchmark.h>

namespace {

// An A4 page at 200 dpi (1654 x 2339) with a pattern of dark strokes on light paper.
CBmpBuilder Page(std::uint16_t nBitCount)
{
    CBmpBuilder page(1654, 2339, nBitCount);
    if (nBitCount == 1)
        page.Colors({0, 0xFFFFFF});
    else if (nBitCount == 8)
        page.Colors(GreyRamp());
    for (int y = 0; y < 2339; ++y)
        for (int x = 0; x < 1654; ++x)
        {
            const bool bInk = (x % 37 < 3) || (y % 41 < 2);
            const std::uint32_t nValue = nBitCount == 1   ? (bInk ? 0 : 1)
                                         : nBitCount == 8 ? (bInk ? 30 : 230)
                                                          : (bInk ? 0x202020 : 0xE0E0E0);
            page.Pixel(x, y, nValue);
        }
    return page;
}

void BM_ReadPage(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = Page(static_cast<std::uint16_t>(state.range(0))).File();
    CDib dib;
    for (auto _ : state)
    {
        CMemoryDibStream stream(file.data(), file.size());
        benchmark::DoNotOptimize(dib.Read(stream));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadPage)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_CaptureSquare(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = Page(static_cast<std::uint16_t>(state.range(0))).File();
    CDib dib;
    CMemoryDibStream stream(file.data(), file.size());
    dib.Read(stream);
    GreyLevels levels{};
    ComputeGreyLevels(dib, levels, false);
    GlyphRaster raster;
    const int nSide = static_cast<int>(state.range(1));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CaptureGlyph(dib, levels, 500, 700, nSide, raster));
        benchmark::DoNotOptimize(raster.pixels.data());
    }
}
BENCHMARK(BM_CaptureSquare)->ArgsProduct({{1, 8, 24}, {32, 128}});

} // namespace

BENCHMARK_MAIN();
