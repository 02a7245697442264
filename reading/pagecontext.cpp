// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/pagecontext.h"

#include "reading/charshares.h"
#include "reading/wordmodel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unordered_map>

namespace {

// A cell whose square is narrower than this share of the pitch holds half a cell.
constexpr double kHalfCellMax = 0.85;
// A letter next to a half cell, with ink no wider than half the pitch, is half a cell too.
constexpr double kHalfCellInkMax = 0.5;
// A closing bracket beside a digit is its 1 when the engine ranked the 1 within 3 % of it.
constexpr float kBracketOneMargin = 1.03f;

bool IsHanzi(std::uint16_t w)
{
    return (w >= 0x4E00 && w <= 0x9FFF) || (w >= 0x3400 && w <= 0x4DBF) || (w >= 0xF900 && w <= 0xFAFF);
}

bool IsFullWidthAscii(std::uint16_t w)
{
    return w >= 0xFF01 && w <= 0xFF5E;
}

// The ASCII character of a full-width form, other characters as they are.
std::uint16_t Folded(std::uint16_t w)
{
    return IsFullWidthAscii(w) ? static_cast<std::uint16_t>(w - 0xFEE0) : w;
}

bool IsAsciiForm(std::uint16_t w)
{
    return IsFullWidthAscii(w) || (w >= 0x21 && w <= 0x7E);
}

bool IsAlphanumeric(std::uint16_t a)
{
    return (a >= '0' && a <= '9') || (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z');
}

// How large and where a character's ink is expected in its cell.
enum class Expected
{
    Any,
    SmallMark, // 。，、 and the full stop and comma
    MiddleDot, // · and ・, in the middle of the line
    Quote,     // “”‘’, high in a horizontal line
    Large,     // hanzi, circles, squares and brackets
    Letter,    // letters, digits and ？！：；
};

Expected ExpectedInk(std::uint16_t w)
{
    switch (w)
    {
    case 0x3002: // 。
    case 0x3001: // 、
    case 0xFF0C: // ，
    case 0xFF0E: // ．
    case 0xFF61: // ｡
    case ',':
    case '.': return Expected::SmallMark;
    case 0x00B7: // ·
    case 0x30FB: // ・
    case 0x2027: // ‧
        return Expected::MiddleDot;
    case 0x201C:
    case 0x201D:
    case 0x2018:
    case 0x2019: return Expected::Quote;
    case 0x3007: // 〇
    case 0x25CB: // ○
    case 0x25EF: // ◯
    case 0x25CE: // ◎
    case 0x25CF: // ●
    case 0x25A1: // □
    case 0x25A0: // ■
    case 0x3008: // 〈〉《》「」『』【】
    case 0x3009:
    case 0x300A:
    case 0x300B:
    case 0x300C:
    case 0x300D:
    case 0x300E:
    case 0x300F:
    case 0x3010:
    case 0x3011:
    case 0x3014: // 〔〕〖〗
    case 0x3015:
    case 0x3016:
    case 0x3017:
    case 0xFF08: // （）［］｛｝
    case 0xFF09:
    case 0xFF3B:
    case 0xFF3D:
    case 0xFF5B:
    case 0xFF5D: return Expected::Large;
    default: break;
    }
    if (IsHanzi(w))
        return Expected::Large;
    const std::uint16_t a = Folded(w);
    if (IsAsciiForm(w) && (IsAlphanumeric(a) || a == '?' || a == '!' || a == ':' || a == ';'))
        return Expected::Letter;
    return Expected::Any;
}

// A cell's ink in the directions of its line: along it and across it, inclusive.
struct Ink
{
    int nAlong0 = 0;
    int nAlong1 = 0;
    int nAcross0 = 0;
    int nAcross1 = 0;
};

Ink InkOf(const LayoutCell& cell, bool bVertical)
{
    if (bVertical)
        return {cell.nInkTop, cell.nInkBottom, cell.nInkLeft, cell.nInkRight};
    return {cell.nInkLeft, cell.nInkRight, cell.nInkTop, cell.nInkBottom};
}

int Median(std::vector<int> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct Line
{
    std::size_t nFirst = 0;
    std::size_t nEnd = 0;
    int nAcross0 = 0; // the line's band across it: where its full-size characters start and end
    int nAcross1 = 0;
};

std::vector<Line> LinesOf(const PageLayout& layout)
{
    std::vector<Line> lines;
    const std::vector<LayoutCell>& cells = layout.cells;
    const double dPitch = layout.nPitch;
    for (std::size_t i = 0; i < cells.size();)
    {
        Line line;
        line.nFirst = i;
        std::size_t nLast = i;
        while (nLast + 1 < cells.size() && cells[nLast].afterBreak == LayoutBreak::None)
            ++nLast;
        line.nEnd = nLast + 1;
        i = line.nEnd;
        // The band of the cells that are full-size both ways (hanzi, most of them); a line of
        // small characters only spans its ink.
        std::vector<int> starts;
        std::vector<int> ends;
        int nMin = 0;
        int nMax = 0;
        for (std::size_t k = line.nFirst; k < line.nEnd; ++k)
        {
            const Ink ink = InkOf(cells[k], layout.bVertical);
            nMin = k == line.nFirst ? ink.nAcross0 : std::min(nMin, ink.nAcross0);
            nMax = k == line.nFirst ? ink.nAcross1 : std::max(nMax, ink.nAcross1);
            if (ink.nAlong1 - ink.nAlong0 + 1 >= 0.6 * dPitch && ink.nAcross1 - ink.nAcross0 + 1 >= 0.6 * dPitch)
            {
                starts.push_back(ink.nAcross0);
                ends.push_back(ink.nAcross1);
            }
        }
        line.nAcross0 = starts.empty() ? nMin : Median(starts);
        line.nAcross1 = ends.empty() ? nMax : Median(ends);
        lines.push_back(line);
    }
    return lines;
}

// Moves the candidates that pass (given their code, or the whole candidate) to the front,
// each group in the engine's order.
template <typename Pass>
void PreferCandidates(SquareNearest& nearest, Pass pass)
{
    std::stable_partition(nearest.candidates.begin(), nearest.candidates.begin() + nearest.nCount,
                          [&](const Candidate& c) {
                              if constexpr (std::is_invocable_v<Pass, const Candidate&>)
                                  return pass(c);
                              else
                                  return pass(c.code);
                          });
}

// Candidate j is read as wCode instead: renamed, with its own distance; where the engine
// ranked wCode too, that one stands in j's place (moved up if it came later), so that no
// code is listed twice.
void ReadAs(SquareNearest& nearest, int j, std::uint16_t wCode)
{
    const auto begin = nearest.candidates.begin();
    const auto end = begin + nearest.nCount;
    const auto found = std::find_if(begin, end, [&](const Candidate& c) { return c.code == wCode; });
    if (found == end)
        begin[j].code = wCode;
    else if (found > begin + j)
        std::rotate(begin + j, found, found + 1);
}

// wCode first, with the first candidate's distance: moved up where the engine ranked it, else
// put in front of the others (the last of a full list drops out).
void PutFirst(SquareNearest& nearest, std::uint16_t wCode)
{
    const auto begin = nearest.candidates.begin();
    const auto end = begin + nearest.nCount;
    const auto found = std::find_if(begin, end, [&](const Candidate& c) { return c.code == wCode; });
    if (found != end)
    {
        std::rotate(begin, found, found + 1);
        return;
    }
    if (nearest.nCount == 0)
        return;
    Candidate first = *begin;
    first.code = wCode;
    std::copy_backward(begin, end - (nearest.nCount == kNearestCandidates ? 1 : 0),
                       end + (nearest.nCount == kNearestCandidates ? 0 : 1));
    *begin = first;
    nearest.nCount = std::min(nearest.nCount + 1, kNearestCandidates);
}

std::uint16_t Top(const CellReading& reading)
{
    return reading.nearest.candidates[0].code;
}

// The ASCII character the first candidate is, in either width; 0 for any other or none.
std::uint16_t TopAscii(const CellReading& reading)
{
    return reading.Ranked() && IsAsciiForm(Top(reading)) ? Folded(Top(reading)) : 0;
}

bool IsDigit(std::uint16_t a)
{
    return a >= '0' && a <= '9';
}

// Whether cell n and the next stand in one paragraph: a word may go on in the next line or
// column, not past a paragraph's end.
bool SameParagraph(const std::vector<LayoutCell>& cells, std::size_t n)
{
    return n + 1 < cells.size() && cells[n].afterBreak != LayoutBreak::Paragraph;
}

int InkWidth(const LayoutCell& cell)
{
    return cell.nInkRight - cell.nInkLeft + 1;
}

int InkHeight(const LayoutCell& cell)
{
    return cell.nInkBottom - cell.nInkTop + 1;
}

// Sizes as fractions of the pitch, from pages of running text set in held-out fonts at 24 to
// 48 pixels: the ink of 。，、 spans at most a quarter of the pitch, a hanzi's at least 0.6 of it,
// a letter's or digit's 0.3 to 0.6; a middle dot is smaller than a full stop.
constexpr double kSmallMarkMax = 0.4; // 。，、 and the like
constexpr double kMiddleDotMax = 0.15;
constexpr double kLargeMin = 0.4;   // hanzi, circles and brackets
constexpr double kLetterMin = 0.25; // letters, digits and ？！：；

bool Fits(Expected expected, const Ink& ink, const Line& line, bool bVertical, double dPitch)
{
    const double dExtent =
        std::max(ink.nAlong1 - ink.nAlong0 + 1, ink.nAcross1 - ink.nAcross0 + 1) / std::max(1.0, dPitch);
    // Where the ink's middle stands across the line's band: 0 at its top (or left), 1 at its
    // bottom (or right).
    const double dBand = std::max(1, line.nAcross1 - line.nAcross0 + 1);
    const double dPlace = (0.5 * (ink.nAcross0 + ink.nAcross1) - line.nAcross0) / dBand;
    switch (expected)
    {
    case Expected::SmallMark: return dExtent <= kSmallMarkMax;
    case Expected::MiddleDot: return dExtent <= kMiddleDotMax && dPlace >= 0.3 && dPlace <= 0.7;
    case Expected::Quote: return dExtent <= kSmallMarkMax && (bVertical || dPlace <= 0.5);
    case Expected::Large: return dExtent >= kLargeMin;
    case Expected::Letter: return dExtent >= kLetterMin;
    case Expected::Any: break;
    }
    return true;
}

void PreferByInkSize(const PageLayout& layout, const std::vector<Line>& lines, std::vector<CellReading>& readings)
{
    for (const Line& line : lines)
        for (std::size_t k = line.nFirst; k < line.nEnd; ++k)
            if (readings[k].Ranked())
            {
                const Ink ink = InkOf(layout.cells[k], layout.bVertical);
                PreferCandidates(readings[k].nearest, [&](std::uint16_t w) {
                    return Fits(ExpectedInk(w), ink, line, layout.bVertical, layout.nPitch);
                });
            }
}

// In Latin text, a full stop spans at most 0.14 of the pitch (0.1 to 0.12 in the fonts
// measured, a comma's height 0.16 to 0.2), a comma at most a quarter.
constexpr double kFullStopMax = 0.14;
constexpr double kLatinMarkMax = 0.25;
// A j reaches below the baseline of the letters beside it, by 0.1 of the pitch in AR PL UMing
// and 0.17 in WenQuanYi Micro Hei at 24 pixels; an i stands on it.
constexpr double kDescentMin = 0.06;
// A comma reaches below that baseline by a pixel or more, or this share of the pitch: the head
// that a light 1-bit scan leaves of one in AR PL UMing at 40 pixels still reaches a pixel or two
// below it.
constexpr double kCommaDescentMin = 0.02;

// The Latin text of a page as its readings stand, read again at each question, so that what
// a cell has become counts for the cells after it.
struct LatinText
{
    const PageLayout& layout;
    const std::vector<CellReading>& readings;

    // A letter or digit, by the engine or by its stem; in a line, only one narrow enough for
    // half a cell.
    bool IsLetter(std::size_t n) const
    {
        if (readings[n].wStemLetter != 0)
            return true;
        if (!IsAlphanumeric(TopAscii(readings[n])))
            return false;
        const Ink ink = InkOf(layout.cells[n], layout.bVertical);
        return layout.bVertical || layout.cells[n].nSide < kHalfCellMax * layout.nPitch ||
               ink.nAlong1 - ink.nAlong0 + 1 <= kHalfCellInkMax * layout.nPitch;
    }

    bool IsSign(std::size_t n) const
    {
        return readings[n].wStemLetter == 0 && TopAscii(readings[n]) != 0 && !IsAlphanumeric(TopAscii(readings[n]));
    }

    // A dotted stem the engine took for a 1 is no digit.
    bool IsDigitCell(std::size_t n) const
    {
        return IsDigit(TopAscii(readings[n])) && readings[n].wStemLetter != 'i' && readings[n].wStemLetter != 'j';
    }

    // Latin text before and after a cell in its paragraph, over the signs next to it ("BC), 81").
    bool WordBefore(std::size_t n) const
    {
        while (n > 0 && SameParagraph(layout.cells, n - 1) && IsSign(n - 1))
            --n;
        return n > 0 && SameParagraph(layout.cells, n - 1) && IsLetter(n - 1);
    }

    bool WordAfter(std::size_t n) const
    {
        while (SameParagraph(layout.cells, n) && IsSign(n + 1))
            ++n;
        return SameParagraph(layout.cells, n) && IsLetter(n + 1);
    }

    // The baseline of the letters beside a cell in its line (up to three on each side, stems
    // left out), or INT_MIN where fewer than two tell it.
    int Baseline(std::size_t k) const
    {
        const std::vector<LayoutCell>& cells = layout.cells;
        std::vector<int> bottoms;
        for (std::size_t n = k, nSeen = 0; n > 0 && cells[n - 1].afterBreak == LayoutBreak::None && nSeen < 3; --n)
            if (IsLetter(n - 1) && readings[n - 1].wStemLetter == 0)
            {
                bottoms.push_back(cells[n - 1].nInkBottom);
                ++nSeen;
            }
        for (std::size_t n = k, nSeen = 0;
             n + 1 < cells.size() && cells[n].afterBreak == LayoutBreak::None && nSeen < 3; ++n)
            if (IsLetter(n + 1) && readings[n + 1].wStemLetter == 0)
            {
                bottoms.push_back(cells[n + 1].nInkBottom);
                ++nSeen;
            }
        if (bottoms.size() < 2)
            return INT_MIN;
        std::sort(bottoms.begin(), bottoms.end());
        return bottoms[bottoms.size() / 2];
    }
};

// The cells whose stems are letters: a stem counts beside a letter; a hooked one beside a
// digit is a 1 whose foot the scan lost on one side.
std::vector<char> LatinStems(const LatinText& text)
{
    const std::vector<LayoutCell>& cells = text.layout.cells;
    std::vector<char> stem(cells.size(), 0);
    for (std::size_t k = 0; k < cells.size(); ++k)
    {
        const CellReading& reading = text.readings[k];
        const bool bBeside = (k > 0 && SameParagraph(cells, k - 1) && text.IsLetter(k - 1)) ||
                             (SameParagraph(cells, k) && text.IsLetter(k + 1));
        const bool bBesideDigit =
            (k > 0 && text.IsDigitCell(k - 1)) || (k + 1 < cells.size() && text.IsDigitCell(k + 1));
        stem[k] =
            reading.Ranked() && reading.wStemLetter != 0 && bBeside && !(reading.wStemLetter == 'J' && bBesideDigit)
                ? 1
                : 0;
    }
    return stem;
}

// The letter of stem k goes first. A scan that loses one side of an i's foot leaves a j's
// hook: in a line, the descent tells them apart.
void ReadStem(const LatinText& text, std::size_t k, CellReading& reading)
{
    std::uint16_t wLetter = reading.wStemLetter;
    const int nBaseline = text.layout.bVertical || wLetter == 'J' ? INT_MIN : text.Baseline(k);
    if (nBaseline != INT_MIN)
        wLetter =
            text.layout.cells[k].nInkBottom - nBaseline >= std::max(2.0, kDescentMin * text.layout.nPitch) ? 'j' : 'i';
    PutFirst(reading.nearest, wLetter);
}

// A ring inside a word, larger than a Latin mark, is its o (the case comes later), not a full
// stop or a circle. False for a cell that is no such ring.
bool ReadRingInWord(const LatinText& text, std::size_t k, CellReading& reading)
{
    const LayoutCell& cell = text.layout.cells[k];
    const int nLong = std::max(InkWidth(cell), InkHeight(cell));
    const std::uint16_t wTop = reading.Ranked() ? Top(reading) : 0;
    if (!(wTop == 0x3002 || wTop == 0x3007 || wTop == 0x25CB) || nLong <= kLatinMarkMax * text.layout.nPitch ||
        !text.WordBefore(k) || !text.WordAfter(k))
        return false;
    PreferCandidates(reading.nearest, [](std::uint16_t w) { return IsAsciiForm(w) && IsAlphanumeric(Folded(w)); });
    if (!IsAlphanumeric(TopAscii(reading)))
        PutFirst(reading.nearest, 'o');
    return true;
}

// A small mark low inside Latin text is its full stop when small and round ("c. 400"), else
// its comma; with bCommaBelowBaseline, also one whose ink reaches below the baseline of the
// letters beside it. The engine holds neither: it stretches a dot into a blot and a comma into
// the full-width one, or a stroke.
void ReadLatinMark(const LatinText& text, std::size_t k, CellReading& reading, bool bCommaBelowBaseline)
{
    const std::vector<LayoutCell>& cells = text.layout.cells;
    const LayoutCell& cell = cells[k];
    const double dPitch = text.layout.nPitch;
    const int nLong = std::max(InkWidth(cell), InkHeight(cell));
    const int nShort = std::min(InkWidth(cell), InkHeight(cell));
    if (!reading.Ranked() || nLong > kLatinMarkMax * dPitch || !text.WordBefore(k) || !text.WordAfter(k))
        return;
    // Low in a line: its top under the middle of the character before.
    if (!text.layout.bVertical && 2 * cell.nInkTop <= cells[k - 1].nInkTop + cells[k - 1].nInkBottom)
        return;
    // A comma's tail reaches below the baseline, where a full stop stands. A light scan may
    // leave only the comma's head, as small and round as a full stop, but lower.
    const int nBaseline = text.layout.bVertical || !bCommaBelowBaseline ? INT_MIN : text.Baseline(k);
    const bool bBelowBaseline =
        nBaseline != INT_MIN && cell.nInkBottom - nBaseline >= std::max(1.0, kCommaDescentMin * dPitch);
    const bool bFullStop = nLong <= kFullStopMax * dPitch && 2 * nLong <= 3 * nShort && !bBelowBaseline;
    PutFirst(reading.nearest, bFullStop ? '.' : ',');
}

// Letters the engine does not hold, from the ink inside Latin text: i, j and J by their
// stems, the o, the full stop and the comma.
void ApplyLatinShapes(const PageLayout& layout, std::vector<CellReading>& readings, bool bCommaBelowBaseline)
{
    const LatinText text{layout, readings};
    const std::vector<char> stems = LatinStems(text);
    for (std::size_t k = 0; k < layout.cells.size(); ++k)
    {
        if (stems[k])
            ReadStem(text, k, readings[k]);
        else if (!ReadRingInWord(text, k, readings[k]))
            ReadLatinMark(text, k, readings[k], bCommaBelowBaseline);
    }
}

// Marks by their shape, from pages of running text in held-out fonts, clean and scanned: the
// ink of 。，、 spans under 0.32 of the pitch; a comma's height is 1.4 to 2.3 times its width
// (1.17 in the worst grey scans), a full stop's ring 0.75 to 1.33 of it and at least 0.15 of
// the pitch.
constexpr double kMarkShapeMax = 0.32;
constexpr double kCommaAspectMin = 1.4;
constexpr double kRingAspectMax = 1.34;
constexpr double kRingMin = 0.15;
// A speck whose middle is below this share of the line's band is a comma's head.
constexpr double kSpeckPlaceMin = 0.65;

// A small mark the engine took for a hanzi, or for the other of 。 and ，, by its shape: a comma
// stands taller than wide, low in a line; a full stop is a ring about as high as wide (、 is as
// high, but closes no paper).
void ApplyMarkShapes(const PageLayout& layout, const std::vector<Line>& lines, std::vector<CellReading>& readings)
{
    const double dPitch = layout.nPitch;
    for (const Line& line : lines)
        for (std::size_t k = line.nFirst; k < line.nEnd; ++k)
        {
            CellReading& reading = readings[k];
            if (!reading.Ranked())
                continue;
            const std::uint16_t wTop = Top(reading);
            const Expected expected = ExpectedInk(wTop);
            const bool bMiddleDot = expected == Expected::MiddleDot;
            // A column turns its curly quotes on their side, wider than high: one as high as a
            // comma is a comma.
            const bool bColumnQuote = layout.bVertical && expected == Expected::Quote;
            const bool bSmallComma = wTop == 0x3001; // 、
            if (wTop != 0x3002 && wTop != 0xFF0C && expected != Expected::Large && expected != Expected::Any &&
                !bMiddleDot && !bColumnQuote && !bSmallComma)
                continue;
            const LayoutCell& cell = layout.cells[k];
            const int nWidth = InkWidth(cell);
            const int nHeight = InkHeight(cell);
            if (std::max(nWidth, nHeight) > kMarkShapeMax * dPitch)
                continue;
            const bool bLow = layout.bVertical || cell.nInkTop + cell.nInkBottom > line.nAcross0 + line.nAcross1;
            // A scan may keep only a comma's head: a speck at the foot of a line, or in a
            // column one the engine stretched into a hanzi or took for a quote (a column turns
            // its quotes on their side, larger than a speck). The comma is the commonest mark.
            const bool bTiny = std::max(nWidth, nHeight) < kRingMin * dPitch;
            const bool bSpeck =
                bTiny &&
                (layout.bVertical ? expected == Expected::Large || expected == Expected::Any || bColumnQuote
                                  : cell.nInkTop + cell.nInkBottom >
                                        2 * line.nAcross0 + 2 * kSpeckPlaceMin * (line.nAcross1 - line.nAcross0));
            if (bSmallComma && !bSpeck)
                continue;
            if ((nHeight >= kCommaAspectMin * nWidth && bLow && !bMiddleDot) || bSpeck)
                PutFirst(reading.nearest, 0xFF0C);
            else if (!bMiddleDot && reading.bSmallRing && nHeight <= kRingAspectMax * nWidth &&
                     nWidth <= kRingAspectMax * nHeight && std::max(nWidth, nHeight) >= kRingMin * dPitch)
                PutFirst(reading.nearest, 0x3002);
            // A comma as high as wide is a full stop whose ring the scan filled, or a 、:
            // whichever the engine ranked nearer.
            else if (wTop == 0xFF0C && 20 * nHeight <= 23 * nWidth && std::max(nWidth, nHeight) >= kRingMin * dPitch)
                PreferCandidates(reading.nearest, [](std::uint16_t w) { return w == 0x3002 || w == 0x3001; });
        }
}

// The opening bracket a closing one pairs with, in the same width; 0 for any other code.
std::uint16_t OpenerOf(std::uint16_t w)
{
    switch (w)
    {
    case ')': return '(';
    case ']': return '[';
    case 0xFF09: return 0xFF08; // ）（
    case 0xFF3D: return 0xFF3B; // ］［
    case 0x3011: return 0x3010; // 】【
    case 0x3015: return 0x3014; // 〕〔
    default: return 0;
    }
}

// Beside a digit, an O is a zero ("400") and a closing bracket that closes nothing is a
// 1 (stretched, the flag of a 1 is a bracket's hook), when the engine ranked one.
void ApplyDigits(const PageLayout& layout, const std::vector<Line>& lines, std::vector<CellReading>& readings)
{
    const std::vector<LayoutCell>& cells = layout.cells;
    for (const Line& line : lines)
        for (bool bChanged = true; bChanged;)
        {
            bChanged = false;
            for (std::size_t k = line.nFirst; k < line.nEnd; ++k)
            {
                const bool bBesideDigit = (k > line.nFirst && IsDigit(TopAscii(readings[k - 1]))) ||
                                          (k + 1 < line.nEnd && IsDigit(TopAscii(readings[k + 1])));
                // A number of one digit between hanzi (第1章) has no digit beside it.
                const bool bBetweenHanzi = k > line.nFirst && k + 1 < line.nEnd && readings[k - 1].Ranked() &&
                                           IsHanzi(Top(readings[k - 1])) && readings[k + 1].Ranked() &&
                                           IsHanzi(Top(readings[k + 1]));
                if (!bBesideDigit && !bBetweenHanzi)
                    continue;
                if (TopAscii(readings[k]) == 'O')
                {
                    if (bBesideDigit)
                    {
                        PreferCandidates(readings[k].nearest, [](std::uint16_t w) { return Folded(w) == '0'; });
                        bChanged = bChanged || TopAscii(readings[k]) == '0';
                    }
                    continue;
                }
                const std::uint16_t wOpener = readings[k].Ranked() ? OpenerOf(Top(readings[k])) : 0;
                if (wOpener == 0)
                    continue;
                // The paragraph back to its start, or to the opener.
                std::size_t n = k;
                while (n > 0 && SameParagraph(cells, n - 1) &&
                       !(readings[n - 1].Ranked() && Top(readings[n - 1]) == wOpener))
                    --n;
                if (n > 0 && SameParagraph(cells, n - 1))
                    continue;
                // Only a 1 nearly as near: a list's "1)" keeps its bracket.
                const float fNear = readings[k].nearest.candidates[0].distance * kBracketOneMargin;
                PreferCandidates(readings[k].nearest,
                                 [&](const Candidate& c) { return Folded(c.code) == '1' && c.distance <= fNear; });
                bChanged = bChanged || TopAscii(readings[k]) == '1';
            }
        }
}

// Letters, digits and signs in half a cell, and letters and digits upright in a column, are
// ASCII.
void ApplyHalfWidth(const PageLayout& layout, std::vector<CellReading>& readings)
{
    const std::vector<LayoutCell>& cells = layout.cells;
    const double dPitch = layout.nPitch;
    // Half cells: those the layout made narrow, and the characters of their runs whose
    // squares it widened, and those already read as ASCII (a Latin letter or mark the engine
    // does not hold).
    std::vector<char> half(cells.size(), 0);
    for (std::size_t k = 0; k < cells.size(); ++k)
        half[k] = cells[k].nSide < kHalfCellMax * dPitch || (readings[k].Ranked() && Top(readings[k]) < 0x80) ? 1 : 0;
    // A column sets a letter or digit upright in a full cell, however narrow it is: its width
    // does not show, and running text holds it in ASCII.
    if (layout.bVertical)
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (IsAlphanumeric(TopAscii(readings[k])))
                half[k] = 1;
    for (bool bChanged = true; bChanged;)
    {
        bChanged = false;
        for (std::size_t k = 0; k < cells.size(); ++k)
        {
            const std::uint16_t a = TopAscii(readings[k]);
            if (half[k] || a == 0)
                continue;
            const Ink ink = InkOf(cells[k], layout.bVertical);
            const bool bHalfBefore = k > 0 && SameParagraph(cells, k - 1) && half[k - 1];
            const bool bHalfAfter = SameParagraph(cells, k) && half[k + 1];
            // A letter or digit beside a half cell; a sign only between two, so that a
            // full-width comma after a digit stays full-width.
            const bool bBeside = IsAlphanumeric(a) ? bHalfBefore || bHalfAfter : bHalfBefore && bHalfAfter;
            if (bBeside && ink.nAlong1 - ink.nAlong0 + 1 <= kHalfCellInkMax * dPitch)
            {
                half[k] = 1;
                bChanged = true;
            }
        }
    }
    // In a column, the signs between two such letters or digits ("Laozi, Dao", "BC), 81")
    // belong to the Latin text, also where the column ends between them.
    if (layout.bVertical)
        for (std::size_t k = 1; k < cells.size();)
        {
            std::size_t nEnd = k;
            while (nEnd < cells.size() && !half[nEnd] && TopAscii(readings[nEnd]) != 0 &&
                   !IsAlphanumeric(TopAscii(readings[nEnd])) && SameParagraph(cells, nEnd - 1))
                ++nEnd;
            if (nEnd > k && half[k - 1] && nEnd < cells.size() && half[nEnd] && SameParagraph(cells, nEnd - 1))
                std::fill(half.begin() + static_cast<std::ptrdiff_t>(k),
                          half.begin() + static_cast<std::ptrdiff_t>(nEnd), 1);
            k = nEnd > k ? nEnd : k + 1;
        }
    // A full-width form in half a cell is its ASCII character, for every candidate, and what
    // cannot stand in half a cell (hanzi, full-width marks) comes after.
    for (std::size_t k = 0; k < cells.size(); ++k)
        if (half[k] && readings[k].Ranked())
        {
            SquareNearest& nearest = readings[k].nearest;
            for (int j = 0; j < nearest.nCount; ++j)
                if (IsFullWidthAscii(nearest.candidates[static_cast<std::size_t>(j)].code))
                    ReadAs(nearest, j, Folded(nearest.candidates[static_cast<std::size_t>(j)].code));
            PreferCandidates(nearest, [](std::uint16_t w) { return w < 0x80; });
        }
}

// A small letter's height against the line's capitals and digits (0.66 to 0.75 in the fonts
// measured, capitals and digits 0.95 to 1.05).
constexpr double kSmallLetterMax = 0.83;

// Capitals whose small letters differ only in size, and their small letters.
std::uint16_t SmallOf(std::uint16_t a)
{
    switch (a)
    {
    case 'O':
    case 'C':
    case 'S':
    case 'V':
    case 'W':
    case 'X':
    case 'Z': return static_cast<std::uint16_t>(a + ('a' - 'A'));
    default: return 0;
    }
}

// Capitals and digits that stand at the height of the line's capitals and are not mistaken
// for small letters.
bool IsCapitalHeight(std::uint16_t a)
{
    return (a >= '1' && a <= '9') || (a >= 'A' && a <= 'Z' && SmallOf(a) == 0 && a != 'I' && a != 'J' && a != 'Q');
}

void ApplyLetterCase(const PageLayout& layout, const std::vector<Line>& lines, std::vector<CellReading>& readings)
{
    // The height of capitals and digits, line by line where a line has two of them, else over
    // the page.
    const std::vector<LayoutCell>& cells = layout.cells;
    std::vector<int> page;
    std::vector<std::vector<int>> perLine(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n)
        for (std::size_t k = lines[n].nFirst; k < lines[n].nEnd; ++k)
            if (readings[k].Ranked() && IsAsciiForm(Top(readings[k])) && IsCapitalHeight(Folded(Top(readings[k]))))
            {
                perLine[n].push_back(cells[k].nInkBottom - cells[k].nInkTop + 1);
                page.push_back(perLine[n].back());
            }
    if (page.empty())
        return;
    const int nPageHeight = Median(page);
    for (std::size_t n = 0; n < lines.size(); ++n)
    {
        const int nCapital = perLine[n].size() >= 2 ? Median(perLine[n]) : nPageHeight;
        for (std::size_t k = lines[n].nFirst; k < lines[n].nEnd; ++k)
        {
            CellReading& reading = readings[k];
            if (!reading.Ranked() || !IsAsciiForm(Top(reading)) || !IsAlphanumeric(Folded(Top(reading))))
                continue;
            const int nHeight = cells[k].nInkBottom - cells[k].nInkTop + 1;
            if (nHeight >= kSmallLetterMax * nCapital)
                continue;
            // As high as a small letter: a capital that has a small letter of the same shape is
            // that small letter, in its width.
            const bool bZeroFirst = Folded(Top(reading)) == '0';
            for (int j = 0; j < reading.nearest.nCount; ++j)
            {
                const std::uint16_t w = reading.nearest.candidates[static_cast<std::size_t>(j)].code;
                const std::uint16_t wSmall = SmallOf(Folded(w));
                if (wSmall != 0)
                    ReadAs(reading.nearest, j,
                           IsFullWidthAscii(w) ? static_cast<std::uint16_t>(wSmall + 0xFEE0) : wSmall);
            }
            // A zero as high as a small letter is the small o when the engine ranked an O.
            if (bZeroFirst)
                PreferCandidates(reading.nearest, [](std::uint16_t w) { return Folded(w) == 'o'; });
        }
    }
}

// Of two hanzi, one whose squared distance from the ink is 2 % larger is as likely as one e
// times as common; a character the frequencies do not count takes a share of one in ten
// million. Both were chosen on scans of three training fonts, where they brought the hanzi
// read wrong from 0.69 to 0.48 % (grey) and from 6.8 to 6.2 % (1 bit).
constexpr double kHanziGapWeight = 50.0;
constexpr double kHanziShareFloor = 1e-7;

// The cost of each candidate of a cell's list as a hanzi: its distance is the odds of the ink
// and share(code) the odds before it; infinity for a candidate that is no hanzi. Where the first
// candidate is the ink's own prototype, it costs nothing and every other infinity.
using HanziCosts = std::array<double, kNearestCandidates>;

template <typename ShareFn>
HanziCosts CostsAsHanzi(const SquareNearest& nearest, const ShareFn& share)
{
    HanziCosts costs;
    costs.fill(std::numeric_limits<double>::infinity());
    float fNearest = nearest.candidates[0].distance;
    for (int j = 1; j < nearest.nCount; ++j)
        if (IsHanzi(nearest.candidates[j].code))
            fNearest = std::min(fNearest, nearest.candidates[j].distance);
    if (!(fNearest > 0))
    {
        costs[0] = 0; // the ink is a prototype itself
        return costs;
    }
    for (int j = 0; j < nearest.nCount; ++j)
    {
        const Candidate& c = nearest.candidates[j];
        if (IsHanzi(c.code))
            costs[static_cast<std::size_t>(j)] =
                kHanziGapWeight * (static_cast<double>(c.distance) - fNearest) / fNearest -
                std::log(share(c.code) + kHanziShareFloor);
    }
    return costs;
}

// The place of the least cost in the list, the first of equal ones (0 when none is less than
// the first's).
int Cheapest(const HanziCosts& costs, int nCount)
{
    int nBest = 0;
    for (int j = 1; j < nCount; ++j)
        if (costs[static_cast<std::size_t>(j)] < costs[static_cast<std::size_t>(nBest)])
            nBest = j;
    return nBest;
}

// The weight of the page's own readings in a hanzi's share, beside running text's: chosen on the
// 1-bit scans of the training fonts (4.03 % of their text read wrong without it; 3.87 % with
// 0.05, 3.90 with 0.1, 3.89 with 0.2).
constexpr double kPageShareWeight = 0.05;

// The weight of a word's log odds (WordModel::Bonus) against the costs of its hanzi: chosen on
// pages of three training fonts, modern prose and classical text, where it brought the hanzi
// read wrong in grey scans from 2.85 to 2.22 % (modern) and 1.16 to 0.90 % (classical), at 1 bit
// from 20.9 to 20.3 % and 2.22 to 1.97 %; 0.5 and 0.75 read within 0.05 % of it, and 1.5 took
// classical pages to modern words (1-bit 2.57 %).
constexpr double kWordWeight = 0.6;
// A candidate whose squared distance exceeds the nearest hanzi's by more than this share of it
// makes no word (its ink alone costs 15 nats): 0.2 and 0.5 chose the same texts.
constexpr double kWordInkExcessMax = 0.3;

// The hanzi of a run of cells (one paragraph's, between marks and letters) chosen together: the
// text of least cost, each cell costing what its candidate costs, less kWordWeight times the odds
// of each word the text makes. A cell alone takes its cheapest candidate.
class WordLattice
{
public:
    WordLattice(const std::vector<CellReading>& readings, const std::vector<HanziCosts>& costs, const WordModel& words,
                std::uint16_t wMask)
        : m_readings(readings), m_costs(costs), m_words(words), m_wMask(wMask)
    {}

    // The place in each list of cells nFirst to nEnd (exclusive) of the candidate chosen.
    void Choose(std::size_t nFirst, std::size_t nEnd, std::vector<int>& chosen)
    {
        m_nFirst = nFirst;
        m_nEnd = nEnd;
        const std::size_t n = nEnd - nFirst;
        m_best.assign(n + 1, Step{});
        m_best[0].dCost = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            // A cell whose cheapest candidate has no finite cost is read as that one.
            const HanziCosts& costs = m_costs[nFirst + i];
            const int nCheapest = Cheapest(costs, m_readings[nFirst + i].nearest.nCount);
            const double dCell = std::isfinite(costs[static_cast<std::size_t>(nCheapest)])
                                     ? costs[static_cast<std::size_t>(nCheapest)]
                                     : 0.0;
            Step single;
            single.dCost = m_best[i].dCost + dCell;
            single.nStart = i;
            single.places[0] = nCheapest;
            Relax(i + 1, single);
            Step word;
            word.nStart = i;
            Extend(i, 0, m_best[i].dCost, word);
        }
        for (std::size_t nEndAt = n; nEndAt > 0;)
        {
            const Step& step = m_best[nEndAt];
            for (std::size_t t = step.nStart; t < nEndAt; ++t)
                chosen[nFirst + t] = step.places[t - step.nStart];
            nEndAt = step.nStart;
        }
    }

private:
    struct Step
    {
        double dCost = std::numeric_limits<double>::infinity();
        std::size_t nStart = 0; // where the word or single cell ending here starts
        std::array<int, kMaxWordLength> places{};
    };

    void Relax(std::size_t nAt, const Step& step)
    {
        if (step.dCost < m_best[nAt].dCost)
            m_best[nAt] = step;
    }

    // Words through cell nStart + nLength onwards, the word's first nLength codes given.
    void Extend(std::size_t nStart, int nLength, double dCost, Step& word)
    {
        const std::size_t k = m_nFirst + nStart + static_cast<std::size_t>(nLength);
        if (k >= m_nEnd)
            return;
        const SquareNearest& nearest = m_readings[k].nearest;
        const HanziCosts& costs = m_costs[k];
        float fNearest = std::numeric_limits<float>::infinity();
        for (int j = 0; j < nearest.nCount; ++j)
            if (std::isfinite(costs[static_cast<std::size_t>(j)]))
                fNearest = std::min(fNearest, nearest.candidates[j].distance);
        for (int j = 0; j < nearest.nCount; ++j)
        {
            const double dOwn = costs[static_cast<std::size_t>(j)];
            if (!std::isfinite(dOwn) ||
                nearest.candidates[j].distance > fNearest * static_cast<float>(1.0 + kWordInkExcessMax))
                continue;
            m_codes[static_cast<std::size_t>(nLength)] = nearest.candidates[j].code;
            word.places[static_cast<std::size_t>(nLength)] = j;
            const int nNow = nLength + 1;
            if (nNow >= 2)
            {
                const double dBonus = m_words.Bonus(m_codes.data(), nNow, m_wMask);
                if (dBonus > 0)
                {
                    word.dCost = dCost + dOwn - kWordWeight * dBonus;
                    Relax(nStart + static_cast<std::size_t>(nNow), word);
                }
            }
            if (nNow < kMaxWordLength && m_words.Continues(m_codes.data(), nNow))
                Extend(nStart, nNow, dCost + dOwn, word);
        }
    }

    const std::vector<CellReading>& m_readings;
    const std::vector<HanziCosts>& m_costs;
    const WordModel& m_words;
    const std::uint16_t m_wMask;
    std::size_t m_nFirst = 0;
    std::size_t m_nEnd = 0;
    std::vector<Step> m_best; // the cheapest text of the run's first i cells, at i
    std::array<std::uint16_t, kMaxWordLength> m_codes{};
};

// The engine ranks the ten nearest by distance alone, and of two hanzi a broken scan leaves
// nearly as near, a rare lookalike (犍 for 生, 菁 for 善) often comes first. A hanzi read
// first gives way to the hanzi of its list that is likeliest, taking its distance as the
// odds of the ink and its share of running text as the odds before it. A page repeats its
// own words, so with bPageShares the share is then blended with how often the page's other
// cells read as it. With pWords, the hanzi of each paragraph are chosen together, as words
// (WordLattice): a character wins the word of its neighbours only where its ink lets it.
void PreferCommonHanzi(const PageLayout& layout, std::vector<CellReading>& readings, const CharacterShares& shares,
                       std::uint16_t wMask, bool bPageShares, const WordModel* pWords)
{
    // Read under both sets, a page is still written in one of them: the one whose own characters
    // (those the other set lacks) the engine put first more often gives the shares, so that a
    // traditional page does not drift to the simplified twins of its characters.
    if ((wMask & 3u) == 3u)
    {
        int nSimplified = 0;
        int nTraditional = 0;
        for (const CellReading& reading : readings)
            if (reading.Ranked() && IsHanzi(Top(reading)))
            {
                nSimplified += (reading.nearest.candidates[0].flags & 3u) == 1u ? 1 : 0;
                nTraditional += (reading.nearest.candidates[0].flags & 3u) == 2u ? 1 : 0;
            }
        if (nSimplified != nTraditional)
            wMask = nSimplified > nTraditional ? 1 : 2;
    }
    const auto runningText = [&](std::uint16_t wCode) { return shares.Share(wCode, wMask); };
    // Each hanzi cell's choice by running text alone, and how often the page makes each.
    std::vector<int> first(readings.size(), -1);
    std::unordered_map<std::uint16_t, int> pageCounts;
    int nHanzi = 0;
    for (std::size_t k = 0; k < readings.size(); ++k)
        if (readings[k].Ranked() && IsHanzi(Top(readings[k])))
        {
            const SquareNearest& nearest = readings[k].nearest;
            first[k] = Cheapest(CostsAsHanzi(nearest, runningText), nearest.nCount);
            ++pageCounts[nearest.candidates[static_cast<std::size_t>(first[k])].code];
            ++nHanzi;
        }
    std::vector<HanziCosts> costs(readings.size());
    std::vector<int> chosen(readings.size(), -1);
    for (std::size_t k = 0; k < readings.size(); ++k)
    {
        if (first[k] < 0)
            continue;
        const SquareNearest& nearest = readings[k].nearest;
        if (bPageShares && nHanzi > 1)
        {
            // The cell's own choice does not count for itself.
            const std::uint16_t wOwn = nearest.candidates[static_cast<std::size_t>(first[k])].code;
            costs[k] = CostsAsHanzi(nearest, [&](std::uint16_t wCode) {
                const auto it = pageCounts.find(wCode);
                const int nOthers = (it == pageCounts.end() ? 0 : it->second) - (wCode == wOwn ? 1 : 0);
                return (1.0 - kPageShareWeight) * runningText(wCode) +
                       kPageShareWeight * static_cast<double>(nOthers) / static_cast<double>(nHanzi - 1);
            });
            chosen[k] = Cheapest(costs[k], nearest.nCount);
        }
        else
        {
            costs[k] = CostsAsHanzi(nearest, runningText);
            chosen[k] = first[k];
        }
    }
    if (pWords != nullptr)
    {
        // Words run on over a line's end, not past a paragraph's or a mark.
        WordLattice lattice(readings, costs, *pWords, wMask);
        for (std::size_t k = 0; k < readings.size();)
        {
            std::size_t nEnd = k;
            while (nEnd < readings.size() && first[nEnd] >= 0 && (nEnd == k || SameParagraph(layout.cells, nEnd - 1)))
                ++nEnd;
            if (nEnd > k + 1)
                lattice.Choose(k, nEnd, chosen);
            k = std::max(nEnd, k + 1);
        }
    }
    for (std::size_t k = 0; k < readings.size(); ++k)
        if (chosen[k] >= 0)
        {
            const auto begin = readings[k].nearest.candidates.begin();
            std::rotate(begin, begin + chosen[k], begin + chosen[k] + 1);
        }
}

// Between 曰's height over width and 日's (below).
constexpr double kTallerThanYue = 1.16;

// 日 and 曰 differ only in their proportions, which the engine's stretching takes away: 日's
// ink is 1.28 to 1.55 times as high as wide in the fonts measured (training and held-out, clean
// at 48 pixels), 曰's 0.90 to 1.06.
void ApplyRiYue(const PageLayout& layout, std::vector<CellReading>& readings)
{
    constexpr std::uint16_t kRi = 0x65E5;  // 日
    constexpr std::uint16_t kYue = 0x66F0; // 曰
    for (std::size_t k = 0; k < readings.size(); ++k)
    {
        CellReading& reading = readings[k];
        if (!reading.Ranked() || (Top(reading) != kRi && Top(reading) != kYue))
            continue;
        const LayoutCell& cell = layout.cells[k];
        const std::uint16_t wShape = InkHeight(cell) >= kTallerThanYue * InkWidth(cell) ? kRi : kYue;
        if (wShape != Top(reading))
            PutFirst(reading.nearest, wShape);
    }
}

// A 1's ink is 0.35 to 0.43 as wide as high in the fonts measured (AR PL UMing, WenQuanYi
// Micro Hei, AR PL SungtiL GB, AR PL Mingti2L Big5), a 4's 0.69 to 0.81. (WenQuanYi Zen Hei's
// 1 stands on a broad foot, 0.7: the engine is left to tell it.)
constexpr double kNarrowOneMax = 0.55;

// Stretched to the engine's square, a 1 with its flag comes near a 4, which is never as
// narrow: a 4 as narrow as a 1 is the 1 when the engine ranked one nearly as near.
void ApplyNarrowFour(const PageLayout& layout, std::vector<CellReading>& readings)
{
    for (std::size_t k = 0; k < readings.size(); ++k)
    {
        CellReading& reading = readings[k];
        const LayoutCell& cell = layout.cells[k];
        if (!reading.Ranked() || Folded(Top(reading)) != '4' || InkWidth(cell) >= kNarrowOneMax * InkHeight(cell))
            continue;
        const float fNear = reading.nearest.candidates[0].distance * kBracketOneMargin;
        PreferCandidates(reading.nearest,
                         [&](const Candidate& c) { return Folded(c.code) == '1' && c.distance <= fNear; });
    }
}

// Word spaces, from the heading lines of the measured pages: in a line the ink of two letters
// of a word stands at most 0.45 of the pitch apart, their middles 0.6; across a space 0.6 and
// 0.95. Upright in a column, the middles of two letters of a word stand at most 1.1 pitches
// apart, across a space 1.4.
constexpr double kWordGapMin = 0.3;
constexpr double kWordCentresMin = 0.75;
constexpr double kColumnWordCentresMin = 1.3;

// Word spaces in Latin text, which the layout keeps no cell for. In a line, letters stand
// closer than words; upright in a column every letter takes a cell, and only two letters or
// digits a cell and a half apart show a space by their place, so the signs take the spaces
// Latin print gives them.
void FindWordSpaces(const PageLayout& layout, std::vector<CellReading>& readings)
{
    const std::vector<LayoutCell>& cells = layout.cells;
    const double dPitch = layout.nPitch;
    const auto ascii = [&](std::size_t n) {
        return readings[n].Ranked() && Top(readings[n]) < 0x80 ? Top(readings[n]) : std::uint16_t{0};
    };
    for (std::size_t k = 0; k + 1 < cells.size(); ++k)
    {
        const std::uint16_t a = ascii(k);
        const std::uint16_t b = ascii(k + 1);
        if (cells[k].afterBreak != LayoutBreak::None || a == 0 || b == 0)
            continue;
        const Ink ink = InkOf(cells[k], layout.bVertical);
        const Ink next = InkOf(cells[k + 1], layout.bVertical);
        const double dGap = (next.nAlong0 - ink.nAlong1 - 1) / dPitch;
        const double dCentres = 0.5 * (next.nAlong0 + next.nAlong1 - ink.nAlong0 - ink.nAlong1) / dPitch;
        bool bSpace = false;
        if (!layout.bVertical)
            bSpace = dGap > kWordGapMin && dCentres > kWordCentresMin;
        else if (IsAlphanumeric(a) && IsAlphanumeric(b))
            bSpace = dCentres > kColumnWordCentresMin;
        else
        {
            // After a comma, a semicolon or a colon, after a full stop but in a number, after
            // a closing and before an opening bracket.
            const bool bNumber = k > 0 && IsDigit(ascii(k - 1)) && IsDigit(b);
            bSpace = ((a == ',' || a == ';' || a == ':' || (a == '.' && !bNumber) || a == ')') && IsAlphanumeric(b)) ||
                     (b == '(' && IsAlphanumeric(a)) || ((a == ',' || a == ';') && b == '(');
        }
        readings[k].bSpaceAfter = bSpace;
    }
}

} // namespace

void ApplyPageContext(const PageLayout& layout, std::vector<CellReading>& readings, unsigned rules,
                      const CharacterShares* pShares, std::uint16_t wMask, const WordModel* pWords)
{
    if (readings.size() != layout.cells.size() || layout.nPitch <= 0 || layout.cells.empty())
        return;
    const std::vector<Line> lines = LinesOf(layout);
    // In the order of kPageRules.
    if (rules & kContextInkSize)
        PreferByInkSize(layout, lines, readings);
    if (rules & kContextLatinShapes)
        ApplyLatinShapes(layout, readings, (rules & kContextCommaBelowBaseline) != 0);
    if (rules & kContextMarkShape)
        ApplyMarkShapes(layout, lines, readings);
    if (rules & kContextDigits)
        ApplyDigits(layout, lines, readings);
    if (rules & kContextHalfWidth)
        ApplyHalfWidth(layout, readings);
    // Upright in a column, a letter is as high as in a line.
    if (rules & kContextLetterCase)
        ApplyLetterCase(layout, lines, readings);
    if ((rules & kContextCommonHanzi) && pShares != nullptr && !pShares->IsEmpty())
        PreferCommonHanzi(layout, readings, *pShares, wMask, (rules & kContextPageShares) != 0,
                          (rules & kContextWordModel) && pWords != nullptr && !pWords->IsEmpty() ? pWords : nullptr);
    // After the shares, which favour the commoner 日 whatever its shape.
    if (rules & kContextRiYue)
        ApplyRiYue(layout, readings);
    if (rules & kContextNarrowFour)
        ApplyNarrowFour(layout, readings);
    if (rules & kContextWordSpaces)
        FindWordSpaces(layout, readings);
}
