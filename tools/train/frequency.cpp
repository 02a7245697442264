// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/frequency.h"

#include "tools/train/portablemath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// The code of a line's first field when it is exactly one character of the basic plane.
bool SingleCode(const std::string& strField, std::uint16_t& wOut)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(strField.data());
    // UTF-8 writes U+0800 to U+FFFF in three bytes, the first starting with the bits 1110. The
    // size test turns away words of several characters.
    if (strField.size() == 3 && (p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80)
    {
        // The bytes E4 B8 AD give 4000 + E00 + 2D, which is 4E2D.
        wOut = static_cast<std::uint16_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        return true;
    }
    return false;
}

// The word lists count no punctuation. Estimated shares of the common marks in running text
// (characters and marks counted alike), so that the comma and the full stop weigh like the
// most frequent hanzi.
const std::pair<std::uint16_t, double> kMarkShares[] = {
    {0xFF0C, 0.045},  {0x3002, 0.025},  {0x3001, 0.008},  {0x201C, 0.004},  {0x201D, 0.004},
    {0xFF1A, 0.003},  {0x300C, 0.003},  {0x300D, 0.003},  {0xFF1F, 0.002},  {0xFF01, 0.002},
    {0xFF1B, 0.001},  {0x300A, 0.001},  {0x300B, 0.001},  {0xFF08, 0.001},  {0xFF09, 0.001},
    {0x300E, 0.0005}, {0x300F, 0.0005}, {0x2026, 0.0005}, {0x00B7, 0.0005},
};

// Calls take(first field, count) for every line of the list that has a count in its column.
template <typename Take>
bool ForEachCount(const std::string& strPath, int nCountColumn, bool bYamlHeader, Take take)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    bool bInBody = !bYamlHeader;
    std::string strLine;
    while (std::getline(in, strLine))
    {
        // The file is opened in binary, so a CR may be left at the end of a line; it would keep
        // "..." from matching.
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (!bInBody)
        {
            bInBody = strLine == "...";
            continue;
        }
        if (strLine.empty() || strLine[0] == '#')
            continue;
        std::vector<std::string> vecFields;
        size_t nPos = 0;
        // Empty fields are kept, so that two tabs in a row do not shift the count into another
        // column.
        for (;;)
        {
            size_t nTab = strLine.find('\t', nPos);
            vecFields.push_back(strLine.substr(nPos, nTab == std::string::npos ? std::string::npos : nTab - nPos));
            if (nTab == std::string::npos)
                break;
            nPos = nTab + 1;
        }
        // Column numbers start at 0: a count in column 2 needs at least three fields.
        if (static_cast<int>(vecFields.size()) <= nCountColumn)
            continue;
        const std::string& strCount = vecFields[static_cast<size_t>(nCountColumn)];
        char* pEnd = nullptr;
        double d = std::strtod(strCount.c_str(), &pEnd);
        // Skips text that is no number, negative values, infinity and, through the negated
        // comparison, NaN. A zero count is passed on.
        if (pEnd == strCount.c_str() || !(d >= 0) || !std::isfinite(d))
            continue;
        take(vecFields[0], d);
    }
    // True means just that the file was opened; the callers check whether anything was counted.
    return true;
}

// The codes of a field of characters of the basic plane in UTF-8; false for anything else.
bool Codes(const std::string& strField, std::u16string& strOut)
{
    strOut.clear();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(strField.data());
    for (size_t i = 0; i < strField.size();)
    {
        // The length is tested before the following bytes are read. A four-byte character matches
        // none of the branches, and its whole word is refused.
        if ((p[i] & 0xF0) == 0xE0 && i + 2 < strField.size() && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80)
        {
            strOut += static_cast<char16_t>(((p[i] & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        }
        else if ((p[i] & 0xE0) == 0xC0 && i + 1 < strField.size() && (p[i + 1] & 0xC0) == 0x80)
        {
            strOut += static_cast<char16_t>(((p[i] & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        }
        else if (p[i] < 0x80)
            strOut += static_cast<char16_t>(p[i++]);
        else
            return false;
    }
    // An empty field is refused too, so no empty word gets into the map.
    return !strOut.empty();
}

} // namespace

bool ReadFrequencyList(const std::string& strPath, int nCountColumn, bool bYamlHeader,
                       std::map<std::uint16_t, double>& mapOut)
{
    mapOut.clear();
    const bool bRead = ForEachCount(strPath, nCountColumn, bYamlHeader, [&](const std::string& strField, double d) {
        std::uint16_t wCode = 0;
        if (SingleCode(strField, wCode))
            mapOut[wCode] += d;
    });
    // A file without a usable line fails as well, such as one read with bYamlHeader that has no
    // "..." line, since all of it is skipped.
    return bRead && !mapOut.empty();
}

bool ReadWordList(const std::string& strPath, int nCountColumn, bool bYamlHeader,
                  std::map<std::u16string, double>& mapOut)
{
    mapOut.clear();
    // Kept outside the lambda so that its buffer is reused from line to line.
    std::u16string strWord;
    const bool bRead = ForEachCount(strPath, nCountColumn, bYamlHeader, [&](const std::string& strField, double d) {
        if (Codes(strField, strWord))
            mapOut[strWord] += d;
    });
    return bRead && !mapOut.empty();
}

double CharFrequencies::Share(int nSet, std::uint16_t wCode) const
{
    // nSet must be 0 or 1, as it indexes the array unchecked. A lookup with find adds no entry for
    // a missing code.
    auto it = mapShare[nSet].find(wCode);
    return it == mapShare[nSet].end() ? 0.0 : it->second;
}

bool LoadFrequencies(const std::string& strSimplified, const std::string& strTraditional,
                     const std::vector<CharsetEntry>& vecClasses, CharFrequencies& out, std::string& strFailed)
{
    std::map<std::uint16_t, double> mapCounts[2];
    if (!ReadFrequencyList(strSimplified, 2, true, mapCounts[0]))
    {
        strFailed = strSimplified;
        return false;
    }
    if (!ReadFrequencyList(strTraditional, 1, false, mapCounts[1]))
    {
        strFailed = strTraditional;
        return false;
    }
    // Both lists have been read by now, so a failure above leaves out unchanged.
    for (int s = 0; s < 2; ++s)
    {
        out.mapShare[s].clear();
        double dSum = 0;
        // Characters the model lacks are left out of the sum, so they do not lower the shares of
        // the others.
        for (const CharsetEntry& e : vecClasses)
            if (e.flags & (1 << s))
            {
                auto it = mapCounts[s].find(e.code);
                if (it != mapCounts[s].end())
                    dSum += it->second;
            }
        // With nothing counted for the set there is nothing to divide by; its shares stay empty,
        // and the marks are skipped too.
        if (dSum <= 0)
            continue;
        // If a set had two counted characters with 30 and 10, their shares would be 0.75 and 0.25.
        for (const CharsetEntry& e : vecClasses)
            if (e.flags & (1 << s))
            {
                auto it = mapCounts[s].find(e.code);
                if (it != mapCounts[s].end() && it->second > 0)
                    out.mapShare[s][e.code] = it->second / dSum;
            }
        // The marks come after the division, so their shares are added on top of hanzi shares that
        // already sum to about 1.
        for (const auto& [wCode, dShare] : kMarkShares)
            for (const CharsetEntry& e : vecClasses)
                if (e.code == wCode && (e.flags & (1 << s)))
                    out.mapShare[s][wCode] = dShare;
    }
    return true;
}

std::vector<float> ClassWeights(const CharFrequencies& freq, const std::vector<CharsetEntry>& vecClasses,
                                double dStrength)
{
    // A class that belongs to both sets is counted in each.
    int nInSet[2] = {0, 0};
    for (const CharsetEntry& e : vecClasses)
        for (int s = 0; s < 2; ++s)
            nInSet[s] += (e.flags & (1 << s)) ? 1 : 0;
    std::vector<float> vecWeights(vecClasses.size(), 1.0f);
    for (size_t c = 0; c < vecClasses.size(); ++c)
    {
        double dRatio = 0;
        // A uniform share is 1 / nInSet, so multiplying by the set's size gives the ratio: 0.001
        // in a set of 6763 is 6.763 times uniform.
        for (int s = 0; s < 2; ++s)
            if ((vecClasses[c].flags & (1 << s)) && nInSet[s] > 0)
                dRatio = std::max(dRatio, freq.Share(s, vecClasses[c].code) * nInSet[s]);
        // The logarithm keeps very frequent characters from dominating: with dStrength 1, the
        // ratio 6.763 weighs about 3.05. A ratio of 0 gives exactly 1.
        vecWeights[c] = static_cast<float>(1.0 + dStrength * portable::Log1p(dRatio));
    }
    return vecWeights;
}
