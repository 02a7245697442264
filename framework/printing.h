// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing rich text page by page with the margins of the rich-text pane.

#include <QMarginsF>

class QPrinter;
class QTextDocument;

// Left and right 1.25 in, top and bottom 1 in.
inline const QMarginsF kRichTextMarginsInch(1.25, 1.0, 1.25, 1.0);

// Lays a copy of the document out on the printer's pages inside those margins and prints
// the pages of the printer's range (all when none), as many copies as asked. False when the
// printer could not be started (e.g. an output file that cannot be written).
bool PrintRichText(const QTextDocument& document, QPrinter& printer);
