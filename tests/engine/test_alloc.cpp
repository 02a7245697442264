// SPDX-License-Identifier: GPL-3.0-or-later
// A recognition allocates nothing on the heap.
#include "tests/engine/enginetest.h"
#include "tests/engine/modelbuilder.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement operators below pair new with free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
// Counts heap allocations across the whole program by replacing the global new operators and, with
// glibc, malloc, calloc and realloc. The test loads a model, then compares the counter before and
// after eight recognitions and expects no change. With glibc one new may count twice, once in the
// operator and once in malloc, so only zero against nonzero carries meaning. The counter is atomic
// because the replacements serve all threads.
std::atomic<long> g_nAllocations{0};
}

void* operator new(std::size_t n)
{
    ++g_nAllocations;
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    // Counts like the throwing form but hands a failed malloc back as null.
    ++g_nAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept
{
    return operator new(n, t);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

#if defined(__GLIBC__)
// C allocations too (stdio buffers, for one), through glibc's own entry points.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t n)
{
    ++g_nAllocations;
    // Calling malloc here would recurse without end; glibc's own entry point does the work.
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t a, std::size_t b)
{
    ++g_nAllocations;
    return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, std::size_t n)
{
    ++g_nAllocations;
    return __libc_realloc(p, n);
}
#endif

namespace {

TEST_F(EngineTest, RecognitionAllocatesNothing)
{
    std::vector<testmodel::Prototype> prototypes;
    for (int j = 0; j < 300; ++j)
        prototypes.push_back({static_cast<std::uint16_t>(0x4E00 + j),
                              static_cast<std::uint16_t>(1 + j % 3),
                              {static_cast<float>(j % 17), static_cast<float>(j % 5)}});
    std::vector<float> matrix(COcrEngine::kMatrixValues, 0.001f);
    testmodel::WriteModel(m_dir, matrix, prototypes);
    COcrEngine engine;
    ASSERT_EQ(engine.LoadModel(PathOf("matrix.dat").c_str(), PathOf("param.dat").c_str()), 1);
    const auto raster = RandomRaster(40, 37, 9);

    // Read after the model and raster are built, so their allocations stay out of the difference.
    const long nBefore = g_nAllocations.load();
    int nRecognized = 0;
    Candidate nearest[10];
    int nNearest = 0;
    for (int mask = 0; mask < 4; ++mask)
    {
        nRecognized += engine.Recognize(raster.data(), 40, 37, mask);
        nRecognized += engine.RecognizeNearest(raster.data(), 40, 37, mask, 10, nearest, &nNearest);
    }
    // Taken before the expectations, so that nothing they allocate is counted.
    const long nDuring = g_nAllocations.load() - nBefore;

    // Four masks with two calls each, every call returning 1, make 8; this shows that the
    // recognitions really ran.
    EXPECT_EQ(nRecognized, 8);
    EXPECT_EQ(nDuring, 0);
    // The counter does see allocations.
    auto* p = new std::vector<int>(3);
    // Without this check a counter that was never hooked in would also pass with 0.
    EXPECT_GT(g_nAllocations.load() - nBefore, nDuring);
    delete p;
}

} // namespace
