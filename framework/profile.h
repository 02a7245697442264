// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's profile: an INI file of our own format, UTF-8, section and key names
// matched without case. Every write goes to disk at once through QSaveFile, so the file is
// always either the old or the new whole. A file that cannot be read or parsed never stops
// the program: missing keys give the caller's default, lines we do not understand are kept
// byte for byte, and nothing is written over a file that exists but cannot be read.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

enum class ProfileResult
{
    Ok,
    Unreadable,  // the file exists but cannot be read: kept in memory only, file untouched
    WriteFailed, // the new file could not be written: the old one is whole
    BadName,     // a section or key name that the format cannot hold (empty, '=', ']', line break)
    BadValue,    // a value holding a line break or NUL
};

class CProfile
{
public:
    explicit CProfile(QString strPath);

    const QString& GetPath() const { return m_strPath; }
    // The system's reason for the last write that failed.
    const QString& GetWriteError() const { return m_strWriteError; }

    // The value of the key; nDefault when the key is missing or its value does not begin
    // with a decimal number (saturated to the int range).
    int GetInt(const QString& strSection, const QString& strKey, int nDefault);
    // The value of the key; strDefault when the key is missing. Surrounding double quotes
    // are removed.
    QString GetString(const QString& strSection, const QString& strKey, const QString& strDefault = QString());

    ProfileResult WriteInt(const QString& strSection, const QString& strKey, int nValue);
    ProfileResult WriteString(const QString& strSection, const QString& strKey, const QString& strValue);
    // Removes every key of the section (the section then counts as absent).
    ProfileResult ClearSection(const QString& strSection);

private:
    struct CLine
    {
        QByteArray raw;   // the line as stored, without its final LF
        QString strKey;   // key of a "key=value" line, else empty
        QString strValue; // its value, trimmed and unquoted
    };
    struct CSection
    {
        QString strName;   // empty for the lines before the first section
        QByteArray header; // "[name]" as stored; empty for the leading block
        std::vector<CLine> lines;
    };

    void Refresh();
    void Parse(const QByteArray& data);
    ProfileResult Save();
    CSection* FindSection(const QString& strSection);
    const CLine* FindKey(const QString& strSection, const QString& strKey);

    QString m_strPath;
    std::vector<CSection> m_sections;
    bool m_bBlocked = false; // the file exists but could not be read
    bool m_bKnown = false;   // m_stamp describes the file last read or written
    QDateTime m_stamp;
    qint64 m_nStampSize = -1;
    QString m_strWriteError;
};

// The program's own profile, "glyra.ini" in QStandardPaths::GenericConfigLocation (the
// location is looked up again at each call, so tests can move it).
CProfile& AfxGetProfile();

int GetProfileInt(const QString& strSection, const QString& strKey, int nDefault);
QString GetProfileString(const QString& strSection, const QString& strKey, const QString& strDefault = QString());
// The writes below tell the user once a run when the profile cannot be saved.
ProfileResult WriteProfileInt(const QString& strSection, const QString& strKey, int nValue);
ProfileResult WriteProfileString(const QString& strSection, const QString& strKey, const QString& strValue);
ProfileResult ClearProfileSection(const QString& strSection);
