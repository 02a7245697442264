#include "tests/framework/rtf/rtftestdoc.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace
{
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
    if (fmt.hasProperty(QTextFormat::ForegroundBrush))
        run.fg = fmt.foreground().color();
    if (fmt.hasProperty(QTextFormat::BackgroundBrush))
        run.bg = fmt.background().color();
    return run;
}

bool SameFormat(const SRun& a, const SRun& b)
{
    SRun x = a;
    x.strText = b.strText;
    return x == b;
}
} // namespace

bool SRun::operator==(const SRun& other) const
{
    return strText == other.strText && strFamily == other.strFamily
           && std::abs(dPoints - other.dPoints) < 1e-9 && bBold == other.bBold
           && bItalic == other.bItalic && bUnderline == other.bUnderline && bStrike == other.bStrike
           && fg == other.fg && bg == other.bg;
}

void BuildDocument(const SDoc& spec, QTextDocument* pDoc)
{
    pDoc->clear();
    QTextCursor cursor(pDoc);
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
            QTextCharFormat fmt;
            fmt.setFontFamilies(QStringList{run.strFamily});
            fmt.setFontPointSize(run.dPoints);
            fmt.setFontWeight(run.bBold ? QFont::Bold : QFont::Normal);
            fmt.setFontItalic(run.bItalic);
            fmt.setFontUnderline(run.bUnderline);
            fmt.setFontStrikeOut(run.bStrike);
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
        if (para.align == Qt::Alignment())
            para.align = Qt::AlignLeft;
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment frag = it.fragment();
            const SRun run = RunOf(frag.charFormat(), frag.text());
            if (!para.runs.empty() && SameFormat(para.runs.back(), run))
                para.runs.back().strText += run.strText;
            else
                para.runs.push_back(run);
        }
        out.push_back(para);
    }
    return out;
}

QString PlainText(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines.join(QLatin1Char('\n'));
}

SRun RunAt(const QTextDocument& doc, int nPosition)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    cursor.setPosition(nPosition);
    cursor.setPosition(nPosition + 1, QTextCursor::KeepAnchor);
    return RunOf(cursor.charFormat(), cursor.selectedText());
}

void PrintTo(const QString& str, std::ostream* pOut)
{
    *pOut << '"' << str.toStdString() << '"';
}

void PrintTo(const SRun& run, std::ostream* pOut)
{
    *pOut << '"' << run.strText.toStdString() << "\" " << run.strFamily.toStdString() << ' '
          << run.dPoints << "pt" << (run.bBold ? " bold" : "") << (run.bItalic ? " italic" : "")
          << (run.bUnderline ? " underline" : "") << (run.bStrike ? " strike" : "");
    if (run.fg.isValid())
        *pOut << " fg " << run.fg.name().toStdString();
    if (run.bg.isValid())
        *pOut << " bg " << run.bg.name().toStdString();
}

void PrintTo(const SPara& para, std::ostream* pOut)
{
    *pOut << "align " << static_cast<int>(para.align) << ':';
    for (const SRun& run : para.runs)
    {
        *pOut << "\n    ";
        PrintTo(run, pOut);
    }
}
