// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-frequencies: writes the table of how common each hanzi of the model is in running text
// ("frequencies.txt", read by reading/charshares.h), from the word lists of the Rime input
// method that Debian packages.
#include "tools/common/atomicfile.h"
#include "tools/common/options.h"
#include "tools/common/textout.h"
#include "tools/train/charset.h"
#include "tools/train/frequency.h"

#include <cstdio>
#include <string>
#include <vector>

// Joins the hanzi of both character sets with two word lists and writes the result as one
// tab-separated text. The hanzi must be enumerated before the lists are loaded, because
// LoadFrequencies uses their set flags to compute the shares. The whole table is built in memory
// and handed over in a single call, so an earlier failure leaves the output file untouched.
// Failures after the command line is parsed name their cause on stderr and return 1.
int main(int argc, char** argv)
{
    std::string strOut;
    std::string strSimplified = kDefaultSimplifiedFrequencies;
    std::string strTraditional = kDefaultTraditionalFrequencies;
    // Every fault of the command line is told by the usage alone.
    COptionTable table("glyra-frequencies", OptionMessages{}, 22);
    table.HelpOption()
        .Text("usage: glyra-frequencies --out FILE [--simplified FILE] [--traditional FILE]\n")
        .Value("--out", "FILE", "the table to write (replaced only when written whole)", TextValue(strOut))
        .Value("--simplified", "FILE", "counts of simplified text (default {default})", TextValue(strSimplified))
        .Value("--traditional", "FILE", "counts of traditional text (default {default})", TextValue(strTraditional));
    // --out has no default, so leaving it out shows up here as an empty string.
    if (table.Parse(argc, argv).outcome != CommandLine::Outcome::Parsed || strOut.empty())
        return table.Refuse("");
    std::vector<CharsetEntry> vecHanzi;
    // The default options leave punctuation out, so the estimated shares of the marks do not reach
    // this table.
    if (EnumerateCharsets(CharsetOptions{}, vecHanzi) != CharsetError::None)
    {
        std::fprintf(stderr, "glyra-frequencies: the C library cannot enumerate GB2312 and BIG5\n");
        return 1;
    }
    CharFrequencies freq;
    std::string strFailed;
    if (!LoadFrequencies(strSimplified, strTraditional, vecHanzi, freq, strFailed))
    {
        std::fprintf(stderr, "glyra-frequencies: cannot read the character frequencies in %s\n", strFailed.c_str());
        return 1;
    }
    std::string strText = "# How common each hanzi is in running text: the character, then its occurrences per\n"
                          "# million characters of simplified and of traditional text, from the single\n"
                          "# characters of " +
                          strSimplified + " and " + strTraditional + "\n";
    int nCounted = 0;
    for (const CharsetEntry& e : vecHanzi)
    {
        const double dSimplified = freq.Share(0, e.code) * 1e6;
        const double dTraditional = freq.Share(1, e.code) * 1e6;
        // A hanzi counted in one kind of text keeps its line, with 0 in the other column; it is
        // dropped when both are 0.
        if (dSimplified <= 0 && dTraditional <= 0)
            continue;
        char szCounts[64];
        // Four significant digits: a share of 0.0123 is 12300 per million and is written as
        // 1.23e+04.
        std::snprintf(szCounts, sizeof szCounts, "\t%.4g\t%.4g\n", dSimplified, dTraditional);
        strText += Character(e.code) + szCounts;
        ++nCounted;
    }
    if (!WriteFileReplacing(strOut, strText.data(), strText.size()))
    {
        std::fprintf(stderr, "glyra-frequencies: cannot write %s\n", strOut.c_str());
        return 1;
    }
    std::printf("%s: %d of %zu hanzi counted\n", strOut.c_str(), nCounted, vecHanzi.size());
    return 0;
}
