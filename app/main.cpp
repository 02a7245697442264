#include "app/glyraapp.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// --help and --version alone are answered before the window system is asked for, so that
// they work without a display. Anything else (Qt's own options included) waits for
// QApplication and the start-up.
bool AnswerWithoutDisplay(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.isEmpty())
        return false;
    QCoreApplication::setApplicationName(QFileInfo(arguments[0]).fileName());
    QCoreApplication::setApplicationVersion(QStringLiteral(GLYRA_VERSION));
    const CCommandLineInfo info = ParseCommandLine(arguments, CGlyraApp::CommandLineDescription());
    if (info.m_nShellCommand != CCommandLineInfo::ShowInfo)
        return false;
    std::fputs(info.m_strMessage.toLocal8Bit().constData(), stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (AnswerWithoutDisplay(argc, argv))
        return 0;
    QApplication application(argc, argv);
    CGlyraApp theApp;
    return theApp.Run();
}
