// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often each character occurs in running text, from the word lists of the Rime input
// method that Debian packages: "essay.txt" (rime-essay; traditional forms, word and count a
// line) for the traditional set and "pinyin_simp.dict.yaml" (rime-data-pinyin-simp; character,
// reading and weight a line after the "..." header) for the simplified set. Only lines of one
// character count; a character with several readings adds up their weights.

#include "tools/train/charset.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr const char* kDefaultTraditionalFrequencies = "/usr/share/rime-data/essay.txt";
inline constexpr const char* kDefaultSimplifiedFrequencies = "/usr/share/rime-data/pinyin_simp.dict.yaml";

// Counts per character code. nCountColumn is the tab-separated column of the count (1 for
// essay.txt, 2 for the dictionary); lines before a line "..." are skipped when bYamlHeader.
// Returns false when the file cannot be read or holds no count.
bool ReadFrequencyList(const std::string& strPath, int nCountColumn, bool bYamlHeader,
                       std::map<std::uint16_t, double>& mapOut);

// The same lists word by word: the count of every line whose first field is characters of the
// basic plane, a word with several readings adding up their counts. False when the file cannot
// be read or holds no count.
bool ReadWordList(const std::string& strPath, int nCountColumn, bool bYamlHeader,
                  std::map<std::u16string, double>& mapOut);

// The two lists as shares of running text, one per set (index 0 simplified, 1 traditional):
// each character's count over the sum of the counts of the set's characters.
struct CharFrequencies
{
    std::map<std::uint16_t, double> mapShare[2];

    // The share of wCode in the set (0 when the list lacks it).
    double Share(int nSet, std::uint16_t wCode) const;
};

// Reads both lists and turns them into shares over the classes of each set; the common marks
// among the classes get estimated shares of running text, which the lists do not count.
bool LoadFrequencies(const std::string& strSimplified, const std::string& strTraditional,
                     const std::vector<CharsetEntry>& vecClasses, CharFrequencies& out, std::string& strFailed);

// Per-class loss weights: 1 + dStrength * ln(1 + share / uniform share), with the larger
// share of the class's sets; classes without a share weigh 1.
std::vector<float> ClassWeights(const CharFrequencies& freq, const std::vector<CharsetEntry>& vecClasses,
                                double dStrength);
