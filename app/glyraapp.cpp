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
#include "reading/pagereading.h"
#include "resources/resource.h"
#include "resources/resourcefiles.h"
#include "resources/strings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

CGlyraApp::CGlyraApp()
{
    AfxSetAppName(LoadResString(AFX_IDS_APP_TITLE));
    // The window title, from the document string.
    SetTitle(ResStringPart(IDR_MAINFRAME, 0));
    InitGlyraResources();
    QApplication::setWindowIcon(GlyraIcon());
    QCoreApplication::setApplicationVersion(QStringLiteral(GLYRA_VERSION));
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    MapCommand(ID_HELP_INDEX, [this] { OnHelpIndex(); });
    // The bitmap class reports in a box with no icon.
    m_previousDibSink =
        SetDibMessageSink([](const std::string& strText) { AfxMessageBox(QString::fromStdString(strText), 0); });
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
    const QByteArray matrixPath = QFile::encodeName(m_strModuleDir + QStringLiteral("matrix.dat"));
    const QByteArray paramPath = QFile::encodeName(m_strModuleDir + QStringLiteral("param.dat"));
    const QByteArray notePath = QFile::encodeName(m_strModuleDir + QLatin1String(kModelNoteName));
    if (!m_engine.LoadModel(matrixPath.constData(), paramPath.constData(), notePath.constData()))
    {
        // The message box says what it always says; what is wrong goes to standard error.
        qWarning("%s", ModelFaultText(m_engine.GetLoadFault()).c_str());
        AfxMessageBox(QStringLiteral("Unable to initialize OCR engine !"), MB_ICONHAND | MB_OK);
        return false;
    }
    // Optional: without it pages are read by the ink alone.
    const std::string strShares = QFile::encodeName(m_strModuleDir + QLatin1String(kFrequencyFileName)).toStdString();
    int nBadLine = 0;
    if (const SharesError e = m_shares.Load(strShares, &nBadLine); e != SharesError::None && e != SharesError::Missing)
        qWarning("%s", SharesErrorText(e, strShares, nBadLine).c_str());
    return true;
}

COcrEngine* CGlyraApp::GetBilevelEngine()
{
    // Loaded when a 1-bit page is first read, so that starting the program does not wait for it.
    if (m_bBilevelTried)
        return m_pBilevelEngine.get();
    m_bBilevelTried = true;
    auto pBilevel = std::make_unique<COcrEngine>();
    switch (LoadBilevelModel(*pBilevel, QFile::encodeName(m_strModuleDir).toStdString()))
    {
    case BilevelModelLoad::Loaded: m_pBilevelEngine = std::move(pBilevel); break;
    case BilevelModelLoad::Missing: break;
    case BilevelModelLoad::Unusable:
        qWarning("no usable matrix.dat and param.dat in %s%s (%s); 1-bit pages are read with the main model",
                 qPrintable(m_strModuleDir), kBilevelModelFolder, ModelFaultText(pBilevel->GetLoadFault()).c_str());
        break;
    }
    return m_pBilevelEngine.get();
}

COcrEngine* CGlyraApp::GetThinEngine()
{
    if (m_bThinTried)
        return m_pThinEngine.get();
    m_bThinTried = true;
    if (GetBilevelEngine() == nullptr)
        return nullptr;
    auto pThin = std::make_unique<COcrEngine>();
    switch (LoadThinModel(*pThin, QFile::encodeName(m_strModuleDir).toStdString()))
    {
    case BilevelModelLoad::Loaded: m_pThinEngine = std::move(pThin); break;
    case BilevelModelLoad::Missing: break;
    case BilevelModelLoad::Unusable:
        qWarning("no usable matrix.dat and param.dat in %s%s (%s); 1-bit pages of thin strokes are read with the "
                 "model in %s%s",
                 qPrintable(m_strModuleDir), kThinModelFolder, ModelFaultText(pThin->GetLoadFault()).c_str(),
                 qPrintable(m_strModuleDir), kBilevelModelFolder);
        break;
    }
    return m_pThinEngine.get();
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
    CAboutDlg dialog(SummarizeModel(m_engine, m_strModuleDir), GetMainWnd());
    dialog.exec();
}

void CGlyraApp::OnHelpIndex()
{
    ShowHelpIndex();
}

std::unique_ptr<CFrameWnd> CGlyraApp::CreateMainFrame(CGlyraDoc& document)
{
    auto pFrame = std::make_unique<CMainFrame>();
    if (pFrame->OnCreate(document) != 0)
        return nullptr;
    return pFrame;
}
