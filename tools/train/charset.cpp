#include "tools/train/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>

namespace {

// Converts one two-byte code of the encoding to a single UTF-16 code unit.
// Returns 0 when the encoding has no character there (or one outside the basic plane).
std::uint16_t ConvertPair(iconv_t cd, unsigned char byLead, unsigned char byTrail)
{
    char inBuf[2] = {static_cast<char>(byLead), static_cast<char>(byTrail)};
    unsigned char outBuf[8] = {};
    char* pIn = inBuf;
    char* pOut = reinterpret_cast<char*>(outBuf);
    size_t nIn = sizeof(inBuf);
    size_t nOut = sizeof(outBuf);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state between codes
    if (iconv(cd, &pIn, &nIn, &pOut, &nOut) == static_cast<size_t>(-1) || nIn != 0)
        return 0;
    if (sizeof(outBuf) - nOut != 2)
        return 0;   // none, or a surrogate pair
    return static_cast<std::uint16_t>(outBuf[0] | (outBuf[1] << 8));
}

bool IsHanzi(std::uint16_t wCode)
{
    return (wCode >= 0x4E00 && wCode <= 0x9FFF) || (wCode >= 0x3400 && wCode <= 0x4DBF)
        || (wCode >= 0xF900 && wCode <= 0xFAFF);
}

CharsetError AddGb2312(std::map<std::uint16_t, std::uint16_t>& mapFlags)
{
    iconv_t cd = iconv_open("UTF-16LE", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return CharsetError::ConverterMissing;
    int nFound = 0;
    // Rows 16 to 87 (lead bytes B0 to F7) hold the hanzi; row 55 ends five cells early.
    for (int nLead = 0xB0; nLead <= 0xF7; ++nLead)
        for (int nTrail = 0xA1; nTrail <= 0xFE; ++nTrail)
        {
            std::uint16_t wCode = ConvertPair(cd, static_cast<unsigned char>(nLead),
                                              static_cast<unsigned char>(nTrail));
            if (wCode != 0 && IsHanzi(wCode))
            {
                mapFlags[wCode] |= 1;
                ++nFound;
            }
        }
    iconv_close(cd);
    return nFound == kGb2312HanziCount ? CharsetError::None : CharsetError::ConversionFailed;
}

CharsetError AddBig5(std::map<std::uint16_t, std::uint16_t>& mapFlags)
{
    iconv_t cd = iconv_open("UTF-16LE", "BIG5");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return CharsetError::ConverterMissing;
    int nFound = 0;
    for (int nLead = 0xA4; nLead <= 0xF9; ++nLead)
        for (int nTrail = 0x40; nTrail <= 0xFE; ++nTrail)
        {
            if (nTrail > 0x7E && nTrail < 0xA1)
                continue;   // not a Big5 trail byte
            int nCode = (nLead << 8) | nTrail;
            // Frequent hanzi A440-C67E, less frequent C940-F9D5; the gap holds symbols.
            if (!((nCode >= 0xA440 && nCode <= 0xC67E) || (nCode >= 0xC940 && nCode <= 0xF9D5)))
                continue;
            std::uint16_t wCode = ConvertPair(cd, static_cast<unsigned char>(nLead),
                                              static_cast<unsigned char>(nTrail));
            if (wCode != 0 && IsHanzi(wCode))
            {
                mapFlags[wCode] |= 2;
                ++nFound;
            }
        }
    iconv_close(cd);
    return nFound == kBig5HanziCount ? CharsetError::None : CharsetError::ConversionFailed;
}

} // namespace

const std::vector<std::uint16_t>& CjkPunctuation()
{
    // Full-width marks of running text: comma, full stop, enumeration comma, semicolon,
    // colon, question and exclamation marks, brackets and quotation marks.
    static const std::vector<std::uint16_t> s_vecMarks = {
        0xFF0C, 0x3002, 0x3001, 0xFF1B, 0xFF1A, 0xFF1F, 0xFF01, 0x300C, 0x300D,
        0x300E, 0x300F, 0xFF08, 0xFF09, 0x300A, 0x300B, 0x3008, 0x3009, 0x201C, 0x201D};
    return s_vecMarks;
}

CharsetError EnumerateCharsets(const CharsetOptions& options, std::vector<CharsetEntry>& vecOut)
{
    std::map<std::uint16_t, std::uint16_t> mapFlags;
    if (options.bSimplified)
        if (CharsetError e = AddGb2312(mapFlags); e != CharsetError::None)
            return e;
    if (options.bTraditional)
        if (CharsetError e = AddBig5(mapFlags); e != CharsetError::None)
            return e;
    if (options.bPunctuation)
    {
        std::uint16_t wFlags = static_cast<std::uint16_t>((options.bSimplified ? 1 : 0)
                                                          | (options.bTraditional ? 2 : 0));
        for (std::uint16_t wCode : CjkPunctuation())
            mapFlags[wCode] |= wFlags;
    }
    vecOut.clear();
    for (const auto& [wCode, wFlags] : mapFlags)
        vecOut.push_back({wCode, wFlags});
    return CharsetError::None;
}

std::string Utf8FromCode(std::uint16_t wCode)
{
    std::string str;
    if (wCode < 0x80)
        str += static_cast<char>(wCode);
    else if (wCode < 0x800)
    {
        str += static_cast<char>(0xC0 | (wCode >> 6));
        str += static_cast<char>(0x80 | (wCode & 0x3F));
    }
    else
    {
        str += static_cast<char>(0xE0 | (wCode >> 12));
        str += static_cast<char>(0x80 | ((wCode >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (wCode & 0x3F));
    }
    return str;
}
