// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/glyraview.h"

#include "document/glyradoc.h"
#include "framework/frame.h"
#include "framework/profile.h"
#include "framework/winapp.h"
#include "resources/resource.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QString g_strFaceName;

namespace {
const QString kFontSection = QStringLiteral("Font");
const QString kSettings = QStringLiteral("Settings");
const QString kKeepLineBreaksKey = QStringLiteral("KeepLineBreaks");

// Letters, digits and punctuation of alphabets, which words separate with spaces; Chinese,
// Japanese and Korean characters and their full-width forms need none.
bool IsNarrow(std::uint16_t wCode)
{
    return wCode != 0 && wCode < 0x2E80;
}

// What joins two printed lines of one paragraph: a space between words of an alphabet, nothing
// between Chinese characters or after a hyphen that ends a line.
QString LineJoin(std::uint16_t wBefore, std::uint16_t wAfter)
{
    if (IsNarrow(wBefore) && IsNarrow(wAfter) && wBefore != u'-')
        return QStringLiteral(" ");
    return QString();
}
} // namespace

CGlyraView::CGlyraView(QWidget* pParent) : CRichEditView(pParent)
{
    MapCommand(ID_CHAR_BOLD, [this] { OnCharBold(); });
    MapUpdate(ID_CHAR_BOLD, [this](CCmdUI& cmdUI) { OnUpdateCharEffect(cmdUI, CFM_BOLD, CFE_BOLD); });
    MapCommand(ID_CHAR_ITALIC, [this] { OnCharItalic(); });
    MapUpdate(ID_CHAR_ITALIC, [this](CCmdUI& cmdUI) { OnUpdateCharEffect(cmdUI, CFM_ITALIC, CFE_ITALIC); });
    MapCommand(ID_CHAR_UNDERLINE, [this] { OnCharUnderline(); });
    MapUpdate(ID_CHAR_UNDERLINE, [this](CCmdUI& cmdUI) { OnUpdateCharEffect(cmdUI, CFM_UNDERLINE, CFE_UNDERLINE); });
    MapCommand(ID_PARA_CENTER, [this] { OnParaCenter(); });
    MapUpdate(ID_PARA_CENTER, [this](CCmdUI& cmdUI) { OnUpdateParaAlign(cmdUI, PFA_CENTER); });
    MapCommand(ID_PARA_LEFT, [this] { OnParaLeft(); });
    MapUpdate(ID_PARA_LEFT, [this](CCmdUI& cmdUI) { OnUpdateParaAlign(cmdUI, PFA_LEFT); });
    MapCommand(ID_PARA_RIGHT, [this] { OnParaRight(); });
    MapUpdate(ID_PARA_RIGHT, [this](CCmdUI& cmdUI) { OnUpdateParaAlign(cmdUI, PFA_RIGHT); });
    // A selection can change while the caret stays put, so both signals are watched. A move that
    // fires both runs the handler twice with the same outcome.
    m_cursorConnection = connect(this, &QTextEdit::cursorPositionChanged, this, [this] { OnCursorMoved(); });
    m_selectionConnection = connect(this, &QTextEdit::selectionChanged, this, [this] { OnCursorMoved(); });
}

CGlyraView::~CGlyraView()
{
    // The base lets go of the text after this object is gone: its cursor moves must not
    // reach it any more.
    disconnect(m_cursorConnection);
    disconnect(m_selectionConnection);
}

CGlyraDoc* CGlyraView::GetGlyraDoc() const
{
    // Null without a document or with one of another class, so callers test the result.
    return dynamic_cast<CGlyraDoc*>(GetDocument());
}

void CGlyraView::OnInitialUpdate()
{
    CRichEditView::OnInitialUpdate();
    CCharFormat cf;
    cf.dwMask = CFM_EFFECTS | CFM_FACE | CFM_SIZE;
    cf.dwEffects = static_cast<std::uint32_t>(GetProfileInt(kFontSection, QStringLiteral("Effects"), 0));
    // Heights are in twips, 20 to the point: the default of 480 is 24 points.
    cf.yHeight = GetProfileInt(kFontSection, QStringLiteral("Height"), 480);
    // The face field holds 31 characters; a longer stored name is cut there.
    cf.strFaceName =
        GetProfileString(kFontSection, QStringLiteral("FaceName"), QStringLiteral("MS Song")).left(kMaxFaceName);
    SetCharFormat(cf);
    g_strFaceName = cf.strFaceName;
    // New or newly read text remembers no candidates: the result bar must not go on showing
    // those of the text before.
    if (CGlyraDoc* pDoc = GetGlyraDoc())
        pDoc->OnTextCursorMoved();
}

unsigned CGlyraView::OnHelpHitTest(const QPoint&) const
{
    return HID_TEXT_PANE;
}

void CGlyraView::InsertChar(std::uint16_t wCode)
{
    // The same call typing makes, so the character gets the format typed text gets; a
    // character chosen from a click's ranking remembers nothing.
    QTextCursor cursor = textCursor();
    if (cursor.selectionEnd() - cursor.selectionStart() == 1 &&
        document()->characterAt(cursor.selectionStart()).unicode() == wCode)
    {
        // The selected character replaced by itself: the caret goes after it, nothing changes.
        cursor.setPosition(cursor.selectionEnd());
        setTextCursor(cursor);
        return;
    }
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(kRememberedCandidatesProperty);
    m_bInsertingRecognized = true;
    cursor.insertText(QString(QChar(wCode)), format);
    setTextCursor(cursor);
    m_bInsertingRecognized = false;
    ForgetTypingCandidates();
    document()->setModified(true);
}

void CGlyraView::InsertRecognizedText(const std::vector<CRecognizedChar>& chars)
{
    if (chars.empty())
        return;
    QTextCursor cursor = textCursor();
    QTextCharFormat plain = cursor.charFormat();
    plain.clearProperty(QTextFormat::ObjectType);
    plain.clearProperty(kRememberedCandidatesProperty);
    const bool bKeepLineBreaks = KeepsLineBreaks();
    m_bInsertingRecognized = true;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        const CRecognizedChar& ch = chars[i];
        QTextCharFormat format = plain;
        SetRememberedCandidates(format, ch.wCode, ch.candidates);
        cursor.insertText(QString(QChar(ch.wCode)), format);
        if (ch.afterBreak == CRecognizedChar::Break::Space)
            cursor.insertText(QStringLiteral(" "), plain);
        else if (ch.afterBreak == CRecognizedChar::Break::Line && bKeepLineBreaks)
            cursor.insertText(QString(QChar(QChar::LineSeparator)), plain);
        else if (ch.afterBreak == CRecognizedChar::Break::Line && i + 1 < chars.size())
        {
            // The lines of a paragraph wrap where the printed page did: joined, they wrap
            // where the pane and the printer do.
            const QString strJoin = LineJoin(ch.wCode, chars[i + 1].wCode);
            if (!strJoin.isEmpty())
                cursor.insertText(strJoin, plain);
        }
        else if (ch.afterBreak == CRecognizedChar::Break::Paragraph)
            cursor.insertBlock(cursor.blockFormat(), plain);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    m_bInsertingRecognized = false;
    ForgetTypingCandidates();
    document()->setModified(true);
}

bool CGlyraView::KeepsLineBreaks()
{
    return GetProfileInt(kSettings, kKeepLineBreaksKey, 0) != 0;
}

void CGlyraView::SetKeepLineBreaks(bool bKeep)
{
    WriteProfileInt(kSettings, kKeepLineBreaksKey, bKeep ? 1 : 0);
}

bool CGlyraView::GetFormatAt(int nPos, QTextCharFormat& format) const
{
    // characterCount includes the closing separator: for "abc" it is 4, so positions 0 to 2 pass
    // and 3 does not.
    const QTextDocument* pText = document();
    // The last position is the end of the text, no character.
    if (pText == nullptr || nPos < 0 || nPos >= pText->characterCount() - 1)
        return false;
    const QTextBlock block = pText->findBlock(nPos);
    for (auto it = block.begin(); !it.atEnd(); ++it)
    {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.contains(nPos))
        {
            format = fragment.charFormat();
            return true;
        }
    }
    return false; // the block's own separator
}

bool CGlyraView::GetRememberedAt(int nPos, CRememberedCandidates& candidates) const
{
    QTextCharFormat format;
    if (!GetFormatAt(nPos, format))
        return false;
    return GetRememberedCandidates(format, document()->characterAt(nPos).unicode(), candidates);
}

bool CGlyraView::FindRememberedChar(int& nPos, CRememberedCandidates& candidates) const
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
    {
        // Written before the test, so nPos counts only when the result is true. A selection of two
        // or more characters never matches, even if each remembers candidates.
        nPos = cursor.selectionStart();
        return cursor.selectionEnd() - nPos == 1 && GetRememberedAt(nPos, candidates);
    }
    const int nCaret = cursor.position();
    // With the caret at 5, position 5 is tried, then 4. At the start of the text the second try is
    // -1, which GetFormatAt rejects.
    for (int nAt : {nCaret, nCaret - 1})
    {
        if (GetRememberedAt(nAt, candidates))
        {
            nPos = nAt;
            return true;
        }
    }
    return false;
}

bool CGlyraView::ReplaceRememberedChar(int nPos, int nIndex)
{
    CRememberedCandidates candidates;
    QTextCharFormat format;
    if (!GetRememberedAt(nPos, candidates) || nIndex < 0 || nIndex >= candidates.nCount || !GetFormatAt(nPos, format))
        return false;
    const std::uint16_t wCode = candidates.codes[static_cast<std::size_t>(nIndex)];
    if (wCode == 0)
        return false;
    // A character replaced by itself: no step of undo, and the document stays as it was.
    if (document()->characterAt(nPos).unicode() == wCode)
        return true;
    SetRememberedCandidates(format, wCode, candidates);
    QTextCursor view = textCursor();
    const int nAnchor = view.anchor();
    const int nPosition = view.position();
    m_bInsertingRecognized = true;
    QTextCursor cursor(document());
    cursor.setPosition(nPos);
    cursor.setPosition(nPos + 1, QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(QString(QChar(wCode)), format);
    cursor.endEditBlock();
    // One character for one: the caret or the selection stays on the same place.
    view.setPosition(nAnchor);
    view.setPosition(nPosition, QTextCursor::KeepAnchor);
    setTextCursor(view);
    m_bInsertingRecognized = false;
    ForgetTypingCandidates();
    document()->setModified(true);
    return true;
}

void CGlyraView::ForgetTypingCandidates()
{
    if (textCursor().hasSelection())
        return; // the format given with a selection would change the selection itself
    QTextCharFormat format = currentCharFormat();
    if (!format.hasProperty(kRememberedCandidatesProperty))
        return;
    // Only the format for text typed next changes; the character before the caret keeps its
    // candidates.
    format.clearProperty(kRememberedCandidatesProperty);
    setCurrentCharFormat(format);
}

void CGlyraView::OnCursorMoved()
{
    // The pane's own edits call ForgetTypingCandidates themselves when they are done.
    if (m_bInsertingRecognized)
        return;
    ForgetTypingCandidates();
    if (CGlyraDoc* pDoc = GetGlyraDoc())
        pDoc->OnTextCursorMoved();
}

void CGlyraView::SetFaceName(const QString& strFaceName)
{
    // Cut before use, so the text, the profile and g_strFaceName all get the same name.
    const QString strFace = strFaceName.left(kMaxFaceName);
    if (strFace.isEmpty())
        return;
    CCharFormat cf;
    cf.dwMask = CFM_FACE;
    cf.strFaceName = strFace;
    SetCharFormat(cf);
    WriteProfileString(kFontSection, QStringLiteral("FaceName"), strFace);
    g_strFaceName = strFace;
}

void CGlyraView::SetFontHeight(std::int32_t nTwips)
{
    // A height out of range is refused, not moved to the nearest limit.
    if (nTwips < kMinHeightTwips || nTwips > kMaxHeightTwips)
        return;
    CCharFormat cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = nTwips;
    SetCharFormat(cf);
    // OnInitialUpdate reads this value back, so the chosen height also becomes the default for the
    // next new or opened text.
    WriteProfileInt(kFontSection, QStringLiteral("Height"), nTwips);
}

void CGlyraView::GetSelectionFont(QString& strFaceName, std::int32_t& nTwips) const
{
    const CCharFormat cf = GetCharFormatSelection();
    // A mask bit that is missing from the result means the selection has no single value for that
    // field.
    strFaceName = (cf.dwMask & CFM_FACE) ? cf.strFaceName.left(kMaxFaceName) : QString();
    nTwips = (cf.dwMask & CFM_SIZE) ? cf.yHeight : -1;
}

// dwBit serves as both mask and effect bit, so it must be one whose CFM_ and CFE_ values are
// equal, as they are for bold, italic and underline.
void CGlyraView::OnCharEffect(std::uint32_t dwBit)
{
    CCharFormat cf = GetCharFormatSelection();
    // Only a selection that wholly has the effect loses it; a mixed one gains it everywhere.
    cf.dwEffects = ((cf.dwMask & dwBit) && (cf.dwEffects & dwBit)) ? 0 : dwBit;
    // Narrowed only after the test above has read the mask. With just this bit set, bold on an
    // italic selection leaves the italics, face and size alone.
    cf.dwMask = dwBit;
    SetCharFormat(cf);
}

void CGlyraView::OnCharBold()
{
    OnCharEffect(CFM_BOLD);
}

void CGlyraView::OnCharItalic()
{
    OnCharEffect(CFM_ITALIC);
}

void CGlyraView::OnCharUnderline()
{
    OnCharEffect(CFM_UNDERLINE);
}

void CGlyraView::OnParaLeft()
{
    OnParaAlign(PFA_LEFT);
}

void CGlyraView::OnParaCenter()
{
    OnParaAlign(PFA_CENTER);
}

void CGlyraView::OnParaRight()
{
    OnParaAlign(PFA_RIGHT);
}

void CGlyraView::OnFilePrintPreview()
{
    CFrameWnd* pFrame = qobject_cast<CFrameWnd*>(window());
    // A pane whose top-level window is no frame falls back to the main window, which may be null
    // as well; then no bar is hidden.
    if (pFrame == nullptr)
        pFrame = AfxGetMainWnd();
    QWidget* pResultBar = pFrame != nullptr ? pFrame->GetControlBar(IDD_RESULT_BAR) : nullptr;
    if (pResultBar != nullptr)
        pResultBar->hide();
    CRichEditView::OnFilePrintPreview();
    if (pResultBar != nullptr)
        pResultBar->show();
}
