// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each feature family lies in the 404-entry feature vector. The trained matrix fixes
// the meaning of every entry, so these offsets never change; the families of four directions
// (horizontal, falling diagonal, vertical, rising diagonal) store them in that order.

#include "engine/ocrengine.h"

namespace features {
// Stroke estimates (one entry each).
inline constexpr int kStrokeWidth = 0;
inline constexpr int kStrokeLength = 1;
// Ink pixels of each row and of each column, 64 entries each.
inline constexpr int kRowInk = 2;
inline constexpr int kColumnInk = 66;
// Runs in the whole glyph, horizontal and vertical (one entry each).
inline constexpr int kHorizontalRuns = 130;
inline constexpr int kVerticalRuns = 131;
// Peripheral depths of the first and second run seen from each side, 8 bands each.
inline constexpr int kFirstFromBottom = 132;
inline constexpr int kFirstFromLeft = 140;
inline constexpr int kFirstFromTop = 148;
inline constexpr int kFirstFromRight = 156;
inline constexpr int kSecondFromBottom = 164;
inline constexpr int kSecondFromLeft = 172;
inline constexpr int kSecondFromTop = 180;
inline constexpr int kSecondFromRight = 188;
// Runs per 8-row band and per 8-column band, 8 entries each.
inline constexpr int kRowBandRuns = 196;
inline constexpr int kColumnBandRuns = 204;
// Sum of run lengths per 16 x 16 block, 16 entries per direction.
inline constexpr int kRunLengthSums = 212;
// Share of each dominant direction per 16-row band and per 16-column band, 4 per direction.
inline constexpr int kRowBandShares = 276;
inline constexpr int kColumnBandShares = 292;
// Ink pixels of each dominant direction per block, 16 entries per direction.
inline constexpr int kDominantInk = 308;
// Run-start histograms of the four scan orders, 8 bins each.
inline constexpr int kScanRows = 372;
inline constexpr int kScanAntiDiagonals = 380;
inline constexpr int kScanColumns = 388;
inline constexpr int kScanDiagonals = 396;

// Each family ends where the next begins, and the last ends the vector.
static_assert(kColumnInk == kRowInk + 64 && kHorizontalRuns == kColumnInk + 64);
static_assert(kFirstFromBottom == kVerticalRuns + 1 && kRowBandRuns == kSecondFromRight + 8);
static_assert(kRunLengthSums == kColumnBandRuns + 8 && kRowBandShares == kRunLengthSums + 4 * 16);
static_assert(kColumnBandShares == kRowBandShares + 4 * 4 && kDominantInk == kColumnBandShares + 4 * 4);
static_assert(kScanRows == kDominantInk + 4 * 16 && kScanDiagonals + 8 == COcrEngine::kFeatureCount);
} // namespace features
