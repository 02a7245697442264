#include "app/glyraapp.h"

#include "document/glyradoc.h"
#include "frame/mainframe.h"
#include "framework/docmanager.h"
#include "image/dib.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/recentfilelist.h"
#include "framework/stdids.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {
const char* const kFileFilter = "RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*||";
}

CGlyraApp::CGlyraApp()
{
    AfxSetAppName(LoadResString(AFX_IDS_APP_TITLE));
    SetTitle(ResStringPart(IDR_MAINFRAME, 0));
    // The bitmap class reports in a box with no icon.
    m_previousDibSink = SetDibMessageSink([](const std::string& strText) {
        AfxMessageBox(QString::fromStdString(strText), 0);
    });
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
    LoadStdProfileSettings(4);

    auto pDocument = std::make_unique<CGlyraDoc>();
    CGlyraDoc& document = *pDocument;
    SetDocManager(std::make_unique<CDocManager>(std::move(pDocument), QString::fromLatin1(kFileFilter),
                                                QStringLiteral(".rtf")));
    SetMainWnd(CreateMainFrame(document));
    if (GetMainWnd() == nullptr)
        return false;

    // The command line: a file argument opens that document, else a new one.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        if (GetDocManager()->OpenDocumentFile(arguments[1]) == nullptr)
            return false;
    } else if (!GetDocManager()->OnFileNew()) {
        return false;
    }
    GetMainWnd()->ActivateFrame();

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
    m_pRecentImageList = std::make_unique<CRecentFileList>(
        0, QStringLiteral("Recent Image List"), QStringLiteral("Image%d"), 4, 30);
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
    if (!m_engine.LoadModel(matrixPath.constData(), paramPath.constData())) {
        AfxMessageBox(QStringLiteral("Unable to initialize OCR engine !"), MB_ICONHAND | MB_OK);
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

std::unique_ptr<CFrameWnd> CGlyraApp::CreateMainFrame(CGlyraDoc& document)
{
    auto pFrame = std::make_unique<CMainFrame>();
    if (pFrame->OnCreate(document) != 0)
        return nullptr;
    return pFrame;
}
