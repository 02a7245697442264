// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: menu, main toolbar, style bar, the fixed result bar with the ten result
// controls and their distance tooltips, the status bar, and the image pane and the text pane
// side by side in a splitter. It keeps its placement, the bars' layout and the width of the
// image pane in the profile from one run to the next.

#include "frame/resultbar.h"
#include "framework/frame.h"
#include "imageview/resultdisplay.h"

#include <QString>

#include <array>
#include <cstdint>

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMimeData;
class QSplitter;
class QStatusBar;
class QToolBar;
class CGlyraDoc;
class CGlyraView;
class CImageView;
class CResultCtrl;
class CStyleBar;
struct CWindowPlacement;

// The status bar's indicators: "简", "繁" or "简繁" for the mask (its number when it holds
// neither set), and the square's side as "32 px".
QString CharSetIndicatorText(std::uint16_t wCharSet);
QString SquareIndicatorText(std::int32_t nSide);

class CMainFrame : public CFrameWnd, public IResultDisplay
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* pParent = nullptr);
    ~CMainFrame() override;

    // Builds the panes over the document (OnCreateClient), then the bars. 0 on success, -1 when
    // a pane or a bar that must exist could not be made.
    int OnCreate(CGlyraDoc& document);

    // Shows and activates the frame for show command nCmdShow (-1: the default). A frame that is
    // hidden or minimized is shown with the saved placement and bar layout; a visible one is
    // only raised.
    void ActivateFrame(int nCmdShow = -1) override;
    // Applies the stored placement and bar layout and shows the window; without a usable
    // placement the window is shown with nCmdShow where it stands.
    void ShowWithSavedPlacement(int nCmdShow);

    void SetResultCode(int nIndex, std::uint16_t wCode) override;
    // One hundred times the Euclidean distance, "%.3f", named: "distance 150.000".
    void SetResultTip(int nIndex, float fSquaredDistance) override;
    void ClearResultTip(int nIndex) override;

    CImageView* GetImageView() const { return m_pImageView; }
    CGlyraView* GetTextView() const { return m_pTextView; }
    QSplitter* GetSplitter() const { return m_splitter; }
    CResultCtrl* GetResultCtrl(int nIndex) const;
    // The placement of the window now, as it would be stored.
    CWindowPlacement GetWindowPlacement() const;

protected:
    // Stores the placement, the bar layout and the image pane's width, then closes as every
    // frame does (which may still ask to save the document).
    void closeEvent(QCloseEvent* pEvent) override;
    // A window that started maximized or minimized gets its stored normal rectangle, frame
    // included, the first time it is shown normal.
    void changeEvent(QEvent* pEvent) override;
    // The window manager's frame becomes known: the stored rectangle is met with it.
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // A page file dragged onto the window, over either pane, is loaded as Load Image loads it.
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    bool OnCreateClient(CGlyraDoc& document);
    void OnClose();
    void OnBarCheck(int nId);
    void OnUpdateControlBarMenu(CCmdUI& cmdUI);
    void OnNextPane(int nStep);
    // The indicator panes follow the image pane's mask and square, and the page shown of a
    // file of several pages.
    void UpdateIndicators();
    // The page file a drag brings, when the drop would load it (else empty); the drop itself.
    static QString DraggedImageFile(const QMimeData* pMime);
    bool DropImageFile(QDropEvent* pEvent);
    // Puts the window's frame on the stored normal rectangle; false when no window can take
    // that rectangle (inverted, empty or larger than all screens), which then stays unused.
    bool ApplyPlacement(const CWindowPlacement& placement);
    // "Settings"/"ImageWidth", or its default when no pane can have that width.
    static int StoredImageWidth();
    // Moves and sizes the window so that its frame covers rcOuter.
    void SetOuterGeometry(const QRect& rcOuter);
    // Meets m_rcPendingFrame once the window has a frame.
    void MeetPendingFrame();

    QStatusBar* m_statusBar = nullptr;
    QToolBar* m_mainToolBar = nullptr;
    CStyleBar* m_styleBar = nullptr;
    QSplitter* m_splitter = nullptr;
    bool m_bSplitterReady = false;
    CResultBar* m_resultBar = nullptr;
    std::array<CResultCtrl*, CResultBar::kControls> m_resultCtrls{};
    CImageView* m_pImageView = nullptr;
    CGlyraView* m_pTextView = nullptr;
    QLabel* m_pIdleText = nullptr;
    QLabel* m_pCharSetPane = nullptr;
    QLabel* m_pSquarePane = nullptr;
    QLabel* m_pPagePane = nullptr; // "Page 3 of 12", hidden for a file of one page
    QString m_strDragFile;         // the page file of the drag under way, or empty
    // The stored normal rectangle until the window has been shown normal once: its frame's
    // size is known only then.
    QRect m_rcPendingNormal;
    // The stored rectangle of a window shown before its frame was known.
    QRect m_rcPendingFrame;
};
