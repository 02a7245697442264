// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/scrollview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

// Turns a total, page and line size into scroll bar ranges and steps, and paints a derived view
// shifted by the bars' values. The position lives in the two bars alone; UpdateBars passes the
// stored sizes on to them whenever those sizes or the viewport change. Requests go through Step to
// setValue, after which Qt calls scrollContentsBy, and the repaint it schedules reaches OnDraw
// through paintEvent.
CScrollView::CScrollView(QWidget* pParent) : QAbstractScrollArea(pParent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UpdateBars();
}

CScrollView::~CScrollView() = default;

void CScrollView::SetScrollSizes(QSize sizeTotal)
{
    // A total of 850 x 1100 gives a page of 85 x 110 and a line of 8 x 11. Below 100 pixels the
    // line comes out as 0.
    const QSize sizePage(sizeTotal.width() / 10, sizeTotal.height() / 10);
    SetScrollSizes(sizeTotal, sizePage, QSize(sizePage.width() / 10, sizePage.height() / 10));
}

void CScrollView::SetScrollSizes(QSize sizeTotal, QSize sizePage, QSize sizeLine)
{
    // Negative components become 0, so a step cannot reverse its direction.
    m_sizeTotal = sizeTotal.expandedTo(QSize(0, 0));
    m_sizePage = sizePage.expandedTo(QSize(0, 0));
    m_sizeLine = sizeLine.expandedTo(QSize(0, 0));
    UpdateBars();
}

QPoint CScrollView::GetScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CScrollView::Step(QScrollBar* pBar, int nSBCode, int nLine, int nPage)
{
    // No bounds check is needed below, since setValue clamps to the bar's range: from 5, a line up
    // of 11 ends at 0.
    const int nPos = pBar->value();
    switch (nSBCode)
    {
    case SB_LINEUP: pBar->setValue(nPos - nLine); break;
    case SB_LINEDOWN: pBar->setValue(nPos + nLine); break;
    case SB_PAGEUP: pBar->setValue(nPos - nPage); break;
    case SB_PAGEDOWN: pBar->setValue(nPos + nPage); break;
    case SB_TOP: pBar->setValue(pBar->minimum()); break;
    case SB_BOTTOM: pBar->setValue(pBar->maximum()); break;
    default: break;
    }
}

void CScrollView::OnHScroll(int nSBCode)
{
    Step(horizontalScrollBar(), nSBCode, m_sizeLine.width(), m_sizePage.width());
}

void CScrollView::OnVScroll(int nSBCode)
{
    Step(verticalScrollBar(), nSBCode, m_sizeLine.height(), m_sizePage.height());
}

void CScrollView::UpdateBars()
{
    // The range ends where the last pixel meets the viewport's edge: total 1100 in a view of 400
    // gives 0 to 700.
    const QSize sizeView = viewport()->size();
    QScrollBar* pH = horizontalScrollBar();
    QScrollBar* pV = verticalScrollBar();
    // The bars' own arrows and clicks step by the same line and page as the requests.
    pH->setRange(0, std::max(0, m_sizeTotal.width() - sizeView.width()));
    pH->setSingleStep(m_sizeLine.width());
    pH->setPageStep(m_sizePage.width());
    pV->setRange(0, std::max(0, m_sizeTotal.height() - sizeView.height()));
    pV->setSingleStep(m_sizeLine.height());
    pV->setPageStep(m_sizePage.height());
}

void CScrollView::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(viewport());
    const QPoint ptScroll = GetScrollPosition();
    // The painter and the region shift in opposite directions: scrolled down by 200, viewport row
    // 10 is logical row 210.
    painter.translate(-ptScroll);
    OnDraw(painter, pEvent->region().translated(ptScroll));
}

void CScrollView::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateBars();
}

void CScrollView::scrollContentsBy(int, int)
{
    viewport()->update();
}
