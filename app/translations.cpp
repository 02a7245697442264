// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <array>

namespace {

// The translators in force; owned by the application object, so gone with it.
std::array<QPointer<QTranslator>, 2> s_translators;

// Returns null when the file cannot be loaded or installed, having deleted the translator, so a
// non-null result is one in force.
QTranslator* Load(const QString& strFile, const QString& strFolder)
{
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (pTranslator->load(strFile, strFolder) && QCoreApplication::installTranslator(pTranslator))
        return pTranslator;
    delete pTranslator;
    return nullptr;
}

} // namespace

QString TranslationFor(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return QString();
    // The script is judged before the territory: simplified Han in Hong Kong gives "zh_CN",
    // although the territory alone would give "zh_TW".
    switch (locale.script())
    {
    case QLocale::TraditionalHanScript: return QStringLiteral("zh_TW");
    case QLocale::SimplifiedHanScript: return QStringLiteral("zh_CN");
    default: break;
    }
    switch (locale.territory())
    {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao: return QStringLiteral("zh_TW");
    default: return QStringLiteral("zh_CN");
    }
}

bool InstallTranslators(const QLocale& locale)
{
    // The old translators go first, even when nothing replaces them, so changing from Chinese to
    // another language brings back the source text. Deleting one also clears its QPointer, which
    // leaves the slot null on the early return below.
    for (QPointer<QTranslator>& pTranslator : s_translators)
    {
        if (pTranslator != nullptr)
        {
            QCoreApplication::removeTranslator(pTranslator);
            delete pTranslator;
        }
    }
    const QString strName = TranslationFor(locale);
    // False here covers a language that needs no translation as well as a missing application
    // object, so callers cannot read it as a failure.
    if (strName.isEmpty() || QCoreApplication::instance() == nullptr)
        return false;
    s_translators[0] = Load(QStringLiteral("glyra_") + strName, QStringLiteral(":/i18n"));
    // The buttons and labels of Qt's own dialogs (file dialogs, message-box buttons).
    s_translators[1] = Load(QStringLiteral("qtbase_") + strName, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt's own translation does not affect the result; its slot may be null while this returns
    // true.
    return s_translators[0] != nullptr;
}
