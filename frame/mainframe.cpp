// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/mainframe.h"

#include "document/glyradoc.h"
#include "document/glyraview.h"
#include "frame/stylebar.h"
#include "frame/toolbaricons.h"
#include "framework/help.h"
#include "framework/menubuilder.h"
#include "framework/profile.h"
#include "image/imageformat.h"
#include "imageview/imageview.h"
#include "imageview/recognize.h"
#include "imageview/resultctrl.h"
#include "resources/menus.h"
#include "resources/resource.h"
#include "resources/resourcefiles.h"
#include "resources/strings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString Prompt(int nId)
{
    return LoadResString(nId);
}

const QSize kMinImagePane(100, 100);
const QSize kMinTextPane(200, 100);

} // namespace

CMainFrame::CMainFrame(QWidget* pParent) : CFrameWnd(pParent)
{
    setObjectName(QStringLiteral("MainFrame"));
    // The help pages and the icon live in the resources library.
    InitGlyraResources();
    for (int nId : {ID_VIEW_TOOLBAR, ID_VIEW_STYLEBAR, ID_VIEW_STATUS_BAR})
    {
        MapCommand(nId, [this, nId] { OnBarCheck(nId); });
        MapUpdate(nId, [this](CCmdUI& cmdUI) { OnUpdateControlBarMenu(cmdUI); });
    }
    // The help commands: the contents, the active pane's page, and the page of the pane the
    // next click lands on.
    MapCommand(ID_HELP_FINDER, [] { ShowHelpIndex(); });
    MapCommand(ID_DEFAULT_HELP, [] { ShowHelpIndex(); });
    MapCommand(ID_HELP, [this] { ShowHelpForActiveView(this); });
    MapCommand(ID_CONTEXT_HELP, [this] { EnterContextHelpMode(this); });
    MapCommand(ID_NEXT_PANE, [this] { OnNextPane(1); });
    MapCommand(ID_PREV_PANE, [this] { OnNextPane(-1); });
    // Reading a page puts its text at the text cursor, so the commands work from the text pane
    // too: the image pane takes them wherever the keyboard is.
    for (int nId : {ID_RECOGNIZE_PAGE, ID_RECOGNIZE_SELECTION, ID_FIT_SQUARE})
    {
        MapCommand(nId, [this, nId] {
            if (m_pImageView != nullptr)
                m_pImageView->OnCmdMsg(nId);
        });
        MapUpdate(nId, [this](CCmdUI& cmdUI) {
            if (m_pImageView == nullptr || !m_pImageView->OnUpdateCmdMsg(cmdUI))
                cmdUI.Enable(false);
        });
    }
    MapCommand(ID_KEEP_LINE_BREAKS, [] { CGlyraView::SetKeepLineBreaks(!CGlyraView::KeepsLineBreaks()); });
    MapUpdate(ID_KEEP_LINE_BREAKS,
              [](CCmdUI& cmdUI) { cmdUI.SetCheck(CGlyraView::KeepsLineBreaks() ? CHECK_ON : CHECK_OFF); });
    // Undo, Redo and printing concern the text whichever pane has the keyboard: the text pane
    // takes them from the image pane too (a digit's replacement is undone without F6 first).
    for (int nId : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
    {
        MapCommand(nId, [this, nId] {
            if (m_pTextView != nullptr)
                m_pTextView->OnCmdMsg(nId);
        });
        MapUpdate(nId, [this](CCmdUI& cmdUI) {
            if (m_pTextView == nullptr)
                cmdUI.Enable(false);
            else if (!m_pTextView->OnUpdateCmdMsg(cmdUI))
                cmdUI.Enable(m_pTextView->HasCommandHandler(cmdUI.GetId()));
        });
    }
}

CMainFrame::~CMainFrame()
{
    // The panes let go of the document before it goes: it outlives the frame.
    if (m_pImageView != nullptr)
        m_pImageView->SetDocument(nullptr);
    if (m_pTextView != nullptr)
        m_pTextView->SetDocument(nullptr);
}

int CMainFrame::OnCreate(CGlyraDoc& document)
{
    if (!OnCreateClient(document))
        return -1;

    BuildMenuBar(*this, MainMenu(), MainAccelerators(), &Prompt);

    m_mainToolBar = new QToolBar(tr("Toolbar"), this);
    m_mainToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_mainToolBar->setIconSize(QSize(16, 15));
    m_mainToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    BuildToolBar(*this, *m_mainToolBar, MainToolBarButtons(), &ToolBarIcon);
    addToolBar(Qt::TopToolBarArea, m_mainToolBar);
    SetControlBar(AFX_IDW_TOOLBAR, m_mainToolBar);

    m_statusBar = statusBar();
    // The message pane: prompts replace the idle text while they are shown.
    m_pIdleText = new QLabel(LoadResString(AFX_IDS_IDLEMESSAGE), m_statusBar);
    m_statusBar->addWidget(m_pIdleText, 1);
    // The page shown of a file of several pages, then what the next click recognizes with:
    // the character set and the square's side.
    m_pPagePane = new QLabel(m_statusBar);
    m_pPagePane->setObjectName(QStringLiteral("PageIndicator"));
    m_pPagePane->setFrameShape(QFrame::Panel);
    m_pPagePane->setFrameShadow(QFrame::Sunken);
    m_pPagePane->setAlignment(Qt::AlignCenter);
    m_pPagePane->setToolTip(tr("Page of the image file"));
    m_statusBar->addPermanentWidget(m_pPagePane);
    m_pPagePane->hide();
    m_pCharSetPane = new QLabel(m_statusBar);
    m_pCharSetPane->setObjectName(QStringLiteral("CharSetIndicator"));
    m_pSquarePane = new QLabel(m_statusBar);
    m_pSquarePane->setObjectName(QStringLiteral("SquareIndicator"));
    for (QLabel* pPane : {m_pCharSetPane, m_pSquarePane})
    {
        pPane->setFrameShape(QFrame::Panel);
        pPane->setFrameShadow(QFrame::Sunken);
        pPane->setAlignment(Qt::AlignCenter);
        m_statusBar->addPermanentWidget(pPane);
    }
    // Wide enough for the longest usual text, so that the panes do not jump as it changes.
    const QFontMetrics metrics(m_pCharSetPane->font());
    m_pCharSetPane->setMinimumWidth(metrics.horizontalAdvance(CharSetIndicatorText(3)) +
                                    metrics.averageCharWidth() * 2);
    m_pSquarePane->setMinimumWidth(metrics.horizontalAdvance(SquareIndicatorText(999)) +
                                   metrics.averageCharWidth() * 2);
    m_pCharSetPane->setToolTip(tr("Character set of the recognition"));
    m_pSquarePane->setToolTip(tr("Side of the square"));
    UpdateIndicators();
    connect(this, &CFrameWnd::idleUpdate, this, [this] { UpdateIndicators(); });
    for (const char* pszIndicator : {"CAP", "NUM", "SCRL"})
    {
        auto* pIndicator = new QLabel(QString::fromLatin1(pszIndicator), m_statusBar);
        pIndicator->setFrameShape(QFrame::Panel);
        pIndicator->setFrameShadow(QFrame::Sunken);
        // Qt reports no lock-key state: the indicators keep their place, unlit.
        pIndicator->setEnabled(false);
        m_statusBar->addPermanentWidget(pIndicator);
    }
    SetControlBar(AFX_IDW_STATUS_BAR, m_statusBar);

    m_styleBar = new CStyleBar(this, this);
    m_styleBar->setWindowTitle(tr("Styles"));
    m_styleBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_styleBar);
    SetControlBar(ID_VIEW_STYLEBAR, m_styleBar);

    // Fixed along the top, above the panes; it takes part in no docking.
    m_resultBar = new CResultBar(centralWidget());
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, m_resultBar);
    SetControlBar(IDD_RESULT_BAR, m_resultBar);
    for (int i = 0; i < CResultBar::kControls; ++i)
        m_resultCtrls[static_cast<std::size_t>(i)] = m_resultBar->GetControl(IDC_RESULT_FIRST + i);
    return 0;
}

bool CMainFrame::OnCreateClient(CGlyraDoc& document)
{
    const int nImageWidth = StoredImageWidth();

    auto* pClient = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pClient);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Horizontal, pClient);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setChildrenCollapsible(false);
    pLayout->addWidget(m_splitter, 1);
    setCentralWidget(pClient);

    m_pImageView = new CImageView(m_splitter);
    m_pTextView = new CGlyraView(m_splitter);
    m_splitter->addWidget(m_pImageView);
    m_splitter->addWidget(m_pTextView);
    // Small enough for a small screen, large enough that neither pane can be squeezed away:
    // the image pane shows a square and a few characters, the text pane a line of them.
    m_pImageView->setMinimumSize(kMinImagePane);
    m_pTextView->setMinimumSize(kMinTextPane);
    // The image pane keeps its width as the window grows; the text pane takes the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({nImageWidth, 1});
    m_pImageView->SetDocument(&document);
    m_pTextView->SetDocument(&document);
    setAcceptDrops(true);
    AddView(m_pImageView);
    AddView(m_pTextView);
    SetActiveView(m_pImageView);
    m_bSplitterReady = true;
    return true;
}

CResultCtrl* CMainFrame::GetResultCtrl(int nIndex) const
{
    return nIndex >= 0 && nIndex < CResultBar::kControls ? m_resultCtrls[static_cast<std::size_t>(nIndex)] : nullptr;
}

void CMainFrame::SetResultCode(int nIndex, std::uint16_t wCode)
{
    if (CResultCtrl* pControl = GetResultCtrl(nIndex))
        pControl->SetCode(wCode);
}

void CMainFrame::SetResultTip(int nIndex, float fSquaredDistance)
{
    if (CResultCtrl* pControl = GetResultCtrl(nIndex))
        pControl->setToolTip(tr("distance %1").arg(QString::fromStdString(DistanceText(fSquaredDistance))));
}

void CMainFrame::ClearResultTip(int nIndex)
{
    if (CResultCtrl* pControl = GetResultCtrl(nIndex))
        pControl->setToolTip(QString());
}

QString CharSetIndicatorText(std::uint16_t wCharSet)
{
    switch (wCharSet & 3)
    {
    // Written in the characters of the window's Chinese: 簡 under traditional characters.
    case 1: return QCoreApplication::translate("CMainFrame", "简");
    case 2: return QCoreApplication::translate("CMainFrame", "繁");
    case 3: return QCoreApplication::translate("CMainFrame", "简繁");
    default: return QString::number(wCharSet); // a mask of neither set, as the profile holds it
    }
}

QString SquareIndicatorText(std::int32_t nSide)
{
    return QStringLiteral("%1 px").arg(nSide);
}

void CMainFrame::UpdateIndicators()
{
    if (m_pImageView == nullptr || m_pCharSetPane == nullptr || m_pSquarePane == nullptr)
        return;
    // Set only when changed: a label set again repaints, and the idle update must not.
    const QString strCharSet = CharSetIndicatorText(m_pImageView->GetCharSet());
    if (m_pCharSetPane->text() != strCharSet)
        m_pCharSetPane->setText(strCharSet);
    const QString strSquare = SquareIndicatorText(m_pImageView->GetSquareSize());
    if (m_pSquarePane->text() != strSquare)
        m_pSquarePane->setText(strSquare);
    const auto* pDoc = dynamic_cast<const CGlyraDoc*>(m_pImageView->GetDocument());
    const QString strPage = pDoc != nullptr ? pDoc->GetPageIndicatorText() : QString();
    if (m_pPagePane != nullptr && m_pPagePane->text() != strPage)
    {
        m_pPagePane->setText(strPage);
        m_pPagePane->setVisible(!strPage.isEmpty());
    }
}

QString CMainFrame::DraggedImageFile(const QMimeData* pMime)
{
    if (pMime == nullptr || !pMime->hasUrls() || pMime->urls().size() != 1 || !pMime->urls().front().isLocalFile())
        return QString();
    // Told by its first bytes, as Load Image tells it; another file (a document, a folder)
    // is left to the pane it is dropped on.
    const QString strPath = pMime->urls().front().toLocalFile();
    QFile file(strPath);
    if (!QFileInfo(strPath).isFile() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = file.read(static_cast<qint64>(kPdfHeaderWindow));
    const ImageFormat format = DetectImageFormat(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                                 static_cast<std::size_t>(head.size()));
    return format != ImageFormat::Unknown ? strPath : QString();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent)
{
    m_strDragFile = DraggedImageFile(pEvent->mimeData());
    if (!m_strDragFile.isEmpty())
        pEvent->acceptProposedAction();
    else
        CFrameWnd::dragEnterEvent(pEvent);
}

void CMainFrame::dropEvent(QDropEvent* pEvent)
{
    if (!DropImageFile(pEvent))
        CFrameWnd::dropEvent(pEvent);
}

bool CMainFrame::DropImageFile(QDropEvent* pEvent)
{
    const QString strPath = DraggedImageFile(pEvent->mimeData());
    auto* pDoc = m_pImageView != nullptr ? dynamic_cast<CGlyraDoc*>(m_pImageView->GetDocument()) : nullptr;
    if (strPath.isEmpty() || pDoc == nullptr)
        return false;
    pEvent->acceptProposedAction();
    pDoc->LoadImageFile(strPath);
    return true;
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The text pane takes drops of text itself: a page file dropped on it is the window's.
    switch (pEvent->type())
    {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The file is looked at once a drag, not at every move.
        auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
        if (pEvent->type() == QEvent::DragEnter)
            m_strDragFile = DraggedImageFile(pDrag->mimeData());
        if (!m_strDragFile.isEmpty())
        {
            pDrag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop:
        if (DropImageFile(static_cast<QDropEvent*>(pEvent)))
            return true;
        break;
    default: break;
    }
    return CFrameWnd::eventFilter(pWatched, pEvent);
}

void CMainFrame::OnBarCheck(int nId)
{
    if (QWidget* pBar = GetControlBar(nId))
        pBar->setVisible(!pBar->isVisibleTo(this));
}

void CMainFrame::OnUpdateControlBarMenu(CCmdUI& cmdUI)
{
    QWidget* pBar = GetControlBar(cmdUI.GetId());
    cmdUI.Enable(pBar != nullptr);
    cmdUI.SetCheck(pBar != nullptr && pBar->isVisibleTo(this) ? CHECK_ON : CHECK_OFF);
}

void CMainFrame::OnNextPane(int nStep)
{
    const std::array<CView*, 2> panes = {m_pImageView, m_pTextView};
    const int nPanes = static_cast<int>(panes.size());
    int nNext = 0;
    for (int i = 0; i < nPanes; ++i)
    {
        if (panes[static_cast<std::size_t>(i)] == GetActiveView())
            nNext = (i + nStep + nPanes) % nPanes;
    }
    CView* pNext = panes[static_cast<std::size_t>(nNext)];
    SetActiveView(pNext);
    pNext->GetWidget()->setFocus(Qt::OtherFocusReason);
}
