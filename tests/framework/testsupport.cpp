// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/framework/testsupport.h"

#include <QFile>

// Redirects the profile through XDG_CONFIG_HOME and replaces the message sink with one that
// records each message and gives queued answers in order. Both changes reach the whole process and
// are undone by the destructors, so objects of one class that overlap must be destroyed in reverse
// order.
CTempProfile::CTempProfile()
    : m_oldValue(qgetenv("XDG_CONFIG_HOME")), m_bHadValue(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

CTempProfile::~CTempProfile()
{
    // A variable that was not set is removed again, since an empty one is a different state.
    if (m_bHadValue)
        qputenv("XDG_CONFIG_HOME", m_oldValue);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString CTempProfile::IniPath() const
{
    return m_dir.filePath(QStringLiteral("glyra.ini"));
}

QByteArray CTempProfile::Contents() const
{
    QFile file(IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CTempProfile::Write(const QByteArray& contents) const
{
    QFile file(IniPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

CMessageRecorder::CMessageRecorder()
{
    m_previous = SetMessageSink([this](const QString& strText, unsigned nType) {
        m_messages.push_back({strText, nType});
        if (m_answers.empty())
            return IDOK;
        const int nAnswer = m_answers.front();
        m_answers.pop_front();
        return nAnswer;
    });
}

CMessageRecorder::~CMessageRecorder()
{
    SetMessageSink(m_previous);
}
