// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the program's resident memory with its window shown and idle and the shipped model
// loaded, then once a 300-dpi 24-bit A4 page is loaded and drawn. Run it from the build's bin/
// folder (the model is found beside the executable); a temporary profile is used, never the
// user's.
#include "app/glyraapp.h"
#include "document/glyradoc.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "image/dib.h"
#include "resources/resource.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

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

// A 24-bit A4 page at 300 dpi, as a BMP file in memory, grey paper with dark marks.
std::vector<std::uint8_t> A4Page()
{
    const int nWidth = 2480, nHeight = 3508;
    const std::uint32_t nStride = (nWidth * 3 + 3) / 4 * 4;
    const std::uint32_t nPixels = nStride * nHeight;
    std::vector<std::uint8_t> file(54 + nPixels, 0);
    auto put32 = [&](std::size_t nAt, std::uint32_t n) {
        for (int i = 0; i < 4; ++i)
            file[nAt + i] = static_cast<std::uint8_t>(n >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, nWidth);
    put32(22, nHeight);
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth * 3; ++x)
            file[54 + static_cast<std::size_t>(y) * nStride + x] = (x / 3 + y) % 97 < 8 ? 30 : 235;
    return file;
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

    CGlyraApp theApp;
    if (!theApp.InitInstance())
    {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    // The first time the event loop would wait: the window is shown and drawn.
    bool bIdle = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &application, [&] {
        if (!bIdle)
        {
            bIdle = true;
            QApplication::quit();
        }
    });
    QApplication::exec();
    std::printf("model %s\n", theApp.GetEngine().IsLoaded() ? "loaded" : "missing");
    std::printf("resident memory, idle window: %.1f MB\n", ResidentMegabytes());

    const std::vector<std::uint8_t> page = A4Page();
    CGlyraDoc* pDoc = theApp.GetGlyraDoc();
    CMemoryDibStream stream(page.data(), page.size());
    if (pDoc == nullptr || !pDoc->GetDib().Read(stream))
        return 1;
    pDoc->UpdateGreyLevels(false);
    pDoc->UpdateAllViews(nullptr, HINT_NEW_IMAGE);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    std::printf("resident memory, 300-dpi 24-bit A4 page loaded and drawn: %.1f MB\n", ResidentMegabytes());

    theApp.GetMainWnd()->close();
    theApp.ExitInstance();
    return 0;
}
