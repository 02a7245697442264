// SPDX-License-Identifier: GPL-3.0-or-later
// RTF in the styles WordPad, Word and LibreOffice write, each file its own case: the text and
// the formats of named pieces of it.

#include "framework/rtf/rtfcodec.h"
#include "tests/framework/rtf/rtftestdoc.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
// What one piece of the text must look like; unset fields are not checked.
struct SExpect
{
    SExpect(const char16_t* pszText_, const char16_t* pszFamily_ = nullptr, double dPoints_ = 0,
            std::optional<bool> bold_ = {}, std::optional<bool> italic_ = {}, std::optional<bool> underline_ = {},
            QColor fg_ = QColor())
        : pszText(pszText_), pszFamily(pszFamily_), dPoints(dPoints_), bold(bold_), italic(italic_),
          underline(underline_), fg(fg_)
    {}

    const char16_t* pszText;
    const char16_t* pszFamily;
    double dPoints;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    QColor fg;
};

struct SCorpusFile
{
    const char* pszName;
    QByteArray rtf;
    const char16_t* pszText;           // blocks joined by '\n'
    std::vector<Qt::Alignment> aligns; // one per block; empty = not checked
    std::vector<SExpect> expect;
};

void PrintTo(const SCorpusFile& param, std::ostream* pOut)
{
    *pOut << param.pszName;
}

// A trailing NUL byte, as RichEdit writes after the last brace.
QByteArray WithNul(const char* psz)
{
    QByteArray data(psz);
    data.append('\0');
    return data;
}

const SCorpusFile kCorpus[] = {
    {"WordPadGbk",
     WithNul(
         R"({\rtf1\ansi\ansicpg936\deff0\nouicompat\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fnil\fcharset0 Calibri;}{\f2\fnil\fcharset134 \'ba\'da\'cc\'e5;}}
{\colortbl ;\red255\green0\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\f0\fs22\lang2052\'d6\'d0\'ce\'c4 \b\'b4\'d6\'cc\'e5\b0\f1\lang1033  Bold\par
\pard\sa200\sl276\slmult1\qc\f2\fs44\i\lang2052\'c4\'e3\'ba\'c3\i0\par
\pard\sa200\sl276\slmult1\qr\cf1\ul\f1\fs20\lang1033 red\ulnone\cf0\par
}
)"),
     u"中文 粗体 Bold\n你好\nred",
     {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight},
     {{u"中文 ", u"宋体", 11, false, false},
      {u"粗体", u"宋体", 11, true},
      {u" Bold", u"Calibri", 11, false},
      {u"你好", u"黑体", 22, false, true},
      {u"red", u"Calibri", 10, false, false, true, QColor(255, 0, 0)}}},

    // Big5 trail bytes that are ASCII: a letter, and \ { } written escaped.
    {"WordPadBig5",
     QByteArray(
         R"({\rtf1\ansi\ansicpg950\deff0\deflang1033\deflangfe1028{\fonttbl{\f0\fnil\fcharset136 \'b7s\'b2\'d3\'a9\'fa\'c5\'e9;}{\f1\fnil\fcharset136 \'bc\'d0\'b7\'a2\'c5\'e9;}}
\viewkind4\uc1\pard\lang1028\f0\fs24\'a4\'a4\'a4\'e5\'b3\\\'a5\\\'a4\{\'a4\}\'a4A\par
\qc\f1\fs32\b\'bc\'d0\'b7\'a2\par
}
)"),
     u"中文許功廾弓乙\n標楷",
     {Qt::AlignLeft, Qt::AlignHCenter},
     {{u"中文許功廾弓乙", u"新細明體", 12, false}, {u"標楷", u"標楷體", 16, true}}},

    // Word 2003: \upr font table, stylesheet, \uc2 with GBK fallbacks, fields, \rtlch/\ltrch,
    // \loch\hich\dbch selectors, a shape picture and its metafile twin.
    {"Word2003Chinese",
     QByteArray(
         R"({\rtf1\adeflang1025\ansi\ansicpg936\uc2\adeff0\deff0\stshfdbch13\stshfloch0\stshfhich0\stshfbi0\deflang1033\deflangfe2052{\upr{\fonttbl{\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}
{\f13\fnil\fcharset134\fprq2{\*\panose 02010600030101010101}\'cb\'ce\'cc\'e5{\*\falt SimSun};}}{\*\ud{\fonttbl{\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}
{\f13\fnil\fcharset134\fprq2{\*\panose 02010600030101010101}{\uc1\u23435 ?\u20307 ?}{\*\falt SimSun};}}}}{\colortbl;\red0\green0\blue0;\red0\green0\blue255;}
{\stylesheet{\qj \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs21\lang1033\langfe2052\kerning2\loch\f0\hich\af0\dbch\af13\cgrid\langnp1033\langfenp2052 \snext0 Normal;}{\*\cs10 \additive \ssemihidden Default Paragraph Font;}}
{\*\rsidtbl \rsid1\rsid2}{\*\generator Microsoft Word 11.0.0000;}{\info{\title \'b2\'e2\'ca\'d4}{\author Someone}{\operator Someone}{\creatim\yr2009\mo3\dy1\hr10\min5}{\version1}}
{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}\paperw11906\paperh16838\margl1800\margr1800
\sectd \ltrsect\linex0\headery851\footery992\colsx425\endnhere\sectlinegrid312\sectspecifyl\sftnbj {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta \'a1\'a3}}
\pard\plain \ltrpar\qj \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs21\lang1033\langfe2052\kerning2\loch\af0\hich\af0\dbch\af13\cgrid\langnp1033\langfenp2052 {\rtlch\fcs1 \af0 \ltrch\fcs0 \b\fs28\insrsid1 \hich\af13\dbch\af13\loch\f13 \'d6\'d0\'ce\'c4}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 \hich\af0\dbch\af13\loch\f0  Word}{\rtlch\fcs1 \af0 \ltrch\fcs0 \cf2\insrsid1 \tab \u20320\'c4\'e3\u22909\'ba\'c3}{\field{\*\fldinst {\insrsid1  HYPERLINK "http://example.com/" }}{\fldrslt {\ul\cf2\insrsid1 link}}}{\insrsid1 \par }
\pard \ltrpar\qc \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {\insrsid1 \ldblquote A\rdblquote \emdash B\line C}{\*\shppict{\pict{\*\picprop\shplid1025{\sp{\sn shapeType}{\sv 75}}}\picscalex100\picscaley100\pngblip\bliptag1{\*\blipuid 0123456789abcdef}
89504e470d0a1a0a}}{\nonshppict{\pict\picscalex100\wmetafile8\picw26\pich26 010009000003}}{\insrsid1 \par }}
)"),
     u"中文 Word\t你好link\n“A”—B\u2028C",
     {Qt::AlignJustify, Qt::AlignHCenter},
     {{u"中文", u"宋体", 14, true},
      {u" Word", u"Times New Roman", 10.5, false},
      {u"你好", u"宋体", 10.5, false, false, false, QColor(0, 0, 255)},
      {u"link", u"Times New Roman", 10.5, false, false, true, QColor(0, 0, 255)}}},

    // LibreOffice 7: no \ansicpg, every font \fcharset0 (but a Shift-JIS name), Chinese as
    // \uN\'3f with bold, font and size as associated properties after \dbch, a positive
    // surrogate pair, and an unstarred \nonshppict.
    {"LibreOfficeChinese",
     QByteArray(R"({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}{\f5\fnil\fprq2\fcharset0 WenQuanYi Zen Hei;}{\f6\fnil\fprq0\fcharset128 \'91\'76\'91\'cc;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red128\green128\blue128;}
{\stylesheet{\s0\snext0\rtlch\af5\afs24\alang1081 \ltrch\lang1033\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1033\dbch\af5\langfe2052 Normal;}
{\s15\sbasedon0\snext15\loch\sl276\slmult1\sb0\sa140 Text Body;}
}{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\creatim\yr2024\mo5\dy1\hr9\min0}{\revtim\yr0\mo0\dy0\hr0\min0}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops{\propname Owner}\proptype30{\staticval x}}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\pgdscnxt0 Default Page Style;}}
\formshade{\*\pgdscno0}\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\rtlch\af5\afs24\alang1081 \ltrch\lang1033\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1033\dbch\af5\langfe2052\qc\ltrpar{\hich\af3\loch\f3\dbch\afs40\ab\af5\dbch
\u20013\'3f\u25991\'3f\u31895\'3f\u20307\'3f }{\hich\af3\loch\fs22\b\f3\dbch\af5\loch
Bold }{\hich\af3\loch\f3\dbch\afs40\ab\af5\dbch
\uc0 \u55360\uc1 \u56320\'3f}{\nonshppict{\pict\picw10\pich10\wmetafile8 0100090000036e00000000004500000000000400}}
\par \pard\plain \s0\rtlch\af5\afs24\alang1081 \ltrch\lang1033\langfe2052\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1033\dbch\af5\langfe2052\qr\ltrpar{\hich\af3\loch\f3\dbch\afs18\i\af6\dbch
\u26012\'3f\u20307\'3f }{\hich\af3\loch\fs18\i\f3\dbch\af6\loch
italic}{\loch\cf2
blue}
\par }
)"),
     u"中文粗体 Bold 𠀀\n斜体 italicblue",
     {Qt::AlignHCenter, Qt::AlignRight},
     {{u"中文粗体 ", u"WenQuanYi Zen Hei", 20, true},
      {u"Bold ", u"Liberation Serif", 11, true},
      {u"𠀀", u"WenQuanYi Zen Hei", 20, true},
      {u"斜体 ", u"宋体", 9, false, true},
      {u"italic", u"Liberation Serif", 9, false, true},
      {u"blue", u"Liberation Serif", 12, false, false, false, QColor(0, 0, 255)}}},

    // Shift-JIS with the trail byte 0x5C escaped, as Japanese WordPad writes it.
    {"WordPadShiftJis",
     QByteArray(R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;}}
\pard\f0\fs20\'95\\\'8e\'a6\par
})"),
     u"表示",
     {},
     {{u"表示", u"ＭＳ 明朝", 10}}},

    {"WordPadKorean",
     QByteArray(R"({\rtf1\ansi\ansicpg949\deff0{\fonttbl{\f0\fnil\fcharset129 Gulim;}{\f1\fnil\fcharset0 Arial;}}
\pard\f0\fs24\'c7\'d1\'b1\'b9\'be\'ee\f1  caf\'e9\par
})"),
     u"한국어 café",
     {},
     {{u"한국어", u"Gulim", 12}, {u" café", u"Arial", 12}}},

    // A font without \fcharset falls back to \ansicpg: here Cyrillic.
    {"AnsiCodePageFallback",
     QByteArray(R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0 Arial Cyr;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2}
)"),
     u"Привет",
     {},
     {{u"Привет", u"Arial Cyr", 12}}},

    {"MacRoman",
     QByteArray(R"({\rtf1\mac\deff0{\fonttbl\f0\fswiss Helvetica;\f1\froman Times;}\f1\fs28 Caf\'8e \'d2x\'d3\par})"),
     u"Café “x”",
     {},
     {{u"Café “x”", u"Times", 14}}},

    // macOS TextEdit: a font table without entry groups, Chinese as \uc0\uN or GBK bytes.
    {"MacTextEdit",
     QByteArray(R"({\rtf1\ansi\ansicpg1252\cocoartf2639
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\fnil\fcharset134 PingFangSC-Regular;\f1\fswiss\fcharset0 Helvetica;}
{\colortbl;\red255\green255\blue255;\red251\green0\blue7;}
{\*\expandedcolortbl;;\cssrgb\c100000\c0\c0;}
\paperw11900\paperh16840\margl1440\margr1440\vieww11520\viewh8400\viewkind0
\pard\tx566\tx1133\pardirnatural\qc\partightenfactor0

\f0\fs48 \cf0 \uc0\u20013 \u25991 
\f1\b  Helvetica\
\pard\pardirnatural\partightenfactor0
\f0\b0\fs28 \cf2 \'c4\'e3\'ba\'c3}
)"),
     u"中文 Helvetica\n你好",
     {Qt::AlignHCenter, Qt::AlignLeft},
     {{u"中文", u"PingFangSC-Regular", 24, false},
      {u" Helvetica", u"Helvetica", 24, true},
      {u"你好", u"PingFangSC-Regular", 14, false, false, false, QColor(251, 0, 7)}}},

    // An old-style font table without entry groups, \ucN scoped to its group, negative \uN.
    {"ScopedUcAndNegativeUnicode",
     QByteArray(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\uc2\u-255 xx}\u-255 y{\uc0\u26684}z\tab\~\_\-\par})"),
     u"！！格z\t\u00A0\u2011\u00AD",
     {},
     {}},

    // WordPad's paragraph defaults name an associated font the table does not hold; the runs'
    // faces stay, and so does a face over a \fN that names no font.
    {"UnknownAssociatedFontKeepsTheFaces",
     QByteArray(
         R"({\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset0 Times New Roman;}{\f5\fnil\fcharset134 \'ba\'da\'cc\'e5;}{\f6\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}
\viewkind4\uc1\pard\dbch\af11\loch\f5\fs24\'d6\'d0\'ce\'c4\loch\f6\'c4\'e3\'ba\'c3\f9  still\f0  Roman\dbch\af6\af12\'d7\'d6\par
})"),
     u"中文你好 still Roman字",
     {},
     {{u"中文", u"黑体", 12}, {u"你好 still", u"宋体", 12}, {u" Roman", u"Times New Roman", 12}, {u"字", u"宋体", 12}}},

    // Tabs and control characters in a face name are dropped, not kept in the name.
    {"ControlCharactersInFaceName",
     QByteArray(R"({\rtf1{\fonttbl{\f0 A\u9?r\u1?ial\tab;}}\f0\fs20 x})"),
     u"x",
     {},
     {{u"x", u"Arial", 10}}},

    // Hidden text, an unknown starred destination, an unknown plain control word, \plain.
    {"HiddenUnknownAndPlain",
     QByteArray(
         R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Courier;}}\f1\fs40\b A{\v hidden}{\*\unknowndest B}\unknownword C\plain D})"),
     u"ACD",
     {},
     {{u"AC", u"Courier", 20, true}, {u"D", u"Arial", 12, false}}},
};

class CCorpus : public ::testing::TestWithParam<SCorpusFile>
{
};

TEST_P(CCorpus, ReadsTextAndFormats)
{
    const SCorpusFile& file = GetParam();
    QTextDocument doc;
    const RtfReadResult result = ReadRtf(file.rtf, &doc);
    EXPECT_EQ(result.status, RtfStatus::Ok) << result.message.toStdString();
    const QString strText = PlainText(doc);
    ASSERT_EQ(strText, QString::fromUtf16(file.pszText)) << strText.toStdString();

    if (!file.aligns.empty())
    {
        std::vector<Qt::Alignment> aligns;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        {
            const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            aligns.push_back(align == Qt::Alignment() ? Qt::AlignLeft : align);
        }
        EXPECT_EQ(aligns, file.aligns);
    }

    for (const SExpect& want : file.expect)
    {
        const QString strPiece = QString::fromUtf16(want.pszText);
        const qsizetype nAt = strText.indexOf(strPiece);
        ASSERT_GE(nAt, 0) << strPiece.toStdString();
        ASSERT_EQ(strText.indexOf(strPiece, nAt + 1), -1) << "piece occurs twice: " << strPiece.toStdString();
        // Every code unit of the piece has the format (positions match: blocks join by one).
        for (qsizetype i = nAt; i < nAt + strPiece.size(); ++i)
        {
            const SRun run = RunAt(doc, static_cast<int>(i));
            SCOPED_TRACE(strPiece.toStdString() + " at " + std::to_string(i - nAt));
            if (want.pszFamily)
            {
                EXPECT_EQ(run.strFamily, QString::fromUtf16(want.pszFamily));
            }
            if (want.dPoints > 0)
            {
                EXPECT_EQ(run.dPoints, want.dPoints);
            }
            if (want.bold)
            {
                EXPECT_EQ(run.bBold, *want.bold);
            }
            if (want.italic)
            {
                EXPECT_EQ(run.bItalic, *want.italic);
            }
            if (want.underline)
            {
                EXPECT_EQ(run.bUnderline, *want.underline);
            }
            if (want.fg.isValid())
            {
                EXPECT_EQ(run.fg, want.fg);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rtf, CCorpus, ::testing::ValuesIn(kCorpus),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Capitals and small capitals change how the text shows; zero-width break marks are text.
TEST(RtfReader, CapitalsAndZeroWidthBreaks)
{
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(R"({\rtf1{\fonttbl{\f0 Arial;}}\f0 {\caps ab}{\scaps cd}{\caps\scaps0 e}f\zwbo g\zwnbo h})", &doc)
                  .status,
              RtfStatus::Ok);
    EXPECT_EQ(PlainText(doc), QStringLiteral("abcdef\u200Bg\u2060h"));
    const QFont::Capitalization kWanted[] = {QFont::AllUppercase, QFont::AllUppercase, QFont::SmallCaps,
                                             QFont::SmallCaps,    QFont::AllUppercase, QFont::MixedCase};
    for (int i = 0; i < 6; ++i)
    {
        QTextCursor cursor(&doc);
        cursor.setPosition(i + 1);
        EXPECT_EQ(cursor.charFormat().fontCapitalization(), kWanted[i]) << i;
    }
    // Written and read again, the same.
    QTextDocument copy;
    ASSERT_EQ(ReadRtf(WriteRtf(doc), &copy).status, RtfStatus::Ok);
    EXPECT_EQ(PlainText(copy), PlainText(doc));
    for (int i = 0; i < 6; ++i)
    {
        QTextCursor cursor(&copy);
        cursor.setPosition(i + 1);
        EXPECT_EQ(cursor.charFormat().fontCapitalization(), kWanted[i]) << i;
    }
}

QByteArray PngHex(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

int CountImages(const QTextDocument& doc)
{
    int nImages = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                nImages += static_cast<int>(it.fragment().length());
    return nImages;
}

// Word's picture: the PNG in \shppict becomes an image, its metafile twin in \nonshppict is
// left out, and so is a picture in a skipped destination. \bin data is taken raw.
TEST(RtfReader, PicturesFromShapesHexAndBinary)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const QByteArray hex = PngHex(image);
    QByteArray rtf = "{\\rtf1\\ansi A{\\*\\shppict{\\pict\\pngblip\\picwgoal600\\pichgoal300\r\n" + hex +
                     "}}{\\nonshppict{\\pict\\pngblip " + hex + "}}B{\\header{\\pict\\pngblip " + hex +
                     "}}C{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}D}";
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(rtf, &doc).status, RtfStatus::Ok);
    EXPECT_EQ(PlainText(doc), QStringLiteral("A\uFFFCBC\uFFFCD"));
    EXPECT_EQ(CountImages(doc), 2);
    QTextCursor at(&doc);
    at.setPosition(2);
    const QTextImageFormat fmt = at.charFormat().toImageFormat();
    EXPECT_EQ(fmt.width(), 40); // 600 twips at 15 twips a pixel
    EXPECT_EQ(fmt.height(), 20);
    const QImage read = doc.resource(QTextDocument::ImageResource, QUrl(fmt.name())).value<QImage>();
    EXPECT_EQ(read.size(), image.size());
}

// A picture that does not decode, or of a kind the document cannot show, is left out quietly.
TEST(RtfReader, PicturesThatCannotBeShownAreLeftOut)
{
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000}b{\\pict\\emfblip 0102}c"
                           "{\\pict\\jpegblip zz-not-hex}d{\\pict\\pngblip\\bin99999999 }";
    QTextDocument doc;
    const RtfReadResult result = ReadRtf(rtf, &doc);
    EXPECT_EQ(result.status, RtfStatus::Truncated);
    EXPECT_EQ(PlainText(doc), QStringLiteral("abcd"));
    EXPECT_EQ(CountImages(doc), 0);
}
} // namespace
