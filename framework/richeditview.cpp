// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/richeditview.h"

#include "framework/messagebox.h"
#include "framework/printing.h"
#include "framework/richeditdoc.h"
#include "framework/stdids.h"
#include "framework/winapp.h"

#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <memory>

namespace {

// Rich text has no protected text; the bit is kept as a property of our own.
constexpr int kProtectedProperty = QTextFormat::UserProperty + 1;

struct CResolved
{
    std::uint32_t dwEffects = 0;
    std::int32_t yHeight = 0;
    QString strFace;
};

CResolved Resolve(const QTextCharFormat& format, const QFont& defaultFont)
{
    CResolved r;
    const int nWeight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : defaultFont.weight();
    if (nWeight >= QFont::DemiBold)
        r.dwEffects |= CFE_BOLD;
    if (format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic())
        r.dwEffects |= CFE_ITALIC;
    const bool bUnderline =
        format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline)
            ? format.fontUnderline()
            : defaultFont.underline();
    if (bUnderline)
        r.dwEffects |= CFE_UNDERLINE;
    if (format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : defaultFont.strikeOut())
        r.dwEffects |= CFE_STRIKEOUT;
    if (format.boolProperty(kProtectedProperty))
        r.dwEffects |= CFE_PROTECTED;
    // A font sized in pixels (text pasted from a web page, say) has no point size: its height
    // is unknown, reported as 0. A point size set over it is the one shown.
    const double dPoints = format.hasProperty(QTextFormat::FontPointSize)   ? format.fontPointSize()
                           : format.hasProperty(QTextFormat::FontPixelSize) ? 0.0
                                                                            : defaultFont.pointSizeF();
    r.yHeight = dPoints > 0 ? static_cast<std::int32_t>(qRound(dPoints * 20.0)) : 0;
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    r.strFace = families.isEmpty() ? defaultFont.family() : families.first();
    return r;
}

int AlignmentOf(const QTextBlockFormat& format)
{
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        return PFA_CENTER;
    if (align & Qt::AlignJustify)
        return PFA_JUSTIFY;
    if (align & (Qt::AlignRight | Qt::AlignTrailing))
        return PFA_RIGHT;
    return PFA_LEFT;
}

} // namespace

CRichEditView::CRichEditView(QWidget* pParent) : QTextEdit(pParent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);

    MapCommand(ID_EDIT_UNDO, [this] { undo(); });
    MapUpdate(ID_EDIT_UNDO, [this](CCmdUI& cmdUI) { cmdUI.Enable(document()->isUndoAvailable()); });
    MapCommand(ID_EDIT_REDO, [this] { redo(); });
    MapUpdate(ID_EDIT_REDO, [this](CCmdUI& cmdUI) { cmdUI.Enable(document()->isRedoAvailable()); });
    MapCommand(ID_EDIT_CUT, [this] { cut(); });
    MapUpdate(ID_EDIT_CUT, [this](CCmdUI& cmdUI) { cmdUI.Enable(textCursor().hasSelection() && !isReadOnly()); });
    MapCommand(ID_EDIT_COPY, [this] { copy(); });
    MapUpdate(ID_EDIT_COPY, [this](CCmdUI& cmdUI) { cmdUI.Enable(textCursor().hasSelection()); });
    MapCommand(ID_EDIT_PASTE, [this] { paste(); });
    MapUpdate(ID_EDIT_PASTE, [this](CCmdUI& cmdUI) { cmdUI.Enable(canPaste()); });
    MapCommand(ID_EDIT_SELECT_ALL, [this] { selectAll(); });
    MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(false); });
    MapCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(true); });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CRichEditView::~CRichEditView() = default;

CRichEditDoc* CRichEditView::GetRichEditDoc() const
{
    return dynamic_cast<CRichEditDoc*>(GetDocument());
}

void CRichEditView::AttachTextDocument()
{
    if (CRichEditDoc* pDoc = GetRichEditDoc(); pDoc != nullptr && document() != pDoc->GetTextDocument())
        setDocument(pDoc->GetTextDocument());
}

void CRichEditView::DetachTextDocument()
{
    setDocument(new QTextDocument(this));
}

void CRichEditView::OnInitialUpdate()
{
    AttachTextDocument();
    CView::OnInitialUpdate();
}

bool CRichEditView::IsProtected(const QTextCharFormat& format) const
{
    return format.boolProperty(kProtectedProperty);
}

CCharFormat CRichEditView::GetCharFormatSelection() const
{
    const QFont defaultFont = document()->defaultFont();
    const QTextCursor cursor = textCursor();
    CCharFormat cf;
    cf.dwMask = CFM_EFFECTS | CFM_FACE | CFM_SIZE;
    if (!cursor.hasSelection())
    {
        const CResolved r = Resolve(currentCharFormat(), defaultFont);
        cf.dwEffects = r.dwEffects;
        cf.yHeight = r.yHeight;
        cf.strFaceName = r.strFace.left(kMaxFaceName);
        return cf;
    }
    const int nStart = cursor.selectionStart();
    const int nEnd = cursor.selectionEnd();
    bool bFirst = true;
    CResolved first;
    for (QTextBlock block = document()->findBlock(nStart); block.isValid() && block.position() < nEnd;
         block = block.next())
    {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.position() >= nEnd || fragment.position() + fragment.length() <= nStart)
                continue;
            const CResolved r = Resolve(fragment.charFormat(), defaultFont);
            if (bFirst)
            {
                first = r;
                bFirst = false;
                continue;
            }
            // A bit of the mask stays only while every fragment agrees on it.
            cf.dwMask &= ~(CFM_EFFECTS & (r.dwEffects ^ first.dwEffects));
            if (r.yHeight != first.yHeight)
                cf.dwMask &= ~CFM_SIZE;
            if (r.strFace != first.strFace)
                cf.dwMask &= ~CFM_FACE;
        }
    }
    if (bFirst) // only paragraph breaks selected: the format at the start
        first = Resolve(cursor.charFormat(), defaultFont);
    cf.dwEffects = first.dwEffects & cf.dwMask & CFM_EFFECTS;
    cf.yHeight = (cf.dwMask & CFM_SIZE) ? first.yHeight : 0;
    cf.strFaceName = (cf.dwMask & CFM_FACE) ? first.strFace.left(kMaxFaceName) : QString();
    return cf;
}

void CRichEditView::SetCharFormat(const CCharFormat& cf)
{
    QTextCharFormat format;
    if (cf.dwMask & CFM_BOLD)
        format.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC)
        format.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (cf.dwMask & CFM_UNDERLINE)
        format.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (cf.dwMask & CFM_STRIKEOUT)
        format.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    if (cf.dwMask & CFM_PROTECTED)
        format.setProperty(kProtectedProperty, (cf.dwEffects & CFE_PROTECTED) != 0);
    if ((cf.dwMask & CFM_FACE) && !cf.strFaceName.isEmpty())
        format.setFontFamilies({cf.strFaceName.left(kMaxFaceName)});
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight >= kMinHeightTwips && cf.yHeight <= kMaxHeightTwips)
        format.setFontPointSize(cf.yHeight / 20.0);
    if (format.properties().isEmpty())
        return;

    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
    {
        cursor.mergeCharFormat(format);
        return;
    }
    // The format of text typed at the caret. In an empty paragraph the paragraph mark keeps it
    // too, so that a click at the same place does not lose it; that alone is no change of
    // the text.
    mergeCurrentCharFormat(format);
    if (cursor.block().length() == 1)
    {
        QTextDocument* pText = document();
        const bool bModified = pText->isModified();
        if (!pText->isUndoRedoEnabled() || pText->availableUndoSteps() == 0)
        {
            // Nothing to undo yet (a new document): the mark's format adds no step either.
            // Switching undo off clears the history, so this is only done while there is none.
            const bool bUndo = pText->isUndoRedoEnabled();
            pText->setUndoRedoEnabled(false);
            cursor.mergeBlockCharFormat(format);
            pText->setUndoRedoEnabled(bUndo);
        }
        else
        {
            // Part of the last step, so that the history stays and no empty step appears.
            cursor.joinPreviousEditBlock();
            cursor.mergeBlockCharFormat(format);
            cursor.endEditBlock();
        }
        pText->setModified(bModified);
    }
}

void CRichEditView::keyPressEvent(QKeyEvent* pEvent)
{
    QTextCursor cursor = textCursor();
    // The edit control gives a paragraph begun in an empty one no format at all, so that
    // text typed there would appear in the toolkit's font: begin it here, in one step of
    // the history, with the format typed text has at the caret.
    if (pEvent == QKeySequence::InsertParagraphSeparator && !isReadOnly() && !cursor.hasSelection() &&
        cursor.block().length() == 1 && !cursor.currentList())
    {
        const QTextCharFormat typed = currentCharFormat();
        cursor.insertBlock(cursor.blockFormat(), typed);
        setTextCursor(cursor);
        setCurrentCharFormat(typed);
        ensureCursorVisible();
        pEvent->accept();
        return;
    }
    QTextEdit::keyPressEvent(pEvent);
}

void CRichEditView::OnUpdateCharEffect(CCmdUI& cmdUI, std::uint32_t dwMask, std::uint32_t dwEffect) const
{
    const CCharFormat cf = GetCharFormatSelection();
    cmdUI.SetCheck((cf.dwMask & dwMask) ? ((cf.dwEffects & dwEffect) ? CHECK_ON : CHECK_OFF) : CHECK_INDETERMINATE);
}

CParaFormat CRichEditView::GetParaFormatSelection() const
{
    const QTextCursor cursor = textCursor();
    CParaFormat pf;
    pf.dwMask = PFM_ALIGNMENT;
    QTextBlock block = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    pf.wAlignment = AlignmentOf(block.blockFormat());
    for (; block.isValid() && block.blockNumber() <= last.blockNumber(); block = block.next())
    {
        if (AlignmentOf(block.blockFormat()) != pf.wAlignment)
            pf.dwMask &= ~PFM_ALIGNMENT;
    }
    return pf;
}

void CRichEditView::OnParaAlign(int wAlign)
{
    QTextBlockFormat format;
    switch (wAlign)
    {
    case PFA_CENTER: format.setAlignment(Qt::AlignHCenter); break;
    case PFA_RIGHT: format.setAlignment(Qt::AlignRight); break;
    case PFA_JUSTIFY: format.setAlignment(Qt::AlignJustify); break;
    default: format.setAlignment(Qt::AlignLeft); break;
    }
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(format);
}

void CRichEditView::OnUpdateParaAlign(CCmdUI& cmdUI, int wAlign) const
{
    // Alignment is meaningless without wrapping; the pane wraps to its width.
    cmdUI.Enable(lineWrapMode() != QTextEdit::NoWrap);
    const CParaFormat pf = GetParaFormatSelection();
    cmdUI.SetCheck((pf.dwMask & PFM_ALIGNMENT) ? (pf.wAlignment == wAlign ? CHECK_ON : CHECK_OFF)
                                               : CHECK_INDETERMINATE);
}

bool CRichEditView::PrintTo(QPrinter& printer) const
{
    return PrintRichText(*document(), printer);
}

QPrinter& CRichEditView::GetPrinter()
{
    if (CWinApp* pApp = AfxGetApp())
        return pApp->GetPrinter();
    static QPrinter s_printer(QPrinter::HighResolution);
    return s_printer;
}

void CRichEditView::OnFilePrint(bool bDirect)
{
    QPrinter& printer = GetPrinter();
    if (!bDirect)
    {
        QPrintDialog dialog(&printer, window());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (!PrintTo(printer))
        ReportFailedCommand();
}

void CRichEditView::OnFilePrintPreview()
{
    QPrinter& printer = GetPrinter();
    if (!printer.isValid())
    {
        ReportFailedCommand();
        return;
    }
    QPrintPreviewDialog dialog(&printer, window());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pPrinter) { PrintTo(*pPrinter); });
    CWinApp* pApp = AfxGetApp();
    auto* pPreview = dialog.findChild<QPrintPreviewWidget*>();
    if (pApp != nullptr && pPreview != nullptr && pApp->GetPreviewPages() == 2)
        pPreview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    dialog.exec();
    // The one- or two-page choice made in the preview is kept for the next one (and the
    // profile); the all-pages view has no number and changes nothing.
    if (pApp != nullptr && pPreview != nullptr)
    {
        if (pPreview->viewMode() == QPrintPreviewWidget::SinglePageView)
            pApp->SetPreviewPages(1);
        else if (pPreview->viewMode() == QPrintPreviewWidget::FacingPagesView)
            pApp->SetPreviewPages(2);
    }
}
