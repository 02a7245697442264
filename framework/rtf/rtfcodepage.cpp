// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/rtf/rtfcodepage.h"

namespace {
// The converter's name for a Windows code page; nullptr when the converter has none.
const char* ConverterName(int nCodePage)
{
    switch (nCodePage)
    {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 20936: return "GB2312";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}
} // namespace

int CodePageForCharset(int nCharset)
{
    switch (nCharset)
    {
    case 0: return 1252;   // ANSI_CHARSET
    case 2: return 1252;   // SYMBOL_CHARSET: glyph positions, read as the ANSI page
    case 77: return 10000; // MAC_CHARSET
    case 128: return 932;  // SHIFTJIS_CHARSET
    case 129: return 949;  // HANGUL_CHARSET
    case 134: return 936;  // GB2312_CHARSET, written as GBK by Windows
    case 136: return 950;  // CHINESEBIG5_CHARSET
    case 161: return 1253; // GREEK_CHARSET
    case 162: return 1254; // TURKISH_CHARSET
    case 163: return 1258; // VIETNAMESE_CHARSET
    case 177: return 1255; // HEBREW_CHARSET
    case 178: return 1256; // ARABIC_CHARSET
    case 186: return 1257; // BALTIC_CHARSET
    case 204: return 1251; // RUSSIAN_CHARSET
    case 222: return 874;  // THAI_CHARSET
    case 238: return 1250; // EASTEUROPE_CHARSET
    case 254: return 437;  // PC437_CHARSET
    case 255: return 850;  // OEM_CHARSET
    default: return 0;     // DEFAULT_CHARSET (1), JOHAB and unknown values
    }
}

QStringDecoder* CCodePageDecoder::DecoderFor(int nCodePage)
{
    auto it = m_decoders.find(nCodePage);
    if (it != m_decoders.end())
        return it->second.get();
    const char* pszName = ConverterName(nCodePage);
    auto pDecoder =
        std::make_unique<QStringDecoder>(pszName ? pszName : "windows-1252", QStringConverter::Flag::Stateless);
    if (!pDecoder->isValid())
        pDecoder = std::make_unique<QStringDecoder>("windows-1252", QStringConverter::Flag::Stateless);
    if (!pDecoder->isValid()) // a platform without ICU still has Latin-1
        pDecoder = std::make_unique<QStringDecoder>(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    QStringDecoder* pRaw = pDecoder.get();
    m_decoders.emplace(nCodePage, std::move(pDecoder));
    return pRaw;
}

QString CCodePageDecoder::Decode(int nCodePage, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    QStringDecoder* pDecoder = DecoderFor(nCodePage);
    pDecoder->resetState();
    return pDecoder->decode(bytes);
}
