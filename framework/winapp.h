#pragma once
// The application object: start-up and shut-down around the event loop, the document
// manager, the document recent-file list, the printer, and the commands that belong to the
// whole program (File New, File Open, the recent documents, Print Setup, Exit).

#include "framework/cmdtarget.h"

#include <QString>

#include <memory>

class QPrinter;
class CDocManager;
class CFrameWnd;
class CRecentFileList;

class CWinApp : public CCmdTarget
{
public:
    CWinApp();
    ~CWinApp() override;

    // Start-up; false ends the program (after ExitInstance).
    virtual bool InitInstance();
    // Shut-down: writes the framework's own settings. Returns the exit code.
    virtual int ExitInstance();
    // InitInstance, the event loop and ExitInstance. A failed start-up destroys the main
    // window, runs ExitInstance and returns 1.
    int Run();

    CFrameWnd* GetMainWnd() const { return m_pMainWnd.get(); }
    void SetMainWnd(std::unique_ptr<CFrameWnd> pMainWnd);
    CDocManager* GetDocManager() const { return m_pDocManager.get(); }
    void SetDocManager(std::unique_ptr<CDocManager> pDocManager);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    // The printer that Print Setup chose and printing uses.
    QPrinter& GetPrinter();

    // The main window's title ("Glyra" after the document's name).
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& strTitle) { m_strTitle = strTitle; }

    // Reads the document recent-file list (nMaxMRU entries, "Recent File List"/"File%d") and
    // "Settings"/"PreviewPages".
    void LoadStdProfileSettings(int nMaxMRU);
    // Writes them back ("PreviewPages" only when nonzero).
    void SaveStdProfileSettings();
    int GetPreviewPages() const { return m_nNumPreviewPages; }

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // Recent document nId - ID_FILE_MRU_FILE1; an entry that cannot be opened is removed.
    bool OnOpenRecentFile(int nId);

protected:
    // Destroys the main window (start-up failure and the end of the program).
    void DestroyMainWnd();

private:
    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CFrameWnd> m_pMainWnd;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<QPrinter> m_pPrinter;
    QString m_strTitle;
    int m_nNumPreviewPages = 0;
};

// The one application object, or null outside its life.
CWinApp* AfxGetApp();
// Its main window, or null.
CFrameWnd* AfxGetMainWnd();
