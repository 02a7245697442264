// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF writer: a font and colour table gathered in a first pass, then one group per run
// with every property written out, so that a reader needs no defaults of its own.

#include "framework/rtf/rtfcodec.h"
#include "framework/rtf/rtfscript.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {
// Sizes outside RTF's range are clamped: 0.5 to 1638 points.
constexpr int kMinHalfPoints = 1;
constexpr int kMaxHalfPoints = 3276;
// Output lines are broken near this column; readers ignore the line breaks.
constexpr int kLineLength = 200;
// GB2312_CHARSET: tells Word and LibreOffice that a face is for Chinese text.
constexpr int kCharsetChinese = 134;
// Pixels of the document's layout per twip (96 per inch, 1440 twips per inch).
constexpr double kTwipsPerPixel = 15.0;

struct SFontEntry
{
    QString strName;
    bool bEast = false; // used for or named in East Asian text
};

bool HasEastAsian(const QString& str)
{
    return std::any_of(str.begin(), str.end(),
                       [](QChar c) { return ClassifyScript(c.unicode()) == EScriptClass::EastAsian; });
}

class CRtfWriter
{
public:
    explicit CRtfWriter(const QTextDocument& doc) : m_doc(doc)
    {
        const QFont font = doc.defaultFont();
        m_strDefaultFamily = font.families().isEmpty() ? font.family() : font.families().first();
        if (m_strDefaultFamily.isEmpty())
            m_strDefaultFamily = QStringLiteral("Times New Roman");
        m_dDefaultPoints = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        m_bDefaultBold = font.bold();
        m_bDefaultItalic = font.italic();
        m_bDefaultUnderline = font.underline();
        m_bDefaultStrike = font.strikeOut();
    }

    QByteArray Write();

private:
    QString FamilyOf(const QTextCharFormat& fmt) const;
    int FontIndex(const QString& strFamily);
    int ColorIndex(const QColor& color);
    void Collect(const QTextCharFormat& fmt, const QString& strText);
    void WriteProps(const QTextCharFormat& fmt);
    void WriteText(const QString& str);
    void WriteImage(const QTextImageFormat& fmt);
    void WriteFontTable(QByteArray& out) const;
    void Put(const char* psz);
    void Put(const QByteArray& bytes);

    const QTextDocument& m_doc;
    QString m_strDefaultFamily;
    double m_dDefaultPoints = 12.0;
    bool m_bDefaultBold = false;
    bool m_bDefaultItalic = false;
    bool m_bDefaultUnderline = false;
    bool m_bDefaultStrike = false;
    std::vector<SFontEntry> m_fonts;
    std::vector<QColor> m_colors; // the table's entries after the automatic entry 0
    QByteArray m_body;
    int m_nColumn = 0;
};

QString CRtfWriter::FamilyOf(const QTextCharFormat& fmt) const
{
    const QStringList families = fmt.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString strFamily = fmt.property(QTextFormat::FontFamily).toString();
    return strFamily.isEmpty() ? m_strDefaultFamily : strFamily;
}

int CRtfWriter::FontIndex(const QString& strFamily)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].strName == strFamily)
            return static_cast<int>(i);
    m_fonts.push_back(SFontEntry{strFamily, HasEastAsian(strFamily)});
    return static_cast<int>(m_fonts.size() - 1);
}

int CRtfWriter::ColorIndex(const QColor& color)
{
    const QRgb rgb = color.rgb();
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == rgb)
            return static_cast<int>(i + 1);
    m_colors.push_back(color);
    return static_cast<int>(m_colors.size());
}

void CRtfWriter::Collect(const QTextCharFormat& fmt, const QString& strText)
{
    const int nFont = FontIndex(FamilyOf(fmt));
    if (HasEastAsian(strText))
        m_fonts[static_cast<std::size_t>(nFont)].bEast = true;
    if (fmt.hasProperty(QTextFormat::ForegroundBrush) && fmt.foreground().style() != Qt::NoBrush)
        ColorIndex(fmt.foreground().color());
    if (fmt.hasProperty(QTextFormat::BackgroundBrush) && fmt.background().style() != Qt::NoBrush)
        ColorIndex(fmt.background().color());
}

// The format without the program's own properties, which the file does not hold.
QTextCharFormat WrittenFormat(QTextCharFormat fmt)
{
    const QMap<int, QVariant> properties = fmt.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
    {
        if (it.key() >= QTextFormat::UserProperty)
            fmt.clearProperty(it.key());
    }
    return fmt;
}

void CRtfWriter::Put(const char* psz)
{
    const qsizetype nLen = static_cast<qsizetype>(qstrlen(psz));
    m_body.append(psz, nLen);
    m_nColumn += static_cast<int>(nLen);
}

void CRtfWriter::Put(const QByteArray& bytes)
{
    m_body.append(bytes);
    m_nColumn += static_cast<int>(bytes.size());
}

void CRtfWriter::WriteProps(const QTextCharFormat& fmt)
{
    const QByteArray font = QByteArray::number(FontIndex(FamilyOf(fmt)));
    double dPoints = m_dDefaultPoints;
    if (fmt.hasProperty(QTextFormat::FontPointSize) && fmt.fontPointSize() > 0)
        dPoints = fmt.fontPointSize();
    else if (fmt.hasProperty(QTextFormat::FontPixelSize) && fmt.intProperty(QTextFormat::FontPixelSize) > 0)
        dPoints = fmt.intProperty(QTextFormat::FontPixelSize) * 0.75; // 96 pixels per 72 points
    const int nHalf = std::clamp(qRound(dPoints * 2.0), kMinHalfPoints, kMaxHalfPoints);

    Put("\\f");
    Put(font);
    Put("\\fs");
    Put(QByteArray::number(nHalf));
    const bool bBold = fmt.hasProperty(QTextFormat::FontWeight) ? fmt.fontWeight() >= QFont::DemiBold : m_bDefaultBold;
    const bool bItalic = fmt.hasProperty(QTextFormat::FontItalic) ? fmt.fontItalic() : m_bDefaultItalic;
    bool bUnderline = m_bDefaultUnderline;
    if (fmt.hasProperty(QTextFormat::TextUnderlineStyle))
        bUnderline = fmt.underlineStyle() != QTextCharFormat::NoUnderline;
    else if (fmt.hasProperty(QTextFormat::FontUnderline))
        bUnderline = fmt.fontUnderline();
    const bool bStrike = fmt.hasProperty(QTextFormat::FontStrikeOut) ? fmt.fontStrikeOut() : m_bDefaultStrike;
    if (bBold)
        Put("\\b");
    if (bItalic)
        Put("\\i");
    if (bUnderline)
        Put("\\ul");
    if (bStrike)
        Put("\\strike");
    if (fmt.fontCapitalization() == QFont::AllUppercase)
        Put("\\caps");
    else if (fmt.fontCapitalization() == QFont::SmallCaps)
        Put("\\scaps");
    if (fmt.hasProperty(QTextFormat::ForegroundBrush) && fmt.foreground().style() != Qt::NoBrush)
    {
        Put("\\cf");
        Put(QByteArray::number(ColorIndex(fmt.foreground().color())));
    }
    if (fmt.hasProperty(QTextFormat::BackgroundBrush) && fmt.background().style() != Qt::NoBrush)
    {
        Put("\\chcbpat");
        Put(QByteArray::number(ColorIndex(fmt.background().color())));
    }
    if (fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        Put("\\super");
    else if (fmt.verticalAlignment() == QTextCharFormat::AlignSubScript)
        Put("\\sub");
    // The same face as the associated font of every character class: LibreOffice and Word
    // take the font of Chinese text from \dbch\afN, not from \fN.
    Put("\\loch\\f");
    Put(font);
    Put("\\hich\\af");
    Put(font);
    Put("\\dbch\\af");
    Put(font);
    Put(" ");
}

// \uN takes a signed 16-bit N: code units above 32767 are written as N - 65536.
QByteArray UnicodeEscape(char16_t c)
{
    const int n = c > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c);
    return "\\u" + QByteArray::number(n) + '?';
}

void CRtfWriter::WriteText(const QString& str)
{
    for (const QChar ch : str)
    {
        if (m_nColumn >= kLineLength)
        {
            m_body.append("\r\n");
            m_nColumn = 0;
        }
        const char16_t c = ch.unicode();
        switch (c)
        {
        case u'\\': Put("\\\\"); continue;
        case u'{': Put("\\{"); continue;
        case u'}': Put("\\}"); continue;
        case u'\t': Put("\\tab "); continue;
        case u'\u2028': Put("\\line "); continue;
        case u'\u00A0': Put("\\~"); continue;
        case u'\u00AD': Put("\\-"); continue; // optional hyphen
        case u'\u2011': Put("\\_"); continue; // non-breaking hyphen
        case u'\uFFFC': continue;             // an object placeholder without an object: nothing to write
        default: break;
        }
        if (c < 0x20 || c == 0x7F)
            continue; // control characters have no place in the text
        if (c < 0x80)
        {
            m_body.append(static_cast<char>(c));
            ++m_nColumn;
        }
        else
            Put(UnicodeEscape(c));
    }
}

void CRtfWriter::WriteImage(const QTextImageFormat& fmt)
{
    const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(fmt.name()));
    QImage image;
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image.loadFromData(resource.toByteArray());
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    const double dWidth = fmt.width() > 0 ? fmt.width() : image.width();
    const double dHeight = fmt.height() > 0 ? fmt.height() : image.height();
    Put("{\\pict\\pngblip\\picw");
    Put(QByteArray::number(image.width()));
    Put("\\pich");
    Put(QByteArray::number(image.height()));
    Put("\\picwgoal");
    Put(QByteArray::number(qRound(dWidth * kTwipsPerPixel)));
    Put("\\pichgoal");
    Put(QByteArray::number(qRound(dHeight * kTwipsPerPixel)));
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
    {
        m_body.append("\r\n");
        m_body.append(hex.mid(i, 128));
    }
    m_body.append("}\r\n");
    m_nColumn = 0;
}

// A face name as it stands in the font table: ASCII as it is, Chinese faces of the GB2312
// character set in GBK bytes the way Windows writes them, anything else as \uN.
QByteArray FontNameBytes(const SFontEntry& font)
{
    QString strName = font.strName;
    strName.remove(QLatin1Char(';')); // a semicolon would end the entry early
    QByteArray out;
    QStringEncoder gbk("GBK");
    for (const QChar ch : strName)
    {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c >= 0x20 && c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x20 || c == 0x7F)
            continue;
        else
        {
            QByteArray bytes;
            if (font.bEast && gbk.isValid())
            {
                gbk.resetState();
                bytes = gbk.encode(QString(ch));
                if (gbk.hasError())
                    bytes.clear();
            }
            if (bytes.isEmpty())
                out += UnicodeEscape(c);
            else
                for (const char b : bytes)
                    out += "\\'" + QByteArray::number(static_cast<unsigned char>(b), 16).rightJustified(2, '0');
        }
    }
    return out;
}

void CRtfWriter::WriteFontTable(QByteArray& out) const
{
    out += "{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
    {
        out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset";
        out += QByteArray::number(m_fonts[i].bEast ? kCharsetChinese : 0);
        out += ' ';
        out += FontNameBytes(m_fonts[i]);
        out += ";}";
    }
    out += "}\r\n";
}

QByteArray CRtfWriter::Write()
{
    // The default face is font 0, so \deff0 names it.
    FontIndex(m_strDefaultFamily);
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
    {
        Collect(block.charFormat(), QString());
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment frag = it.fragment();
            if (frag.isValid() && !frag.charFormat().isImageFormat())
                Collect(frag.charFormat(), frag.text());
        }
    }

    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
    {
        Put("\\pard\\plain");
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            Put("\\qc");
        else if (align & Qt::AlignJustify)
            Put("\\qj");
        else if (align & Qt::AlignRight)
            Put("\\qr");
        else
            Put("\\ql");
        // The paragraph mark's own properties: an empty line keeps its size.
        WriteProps(block.charFormat());
        for (auto it = block.begin(); !it.atEnd();)
        {
            const QTextFragment frag = it.fragment();
            ++it;
            if (!frag.isValid())
                continue;
            const QTextCharFormat fmt = frag.charFormat();
            if (fmt.isImageFormat())
            {
                // One placeholder character per picture of the fragment.
                for (qsizetype i = 0; i < frag.text().size(); ++i)
                    WriteImage(fmt.toImageFormat());
                continue;
            }
            // Fragments that differ only in what the file does not hold (the program's own
            // properties, such as a character's remembered candidates) are one run.
            const QTextCharFormat written = WrittenFormat(fmt);
            QString strText = frag.text();
            while (!it.atEnd() && it.fragment().isValid() && !it.fragment().charFormat().isImageFormat() &&
                   WrittenFormat(it.fragment().charFormat()) == written)
            {
                strText += it.fragment().text();
                ++it;
            }
            // \plain first: the run must not inherit effects of the paragraph mark.
            Put("{\\plain");
            WriteProps(fmt);
            WriteText(strText);
            Put("}");
        }
        m_body.append("\\par\r\n");
        m_nColumn = 0;
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n";
    WriteFontTable(out);
    if (!m_colors.empty())
    {
        out += "{\\colortbl;";
        for (const QColor& color : m_colors)
            out += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) +
                   "\\blue" + QByteArray::number(color.blue()) + ';';
        out += "}\r\n";
    }
    out += "{\\*\\generator Glyra;}\r\n";
    out += m_body;
    out += "}\r\n";
    return out;
}
} // namespace

QByteArray WriteRtf(const QTextDocument& doc)
{
    return CRtfWriter(doc).Write();
}

RtfSaveStatus SaveRtf(const QString& strPath, const QTextDocument& doc, QString* pError)
{
    const QByteArray data = WriteRtf(doc);
    QSaveFile file(strPath);
    // Never write in place: without a temporary beside it the old file could be lost.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
    {
        if (pError)
            *pError = file.errorString();
        return RtfSaveStatus::OpenFailed;
    }
    // A document smaller than the file's buffer reaches the disk only in the flush, whose
    // failure commit() would not see: it would still replace the old file.
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError)
    {
        if (pError)
            *pError = file.errorString();
        file.cancelWriting();
        return RtfSaveStatus::WriteFailed;
    }
    if (!file.commit())
    {
        if (pError)
            *pError = file.errorString();
        return RtfSaveStatus::CommitFailed;
    }
    return RtfSaveStatus::Ok;
}
