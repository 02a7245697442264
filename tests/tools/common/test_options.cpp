// SPDX-License-Identifier: GPL-3.0-or-later
// The option table the tools declare their command lines in: what it makes of command lines in
// each wording the tools use, and the usage it writes.

#include "tools/common/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The variables a table is declared over. What they start with is what an option not given leaves
// behind, and also what the usage shows as its default.
struct Values
{
    std::string strText = "t0";
    int nCount = 3;
    double dRate = 0.5;
    std::vector<int> vecSizes = {24, 32};
    bool bFlag = false;
    std::vector<std::string> vecOperands;
};

// The values as one text, so that a case states all of them at once.
std::string Describe(const Values& values)
{
    // Untouched values give "t0|3|0.5|24,32|-|". The bars keep neighbouring values apart, and a
    // flag not set shows as "-".
    std::string strText = values.strText + "|" + std::to_string(values.nCount) + "|" + RealText(values.dRate) + "|" +
                          ListText(values.vecSizes) + "|" + (values.bFlag ? "flag" : "-") + "|";
    // Each operand gets its own brackets, so that a and - come out as "[a][-]" and cannot be taken
    // for one word.
    for (const std::string& strOperand : values.vecOperands)
        strText += "[" + strOperand + "]";
    return strText;
}

enum class Wording
{
    Ocr,      // messages that say what a value must be; words that are no option are files
    Trainer,  // an unknown word takes a value
    Accuracy, // the same with the value in the message; a missing value has none
};

// The three texts are for a missing value, a bad value and an unknown option; the fourth field,
// where set, makes an unknown word take the next one as its value. The messages are static, so the
// reference returned stays valid after the call.
const OptionMessages& MessagesOf(Wording wording)
{
    static const OptionMessages kOcr = {"{name} needs a value", "{name} needs {expected}, not '{value}'",
                                        "unknown option '{name}'"};
    static const OptionMessages kTrainer = {"{name} needs a value", "bad value for {name}: {value}",
                                            "unknown option {name}", true};
    // With no text for a missing value the parse is still refused, but its refusal is empty, as
    // the AccuracyMissingValue case expects.
    static const OptionMessages kAccuracy = {"", "bad option {name} {value}", "bad option {name} {value}", true};
    return wording == Wording::Ocr ? kOcr : wording == Wording::Trainer ? kTrainer : kAccuracy;
}

// Declares the same options for all the tests. Parsing writes into values, so they have to outlive
// the table's use. Without bOperands a plain word has nowhere to go and is treated as an unknown
// option.
void Declare(COptionTable& table, Values& values, bool bOperands)
{
    // This makes -h end the parse with the outcome Help. It adds no row to the usage.
    table.HelpOption();
    if (bOperands)
        table.Operands(values.vecOperands);
    // HelpAt(17) moves the help of the row before it, --sizes, and of no other. The function given
    // to --other returns a refusal, or an empty text to accept; it sees the values as set so far,
    // so --flag has to come earlier on the line for it to object. An empty help text leaves
    // --other without a row, and the Row at the end describes both switches instead.
    table.Text("usage: tool [options] FILE...\n")
        .Value("--text", "T", "a text (default {default})", TextValue(values.strText))
        .Value("--count", "N", "how many (default {default})", IntegerValue(values.nCount, 1, 9))
        .Value("--rate", "R", "how fast,\nfrom 0 to 1 (default {default})", RealValue(values.dRate, 0, 1))
        .Value("--sizes", "L", "sizes (default {default})", IntegerListValue(values.vecSizes, 6, 400))
        .HelpAt(17)
        .Switch("--flag", "sets the flag", values.bFlag)
        .Switch("--other", "", [&values] { return std::string(values.bFlag ? "give either --flag or --other" : ""); })
        .Row("--flag, --other", "the two switches");
}

struct ParseCase
{
    const char* pszName;
    Wording wording;
    std::vector<const char*> args; // after the program's name
    // A refusal or a call for help also has values to state, since what was taken before the parse
    // stopped is kept.
    CommandLine::Outcome outcome;
    // Empty when nothing is refused, and also when the wording has no text for the fault.
    const char* pszRefusal;
    const char* pszValues; // Describe() after the parse
};

// GoogleTest finds this by the type's namespace and prints a failing case by its name instead of
// its bytes.
void PrintTo(const ParseCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

using Outcome = CommandLine::Outcome;
// What Describe gives for Values that no option has touched.
constexpr const char* kDefaults = "t0|3|0.5|24,32|-|";

// Parsing goes word by word and stops at the first fault or at -h. In Help, --count 5 is already
// taken when -h ends the parse, so the 5 stays and --bogus is never judged. In ListItemOutOfRange
// the 8 would do, but the 401 refuses the list as a whole and 24,32 stays. In UnknownLast the
// unknown word wants a value and there is none, so the missing value is told and not the unknown
// option.
const ParseCase kParseCases[] = {
    {"Nothing", Wording::Ocr, {}, Outcome::Parsed, "", kDefaults},
    {"ValuesAndOperands",
     Wording::Ocr,
     {"a", "--count", "7", "-", "--rate", "1e-1", "--sizes", "8,12", "--flag", "b"},
     Outcome::Parsed,
     "",
     "t0|7|0.1|8,12|flag|[a][-][b]"},
    // A value is the next word, whatever it looks like.
    {"ValueLikeAnOption", Wording::Ocr, {"--text", "--flag"}, Outcome::Parsed, "", "--flag|3|0.5|24,32|-|"},
    {"MissingValue", Wording::Ocr, {"--count"}, Outcome::Refused, "--count needs a value", kDefaults},
    {"NumberOutOfRange",
     Wording::Ocr,
     {"--count", "0"},
     Outcome::Refused,
     "--count needs a number from 1 to 9, not '0'",
     kDefaults},
    {"NumberWithMore",
     Wording::Ocr,
     {"--count", "7x"},
     Outcome::Refused,
     "--count needs a number from 1 to 9, not '7x'",
     kDefaults},
    {"NotANumber",
     Wording::Ocr,
     {"--rate", "nan"},
     Outcome::Refused,
     "--rate needs a number from 0 to 1, not 'nan'",
     kDefaults},
    {"EmptyListItem",
     Wording::Ocr,
     {"--sizes", "24,"},
     Outcome::Refused,
     "--sizes needs numbers from 6 to 400, not '24,'",
     "t0|3|0.5|24,32|-|"},
    {"ListItemOutOfRange",
     Wording::Ocr,
     {"--sizes", "8,401"},
     Outcome::Refused,
     "--sizes needs numbers from 6 to 400, not '8,401'",
     kDefaults},
    {"SwitchRefuses",
     Wording::Ocr,
     {"--flag", "--other"},
     Outcome::Refused,
     "give either --flag or --other",
     "t0|3|0.5|24,32|flag|"},
    {"UnknownOption", Wording::Ocr, {"--bogus", "x"}, Outcome::Refused, "unknown option '--bogus'", kDefaults},
    {"FirstFaultWins",
     Wording::Ocr,
     {"--count", "0", "--bogus"},
     Outcome::Refused,
     "--count needs a number from 1 to 9, not '0'",
     kDefaults},
    {"Help", Wording::Ocr, {"--count", "5", "-h", "--bogus"}, Outcome::Help, "", "t0|5|0.5|24,32|-|"},
    {"UnknownTakesValue", Wording::Trainer, {"--bogus", "x"}, Outcome::Refused, "unknown option --bogus", kDefaults},
    {"UnknownLast", Wording::Trainer, {"--bogus"}, Outcome::Refused, "--bogus needs a value", kDefaults},
    {"WordWithoutOperands", Wording::Trainer, {"file", "--flag"}, Outcome::Refused, "unknown option file", kDefaults},
    {"TrainerBadValue", Wording::Trainer, {"--count", "x"}, Outcome::Refused, "bad value for --count: x", kDefaults},
    {"AccuracyUnknown", Wording::Accuracy, {"--bogus", "x"}, Outcome::Refused, "bad option --bogus x", kDefaults},
    // The user's text stays as given, even where it looks like a field of the message.
    {"AccuracyBadValue",
     Wording::Accuracy,
     {"--count", "{name}"},
     Outcome::Refused,
     "bad option --count {name}",
     kDefaults},
    {"AccuracyMissingValue", Wording::Accuracy, {"--count"}, Outcome::Refused, "", kDefaults},
};

class OptionTableParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(OptionTableParse, TakesValuesOrSaysWhatIsWrong)
{
    const ParseCase& c = GetParam();
    // Made anew for each case, so the values described at the end come from this parse alone.
    Values values;
    COptionTable table("tool", MessagesOf(c.wording), 12);
    // Only the Ocr wording takes files, so "file" is an operand there and an unknown option under
    // the other two.
    Declare(table, values, c.wording == Wording::Ocr);
    // Parse passes over the first word as the program's name, so the case's own words start at
    // index 1. No null pointer ends the list; the count alone bounds it.
    std::vector<const char*> argv = {"tool"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine result = table.Parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.strRefusal, c.pszRefusal);
    // Checked for refused lines too, so that a bad value which had overwritten its variable would
    // show.
    EXPECT_EQ(Describe(values), c.pszValues);
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(OptionTable, OptionTableParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(OptionTable, KnowsWhichOptionsWereGiven)
{
    Values values;
    COptionTable table("tool", MessagesOf(Wording::Ocr), 12);
    Declare(table, values, true);
    const char* argv[] = {"tool", "--count", "4", "--flag"};
    // Four words: the program's name, --count with its value, and --flag.
    ASSERT_EQ(table.Parse(4, argv).outcome, Outcome::Parsed);
    EXPECT_TRUE(table.Given("--count"));
    EXPECT_TRUE(table.Given("--flag"));
    EXPECT_FALSE(table.Given("--rate"));
    // Each parse starts afresh.
    const char* argvAgain[] = {"tool", "--rate", "1"};
    // 1 is the upper bound declared for --rate and still within the range.
    ASSERT_EQ(table.Parse(3, argvAgain).outcome, Outcome::Parsed);
    // The same table took --count in the parse before, so this fails if the record of given
    // options is carried over.
    EXPECT_FALSE(table.Given("--count"));
    EXPECT_TRUE(table.Given("--rate"));
}

// The defaults come from the values the variables start with; rows line up at the help
// column, or at their own, and a row's further lines start at the table's.
TEST(OptionTable, UsageShowsTheStartValuesAsDefaults)
{
    Values values;
    // Set before the table is declared and unlike the values in the struct, so a usage with 3 or
    // 24,32 in it would show that the defaults came from elsewhere.
    values.nCount = 8;
    values.vecSizes = {6, 400};
    COptionTable table("tool", MessagesOf(Wording::Ocr), 12);
    Declare(table, values, true);
    // The help column is 12: "  --text T" is 10 characters long and gets two spaces. "  --sizes L"
    // has 11 and gets six, to reach its own column 17. "  --flag, --other" is 17 long and already
    // past 12, so a single space parts it from its help.
    EXPECT_EQ(table.Usage(), "usage: tool [options] FILE...\n"
                             "  --text T  a text (default t0)\n"
                             "  --count N how many (default 8)\n"
                             "  --rate R  how fast,\n"
                             "            from 0 to 1 (default 0.5)\n"
                             "  --sizes L      sizes (default 6,400)\n"
                             "  --flag    sets the flag\n"
                             "  --flag, --other the two switches\n");
}

struct RefuseCase
{
    const char* pszName;
    // Goes into the table's messages and asks for the usage after a message. It has no say where
    // the message is empty, for then the usage is written even with false.
    bool bUsageAfterMessage;
    const char* pszMessage;
    bool bUsage; // whether the usage follows
};

void PrintTo(const RefuseCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class OptionTableRefuse : public testing::TestWithParam<RefuseCase>
{
};

// Refuse writes to standard error and returns the tool's exit code, which is the same whether the
// message, the usage or both are written.
TEST_P(OptionTableRefuse, WritesTheMessageAndTheUsageAsTheToolDoes)
{
    const RefuseCase& c = GetParam();
    // A copy, because the messages MessagesOf returns are shared and constant.
    OptionMessages messages = MessagesOf(Wording::Ocr);
    messages.bUsageAfterMessage = c.bUsageAfterMessage;
    COptionTable table("tool", messages, 12);
    table.Text("usage: tool FILE\n");
    // The capture spans the call to Refuse alone, so that what the checks below print on failure
    // still reaches the terminal.
    testing::internal::CaptureStderr();
    const int nExit = table.Refuse(c.pszMessage);
    const std::string strErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nExit, kExitBadUsage);
    // The message is led by the name given to the table. An empty one writes no line at all, not a
    // bare "tool: ".
    const std::string strMessage = *c.pszMessage ? std::string("tool: ") + c.pszMessage + "\n" : std::string();
    EXPECT_EQ(strErr, strMessage + (c.bUsage ? "usage: tool FILE\n" : ""));
}

// The prefix is the same as for the parse cases; the two sets are told apart by the name of their
// fixture.
INSTANTIATE_TEST_SUITE_P(OptionTable, OptionTableRefuse,
                         testing::Values(RefuseCase{"MessageAndUsage", true, "no file given", true},
                                         RefuseCase{"MessageAlone", false, "--count needs a value", false},
                                         RefuseCase{"UsageAlone", false, "", true}),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace
