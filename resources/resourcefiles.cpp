#include "resources/resourcefiles.h"

#include <QIcon>
#include <QString>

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
