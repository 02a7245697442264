// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The road of one click, without windows: the square is cut out and binarized, then the engine
// ranks the prototypes of the selected character set. The program, glyra-ocr, the accuracy
// report and the trainer's tests all recognize through this one function.

#include "engine/ocrengine.h"
#include "imageview/capture.h"

#include <array>
#include <cstdint>
#include <string>

// The ranking of a recognized square: the engine's candidate array (owned by the engine, valid
// until its next recognition) and how many of its slots belong to this ranking.
struct SquareRanking
{
    const Candidate* pCandidates = nullptr;
    int nCount = 0;
};

// Captures the square (corner nX, nY and side nSide in image pixels) and recognizes it under
// wMask. Ready means the engine ranked it and fills ranking; a capture outcome other than
// Ready is returned as it came; the engine refusing the raster (a square without ink) gives
// NoInk. raster is the caller's scratch, so that repeated calls allocate nothing new.
enum class RecognizeOutcome
{
    Ready,
    NoImage,
    Compressed,
    UnsupportedDepth,
    EmptyRectangle,
    NoInk,
};
RecognizeOutcome RecognizeSquare(COcrEngine& engine, CDib& dib, const GreyLevels& greyLevels, int nX, int nY, int nSide,
                                 std::uint16_t wMask, GlyphRaster& raster, SquareRanking& ranking);

// How many of the engine's prototypes the mask selects (0 before loading). A mask that selects
// none ranks nothing, however the square looks.
int CountSelectedPrototypes(const COcrEngine& engine, std::uint16_t wMask);

// The capture RecognizeSquare starts with, its outcome in the same terms (Ready when the raster
// is there for the engine).
RecognizeOutcome CaptureSquare(CDib& dib, const GreyLevels& greyLevels, int nX, int nY, int nSide, GlyphRaster& raster);

// The nearest candidates of one square, as a page read at once keeps them: the first nCount
// slots of the ranking a click on the square would give.
inline constexpr int kNearestCandidates = 10;
struct SquareNearest
{
    int nCount = 0;
    std::array<Candidate, kNearestCandidates> candidates{};
};

// The distance as the result tooltips show it: one hundred times the Euclidean distance (the
// square root of the engine's squared distance), with three decimals.
std::string DistanceText(float fSquaredDistance);
