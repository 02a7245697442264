// SPDX-License-Identifier: GPL-3.0-or-later
// Time from the start of the program to its shown, idle main window with the shipped model
// (beside this tool in build/bin/): the program's start-up, run in a fresh process each
// time, from the process's creation to the event loop's first wait after the window is on
// the screen. Prints the median, the fastest and the slowest of the runs.
//   startup_time [runs]     (default 20; QT_QPA_PLATFORM and DISPLAY are passed on)
#include "app/glyraapp.h"
#include "framework/frame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One start-up: prints "idle <ms since main>" when the window is shown and the loop waits.
int RunChild(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication application(argc, argv);
    CGlyraApp theApp;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
        CFrameWnd* pFrame = AfxGetMainWnd();
        if (pFrame == nullptr || !pFrame->isVisible() || pFrame->windowHandle() == nullptr ||
            !pFrame->windowHandle()->isExposed())
            return;
        static bool s_bDone = false;
        if (s_bDone)
            return;
        s_bDone = true;
        std::printf("idle %.3f\n", static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
        pFrame->close();
    });
    return theApp.Run();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // The child takes no arguments of its own: the program's command line must stay empty.
    if (qEnvironmentVariableIsSet("GLYRA_STARTUP_CHILD"))
        return RunChild(argc, argv);

    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QCoreApplication application(argc, argv);
    std::vector<double> total, inProcess;
    for (int i = 0; i <= nRuns; ++i)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GLYRA_STARTUP_CHILD", "1");
        child.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForStarted(10000))
            return std::fprintf(stderr, "startup_time: the program did not start\n"), 1;
        double dSinceMain = -1;
        double dTotal = -1;
        while (dTotal < 0 && child.waitForReadyRead(30000))
        {
            while (child.canReadLine())
            {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("idle "))
                {
                    dTotal = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                    dSinceMain = line.mid(5).toDouble();
                }
            }
        }
        child.waitForFinished(30000);
        if (dTotal < 0)
            return std::fprintf(stderr, "startup_time: no shown, idle window (is the model beside the tool?)\n"), 1;
        if (i == 0)
            continue; // the first run warms the disk cache
        total.push_back(dTotal);
        inProcess.push_back(dSinceMain);
    }
    std::printf("start to shown, idle window, %d warm runs (ms): median %.1f, min %.1f, max %.1f\n", nRuns,
                Median(total), *std::min_element(total.begin(), total.end()),
                *std::max_element(total.begin(), total.end()));
    std::printf("of which in the program from main() (ms): median %.1f\n", Median(inProcess));
    return 0;
}
