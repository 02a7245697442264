// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code pages of RTF text: which one a font's \fcharsetN or the document's \ansicpgN names, and
// decoding bytes in it through the platform's converter (ICU behind QStringDecoder).

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

// Windows code page 1252, what \ansi means and what is used when nothing else is known.
inline constexpr int kCodePageAnsi = 1252;

// The code page that text in a font of character set nCharset is written in, or 0 when the
// character set names none (DEFAULT_CHARSET, unknown values): then the document's applies.
int CodePageForCharset(int nCharset);

// Decodes bytes in Windows code pages, keeping one converter per code page. A code page the
// platform cannot convert is read as Windows-1252, so text is never dropped as a whole.
class CCodePageDecoder
{
public:
    // The bytes as text. Double-byte pairs (GBK, Big5, Shift-JIS, Korean) decode whole when
    // both bytes are in one call; a lead byte left alone at the end is dropped.
    QString Decode(int nCodePage, const QByteArray& bytes);

private:
    QStringDecoder* DecoderFor(int nCodePage);

    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};
