// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/output/xmltext.h"

#include "reading/output/pageread.h"
#include "reading/readpage.h"

#include <charconv>
#include <cmath>

void AppendXmlCharacter(std::string& out, std::uint16_t wCode)
{
    if (wCode < 0x20 || wCode == 0xFFFE || wCode == 0xFFFF || (wCode >= 0xD800 && wCode <= 0xDFFF))
        wCode = kOutputReplacement;
    switch (wCode)
    {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    default: AppendUtf8(out, wCode); return;
    }
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, 0 when it is not one.
std::size_t Utf8Length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(0);
    if (c < 0x80)
        return 1;
    // The lead byte gives the length and the first bits of the code.
    const std::size_t nLength = c >= 0xC2 && c <= 0xDF   ? 2
                                : c >= 0xE0 && c <= 0xEF ? 3
                                : c >= 0xF0 && c <= 0xF4 ? 4
                                                         : 0;
    if (nLength == 0)
        return 0;
    std::uint32_t nCode = c & (0x7Fu >> nLength);
    if (text.size() < nLength)
        return 0;
    for (std::size_t i = 1; i < nLength; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        nCode = nCode << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are no characters.
    const bool bOverlong = (nLength == 3 && nCode < 0x800) || (nLength == 4 && nCode < 0x10000);
    if (bOverlong || (nCode >= 0xD800 && nCode <= 0xDFFF) || nCode > 0x10FFFF || nCode == 0xFFFE || nCode == 0xFFFF)
        return 0;
    return nLength;
}

} // namespace

void AppendXmlText(std::string& out, std::string_view text)
{
    while (!text.empty())
    {
        const std::size_t nLength = Utf8Length(text);
        const char ch = text.front();
        if (nLength == 0 ||
            (nLength == 1 && static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r'))
            out += "\xEF\xBF\xBD"; // a byte that is no character, or a control character XML 1.0 cannot hold
        else if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch == '"')
            out += "&quot;";
        else
            out.append(text.substr(0, nLength));
        text.remove_prefix(nLength == 0 ? 1 : nLength);
    }
}

std::string FixedNumber(double dValue, int nDecimals)
{
    if (!std::isfinite(dValue))
        dValue = 0.0;
    char szText[64];
    const auto result = std::to_chars(szText, szText + sizeof szText, dValue, std::chars_format::fixed, nDecimals);
    if (result.ec != std::errc())
        return "0";
    std::string text(szText, result.ptr);
    // -0.00 reads as a sign that means nothing.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}
