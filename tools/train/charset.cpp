// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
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
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset shift state between codes
    if (iconv(cd, &pIn, &nIn, &pOut, &nOut) == static_cast<size_t>(-1) || nIn != 0)
        return 0;
    if (sizeof(outBuf) - nOut != 2)
        return 0; // none, or a surrogate pair
    return static_cast<std::uint16_t>(outBuf[0] | (outBuf[1] << 8));
}

bool IsHanzi(std::uint16_t wCode)
{
    return (wCode >= 0x4E00 && wCode <= 0x9FFF) || (wCode >= 0x3400 && wCode <= 0x4DBF) ||
           (wCode >= 0xF900 && wCode <= 0xFAFF);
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
            std::uint16_t wCode =
                ConvertPair(cd, static_cast<unsigned char>(nLead), static_cast<unsigned char>(nTrail));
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
                continue; // not a Big5 trail byte
            int nCode = (nLead << 8) | nTrail;
            // Frequent hanzi A440-C67E, less frequent C940-F9D5; the gap holds symbols.
            if (!((nCode >= 0xA440 && nCode <= 0xC67E) || (nCode >= 0xC940 && nCode <= 0xF9D5)))
                continue;
            std::uint16_t wCode =
                ConvertPair(cd, static_cast<unsigned char>(nLead), static_cast<unsigned char>(nTrail));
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

namespace {

// Marks that running text sets in full-width cells: general punctuation, CJK symbols and
// punctuation, and the full-width forms of ASCII. Big5's vertical and small forms are left
// out: once the engine stretches the ink box they are the upright marks again (︱ and ｜,
// ﹐ and ，) or rotated brackets that horizontal text does not use.
bool IsTextMark(std::uint16_t wCode)
{
    return (wCode >= 0x2010 && wCode <= 0x203B) || (wCode >= 0x3001 && wCode <= 0x301F) ||
           (wCode >= 0xFF01 && wCode <= 0xFF5E) || wCode == 0x00B7 || wCode == 0x30FB;
}

// Marks the engine cannot tell from a more common character once it stretches the ink box to
// its square: all dots are one blot, all dashes and bars the hanzi 一, some quotation marks the
// comma or each other, some small letters their capitals, and a few letters and braces read as
// a hanzi or a more common mark. Only the common one keeps a
// prototype; the others would take its close calls and be read wrongly half the time.
bool IsIndistinct(std::uint16_t wCode)
{
    static const std::uint16_t s_awCodes[] = {
        0x30FB, 0x2027, 0xFF0E,                                         // dots, kept: ·
        0x2013, 0x2014, 0x2015, 0xFF0D, 0xFF3F, 0xFFE3, 0x02C9, 0x203E, // bars, kept: 一
        0xFF4C, 0xFF5C,                                                 // vertical bars, kept: 丨 １
        0x2019, 0x3003, 0x301D, 0x301E, 0xFF02, 0xFF07, 0x2032, 0x2033, // quotes and primes,
        0x2035, 0xFF40,                                                 // kept: ， “ ” ‘
        0x00A8, 0x02C7,                                                 // diaeresis, caron
        0xFF43, 0xFF4F, 0xFF52, 0xFF53, 0xFF56, 0xFF57, 0xFF58, 0xFF5A, // ｃｏｒｓｖｗｘｚ
        0xFF29, 0xFF2A, 0xFF49, 0xFF5B, 0xFF5D,                         // Ｉ 工, Ｊ 」, ｉ １, ｛ ｝ 《 ，
    };
    return std::find(std::begin(s_awCodes), std::end(s_awCodes), wCode) != std::end(s_awCodes);
}

void AddMarks(const char* pszEncoding, int nLead, int nFirstTrail, int nLastTrail, bool bFilter,
              std::vector<std::uint16_t>& vecOut)
{
    iconv_t cd = iconv_open("UTF-16LE", pszEncoding);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    for (int nTrail = nFirstTrail; nTrail <= nLastTrail; ++nTrail)
    {
        if (nTrail > 0x7E && nTrail < 0xA1)
            continue;
        std::uint16_t wCode = ConvertPair(cd, static_cast<unsigned char>(nLead), static_cast<unsigned char>(nTrail));
        if (wCode != 0 && wCode != 0x3000 && (!bFilter || IsTextMark(wCode)) && !IsIndistinct(wCode))
            vecOut.push_back(wCode);
    }
    iconv_close(cd);
}

} // namespace

const std::vector<std::uint16_t>& CjkPunctuation()
{
    static const std::vector<std::uint16_t> s_vecMarks = [] {
        std::vector<std::uint16_t> vec;
        AddMarks("GB2312", 0xA1, 0xA2, 0xBF, false, vec); // row 1: the punctuation before the symbols
        AddMarks("GB2312", 0xA3, 0xA1, 0xFE, false, vec); // row 3: full-width ASCII, digits, letters
        AddMarks("BIG5", 0xA1, 0x40, 0xFE, true, vec);    // Big5's punctuation block
        std::sort(vec.begin(), vec.end());
        vec.erase(std::unique(vec.begin(), vec.end()), vec.end());
        return vec;
    }();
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
        std::uint16_t wFlags =
            static_cast<std::uint16_t>((options.bSimplified ? 1 : 0) | (options.bTraditional ? 2 : 0));
        for (std::uint16_t wCode : CjkPunctuation())
            mapFlags[wCode] |= wFlags;
    }
    vecOut.clear();
    for (const auto& [wCode, wFlags] : mapFlags)
        vecOut.push_back({wCode, wFlags});
    return CharsetError::None;
}
