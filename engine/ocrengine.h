// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recognition engine: the trained model, the working storage for one glyph and the
// ranked result of the last recognition. Standard library only; never throws.

#include <cstdint>
#include <memory>
#include <string>

// One ranked result, exactly 8 bytes.
struct Candidate
{
    std::uint16_t code;  // UTF-16 code unit of the character; 0 marks an empty slot
    std::uint16_t flags; // charset flags copied whole from the prototype
    float distance;      // squared Euclidean distance, rounded to single precision
};
static_assert(sizeof(Candidate) == 8, "Candidate is an 8-byte record");

// Number of projected dimensions of the model.
inline constexpr int kProjectedDims = 99;

// One prototype as stored in "param.dat": 400 bytes, little-endian, no padding.
struct PrototypeRecord
{
    std::uint16_t code;           // UTF-16 code unit
    std::uint16_t flags;          // bit 0 simplified set, bit 1 traditional set
    float vector[kProjectedDims]; // position in the projected space
};
static_assert(sizeof(PrototypeRecord) == 400, "PrototypeRecord is a 400-byte record");

// Charset mask bits, tested against a prototype's flags.
inline constexpr std::uint16_t kCharsetSimplified = 1;
inline constexpr std::uint16_t kCharsetTraditional = 2;

// What made COcrEngine::LoadModel fail, for the message that reports it.
enum class ModelFault
{
    None,
    NoMatrixFile,     // the matrix file cannot be opened
    UnreadableMatrix, // reading the matrix file failed
    ShortMatrix,      // fewer bytes than the matrix needs (nValue: the bytes there are)
    MatrixValue,      // value nIndex of the matrix is not a finite number
    NoParamFile,      // the prototype file cannot be opened
    UnreadableParam,  // reading the prototype file failed
    NoPrototypes,     // the prototype file holds no whole record
    CutRecord,        // the file ends inside record nIndex (nValue: the bytes of it there are)
    PrototypeCode,    // the code of record nIndex (nValue) is no character
    PrototypeValue,   // value nValue of the vector of record nIndex is not a finite number
    NoteCountDiffers, // the model note gives nValue prototypes, the file holds nIndex
    NoteCountUnread,  // the note's line nIndex gives no count of prototypes
    TooManyPrototypes,
    OutOfMemory,
};

struct ModelLoadFault
{
    ModelFault kind = ModelFault::None;
    std::string strFile;       // the file at fault, as its path was given
    std::int64_t nIndex = -1;  // value, record or line number, from 0 (lines from 1)
    std::int64_t nOffset = -1; // where in the file, in bytes
    std::int64_t nValue = 0;
};

// One line for the user: the file, the fault and where it lies.
std::string ModelFaultText(const ModelLoadFault& fault);

// Whether a prototype's code can stand for a character: not a control character, not half of
// a surrogate pair, not a noncharacter (the code of an empty candidate slot, 0, included).
bool IsCharacterCode(std::uint16_t wCode);

class COcrEngine
{
public:
    static constexpr int kGlyphSide = 64;
    static constexpr int kGlyphBytes = kGlyphSide * kGlyphSide;
    static constexpr int kFeatureCount = 404;
    static constexpr int kMaskedCount = 15;
    // The ranking computes the distances of this many prototypes side by side.
    static constexpr int kRankBlock = 16;
    static constexpr int kActiveFeatureCount = kFeatureCount - kMaskedCount;   // 389
    static constexpr int kMatrixValues = kActiveFeatureCount * kProjectedDims; // 38511
    static constexpr long kMatrixBytes = 4L * kMatrixValues;                   // 154044
    // Feature entries that are computed but take no part in the projection, ascending.
    static constexpr int kMaskedEntries[kMaskedCount] = {76,  130, 131, 286, 287, 300, 301, 302,
                                                         340, 344, 348, 349, 350, 351, 352};

    COcrEngine();
    ~COcrEngine();
    COcrEngine(const COcrEngine&) = delete;
    COcrEngine& operator=(const COcrEngine&) = delete;

    // Loads "matrix.dat" (first path) and "param.dat" (second path). Returns nonzero on
    // success, 0 on failure, which leaves the engine unloaded and GetLoadFault telling the
    // first fault found: a missing or short matrix file, a value that is not a finite number,
    // a missing or unreadable prototype file, one without a whole record or ending inside a
    // record, a prototype code that is no character, memory running out. pszNotePath, when
    // given, names the trainer's "model.txt": when that file is there and says
    // "Prototypes: N", the prototype file must hold exactly N records (one cut at a record
    // boundary shows no other sign). Meant to be called once.
    int LoadModel(const char* pszMatrixPath, const char* pszParamPath, const char* pszNotePath = nullptr);
    // Why the last LoadModel failed; kind None after a success.
    const ModelLoadFault& GetLoadFault() const { return m_loadFault; }

    // Normalizes the raster (width x height bytes, row-major, top row first, nonzero = ink),
    // writes "temp.raw" to the current directory, extracts the features, projects them and
    // ranks the prototypes whose flags meet the low 16 bits of nMask, nearest first.
    // Returns nonzero when a ranking was produced (possibly empty), 0 when the engine is not
    // loaded or the raster was rejected; then the previous ranking stays. Allocates nothing.
    int Recognize(const std::uint8_t* pRaster, int nWidth, int nHeight, int nMask);

    // Stores the number of ranked candidates through pnCount and returns the candidate
    // array (m_prototypeCount slots, owned by the engine, valid for its life; null before
    // loading). The first *pnCount slots are the ranking; later slots are leftovers.
    const Candidate* GetCandidates(int* pnCount) const;

    // For reading a whole page, where ten candidates a character are all that is kept: like
    // Recognize (temp.raw included), but only the nTop nearest prototypes (at most
    // kMaxNearest) are ranked, into pTop, with their count through pnCount: the same candidates
    // in the same order as the first nTop slots of Recognize's ranking, found without sorting
    // them all. The ranking GetCandidates gives stays as it was. Returns nonzero when ranked, 0
    // when the engine is not loaded or the raster was rejected. Allocates nothing.
    static constexpr int kMaxNearest = 64;
    int RecognizeNearest(const std::uint8_t* pRaster, int nWidth, int nHeight, int nMask, int nTop, Candidate* pTop,
                         int* pnCount);

    // Several rasters of a page at once: the same as RecognizeNearest on each request in turn
    // (temp.raw is written for each, so it ends with the last one's glyph), but each prototype
    // is read from memory once for up to kMaxBatch glyphs. A request's nRanked is nonzero when
    // it was ranked (nCount candidates in pTop, which has room for nTop), 0 when its raster was
    // rejected. Returns 0 when the engine is not loaded, else nonzero. Allocates nothing.
    static constexpr int kMaxBatch = 4;
    struct NearestRequest
    {
        const std::uint8_t* pRaster = nullptr;
        int nWidth = 0;
        int nHeight = 0;
        Candidate* pTop = nullptr;
        int nCount = 0;
        int nRanked = 0;
    };
    int RecognizeNearestBatch(NearestRequest* pRequests, int nRequests, int nMask, int nTop);

    // Takes the model another engine loaded, for reading pages side by side: the prototype
    // vectors that every ranking streams are shared, so that they stay in the processor's cache
    // once for all engines, and each engine keeps its own working storage. Returns nonzero on
    // success, 0 when the source holds no model or memory runs out (then this engine is left
    // unloaded). The source may be destroyed afterwards.
    int ShareModelOf(const COcrEngine& source);

    // Sets the fixed feature mask: every entry active but the 15 of kMaskedEntries.
    void InitFeatureMask();

    // For the trainer and the tests: normalizes the raster without writing "temp.raw" and
    // extracts the 404 features. Returns the feature vector (valid until the next call), or
    // null when the raster is rejected. Needs no model.
    const float* ComputeFeatures(const std::uint8_t* pRaster, int nWidth, int nHeight);

    // The normalized glyph of the last successful normalization (64 x 64, row-major).
    const std::uint8_t* GetGlyph() const { return m_glyph; }
    const float* GetFeatures() const { return m_features; }
    const std::int32_t* GetFeatureMask() const { return m_featureMask; }
    int GetPrototypeCount() const { return m_prototypeCount; }
    const PrototypeRecord* GetPrototypes() const { return m_prototypes.get(); }
    bool IsLoaded() const { return m_loaded != 0; }

private:
    friend class COcrEngineTestAccess;

    int Normalize(const std::uint8_t* pRaster, int nWidth, int nHeight);
    bool NormalizeGlyph(const std::uint8_t* pRaster, int nWidth, int nHeight);
    void WriteTempRaw() const;

    void ExtractFeatures();
    void ComputeStrokeFeatures();
    void ComputeProjections();
    void CountRuns();
    void ComputePeripheralDepths();
    void CountBandRuns();
    void ComputeDirectionFeatures();
    void ComputeScanHistograms();

    void Project(float* pY) const;
    // The working storage of the ranking, made once so that a recognition allocates nothing;
    // false (members unchanged) when memory runs out.
    // nBatchSlots: the slots of one batch row, those of the page prototypes.
    bool AllocateWorkingStorage(std::size_t nCount, std::size_t nBatchSlots);
    // Normalize (temp.raw included), ExtractFeatures and Project; false for a rejected raster.
    bool NormalizeAndProject(const std::uint8_t* pRaster, int nWidth, int nHeight, float* pY);
    void RankPrototypes(const float* pY, std::uint16_t wMask);

    std::uint8_t m_glyph[kGlyphBytes];
    std::int32_t m_featureMask[kFeatureCount];
    float m_matrix[kMatrixValues];
    std::int32_t m_prototypeCount;
    std::int32_t m_candidateCount;
    std::unique_ptr<PrototypeRecord[]> m_prototypes;
    std::unique_ptr<Candidate[]> m_candidates; // declared after the prototypes: released first
    std::int32_t m_loaded;
    float m_features[kFeatureCount];

    // Ranking scratch made at load time so that a recognition allocates nothing:
    // the prototype vectors regrouped by dimension in blocks, and one distance per prototype.
    std::shared_ptr<const float[]> m_blockedVectors; // [block][dimension][kRankBlock], shared by ShareModelOf
    std::unique_ptr<float[]> m_distances;            // one per prototype, file order
    std::unique_ptr<std::uint16_t[]> m_flags;        // the prototypes' flags, file order
    std::unique_ptr<Candidate[]> m_entries;          // code and flags of each prototype, file order
    std::unique_ptr<std::uint64_t[]> m_sortScratch;  // the radix sort's two buffers
    std::unique_ptr<float[]> m_batchDistances;       // kMaxBatch rows of one distance per page slot

public:
    // The prototypes again for pages read at once: in blocks that each hold the prototypes of
    // one combination of sets (in file order within it), so that a mask passes over the blocks
    // of the other set instead of ranking blocks where one prototype in sixteen is its own.
    struct PagePrototypes
    {
        std::unique_ptr<float[]> vectors;          // [block][dimension][kRankBlock]
        std::unique_ptr<std::uint16_t[]> flags;    // per slot; 0 where a group's last block is not full
        std::unique_ptr<std::int32_t[]> fileIndex; // per slot, the prototype's place in the file
        std::int32_t nSlots = 0;                   // a multiple of kRankBlock
    };

private:
    // Null when allocation fails; more than kMaxPageGroups combinations make one group.
    static std::shared_ptr<const PagePrototypes> GroupPagePrototypes(const PrototypeRecord* pPrototypes,
                                                                     std::size_t nCount);
    static constexpr int kMaxPageGroups = 8;
    std::shared_ptr<const PagePrototypes> m_pagePrototypes; // shared by ShareModelOf
    ModelLoadFault m_loadFault;

    int FailLoad(ModelFault kind, const char* pszFile, std::int64_t nIndex = -1, std::int64_t nOffset = -1,
                 std::int64_t nValue = 0);
};

// Sum over k of (a[k] - b[k])^2 for 99 values, in double, in ascending k.
double SquaredDistance(const float* a, const float* b);

// Sort comparison on distance: -1, +1, or 0 (equal, or either is not a number).
int CompareCandidates(const Candidate& x, const Candidate& y);
