// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/windowpos.h"

#include "framework/profile.h"

#include <QStringList>

namespace {

// One number as the C library's scanf reads %d and %u: blanks, an optional sign, digits.
// Out-of-range values wrap to 32 bits instead of being undefined.
bool ScanNumber(const QString& strText, qsizetype& nPos, std::uint32_t& nValue)
{
    // Blanks are skipped only before the sign, so "- 5" is refused.
    while (nPos < strText.size() && strText[nPos].isSpace())
        ++nPos;
    bool bNegative = false;
    if (nPos < strText.size() && (strText[nPos] == QLatin1Char('-') || strText[nPos] == QLatin1Char('+')))
    {
        bNegative = strText[nPos] == QLatin1Char('-');
        ++nPos;
    }
    const qsizetype nStart = nPos;
    std::uint32_t nAccum = 0;
    while (nPos < strText.size() && strText[nPos] >= QLatin1Char('0') && strText[nPos] <= QLatin1Char('9'))
    {
        // Unsigned arithmetic wraps by definition: "4294967297" gives 1.
        nAccum = nAccum * 10u + static_cast<std::uint32_t>(strText[nPos].unicode() - u'0');
        ++nPos;
    }
    // A lone sign or no digit at all fails and leaves nValue unset, though nPos may have moved.
    if (nPos == nStart)
        return false;
    // "-1" becomes 4294967295, which the caller's cast to a signed field turns back into -1.
    nValue = bNegative ? 0u - nAccum : nAccum;
    return true;
}

// Loading and saving share these two names; changing either one loses the placements already
// stored.
const QString kSection = QStringLiteral("Settings");
const QString kKey = QStringLiteral("WindowPos");

} // namespace

bool ParseWindowPos(const QString& strText, CWindowPlacement& placement)
{
    std::uint32_t values[10];
    qsizetype nPos = 0;
    for (int i = 0; i < 10; ++i)
    {
        if (i > 0)
        {
            // The comma must follow the digits directly: "1 ,2" fails, while "1, 2" passes.
            if (nPos >= strText.size() || strText[nPos] != QLatin1Char(','))
                return false;
            ++nPos;
        }
        if (!ScanNumber(strText, nPos, values[i]))
            return false;
    }
    // Filled apart from placement, so a failed parse leaves the caller's values alone. The length
    // is not in the text and keeps its default.
    CWindowPlacement result;
    result.flags = values[0];
    result.showCmd = values[1];
    for (int i = 0; i < 2; ++i)
    {
        // Values 2 and 3 are the minimized position, 4 and 5 the maximized one, and 6 to 9 the
        // rectangle.
        result.ptMinPosition[i] = static_cast<std::int32_t>(values[2 + i]);
        result.ptMaxPosition[i] = static_cast<std::int32_t>(values[4 + i]);
    }
    for (int i = 0; i < 4; ++i)
        result.rcNormalPosition[i] = static_cast<std::int32_t>(values[6 + i]);
    placement = result;
    return true;
}

// The order must match the indexes in ParseWindowPos. A default placement gives
// "0,1,-1,-1,-1,-1,0,0,0,0".
QString FormatWindowPos(const CWindowPlacement& placement)
{
    QStringList parts;
    parts << QString::number(placement.flags) << QString::number(placement.showCmd);
    for (std::int32_t n : placement.ptMinPosition)
        parts << QString::number(n);
    for (std::int32_t n : placement.ptMaxPosition)
        parts << QString::number(n);
    for (std::int32_t n : placement.rcNormalPosition)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

bool LoadWindowPos(CWindowPlacement& placement)
{
    const QString strText = GetProfileString(kSection, kKey);
    // On false the placement stays as the caller passed it, so defaults set beforehand survive.
    return !strText.isEmpty() && ParseWindowPos(strText, placement);
}

void SaveWindowPos(const CWindowPlacement& placement)
{
    WriteProfileString(kSection, kKey, FormatWindowPos(placement));
}
