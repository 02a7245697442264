// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader: one pass over the bytes with an explicit stack of group states (no
// recursion, so no nesting can exhaust the call stack), text gathered into runs of one format
// and handed to a QTextCursor.

#include "framework/rtf/rtfcodec.h"
#include "framework/rtf/rtfcodepage.h"
#include "framework/rtf/rtfscript.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// RTF's default size, 12 points in half-points.
constexpr int kDefaultHalfPoints = 24;
// Word's largest size is 1638 points; a larger \fs is a damaged file.
constexpr int kMaxHalfPoints = 3276;
// A picture larger than this is left out rather than held in memory.
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
// Longest control word the format allows; longer ones are read as unknown.
constexpr std::size_t kMaxWordLength = 32;
// \ucN beyond this is a damaged file; skipping more would swallow the text after it.
constexpr int kMaxUcSkip = 16;

enum class EDest : std::uint8_t
{
    Body,       // document text
    FontTable,  // \fonttbl and its entries
    ColorTable, // \colortbl
    Picture,    // \pict: hex or binary picture data
    Skip,       // anything whose text is not shown
};

// Which characters the associated properties (\af, \afs, \ab, \ai) apply to.
enum class ESelector : std::uint8_t
{
    Loch,  // low ANSI
    Hich,  // high ANSI
    Dbch,  // double-byte: Chinese, Japanese and Korean text
    Rtlch, // right-to-left text
    Ltrch, // left-to-right text
};

struct SCharProps
{
    int nFont = -1; // font number; -1 = the document's default font
    int nHalfPoints = kDefaultHalfPoints;
    int nColor = 0;               // \cf index into the colour table; 0 = automatic
    int nBack = 0;                // background index; 0 = none
    int nEastFont = -1;           // \dbch\afN; -1 = the same as nFont
    int nEastHalfPoints = -1;     // \dbch\afsN; -1 = the same as nHalfPoints
    std::int8_t nEastBold = -1;   // \dbch\ab; -1 = the same as bBold
    std::int8_t nEastItalic = -1; // \dbch\ai; -1 = the same as bItalic
    ESelector selector = ESelector::Loch;
    std::int8_t nVertical = 0; // 1 superscript, -1 subscript
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    bool bStrike = false;
    bool bCaps = false;      // \caps: shown in capitals
    bool bSmallCaps = false; // \scaps: shown in small capitals
    bool bHidden = false;

    bool HasEastOverride() const
    {
        return nEastFont >= 0 || nEastHalfPoints >= 0 || nEastBold >= 0 || nEastItalic >= 0;
    }
    bool operator==(const SCharProps&) const = default;
};

struct SGroup
{
    EDest dest = EDest::Body;
    SCharProps chr;
    Qt::Alignment align = Qt::AlignLeft;
    int nUcSkip = 1; // \ucN: fallback characters after each \uN, scoped to the group
};

struct SFont
{
    QString strName;
    int nCharset = -1; // -1 = none given
    int nCodePage = 0; // \cpgN; 0 = none given
};

struct SPicture
{
    enum class EKind : std::uint8_t
    {
        Unknown,
        Png,
        Jpeg
    };
    EKind kind = EKind::Unknown;
    QByteArray data;
    int nHighNibble = -1; // first hex digit of a byte still waiting for its second
    int nGoalWidth = 0;   // \picwgoal, twips
    int nGoalHeight = 0;  // \pichgoal, twips
    int nScaleX = 100;    // \picscalex, percent
    int nScaleY = 100;
    bool bTooLarge = false;
};

enum class EKw : std::uint8_t
{
    Unknown,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    // destinations
    FontTbl,
    ColorTbl,
    Pict,
    SkipDest,
    Transparent,
    // font table
    F,
    FCharset,
    Cpg,
    // colour table
    Red,
    Green,
    Blue,
    // picture
    PngBlip,
    JpegBlip,
    OtherBlip,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    Bin,
    // characters
    Plain,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Caps,
    SmallCaps,
    Fs,
    Cf,
    Cb,
    V,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Dn,
    Ab,
    Ai,
    Af,
    Afs,
    Loch,
    Hich,
    Dbch,
    Rtlch,
    Ltrch,
    U,
    Uc,
    // paragraphs and special characters
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Par,
    Line,
    Tab,
    Cell,
    Emdash,
    Endash,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Bullet,
    Emspace,
    Enspace,
    Qmspace,
    Zwj,
    Zwnj,
    Zwbo,
    Zwnbo,
    Ltrmark,
    Rtlmark,
};

EKw Keyword(std::string_view word)
{
    static const std::unordered_map<std::string_view, EKw> s_words = {
        {"ansi", EKw::Ansi},
        {"mac", EKw::Mac},
        {"pc", EKw::Pc},
        {"pca", EKw::Pca},
        {"ansicpg", EKw::AnsiCpg},
        {"deff", EKw::Deff},
        {"fonttbl", EKw::FontTbl},
        {"colortbl", EKw::ColorTbl},
        {"pict", EKw::Pict},
        // destinations whose text is not part of the document body
        {"stylesheet", EKw::SkipDest},
        {"info", EKw::SkipDest},
        {"header", EKw::SkipDest},
        {"headerl", EKw::SkipDest},
        {"headerr", EKw::SkipDest},
        {"headerf", EKw::SkipDest},
        {"footer", EKw::SkipDest},
        {"footerl", EKw::SkipDest},
        {"footerr", EKw::SkipDest},
        {"footerf", EKw::SkipDest},
        {"footnote", EKw::SkipDest},
        {"annotation", EKw::SkipDest},
        {"atnid", EKw::SkipDest},
        {"atnauthor", EKw::SkipDest},
        {"atndate", EKw::SkipDest},
        {"atnref", EKw::SkipDest},
        {"atntime", EKw::SkipDest},
        {"atnicn", EKw::SkipDest},
        {"atrfstart", EKw::SkipDest},
        {"atrfend", EKw::SkipDest},
        // LibreOffice writes the metafile twin of a picture unstarred
        {"nonshppict", EKw::SkipDest},
        {"shp", EKw::SkipDest},
        {"shprslt", EKw::SkipDest},
        {"xe", EKw::SkipDest},
        {"tc", EKw::SkipDest},
        {"txe", EKw::SkipDest},
        {"rxe", EKw::SkipDest},
        {"pn", EKw::SkipDest},
        {"pnseclvl", EKw::SkipDest},
        {"pntxta", EKw::SkipDest},
        {"pntxtb", EKw::SkipDest},
        {"nonesttables", EKw::SkipDest},
        {"private", EKw::SkipDest},
        {"revtbl", EKw::SkipDest},
        {"listtable", EKw::SkipDest},
        {"listoverridetable", EKw::SkipDest},
        {"filetbl", EKw::SkipDest},
        {"fldinst", EKw::SkipDest},
        {"bkmkstart", EKw::SkipDest},
        {"bkmkend", EKw::SkipDest},
        {"template", EKw::SkipDest},
        {"do", EKw::SkipDest},
        {"objclass", EKw::SkipDest},
        {"objname", EKw::SkipDest},
        {"objdata", EKw::SkipDest},
        {"objalias", EKw::SkipDest},
        {"objsect", EKw::SkipDest},
        {"objitem", EKw::SkipDest},
        {"objtopic", EKw::SkipDest},
        {"comment", EKw::SkipDest},
        {"title", EKw::SkipDest},
        {"subject", EKw::SkipDest},
        {"author", EKw::SkipDest},
        {"operator", EKw::SkipDest},
        {"keywords", EKw::SkipDest},
        {"doccomm", EKw::SkipDest},
        {"company", EKw::SkipDest},
        {"manager", EKw::SkipDest},
        {"category", EKw::SkipDest},
        {"ftnsep", EKw::SkipDest},
        {"ftnsepc", EKw::SkipDest},
        {"aftnsep", EKw::SkipDest},
        {"aftnsepc", EKw::SkipDest},
        {"ftncn", EKw::SkipDest},
        {"aftncn", EKw::SkipDest},
        {"background", EKw::SkipDest},
        {"pgdsctbl", EKw::SkipDest},
        // starred destinations that hold document content
        {"shppict", EKw::Transparent},
        {"f", EKw::F},
        {"fcharset", EKw::FCharset},
        {"cpg", EKw::Cpg},
        {"red", EKw::Red},
        {"green", EKw::Green},
        {"blue", EKw::Blue},
        {"pngblip", EKw::PngBlip},
        {"jpegblip", EKw::JpegBlip},
        {"emfblip", EKw::OtherBlip},
        {"wmetafile", EKw::OtherBlip},
        {"macpict", EKw::OtherBlip},
        {"dibitmap", EKw::OtherBlip},
        {"wbitmap", EKw::OtherBlip},
        {"pmmetafile", EKw::OtherBlip},
        {"picwgoal", EKw::PicWGoal},
        {"pichgoal", EKw::PicHGoal},
        {"picscalex", EKw::PicScaleX},
        {"picscaley", EKw::PicScaleY},
        {"bin", EKw::Bin},
        {"plain", EKw::Plain},
        {"b", EKw::B},
        {"i", EKw::I},
        {"ul", EKw::Ul},
        {"uld", EKw::Ul},
        {"uldash", EKw::Ul},
        {"uldashd", EKw::Ul},
        {"uldashdd", EKw::Ul},
        {"uldb", EKw::Ul},
        {"ulth", EKw::Ul},
        {"ulw", EKw::Ul},
        {"ulwave", EKw::Ul},
        {"ulhwave", EKw::Ul},
        {"ululdbwave", EKw::Ul},
        {"ulldash", EKw::Ul},
        {"ulnone", EKw::UlNone},
        {"strike", EKw::Strike},
        {"striked", EKw::Strike},
        {"caps", EKw::Caps},
        {"scaps", EKw::SmallCaps},
        {"fs", EKw::Fs},
        {"cf", EKw::Cf},
        {"cb", EKw::Cb},
        {"chcbpat", EKw::Cb},
        {"highlight", EKw::Cb},
        {"v", EKw::V},
        {"super", EKw::Super},
        {"sub", EKw::Sub},
        {"nosupersub", EKw::NoSuperSub},
        {"up", EKw::Up},
        {"dn", EKw::Dn},
        {"ab", EKw::Ab},
        {"ai", EKw::Ai},
        {"af", EKw::Af},
        {"afs", EKw::Afs},
        {"loch", EKw::Loch},
        {"hich", EKw::Hich},
        {"dbch", EKw::Dbch},
        {"rtlch", EKw::Rtlch},
        {"ltrch", EKw::Ltrch},
        {"u", EKw::U},
        {"uc", EKw::Uc},
        {"pard", EKw::Pard},
        {"ql", EKw::Ql},
        {"qc", EKw::Qc},
        {"qr", EKw::Qr},
        {"qj", EKw::Qj},
        {"qd", EKw::Qj},
        {"par", EKw::Par},
        {"page", EKw::Par},
        {"sect", EKw::Par},
        {"row", EKw::Par},
        {"nestrow", EKw::Par},
        {"line", EKw::Line},
        {"lbr", EKw::Line},
        {"tab", EKw::Tab},
        {"cell", EKw::Cell},
        {"nestcell", EKw::Cell},
        {"emdash", EKw::Emdash},
        {"endash", EKw::Endash},
        {"lquote", EKw::Lquote},
        {"rquote", EKw::Rquote},
        {"ldblquote", EKw::Ldblquote},
        {"rdblquote", EKw::Rdblquote},
        {"bullet", EKw::Bullet},
        {"emspace", EKw::Emspace},
        {"enspace", EKw::Enspace},
        {"qmspace", EKw::Qmspace},
        {"zwj", EKw::Zwj},
        {"zwnj", EKw::Zwnj},
        {"zwbo", EKw::Zwbo},
        {"zwnbo", EKw::Zwnbo},
        {"ltrmark", EKw::Ltrmark},
        {"rtlmark", EKw::Rtlmark},
    };
    const auto it = s_words.find(word);
    return it == s_words.end() ? EKw::Unknown : it->second;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Text as the document may hold it: unpaired surrogates from damaged \uN sequences become
// U+FFFD, control characters other than the tab are dropped, and so is U+FFFC, which the
// document keeps for pictures.
QString CleanText(const QString& str)
{
    QString out;
    out.reserve(str.size());
    const qsizetype n = str.size();
    for (qsizetype i = 0; i < n; ++i)
    {
        const QChar c = str.at(i);
        if (c.isHighSurrogate() && i + 1 < n && str.at(i + 1).isLowSurrogate())
        {
            out += c;
            out += str.at(++i);
        }
        else if (c.isSurrogate())
            out += QChar(QChar::ReplacementCharacter);
        else if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F || c == QChar::ObjectReplacementCharacter)
            continue;
        else
            out += c;
    }
    return out;
}

class CRtfReader
{
public:
    CRtfReader(const QByteArray& data, QTextDocument* pDoc) : m_data(data), m_pDoc(pDoc), m_cursor(pDoc) {}

    RtfStatus Run();

private:
    // Parsing
    void OpenGroup();
    void CloseGroup();
    void ControlWord(std::string_view word, bool bHasParam, int nParam);
    bool DestinationWord(EKw kw, EDest dest);
    void PictureWord(EKw kw, int nParam);
    void ColorTableWord(EKw kw, int nParam);
    void FontTableWord(EKw kw, bool bHasParam, int nParam);
    void BodyWord(EKw kw, bool bHasParam, int nParam);
    bool CharacterWord(EKw kw, bool bHasParam, int nParam);
    void UnicodeWord(bool bHasParam, int nParam);
    void ControlSymbol(char c);
    void TextByte(char c);
    void SkipBinary(int nCount);

    // Text
    void FlushBytes();
    void AppendText(const QString& str);
    void AppendChar(char16_t c) { AppendText(QString(QChar(c))); }
    void FlushRun();
    void InsertRun(const QString& str, bool bEast);
    void BeginText();
    void EndParagraph();
    void ApplyParagraph();
    void InsertPicture(const SPicture& pict);

    // State
    const SGroup& Top() const { return m_stack.back().group; }
    SGroup& Edit();
    EDest Dest() const { return m_nOverflow > 0 ? EDest::Skip : Top().dest; }
    bool HasFont(int nFont) const { return m_fonts.find(nFont) != m_fonts.end(); }
    void SetDest(EDest dest);
    int CodePageOfFont(int nFont) const;
    int CurrentCodePage() const;
    void CommitFont();
    QTextCharFormat MakeFormat(const SCharProps& props, bool bEast) const;
    void Problem(RtfStatus status);

    const QByteArray& m_data;
    qsizetype m_nPos = 0;
    QTextDocument* m_pDoc;
    QTextCursor m_cursor;
    CCodePageDecoder m_decoder;

    // One level per group that set properties of its own; groups that set none only count.
    struct SLevel
    {
        SGroup group;
        std::size_t nRepeat = 0; // groups opened inside it that have changed nothing yet
    };
    std::vector<SLevel> m_stack;
    std::size_t m_nOverflow = 0; // groups beyond kRtfMaxDepth levels, read as skipped
    SGroup m_scratch;            // takes the changes of a group that is read as skipped
    bool m_bStar = false;        // \* seen: an unknown destination word that follows is skipped
    int m_nSkip = 0;             // \uN fallback characters still to skip

    int m_nDocCodePage = kCodePageAnsi;
    int m_nDefFont = 0; // \deffN; readers take font 0 when it is missing
    std::unordered_map<int, SFont> m_fonts;
    int m_nFontEntry = -1; // font being defined in the font table; -1 = none
    QString m_strFontName;
    std::vector<QColor> m_colors; // entry 0 is the automatic colour of \cf0
    int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
    bool m_bColorGiven = false;
    std::vector<SPicture> m_pictures; // one per open \pict group, innermost last

    QByteArray m_pendingBytes; // code-page bytes not yet decoded
    int m_nPendingCodePage = 0;
    QString m_strRun; // decoded text waiting to be inserted in m_runProps
    SCharProps m_runProps;
    bool m_bParPending = false; // a \par ended a paragraph and nothing has followed it yet
    int m_nImages = 0;
    RtfStatus m_status = RtfStatus::Ok;
};

void CRtfReader::Problem(RtfStatus status)
{
    // The first problem is the one reported: later ones usually follow from it.
    if (m_status == RtfStatus::Ok)
        m_status = status;
}

void CRtfReader::SetDest(EDest dest)
{
    // Once a group is skipped nothing inside it becomes visible again.
    if (Top().dest != EDest::Skip)
        Edit().dest = dest;
}

SGroup& CRtfReader::Edit()
{
    if (m_nOverflow > 0)
        return m_scratch;
    SLevel& level = m_stack.back();
    if (level.nRepeat == 0)
        return level.group;
    // The innermost group changes its properties: it becomes a level of its own.
    --level.nRepeat;
    if (m_stack.size() >= static_cast<std::size_t>(kRtfMaxDepth))
    {
        // No memory for more levels: the rest of this group is left out.
        m_nOverflow = 1;
        Problem(RtfStatus::TooDeep);
        m_scratch = level.group;
        return m_scratch;
    }
    SGroup copy = level.group;
    m_stack.push_back(SLevel{std::move(copy), 0});
    return m_stack.back().group;
}

RtfStatus CRtfReader::Run()
{
    const qsizetype nSize = m_data.size();
    const char* p = m_data.constData();
    m_stack.reserve(64);
    // One edit block for the whole read: the cursor then skips laying out every insertion.
    m_cursor.beginEditBlock();

    while (m_nPos < nSize)
    {
        const char c = p[m_nPos];
        if (c == '{')
        {
            ++m_nPos;
            OpenGroup();
        }
        else if (c == '}')
        {
            ++m_nPos;
            CloseGroup();
            if (m_stack.empty())
                break;
        }
        else if (c == '\\')
        {
            ++m_nPos;
            if (m_nPos >= nSize)
                break;
            if (!IsLetter(p[m_nPos]))
            {
                const char sym = p[m_nPos++];
                if (sym == '\'')
                {
                    // \'hh: one byte in the current code page
                    int nHi = m_nPos < nSize ? HexValue(p[m_nPos]) : -1;
                    int nLo = m_nPos + 1 < nSize ? HexValue(p[m_nPos + 1]) : -1;
                    if (nHi < 0 || nLo < 0)
                        continue; // a broken escape is dropped, the text after it kept
                    m_nPos += 2;
                    if (m_nSkip > 0)
                        --m_nSkip;
                    else
                        TextByte(static_cast<char>(nHi * 16 + nLo));
                }
                else if (m_nSkip > 0)
                    --m_nSkip;
                else
                    ControlSymbol(sym);
                continue;
            }
            const qsizetype nStart = m_nPos;
            while (m_nPos < nSize && IsLetter(p[m_nPos]))
                ++m_nPos;
            std::string_view word(p + nStart, static_cast<std::size_t>(m_nPos - nStart));
            if (word.size() > kMaxWordLength)
                word = std::string_view();
            bool bHasParam = false;
            bool bNegative = false;
            std::int64_t nValue = 0;
            if (m_nPos + 1 < nSize && p[m_nPos] == '-' && IsDigit(p[m_nPos + 1]))
            {
                bNegative = true;
                ++m_nPos;
            }
            while (m_nPos < nSize && IsDigit(p[m_nPos]))
            {
                bHasParam = true;
                // Saturate: a parameter of any length is read whole but never overflows.
                if (nValue < INT_MAX)
                    nValue = std::min<std::int64_t>(nValue * 10 + (p[m_nPos] - '0'), INT_MAX);
                ++m_nPos;
            }
            if (m_nPos < nSize && p[m_nPos] == ' ')
                ++m_nPos;
            const int nParam = static_cast<int>(bNegative ? -nValue : nValue);
            if (m_nSkip > 0)
            {
                --m_nSkip;
                if (word == "bin" && bHasParam)
                    SkipBinary(nParam);
                continue;
            }
            ControlWord(word, bHasParam, nParam);
        }
        else
        {
            ++m_nPos;
            if (c == '\r' || c == '\n')
                continue;
            if (m_nSkip > 0)
            {
                --m_nSkip;
                continue;
            }
            TextByte(c);
        }
    }

    if (!m_stack.empty())
    {
        Problem(RtfStatus::Truncated);
        while (!m_stack.empty())
            CloseGroup();
    }
    else
    {
        // Anything but white space or NUL bytes after the last brace is a damaged file.
        for (qsizetype i = m_nPos; i < nSize; ++i)
        {
            if (p[i] != '\0' && p[i] != ' ' && p[i] != '\r' && p[i] != '\n' && p[i] != '\t')
            {
                Problem(RtfStatus::Unbalanced);
                break;
            }
        }
    }
    m_cursor.endEditBlock();
    return m_status;
}

void CRtfReader::OpenGroup()
{
    FlushBytes();
    m_nSkip = 0;
    m_bStar = false;
    if (m_nOverflow > 0)
        ++m_nOverflow;
    else if (m_stack.empty())
        m_stack.emplace_back();
    else
        ++m_stack.back().nRepeat; // a level of its own once it sets a property
}

void CRtfReader::CloseGroup()
{
    FlushBytes();
    m_nSkip = 0;
    m_bStar = false;
    if (m_nOverflow > 0)
    {
        --m_nOverflow;
        return;
    }
    const EDest dest = Top().dest;
    if (dest == EDest::FontTable)
        CommitFont();
    if (m_stack.back().nRepeat > 0)
    {
        // A group that changed nothing: the properties around it stay as they are.
        --m_stack.back().nRepeat;
        return;
    }
    const bool bOuterSame = m_stack.size() >= 2 && m_stack[m_stack.size() - 2].group.dest == dest;
    if (dest == EDest::Picture && !bOuterSame && !m_pictures.empty())
    {
        SPicture pict = std::move(m_pictures.back());
        m_pictures.pop_back();
        m_stack.pop_back();
        if (!m_stack.empty() && Dest() == EDest::Body && !Top().chr.bHidden)
            InsertPicture(pict);
        return;
    }
    if (m_stack.size() == 1)
    {
        // The outer group closes: the last paragraph takes the properties in force here.
        FlushRun();
        if (!m_bParPending)
            ApplyParagraph();
    }
    m_stack.pop_back();
}

void CRtfReader::SkipBinary(int nCount)
{
    // \binN: N raw bytes follow, never more than the data holds.
    const qsizetype nLeft = m_data.size() - m_nPos;
    const qsizetype nTake = std::clamp<qsizetype>(nCount, 0, nLeft);
    if (Dest() == EDest::Picture && !m_pictures.empty())
    {
        SPicture& pict = m_pictures.back();
        if (pict.data.size() + nTake > kMaxPictureBytes)
            pict.bTooLarge = true;
        else
            pict.data.append(m_data.constData() + m_nPos, nTake);
    }
    m_nPos += nTake;
}

int CRtfReader::CodePageOfFont(int nFont) const
{
    const auto it = m_fonts.find(nFont);
    if (it != m_fonts.end())
    {
        if (it->second.nCodePage > 0)
            return it->second.nCodePage;
        const int nCodePage = CodePageForCharset(it->second.nCharset);
        if (nCodePage > 0)
            return nCodePage;
    }
    return m_nDocCodePage;
}

int CRtfReader::CurrentCodePage() const
{
    if (Dest() == EDest::FontTable)
        return m_nFontEntry >= 0 ? CodePageOfFont(m_nFontEntry) : m_nDocCodePage;
    const SCharProps& chr = Top().chr;
    // Double-byte text is written in the associated East Asian font when one is given.
    int nFont = chr.selector == ESelector::Dbch && chr.nEastFont >= 0 ? chr.nEastFont : chr.nFont;
    if (nFont < 0)
        nFont = m_nDefFont;
    return CodePageOfFont(nFont);
}

void CRtfReader::TextByte(char c)
{
    const EDest dest = Dest();
    if (dest == EDest::Skip)
        return;
    if (dest == EDest::Picture)
    {
        if (m_pictures.empty())
            return;
        SPicture& pict = m_pictures.back();
        const int nValue = HexValue(c);
        if (nValue < 0 || pict.bTooLarge)
            return;
        if (pict.nHighNibble < 0)
        {
            pict.nHighNibble = nValue;
            return;
        }
        if (pict.data.size() >= kMaxPictureBytes)
            pict.bTooLarge = true;
        else
            pict.data.append(static_cast<char>(pict.nHighNibble * 16 + nValue));
        pict.nHighNibble = -1;
        return;
    }
    if (dest == EDest::ColorTable)
    {
        if (c == ';')
        {
            m_colors.push_back(m_bColorGiven ? QColor(m_nRed, m_nGreen, m_nBlue) : QColor());
            m_nRed = m_nGreen = m_nBlue = 0;
            m_bColorGiven = false;
        }
        return;
    }
    if (dest == EDest::FontTable && c == ';')
    {
        FlushBytes();
        CommitFont();
        return;
    }
    if (dest == EDest::Body && c == '\t')
    {
        FlushBytes();
        AppendChar(u'\t');
        return;
    }
    if (static_cast<unsigned char>(c) < 0x20)
        return; // other control bytes are not text
    const int nCodePage = CurrentCodePage();
    if (!m_pendingBytes.isEmpty() && nCodePage != m_nPendingCodePage)
        FlushBytes();
    m_nPendingCodePage = nCodePage;
    m_pendingBytes.append(c);
}

void CRtfReader::FlushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QString str = m_decoder.Decode(m_nPendingCodePage, m_pendingBytes);
    m_pendingBytes.clear();
    AppendText(str);
}

void CRtfReader::AppendText(const QString& str)
{
    if (str.isEmpty())
        return;
    const EDest dest = Dest();
    if (dest == EDest::FontTable)
    {
        if (m_nFontEntry < 0)
            return;
        // The first ";" ends the entry, however the file spelled it (\u59 as well as ';'):
        // a face name never holds one, so what is written reads back the same.
        const qsizetype nEnd = str.indexOf(QLatin1Char(';'));
        if (nEnd < 0)
        {
            m_strFontName += str;
            return;
        }
        m_strFontName += QStringView(str).left(nEnd);
        CommitFont();
        return;
    }
    if (dest != EDest::Body || Top().chr.bHidden)
        return;
    if (!m_strRun.isEmpty() && !(Top().chr == m_runProps))
        FlushRun();
    if (m_strRun.isEmpty())
        m_runProps = Top().chr;
    m_strRun += str;
}

void CRtfReader::BeginText()
{
    if (m_bParPending)
    {
        m_cursor.insertBlock();
        m_bParPending = false;
    }
}

void CRtfReader::FlushRun()
{
    if (m_strRun.isEmpty())
        return;
    BeginText();
    const QString str = CleanText(m_strRun);
    m_strRun.clear();
    if (!m_runProps.HasEastOverride())
    {
        InsertRun(str, false);
        return;
    }
    // Chinese, Japanese and Korean characters take the associated properties; characters of
    // no script (spaces, digits, punctuation) follow the run's \loch/\dbch selector.
    const bool bSelectorEast = m_runProps.selector == ESelector::Dbch;
    qsizetype nStart = 0;
    bool bEast = false;
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        const EScriptClass cls = ClassifyScript(str.at(i).unicode());
        const bool bCharEast = cls == EScriptClass::EastAsian || (cls == EScriptClass::Neutral && bSelectorEast);
        if (i > nStart && bCharEast != bEast)
        {
            InsertRun(str.mid(nStart, i - nStart), bEast);
            nStart = i;
        }
        bEast = bCharEast;
    }
    InsertRun(str.mid(nStart), bEast);
}

QTextCharFormat CRtfReader::MakeFormat(const SCharProps& props, bool bEast) const
{
    QTextCharFormat fmt;
    int nFont = bEast && props.nEastFont >= 0 ? props.nEastFont : props.nFont;
    if (nFont < 0)
        nFont = m_nDefFont;
    auto it = m_fonts.find(nFont);
    if (it == m_fonts.end())
        it = m_fonts.find(m_nDefFont); // an undefined \fN shows in the default font
    if (it != m_fonts.end() && !it->second.strName.isEmpty())
        fmt.setFontFamilies(QStringList{it->second.strName});
    const int nHalf = bEast && props.nEastHalfPoints >= 0 ? props.nEastHalfPoints : props.nHalfPoints;
    fmt.setFontPointSize(nHalf / 2.0);
    const bool bBold = bEast && props.nEastBold >= 0 ? props.nEastBold != 0 : props.bBold;
    const bool bItalic = bEast && props.nEastItalic >= 0 ? props.nEastItalic != 0 : props.bItalic;
    fmt.setFontWeight(bBold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(bItalic);
    fmt.setFontUnderline(props.bUnderline);
    fmt.setFontStrikeOut(props.bStrike);
    if (props.bSmallCaps)
        fmt.setFontCapitalization(QFont::SmallCaps);
    else if (props.bCaps)
        fmt.setFontCapitalization(QFont::AllUppercase);
    if (props.nColor > 0 && static_cast<std::size_t>(props.nColor) < m_colors.size() &&
        m_colors[props.nColor].isValid())
        fmt.setForeground(m_colors[props.nColor]);
    if (props.nBack > 0 && static_cast<std::size_t>(props.nBack) < m_colors.size() && m_colors[props.nBack].isValid())
        fmt.setBackground(m_colors[props.nBack]);
    if (props.nVertical > 0)
        fmt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.nVertical < 0)
        fmt.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return fmt;
}

void CRtfReader::InsertRun(const QString& str, bool bEast)
{
    if (str.isEmpty())
        return;
    m_cursor.insertText(str, MakeFormat(m_runProps, bEast));
}

void CRtfReader::ApplyParagraph()
{
    QTextBlockFormat fmt = m_cursor.blockFormat();
    fmt.setAlignment(Top().align);
    m_cursor.setBlockFormat(fmt);
    // The paragraph mark takes the properties in force at its \par, whether or not the
    // paragraph holds text: it is the format of text typed into the paragraph once it is empty.
    const SCharProps& chr = Top().chr;
    m_cursor.setBlockCharFormat(MakeFormat(chr, chr.selector == ESelector::Dbch));
}

void CRtfReader::EndParagraph()
{
    FlushRun();
    BeginText();
    ApplyParagraph();
    m_bParPending = true;
}

void CRtfReader::CommitFont()
{
    if (m_nFontEntry < 0)
        return;
    SFont& font = m_fonts[m_nFontEntry];
    // A face name holds no tabs or control characters, whatever the file says.
    font.strName = CleanText(m_strFontName).remove(QLatin1Char('\t')).trimmed();
    m_strFontName.clear();
    m_nFontEntry = -1;
}

void CRtfReader::InsertPicture(const SPicture& pict)
{
    if (pict.bTooLarge || pict.data.isEmpty() || pict.kind == SPicture::EKind::Unknown)
        return;
    QImage image;
    if (!image.loadFromData(pict.data, pict.kind == SPicture::EKind::Png ? "PNG" : "JPEG"))
        return;
    FlushRun();
    BeginText();
    const QString strName = QStringLiteral("rtf-image-%1").arg(++m_nImages);
    m_pDoc->addResource(QTextDocument::ImageResource, QUrl(strName), image);
    QTextImageFormat fmt;
    fmt.setName(strName);
    // Goal sizes are twips; the document lays out at 96 pixels per inch (15 twips a pixel).
    double dWidth = pict.nGoalWidth > 0 ? pict.nGoalWidth / 15.0 : image.width();
    double dHeight = pict.nGoalHeight > 0 ? pict.nGoalHeight / 15.0 : image.height();
    dWidth *= std::clamp(pict.nScaleX, 1, 1000) / 100.0;
    dHeight *= std::clamp(pict.nScaleY, 1, 1000) / 100.0;
    fmt.setWidth(dWidth);
    fmt.setHeight(dHeight);
    m_cursor.insertImage(fmt);
}

void CRtfReader::ControlSymbol(char c)
{
    switch (c)
    {
    case '\\':
    case '{':
    case '}':
        // A literal character; in double-byte text it may be the trail byte of a pair.
        TextByte(c);
        return;
    case '*': m_bStar = true; return;
    default: break;
    }
    FlushBytes();
    if (Dest() != EDest::Body && Dest() != EDest::FontTable)
        return;
    switch (c)
    {
    case '~': AppendChar(u'\u00A0'); break;
    case '_': AppendChar(u'\u2011'); break;
    case '-': AppendChar(u'\u00AD'); break; // optional hyphen: shown only where a line breaks
    case '\r':
    case '\n':
        if (Dest() == EDest::Body)
            EndParagraph();
        break;
    default: break; // \: index entry, \| formula: nothing to show
    }
}

void CRtfReader::ControlWord(std::string_view word, bool bHasParam, int nParam)
{
    FlushBytes();
    const EKw kw = Keyword(word);
    const bool bStar = m_bStar;
    m_bStar = false;
    const EDest dest = Dest();

    if (kw == EKw::Bin)
    {
        if (bHasParam)
            SkipBinary(nParam);
        return;
    }
    if (dest == EDest::Skip)
        return;
    // A starred destination we do not read is skipped whole.
    if (bStar && kw != EKw::Transparent && kw != EKw::FontTbl && kw != EKw::ColorTbl && kw != EKw::Pict)
    {
        SetDest(EDest::Skip);
        return;
    }
    if (DestinationWord(kw, dest))
        return;
    switch (dest)
    {
    case EDest::Picture: PictureWord(kw, nParam); break;
    case EDest::ColorTable: ColorTableWord(kw, nParam); break;
    case EDest::FontTable: FontTableWord(kw, bHasParam, nParam); break;
    case EDest::Body: BodyWord(kw, bHasParam, nParam); break;
    case EDest::Skip: break;
    }
}

// Words that open a destination (or are no word of ours); true when kw was one of them.
bool CRtfReader::DestinationWord(EKw kw, EDest dest)
{
    switch (kw)
    {
    case EKw::Unknown:
    case EKw::Transparent: return true;
    case EKw::SkipDest: SetDest(EDest::Skip); return true;
    case EKw::FontTbl: SetDest(EDest::FontTable); return true;
    case EKw::ColorTbl: SetDest(EDest::ColorTable); return true;
    case EKw::Pict:
        // A second \pict in the same picture is ignored; a picture outside the text is skipped.
        if (dest == EDest::Body)
        {
            SetDest(EDest::Picture);
            m_pictures.emplace_back();
        }
        else if (dest != EDest::Picture)
            SetDest(EDest::Skip);
        return true;
    default: return false;
    }
}

void CRtfReader::PictureWord(EKw kw, int nParam)
{
    if (m_pictures.empty())
        return;
    SPicture& pict = m_pictures.back();
    switch (kw)
    {
    case EKw::PngBlip: pict.kind = SPicture::EKind::Png; break;
    case EKw::JpegBlip: pict.kind = SPicture::EKind::Jpeg; break;
    case EKw::OtherBlip: pict.kind = SPicture::EKind::Unknown; break;
    case EKw::PicWGoal: pict.nGoalWidth = std::clamp(nParam, 0, 1 << 20); break;
    case EKw::PicHGoal: pict.nGoalHeight = std::clamp(nParam, 0, 1 << 20); break;
    case EKw::PicScaleX: pict.nScaleX = nParam; break;
    case EKw::PicScaleY: pict.nScaleY = nParam; break;
    default: break;
    }
}

void CRtfReader::ColorTableWord(EKw kw, int nParam)
{
    const int nLevel = std::clamp(nParam, 0, 255);
    switch (kw)
    {
    case EKw::Red:
        m_nRed = nLevel;
        m_bColorGiven = true;
        break;
    case EKw::Green:
        m_nGreen = nLevel;
        m_bColorGiven = true;
        break;
    case EKw::Blue:
        m_nBlue = nLevel;
        m_bColorGiven = true;
        break;
    default: break;
    }
}

void CRtfReader::FontTableWord(EKw kw, bool bHasParam, int nParam)
{
    switch (kw)
    {
    case EKw::F:
        CommitFont();
        m_nFontEntry = bHasParam ? nParam : 0;
        m_fonts[m_nFontEntry] = SFont();
        break;
    case EKw::FCharset:
        if (m_nFontEntry >= 0)
            m_fonts[m_nFontEntry].nCharset = nParam;
        break;
    case EKw::Cpg:
        if (m_nFontEntry >= 0)
            m_fonts[m_nFontEntry].nCodePage = std::max(nParam, 0);
        break;
    case EKw::U:
        UnicodeWord(bHasParam, nParam); // a face name in Unicode
        break;
    case EKw::Uc: Edit().nUcSkip = std::clamp(nParam, 0, kMaxUcSkip); break;
    default: break;
    }
}

void CRtfReader::UnicodeWord(bool bHasParam, int nParam)
{
    // \uN is a signed 16-bit value; negative N stands for the code unit N + 65536.
    // Writers also use 32768 to 65535 as they are; anything else is not a code unit.
    const int nUnit = nParam < 0 ? nParam + 65536 : nParam;
    if (bHasParam && nParam >= -32768 && nParam <= 0xFFFF && nUnit != 0)
        AppendChar(static_cast<char16_t>(nUnit));
    m_nSkip = Top().nUcSkip;
}

// Character properties of the group; true when kw was one.
bool CRtfReader::CharacterWord(EKw kw, bool bHasParam, int nParam)
{
    const bool bOn = !bHasParam || nParam != 0;
    switch (kw)
    {
    case EKw::Plain: Edit().chr = SCharProps(); return true;
    case EKw::F:
        // A font the table does not hold leaves the face as it was, as word processors do.
        if (HasFont(nParam))
            Edit().chr.nFont = nParam;
        return true;
    case EKw::Fs:
        Edit().chr.nHalfPoints = bHasParam && nParam > 0 ? std::min(nParam, kMaxHalfPoints) : kDefaultHalfPoints;
        return true;
    case EKw::B: Edit().chr.bBold = bOn; return true;
    case EKw::I: Edit().chr.bItalic = bOn; return true;
    case EKw::Ul: Edit().chr.bUnderline = bOn; return true;
    case EKw::UlNone: Edit().chr.bUnderline = false; return true;
    case EKw::Strike: Edit().chr.bStrike = bOn; return true;
    case EKw::Caps: Edit().chr.bCaps = bOn; return true;
    case EKw::SmallCaps: Edit().chr.bSmallCaps = bOn; return true;
    case EKw::V: Edit().chr.bHidden = bOn; return true;
    case EKw::Cf: Edit().chr.nColor = std::max(nParam, 0); return true;
    case EKw::Cb: Edit().chr.nBack = std::max(nParam, 0); return true;
    case EKw::Super: Edit().chr.nVertical = 1; return true;
    case EKw::Sub: Edit().chr.nVertical = -1; return true;
    case EKw::NoSuperSub: Edit().chr.nVertical = 0; return true;
    case EKw::Up: Edit().chr.nVertical = bOn ? 1 : 0; return true;
    case EKw::Dn: Edit().chr.nVertical = bOn ? -1 : 0; return true;
    case EKw::Loch: Edit().chr.selector = ESelector::Loch; return true;
    case EKw::Hich: Edit().chr.selector = ESelector::Hich; return true;
    case EKw::Dbch: Edit().chr.selector = ESelector::Dbch; return true;
    case EKw::Rtlch: Edit().chr.selector = ESelector::Rtlch; return true;
    case EKw::Ltrch: Edit().chr.selector = ESelector::Ltrch; return true;
    default: break;
    }
    // Associated properties matter here only for East Asian text.
    if (Top().chr.selector != ESelector::Dbch)
        return kw == EKw::Af || kw == EKw::Afs || kw == EKw::Ab || kw == EKw::Ai;
    switch (kw)
    {
    case EKw::Af:
        if (HasFont(nParam))
            Edit().chr.nEastFont = nParam;
        return true;
    case EKw::Afs:
        Edit().chr.nEastHalfPoints = bHasParam && nParam > 0 ? std::min(nParam, kMaxHalfPoints) : kDefaultHalfPoints;
        return true;
    case EKw::Ab: Edit().chr.nEastBold = bOn ? 1 : 0; return true;
    case EKw::Ai: Edit().chr.nEastItalic = bOn ? 1 : 0; return true;
    default: return false;
    }
}

// The character a word stands for; 0 = none.
char16_t SpecialCharacter(EKw kw)
{
    switch (kw)
    {
    case EKw::Line: return u'\u2028';
    case EKw::Tab:
    case EKw::Cell: return u'\t';
    case EKw::Emdash: return u'\u2014';
    case EKw::Endash: return u'\u2013';
    case EKw::Lquote: return u'\u2018';
    case EKw::Rquote: return u'\u2019';
    case EKw::Ldblquote: return u'\u201C';
    case EKw::Rdblquote: return u'\u201D';
    case EKw::Bullet: return u'\u2022';
    case EKw::Emspace: return u'\u2003';
    case EKw::Enspace: return u'\u2002';
    case EKw::Qmspace: return u'\u2005';
    case EKw::Zwj: return u'\u200D';
    case EKw::Zwnj: return u'\u200C';
    case EKw::Zwbo: return u'\u200B';
    case EKw::Zwnbo: return u'\u2060';
    case EKw::Ltrmark: return u'\u200E';
    case EKw::Rtlmark: return u'\u200F';
    default: return 0;
    }
}

void CRtfReader::BodyWord(EKw kw, bool bHasParam, int nParam)
{
    if (CharacterWord(kw, bHasParam, nParam))
        return;
    if (const char16_t c = SpecialCharacter(kw); c != 0)
    {
        AppendChar(c);
        return;
    }
    switch (kw)
    {
    case EKw::Ansi: m_nDocCodePage = kCodePageAnsi; break;
    case EKw::Mac: m_nDocCodePage = 10000; break;
    case EKw::Pc: m_nDocCodePage = 437; break;
    case EKw::Pca: m_nDocCodePage = 850; break;
    case EKw::AnsiCpg:
        if (nParam > 0)
            m_nDocCodePage = nParam;
        break;
    case EKw::Deff: m_nDefFont = nParam; break;
    case EKw::Uc: Edit().nUcSkip = std::clamp(nParam, 0, kMaxUcSkip); break;
    case EKw::U: UnicodeWord(bHasParam, nParam); break;
    case EKw::Pard:
    case EKw::Ql: Edit().align = Qt::AlignLeft; break;
    case EKw::Qc: Edit().align = Qt::AlignHCenter; break;
    case EKw::Qr: Edit().align = Qt::AlignRight; break;
    case EKw::Qj: Edit().align = Qt::AlignJustify; break;
    case EKw::Par: EndParagraph(); break;
    default: break;
    }
}

// Where the RTF header starts: after white space and a UTF-8 byte-order mark; -1 = none.
qsizetype FindHeader(const QByteArray& data)
{
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    const QByteArray rest = data.mid(i, 6);
    return rest.startsWith("{\\rtf") || rest.startsWith("{\\urtf") ? i : -1;
}
} // namespace

QString RtfStatusMessage(RtfStatus status)
{
    switch (status)
    {
    case RtfStatus::Ok: return QString();
    case RtfStatus::Truncated:
        return QCoreApplication::translate(
            "RtfReader", "The document ends before its last group is closed; the text up to there was read.");
    case RtfStatus::Unbalanced:
        return QCoreApplication::translate(
            "RtfReader",
            "The document has more closing than opening braces; the text before the extra brace was read.");
    case RtfStatus::TooDeep:
        return QCoreApplication::translate("RtfReader",
                                           "The document nests more than %1 groups with formatting of their own; the "
                                           "deeper groups were left out.")
            .arg(kRtfMaxDepth);
    case RtfStatus::NotRtf:
        return QCoreApplication::translate("RtfReader", "The file is not a Rich Text Format document.");
    }
    return QString();
}

RtfReadResult ReadRtf(const QByteArray& data, QTextDocument* pDoc)
{
    RtfReadResult result;
    const bool bUndo = pDoc->isUndoRedoEnabled();
    pDoc->setUndoRedoEnabled(false);
    pDoc->clear();
    const qsizetype nHeader = FindHeader(data);
    if (nHeader < 0)
    {
        result.status = RtfStatus::NotRtf;
    }
    else
    {
        // The reader works on the data from the header on; a copy is shared, not duplicated.
        const QByteArray body = nHeader == 0 ? data : data.mid(nHeader);
        CRtfReader reader(body, pDoc);
        result.status = reader.Run();
    }
    result.message = RtfStatusMessage(result.status);
    pDoc->setUndoRedoEnabled(bUndo);
    pDoc->setModified(false);
    return result;
}
