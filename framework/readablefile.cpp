#include "framework/readablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool OpenRegularFile(QFile& file, QString& strReason)
{
    // Asked before the open, which would wait for a writer on a named pipe.
    const QFileInfo info(file.fileName());
    if (!info.exists())
        strReason = QStringLiteral("no such file");
    else if (info.isDir())
        strReason = QStringLiteral("it is a folder");
    else if (!info.isFile())
        strReason = QStringLiteral("it is not a regular file");
    else if (!file.open(QIODevice::ReadOnly))
        strReason = info.isReadable() ? file.errorString() : QStringLiteral("permission denied");
    else if (file.isSequential())
    {
        // Replaced by a device or a pipe since it was looked at.
        file.close();
        strReason = QStringLiteral("it is not a regular file");
    }
    else
        return true;
    return false;
}

QString CannotOpenText(const QString& strPath, const QString& strReason)
{
    return QStringLiteral("Cannot open %1: %2.").arg(QDir::toNativeSeparators(strPath), strReason);
}

QString CannotReadText(const QString& strPath, const QString& strReason)
{
    return QStringLiteral("Cannot read %1: %2.").arg(QDir::toNativeSeparators(strPath), strReason);
}
