// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/glyraapp.h"

#include "app/aboutdlg.h"
#include "app/docmanagerex.h"
#include "document/glyradoc.h"
#include "frame/mainframe.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/help.h"
#include "framework/messagebox.h"
#include "framework/recentfilelist.h"
#include "framework/stdids.h"
#include "image/dib.h"
#include "resources/resource.h"
#include "resources/resourcefiles.h"
#include "resources/strings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// The messages of the bitmap class, which knows no translation, for the translators.
[[maybe_unused]] const char* const g_dibMessages[] = {
    QT_TRANSLATE_NOOP("CDib", "Error reading header"),
    QT_TRANSLATE_NOOP("CDib", "Invalid bitmap file"),
    QT_TRANSLATE_NOOP("CDib", "Error reading file (exception thrown)"),
    QT_TRANSLATE_NOOP("CDib", "CDib only supports 1, 8 and 24 bits per pixel"),
    QT_TRANSLATE_NOOP("CDib", "GetPixel: only implemented for 1,8 and 24 bit per pixels"),
    QT_TRANSLATE_NOOP("CDib", "GetPaletteEntry: palette entry out of range"),
    QT_TRANSLATE_NOOP("CDib", "GetPaletteEntry: image with 24 bits per pixel has no palette"),
    QT_TRANSLATE_NOOP("CDib", "Error reading file (file is truncated)"),
    QT_TRANSLATE_NOOP("CDib", "Invalid bitmap header"),
    QT_TRANSLATE_NOOP("CDib", "Unsupported bitmap header (OS/2 format)"),
    QT_TRANSLATE_NOOP("CDib", "Bitmap too large"),
};

} // namespace

CGlyraApp::CGlyraApp() : m_models([](const std::string& strText) { qWarning("%s", strText.c_str()); })
{
    AfxSetAppName(LoadResString(AFX_IDS_APP_TITLE));
    // The window title, from the document string.
    SetTitle(ResStringPart(IDR_MAINFRAME, 0));
    InitGlyraResources();
    QApplication::setWindowIcon(GlyraIcon());
    QCoreApplication::setApplicationVersion(QStringLiteral(GLYRA_VERSION));
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    MapCommand(ID_HELP_INDEX, [this] { OnHelpIndex(); });
    // The bitmap class reports in a box with no icon, in the window's language.
    m_previousDibSink = SetDibMessageSink(
        [](const std::string& strText) { AfxMessageBox(QCoreApplication::translate("CDib", strText.c_str()), 0); });
}

CGlyraApp::~CGlyraApp()
{
    DestroyMainWnd();
    SetDibMessageSink(std::move(m_previousDibSink));
}

CGlyraApp* GetGlyraApp()
{
    return dynamic_cast<CGlyraApp*>(AfxGetApp());
}

CGlyraDoc* CGlyraApp::GetGlyraDoc() const
{
    return GetDocManager() != nullptr ? dynamic_cast<CGlyraDoc*>(GetDocManager()->GetDocument()) : nullptr;
}

bool CGlyraApp::InitInstance()
{
    // Help, the version and a command line that cannot be used end the program here, before
    // any setting is read or window made.
    const CCommandLineInfo cmdInfo = ParseCommandLine(QCoreApplication::arguments(), CommandLineDescription());
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::ShowInfo || cmdInfo.m_nShellCommand == CCommandLineInfo::BadUsage)
        return ProcessShellCommand(cmdInfo);

    // The 3-D look of old needs nothing here. The recent documents and "PreviewPages".
    LoadStdProfileSettings(4);

    // The one document type (document string 128: title, filter, extension) with the
    // program's own manager, installed before the document and its window exist.
    SetDocManager(std::make_unique<CDocManagerEx>(std::make_unique<CGlyraDoc>()));
    SetMainWnd(CreateMainFrame(*GetGlyraDoc()));
    if (GetMainWnd() == nullptr)
        return false;

    // A new document, or the one named (printed and ended with --print).
    if (!ProcessShellCommand(cmdInfo))
        return false;

    CreateRecentImageList();
    return LoadOcrModel();
}

int CGlyraApp::ExitInstance()
{
    WriteRecentImageList();
    return CWinApp::ExitInstance();
}

void CGlyraApp::CreateRecentImageList()
{
    m_pRecentImageList =
        std::make_unique<CRecentFileList>(0, QStringLiteral("Recent Image List"), QStringLiteral("Image%d"), 4, 30);
    m_pRecentImageList->ReadList();
}

QString CGlyraApp::ModuleDirectory() const
{
    return QCoreApplication::applicationDirPath();
}

bool CGlyraApp::LoadOcrModel()
{
    m_strModuleDir = QDir::toNativeSeparators(QDir(ModuleDirectory()).absolutePath() + QLatin1Char('/'));
    if (!m_models.LoadMain(QFile::encodeName(m_strModuleDir).toStdString()))
    {
        // The message box says what it always says; what is wrong goes to standard error.
        qWarning("%s", ModelFaultText(m_models.GetMain().GetLoadFault()).c_str());
        AfxMessageBox(QCoreApplication::translate("CGlyraApp", "Unable to initialize OCR engine !"),
                      MB_ICONHAND | MB_OK);
        return false;
    }
    return true;
}

void CGlyraApp::WriteRecentImageList()
{
    if (!m_pRecentImageList)
        return;
    m_pRecentImageList->WriteList();
    m_pRecentImageList.reset();
}

QString CGlyraApp::CommandLineDescription()
{
    return QStringLiteral("%1\n\nOpens the RTF document named, or a new one. Qt's own options, such as "
                          "-platform, -style and -reverse, are accepted too.")
        .arg(LoadResString(AFX_IDS_APP_TITLE));
}

void CGlyraApp::OnAppAbout()
{
    CAboutDlg dialog(SummarizeModel(m_models.GetMain(), m_strModuleDir), GetMainWnd());
    dialog.exec();
}

void CGlyraApp::OnHelpIndex()
{
    // The subjects from A to Z; Help Topics shows the contents.
    ShowHelpSubjectIndex();
}

std::unique_ptr<CFrameWnd> CGlyraApp::CreateMainFrame(CGlyraDoc& document)
{
    auto pFrame = std::make_unique<CMainFrame>();
    if (pFrame->OnCreate(document) != 0)
        return nullptr;
    return pFrame;
}
