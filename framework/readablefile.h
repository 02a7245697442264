// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the files that commands read (documents, page images). Only regular files are
// opened: a device or a pipe named by mistake could block the open or be read without end.

#include <QString>

class QFile;

// Opens the file for reading when it names a regular file. Otherwise returns false and sets
// strReason to what is wrong, in a few words: "no such file", "it is a folder", "it is not a
// regular file", "permission denied" or the system's reason.
bool OpenRegularFile(QFile& file, QString& strReason);

// "Cannot open FILE: REASON." and "Cannot read FILE: REASON.", the file in native form.
QString CannotOpenText(const QString& strPath, const QString& strReason);
QString CannotReadText(const QString& strPath, const QString& strReason);
