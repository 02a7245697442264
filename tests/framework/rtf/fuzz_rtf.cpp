// libFuzzer target: any bytes read as RTF must give a status, never a crash; whatever was
// read must write out and read back complete with the same text.

#include "framework/rtf/rtfcodec.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace
{
// The character formats that must survive writing and reading again.
struct SLook
{
    QString strFamily;
    double dPoints;
    int nWeight;
    bool bItalic, bUnderline, bStrike;
    QRgb fg, bg;

    bool operator==(const SLook&) const = default;
};

SLook LookOf(const QTextCharFormat& fmt)
{
    const QStringList families = fmt.fontFamilies().toStringList();
    return SLook{families.isEmpty() ? QString() : families.first(), fmt.fontPointSize(),
                 fmt.fontWeight() >= QFont::DemiBold ? 1 : 0, fmt.fontItalic(), fmt.fontUnderline(),
                 fmt.fontStrikeOut(),
                 fmt.hasProperty(QTextFormat::ForegroundBrush) ? fmt.foreground().color().rgb() : 0,
                 fmt.hasProperty(QTextFormat::BackgroundBrush) ? fmt.background().color().rgb() : 0};
}

// Text, alignment and the look of every character; a character without a face of its own is
// written in the document's default face, so only faces that were given are compared.
bool SameDocument(const QTextDocument& a, const QTextDocument& b)
{
    QTextBlock blockA = a.begin();
    QTextBlock blockB = b.begin();
    for (; blockA.isValid() && blockB.isValid(); blockA = blockA.next(), blockB = blockB.next())
    {
        if (blockA.text() != blockB.text())
            return false;
        if ((blockA.blockFormat().alignment() & Qt::AlignHorizontal_Mask)
            != (blockB.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
            return false;
        for (auto it = blockA.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment frag = it.fragment();
            if (frag.charFormat().isImageFormat())
                continue;
            for (int i = 0; i < frag.length(); ++i)
            {
                QTextCursor cursor(const_cast<QTextDocument*>(&b));
                cursor.setPosition(frag.position() + i - blockA.position() + blockB.position() + 1);
                SLook lookA = LookOf(frag.charFormat());
                SLook lookB = LookOf(cursor.charFormat());
                if (lookA.strFamily.isEmpty())
                    lookB.strFamily.clear();
                if (!(lookA == lookB))
                    return false;
            }
        }
    }
    return !blockA.isValid() && !blockB.isValid();
}
} // namespace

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
        std::abort();   // every problem has a message

    QTextDocument copy;
    if (ReadRtf(WriteRtf(doc), &copy).status != RtfStatus::Ok)
        std::abort();
    if (!SameDocument(doc, copy))
        std::abort();
    return 0;
}
