// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up and shut-down run for real, with messages printed instead of
// shown and the main window closed as soon as the event loop runs. Lines on stdout:
//   message|<text, its line breaks as \n>|<style>|<main window visible>
//   running
//   exit|<code>|<module dir>|<model loaded>|<recent image list still held>
// With GLYRA_PROBE_HEADROOM_MB set (Linux), the address space is limited to what the process
// holds once the application object exists and that many megabytes more, so that memory runs
// out at a known point.
#include "app/glyraapp.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/stdids.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

void LimitAddressSpace()
{
#ifdef Q_OS_LINUX
    const qlonglong nHeadroomMb = qEnvironmentVariableIntValue("GLYRA_PROBE_HEADROOM_MB");
    QFile status(QStringLiteral("/proc/self/status"));
    if (nHeadroomMb <= 0 || !status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n'))
    {
        if (!line.startsWith("VmSize:"))
            continue;
        const qlonglong nKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>((nKb + nHeadroomMb * 1024) * 1024);
        setrlimit(RLIMIT_AS, &limit);
    }
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    SetMessageSink([](const QString& strText, unsigned nType) {
        const bool bVisible = AfxGetMainWnd() != nullptr && AfxGetMainWnd()->isVisible();
        QString strLine = strText;
        strLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("message|%s|%u|%d\n", strLine.toUtf8().constData(), nType, bVisible ? 1 : 0);
        return IDOK;
    });
    CGlyraApp theApp;
    LimitAddressSpace();
    QTimer::singleShot(0, [] {
        std::printf("running\n");
        if (AfxGetMainWnd() != nullptr)
            AfxGetMainWnd()->close();
    });
    const int nCode = theApp.Run();
    std::printf("exit|%d|%s|%d|%d\n", nCode, theApp.GetModuleDir().toUtf8().constData(),
                theApp.GetEngine().IsLoaded() ? 1 : 0, theApp.GetRecentImageList() != nullptr ? 1 : 0);
    return nCode;
}
