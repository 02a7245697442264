// SPDX-License-Identifier: GPL-3.0-or-later
// The page-context step on arbitrary layouts and readings drawn from the bytes: cells of any
// ink box, side and break (ink boxes inverted or off the page included), any pitch, and
// readings of the codes the rules look for, in any order and count. Whatever the layout and
// the engine hand it, the step must keep every reading within its ten slots and never read
// past its cells. The shapes read from a cell's raster (its stem letter, a ring, its own ink,
// the ink grown) get a raster of the bytes and each cell's box, anywhere against the raster;
// the frequency table and the words are read from the bytes too.

#include "reading/pagecontext.h"

#include "reading/charshares.h"
#include "reading/layout.h"
#include "reading/pagereading.h"
#include "reading/wordmodel.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The codes the rules tell apart: ASCII and full-width letters, digits and signs, the marks,
// brackets, quotes and a few hanzi.
constexpr std::array<std::uint16_t, 32> kCodes = {'a',    'o',    'O',    'i',    '1',    '0',    '.',    ',',
                                                  '(',    ')',    ']',    0xFF21, 0xFF2F, 0xFF10, 0xFF11, 0xFF0C,
                                                  0xFF08, 0xFF09, 0xFF3D, 0x3002, 0x3001, 0x00B7, 0x2018, 0x201C,
                                                  0x300D, 0x3010, 0x3011, 0x25CB, 0x4E00, 0x53E3, 0x4E86, 0};

class CBytes
{
public:
    CBytes(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    bool More() const { return m_nAt < m_nSize; }
    std::uint8_t Next() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0; }
    int Signed() { return static_cast<std::int8_t>(Next()); }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nAt = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    CBytes bytes(pData, nSize);
    PageLayout layout;
    layout.bVertical = (bytes.Next() & 1) != 0;
    layout.nPitch = bytes.Signed();
    // Three bytes, which hold every page-context rule's bit.
    unsigned rules = bytes.Next();
    rules |= static_cast<unsigned>(bytes.Next()) << 8;
    rules |= static_cast<unsigned>(bytes.Next()) << 16;
    std::vector<CellReading> readings;
    int nAlong = 0;
    while (bytes.More() && layout.cells.size() < 200)
    {
        LayoutCell cell;
        nAlong += bytes.Signed();
        const int nAcross = bytes.Signed();
        const int nLength = bytes.Signed();
        const int nThickness = bytes.Signed();
        cell.nInkLeft = layout.bVertical ? nAcross : nAlong;
        cell.nInkTop = layout.bVertical ? nAlong : nAcross;
        cell.nInkRight = cell.nInkLeft + (layout.bVertical ? nThickness : nLength);
        cell.nInkBottom = cell.nInkTop + (layout.bVertical ? nLength : nThickness);
        cell.nSide = bytes.Signed();
        cell.nX = cell.nInkLeft - 2;
        cell.nY = cell.nInkTop - 2;
        const std::uint8_t flags = bytes.Next();
        cell.afterBreak = static_cast<LayoutBreak>(flags % 3);
        CellReading reading;
        reading.outcome = (flags & 4) != 0 ? RecognizeOutcome::NoInk : RecognizeOutcome::Ready;
        reading.bSmallRing = (flags & 8) != 0;
        reading.wStemLetter = (flags & 16) != 0 ? ((flags & 32) != 0 ? 'J' : 'i') : 0;
        reading.nearest.nCount = bytes.Next() % (kNearestCandidates + 1);
        for (int k = 0; k < reading.nearest.nCount; ++k)
            reading.nearest.candidates[static_cast<std::size_t>(k)] = {kCodes[bytes.Next() % kCodes.size()], 3,
                                                                       static_cast<float>(bytes.Next())};
        layout.cells.push_back(cell);
        readings.push_back(reading);
    }
    // A raster up to 40 x 40 from the first bytes, its first pixel somewhere near the cells.
    GlyphRaster raster;
    raster.width = nSize > 0 ? pData[0] % 41 : 0;
    raster.height = nSize > 1 ? pData[1] % 41 : 0;
    raster.pixels.resize(static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height));
    for (std::size_t i = 0; i < raster.pixels.size(); ++i)
        raster.pixels[i] = nSize > 0 && (pData[(i * 7 + 3) % nSize] & 1) != 0 ? 1 : 0;
    const int nRasterX = nSize > 2 ? static_cast<std::int8_t>(pData[2]) : 0;
    const int nRasterY = nSize > 3 ? static_cast<std::int8_t>(pData[3]) : 0;
    for (const LayoutCell& cell : layout.cells)
    {
        const std::uint16_t wLetter = StemLetter(raster, nRasterX, nRasterY, cell, layout.nPitch);
        if (wLetter != 0 && wLetter != 'i' && wLetter != 'j' && wLetter != 'J')
            __builtin_trap();
        EnclosesPaper(raster, nRasterX, nRasterY, cell);
        GlyphRaster kept = raster;
        KeepCellInk(kept, nRasterX, nRasterY, cell);
        GrowInk(kept);
    }

    // The frequency table: the bytes themselves as one (most are refused, and a refused table
    // must leave nothing behind), else a table of the hanzi above with counts from the bytes.
    CharacterShares shares;
    if (shares.Parse(std::string_view(reinterpret_cast<const char*>(pData), nSize)) != SharesError::None &&
        !shares.IsEmpty())
        __builtin_trap();
    if (shares.IsEmpty())
    {
        std::string strTable;
        for (const char* pszHanzi : {"\u4E00", "\u53E3", "\u4E86"})
            strTable += std::string(pszHanzi) + "\t" + std::to_string(nSize > 4 ? pData[4] : 0) + "\t" +
                        std::to_string(nSize > 5 ? pData[5] * 1000 : 0) + "\n";
        if (shares.Parse(strTable) != SharesError::None)
            __builtin_trap();
    }
    // The words likewise: the bytes as a table, else words of those hanzi, of two and three.
    WordModel words;
    if (words.Parse(std::string_view(reinterpret_cast<const char*>(pData), nSize)) != WordsError::None &&
        !words.IsEmpty())
        __builtin_trap();
    if (words.IsEmpty() && words.Parse("\u4E00\u53E3\t" + std::to_string(nSize > 7 ? pData[7] % 100 : 0) +
                                       "\t5\n\u53E3\u4E86\t3\t0\n\u4E00\u53E3\u4E86\t12\t12\n") != WordsError::None)
        __builtin_trap();
    ApplyPageContext(layout, readings, rules, &shares, static_cast<std::uint16_t>(nSize > 6 ? pData[6] % 4 : 3),
                     &words);
    for (const CellReading& reading : readings)
        if (reading.nearest.nCount < 0 || reading.nearest.nCount > kNearestCandidates)
            __builtin_trap();
    return 0;
}
