// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of reading a page as one table: each named once, its bit rising in run order, and
// lists of their names as the measuring tools take them.
#include "reading/pagerules.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <set>
#include <string>

namespace {

TEST(PageRules, EachIsNamedOnceWithItsBitInRunOrder)
{
    std::set<std::string> names;
    unsigned all = 0;
    for (std::size_t i = 0; i < std::size(kPageRules); ++i)
    {
        const PageRule& rule = kPageRules[i];
        SCOPED_TRACE(rule.pszName);
        EXPECT_TRUE(names.insert(rule.pszName).second) << "named twice";
        // A list of names could not tell the rule from the word.
        for (const char* pszWord : {"all", "none", "reading", "context"})
            EXPECT_STRNE(rule.pszName, pszWord);
        EXPECT_EQ(rule.bit, 1u << i);
        all |= rule.bit;
    }
    EXPECT_EQ(all, kAllPageRules);
}

TEST(PageRules, ListsOfNames)
{
    struct ListCase
    {
        const char* pszNames;
        bool bKnown;
        unsigned rules;
        const char* pszUnknown;
    };
    const ListCase cases[] = {
        {"ri-yue", true, kContextRiYue, ""},
        {"cell-ink,word-spaces", true, kReadingCellInk | kContextWordSpaces, ""},
        {"context,vacant-cells", true, PageRulesOf(PageRuleStage::PageContext) | kReadingVacantCells, ""},
        {"reading", true, PageRulesOf(PageRuleStage::Reading), ""},
        {"all", true, kAllPageRules, ""},
        {"none", true, 0, ""},
        {"ri-yue,riyue", false, 0, "riyue"},
        {"16", false, 0, "16"},
        {"ink-size,", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const ListCase& c : cases)
    {
        SCOPED_TRACE(c.pszNames);
        unsigned rules = ~0u;
        std::string strUnknown = "?";
        ASSERT_EQ(ParsePageRules(c.pszNames, rules, strUnknown), c.bKnown);
        if (c.bKnown)
            EXPECT_EQ(rules, c.rules);
        else
            EXPECT_EQ(strUnknown, c.pszUnknown);
    }
    // The stages share out every rule.
    EXPECT_EQ(PageRulesOf(PageRuleStage::Reading) & PageRulesOf(PageRuleStage::PageContext), 0u);
}

} // namespace
