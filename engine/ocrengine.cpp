#include "engine/ocrengine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace
{

// Model files are little-endian whatever the host is.
std::uint32_t SwapBytes(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void FloatsFromLittleEndian(float* pValues, std::size_t nCount)
{
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < nCount; ++i) {
            std::uint32_t u;
            std::memcpy(&u, &pValues[i], 4);
            u = SwapBytes(u);
            std::memcpy(&pValues[i], &u, 4);
        }
    }
}

void PrototypesFromLittleEndian(PrototypeRecord* pRecords, std::size_t nCount)
{
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t j = 0; j < nCount; ++j) {
            pRecords[j].code = static_cast<std::uint16_t>((pRecords[j].code >> 8) | (pRecords[j].code << 8));
            pRecords[j].flags = static_cast<std::uint16_t>((pRecords[j].flags >> 8) | (pRecords[j].flags << 8));
            FloatsFromLittleEndian(pRecords[j].vector, kProjectedDims);
        }
    }
}

// Distances of every block of kRankBlock prototypes that holds a selected one. Each
// distance is summed in ascending dimension exactly as SquaredDistance does; the vector
// lanes are separate prototypes, so no sum is reordered.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void ComputeBlockDistances(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                           const float* pY, std::uint16_t wMask, float* pDistances)
{
    constexpr int kBlock = 16;
    for (int b = 0; b < nBlocks; ++b) {
        const int nFirst = b * kBlock;
        const int nLast = std::min(nFirst + kBlock, nPrototypes);
        bool bSelected = false;
        for (int j = nFirst; j < nLast; ++j)
            bSelected = bSelected || (pFlags[j] & wMask) != 0;
        if (!bSelected)
            continue;

        const float* pBlock = pBlocks + static_cast<std::size_t>(b) * kProjectedDims * kBlock;
        double acc[kBlock] = {};
        for (int k = 0; k < kProjectedDims; ++k) {
            const double yk = pY[k];
            const float* pDim = pBlock + k * kBlock;
            for (int l = 0; l < kBlock; ++l) {
                const double d = yk - static_cast<double>(pDim[l]);
                acc[l] = acc[l] + d * d;
            }
        }
        for (int l = 0; l < kBlock; ++l)
            pDistances[nFirst + l] = static_cast<float>(acc[l]);
    }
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

// Ascending distance, by a least-significant-digit radix sort over the keys: linear time
// for the thousands of candidates of every click. pScratch holds n records.
void SortByDistance(Candidate* pCandidates, Candidate* pScratch, std::int32_t n)
{
    std::uint32_t counts[4][256] = {};
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t key = SortKey(pCandidates[i].distance);
        for (int d = 0; d < 4; ++d)
            ++counts[d][(key >> (8 * d)) & 0xFF];
    }
    Candidate* pFrom = pCandidates;
    Candidate* pTo = pScratch;
    for (int d = 0; d < 4; ++d) {
        // A digit that all keys share moves nothing.
        if (n == 0 || counts[d][(SortKey(pFrom[0].distance) >> (8 * d)) & 0xFF] == static_cast<std::uint32_t>(n))
            continue;
        std::uint32_t offsets[256];
        std::uint32_t nSum = 0;
        for (int v = 0; v < 256; ++v) {
            offsets[v] = nSum;
            nSum += counts[d][v];
        }
        for (std::int32_t i = 0; i < n; ++i)
            pTo[offsets[(SortKey(pFrom[i].distance) >> (8 * d)) & 0xFF]++] = pFrom[i];
        std::swap(pFrom, pTo);
    }
    if (pFrom != pCandidates)
        std::memcpy(pCandidates, pFrom, static_cast<std::size_t>(n) * sizeof(Candidate));
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

COcrEngine::COcrEngine()
    : m_glyph{}, m_featureMask{}, m_matrix{}, m_prototypeCount(0), m_candidateCount(0),
      m_loaded(0), m_features{}
{
    InitFeatureMask();
}

COcrEngine::~COcrEngine() = default;

void COcrEngine::InitFeatureMask()
{
    std::fill(std::begin(m_featureMask), std::end(m_featureMask), 0);
    for (int i : kMaskedEntries)
        m_featureMask[i] = 1;
}

int COcrEngine::LoadModel(const char* pszMatrixPath, const char* pszParamPath)
{
    if (pszMatrixPath == nullptr || pszParamPath == nullptr)
        return 0;
    m_loaded = 0;

    {
        FilePtr matrixFile(std::fopen(pszMatrixPath, "rb"));
        if (!matrixFile)
            return 0;
        // One read of the whole matrix; bytes beyond it are ignored.
        if (std::fread(m_matrix, 1, kMatrixBytes, matrixFile.get()) != static_cast<std::size_t>(kMatrixBytes))
            return 0;
        FloatsFromLittleEndian(m_matrix, kMatrixValues);
    }

    FilePtr paramFile(std::fopen(pszParamPath, "rb"));
    if (!paramFile)
        return 0;

    // Counting pass: the prototype count is the number of whole records.
    PrototypeRecord scratch;
    std::int32_t n = 0;
    while (std::fread(&scratch, 1, sizeof scratch, paramFile.get()) == sizeof scratch) {
        if (std::ferror(paramFile.get()))
            return 0;
        // A count that no longer fits is not a model this engine can hold.
        if (n == std::numeric_limits<std::int32_t>::max())
            return 0;
        ++n;
    }

    const std::size_t nCount = static_cast<std::size_t>(n);
    const std::size_t nBlocks = (nCount + kRankBlock - 1) / kRankBlock;
    std::unique_ptr<PrototypeRecord[]> prototypes(new (std::nothrow) PrototypeRecord[nCount]);
    std::unique_ptr<Candidate[]> candidates(new (std::nothrow) Candidate[nCount]());
    std::unique_ptr<float[]> blocked(new (std::nothrow) float[nBlocks * kProjectedDims * kRankBlock]());
    std::unique_ptr<float[]> distances(new (std::nothrow) float[nBlocks * kRankBlock]());
    std::unique_ptr<std::uint16_t[]> flags(new (std::nothrow) std::uint16_t[nCount]);
    std::unique_ptr<Candidate[]> sortScratch(new (std::nothrow) Candidate[nCount]);
    std::unique_ptr<Candidate[]> entries(new (std::nothrow) Candidate[nCount]);
    if (!prototypes || !candidates || !blocked || !distances || !flags || !sortScratch || !entries)
        return 0;

    // One bulk read of the records counted above; fseek keeps a read error set.
    if (std::fseek(paramFile.get(), 0, SEEK_SET) != 0)
        return 0;
    if (std::fread(prototypes.get(), sizeof(PrototypeRecord), nCount, paramFile.get()) != nCount
        || std::ferror(paramFile.get()))
        return 0;
    paramFile.reset();
    PrototypesFromLittleEndian(prototypes.get(), nCount);

    // Regroup the vectors by dimension so that the distances of a block of prototypes
    // advance together, each still summed in ascending dimension.
    for (std::size_t j = 0; j < nCount; ++j) {
        flags[j] = prototypes[j].flags;
        entries[j] = Candidate{prototypes[j].code, prototypes[j].flags, 0.0f};
        float* pBlock = &blocked[(j / kRankBlock) * kProjectedDims * kRankBlock];
        for (int k = 0; k < kProjectedDims; ++k)
            pBlock[k * kRankBlock + j % kRankBlock] = prototypes[j].vector[k];
    }

    m_prototypes = std::move(prototypes);
    m_candidates = std::move(candidates);
    m_blockedVectors = std::move(blocked);
    m_distances = std::move(distances);
    m_flags = std::move(flags);
    m_entries = std::move(entries);
    m_sortScratch = std::move(sortScratch);
    m_prototypeCount = n;
    m_candidateCount = 0;
    m_loaded = 1;
    return 1;
}

int COcrEngine::Recognize(const std::uint8_t* pRaster, int nWidth, int nHeight, int nMask)
{
    if (!m_loaded)
        return 0;
    if (!Normalize(pRaster, nWidth, nHeight))
        return 0;
    ExtractFeatures();

    float y[kProjectedDims];
    Project(y);
    RankPrototypes(y, static_cast<std::uint16_t>(nMask));
    return 1;
}

const float* COcrEngine::ComputeFeatures(const std::uint8_t* pRaster, int nWidth, int nHeight)
{
    if (!NormalizeGlyph(pRaster, nWidth, nHeight))
        return nullptr;
    ExtractFeatures();
    return m_features;
}

const Candidate* COcrEngine::GetCandidates(int* pnCount) const
{
    if (pnCount != nullptr)
        *pnCount = m_candidateCount;
    return m_candidates.get();
}

void COcrEngine::Project(float* pY) const
{
    // Coordinates are independent: advance all 99 together, one active entry at a time.
    // Each coordinate keeps its own single-precision running sum, rounded after every term.
    for (int k = 0; k < kProjectedDims; ++k)
        pY[k] = 0.0f;
    int r = 0;
    for (int i = 0; i < kFeatureCount; ++i) {
        if (m_featureMask[i] != 0)
            continue;
        const double f = m_features[i];
        const float* pRow = &m_matrix[r * kProjectedDims];
        for (int k = 0; k < kProjectedDims; ++k)
            pY[k] = static_cast<float>(static_cast<double>(pRow[k]) * f + static_cast<double>(pY[k]));
        ++r;
    }
}

void COcrEngine::RankPrototypes(const float* pY, std::uint16_t wMask)
{
    const int nBlocks = (m_prototypeCount + kRankBlock - 1) / kRankBlock;
    ComputeBlockDistances(m_blockedVectors.get(), m_flags.get(), m_prototypeCount, nBlocks, pY, wMask,
                          m_distances.get());

    std::int32_t n = 0;
    for (std::int32_t j = 0; j < m_prototypeCount; ++j) {
        if ((m_flags[j] & wMask) == 0)
            continue;
        m_candidates[n] = m_entries[j];
        m_candidates[n].distance = m_distances[j];
        ++n;
    }
    m_candidateCount = n;
    SortByDistance(m_candidates.get(), m_sortScratch.get(), n);
}

double SquaredDistance(const float* a, const float* b)
{
    double sum = 0.0;
    for (int k = 0; k < kProjectedDims; ++k) {
        const double d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
        sum = sum + d * d;
    }
    return sum;
}

int CompareCandidates(const Candidate& x, const Candidate& y)
{
    if (x.distance < y.distance)
        return -1;
    if (x.distance > y.distance)
        return 1;
    return 0;
}
