#include "framework/winapp.h"

#include "framework/docmanager.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "framework/recentfilelist.h"
#include "framework/stdids.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>

namespace {
CWinApp* g_pApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CFrameWnd* AfxGetMainWnd()
{
    return g_pApp != nullptr ? g_pApp->GetMainWnd() : nullptr;
}

CWinApp::CWinApp()
{
    g_pApp = this;
    m_strTitle = AfxGetAppName();
    MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](int nId) { return OnOpenRecentFile(nId); });
    MapUpdate(ID_FILE_MRU_FILE1, [this](CCmdUI& cmdUI) {
        if (m_pRecentFileList)
            m_pRecentFileList->UpdateMenu(cmdUI);
        else
            cmdUI.Enable(false);
    });
}

CWinApp::~CWinApp()
{
    // The views go with the main window before their document goes with the manager.
    m_pMainWnd.reset();
    m_pDocManager.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

bool CWinApp::InitInstance()
{
    return true;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run()
{
    if (!InitInstance()) {
        DestroyMainWnd();
        ExitInstance();
        return 1;
    }
    const int nResult = QApplication::exec();
    // The windows go first (their panes write their settings as they close), then the
    // application's own settings.
    DestroyMainWnd();
    const int nExit = ExitInstance();
    return nResult != 0 ? nResult : nExit;
}

void CWinApp::SetMainWnd(std::unique_ptr<CFrameWnd> pMainWnd)
{
    m_pMainWnd = std::move(pMainWnd);
    if (m_pDocManager)
        m_pDocManager->SetDialogParent(m_pMainWnd.get());
}

void CWinApp::SetDocManager(std::unique_ptr<CDocManager> pDocManager)
{
    m_pDocManager = std::move(pDocManager);
    if (m_pDocManager) {
        m_pDocManager->SetDialogParent(m_pMainWnd.get());
        m_pDocManager->SetRecentFileList(m_pRecentFileList.get());
    }
}

void CWinApp::DestroyMainWnd()
{
    m_pMainWnd.reset();
}

QPrinter& CWinApp::GetPrinter()
{
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CWinApp::LoadStdProfileSettings(int nMaxMRU)
{
    if (nMaxMRU > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(
            0, QStringLiteral("Recent File List"), QStringLiteral("File%d"), nMaxMRU, 30);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 0);
    if (m_pDocManager)
        m_pDocManager->SetRecentFileList(m_pRecentFileList.get());
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), m_nNumPreviewPages);
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(&GetPrinter(), m_pMainWnd.get());
    dialog.exec();
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();  // asks to save; the user may cancel
}

bool CWinApp::OnOpenRecentFile(int nId)
{
    const int nIndex = nId - ID_FILE_MRU_FILE1;
    if (!m_pRecentFileList || !m_pDocManager || (*m_pRecentFileList)[nIndex].isEmpty())
        return true;
    // Cancelling the save question keeps the entry; only a file that cannot be opened drops it.
    if (!m_pDocManager->SaveAllModified())
        return true;
    if (m_pDocManager->OpenDocumentFile((*m_pRecentFileList)[nIndex], false) == nullptr)
        m_pRecentFileList->Remove(nIndex);
    return true;
}
