// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/textout.h"

#include <cstdio>

// Turns 16-bit codes and texts into what the tools print. Character encodes a code as one to three
// bytes of UTF-8, CodePoint names it in hexadecimal with at least four digits, and OneField keeps
// a text on one line and in one column.
std::string Character(std::uint16_t wCode)
{
    // A lone surrogate is no character of its own.
    if (wCode >= 0xD800 && wCode <= 0xDFFF)
        wCode = 0xFFFD;
    std::string text;
    if (wCode < 0x80)
    {
        text += static_cast<char>(wCode);
    }
    else if (wCode < 0x800)
    {
        text += static_cast<char>(0xC0 | wCode >> 6);
        text += static_cast<char>(0x80 | (wCode & 0x3F));
    }
    else
    {
        // U+4E00 becomes E4 B8 80.
        text += static_cast<char>(0xE0 | wCode >> 12);
        text += static_cast<char>(0x80 | (wCode >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (wCode & 0x3F));
    }
    return text;
}

std::string CodePoint(std::uint16_t wCode)
{
    char szText[16];
    std::snprintf(szText, sizeof szText, "U+%04X", static_cast<unsigned>(wCode));
    return szText;
}

std::string OneField(std::string_view text)
{
    std::string out(text);
    // Without the cast, bytes of UTF-8 from 0x80 up would be negative where char is signed, and
    // would be blanked.
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20)
            ch = ' ';
    return out;
}
