// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the command-line tools the output tests check with (xmllint, pdftotext, pdfimages) and
// gives their standard output.

#include <cstdio>
#include <string>

struct CommandResult
{
    int nStatus = -1; // the shell's status, -1 when the command could not be started
    std::string strOut;
};

inline CommandResult RunCommand(const std::string& strCommand)
{
    CommandResult result;
    std::FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (pPipe == nullptr)
        return result;
    char szBuffer[4096];
    std::size_t nRead = 0;
    while ((nRead = std::fread(szBuffer, 1, sizeof szBuffer, pPipe)) > 0)
        result.strOut.append(szBuffer, nRead);
    result.nStatus = ::pclose(pPipe);
    return result;
}

// Whether the program is on the path.
inline bool HasProgram(const std::string& strName)
{
    return RunCommand("command -v " + strName + " >/dev/null 2>&1").nStatus == 0;
}

// The argument quoted for the shell.
inline std::string ShellQuoted(const std::string& strText)
{
    std::string out = "'";
    for (const char ch : strText)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}
