// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/projection.h"

#include "engine/ocrengine.h"
#include "tools/common/atomicfile.h"
#include "tools/train/parallel.h"
#include "tools/train/portablemath.h"
#include "tools/train/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

// Learns a linear map from 389 features to 99 outputs with one prototype per class, so that the
// nearest prototype names the class. TrainLda builds a starting model in closed form from class
// means and scatter; TrainDiscriminative then moves matrix and prototypes together by gradient
// steps against close rivals; Evaluate counts hits by font, and WriteModel folds the
// standardization into what it saves. The model they share holds mean, scale, matrix and
// prototypes, which only fit together as one set. Threaded work is cut into pieces whose number
// does not depend on the thread count, and the pieces are joined in a fixed order.
constexpr int kDims = SampleSet::kDims;
constexpr int kOut = ProjectionModel::kOut;
// Sums over classes or samples are split into this many lanes, each summed in a fixed
// order and the lanes added in lane order: the result is the same for any thread count.
constexpr int kLanes = 16;

// Eigen cuts a product into blocks sized from the processor's caches, and the block along the
// summed dimension decides where partial sums meet: a machine with other caches would round
// the same product otherwise. While the model is trained, products are blocked for fixed sizes
// (the level-1 data and level-2 caches Eigen reads on the 15-core machine of the measurements
// in docs/training.md; level 3 only has to be there), and the sizes before are put back after.
class CFixedBlocking
{
public:
    static constexpr std::ptrdiff_t kL1 = 48 * 1024;
    static constexpr std::ptrdiff_t kL2 = 1024 * 1024;
    static constexpr std::ptrdiff_t kL3 = 32 * 1024 * 1024;
    CFixedBlocking() : m_nL1(Eigen::l1CacheSize()), m_nL2(Eigen::l2CacheSize()), m_nL3(Eigen::l3CacheSize())
    {
        // The sizes are one setting for the whole process, so the object has to stand before
        // worker threads start and outlive them; ParallelFor joins its threads before it returns,
        // which keeps that order. Nesting works: when a training callback calls Evaluate, the
        // inner object saves the fixed sizes and puts those same sizes back.
        Eigen::setCpuCacheSizes(kL1, kL2, kL3);
    }
    ~CFixedBlocking() { Eigen::setCpuCacheSizes(m_nL1, m_nL2, m_nL3); }
    CFixedBlocking(const CFixedBlocking&) = delete;
    CFixedBlocking& operator=(const CFixedBlocking&) = delete;

private:
    std::ptrdiff_t m_nL1;
    std::ptrdiff_t m_nL2;
    std::ptrdiff_t m_nL3;
};

// Standardized features of rows [nFirst, nFirst + n) into matZ (n x 389).
void Standardize(const ProjectionModel& model, const SampleSet& set, const std::int64_t* pRows, int n, MatrixRowF& matZ)
{
    // Row i of the result is sample pRows[i], whatever the order of the list: ChunkDistances
    // passes a run of consecutive rows, the training loop a slice of its shuffle. A feature with
    // scale 0 gives a column of zeros.
    matZ.resize(n, kDims);
    for (int i = 0; i < n; ++i)
    {
        const float* pRow = set.Row(pRows[i]);
        for (int j = 0; j < kDims; ++j)
            matZ(i, j) = static_cast<float>((pRow[j] - model.vecMean[j]) * model.vecScale[j]);
    }
}

// Squared norms of the prototype rows.
Eigen::VectorXf PrototypeNorms(const ProjectionModel& model)
{
    return model.matPrototypes.rowwise().squaredNorm();
}

// Projects samples [nFirst, nFirst + n) into matY (n x 99) and returns their squared
// distances to every prototype less |y|^2, which is the same for all classes (n x classes,
// in a buffer of the calling thread, valid until its next call).
const MatrixRowF& ChunkDistances(const ProjectionModel& model, const SampleSet& set, std::int64_t nFirst, int n,
                                 const Eigen::VectorXf& vecNorms, const MatrixRowF& matPt, MatrixRowF& matY)
{
    std::vector<std::int64_t> vecRows(static_cast<size_t>(n));
    std::iota(vecRows.begin(), vecRows.end(), nFirst);
    MatrixRowF matZ;
    Standardize(model, set, vecRows.data(), n, matZ);
    matY = matZ * model.matW;
    // With |y|^2 left out, the distance is |p|^2 - 2 y.p: for y = (1, 0) and p = (3, 0) that is 9
    // - 6 = 3, and adding |y|^2 = 1 gives the true 4. Values may therefore be negative and compare
    // only within one row. The buffer stays with the thread, so that chunks of equal size reuse
    // its memory.
    thread_local MatrixRowF s_matD;
    s_matD.resize(n, matPt.cols());
    s_matD.noalias() = -2.0f * (matY * matPt);
    s_matD.rowwise() += vecNorms.transpose();
    return s_matD;
}

} // namespace

// Fits the model by linear discriminant analysis. The samples have to lie grouped by class, with
// vecClassStart holding nClasses + 1 offsets; a class may be empty, but at least two need samples.
// It scales each feature to unit variance, whitens the spread within classes, and keeps the
// directions in which the class means lie farthest apart.
bool TrainLda(const SampleSet& set, int nClasses, double dShrink, int nThreads, ProjectionModel& modelOut,
              const LogFn& fnLog)
{
    const std::int64_t nSamples = set.Count();
    if (nSamples == 0 || nClasses < 2)
        return false;
    CFixedBlocking blocking;

    // Class means of the raw features.
    Eigen::MatrixXd matMeans = Eigen::MatrixXd::Zero(nClasses, kDims);
    std::vector<std::int64_t> vecCounts(static_cast<size_t>(nClasses));
    // Each task writes one row of the means and one count, and adds its samples in order, so
    // neither locks nor lanes are needed here.
    ParallelFor(nClasses, nThreads, [&](std::int64_t c) {
        std::int64_t nFirst = set.vecClassStart[static_cast<size_t>(c)];
        std::int64_t nLast = set.vecClassStart[static_cast<size_t>(c) + 1];
        Eigen::VectorXd vecSum = Eigen::VectorXd::Zero(kDims);
        for (std::int64_t i = nFirst; i < nLast; ++i)
            vecSum += Eigen::Map<const Eigen::VectorXf>(set.Row(i), kDims).cast<double>();
        vecCounts[static_cast<size_t>(c)] = nLast - nFirst;
        if (nLast > nFirst)
            matMeans.row(c) = (vecSum / static_cast<double>(nLast - nFirst)).transpose();
    });
    int nPresent = 0;
    for (std::int64_t n : vecCounts)
        nPresent += n > 0 ? 1 : 0;
    if (nPresent < 2)
        return false;

    // Within-class scatter of the raw features, class by class into lanes.
    std::vector<Eigen::MatrixXd> vecLaneScatter(kLanes, Eigen::MatrixXd::Zero(kDims, kDims));
    Eigen::VectorXd vecTotalSum = Eigen::VectorXd::Zero(kDims);
    Eigen::VectorXd vecTotalSq = Eigen::VectorXd::Zero(kDims);
    std::vector<Eigen::VectorXd> vecLaneSum(kLanes, Eigen::VectorXd::Zero(kDims));
    std::vector<Eigen::VectorXd> vecLaneSq(kLanes, Eigen::VectorXd::Zero(kDims));
    // Lane l takes classes l, l + 16, l + 32 and so on: lane 3 sums classes 3, 19, 35. A lane
    // belongs to one task, which alone touches its sums, and the additions keep the same order
    // whichever thread runs it. The class means must be complete by now, as each row is centred on
    // its own class.
    ParallelFor(kLanes, nThreads, [&](std::int64_t nLane) {
        Eigen::MatrixXd matCentred;
        for (int c = static_cast<int>(nLane); c < nClasses; c += kLanes)
        {
            std::int64_t nFirst = set.vecClassStart[static_cast<size_t>(c)];
            std::int64_t n = vecCounts[static_cast<size_t>(c)];
            if (n == 0)
                continue;
            matCentred.resize(n, kDims);
            for (std::int64_t i = 0; i < n; ++i)
            {
                Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXf>(set.Row(nFirst + i), kDims).cast<double>();
                vecLaneSum[static_cast<size_t>(nLane)] += x;
                vecLaneSq[static_cast<size_t>(nLane)] += x.cwiseProduct(x);
                matCentred.row(i) = x.transpose() - matMeans.row(c);
            }
            vecLaneScatter[static_cast<size_t>(nLane)].noalias() += matCentred.transpose() * matCentred;
        }
    });
    Eigen::MatrixXd matSw = Eigen::MatrixXd::Zero(kDims, kDims);
    for (int l = 0; l < kLanes; ++l)
    {
        matSw += vecLaneScatter[static_cast<size_t>(l)];
        vecTotalSum += vecLaneSum[static_cast<size_t>(l)];
        vecTotalSq += vecLaneSq[static_cast<size_t>(l)];
    }
    double dN = static_cast<double>(nSamples);
    Eigen::VectorXd vecMean = vecTotalSum / dN;
    Eigen::VectorXd vecScale(kDims);
    for (int j = 0; j < kDims; ++j)
    {
        // The variance is the mean square less the squared mean, a difference of large numbers
        // that may not cancel exactly. The bound grows with the mean for that reason: for a
        // constant 1000 both terms are near 1e6 and rounding leaves about 1e-10, while the bound
        // is about 1e-6, so the feature still counts as constant.
        double dVar = vecTotalSq[j] / dN - vecMean[j] * vecMean[j];
        // A feature that never varies carries nothing; its weight stays 0.
        vecScale[j] = dVar > 1e-12 * (1.0 + vecMean[j] * vecMean[j]) ? 1.0 / std::sqrt(dVar) : 0.0;
    }

    // Standardized within-class covariance, shrunk towards a multiple of the identity.
    Eigen::MatrixXd matSwz = vecScale.asDiagonal() * (matSw / dN) * vecScale.asDiagonal();
    double dAvgVar = matSwz.trace() / kDims;
    // The average variance fills what the shrinking takes away, so the trace stays the same apart
    // from the 1e-9. With dShrink = 0.1, a variance of 0.2 and an average of 0.5 give 0.18 + 0.05
    // = 0.23. The 1e-9 keeps the diagonal above 0 for features of scale 0, whose rows and columns
    // are zero, and the inverse square root below needs that.
    Eigen::MatrixXd matReg = (1.0 - dShrink) * matSwz;
    matReg.diagonal().array() += dShrink * dAvgVar + 1e-9;

    // Between-class scatter of the standardized class means, every class weighing alike.
    Eigen::MatrixXd matMz(nPresent, kDims);
    {
        int r = 0;
        for (int c = 0; c < nClasses; ++c)
            if (vecCounts[static_cast<size_t>(c)] > 0)
                matMz.row(r++) = (matMeans.row(c) - vecMean.transpose()).cwiseProduct(vecScale.transpose());
    }
    // The centre is the plain mean of the class means, not the mean of all samples, which would
    // lean towards classes with many samples.
    Eigen::VectorXd vecMz = matMz.colwise().mean().transpose();
    Eigen::MatrixXd matMc = matMz.rowwise() - vecMz.transpose();
    Eigen::MatrixXd matSb = matMc.transpose() * matMc / static_cast<double>(nPresent);

    // Whiten the within-class covariance, then take the leading directions of the means.
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigW(matReg);
    if (eigW.info() != Eigen::Success)
        return false;
    // With T = U diag(1/sqrt(lambda)), T^T matReg T is the identity, so within-class spread
    // becomes alike in all directions and plain squared distance is a fair measure after the
    // projection. The floor of 1e-12 guards the root and the inverse against an eigenvalue that
    // rounding made zero or negative.
    Eigen::VectorXd vecInvSqrt = eigW.eigenvalues().cwiseMax(1e-12).cwiseSqrt().cwiseInverse();
    Eigen::MatrixXd matT = eigW.eigenvectors() * vecInvSqrt.asDiagonal();
    Eigen::MatrixXd matSbw = matT.transpose() * matSb * matT;
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigB(matSbw);
    if (eigB.info() != Eigen::Success)
        return false;
    // Eigenvalues ascend: the last 99 columns, largest first.
    Eigen::MatrixXd matV(kDims, kOut);
    for (int k = 0; k < kOut; ++k)
    {
        // Column k comes from the far end: k = 0 takes column 388 and k = 98 takes column 290. The
        // means of nPresent classes span at most nPresent - 1 directions, so with fewer than 100
        // classes the last columns have eigenvalues near 0 and separate nothing.
        Eigen::VectorXd v = eigB.eigenvectors().col(kDims - 1 - k);
        // Fix the sign so that the output does not depend on the solver's choice.
        int nBig = 0;
        v.cwiseAbs().maxCoeff(&nBig);
        if (v[nBig] < 0)
            v = -v;
        matV.col(k) = v;
    }
    // Both steps in one matrix: it takes standardized features straight to the outputs, and its
    // columns keep the whitening, since V only selects orthonormal directions.
    Eigen::MatrixXd matWd = matT * matV;
    if (fnLog)
    {
        char sz[160];
        std::snprintf(sz, sizeof(sz), "lda: %d classes, %lld samples, shrink %.3f, leading ratio %.1f, 99th %.3f",
                      nPresent, static_cast<long long>(nSamples), dShrink, eigB.eigenvalues()[kDims - 1],
                      eigB.eigenvalues()[kDims - kOut]);
        fnLog(sz);
    }

    // The failing returns all come before this point, so a false result leaves modelOut as the
    // caller passed it.
    modelOut.vecMean = vecMean;
    modelOut.vecScale = vecScale;
    modelOut.matW = matWd.cast<float>();
    // A class without samples has no mean; its prototype goes far away so that it is never
    // anyone's rival, and WriteModel leaves it out.
    modelOut.matPrototypes = MatrixRowF::Constant(nClasses, kOut, 1.0e4f);
    for (int c = 0; c < nClasses; ++c)
        if (vecCounts[static_cast<size_t>(c)] > 0)
        {
            // The projection is linear, so the projected class mean is also the mean of the
            // class's projected samples.
            Eigen::RowVectorXd z = (matMeans.row(c) - vecMean.transpose()).cwiseProduct(vecScale.transpose());
            modelOut.matPrototypes.row(c) = (z * matWd).cast<float>();
        }
    return true;
}

// Ranks the true class of each sample among the prototypes and returns four counts per font: two
// character sets, each degraded and clean. The classes must stand in the same order as the model's
// prototypes. Without samples all counts are 0.
std::vector<AccuracyCount> Evaluate(const ProjectionModel& model, const SampleSet& set,
                                    const std::vector<CharsetEntry>& vecClasses,
                                    const std::vector<std::uint16_t>& vecFontSets, int nThreads)
{
    CFixedBlocking blocking;
    const int nFonts = static_cast<int>(vecFontSets.size());
    const std::int64_t nSamples = set.Count();
    const int kChunk = 256;
    // Chunks depend on the sample count alone: 1000 samples make four, the last with 232 rows.
    // Were they sized by the thread count, the matrix products would have other shapes and might
    // round otherwise.
    const std::int64_t nChunks = (nSamples + kChunk - 1) / kChunk;
    const int nGroups = nFonts * 4;
    std::vector<std::vector<AccuracyCount>> vecChunkCounts(static_cast<size_t>(nChunks),
                                                           std::vector<AccuracyCount>(static_cast<size_t>(nGroups)));
    Eigen::VectorXf vecNorms = PrototypeNorms(model);
    const int nClasses = static_cast<int>(model.matPrototypes.rows());
    MatrixRowF matPt = model.matPrototypes.transpose();

    ParallelFor(nChunks, nThreads, [&](std::int64_t nChunk) {
        std::int64_t nFirst = nChunk * kChunk;
        int n = static_cast<int>(std::min<std::int64_t>(kChunk, nSamples - nFirst));
        MatrixRowF matY;
        const MatrixRowF& matD = ChunkDistances(model, set, nFirst, n, vecNorms, matPt, matY);
        std::vector<AccuracyCount>& counts = vecChunkCounts[static_cast<size_t>(nChunk)];
        for (int i = 0; i < n; ++i)
        {
            std::int64_t nRow = nFirst + i;
            int nLabel = set.vecLabels[static_cast<size_t>(nRow)];
            int nFont = set.vecFont[static_cast<size_t>(nRow)];
            std::uint16_t wClassFlags = vecClasses[static_cast<size_t>(nLabel)].flags;
            float fTrue = matD(i, nLabel);
            // A rank is kept for each set, with only that set's classes as competitors, so one
            // sample can be first in one set and third in the other. Only a strictly smaller
            // distance counts as closer; a tie leaves the true class ahead.
            int nCloser[2] = {0, 0};
            for (int c = 0; c < nClasses; ++c)
                if (matD(i, c) < fTrue)
                {
                    std::uint16_t w = vecClasses[static_cast<size_t>(c)].flags;
                    nCloser[0] += (w & 1) ? 1 : 0;
                    nCloser[1] += (w & 2) ? 1 : 0;
                }
            for (int s = 0; s < 2; ++s)
            {
                std::uint16_t wBit = static_cast<std::uint16_t>(1 << s);
                if (!(wClassFlags & wBit) || !(vecFontSets[static_cast<size_t>(nFont)] & wBit))
                    continue;
                // The index runs over font, then set, then the clean flag, which has to be 0 or 1:
                // font 3, second set, clean gives (3 * 2 + 1) * 2 + 1 = 15.
                AccuracyCount& a =
                    counts[static_cast<size_t>((nFont * 2 + s) * 2 + set.vecClean[static_cast<size_t>(nRow)])];
                ++a.nTotal;
                a.nTop1 += nCloser[s] == 0 ? 1 : 0;
                a.nTop10 += nCloser[s] < 10 ? 1 : 0;
            }
        }
    });
    std::vector<AccuracyCount> vecTotal(static_cast<size_t>(nGroups));
    for (const auto& counts : vecChunkCounts)
        for (int g = 0; g < nGroups; ++g)
        {
            vecTotal[static_cast<size_t>(g)].nTotal += counts[static_cast<size_t>(g)].nTotal;
            vecTotal[static_cast<size_t>(g)].nTop1 += counts[static_cast<size_t>(g)].nTop1;
            vecTotal[static_cast<size_t>(g)].nTop10 += counts[static_cast<size_t>(g)].nTop10;
        }
    return vecTotal;
}

namespace {

// Adam state for one block of parameters.
struct AdamState
{
    MatrixRowF m;
    MatrixRowF v;
};

// One Adam update of n parameters. dB1t and dB2t are 0.9 and 0.999 to the power of the step
// number, which must start at 1, as 0 would divide by zero; the callers' bases have to match b1
// and b2. On the first step m = 0.1 g and v = 0.001 g^2 are corrected to g and g^2, so a parameter
// moves by about dLr whatever the size of its gradient.
void AdamRow(float* pParam, const float* pGrad, float* pM, float* pV, int n, double dLr, double dB1t, double dB2t)
{
    const double b1 = 0.9;
    const double b2 = 0.999;
    for (int k = 0; k < n; ++k)
    {
        pM[k] = static_cast<float>(b1 * pM[k] + (1 - b1) * pGrad[k]);
        pV[k] = static_cast<float>(b2 * pV[k] + (1 - b2) * static_cast<double>(pGrad[k]) * pGrad[k]);
        double mh = pM[k] / (1 - dB1t);
        double vh = pV[k] / (1 - dB2t);
        pParam[k] = static_cast<float>(pParam[k] - dLr * mh / (std::sqrt(vh) + 1e-8));
    }
}

// For each sample, the nearest nCand prototypes other than its own class.
void FindRivals(const ProjectionModel& model, const SampleSet& set, int nCand, int nThreads,
                std::vector<std::int32_t>& vecRivals, double& dMeanTrue)
{
    const std::int64_t nSamples = set.Count();
    const int kChunk = 256;
    const std::int64_t nChunks = (nSamples + kChunk - 1) / kChunk;
    const int nClasses = static_cast<int>(model.matPrototypes.rows());
    vecRivals.assign(static_cast<size_t>(nSamples) * nCand, 0);
    Eigen::VectorXf vecNorms = PrototypeNorms(model);
    MatrixRowF matPt = model.matPrototypes.transpose();
    std::vector<double> vecChunkTrue(static_cast<size_t>(nChunks), 0.0);
    ParallelFor(nChunks, nThreads, [&](std::int64_t nChunk) {
        std::int64_t nFirst = nChunk * kChunk;
        int n = static_cast<int>(std::min<std::int64_t>(kChunk, nSamples - nFirst));
        MatrixRowF matY;
        const MatrixRowF& matD = ChunkDistances(model, set, nFirst, n, vecNorms, matPt, matY);
        // Needs nCand of at least 1 and two classes or more. With fewer other classes than nCand
        // the list is shorter, and the farthest rival is repeated below to fill the sample's nCand
        // places.
        const int k = std::min(nCand, nClasses - 1);
        std::vector<std::pair<float, int>> vecBest(static_cast<size_t>(k));
        double dTrue = 0;
        for (int i = 0; i < n; ++i)
        {
            int nLabel = set.vecLabels[static_cast<size_t>(nFirst + i)];
            // ChunkDistances leaves |y|^2 out; it is added back here because the mean sets the
            // scale of alpha and the margin, where a true distance is needed. The ranking below
            // does without it.
            dTrue += matD(i, nLabel) + matY.row(i).squaredNorm();
            // The k nearest in one pass: a sorted list, replaced from its far end.
            int nHave = 0;
            const float* pRow = &matD(i, 0);
            for (int c = 0; c < nClasses; ++c)
            {
                if (c == nLabel)
                    continue;
                float d = pRow[c];
                if (nHave == k && !(d < vecBest[static_cast<size_t>(k - 1)].first))
                    continue;
                // With k = 3 and the list 2, 5, 9, a distance of 4 drops the 9, shifts the 5 and
                // gives 2, 4, 5. On equal distances the lower class number stays in front, so the
                // choice is repeatable.
                int j = nHave < k ? nHave++ : k - 1;
                while (j > 0 && d < vecBest[static_cast<size_t>(j - 1)].first)
                {
                    vecBest[static_cast<size_t>(j)] = vecBest[static_cast<size_t>(j - 1)];
                    --j;
                }
                vecBest[static_cast<size_t>(j)] = {d, c};
            }
            for (int j = 0; j < nCand; ++j)
                vecRivals[static_cast<size_t>((nFirst + i) * nCand + j)] =
                    vecBest[static_cast<size_t>(std::min(j, nHave - 1))].second;
        }
        vecChunkTrue[static_cast<size_t>(nChunk)] = dTrue;
    });
    double dSum = 0;
    for (double d : vecChunkTrue)
        dSum += d;
    dMeanTrue = dSum / static_cast<double>(std::max<std::int64_t>(1, nSamples));
}

} // namespace

// Refines the model by lowering a softmax loss over the true class and its rivals. Rivals are
// looked up once per epoch with the model as it then stands, while distances to them are computed
// afresh in each batch. The mean and scale stay fixed; only the matrix and the prototypes move.
// With no samples or fewer than two classes the model is left alone.
void TrainDiscriminative(const SampleSet& set, const DiscriminativeOptions& options, ProjectionModel& model,
                         const LogFn& fnLog, const std::function<double(int, const ProjectionModel&)>& fnEpoch)
{
    const std::int64_t nSamples = set.Count();
    const int nClasses = static_cast<int>(model.matPrototypes.rows());
    const int nCand = options.nCandidates;
    const int kSub = 256;
    if (nSamples == 0 || nClasses < 2)
        return;
    CFixedBlocking blocking;

    AdamState adamW{MatrixRowF::Zero(kDims, kOut), MatrixRowF::Zero(kDims, kOut)};
    AdamState adamP{MatrixRowF::Zero(nClasses, kOut), MatrixRowF::Zero(nClasses, kOut)};
    // A prototype moves only in batches that give it a gradient, so each class counts its own
    // steps. The common step number would make the bias correction too weak for a class first met
    // late in the run.
    std::vector<std::int64_t> vecStepP(static_cast<size_t>(nClasses), 0);
    // Adam's steps have the size of the learning rate, not of the weights, so the matrix rate is
    // scaled by the starting weights' root mean square: a rate of 0.01 with weights about 0.05
    // first moves them by about 0.0005.
    double dRmsW = std::sqrt(model.matW.squaredNorm() / static_cast<double>(model.matW.size()));
    std::int64_t nStep = 0;

    // Per-sample weights from the class weights and the clean weight, mean 1 over the samples.
    std::vector<float> vecWeight;
    const double dCleanWeight = options.dCleanWeight;
    if (!options.vecClassWeights.empty() || dCleanWeight != 1.0)
    {
        auto classWeight = [&](std::int32_t c) {
            return options.vecClassWeights.empty()
                       ? 1.0
                       : static_cast<double>(options.vecClassWeights[static_cast<size_t>(c)]);
        };
        double dSum = 0;
        for (std::int64_t i = 0; i < nSamples; ++i)
            dSum += classWeight(set.vecLabels[static_cast<size_t>(i)]) *
                    (set.vecClean[static_cast<size_t>(i)] ? dCleanWeight : 1.0);
        // Two samples weighing 1 and 3 sum to 4, so the scale is 0.5 and they count 0.5 and 1.5.
        // The mean of 1 keeps the gradients' overall size when weights are set. vecWeight holds
        // the class part alone; the clean factor is in this sum and is multiplied in per sample
        // later.
        const double dScale = dSum > 0 ? static_cast<double>(nSamples) / dSum : 1.0;
        vecWeight.resize(static_cast<size_t>(nClasses));
        for (int c = 0; c < nClasses; ++c)
            vecWeight[static_cast<size_t>(c)] = static_cast<float>(classWeight(c) * dScale);
    }

    ProjectionModel best = model;
    // The starting model is scored as epoch 0, so with a callback the result never scores below
    // it. Without one the epoch number serves as score and the last epoch wins.
    double dBest = fnEpoch ? fnEpoch(0, model) : 0.0;
    std::vector<std::int32_t> vecRivals;
    double dAlpha = options.dAlpha;
    double dMargin = 0.0;
    const std::int64_t nBatches = (nSamples + options.nBatch - 1) / options.nBatch;
    const std::int64_t nTotalSteps = nBatches * options.nEpochs;

    for (int nEpoch = 1; nEpoch <= options.nEpochs; ++nEpoch)
    {
        double dMeanTrue = 0;
        FindRivals(model, set, nCand, options.nThreads, vecRivals, dMeanTrue);
        // A mean true distance of 40 gives alpha = 0.2, so a rival 5 farther than the nearest has
        // e^-1 of its weight. An option of 0.1 gives a margin of 4. Both stay at their first-epoch
        // values; following the shrinking distances would change the loss from one epoch to the
        // next.
        if (options.dAlpha <= 0.0 && nEpoch == 1)
            dAlpha = 8.0 / std::max(1e-6, dMeanTrue); // fixed from the starting model
        if (nEpoch == 1)
            dMargin = options.dMargin * dMeanTrue;
        // A fresh shuffle per epoch from the seed alone.
        std::vector<std::int64_t> vecOrder(static_cast<size_t>(nSamples));
        // The order starts from 0, 1, 2 ... each epoch, so it depends on the seed and the epoch
        // number and not on earlier shuffles. The rivals are stored by sample number and stay
        // valid under any order.
        std::iota(vecOrder.begin(), vecOrder.end(), 0);
        CRandom rng(CRandom::Seed(options.qwSeed, 77, static_cast<std::uint64_t>(nEpoch)));
        for (std::int64_t i = nSamples - 1; i > 0; --i)
            std::swap(vecOrder[static_cast<size_t>(i)],
                      vecOrder[static_cast<size_t>(rng.Next() % static_cast<std::uint64_t>(i + 1))]);

        double dLossSum = 0;
        for (std::int64_t b = 0; b < nBatches; ++b)
        {
            std::int64_t nFirst = b * options.nBatch;
            int n = static_cast<int>(std::min<std::int64_t>(options.nBatch, nSamples - nFirst));
            int nSubs = (n + kSub - 1) / kSub;
            std::vector<MatrixRowF> vecGradW(static_cast<size_t>(nSubs));
            std::vector<std::vector<std::pair<int, Eigen::Matrix<float, 1, kOut>>>> vecGradP(
                static_cast<size_t>(nSubs));
            std::vector<double> vecLoss(static_cast<size_t>(nSubs), 0.0);
            // Workers only read the model and write the slots of their own sub-chunk; the
            // parameters change after the join, so all samples of a batch see the same model.
            ParallelFor(nSubs, options.nThreads, [&](std::int64_t s) {
                int nOff = static_cast<int>(s) * kSub;
                int m = std::min(kSub, n - nOff);
                const std::int64_t* pRows = vecOrder.data() + nFirst + nOff;
                MatrixRowF matZ;
                Standardize(model, set, pRows, m, matZ);
                MatrixRowF matY = matZ * model.matW;
                MatrixRowF matGy = MatrixRowF::Zero(m, kOut);
                auto& grads = vecGradP[static_cast<size_t>(s)];
                std::vector<int> vecSetIdx(static_cast<size_t>(nCand + 1));
                std::vector<double> vecD(static_cast<size_t>(nCand + 1));
                double dLoss = 0;
                for (int i = 0; i < m; ++i)
                {
                    std::int64_t nRow = pRows[i];
                    vecSetIdx[0] = set.vecLabels[static_cast<size_t>(nRow)];
                    for (int j = 0; j < nCand; ++j)
                        vecSetIdx[static_cast<size_t>(j) + 1] = vecRivals[static_cast<size_t>(nRow * nCand + j)];
                    double dMin = 1e300;
                    for (int j = 0; j <= nCand; ++j)
                    {
                        vecD[static_cast<size_t>(j)] =
                            (matY.row(i) - model.matPrototypes.row(vecSetIdx[static_cast<size_t>(j)])).squaredNorm();
                        // The margin counts the true class as farther than it is.
                        if (j == 0)
                            vecD[0] += dMargin;
                        dMin = std::min(dMin, vecD[static_cast<size_t>(j)]);
                    }
                    // Distances are taken from the smallest, so one term is exactly 1 and dZ is at
                    // least 1; with the raw distances all terms could underflow to 0 and the
                    // logarithm fail. The shift cancels in the loss, which is -ln of the true
                    // class's share. With alpha 0.2, true 40 plus margin 4 and a rival at 49: dZ =
                    // 1 + e^-1 = 1.368 and the loss is 0.313.
                    double dZ = 0;
                    for (int j = 0; j <= nCand; ++j)
                        dZ += portable::Exp(-dAlpha * (vecD[static_cast<size_t>(j)] - dMin));
                    double dWeight = vecWeight.empty() ? 1.0 : vecWeight[static_cast<size_t>(vecSetIdx[0])];
                    if (set.vecClean[static_cast<size_t>(nRow)])
                        dWeight *= dCleanWeight;
                    dLoss += dWeight * (dAlpha * (vecD[0] - dMin) + portable::Log(dZ));
                    for (int j = 0; j <= nCand; ++j)
                    {
                        double q = portable::Exp(-dAlpha * (vecD[static_cast<size_t>(j)] - dMin)) / dZ;
                        // Positive for the true class, negative for rivals, and 0 in sum: shares
                        // of 0.731 and 0.269 with alpha 0.2 give +0.054 and -0.054. A descent step
                        // thus draws the sample and its own prototype together and drives rivals
                        // away. The margin is a constant, so the differences below need no term
                        // for it.
                        double g = dWeight * dAlpha * ((j == 0 ? 1.0 : 0.0) - q); // dLoss / dd_j
                        if (std::abs(g) < 1e-7)
                            continue;
                        Eigen::Matrix<float, 1, kOut> diff =
                            matY.row(i) - model.matPrototypes.row(vecSetIdx[static_cast<size_t>(j)]);
                        matGy.row(i) += static_cast<float>(2.0 * g) * diff;
                        grads.push_back({vecSetIdx[static_cast<size_t>(j)], static_cast<float>(-2.0 * g) * diff});
                    }
                }
                // As Y = Z W, the gradient for W is Z^T times the gradient for Y.
                vecGradW[static_cast<size_t>(s)] = matZ.transpose() * matGy;
                vecLoss[static_cast<size_t>(s)] = dLoss;
            });
            MatrixRowF matGW = MatrixRowF::Zero(kDims, kOut);
            for (int s = 0; s < nSubs; ++s)
            {
                matGW += vecGradW[static_cast<size_t>(s)];
                dLossSum += vecLoss[static_cast<size_t>(s)];
            }
            matGW /= static_cast<float>(n);
            // Learning rate falls linearly to a tenth over the run.
            double dDecay = 1.0 - 0.9 * static_cast<double>(nStep) / static_cast<double>(nTotalSteps);
            ++nStep;
            double b1t = portable::PowInt(0.9, nStep);
            double b2t = portable::PowInt(0.999, nStep);
            AdamRow(model.matW.data(), matGW.data(), adamW.m.data(), adamW.v.data(), kDims * kOut,
                    options.dLearningRate * dDecay * dRmsW, b1t, b2t);
            // Prototype gradients summed per class in sub-chunk order.
            MatrixRowF matGP;
            std::vector<int> vecTouched;
            // The first pass gives each class that occurs a row, in order of first appearance, and
            // the second adds up its gradients, of which it may have many. Only these rows are
            // summed and updated, not the whole prototype table.
            std::vector<int> vecSlot(static_cast<size_t>(nClasses), -1);
            for (int s = 0; s < nSubs; ++s)
                for (const auto& [c, g] : vecGradP[static_cast<size_t>(s)])
                    if (vecSlot[static_cast<size_t>(c)] < 0)
                    {
                        vecSlot[static_cast<size_t>(c)] = static_cast<int>(vecTouched.size());
                        vecTouched.push_back(c);
                    }
            matGP = MatrixRowF::Zero(static_cast<int>(vecTouched.size()), kOut);
            for (int s = 0; s < nSubs; ++s)
                for (const auto& [c, g] : vecGradP[static_cast<size_t>(s)])
                    matGP.row(vecSlot[static_cast<size_t>(c)]) += g;
            // The divisor is the batch size, as for the matrix, and not the number of samples that
            // touched the class.
            matGP /= static_cast<float>(n);
            for (size_t t = 0; t < vecTouched.size(); ++t)
            {
                int c = vecTouched[t];
                std::int64_t& k = vecStepP[static_cast<size_t>(c)];
                ++k;
                AdamRow(model.matPrototypes.row(c).data(), matGP.row(static_cast<int>(t)).data(), adamP.m.row(c).data(),
                        adamP.v.row(c).data(), kOut, options.dLearningRate * options.dPrototypeRate * dDecay,
                        portable::PowInt(0.9, k), portable::PowInt(0.999, k));
            }
        }
        if (fnLog)
        {
            char sz[160];
            std::snprintf(sz, sizeof(sz), "epoch %d: alpha %.4f, margin %.1f, mean true distance %.1f, loss %.4f",
                          nEpoch, dAlpha, dMargin, dMeanTrue, dLossSum / static_cast<double>(nSamples));
            fnLog(sz);
        }
        double dScore = fnEpoch ? fnEpoch(nEpoch, model) : static_cast<double>(nEpoch);
        // On equal scores the later model is kept.
        if (dScore >= dBest)
        {
            dBest = dScore;
            best = model;
        }
    }
    model = best;
}

namespace {

// Appends the bits of f, lowest byte first whatever the processor's byte order: 1.0f is 0x3F800000
// and becomes 00 00 80 3F.
void PutFloat(std::vector<unsigned char>& vec, float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i)
        vec.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

} // namespace

ModelWriteError WriteModel(const ProjectionModel& model, const std::vector<CharsetEntry>& vecClasses,
                           const std::vector<bool>& vecKeep, const std::string& strDir)
{
    CFixedBlocking blocking;
    // Matrix on raw features: M = diag(scale) W, rounded to float as the engine stores it.
    MatrixRowF matM(kDims, kOut);
    for (int r = 0; r < kDims; ++r)
        for (int k = 0; k < kOut; ++k)
            matM(r, k) = static_cast<float>(model.vecScale[r] * model.matW(r, k));
    std::vector<unsigned char> vecMatrix;
    vecMatrix.reserve(static_cast<size_t>(COcrEngine::kMatrixBytes));
    for (int r = 0; r < kDims; ++r)
        for (int k = 0; k < kOut; ++k)
            PutFloat(vecMatrix, matM(r, k));

    // The engine projects raw features: W^T z + M^T mean, so each prototype moves by M^T mean.
    Eigen::VectorXd vecOffset = matM.cast<double>().transpose() * model.vecMean;
    std::vector<unsigned char> vecParam;
    vecParam.reserve(vecClasses.size() * sizeof(PrototypeRecord));
    for (size_t c = 0; c < vecClasses.size(); ++c)
    {
        // Classes beyond the end of vecKeep are kept, so an empty list keeps all of them.
        if (c < vecKeep.size() && !vecKeep[c])
            continue;
        vecParam.push_back(static_cast<unsigned char>(vecClasses[c].code & 0xFF));
        vecParam.push_back(static_cast<unsigned char>(vecClasses[c].code >> 8));
        vecParam.push_back(static_cast<unsigned char>(vecClasses[c].flags & 0xFF));
        vecParam.push_back(static_cast<unsigned char>(vecClasses[c].flags >> 8));
        for (int k = 0; k < kOut; ++k)
            PutFloat(vecParam, static_cast<float>(model.matPrototypes(static_cast<int>(c), k) + vecOffset[k]));
    }
    // Both files are written whole before either replaces its predecessor, so that a failed
    // write never leaves a new matrix beside old prototypes.
    const std::string strBase = strDir.empty() ? std::string(".") : strDir;
    const std::string strMatrix = strBase + "/matrix.dat";
    const std::string strParam = strBase + "/param.dat";
    if (!WriteTemporary(strMatrix, vecMatrix.data(), vecMatrix.size()))
        return ModelWriteError::MatrixFailed;
    if (!WriteTemporary(strParam, vecParam.data(), vecParam.size()))
    {
        DiscardTemporary(strMatrix);
        return ModelWriteError::ParamFailed;
    }
    if (!CommitTemporary(strMatrix))
    {
        DiscardTemporary(strParam);
        return ModelWriteError::MatrixFailed;
    }
    if (!CommitTemporary(strParam))
        return ModelWriteError::ParamFailed;
    return ModelWriteError::None;
}
