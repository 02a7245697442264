// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The string table: application name, document string and the prompts of commands and
// controls ("status-bar text\ntooltip").

#include <QString>

// The string with id nId; empty when the table has none.
QString LoadResString(int nId);

// Part nIndex (0-based) of a string whose parts are separated by '\n'; empty when missing.
QString ResStringPart(int nId, int nIndex);
