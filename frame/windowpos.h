// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's placement as the profile keeps it: "Settings"/"WindowPos", ten decimal
// numbers "flags,showCmd,minX,minY,maxX,maxY,left,top,right,bottom".

#include <QString>

#include <cstdint>

// Show commands and the placement flag the numbers use.
inline constexpr unsigned SW_SHOWNORMAL = 1;
inline constexpr unsigned SW_SHOWMINIMIZED = 2;
inline constexpr unsigned SW_SHOWMAXIMIZED = 3;
inline constexpr unsigned SW_RESTORE = 9;
inline constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;

struct CWindowPlacement
{
    std::uint32_t length = 44; // the record's size, as the stored form has always had it
    std::uint32_t flags = 0;
    std::uint32_t showCmd = SW_SHOWNORMAL;
    std::int32_t ptMinPosition[2] = {-1, -1};
    std::int32_t ptMaxPosition[2] = {-1, -1};
    std::int32_t rcNormalPosition[4] = {0, 0, 0, 0}; // left, top, right, bottom of the outer frame
};

// Parses the stored text: exactly ten numbers separated by commas (leading blanks before a
// number allowed, text after the tenth ignored, values taken without range limits, wrapping
// to 32 bits). False for anything else, including an empty text.
bool ParseWindowPos(const QString& strText, CWindowPlacement& placement);
// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d".
QString FormatWindowPos(const CWindowPlacement& placement);

// Reads and parses "Settings"/"WindowPos"; false when it is absent or malformed.
bool LoadWindowPos(CWindowPlacement& placement);
// Writes "Settings"/"WindowPos".
void SaveWindowPos(const CWindowPlacement& placement);
