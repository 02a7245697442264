#include "document/glyraview.h"

#include "document/glyradoc.h"
#include "framework/frame.h"
#include "framework/profile.h"
#include "framework/winapp.h"
#include "resources/resource.h"

#include <QTextCursor>
#include <QTextDocument>

QString g_strFaceName;

namespace {
const QString kFontSection = QStringLiteral("Font");
}

CGlyraView::CGlyraView(QWidget* pParent)
    : CRichEditView(pParent)
{
    MapCommand(ID_CHAR_BOLD, [this] { OnCharBold(); });
    MapUpdate(ID_CHAR_BOLD, [this](CCmdUI& cmdUI) { OnUpdateCharEffect(cmdUI, CFM_BOLD, CFE_BOLD); });
    MapCommand(ID_CHAR_ITALIC, [this] { OnCharItalic(); });
    MapUpdate(ID_CHAR_ITALIC, [this](CCmdUI& cmdUI) { OnUpdateCharEffect(cmdUI, CFM_ITALIC, CFE_ITALIC); });
    MapCommand(ID_CHAR_UNDERLINE, [this] { OnCharUnderline(); });
    MapUpdate(ID_CHAR_UNDERLINE, [this](CCmdUI& cmdUI) {
        OnUpdateCharEffect(cmdUI, CFM_UNDERLINE, CFE_UNDERLINE);
    });
    MapCommand(ID_PARA_CENTER, [this] { OnParaCenter(); });
    MapUpdate(ID_PARA_CENTER, [this](CCmdUI& cmdUI) { OnUpdateParaAlign(cmdUI, PFA_CENTER); });
    MapCommand(ID_PARA_LEFT, [this] { OnParaLeft(); });
    MapUpdate(ID_PARA_LEFT, [this](CCmdUI& cmdUI) { OnUpdateParaAlign(cmdUI, PFA_LEFT); });
    MapCommand(ID_PARA_RIGHT, [this] { OnParaRight(); });
    MapUpdate(ID_PARA_RIGHT, [this](CCmdUI& cmdUI) { OnUpdateParaAlign(cmdUI, PFA_RIGHT); });
}

CGlyraView::~CGlyraView() = default;

CGlyraDoc* CGlyraView::GetGlyraDoc() const
{
    return dynamic_cast<CGlyraDoc*>(GetDocument());
}

void CGlyraView::OnInitialUpdate()
{
    CRichEditView::OnInitialUpdate();
    CCharFormat cf;
    cf.dwMask = CFM_EFFECTS | CFM_FACE | CFM_SIZE;
    cf.dwEffects = static_cast<std::uint32_t>(GetProfileInt(kFontSection, QStringLiteral("Effects"), 0));
    cf.yHeight = GetProfileInt(kFontSection, QStringLiteral("Height"), 480);
    // The face field holds 31 characters; a longer stored name is cut there.
    cf.strFaceName = GetProfileString(kFontSection, QStringLiteral("FaceName"), QStringLiteral("MS Song"))
                         .left(kMaxFaceName);
    SetCharFormat(cf);
    g_strFaceName = cf.strFaceName;
}

unsigned CGlyraView::OnHelpHitTest(const QPoint&) const
{
    return HID_TEXT_PANE;
}

void CGlyraView::InsertChar(std::uint16_t wCode)
{
    // The same call typing makes, so the character gets the format typed text gets.
    QTextCursor cursor = textCursor();
    cursor.insertText(QString(QChar(wCode)));
    setTextCursor(cursor);
    document()->setModified(true);
}

void CGlyraView::SetFaceName(const QString& strFaceName)
{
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
    if (nTwips < kMinHeightTwips || nTwips > kMaxHeightTwips)
        return;
    CCharFormat cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = nTwips;
    SetCharFormat(cf);
    WriteProfileInt(kFontSection, QStringLiteral("Height"), nTwips);
}

void CGlyraView::GetSelectionFont(QString& strFaceName, std::int32_t& nTwips) const
{
    const CCharFormat cf = GetCharFormatSelection();
    strFaceName = (cf.dwMask & CFM_FACE) ? cf.strFaceName.left(kMaxFaceName) : QString();
    nTwips = (cf.dwMask & CFM_SIZE) ? cf.yHeight : -1;
}

void CGlyraView::OnCharEffect(std::uint32_t dwBit)
{
    CCharFormat cf = GetCharFormatSelection();
    // Only a selection that wholly has the effect loses it; a mixed one gains it everywhere.
    cf.dwEffects = ((cf.dwMask & dwBit) && (cf.dwEffects & dwBit)) ? 0 : dwBit;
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
    if (pFrame == nullptr)
        pFrame = AfxGetMainWnd();
    QWidget* pResultBar = pFrame != nullptr ? pFrame->GetControlBar(IDD_RESULT_BAR) : nullptr;
    if (pResultBar != nullptr)
        pResultBar->hide();
    CRichEditView::OnFilePrintPreview();
    if (pResultBar != nullptr)
        pResultBar->show();
}
