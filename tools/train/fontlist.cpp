// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/fontlist.h"

#include <cstdlib>

bool ParseFontSpec(const std::string& str, FontSpec& specOut)
{
    FontSpec spec;
    std::string strRest = str;
    size_t nAt = strRest.rfind('@');
    if (nAt != std::string::npos && strRest.find('/', nAt) == std::string::npos)
    {
        std::string strSets = strRest.substr(nAt + 1);
        if (strSets != "1" && strSets != "2" && strSets != "3")
            return false;
        spec.wSets = static_cast<std::uint16_t>(strSets[0] - '0');
        strRest.resize(nAt);
    }
    size_t nHash = strRest.rfind('#');
    if (nHash != std::string::npos && strRest.find('/', nHash) == std::string::npos)
    {
        std::string strFace = strRest.substr(nHash + 1);
        if (strFace.empty() || strFace.size() > 3 || strFace.find_first_not_of("0123456789") != std::string::npos)
            return false;
        spec.nFaceIndex = std::atoi(strFace.c_str());
        strRest.resize(nHash);
    }
    if (strRest.empty())
        return false;
    spec.strPath = strRest;
    size_t nSlash = strRest.rfind('/');
    std::string strFile = nSlash == std::string::npos ? strRest : strRest.substr(nSlash + 1);
    size_t nDot = strFile.rfind('.');
    spec.strLabel = nDot == std::string::npos ? strFile : strFile.substr(0, nDot);
    if (spec.nFaceIndex != 0)
    {
        spec.strLabel.push_back('#');
        spec.strLabel.append(std::to_string(spec.nFaceIndex));
    }
    if (spec.wSets != 3)
    {
        spec.strLabel.push_back('@');
        spec.strLabel.append(std::to_string(spec.wSets));
    }
    specOut = spec;
    return true;
}

namespace {

std::vector<FontSpec> ParseAll(std::initializer_list<const char*> list)
{
    std::vector<FontSpec> vec;
    for (const char* psz : list)
    {
        FontSpec spec;
        if (ParseFontSpec(psz, spec))
            vec.push_back(spec);
    }
    return vec;
}

} // namespace

std::vector<FontSpec> DefaultTrainingFonts()
{
    // Song/Ming, Kai, Hei, Fangsong and Yuan styles; the CN face of the UKai collection for
    // simplified characters and its TW face for traditional ones.
    return ParseAll({
        "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf",
        "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf",
        "/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf",
        "/usr/share/fonts/truetype/arphic-bkai00mp/bkai00mp.ttf",
        "/usr/share/fonts/truetype/arphic/ukai.ttc#0@1",
        "/usr/share/fonts/truetype/arphic/ukai.ttc#2@2",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc#0",
        "/usr/share/fonts/truetype/cwtex/cwming.ttf",
        "/usr/share/fonts/truetype/cwtex/cwkai.ttf",
        "/usr/share/fonts/truetype/cwtex/cwheib.ttf",
        "/usr/share/fonts/truetype/cwtex/cwyen.ttf",
        "/usr/share/fonts/truetype/cwtex/cwfs.ttf",
        "/usr/share/fonts/truetype/cns11643/TW-Kai-98_1.ttf",
        "/usr/share/fonts/truetype/babelstone/BabelStoneHan.ttf",
    });
}

std::vector<FontSpec> DefaultHeldOutFonts()
{
    // Two Ming designs, UMing (of the lineage of the AR PL Mingti/Sungti fonts above) and
    // TW-Sung (the Taiwanese standard Sung, drawn apart from all of them), and a sans design,
    // Micro Hei, unrelated to any training font.
    return ParseAll({
        "/usr/share/fonts/truetype/arphic/uming.ttc#0@1",
        "/usr/share/fonts/truetype/arphic/uming.ttc#2@2",
        "/usr/share/fonts/truetype/cns11643/TW-Sung-98_1.ttf",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc#0",
    });
}

std::vector<FontSpec> DefaultReportFonts()
{
    // The held-out fonts and Droid Sans Fallback, the design Micro Hei grew from, which is
    // therefore kept out of training too.
    std::vector<FontSpec> vec = DefaultHeldOutFonts();
    std::vector<FontSpec> vecDroid = ParseAll({"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
    vec.insert(vec.end(), vecDroid.begin(), vecDroid.end());
    return vec;
}
