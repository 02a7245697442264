// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes read as RTF must give a status, never a crash; whatever was
// read must write out and read back complete with the same text, formats and paragraph marks.

#include "framework/rtf/rtfcodec.h"
#include "tests/framework/rtf/rtftestdoc.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Image decoders report broken pictures through Qt's messages: keep the log readable.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication s_app(*pArgc, *pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray data(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    QTextDocument doc;
    const RtfReadResult result = ReadRtf(data, &doc);
    if (result.status != RtfStatus::Ok && result.message.isEmpty())
        std::abort(); // every problem has a message

    QTextDocument copy;
    if (ReadRtf(WriteRtf(doc), &copy).status != RtfStatus::Ok)
        std::abort();
    if (!LookDifference(doc, copy).isEmpty())
        std::abort();
    return 0;
}
