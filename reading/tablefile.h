// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text tables that come with the model (frequencies.txt, words.txt): read whole, then
// taken line by line, blank lines and "#" comments passed over.

#include <string>
#include <string_view>

enum class TableFileRead
{
    Read,
    Missing,    // no such file: the model comes without it
    Unreadable, // there, but not a regular file or not readable
};

// Reads the whole file at strPath into text.
TableFileRead ReadTableFile(const std::string& strPath, std::string& text);

// Takes the next line of content from the front of text into line (without its line break or
// a carriage return before it), counting every line taken in nLine; false at the end.
bool NextTableLine(std::string_view& text, int& nLine, std::string_view& line);
