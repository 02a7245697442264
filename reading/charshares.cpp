// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/charshares.h"

#include "reading/tablefile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

// The code of a field that is exactly one character of the basic plane, in two or three bytes
// of UTF-8 (the hanzi take three); false for anything else.
bool SingleCode(std::string_view field, std::uint16_t& wOut)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and spoil
    // the shifts and comparisons.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(field[i]); };
    const auto follows = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    // The size is tested first, so no index leaves the field.
    if (field.size() == 2 && (byte(0) & 0xE0) == 0xC0 && follows(1))
    {
        // Five bits come from the lead byte and six from the next: C3 A9 gives 0xE9.
        const unsigned w = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        wOut = static_cast<std::uint16_t>(w);
        return w >= 0x80; // not an overlong form
    }
    if (field.size() == 3 && (byte(0) & 0xF0) == 0xE0 && follows(1) && follows(2))
    {
        // Four bits, then six and six: E4 B8 AD gives 0x4E2D.
        const unsigned w = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        wOut = static_cast<std::uint16_t>(w);
        // Refuses overlong forms below 0x800 and the surrogates, which are no characters. wOut is
        // already written by then, so it counts only when the result is true.
        return w >= 0x800 && (w < 0xD800 || w > 0xDFFF);
    }
    return false;
}

// A count per million: a finite number from 0 to a million.
bool ParseCount(std::string_view field, float& fOut)
{
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It accepts "inf"
    // and "nan", hence the isfinite test, and it stops at the first foreign character, so "12x" is
    // caught by p != pEnd. An empty field fails as well.
    double d = 0;
    const char* pEnd = field.data() + field.size();
    const auto [p, ec] = std::from_chars(field.data(), pEnd, d);
    if (ec != std::errc() || p != pEnd || !std::isfinite(d) || d < 0 || d > 1e6)
        return false;
    // Narrowed only after the range check, so the value fits a float.
    fOut = static_cast<float>(d);
    return true;
}

} // namespace

// Reads the file and leaves its lines to Parse. The old entries go first, so after any failure the
// table is empty and each Share is 0.
SharesError CharacterShares::Load(const std::string& strPath, int* pnLineOut)
{
    m_entries.clear();
    if (pnLineOut != nullptr)
        *pnLineOut = 0;
    std::string text;
    switch (ReadTableFile(strPath, text))
    {
    case TableFileRead::Read: break;
    case TableFileRead::Missing: return SharesError::Missing;
    case TableFileRead::Unreadable: return SharesError::Unreadable;
    }
    return Parse(text, pnLineOut);
}

// Fills a local list and hands it over only at the end, so one bad line rejects the whole table
// and no partial one is kept. The line number goes out only for Malformed; otherwise it is 0.
SharesError CharacterShares::Parse(std::string_view text, int* pnLineOut)
{
    std::vector<Entry> entries;
    m_entries.clear();
    if (pnLineOut != nullptr)
        *pnLineOut = 0;
    int nLine = 0;
    for (std::string_view line; NextTableLine(text, nLine, line);)
    {
        const std::size_t nTab1 = line.find('\t');
        // Without a first tab the search must not go on: npos + 1 wraps to 0 and would start again
        // at the beginning of the line.
        const std::size_t nTab2 = nTab1 == std::string_view::npos ? nTab1 : line.find('\t', nTab1 + 1);
        // A line is a character, its simplified count and its traditional count, with exactly two
        // tabs between them; a third tab is refused like a missing one.
        std::uint16_t wCode = 0;
        float fSimplified = 0;
        float fTraditional = 0;
        if (nTab2 == std::string_view::npos || line.find('\t', nTab2 + 1) != std::string_view::npos ||
            !SingleCode(line.substr(0, nTab1), wCode) ||
            !ParseCount(line.substr(nTab1 + 1, nTab2 - nTab1 - 1), fSimplified) ||
            !ParseCount(line.substr(nTab2 + 1), fTraditional))
        {
            if (pnLineOut != nullptr)
                *pnLineOut = nLine;
            return SharesError::Malformed;
        }
        entries.push_back({wCode, fSimplified, fTraditional});
    }
    if (entries.empty())
        return SharesError::Empty;
    // A character listed twice counts as its last line says.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.wCode < b.wCode; });
    // The sort is stable, so equal codes keep the order of the file and the last of each run is
    // the latest line. A character listed with 5 and later with 9 keeps 9.
    std::vector<Entry> unique;
    unique.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i + 1 == entries.size() || entries[i + 1].wCode != entries[i].wCode)
            unique.push_back(entries[i]);
    m_entries = std::move(unique);
    return SharesError::None;
}

// Gives the share of a character as a fraction, 0 for one not listed. With counts of 800
// simplified and 1200 traditional, mask 1 gives 0.0008, masks 2 and 3 give 0.0012, and a mask
// without either bit gives 0.
double CharacterShares::Share(std::uint16_t wCode, std::uint16_t wMask) const
{
    // The binary search relies on the ascending order without duplicates that Parse leaves.
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), wCode,
                                        [](const Entry& e, std::uint16_t w) { return e.wCode < w; });
    if (found == m_entries.end() || found->wCode != wCode)
        return 0;
    double d = 0;
    if (wMask & 1u)
        d = found->fSimplified;
    // With both bits set the larger count holds, not the sum.
    if (wMask & 2u)
        d = std::max(d, static_cast<double>(found->fTraditional));
    return d * 1e-6;
}

// nLine is used only for Malformed; None gives an empty text.
std::string SharesErrorText(SharesError error, const std::string& strPath, int nLine)
{
    switch (error)
    {
    case SharesError::None: return {};
    case SharesError::Missing: return "there are no character frequencies " + strPath;
    case SharesError::Unreadable: return "cannot read the character frequencies " + strPath;
    case SharesError::Malformed:
        return "the character frequencies " + strPath + " are damaged at line " + std::to_string(nLine);
    case SharesError::Empty: return "the character frequencies " + strPath + " name no character";
    }
    return {};
}
