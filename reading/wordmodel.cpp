// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/wordmodel.h"

#include "reading/tablefile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

// The key of a word: its codes from the highest 16 bits down.
std::uint64_t Key(const std::uint16_t* pCodes, int nLength)
{
    // All four places are shifted in whatever the length, so a shorter word ends in zeros: 0x4E00,
    // 0x4E8C becomes 0x4E004E8C00000000. That sorts a word just before the longer ones it begins.
    std::uint64_t qwKey = 0;
    for (int i = 0; i < kMaxWordLength; ++i)
        qwKey = qwKey << 16 | (i < nLength ? pCodes[i] : 0u);
    return qwKey;
}

// The codes of a field of two to kMaxWordLength characters of the basic plane beyond ASCII,
// each in two or three bytes of UTF-8; false for anything else.
bool WordCodes(std::string_view field, std::uint16_t* pCodes, int& nLength)
{
    nLength = 0;
    // Going through unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(field[i])); };
    const auto follows = [&](std::size_t i) { return i < field.size() && (byte(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < field.size();)
    {
        unsigned w = 0;
        if ((byte(i) & 0xE0) == 0xC0 && follows(i + 1))
        {
            w = (byte(i) & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
            i += 2;
            if (w < 0x80)
                return false; // overlong
        }
        else if ((byte(i) & 0xF0) == 0xE0 && follows(i + 1) && follows(i + 2))
        {
            // Four, six and six payload bits: E8 BF 9B gives 0x8000 | 0xFC0 | 0x1B = 0x8FDB.
            w = (byte(i) & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
            i += 3;
            // Refuses values that fit a shorter form, and the surrogates, which are not
            // characters.
            if (w < 0x800 || (w >= 0xD800 && w <= 0xDFFF))
                return false;
        }
        else
            return false;
        // Tested before the store, so a fifth character is refused instead of written past the
        // caller's array.
        if (nLength == kMaxWordLength)
            return false;
        pCodes[nLength++] = static_cast<std::uint16_t>(w);
    }
    return nLength >= 2;
}

// An odds: decimal digits, with a fraction after a point or without, from 0 to kMaxWordBonus.
// (Read by hand: from_chars took a third of the time the table takes to read.)
bool ParseBonus(std::string_view field, float& fOut)
{
    double d = 0;
    double dScale = 1;
    bool bPoint = false;
    bool bDigit = false;
    for (const char c : field)
    {
        // A second point fails this test and the digit test too, so "1.2.3" is refused.
        if (c == '.' && !bPoint)
            bPoint = true;
        else if (c >= '0' && c <= '9' && field.size() <= 16)
        {
            bDigit = true;
            // The scale shrinks before each use: "2.35" goes 2, then 2 + 0.1 * 3, then + 0.01 * 5.
            if (bPoint)
                d += (dScale *= 0.1) * (c - '0');
            else
                d = d * 10 + (c - '0');
        }
        else
            return false;
    }
    // Refuses an empty field and a lone point; ".5" and "5." pass, and so does exactly 100.
    if (!bDigit || d > kMaxWordBonus)
        return false;
    fOut = static_cast<float>(d);
    return true;
}

} // namespace

WordsError WordModel::Load(const std::string& strPath, int* pnLineOut)
{
    // Cleared before reading, so a failed read does not leave the former table in use.
    m_entries.clear();
    if (pnLineOut != nullptr)
        *pnLineOut = 0;
    std::string text;
    switch (ReadTableFile(strPath, text))
    {
    case TableFileRead::Read: break;
    case TableFileRead::Missing: return WordsError::Missing;
    case TableFileRead::Unreadable: return WordsError::Unreadable;
    }
    return Parse(text, pnLineOut);
}

WordsError WordModel::Parse(std::string_view text, int* pnLineOut)
{
    // Entries gather here and reach m_entries only once the whole text has parsed.
    std::vector<Entry> entries;
    m_entries.clear();
    if (pnLineOut != nullptr)
        *pnLineOut = 0;
    int nLine = 0;
    for (std::string_view line; NextTableLine(text, nLine, line);)
    {
        const std::size_t nTab1 = line.find('\t');
        // Without a first tab the second search is skipped, since npos + 1 would wrap to 0 and
        // search from the start.
        const std::size_t nTab2 = nTab1 == std::string_view::npos ? nTab1 : line.find('\t', nTab1 + 1);
        std::uint16_t codes[kMaxWordLength] = {};
        int nLength = 0;
        Entry entry{};
        // Exactly two tabs are required, and they are checked first because the substr calls rely
        // on them. With tabs at 6 and 10, the middle field starts at 7 and is 3 bytes long.
        if (nTab2 == std::string_view::npos || line.find('\t', nTab2 + 1) != std::string_view::npos ||
            !WordCodes(line.substr(0, nTab1), codes, nLength) ||
            !ParseBonus(line.substr(nTab1 + 1, nTab2 - nTab1 - 1), entry.fSimplified) ||
            !ParseBonus(line.substr(nTab2 + 1), entry.fTraditional))
        {
            if (pnLineOut != nullptr)
                *pnLineOut = nLine;
            return WordsError::Malformed;
        }
        entry.qwKey = Key(codes, nLength);
        entries.push_back(entry);
    }
    if (entries.empty())
        return WordsError::Empty;
    // A word listed twice counts as its last line says. The tool writes the words in order.
    const auto byKey = [](const Entry& a, const Entry& b) { return a.qwKey < b.qwKey; };
    // The stable sort keeps equal keys in file order, which the choice of the last one below
    // depends on.
    if (!std::is_sorted(entries.begin(), entries.end(), byKey))
        std::stable_sort(entries.begin(), entries.end(), byKey);
    std::vector<Entry> unique;
    unique.reserve(entries.size());
    // Keeps an entry only if the next key differs; the end test comes first so that i + 1 is not
    // read past the end.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i + 1 == entries.size() || entries[i + 1].qwKey != entries[i].qwKey)
            unique.push_back(entries[i]);
    m_entries = std::move(unique);
    return WordsError::None;
}

double WordModel::Bonus(const std::uint16_t* pCodes, int nLength, std::uint16_t wMask) const
{
    // Key ignores codes past the fourth, so without this a run of five could match a word of four.
    if (nLength < 2 || nLength > kMaxWordLength)
        return 0;
    const std::uint64_t qwKey = Key(pCodes, nLength);
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), qwKey,
                                        [](const Entry& e, std::uint64_t q) { return e.qwKey < q; });
    if (found == m_entries.end() || found->qwKey != qwKey)
        return 0;
    double d = 0;
    if (wMask & 1u)
        d = found->fSimplified;
    // Stored odds are not negative, so with bit 1 alone the maximum is the traditional value; an
    // empty mask gives 0.
    if (wMask & 2u)
        d = std::max(d, static_cast<double>(found->fTraditional));
    return d;
}

bool WordModel::Continues(const std::uint16_t* pCodes, int nLength) const
{
    // Length 0 would make the shift below 64 bits, which is undefined for a 64-bit key; a
    // full-length word has no room to continue.
    if (nLength < 1 || nLength >= kMaxWordLength)
        return false;
    // The longer words of the prefix follow it in key order, before the next prefix.
    const std::uint64_t qwKey = Key(pCodes, nLength);
    // Drops the places after the prefix: two codes shift by 32, three by 16.
    const int nShift = 16 * (kMaxWordLength - nLength);
    // Upper bound steps over the prefix's own entry, so a word does not count as its own
    // continuation; the prefix need not be a word itself.
    const auto found = std::upper_bound(m_entries.begin(), m_entries.end(), qwKey,
                                        [](std::uint64_t q, const Entry& e) { return q < e.qwKey; });
    return found != m_entries.end() && found->qwKey >> nShift == qwKey >> nShift;
}

std::string WordsErrorText(WordsError error, const std::string& strPath, int nLine)
{
    // Each enumerator has its case, so the return after the switch serves only values outside the
    // enumeration.
    switch (error)
    {
    case WordsError::None: return {};
    case WordsError::Missing: return "there are no words " + strPath;
    case WordsError::Unreadable: return "cannot read the words " + strPath;
    case WordsError::Malformed: return "the words " + strPath + " are damaged at line " + std::to_string(nLine);
    case WordsError::Empty: return "the words " + strPath + " name no word";
    }
    return {};
}
