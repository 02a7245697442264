// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile input: a status and the text that could be read, never a crash.

#include "framework/rtf/rtfcodec.h"
#include "tests/framework/rtf/rtftestdoc.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {
// Takes a null-terminated string, so a pattern with a NUL byte in it would be cut short.
QByteArray Repeat(const char* psz, int nTimes)
{
    return QByteArray(psz).repeated(nTimes);
}

// One damaged input with the status and text that reading it must give.
struct SMalformed
{
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* pszName;
    // Inputs with NUL bytes pass their length, because a bare literal would end at the first NUL:
    // "{\\rtf1 a\0b}" is 11 bytes.
    QByteArray data;
    RtfStatus status;
    // Null leaves the text unchecked, for outputs too long to spell out; an empty string demands
    // an empty document.
    const char16_t* pszText;
};

// GoogleTest finds this by argument type and prints the name in place of the raw data, which can
// run to hundreds of kilobytes.
void PrintTo(const SMalformed& param, std::ostream* pOut)
{
    *pOut << param.pszName;
}

const SMalformed kMalformed[] = {
    {"Empty", QByteArray(), RtfStatus::NotRtf, u""},
    {"PlainText", "Hello, this is not RTF {at all}.", RtfStatus::NotRtf, u""},
    {"HeaderWithoutBrace", "\\rtf1 text}", RtfStatus::NotRtf, u""},
    {"BinaryGarbage", QByteArray("\x00\x01\xff\xfe{\\rtf1 x}", 12), RtfStatus::NotRtf, u""},
    {"BomAndSpaceBeforeHeader", "\xEF\xBB\xBF \r\n{\\rtf1 ok}", RtfStatus::Ok, u"ok"},
    {"OnlyTheHeader", "{\\rtf", RtfStatus::Truncated, u""},
    {"Truncated", "{\\rtf1\\ansi abc", RtfStatus::Truncated, u"abc"},
    {"TruncatedInsideGroups", "{\\rtf1 a{\\b b{\\i c", RtfStatus::Truncated, u"abc"},
    {"TruncatedInFontTable", "{\\rtf1{\\fonttbl{\\f0 Ari", RtfStatus::Truncated, u""},
    {"TruncatedAfterBackslash", "{\\rtf1 a\\", RtfStatus::Truncated, u"a"},
    {"TruncatedInHexEscape", "{\\rtf1 a\\'4", RtfStatus::Truncated, u"a4"},
    {"ExtraClosingBrace", "{\\rtf1 abc}}def}", RtfStatus::Unbalanced, u"abc"},
    {"TrailingNulAndNewline", QByteArray("{\\rtf1 abc}\r\n\0", 14), RtfStatus::Ok, u"abc"},
    {"HundredThousandOpenGroups", "{\\rtf1 x" + Repeat("{", 100000) + "y", RtfStatus::Truncated, u"xy"},
    {"HundredThousandNestedGroups", "{\\rtf1 x" + Repeat("{", 100000) + "y" + Repeat("}", 100000) + "z}", RtfStatus::Ok,
     u"xyz"},
    {"HundredThousandNestedFormats", "{\\rtf1 x" + Repeat("{\\b a", 100000) + Repeat("}", 100000) + "z}", RtfStatus::Ok,
     nullptr},
    {"HugeNumbers",
     "{\\rtf1\\fs99999999999999999999 a\\u99999999999999999 b\\uc99999999999 c\\f-99999999999 d"
     "\\cf2147483648 e\\ansicpg99999999999 \\'e9\\bin99999999999999 }",
     RtfStatus::Truncated, u"acdeé"},
    {"NegativeBin", "{\\rtf1 a\\bin-5 b}", RtfStatus::Ok, u"ab"},
    {"BinLongerThanData", "{\\rtf1 a\\bin10 bc", RtfStatus::Truncated, u"a"},
    {"BrokenHexEscape", "{\\rtf1 a\\'zzb}", RtfStatus::Ok, u"azzb"},
    {"VeryLongControlWord", "{\\rtf1 \\" + Repeat("a", 10000) + " b}", RtfStatus::Ok, u"b"},
    {"LoneSurrogates", "{\\rtf1 \\u-10176?x\\u-9216?}", RtfStatus::Ok, u"\uFFFDx\uFFFD"},
    {"UnicodeZeroAndOutOfRange", "{\\rtf1 a\\u0?b\\u70000?c\\u-40000?d}", RtfStatus::Ok, u"abcd"},
    {"LeadByteWithoutTrail", "{\\rtf1\\ansicpg936 \\'d6{\\b x}\\'d6\\par y}", RtfStatus::Ok, u"x\ny"},
    {"ControlCharactersAndObjectMarks",
     "{\\rtf1 a\\u2?b\\u127?\\u-4?c\\u9?d\x7f\x01"
     "e}",
     RtfStatus::Ok, u"abc\tde"},
    {"NulInsideText", QByteArray("{\\rtf1 a\0b}", 11), RtfStatus::Ok, u"ab"},
    {"FallbackSkipStopsAtGroupEnd", "{\\rtf1{\\uc16\\u20013 ab}c}", RtfStatus::Ok, u"中c"},
    {"UndefinedFontsAndCharsets", "{\\rtf1{\\fonttbl{\\f0\\fcharset99999999999 X;}}\\f7 a\\f0 \\'e9}", RtfStatus::Ok,
     u"aé"},
    {"BrokenColorTable", "{\\rtf1{\\colortbl\\red999\\green-5;}\\cf1 a\\cf99999 b\\cb-3 c}", RtfStatus::Ok, u"abc"},
    {"PictureWordTwice", "{\\rtf1{\\pict\\pngblip 0011\\pict 2233}x{\\pict\\pict}y}", RtfStatus::Ok, u"xy"},
    {"PictureInsidePicture", "{\\rtf1{\\pict{\\pict\\pngblip 00}\\jpegblip 11}x}", RtfStatus::Ok, u"x"},
    {"StarAtTheEnd", "{\\rtf1 a\\*", RtfStatus::Truncated, u"a"},
    {"StarredGroupsUnclosed", "{\\rtf1 a{\\*\\x{\\*\\y b", RtfStatus::Truncated, u"a"},
    {"ManyParagraphs", "{\\rtf1 " + Repeat("\\par ", 20000) + "x}", RtfStatus::Ok, nullptr},
};

class CMalformed : public ::testing::TestWithParam<SMalformed>
{
};

TEST_P(CMalformed, GivesStatusAndReadableText)
{
    const SMalformed& input = GetParam();
    QTextDocument doc;
    // Shows that reading replaces the old contents even when the input is refused: the NotRtf
    // cases expect an empty text.
    doc.setPlainText(QStringLiteral("previous contents"));
    const RtfReadResult result = ReadRtf(input.data, &doc);
    EXPECT_EQ(result.status, input.status) << result.message.toStdString();
    // A message is there exactly when the status is not Ok, so callers can show it without looking
    // at the status.
    EXPECT_EQ(result.message.isEmpty(), input.status == RtfStatus::Ok);
    EXPECT_EQ(result.message, RtfStatusMessage(input.status));
    if (input.pszText)
    {
        EXPECT_EQ(PlainText(doc), QString::fromUtf16(input.pszText));
    }
    // A freshly read document must look untouched: not modified, and with no undo step that would
    // bring back the previous contents.
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.isUndoAvailable());
    // Whatever was read can be written and read again.
    QTextDocument copy;
    // Ok is expected whatever the first status was, since the writer must produce complete RTF
    // even from a partly read document.
    EXPECT_EQ(ReadRtf(WriteRtf(doc), &copy).status, RtfStatus::Ok);
    EXPECT_EQ(PlainText(copy), PlainText(doc));
}

// Names each instance after its case and not by number, which makes a single case easy to pick
// with a filter.
INSTANTIATE_TEST_SUITE_P(Rtf, CMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Every seed of the fuzzer, among them the inputs it once failed on, keeps the fuzzer's own
// promise: what was read writes out and reads back the same.
TEST(RtfFuzzSeeds, ReadBackTheSameAfterWriting)
{
    // A missing directory would give an empty list and a loop that checks nothing; the two
    // expected names below make that fail.
    const QDir seeds(QStringLiteral(GLYRA_RTF_SEEDS));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    // Inputs whose cut-short font entry left a ";" in a face name.
    EXPECT_TRUE(names.contains(QStringLiteral("roundtrip-face-semicolon-1.rtf")));
    EXPECT_TRUE(names.contains(QStringLiteral("roundtrip-face-semicolon-2.rtf")));
    for (const QString& strName : names)
    {
        SCOPED_TRACE(strName.toStdString());
        QFile file(seeds.filePath(strName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument doc;
        const RtfReadResult result = ReadRtf(file.readAll(), &doc);
        // Seeds may be damaged, so no fixed status is expected, only that the message and
        // IsComplete() agree.
        EXPECT_EQ(result.message.isEmpty(), result.IsComplete());
        QTextDocument copy;
        // Ends the whole test, so the seeds after a failing one are not tried.
        ASSERT_EQ(ReadRtf(WriteRtf(doc), &copy).status, RtfStatus::Ok);
        // An empty string means no difference; otherwise the text returned shows up in the failure
        // output.
        EXPECT_EQ(LookDifference(doc, copy), QString());
    }
}

// A face name ends at the first ";" of its entry, however the file wrote it.
TEST(RtfReader, FirstSemicolonEndsTheFontEntry)
{
    const struct
    {
        const char* pszRtf;
        const char* pszFace;
    } kCases[] = {
        {"{\\rtf1{\\fonttbl{\\f1 Song;}}\\f1 a}", "Song"},
        {"{\\rtf1{\\fonttbl{\\f1 er\\u59 more;}}\\f1 a}", "er"},
        {"{\\rtf1{\\fonttbl{\\f1 er\\'3bmore;}}\\f1 a}", "er"},
        {"{\\rtf1{\\fonttbl{\\f1 er\\uc0\\u59\\u59;}}\\f1 a}", "er"},
        {"{\\rtf1{\\fonttbl{\\f1 A\\{B\\};}}\\f1 a}", "A{B}"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszRtf);
        QTextDocument doc;
        ASSERT_EQ(ReadRtf(c.pszRtf, &doc).status, RtfStatus::Ok);
        EXPECT_EQ(RunAt(doc, 0).strFamily, QString::fromUtf8(c.pszFace));
        // The name must also survive writing and reading again.
        QTextDocument copy;
        ASSERT_EQ(ReadRtf(WriteRtf(doc), &copy).status, RtfStatus::Ok);
        EXPECT_EQ(RunAt(copy, 0).strFamily, QString::fromUtf8(c.pszFace));
    }
}

// Word processors read nesting of any depth in full: the text and formatting of every level
// stay, and the properties around a group come back when it closes.
TEST(RtfReader, DeepNestingKeepsTextAndFormatting)
{
    // Even, so that the two alternating formats get exactly half of the levels each.
    constexpr int kDepth = 100000;
    QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f0 x";
    // Even levels open one brace and odd ones two, so the depth in braces is one and a half times
    // kDepth. The closing braces below are counted to match.
    for (int i = 0; i < kDepth; ++i)
        rtf += i % 2 == 0 ? "{\\b\\f1 a" : "{{\\b0\\f0 b";
    rtf += "\\i y" + Repeat("}", kDepth + kDepth / 2) + "z}";
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(rtf, &doc).status, RtfStatus::Ok);
    const QString strText = PlainText(doc);
    // One letter for each level, plus "x", "y" and "z". "x" is at 0, the levels take 1 to kDepth,
    // "y" is at kDepth + 1 and "z" at kDepth + 2.
    ASSERT_EQ(strText.size(), kDepth + 3);
    EXPECT_EQ(strText.count(QLatin1Char('a')), kDepth / 2);
    EXPECT_EQ(strText.count(QLatin1Char('b')), kDepth / 2);
    // Each level's own format, the deepest one's, and the outer one's after the last brace.
    const SRun first = RunAt(doc, 1);
    EXPECT_TRUE(first.bBold);
    EXPECT_EQ(first.strFamily, QStringLiteral("B"));
    const SRun second = RunAt(doc, 2);
    EXPECT_FALSE(second.bBold);
    EXPECT_EQ(second.strFamily, QStringLiteral("A"));
    // The last level has an odd index and so switches bold off; "y" keeps that and adds italic
    // from its own \i.
    const SRun deepest = RunAt(doc, kDepth + 1);
    EXPECT_EQ(deepest.strText, QStringLiteral("y"));
    EXPECT_TRUE(deepest.bItalic);
    EXPECT_FALSE(deepest.bBold);
    const SRun last = RunAt(doc, kDepth + 2);
    EXPECT_EQ(last.strText, QStringLiteral("z"));
    EXPECT_FALSE(last.bBold || last.bItalic);
    EXPECT_EQ(last.strFamily, QStringLiteral("A"));
}

// Beyond the levels the reader can hold, the deeper groups are left out and the read says so;
// the text around them stays.
TEST(RtfReader, MoreLevelsThanItHoldsSaysSoAndKeepsTheRest)
{
    // With the outer group this nests kRtfMaxDepth + 1 levels, just one too many. "y" sits in the
    // deepest group and is the only text lost.
    const QByteArray rtf = "{\\rtf1 x" + Repeat("{\\b ", kRtfMaxDepth) + "y" + Repeat("}", kRtfMaxDepth) + "z}";
    QTextDocument doc;
    const RtfReadResult result = ReadRtf(rtf, &doc);
    EXPECT_EQ(result.status, RtfStatus::TooDeep);
    EXPECT_EQ(PlainText(doc), QStringLiteral("xz"));
    // Position 1 is "z". It must not be bold, which shows that the formatting is restored
    // correctly although a group was left out.
    EXPECT_FALSE(RunAt(doc, 1).bBold);
}

// Each \par ends a paragraph and "x" stands in one more, so 20000 of them give 20001 blocks.
TEST(RtfReader, ManyParagraphsAreAllRead)
{
    QTextDocument doc;
    ASSERT_EQ(ReadRtf("{\\rtf1 " + Repeat("\\par ", 20000) + "x}", &doc).status, RtfStatus::Ok);
    EXPECT_EQ(doc.blockCount(), 20001);
    EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("x"));
}

// Checks only telling fragments, so the wording around them can change. The TooDeep message has to
// state the actual limit, which is why the constant is used here and not a number.
TEST(RtfReader, MessagesNameTheProblem)
{
    EXPECT_TRUE(RtfStatusMessage(RtfStatus::Ok).isEmpty());
    EXPECT_TRUE(RtfStatusMessage(RtfStatus::NotRtf).contains(QStringLiteral("not a Rich Text Format")));
    EXPECT_TRUE(RtfStatusMessage(RtfStatus::TooDeep).contains(QString::number(kRtfMaxDepth)));
    EXPECT_TRUE(RtfStatusMessage(RtfStatus::Truncated).contains(QStringLiteral("ends before")));
}
} // namespace
