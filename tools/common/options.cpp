// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/options.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Replaces from left to right and resumes the search behind the inserted text, so a replacement
// that itself contains strWhat is not replaced again and the loop ends. strWhat must not be empty.
void ReplaceAll(std::string& strText, std::string_view strWhat, std::string_view strWith)
{
    for (std::size_t nPos = strText.find(strWhat); nPos != std::string::npos;
         nPos = strText.find(strWhat, nPos + strWith.size()))
        strText.replace(nPos, strWhat.size(), strWith);
}

// Texts are appended piece by piece: GCC 12 at -O3 misreads "text" + std::string as
// overlapping.
std::string RangeText(const char* pszWhat, const std::string& strLow, const std::string& strHigh)
{
    std::string strText = pszWhat;
    strText += " from ";
    strText += strLow;
    strText += " to ";
    strText += strHigh;
    return strText;
}

// The shared body of both IntegerValue overloads. The default text is taken from the target now,
// at the declaration, while the function keeps a reference and writes only when the parse
// succeeds. With a range of 1 to 256, "8" is stored, and "0" and "8x" are refused with the target
// unchanged.
template <class T>
OptionValue IntegerOf(T& target, long long nLow, long long nHigh)
{
    return {[&target, nLow, nHigh](const std::string& strText) {
                long long n = 0;
                if (!ParseInteger(strText, n) || n < nLow || n > nHigh)
                    return false;
                // The cast follows the range check, so it loses nothing as long as the caller's
                // bounds fit into T.
                target = static_cast<T>(n);
                return true;
            },
            std::to_string(target), RangeText("a number", std::to_string(nLow), std::to_string(nHigh))};
}

} // namespace

bool ParseInteger(const std::string& strText, long long& nValue)
{
    char* pEnd = nullptr;
    const long long n = std::strtoll(strText.c_str(), &pEnd, 10);
    // An empty text leaves pEnd at the terminator just as a complete number does, so it needs its
    // own test. strtoll skips leading white space but not trailing: " 12" is read as 12, "12 " is
    // refused.
    if (strText.empty() || *pEnd != '\0')
        return false;
    nValue = n;
    return true;
}

bool ParseReal(const std::string& strText, double& dValue)
{
    char* pEnd = nullptr;
    const double d = std::strtod(strText.c_str(), &pEnd);
    // pEnd still at the start means that no number was read, which covers the empty text too.
    // strtod also accepts "inf" and "nan", so refusing those is left to the caller's range check.
    if (pEnd == strText.c_str() || *pEnd != '\0')
        return false;
    dValue = d;
    return true;
}

// Six significant digits, so a default with more of them is shown rounded: 0.12345678 becomes
// 0.123457.
std::string RealText(double dValue)
{
    char szText[32];
    std::snprintf(szText, sizeof szText, "%g", dValue);
    return szText;
}

// Writes the form that IntegerListValue reads back; an empty list gives an empty text.
std::string ListText(const std::vector<int>& vecValues)
{
    std::string strText;
    for (std::size_t i = 0; i < vecValues.size(); ++i)
    {
        if (i > 0)
            strText += ',';
        strText += std::to_string(vecValues[i]);
    }
    return strText;
}

OptionValue TextValue(std::string& strTarget)
{
    return {[&strTarget](const std::string& strText) {
                strTarget = strText;
                return true;
            },
            strTarget, "a text"};
}

// The assignment gives the optional a value even for an empty text, so the caller can tell an
// option given as "" from one not given. The usage shows both as an empty default.
OptionValue TextValue(std::optional<std::string>& target)
{
    return {[&target](const std::string& strText) {
                target = strText;
                return true;
            },
            target.value_or(std::string()), "a text"};
}

OptionValue IntegerValue(int& nTarget, long long nLow, long long nHigh)
{
    return IntegerOf(nTarget, nLow, nHigh);
}

// The bounds are long long, so nLow has to be 0 or more: a negative number would wrap in the cast
// to the unsigned target.
OptionValue IntegerValue(std::uint64_t& qwTarget, long long nLow, long long nHigh)
{
    return IntegerOf(qwTarget, nLow, nHigh);
}

OptionValue RealValue(double& dTarget, double dLow, double dHigh)
{
    return {[&dTarget, dLow, dHigh](const std::string& strText) {
                double d = 0;
                // Written so that NaN is refused.
                if (!ParseReal(strText, d) || !(d >= dLow && d <= dHigh))
                    return false;
                dTarget = d;
                return true;
            },
            RealText(dTarget), RangeText("a number", RealText(dLow), RealText(dHigh))};
}

// Collects into a list of its own and replaces the target only when every piece is good, so a
// refused text leaves the default whole. A second use of the option replaces the first list
// instead of adding to it.
OptionValue IntegerListValue(std::vector<int>& vecTarget, long long nLow, long long nHigh)
{
    return {[&vecTarget, nLow, nHigh](const std::string& strText) {
                std::vector<int> vecValues;
                for (std::size_t nPos = 0;;)
                {
                    const std::size_t nComma = strText.find(',', nPos);
                    long long n = 0;
                    // For "24,32" the first pass takes the two characters before the comma at 2;
                    // the second starts at 3, finds no comma and takes the rest. An empty piece,
                    // as in "24," or "24,,32", is refused by ParseInteger.
                    if (!ParseInteger(strText.substr(nPos, nComma == std::string::npos ? nComma : nComma - nPos), n) ||
                        n < nLow || n > nHigh)
                        return false;
                    vecValues.push_back(static_cast<int>(n));
                    if (nComma == std::string::npos)
                        break;
                    nPos = nComma + 1;
                }
                vecTarget = std::move(vecValues);
                return true;
            },
            ListText(vecTarget), RangeText("numbers", std::to_string(nLow), std::to_string(nHigh))};
}

// A negative column becomes 0 before the cast, which would otherwise turn it into a huge width for
// the padding.
COptionTable::COptionTable(std::string strTool, OptionMessages messages, int nHelpColumn)
    : m_strTool(std::move(strTool)), m_messages(std::move(messages)),
      m_nHelpColumn(static_cast<std::size_t>(std::max(nHelpColumn, 0)))
{}

COptionTable& COptionTable::Text(std::string strText)
{
    Entry entry;
    entry.strText = std::move(strText);
    m_entries.push_back(std::move(entry));
    return *this;
}

// A filled fnSwitch is what marks an entry as a switch: Parse takes a named entry without one as
// an option with a value.
COptionTable& COptionTable::Switch(std::string strName, std::string strHelp, std::function<std::string()> fnAction)
{
    Entry entry;
    entry.strName = std::move(strName);
    entry.strHelp = std::move(strHelp);
    entry.fnSwitch = std::move(fnAction);
    m_entries.push_back(std::move(entry));
    return *this;
}

// The empty string it returns means "not refused". bTarget is kept by reference and has to outlive
// the parse.
COptionTable& COptionTable::Switch(std::string strName, std::string strHelp, bool& bTarget, bool bValue)
{
    return Switch(std::move(strName), std::move(strHelp), [&bTarget, bValue] {
        bTarget = bValue;
        return std::string();
    });
}

COptionTable& COptionTable::Value(std::string strName, std::string strPlaceholder, std::string strHelp,
                                  OptionValue value)
{
    Entry entry;
    entry.strName = std::move(strName);
    entry.strPlaceholder = std::move(strPlaceholder);
    entry.strHelp = std::move(strHelp);
    // The default goes into the help before value is moved into the entry. It is fixed from here
    // on: a later change of the variable does not show in the usage.
    ReplaceAll(entry.strHelp, "{default}", value.strDefault);
    entry.value = std::move(value);
    m_entries.push_back(std::move(entry));
    return *this;
}

// The entry has no name, so Find never returns it and Parse cannot take it for an option.
COptionTable& COptionTable::Row(std::string strLeft, std::string strHelp)
{
    Entry entry;
    entry.strLeft = std::move(strLeft);
    entry.strHelp = std::move(strHelp);
    m_entries.push_back(std::move(entry));
    return *this;
}

// Acts on the entry added last, so it has to follow that entry's declaration directly. Column 0
// means the table's own column again, and on an empty table the call does nothing.
COptionTable& COptionTable::HelpAt(int nColumn)
{
    if (!m_entries.empty())
        m_entries.back().nHelpColumn = static_cast<std::size_t>(std::max(nColumn, 0));
    return *this;
}

// Sets a flag instead of adding an entry, so the usage gets no row for it. Parse tests the flag
// before it searches the table.
COptionTable& COptionTable::HelpOption()
{
    m_bHelp = true;
    return *this;
}

COptionTable& COptionTable::Operands(std::vector<std::string>& vecTarget)
{
    m_pOperands = &vecTarget;
    return *this;
}

// Entries without a name are passed over; otherwise an empty word on the command line would match
// a text or a row, which has neither a switch nor a value. Of two entries with one name the first
// is found.
const COptionTable::Entry* COptionTable::Find(std::string_view strName) const
{
    for (const Entry& entry : m_entries)
        if (!entry.strName.empty() && entry.strName == strName)
            return &entry;
    return nullptr;
}

// Fills a copy, so the tool's template stays usable. An empty template stays empty, which makes
// Refuse print the usage alone.
std::string COptionTable::Refusal(const std::string& strTemplate, std::string_view strName, std::string_view strValue,
                                  const std::string& strExpected) const
{
    std::string strText = strTemplate;
    // The value last: it is the user's text, which may hold a field name itself.
    ReplaceAll(strText, "{name}", strName);
    ReplaceAll(strText, "{expected}", strExpected);
    ReplaceAll(strText, "{value}", strValue);
    return strText;
}

// Variables are written as the words are read, so a refusal leaves the values of the words before
// it in place. Only the list behind Given is cleared at the start; operands are appended to
// whatever their vector holds.
CommandLine COptionTable::Parse(int argc, const char* const* argv)
{
    m_vecGiven.clear();
    auto refuse = [](std::string strRefusal) { return CommandLine{CommandLine::Outcome::Refused, strRefusal}; };
    for (int i = 1; i < argc; ++i)
    {
        const std::string strWord = argv[i];
        if (m_bHelp && (strWord == "--help" || strWord == "-h"))
            return CommandLine{CommandLine::Outcome::Help, std::string()};
        const Entry* pEntry = Find(strWord);
        if (pEntry == nullptr)
        {
            // A lone "-" and an empty word have a size of at most 1 and count as operands; "-x"
            // does not and is refused as unknown.
            if (m_pOperands != nullptr && (strWord.size() <= 1 || strWord.front() != '-'))
            {
                m_pOperands->push_back(strWord);
                continue;
            }
            if (!m_messages.bUnknownTakesValue)
                return refuse(Refusal(m_messages.strUnknown, strWord, "", ""));
            if (i + 1 >= argc)
                return refuse(Refusal(m_messages.strMissingValue, strWord, "", ""));
            return refuse(Refusal(m_messages.strUnknown, strWord, argv[i + 1], ""));
        }
        if (pEntry->fnSwitch)
        {
            std::string strRefusal = pEntry->fnSwitch();
            if (!strRefusal.empty())
                return refuse(std::move(strRefusal));
        }
        else
        {
            if (i + 1 >= argc)
                return refuse(Refusal(m_messages.strMissingValue, strWord, "", pEntry->value->strExpected));
            // Advancing i here keeps the loop from reading the value as a word of its own. The
            // value may look like an option: "--output -h" stores "-h" and does not ask for help.
            const std::string strValue = argv[++i];
            if (!pEntry->value->take(strValue))
                return refuse(Refusal(m_messages.strBadValue, strWord, strValue, pEntry->value->strExpected));
        }
        // Reached only by options that were accepted; operands have left through the continue
        // above.
        m_vecGiven.push_back(strWord);
    }
    return CommandLine{};
}

// Shows what the variable cannot: "--jobs 1" leaves the default value in place, yet the option was
// given.
bool COptionTable::Given(std::string_view strName) const
{
    return std::find(m_vecGiven.begin(), m_vecGiven.end(), strName) != m_vecGiven.end();
}

// Text goes out unchanged, and an entry without help adds nothing more. With the help column at
// 17, "  --tsv" has 7 characters and gets 10 spaces, while "  --block X,Y,W,H" fills all 17 and
// gets the single one.
std::string COptionTable::Usage() const
{
    std::string strUsage;
    for (const Entry& entry : m_entries)
    {
        strUsage += entry.strText;
        if (entry.strHelp.empty())
            continue;
        std::string strLeft = "  ";
        if (!entry.strLeft.empty())
            strLeft += entry.strLeft;
        else
            strLeft += entry.strName;
        if (entry.strLeft.empty() && !entry.strPlaceholder.empty())
        {
            strLeft += ' ';
            strLeft += entry.strPlaceholder;
        }
        const std::size_t nColumn = entry.nHelpColumn > 0 ? entry.nHelpColumn : m_nHelpColumn;
        strUsage += strLeft;
        // One space at least where the left part reaches the help column.
        strUsage.append(strLeft.size() < nColumn ? nColumn - strLeft.size() : 1, ' ');
        for (const char ch : entry.strHelp)
        {
            strUsage += ch;
            // Continuation lines are indented by the table's column, also when HelpAt has moved
            // the first line of the help.
            if (ch == '\n')
                strUsage.append(m_nHelpColumn, ' ');
        }
        strUsage += '\n';
    }
    return strUsage;
}

// Returns the exit status instead of ending the program, so that main can pass it on with its own
// return.
int COptionTable::Refuse(const std::string& strMessage) const
{
    if (!strMessage.empty())
        std::fprintf(stderr, "%s: %s\n", m_strTool.c_str(), strMessage.c_str());
    if (strMessage.empty() || m_messages.bUsageAfterMessage)
        std::fputs(Usage().c_str(), stderr);
    return kExitBadUsage;
}
