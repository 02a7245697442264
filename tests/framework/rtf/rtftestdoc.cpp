// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/framework/rtf/rtftestdoc.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace {
// DescribeDocument and RunAt both get their runs here, so a whole-document description and a
// single-character probe judge formats alike. Only the first family counts, and any weight from
// DemiBold up becomes plain bold.
SRun RunOf(const QTextCharFormat& fmt, const QString& strText)
{
    SRun run;
    run.strText = strText;
    const QStringList families = fmt.fontFamilies().toStringList();
    run.strFamily = families.isEmpty() ? QString() : families.first();
    run.dPoints = fmt.fontPointSize();
    run.bBold = fmt.fontWeight() >= QFont::DemiBold;
    run.bItalic = fmt.fontItalic();
    run.bUnderline = fmt.fontUnderline();
    run.bStrike = fmt.fontStrikeOut();
    // A brush that was never set still yields a valid black, so the property is tested first;
    // otherwise automatic text would look like text set to black.
    if (fmt.hasProperty(QTextFormat::ForegroundBrush))
        run.fg = fmt.foreground().color();
    if (fmt.hasProperty(QTextFormat::BackgroundBrush))
        run.bg = fmt.background().color();
    return run;
}

// The character formats that must survive writing and reading again.
struct SLook
{
    QString strFamily;
    double dPoints;
    // Holds 1 for DemiBold and heavier, else 0, not a QFont weight; LookOf reduces it.
    int nWeight;
    bool bItalic, bUnderline, bStrike;
    int nCapitals;
    // 0 stands for a colour that is not set. It can't be mistaken for black, because rgb() always
    // fills in the alpha: black is ff000000.
    QRgb fg, bg;

    // Compares every field, sizes exactly, with none of the tolerance SRun allows.
    bool operator==(const SLook&) const = default;
};

SLook LookOf(const QTextCharFormat& fmt)
{
    const QStringList families = fmt.fontFamilies().toStringList();
    return SLook{families.isEmpty() ? QString() : families.first(),
                 fmt.fontPointSize(),
                 fmt.fontWeight() >= QFont::DemiBold ? 1 : 0,
                 fmt.fontItalic(),
                 fmt.fontUnderline(),
                 fmt.fontStrikeOut(),
                 static_cast<int>(fmt.fontCapitalization()),
                 fmt.hasProperty(QTextFormat::ForegroundBrush) ? fmt.foreground().color().rgb() : 0,
                 fmt.hasProperty(QTextFormat::BackgroundBrush) ? fmt.background().color().rgb() : 0};
}

QString Describe(const SLook& look)
{
    // Each arg() call fills the lowest marker left, so the calls follow the numbers and not the
    // order in the text: capitals is %9 and comes last. Colours are in hex, red as ffff0000.
    return QStringLiteral("'%1' %2pt weight %3 italic %4 underline %5 strike %6 capitals %9 fg %7 bg %8")
        .arg(look.strFamily)
        .arg(look.dPoints)
        .arg(look.nWeight)
        .arg(look.bItalic)
        .arg(look.bUnderline)
        .arg(look.bStrike)
        .arg(look.fg, 0, 16)
        .arg(look.bg, 0, 16)
        .arg(look.nCapitals);
}

// Gives a copy of a the text of b, so that SRun's own comparison is left with the format alone and
// a field added there counts here too.
bool SameFormat(const SRun& a, const SRun& b)
{
    SRun x = a;
    x.strText = b.strText;
    return x == b;
}
} // namespace

// Sizes may differ by less than 1e-9, which absorbs floating-point rounding. Two invalid colours
// are equal, so unset matches unset.
bool SRun::operator==(const SRun& other) const
{
    return strText == other.strText && strFamily == other.strFamily && std::abs(dPoints - other.dPoints) < 1e-9 &&
           bBold == other.bBold && bItalic == other.bItalic && bUnderline == other.bUnderline &&
           bStrike == other.bStrike && fg == other.fg && bg == other.bg;
}

void BuildDocument(const SDoc& spec, QTextDocument* pDoc)
{
    pDoc->clear();
    QTextCursor cursor(pDoc);
    // A cleared document still holds one empty block. The first paragraph formats that block and
    // only later ones insert: three paragraphs take two insertions, and an empty spec leaves the
    // single empty block.
    bool bFirst = true;
    for (const SPara& para : spec)
    {
        QTextBlockFormat block;
        block.setAlignment(para.align);
        if (bFirst)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        bFirst = false;
        for (const SRun& run : para.runs)
        {
            // A fresh format for each run, so nothing carries over from the run before.
            QTextCharFormat fmt;
            fmt.setFontFamilies(QStringList{run.strFamily});
            fmt.setFontPointSize(run.dPoints);
            fmt.setFontWeight(run.bBold ? QFont::Bold : QFont::Normal);
            fmt.setFontItalic(run.bItalic);
            fmt.setFontUnderline(run.bUnderline);
            fmt.setFontStrikeOut(run.bStrike);
            // An invalid colour leaves the property unset, which RunOf turns back into an invalid
            // colour.
            if (run.fg.isValid())
                fmt.setForeground(run.fg);
            if (run.bg.isValid())
                fmt.setBackground(run.bg);
            cursor.insertText(run.strText, fmt);
        }
    }
}

SDoc DescribeDocument(const QTextDocument& doc)
{
    SDoc out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    {
        SPara para;
        para.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // With no horizontal flag left after the mask, the paragraph counts as left, the default
        // of SPara.
        if (para.align == Qt::Alignment())
            para.align = Qt::AlignLeft;
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment frag = it.fragment();
            const SRun run = RunOf(frag.charFormat(), frag.text());
            // Fragments can be split by a property SRun does not hold, such as capitals: "ab" and
            // "cd" in small capitals become one run "abcd".
            if (!para.runs.empty() && SameFormat(para.runs.back(), run))
                para.runs.back().strText += run.strText;
            else
                para.runs.push_back(run);
        }
        // An empty block is kept as a paragraph without runs, so the count matches the document's
        // blocks.
        out.push_back(para);
    }
    return out;
}

// Each block takes its length plus one position, just as the '\n' does here, so an index into this
// string is also a document position for RunAt.
QString PlainText(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines.join(QLatin1Char('\n'));
}

SRun RunAt(const QTextDocument& doc, int nPosition)
{
    // QTextCursor wants a non-const document; the cursor here only selects and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    cursor.setPosition(nPosition);
    // Ending one past the character makes charFormat() report that character and selectedText()
    // return just it. nPosition must therefore be a position with another one after it.
    cursor.setPosition(nPosition + 1, QTextCursor::KeepAnchor);
    return RunOf(cursor.charFormat(), cursor.selectedText());
}

// Walks both documents block by block and returns at the first difference, so later ones stay
// unreported.
QString LookDifference(const QTextDocument& a, const QTextDocument& b)
{
    QTextBlock blockA = a.begin();
    QTextBlock blockB = b.begin();
    for (int nBlock = 0; blockA.isValid() && blockB.isValid(); blockA = blockA.next(), blockB = blockB.next(), ++nBlock)
    {
        // Must come before the character loop, which uses offsets from a inside b and relies on
        // both blocks having the same text.
        if (blockA.text() != blockB.text())
            return QStringLiteral("paragraph %1: text '%2' became '%3'").arg(nBlock).arg(blockA.text(), blockB.text());
        if ((blockA.blockFormat().alignment() & Qt::AlignHorizontal_Mask) !=
            (blockB.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
            return QStringLiteral("paragraph %1: alignment changed").arg(nBlock);
        // The paragraph mark, when it has a format of its own (a document that was never
        // given one is written with the default format).
        const QTextCharFormat markA = blockA.charFormat();
        if (markA.hasProperty(QTextFormat::FontPointSize))
        {
            const SLook lookA = LookOf(markA);
            SLook lookB = LookOf(blockB.charFormat());
            if (lookA.strFamily.isEmpty())
                lookB.strFamily.clear();
            if (!(lookA == lookB))
                return QStringLiteral("paragraph %1, mark: %2 became %3")
                    .arg(nBlock)
                    .arg(Describe(lookA), Describe(lookB));
        }
        for (auto it = blockA.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment frag = it.fragment();
            // An image's look is not compared; its placeholder character was already covered by
            // the text check.
            if (frag.charFormat().isImageFormat())
                continue;
            for (int i = 0; i < frag.length(); ++i)
            {
                // A cursor's format is that of the character before it.
                QTextCursor cursor(const_cast<QTextDocument*>(&b));
                // Turns a position in a into an offset in its block, then into a position in b.
                // With both blocks at 10, a fragment at 13 and i = 2, the cursor goes to 16 and
                // reports character 15.
                cursor.setPosition(frag.position() + i - blockA.position() + blockB.position() + 1);
                const SLook lookA = LookOf(frag.charFormat());
                SLook lookB = LookOf(cursor.charFormat());
                if (lookA.strFamily.isEmpty())
                    lookB.strFamily.clear();
                if (!(lookA == lookB))
                    return QStringLiteral("paragraph %1, character %2: %3 became %4")
                        .arg(nBlock)
                        .arg(frag.position() + i - blockA.position())
                        .arg(Describe(lookA), Describe(lookB));
            }
        }
    }
    // The loop stops when either document runs out, so a block still valid on one side means that
    // side has more paragraphs.
    if (blockA.isValid() != blockB.isValid())
        return QStringLiteral("the paragraph count changed from %1 to %2").arg(a.blockCount()).arg(b.blockCount());
    return QString();
}

// These overloads stay outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup, in the namespace of the type printed.
void PrintTo(const QString& str, std::ostream* pOut)
{
    *pOut << '"' << str.toStdString() << '"';
}

void PrintTo(const SRun& run, std::ostream* pOut)
{
    *pOut << '"' << run.strText.toStdString() << "\" " << run.strFamily.toStdString() << ' ' << run.dPoints << "pt"
          << (run.bBold ? " bold" : "") << (run.bItalic ? " italic" : "") << (run.bUnderline ? " underline" : "")
          << (run.bStrike ? " strike" : "");
    // The name of an invalid colour is also #000000, so an unset one is left out rather than shown
    // as black.
    if (run.fg.isValid())
        *pOut << " fg " << run.fg.name().toStdString();
    if (run.bg.isValid())
        *pOut << " bg " << run.bg.name().toStdString();
}

void PrintTo(const SPara& para, std::ostream* pOut)
{
    *pOut << "align " << static_cast<int>(para.align) << ':';
    // One run to a line, through the SRun overload; a paragraph without runs prints only its
    // alignment.
    for (const SRun& run : para.runs)
    {
        *pOut << "\n    ";
        PrintTo(run, pOut);
    }
}
