// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ocrengine.h"

#include "engine/ranking.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

namespace {

// Model files are little-endian whatever the host is. (Only big-endian hosts call it.)
[[maybe_unused]] std::uint32_t SwapBytes(std::uint32_t v)
{
    // Each term moves one byte to its mirrored place: 0x11223344 gives 0x11, 0x2200, 0x330000 and
    // 0x44000000, together 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Converts in place, so it must run exactly once on freshly read values; a second call on a
// big-endian host would swap them back.
void FloatsFromLittleEndian(float* pValues, std::size_t nCount)
{
    if constexpr (std::endian::native == std::endian::big)
    {
        for (std::size_t i = 0; i < nCount; ++i)
        {
            std::uint32_t u;
            // The bytes travel through an integer because a half-converted pattern is not a
            // meaningful float, and memcpy reads it without breaking the aliasing rules.
            std::memcpy(&u, &pValues[i], 4);
            u = SwapBytes(u);
            std::memcpy(&pValues[i], &u, 4);
        }
    }
}

// The two 16-bit fields and the floats are swapped each at its own width; swapping a record as a
// run of 32-bit words would exchange code and flags.
void PrototypesFromLittleEndian(PrototypeRecord* pRecords, std::size_t nCount)
{
    if constexpr (std::endian::native == std::endian::big)
    {
        for (std::size_t j = 0; j < nCount; ++j)
        {
            // The operands are promoted to int, so the left shift leaves bits above the 16th,
            // which the cast drops: 0x1234 becomes 0x123412 and then 0x3412.
            pRecords[j].code = static_cast<std::uint16_t>((pRecords[j].code >> 8) | (pRecords[j].code << 8));
            pRecords[j].flags = static_cast<std::uint16_t>((pRecords[j].flags >> 8) | (pRecords[j].flags << 8));
            FloatsFromLittleEndian(pRecords[j].vector, kProjectedDims);
        }
    }
}

// Lets FilePtr close the file on every early return. unique_ptr calls its deleter only for a
// non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The note is a few lines of "key: value"; more is not a description of the model.
constexpr std::size_t kMaxNoteBytes = 64 * 1024;

// Returns a view into the caller's characters, not a copy, so it lasts only as long as they do.
// The '\r' is cut at the end alone, which makes lines ending in CR LF read like those ending in
// LF.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Compares without regard to case. Setting bit 0x20 turns 'P' (0x50) into 'p' (0x70) and leaves
// 'p' as it is; since the key is all lower-case letters, no byte but the two cases of a letter can
// match.
bool IsPrototypesKey(std::string_view key)
{
    constexpr std::string_view kKey = "prototypes";
    if (key.size() != kKey.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (static_cast<char>(key[i] | 0x20) != kKey[i])
            return false;
    return true;
}

// The "Prototypes:" line of the model note: its count, -1 when the note or the line is not
// there, -2 when the line gives no count (its number in *pnLine).
std::int64_t NoteCount(const char* pszNotePath, std::int64_t* pnLine)
{
    // A note that cannot be opened counts as no note, so its absence never fails a load.
    FilePtr file(std::fopen(pszNotePath, "rb"));
    if (!file)
        return -1;
    std::string text(kMaxNoteBytes, '\0');
    // Shrinks the buffer to what was really read; a note longer than the limit is cut there and
    // its later lines are not seen.
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    std::string_view rest = text;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first line's key and
    // keep it from matching.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    for (std::int64_t nLine = 1; !rest.empty(); ++nLine)
    {
        // find gives npos for a last line without a newline; the minimum turns that into the end
        // of the text.
        const std::size_t nEnd = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, nEnd);
        // Steps over the newline too, but never past the end: with 2 characters left and no
        // newline, nEnd + 1 is 3 and the minimum removes 2. The loop thus always ends with an
        // empty rest.
        rest.remove_prefix(std::min(nEnd + 1, rest.size()));
        const std::size_t nColon = line.find(':');
        // Lines without a colon or with another key are passed over. The first matching line
        // decides the result, even if a later one repeats the key.
        if (nColon == std::string_view::npos || !IsPrototypesKey(Trimmed(line.substr(0, nColon))))
            continue;
        const std::string_view value = Trimmed(line.substr(nColon + 1));
        std::int64_t nCount = 0;
        const auto result = std::from_chars(value.data(), value.data() + value.size(), nCount);
        // The whole value must be a number: "12 records" stops before the end, and a number too
        // large for 64 bits sets ec. Negative counts are refused as well, since -1 and -2 have
        // meanings of their own in the return value.
        if (value.empty() || result.ec != std::errc() || result.ptr != value.data() + value.size() || nCount < 0)
        {
            *pnLine = nLine;
            return -2;
        }
        return nCount;
    }
    return -1;
}

// Pads to at least four hex digits, so 65 gives "U+0041". Even eight digits with the prefix and
// the terminator take 11 characters of the 16.
std::string CodeText(std::int64_t nCode)
{
    char szText[16];
    std::snprintf(szText, sizeof szText, "U+%04X", static_cast<unsigned>(nCode));
    return szText;
}

// Expects a code that IsCharacterCode has refused. The ranges are tested in turn and whatever is
// left is called a noncharacter, so a new range there needs its own branch here.
std::string CodeFault(std::uint16_t wCode)
{
    if (wCode == 0)
        return "0, which marks an empty candidate, is no character";
    if (wCode < 0x20 || (wCode >= 0x7F && wCode < 0xA0))
        return CodeText(wCode) + " is a control character";
    if (wCode >= 0xD800 && wCode < 0xE000)
        return CodeText(wCode) + " is half of a surrogate pair, no character";
    return CodeText(wCode) + " is a noncharacter";
}

} // namespace

bool IsCharacterCode(std::uint16_t wCode)
{
    // The second range takes in DEL (0x7F) and the controls 0x80 to 0x9F; 0xA0 is accepted again.
    // Code 0 falls under the first range.
    const bool bControl = wCode < 0x20 || (wCode >= 0x7F && wCode < 0xA0);
    const bool bSurrogate = wCode >= 0xD800 && wCode < 0xE000;
    const bool bNoncharacter = (wCode >= 0xFDD0 && wCode <= 0xFDEF) || wCode >= 0xFFFE;
    return !bControl && !bSurrogate && !bNoncharacter;
}

// Which numbers of the fault carry a meaning depends on its kind, so each case uses just the
// fields that LoadModel fills for it. The two position texts are built beforehand and go unused in
// the other cases.
std::string ModelFaultText(const ModelLoadFault& fault)
{
    const std::string& f = fault.strFile;
    const std::string strAt = " (at byte " + std::to_string(fault.nOffset) + ")";
    // The record's start is worked out from its index, 400 bytes each, so prototype 3 is at byte
    // 1200. nOffset cannot serve for this, because for a bad vector value it points at the value
    // itself.
    const std::string strRecord = f + ": prototype " + std::to_string(fault.nIndex) + " (at byte " +
                                  std::to_string(fault.nIndex * static_cast<std::int64_t>(sizeof(PrototypeRecord))) +
                                  ")";
    switch (fault.kind)
    {
    case ModelFault::None: return std::string();
    case ModelFault::NoMatrixFile:
    case ModelFault::NoParamFile: return "cannot open " + f;
    case ModelFault::ShortMatrix:
        return f + " is too short: " + std::to_string(fault.nValue) + " bytes, a matrix needs " +
               std::to_string(COcrEngine::kMatrixBytes);
    case ModelFault::MatrixValue:
        return f + ": value " + std::to_string(fault.nIndex) + strAt + " is not a finite number";
    case ModelFault::UnreadableMatrix:
    case ModelFault::UnreadableParam: return "cannot read " + f;
    case ModelFault::NoPrototypes: return f + " holds no prototype";
    case ModelFault::CutRecord:
        return f + " ends inside prototype " + std::to_string(fault.nIndex) + strAt + ", after " +
               std::to_string(fault.nValue) + " of its " + std::to_string(sizeof(PrototypeRecord)) + " bytes";
    case ModelFault::PrototypeCode:
        return strRecord + ": its code " + CodeFault(static_cast<std::uint16_t>(fault.nValue));
    case ModelFault::PrototypeValue:
        return strRecord + ": value " + std::to_string(fault.nValue) + " of its vector" + strAt +
               " is not a finite number";
    // Here nIndex is not a position but the number of records found in the prototype file, and
    // nValue is the number the note gives.
    case ModelFault::NoteCountDiffers:
        return f + " gives " + std::to_string(fault.nValue) + " prototypes, but the prototype file holds " +
               std::to_string(fault.nIndex);
    case ModelFault::NoteCountUnread:
        return f + ": line " + std::to_string(fault.nIndex) + " gives no count of prototypes";
    case ModelFault::TooManyPrototypes: return f + " holds more prototypes than the engine can hold";
    case ModelFault::OutOfMemory: return "out of memory for the prototypes of " + f;
    }
    return std::string();
}

// Starts unloaded, with no ranking storage. The mask is set here already because it does not
// depend on a model.
COcrEngine::COcrEngine()
    : m_glyph{}, m_featureMask{}, m_matrix{}, m_prototypeCount(0), m_candidateCount(0), m_loaded(0), m_features{}
{
    InitFeatureMask();
}

COcrEngine::~COcrEngine() = default;

// In the mask 1 means left out and 0 means active. Clearing everything first makes a repeated call
// give the same mask. The active entries must number 389, as the matrix holds that many values for
// each projected dimension.
void COcrEngine::InitFeatureMask()
{
    std::fill(std::begin(m_featureMask), std::end(m_featureMask), 0);
    for (int i : kMaskedEntries)
        m_featureMask[i] = 1;
}

// Returns 0 so that a caller can record the fault and leave in one statement. A null path becomes
// an empty name, since a std::string must not be built from a null pointer.
int COcrEngine::FailLoad(ModelFault kind, const char* pszFile, std::int64_t nIndex, std::int64_t nOffset,
                         std::int64_t nValue)
{
    m_loadFault = ModelLoadFault{kind, pszFile != nullptr ? pszFile : "", nIndex, nOffset, nValue};
    return 0;
}

// Checks the matrix first, then counts, reads and checks the prototypes, then compares the note,
// and only then builds the tables used for ranking. The matrix is read straight into its member,
// while the prototype tables stay in locals until they are complete, so m_loaded must be what
// tells whether the members belong together.
int COcrEngine::LoadModel(const char* pszMatrixPath, const char* pszParamPath, const char* pszNotePath)
{
    m_loadFault = ModelLoadFault{};
    if (pszMatrixPath == nullptr || pszParamPath == nullptr)
        return FailLoad(pszMatrixPath == nullptr ? ModelFault::NoMatrixFile : ModelFault::NoParamFile, nullptr);
    // Cleared before m_matrix is touched: if a later step fails, Recognize must not project with a
    // new matrix onto older prototypes.
    m_loaded = 0;

    {
        FilePtr matrixFile(std::fopen(pszMatrixPath, "rb"));
        if (!matrixFile)
            return FailLoad(ModelFault::NoMatrixFile, pszMatrixPath);
        // One read of the whole matrix; bytes beyond it are ignored.
        const std::size_t nRead = std::fread(m_matrix, 1, kMatrixBytes, matrixFile.get());
        // Tested before the length, because a read error also gives a short count and would be
        // reported as a short file.
        if (std::ferror(matrixFile.get()))
            return FailLoad(ModelFault::UnreadableMatrix, pszMatrixPath);
        if (nRead != static_cast<std::size_t>(kMatrixBytes))
            return FailLoad(ModelFault::ShortMatrix, pszMatrixPath, -1, -1, static_cast<std::int64_t>(nRead));
        // The byte order must be settled before the check below; isfinite on swapped bytes would
        // judge other numbers.
        FloatsFromLittleEndian(m_matrix, kMatrixValues);
    }
    // A value that is no number would turn every distance into one.
    for (int i = 0; i < kMatrixValues; ++i)
        if (!std::isfinite(m_matrix[i]))
            return FailLoad(ModelFault::MatrixValue, pszMatrixPath, i, 4 * static_cast<std::int64_t>(i));

    FilePtr paramFile(std::fopen(pszParamPath, "rb"));
    if (!paramFile)
        return FailLoad(ModelFault::NoParamFile, pszParamPath);

    // Counting pass: the prototype count is the number of whole records.
    PrototypeRecord scratch;
    std::int32_t n = 0;
    // Keeps the size of the last, incomplete read: 0 when the file ends on a record boundary. A
    // file of 1000 bytes gives reads of 400, 400 and 200, so n is 2 and nPiece is 200.
    std::size_t nPiece = 0;
    while ((nPiece = std::fread(&scratch, 1, sizeof scratch, paramFile.get())) == sizeof scratch)
    {
        if (std::ferror(paramFile.get()))
            return FailLoad(ModelFault::UnreadableParam, pszParamPath);
        // A count that no longer fits is not a model this engine can hold.
        if (n == std::numeric_limits<std::int32_t>::max())
            return FailLoad(ModelFault::TooManyPrototypes, pszParamPath);
        ++n;
    }
    if (std::ferror(paramFile.get()))
        return FailLoad(ModelFault::UnreadableParam, pszParamPath);

    const std::size_t nCount = static_cast<std::size_t>(n);
    // Rounds up to whole blocks of 16: 17 prototypes need (17 + 15) / 16 = 2 blocks.
    const std::size_t nBlocks = (nCount + kRankBlock - 1) / kRankBlock;
    // The nothrow form reports failure as null. A count of 0 still gives non-null pointers, so an
    // empty file gets past the memory check and is reported as what it is further down.
    std::unique_ptr<PrototypeRecord[]> prototypes(new (std::nothrow) PrototypeRecord[nCount]);
    // The trailing parentheses zero the array, so the unused places of a last block that is not
    // full hold defined values.
    std::unique_ptr<float[]> blocked(new (std::nothrow) float[nBlocks * kProjectedDims * kRankBlock]());
    std::unique_ptr<std::uint16_t[]> flags(new (std::nothrow) std::uint16_t[nCount]);
    std::unique_ptr<Candidate[]> entries(new (std::nothrow) Candidate[nCount]);
    if (!prototypes || !blocked || !flags || !entries)
        return FailLoad(ModelFault::OutOfMemory, pszParamPath);

    // One bulk read of the records counted above; fseek keeps a read error set.
    if (std::fseek(paramFile.get(), 0, SEEK_SET) != 0)
        return FailLoad(ModelFault::UnreadableParam, pszParamPath);
    // Getting fewer records than were counted is treated as a read failure, which also covers a
    // file that shrank between the two passes.
    if (std::fread(prototypes.get(), sizeof(PrototypeRecord), nCount, paramFile.get()) != nCount ||
        std::ferror(paramFile.get()))
        return FailLoad(ModelFault::UnreadableParam, pszParamPath);
    paramFile.reset();
    // Must come before the checks, which look at codes and values in host order.
    PrototypesFromLittleEndian(prototypes.get(), nCount);

    // The first fault in file order: a record's code or values, a record cut short at the end,
    // no record at all, then a count the note gives otherwise.
    for (std::size_t j = 0; j < nCount; ++j)
    {
        const auto nRecord = static_cast<std::int64_t>(j);
        const std::int64_t nOffset = nRecord * static_cast<std::int64_t>(sizeof(PrototypeRecord));
        if (!IsCharacterCode(prototypes[j].code))
            return FailLoad(ModelFault::PrototypeCode, pszParamPath, nRecord, nOffset, prototypes[j].code);
        for (int k = 0; k < kProjectedDims; ++k)
            if (!std::isfinite(prototypes[j].vector[k]))
                return FailLoad(ModelFault::PrototypeValue, pszParamPath, nRecord, nOffset + 4 + 4 * k, k);
    }
    // Tested before the empty case, so a file of 200 bytes is reported as ending inside prototype
    // 0 and not as holding none.
    if (nPiece > 0)
        return FailLoad(ModelFault::CutRecord, pszParamPath, n,
                        static_cast<std::int64_t>(nCount) * static_cast<std::int64_t>(sizeof(PrototypeRecord)),
                        static_cast<std::int64_t>(nPiece));
    if (n == 0)
        return FailLoad(ModelFault::NoPrototypes, pszParamPath);
    if (pszNotePath != nullptr)
    {
        std::int64_t nLine = 0;
        const std::int64_t nNoted = NoteCount(pszNotePath, &nLine);
        if (nNoted == -2)
            return FailLoad(ModelFault::NoteCountUnread, pszNotePath, nLine);
        // A result of -1, no note or no such line, passes without a complaint; only a count that
        // was really given is compared.
        if (nNoted >= 0 && nNoted != n)
            return FailLoad(ModelFault::NoteCountDiffers, pszNotePath, n, -1, nNoted);
    }

    // Regroup the vectors by dimension so that the distances of a block of prototypes
    // advance together, each still summed in ascending dimension.
    for (std::size_t j = 0; j < nCount; ++j)
    {
        flags[j] = prototypes[j].flags;
        entries[j] = Candidate{prototypes[j].code, prototypes[j].flags, 0.0f};
        // Block first, then dimension, then place in the block. Prototype 18 is in block 1, which
        // starts at 1 * 99 * 16 = 1584; its dimension 2 lies 2 * 16 + 2 = 34 further, at 1618.
        float* pBlock = &blocked[(j / kRankBlock) * kProjectedDims * kRankBlock];
        for (int k = 0; k < kProjectedDims; ++k)
            pBlock[k * kRankBlock + j % kRankBlock] = prototypes[j].vector[k];
    }

    std::shared_ptr<const PagePrototypes> pagePrototypes = GroupPagePrototypes(prototypes.get(), nCount);
    // The batch rows need one distance per page slot, a number known only after the grouping has
    // padded its blocks, hence this order.
    if (!pagePrototypes || !AllocateWorkingStorage(nCount, static_cast<std::size_t>(pagePrototypes->nSlots)))
        return FailLoad(ModelFault::OutOfMemory, pszParamPath);

    m_prototypes = std::move(prototypes);
    m_blockedVectors = std::shared_ptr<const float[]>(std::move(blocked));
    m_pagePrototypes = std::move(pagePrototypes);
    m_flags = std::move(flags);
    m_entries = std::move(entries);
    m_prototypeCount = n;
    // The candidate array has just been replaced by an empty one, so a count from an earlier
    // ranking would no longer describe it.
    m_candidateCount = 0;
    m_loaded = 1;
    return 1;
}

// Works like a counting sort: find the distinct flags, count the prototypes of each, give each
// group a start on a block boundary, then place the prototypes in file order. Because each start
// is a multiple of 16, no block mixes two groups.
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
            // Set when a ninth distinct value turns up with all 8 places taken; the loop condition
            // then ends the search, and the groups gathered so far are no longer used.
            bOneGroup = nGroups == kMaxPageGroups;
            if (!bOneGroup)
                groups[nGroups++] = pPrototypes[j].flags;
        }
    if (bOneGroup || nGroups == 0)
        nGroups = 1;
    const auto groupOf = [&](const PrototypeRecord& prototype) {
        return bOneGroup ? 0 : static_cast<int>(std::find(groups, groups + nGroups, prototype.flags) - groups);
    };
    std::size_t counts[kMaxPageGroups] = {};
    for (std::size_t j = 0; j < nCount; ++j)
        ++counts[groupOf(pPrototypes[j])];
    std::size_t starts[kMaxPageGroups] = {};
    std::size_t nSlots = 0;
    for (int g = 0; g < nGroups; ++g)
    {
        starts[g] = nSlots;
        // Rounds each group up to full blocks. With 20 prototypes of one combination and 5 of
        // another, the first takes 32 slots, the second starts at 32 and takes 16, and nSlots is
        // 48.
        nSlots += (counts[g] + kRankBlock - 1) / kRankBlock * kRankBlock;
    }

    std::unique_ptr<PagePrototypes> page(new (std::nothrow) PagePrototypes);
    if (!page)
        return nullptr;
    // All three arrays start zeroed, which is what fills the padding slots. A flags word of 0
    // shares no bit with a mask, and this is how padding is told from a prototype.
    page->vectors.reset(new (std::nothrow) float[nSlots * kProjectedDims]());
    page->flags.reset(new (std::nothrow) std::uint16_t[nSlots]());
    page->fileIndex.reset(new (std::nothrow) std::int32_t[nSlots]());
    if (!page->vectors || !page->flags || !page->fileIndex)
        return nullptr;
    for (std::size_t j = 0; j < nCount; ++j)
    {
        // From here on starts[g] is the next free slot of group g. Going through the file in order
        // and adding one each time keeps file order within the group.
        const std::size_t nSlot = starts[groupOf(pPrototypes[j])]++;
        page->flags[nSlot] = pPrototypes[j].flags;
        page->fileIndex[nSlot] = static_cast<std::int32_t>(j);
        float* pBlock = &page->vectors[(nSlot / kRankBlock) * kProjectedDims * kRankBlock];
        for (int k = 0; k < kProjectedDims; ++k)
            pBlock[k * kRankBlock + nSlot % kRankBlock] = pPrototypes[j].vector[k];
    }
    page->nSlots = static_cast<std::int32_t>(nSlots);
    // Turning the unique_ptr into a shared_ptr allocates a control block and may throw; this is
    // converted into the null that the other allocation failures return.
    try
    {
        return std::shared_ptr<const PagePrototypes>(std::move(page));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Everything is allocated into locals and moved to the members only when all of it succeeded. The
// distances are rounded up to whole blocks, so 17 prototypes get 32 places.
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

// The steps hand data on through members: the glyph, then m_features, which Project reads, so
// their order is fixed. For a rejected raster pY is not written and m_glyph and m_features keep
// their earlier contents.
bool COcrEngine::NormalizeAndProject(const std::uint8_t* pRaster, int nWidth, int nHeight, float* pY)
{
    if (!Normalize(pRaster, nWidth, nHeight))
        return false;
    ExtractFeatures();
    Project(pY);
    return true;
}

// Only the two large vector tables are shared, by reference count, which is why they outlive the
// source. The matrix, the records, the flags and the entries are copied. The source must not be
// loading a model meanwhile, as its members are read without a lock.
int COcrEngine::ShareModelOf(const COcrEngine& source)
{
    // Must come before m_loaded is cleared, or an engine given itself would unload its own model.
    if (&source == this)
        return m_loaded;
    m_loaded = 0;
    if (!source.m_loaded)
        return 0;
    const std::size_t nCount = static_cast<std::size_t>(source.m_prototypeCount);
    std::unique_ptr<PrototypeRecord[]> prototypes(new (std::nothrow) PrototypeRecord[nCount]);
    std::unique_ptr<std::uint16_t[]> flags(new (std::nothrow) std::uint16_t[nCount]);
    std::unique_ptr<Candidate[]> entries(new (std::nothrow) Candidate[nCount]);
    // A loaded source always has its page prototypes, so the pointer can be followed here. Nothing
    // of the model has been replaced yet if this fails, but m_loaded is already 0.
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

int COcrEngine::Recognize(const std::uint8_t* pRaster, int nWidth, int nHeight, int nMask)
{
    float y[kProjectedDims];
    // The loaded test comes first, so an engine without a model neither changes its glyph nor
    // writes temp.raw.
    if (!m_loaded || !NormalizeAndProject(pRaster, nWidth, nHeight, y))
        return 0;
    RankPrototypes(y, static_cast<std::uint16_t>(nMask));
    return 1;
}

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
    // The batch call returns nonzero even if the raster was rejected; nRanked is what tells the
    // two apart. On failure *pnCount keeps its old value.
    if (RecognizeNearestBatch(&request, 1, nMask, nTop) == 0 || request.nRanked == 0)
        return 0;
    *pnCount = request.nCount;
    return 1;
}

// Works in rounds of up to 4, so 6 requests make rounds of 4 and 2. Distances go to
// m_batchDistances and results to the callers' arrays, which leaves m_distances and m_candidates
// to Recognize.
int COcrEngine::RecognizeNearestBatch(NearestRequest* pRequests, int nRequests, int nMask, int nTop)
{
    if (!m_loaded)
        return 0;
    const std::uint16_t wMask = static_cast<std::uint16_t>(nMask);
    const PagePrototypes& page = *m_pagePrototypes;
    const int nBlocks = page.nSlots / kRankBlock;
    const std::size_t nRow = static_cast<std::size_t>(page.nSlots);
    for (int nFirst = 0; nFirst < nRequests; nFirst += kMaxBatch)
    {
        // The glyphs of this round that normalize, each with its projection.
        double ys[kMaxBatch * kProjectedDims];
        // Rejected requests take no row, so row g need not be request nFirst + g; this array leads
        // from a row back to its request.
        NearestRequest* pRanked[kMaxBatch];
        int nGlyphs = 0;
        for (int i = nFirst; i < std::min(nFirst + kMaxBatch, nRequests); ++i)
        {
            NearestRequest& request = pRequests[i];
            // Cleared before anything can fail, so that a skipped request does not show the
            // results of an earlier use.
            request.nCount = 0;
            request.nRanked = 0;
            float y[kProjectedDims];
            // A request with no room for results is dropped before its raster is normalized, so no
            // temp.raw is written for it.
            if (request.pTop == nullptr || !NormalizeAndProject(request.pRaster, request.nWidth, request.nHeight, y))
                continue;
            for (int k = 0; k < kProjectedDims; ++k)
                ys[nGlyphs * kProjectedDims + k] = static_cast<double>(y[k]);
            pRanked[nGlyphs++] = &request;
        }
        if (nGlyphs == 0)
            continue;
        float* pRows[kMaxBatch];
        for (int g = 0; g < nGlyphs; ++g)
            pRows[g] = m_batchDistances.get() + static_cast<std::size_t>(g) * nRow;
        ranking::ComputeBlockDistancesForGlyphs(page.vectors.get(), page.flags.get(), page.nSlots, nBlocks, ys, nGlyphs,
                                                wMask, pRows);
        for (int g = 0; g < nGlyphs; ++g)
        {
            // The row and its flags are in slot order but m_entries is in file order; fileIndex
            // links the two.
            pRanked[g]->nCount = ranking::SelectNearest(pRows[g], m_entries.get(), page.flags.get(), page.nSlots, wMask,
                                                        nTop, pRanked[g]->pTop, page.fileIndex.get());
            pRanked[g]->nRanked = 1;
        }
    }
    return 1;
}

// The pointer leads into the engine's own m_features, so a later Recognize or RecognizeNearest
// overwrites it just as another call here does.
const float* COcrEngine::ComputeFeatures(const std::uint8_t* pRaster, int nWidth, int nHeight)
{
    if (!NormalizeGlyph(pRaster, nWidth, nHeight))
        return nullptr;
    ExtractFeatures();
    return m_features;
}

// pnCount may be null. The count and the array change together in RankPrototypes; the nearest
// calls touch neither.
const Candidate* COcrEngine::GetCandidates(int* pnCount) const
{
    if (pnCount != nullptr)
        *pnCount = m_candidateCount;
    return m_candidates.get();
}

// pY needs room for 99 floats. The result follows whatever m_features holds at the moment, so
// ExtractFeatures must have run for the current glyph.
void COcrEngine::Project(float* pY) const
{
    ranking::ProjectFeatures(m_matrix, m_featureMask, m_features, pY);
}

// Fills m_distances from the blocked vectors, then ranks from it into m_candidates. Both steps get
// the same mask, and both work in file order, so m_flags, m_entries and the distances share one
// index.
void COcrEngine::RankPrototypes(const float* pY, std::uint16_t wMask)
{
    const int nBlocks = (m_prototypeCount + kRankBlock - 1) / kRankBlock;
    ranking::ComputeBlockDistances(m_blockedVectors.get(), m_flags.get(), m_prototypeCount, nBlocks, pY, wMask,
                                   m_distances.get());
    m_candidateCount = ranking::RankByDistance(m_distances.get(), m_entries.get(), m_flags.get(), m_prototypeCount,
                                               wMask, m_sortScratch.get(), m_candidates.get());
}

double SquaredDistance(const float* a, const float* b)
{
    double sum = 0.0;
    for (int k = 0; k < kProjectedDims; ++k)
    {
        // Widening before the subtraction keeps the difference from being rounded to single
        // precision. Vectors that differ by 3 and 4 in two dimensions and agree elsewhere give 9 +
        // 16 = 25; no root is taken.
        const double d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
        sum = sum + d * d;
    }
    return sum;
}

// With a distance that is not a number both comparisons are false, so it counts as equal to
// everything. Sorting by this is a consistent order only among real numbers.
int CompareCandidates(const Candidate& x, const Candidate& y)
{
    if (x.distance < y.distance)
        return -1;
    if (x.distance > y.distance)
        return 1;
    return 0;
}
