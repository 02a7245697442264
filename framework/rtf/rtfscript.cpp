// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/rtf/rtfscript.h"

#include <QChar>

EScriptClass ClassifyScript(char16_t c)
{
    // Hangul Jamo, CJK radicals to Yi, Hangul syllables, compatibility ideographs, vertical and
    // compatibility forms, full- and half-width forms. Surrogates count as East Asian: most
    // characters beyond the basic plane in Chinese text are ideographs of planes 2 and 3.
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xA960 && c <= 0xA97F) ||
        (c >= 0xAC00 && c <= 0xDFFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFFEF))
        return EScriptClass::EastAsian;
    const QChar ch(c);
    return ch.isLetter() || ch.isMark() ? EScriptClass::Western : EScriptClass::Neutral;
}
