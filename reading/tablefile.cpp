// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/tablefile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// Loads a whole text table, then hands out its content lines one at a time. The reader fills text
// only when it succeeds, so a failed read leaves the caller's string as it was. The line taker
// shortens the caller's view from the front, so its line points into the loaded text, which must
// stay alive meanwhile.
TableFileRead ReadTableFile(const std::string& strPath, std::string& text)
{
    std::error_code error;
    // A path that cannot be examined sets error and falls through to Unreadable.
    if (!std::filesystem::exists(strPath, error) && !error)
        return TableFileRead::Missing;
    if (!std::filesystem::is_regular_file(strPath, error))
        return TableFileRead::Unreadable;
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return TableFileRead::Unreadable;
    std::ostringstream stream;
    stream << in.rdbuf();
    // An empty file passes, giving empty text.
    if (in.bad())
        return TableFileRead::Unreadable;
    text = std::move(stream).str();
    return TableFileRead::Read;
}

bool NextTableLine(std::string_view& text, int& nLine, std::string_view& line)
{
    while (!text.empty())
    {
        ++nLine;
        const std::size_t nEnd = text.find('\n');
        line = text.substr(0, nEnd);
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#')
            return true;
    }
    return false;
}
