// The program's start-up and shut-down run for real, with messages printed instead of
// shown and the main window closed as soon as the event loop runs. Lines on stdout:
//   message|<text>|<style>|<main window visible>
//   running
//   exit|<code>|<module dir>|<model loaded>|<recent image list still held>
#include "app/glyraapp.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/stdids.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    SetMessageSink([](const QString& strText, unsigned nType) {
        const bool bVisible = AfxGetMainWnd() != nullptr && AfxGetMainWnd()->isVisible();
        std::printf("message|%s|%u|%d\n", strText.toUtf8().constData(), nType, bVisible ? 1 : 0);
        return IDOK;
    });
    CGlyraApp theApp;
    QTimer::singleShot(0, [] {
        std::printf("running\n");
        if (AfxGetMainWnd() != nullptr)
            AfxGetMainWnd()->close();
    });
    const int nCode = theApp.Run();
    std::printf("exit|%d|%s|%d|%d\n", nCode, theApp.m_strModuleDir.toUtf8().constData(),
                theApp.m_engine.IsLoaded() ? 1 : 0, theApp.m_pRecentImageList ? 1 : 0);
    return nCode;
}
