#include "imageview/imageview.h"

#include "document/glyradoc.h"
#include "document/glyraservices.h"
#include "engine/ocrengine.h"
#include "framework/cmdtarget.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "framework/winapp.h"
#include "image/dib_qt.h"
#include "imageview/recognize.h"
#include "imageview/resultdisplay.h"
#include "resources/resource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kSquareSizeKey = QStringLiteral("SquareSize");
const QString kCharSetKey = QStringLiteral("CharSet");
constexpr std::int32_t kDefaultSquareSize = 32;
constexpr std::uint16_t kDefaultCharSet = 1;
constexpr int kResultSlots = IDC_RESULT_LAST - IDC_RESULT_FIRST + 1;

// The outline's dash pattern along its perimeter, in pixels.
constexpr int kDashOn = 6;
constexpr int kDashPeriod = 9;

// Calls fn(rect) for each dash of the outline with corner (x, y) and side nSide: columns x and
// x + nSide, rows y and y + nSide, every pixel in exactly one rectangle so that inverting
// them all inverts each outline pixel once.
template <typename Fn>
void ForEachDash(int x, int y, int nSide, Fn fn)
{
    if (nSide < 1)
        return;
    // The four sides in drawing order, each from its start up to but not including its end.
    const struct
    {
        int x0, y0, dx, dy;
    } sides[] = {{x, y, 1, 0}, {x + nSide, y, 0, 1}, {x + nSide, y + nSide, -1, 0}, {x, y + nSide, 0, -1}};
    int nPerimeter = 0;
    for (const auto& side : sides)
    {
        for (int k = 0; k < nSide;)
        {
            const int nPhase = (nPerimeter + k) % kDashPeriod;
            const int nRun = std::min(nSide - k, nPhase < kDashOn ? kDashOn - nPhase : kDashPeriod - nPhase);
            if (nPhase < kDashOn)
            {
                const int xa = side.x0 + side.dx * k;
                const int ya = side.y0 + side.dy * k;
                const int xb = side.x0 + side.dx * (k + nRun - 1);
                const int yb = side.y0 + side.dy * (k + nRun - 1);
                fn(QRect(QPoint(std::min(xa, xb), std::min(ya, yb)), QPoint(std::max(xa, xb), std::max(ya, yb))));
            }
            k += nRun;
        }
        nPerimeter += nSide;
    }
}

} // namespace

CImageView::CImageView(QWidget* pParent)
    : CScrollView(pParent), m_hCursor(Qt::BlankCursor), m_penSquare(Qt::black, 0, Qt::DashLine),
      m_nSquareSize(GetProfileInt(kSettings, kSquareSizeKey, kDefaultSquareSize)),
      m_wCharSet(static_cast<std::uint16_t>(GetProfileInt(kSettings, kCharSetKey, kDefaultCharSet)))
{
    // A side below 1 shows no square and can recognize nothing, and mask 0 ranks no
    // prototype: a profile holding either would leave the pane silently useless.
    if (m_nSquareSize < 1)
        m_nSquareSize = kDefaultSquareSize;
    if (m_wCharSet == 0)
        m_wCharSet = kDefaultCharSet;

    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(m_hCursor);
    // Every paint draws the image opaquely where it lies; the rest shows the pane's background.
    viewport()->setAutoFillBackground(true);

    // Dragging or clicking a scroll bar moves the view under the pointer as the keys do.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowPointer(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowPointer(); });

    MapCommand(ID_CHARSET_SIMPLIFIED, [this] { OnCharsetSimplified(); });
    MapUpdate(ID_CHARSET_SIMPLIFIED, [this](CCmdUI& cmdUI) { OnUpdateCharsetSimplified(cmdUI); });
    MapCommand(ID_CHARSET_TRADITIONAL, [this] { OnCharsetTraditional(); });
    MapUpdate(ID_CHARSET_TRADITIONAL, [this](CCmdUI& cmdUI) { OnUpdateCharsetTraditional(cmdUI); });
}

CImageView::~CImageView()
{
    WriteProfileInt(kSettings, kSquareSizeKey, m_nSquareSize);
    WriteProfileInt(kSettings, kCharSetKey, static_cast<int>(m_wCharSet));
}

CGlyraDoc* CImageView::GetGlyraDoc() const
{
    return dynamic_cast<CGlyraDoc*>(GetDocument());
}

void CImageView::OnInitialUpdate()
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    m_imagePage = pDoc != nullptr ? DibToQImage(pDoc->m_dib) : QImage();
    CScrollView::OnInitialUpdate();
    viewport()->update();
    // The image's size even when it cannot be drawn: the square still moves over all of it.
    const DibSize size = pDoc != nullptr ? pDoc->m_dib.GetImageSize() : DibSize{0, 0};
    // A new image does not move the square, even when the position must come back into range.
    m_bSettingSizes = true;
    SetScrollSizes(QSize(size.cx, size.cy));
    m_bSettingSizes = false;
}

void CImageView::OnUpdate(CView*, long lHint)
{
    if (lHint == HINT_NEW_IMAGE)
        OnInitialUpdate();
    else
        viewport()->update();
}

unsigned CImageView::OnHelpHitTest(const QPoint&) const
{
    return HID_IMAGE_PANE;
}

void CImageView::OnDraw(QPainter& painter, const QRegion& regionLogical)
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    // A failed read empties the document's image without telling the views: show nothing
    // rather than a page that can no longer be recognized.
    if (pDoc == nullptr || !pDoc->m_dib.HasHeader())
        m_imagePage = QImage();
    if (!m_imagePage.isNull())
    {
        for (const QRect& rect : regionLogical)
        {
            const QRect part = rect & m_imagePage.rect();
            if (!part.isEmpty())
                painter.drawImage(part.topLeft(), m_imagePage, part);
        }
    }
    DrawSquare(painter);
}

void CImageView::DrawSquare(QPainter& painter) const
{
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::NoPen);
    ForEachDash(m_ptSquare.x(), m_ptSquare.y(), m_nSquareSize,
                [&](const QRect& rect) { painter.fillRect(rect, m_penSquare.color()); });
    painter.restore();
}

void CImageView::InvalidateSquare()
{
    if (m_nSquareSize < 1)
        return;
    // Only the four sides: the inside of the square shows the image unchanged.
    const QPoint pt = LogicalToClient(m_ptSquare);
    const int s = m_nSquareSize;
    QRegion region(pt.x(), pt.y(), s + 1, 1);
    region += QRect(pt.x(), pt.y() + s, s + 1, 1);
    region += QRect(pt.x(), pt.y(), 1, s + 1);
    region += QRect(pt.x() + s, pt.y(), 1, s + 1);
    viewport()->update(region);
}

void CImageView::OnMouseMove(QPoint ptClient)
{
    const QPoint ptLogical = ClientToLogical(ptClient);
    if (ptLogical == m_ptSquare)
        return;
    InvalidateSquare();
    m_ptSquare = ptLogical;
    InvalidateSquare();
}

void CImageView::FollowPointer()
{
    if (m_bSettingSizes)
        return;
    OnMouseMove(viewport()->mapFromGlobal(QCursor::pos()));
}

void CImageView::OnHScroll(int nSBCode)
{
    CScrollView::OnHScroll(nSBCode);
    FollowPointer();
}

void CImageView::OnVScroll(int nSBCode)
{
    CScrollView::OnVScroll(nSBCode);
    FollowPointer();
}

void CImageView::ResizeSquare(std::int32_t nStep)
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    if (pDoc == nullptr)
        return;
    const DibSize size = pDoc->m_dib.GetImageSize();
    const std::int32_t nLimit = std::max(size.cx, size.cy);
    if (nLimit == 0)
        return;
    InvalidateSquare();
    // In 64 bits: a side near the int range plus a step must not wrap.
    std::int64_t nSide = static_cast<std::int64_t>(m_nSquareSize) + nStep;
    if (nSide < 1)
        nSide = 1;
    if (nSide > nLimit)
        nSide = nLimit;
    m_nSquareSize = static_cast<std::int32_t>(nSide);
    InvalidateSquare();
}

void CImageView::InsertCandidate(int nIndex)
{
    if (CGlyraDoc* pDoc = GetGlyraDoc())
        pDoc->InsertCandidate(nIndex);
}

void CImageView::OnLButtonDown()
{
    CGlyraDoc* pDoc = GetGlyraDoc();
    IGlyraServices* pServices = GetGlyraServices();
    if (pDoc == nullptr || pServices == nullptr)
        return;
    COcrEngine& engine = pServices->GetEngine();
    SquareRanking ranking;
    switch (RecognizeSquare(engine, pDoc->m_dib, pDoc->m_greyLevels, m_ptSquare.x(), m_ptSquare.y(), m_nSquareSize,
                            m_wCharSet, m_raster, ranking))
    {
    case RecognizeOutcome::Ready: break;
    case RecognizeOutcome::Compressed:
        AfxMessageBox(QString::fromUtf8(CaptureMessage(CaptureOutcome::Compressed)), MB_ICONHAND);
        return;
    case RecognizeOutcome::UnsupportedDepth:
        AfxMessageBox(QString::fromUtf8(CaptureMessage(CaptureOutcome::UnsupportedDepth)), MB_ICONHAND);
        return;
    default: return; // no image, an empty rectangle or no ink: the results stay
    }
    auto* pDisplay = dynamic_cast<IResultDisplay*>(AfxGetMainWnd());
    if (pDisplay == nullptr)
        return;
    // Only the slots of this ranking are shown: the array may be shorter than the ten controls
    // (a small model), and the slots after a short ranking hold an earlier ranking's entries.
    const int nShown = std::min({ranking.nCount, engine.GetPrototypeCount(), kResultSlots});
    for (int i = 0; i < kResultSlots; ++i)
    {
        if (i < nShown)
        {
            pDisplay->SetResultCode(i, ranking.pCandidates[i].code);
            pDisplay->SetResultTip(i, ranking.pCandidates[i].distance);
        }
        else
        {
            pDisplay->SetResultCode(i, 0);
            pDisplay->ClearResultTip(i);
        }
    }
}

void CImageView::OnCharsetSimplified()
{
    m_wCharSet = 1;
}

void CImageView::OnCharsetTraditional()
{
    m_wCharSet = 2;
}

void CImageView::OnUpdateCharsetSimplified(CCmdUI& cmdUI) const
{
    cmdUI.SetRadio((m_wCharSet & 1) != 0);
}

void CImageView::OnUpdateCharsetTraditional(CCmdUI& cmdUI) const
{
    cmdUI.SetRadio((m_wCharSet & 2) != 0);
}

void CImageView::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    const bool bKeypad = (pEvent->modifiers() & Qt::KeypadModifier) != 0;
    const bool bControl = (pEvent->modifiers() & Qt::ControlModifier) != 0;
    if (nKey >= Qt::Key_0 && nKey <= Qt::Key_9)
    {
        InsertCandidate(nKey - Qt::Key_0); // both rows of digits
        return;
    }
    switch (nKey)
    {
    case Qt::Key_Space: InsertCandidate(0); return;
    case Qt::Key_PageUp: OnVScroll(SB_PAGEUP); return;
    case Qt::Key_PageDown: OnVScroll(SB_PAGEDOWN); return;
    case Qt::Key_End: OnVScroll(SB_BOTTOM); return;
    case Qt::Key_Home: OnVScroll(SB_TOP); return;
    case Qt::Key_Left: OnHScroll(SB_LINELEFT); return;
    case Qt::Key_Up: OnVScroll(SB_LINEUP); return;
    case Qt::Key_Right: OnHScroll(SB_LINERIGHT); return;
    case Qt::Key_Down: OnVScroll(SB_LINEDOWN); return;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // The + and - of the main keyboard are other keys and stay unhandled.
        if (bKeypad)
        {
            const std::int32_t nStep = bControl ? 10 : 1;
            ResizeSquare(nKey == Qt::Key_Plus ? nStep : -nStep);
            return;
        }
        break;
    default: break;
    }
    CScrollView::keyPressEvent(pEvent);
}

void CImageView::mouseMoveEvent(QMouseEvent* pEvent)
{
    OnMouseMove(pEvent->position().toPoint());
    CScrollView::mouseMoveEvent(pEvent);
}

void CImageView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        // A press can come without a move before it (a window just raised): the square is
        // put where the press is, which is where the last move left it otherwise.
        OnMouseMove(pEvent->position().toPoint());
        OnLButtonDown();
    }
    CScrollView::mousePressEvent(pEvent);
}

void CImageView::wheelEvent(QWheelEvent* pEvent)
{
    // One message, one page, whatever the delta and the keys held.
    const int nDelta = pEvent->angleDelta().y();
    if (nDelta > 0)
        OnVScroll(SB_PAGEUP);
    else if (nDelta < 0)
        OnVScroll(SB_PAGEDOWN);
    pEvent->accept();
}
