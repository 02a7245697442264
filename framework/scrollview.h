// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scrolling view: a document view over a scroll area whose scroll bars move over a total
// size in pixels, with page and line steps, and the scroll requests of old (line, page, top,
// bottom) as functions that derived views call from their keys and wheel.

#include "framework/document.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>

// Scroll requests; the horizontal and vertical names share their values.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_RIGHT = 7;

class CScrollView : public QAbstractScrollArea, public CView
{
    Q_OBJECT
public:
    explicit CScrollView(QWidget* pParent = nullptr);
    ~CScrollView() override;

    QWidget* GetWidget() override { return this; }

    // Sets the scrolled size (pixels) with the default steps: a page is a tenth of the total,
    // a line a tenth of the page, each by integer division. The position stays within the new
    // range. A total of 0 x 0 shows no scroll bars.
    void SetScrollSizes(QSize sizeTotal);
    void SetScrollSizes(QSize sizeTotal, QSize sizePage, QSize sizeLine);
    QSize GetTotalSize() const { return m_sizeTotal; }
    QSize GetPageSize() const { return m_sizePage; }
    QSize GetLineSize() const { return m_sizeLine; }

    // The logical point shown at the viewport's top-left corner.
    QPoint GetScrollPosition() const;
    // Viewport (client) coordinates to logical ones and back.
    QPoint ClientToLogical(QPoint ptClient) const { return ptClient + GetScrollPosition(); }
    QPoint LogicalToClient(QPoint ptLogical) const { return ptLogical - GetScrollPosition(); }

    // A scroll request (SB_…) along one direction; unknown codes do nothing. A step of 0
    // does not move the view.
    virtual void OnHScroll(int nSBCode);
    virtual void OnVScroll(int nSBCode);

protected:
    // Draws the part of the view in regionLogical; the painter is already translated so that
    // logical coordinates land on the viewport, and clipped to what needs repainting.
    virtual void OnDraw(QPainter& painter, const QRegion& regionLogical) = 0;

    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateBars();
    static void Step(QScrollBar* pBar, int nSBCode, int nLine, int nPage);

    QSize m_sizeTotal{0, 0};
    QSize m_sizePage{0, 0};
    QSize m_sizeLine{0, 0};
};
