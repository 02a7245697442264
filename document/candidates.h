// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidates a recognized character of the text remembers, so that a wrong character of
// a page read at once is put right with one digit: they live in the character's format, and
// go wherever the character goes within the document (undo and redo included). Copying to
// the clipboard and saving do not keep them.

#include <QTextFormat>

#include <array>
#include <cstdint>

class QTextCharFormat;

// The ten nearest candidates of a ranking (fewer when the mask ranked fewer), nearest first,
// with their squared distances.
struct CRememberedCandidates
{
    static constexpr int kSlots = 10;
    int nCount = 0;
    std::array<std::uint16_t, kSlots> codes{};
    std::array<float, kSlots> distances{};
};

// One cell of a recognized page or block as it goes into the text.
struct CRecognizedChar
{
    enum class Break
    {
        None,      // the next character follows on the same line
        Space,     // a word space follows, on the same line
        Line,      // a line break follows
        Paragraph, // a new paragraph follows
    };
    std::uint16_t wCode = 0;          // the character inserted (the nearest candidate)
    CRememberedCandidates candidates; // empty for a cell that could not be recognized
    Break afterBreak = Break::None;
};

// The format property that holds a character's remembered candidates.
inline constexpr int kRememberedCandidatesProperty = QTextFormat::UserProperty + 0x4701;

// Stores the candidates in the format, for the character wCode; with no candidates the
// property is removed.
void SetRememberedCandidates(QTextCharFormat& format, std::uint16_t wCode, const CRememberedCandidates& candidates);
// Reads the candidates of the format. False when it holds none, when they were made for
// another character than wCode (a character typed in a copied format is no recognized one)
// or when the value is damaged.
bool GetRememberedCandidates(const QTextCharFormat& format, std::uint16_t wCode, CRememberedCandidates& candidates);
