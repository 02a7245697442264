// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Training and validation samples: rendered, degraded and binarized characters reduced to
// the engine's active features by the engine itself.

#include "tools/train/charset.h"
#include "tools/train/degrade.h"
#include "tools/train/fontlist.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How many samples of each character each font gives.
struct SampleOptions
{
    std::vector<int> vecCleanSizes = {24, 28, 32, 40, 48}; // one undisturbed sample per size
    int nDegraded = 16;                                    // random degradations
    DegradationRange range;
    // Above 0: each degraded sample is one of thin strokes (RenderThinSample), for a model of
    // thin strokes.
    double dMaxInkRun = 0;
    std::uint64_t qwSeed = 1;
    int nThreads = 8;
};

// Samples grouped by class: the samples of class c are rows vecClassStart[c] to
// vecClassStart[c + 1] - 1 of the feature table.
struct SampleSet
{
    static constexpr int kDims = 389;    // active feature entries, ascending entry index
    std::vector<float> vecFeatures;      // row-major, kDims per sample
    std::vector<std::int32_t> vecLabels; // class index of each sample
    std::vector<std::uint8_t> vecFont;   // index into the font list
    std::vector<std::uint8_t> vecClean;  // 1 for an undisturbed rendering
    std::vector<std::int32_t> vecSize;   // em size in pixels
    std::vector<std::int64_t> vecClassStart;

    std::int64_t Count() const { return static_cast<std::int64_t>(vecLabels.size()); }
    const float* Row(std::int64_t i) const { return vecFeatures.data() + i * kDims; }
};

enum class SampleError
{
    None,
    FontFailed, // a font did not open (strWhat names it)
};

// Progress callback: done and total work items.
using ProgressFn = std::function<void(std::int64_t, std::int64_t)>;

// Renders every class in every font that has it (and whose set limit meets the class's
// flags) and computes the features. Threads share nothing but the output; the output
// does not depend on the number of threads.
SampleError BuildSampleSet(const std::vector<CharsetEntry>& vecClasses, const std::vector<FontSpec>& vecFonts,
                           const SampleOptions& options, SampleSet& setOut, std::string& strWhat,
                           const ProgressFn& fnProgress);

// Copies the active entries of a 404-entry feature vector into pOut (389 values).
void SelectActiveFeatures(const float* pFeatures, float* pOut);
