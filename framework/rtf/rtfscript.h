// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which script a UTF-16 code unit belongs to, as far as RTF's associated fonts care: East
// Asian text takes the \dbch font, letters of other scripts the plain \f font, and characters
// of no script (spaces, digits, punctuation) follow the text around them.

enum class EScriptClass
{
    EastAsian,
    Western,
    Neutral,
};

EScriptClass ClassifyScript(char16_t c);
