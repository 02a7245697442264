// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which runs of characters are words of running text, and how much each is likelier as one
// word than as its characters apart, so that reading a page can take 进行 over 迸行 where the
// ink leaves the two nearly as near. The table comes with the model ("words.txt" beside
// frequencies.txt): a line per word of two to kMaxWordLength characters, its UTF-8 text, then
// the logarithm of that odds (in nats) in simplified and in traditional text, separated by
// tabs, 0 where the set's word list lacks the word; lines starting with '#' are comments.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kWordFileName = "words.txt";
inline constexpr int kMaxWordLength = 4;
// The largest odds a line may give: far beyond any word of the lists.
inline constexpr double kMaxWordBonus = 100.0;

enum class WordsError
{
    None,
    Missing,    // there is no such file: the model comes without words
    Unreadable, // the file cannot be opened or read
    Malformed,  // a line is not a word and two odds
    Empty,      // the file names no word
};

class WordModel
{
public:
    // Reads the table from strPath. On an error the table is left empty and nLineOut (when
    // given) holds the number of the first bad line (0 when the file as a whole is at fault).
    WordsError Load(const std::string& strPath, int* pnLineOut = nullptr);
    // The same from the file's text.
    WordsError Parse(std::string_view text, int* pnLineOut = nullptr);

    bool IsEmpty() const { return m_entries.empty(); }

    // The log odds of the nLength codes as one word (2 to kMaxWordLength) in the sets of wMask
    // (bit 0 simplified, bit 1 traditional), the larger when the mask holds both; 0 for a run
    // that is no word.
    double Bonus(const std::uint16_t* pCodes, int nLength, std::uint16_t wMask) const;
    // Whether a word longer than nLength (1 to kMaxWordLength - 1) begins with the codes.
    bool Continues(const std::uint16_t* pCodes, int nLength) const;

private:
    struct Entry
    {
        std::uint64_t qwKey; // the codes, first in the highest 16 bits, 0 after the last
        float fSimplified;
        float fTraditional;
    };
    std::vector<Entry> m_entries; // ascending by key, each key once
};

// One line for a message: what went wrong with the table at strPath.
std::string WordsErrorText(WordsError error, const std::string& strPath, int nLine);
