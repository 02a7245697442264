// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rich Text Format codec of the text pane. The reader takes what common word processors write
// (WordPad, Word, LibreOffice; code-page text and Unicode) into a QTextDocument; the writer
// writes a document so that those programs show it with its fonts, sizes and effects.
// Needs Qt Core and Gui only; never throws and never shows a window.

#include <QByteArray>
#include <QString>

class QTextDocument;

// Groups nest to any depth; those that set properties of their own each hold a level of
// state (a few dozen bytes), and beyond this many levels the deeper groups are read as
// skipped. Real documents nest a few dozen deep.
inline constexpr int kRtfMaxDepth = 1 << 20;

// How a read ended.
enum class RtfStatus
{
    Ok,         // the whole document was read
    Truncated,  // the data ended inside a group; the text up to there was read
    Unbalanced, // a closing brace had no opening one; the text before it was read
    TooDeep,    // more than kRtfMaxDepth levels of nested properties; the deeper groups were left out
    NotRtf,     // the data does not begin with "{\rtf"; the document was left empty
};

// The outcome of ReadRtf.
struct RtfReadResult
{
    RtfStatus status = RtfStatus::Ok;
    QString message; // empty for Ok; otherwise one sentence for the user

    // True when the document holds the whole file (status Ok).
    bool IsComplete() const { return status == RtfStatus::Ok; }
    // True when the document holds text from the file (everything but NotRtf).
    bool HasDocument() const { return status != RtfStatus::NotRtf; }
};

// The sentence shown to the user for a status (empty for Ok).
QString RtfStatusMessage(RtfStatus status);

// Replaces the contents of *pDoc with the RTF document in data: text, paragraphs with their
// alignment, fonts, sizes, bold, italic, underline, strikeout, colours and PNG/JPEG pictures.
// Damaged data gives the text that could be read and a status saying what was wrong; data
// that is not RTF leaves *pDoc empty. Afterwards *pDoc is unmodified (isModified() false) and
// has no undo history. pDoc must not be null.
RtfReadResult ReadRtf(const QByteArray& data, QTextDocument* pDoc);

// The document as RTF: a font table (CJK faces with \fcharset134), every run's font also as
// the associated East Asian font, sizes always as \fsN, bold, italic, underline, strikeout,
// colours, paragraph alignment, and all non-ASCII text as \uN with a "?" fallback.
QByteArray WriteRtf(const QTextDocument& doc);

// How SaveRtf ended.
enum class RtfSaveStatus
{
    Ok,
    OpenFailed,   // the file (or its temporary beside it) could not be created
    WriteFailed,  // writing failed; the previous file is untouched
    CommitFailed, // the new file could not replace the old one; the old one is untouched
};

// Writes WriteRtf(doc) to strPath through a temporary file that replaces the old file only
// once it is complete, so a failed save leaves the previous file whole. On failure *pError
// (when given) receives the system's reason.
RtfSaveStatus SaveRtf(const QString& strPath, const QTextDocument& doc, QString* pError = nullptr);
