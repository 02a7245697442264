// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/readablefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool OpenRegularFile(QFile& file, QString& strReason)
{
    // Asked before the open, which would wait for a writer on a named pipe.
    const QFileInfo info(file.fileName());
    if (!info.exists())
        strReason = QCoreApplication::translate("ReadableFile", "no such file");
    else if (info.isDir())
        strReason = QCoreApplication::translate("ReadableFile", "it is a folder");
    else if (!info.isFile())
        strReason = QCoreApplication::translate("ReadableFile", "it is not a regular file");
    else if (!file.open(QIODevice::ReadOnly))
        strReason =
            info.isReadable() ? file.errorString() : QCoreApplication::translate("ReadableFile", "permission denied");
    else if (file.isSequential())
    {
        // Replaced by a device or a pipe since it was looked at.
        file.close();
        strReason = QCoreApplication::translate("ReadableFile", "it is not a regular file");
    }
    else
        return true;
    return false;
}

QString CannotOpenText(const QString& strPath, const QString& strReason)
{
    return QCoreApplication::translate("ReadableFile", "Cannot open %1: %2.")
        .arg(QDir::toNativeSeparators(strPath), strReason);
}

QString CannotReadText(const QString& strPath, const QString& strReason)
{
    return QCoreApplication::translate("ReadableFile", "Cannot read %1: %2.")
        .arg(QDir::toNativeSeparators(strPath), strReason);
}
