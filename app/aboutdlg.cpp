// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aboutdlg.h"

#include "engine/ocrengine.h"
#include "framework/messagebox.h"
#include "resources/resourcefiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// model.txt is a few lines; more is not a description of the model.
constexpr qint64 kMaxModelInfoBytes = 64 * 1024;

QLabel* AddLabel(QVBoxLayout* pLayout, const QString& strName, const QString& strText)
{
    // The label starts without a parent. Adding it to a layout that is already set on a dialog
    // hands it to that dialog, which then deletes it.
    auto* pLabel = new QLabel(strText);
    pLabel->setObjectName(strName);
    pLabel->setTextFormat(Qt::PlainText); // file contents are text, never markup
    pLabel->setWordWrap(true);
    pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pLayout->addWidget(pLabel);
    return pLabel;
}

} // namespace

// Scans from the top and returns at the first line whose key matches, so a later duplicate is
// never seen, and a match with nothing after its colon gives an empty string. Only the first
// kMaxModelInfoBytes are read; a line beyond that limit is not found.
QString ReadModelInfo(const QString& strPath, const QString& strKey)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString strText = QString::fromUtf8(file.read(kMaxModelInfoBytes));
    for (QString strLine : strText.split(QLatin1Char('\n')))
    {
        // A byte order mark left in front of the key would make the comparison fail, because
        // trimmed() removes only white space.
        if (strLine.startsWith(QChar(0xFEFF)))
            strLine.remove(0, 1);
        // The line is split at its first colon, so the value may hold more of them: "Fonts: A: B"
        // gives "A: B". Requiring a position above 0 drops lines with no colon (-1) and lines with
        // an empty key (0). Trimming also takes off the carriage return of a CRLF file.
        const qsizetype nColon = strLine.indexOf(QLatin1Char(':'));
        if (nColon > 0 && strLine.left(nColon).trimmed().compare(strKey, Qt::CaseInsensitive) == 0)
            return strLine.mid(nColon + 1).trimmed();
    }
    return {};
}

CModelSummary SummarizeModel(const COcrEngine& engine, const QString& strModelDir)
{
    CModelSummary summary;
    summary.bLoaded = engine.IsLoaded();
    if (summary.bLoaded && engine.GetPrototypes() != nullptr)
    {
        summary.nPrototypes = engine.GetPrototypeCount();
        for (int i = 0; i < summary.nPrototypes; ++i)
        {
            const std::uint16_t wFlags = engine.GetPrototypes()[i].flags;
            // The two bits are tested independently, so the two counts need not add up to
            // nPrototypes: three prototypes flagged simplified, both and neither give 2 simplified
            // and 1 traditional.
            summary.nSimplified += (wFlags & kCharsetSimplified) != 0 ? 1 : 0;
            summary.nTraditional += (wFlags & kCharsetTraditional) != 0 ? 1 : 0;
        }
    }
    // An empty folder is skipped because QDir would take it as the current directory and read
    // whatever model.txt lies there. The fonts are looked up even when no model is loaded.
    if (!strModelDir.isEmpty())
        summary.strFonts =
            ReadModelInfo(QDir(strModelDir).filePath(QStringLiteral("model.txt")), QStringLiteral("Fonts"));
    return summary;
}

CAboutDlg::CAboutDlg(const CModelSummary& model, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(tr("About Glyra"));
    setObjectName(QStringLiteral("AboutBox"));
    auto* pLayout = new QVBoxLayout(this);

    auto* pIcon = new QLabel;
    pIcon->setPixmap(GlyraIcon().pixmap(64, 64));
    pLayout->addWidget(pIcon);
    AddLabel(pLayout, QStringLiteral("version"), tr("Glyra version %1").arg(QStringLiteral(GLYRA_VERSION)));
    AddLabel(pLayout, QStringLiteral("appname"), AfxGetAppName());

    if (!model.bLoaded)
    {
        AddLabel(pLayout, QStringLiteral("model"), tr("No recognition model is loaded."));
    }
    else
    {
        // Each arg() call fills the lowest-numbered marker still left, so the order of the calls
        // must follow %1, %2, %3.
        AddLabel(pLayout, QStringLiteral("model"),
                 tr("Recognition model: %1 characters\n"
                    "Simplified set: %2 characters\n"
                    "Traditional set: %3 characters")
                     .arg(model.nPrototypes)
                     .arg(model.nSimplified)
                     .arg(model.nTraditional));
    }
    if (!model.strFonts.isEmpty())
        AddLabel(pLayout, QStringLiteral("fonts"), tr("Trained on the fonts: %1").arg(model.strFonts));

    // Wide enough for the model's lines to stand unbroken.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    pLayout->addWidget(pButtons);
}
