// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ranking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ranking {

// y = the active features times the matrix. The 99 coordinates are independent and advance
// together, one active entry at a time; each keeps its own single-precision running sum,
// the product and the addition done in double and the sum rounded after every term.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void ProjectFeatures(const float* pMatrix, const std::int32_t* pMask, const float* pFeatures, float* pY)
{
    for (int k = 0; k < kProjectedDims; ++k)
        pY[k] = 0.0f;
    int r = 0;
    for (int i = 0; i < COcrEngine::kFeatureCount; ++i)
    {
        if (pMask[i] != 0)
            continue;
        const double f = pFeatures[i];
        const float* pRow = pMatrix + r * kProjectedDims;
        for (int k = 0; k < kProjectedDims; ++k)
            pY[k] = static_cast<float>(static_cast<double>(pRow[k]) * f + static_cast<double>(pY[k]));
        ++r;
    }
}

// Distances of every block of 16 prototypes that holds a selected one. Each distance is
// summed in ascending dimension exactly as SquaredDistance does; the vector lanes are
// separate prototypes, so no sum is reordered.
namespace {
constexpr int kBlock = COcrEngine::kRankBlock;
constexpr int kPrefetchBlocks = 4;

bool BlockSelected(const std::uint16_t* pFlags, int nFirst, int nLast, std::uint16_t wMask)
{
    bool bSelected = false;
    for (int j = nFirst; j < nLast; ++j)
        bSelected = bSelected || (pFlags[j] & wMask) != 0;
    return bSelected;
}

// A float's bits turned into an unsigned key that orders like the float; every NaN goes
// last, so the order is one CompareCandidates accepts even for a damaged model.
std::uint32_t SortKey(float f)
{
    if (std::isnan(f))
        return 0xFFFFFFFFu;
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}
} // namespace

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void ComputeBlockDistancesPortable(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes,
                                   int nBlocks, const float* pY, std::uint16_t wMask, float* pDistances)
{
    for (int b = 0; b < nBlocks; ++b)
    {
        const int nFirst = b * kBlock;
        if (!BlockSelected(pFlags, nFirst, std::min(nFirst + kBlock, nPrototypes), wMask))
            continue;
        const float* pBlock = pBlocks + static_cast<std::size_t>(b) * kProjectedDims * kBlock;
        double acc[kBlock] = {};
        for (int k = 0; k < kProjectedDims; ++k)
        {
            const double yk = pY[k];
            const float* pDim = pBlock + k * kBlock;
            for (int l = 0; l < kBlock; ++l)
            {
                const double d = yk - static_cast<double>(pDim[l]);
                acc[l] = acc[l] + d * d;
            }
        }
        for (int l = 0; l < kBlock; ++l)
            pDistances[nFirst + l] = static_cast<float>(acc[l]);
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define GLYRA_HAVE_AVX512_DISTANCES 1
bool HasAvx512Distances()
{
    return __builtin_cpu_supports("avx512f");
}

#if !defined(__clang__)
// GCC 12's own conversion intrinsics trip its uninitialized-value warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The same sums, sixteen prototypes in two registers of eight doubles.
__attribute__((target("avx512f"))) void ComputeBlockDistancesAvx512(const float* pBlocks, const std::uint16_t* pFlags,
                                                                    int nPrototypes, int nBlocks, const float* pY,
                                                                    std::uint16_t wMask, float* pDistances)
{
    for (int b = 0; b < nBlocks; ++b)
    {
        const int nFirst = b * kBlock;
        if (!BlockSelected(pFlags, nFirst, std::min(nFirst + kBlock, nPrototypes), wMask))
            continue;
        const float* pBlock = pBlocks + static_cast<std::size_t>(b) * kProjectedDims * kBlock;
        __m512d accLow = _mm512_setzero_pd();
        __m512d accHigh = _mm512_setzero_pd();
        for (int k = 0; k < kProjectedDims; ++k)
        {
            const __m512d yk = _mm512_set1_pd(static_cast<double>(pY[k]));
            const float* pDim = pBlock + k * kBlock;
            // One cache line per dimension: fetch the same line of a block further on.
            _mm_prefetch(reinterpret_cast<const char*>(pDim + kPrefetchBlocks * kProjectedDims * kBlock), _MM_HINT_T0);
            const __m512d dLow = _mm512_sub_pd(yk, _mm512_cvtps_pd(_mm256_loadu_ps(pDim)));
            const __m512d dHigh = _mm512_sub_pd(yk, _mm512_cvtps_pd(_mm256_loadu_ps(pDim + 8)));
            accLow = _mm512_add_pd(accLow, _mm512_mul_pd(dLow, dLow));
            accHigh = _mm512_add_pd(accHigh, _mm512_mul_pd(dHigh, dHigh));
        }
        _mm256_storeu_ps(pDistances + nFirst, _mm512_cvtpd_ps(accLow));
        _mm256_storeu_ps(pDistances + nFirst + 8, _mm512_cvtpd_ps(accHigh));
    }
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
// The same sums with four doubles a register: the sixteen lanes in four registers, each
// prototype's float converted once and subtracted, squared and added in double.
__attribute__((target("avx2"))) void ComputeBlockDistancesAvx2(const float* pBlocks, const std::uint16_t* pFlags,
                                                               int nPrototypes, int nBlocks, const float* pY,
                                                               std::uint16_t wMask, float* pDistances)
{
    for (int b = 0; b < nBlocks; ++b)
    {
        const int nFirst = b * kBlock;
        if (!BlockSelected(pFlags, nFirst, std::min(nFirst + kBlock, nPrototypes), wMask))
            continue;
        const float* pBlock = pBlocks + static_cast<std::size_t>(b) * kProjectedDims * kBlock;
        __m256d acc0 = _mm256_setzero_pd();
        __m256d acc1 = _mm256_setzero_pd();
        __m256d acc2 = _mm256_setzero_pd();
        __m256d acc3 = _mm256_setzero_pd();
        for (int k = 0; k < kProjectedDims; ++k)
        {
            const __m256d yk = _mm256_set1_pd(static_cast<double>(pY[k]));
            const float* pDim = pBlock + k * kBlock;
            _mm_prefetch(reinterpret_cast<const char*>(pDim + kPrefetchBlocks * kProjectedDims * kBlock), _MM_HINT_T0);
            const __m256d d0 = _mm256_sub_pd(yk, _mm256_cvtps_pd(_mm_loadu_ps(pDim)));
            const __m256d d1 = _mm256_sub_pd(yk, _mm256_cvtps_pd(_mm_loadu_ps(pDim + 4)));
            const __m256d d2 = _mm256_sub_pd(yk, _mm256_cvtps_pd(_mm_loadu_ps(pDim + 8)));
            const __m256d d3 = _mm256_sub_pd(yk, _mm256_cvtps_pd(_mm_loadu_ps(pDim + 12)));
            acc0 = _mm256_add_pd(acc0, _mm256_mul_pd(d0, d0));
            acc1 = _mm256_add_pd(acc1, _mm256_mul_pd(d1, d1));
            acc2 = _mm256_add_pd(acc2, _mm256_mul_pd(d2, d2));
            acc3 = _mm256_add_pd(acc3, _mm256_mul_pd(d3, d3));
        }
        _mm_storeu_ps(pDistances + nFirst, _mm256_cvtpd_ps(acc0));
        _mm_storeu_ps(pDistances + nFirst + 4, _mm256_cvtpd_ps(acc1));
        _mm_storeu_ps(pDistances + nFirst + 8, _mm256_cvtpd_ps(acc2));
        _mm_storeu_ps(pDistances + nFirst + 12, _mm256_cvtpd_ps(acc3));
    }
}

bool HasAvx2Distances()
{
    return __builtin_cpu_supports("avx2");
}
#else
bool HasAvx512Distances()
{
    return false;
}

void ComputeBlockDistancesAvx512(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                                 const float* pY, std::uint16_t wMask, float* pDistances)
{
    ComputeBlockDistancesPortable(pBlocks, pFlags, nPrototypes, nBlocks, pY, wMask, pDistances);
}

bool HasAvx2Distances()
{
    return false;
}

void ComputeBlockDistancesAvx2(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                               const float* pY, std::uint16_t wMask, float* pDistances)
{
    ComputeBlockDistancesPortable(pBlocks, pFlags, nPrototypes, nBlocks, pY, wMask, pDistances);
}
#endif

void ComputeBlockDistances(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                           const float* pY, std::uint16_t wMask, float* pDistances)
{
#if defined(GLYRA_HAVE_AVX512_DISTANCES)
    if (HasAvx512Distances())
    {
        ComputeBlockDistancesAvx512(pBlocks, pFlags, nPrototypes, nBlocks, pY, wMask, pDistances);
        return;
    }
    if (HasAvx2Distances())
    {
        ComputeBlockDistancesAvx2(pBlocks, pFlags, nPrototypes, nBlocks, pY, wMask, pDistances);
        return;
    }
#endif
    ComputeBlockDistancesPortable(pBlocks, pFlags, nPrototypes, nBlocks, pY, wMask, pDistances);
}

std::int32_t RankByDistance(const float* pDistances, const Candidate* pEntries, const std::uint16_t* pFlags,
                            std::int32_t nPrototypes, std::uint16_t wMask, std::uint64_t* pScratch, Candidate* pOut)
{
    // Key-and-position words of the selected prototypes in file order; a word orders like
    // its distance, ties by file position.
    std::uint64_t* pWords = pScratch;
    std::uint64_t* pSorted = pScratch + nPrototypes;
    std::int32_t n = 0;
    std::uint32_t nMinKey = 0xFFFFFFFFu;
    std::uint32_t nMaxKey = 0;
    for (std::int32_t j = 0; j < nPrototypes; ++j)
    {
        if ((pFlags[j] & wMask) == 0)
            continue;
        const std::uint32_t key = SortKey(pDistances[j]);
        nMinKey = std::min(nMinKey, key);
        nMaxKey = std::max(nMaxKey, key);
        pWords[n++] = (static_cast<std::uint64_t>(key) << 32) | static_cast<std::uint32_t>(j);
    }
    if (n == 0)
        return 0;

    // A least-significant-digit radix sort on the key's offset from the smallest key,
    // with as many 11-bit digits as the span of the keys present needs: the distances of
    // one glyph spread over few binades, so two or three passes do.
    constexpr int kBits = 11;
    constexpr std::uint32_t kBuckets = 1u << kBits;
    const std::uint32_t nSpan = nMaxKey - nMinKey;
    std::uint64_t* pFrom = pWords;
    std::uint64_t* pTo = pSorted;
    for (int nShift = 0; nShift < 32 && (nSpan >> nShift) != 0; nShift += kBits)
    {
        std::uint32_t offsets[kBuckets] = {};
        for (std::int32_t i = 0; i < n; ++i)
            ++offsets[((static_cast<std::uint32_t>(pFrom[i] >> 32) - nMinKey) >> nShift) & (kBuckets - 1)];
        std::uint32_t nSum = 0;
        for (std::uint32_t v = 0; v < kBuckets; ++v)
        {
            const std::uint32_t nCount = offsets[v];
            offsets[v] = nSum;
            nSum += nCount;
        }
        for (std::int32_t i = 0; i < n; ++i)
            pTo[offsets[((static_cast<std::uint32_t>(pFrom[i] >> 32) - nMinKey) >> nShift) & (kBuckets - 1)]++] =
                pFrom[i];
        std::swap(pFrom, pTo);
    }
    pSorted = pFrom;

    for (std::int32_t i = 0; i < n; ++i)
    {
        const std::uint32_t j = static_cast<std::uint32_t>(pSorted[i]);
        pOut[i] = pEntries[j];
        pOut[i].distance = pDistances[j];
    }
    return n;
}

namespace {
constexpr std::int32_t kRun = 16;

// Whether a selected prototype of the run of kRun from pDistances comes as near as fLimit.
bool RunHasNear(const float* pDistances, const std::uint16_t* pFlags, std::uint16_t wMask, float fLimit)
{
    bool bNear = false;
    for (std::int32_t j = 0; j < kRun; ++j)
        bNear = bNear || ((pFlags[j] & wMask) != 0 && pDistances[j] <= fLimit);
    return bNear;
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) bool RunHasNearAvx2(const float* pDistances, const std::uint16_t* pFlags,
                                                    std::uint16_t wMask, float fLimit)
{
    const __m256i flags = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pFlags));
    const __m256i unselected = _mm256_cmpeq_epi16(_mm256_and_si256(flags, _mm256_set1_epi16(static_cast<short>(wMask))),
                                                  _mm256_setzero_si256());
    const __m256 limit = _mm256_set1_ps(fLimit);
    const __m256 nearLow = _mm256_cmp_ps(_mm256_loadu_ps(pDistances), limit, _CMP_LE_OQ);
    const __m256 nearHigh = _mm256_cmp_ps(_mm256_loadu_ps(pDistances + 8), limit, _CMP_LE_OQ);
    // Sixteen near-flags as sixteen 16-bit lanes, in the order of the flags.
    const __m256i nearWords =
        _mm256_permute4x64_epi64(_mm256_packs_epi32(_mm256_castps_si256(nearLow), _mm256_castps_si256(nearHigh)), 0xD8);
    return !_mm256_testz_si256(nearWords, _mm256_xor_si256(unselected, _mm256_set1_epi16(-1)));
}
#else
bool RunHasNearAvx2(const float* pDistances, const std::uint16_t* pFlags, std::uint16_t wMask, float fLimit)
{
    return RunHasNear(pDistances, pFlags, wMask, fLimit);
}
#endif
} // namespace

std::int32_t SelectNearest(const float* pDistances, const Candidate* pEntries, const std::uint16_t* pFlags,
                           std::int32_t nPrototypes, std::uint16_t wMask, int nTop, Candidate* pOut,
                           const std::int32_t* pFileIndex)
{
    // The key-and-file-place words of the best so far, ascending, with their distances. Once
    // there are nTop of them, almost every prototype is turned away by one comparison with the
    // last one's distance.
    std::uint64_t words[COcrEngine::kMaxNearest];
    float distances[COcrEngine::kMaxNearest];
    nTop = std::min(nTop, COcrEngine::kMaxNearest);
    if (nTop <= 0)
        return 0;
    int n = 0;
    bool bLimit = false; // the list is full and its last distance is a number
    float fLimit = 0.0f;
    const bool bAvx2 = HasAvx2Distances();
    for (std::int32_t nFirst = 0; nFirst < nPrototypes; nFirst += kRun)
    {
        const std::int32_t nEnd = std::min(nFirst + kRun, nPrototypes);
        // A run of which no selected prototype comes as near as the last one is passed over
        // with one look.
        if (bLimit && nEnd - nFirst == kRun &&
            !(bAvx2 ? RunHasNearAvx2(pDistances + nFirst, pFlags + nFirst, wMask, fLimit)
                    : RunHasNear(pDistances + nFirst, pFlags + nFirst, wMask, fLimit)))
            continue;
        for (std::int32_t j = nFirst; j < nEnd; ++j)
        {
            if ((pFlags[j] & wMask) == 0)
                continue;
            const float fDistance = pDistances[j];
            if (bLimit && !(fDistance <= fLimit))
                continue;
            const std::uint32_t nPlace = static_cast<std::uint32_t>(pFileIndex != nullptr ? pFileIndex[j] : j);
            const std::uint64_t w = (static_cast<std::uint64_t>(SortKey(fDistance)) << 32) | nPlace;
            const bool bFull = n == nTop;
            if (bFull && w >= words[n - 1])
                continue;
            int i = bFull ? n - 1 : n++;
            for (; i > 0 && words[i - 1] > w; --i)
            {
                words[i] = words[i - 1];
                distances[i] = distances[i - 1];
            }
            words[i] = w;
            distances[i] = fDistance;
            if (n == nTop)
            {
                fLimit = distances[n - 1];
                bLimit = !std::isnan(fLimit);
            }
        }
    }
    for (int i = 0; i < n; ++i)
    {
        pOut[i] = pEntries[static_cast<std::uint32_t>(words[i])];
        pOut[i].distance = distances[i];
    }
    return n;
}

namespace {
// The sums of nGlyphs glyphs against one block, eight lanes at a time: each prototype value
// is read once for all of them, and every sum runs in ascending dimension as for one glyph.
template <int G>
void SumBlockForGlyphs(const float* pBlock, const double* pYs, float* const* ppOut)
{
    for (int nHalf = 0; nHalf < kBlock; nHalf += 8)
    {
        double acc[G][8] = {};
        for (int k = 0; k < kProjectedDims; ++k)
        {
            const float* pDim = pBlock + k * kBlock + nHalf;
            double p[8];
            for (int l = 0; l < 8; ++l)
                p[l] = static_cast<double>(pDim[l]);
            for (int g = 0; g < G; ++g)
            {
                const double yk = pYs[g * kProjectedDims + k];
                for (int l = 0; l < 8; ++l)
                {
                    const double d = yk - p[l];
                    acc[g][l] = acc[g][l] + d * d;
                }
            }
        }
        for (int g = 0; g < G; ++g)
            for (int l = 0; l < 8; ++l)
                ppOut[g][nHalf + l] = static_cast<float>(acc[g][l]);
    }
}

template <int G>
void BlocksForGlyphs(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks, const double* pYs,
                     std::uint16_t wMask, float* const* ppDistances)
{
    for (int b = 0; b < nBlocks; ++b)
    {
        const int nFirst = b * kBlock;
        if (!BlockSelected(pFlags, nFirst, std::min(nFirst + kBlock, nPrototypes), wMask))
            continue;
        float* pOut[G];
        for (int g = 0; g < G; ++g)
            pOut[g] = ppDistances[g] + nFirst;
        SumBlockForGlyphs<G>(pBlocks + static_cast<std::size_t>(b) * kProjectedDims * kBlock, pYs, pOut);
    }
}
} // namespace

#if defined(__GNUC__) && defined(__x86_64__)
namespace {
// The same sums with four doubles a register: eight lanes in two registers per glyph, each
// prototype value converted once for all the glyphs.
template <int G>
__attribute__((target("avx2"))) void BlocksForGlyphsAvx2(const float* pBlocks, const std::uint16_t* pFlags,
                                                         int nPrototypes, int nBlocks, const double* pYs,
                                                         std::uint16_t wMask, float* const* ppDistances)
{
    for (int b = 0; b < nBlocks; ++b)
    {
        const int nFirst = b * kBlock;
        if (!BlockSelected(pFlags, nFirst, std::min(nFirst + kBlock, nPrototypes), wMask))
            continue;
        const float* pBlock = pBlocks + static_cast<std::size_t>(b) * kProjectedDims * kBlock;
        for (int nHalf = 0; nHalf < kBlock; nHalf += 8)
        {
            __m256d accLow[G];
            __m256d accHigh[G];
            for (int g = 0; g < G; ++g)
                accLow[g] = accHigh[g] = _mm256_setzero_pd();
            for (int k = 0; k < kProjectedDims; ++k)
            {
                const float* pDim = pBlock + k * kBlock + nHalf;
                const __m256d pLow = _mm256_cvtps_pd(_mm_loadu_ps(pDim));
                const __m256d pHigh = _mm256_cvtps_pd(_mm_loadu_ps(pDim + 4));
                for (int g = 0; g < G; ++g)
                {
                    const __m256d yk = _mm256_broadcast_sd(pYs + g * kProjectedDims + k);
                    const __m256d dLow = _mm256_sub_pd(yk, pLow);
                    const __m256d dHigh = _mm256_sub_pd(yk, pHigh);
                    accLow[g] = _mm256_add_pd(accLow[g], _mm256_mul_pd(dLow, dLow));
                    accHigh[g] = _mm256_add_pd(accHigh[g], _mm256_mul_pd(dHigh, dHigh));
                }
            }
            for (int g = 0; g < G; ++g)
            {
                _mm_storeu_ps(ppDistances[g] + nFirst + nHalf, _mm256_cvtpd_ps(accLow[g]));
                _mm_storeu_ps(ppDistances[g] + nFirst + nHalf + 4, _mm256_cvtpd_ps(accHigh[g]));
            }
        }
    }
}
} // namespace
#define GLYRA_HAVE_AVX2_GLYPHS 1
#endif

void ComputeBlockDistancesForGlyphs(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                                    const double* pYs, int nGlyphs, std::uint16_t wMask, float* const* ppDistances)
{
#if defined(GLYRA_HAVE_AVX2_GLYPHS)
    if (HasAvx2Distances())
    {
        switch (nGlyphs)
        {
        case 1: BlocksForGlyphsAvx2<1>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); return;
        case 2: BlocksForGlyphsAvx2<2>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); return;
        case 3: BlocksForGlyphsAvx2<3>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); return;
        case 4: BlocksForGlyphsAvx2<4>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); return;
        default: return;
        }
    }
#endif
    ComputeBlockDistancesForGlyphsPortable(pBlocks, pFlags, nPrototypes, nBlocks, pYs, nGlyphs, wMask, ppDistances);
}

void ComputeBlockDistancesForGlyphsPortable(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes,
                                            int nBlocks, const double* pYs, int nGlyphs, std::uint16_t wMask,
                                            float* const* ppDistances)
{
    switch (nGlyphs)
    {
    case 1: BlocksForGlyphs<1>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); break;
    case 2: BlocksForGlyphs<2>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); break;
    case 3: BlocksForGlyphs<3>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); break;
    case 4: BlocksForGlyphs<4>(pBlocks, pFlags, nPrototypes, nBlocks, pYs, wMask, ppDistances); break;
    default: break;
    }
}

} // namespace ranking
