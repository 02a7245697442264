// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document manager of the program: its own file dialog for opening and saving rich-text
// documents, starting in the folder of the last confirmed document dialog
// ("Settings"/"LastDocDir").

#include "framework/docmanager.h"

class CDocManagerEx : public CDocManager
{
public:
    explicit CDocManagerEx(std::unique_ptr<CDocument> pDocument);

    // The dialog titled by string nTitleId, with the last component of strFileName as the
    // initial name, the RTF and all-files filters, no default extension and the overwrite
    // question, in the folder "LastDocDir". Confirmed: strFileName becomes the full path
    // chosen, "LastDocDir" its folder with the final separator, and the result is true.
    // Cancelled: false, and neither changes.
    bool DoPromptFileName(QString& strFileName, int nTitleId, unsigned nFlags, bool bOpenDialog) override;
};

// The filter of the document dialogs, in the "name|patterns||" form.
inline constexpr const char* kDocFileFilter =
    QT_TRANSLATE_NOOP("CDocManagerEx", "RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*||");
