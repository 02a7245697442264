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

#include <utility>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kDockState = QStringLiteral("DockState");
constexpr quint32 kDockStateMagic = 0x474C5901; // "GLY" and the layout's version

// The frame's decoration around the client area, known once the window system has shown it.
QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

} // namespace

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

void CMainFrame::ApplyPlacement(const CWindowPlacement& placement)
{
    QRect outer(QPoint(placement.rcNormalPosition[0], placement.rcNormalPosition[1]),
                QPoint(placement.rcNormalPosition[2] - 1, placement.rcNormalPosition[3] - 1));
    // A stored rectangle that is empty or on no screen (a monitor since unplugged) must not
    // hide the window: it keeps its size where possible and comes back onto the primary screen.
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const QRect available = pScreen != nullptr ? pScreen->availableGeometry() : QRect();
    if (outer.width() < 100 || outer.height() < 100)
        outer.setSize(QSize(std::max(outer.width(), 640), std::max(outer.height(), 480)));
    bool bOnScreen = false;
    for (const QScreen* pEach : QGuiApplication::screens())
        bOnScreen = bOnScreen || pEach->availableGeometry().intersects(outer);
    if (!bOnScreen && available.isValid())
        outer.moveTopLeft(available.topLeft());
    SetOuterGeometry(outer);
    m_rcPendingNormal = outer;
}

void CMainFrame::SetOuterGeometry(const QRect& rcOuter)
{
    const QMargins margins = FrameMargins(*this);
    move(rcOuter.topLeft());
    resize(std::max(1, rcOuter.width() - margins.left() - margins.right()),
           std::max(1, rcOuter.height() - margins.top() - margins.bottom()));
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
        const int nImageWidth = GetProfileInt(kSettings, QStringLiteral("ImageWidth"), 200);
        m_splitter->setSizes({nImageWidth, std::max(1, m_splitter->width() - nImageWidth)});
    }
    CWindowPlacement placement;
    unsigned nShow = static_cast<unsigned>(nCmdShow);
    if (LoadWindowPos(placement))
    {
        if (nShow != SW_SHOWNORMAL)
            placement.showCmd = nShow;
        ApplyPlacement(placement);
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
    else if (!isVisible())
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
    // Shown normal: the frame's size is known now, so the stored rectangle can be met exactly.
    if (m_rcPendingNormal.isValid() && !isMinimized() && !isMaximized())
        SetOuterGeometry(std::exchange(m_rcPendingNormal, QRect()));
    if (m_splitter != nullptr)
    {
        const int nImageWidth = GetProfileInt(kSettings, QStringLiteral("ImageWidth"), 200);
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
        WriteProfileInt(kSettings, QStringLiteral("ImageWidth"), m_splitter->sizes().value(0));
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    OnClose();
    CFrameWnd::closeEvent(pEvent);
}
