// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the window tests: a profile in a temporary folder and a message sink
// that records what would have been shown.

#include "framework/messagebox.h"
#include "framework/stdids.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <vector>

// Points the profile at a fresh temporary folder for the life of the object.
class CTempProfile
{
public:
    CTempProfile();
    ~CTempProfile();
    QString IniPath() const;
    // The profile file as stored (empty when it does not exist).
    QByteArray Contents() const;
    void Write(const QByteArray& contents) const;
    const QTemporaryDir& Dir() const { return m_dir; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldValue;
    bool m_bHadValue;
};

struct CShownMessage
{
    QString strText;
    unsigned nType;
};

// Installs a sink that records every message and answers from a queue (IDOK when empty).
class CMessageRecorder
{
public:
    CMessageRecorder();
    ~CMessageRecorder();
    void Answer(int nButton) { m_answers.push_back(nButton); }
    const std::vector<CShownMessage>& Messages() const { return m_messages; }

private:
    MessageSink m_previous;
    std::vector<CShownMessage> m_messages;
    std::deque<int> m_answers;
};

#include <ostream>

// Readable QStrings in GoogleTest's failure messages.
inline void PrintTo(const QString& str, std::ostream* pStream)
{
    *pStream << '"' << str.toStdString() << '"';
}
