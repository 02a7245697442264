// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/pagerules.h"

#include <cstddef>

namespace {

// The rules of one name, or false for a name that is none.
bool RulesOfName(std::string_view name, unsigned& rules)
{
    if (name == "all")
        rules = kAllPageRules;
    else if (name == "none")
        rules = 0;
    else
    {
        rules = 0;
        for (const PageRule& rule : kPageRules)
            if (name == rule.pszName || name == PageRuleStageName(rule.stage))
                rules |= rule.bit;
        return rules != 0;
    }
    return true;
}

} // namespace

bool ParsePageRules(std::string_view names, unsigned& rules, std::string& strUnknown)
{
    rules = 0;
    for (std::size_t nStart = 0;;)
    {
        const std::size_t nComma = names.find(',', nStart);
        // Up to the next comma, or to the end where there is none (npos less the start is more).
        const std::string_view name = names.substr(nStart, nComma - nStart);
        unsigned named = 0;
        if (!RulesOfName(name, named))
        {
            strUnknown = name;
            return false;
        }
        rules |= named;
        if (nComma == std::string_view::npos)
            return true;
        nStart = nComma + 1;
    }
}
