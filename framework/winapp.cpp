// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/winapp.h"

#include "framework/docmanager.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/help.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "framework/recentfilelist.h"
#include "framework/richeditview.h"
#include "framework/stdids.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>

#include <cstdio>

namespace {
// Runs the program from start-up to exit and answers the commands that concern it as a whole. Run
// calls InitInstance and the event loop, then destroys the main window before ExitInstance saves
// the settings. The application owns the document manager, the main window and the recent-file
// list; its setters and LoadStdProfileSettings hand raw pointers among them, so they may be
// supplied in any order. ParseCommandLine turns the arguments into a CCommandLineInfo, and
// ProcessShellCommand carries it out, returning false when the program should end.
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
    // The list is looked up at each update because LoadStdProfileSettings creates it only after
    // construction. The update handler is mapped for the first id alone, while the command range
    // covers all four.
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
    delete GetHelpWindow();
    // Clears only its own registration, so an application object constructed later stays
    // reachable.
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
    if (!InitInstance())
    {
        // A false InitInstance need not mean failure: after a successful print or --help the
        // status is 0. ExitInstance's own result is dropped here in favour of that status.
        DestroyMainWnd();
        ExitInstance();
        return m_nStartupStatus;
    }
    const int nResult = QApplication::exec();
    // The windows go first (their panes write their settings as they close), then the
    // application's own settings.
    DestroyMainWnd();
    const int nExit = ExitInstance();
    // A nonzero code from the event loop wins; if the loop returns 0 and ExitInstance 3, the
    // program returns 3.
    return nResult != 0 ? nResult : nExit;
}

void CWinApp::SetMainWnd(std::unique_ptr<CFrameWnd> pMainWnd)
{
    // The assignment destroys any earlier window, so the manager must then be given the new dialog
    // parent, which may be null.
    m_pMainWnd = std::move(pMainWnd);
    if (m_pDocManager)
        m_pDocManager->SetDialogParent(m_pMainWnd.get());
}

void CWinApp::SetDocManager(std::unique_ptr<CDocManager> pDocManager)
{
    m_pDocManager = std::move(pDocManager);
    if (m_pDocManager)
    {
        m_pDocManager->SetDialogParent(m_pMainWnd.get());
        // The list is still null if the settings have not been loaded; LoadStdProfileSettings
        // passes it on later.
        m_pDocManager->SetRecentFileList(m_pRecentFileList.get());
    }
}

void CWinApp::DestroyMainWnd()
{
    m_pMainWnd.reset();
}

QPrinter& CWinApp::GetPrinter()
{
    // Created on first use and then kept, so what the user picks in Print Setup still holds when a
    // document is printed.
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CWinApp::LoadStdProfileSettings(int nMaxMRU)
{
    // With a count of 0 or less no new list is made, and the code that uses the list has to cope
    // with null.
    if (nMaxMRU > 0)
    {
        m_pRecentFileList = std::make_unique<CRecentFileList>(0, QStringLiteral("Recent File List"),
                                                              QStringLiteral("File%d"), nMaxMRU, 30);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 0);
    // Making a new list destroys the old one, so a manager set earlier needs the new pointer.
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
        m_pMainWnd->close(); // asks to save; the user may cancel
}

bool CWinApp::OnOpenRecentFile(int nId)
{
    // Id 57618 gives index 2. The result is true even when nothing is opened, as the command
    // counts as handled.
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

// Copies the arguments in order and leaves out the known option names with their values; unknown
// options stay, for ParseCommandLine to judge. For example, "prog -style fusion --print a.rtf"
// becomes "prog --print a.rtf".
QStringList WithoutQtOptions(const QStringList& arguments)
{
    // QGuiApplication's and QApplication's options, those of the X11 platform among them.
    static const char* const s_withValue[] = {
        "platform",   "platformpluginpath", "platformtheme", "plugin",    "qwindowgeometry", "geometry", "qwindowtitle",
        "title",      "qwindowicon",        "icon",          "session",   "display",         "name",     "style",
        "stylesheet", "qmljsdebugger",      "dialogs",       "fontengine"};
    static const char* const s_alone[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i)
    {
        const QString& strArg = arguments[i];
        // The program name, plain arguments and a lone dash are not options and pass through.
        if (i == 0 || !strArg.startsWith(QLatin1Char('-')) || strArg == QLatin1String("-"))
        {
            kept.append(strArg);
            continue;
        }
        if (strArg == QLatin1String("--"))
        {
            // The "--" itself is kept too, so that a later parser also stops looking for options
            // there.
            kept.append(arguments.mid(i));
            break;
        }
        // From "--platform=offscreen" the dashes go first, then the text from '=' on, leaving
        // "platform" to compare.
        QString strName = strArg.mid(strArg.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype nEquals = strName.indexOf(QLatin1Char('='));
        const bool bInlineValue = nEquals >= 0;
        if (bInlineValue)
            strName.truncate(nEquals);
        bool bTaken = false;
        for (const char* pszName : s_withValue)
        {
            if (strName == QLatin1String(pszName))
            {
                bTaken = true;
                // If the option is the last argument, the index just moves past the end and the
                // loop stops.
                if (!bInlineValue)
                    ++i; // the value follows
                break;
            }
        }
        // These options take no value, so "-reverse=1" does not match and is kept.
        for (const char* pszName : s_alone)
            bTaken = bTaken || (!bInlineValue && strName == QLatin1String(pszName));
        if (!bTaken)
            kept.append(strArg);
    }
    return kept;
}

// The first check that applies decides: parse errors, then help, then version, then the documents.
// So --help together with two documents still shows the help.
CCommandLineInfo ParseCommandLine(const QStringList& arguments, const QString& strDescription)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(strDescription);
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and end."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and end."));
    const QCommandLineOption printOption(QStringLiteral("print"),
                                         QStringLiteral("Print the document on the default printer and end."),
                                         QStringLiteral("file"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(printOption);
    parser.addPositionalArgument(QStringLiteral("document"), QStringLiteral("The RTF document to open."),
                                 QStringLiteral("[document]"));

    CCommandLineInfo info;
    const QString strProgram =
        arguments.isEmpty() ? QCoreApplication::applicationName() : QFileInfo(arguments[0]).fileName();
    const QString strTryHelp = QStringLiteral("Try '%1 --help' for more information.").arg(strProgram);
    // Overwrites any command already chosen, as when --print was given an empty name, and returns
    // a copy of info.
    auto usage = [&](const QString& strError) {
        info.m_nShellCommand = CCommandLineInfo::BadUsage;
        info.m_strMessage = QStringLiteral("%1: %2\n%3\n").arg(strProgram, strError, strTryHelp);
        return info;
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(helpOption))
    {
        info.m_nShellCommand = CCommandLineInfo::ShowInfo;
        // The usage line names the program as it was called, without its folder.
        QString strHelp = parser.helpText();
        // "Usage: " is 7 characters long, so the name starts at index 7. In "Usage: /opt/x/prog
        // [options]" the next space is at 18, and the 11 characters between are replaced. If no
        // space is found, the result is -1 and the text stays as it is.
        const qsizetype nNameEnd = strHelp.indexOf(QLatin1Char(' '), 7);
        if (strHelp.startsWith(QLatin1String("Usage: ")) && nNameEnd > 7)
            strHelp.replace(7, nNameEnd - 7, strProgram);
        info.m_strMessage = strHelp;
        return info;
    }
    if (parser.isSet(versionOption))
    {
        info.m_nShellCommand = CCommandLineInfo::ShowInfo;
        info.m_strMessage =
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        return info;
    }
    const QStringList documents = parser.positionalArguments();
    if (documents.size() > 1)
        return usage(QStringLiteral("Only one document can be opened at a time."));
    if (parser.isSet(printOption))
    {
        // --print takes the argument after it as its value, so a remaining positional one would be
        // a second document, as would a repeated --print.
        if (!documents.isEmpty() || parser.values(printOption).size() > 1)
            return usage(QStringLiteral("--print takes one document and no other."));
        info.m_nShellCommand = CCommandLineInfo::FilePrint;
        info.m_strFileName = parser.value(printOption);
    }
    else if (!documents.isEmpty())
    {
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = documents[0];
    }
    // FileNew has no name to check, and the help, version and error cases have already returned.
    if (info.m_nShellCommand != CCommandLineInfo::FileNew)
    {
        if (info.m_strFileName.isEmpty())
            return usage(QStringLiteral("The document name is empty."));
        // The recent-file list and the window title need the whole path.
        info.m_strFileName = QFileInfo(info.m_strFileName).absoluteFilePath();
    }
    return info;
}

// False tells the caller to stop, and m_nStartupStatus tells why: 0 for information or a finished
// print, 1 for a failed print, 2 for bad usage. A document that cannot be opened leaves the status
// untouched, which is 1 unless set otherwise.
bool CWinApp::ProcessShellCommand(const CCommandLineInfo& cmdInfo)
{
    switch (cmdInfo.m_nShellCommand)
    {
    case CCommandLineInfo::ShowInfo:
    case CCommandLineInfo::BadUsage: {
        const bool bInfo = cmdInfo.m_nShellCommand == CCommandLineInfo::ShowInfo;
        const QByteArray text = cmdInfo.m_strMessage.toLocal8Bit();
        std::fputs(text.constData(), bInfo ? stdout : stderr);
        std::fflush(bInfo ? stdout : stderr);
        m_nStartupStatus = bInfo ? 0 : 2;
        return false;
    }
    case CCommandLineInfo::FileNew:
        if (!m_pDocManager || !m_pDocManager->OnFileNew())
            return false;
        break;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
        if (!m_pDocManager || m_pDocManager->OpenDocumentFile(cmdInfo.m_strFileName, false) == nullptr)
            return false;
        break;
    }
    // The switch has already opened the document, and it returned if there was no manager, so the
    // pointer can be used here.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrint)
    {
        // The rich-text view prints, whichever pane would be active.
        bool bPrinted = false;
        for (CView* pView : m_pDocManager->GetDocument()->GetViews())
        {
            // Only the first rich-text view prints, so several views of one document do not
            // produce several copies. With no such view, bPrinted stays false and the failure is
            // reported.
            if (auto* pRichView = dynamic_cast<CRichEditView*>(pView))
            {
                bPrinted = pRichView->PrintTo(GetPrinter());
                break;
            }
        }
        if (!bPrinted)
            ReportFailedCommand();
        m_nStartupStatus = bPrinted ? 0 : 1;
        return false;
    }
    if (m_pMainWnd)
        m_pMainWnd->ActivateFrame();
    return true;
}
