// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A document described as paragraphs of formatted runs, to build QTextDocuments from tables
// and to compare what the codec read with what was meant.

#include <QColor>
#include <QString>
#include <Qt>

#include <ostream>
#include <vector>

class QTextDocument;

struct SRun
{
    QString strText;
    QString strFamily;
    double dPoints = 12.0;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    bool bStrike = false;
    QColor fg; // invalid = automatic
    QColor bg; // invalid = none

    bool operator==(const SRun& other) const;
};

struct SPara
{
    Qt::Alignment align = Qt::AlignLeft;
    std::vector<SRun> runs;

    bool operator==(const SPara& other) const { return align == other.align && runs == other.runs; }
};

using SDoc = std::vector<SPara>;

// Fills *pDoc (cleared first) with the paragraphs of spec.
void BuildDocument(const SDoc& spec, QTextDocument* pDoc);

// The document's paragraphs with neighbouring fragments of equal format merged into one run.
SDoc DescribeDocument(const QTextDocument& doc);

// The text of every block, joined by '\n' (line separators kept as U+2028).
QString PlainText(const QTextDocument& doc);

// The format of one character of the document, as a run holding only that character.
SRun RunAt(const QTextDocument& doc, int nPosition);

// Where b differs from a in text, alignment, the look of a character or of a paragraph mark
// (when a's mark has a size of its own), as one line for a failure message; empty when they
// agree. A character of a without a face of its own is written in the document's default
// face, so only faces that a gives are compared.
QString LookDifference(const QTextDocument& a, const QTextDocument& b);

// Readable failure messages for QString and the description types.
void PrintTo(const QString& str, std::ostream* pOut);
void PrintTo(const SRun& run, std::ostream* pOut);
void PrintTo(const SPara& para, std::ostream* pOut);
