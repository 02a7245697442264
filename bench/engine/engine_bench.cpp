// SPDX-License-Identifier: GPL-3.0-or-later
// Recognition speed: a 32 x 32 glyph against 15000 prototypes, the feature extraction
// alone, and loading that model. Run: build/bin/engine_bench
#include "engine/ocrengine.h"
#include "tests/engine/modelbuilder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

// Times three parts of the recognition engine with Google Benchmark. Recognition and model loading
// share one random model, written to disk the first time Model() is called, before either timed
// loop starts. The feature benchmark needs no model: it prepares an engine once and then repeats a
// single step through the forwarding class here.
class COcrEngineTestAccess
{
public:
    static void ExtractFeatures(COcrEngine& e) { e.ExtractFeatures(); }
};

namespace {

constexpr int kPrototypes = 15000;

// A model of random values in a folder of its own, which is also the current directory
// so that "temp.raw" lands there.
struct BenchModel
{
    BenchModel()
    {
        dir = std::filesystem::temp_directory_path() / "glyra-engine-bench";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        // The fixed seed makes runs of the same build work on the same values.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::vector<float> matrix(COcrEngine::kMatrixValues);
        for (float& v : matrix)
            v = value(rng) * 0.05f;
        std::vector<testmodel::Prototype> prototypes;
        for (int j = 0; j < kPrototypes; ++j)
        {
            // Codes run from 0x4E00 to 0x4E00 + 14999 = 0x8897, which fits 16 bits. The second
            // value cycles through 1, 2 and 3, so 5000 prototypes get each.
            testmodel::Prototype p{static_cast<std::uint16_t>(0x4E00 + j), static_cast<std::uint16_t>(1 + j % 3), {}};
            for (int k = 0; k < kProjectedDims; ++k)
                p.vector.push_back(value(rng) * 20.0f);
            prototypes.push_back(std::move(p));
        }
        testmodel::WriteModel(dir, matrix, prototypes);
        matrixPath = (dir / "matrix.dat").string();
        paramPath = (dir / "param.dat").string();
    }

    std::filesystem::path dir;
    std::string matrixPath, paramPath;
};

const BenchModel& Model()
{
    static const BenchModel s_model;
    return s_model;
}

// A 32 x 32 glyph with a few strokes, like a small printed character.
std::vector<std::uint8_t> Glyph32()
{
    std::vector<std::uint8_t> r(32 * 32, 0);
    for (int i = 2; i < 30; ++i)
    {
        // With i from 2 to 29, two pixels stay blank along every edge.
        r[8 * 32 + i] = r[9 * 32 + i] = 1;   // horizontal stroke
        r[i * 32 + 15] = r[i * 32 + 16] = 1; // vertical stroke
        r[i * 32 + i] = 1;                   // falling stroke
        r[i * 32 + (31 - i)] = 1;            // rising stroke
    }
    return r;
}

void BM_Recognize(benchmark::State& state)
{
    const BenchModel& m = Model();
    static COcrEngine s_engine;
    // The library may call this function several times, so the static engine is loaded only on the
    // first.
    if (!s_engine.IsLoaded() && !s_engine.LoadModel(m.matrixPath.c_str(), m.paramPath.c_str()))
    {
        state.SkipWithError("model did not load");
        return;
    }
    const auto glyph = Glyph32();
    for (auto _ : state)
        benchmark::DoNotOptimize(s_engine.Recognize(glyph.data(), 32, 32, 3));
    int n = 0;
    s_engine.GetCandidates(&n);
    state.counters["candidates"] = n;
}
BENCHMARK(BM_Recognize)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ExtractFeatures(benchmark::State& state)
{
    static COcrEngine s_engine;
    const auto glyph = Glyph32();
    // Runs once, outside the timing; each iteration then repeats only the extraction on what this
    // call left in the engine.
    s_engine.ComputeFeatures(glyph.data(), 32, 32);
    for (auto _ : state)
    {
        COcrEngineTestAccess::ExtractFeatures(s_engine);
        benchmark::DoNotOptimize(s_engine.GetFeatures()[0]);
    }
}
BENCHMARK(BM_ExtractFeatures)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadModel(benchmark::State& state)
{
    const BenchModel& m = Model();
    for (auto _ : state)
    {
        // A new engine for each iteration keeps every load a first load; its construction and
        // destruction are timed too.
        COcrEngine engine;
        benchmark::DoNotOptimize(engine.LoadModel(m.matrixPath.c_str(), m.paramPath.c_str()));
    }
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
