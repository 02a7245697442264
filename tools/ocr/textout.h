#pragma once
// How glyra-ocr writes characters and fields: UTF-8, U+XXXX, one TSV field; and a message
// both of its modes give.

#include "reading/readpage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

inline std::string Character(std::uint16_t wCode)
{
    std::string text;
    AppendUtf8(text, wCode);
    return text;
}

inline std::string CodePoint(std::uint16_t wCode)
{
    char szText[16];
    std::snprintf(szText, sizeof szText, "U+%04X", static_cast<unsigned>(wCode));
    return szText;
}

// Replaces tabs and line breaks so that a text stays one TSV field.
inline std::string OneField(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20)
            ch = ' ';
    return out;
}

// A --charset mask under which the model in strModelDir ranks nothing: a usage error, since
// every square would come out without a candidate.
inline std::string CharsetSelectsNothing(std::uint16_t wMask, const std::string& strModelDir)
{
    return "--charset " + std::to_string(wMask) + " selects no prototype of the model in '" + strModelDir + "'";
}
