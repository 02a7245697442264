// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/resourcefiles.h"

#include <QIcon>
#include <QString>
#include <QtGlobal>

// The titles of the help pages, which the help window shows translated (the pages themselves
// are English).
[[maybe_unused]] const char* const g_helpPageTitles[] = {
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: Contents"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: Index"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: First steps"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: The image pane"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: The text pane"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: The result bar"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: Character sets"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: Keys"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: Menus and commands"),
    QT_TRANSLATE_NOOP("HelpPages", "Glyra Help: Files and settings"),
};

// Outside any namespace, as the resource compiler's registration function is.
static void RegisterResourceFiles()
{
    Q_INIT_RESOURCE(glyra);
}

void InitGlyraResources()
{
    RegisterResourceFiles();
}

QIcon GlyraIcon()
{
    QIcon icon;
    for (int nSize : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/glyra-%1.png").arg(nSize));
    return icon;
}
