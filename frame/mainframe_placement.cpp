// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's remembered layout: placement, bar layout and the image pane's width.
#include "frame/mainframe.h"
#include "frame/windowpos.h"
#include "framework/profile.h"
#include "imageview/imageview.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kDockState = QStringLiteral("DockState");
const QString kImageWidth = QStringLiteral("ImageWidth");
constexpr int kDefaultImageWidth = 200;
constexpr quint32 kDockStateMagic = 0x474C5901; // "GLY" and the layout's version

// The frame's decoration around the client area, known once the window system has shown it.
QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// The stored normal rectangle as the window's outer frame, or a null one when no window can
// take it: inverted or empty, or larger than all screens together (such a window costs its
// pixels in memory, and would be stored again on closing). Computed in 64 bits: any ten
// numbers may be stored.
QRect StoredOuterRect(const CWindowPlacement& placement)
{
    const std::int32_t* rc = placement.rcNormalPosition;
    const std::int64_t nWidth = std::int64_t{rc[2]} - rc[0];
    const std::int64_t nHeight = std::int64_t{rc[3]} - rc[1];
    if (nWidth < 1 || nHeight < 1)
        return QRect();
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const QSize desktop = pScreen != nullptr ? pScreen->virtualGeometry().size() : QSize();
    const std::int64_t nMaxWidth = desktop.isValid() ? desktop.width() : QWIDGETSIZE_MAX;
    const std::int64_t nMaxHeight = desktop.isValid() ? desktop.height() : QWIDGETSIZE_MAX;
    if (nWidth > nMaxWidth || nHeight > nMaxHeight)
        return QRect();
    // Right and bottom are ints, so the rectangle's last pixels are too.
    return QRect(rc[0], rc[1], static_cast<int>(nWidth), static_cast<int>(nHeight));
}

} // namespace

int CMainFrame::StoredImageWidth()
{
    // No pane can be narrower than nothing or wider than a widget may be.
    const int nWidth = GetProfileInt(kSettings, kImageWidth, kDefaultImageWidth);
    return nWidth >= 0 && nWidth <= QWIDGETSIZE_MAX ? nWidth : kDefaultImageWidth;
}

CWindowPlacement CMainFrame::GetWindowPlacement() const
{
    CWindowPlacement placement;
    placement.showCmd = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    QRect outer = geometry().marginsAdded(FrameMargins(*this));
    if (isMinimized() || isMaximized() || isFullScreen())
    {
        if (m_rcPendingNormal.isValid())
            outer = m_rcPendingNormal;
        else if (normalGeometry().isValid())
            outer = normalGeometry().marginsAdded(FrameMargins(*this));
    }
    // Right and bottom lie just outside the frame, as window rectangles always have.
    placement.rcNormalPosition[0] = outer.left();
    placement.rcNormalPosition[1] = outer.top();
    placement.rcNormalPosition[2] = outer.left() + outer.width();
    placement.rcNormalPosition[3] = outer.top() + outer.height();
    return placement;
}

bool CMainFrame::ApplyPlacement(const CWindowPlacement& placement)
{
    QRect outer = StoredOuterRect(placement);
    if (outer.isNull())
        return false;
    // A stored rectangle on no screen (a monitor since unplugged) must not hide the window: it
    // keeps its size and comes back onto the primary screen; a small one grows.
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const QRect available = pScreen != nullptr ? pScreen->availableGeometry() : QRect();
    bool bOnScreen = false;
    for (const QScreen* pEach : QGuiApplication::screens())
        bOnScreen = bOnScreen || pEach->availableGeometry().intersects(outer);
    if (!bOnScreen && available.isValid())
        outer.moveTopLeft(available.topLeft());
    if (bOnScreen || available.isValid())
    {
        // Now near a screen, so growing cannot leave the int range.
        if (outer.width() < 100 || outer.height() < 100)
            outer.setSize(QSize(std::max(outer.width(), 640), std::max(outer.height(), 480)));
    }
    SetOuterGeometry(outer);
    m_rcPendingNormal = outer;
    return true;
}

void CMainFrame::SetOuterGeometry(const QRect& rcOuter)
{
    const QMargins margins = FrameMargins(*this);
    move(rcOuter.topLeft());
    resize(std::max(1, rcOuter.width() - margins.left() - margins.right()),
           std::max(1, rcOuter.height() - margins.top() - margins.bottom()));
}

void CMainFrame::MeetPendingFrame()
{
    if (!m_rcPendingFrame.isValid() || !isVisible() ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    if (FrameMargins(*this).isNull())
        return; // not framed yet, or never (no window manager): the rectangle stands as met
    SetOuterGeometry(std::exchange(m_rcPendingFrame, QRect()));
}

void CMainFrame::moveEvent(QMoveEvent* pEvent)
{
    CFrameWnd::moveEvent(pEvent);
    MeetPendingFrame();
}

void CMainFrame::resizeEvent(QResizeEvent* pEvent)
{
    CFrameWnd::resizeEvent(pEvent);
    MeetPendingFrame();
}

void CMainFrame::changeEvent(QEvent* pEvent)
{
    CFrameWnd::changeEvent(pEvent);
    if (pEvent->type() == QEvent::WindowStateChange && m_rcPendingNormal.isValid() && isVisible() &&
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    {
        SetOuterGeometry(std::exchange(m_rcPendingNormal, QRect()));
    }
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    // The title from the start: a message shown during start-up runs before any idle time.
    OnUpdateFrameTitle();
    if (nCmdShow == -1)
    {
        if (!isVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (isMinimized())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWithSavedPlacement(nCmdShow);
    raise();
    activateWindow();
    if (m_pImageView != nullptr && GetActiveView() == static_cast<CView*>(m_pImageView))
        m_pImageView->setFocus(Qt::ActiveWindowFocusReason);
}

void CMainFrame::ShowWithSavedPlacement(int nCmdShow)
{
    if (m_splitter != nullptr)
    {
        // Column 0 gets the stored width once the splitter has its real size.
        const int nImageWidth = StoredImageWidth();
        m_splitter->setSizes({nImageWidth, std::max(1, m_splitter->width() - nImageWidth)});
    }
    CWindowPlacement placement;
    unsigned nShow = static_cast<unsigned>(nCmdShow);
    bool bPlaced = false;
    if (LoadWindowPos(placement))
    {
        if (nShow != SW_SHOWNORMAL)
            placement.showCmd = nShow;
        // A rectangle no window can take leaves the window where a new one goes; the show
        // command and the bars still come back.
        bPlaced = ApplyPlacement(placement);
        const QByteArray stored = QByteArray::fromBase64(GetProfileString(kSettings, kDockState).toLatin1());
        QDataStream stream(stored);
        quint32 nMagic = 0;
        QByteArray state;
        bool bStatusBar = true;
        stream >> nMagic >> state >> bStatusBar;
        if (stream.status() == QDataStream::Ok && nMagic == kDockStateMagic && restoreState(state) &&
            m_statusBar != nullptr)
            m_statusBar->setVisible(bStatusBar);
        nShow = placement.showCmd;
    }
    if (!bPlaced && !isVisible())
    {
        // No stored placement: the size a new window gets, wide enough for the whole result
        // bar, where the window system puts it.
        if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        {
            QSize size = pScreen->availableGeometry().size() * 2 / 3;
            if (m_resultBar != nullptr)
                size.setWidth(std::min(std::max(size.width(), m_resultBar->sizeHint().width() + 16),
                                       pScreen->availableGeometry().width()));
            resize(size);
        }
    }
    switch (nShow)
    {
    case SW_SHOWMINIMIZED:
    case 6: // minimize
    case 7: // minimized, not activated
        showMinimized();
        break;
    case SW_SHOWMAXIMIZED: showMaximized(); break;
    default:
        // Normal, restore, and values no window can be shown with: a window that never appears
        // would leave the user with a program they cannot reach.
        showNormal();
        break;
    }
    // Shown normal: the stored rectangle is met with the frame known so far. A window manager
    // tells the frame it adds only after it has framed the window; until then the rectangle
    // is met again when the window moves or changes size (MeetPendingFrame).
    if (m_rcPendingNormal.isValid() && !isMinimized() && !isMaximized())
    {
        m_rcPendingFrame = FrameMargins(*this).isNull() ? m_rcPendingNormal : QRect();
        SetOuterGeometry(std::exchange(m_rcPendingNormal, QRect()));
    }
    if (m_splitter != nullptr)
    {
        const int nImageWidth = StoredImageWidth();
        m_splitter->setSizes({nImageWidth, std::max(1, m_splitter->width() - nImageWidth)});
    }
}

void CMainFrame::OnClose()
{
    CWindowPlacement placement = GetWindowPlacement();
    placement.flags = isMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
    SaveWindowPos(placement);
    QByteArray stored;
    QDataStream stream(&stored, QIODevice::WriteOnly);
    stream << kDockStateMagic << saveState() << (m_statusBar == nullptr || !m_statusBar->isHidden());
    WriteProfileString(kSettings, kDockState, QString::fromLatin1(stored.toBase64()));
    if (m_bSplitterReady && m_splitter->count() > 0)
        WriteProfileInt(kSettings, kImageWidth, m_splitter->sizes().value(0));
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    OnClose();
    CFrameWnd::closeEvent(pEvent);
}
