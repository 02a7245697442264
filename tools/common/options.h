// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tool's command line as one table: each option is declared once, with its name, the
// placeholder of its value, its help text and the variable its value goes to; the table parses
// argv into those variables and writes the usage, in which "{default}" stands for the value the
// variable holds when the option is declared, so that the usage shows the default the code
// uses.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The exit status of every tool for a command line it cannot use.
inline constexpr int kExitBadUsage = 2;

// How a tool words a command line it refuses. In each text "{name}" is the option as given,
// "{value}" its value and "{expected}" what the option takes; an empty text refuses with the
// usage alone.
struct OptionMessages
{
    std::string strMissingValue; // an option that takes a value is the last word
    std::string strBadValue;     // the value is none the option takes
    std::string strUnknown;      // a word that is no option
    // An unknown word takes the next word as its value (the message may name it), and is
    // refused with strMissingValue when it is the last one.
    bool bUnknownTakesValue = false;
    // Whether the usage follows a message; it always follows a refusal without one.
    bool bUsageAfterMessage = true;
};

// What an option does with the text of its value.
struct OptionValue
{
    // Stores the value; false when the text is no value of the option.
    std::function<bool(const std::string&)> take;
    // The start value as the usage shows it in place of "{default}".
    std::string strDefault;
    // What the option takes, for "{expected}" in the messages ("a number from 1 to 256").
    std::string strExpected;
};

// The values below keep a reference to their variable, which must outlive the parse.

// Any text.
OptionValue TextValue(std::string& strTarget);
OptionValue TextValue(std::optional<std::string>& target);
// A whole number from nLow to nHigh, read as strtol reads it (base 10, the whole text).
OptionValue IntegerValue(int& nTarget, long long nLow, long long nHigh);
OptionValue IntegerValue(std::uint64_t& qwTarget, long long nLow, long long nHigh);
// A number from dLow to dHigh, read as strtod reads it (the whole text).
OptionValue RealValue(double& dTarget, double dLow, double dHigh);
// Whole numbers from nLow to nHigh separated by commas, at least one.
OptionValue IntegerListValue(std::vector<int>& vecTarget, long long nLow, long long nHigh);

// Reads the whole text as strtol and strtod do; false when some of it is left over or nothing
// is read.
bool ParseInteger(const std::string& strText, long long& nValue);
bool ParseReal(const std::string& strText, double& dValue);
// "%g": 0.0003, 100, 0.25.
std::string RealText(double dValue);
// "24,32,40".
std::string ListText(const std::vector<int>& vecValues);

// The outcome of a parse.
struct CommandLine
{
    enum class Outcome
    {
        Parsed,
        Help,    // --help or -h, where the table takes them
        Refused, // strRefusal says why in the tool's wording (empty: the usage says it)
    };
    Outcome outcome = Outcome::Parsed;
    std::string strRefusal;
};

class COptionTable
{
public:
    // strTool prefixes the messages ("glyra-ocr: ..."); a row's help starts at nHelpColumn.
    COptionTable(std::string strTool, OptionMessages messages, int nHelpColumn);
    COptionTable(const COptionTable&) = delete;
    COptionTable& operator=(const COptionTable&) = delete;

    // Declarations, in the order of the usage. A row is "  NAME PLACEHOLDER" padded to the
    // help column, then the help, each line break of which continues at the help column. An
    // option without help has no row: a synopsis line or another row names it.

    // Text of the usage as it stands, such as a synopsis line with its line break.
    COptionTable& Text(std::string strText);
    // A switch; fnAction returns a refusal in the tool's words, empty when the switch is taken.
    COptionTable& Switch(std::string strName, std::string strHelp, std::function<std::string()> fnAction);
    // A switch that sets bTarget to bValue.
    COptionTable& Switch(std::string strName, std::string strHelp, bool& bTarget, bool bValue = true);
    // An option with a value, the next word whatever it is.
    COptionTable& Value(std::string strName, std::string strPlaceholder, std::string strHelp, OptionValue value);
    // A row of the usage that declares nothing: another help of an option, or options that
    // share one.
    COptionTable& Row(std::string strLeft, std::string strHelp);
    // The help of the last declared row starts at nColumn instead, to line up with its
    // neighbours.
    COptionTable& HelpAt(int nColumn);
    // --help and -h ask for the usage.
    COptionTable& HelpOption();
    // Words that are no option, and a lone "-", go to vecTarget in their order; without
    // operands they are unknown options.
    COptionTable& Operands(std::vector<std::string>& vecTarget);

    // Reads argv[1] to argv[argc - 1] in order and stops at the first word it refuses.
    CommandLine Parse(int argc, const char* const* argv);
    // Whether the last parse met the option.
    bool Given(std::string_view strName) const;

    std::string Usage() const;
    // Writes the refusal, "tool: message", and the usage to the standard error as the
    // tool's messages say; returns kExitBadUsage.
    int Refuse(const std::string& strMessage) const;

private:
    struct Entry
    {
        std::string strName; // empty: text or a row only
        std::string strPlaceholder;
        std::string strHelp;         // empty: no row
        std::string strLeft;         // a row's own left part, instead of name and placeholder
        std::string strText;         // text of the usage as it stands
        std::size_t nHelpColumn = 0; // 0: the table's
        std::function<std::string()> fnSwitch;
        std::optional<OptionValue> value;
    };

    const Entry* Find(std::string_view strName) const;
    std::string Refusal(const std::string& strTemplate, std::string_view strName, std::string_view strValue,
                        const std::string& strExpected) const;

    std::string m_strTool;
    OptionMessages m_messages;
    std::size_t m_nHelpColumn;
    bool m_bHelp = false;
    std::vector<std::string>* m_pOperands = nullptr;
    std::deque<Entry> m_entries;
    std::vector<std::string> m_vecGiven;
};
