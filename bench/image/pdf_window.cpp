// SPDX-License-Identifier: GPL-3.0-or-later
// The window with PDF pages: the time from Load Image's chosen file to the page drawn, for an
// A4 page of text at 300 dpi alone and as the first page of a 200-page book, the time of each
// Next Page through the first 100 pages of the book, and the program's resident memory as it
// pages (every 20 pages). Run it from the build's bin/ folder (the model is found beside the executable); a
// temporary profile is used, never the user's.
#include "app/glyraapp.h"
#include "bench/image/textpdf.h"
#include "document/glyradoc.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/stdids.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The process's resident set in MB where the system reports it (Linux), else -1.
double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    for (const QByteArray& line : status.readAll().split('\n'))
    {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1.0;
}

// Runs the event loop until it would wait: the views have drawn what they were told.
void UntilIdle()
{
    bool bIdle = false;
    const QMetaObject::Connection connection =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [&] {
            if (!bIdle)
            {
                bIdle = true;
                QApplication::quit();
            }
        });
    QApplication::exec();
    QObject::disconnect(connection);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetMessageSink([](const QString& strText, unsigned) {
        std::fprintf(stderr, "message: %s\n", strText.toUtf8().constData());
        return IDOK;
    });

    QTemporaryDir files;
    const QString strPage = files.filePath(QStringLiteral("page.pdf"));
    const QString strBook = files.filePath(QStringLiteral("book.pdf"));
    benchpdf::WritePdf(strPage, 1);
    benchpdf::WritePdf(strBook, 200);

    CGlyraApp theApp;
    if (!theApp.InitInstance())
    {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    UntilIdle();
    std::printf("resident memory, idle window: %.1f MB\n", ResidentMegabytes());
    CGlyraDoc* pDoc = theApp.GetGlyraDoc();
    if (pDoc == nullptr)
        return 1;

    for (const QString& strPath : {strPage, strBook, strPage, strBook})
    {
        QElapsedTimer timer;
        timer.start();
        pDoc->LoadImageFile(strPath);
        UntilIdle();
        std::printf("%-8s first page loaded and drawn: %6.1f ms (%d pages), %.1f MB\n",
                    strPath == strPage ? "page.pdf" : "book.pdf", static_cast<double>(timer.nsecsElapsed()) / 1e6,
                    pDoc->GetImagePageCount(), ResidentMegabytes());
    }

    double dSlowest = 0.0;
    double dTotal = 0.0;
    double dMost = 0.0;
    const double dStart = ResidentMegabytes();
    constexpr int kPages = 100;
    for (int i = 1; i < kPages; ++i)
    {
        if (i % 20 == 0)
            std::printf("resident memory at page %d: %.1f MB\n", i, ResidentMegabytes());
        QElapsedTimer timer;
        timer.start();
        pDoc->OnNextPage();
        UntilIdle();
        const double dMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        dSlowest = std::max(dSlowest, dMs);
        dTotal += dMs;
        dMost = std::max(dMost, ResidentMegabytes());
    }
    std::printf("Next Page to page %d: %.1f ms a page on average, %.1f ms at most\n", pDoc->GetImagePage() + 1,
                dTotal / (kPages - 1), dSlowest);
    std::printf("resident memory paging: %.1f MB at page 1, at most %.1f MB, %.1f MB at page %d\n", dStart, dMost,
                ResidentMegabytes(), pDoc->GetImagePage() + 1);

    theApp.GetMainWnd()->close();
    theApp.ExitInstance();
    return 0;
}
