// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The linear model the engine applies: standardized features projected to 99 dimensions and
// compared with one prototype per character by squared Euclidean distance. Training starts
// from regularized linear discriminant analysis and refines the projection and the
// prototypes together against the nearest-prototype rule.
// Every sum runs in an order that neither the thread count nor the processor changes: Eigen's
// products are blocked for fixed cache sizes, and the exponential and logarithm are our own.
// The same samples and options give the same model, bit for bit, on any x86-64 processor.

#include "tools/train/charset.h"
#include "tools/train/sampleset.h"

#include <Eigen/Dense>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using MatrixRowF = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

struct ProjectionModel
{
    static constexpr int kOut = 99;
    Eigen::VectorXd vecMean;  // feature means (389)
    Eigen::VectorXd vecScale; // 1 / standard deviation, 0 for a constant feature
    MatrixRowF matW;          // 389 x 99, on standardized features
    MatrixRowF matPrototypes; // classes x 99, in the same space as W^T z
};

using LogFn = std::function<void(const std::string&)>;

// Fits the standardization and the LDA projection; the prototypes are the projected class
// means. dShrink in [0, 1] blends the within-class scatter with a multiple of the identity.
bool TrainLda(const SampleSet& set, int nClasses, double dShrink, int nThreads, ProjectionModel& modelOut,
              const LogFn& fnLog);

// Top-1 and top-10 counts of one group of evaluated samples.
struct AccuracyCount
{
    std::int64_t nTotal = 0;
    std::int64_t nTop1 = 0;
    std::int64_t nTop10 = 0;
};

// Accuracy per (font, set bit 0/1, clean/degraded): index ((font * 2 + set) * 2 + clean).
// A sample counts for a set when its class belongs to it and its font renders that set;
// it is ranked among the prototypes of that set only, as the engine's mask does.
std::vector<AccuracyCount> Evaluate(const ProjectionModel& model, const SampleSet& set,
                                    const std::vector<CharsetEntry>& vecClasses,
                                    const std::vector<std::uint16_t>& vecFontSets, int nThreads);

struct DiscriminativeOptions
{
    int nEpochs = 7;
    int nCandidates = 24;          // nearest rivals refreshed at each epoch
    double dAlpha = 0.0;           // softmax sharpness; 0 = chosen from the distances
    double dMargin = 0.3;          // the true class must be nearer than a rival by this share of
                                   // the mean true distance before its loss fades
    double dCleanWeight = 3.0;     // loss weight of undisturbed renderings against degraded ones
    double dLearningRate = 3e-4;   // Adam step of W, relative to W's typical entry
    double dPrototypeRate = 100.0; // prototype step relative to dLearningRate, in units of
                                   // the within-class spread
    int nBatch = 4096;
    std::uint64_t qwSeed = 1;
    int nThreads = 8;
    // Loss weight of each class's samples (empty: all alike); with the clean weight scaled to
    // a mean of 1 over the samples, so the learning rates keep their meaning.
    std::vector<float> vecClassWeights;
};

// Refines W and the prototypes by minimizing the softmax loss of the true class among its
// nearest rivals (squared distances as negative scores). fnEpoch is called after each
// epoch with the epoch number and may evaluate; it returns a score, and the model of the
// best score is kept.
void TrainDiscriminative(const SampleSet& set, const DiscriminativeOptions& options, ProjectionModel& model,
                         const LogFn& fnLog, const std::function<double(int, const ProjectionModel&)>& fnEpoch);

enum class ModelWriteError
{
    None,
    MatrixFailed,
    ParamFailed,
};

// Writes "matrix.dat" (389 x 99 floats on the raw features) and "param.dat" (one record per
// class) into strDir; the standardization folds into the matrix and its offset into the
// prototypes. Classes whose vecKeep entry is false (no font rendered them) are left out.
// Files are written whole to a temporary name and then renamed.
ModelWriteError WriteModel(const ProjectionModel& model, const std::vector<CharsetEntry>& vecClasses,
                           const std::vector<bool>& vecKeep, const std::string& strDir);
