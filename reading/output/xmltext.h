// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for the XML formats: escaped characters and numbers written the same under every
// locale.

#include <cstdint>
#include <string>
#include <string_view>

// Appends the character escaped for XML text and attribute values; a code XML cannot hold (a
// control character, a lone surrogate, U+FFFE, U+FFFF) becomes U+FFFD.
void AppendXmlCharacter(std::string& out, std::uint16_t wCode);

// Appends UTF-8 text escaped for XML text and attribute values (&, <, >, ").
void AppendXmlText(std::string& out, std::string_view text);

// The number with nDecimals decimals and a point, whatever the locale.
std::string FixedNumber(double dValue, int nDecimals);
