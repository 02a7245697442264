// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Font choices of the trainer: "PATH[#FACE][@SETS]". FACE picks a face of a collection
// (default 0); SETS limits the font to characters of the simplified (1) or traditional (2)
// set, for collections whose faces differ by regional glyph forms.

#include <cstdint>
#include <string>
#include <vector>

struct FontSpec
{
    std::string strPath;
    int nFaceIndex = 0;
    std::uint16_t wSets = 3; // charset flags of the characters this font renders
    std::string strLabel;    // short name for reports: file name, face, sets
};

// Parses one spec; returns false on a malformed face or set number.
bool ParseFontSpec(const std::string& str, FontSpec& specOut);

// The fonts of the Debian packages that train the shipped model.
std::vector<FontSpec> DefaultTrainingFonts();
// The fonts held out of training for validation.
std::vector<FontSpec> DefaultHeldOutFonts();
// The fonts the accuracy report tests by default: the held-out ones and a relative of one.
std::vector<FontSpec> DefaultReportFonts();
