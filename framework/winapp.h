// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: start-up and shut-down around the event loop, the document
// manager, the document recent-file list, the printer, and the commands that belong to the
// whole program (File New, File Open, the recent documents, Print Setup, Exit).

#include "framework/cmdtarget.h"

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;
class CDocManager;
class CFrameWnd;
class CRecentFileList;

// What the command line asks the program to do.
struct CCommandLineInfo
{
    enum Command
    {
        FileNew,   // no document named: a new, empty one
        FileOpen,  // open m_strFileName
        FilePrint, // open m_strFileName, print it on the default printer and end
        ShowInfo,  // --help or --version: m_strMessage goes to standard output, the program ends
        BadUsage,  // m_strMessage goes to standard error, the program ends with status 2
    };
    Command m_nShellCommand = FileNew;
    QString m_strFileName; // absolute, resolved against the current folder
    QString m_strMessage;
};

// Parses the arguments (program name first; QApplication has already taken Qt's own options
// such as -platform and -style): --help, --version, --print FILE and at most one document.
// strDescription opens the help text.
CCommandLineInfo ParseCommandLine(const QStringList& arguments, const QString& strDescription);

// The arguments without the options QApplication takes for itself (-platform NAME, -style NAME,
// -reverse, ...; with one dash or two, a value after a space or an '='), so that the command
// line can be judged before the window system is asked for. Everything after "--" stays.
QStringList WithoutQtOptions(const QStringList& arguments);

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
    // window, runs ExitInstance and returns the start-up status (1 unless set otherwise).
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
    // The one- or two-page choice last made in the print preview.
    void SetPreviewPages(int nPages) { m_nNumPreviewPages = nPages; }

    // Carries out the command line: a new document, or the named one opened (and printed
    // with FilePrint); the main window is shown unless printing. False when the document
    // cannot be opened (already reported), and always after FilePrint, which ends the
    // program (status 0 when the document was printed). ShowInfo and BadUsage print their
    // message, set the status (0, 2) and return false.
    bool ProcessShellCommand(const CCommandLineInfo& cmdInfo);

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // Recent document nId - ID_FILE_MRU_FILE1; an entry that cannot be opened is removed.
    bool OnOpenRecentFile(int nId);

protected:
    // Destroys the main window (start-up failure and the end of the program).
    void DestroyMainWnd();
    // The exit status of a start-up that ends the program.
    void SetStartupStatus(int nStatus) { m_nStartupStatus = nStatus; }

private:
    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CFrameWnd> m_pMainWnd;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<QPrinter> m_pPrinter;
    QString m_strTitle;
    int m_nNumPreviewPages = 0;
    int m_nStartupStatus = 1;
};

// The one application object, or null outside its life.
CWinApp* AfxGetApp();
// Its main window, or null.
CFrameWnd* AfxGetMainWnd();
