// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole page: the layout alone, and the layout with the recognition of every cell
// through the engine, on the sample pages and the shipped model. Every recognition writes
// temp.raw to the current folder: run it from a scratch folder (a memory file system).

#include "reading/layout.h"

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "reading/charshares.h"
#include "reading/pagecontext.h"
#include "reading/pagereading.h"
#include "reading/wordmodel.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kPages[] = {"page-simplified-8bit.bmp", "page-simplified-1bit.bmp", "page-traditional-24bit.bmp",
                              "page-traditional-1bit.bmp"};

struct CPage
{
    explicit CPage(const char* pszName)
    {
        std::ifstream file(std::string(GLYRA_SAMPLES_DIR) + "/" + pszName, std::ios::binary);
        bLoaded = dib.Read(file);
        ComputeGreyLevels(dib, greyLevels, true);
        ComputeGreyLevels(dib, greyLevels, false);
    }

    CDib dib;
    GreyLevels greyLevels{};
    bool bLoaded = false;
};

void BM_LayoutPage(benchmark::State& state)
{
    CPage page(kPages[state.range(0)]);
    if (!page.bLoaded)
    {
        state.SkipWithError("sample page missing");
        return;
    }
    PageLayout layout;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindPageLayout(page.dib, page.greyLevels, nullptr, {}, layout));
        benchmark::DoNotOptimize(layout.cells.data());
    }
    state.SetLabel(kPages[state.range(0)]);
    state.counters["cells"] = static_cast<double>(layout.cells.size());
}
BENCHMARK(BM_LayoutPage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One engine and one page per thread, as glyra-ocr --jobs runs them; cells/s is the sum over
// the threads.
void BM_ReadPage(benchmark::State& state)
{
    CPage page(kPages[state.range(0)]);
    COcrEngine engine;
    const std::string strMatrix = std::string(GLYRA_MODEL_DIR) + "/matrix.dat";
    const std::string strParam = std::string(GLYRA_MODEL_DIR) + "/param.dat";
    if (!page.bLoaded || !engine.LoadModel(strMatrix.c_str(), strParam.c_str()))
    {
        state.SkipWithError("sample page or model missing");
        return;
    }
    // As the program reads pages: preferring common hanzi and words where the model has their
    // frequencies.
    CharacterShares shares;
    shares.Load(std::string(GLYRA_MODEL_DIR) + "/" + kFrequencyFileName);
    WordModel words;
    words.Load(std::string(GLYRA_MODEL_DIR) + "/" + kWordFileName);
    PageLayout layout;
    std::vector<CellReading> readings;
    std::int64_t nCells = 0;
    for (auto _ : state)
    {
        FindPageLayout(page.dib, page.greyLevels, nullptr, {}, layout);
        ReadCells(engine, page.dib, page.greyLevels, layout, kCharsetSimplified | kCharsetTraditional, readings,
                  kAllPageRules, &shares, nullptr, &words);
        benchmark::DoNotOptimize(readings.data());
        nCells += static_cast<std::int64_t>(layout.cells.size());
    }
    state.SetLabel(kPages[state.range(0)]);
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(nCells), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadPage)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->ThreadRange(1, 8);

} // namespace

BENCHMARK_MAIN();
