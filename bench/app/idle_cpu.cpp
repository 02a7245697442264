// SPDX-License-Identifier: GPL-3.0-or-later
// The processor time the program's main window takes while nobody uses it: the program starts
// as a user starts it (an empty profile in a temporary folder, the shipped model beside this
// tool in build/bin/), and once its window is shown and the event loop first waits it is left
// alone for a second, then for the measured seconds. Prints the process's processor time over
// those seconds as a share of one core, and how often the event loop went idle in them.
//   idle_cpu [seconds]     (default 10; QT_QPA_PLATFORM and DISPLAY are passed on)
#include "app/glyraapp.h"
#include "framework/frame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

// User and system time of the whole process, all threads, in seconds.
double ProcessSeconds()
{
#if defined(_WIN32)
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    const int nSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // The user's own profile stays untouched.
    QTemporaryDir profileDir;
    if (!profileDir.isValid())
        return std::fprintf(stderr, "idle_cpu: no temporary folder for the profile\n"), 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(profileDir.path()));

    // The program's command line stays empty: an argument would be a document to open.
    int nArgs = 1;
    QApplication application(nArgs, argv);
    CGlyraApp theApp;

    bool bStarted = false;
    long nIdlePasses = 0;
    double dStartCpu = 0;
    QElapsedTimer wall;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
        ++nIdlePasses;
        CFrameWnd* pFrame = AfxGetMainWnd();
        if (bStarted || pFrame == nullptr || !pFrame->isVisible() || pFrame->windowHandle() == nullptr ||
            !pFrame->windowHandle()->isExposed())
            return;
        bStarted = true;
        // A second for whatever the first show still has to do, then the measured span.
        QTimer::singleShot(1000, Qt::PreciseTimer, [&] {
            nIdlePasses = 0;
            dStartCpu = ProcessSeconds();
            wall.start();
            QTimer::singleShot(nSeconds * 1000, Qt::PreciseTimer, [&] {
                const double dCpu = ProcessSeconds() - dStartCpu;
                const double dWall = static_cast<double>(wall.nsecsElapsed()) / 1e9;
                std::printf("idle window, %.1f s: %.3f s of processor time, %.2f %% of one core; the event loop "
                            "went idle %ld times\n",
                            dWall, dCpu, 100.0 * dCpu / dWall, nIdlePasses);
                std::fflush(stdout);
                if (CFrameWnd* pMain = AfxGetMainWnd())
                    pMain->close();
            });
        });
    });
    const int nStatus = theApp.Run();
    if (!bStarted)
        return std::fprintf(stderr, "idle_cpu: no shown window (is the model beside the tool?)\n"), 1;
    return nStatus;
}
