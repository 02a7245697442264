// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/messagebox.h"

#include "framework/stdids.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

MessageSink g_sink;
QString g_strAppName;

QMessageBox::Icon IconOf(unsigned nType)
{
    switch (nType & MB_ICONMASK)
    {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int ShowModal(const QString& strText, unsigned nType)
{
    QMessageBox box(IconOf(nType), AfxGetAppName(), strText, QMessageBox::NoButton, QApplication::activeWindow());
    // A message box is as narrow as its text; the window manager then cuts the caption in the
    // middle. The box's own layout takes no minimum width, a spacer across it does.
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout()))
        pGrid->addItem(
            new QSpacerItem(MessageBoxCaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            pGrid->rowCount(), 0, 1, pGrid->columnCount());
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec())
    {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default:
        // A box closed with Escape or the window button counts as its cancelling answer.
        return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : (nType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
}

} // namespace

int MessageBoxCaptionWidth(const QString& strCaption)
{
    // The caption in a bold font, as title bars mostly show it, and room for the title bar's
    // icon and buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(strCaption) + 6 * metrics.height();
}

MessageSink SetMessageSink(MessageSink sink)
{
    // Moved out before the new sink is stored, so the caller can later put the returned one back.
    MessageSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

void AfxSetAppName(const QString& strName)
{
    g_strAppName = strName;
}

QString AfxGetAppName()
{
    // Decided at each call: until a non-empty name is set, Qt's application name is the caption.
    return g_strAppName.isEmpty() ? QCoreApplication::applicationName() : g_strAppName;
}

int AfxMessageBox(const QString& strText, unsigned nType)
{
    // The sink gets nType unmasked and its answer is returned unchanged; no window opens.
    if (g_sink)
        return g_sink(strText, nType);
    return ShowModal(strText, nType);
}

void ReportFailedCommand()
{
    AfxMessageBox(QCoreApplication::translate("CFrameWnd", "Command failed."), MB_ICONHAND);
}

void ReportFailedCommand(const QString& strDetail)
{
    AfxMessageBox(QCoreApplication::translate("CFrameWnd", "Command failed.") + QLatin1Char('\n') + strDetail,
                  MB_ICONHAND);
}
