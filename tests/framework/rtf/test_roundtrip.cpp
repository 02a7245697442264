// SPDX-License-Identifier: GPL-3.0-or-later
// What Glyra writes it reads back with the same text and formats, and what it writes has the
// form other word processors need.

#include "framework/rtf/rtfcodec.h"
#include "tests/framework/rtf/rtftestdoc.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// Checks the RTF writer and reader against each other and against fixed byte strings. Two tables
// describe small documents; each entry is built into a QTextDocument and written with WriteRtf,
// then either read back with ReadRtf and compared, or searched for exact control words. The single
// tests build their documents through Qt directly, or start from raw RTF, to reach default fonts,
// paragraph marks, pictures and foreign character properties. The face names come first because
// the tables' initializers use them, and initializers in one file run from top to bottom.
const QString kSong = QStringLiteral("宋体");
const QString kZen = QStringLiteral("WenQuanYi Zen Hei");
const QString kMsSong = QStringLiteral("MS Song");

// Sets only text, face and size; the effects and colours keep the defaults of SRun. The helpers
// below take a run by value and return the changed copy, so they nest: Bold(Italic(Run(...))) sets
// both effects.
SRun Run(const QString& strText, const QString& strFamily, double dPoints)
{
    SRun run;
    run.strText = strText;
    run.strFamily = strFamily;
    run.dPoints = dPoints;
    return run;
}

SRun Bold(SRun run)
{
    run.bBold = true;
    return run;
}
SRun Italic(SRun run)
{
    run.bItalic = true;
    return run;
}
SRun Under(SRun run)
{
    run.bUnderline = true;
    return run;
}
SRun Strike(SRun run)
{
    run.bStrike = true;
    return run;
}
// Leaving out bg passes an invalid QColor, which stands for no background, as opposed to a white
// or black one.
SRun Colored(SRun run, QColor fg, QColor bg = QColor())
{
    run.fg = fg;
    run.bg = bg;
    return run;
}

struct SRoundTrip
{
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* pszName;
    SDoc doc;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const SRoundTrip& param, std::ostream* pOut)
{
    *pOut << param.pszName;
}

const SRoundTrip kRoundTrips[] = {
    {"AsciiEffects",
     {{Qt::AlignLeft,
       {Run("plain ", kMsSong, 12), Bold(Run("bold ", kMsSong, 12)), Italic(Run("italic ", kMsSong, 12)),
        Under(Run("under ", kMsSong, 12)), Strike(Run("strike", kMsSong, 12)),
        Bold(Italic(Under(Strike(Run("all", kMsSong, 12)))))}}}},
    {"ChineseFacesSizesAlignments",
     {{Qt::AlignHCenter, {Bold(Run("中文粗体", kSong, 24)), Run(" Latin", kZen, 10.5)}},
      {Qt::AlignRight, {Italic(Run("繁體中文", kZen, 9)), Run("。", kSong, 9)}},
      {Qt::AlignJustify, {Run("两端对齐", kMsSong, 72)}},
      {Qt::AlignLeft, {Run("left", kSong, 0.5)}}}},
    {"EscapesAndSpecialCharacters",
     {{Qt::AlignLeft,
       {Run("a\\b{c}d\te\u2028f\u00A0g ; é ü ＡＢ！\uE000\uFFFD hy\u00ADphen non\u2011break", kMsSong, 12)}}}},
    {"BeyondTheBasicPlane", {{Qt::AlignLeft, {Run("𠀀𪚥 and 😀", kSong, 14)}}}},
    {"EffectsDoNotLeakAcrossParagraphs",
     {{Qt::AlignLeft, {Run("plain ", kSong, 12), Bold(Italic(Under(Strike(Run("all on", kSong, 20)))))}},
      {Qt::AlignLeft, {Run("plain again", kMsSong, 12)}},
      {Qt::AlignLeft, {}},
      {Qt::AlignLeft, {Run("still plain", kMsSong, 12)}}}},
    {"EmptyParagraphs",
     {{Qt::AlignLeft, {}},
      {Qt::AlignHCenter, {Run("middle", kMsSong, 12)}},
      {Qt::AlignLeft, {}},
      {Qt::AlignRight, {}}}},
    {"EmptyDocument", {{Qt::AlignLeft, {}}}},
    {"Colours",
     {{Qt::AlignLeft,
       {Colored(Run("red", kMsSong, 12), QColor(255, 0, 0)),
        Colored(Run("on yellow", kMsSong, 12), QColor(0, 0, 128), QColor(255, 255, 0)),
        Colored(Run("red again", kSong, 12), QColor(255, 0, 0))}}}},
    {"FaceNamesThatNeedEscapes",
     {{Qt::AlignLeft, {Run("x", "Odd{Name}\\", 12), Run("中", "微软雅黑", 12), Run("y", "Ünïcode Face", 12)}}}},
};

class CRoundTrip : public ::testing::TestWithParam<SRoundTrip>
{
};

// Passes one document through three comparisons: copy against original, original against the
// table, and the second output against the first. The last also catches differences that
// DescribeDocument does not report.
TEST_P(CRoundTrip, ReadsBackWhatItWrote)
{
    QTextDocument original;
    BuildDocument(GetParam().doc, &original);
    const QByteArray rtf = WriteRtf(original);

    QTextDocument copy;
    const RtfReadResult result = ReadRtf(rtf, &copy);
    // Stops here on a failed read, since comparing a partly filled copy would only bury the cause.
    // The RTF is printed with the failure.
    ASSERT_EQ(result.status, RtfStatus::Ok) << result.message.toStdString() << '\n' << rtf.constData();
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(DescribeDocument(copy), DescribeDocument(original)) << rtf.constData();
    // The description must also be what the table meant, so that the builder is checked too.
    EXPECT_EQ(DescribeDocument(original), GetParam().doc);
    // Written twice, the same bytes: nothing depends on the order of a hash or on memory.
    EXPECT_EQ(WriteRtf(copy), rtf);
}

// The lambda replaces GoogleTest's numeric suffixes with the entry's name, so one case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Rtf, CRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.pszName); });

// The forms other programs need, checked on the bytes.
struct SOutputForm
{
    const char* pszName;
    SDoc doc;
    std::vector<const char*> wanted;   // each must occur in the output
    std::vector<const char*> unwanted; // none may occur
};

void PrintTo(const SOutputForm& param, std::ostream* pOut)
{
    *pOut << param.pszName;
}

const SOutputForm kForms[] = {
    {"ChineseFaceGetsCharset134AndGbkName",
     {{Qt::AlignLeft, {Run("中文", kSong, 12)}}},
     {"\\fcharset134 \\'cb\\'ce\\'cc\\'e5;", "\\u20013?\\u25991?"},
     {}},
    {"AsciiFaceOfChineseTextGetsCharset134",
     {{Qt::AlignLeft, {Run("中", kMsSong, 12), Run("abc", "Arial", 12)}}},
     {"\\fcharset134 MS Song;", "\\fcharset0 Arial;"},
     {}},
    {"AssociatedFontAndSizeOnEveryRun",
     {{Qt::AlignLeft, {Run("中", kMsSong, 10.5), Run("x", "Arial", 12)}}},
     {"{\\plain\\f1\\fs21\\loch\\f1\\hich\\af1\\dbch\\af1 \\u20013?}",
      "{\\plain\\f2\\fs24\\loch\\f2\\hich\\af2\\dbch\\af2 x}"},
     {}},
    {"CodeUnitsAbove32767AreNegative",
     {{Qt::AlignLeft, {Run("！\uE000𠀀", kSong, 12)}}},
     {"\\u-255?", "\\u-8192?", "\\u-10176?\\u-9216?"},
     {"\\u65281", "\\u57344"}},
    {"AlignmentsAndParagraphs",
     {{Qt::AlignHCenter, {Run("a", kMsSong, 12)}},
      {Qt::AlignRight, {Run("b", kMsSong, 12)}},
      {Qt::AlignJustify, {Run("c", kMsSong, 12)}},
      {Qt::AlignLeft, {Run("d", kMsSong, 12)}}},
     {"\\qc", "\\qr", "\\qj", "\\ql", "\\uc1"},
     {}},
    {"HyphensAsControlSymbols",
     {{Qt::AlignLeft, {Run("op\u00ADtional non\u2011breaking", kMsSong, 12)}}},
     {"op\\-tional non\\_breaking"},
     {"\\u173", "\\u8209"}},
    {"EffectsAsControlWords",
     {{Qt::AlignLeft, {Bold(Italic(Under(Strike(Run("e", kMsSong, 12)))))}}},
     {"\\b\\i\\ul\\strike"},
     {}},
};

class COutputForm : public ::testing::TestWithParam<SOutputForm>
{
};

// Looks at the bytes alone and never calls the reader, so a mistake that writer and reader share,
// which a round trip would hide, still shows here.
TEST_P(COutputForm, HasTheControlWords)
{
    QTextDocument doc;
    BuildDocument(GetParam().doc, &doc);
    const QByteArray rtf = WriteRtf(doc);
    // The signature must be the very first bytes, so this tests the start of the output and not
    // just its presence.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.constData();
    for (const char* psz : GetParam().wanted)
        EXPECT_TRUE(rtf.contains(psz)) << "missing " << psz << " in\n" << rtf.constData();
    for (const char* psz : GetParam().unwanted)
        EXPECT_FALSE(rtf.contains(psz)) << "unexpected " << psz << " in\n" << rtf.constData();
    // Everything is 7-bit: no reader has to guess a code page.
    for (const char c : rtf)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << rtf.constData();
}

INSTANTIATE_TEST_SUITE_P(Rtf, COutputForm, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Every run carries its size, even one without a size of its own (LibreOffice would show
// Chinese text without \fsN at 10.5 points).
TEST(RtfWriter, WritesTheDefaultSizeWhenTheFormatHasNone)
{
    QTextDocument doc;
    // Only the document's default font names a face and a size; setPlainText adds no character
    // format with its own. The writer therefore has to fall back to the default font.
    QFont font(QStringLiteral("MS Song"));
    font.setPointSizeF(15);
    doc.setDefaultFont(font);
    doc.setPlainText(QStringLiteral("中文"));
    const QByteArray rtf = WriteRtf(doc);
    // 15 points are 30 half points. Including \loch in the search ties the size to a run, so an
    // \fs30 elsewhere would not satisfy it.
    EXPECT_TRUE(rtf.contains("\\fs30\\loch")) << rtf.constData();

    QTextDocument copy;
    ASSERT_TRUE(ReadRtf(rtf, &copy).IsComplete());
    EXPECT_EQ(RunAt(copy, 0).dPoints, 15.0);
    EXPECT_EQ(RunAt(copy, 0).strFamily, QStringLiteral("MS Song"));
}

// A paragraph's mark comes back with its own format, not its neighbour's: typing into an
// empty line of a reopened file gives the text the format that line had.
TEST(RtfRoundTrip, EveryParagraphMarkKeepsItsFormat)
{
    QTextCharFormat title;
    title.setFontFamilies({kSong});
    title.setFontPointSize(24);
    title.setFontWeight(QFont::Bold);
    QTextCharFormat body;
    body.setFontFamilies({kZen});
    body.setFontPointSize(9);
    body.setFontItalic(true);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // insertText formats the characters only. The mark of the first block has to be set
    // separately, while insertBlock below takes the mark's format as its second argument.
    cursor.setBlockCharFormat(title);
    cursor.insertText(QStringLiteral("标题"), title);
    // The empty strings make paragraphs without any characters, whose format exists only in their
    // mark. One lies between two texts and one ends the document, where a format is easily lost.
    for (const char* psz : {"one", "", "two", ""})
    {
        cursor.insertBlock(QTextBlockFormat(), body);
        cursor.insertText(QString::fromLatin1(psz), body);
    }

    QTextDocument copy;
    ASSERT_TRUE(ReadRtf(WriteRtf(doc), &copy).IsComplete());
    // The title and the four inserted blocks make five. The loop below relies on block 0 being the
    // title.
    ASSERT_EQ(copy.blockCount(), 5);
    EXPECT_EQ(LookDifference(doc, copy), QString());
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next())
    {
        const bool bTitle = block.blockNumber() == 0;
        EXPECT_EQ(block.charFormat().fontPointSize(), bTitle ? 24.0 : 9.0) << block.blockNumber();
        EXPECT_EQ(block.charFormat().fontFamilies().toStringList().value(0), bTitle ? kSong : kZen);
        // Compares a threshold with the flag, so the title must be at least DemiBold and the other
        // paragraphs must be lighter.
        EXPECT_EQ(block.charFormat().fontWeight() >= QFont::DemiBold, bTitle) << block.blockNumber();
        EXPECT_EQ(block.charFormat().fontItalic(), !bTitle) << block.blockNumber();
    }
}

// The mark of a file from elsewhere takes the properties in force at its \par.
TEST(RtfReader, ParagraphMarkTakesThePropertiesAtItsPar)
{
    QTextDocument doc;
    // The sizes are half points: \fs48 is 24 and \fs18 is 9. The last \par has no text before it
    // and no new properties, so its paragraph keeps face B at 9 points.
    ASSERT_TRUE(ReadRtf("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f0\\fs48 big\\par\\f1\\fs18 small\\par\\par}", &doc)
                    .IsComplete());
    // Three \par give three blocks; the last one closes a paragraph without opening a fourth. This
    // must be an ASSERT, because the block number indexes the three-element arrays below.
    ASSERT_EQ(doc.blockCount(), 3);
    const double kPoints[] = {24.0, 9.0, 9.0};
    const char* kFaces[] = {"A", "B", "B"};
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    {
        EXPECT_EQ(block.charFormat().fontPointSize(), kPoints[block.blockNumber()]) << block.blockNumber();
        EXPECT_EQ(block.charFormat().fontFamilies().toStringList().value(0),
                  QString::fromLatin1(kFaces[block.blockNumber()]));
    }
}

TEST(RtfWriter, PicturesRoundTripAsPng)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    // One pixel in the corner differs from the fill, so a flipped, cropped or blank picture would
    // not pass the pixel checks at the end.
    image.setPixelColor(2, 1, QColor(250, 0, 0));
    QTextDocument doc;
    // The image format refers to its picture by name, so this URL and the setName below have to
    // agree.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), image);
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("前"));
    QTextImageFormat fmt;
    fmt.setName(QStringLiteral("pic"));
    // The display size differs on purpose from the 3 by 2 pixels of the image, so the two cannot
    // be mixed up unnoticed.
    fmt.setWidth(30);
    fmt.setHeight(20);
    cursor.insertImage(fmt);
    cursor.insertText(QStringLiteral("后"));

    const QByteArray rtf = WriteRtf(doc);
    // \picw and \pich hold the pixel size. The goals are the display size in twips, 15 to a pixel
    // at 96 dpi: 30 gives 450 and 20 gives 300.
    EXPECT_TRUE(rtf.contains("\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300")) << rtf.constData();

    QTextDocument copy;
    ASSERT_TRUE(ReadRtf(rtf, &copy).IsComplete());
    // Qt keeps an inline picture as the single character U+FFFC, which shows that it came back
    // between the two texts.
    ASSERT_EQ(PlainText(copy), QStringLiteral("前\uFFFC后"));
    QTextCursor at(&copy);
    // A cursor reports the format of the character before it. The picture is character 1, so the
    // cursor has to stand at 2.
    at.setPosition(2);
    const QTextImageFormat read = at.charFormat().toImageFormat();
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.width(), 30);
    EXPECT_EQ(read.height(), 20);
    // Looks the picture up under the name that the reader gave it, which need not be "pic".
    const QImage back = copy.resource(QTextDocument::ImageResource, QUrl(read.name())).value<QImage>();
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(2, 1), QColor(250, 0, 0));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(10, 200, 30));
}
} // namespace

namespace {

TEST(RtfWriter, PropertiesTheFileDoesNotHoldDoNotSplitARun)
{
    // Each character carries a property of the program's own (as recognized characters carry
    // their candidates): the file still gets one run, and the text reads back whole.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    for (int i = 0; i < 3; ++i)
    {
        QTextCharFormat fmt;
        fmt.setFontFamilies({kSong});
        fmt.setFontPointSize(12);
        // A different value for each character keeps Qt from joining the three into one fragment,
        // although face and size are equal.
        fmt.setProperty(QTextFormat::UserProperty + 7, i);
        cursor.insertText(QString(QChar(0x4E00 + i)), fmt);
    }
    const QByteArray rtf = WriteRtf(doc);
    // Each run opens a group with {\plain, so counting that string counts runs. A writer that
    // followed Qt's fragments would give 3.
    EXPECT_EQ(rtf.count("{\\plain"), 1) << rtf.toStdString();
    QTextDocument copy;
    ASSERT_TRUE(ReadRtf(rtf, &copy).IsComplete());
    EXPECT_EQ(copy.toPlainText(), QStringLiteral("一丁丂"));
}

} // namespace
