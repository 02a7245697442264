// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character sets the model covers, enumerated from the legacy encodings themselves.

#include <cstdint>
#include <vector>

// One character of the model: its UTF-16 code unit and its charset flags
// (bit 0 simplified, bit 1 traditional; both sets give 3).
struct CharsetEntry
{
    std::uint16_t code;
    std::uint16_t flags;
};

enum class CharsetError
{
    None,
    ConverterMissing, // the C library has no converter for the encoding
    ConversionFailed, // a code the encoding defines did not convert
};

// Which sets to enumerate.
struct CharsetOptions
{
    bool bSimplified = true;   // GB2312 hanzi, rows 16 to 87
    bool bTraditional = true;  // Big5 hanzi, A440-C67E and C940-F9D5
    bool bPunctuation = false; // full-width punctuation, digits and Latin letters
};

// Fills vecOut with the union of the chosen sets, ascending by code, each code once
// with the OR of its flags. Returns the reason when an encoding cannot be read.
CharsetError EnumerateCharsets(const CharsetOptions& options, std::vector<CharsetEntry>& vecOut);

// Number of hanzi each encoding defines (what EnumerateCharsets must find).
inline constexpr int kGb2312HanziCount = 6763;
inline constexpr int kBig5HanziCount = 13053;

// The marks added when CharsetOptions::bPunctuation is set, ascending: the punctuation of
// GB2312 row 1 and of Big5's punctuation block, and the full-width forms of ASCII (GB2312
// row 3: punctuation, digits, Latin letters).
const std::vector<std::uint16_t>& CjkPunctuation();
