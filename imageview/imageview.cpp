// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageview/imageview.h"

#include "document/candidates.h"
#include "document/glyradoc.h"
#include "document/glyraservices.h"
#include "document/glyraview.h"
#include "engine/ocrengine.h"
#include "framework/cmdtarget.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "framework/winapp.h"
#include "image/dib_qt.h"
#include "imageview/digitkey.h"
#include "imageview/recognize.h"
#include "imageview/resultdisplay.h"
#include "reading/layout.h"
#include "reading/pagecontext.h"
#include "reading/pagereading.h"
#include "reading/readpage.h"
#include "resources/resource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kSquareSizeKey = QStringLiteral("SquareSize");
const QString kCharSetKey = QStringLiteral("CharSet");
constexpr std::int32_t kDefaultSquareSize = 32;
constexpr std::uint16_t kDefaultCharSet = 1;
constexpr int kResultSlots = IDC_RESULT_LAST - IDC_RESULT_FIRST + 1;
// A ranking of no candidate is no recognition: the character set in force has no prototype.
const char* const kNoCandidateMessage = QT_TRANSLATE_NOOP(
    "CImageView",
    "The recognition model holds no character of the selected character set. Choose another in the Character Set "
    "menu.");

// The selection: a light wash over the block and a line round it.
const QColor kSelectionFill(0, 120, 215, 48);
const QColor kSelectionLine(0, 90, 180);

// The capture's messages, which it keeps in English, in the window's language.
[[maybe_unused]] const char* const g_captureMessages[] = {
    QT_TRANSLATE_NOOP("Capture", "RLE or compressed Bitmap not supported !"),
    QT_TRANSLATE_NOOP("Capture", "Unsupported resolution"),
};

QString CaptureText(CaptureOutcome outcome)
{
    return QCoreApplication::translate("Capture", CaptureMessage(outcome));
}

// What a command did, in the main window's status bar.
void ShowStatus(const QString& strText)
{
    if (CFrameWnd* pFrame = AfxGetMainWnd())
        pFrame->SetMessageText(strText);
}

// Shows the wait cursor while a page is read.
class CWaitCursor
{
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// The outline's dash pattern along its perimeter, in pixels.
constexpr int kDashOn = 6;
constexpr int kDashPeriod = 9;

// Calls fn(rect) for each dash of the outline with corner (x, y) and side nSide that meets
// rcVisible: columns x and x + nSide, rows y and y + nSide, every pixel in exactly one rectangle
// so that inverting them all inverts each outline pixel once. Only the visible part of each side
// is walked, in 64 bits, so that a large square or a corner far out costs no more than the pane.
template <typename Fn>
void ForEachDash(int x, int y, int nSide, const QRect& rcVisible, Fn fn)
{
    if (nSide < 1 || rcVisible.isEmpty())
        return;
    const std::int64_t s = nSide;
    // The four sides in drawing order, each from its start up to but not including its end.
    const struct
    {
        std::int64_t x0, y0;
        int dx, dy;
    } sides[] = {{x, y, 1, 0}, {x + s, y, 0, 1}, {x + s, y + s, -1, 0}, {x, y + s, 0, -1}};
    const std::int64_t nLeft = rcVisible.left(), nRight = rcVisible.right();
    const std::int64_t nTop = rcVisible.top(), nBottom = rcVisible.bottom();
    std::int64_t nPerimeter = 0;
    for (const auto& side : sides)
    {
        // The steps k of this side whose pixel lies in rcVisible.
        std::int64_t kFirst = 0, kLast = s - 1;
        auto limit = [&](std::int64_t n0, int d, std::int64_t nLow, std::int64_t nHigh) {
            if (d == 0)
            {
                if (n0 < nLow || n0 > nHigh)
                    kLast = -1;
                return;
            }
            kFirst = std::max(kFirst, d > 0 ? nLow - n0 : n0 - nHigh);
            kLast = std::min(kLast, d > 0 ? nHigh - n0 : n0 - nLow);
        };
        limit(side.x0, side.dx, nLeft, nRight);
        limit(side.y0, side.dy, nTop, nBottom);
        for (std::int64_t k = kFirst; k <= kLast;)
        {
            const std::int64_t nPhase = (nPerimeter + k) % kDashPeriod;
            const std::int64_t nRun =
                std::min(kLast + 1 - k, nPhase < kDashOn ? kDashOn - nPhase : kDashPeriod - nPhase);
            if (nPhase < kDashOn)
            {
                const std::int64_t xa = side.x0 + side.dx * k;
                const std::int64_t ya = side.y0 + side.dy * k;
                const std::int64_t xb = side.x0 + side.dx * (k + nRun - 1);
                const std::int64_t yb = side.y0 + side.dy * (k + nRun - 1);
                // Both ends lie in rcVisible, so they are ints.
                fn(QRect(QPoint(static_cast<int>(std::min(xa, xb)), static_cast<int>(std::min(ya, yb))),
                         QPoint(static_cast<int>(std::max(xa, xb)), static_cast<int>(std::max(ya, yb)))));
            }
            k += nRun;
        }
        nPerimeter += s;
    }
}

} // namespace

CImageView::CImageView(QWidget* pParent)
    : CScrollView(pParent), m_hCursor(Qt::BlankCursor), m_penSquare(Qt::black, 0, Qt::DashLine),
      m_nSquareSize(GetProfileInt(kSettings, kSquareSizeKey, kDefaultSquareSize)),
      m_wCharSet(static_cast<std::uint16_t>(GetProfileInt(kSettings, kCharSetKey, kDefaultCharSet)))
{
    // A side below 1 shows no square and can recognize nothing, and mask 0 ranks no
    // prototype: a profile holding either would leave the pane silently useless. A side
    // larger than any image only costs drawing and wraps the outline's coordinates.
    if (m_nSquareSize < 1)
        m_nSquareSize = kDefaultSquareSize;
    else if (m_nSquareSize > kMaxSquareSize)
        m_nSquareSize = kMaxSquareSize;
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
    horizontalScrollBar()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);

    MapCommand(ID_CHARSET_SIMPLIFIED, [this] { OnCharsetSimplified(); });
    MapUpdate(ID_CHARSET_SIMPLIFIED, [this](CCmdUI& cmdUI) { OnUpdateCharsetSimplified(cmdUI); });
    MapCommand(ID_CHARSET_TRADITIONAL, [this] { OnCharsetTraditional(); });
    MapUpdate(ID_CHARSET_TRADITIONAL, [this](CCmdUI& cmdUI) { OnUpdateCharsetTraditional(cmdUI); });
    MapCommand(ID_CHARSET_BOTH, [this] { OnCharsetBoth(); });
    MapUpdate(ID_CHARSET_BOTH, [this](CCmdUI& cmdUI) { OnUpdateCharsetBoth(cmdUI); });
    MapCommand(ID_RECOGNIZE_PAGE, [this] { OnRecognizePage(); });
    MapUpdate(ID_RECOGNIZE_PAGE, [this](CCmdUI& cmdUI) { OnUpdateRecognizePage(cmdUI); });
    MapCommand(ID_RECOGNIZE_SELECTION, [this] { OnRecognizeSelection(); });
    MapUpdate(ID_RECOGNIZE_SELECTION, [this](CCmdUI& cmdUI) { OnUpdateRecognizeSelection(cmdUI); });
    MapCommand(ID_FIT_SQUARE, [this] { OnFitSquare(); });
    MapUpdate(ID_FIT_SQUARE, [this](CCmdUI& cmdUI) { OnUpdateFitSquare(cmdUI); });
    MapCommand(ID_EXPORT_PDF, [this] { OnExportPdf(); });
    MapCommand(ID_RECOGNIZE_ALL_PAGES, [this] { OnRecognizeAllPages(); });
    MapUpdate(ID_RECOGNIZE_ALL_PAGES, [this](CCmdUI& cmdUI) { OnUpdateRecognizeAllPages(cmdUI); });
    MapUpdate(ID_EXPORT_PDF, [this](CCmdUI& cmdUI) { OnUpdateExportPdf(cmdUI); });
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
    m_imagePage = pDoc != nullptr ? DibToQImage(pDoc->GetDib()) : QImage();
    CScrollView::OnInitialUpdate();
    viewport()->update();
    // The image's size even when it cannot be drawn: the square still moves over all of it.
    const DibSize size = pDoc != nullptr ? pDoc->GetDib().GetImageSize() : DibSize{0, 0};
    // A new image does not move the square, even when the position must come back into range.
    m_bSettingSizes = true;
    SetScrollSizes(QSize(size.cx, size.cy));
    m_bSettingSizes = false;
}

void CImageView::OnUpdate(CView*, long lHint)
{
    if (lHint == HINT_NEW_IMAGE)
    {
        // A block of the old page means nothing on the new one.
        m_rcSelection = QRect();
        m_bSelecting = false;
        OnInitialUpdate();
    }
    else if (lHint == HINT_CANDIDATES)
        RefreshResults();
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
    if (pDoc == nullptr || !pDoc->GetDib().HasHeader())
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
    if (!m_rcSelection.isEmpty())
    {
        painter.fillRect(m_rcSelection, kSelectionFill);
        painter.setPen(QPen(kSelectionLine, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_rcSelection.adjusted(0, 0, -1, -1));
    }
    DrawSquare(painter);
}

void CImageView::DrawSquare(QPainter& painter) const
{
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(Qt::NoPen);
    // Only what the device shows: the painter maps logical coordinates onto it.
    const QPaintDevice* pDevice = painter.device();
    const QRect rcVisible =
        pDevice != nullptr
            ? painter.worldTransform().inverted().mapRect(QRect(0, 0, pDevice->width(), pDevice->height()))
            : QRect();
    ForEachDash(m_ptSquare.x(), m_ptSquare.y(), m_nSquareSize, rcVisible,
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
    const DibSize size = pDoc->GetDib().GetImageSize();
    const std::int32_t nLimit = std::min(std::max(size.cx, size.cy), kMaxSquareSize);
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
    switch (RecognizeSquare(engine, pDoc->GetDib(), pDoc->GetGreyLevels(), m_ptSquare.x(), m_ptSquare.y(),
                            m_nSquareSize, m_wCharSet, m_raster, ranking))
    {
    case RecognizeOutcome::Ready: break;
    case RecognizeOutcome::Compressed: AfxMessageBox(CaptureText(CaptureOutcome::Compressed), MB_ICONHAND); return;
    case RecognizeOutcome::UnsupportedDepth:
        AfxMessageBox(CaptureText(CaptureOutcome::UnsupportedDepth), MB_ICONHAND);
        return;
    default: return; // no image, an empty rectangle or no ink: the results stay
    }
    if (ranking.nCount == 0)
    {
        // The results stay too, and the digits still insert them.
        AfxMessageBox(tr(kNoCandidateMessage), MB_ICONHAND);
        return;
    }
    pDoc->OnImageClick();
    m_bShowingRemembered = false;
    ShowCandidates(pDoc->GetClickRanking());
}

void CImageView::ShowCandidates(const CRememberedCandidates& candidates)
{
    auto* pDisplay = dynamic_cast<IResultDisplay*>(AfxGetMainWnd());
    if (pDisplay == nullptr)
        return;
    // Only the slots of this ranking are shown: the array may be shorter than the ten controls
    // (a small model), and the slots after a short ranking hold an earlier ranking's entries.
    const int nShown = std::min(candidates.nCount, kResultSlots);
    for (int i = 0; i < kResultSlots; ++i)
    {
        if (i < nShown)
        {
            pDisplay->SetResultCode(i, candidates.codes[static_cast<std::size_t>(i)]);
            pDisplay->SetResultTip(i, candidates.distances[static_cast<std::size_t>(i)]);
        }
        else
        {
            pDisplay->SetResultCode(i, 0);
            pDisplay->ClearResultTip(i);
        }
    }
}

void CImageView::RefreshResults()
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    if (pDoc == nullptr)
        return;
    CRememberedCandidates candidates;
    if (pDoc->GetCursorCandidates(candidates))
    {
        ShowCandidates(candidates);
        m_bShowingRemembered = true;
    }
    else if (m_bShowingRemembered)
    {
        // Back to what the digits now insert: the last click's ranking.
        m_bShowingRemembered = false;
        ShowCandidates(pDoc->GetClickRanking());
    }
}

bool CImageView::HasImage() const
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    return pDoc != nullptr && pDoc->GetDib().HasHeader() && pDoc->GetDib().GetImageSize().cx > 0 &&
           pDoc->GetDib().GetImageSize().cy > 0;
}

namespace {
LayoutBlock BlockOf(const QRect& rect)
{
    return LayoutBlock{rect.x(), rect.y(), rect.width(), rect.height()};
}
} // namespace

bool CImageView::FindLayout(const QRect* pBlock, PageLayout& layout)
{
    CGlyraDoc* pDoc = GetGlyraDoc();
    if (pDoc == nullptr || !HasImage())
        return false;
    const LayoutBlock block = pBlock != nullptr ? BlockOf(*pBlock) : LayoutBlock{};
    LayoutOutcome outcome = LayoutOutcome::Ready;
    {
        CWaitCursor wait;
        outcome = FindPageLayout(pDoc->GetDib(), pDoc->GetGreyLevels(), pBlock != nullptr ? &block : nullptr,
                                 LayoutOptions{}, layout);
    }
    return ReportLayout(outcome, layout, pBlock);
}

bool CImageView::ReportLayout(LayoutOutcome outcome, const PageLayout& layout, const QRect* pBlock)
{
    // Whole sentences for the page and for the block: a translation may word them apart.
    const bool bBlock = pBlock != nullptr;
    const QString strNothing =
        bBlock ? tr("No characters were found in the selection.") : tr("No characters were found in the page.");
    QString strMessage;
    switch (outcome)
    {
    case LayoutOutcome::Ready:
        if (layout.cells.empty() || layout.nPitch < 1)
            strMessage = strNothing;
        break;
    case LayoutOutcome::Compressed: strMessage = CaptureText(CaptureOutcome::Compressed); break;
    case LayoutOutcome::UnsupportedDepth: strMessage = CaptureText(CaptureOutcome::UnsupportedDepth); break;
    case LayoutOutcome::TooLarge:
        strMessage = bBlock ? tr("The selection is too large to be read at once. Select a block of it with the "
                                 "right mouse button.")
                            : tr("The page is too large to be read at once. Select a block of it with the right "
                                 "mouse button.");
        break;
    case LayoutOutcome::TooBusy:
        strMessage = bBlock ? tr("No text can be found in the selection: it holds too much scattered ink.")
                            : tr("No text can be found in the page: it holds too much scattered ink.");
        break;
    case LayoutOutcome::NoImage:
    case LayoutOutcome::EmptyRectangle: strMessage = strNothing; break;
    }
    if (!strMessage.isEmpty())
    {
        ShowStatus(strMessage);
        AfxMessageBox(strMessage, MB_ICONHAND);
        return false;
    }
    return true;
}

std::vector<CRecognizedChar> RecognizedChars(const PageReading& page)
{
    std::vector<CRecognizedChar> chars(page.readings.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        const CellReading& reading = page.readings[i];
        CRecognizedChar& ch = chars[i];
        ch.wCode = CellCharacter(reading);
        if (ch.wCode != kUnreadCell)
        {
            ch.candidates.nCount = std::min(reading.nearest.nCount, kResultSlots);
            for (int k = 0; k < ch.candidates.nCount; ++k)
            {
                const Candidate& candidate = reading.nearest.candidates[static_cast<std::size_t>(k)];
                ch.candidates.codes[static_cast<std::size_t>(k)] = candidate.code;
                ch.candidates.distances[static_cast<std::size_t>(k)] = candidate.distance;
            }
        }
        switch (CellBreak(page.layout.cells[i], reading))
        {
        case PageBreak::None: ch.afterBreak = CRecognizedChar::Break::None; break;
        case PageBreak::Space: ch.afterBreak = CRecognizedChar::Break::Space; break;
        case PageBreak::Line: ch.afterBreak = CRecognizedChar::Break::Line; break;
        case PageBreak::Paragraph: ch.afterBreak = CRecognizedChar::Break::Paragraph; break;
        }
    }
    return chars;
}

void CImageView::RecognizeBlock(const QRect* pBlock)
{
    CGlyraDoc* pDoc = GetGlyraDoc();
    IGlyraServices* pServices = GetGlyraServices();
    CGlyraView* pText = pDoc != nullptr ? pDoc->GetTextView() : nullptr;
    if (pText == nullptr || pServices == nullptr || !HasImage())
        return;
    QElapsedTimer timer;
    timer.start();
    PageReading page;
    {
        CWaitCursor wait;
        const LayoutBlock block = pBlock != nullptr ? BlockOf(*pBlock) : LayoutBlock{};
        ReadPage(pServices->GetModels(), pDoc->GetDib(), pDoc->GetGreyLevels(), pBlock != nullptr ? &block : nullptr,
                 LayoutOptions{}, m_wCharSet, page);
    }
    if (!ReportLayout(page.outcome, page.layout, pBlock))
        return;

    CWaitCursor wait;
    // What the digits insert stays the click's ranking.
    pDoc->KeepClickRanking();
    // Rather than a page of U+FFFD, nothing goes in.
    if (std::any_of(page.readings.begin(), page.readings.end(), [](const CellReading& reading) {
            return reading.outcome == RecognizeOutcome::Ready && reading.nearest.nCount == 0;
        }))
    {
        AfxMessageBox(tr(kNoCandidateMessage), MB_ICONHAND);
        return;
    }
    // A cell without a ranking keeps its place in the text, marked for the reader to fix.
    const std::vector<CRecognizedChar> chars = RecognizedChars(page);
    pText->InsertRecognizedText(chars);
    pDoc->OnPageRecognized();
    RefreshResults();
    const qsizetype nUnread =
        std::count_if(chars.begin(), chars.end(), [](const CRecognizedChar& ch) { return ch.wCode == kUnreadCell; });
    const QString strSeconds = QString::number(static_cast<double>(timer.elapsed()) / 1000.0, 'f', 2);
    QString strStatus = chars.size() == 1 ? tr("1 character read in %1 s").arg(strSeconds)
                                          : tr("%1 characters read in %2 s").arg(chars.size()).arg(strSeconds);
    if (nUnread > 0)
        strStatus += tr(", %1 of them not recognized").arg(nUnread);
    ShowStatus(strStatus);
}

void CImageView::OnRecognizePage()
{
    RecognizeBlock(nullptr);
}

void CImageView::OnRecognizeSelection()
{
    if (!m_rcSelection.isEmpty())
        RecognizeBlock(&m_rcSelection);
}

void CImageView::OnFitSquare()
{
    PageLayout layout;
    if (FindLayout(m_rcSelection.isEmpty() ? nullptr : &m_rcSelection, layout))
    {
        ResizeSquare(layout.nPitch - m_nSquareSize);
        ShowStatus(tr("Square fitted to %1 px").arg(m_nSquareSize));
    }
}

void CImageView::OnUpdateRecognizePage(CCmdUI& cmdUI) const
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    cmdUI.Enable(HasImage() && pDoc->GetTextView() != nullptr);
}

void CImageView::OnUpdateRecognizeSelection(CCmdUI& cmdUI) const
{
    const CGlyraDoc* pDoc = GetGlyraDoc();
    cmdUI.Enable(HasImage() && !m_rcSelection.isEmpty() && pDoc->GetTextView() != nullptr);
}

void CImageView::OnUpdateFitSquare(CCmdUI& cmdUI) const
{
    cmdUI.Enable(HasImage());
}

void CImageView::DragSelection(QPoint ptLogical)
{
    QRect rcNew;
    const CGlyraDoc* pDoc = GetGlyraDoc();
    if (ptLogical != m_ptSelectStart && pDoc != nullptr)
    {
        const DibSize size = pDoc->GetDib().GetImageSize();
        const QRect rcSpan(
            QPoint(std::min(ptLogical.x(), m_ptSelectStart.x()), std::min(ptLogical.y(), m_ptSelectStart.y())),
            QPoint(std::max(ptLogical.x(), m_ptSelectStart.x()), std::max(ptLogical.y(), m_ptSelectStart.y())));
        rcNew = rcSpan & QRect(0, 0, size.cx, size.cy);
    }
    if (rcNew == m_rcSelection)
        return;
    m_rcSelection = rcNew;
    viewport()->update();
}

void CImageView::OnCharsetSimplified()
{
    m_wCharSet = 1;
}

void CImageView::OnCharsetTraditional()
{
    m_wCharSet = 2;
}

void CImageView::OnCharsetBoth()
{
    m_wCharSet = 3;
}

void CImageView::OnUpdateCharsetSimplified(CCmdUI& cmdUI) const
{
    cmdUI.SetRadio((m_wCharSet & 1) != 0);
}

void CImageView::OnUpdateCharsetTraditional(CCmdUI& cmdUI) const
{
    cmdUI.SetRadio((m_wCharSet & 2) != 0);
}

void CImageView::OnUpdateCharsetBoth(CCmdUI& cmdUI) const
{
    cmdUI.SetRadio((m_wCharSet & 3) == 3);
}

void CImageView::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    const bool bKeypad = (pEvent->modifiers() & Qt::KeypadModifier) != 0;
    const bool bControl = (pEvent->modifiers() & Qt::ControlModifier) != 0;
    // Both rows of digits, by key: with Shift held, or on a layout whose digit row gives other
    // characters, the key is still its digit.
    const int nDigit = DigitOfKey(nKey, pEvent->modifiers(), pEvent->nativeScanCode(), pEvent->nativeVirtualKey(),
                                  QGuiApplication::platformName());
    if (nDigit >= 0)
    {
        InsertCandidate(nDigit);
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
    if (m_bSelecting)
    {
        const QPoint ptLogical = ClientToLogical(pEvent->position().toPoint());
        // Shift + left button: a block only once the pointer moves, a click until then.
        m_bDragged = m_bDragged || ptLogical != m_ptSelectStart;
        if (m_bDragged || m_selectButton != Qt::LeftButton)
            DragSelection(ptLogical);
    }
    CScrollView::mouseMoveEvent(pEvent);
}

void CImageView::mousePressEvent(QMouseEvent* pEvent)
{
    const bool bShift = (pEvent->modifiers() & Qt::ShiftModifier) != 0;
    if (!m_bSelecting && (pEvent->button() == Qt::RightButton || (pEvent->button() == Qt::LeftButton && bShift)))
    {
        // A new selection replaces the old one; a right press without a drag leaves none. With
        // Shift and the left button the drag begins when the pointer moves: a Shift + click
        // without a move is a click.
        OnMouseMove(pEvent->position().toPoint());
        m_bSelecting = true;
        m_bDragged = false;
        m_selectButton = pEvent->button();
        m_ptSelectStart = ClientToLogical(pEvent->position().toPoint());
        if (m_selectButton != Qt::LeftButton)
            DragSelection(m_ptSelectStart);
        pEvent->accept();
        return;
    }
    if (pEvent->button() == Qt::LeftButton && !m_bSelecting)
    {
        // A press can come without a move before it (a window just raised): the square is
        // put where the press is, which is where the last move left it otherwise.
        OnMouseMove(pEvent->position().toPoint());
        OnLButtonDown();
    }
    CScrollView::mousePressEvent(pEvent);
}

void CImageView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_bSelecting && pEvent->button() == m_selectButton)
    {
        const bool bClick = m_selectButton == Qt::LeftButton && !m_bDragged &&
                            ClientToLogical(pEvent->position().toPoint()) == m_ptSelectStart;
        if (!bClick)
            DragSelection(ClientToLogical(pEvent->position().toPoint()));
        m_bSelecting = false;
        m_selectButton = Qt::NoButton;
        pEvent->accept();
        if (bClick)
            OnLButtonDown();
        return;
    }
    CScrollView::mouseReleaseEvent(pEvent);
}

void CImageView::OnMouseWheel(int nDelta)
{
    // One message, one page, whatever the delta and the keys held.
    if (nDelta > 0)
        OnVScroll(SB_PAGEUP);
    else if (nDelta < 0)
        OnVScroll(SB_PAGEDOWN);
}

int CImageView::WheelDelta(const QWheelEvent& event)
{
    // Qt hands a turn of the wheel made with Alt held on as a sideways one; a wheel that turns
    // sideways by itself (a tilt) scrolls nothing.
    const QPoint delta = event.angleDelta();
    if (delta.y() == 0 && (event.modifiers() & Qt::AltModifier) != 0)
        return delta.x();
    return delta.y();
}

void CImageView::wheelEvent(QWheelEvent* pEvent)
{
    OnMouseWheel(WheelDelta(*pEvent));
    pEvent->accept();
}

bool CImageView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Over either scroll bar the wheel pages the view as over the image, not the bar's own way.
    if (pEvent->type() == QEvent::Wheel && (pWatched == horizontalScrollBar() || pWatched == verticalScrollBar()))
    {
        auto* pWheel = static_cast<QWheelEvent*>(pEvent);
        OnMouseWheel(WheelDelta(*pWheel));
        pWheel->accept();
        return true;
    }
    return CScrollView::eventFilter(pWatched, pEvent);
}
