// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the tools write characters and fields: UTF-8, U+XXXX, one TSV field.

#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 form of a code of the basic plane (a lone surrogate as U+FFFD).
std::string Character(std::uint16_t wCode);

// "U+4E00".
std::string CodePoint(std::uint16_t wCode);

// Replaces tabs and line breaks so that a text stays one TSV field.
std::string OneField(std::string_view text);
