// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/profile.h"

#include "framework/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <climits>
#include <memory>

namespace {

// Keeps settings in an ini-style text file held in memory as sections of raw lines, so that
// comments, blank lines and unknown text survive a rewrite. Lookups and changes start with
// Refresh, which has Parse rebuild m_sections when the file's time or size differs from the last
// known stamp. A change edits m_sections and then has Save write the whole file anew. The free
// functions at the end work on one shared profile, and their writes pass through TellOnce, which
// reports a failed write to the user.
bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Parse splits the file at line feeds, so a name or value holding one could not be read back as a
// single entry.
bool HasLineBreakOrNul(const QString& str)
{
    return str.contains(QLatin1Char('\n')) || str.contains(QLatin1Char('\r')) || str.contains(QChar(0));
}

// Refuses names that Parse would read back differently: a '=' would cut a key short, a ']' would
// end a section name early, and a leading ';' would turn the entry into a comment.
bool IsValidName(const QString& str)
{
    return !str.trimmed().isEmpty() && !HasLineBreakOrNul(str) && !str.contains(QLatin1Char('=')) &&
           !str.contains(QLatin1Char(']')) && !str.startsWith(QLatin1Char('[')) && !str.startsWith(QLatin1Char(';'));
}

QString Unquote(const QString& str)
{
    // The size check keeps a value that is a single quote character, which both starts and ends
    // with a quote, from being stripped.
    if (str.size() >= 2 && str.startsWith(QLatin1Char('"')) && str.endsWith(QLatin1Char('"')))
        return str.mid(1, str.size() - 2);
    return str;
}

// Quotes a value whose surrounding blanks or quotes would otherwise be lost on reading.
QString Quote(const QString& str)
{
    if (str.isEmpty())
        return str;
    // Unquote takes off exactly one pair, so a value that already has quotes gets a second one:
    // "x" is stored as ""x"" and read back as "x".
    if (str.trimmed() != str || (str.startsWith(QLatin1Char('"')) && str.endsWith(QLatin1Char('"'))))
        return QLatin1Char('"') + str + QLatin1Char('"');
    return str;
}

// Leading decimal number of a value, like the profile's integer reader of old: optional
// blanks and sign, then digits. False when there are no digits.
bool ParseLeadingInt(const QString& str, int& nValue)
{
    // " -12px" gives -12: the blank is skipped, the sign noted, and the digits end at 'p'.
    int i = 0;
    while (i < str.size() && str[i].isSpace())
        ++i;
    bool bNegative = false;
    if (i < str.size() && (str[i] == QLatin1Char('-') || str[i] == QLatin1Char('+')))
        bNegative = str[i++] == QLatin1Char('-');
    long long n = 0;
    int nDigits = 0;
    for (; i < str.size() && str[i] >= QLatin1Char('0') && str[i] <= QLatin1Char('9'); ++i)
    {
        ++nDigits;
        // The bound is INT_MAX + 1 so that -2147483648 is still read exactly. A longer number
        // gains at most one more digit past it, which a long long holds easily, and is clamped
        // below; further digits are only counted.
        if (n <= static_cast<long long>(INT_MAX) + 1) // stop growing once out of range
            n = n * 10 + (str[i].unicode() - '0');
    }
    if (nDigits == 0)
        return false;
    if (bNegative)
        n = -n;
    nValue = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    return true;
}

} // namespace

CProfile::CProfile(QString strPath) : m_strPath(std::move(strPath)) {}

// Brings m_sections in line with the file. A reparse replaces all sections and lines, so pointers
// from FindSection or FindKey must not be kept across this call.
void CProfile::Refresh()
{
    const QFileInfo info(m_strPath);
    // With neither flag set, m_sections is left alone: a value whose very first save failed can
    // still be read during this run.
    if (!info.exists())
    {
        // Removed behind our back (or never made): start from nothing.
        if (m_bKnown || m_bBlocked)
            m_sections.clear();
        m_bKnown = false;
        m_bBlocked = false;
        return;
    }
    if (m_bKnown && info.lastModified() == m_stamp && info.size() == m_nStampSize)
        return;
    QFile file(m_strPath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
    {
        // Keep what we have in memory; never write over a file we could not read.
        m_bBlocked = true;
        m_bKnown = false;
        return;
    }
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before an error, so this check keeps a partial read from
    // replacing the sections and later being saved as the whole file.
    if (file.error() != QFileDevice::NoError)
    {
        m_bBlocked = true;
        m_bKnown = false;
        return;
    }
    Parse(data);
    m_bBlocked = false;
    m_bKnown = true;
    m_stamp = info.lastModified();
    m_nStampSize = info.size();
}

// Splits the data into sections and lines while keeping the raw bytes of each, which Save writes
// back. The first section has an empty header and takes the lines before any "[name]"; lookups
// recognise it by that empty header and skip it.
void CProfile::Parse(const QByteArray& data)
{
    m_sections.clear();
    m_sections.push_back(CSection{});
    QList<QByteArray> rawLines = data.split('\n');
    // "a\nb\n" splits into "a", "b" and an empty piece. Save ends each line with a line feed, so
    // keeping that piece would add a blank line at every save.
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast(); // the final line break ends the last line
    bool bFirst = true;
    for (const QByteArray& raw : rawLines)
    {
        // The line is kept as stored (a CR of a CR LF file included) and parsed without it.
        QByteArray text = raw;
        if (text.endsWith('\r'))
            text.chop(1);
        if (bFirst && text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3); // a byte-order mark left by an editor
        bFirst = false;
        const QString strLine = QString::fromUtf8(text).trimmed();
        if (strLine.startsWith(QLatin1Char('[')) && strLine.contains(QLatin1Char(']')))
        {
            CSection section;
            // "[ Main ] x" gives the name "Main"; what follows the bracket stays only in the raw
            // header.
            section.strName = strLine.mid(1, strLine.indexOf(QLatin1Char(']')) - 1).trimmed();
            section.header = raw;
            m_sections.push_back(std::move(section));
            continue;
        }
        CLine line;
        line.raw = raw;
        const qsizetype nEqual = strLine.indexOf(QLatin1Char('='));
        // Comments, blank lines and lines without a key keep an empty strKey, which the searches
        // pass over. The first '=' splits, so "a=b=c" is key "a" with value "b=c".
        if (nEqual > 0 && !strLine.startsWith(QLatin1Char(';')))
        {
            line.strKey = strLine.left(nEqual).trimmed();
            line.strValue = Unquote(strLine.mid(nEqual + 1).trimmed());
        }
        m_sections.back().lines.push_back(std::move(line));
    }
}

// Writes all sections to a temporary file that replaces the profile only at commit, so a failure
// before that leaves the old file as it was. The edited sections stay in memory either way.
ProfileResult CProfile::Save()
{
    // After a failed read m_sections may lack what the file holds, and saving it would wipe those
    // entries.
    if (m_bBlocked)
        return ProfileResult::Unreadable;
    QByteArray data;
    for (const CSection& section : m_sections)
    {
        if (!section.header.isEmpty())
            data += section.header + '\n';
        for (const CLine& line : section.lines)
            data += line.raw + '\n';
    }
    // The configuration directory may not exist yet, and opening the file does not create it.
    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    QSaveFile file(m_strPath);
    // Never write in place, and see a full disk in the flush: either would empty the profile.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return ProfileResult::WriteFailed;
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError)
    {
        m_strWriteError = file.errorString();
        file.cancelWriting();
        return ProfileResult::WriteFailed;
    }
    if (!file.commit())
    {
        m_strWriteError = file.errorString();
        return ProfileResult::WriteFailed;
    }
    // The stamp of our own write is recorded so that the next Refresh does not parse the same
    // content again.
    const QFileInfo info(m_strPath);
    m_bKnown = true;
    m_stamp = info.lastModified();
    m_nStampSize = info.size();
    return ProfileResult::Ok;
}

CProfile::CSection* CProfile::FindSection(const QString& strSection)
{
    for (CSection& section : m_sections)
    {
        if (!section.header.isEmpty() && Same(section.strName, strSection))
            return &section;
    }
    return nullptr;
}

// The result points into m_sections and holds only until the next call that refreshes or changes
// the profile.
const CProfile::CLine* CProfile::FindKey(const QString& strSection, const QString& strKey)
{
    Refresh();
    // Sections may repeat in a hand-edited file: the first holding the key wins.
    for (const CSection& section : m_sections)
    {
        if (section.header.isEmpty() || !Same(section.strName, strSection))
            continue;
        for (const CLine& line : section.lines)
        {
            if (!line.strKey.isEmpty() && Same(line.strKey, strKey))
                return &line;
        }
    }
    return nullptr;
}

int CProfile::GetInt(const QString& strSection, const QString& strKey, int nDefault)
{
    const CLine* pLine = FindKey(strSection, strKey);
    int nValue = nDefault;
    // A key whose value has no leading number, such as "abc", counts as missing.
    if (pLine == nullptr || !ParseLeadingInt(pLine->strValue, nValue))
        return nDefault;
    return nValue;
}

QString CProfile::GetString(const QString& strSection, const QString& strKey, const QString& strDefault)
{
    const CLine* pLine = FindKey(strSection, strKey);
    // A key that is present with an empty value returns the empty string, not the default.
    return pLine == nullptr ? strDefault : pLine->strValue;
}

ProfileResult CProfile::WriteInt(const QString& strSection, const QString& strKey, int nValue)
{
    return WriteString(strSection, strKey, QString::number(nValue));
}

ProfileResult CProfile::WriteString(const QString& strSection, const QString& strKey, const QString& strValue)
{
    if (!IsValidName(strSection) || !IsValidName(strKey))
        return ProfileResult::BadName;
    if (HasLineBreakOrNul(strValue))
        return ProfileResult::BadValue; // would split into lines of its own
    // Picks up changes made to the file since the last access, which the full rewrite in Save
    // would otherwise undo.
    Refresh();
    if (m_sections.empty())
        m_sections.push_back(CSection{});

    CLine newLine;
    newLine.strKey = strKey.trimmed();
    newLine.strValue = strValue;
    newLine.raw = (newLine.strKey + QLatin1Char('=') + Quote(strValue)).toUtf8();

    // Replace the key where it is first found.
    for (CSection& section : m_sections)
    {
        if (section.header.isEmpty() || !Same(section.strName, strSection))
            continue;
        for (CLine& line : section.lines)
        {
            if (!line.strKey.isEmpty() && Same(line.strKey, strKey))
            {
                line = newLine;
                return Save();
            }
        }
    }
    // The key is in none of the sections of that name, so it goes into the first of them, or into
    // a new section at the end.
    CSection* pSection = FindSection(strSection);
    if (pSection == nullptr)
    {
        CSection section;
        section.strName = strSection.trimmed();
        section.header = (QLatin1Char('[') + section.strName + QLatin1Char(']')).toUtf8();
        m_sections.push_back(std::move(section));
        pSection = &m_sections.back();
    }
    // After the section's last key, before the blank lines that part it from the next.
    auto it = pSection->lines.end();
    // With the lines "k=1", "" and "", the iterator moves back twice and the new line lands right
    // after "k=1".
    while (it != pSection->lines.begin() && (it - 1)->raw.trimmed().isEmpty())
        --it;
    pSection->lines.insert(it, newLine);
    return Save();
}

// Removes each section of that name, repeated ones included, together with the comments and blank
// lines inside it.
ProfileResult CProfile::ClearSection(const QString& strSection)
{
    if (!IsValidName(strSection))
        return ProfileResult::BadName;
    Refresh();
    bool bChanged = false;
    for (auto it = m_sections.begin(); it != m_sections.end();)
    {
        if (!it->header.isEmpty() && Same(it->strName, strSection))
        {
            it = m_sections.erase(it);
            bChanged = true;
        }
        else
        {
            ++it;
        }
    }
    // Nothing is written when no section matched, so clearing an absent section does not create or
    // touch the file.
    return bChanged ? Save() : (m_bBlocked ? ProfileResult::Unreadable : ProfileResult::Ok);
}

// The path is worked out on every call, and a changed path replaces the profile object. A
// reference from an earlier call is then dangling, so fetch it anew each time.
CProfile& AfxGetProfile()
{
    static std::unique_ptr<CProfile> s_pProfile;
    const QString strPath =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/glyra.ini");
    if (!s_pProfile || s_pProfile->GetPath() != strPath)
        s_pProfile = std::make_unique<CProfile>(strPath);
    return *s_pProfile;
}

int GetProfileInt(const QString& strSection, const QString& strKey, int nDefault)
{
    return AfxGetProfile().GetInt(strSection, strKey, nDefault);
}

QString GetProfileString(const QString& strSection, const QString& strKey, const QString& strDefault)
{
    return AfxGetProfile().GetString(strSection, strKey, strDefault);
}

namespace {
// The first write of a run that fails tells the user; later ones would only repeat it.
ProfileResult TellOnce(ProfileResult result)
{
    static QString s_strToldPath;
    const CProfile& profile = AfxGetProfile();
    // The path already reported is remembered rather than a plain flag, so a failure at a
    // different path is told again. Unreadable, BadName and BadValue reach the caller without a
    // message.
    if (result == ProfileResult::WriteFailed && s_strToldPath != profile.GetPath())
    {
        s_strToldPath = profile.GetPath();
        AfxMessageBox(QCoreApplication::translate(
                          "CProfile", "The settings could not be saved in %1: %2. The previous settings are kept.")
                          .arg(QDir::toNativeSeparators(profile.GetPath()), profile.GetWriteError()));
    }
    return result;
}
} // namespace

ProfileResult WriteProfileInt(const QString& strSection, const QString& strKey, int nValue)
{
    return TellOnce(AfxGetProfile().WriteInt(strSection, strKey, nValue));
}

ProfileResult WriteProfileString(const QString& strSection, const QString& strKey, const QString& strValue)
{
    return TellOnce(AfxGetProfile().WriteString(strSection, strKey, strValue));
}

ProfileResult ClearProfileSection(const QString& strSection)
{
    return TellOnce(AfxGetProfile().ClearSection(strSection));
}
