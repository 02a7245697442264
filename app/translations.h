// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language of the window: Glyra's own translations (simplified Chinese, traditional
// Chinese) and Qt's for its standard dialogs, chosen from a locale; English otherwise.

#include <QLocale>
#include <QString>

// "zh_CN" for Chinese in simplified characters, "zh_TW" for Chinese in traditional ones (the
// locale's script, or Taiwan, Hong Kong and Macau without one), empty for every other
// language: the window then speaks the English of its source.
QString TranslationFor(const QLocale& locale);

// Replaces the translators installed by an earlier call with those for locale: Glyra's from
// ":/i18n/glyra_<name>.qm" and Qt's own from its translations folder where it has one. True
// when Glyra's translation was installed.
bool InstallTranslators(const QLocale& locale);
