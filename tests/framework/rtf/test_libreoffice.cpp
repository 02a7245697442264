// SPDX-License-Identifier: GPL-3.0-or-later
// Interop with a real word processor: headless LibreOffice reads what Glyra writes with the
// same text and formatting (checked in the flat ODF it converts the RTF to), and Glyra reads
// the RTF that LibreOffice writes from a flat ODF document written here.

#include "framework/rtf/rtfcodec.h"
#include "tests/framework/rtf/rtftestdoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
// LibreOffice starts slowly the first time it sees a new profile.
constexpr int kConvertTimeoutMs = 240000;

// The path configured at build time wins when it names an executable file; otherwise the search
// path is tried. An empty result means neither gave a program, and SetUp turns that into a skipped
// test.
QString Soffice()
{
    const QString strConfigured = QStringLiteral(GLYRA_SOFFICE);
    if (!strConfigured.isEmpty() && QFileInfo(strConfigured).isExecutable())
        return strConfigured;
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Decides which of the two ODF property sets, Western or Asian, a character is checked against. It
// sees one UTF-16 unit at a time, so either half of a surrogate pair counts as East Asian, which
// fits the one supplementary character used here, 𠀀. For example U+4E2D (中) and U+FF5E (～) are
// East Asian, while U+2011 and "a" are not.
bool IsEastAsian(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x9FFF) || c.isSurrogate() || (u >= 0xFF00 && u <= 0xFFEF);
}

// One character of a flat ODF document with the styles that apply to it, innermost first.
struct SOdfChar
{
    // One UTF-16 unit, not a whole code point: 𠀀 takes two entries with the same styles. This
    // keeps indexes equal to those of a QString.
    QChar c;
    QStringList styles;
};

struct SOdfPara
{
    // Name of the paragraph's style, where the lookup goes on when no span sets a property and
    // where alignment is looked up from the start.
    QString strStyle;
    std::vector<SOdfChar> chars;

    // Index i in the returned string is chars[i], which lets a test compare the text first and
    // then walk the characters by position.
    QString Text() const
    {
        QString str;
        for (const SOdfChar& ch : chars)
            str += ch.c;
        return str;
    }
};

// Just enough of a flat ODF reader to resolve text properties through the style chain.
class COdfDocument
{
public:
    // Adds to the maps and paragraphs without clearing them, so use a fresh object for each
    // document. On malformed XML it returns false and sets *pError; on success *pError is left
    // alone.
    bool Load(const QByteArray& xml, QString* pError);
    const std::vector<SOdfPara>& Paragraphs() const { return m_paras; }
    // The property for a character, looked up through its span, paragraph, parent and
    // default styles; empty when none sets it.
    QString Property(const SOdfChar& ch, const QString& strPara, const QString& strKey) const;
    // The real font family for the character, from the Asian font name when bEast is set and from
    // the Western one otherwise.
    QString Family(const SOdfChar& ch, const QString& strPara, bool bEast) const;
    Qt::Alignment Alignment(const SOdfPara& para) const;

private:
    // A style's own properties and the link to its parent; inherited values are not copied in but
    // found by Lookup.
    struct SStyle
    {
        // Empty ends the chain.
        QString strParent;
        // Keyed by the attribute name with its prefix, such as "fo:font-size". Text and paragraph
        // properties share the map.
        std::map<QString, QString> props;
    };
    // Nearest value for strKey, starting at strStyle and going up its parents; empty when there is
    // none.
    QString Lookup(const QString& strStyle, const QString& strKey) const;

    std::map<QString, QString> m_fontFaces; // style:name -> family
    std::map<QString, SStyle> m_styles;     // "#default" holds the paragraph default style
    std::vector<SOdfPara> m_paras;
};

// Reads the XML in one forward pass and only records what it meets. Nothing is resolved here, so a
// style may come before or after its parent, or after the text that uses it.
bool COdfDocument::Load(const QByteArray& xml, QString* pError)
{
    QXmlStreamReader reader(xml);
    // Empty outside a style and inside a default style of a family other than paragraph; property
    // elements met then are ignored.
    QString strStyle;      // style being read
    QStringList spanStack; // open text:span styles, innermost last
    // Keeps out characters that are not paragraph text, such as metadata and the white space
    // between elements.
    bool bInPara = false;
    while (!reader.atEnd())
    {
        reader.readNext();
        // Prefixes are compared literally and not resolved to namespaces, so the document has to
        // use the customary ones: "style", "text", "fo" and "svg".
        const QString strName = reader.qualifiedName().toString();
        if (reader.isStartElement())
        {
            const QXmlStreamAttributes attrs = reader.attributes();
            if (strName == u"style:font-face")
            {
                QString strFamily = attrs.value(QStringLiteral("svg:font-family")).toString();
                // A name may come in single quotes: 'Liberation Serif' is stored without them, 宋体
                // as it is. A lone quote both starts and ends with itself, so the length test is
                // needed to leave it unchanged.
                if (strFamily.startsWith(u'\'') && strFamily.endsWith(u'\'') && strFamily.size() >= 2)
                    strFamily = strFamily.mid(1, strFamily.size() - 2);
                m_fontFaces[attrs.value(QStringLiteral("style:name")).toString()] = strFamily;
            }
            else if (strName == u"style:default-style")
                strStyle = attrs.value(QStringLiteral("style:family")) == u"paragraph" ? QStringLiteral("#default")
                                                                                       : QString();
            else if (strName == u"style:style")
            {
                strStyle = attrs.value(QStringLiteral("style:name")).toString();
                QString strParent = attrs.value(QStringLiteral("style:parent-style-name")).toString();
                // Only paragraph styles fall back to the default. If a span style did too, the
                // default's font would be found first and hide the one set by the paragraph style.
                if (strParent.isEmpty() && attrs.value(QStringLiteral("style:family")) == u"paragraph")
                    strParent = QStringLiteral("#default");
                // Makes an entry even for a style without properties, so that its parent can still
                // be reached through it.
                m_styles[strStyle].strParent = strParent;
            }
            else if ((strName == u"style:text-properties" || strName == u"style:paragraph-properties") &&
                     !strStyle.isEmpty())
            {
                // A style can have both a text and a paragraph property element; both land in the
                // same map, and a repeated key keeps the last value.
                for (const QXmlStreamAttribute& attr : attrs)
                    m_styles[strStyle].props[attr.qualifiedName().toString()] = attr.value().toString();
            }
            else if (strName == u"text:p" || strName == u"text:h")
            {
                // Added at the start tag, so an empty paragraph counts as well and the paragraph
                // indexes stay in step with the source.
                m_paras.push_back(SOdfPara{attrs.value(QStringLiteral("text:style-name")).toString(), {}});
                spanStack.clear();
                bInPara = true;
            }
            else if (bInPara && strName == u"text:span")
                spanStack << attrs.value(QStringLiteral("text:style-name")).toString();
            else if (bInPara && (strName == u"text:s" || strName == u"text:tab" || strName == u"text:line-break"))
            {
                // The stack has the innermost span last, SOdfChar wants it first, hence the
                // reverse iterators.
                QStringList styles(spanStack.rbegin(), spanStack.rend());
                // ODF writes runs of spaces as one element with a count: text:c="3" gives three
                // spaces. Without the attribute toInt() yields 0, and max() makes that the single
                // space it stands for.
                const int nCount =
                    strName == u"text:s" ? std::max(1, attrs.value(QStringLiteral("text:c")).toInt()) : 1;
                // U+2028 is the line separator that Qt uses for a line break inside a text block.
                const QChar c = strName == u"text:s"     ? QChar(u' ')
                                : strName == u"text:tab" ? QChar(u'\t')
                                                         : QChar(0x2028);
                for (int i = 0; i < nCount; ++i)
                    m_paras.back().chars.push_back(SOdfChar{c, styles});
            }
        }
        else if (reader.isEndElement())
        {
            if (strName == u"style:style" || strName == u"style:default-style")
                strStyle.clear();
            else if (strName == u"text:p" || strName == u"text:h")
                bInPara = false;
            else if (bInPara && strName == u"text:span" && !spanStack.isEmpty())
                spanStack.removeLast();
        }
        else if (reader.isCharacters() && bInPara)
        {
            // The reader may deliver a paragraph's text in several pieces, split by spans, spaces
            // or tabs. Each piece is appended with the spans open at that moment.
            const QStringList styles(spanStack.rbegin(), spanStack.rend());
            for (const QChar c : reader.text())
                m_paras.back().chars.push_back(SOdfChar{c, styles});
        }
    }
    // atEnd() is also true after an error, so the loop ends the same way for good and broken XML,
    // and only this test tells them apart. Empty input ends up here too.
    if (reader.hasError())
    {
        *pError = reader.errorString();
        return false;
    }
    return true;
}

// The first style in the chain that has the key decides, so a style overrides its parents. For
// "fo:text-align" on a paragraph style without one, the parent is asked next, and "#default" last.
QString COdfDocument::Lookup(const QString& strStyle, const QString& strKey) const
{
    QString strAt = strStyle;
    // The limit also ends a chain of parents that runs in a circle: after 16 styles the property
    // counts as not set.
    for (int nHops = 0; nHops < 16 && !strAt.isEmpty(); ++nHops) // parents never loop far
    {
        // find() and not operator[], since an unknown name, or "#default" in a document without
        // one, must give an empty result and no new entry.
        const auto it = m_styles.find(strAt);
        if (it == m_styles.end())
            return QString();
        const auto prop = it->second.props.find(strKey);
        if (prop != it->second.props.end())
            return prop->second;
        strAt = it->second.strParent;
    }
    return QString();
}

// Spans are asked from the inside out, each with its whole parent chain, before the paragraph
// style. An empty value counts as not set, so the search goes on past it.
QString COdfDocument::Property(const SOdfChar& ch, const QString& strPara, const QString& strKey) const
{
    for (const QString& strStyle : ch.styles)
    {
        const QString strValue = Lookup(strStyle, strKey);
        if (!strValue.isEmpty())
            return strValue;
    }
    return Lookup(strPara, strKey);
}

// Works in two steps: the style property gives a face name, and the font-face table turns it into
// a family. "Zen" becomes "WenQuanYi Zen Hei" when such a face is declared; a name without a
// declaration is returned as it is.
QString COdfDocument::Family(const SOdfChar& ch, const QString& strPara, bool bEast) const
{
    const QString strFace =
        Property(ch, strPara, bEast ? QStringLiteral("style:font-name-asian") : QStringLiteral("style:font-name"));
    const auto it = m_fontFaces.find(strFace);
    return it == m_fontFaces.end() ? strFace : it->second;
}

// Spans play no part, as alignment belongs to the paragraph. "end" is taken as right, which holds
// for left-to-right text, and "start", "left" or no value at all gives left.
Qt::Alignment COdfDocument::Alignment(const SOdfPara& para) const
{
    const QString strAlign = Lookup(para.strStyle, QStringLiteral("fo:text-align"));
    if (strAlign == u"center")
        return Qt::AlignHCenter;
    if (strAlign == u"end" || strAlign == u"right")
        return Qt::AlignRight;
    if (strAlign == u"justify")
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// "10.5pt" gives 10.5. Another unit, a percentage or an empty string gives -1, which equals no
// size used in the tests and so shows up as a failed comparison.
double Points(const QString& strSize)
{
    return strSize.endsWith(u"pt") ? strSize.chopped(2).toDouble() : -1.0;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty profile and work
// directory, and both are removed with it.
class CLibreOffice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strSoffice = Soffice();
        // Skipping in SetUp keeps the test body from running, so the tests can rely on a program
        // to start. A machine without LibreOffice reports a skip and not a failure.
        if (m_strSoffice.isEmpty())
            GTEST_SKIP() << "soffice (Debian libreoffice-writer-nogui) is not installed";
        ASSERT_TRUE(m_profile.isValid());
        ASSERT_TRUE(m_work.isValid());
    }

    // Converts strInput with LibreOffice; the converted file's path, or empty on failure.
    QString Convert(const QString& strInput, const QString& strFilter, const QString& strExtension)
    {
        QProcess process;
        // A private profile, so that parallel runs and a user's own LibreOffice never collide.
        const QStringList args = {QStringLiteral("-env:UserInstallation=") +
                                      QUrl::fromLocalFile(m_profile.path()).toString(),
                                  QStringLiteral("--headless"),
                                  QStringLiteral("--norestore"),
                                  QStringLiteral("--convert-to"),
                                  strFilter,
                                  QStringLiteral("--outdir"),
                                  m_work.path(),
                                  strInput};
        // Error output is joined to standard output, so that readAll() below can show both in the
        // failure message.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(m_strSoffice, args);
        // Also false when the program could not be started at all, which is then reported with the
        // same message.
        if (!process.waitForFinished(kConvertTimeoutMs))
        {
            process.kill();
            // Waits for the killed process to end before the QProcess goes out of scope.
            process.waitForFinished();
            // ADD_FAILURE marks the test as failed and lets the function go on to return a value,
            // which an ASSERT macro could not do here. Callers check for the empty path and stop.
            ADD_FAILURE() << "LibreOffice did not finish converting " << strInput.toStdString();
            return QString();
        }
        // LibreOffice chooses the output name itself: the input's base name with a new extension,
        // in the output directory. So "glyra.rtf" becomes "glyra.fodt"; strExtension has to
        // include the dot.
        const QString strOutput = m_work.filePath(QFileInfo(strInput).completeBaseName() + strExtension);
        // The exit code alone is not enough, the file must be there as well.
        if (process.exitCode() != 0 || !QFileInfo::exists(strOutput))
        {
            ADD_FAILURE() << "LibreOffice failed: " << process.readAll().toStdString();
            return QString();
        }
        return strOutput;
    }

    // A file that cannot be opened gives an empty array, which the ODF and RTF readers both
    // reject, so the test still fails.
    static QByteArray ReadAll(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_strSoffice;
    QTemporaryDir m_profile;
    QTemporaryDir m_work;
};

// Describes a run either to be written or to be expected. The second test passes an empty text,
// because there only the formatting is compared.
SRun MakeRun(const QString& strText, const QString& strFamily, double dPoints, bool bBold = false, bool bItalic = false,
             bool bUnderline = false, bool bStrike = false)
{
    SRun run;
    run.strText = strText;
    run.strFamily = strFamily;
    run.dPoints = dPoints;
    run.bBold = bBold;
    run.bItalic = bItalic;
    run.bUnderline = bUnderline;
    run.bStrike = bStrike;
    return run;
}

// Takes the spec through a QTextDocument, Glyra's RTF and LibreOffice's conversion to flat ODF,
// then compares each UTF-16 unit with the run it came from.
TEST_F(CLibreOffice, ReadsWhatGlyraWrites)
{
    const QString strZen = QStringLiteral("WenQuanYi Zen Hei");
    // The runs mix scripts within a paragraph and cover each alignment, a half-point size (10.5),
    // a character outside the basic plane, fullwidth punctuation, and the optional and
    // non-breaking hyphens, which RTF has control symbols for.
    const SDoc spec = {
        {Qt::AlignHCenter,
         {MakeRun("中文粗体", strZen, 24, true), MakeRun(" Latin italic", "Liberation Serif", 11, false, true)}},
        {Qt::AlignRight,
         {MakeRun("下划线", "宋体", 10.5, false, false, true),
          MakeRun("strike", "DejaVu Sans", 14, false, false, false, true)}},
        {Qt::AlignJustify, {MakeRun("𠀀字", strZen, 12, false, true), MakeRun("～！", "AR PL UMing TW", 9, true)}},
        {Qt::AlignLeft, {MakeRun("plain op\u00ADtional non\u2011breaking", "Liberation Sans", 12)}},
    };
    QTextDocument doc;
    BuildDocument(spec, &doc);
    const QString strRtf = m_work.filePath(QStringLiteral("glyra.rtf"));
    ASSERT_EQ(SaveRtf(strRtf, doc), RtfSaveStatus::Ok);

    const QString strOdf = Convert(strRtf, QStringLiteral("fodt"), QStringLiteral(".fodt"));
    ASSERT_FALSE(strOdf.isEmpty());
    COdfDocument odf;
    QString strError;
    ASSERT_TRUE(odf.Load(ReadAll(strOdf), &strError)) << strError.toStdString();

    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(odf.Paragraphs().size(), spec.size());
    for (std::size_t p = 0; p < spec.size(); ++p)
    {
        const SOdfPara& para = odf.Paragraphs()[p];
        QString strWanted;
        for (const SRun& run : spec[p].runs)
            strWanted += run.strText;
        // Equal text means equal length, and that keeps nChar within para.chars below; hence
        // ASSERT and not EXPECT.
        ASSERT_EQ(para.Text(), strWanted) << "paragraph " << p;
        EXPECT_EQ(odf.Alignment(para), spec[p].align) << "paragraph " << p;

        // Counts on across the runs of a paragraph. In the first one 中文粗体 takes indexes 0 to 3,
        // and " Latin italic" starts at 4.
        std::size_t nChar = 0;
        for (const SRun& run : spec[p].runs)
        {
            for (const QChar c : run.strText)
            {
                const SOdfChar& ch = para.chars[nChar++];
                // Chosen for each character and not for the run, because LibreOffice keeps
                // separate Western and Asian properties and applies the set that fits the script.
                const bool bEast = IsEastAsian(c);
                SCOPED_TRACE(QString(c).toStdString() + " of " + run.strText.toStdString());
                // The Asian keys differ in prefix and suffix: "fo:font-size" for Western text,
                // "style:font-size-asian" for East Asian. The lookups below put both parts
                // together.
                const QString suffix = bEast ? QStringLiteral("-asian") : QString();
                EXPECT_EQ(odf.Family(ch, para.strStyle, bEast), run.strFamily);
                EXPECT_EQ(Points(odf.Property(
                              ch, para.strStyle,
                              (bEast ? QStringLiteral("style:font-size") : QStringLiteral("fo:font-size")) + suffix)),
                          run.dPoints);
                const QString strWeight = odf.Property(
                    ch, para.strStyle,
                    (bEast ? QStringLiteral("style:font-weight") : QStringLiteral("fo:font-weight")) + suffix);
                // Only "bold" counts, so a missing weight and "normal" both mean not bold. Italic
                // below works the same way.
                EXPECT_EQ(strWeight == u"bold", run.bBold) << strWeight.toStdString();
                const QString strStyle = odf.Property(
                    ch, para.strStyle,
                    (bEast ? QStringLiteral("style:font-style") : QStringLiteral("fo:font-style")) + suffix);
                EXPECT_EQ(strStyle == u"italic", run.bItalic) << strStyle.toStdString();
                const QString strUnder = odf.Property(ch, para.strStyle, QStringLiteral("style:text-underline-style"));
                // These line styles have no Asian variant, so one key serves all characters.
                // "none" has to be treated like a missing value, as it can switch off an inherited
                // line.
                EXPECT_EQ(!strUnder.isEmpty() && strUnder != u"none", run.bUnderline);
                const QString strStrike =
                    odf.Property(ch, para.strStyle, QStringLiteral("style:text-line-through-style"));
                EXPECT_EQ(!strStrike.isEmpty() && strStrike != u"none", run.bStrike);
            }
        }
    }
}

// A flat ODF document with Chinese and Latin runs whose Western and Asian properties differ.
const char kOdfDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Zen" svg:font-family="'WenQuanYi Zen Hei'"/>
  <style:font-face style:name="Song" svg:font-family="宋体"/>
  <style:font-face style:name="Lib" svg:font-family="'Liberation Serif'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="P2" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="T1" style:family="text"><style:text-properties style:font-name="Lib" fo:font-size="11pt" fo:font-weight="bold" style:font-name-asian="Zen" style:font-size-asian="20pt" style:font-weight-asian="bold"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties style:font-name="Lib" fo:font-size="9pt" fo:font-style="italic" style:font-name-asian="Song" style:font-size-asian="9pt" style:font-style-asian="italic"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:font-name="Lib" fo:font-size="14pt" style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color" style:text-line-through-style="solid" style:font-name-asian="Zen" style:font-size-asian="14pt"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p text:style-name="P1"><text:span text:style-name="T1">中文粗体 Bold 𠀀</text:span></text:p>
  <text:p text:style-name="P2"><text:span text:style-name="T2">斜体 ita&#xAD;lic</text:span><text:span text:style-name="T3">线line</text:span></text:p>
 </office:text></office:body>
</office:document>
)";

// The opposite direction: LibreOffice turns the flat ODF above into RTF, and Glyra must find the
// same text, alignment and formatting in it.
TEST_F(CLibreOffice, GlyraReadsWhatLibreOfficeWrites)
{
    const QString strOdf = m_work.filePath(QStringLiteral("writer.fodt"));
    {
        // The inner scope closes the file, and so flushes it, before LibreOffice opens it.
        QFile file(strOdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOdfDocument);
    }
    // The part after the colon names the export filter, the part before it the file extension.
    const QString strRtf = Convert(strOdf, QStringLiteral("rtf:Rich Text Format"), QStringLiteral(".rtf"));
    ASSERT_FALSE(strRtf.isEmpty());

    QTextDocument doc;
    const QByteArray rtf = ReadAll(strRtf);
    const RtfReadResult result = ReadRtf(rtf, &doc);
    ASSERT_EQ(result.status, RtfStatus::Ok) << result.message.toStdString();
    const QString strText = PlainText(doc);
    // The optional hyphen comes as \-.
    ASSERT_EQ(strText, QStringLiteral("中文粗体 Bold 𠀀\n斜体 ita\u00ADlic线line")) << rtf.constData();
    ASSERT_EQ(doc.blockCount(), 2);
    // The mask drops the vertical and other flags, so that only the horizontal alignment is
    // compared.
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A stretch of the document's text and the formatting that each of its characters must have.
    struct SPiece
    {
        const char16_t* pszText;
        SRun want;
    };
    // One span can give several pieces. T1 sets 11pt Liberation Serif for Western and 20pt
    // WenQuanYi Zen Hei for Asian text, so its "Bold" is expected at 11 and the Chinese around it
    // at 20. The spaces between pieces are not checked.
    const SPiece pieces[] = {
        {u"中文粗体", MakeRun("", "WenQuanYi Zen Hei", 20, true)},
        {u"Bold", MakeRun("", "Liberation Serif", 11, true)},
        {u"𠀀", MakeRun("", "WenQuanYi Zen Hei", 20, true)},
        {u"斜体", MakeRun("", "宋体", 9, false, true)},
        {u"ita\u00ADlic", MakeRun("", "Liberation Serif", 9, false, true)},
        {u"线", MakeRun("", "WenQuanYi Zen Hei", 14, false, false, true, true)},
        {u"line", MakeRun("", "Liberation Serif", 14, false, false, true, true)},
    };
    for (const SPiece& piece : pieces)
    {
        const QString strPiece = QString::fromUtf16(piece.pszText);
        // The first match is the right one, since each piece occurs just once in the text.
        const qsizetype nAt = strText.indexOf(strPiece);
        ASSERT_GE(nAt, 0);
        // Steps through UTF-16 units, so both halves of 𠀀 are checked.
        for (qsizetype i = nAt; i < nAt + strPiece.size(); ++i)
        {
            SRun got = RunAt(doc, static_cast<int>(i));
            // RunAt also fills in the text at the position; the expected runs have none, so it is
            // cleared before comparing.
            got.strText.clear();
            EXPECT_EQ(got, piece.want) << strPiece.toStdString() << " at " << (i - nAt) << '\n' << rtf.constData();
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Lets the tests run without a display, yet respects a platform set by the caller. It must
    // come before the QGuiApplication, which reads the variable when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the tests build documents, because Qt's font handling needs it; that is
    // why there is a main() here.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
