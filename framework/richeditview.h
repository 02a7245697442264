// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rich-text pane: a QTextEdit over its document's rich text, the character and
// paragraph format of the selection in the terms of the rich-edit control of old (mask bits
// saying which fields the whole selection shares), the edit commands and printing.

#include "framework/document.h"

#include <QString>
#include <QTextEdit>

#include <cstdint>

class QPrinter;
class CRichEditDoc;

// Mask and effect bits of a character format.
inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFM_PROTECTED = 0x00000010;
inline constexpr std::uint32_t CFM_FACE = 0x20000000;
inline constexpr std::uint32_t CFM_SIZE = 0x80000000;
inline constexpr std::uint32_t CFE_BOLD = CFM_BOLD;
inline constexpr std::uint32_t CFE_ITALIC = CFM_ITALIC;
inline constexpr std::uint32_t CFE_UNDERLINE = CFM_UNDERLINE;
inline constexpr std::uint32_t CFE_STRIKEOUT = CFM_STRIKEOUT;
inline constexpr std::uint32_t CFE_PROTECTED = CFM_PROTECTED;
inline constexpr std::uint32_t CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED;

// Paragraph alignments and the mask bit of a paragraph format.
inline constexpr int PFA_LEFT = 1;
inline constexpr int PFA_RIGHT = 2;
inline constexpr int PFA_CENTER = 3;
inline constexpr int PFA_JUSTIFY = 4;
inline constexpr std::uint32_t PFM_ALIGNMENT = 0x00000008;

// Longest face name a format holds (a 32-character field with its terminator).
inline constexpr int kMaxFaceName = 31;
// Heights a format accepts, in twips (1/20 point).
inline constexpr std::int32_t kMinHeightTwips = 1;
inline constexpr std::int32_t kMaxHeightTwips = 32760;

// A character format: which fields are valid (dwMask), the effect bits, the height in
// twips and the face name.
struct CCharFormat
{
    std::uint32_t dwMask = 0;
    std::uint32_t dwEffects = 0;
    std::int32_t yHeight = 0;
    QString strFaceName;
};

struct CParaFormat
{
    std::uint32_t dwMask = 0;
    int wAlignment = PFA_LEFT;
};

class CRichEditView : public QTextEdit, public CView
{
    Q_OBJECT
public:
    explicit CRichEditView(QWidget* pParent = nullptr);
    ~CRichEditView() override;

    QWidget* GetWidget() override { return this; }
    CRichEditDoc* GetRichEditDoc() const;

    // Shows the document's current rich text (after it was created or replaced).
    void AttachTextDocument();
    // Lets go of the document's rich text (before it is destroyed).
    void DetachTextDocument();
    void OnInitialUpdate() override;

    // The format of the selection; with no selection, the format typed text gets at the caret.
    // A clear mask bit means the selection mixes values of that field.
    CCharFormat GetCharFormatSelection() const;
    // Applies the masked fields to the selection, or to the format of text typed at the caret
    // when nothing is selected. A face is cut to 31 characters; a height outside
    // 1 … 32760 twips is not applied.
    void SetCharFormat(const CCharFormat& cf);
    // Checked when the whole selection has the effect, unchecked when none of it has,
    // indeterminate when it is mixed.
    void OnUpdateCharEffect(CCmdUI& cmdUI, std::uint32_t dwMask, std::uint32_t dwEffect) const;

    CParaFormat GetParaFormatSelection() const;
    // Applies the alignment (PFA_…) to the paragraphs of the selection.
    void OnParaAlign(int wAlign);
    // Enabled (text wraps to the window); checked when the selected paragraphs all have the
    // alignment, indeterminate when they differ.
    void OnUpdateParaAlign(CCmdUI& cmdUI, int wAlign) const;

    // Prints the rich text on the printer (see PrintRichText). False when it could not start.
    bool PrintTo(QPrinter& printer) const;

protected:
    // A paragraph begun at the keyboard takes the format typed text had at the caret, also
    // when the paragraph it was begun from was empty.
    void keyPressEvent(QKeyEvent* pEvent) override;
    // File Print (with the print dialog) and Print Direct (without).
    virtual void OnFilePrint(bool bDirect);
    // Print Preview; "Command failed." when the printer cannot be used.
    virtual void OnFilePrintPreview();
    QPrinter& GetPrinter();

private:
    bool IsProtected(const QTextCharFormat& format) const;
};
