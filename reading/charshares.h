// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How common each hanzi is in running text, so that reading a page can prefer a common
// character over a rare one the engine ranked nearly as near. The table comes with the model
// ("frequencies.txt" beside matrix.dat and param.dat): a line per character, its UTF-8 text,
// then its occurrences per million characters of simplified and of traditional text, separated
// by tabs; lines starting with '#' are comments.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kFrequencyFileName = "frequencies.txt";

enum class SharesError
{
    None,
    Missing,    // there is no such file: the model comes without frequencies
    Unreadable, // the file cannot be opened or read
    Malformed,  // a line is not a character and two counts
    Empty,      // the file names no character
};

class CharacterShares
{
public:
    // Reads the table from strPath. On an error the table is left empty and nLineOut (when
    // given) holds the number of the first bad line (0 when the file as a whole is at fault).
    SharesError Load(const std::string& strPath, int* pnLineOut = nullptr);
    // The same from the file's text.
    SharesError Parse(std::string_view text, int* pnLineOut = nullptr);

    bool IsEmpty() const { return m_entries.empty(); }

    // The share of running text wCode takes (0 to 1) in the sets of wMask (bit 0 simplified,
    // bit 1 traditional), the larger share when the mask holds both; 0 for a character the
    // table does not count, and for every character while the table is empty.
    double Share(std::uint16_t wCode, std::uint16_t wMask) const;

private:
    struct Entry
    {
        std::uint16_t wCode;
        float fSimplified; // occurrences per million
        float fTraditional;
    };
    std::vector<Entry> m_entries; // ascending by code, each code once
};

// One line for a message: what went wrong with the table at strPath.
std::string SharesErrorText(SharesError error, const std::string& strPath, int nLine);
