// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Text: the document's text as a plain UTF-8 file.

#include "document/glyradoc.h"
#include "framework/frame.h"
#include "framework/messagebox.h"
#include "framework/stdids.h"
#include "framework/winapp.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

// Flattens the rich text in memory and writes it in one go; the command below only picks the path
// and shows the error text handed back, leaving the document's own path and modified state alone.
bool CGlyraDoc::ExportText(const QString& strPath, QString& strError)
{
    QString strText = GetTextDocument()->toPlainText();
    // A picture in the text has no text of its own.
    strText.remove(QChar(QChar::ObjectReplacementCharacter));
    // Ends the last line too: "ab" is written as "ab\n", while an empty text gives a file of 0
    // bytes.
    if (!strText.isEmpty() && !strText.endsWith(QLatin1Char('\n')))
        strText += QLatin1Char('\n');
    const QByteArray bytes = strText.toUtf8();
    QSaveFile file(strPath);
    // Stops at the first step that fails; without a successful commit() the temporary file is
    // dropped and strPath keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    {
        strError = QCoreApplication::translate("CGlyraDoc", "Cannot write %1: %2")
                       .arg(QDir::toNativeSeparators(strPath), file.errorString());
        return false;
    }
    return true;
}

void CGlyraDoc::OnExportText()
{
    const QFileInfo document(GetPathName());
    // Only the last suffix is replaced: "a.b.rtf" suggests "a.b.txt" in the same folder.
    const QString strSuggested = document.fileName().isEmpty()
                                     ? QStringLiteral("text.txt")
                                     : document.absolutePath() + '/' + document.completeBaseName() + ".txt";
    const QString strPath =
        QFileDialog::getSaveFileName(AfxGetMainWnd(), QCoreApplication::translate("CGlyraDoc", "Export Text"),
                                     strSuggested, QCoreApplication::translate("CGlyraDoc", "Text Files (*.txt)"));
    if (strPath.isEmpty())
        return;
    QString strError;
    if (!ExportText(strPath, strError))
        AfxMessageBox(strError, MB_ICONHAND);
}
