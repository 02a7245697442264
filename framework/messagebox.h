// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modal message boxes captioned with the application name, and the sink that tests install
// in their place.

#include <QString>

#include <functional>

// Receives the text and the style (MB_* buttons | icon) of every message box and returns
// the button chosen (IDOK, IDCANCEL, IDYES, IDNO).
using MessageSink = std::function<int(const QString& strText, unsigned nType)>;

// Replaces the message sink; an empty sink restores the modal QMessageBox. Returns the
// previous sink.
MessageSink SetMessageSink(MessageSink sink);

// Sets the caption of every message box (the application name).
void AfxSetAppName(const QString& strName);
QString AfxGetAppName();

// Shows strText modally with the buttons and icon of nType (MB_ICONHAND = stop icon,
// no icon bits = no icon) and returns the button chosen. The box is wide enough for its
// caption to show whole.
int AfxMessageBox(const QString& strText, unsigned nType = 0);
// The width a box needs for strCaption to show whole in a title bar.
int MessageBoxCaptionWidth(const QString& strCaption);

// The report of a command that could not open its file: "Command failed." with the stop icon.
void ReportFailedCommand();
// The same report with a second line saying which file and what is wrong with it.
void ReportFailedCommand(const QString& strDetail);
