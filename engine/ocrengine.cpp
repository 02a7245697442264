/*
 * Loads a matrix and a prototype file, then recognizes glyphs by reducing a raster to a projected
 * feature vector and ranking the prototypes by their distance to it. Normalizing fills m_glyph,
 * feature extraction turns that into m_features, and projection reads those, so the three must run
 * in this order. Recognize ranks the prototypes in file order and keeps the list in the engine,
 * while the nearest calls use a second copy grouped by flags and write to the caller's arrays.
 * Both need m_loaded, which is set only once a model is complete. Each call overwrites the
 * engine's glyph, features and distance buffers.
 */
#include "engine/ocrengine.h"
#include "engine/ranking.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Model files are little-endian whatever the host is. (Only big-endian hosts call it.)
[[maybe_unused]] std::uint32_t SwapBytes(std::uint32_t v)
{
    // For example, 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Converts in place; on a little-endian host the body is empty and the values stay as read.
void FloatsFromLittleEndian(float* pValues, std::size_t nCount)
{
    if constexpr (std::endian::native == std::endian::big)
    {
        for (std::size_t i = 0; i < nCount; ++i)
        {
            std::uint32_t u;
            // The bytes are swapped as an integer, because a reversed pattern handled as a float
            // could be a NaN that the host alters.
            std::memcpy(&u, &pValues[i], 4);
            u = SwapBytes(u);
            std::memcpy(&pValues[i], &u, 4);
        }
    }
}

// Each field is swapped at its own width: two 16-bit numbers, then the floats of the vector.
void PrototypesFromLittleEndian(PrototypeRecord* pRecords, std::size_t nCount)
{
    if constexpr (std::endian::native == std::endian::big)
    {
        for (std::size_t j = 0; j < nCount; ++j)
        {
            pRecords[j].code = static_cast<std::uint16_t>((pRecords[j].code >> 8) | (pRecords[j].code << 8));
            pRecords[j].flags = static_cast<std::uint16_t>((pRecords[j].flags >> 8) | (pRecords[j].flags << 8));
            FloatsFromLittleEndian(pRecords[j].vector, kProjectedDims);
        }
    }
}

// Lets every early return in LoadModel close its file. unique_ptr does not call the deleter for a
// null pointer, so a failed fopen never reaches fclose.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

// A new engine holds no model: Recognize and the nearest calls return 0 until LoadModel or
// ShareModelOf succeeds.
COcrEngine::COcrEngine()
    : m_glyph{}, m_featureMask{}, m_matrix{}, m_prototypeCount(0), m_candidateCount(0), m_loaded(0), m_features{}
{
    InitFeatureMask();
}

// Blocked vectors and page prototypes shared with other engines live on until the last holder
// releases them.
COcrEngine::~COcrEngine() = default;

// The mask comes from a constant list and not from the model files, so ShareModelOf has no need to
// copy it.
void COcrEngine::InitFeatureMask()
{
    std::fill(std::begin(m_featureMask), std::end(m_featureMask), 0);
    for (int i : kMaskedEntries)
        m_featureMask[i] = 1;
}

// Returns 1 on success and 0 on failure. A null path is refused before anything changes, so an
// earlier model stays usable; any later failure leaves the engine unloaded. The new prototype
// arrays are built in locals and moved into the members at the end.
int COcrEngine::LoadModel(const char* pszMatrixPath, const char* pszParamPath)
{
    if (pszMatrixPath == nullptr || pszParamPath == nullptr)
        return 0;
    // The matrix is read straight over the old one, so a failure further down could pair it with
    // the old prototypes; the cleared flag keeps that pair from being used.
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
    // A short read ends the count, so an incomplete record at the end of the file is ignored.
    while (std::fread(&scratch, 1, sizeof scratch, paramFile.get()) == sizeof scratch)
    {
        if (std::ferror(paramFile.get()))
            return 0;
        // A count that no longer fits is not a model this engine can hold.
        if (n == std::numeric_limits<std::int32_t>::max())
            return 0;
        ++n;
    }

    const std::size_t nCount = static_cast<std::size_t>(n);
    // Rounds up to whole blocks: with blocks of 8, 17 prototypes would take 3.
    const std::size_t nBlocks = (nCount + kRankBlock - 1) / kRankBlock;
    std::unique_ptr<PrototypeRecord[]> prototypes(new (std::nothrow) PrototypeRecord[nCount]);
    // Zeroed, unlike its neighbours, because the unused lanes of the last block are never filled
    // below.
    std::unique_ptr<float[]> blocked(new (std::nothrow) float[nBlocks * kProjectedDims * kRankBlock]());
    std::unique_ptr<std::uint16_t[]> flags(new (std::nothrow) std::uint16_t[nCount]);
    std::unique_ptr<Candidate[]> entries(new (std::nothrow) Candidate[nCount]);
    if (!prototypes || !blocked || !flags || !entries)
        return 0;

    // One bulk read of the records counted above; fseek keeps a read error set.
    if (std::fseek(paramFile.get(), 0, SEEK_SET) != 0)
        return 0;
    // Comparing with the first count rejects a file that became shorter between the two passes.
    if (std::fread(prototypes.get(), sizeof(PrototypeRecord), nCount, paramFile.get()) != nCount ||
        std::ferror(paramFile.get()))
        return 0;
    paramFile.reset();
    PrototypesFromLittleEndian(prototypes.get(), nCount);

    // Regroup the vectors by dimension so that the distances of a block of prototypes
    // advance together, each still summed in ascending dimension.
    for (std::size_t j = 0; j < nCount; ++j)
    {
        flags[j] = prototypes[j].flags;
        entries[j] = Candidate{prototypes[j].code, prototypes[j].flags, 0.0f};
        // With blocks of 8, prototype 10 would go to block 1, lane 2, and its dimension k to
        // offset 8 k + 2 within that block.
        float* pBlock = &blocked[(j / kRankBlock) * kProjectedDims * kRankBlock];
        for (int k = 0; k < kProjectedDims; ++k)
            pBlock[k * kRankBlock + j % kRankBlock] = prototypes[j].vector[k];
    }

    // The grouped copy comes first because its padded slot count sizes the batch distance buffer.
    std::shared_ptr<const PagePrototypes> pagePrototypes = GroupPagePrototypes(prototypes.get(), nCount);
    if (!pagePrototypes || !AllocateWorkingStorage(nCount, static_cast<std::size_t>(pagePrototypes->nSlots)))
        return 0;

    m_prototypes = std::move(prototypes);
    m_blockedVectors = std::shared_ptr<const float[]>(std::move(blocked));
    m_pagePrototypes = std::move(pagePrototypes);
    m_flags = std::move(flags);
    m_entries = std::move(entries);
    m_prototypeCount = n;
    // Keeps GetCandidates from reporting a ranking made with the previous model.
    m_candidateCount = 0;
    m_loaded = 1;
    return 1;
}

// Builds the grouped copy as a counting sort: find the distinct flags, count each group, reserve
// whole blocks for it, then place the prototypes in file order. No block mixes two flag values
// unless the single-group fallback is taken. Returns null when memory runs out.
std::shared_ptr<const COcrEngine::PagePrototypes> COcrEngine::GroupPagePrototypes(const PrototypeRecord* pPrototypes,
                                                                                  std::size_t nCount)
{
    // The combinations of sets in the order they first come; too many of them (a damaged
    // file) would waste slots, and one group in file order serves as well.
    std::uint16_t groups[kMaxPageGroups];
    int nGroups = 0;
    bool bOneGroup = false;
    for (std::size_t j = 0; j < nCount && !bOneGroup; ++j)
        if (std::find(groups, groups + nGroups, pPrototypes[j].flags) == groups + nGroups)
        {
            // True when a new combination turns up with the table already full; the loop then
            // stops and the partial list is not used.
            bOneGroup = nGroups == kMaxPageGroups;
            if (!bOneGroup)
                groups[nGroups++] = pPrototypes[j].flags;
        }
    // An empty model also gets one group, which then has no slots.
    if (bOneGroup || nGroups == 0)
        nGroups = 1;
    // Outside the fallback the search cannot miss, since the loop above recorded the flags of
    // every prototype.
    const auto groupOf = [&](const PrototypeRecord& prototype) {
        return bOneGroup ? 0 : static_cast<int>(std::find(groups, groups + nGroups, prototype.flags) - groups);
    };
    std::size_t counts[kMaxPageGroups] = {};
    for (std::size_t j = 0; j < nCount; ++j)
        ++counts[groupOf(pPrototypes[j])];
    // With blocks of 8, groups of 10 and 3 would start at slots 0 and 16, and nSlots would be 24.
    std::size_t starts[kMaxPageGroups] = {};
    std::size_t nSlots = 0;
    for (int g = 0; g < nGroups; ++g)
    {
        starts[g] = nSlots;
        nSlots += (counts[g] + kRankBlock - 1) / kRankBlock * kRankBlock;
    }

    std::unique_ptr<PagePrototypes> page(new (std::nothrow) PagePrototypes);
    if (!page)
        return nullptr;
    // Padding slots keep zero vectors, flags and file index. Index 0 is also the first
    // prototype's, so the index alone does not mark a slot as padding.
    page->vectors.reset(new (std::nothrow) float[nSlots * kProjectedDims]());
    page->flags.reset(new (std::nothrow) std::uint16_t[nSlots]());
    page->fileIndex.reset(new (std::nothrow) std::int32_t[nSlots]());
    if (!page->vectors || !page->flags || !page->fileIndex)
        return nullptr;
    for (std::size_t j = 0; j < nCount; ++j)
    {
        // The group's start doubles as its next free slot, so after this loop starts no longer
        // holds the beginnings.
        const std::size_t nSlot = starts[groupOf(pPrototypes[j])]++;
        page->flags[nSlot] = pPrototypes[j].flags;
        page->fileIndex[nSlot] = static_cast<std::int32_t>(j);
        float* pBlock = &page->vectors[(nSlot / kRankBlock) * kProjectedDims * kRankBlock];
        for (int k = 0; k < kProjectedDims; ++k)
            pBlock[k * kRankBlock + nSlot % kRankBlock] = pPrototypes[j].vector[k];
    }
    page->nSlots = static_cast<std::int32_t>(nSlots);
    // Creating the shared_ptr allocates its control block and may throw; the exception becomes a
    // null result, which LoadModel reports as 0 like its other failures.
    try
    {
        return std::shared_ptr<const PagePrototypes>(std::move(page));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Allocates the buffers this engine writes while ranking. The members change only when all four
// allocations succeed, so a failure leaves the old buffers in place. The distances are rounded up
// to whole blocks, and the batch buffer has one row of nBatchSlots for each of kMaxBatch glyphs.
bool COcrEngine::AllocateWorkingStorage(std::size_t nCount, std::size_t nBatchSlots)
{
    const std::size_t nBlocks = (nCount + kRankBlock - 1) / kRankBlock;
    std::unique_ptr<Candidate[]> candidates(new (std::nothrow) Candidate[nCount]());
    std::unique_ptr<float[]> distances(new (std::nothrow) float[nBlocks * kRankBlock]());
    std::unique_ptr<std::uint64_t[]> sortScratch(new (std::nothrow) std::uint64_t[2 * nCount]);
    std::unique_ptr<float[]> batchDistances(new (std::nothrow) float[kMaxBatch * nBatchSlots]());
    if (!candidates || !distances || !sortScratch || !batchDistances)
        return false;
    m_candidates = std::move(candidates);
    m_distances = std::move(distances);
    m_sortScratch = std::move(sortScratch);
    m_batchDistances = std::move(batchDistances);
    return true;
}

// Writes kProjectedDims floats to pY. Returns false, with pY untouched, for a null, empty or blank
// raster. Going through Normalize means that each accepted glyph also writes the temporary raw
// file.
bool COcrEngine::NormalizeAndProject(const std::uint8_t* pRaster, int nWidth, int nHeight, float* pY)
{
    if (!Normalize(pRaster, nWidth, nHeight))
        return false;
    ExtractFeatures();
    Project(pY);
    return true;
}

// Takes over the model of a loaded engine without reading files. The blocked vectors and page
// prototypes are constant and shared by reference count; the matrix and the smaller arrays are
// copied, and the working storage is this engine's own. On failure this engine is left unloaded.
int COcrEngine::ShareModelOf(const COcrEngine& source)
{
    // Must come before the flag is cleared, or sharing with itself would drop the engine's own
    // model.
    if (&source == this)
        return m_loaded;
    m_loaded = 0;
    if (!source.m_loaded)
        return 0;
    const std::size_t nCount = static_cast<std::size_t>(source.m_prototypeCount);
    std::unique_ptr<PrototypeRecord[]> prototypes(new (std::nothrow) PrototypeRecord[nCount]);
    std::unique_ptr<std::uint16_t[]> flags(new (std::nothrow) std::uint16_t[nCount]);
    std::unique_ptr<Candidate[]> entries(new (std::nothrow) Candidate[nCount]);
    if (!prototypes || !flags || !entries ||
        !AllocateWorkingStorage(nCount, static_cast<std::size_t>(source.m_pagePrototypes->nSlots)))
        return 0;
    std::copy(source.m_prototypes.get(), source.m_prototypes.get() + nCount, prototypes.get());
    std::copy(source.m_flags.get(), source.m_flags.get() + nCount, flags.get());
    std::copy(source.m_entries.get(), source.m_entries.get() + nCount, entries.get());
    std::copy(std::begin(source.m_matrix), std::end(source.m_matrix), std::begin(m_matrix));

    m_prototypes = std::move(prototypes);
    m_blockedVectors = source.m_blockedVectors;
    m_pagePrototypes = source.m_pagePrototypes;
    m_flags = std::move(flags);
    m_entries = std::move(entries);
    m_prototypeCount = source.m_prototypeCount;
    m_candidateCount = 0;
    m_loaded = 1;
    return 1;
}

// Ranks the prototypes and leaves the list for GetCandidates. Returns 0 without a model or without
// ink, and the previous list then stays as it was. Only the low 16 bits of nMask count: 0x10001
// acts as 1.
int COcrEngine::Recognize(const std::uint8_t* pRaster, int nWidth, int nHeight, int nMask)
{
    float y[kProjectedDims];
    if (!m_loaded || !NormalizeAndProject(pRaster, nWidth, nHeight, y))
        return 0;
    RankPrototypes(y, static_cast<std::uint16_t>(nMask));
    return 1;
}

// Runs a batch of one and leaves the list behind GetCandidates alone. *pnCount is written only on
// success.
int COcrEngine::RecognizeNearest(const std::uint8_t* pRaster, int nWidth, int nHeight, int nMask, int nTop,
                                 Candidate* pTop, int* pnCount)
{
    if (pTop == nullptr || pnCount == nullptr)
        return 0;
    NearestRequest request;
    request.pRaster = pRaster;
    request.nWidth = nWidth;
    request.nHeight = nHeight;
    request.pTop = pTop;
    // The batch returns 1 even when its glyph was skipped, so nRanked must be tested as well.
    if (RecognizeNearestBatch(&request, 1, nMask, nTop) == 0 || request.nRanked == 0)
        return 0;
    *pnCount = request.nCount;
    return 1;
}

// Works in rounds of up to kMaxBatch requests; with rounds of 8, 20 requests would be split 8, 8
// and 4. A result of 1 only means that a model was loaded: each request's nRanked tells whether
// its glyph was ranked. Without a model the requests are left untouched.
int COcrEngine::RecognizeNearestBatch(NearestRequest* pRequests, int nRequests, int nMask, int nTop)
{
    if (!m_loaded)
        return 0;
    const std::uint16_t wMask = static_cast<std::uint16_t>(nMask);
    const PagePrototypes& page = *m_pagePrototypes;
    // Divides without remainder, as GroupPagePrototypes pads every group to whole blocks.
    const int nBlocks = page.nSlots / kRankBlock;
    const std::size_t nRow = static_cast<std::size_t>(page.nSlots);
    for (int nFirst = 0; nFirst < nRequests; nFirst += kMaxBatch)
    {
        // The glyphs of this round that normalize, each with its projection.
        double ys[kMaxBatch * kProjectedDims];
        // Skipped requests leave no gap in ys, so this leads from a row back to its request: if
        // the second of three fails, row 1 belongs to the third.
        NearestRequest* pRanked[kMaxBatch];
        int nGlyphs = 0;
        for (int i = nFirst; i < std::min(nFirst + kMaxBatch, nRequests); ++i)
        {
            NearestRequest& request = pRequests[i];
            // Cleared before the checks, so that a skipped request does not keep results from an
            // earlier call.
            request.nCount = 0;
            request.nRanked = 0;
            float y[kProjectedDims];
            if (request.pTop == nullptr || !NormalizeAndProject(request.pRaster, request.nWidth, request.nHeight, y))
                continue;
            // Copied out now because the next glyph reuses y, m_glyph and m_features.
            for (int k = 0; k < kProjectedDims; ++k)
                ys[nGlyphs * kProjectedDims + k] = static_cast<double>(y[k]);
            pRanked[nGlyphs++] = &request;
        }
        if (nGlyphs == 0)
            continue;
        // One row of nSlots distances per glyph; AllocateWorkingStorage reserved kMaxBatch of
        // them.
        float* pRows[kMaxBatch];
        for (int g = 0; g < nGlyphs; ++g)
            pRows[g] = m_batchDistances.get() + static_cast<std::size_t>(g) * nRow;
        ranking::ComputeBlockDistancesForGlyphs(page.vectors.get(), page.flags.get(), page.nSlots, nBlocks, ys, nGlyphs,
                                                wMask, pRows);
        for (int g = 0; g < nGlyphs; ++g)
        {
            // Distances and page flags are in slot order but m_entries is in file order; fileIndex
            // links the two.
            pRanked[g]->nCount = ranking::SelectNearest(pRows[g], m_entries.get(), page.flags.get(), page.nSlots, wMask,
                                                        nTop, pRanked[g]->pTop, page.fileIndex.get());
            // Set whatever the count, so a ranked glyph with no candidates differs from a skipped
            // one.
            pRanked[g]->nRanked = 1;
        }
    }
    return 1;
}

// Needs no model and, by calling NormalizeGlyph directly, writes no temporary file. The result
// points into the engine and is overwritten by the next glyph; it is null when the raster is
// invalid or blank.
const float* COcrEngine::ComputeFeatures(const std::uint8_t* pRaster, int nWidth, int nHeight)
{
    if (!NormalizeGlyph(pRaster, nWidth, nHeight))
        return nullptr;
    ExtractFeatures();
    return m_features;
}

// The list belongs to the engine: the next Recognize overwrites it, and loading or sharing a model
// replaces its storage. pnCount may be null.
const Candidate* COcrEngine::GetCandidates(int* pnCount) const
{
    if (pnCount != nullptr)
        *pnCount = m_candidateCount;
    return m_candidates.get();
}

// Uses whatever m_features holds, so ExtractFeatures must have run for the current glyph.
void COcrEngine::Project(float* pY) const
{
    ranking::ProjectFeatures(m_matrix, m_featureMask, m_features, pY);
}

// Uses the file-order copy, where distances, flags and entries share one index, so no fileIndex is
// needed. The distances must be complete before the ranking reads them.
void COcrEngine::RankPrototypes(const float* pY, std::uint16_t wMask)
{
    const int nBlocks = (m_prototypeCount + kRankBlock - 1) / kRankBlock;
    ranking::ComputeBlockDistances(m_blockedVectors.get(), m_flags.get(), m_prototypeCount, nBlocks, pY, wMask,
                                   m_distances.get());
    m_candidateCount = ranking::RankByDistance(m_distances.get(), m_entries.get(), m_flags.get(), m_prototypeCount,
                                               wMask, m_sortScratch.get(), m_candidates.get());
}

// Returns the sum without a square root, which would not change the order: differences of 3 and 4
// give 25.
double SquaredDistance(const float* a, const float* b)
{
    double sum = 0.0;
    for (int k = 0; k < kProjectedDims; ++k)
    {
        // Both values are widened before the subtraction, so the difference is not rounded to
        // float. The ascending order of the sum matters too, since another order can round
        // differently.
        const double d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
        sum = sum + d * d;
    }
    return sum;
}

// Three-way order by distance alone. Equal distances give 0, as does a NaN on either side, so the
// caller settles ties.
int CompareCandidates(const Candidate& x, const Candidate& y)
{
    if (x.distance < y.distance)
        return -1;
    if (x.distance > y.distance)
        return 1;
    return 0;
}
