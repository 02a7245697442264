// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/sampleset.h"

#include "engine/ocrengine.h"
#include "tools/train/random.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

// Lists every class and font pair that can be rendered, gives each pair a fixed run of sample
// slots, lets worker threads fill the slots, then closes the gaps and hands over the table. A
// slot's place follows from its pair and sample number alone, so it does not matter which thread
// fills it. Workers share the slot arrays, a counter that deals out batches and a flag that stops
// them when a font fails. The class index is built last and relies on pairs being listed class by
// class.
static_assert(SampleSet::kDims == COcrEngine::kActiveFeatureCount, "one column per active entry");

// Walks the entries and the masked list side by side, so kMaskedEntries must be in ascending
// order: an entry out of order would never match and would hold up those after it. With entries 2
// and 5 masked, inputs 0, 1, 3, 4, 6 land at outputs 0 to 4. pOut needs room for SampleSet::kDims
// floats.
void SelectActiveFeatures(const float* pFeatures, float* pOut)
{
    int nMasked = 0;
    int r = 0;
    for (int i = 0; i < COcrEngine::kFeatureCount; ++i)
    {
        // The count is tested first, so that the list is not read past its end once its last entry
        // is used up.
        if (nMasked < COcrEngine::kMaskedCount && COcrEngine::kMaskedEntries[nMasked] == i)
        {
            ++nMasked;
            continue;
        }
        pOut[r++] = pFeatures[i];
    }
}

namespace {

// One character to render in one font, held as positions in vecClasses and vecFonts, not as a
// character code or a face index.
struct WorkItem
{
    std::int32_t nClass;
    std::int32_t nFont;
};

} // namespace

SampleError BuildSampleSet(const std::vector<CharsetEntry>& vecClasses, const std::vector<FontSpec>& vecFonts,
                           const SampleOptions& options, SampleSet& setOut, std::string& strWhat,
                           const ProgressFn& fnProgress)
{
    const int nFonts = static_cast<int>(vecFonts.size());
    std::vector<WorkItem> vecItems;
    {
        // These renderers only check that each font opens and which characters it has. They go at
        // the end of the block, before the workers open their own.
        std::vector<std::unique_ptr<CGlyphRenderer>> vecRenderers;
        for (const FontSpec& spec : vecFonts)
        {
            auto pRenderer = std::make_unique<CGlyphRenderer>();
            if (pRenderer->Open(spec.strPath, spec.nFaceIndex) != FontError::None)
            {
                strWhat = spec.strPath;
                return SampleError::FontFailed;
            }
            vecRenderers.push_back(std::move(pRenderer));
        }
        // Classes form the outer loop, so items come out in ascending class order; the ranges in
        // vecClassStart are right only because of that.
        for (int c = 0; c < static_cast<int>(vecClasses.size()); ++c)
            for (int f = 0; f < nFonts; ++f)
                if ((vecFonts[f].wSets & vecClasses[c].flags) != 0 && vecRenderers[f]->HasChar(vecClasses[c].code))
                    vecItems.push_back({c, f});
    }

    const int nClean = static_cast<int>(options.vecCleanSizes.size());
    // The clean samples come first in each item's run. With the default options this is 5 + 16 =
    // 21 slots, and sample 3 of item 2 has slot 2 * 21 + 3 = 45.
    const int nPerItem = nClean + options.nDegraded;
    const std::int64_t nItems = static_cast<std::int64_t>(vecItems.size());
    const std::int64_t nSlots = nItems * nPerItem;
    // Sized in full before any thread starts and not resized while they run, so workers can write
    // to different slots without a lock.
    std::vector<float> vecFeatures(static_cast<size_t>(nSlots) * SampleSet::kDims);
    // Bytes rather than vector<bool>, whose packed bits would make neighbouring slots a data race
    // between threads.
    std::vector<std::uint8_t> vecValid(static_cast<size_t>(nSlots), 0);
    std::vector<std::int32_t> vecSizes(static_cast<size_t>(nSlots), 0);

    std::atomic<std::int64_t> nNext{0};
    std::atomic<std::int64_t> nDone{0};
    std::atomic<bool> bFontFailed{false};
    const std::int64_t kBatch = 64;

    auto worker = [&]() {
        auto pEngine = std::make_unique<COcrEngine>();
        std::vector<std::unique_ptr<CGlyphRenderer>> vecRenderers;
        for (const FontSpec& spec : vecFonts)
        {
            auto pRenderer = std::make_unique<CGlyphRenderer>();
            // The failed renderer is still added to keep positions equal to font indices. It is
            // not used, as this worker sees the flag before its first item.
            if (pRenderer->Open(spec.strPath, spec.nFaceIndex) != FontError::None)
                bFontFailed = true;
            vecRenderers.push_back(std::move(pRenderer));
        }
        std::vector<std::uint8_t> vecRaster;
        for (;;)
        {
            // Each call claims its own range. With 150 items the batches start at 0, 64 and 128,
            // the last is cut to 22 items, and a worker that draws 192 stops.
            std::int64_t nFirst = nNext.fetch_add(kBatch);
            if (nFirst >= nItems || bFontFailed)
                break;
            std::int64_t nLast = std::min(nItems, nFirst + kBatch);
            for (std::int64_t i = nFirst; i < nLast; ++i)
            {
                const WorkItem& item = vecItems[static_cast<size_t>(i)];
                std::uint16_t wCode = vecClasses[static_cast<size_t>(item.nClass)].code;
                for (int s = 0; s < nPerItem; ++s)
                {
                    // Each sample's randomness depends only on the seed, the character,
                    // the font and the sample number.
                    CRandom rng(CRandom::Seed(options.qwSeed, wCode, static_cast<std::uint64_t>(item.nFont),
                                              static_cast<std::uint64_t>(s)));
                    Degradation d = s < nClean ? CleanDegradation(options.vecCleanSizes[static_cast<size_t>(s)])
                                               : RandomDegradation(options.range, rng);
                    int w = 0;
                    int h = 0;
                    std::int64_t nSlot = i * nPerItem + s;
                    CGlyphRenderer& renderer = *vecRenderers[static_cast<size_t>(item.nFont)];
                    const bool bRendered = s >= nClean && options.dMaxInkRun > 0
                                               ? RenderThinSample(renderer, wCode, options.range, options.dMaxInkRun,
                                                                  rng, d, vecRaster, w, h)
                                               : RenderSample(renderer, wCode, d, rng, vecRaster, w, h);
                    // A sample that fails here or in the feature step leaves its slot marked
                    // invalid, and the compaction drops it.
                    if (!bRendered)
                        continue;
                    const float* pFeatures = pEngine->ComputeFeatures(vecRaster.data(), w, h);
                    if (!pFeatures)
                        continue;
                    SelectActiveFeatures(pFeatures, vecFeatures.data() + nSlot * SampleSet::kDims);
                    vecValid[static_cast<size_t>(nSlot)] = 1;
                    vecSizes[static_cast<size_t>(nSlot)] = d.render.nPixelSize;
                }
            }
            // fetch_add returns the count before this batch, so the batch is added again to report
            // the total including it.
            std::int64_t n = nDone.fetch_add(nLast - nFirst) + (nLast - nFirst);
            if (fnProgress)
                fnProgress(n, nItems); // called from workers; the callback serializes
        }
    };
    int nThreads = std::max(1, options.nThreads);
    std::vector<std::thread> vecThreads;
    for (int t = 0; t < nThreads; ++t)
        vecThreads.emplace_back(worker);
    // All threads must end before the flag and the slot arrays are read below.
    for (std::thread& t : vecThreads)
        t.join();
    if (bFontFailed)
    {
        strWhat = "a font that opened once failed to open again";
        return SampleError::FontFailed;
    }

    // Compact the valid slots in item order (items are in class order).
    setOut = SampleSet();
    setOut.vecClassStart.assign(vecClasses.size() + 1, 0);
    std::int64_t nOut = 0;
    for (std::int64_t nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        if (!vecValid[static_cast<size_t>(nSlot)])
            continue;
        // nOut never passes nSlot, so a row moves only towards the front, onto a row already dealt
        // with, and source and target do not overlap.
        if (nOut != nSlot)
            std::copy_n(vecFeatures.data() + nSlot * SampleSet::kDims, SampleSet::kDims,
                        vecFeatures.data() + nOut * SampleSet::kDims);
        const WorkItem& item = vecItems[static_cast<size_t>(nSlot / nPerItem)];
        setOut.vecLabels.push_back(item.nClass);
        setOut.vecFont.push_back(static_cast<std::uint8_t>(item.nFont));
        setOut.vecClean.push_back(static_cast<std::uint8_t>((nSlot % nPerItem) < nClean ? 1 : 0));
        setOut.vecSize.push_back(vecSizes[static_cast<size_t>(nSlot)]);
        // Counts the samples of class c at index c + 1; the running sum below turns counts into
        // starts. Counts 3, 0, 2 become 0, 3, 3, 5, so a class without samples gets an empty
        // range.
        ++setOut.vecClassStart[static_cast<size_t>(item.nClass) + 1];
        ++nOut;
    }
    vecFeatures.resize(static_cast<size_t>(nOut) * SampleSet::kDims);
    setOut.vecFeatures = std::move(vecFeatures);
    for (size_t c = 1; c < setOut.vecClassStart.size(); ++c)
        setOut.vecClassStart[c] += setOut.vecClassStart[c - 1];
    return SampleError::None;
}
