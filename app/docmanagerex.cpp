// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/docmanagerex.h"

#include "framework/document.h"
#include "framework/profile.h"
#include "framework/stdids.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The extension of a new document's proposed name, from the document string.
QString DocumentExtension()
{
    // Falls back to ".rtf" when the document string has no text in part 4, so the base class is
    // never given an empty extension.
    const QString strExt = ResStringPart(IDR_MAINFRAME, 4);
    return strExt.isEmpty() ? QStringLiteral(".rtf") : strExt;
}

} // namespace

// The filter is translated while the manager is being built, so the translators must be installed
// before this runs.
CDocManagerEx::CDocManagerEx(std::unique_ptr<CDocument> pDocument)
    : CDocManager(std::move(pDocument), QCoreApplication::translate("CDocManagerEx", kDocFileFilter),
                  DocumentExtension())
{}

bool CDocManagerEx::DoPromptFileName(QString& strFileName, int nTitleId, unsigned nFlags, bool bOpenDialog)
{
    const QString strTitle = LoadResString(nTitleId);
    // Only the name is proposed; the folder is the last one used.
    const QString strInitialName = QFileInfo(strFileName).fileName();
    // Added to whatever the caller passes, so saving over an existing file asks first.
    nFlags |= OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

    QFileDialog dialog(GetDialogParent(), strTitle);
    dialog.setAcceptMode(bOpenDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog with OFN_FILEMUSTEXIST insists on an existing file. Saving, or opening
    // without that flag, accepts a name that does not exist yet.
    dialog.setFileMode(bOpenDialog && (nFlags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                        : QFileDialog::AnyFile);
    if ((nFlags & OFN_OVERWRITEPROMPT) == 0)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt takes the filters as a list with one entry each, so the converted string is cut at its
    // ";;" separators.
    dialog.setNameFilters(
        ConvertFileFilter(QCoreApplication::translate("CDocManagerEx", kDocFileFilter)).split(QStringLiteral(";;")));
    const QString strLastDir = GetProfileString(QStringLiteral("Settings"), QStringLiteral("LastDocDir"));
    // With no folder stored yet, the dialog keeps its own default starting folder.
    if (!strLastDir.isEmpty())
        dialog.setDirectory(strLastDir);
    // Selected after the folder is set, since the bare name carries no folder of its own.
    if (!strInitialName.isEmpty())
        dialog.selectFile(strInitialName);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog that yields no name counts as cancelled, before strFileName or the
    // profile is touched.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    const QFileInfo info(chosen.first());
    strFileName = QDir::toNativeSeparators(info.absoluteFilePath());
    QString strDir = QDir::toNativeSeparators(info.absolutePath());
    // A root folder already ends with the separator and must not get a second one: "/home/a"
    // becomes "/home/a/", while "/" stays as it is.
    if (!strDir.endsWith(QDir::separator()))
        strDir += QDir::separator();
    WriteProfileString(QStringLiteral("Settings"), QStringLiteral("LastDocDir"), strDir);
    return true;
}
