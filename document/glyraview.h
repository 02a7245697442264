// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text pane: the document's rich text, with the default character format taken from
// the profile, the bold/italic/underline toggles, the three alignments, the insertion of
// one recognized character or of a recognized page whose characters remember their
// candidates, and the face and size operations of the style bar.

#include "document/candidates.h"
#include "framework/richeditview.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <vector>

class CGlyraDoc;

// The face name last applied by the text pane as default or chosen in the style bar; the
// result controls draw their characters in it. Empty until the first initial update.
extern QString g_strFaceName;

class CGlyraView : public CRichEditView
{
    Q_OBJECT
public:
    explicit CGlyraView(QWidget* pParent = nullptr);
    ~CGlyraView() override;

    CGlyraDoc* GetGlyraDoc() const;

    // Runs at start-up and after every File New and File Open: the selection (with none, the
    // format of text typed at the caret) takes "Font"/"FaceName", "Height" and "Effects".
    void OnInitialUpdate() override;
    // Help context 0x50001 for any point of the pane.
    unsigned OnHelpHitTest(const QPoint& point) const override;

    // Replaces the selection, or inserts at the caret, with the one UTF-16 code unit wCode, in
    // the format typed text would get there, and marks the document modified. A selection of
    // that very character is left as it is (the caret goes after it).
    void InsertChar(std::uint16_t wCode);
    // Replaces the selection, or inserts at the caret, with the recognized characters and their
    // breaks, as one step of undo, and marks the document modified. Each character with
    // candidates remembers them in its format; the caret ends after the text. The printed
    // lines of a paragraph are joined (by a space between words of an alphabet, by nothing
    // between Chinese characters) unless KeepsLineBreaks().
    void InsertRecognizedText(const std::vector<CRecognizedChar>& chars);
    // "Settings"/"KeepLineBreaks" (default 0): whether recognized text keeps the page's lines.
    static bool KeepsLineBreaks();
    static void SetKeepLineBreaks(bool bKeep);
    // The recognized character the text cursor stands on: the one selected character, or
    // with no selection the character after the caret, else the one before it. False when that
    // character remembers no candidates. nPos is its position in the text.
    bool FindRememberedChar(int& nPos, CRememberedCandidates& candidates) const;
    // Replaces the character at nPos by its remembered candidate nIndex as one step of undo,
    // keeping the memory on the new character and the cursor where it was. False (nothing
    // changes) when the character remembers no such candidate; true without any change when
    // the candidate is the character itself.
    bool ReplaceRememberedChar(int nPos, int nIndex);
    // Applies the face (cut to 31 characters) to the selection, writes it to
    // "Font"/"FaceName" at once and makes it g_strFaceName. An empty name changes nothing.
    void SetFaceName(const QString& strFaceName);
    // Applies the height in twips to the selection and writes it to "Font"/"Height" at once.
    // A height outside 1 … 32760 twips changes nothing.
    void SetFontHeight(std::int32_t nTwips);
    // The selection's face (empty when it mixes faces) and height in twips (-1 when it mixes
    // heights, 0 when it is unknown: text sized in pixels).
    void GetSelectionFont(QString& strFaceName, std::int32_t& nTwips) const;

    void OnCharBold();
    void OnCharItalic();
    void OnCharUnderline();
    void OnParaLeft();
    void OnParaCenter();
    void OnParaRight();

protected:
    // Hides the main window's result bar while the preview runs.
    void OnFilePrintPreview() override;

private:
    void OnCharEffect(std::uint32_t dwBit);
    // The cursor moved: text typed next must not claim the candidates of the character before
    // it, and the document decides again which candidates the result bar shows.
    void OnCursorMoved();
    // The candidates that the character at nPos remembers; false when it remembers none.
    bool GetRememberedAt(int nPos, CRememberedCandidates& candidates) const;
    // The format of the character at nPos; false when there is none.
    bool GetFormatAt(int nPos, QTextCharFormat& format) const;
    // Text typed at the caret gets the format of the character before it: without that
    // character's candidates.
    void ForgetTypingCandidates();

    // Set while the pane itself inserts or replaces recognized text: those cursor moves are
    // not the user's.
    bool m_bInsertingRecognized = false;
    QMetaObject::Connection m_cursorConnection;
    QMetaObject::Connection m_selectionConnection;
};
