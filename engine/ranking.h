// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic kernels of a recognition: projection, distances and the sort. Internal to
// the engine; declared here so that the tests can reach every variant.
#include "engine/ocrengine.h"

#include <cstdint>

namespace ranking {

// y = the active features times the matrix: for each of the 99 coordinates a single-precision
// running sum over the active entries in ascending order, each product and addition in
// double and the sum rounded after every term.
void ProjectFeatures(const float* pMatrix, const std::int32_t* pMask, const float* pFeatures, float* pY);

// Squared distances from y to every prototype of each block of COcrEngine::kRankBlock that
// holds one whose flags meet wMask, rounded to single precision, in file order. pBlocks holds
// the vectors as [block][dimension][lane]. Picks the fastest variant the processor has.
void ComputeBlockDistances(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                           const float* pY, std::uint16_t wMask, float* pDistances);

// The variants behind it; ComputeBlockDistancesAvx512 and ComputeBlockDistancesAvx2 must only
// run where the processor has AVX-512 (HasAvx512Distances) or AVX2 (HasAvx2Distances).
void ComputeBlockDistancesPortable(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                                   const float* pY, std::uint16_t wMask, float* pDistances);
bool HasAvx512Distances();
bool HasAvx2Distances();
void ComputeBlockDistancesAvx2(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                               const float* pY, std::uint16_t wMask, float* pDistances);
void ComputeBlockDistancesAvx512(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                                 const float* pY, std::uint16_t wMask, float* pDistances);

// Writes the prototypes whose flags meet wMask to pOut[0 ... n - 1] as candidates (code and
// flags from pEntries, distance from pDistances, both in file order), sorted by ascending
// distance with NaN last, an order CompareCandidates accepts; returns n. pOut[n ...] is
// left as it was. pScratch holds 2 nPrototypes words.
std::int32_t RankByDistance(const float* pDistances, const Candidate* pEntries, const std::uint16_t* pFlags,
                            std::int32_t nPrototypes, std::uint16_t wMask, std::uint64_t* pScratch, Candidate* pOut);

// ComputeBlockDistances for nGlyphs (1 to COcrEngine::kMaxBatch) glyphs at once, each
// prototype read once for all of them: glyph g's projection, widened to double, is
// pYs[g * kProjectedDims ...], its distances go to ppDistances[g], to the same bits as alone.
// Picks the AVX2 variant where the processor has it; the portable one is its reference.
void ComputeBlockDistancesForGlyphs(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes, int nBlocks,
                                    const double* pYs, int nGlyphs, std::uint16_t wMask, float* const* ppDistances);
void ComputeBlockDistancesForGlyphsPortable(const float* pBlocks, const std::uint16_t* pFlags, int nPrototypes,
                                            int nBlocks, const double* pYs, int nGlyphs, std::uint16_t wMask,
                                            float* const* ppDistances);

// The first n slots RankByDistance would write, n the smaller of nTop (at most
// COcrEngine::kMaxNearest) and the number of prototypes whose flags meet wMask, found without
// sorting them all; returns n. With pFileIndex, slot j of pDistances and pFlags holds the
// prototype pFileIndex[j] of the file (pEntries, and equal distances, go by the file's order).
std::int32_t SelectNearest(const float* pDistances, const Candidate* pEntries, const std::uint16_t* pFlags,
                           std::int32_t nPrototypes, std::uint16_t wMask, int nTop, Candidate* pOut,
                           const std::int32_t* pFileIndex = nullptr);

} // namespace ranking
