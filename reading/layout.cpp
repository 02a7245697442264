#include "reading/layout.h"

#include "image/dib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <numeric>

namespace {

// Ink runs are 12 bytes each: a page of scattered noise could otherwise ask for gigabytes.
constexpr std::size_t kMaxRuns = std::size_t{1} << 23;
// A line's cell can never join more pieces than this.
constexpr int kMaxGroupPieces = 16;
constexpr double kPi = 3.14159265358979323846;

// The block as a grey raster, 0 black .. 255 white, and as ink (1) and paper (0).
struct Raster
{
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> grey;
    std::vector<std::uint8_t> ink;
};

// An ink box in the reading frame: u runs along the line, v across it; inclusive.
struct Box
{
    int u0 = 0;
    int v0 = 0;
    int u1 = -1;
    int v1 = -1;
    int nArea = 0;

    int Along() const { return u1 - u0 + 1; }
    int Across() const { return v1 - v0 + 1; }
    double CentreU() const { return 0.5 * (u0 + u1); }
    double CentreV() const { return 0.5 * (v0 + v1); }
    void Add(const Box& b)
    {
        if (u1 < u0)
        {
            *this = b;
            return;
        }
        u0 = std::min(u0, b.u0);
        v0 = std::min(v0, b.v0);
        u1 = std::max(u1, b.u1);
        v1 = std::max(v1, b.v1);
        nArea += b.nArea;
    }
};

struct Run
{
    int y;
    int x0; // first ink pixel
    int x1; // one past the last
};

int Grey24(std::uint32_t nValue)
{
    return static_cast<int>(((nValue & 0xFF) + (nValue >> 8 & 0xFF) + (nValue >> 16 & 0xFF)) / 3);
}

// Grey of the block's pixels. Rows are read straight from the pixel block where it holds them
// and pixel by pixel otherwise, so a short pixel block reads as paper, never past its end.
void ReadGrey(const CDib& dib, const GreyLevels& greyLevels, int nLeft, int nTop, Raster& raster)
{
    const int nBits = dib.GetBitCount();
    const DibSize size = dib.GetImageSize();
    const std::uint8_t* pPixels = dib.GetPixels();
    const std::uint64_t nStride = static_cast<std::uint64_t>(std::max(dib.GetStride(), 0));
    for (int y = 0; y < raster.h; ++y)
    {
        std::uint8_t* pOut = raster.grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.w);
        const std::int64_t nRow = static_cast<std::int64_t>(nTop) + y;
        const std::int64_t nLine = dib.IsTopDown() ? nRow : size.cy - 1 - nRow;
        const std::uint64_t nStart = static_cast<std::uint64_t>(nLine) * nStride;
        // The pixel block holds the whole row when it holds the row's last pixel.
        const std::int64_t nLastX = static_cast<std::int64_t>(nLeft) + raster.w - 1 - dib.GetOriginX();
        const std::int64_t nAtY = nRow - dib.GetOriginY();
        const bool bWholeRow =
            pPixels != nullptr && nLastX >= INT32_MIN && nLastX <= INT32_MAX && nAtY >= INT32_MIN &&
            nAtY <= INT32_MAX &&
            dib.GetPixel(static_cast<std::int32_t>(nLastX), static_cast<std::int32_t>(nAtY)) != kNoPixel;
        if (bWholeRow)
        {
            const std::uint8_t* pRow = pPixels + nStart;
            for (int x = 0; x < raster.w; ++x)
            {
                const std::size_t c = static_cast<std::size_t>(nLeft) + static_cast<std::size_t>(x);
                if (nBits == 1)
                    pOut[x] = greyLevels[(pRow[c / 8] & (0x80u >> (c % 8))) ? 1 : 0] == 0 ? 0 : 255;
                else if (nBits == 8)
                    pOut[x] = greyLevels[pRow[c]];
                else
                    pOut[x] = static_cast<std::uint8_t>((pRow[3 * c] + pRow[3 * c + 1] + pRow[3 * c + 2]) / 3);
            }
            continue;
        }
        // GetPixel adds the origin; subtract it to address image pixels.
        for (int x = 0; x < raster.w; ++x)
        {
            const std::int64_t px = static_cast<std::int64_t>(nLeft) + x - dib.GetOriginX();
            const std::int64_t py = nRow - dib.GetOriginY();
            std::uint32_t nValue = kNoPixel;
            if (px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX)
                nValue = dib.GetPixel(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
            if (nValue == kNoPixel)
                pOut[x] = 255;
            else if (nBits == 24)
                pOut[x] = static_cast<std::uint8_t>(Grey24(nValue));
            else if (nBits == 1)
                pOut[x] = greyLevels[nValue & 0xFF] == 0 ? 0 : 255;
            else
                pOut[x] = greyLevels[nValue & 0xFF];
        }
    }
}

// Otsu's threshold over a histogram: levels 0..t are ink. 127 when nothing splits.
int OtsuThreshold(const std::uint64_t (&counts)[256])
{
    double dTotal = 0.0;
    double dSum = 0.0;
    for (int i = 0; i < 256; ++i)
    {
        dTotal += static_cast<double>(counts[i]);
        dSum += static_cast<double>(i) * static_cast<double>(counts[i]);
    }
    int nBest = 127;
    double dBest = 0.0;
    double dWeight = 0.0;
    double dSumLow = 0.0;
    for (int t = 0; t < 255; ++t)
    {
        dWeight += static_cast<double>(counts[t]);
        dSumLow += static_cast<double>(t) * static_cast<double>(counts[t]);
        const double dHigh = dTotal - dWeight;
        if (dWeight <= 0.0 || dHigh <= 0.0)
            continue;
        const double dMeanLow = dSumLow / dWeight;
        const double dMeanHigh = (dSum - dSumLow) / dHigh;
        const double dBetween = dWeight * dHigh * (dMeanLow - dMeanHigh) * (dMeanLow - dMeanHigh);
        if (dBetween > dBest)
        {
            dBest = dBetween;
            nBest = t;
        }
    }
    return nBest;
}

// The level below which the given fraction of the histogram lies.
int Percentile(const std::uint64_t (&counts)[256], double dFraction)
{
    std::uint64_t nTotal = 0;
    for (std::uint64_t n : counts)
        nTotal += n;
    const auto nWanted = static_cast<std::uint64_t>(dFraction * static_cast<double>(nTotal));
    std::uint64_t nSeen = 0;
    for (int i = 0; i < 256; ++i)
    {
        nSeen += counts[i];
        if (nSeen > nWanted)
            return i;
    }
    return 255;
}

// Sensor noise on grey paper makes specks where one pixel falls below the threshold, and
// specks join characters and lines: where the paper is noisy, the grey is smoothed over 3 x 3
// pixels (weights 1 2 1 each way) before it is split into ink and paper. Clean paper, whose
// neighbouring pixels mostly agree, is left as it is.
void Smooth(Raster& raster)
{
    if (raster.w < 3 || raster.h < 3)
        return;
    // How often two neighbours along a row differ by more than a few levels.
    std::size_t nDiffer = 0;
    std::size_t nPairs = 0;
    for (int y = 0; y < raster.h; y += 4)
    {
        const std::uint8_t* pRow = raster.grey.data() + static_cast<std::size_t>(y) * raster.w;
        for (int x = 1; x < raster.w; ++x)
        {
            ++nPairs;
            nDiffer += std::abs(pRow[x] - pRow[x - 1]) > 3 ? 1 : 0;
        }
    }
    if (nDiffer * 5 < nPairs)
        return;
    // The weights part into a pass along the rows and one down the columns.
    const int w = raster.w;
    const int h = raster.h;
    std::vector<std::uint16_t> rows(raster.grey.size());
    for (int y = 0; y < h; ++y)
    {
        const std::uint8_t* pIn = raster.grey.data() + static_cast<std::size_t>(y) * w;
        std::uint16_t* pOut = rows.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            pOut[x] = static_cast<std::uint16_t>(pIn[std::max(x - 1, 0)] + 2 * pIn[x] + pIn[std::min(x + 1, w - 1)]);
    }
    std::vector<std::uint8_t> smooth(raster.grey.size());
    for (int y = 0; y < h; ++y)
    {
        const std::uint16_t* pUp = rows.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * w;
        const std::uint16_t* pRow = rows.data() + static_cast<std::size_t>(y) * w;
        const std::uint16_t* pDown = rows.data() + static_cast<std::size_t>(std::min(y + 1, h - 1)) * w;
        std::uint8_t* pOut = smooth.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            pOut[x] = static_cast<std::uint8_t>((pUp[x] + 2 * pRow[x] + pDown[x] + 8) / 16);
    }
    raster.grey = std::move(smooth);
}

// Counts grey levels in four tallies that are added up at the end, since a page is mostly one
// level of paper and a single tally would make every count wait for the one before. Each tally
// takes a quarter of the pixels: 32 bits hold them for fewer than 2^34 pixels.
class CLevelTally
{
public:
    void Add(const std::uint8_t* pGrey, std::size_t nCount)
    {
        std::size_t i = 0;
        for (; i + 4 <= nCount; i += 4)
        {
            ++m_tallies[0][pGrey[i]];
            ++m_tallies[1][pGrey[i + 1]];
            ++m_tallies[2][pGrey[i + 2]];
            ++m_tallies[3][pGrey[i + 3]];
        }
        for (; i < nCount; ++i)
            ++m_tallies[i % 4][pGrey[i]];
    }

    void AddTo(std::uint64_t (&counts)[256]) const
    {
        for (int g = 0; g < 256; ++g)
            counts[g] += std::uint64_t{m_tallies[0][g]} + m_tallies[1][g] + m_tallies[2][g] + m_tallies[3][g];
    }

private:
    std::uint32_t m_tallies[4][256] = {};
};

// Ink where the grey is at or below the threshold. Where the paper level changes across the
// block by more than the ink is darker than the threshold, one threshold would lose the ink
// of the light side or blacken the paper of the dark side: the threshold then follows the
// paper, measured in tiles and interpolated between their centres.
void Binarize(Raster& raster, bool bOneBit, LayoutThreshold mode)
{
    const std::size_t nPixels = raster.grey.size();
    raster.ink.assign(nPixels, 0);
    // Plain pointers: stores through the ink's bytes could otherwise alias the vectors' own.
    std::uint8_t* const pInk = raster.ink.data();
    if (bOneBit)
    {
        const std::uint8_t* const pGrey = raster.grey.data();
        for (std::size_t i = 0; i < nPixels; ++i)
            pInk[i] = pGrey[i] == 0 ? 1 : 0;
        return;
    }
    Smooth(raster);
    const std::uint8_t* const pGrey = raster.grey.data();
    std::uint64_t counts[256] = {};
    constexpr std::size_t kPart = std::size_t{1} << 30;
    for (std::size_t nFrom = 0; nFrom < nPixels; nFrom += kPart)
    {
        CLevelTally tally;
        tally.Add(pGrey + nFrom, std::min(nPixels - nFrom, kPart));
        tally.AddTo(counts);
    }
    const int nGlobal = OtsuThreshold(counts);
    const int nPaper = Percentile(counts, 0.8);

    constexpr int kTile = 128;
    const int nTilesX = (raster.w + kTile - 1) / kTile;
    const int nTilesY = (raster.h + kTile - 1) / kTile;
    std::vector<int> paper(static_cast<std::size_t>(nTilesX) * static_cast<std::size_t>(nTilesY), nPaper);
    int nLow = 255;
    int nHigh = 0;
    if (mode != LayoutThreshold::Global)
    {
        for (int ty = 0; ty < nTilesY; ++ty)
            for (int tx = 0; tx < nTilesX; ++tx)
            {
                CLevelTally tally;
                const int x0 = tx * kTile;
                const int x1 = std::min(raster.w, (tx + 1) * kTile);
                for (int y = ty * kTile; y < std::min(raster.h, (ty + 1) * kTile); ++y)
                    tally.Add(pGrey + static_cast<std::size_t>(y) * raster.w + x0, static_cast<std::size_t>(x1 - x0));
                std::uint64_t tile[256] = {};
                tally.AddTo(tile);
                const int nLevel = Percentile(tile, 0.8);
                paper[static_cast<std::size_t>(ty) * nTilesX + tx] = nLevel;
                nLow = std::min(nLow, nLevel);
                nHigh = std::max(nHigh, nLevel);
            }
    }
    const bool bLocal = mode == LayoutThreshold::Local ||
                        (mode == LayoutThreshold::Detect && nHigh - nLow > std::max(16, (nPaper - nGlobal) / 2));
    if (!bLocal)
    {
        for (std::size_t i = 0; i < nPixels; ++i)
            pInk[i] = pGrey[i] <= nGlobal ? 1 : 0;
        return;
    }
    auto tilePaper = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, nTilesX - 1);
        ty = std::clamp(ty, 0, nTilesY - 1);
        return static_cast<double>(paper[static_cast<std::size_t>(ty) * nTilesX + tx]);
    };
    // The paper between the tile centres, bilinear: along each row of tiles once per column,
    // then between the two rows of tiles for each pixel.
    std::vector<double> upper(static_cast<std::size_t>(raster.w));
    std::vector<double> lower(static_cast<std::size_t>(raster.w));
    int nRowsOfTiles = std::numeric_limits<int>::min();
    for (int y = 0; y < raster.h; ++y)
    {
        const double fy = (y + 0.5) / kTile - 0.5;
        const int ty = static_cast<int>(std::floor(fy));
        const double ay = fy - ty;
        if (ty != nRowsOfTiles)
        {
            nRowsOfTiles = ty;
            for (int x = 0; x < raster.w; ++x)
            {
                const double fx = (x + 0.5) / kTile - 0.5;
                const int tx = static_cast<int>(std::floor(fx));
                const double ax = fx - tx;
                upper[static_cast<std::size_t>(x)] = (1 - ax) * tilePaper(tx, ty) + ax * tilePaper(tx + 1, ty);
                lower[static_cast<std::size_t>(x)] = (1 - ax) * tilePaper(tx, ty + 1) + ax * tilePaper(tx + 1, ty + 1);
            }
        }
        const std::uint8_t* const pRowGrey = pGrey + static_cast<std::size_t>(y) * raster.w;
        std::uint8_t* const pRowInk = pInk + static_cast<std::size_t>(y) * raster.w;
        for (int x = 0; x < raster.w; ++x)
        {
            const double dPaper =
                (1 - ay) * upper[static_cast<std::size_t>(x)] + ay * lower[static_cast<std::size_t>(x)];
            // Light falls on paper and ink alike: the threshold scales with the paper.
            const double dThreshold = nGlobal * dPaper / std::max(nPaper, 1);
            pRowInk[x] = pRowGrey[x] <= dThreshold ? 1 : 0;
        }
    }
}

int Find(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i)
    {
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

// The 8-connected components of the ink, as boxes in image orientation (u = x, v = y).
// False when the ink breaks into more runs than any text would.
bool FindComponents(const Raster& raster, std::vector<Box>& components)
{
    std::vector<Run> runs;
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(raster.h) + 1, 0);
    for (int y = 0; y < raster.h; ++y)
    {
        rowStart[static_cast<std::size_t>(y)] = runs.size();
        const std::uint8_t* pRow = raster.ink.data() + static_cast<std::size_t>(y) * raster.w;
        for (int x = 0; x < raster.w;)
        {
            if (!pRow[x])
            {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < raster.w && pRow[x])
                ++x;
            if (runs.size() >= kMaxRuns)
                return false;
            runs.push_back({y, x0, x});
        }
    }
    rowStart[static_cast<std::size_t>(raster.h)] = runs.size();

    std::vector<int> parent(runs.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int y = 1; y < raster.h; ++y)
    {
        std::size_t p = rowStart[static_cast<std::size_t>(y) - 1];
        const std::size_t pEnd = rowStart[static_cast<std::size_t>(y)];
        for (std::size_t r = rowStart[static_cast<std::size_t>(y)]; r < rowStart[static_cast<std::size_t>(y) + 1]; ++r)
        {
            // Runs of the row above that end left of this one's diagonal neighbour are done.
            while (p < pEnd && runs[p].x1 < runs[r].x0)
                ++p;
            for (std::size_t q = p; q < pEnd && runs[q].x0 <= runs[r].x1; ++q)
            {
                const int a = Find(parent, static_cast<int>(q));
                const int b = Find(parent, static_cast<int>(r));
                if (a != b)
                    parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
            }
        }
    }
    std::vector<int> index(runs.size(), -1);
    components.clear();
    for (std::size_t r = 0; r < runs.size(); ++r)
    {
        const auto nRoot = static_cast<std::size_t>(Find(parent, static_cast<int>(r)));
        if (index[nRoot] < 0)
        {
            index[nRoot] = static_cast<int>(components.size());
            components.push_back(Box{});
        }
        const Box run{runs[r].x0, runs[r].y, runs[r].x1 - 1, runs[r].y, runs[r].x1 - runs[r].x0};
        components[static_cast<std::size_t>(index[nRoot])].Add(run);
    }
    return true;
}

double Median(std::vector<double> values, double dDefault)
{
    if (values.empty())
        return dDefault;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// The size of the page's characters: the larger side of the components, weighted by their
// ink, so that the many small parts of characters do not pull it down.
double CharacterSize(const std::vector<Box>& components)
{
    std::vector<std::pair<int, int>> sized;
    std::int64_t nTotal = 0;
    for (const Box& b : components)
    {
        sized.push_back({std::max(b.Along(), b.Across()), b.nArea});
        nTotal += b.nArea;
    }
    std::sort(sized.begin(), sized.end());
    std::int64_t nSeen = 0;
    for (const auto& [nSize, nArea] : sized)
    {
        nSeen += nArea;
        if (2 * nSeen >= nTotal)
            return std::max(nSize, 1);
    }
    return 1.0;
}

// A band of the cross profile: one line or column, in deskewed cross coordinates.
struct Band
{
    double dStart;
    double dEnd;
};

// The reading frame of one direction: boxes with u along the lines, the skew of the lines
// and the bands they form.
struct Frame
{
    std::vector<Box> boxes;
    double dTan = 0.0; // a line's v grows by dTan per unit of u
    std::vector<Band> bands;
    double dScore = 0.0;  // the gap between bands over their thickness
    int nHoles = 0;       // empty stretches of a character or more inside the bands
    double dLength = 0.0; // how many times longer than thick the bands are, at the median
    int nThin = 0;        // bands of small marks only, such as a row of commas
    int nMerged = 0;      // bands as thick as two lines or more, cut apart
};

double Deskewed(double v, double u, double dTan)
{
    return v - u * dTan;
}

// The angle under which the centres of the larger components line up best: the sum of the
// squared counts of their deskewed positions is largest. Ties keep the smaller angle.
double FindSkew(const std::vector<Box>& boxes, double dSize)
{
    std::vector<const Box*> anchors;
    for (const Box& b : boxes)
        if (std::max(b.Along(), b.Across()) >= 0.4 * dSize)
            anchors.push_back(&b);
    if (anchors.size() < 3)
        return 0.0;
    const double dBin = std::max(1.0, dSize / 6.0);
    double dBestTan = 0.0;
    double dBestScore = -1.0;
    std::vector<double> histogram;
    for (int k = 0; k <= 60; ++k)
    {
        // 0, +0.1, -0.1, +0.2, ... degrees.
        const int nStep = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
        const double dTan = std::tan(nStep * 0.1 * kPi / 180.0);
        double dLow = 1e300;
        double dHigh = -1e300;
        for (const Box* p : anchors)
        {
            const double v = Deskewed(p->CentreV(), p->CentreU(), dTan);
            dLow = std::min(dLow, v);
            dHigh = std::max(dHigh, v);
        }
        histogram.assign(static_cast<std::size_t>((dHigh - dLow) / dBin) + 2, 0.0);
        for (const Box* p : anchors)
            histogram[static_cast<std::size_t>((Deskewed(p->CentreV(), p->CentreU(), dTan) - dLow) / dBin)] += 1.0;
        double dScore = 0.0;
        for (double h : histogram)
            dScore += h * h;
        if (dScore > dBestScore * (1.0 + 1e-9))
        {
            dBestScore = dScore;
            dBestTan = dTan;
        }
    }
    return dBestTan;
}

// Lines are where the deskewed cross profile of the ink boxes is not empty. A band much
// thicker than the others holds lines that touch and is cut at the thinnest places.
std::vector<Band> FindBands(const std::vector<Box>& boxes, double dTan, double dSize, int& nThin, int& nMerged)
{
    nThin = 0;
    nMerged = 0;
    std::vector<Band> bands;
    if (boxes.empty())
        return bands;
    double dLow = 1e300;
    double dHigh = -1e300;
    for (const Box& b : boxes)
    {
        const double dShift = b.CentreU() * dTan;
        dLow = std::min(dLow, b.v0 - dShift);
        dHigh = std::max(dHigh, b.v1 - dShift);
    }
    const auto nLength = static_cast<std::size_t>(dHigh - dLow) + 3;
    std::vector<double> profile(nLength + 1, 0.0);
    for (const Box& b : boxes)
    {
        const double dShift = b.CentreU() * dTan;
        const auto a = static_cast<std::size_t>(std::lround(b.v0 - dShift - dLow));
        const auto e = static_cast<std::size_t>(std::lround(b.v1 - dShift - dLow));
        profile[a] += b.Along();
        profile[std::min(e + 1, nLength)] -= b.Along();
    }
    for (std::size_t i = 1; i <= nLength; ++i)
        profile[i] += profile[i - 1];
    for (std::size_t i = 0; i < nLength;)
    {
        if (profile[i] <= 0.5)
        {
            ++i;
            continue;
        }
        const std::size_t nStart = i;
        while (i < nLength && profile[i] > 0.5)
            ++i;
        bands.push_back({dLow + static_cast<double>(nStart), dLow + static_cast<double>(i) - 1.0});
    }

    std::vector<double> thickness;
    for (const Band& band : bands)
        if (band.dEnd - band.dStart + 1 >= 0.5 * dSize)
            thickness.push_back(band.dEnd - band.dStart + 1);
    const double dThickness = Median(thickness, dSize);
    std::vector<double> periods;
    for (std::size_t k = 1; k < bands.size(); ++k)
        periods.push_back(0.5 * (bands[k].dStart + bands[k].dEnd - bands[k - 1].dStart - bands[k - 1].dEnd));
    const double dPeriod = std::max(Median(periods, 1.3 * dThickness), dThickness);
    std::vector<Band> cut;
    for (const Band& band : bands)
    {
        const double dBand = band.dEnd - band.dStart + 1;
        if (dBand <= 1.7 * dThickness)
        {
            cut.push_back(band);
            continue;
        }
        ++nMerged;
        const int nParts = std::max(2, static_cast<int>(std::lround(dBand / dPeriod)));
        double dFrom = band.dStart;
        for (int k = 1; k < nParts; ++k)
        {
            const double dExpected = band.dStart + dBand * k / nParts;
            std::size_t nBest = static_cast<std::size_t>(dExpected - dLow);
            for (double d = dExpected - 0.25 * dPeriod; d <= dExpected + 0.25 * dPeriod; d += 1.0)
            {
                const auto i = static_cast<std::size_t>(std::clamp(d - dLow, 0.0, static_cast<double>(nLength - 1)));
                if (profile[i] < profile[nBest])
                    nBest = i;
            }
            const double dCut = dLow + static_cast<double>(nBest);
            if (dCut > dFrom)
            {
                cut.push_back({dFrom, dCut - 1});
                dFrom = dCut;
            }
        }
        cut.push_back({dFrom, band.dEnd});
    }
    // The parts of a lone character, such as the water radical beside the rest, leave a gap
    // in a short line: bands that together are no thicker than one line are one line.
    std::vector<Band> joined;
    for (const Band& band : cut)
    {
        if (!joined.empty() && band.dStart - joined.back().dEnd - 1 < 0.5 * dThickness &&
            band.dEnd - joined.back().dStart + 1 <= 1.3 * dThickness)
            joined.back().dEnd = band.dEnd;
        else
            joined.push_back(band);
    }
    cut = std::move(joined);
    // A thin band of specks or lone marks is no line of its own: its boxes go to the nearest.
    std::vector<Band> kept;
    for (const Band& band : cut)
    {
        if (band.dEnd - band.dStart + 1 >= 0.35 * dThickness)
            kept.push_back(band);
        else
            ++nThin;
    }
    return kept.empty() ? cut : kept;
}

void BuildFrame(const std::vector<Box>& components, bool bVertical, double dSize, Frame& frame)
{
    frame.boxes.clear();
    for (const Box& b : components)
        frame.boxes.push_back(bVertical ? Box{b.v0, b.u0, b.v1, b.u1, b.nArea} : b);
    frame.dTan = FindSkew(frame.boxes, dSize);
    frame.bands = FindBands(frame.boxes, frame.dTan, dSize, frame.nThin, frame.nMerged);
    std::vector<double> gaps;
    std::vector<double> thickness;
    for (std::size_t k = 0; k < frame.bands.size(); ++k)
    {
        thickness.push_back(frame.bands[k].dEnd - frame.bands[k].dStart + 1);
        if (k > 0)
            gaps.push_back(frame.bands[k].dStart - frame.bands[k - 1].dEnd - 1);
    }
    const double dThickness = std::max(1.0, Median(thickness, 1.0));
    frame.dScore = frame.bands.size() < 2 ? 0.0 : Median(gaps, 0.0) / dThickness;

    // Read across the writing, the short lines that end paragraphs leave holes in the middle
    // of the bands; read along it, they leave them only at the ends.
    std::vector<std::vector<std::pair<int, int>>> spans(frame.bands.size());
    for (const Box& b : frame.boxes)
    {
        const double v = Deskewed(b.CentreV(), b.CentreU(), frame.dTan);
        const auto it = std::lower_bound(frame.bands.begin(), frame.bands.end(), v,
                                         [](const Band& band, double d) { return band.dEnd < d; });
        if (it != frame.bands.end() && v >= it->dStart)
            spans[static_cast<std::size_t>(it - frame.bands.begin())].push_back({b.u0, b.u1});
    }
    std::vector<double> lengths;
    for (auto& band : spans)
    {
        if (band.empty())
            continue;
        std::sort(band.begin(), band.end());
        int nFirst = INT32_MAX;
        int nLast = INT32_MIN;
        for (const auto& [u0, u1] : band)
        {
            nFirst = std::min(nFirst, u0);
            nLast = std::max(nLast, u1);
        }
        lengths.push_back((nLast - nFirst + 1) / dThickness);
        int nReach = INT32_MIN;
        for (const auto& [u0, u1] : band)
        {
            if (nReach != INT32_MIN && u0 - nReach > 1.6 * dThickness)
                ++frame.nHoles;
            nReach = std::max(nReach, u1);
        }
    }
    frame.dLength = Median(lengths, 0.0);
}

// A run of ink along a line: the boxes of one line that overlap along it, or a part of them.
struct Piece
{
    Box box;
};

// The ink box of the raster's pixels in the frame rectangle [u0, u1] x [v0, v1].
Box InkBox(const Raster& raster, bool bVertical, int u0, int u1, int v0, int v1)
{
    Box box;
    for (int u = u0; u <= u1; ++u)
        for (int v = v0; v <= v1; ++v)
        {
            const int x = bVertical ? v : u;
            const int y = bVertical ? u : v;
            if (x < 0 || y < 0 || x >= raster.w || y >= raster.h)
                continue;
            if (raster.ink[static_cast<std::size_t>(y) * raster.w + x])
                box.Add(Box{u, v, u, v, 1});
        }
    return box;
}

// Cuts a piece far wider than one character at the thinnest columns near the places the
// character width puts the boundaries: characters that touch.
void SplitWide(const Raster& raster, bool bVertical, const Piece& piece, double dWidth, std::vector<Piece>& out)
{
    const double dGap = 0.2 * dWidth;
    const int nParts = std::max(2, static_cast<int>(std::lround((piece.box.Along() + dGap) / (dWidth + dGap))));
    std::vector<int> columns(static_cast<std::size_t>(piece.box.Along()), 0);
    for (int u = piece.box.u0; u <= piece.box.u1; ++u)
        for (int v = piece.box.v0; v <= piece.box.v1; ++v)
        {
            const int x = bVertical ? v : u;
            const int y = bVertical ? u : v;
            if (x >= 0 && y >= 0 && x < raster.w && y < raster.h &&
                raster.ink[static_cast<std::size_t>(y) * raster.w + x])
                ++columns[static_cast<std::size_t>(u - piece.box.u0)];
        }
    int nFrom = piece.box.u0;
    const double dStep = static_cast<double>(piece.box.Along()) / nParts;
    for (int k = 1; k <= nParts; ++k)
    {
        int nCut = piece.box.u1 + 1;
        if (k < nParts)
        {
            const double dExpected = piece.box.u0 + k * dStep;
            const int nLow = std::max(nFrom + 1, static_cast<int>(dExpected - 0.25 * dStep));
            const int nHigh = std::min(piece.box.u1, static_cast<int>(dExpected + 0.25 * dStep));
            nCut = std::clamp(static_cast<int>(std::lround(dExpected)), nFrom + 1, piece.box.u1);
            for (int u = nLow; u <= nHigh; ++u)
                if (columns[static_cast<std::size_t>(u - piece.box.u0)] <
                    columns[static_cast<std::size_t>(nCut - piece.box.u0)])
                    nCut = u;
        }
        const Box box = InkBox(raster, bVertical, nFrom, nCut - 1, piece.box.v0, piece.box.v1);
        if (box.nArea > 0)
            out.push_back({box});
        nFrom = nCut;
        if (nFrom > piece.box.u1)
            break;
    }
}

// The cost of taking pieces first..last as one character cell of a line whose characters
// are dWidth wide, or a negative value when they cannot be one.
double GroupCost(const std::vector<Piece>& pieces, std::size_t nFirst, std::size_t nLast, double dWidth, bool bVertical)
{
    const double dAlong = pieces[nLast].box.u1 - pieces[nFirst].box.u0 + 1;
    const double r = dAlong / dWidth;
    // Upright in a column, the dot of an i or j, or the parts of a colon or an exclamation
    // mark, stand just above one another, both narrow, together shorter than a character.
    if (bVertical && nLast == nFirst + 1 && r <= 0.8)
    {
        const Box& a = pieces[nFirst].box;
        const Box& b = pieces[nLast].box;
        const int nOverlap = std::min(a.v1, b.v1) - std::max(a.v0, b.v0) + 1;
        if (b.u0 - a.u1 - 1 <= 0.3 * dWidth && a.Across() < 0.6 * dWidth && b.Across() < 0.6 * dWidth &&
            nOverlap >= 0.5 * std::min(a.Across(), b.Across()))
            return 0.1;
    }
    if (nFirst != nLast)
    {
        // Parts join only under the width of one character and when together they span
        // nearly its full height: punctuation, low and short, stays a cell of its own.
        if (r > 1.2)
            return -1.0;
        int nTop = pieces[nFirst].box.v0;
        int nBottom = pieces[nFirst].box.v1;
        for (std::size_t k = nFirst; k <= nLast; ++k)
        {
            nTop = std::min(nTop, pieces[k].box.v0);
            nBottom = std::max(nBottom, pieces[k].box.v1);
        }
        if (nBottom - nTop + 1 < 0.85 * dWidth)
            return -1.0;
        // A small mark wholly at the top or the bottom of the others, at the end of the group
        // and apart from it rather than under or over it, is punctuation after or before a
        // character; the dots of a character stand closer.
        const double dBand = nBottom - nTop + 1;
        for (const std::size_t k : {nFirst, nLast})
        {
            const Box& b = pieces[k].box;
            const bool bSmall = b.Along() < 0.4 * dWidth && b.Across() < 0.4 * dWidth;
            const bool bEdge = b.v0 > nTop + 0.6 * dBand || b.v1 < nTop + 0.4 * dBand;
            const int nGap = k == nFirst ? pieces[k + 1].box.u0 - b.u1 - 1 : b.u0 - pieces[k - 1].box.u1 - 1;
            if (bSmall && bEdge && nGap >= 0.15 * dWidth)
                return -1.0;
        }
    }
    // Punctuation is narrow and short by nature; anything else narrow is likely a part.
    const Box& first = pieces[nFirst].box;
    if (nFirst == nLast && first.Along() < 0.5 * dWidth && first.Across() < 0.7 * dWidth)
        return 0.2;
    double dCost = r < 1.0 ? (1.0 - r) * (1.0 - r) : 4.0 * (r - 1.0) * (r - 1.0);
    for (std::size_t k = nFirst + 1; k <= nLast; ++k)
        dCost += 0.5 * (pieces[k].box.u0 - pieces[k - 1].box.u1 - 1) / dWidth;
    return dCost + 0.05;
}

// What the runs of ink of a horizontal line (its boxes that overlap along it) look like.
enum class RunShape
{
    Broad,   // characters, or too few runs to tell
    Narrow,  // three in four narrower than 0.6 of the line's characters: letters that touch or
             // break, or the strokes of broken characters
    Letters, // narrow and on one baseline: a Latin letter each
};

// The cells of one line: its boxes in order along it, joined into runs that overlap, runs
// too wide for one character cut, then joined into characters at the least cost.
std::vector<Box> CutLine(const Raster& raster, bool bVertical, std::vector<Box> boxes, double dSize, double& dWidth,
                         RunShape& shape, double dAtLeast = 0.0)
{
    shape = RunShape::Broad;
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
    std::vector<Piece> runs;
    for (const Box& b : boxes)
    {
        if (!runs.empty() && b.u0 <= runs.back().box.u1)
            runs.back().box.Add(b);
        else
            runs.push_back({b});
    }
    std::vector<double> across;
    for (const Piece& p : runs)
        across.push_back(p.box.Across());
    std::sort(across.begin(), across.end());
    dWidth = across.empty() ? dSize : across[std::min(across.size() - 1, across.size() * 9 / 10)];
    if (dWidth < 0.5 * dSize)
        dWidth = dSize;
    dWidth = std::max(dWidth, dAtLeast);

    // A line of Latin words is no line of characters a pitch wide: nearly all of its runs are
    // narrow, and most are letters, not thin like strokes, standing on one baseline. Each run
    // is a letter.
    if (!bVertical && runs.size() >= 4)
    {
        std::size_t nNarrow = 0;
        std::vector<double> bottoms;
        for (const Piece& p : runs)
        {
            nNarrow += p.box.Along() < 0.6 * dWidth ? 1 : 0;
            if (p.box.Along() < 0.6 * dWidth && p.box.Along() >= 0.25 * dWidth && p.box.Across() >= 0.4 * dWidth &&
                p.box.Along() >= 0.3 * p.box.Across())
                bottoms.push_back(p.box.v1);
        }
        // The baseline near each letter, from its neighbours, so that a skewed line keeps it.
        std::size_t nOnBaseline = 0;
        for (std::size_t k = 0; k < bottoms.size(); ++k)
        {
            const std::size_t nFrom = k < 3 ? 0 : k - 3;
            const std::size_t nTo = std::min(bottoms.size(), k + 4);
            const double dBaseline = Median(std::vector<double>(bottoms.begin() + static_cast<std::ptrdiff_t>(nFrom),
                                                                bottoms.begin() + static_cast<std::ptrdiff_t>(nTo)),
                                            bottoms[k]);
            nOnBaseline += std::fabs(bottoms[k] - dBaseline) <= 0.08 * dWidth ? 1 : 0;
        }
        if (nNarrow * 4 >= runs.size() * 3)
            shape = nOnBaseline * 2 >= runs.size() ? RunShape::Letters : RunShape::Narrow;
        if (shape == RunShape::Letters)
        {
            std::vector<Box> letters;
            for (const Piece& p : runs)
                letters.push_back(p.box);
            return letters;
        }
    }

    std::vector<Piece> pieces;
    for (const Piece& p : runs)
    {
        if (p.box.Along() > 1.3 * dWidth)
            SplitWide(raster, bVertical, p, dWidth, pieces);
        else
            pieces.push_back(p);
    }

    const std::size_t n = pieces.size();
    std::vector<double> best(n + 1, 1e300);
    std::vector<std::size_t> from(n + 1, 0);
    best[0] = 0.0;
    for (std::size_t j = 1; j <= n; ++j)
        for (std::size_t i = j; i-- > 0 && j - i <= static_cast<std::size_t>(kMaxGroupPieces);)
        {
            const double dCost = GroupCost(pieces, i, j - 1, dWidth, bVertical);
            if (dCost < 0.0)
            {
                if (pieces[j - 1].box.u1 - pieces[i].box.u0 + 1 > 1.2 * dWidth)
                    break;
                continue;
            }
            if (best[i] + dCost < best[j])
            {
                best[j] = best[i] + dCost;
                from[j] = i;
            }
        }
    std::vector<Box> cells;
    for (std::size_t j = n; j > 0; j = from[j])
    {
        Box cell;
        for (std::size_t k = from[j]; k < j; ++k)
            cell.Add(pieces[k].box);
        cells.push_back(cell);
    }
    std::reverse(cells.begin(), cells.end());
    return cells;
}

struct Line
{
    std::vector<Box> members;
    std::vector<Box> cells;
    RunShape shape = RunShape::Broad;
    std::vector<double> slots;   // in a line set on the grid: where each cell starts along it
    bool bCharacterGrid = false; // the slots are the characters' grid, one pitch each
    double dWidth = 0.0;         // the width of its characters
    double dCentre = 0.0;        // deskewed cross position of its middle
    double dPitch = 0.0;
};

// How far the boxes of a line cover each position along it, from nStart on.
std::vector<double> Coverage(const std::vector<Box>& boxes, int& nStart)
{
    if (boxes.empty())
    {
        nStart = 0;
        return {};
    }
    nStart = INT32_MAX;
    int nEnd = INT32_MIN;
    for (const Box& b : boxes)
    {
        nStart = std::min(nStart, b.u0);
        nEnd = std::max(nEnd, b.u1);
    }
    std::vector<double> profile(static_cast<std::size_t>(nEnd - nStart + 1), 0.0);
    for (const Box& b : boxes)
        for (int u = b.u0; u <= b.u1; ++u)
            profile[static_cast<std::size_t>(u - nStart)] += b.Across();
    return profile;
}

// Adds the line's autocorrelation (mean removed, per overlapping position) at lags
// nMinLag..nMinLag + sums.size() - 1.
void AddAutocorrelation(const std::vector<double>& profile, int nMinLag, std::vector<double>& sums)
{
    double dMean = 0.0;
    for (double d : profile)
        dMean += d;
    dMean /= static_cast<double>(std::max<std::size_t>(profile.size(), 1));
    double dVariance = 0.0;
    for (double d : profile)
        dVariance += (d - dMean) * (d - dMean);
    if (dVariance <= 0.0)
        return;
    for (std::size_t k = 0; k < sums.size(); ++k)
    {
        const std::size_t nLag = static_cast<std::size_t>(nMinLag) + k;
        if (nLag * 2 >= profile.size())
            break;
        double dSum = 0.0;
        for (std::size_t u = 0; u + nLag < profile.size(); ++u)
            dSum += (profile[u] - dMean) * (profile[u + nLag] - dMean);
        sums[k] += dSum / dVariance * static_cast<double>(profile.size()) / static_cast<double>(profile.size() - nLag);
    }
}

// Cuts a box at the boundaries of the slots of a grid (slot k from dPhase + k dPitch) and adds
// the ink of each slot to parts, with its slot.
void CutAtSlots(const Raster& raster, bool bVertical, const Box& b, double dPhase, double dPitch,
                std::vector<std::pair<long, Box>>& parts)
{
    const auto slotOf = [&](double u) { return static_cast<long>(std::floor((u - dPhase) / dPitch)); };
    for (long k = slotOf(b.u0); k <= slotOf(b.u1); ++k)
    {
        const int u0 = std::max(b.u0, static_cast<int>(std::ceil(dPhase + k * dPitch)));
        const int u1 = std::min(b.u1, static_cast<int>(std::ceil(dPhase + (k + 1) * dPitch)) - 1);
        const Box piece = InkBox(raster, bVertical, u0, u1, b.v0, b.v1);
        if (piece.nArea > 0)
            parts.push_back({k, piece});
    }
}

// Chinese type is set on a grid: every character, punctuation included, takes one pitch along
// the line. Where a line keeps to the grid (almost no ink on the cell boundaries), its cells
// are the grid's cells, whatever pieces the characters break into. False, leaving cells
// empty, for a line off the grid. dPageWidth is the width of the page's lines.
bool CutOnGrid(const Raster& raster, bool bVertical, Line& line, double dPitch, double dPageWidth)
{
    int nStart = 0;
    const std::vector<double> profile = Coverage(line.members, nStart);
    const std::size_t nBins = static_cast<std::size_t>(std::max(1.0, std::floor(dPitch)));
    if (profile.size() < 2 * nBins)
        return false;
    // Characters that touch lie across a boundary; they are left out of finding it.
    std::vector<Box> narrow;
    for (const Box& b : line.members)
        if (b.Along() <= 1.2 * dPitch)
            narrow.push_back(b);
    int nNarrowStart = 0;
    const std::vector<double> narrowProfile = narrow.empty() ? std::vector<double>() : Coverage(narrow, nNarrowStart);
    std::vector<double> folded(nBins, 0.0);
    double dTotal = 0.0;
    for (std::size_t k = 0; k < narrowProfile.size(); ++k)
    {
        const double u = static_cast<double>(nNarrowStart - nStart) + static_cast<double>(k);
        folded[static_cast<std::size_t>(std::fmod(u, dPitch)) % nBins] += narrowProfile[k];
        dTotal += narrowProfile[k];
    }
    // The boundary lies in the middle of the emptiest stretch of the folded profile.
    const int nWindow = std::max(1, static_cast<int>(0.12 * dPitch));
    std::size_t nBest = 0;
    double dBest = 1e300;
    for (std::size_t b = 0; b < nBins; ++b)
    {
        double dSum = 0.0;
        for (int k = -nWindow / 2; k <= nWindow / 2; ++k)
            dSum += folded[(b + nBins + static_cast<std::size_t>(k + static_cast<int>(nBins))) % nBins];
        if (dSum < dBest)
        {
            dBest = dSum;
            nBest = b;
        }
    }
    if (dTotal <= 0.0 || dBest > 0.02 * dTotal)
        return false;
    const double dPhase = nStart + static_cast<double>(nBest) + 0.5;
    auto slotOf = [&](double u) { return static_cast<long>(std::floor((u - dPhase) / dPitch)); };
    // Nor may the grid cut through the characters it holds.
    // A whole character across a boundary means the line left the grid, as it does after
    // Latin letters or digits set in half cells; a stray part or speck may be forgiven.
    std::size_t nCut = 0;
    const double dMargin = 0.05 * dPitch;
    for (const Box& b : narrow)
        if (slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin))
        {
            if (b.Along() >= 0.6 * dPitch && b.Across() >= 0.6 * dPitch)
                return false;
            ++nCut;
        }
    // A character of several parts, none of them as wide as a character, is as whole: its
    // parts overlap along the line.
    std::vector<Box> whole(narrow);
    std::sort(whole.begin(), whole.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
    std::vector<Box> runs;
    for (const Box& b : whole)
    {
        if (!runs.empty() && b.u0 <= runs.back().u1)
            runs.back().Add(b);
        else
            runs.push_back(b);
    }
    for (const Box& b : runs)
        if (b.Along() >= 0.6 * dPitch && b.Along() <= 1.2 * dPitch && b.Across() >= 0.6 * dPitch &&
            slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin))
            return false;
    if (nCut > std::max<std::size_t>(1, narrow.size() / 33))
        return false;

    // Pieces go to the slot of their centre; a piece across a boundary that is wider than a
    // character is cut there (characters that touch).
    std::vector<std::pair<long, Box>> parts;
    for (const Box& b : line.members)
    {
        if (b.Along() <= 1.2 * dPitch)
            parts.push_back({slotOf(b.CentreU()), b});
        else
            CutAtSlots(raster, bVertical, b, dPhase, dPitch, parts);
    }
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Box> cells;
    std::vector<double> slots;
    std::size_t nOffCentre = 0;
    for (std::size_t i = 0; i < parts.size();)
    {
        Box cell;
        const long k = parts[i].first;
        const std::size_t nFirst = i;
        for (; i < parts.size() && parts[i].first == k; ++i)
            cell.Add(parts[i].second);
        // Marks side by side and apart that together stay short, such as digits or Latin
        // letters set closer than the pitch (broad capitals nearly a character wide), are no
        // character: the line is off the grid.
        // Western text runs in lines only.
        std::vector<Box> members;
        for (std::size_t j = nFirst; j < i; ++j)
            members.push_back(parts[j].second);
        std::vector<Box> runs;
        std::sort(members.begin(), members.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
        for (const Box& m : members)
        {
            if (!runs.empty() && m.u0 - runs.back().u1 <= 0.12 * line.dWidth)
                runs.back().Add(m);
            else
                runs.push_back(m);
        }
        // A character whose thin strokes a light scan lost stands as thin strokes side by side:
        // of letters side by side, two at least are broad, or they stand lower than the
        // page's characters (letters a light scan broke into strokes).
        int nLetters = 0;
        int nBroad = 0;
        for (const Box& run : runs)
            if (run.Across() >= 0.4 * line.dWidth && run.Along() < 0.9 * line.dWidth)
            {
                ++nLetters;
                nBroad += run.Along() >= 0.25 * line.dWidth ? 1 : 0;
            }
        if (nBroad < 2 && line.dWidth >= 0.85 * dPageWidth)
            nLetters = 0;
        if (!bVertical && nLetters > 1 && cell.Across() < 0.8 * line.dWidth)
            return false;
        cells.push_back(cell);
        slots.push_back(dPhase + static_cast<double>(k) * dPitch);
        // A letter of some length stands near the middle of its cell: letters that stand off
        // the middle keep to a grid of their own, as upright letters in a column do after a
        // space set in half a cell. (What is left of a broken character may stand anywhere;
        // it is as wide as the line.)
        if (cell.Along() >= 0.35 * dPitch && cell.Across() < 0.6 * line.dWidth &&
            std::fabs(cell.CentreU() + 0.5 - slots.back() - 0.5 * dPitch) > 0.2 * dPitch)
            ++nOffCentre;
    }
    if (nOffCentre > std::max<std::size_t>(1, cells.size() / 33))
        return false;
    line.cells = std::move(cells);
    line.slots = std::move(slots);
    line.bCharacterGrid = true;
    return true;
}

// Upright in a column, the dot of an i or a j, or the parts of a colon or an exclamation
// mark, stand just above one another, narrow, together shorter than a character: they are
// one box, so that neither the grid nor the cut can part them.
std::vector<Box> JoinDots(std::vector<Box> boxes, double dSize)
{
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
    std::vector<Box> runs;
    std::vector<int> counts; // boxes in each run
    for (const Box& b : boxes)
    {
        if (!runs.empty() && b.u0 <= runs.back().u1)
        {
            runs.back().Add(b);
            ++counts.back();
        }
        else
        {
            runs.push_back(b);
            counts.push_back(1);
        }
    }
    std::vector<Box> joined;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        if (i + 1 < runs.size() && counts[i] == 1 && counts[i + 1] == 1)
        {
            const Box& a = runs[i];
            const Box& b = runs[i + 1];
            const int nOverlap = std::min(a.v1, b.v1) - std::max(a.v0, b.v0) + 1;
            const bool bDot = (a.Along() < 0.3 * dSize && a.Across() < 0.3 * dSize) ||
                              (b.Along() < 0.3 * dSize && b.Across() < 0.3 * dSize);
            if (bDot && b.u0 - a.u1 - 1 <= 0.25 * dSize && b.u1 - a.u0 + 1 <= 0.9 * dSize && a.Across() < 0.6 * dSize &&
                b.Across() < 0.6 * dSize && nOverlap >= 0.5 * std::min(a.Across(), b.Across()))
            {
                Box both = a;
                both.Add(b);
                joined.push_back(both);
                ++i;
                continue;
            }
        }
        if (counts[i] == 1)
            joined.push_back(runs[i]);
    }
    // Runs of several boxes keep their boxes.
    for (const Box& b : boxes)
    {
        const auto it = std::upper_bound(runs.begin(), runs.end(), b.u0, [](int u, const Box& r) { return u < r.u0; });
        if (counts[static_cast<std::size_t>(it - runs.begin()) - 1] > 1)
            joined.push_back(b);
    }
    return joined;
}

// A line off the grid as a whole may keep to it in stretches: the characters before a digit
// or a Latin word set in half cells and those after it stand on grids of their own. The line
// is cut where its own cells are letters of a horizontal line (narrow, of some height), and
// each stretch between them of three cells or more is set on the grid where it keeps to one;
// the rest keep their cells. Slots of cells off every grid are NaN. False when no stretch
// keeps to a grid.
bool CutInStretches(const Raster& raster, bool bVertical, Line& line, double dPitch, double dPageWidth)
{
    if (bVertical || line.cells.size() < 4)
        return false;
    auto letter = [&](const Box& c) { return c.Across() >= 0.5 * line.dWidth && c.Along() < 0.6 * dPitch; };
    std::vector<Box> cells;
    std::vector<double> slots;
    bool bAny = false;
    for (std::size_t i = 0; i < line.cells.size();)
    {
        std::size_t j = i;
        while (j < line.cells.size() && !letter(line.cells[j]))
            ++j;
        if (j - i >= 3)
        {
            Line stretch;
            stretch.dWidth = line.dWidth;
            const int u0 = line.cells[i].u0;
            const int u1 = line.cells[j - 1].u1;
            for (const Box& b : line.members)
                if (b.CentreU() >= u0 && b.CentreU() <= u1)
                    stretch.members.push_back(b);
            if (!stretch.members.empty() && CutOnGrid(raster, bVertical, stretch, dPitch, dPageWidth))
            {
                cells.insert(cells.end(), stretch.cells.begin(), stretch.cells.end());
                slots.insert(slots.end(), stretch.slots.begin(), stretch.slots.end());
                bAny = true;
                i = j;
            }
        }
        for (; i < j; ++i)
        {
            cells.push_back(line.cells[i]);
            slots.push_back(std::nan(""));
        }
        if (i < line.cells.size())
        {
            cells.push_back(line.cells[i]);
            slots.push_back(std::nan(""));
            ++i;
        }
    }
    if (!bAny)
        return false;
    line.cells = std::move(cells);
    line.slots = std::move(slots);
    return true;
}

// Latin letters and digits set in half cells keep to a grid of their own, one letter a step
// of half the characters' pitch (0.4 to 0.6 of it; without a pitch, 0.4 to 1.3 of the line's
// width). Where a light scan broke serif letters into stems and bowls, the parts of one letter
// stand as far apart as the letters do, and where it made letters touch, one piece spans two;
// only that grid tells which go together. A line whose ink leaves the same narrow stretch
// empty at every step, for eight steps or more, is cut into those steps: the finest such step
// is the letters', its multiples hold two or more. A piece wider than 0.8 of a step that lies
// across a boundary is cut there; narrower ones go whole to the step of their middle. False,
// changing nothing, where no step fits or a fifth of the pieces lie across boundaries.
bool CutOnLetterGrid(const Raster& raster, Line& line, double dCharacterPitch)
{
    constexpr double kEmpty = 0.02;
    constexpr int kMinSteps = 8;
    if (line.members.size() < static_cast<std::size_t>(kMinSteps))
        return false;
    int nStart = 0;
    const std::vector<double> profile = Coverage(line.members, nStart);
    const double dTotal = std::accumulate(profile.begin(), profile.end(), 0.0);
    const double dLow = std::max(4.0, dCharacterPitch > 0.0 ? 0.4 * dCharacterPitch : 0.4 * line.dWidth);
    const double dHigh = dCharacterPitch > 0.0 ? 0.6 * dCharacterPitch : 1.3 * line.dWidth;
    // The boundary of a step at pitch p lies in the emptiest stretch of the profile folded
    // at p; its phase, or a negative value where no stretch is empty enough.
    std::vector<std::pair<std::size_t, double>> inked; // the profile's columns with ink
    for (std::size_t k = 0; k < profile.size(); ++k)
        if (profile[k] > 0.0)
            inked.push_back({k, profile[k]});
    std::vector<double> folded;
    const auto boundary = [&](double p) {
        const std::size_t nBins = static_cast<std::size_t>(std::floor(p));
        const double dScale = static_cast<double>(nBins) / p;
        folded.assign(nBins, 0.0);
        for (const auto& [k, dInk] : inked)
        {
            const double u = static_cast<double>(k);
            folded[std::min(nBins - 1, static_cast<std::size_t>((u - p * std::floor(u / p)) * dScale))] += dInk;
        }
        std::size_t nEmptiest = 0;
        double dEmptiest = 1e300;
        for (std::size_t b = 0; b < nBins; ++b)
        {
            const double dSum = folded[b] + folded[(b + 1) % nBins];
            if (dSum < dEmptiest)
            {
                dEmptiest = dSum;
                nEmptiest = b;
            }
        }
        return dEmptiest <= kEmpty * dTotal ? static_cast<double>(nEmptiest + 1) * p / static_cast<double>(nBins)
                                            : -1.0;
    };
    // A pitch a little off still finds the boundary on a short line; the letters' own pitch
    // lies in the middle of the pitches that do. Pitches are tried a twentieth of a pixel
    // apart, and no more than 400 of them on a page of very large type.
    const double dStep = std::max(0.05, (dHigh - dLow) / 400.0);
    double dFirst = 0.0;
    double dLast = 0.0;
    for (int nStep = 0;; ++nStep)
    {
        const double p = dLow + dStep * nStep;
        if (p > dHigh || static_cast<double>(profile.size()) < kMinSteps * p)
            break;
        if (boundary(p) >= 0.0)
        {
            if (dFirst <= 0.0)
                dFirst = p;
            dLast = p;
        }
        else if (dFirst > 0.0)
            break;
    }
    if (dFirst <= 0.0)
        return false;
    const double dPitch = 0.5 * (dFirst + dLast);
    const double dOffset = boundary(dPitch);
    if (dOffset < 0.0)
        return false;
    const double dPhase = nStart + dOffset;
    auto slotOf = [&](double u) { return static_cast<long>(std::floor((u - dPhase) / dPitch)); };
    // Letters may touch; a letter across a step is no letter of this grid.
    std::vector<std::pair<long, Box>> parts;
    std::size_t nCut = 0;
    const double dMargin = 0.05 * dPitch;
    for (const Box& b : line.members)
    {
        const bool bAcross = slotOf(b.u0 + dMargin) != slotOf(b.u1 - dMargin);
        nCut += bAcross ? 1 : 0;
        if (!bAcross || b.Along() <= 0.8 * dPitch)
            parts.push_back({slotOf(b.CentreU()), b});
        else
            CutAtSlots(raster, false, b, dPhase, dPitch, parts);
    }
    if (parts.empty() || nCut > std::max<std::size_t>(1, line.members.size() / 5))
        return false;
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Box> cells;
    for (std::size_t i = 0; i < parts.size();)
    {
        Box cell;
        const long k = parts[i].first;
        for (; i < parts.size() && parts[i].first == k; ++i)
            cell.Add(parts[i].second);
        cells.push_back(cell);
    }
    // Words leave a step empty here and there; a grid that leaves most of them empty fits
    // marks by chance.
    const long nSpan = parts.back().first - parts.front().first + 1;
    if (cells.size() * 10 < static_cast<std::size_t>(nSpan) * 6)
        return false;
    line.cells = std::move(cells);
    return true;
}

// Where the cells of a line off the grid start along it. Stretches of the line still keep to
// a grid of their own (between two Latin words, after digits set in half cells): cells that
// fit one pitch after another form a run, and a run's cells take its slots, so that a comma
// or a full stop low in its cell still gets the cell its neighbours give it. Runs are taken
// as long as they go from the start of the line, so that a mark goes with the words before
// it; a cell alone is centred on its ink. Letters and digits of a horizontal line, set in
// half cells, stand alone.
std::vector<double> RunSlots(const std::vector<Box>& cells, bool bVertical, double dWidth, double dPitch)
{
    const std::size_t n = cells.size();
    auto alone = [&](const Box& c) { return !bVertical && c.Across() >= 0.5 * dWidth && c.Along() < 0.6 * dPitch; };
    std::vector<double> slots(n, 0.0);
    for (std::size_t i = 0; i < n;)
    {
        // The range of the run's first slot start that keeps every cell in its slot.
        double dLow = -1e300;
        double dHigh = 1e300;
        std::size_t j = i;
        for (; j < n; ++j)
        {
            const Box& c = cells[j];
            const double k = static_cast<double>(j - i);
            double dNewLow = std::max(dLow, c.u1 + 1 - (k + 1) * dPitch);
            double dNewHigh = std::min(dHigh, c.u0 - k * dPitch);
            // A character of some length stands near the middle of its cell; only small marks
            // sit anywhere in it.
            if (c.Along() >= 0.25 * dPitch)
            {
                const double dStart = c.CentreU() + 0.5 - (k + 0.5) * dPitch;
                dNewLow = std::max(dNewLow, dStart - 0.15 * dPitch);
                dNewHigh = std::min(dNewHigh, dStart + 0.15 * dPitch);
            }
            if (j > i && (dNewLow > dNewHigh || alone(c) || alone(cells[i])))
                break;
            dLow = dNewLow;
            dHigh = dNewHigh;
        }
        for (std::size_t k = i; k < j; ++k)
            slots[k] = j - i == 1 ? cells[i].CentreU() + 0.5 - 0.5 * dPitch
                                  : 0.5 * (dLow + dHigh) + static_cast<double>(k - i) * dPitch;
        i = j;
    }
    return slots;
}

// The ink of the block, as a raster and its connected components. TooBusy when the ink
// breaks into more runs than any text would, TooLarge when memory runs out.
LayoutOutcome ReadInk(const CDib& dib, const GreyLevels& greyLevels, int nLeft, int nTop, LayoutThreshold threshold,
                      Raster& raster, std::vector<Box>& components)
{
    try
    {
        raster.grey.resize(static_cast<std::size_t>(raster.w) * static_cast<std::size_t>(raster.h));
        ReadGrey(dib, greyLevels, nLeft, nTop, raster);
        Binarize(raster, dib.GetBitCount() == 1, threshold);
        raster.grey = std::vector<std::uint8_t>();
        if (!FindComponents(raster, components))
            return LayoutOutcome::TooBusy;
    }
    catch (const std::bad_alloc&)
    {
        return LayoutOutcome::TooLarge;
    }
    return LayoutOutcome::Ready;
}

// Specks far smaller than a character are dust, and boxes far larger are pictures or
// frames; neither is text. The components left, for characters of dSize.
std::vector<Box> KeepMarks(const std::vector<Box>& components, double dSize)
{
    std::vector<Box> marks;
    for (const Box& b : components)
    {
        const int nLong = std::max(b.Along(), b.Across());
        if (nLong < std::max(2.0, dSize / 20.0) || (b.Along() > 4 * dSize && b.Across() > 4 * dSize))
            continue;
        marks.push_back(b);
    }
    return marks;
}

// Whether the page reads in columns, from its two frames. Lines stand further apart than the
// characters in them. Where the spacing does not tell, as on type set in a square grid, bands
// of punctuation alone or holes do; failing all, the writing is taken to be horizontal.
bool ReadsInColumns(const Frame& horizontal, const Frame& vertical)
{
    // Across a single line, every band is one character.
    constexpr double kLineLength = 2.5;
    // Two characters side by side make one short line, or two columns one character
    // high; a single line is by far the likelier, and read as columns it would come out
    // backwards.
    if (vertical.dLength < kLineLength && horizontal.dLength < kLineLength && horizontal.bands.size() == 1 &&
        vertical.bands.size() > 1)
        return false;
    if ((vertical.dLength < kLineLength) != (horizontal.dLength < kLineLength))
        return horizontal.dLength < kLineLength;
    if (vertical.dScore > 1.6 * horizontal.dScore + 0.1)
        return true;
    if (horizontal.dScore > 1.6 * vertical.dScore + 0.1)
        return false;
    // Read across the writing, lines that do not keep in step (Latin words, spaces and
    // digits shift the characters after them) run together into bands that must be cut.
    if (std::min(vertical.nMerged, horizontal.nMerged) == 0 && std::max(vertical.nMerged, horizontal.nMerged) >= 2)
        return vertical.nMerged < horizontal.nMerged;
    // Read across the writing, the short lines that end paragraphs leave holes, and the
    // punctuation of lines that keep in step forms bands of its own.
    if (std::max(vertical.nHoles, horizontal.nHoles) >= 3 &&
        std::max(vertical.nHoles, horizontal.nHoles) >= 2 * std::min(vertical.nHoles, horizontal.nHoles) + 2)
        return vertical.nHoles < horizontal.nHoles;
    if (vertical.nThin != horizontal.nThin)
        return vertical.nThin < horizontal.nThin;
    return vertical.nHoles < horizontal.nHoles;
}

// The lines of the frame's bands, in band order: each box goes to the band of its deskewed
// centre, or the nearest; bands left without boxes make no line.
std::vector<Line> GatherLines(const Frame& frame)
{
    std::vector<std::vector<Box>> members(frame.bands.size());
    for (const Box& b : frame.boxes)
    {
        const double v = Deskewed(b.CentreV(), b.CentreU(), frame.dTan);
        const auto it = std::lower_bound(frame.bands.begin(), frame.bands.end(), v,
                                         [](const Band& band, double d) { return band.dEnd < d; });
        std::size_t k = static_cast<std::size_t>(it - frame.bands.begin());
        if (k == frame.bands.size() || (k > 0 && v < it->dStart && it->dStart - v > v - frame.bands[k - 1].dEnd))
            k = k == 0 ? 0 : k - 1;
        // A mark well away from every line is a stray speck, not part of a character.
        const Band& band = frame.bands[k];
        const double dOutside = std::max(band.dStart - v, v - band.dEnd);
        if (dOutside > 0.25 * (band.dEnd - band.dStart + 1))
            continue;
        members[k].push_back(b);
    }
    std::vector<Line> lines;
    for (std::size_t k = 0; k < members.size(); ++k)
        if (!members[k].empty())
        {
            Line line;
            line.members = std::move(members[k]);
            lines.push_back(std::move(line));
        }
    return lines;
}

// The first cut of every line, by the width of its characters; returns the width of the
// page's lines. Characters broken into pieces make the component sizes small; the lines'
// widths are not.
double CutLines(const Raster& raster, bool bVertical, double dSize, std::vector<Line>& lines)
{
    std::vector<double> lineWidths;
    for (Line& line : lines)
    {
        line.cells = CutLine(raster, bVertical, line.members, dSize, line.dWidth, line.shape);
        lineWidths.push_back(line.dWidth);
    }
    const double dLineWidth = Median(lineWidths, dSize);
    // Upright Latin letters and digits are narrower than the column they stand in: a column
    // of them alone keeps the width of the page's columns.
    // Where columns of letters are many, the width of the page's characters is that of its
    // wider columns.
    std::vector<double> sortedWidths = lineWidths;
    std::sort(sortedWidths.begin(), sortedWidths.end());
    const double dWideColumn = sortedWidths.empty() ? dSize : sortedWidths[sortedWidths.size() * 4 / 5];
    if (bVertical)
        for (Line& line : lines)
        {
            line.members = JoinDots(std::move(line.members), dWideColumn);
            line.cells = CutLine(raster, bVertical, line.members, dSize, line.dWidth, line.shape,
                                 line.dWidth < 0.8 * dLineWidth ? dLineWidth : 0.0);
        }
    return dLineWidth;
}

// The offset of the true peak from sums[k] toward its neighbours, from the parabola through
// the three: a fraction of a lag, 0 where they do not bend down.
double PeakOffset(const std::vector<double>& sums, std::size_t k)
{
    const double a = sums[k - 1];
    const double b = sums[k];
    const double c = sums[k + 1];
    return a - 2 * b + c < 0.0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
}

// The pitch of the characters' grid from the periodicity of the lines: the lag, beyond
// nearly a line's width, at which their coverage correlates best with itself; 0 when none
// does.
double FindGridPitch(const std::vector<Line>& lines, double dLineWidth)
{
    const int nMinLag = std::max(2, static_cast<int>(0.9 * dLineWidth));
    std::vector<std::vector<double>> profiles;
    for (const Line& line : lines)
    {
        int nStart = 0;
        profiles.push_back(Coverage(line.members, nStart));
    }
    std::vector<double> correlation(static_cast<std::size_t>(nMinLag + 2), 0.0);
    for (const std::vector<double>& profile : profiles)
        AddAutocorrelation(profile, nMinLag, correlation);
    // Characters that lost their thin strokes make the lines look narrower than their pitch:
    // while the correlation still rises at the last lag, the pitch lies beyond it.
    while (correlation.back() > correlation[correlation.size() - 2] &&
           correlation.size() < static_cast<std::size_t>(2 * nMinLag + 2))
    {
        std::vector<double> next(1, 0.0);
        for (const std::vector<double>& profile : profiles)
            AddAutocorrelation(profile, nMinLag + static_cast<int>(correlation.size()), next);
        correlation.push_back(next[0]);
    }
    double dGridPitch = 0.0;
    double dBestCorrelation = 0.0;
    for (std::size_t k = 0; k < correlation.size(); ++k)
        if (correlation[k] > dBestCorrelation)
        {
            dBestCorrelation = correlation[k];
            dGridPitch = nMinLag + static_cast<double>(k);
        }
    // Refined to a fraction of a pixel from the neighbouring lags.
    if (dGridPitch > nMinLag && dGridPitch < nMinLag + static_cast<double>(correlation.size()) - 1)
        dGridPitch += PeakOffset(correlation, static_cast<std::size_t>(dGridPitch - nMinLag));
    // A pitch off by half a pixel puts the grid a third of a cell off after twenty cells: the
    // peaks at 2, 4 and 8 pitches, where most lines are long enough to show them, tell it to
    // a finer fraction.
    for (int nTimes = 2; nTimes <= 8 && dGridPitch > 0.0; nTimes *= 2)
    {
        const double dExpected = nTimes * dGridPitch;
        const int nReach = 1 + static_cast<int>(0.05 * dExpected);
        const int nFrom = static_cast<int>(std::lround(dExpected)) - nReach;
        const auto nNeeded = 2 * static_cast<std::size_t>(nFrom + 2 * nReach);
        std::size_t nLong = 0;
        for (const std::vector<double>& profile : profiles)
            nLong += profile.size() > nNeeded ? 1 : 0;
        if (nFrom <= nMinLag || nLong * 2 < profiles.size())
            break;
        std::vector<double> sums(static_cast<std::size_t>(2 * nReach + 1), 0.0);
        for (const std::vector<double>& profile : profiles)
            if (profile.size() > nNeeded)
                AddAutocorrelation(profile, nFrom, sums);
        const auto nPeak = static_cast<std::size_t>(std::max_element(sums.begin(), sums.end()) - sums.begin());
        if (nPeak == 0 || nPeak + 1 == sums.size() || sums[nPeak] <= 0.0)
            break;
        dGridPitch = (nFrom + static_cast<double>(nPeak) + PeakOffset(sums, nPeak)) / nTimes;
    }
    return dGridPitch;
}

// Every line cut again where it keeps to a grid. Latin letters in half cells keep to a grid
// of half the characters' pitch: a line of letters, or one lower than the page's characters,
// is cut on it where it fits; a line of narrow runs (letters that touch or break, or broken
// characters) only where the characters' grid does not fit.
void CutOnGrids(const Raster& raster, bool bVertical, double dGridPitch, double dLineWidth, std::vector<Line>& lines)
{
    for (Line& line : lines)
    {
        const bool bLetterLine = !bVertical && (line.shape == RunShape::Letters || line.dWidth < 0.8 * dLineWidth);
        bool bCut = bLetterLine && CutOnLetterGrid(raster, line, dGridPitch);
        if (!bCut && dGridPitch > 0.0)
            bCut = CutOnGrid(raster, bVertical, line, dGridPitch, dLineWidth);
        if (!bCut && !bVertical && !bLetterLine && line.shape == RunShape::Narrow)
            bCut = CutOnLetterGrid(raster, line, dGridPitch);
        if (!bCut && dGridPitch > 0.0)
            CutInStretches(raster, bVertical, line, dGridPitch, dLineWidth);
    }
}

// Where each line lies across the writing and its pitch; returns the page's pitch. A line on
// a grid has the grid's pitch, a line off it the median step between its broad cells.
double MeasureLines(double dTan, double dGridPitch, double dSize, std::vector<Line>& lines)
{
    std::vector<double> pitches;
    for (Line& line : lines)
    {
        std::vector<double> centres;
        for (const Box& c : line.cells)
            if (c.Across() >= 0.7 * line.dWidth)
                centres.push_back(Deskewed(c.CentreV(), c.CentreU(), dTan));
        double dLow = 1e300;
        double dHigh = -1e300;
        for (const Box& b : line.members)
        {
            dLow = std::min(dLow, Deskewed(b.v0, b.CentreU(), dTan));
            dHigh = std::max(dHigh, Deskewed(b.v1, b.CentreU(), dTan));
        }
        line.dCentre = Median(centres, 0.5 * (dLow + dHigh));
        std::vector<double> steps;
        for (std::size_t i = 1; i < line.cells.size(); ++i)
        {
            const Box& a = line.cells[i - 1];
            const Box& b = line.cells[i];
            const double d = b.CentreU() - a.CentreU();
            if (a.Along() >= 0.75 * line.dWidth && b.Along() >= 0.75 * line.dWidth && d <= 1.7 * line.dWidth)
                steps.push_back(d);
        }
        line.dPitch = !line.slots.empty() ? dGridPitch : steps.size() >= 3 ? Median(steps, 0.0) : 0.0;
        pitches.insert(pitches.end(), steps.begin(), steps.end());
    }
    std::vector<double> widths;
    for (const Line& line : lines)
        widths.push_back(line.dWidth);
    const double dPagePitch = Median(pitches, 1.25 * Median(widths, dSize));
    const double dPageWidth = Median(widths, dSize);
    // A line of other characters (a heading, a note) has a pitch of its own size; a short
    // line, or one of about the page's size, keeps the page's pitch.
    for (Line& line : lines)
        if (line.dPitch <= 0.0)
        {
            const double dRatio = line.dWidth / dPageWidth;
            line.dPitch = line.cells.size() < 4 || std::fabs(dRatio - 1.0) < 0.15 ? dPagePitch : dPagePitch * dRatio;
        }
    return dPagePitch;
}

// What the breaks between lines are measured against, in the reading frame.
struct PageEdges
{
    double dStart = 1e300;    // where the earliest line starts along the writing
    double dEnd = -1e300;     // where the furthest line ends
    double dSpacing = 0.0;    // the median distance of two lines' middles
    double dGridEnd = -1e300; // the end of the last slot of the longest line on the grid
};

PageEdges FindEdges(const std::vector<Line>& lines)
{
    PageEdges edges;
    std::vector<double> spacing;
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        edges.dStart = std::min<double>(edges.dStart, lines[k].cells.front().u0);
        edges.dEnd = std::max<double>(edges.dEnd, lines[k].cells.back().u1);
        if (k > 0)
            spacing.push_back(std::fabs(lines[k].dCentre - lines[k - 1].dCentre));
    }
    edges.dSpacing = Median(spacing, 0.0);
    // A light scan leaves a character only part of its ink, which may stop well inside it.
    for (const Line& line : lines)
        if (line.bCharacterGrid && !line.slots.empty())
            edges.dGridEnd = std::max(edges.dGridEnd, line.slots.back() + line.dPitch);
    return edges;
}

// A square in the reading frame: u along the line, v across it, side s.
struct Square
{
    int u = 0;
    int v = 0;
    int s = 0;
};

// The square of cell i of the line, whose slot starts at dSlot: the character's cell, centred
// on its ink along the line and on the line across it, narrowed so that it takes in no ink of
// its neighbours and widened where its own ink needs more.
Square CellSquare(const Line& line, std::size_t i, double dSlot, int nPitch, double dTan)
{
    const Box& ink = line.cells[i];
    int s = nPitch;
    int u = static_cast<int>(std::lround(dSlot));
    if (i > 0 && u <= line.cells[i - 1].u1)
        u = std::min(line.cells[i - 1].u1 + 1, ink.u0);
    if (i + 1 < line.cells.size() && u + s - 1 >= line.cells[i + 1].u0)
        s = line.cells[i + 1].u0 - u;
    if (u > ink.u0)
        u = ink.u0;
    if (u + s - 1 < ink.u1)
        s = ink.u1 - u + 1;
    if (s < ink.Across())
    {
        s = ink.Across();
        u = ink.u0 - (s - ink.Along()) / 2;
    }
    const double dCentreV = line.dCentre + ink.CentreU() * dTan;
    int v = static_cast<int>(std::lround(dCentreV - 0.5 * s));
    if (v > ink.v0)
        v = ink.v0;
    if (v + s - 1 < ink.v1)
        v = ink.v1 - s + 1;
    return {u, v, s};
}

// Every character of Chinese type takes a slot of the grid: a slot left empty after a
// character of a 1-bit scan, before the next or at the end of a full line, held a mark whose
// ink the threshold took (a full stop's thin ring first). A scan in grey keeps such marks,
// and a slot it leaves empty is a space. Whether one follows cell i of a line on the grid.
bool VacantAfter(const Line& line, std::size_t i, double dGridEnd)
{
    const bool bLast = i + 1 == line.cells.size();
    const double dNext = bLast ? dGridEnd : line.slots[i + 1];
    const double dFree = dNext - line.slots[i] - line.dPitch;
    return std::fabs(dFree - line.dPitch) < (bLast ? 0.4 : 0.25) * line.dPitch;
}

// The frame's square and ink box in image pixels.
struct FrameToImage
{
    bool bVertical = false;
    int nOffsetX = 0;
    int nOffsetY = 0;

    int X(int u, int v) const { return (bVertical ? v : u) + nOffsetX; }
    int Y(int u, int v) const { return (bVertical ? u : v) + nOffsetY; }
};

// The vacant cell in the slot after cell i: a square one pitch wide on the line, with no ink.
LayoutCell VacantCell(const Line& line, std::size_t i, int nPitch, double dTan, const FrameToImage& image)
{
    const int uVacant = static_cast<int>(std::lround(line.slots[i] + line.dPitch));
    const int vVacant = static_cast<int>(std::lround(line.dCentre + (uVacant + 0.5 * nPitch) * dTan - 0.5 * nPitch));
    LayoutCell vacant;
    vacant.nSide = nPitch;
    vacant.nX = image.X(uVacant, vVacant);
    vacant.nY = image.Y(uVacant, vVacant);
    // No ink: the box is empty, one pixel short of the square's corner.
    vacant.nInkLeft = vacant.nX;
    vacant.nInkTop = vacant.nY;
    vacant.nInkRight = vacant.nX - 1;
    vacant.nInkBottom = vacant.nY - 1;
    vacant.bVacant = true;
    return vacant;
}

// The break after a line that ends at dEnd along it. Paragraphs end where a line stops short
// of the others, where the next is indented, or where the space between lines opens up.
LayoutBreak BreakAfter(const Line& line, double dEnd, const Line& next, const PageEdges& edges)
{
    const bool bShort = dEnd < edges.dEnd - 0.8 * line.dPitch;
    const bool bIndented = next.cells.front().u0 > edges.dStart + 0.8 * next.dPitch;
    const bool bApart = edges.dSpacing > 0.0 && std::fabs(next.dCentre - line.dCentre) > 1.6 * edges.dSpacing;
    return bShort || bIndented || bApart ? LayoutBreak::Paragraph : LayoutBreak::Line;
}

// The cells of the lines, in reading order, as the capture's squares in image pixels, with
// the vacant cells of 1-bit scans and the breaks after each line.
void PlaceCells(const std::vector<Line>& lines, double dTan, bool bOneBit, const FrameToImage& image,
                std::vector<LayoutCell>& out)
{
    const PageEdges edges = FindEdges(lines);
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        const Line& line = lines[k];
        const int nPitch = std::max(1, static_cast<int>(std::lround(line.dPitch)));
        std::vector<double> slots = RunSlots(line.cells, image.bVertical, line.dWidth, line.dPitch);
        for (std::size_t i = 0; i < line.slots.size() && i < slots.size(); ++i)
            if (!std::isnan(line.slots[i]))
                slots[i] = line.slots[i];
        for (std::size_t i = 0; i < line.cells.size(); ++i)
        {
            const Box& ink = line.cells[i];
            const Square square = CellSquare(line, i, slots[i], nPitch, dTan);
            LayoutCell cell;
            cell.nSide = square.s;
            cell.nX = image.X(square.u, square.v);
            cell.nY = image.Y(square.u, square.v);
            cell.nInkLeft = image.X(ink.u0, ink.v0);
            cell.nInkTop = image.Y(ink.u0, ink.v0);
            cell.nInkRight = image.X(ink.u1, ink.v1);
            cell.nInkBottom = image.Y(ink.u1, ink.v1);
            const bool bLast = i + 1 == line.cells.size();
            const bool bVacantAfter = bOneBit && line.bCharacterGrid && VacantAfter(line, i, edges.dGridEnd);
            LayoutCell vacant;
            if (bVacantAfter)
                vacant = VacantCell(line, i, nPitch, dTan, image);
            // A line that ends in a vacant cell ends after it.
            LayoutCell& lineEnd = bVacantAfter && bLast ? vacant : cell;
            if (bLast && k + 1 < lines.size())
            {
                const double dEnd = bVacantAfter ? line.slots[i] + 2.0 * line.dPitch - 1.0 : ink.u1;
                lineEnd.afterBreak = BreakAfter(line, dEnd, lines[k + 1], edges);
            }
            out.push_back(cell);
            if (bVacantAfter)
                out.push_back(vacant);
        }
    }
}

} // namespace

const char* LayoutMessage(LayoutOutcome outcome)
{
    switch (outcome)
    {
    case LayoutOutcome::Ready: return nullptr;
    case LayoutOutcome::NoImage: return "the image has no pixels";
    case LayoutOutcome::Compressed: return "compressed bitmap (RLE or bit fields) not supported";
    case LayoutOutcome::UnsupportedDepth: return "unsupported resolution (1, 8 and 24 bits per pixel are recognized)";
    case LayoutOutcome::EmptyRectangle: return "the block lies outside the image";
    case LayoutOutcome::TooLarge: return "the block is too large to lay out (more than 67108864 pixels)";
    case LayoutOutcome::TooBusy: return "too much scattered ink to find text in";
    }
    return nullptr;
}

// The stages: the ink and its components, the marks among them, the lines or columns they
// form, the first cut of the lines, the pitch of the page's grid, the cut on the grid, each
// line's place and pitch, and the cells' squares with their breaks.
LayoutOutcome FindPageLayout(const CDib& dib, const GreyLevels& greyLevels, const LayoutBlock* pBlock,
                             const LayoutOptions& options, PageLayout& layout)
{
    layout = PageLayout{};
    const DibSize size = dib.GetImageSize();
    // A page of no width or no height has nothing to lay out, whatever block is asked for.
    if (size.cx == 0 || size.cy == 0 || !dib.HasHeader())
        return LayoutOutcome::NoImage;
    if (dib.GetCompression() != kBiRgb)
        return LayoutOutcome::Compressed;
    const int nBits = dib.GetBitCount();
    if (nBits != 1 && nBits != 8 && nBits != 24)
        return LayoutOutcome::UnsupportedDepth;

    // Clipped in 64-bit so that a block near the integer limits cannot wrap.
    std::int64_t nLeft = 0;
    std::int64_t nTop = 0;
    std::int64_t nRight = size.cx;
    std::int64_t nBottom = size.cy;
    if (pBlock != nullptr)
    {
        nLeft = std::max<std::int64_t>(pBlock->nX, 0);
        nTop = std::max<std::int64_t>(pBlock->nY, 0);
        nRight = std::min<std::int64_t>(size.cx, static_cast<std::int64_t>(pBlock->nX) + std::max(pBlock->nWidth, 0));
        nBottom = std::min<std::int64_t>(size.cy, static_cast<std::int64_t>(pBlock->nY) + std::max(pBlock->nHeight, 0));
    }
    if (nRight <= nLeft || nBottom <= nTop)
        return LayoutOutcome::EmptyRectangle;
    if ((nRight - nLeft) * (nBottom - nTop) > kMaxLayoutPixels)
        return LayoutOutcome::TooLarge;

    Raster raster;
    raster.w = static_cast<int>(nRight - nLeft);
    raster.h = static_cast<int>(nBottom - nTop);
    std::vector<Box> components;
    const LayoutOutcome ink = ReadInk(dib, greyLevels, static_cast<int>(nLeft), static_cast<int>(nTop),
                                      options.threshold, raster, components);
    if (ink != LayoutOutcome::Ready)
        return ink;

    const std::vector<Box> marks = KeepMarks(components, CharacterSize(components));
    if (marks.empty())
        return LayoutOutcome::Ready;
    const double dSize = CharacterSize(marks);

    Frame horizontal;
    Frame vertical;
    if (options.direction != LayoutDirection::Vertical)
        BuildFrame(marks, false, dSize, horizontal);
    if (options.direction != LayoutDirection::Horizontal)
        BuildFrame(marks, true, dSize, vertical);
    const bool bVertical = options.direction == LayoutDirection::Detect
                               ? ReadsInColumns(horizontal, vertical)
                               : options.direction == LayoutDirection::Vertical;
    const Frame& frame = bVertical ? vertical : horizontal;
    if (frame.bands.empty())
        return LayoutOutcome::Ready;

    std::vector<Line> lines = GatherLines(frame);
    const double dLineWidth = CutLines(raster, bVertical, dSize, lines);
    const double dGridPitch = FindGridPitch(lines, dLineWidth);
    CutOnGrids(raster, bVertical, dGridPitch, dLineWidth, lines);
    const double dPagePitch = MeasureLines(frame.dTan, dGridPitch, dSize, lines);

    // Vertical columns read from the right.
    if (bVertical)
        std::reverse(lines.begin(), lines.end());
    const FrameToImage image{bVertical, static_cast<std::int32_t>(nLeft), static_cast<std::int32_t>(nTop)};
    PlaceCells(lines, frame.dTan, nBits == 1, image, layout.cells);

    layout.bVertical = bVertical;
    layout.nPitch = static_cast<int>(std::lround(dPagePitch));
    layout.dSkewDegrees = std::atan(frame.dTan) * 180.0 / kPi * (bVertical ? -1.0 : 1.0);
    layout.nLines = static_cast<int>(lines.size());
    return LayoutOutcome::Ready;
}
