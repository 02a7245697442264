// SPDX-License-Identifier: GPL-3.0-or-later
// Reading RTF: the speed of a typical document and of deep nesting, and the heap that
// nesting costs. The group stack grows only with the groups that set properties of their
// own, so a file of nothing but braces reads in a few kilobytes whatever its depth.

#include "framework/rtf/rtfcodec.h"

#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Heap taken through operator new (the reader's own containers; Qt's strings use malloc and
// are not counted): bytes live now, and the most since the last ResetPeak.
std::atomic<std::size_t> g_nLive{0};
std::atomic<std::size_t> g_nPeak{0};

// Every block carries its size in front, at the alignment new guarantees.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t nBytes)
{
    void* p = std::malloc(nBytes + kHeader);
    if (p == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = nBytes;
    const std::size_t nLive = g_nLive.fetch_add(nBytes) + nBytes;
    std::size_t nPeak = g_nPeak.load();
    while (nLive > nPeak && !g_nPeak.compare_exchange_weak(nPeak, nLive))
    {}
    return static_cast<char*>(p) + kHeader;
}

void Release(void* p) noexcept
{
    if (p == nullptr)
        return;
    void* pBlock = static_cast<char*>(p) - kHeader;
    g_nLive.fetch_sub(*static_cast<std::size_t*>(pBlock));
    std::free(pBlock);
}

void ResetPeak()
{
    g_nPeak.store(g_nLive.load());
}
} // namespace

void* operator new(std::size_t nBytes)
{
    return Allocate(nBytes);
}
void* operator new[](std::size_t nBytes)
{
    return Allocate(nBytes);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

namespace {
QByteArray Repeat(const char* psz, std::int64_t nTimes)
{
    return QByteArray(psz).repeated(static_cast<qsizetype>(nTimes));
}

// Reads data once per iteration; reports the input rate and the peak heap of one read.
void ReadEach(benchmark::State& state, const QByteArray& data)
{
    std::size_t nPeak = 0;
    for (auto _ : state)
    {
        QTextDocument doc;
        const std::size_t nBefore = g_nLive.load();
        ResetPeak();
        benchmark::DoNotOptimize(ReadRtf(data, &doc));
        nPeak = std::max(nPeak, g_nPeak.load() - nBefore);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.counters["file_kb"] = static_cast<double>(data.size()) / 1024.0;
    state.counters["peak_heap_kb"] = static_cast<double>(nPeak) / 1024.0;
}

// Braces only: no group sets a property.
void BM_ReadNestedGroups(benchmark::State& state)
{
    const std::int64_t nDepth = state.range(0);
    ReadEach(state, "{\\rtf1 x" + Repeat("{", nDepth) + "y" + Repeat("}", nDepth) + "z}");
}
BENCHMARK(BM_ReadNestedGroups)->Arg(1000)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// Every group sets bold: one level of state per group.
void BM_ReadNestedFormats(benchmark::State& state)
{
    const std::int64_t nDepth = state.range(0);
    ReadEach(state, "{\\rtf1 x" + Repeat("{\\b a", nDepth) + Repeat("}", nDepth) + "z}");
}
BENCHMARK(BM_ReadNestedFormats)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A document as the program writes it: 2000 paragraphs of Chinese and Latin runs.
void BM_ReadWrittenDocument(benchmark::State& state)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat chinese;
    chinese.setFontFamilies({QStringLiteral("SimSun")});
    chinese.setFontPointSize(12);
    QTextCharFormat latin;
    latin.setFontFamilies({QStringLiteral("Arial")});
    latin.setFontPointSize(10.5);
    latin.setFontWeight(QFont::Bold);
    for (int i = 0; i < 2000; ++i)
    {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("中文的识别程序，"), chinese);
        cursor.insertText(QStringLiteral(" Glyra "), latin);
        cursor.insertText(QStringLiteral("把扫描的页面变成文字。"), chinese);
    }
    ReadEach(state, WriteRtf(source));
}
BENCHMARK(BM_ReadWrittenDocument)->Unit(benchmark::kMillisecond);
} // namespace
