// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the text pane to a PDF file: the Chinese text is in it, inside the margins of
// 1.25 in left and right and 1 in top and bottom, page after page.
#include "document/glyradoc.h"
#include "document/glyraview.h"
#include "framework/docmanager.h"
#include "framework/stdids.h"
#include "framework/winapp.h"
#include "tests/framework/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One word of a page. Pages count from 1, and y grows downwards from the top edge, so yMin is the
// top of the box.
struct CWordBox
{
    int nPage;
    double xMin, yMin, xMax, yMax;
    QString strText;
};

// The page size is that of the first page and is taken to hold for the others. Zero sizes and an
// empty word list mean that the layout could not be read.
struct CPdfLayout
{
    double dPageWidth = 0, dPageHeight = 0;
    std::vector<CWordBox> words;
};

// The words of a PDF with their boxes in points, from pdftotext -bbox.
CPdfLayout ReadLayout(const QString& strPdf, const QString& strHtml)
{
    CPdfLayout layout;
    QProcess process;
    process.start("pdftotext", {"-bbox", strPdf, strHtml});
    // A tool that does not start, takes longer than 60 seconds or ends with an error gives an
    // empty layout, which the caller must check before using the sizes.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return layout;
    QFile file(strHtml);
    if (!file.open(QIODevice::ReadOnly))
        return layout;
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression s_page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    // The second alternative matches the start of a page. One pass over the text thus meets pages
    // and words in their order, and each word can be given the page it stands on.
    static const QRegularExpression s_word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>|<page )re");
    const QRegularExpressionMatch page = s_page.match(html);
    if (page.hasMatch())
    {
        layout.dPageWidth = page.captured(1).toDouble();
        layout.dPageHeight = page.captured(2).toDouble();
    }
    int nPage = 0;
    for (auto it = s_word.globalMatch(html); it.hasNext();)
    {
        const QRegularExpressionMatch m = it.next();
        // A page start has no captured numbers: it just moves the count on, from 0 to 1 at the
        // first page, before the words of that page arrive.
        if (m.captured(0) == "<page ")
        {
            ++nPage;
            continue;
        }
        layout.words.push_back({nPage, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                m.captured(4).toDouble(), m.captured(5)});
    }
    return layout;
}

// The view is declared after the manager that owns the document, so it is destroyed first; the
// destructor detaches it before that.
class PrintingTest : public testing::Test
{
protected:
    PrintingTest()
    {
        m_view.SetDocument(m_manager.GetDocument());
        m_manager.OnFileNew();
        m_view.SetFaceName("WenQuanYi Zen Hei");
    }
    ~PrintingTest() override { m_view.SetDocument(nullptr); }

    CTempProfile m_profile;
    CDocManager m_manager{std::make_unique<CGlyraDoc>(), "RichText Files (*.rtf)|*.rtf||", ".rtf"};
    CGlyraView m_view;
};

TEST_F(PrintingTest, APdfHoldsTheChineseTextInsideTheMargins)
{
    // Without the tool the test fails and is not skipped, so a machine that lacks it cannot pass
    // unnoticed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
    // Enough paragraphs for several pages.
    const QString strLine = QString::fromUtf16(u"识别中文字符");
    for (int i = 0; i < 60; ++i)
    {
        // The characters go in one at a time through InsertChar. Each of the six fits in one
        // 16-bit unit, so no character is split.
        for (char16_t wCode : strLine.toStdU16String())
            m_view.InsertChar(static_cast<std::uint16_t>(wCode));
        // The blank makes the number a word of its own, so the last paragraph can be found below
        // as exactly "59".
        m_view.textCursor().insertText(QString(" %1\n").arg(i));
    }
    const QString strPdf = m_profile.Dir().filePath("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(strPdf);
    ASSERT_TRUE(m_view.PrintTo(printer));

    const CPdfLayout layout = ReadLayout(strPdf, m_profile.Dir().filePath("out.html"));
    // Stops here if ReadLayout returned nothing; the loop over no words would otherwise check no
    // margin at all.
    ASSERT_GT(layout.dPageWidth, 0);
    ASSERT_FALSE(layout.words.empty());
    int nChinese = 0;
    int nLastPage = 0;
    bool bSawLast = false;
    for (const CWordBox& word : layout.words)
    {
        nChinese += word.strText.contains(strLine) ? 1 : 0;
        bSawLast = bSawLast || word.strText == "59";
        nLastPage = std::max(nLastPage, word.nPage);
        // Inside 1.25 in (90 pt) left and right, 1 in (72 pt) top and bottom.
        EXPECT_GE(word.xMin, 90.0 - 1.0) << word.strText.toStdString();
        // The right limit is counted from the page width, with 1 pt allowed for rounding: on a
        // page 595 pt wide, a word may end at 506 pt at most.
        EXPECT_LE(word.xMax, layout.dPageWidth - 90.0 + 1.0) << word.strText.toStdString();
        EXPECT_GE(word.yMin, 72.0 - 1.0) << word.strText.toStdString();
        EXPECT_LE(word.yMax, layout.dPageHeight - 72.0 + 1.0) << word.strText.toStdString();
    }
    // One hit for each of the 60 paragraphs, so no line was lost where a page ends.
    EXPECT_EQ(nChinese, 60);
    EXPECT_TRUE(bSawLast);
    EXPECT_GE(nLastPage, 2) << "the text fills several pages";
    // The text begins at the top-left corner of the margins.
    EXPECT_NEAR(layout.words.front().xMin, 90.0, 3.0);
    // With the limit of 71 pt checked in the loop, the top of the first word has to lie between 71
    // and 80 pt.
    EXPECT_NEAR(layout.words.front().yMin, 72.0, 8.0);
}

TEST_F(PrintingTest, FilePrintThroughItsDialogAndPrintDirectWriteThePdf)
{
    CWinApp app; // holds the printer that Print Setup and printing share
    // These two codes are the characters 中文 that are looked for in both PDF files.
    m_view.InsertChar(0x4E2D);
    m_view.InsertChar(0x6587);
    const struct
    {
        int nId;
        const char* pszFile;
        bool bDialog;
    } cases[] = {{ID_FILE_PRINT, "dialog.pdf", true}, {ID_FILE_PRINT_DIRECT, "direct.pdf", false}};
    for (const auto& c : cases)
    {
        const QString strPdf = m_profile.Dir().filePath(c.pszFile);
        // Format and file name are set again for each case, since both commands print through this
        // one shared printer.
        app.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
        app.GetPrinter().setOutputFileName(strPdf);
        bool bSawDialog = false;
        // The timer must be set before the command, because a modal dialog holds OnCmdMsg until it
        // is closed. The dialog's own event loop then runs this function, which accepts it.
        QTimer::singleShot(0, [&] {
            if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            {
                bSawDialog = true;
                pDialog->accept();
            }
        });
        EXPECT_TRUE(m_view.OnCmdMsg(c.nId));
        // Print must have shown its dialog, and direct printing must have gone without one.
        EXPECT_EQ(bSawDialog, c.bDialog) << c.pszFile;
        QProcess process;
        // The "-" sends the text to standard output, from which it is read below.
        process.start("pdftotext", {strPdf, "-"});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(QString::fromUtf16(u"中文")))
            << c.pszFile;
    }
}

TEST_F(PrintingTest, AnOutputFileThatCannotBeWrittenFails)
{
    m_view.InsertChar(0x4E2D);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder is not created, so the file cannot be opened for writing, and PrintTo has to
    // report that by returning false.
    printer.setOutputFileName(m_profile.Dir().filePath("no-such-folder/out.pdf"));
    EXPECT_FALSE(m_view.PrintTo(printer));
}

} // namespace
