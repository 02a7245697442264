#pragma once
// The text pane: the document's rich text, with the default character format taken from
// the profile, the bold/italic/underline toggles, the three alignments, the insertion of
// one recognized character, and the face and size operations of the style bar.

#include "framework/richeditview.h"

#include <QString>

#include <cstdint>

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
    // the format typed text would get there, and marks the document modified.
    void InsertChar(std::uint16_t wCode);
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
};
