// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/glyraapp.h"
#include "app/translations.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// --help, --version and a command line that cannot be used are answered before the window
// system is asked for, so that they work without a display: Qt's own options are set aside
// for QApplication, the rest is judged as start-up will judge it. Returns the exit status, or
// -1 to go on.
int AnswerWithoutDisplay(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.isEmpty())
        return -1;
    QCoreApplication::setApplicationName(QFileInfo(arguments[0]).fileName());
    QCoreApplication::setApplicationVersion(QStringLiteral(GLYRA_VERSION));
    const CCommandLineInfo info = ParseCommandLine(WithoutQtOptions(arguments), CGlyraApp::CommandLineDescription());
    if (info.m_nShellCommand == CCommandLineInfo::ShowInfo)
    {
        std::fputs(info.m_strMessage.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (info.m_nShellCommand == CCommandLineInfo::BadUsage)
    {
        std::fputs(info.m_strMessage.toLocal8Bit().constData(), stderr);
        return 2;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const int nStatus = AnswerWithoutDisplay(argc, argv); nStatus >= 0)
        return nStatus;
    QApplication application(argc, argv);
    // Before the application object: it takes its name and the window its words from the
    // translation.
    InstallTranslators(QLocale::system());
    CGlyraApp theApp;
    return theApp.Run();
}
