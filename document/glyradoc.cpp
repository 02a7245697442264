#include "document/glyradoc.h"

#include "document/glyraview.h"
#include "framework/messagebox.h"
#include "framework/rtf/rtfcodec.h"
#include "framework/stdids.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <memory>

CGlyraDoc::CGlyraDoc() = default;

CGlyraDoc::~CGlyraDoc() = default;

bool CGlyraDoc::OnOpenDocument(const QString& strPathName)
{
    QFile file(strPathName);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFailedCommand();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ReportFailedCommand();
        return false;
    }
    auto pText = std::make_unique<QTextDocument>();
    pText->setUndoRedoEnabled(false);  // reading is no step the user can undo
    const RtfReadResult result = ReadRtf(data, pText.get());
    if (!result.HasDocument()) {
        AfxMessageBox(result.message, MB_ICONHAND);
        return false;
    }
    if (!result.IsComplete())
        AfxMessageBox(result.message, MB_ICONEXCLAMATION);
    pText->setUndoRedoEnabled(true);
    ReplaceTextDocument(std::move(pText));
    if (!result.IsComplete())
        KeepUntitled();
    return true;
}

bool CGlyraDoc::OnSaveDocument(const QString& strPathName)
{
    QString strError;
    if (SaveRtf(strPathName, *GetTextDocument(), &strError) != RtfSaveStatus::Ok) {
        QString strText = QStringLiteral("Failed to save document %1.").arg(QDir::toNativeSeparators(strPathName));
        if (!strError.isEmpty())
            strText += QLatin1Char('\n') + strError;
        AfxMessageBox(strText, MB_ICONHAND);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

CGlyraView* CGlyraDoc::GetTextView() const
{
    for (CView* pView : GetViews()) {
        if (auto* pTextView = dynamic_cast<CGlyraView*>(pView))
            return pTextView;
    }
    return nullptr;
}
