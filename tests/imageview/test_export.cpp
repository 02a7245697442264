// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Text and File > Export Searchable PDF in the window: the text as UTF-8, the
// page image (every page of a file of several pages) with its text, read back with poppler's
// tools (skipped without them). The model's ranking is known (see docharness.h): under mask 1
// every glyph reads as U+4E00.

#include "framework/cmdtarget.h"
#include "resources/resource.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/imageview/paneharness.h"
#include "tests/reading/output/commandrun.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace testpane;

namespace {

constexpr int kPitch = 32;
constexpr int kMargin = 20;
constexpr int kGlyph = 24;

// A 1-bit page of nChars boxed characters on one line.
CBmpBuilder BoxLine(int nChars)
{
    CBmpBuilder bmp(320, 80, 1);
    bmp.Colors({0x000000, 0xFFFFFF}).Fill(1);
    for (int nChar = 0; nChar < nChars; ++nChar)
        for (int y = 0; y < kGlyph; ++y)
            for (int x = 0; x < kGlyph; ++x)
                if (x < 3 || x >= kGlyph - 3 || y < 3 || y >= kGlyph - 3 ||
                    (y >= kGlyph / 2 - 1 && y <= kGlyph / 2 + 1))
                    bmp.Pixel(kMargin + nChar * kPitch + x, kMargin + y, 0);
    return bmp;
}

// nPages pages of boxed characters, 2, 3, 4 ... of them (at most 9), as a PDF the window reads.
void WriteBook(const QString& strPath, int nPages = 3)
{
    QPdfWriter writer(strPath);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(300, 80), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int nPage = 0; nPage < nPages; ++nPage)
    {
        if (nPage > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, 300, 80), Qt::white);
        for (int nChar = 0; nChar < 2 + nPage % 8; ++nChar)
        {
            // At 300 dpi the boxes are as the 1-bit page's: 24 pixels, 32 apart.
            const double dScale = 72.0 / 300.0;
            const QRectF box((kMargin + nChar * kPitch) * dScale, kMargin * dScale, kGlyph * dScale, kGlyph * dScale);
            painter.setPen(QPen(Qt::black, 3 * dScale));
            painter.drawRect(box.adjusted(1.5 * dScale, 1.5 * dScale, -1.5 * dScale, -1.5 * dScale));
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        }
    }
}

QString WithoutWhitespace(const QString& strText)
{
    QString out;
    for (const QChar ch : strText)
        if (!ch.isSpace())
            out += ch;
    return out;
}

class ExportTest : public testing::Test
{
protected:
    ExportTest() : m_pApp(std::make_unique<CPaneApp>(12, 12)) { m_pApp->Frame().resize(800, 500); }

    QString Path(const char* pszName) const { return m_profile.Dir().filePath(QString::fromLatin1(pszName)); }
    std::string Shell(const char* pszName) const { return ShellQuoted(Path(pszName).toStdString()); }

    CTempProfile m_profile;
    CMessageRecorder m_messages;
    std::unique_ptr<CPaneApp> m_pApp;
};

TEST_F(ExportTest, TextIsTheDocumentsTextInUtf8)
{
    m_pApp->Text().setPlainText(QStringLiteral("道可道，非常道\nQt 6"));
    QString strError;
    ASSERT_TRUE(m_pApp->Doc().ExportText(Path("text.txt"), strError)) << strError.toStdString();
    QFile file(Path("text.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("\xE9\x81\x93\xE5\x8F\xAF\xE9\x81\x93\xEF\xBC\x8C\xE9\x9D\x9E\xE5\xB8\xB8\xE9\x81"
                         "\x93\nQt 6\n"));
    // A folder is no file to write; the message names it.
    EXPECT_FALSE(m_pApp->Doc().ExportText(m_profile.Dir().path(), strError));
    EXPECT_TRUE(strError.contains(QDir::toNativeSeparators(m_profile.Dir().path()))) << strError.toStdString();
}

TEST_F(ExportTest, SearchablePdfOfThePageHoldsItsImageAndText)
{
    if (!HasProgram("pdftotext") || !HasProgram("pdfimages"))
        GTEST_SKIP() << "poppler-utils is not installed";
    LoadThroughCommand(m_pApp->Doc(), m_profile, BoxLine(5));
    QString strError;
    if (!m_pApp->Pane().ExportSearchablePdf(Path("page.pdf"), strError))
    {
        if (strError.contains(QStringLiteral("no font")))
            GTEST_SKIP() << strError.toStdString();
        FAIL() << strError.toStdString();
    }
    const std::string strText = RunCommand("pdftotext " + Shell("page.pdf") + " - 2>/dev/null").strOut;
    EXPECT_EQ(WithoutWhitespace(QString::fromStdString(strText)), QString(5, QChar(0x4E00)));
    const std::string strImages = RunCommand("pdfimages -list " + Shell("page.pdf") + " 2>/dev/null").strOut;
    EXPECT_NE(strImages.find("   320    80  gray    1   1  ccitt"), std::string::npos) << strImages;
    // The page shown and its text stay as they were.
    EXPECT_TRUE(m_pApp->Text().toPlainText().isEmpty());
}

TEST_F(ExportTest, SearchablePdfOfAFileHasEveryPage)
{
    if (!HasProgram("pdftotext") || !HasProgram("pdfimages"))
        GTEST_SKIP() << "poppler-utils is not installed";
    WriteBook(Path("book.pdf"));
    m_pApp->Doc().AnswerDialog(Path("book.pdf"));
    m_pApp->Doc().OnLoadImage();
    if (m_pApp->Doc().GetImagePageCount() != 3)
        GTEST_SKIP() << "PDF pages cannot be read here";
    QString strError;
    ASSERT_TRUE(m_pApp->Pane().ExportSearchablePdf(Path("out.pdf"), strError)) << strError.toStdString();
    EXPECT_EQ(m_pApp->Doc().GetImagePage(), 0);
    for (int nPage = 1; nPage <= 3; ++nPage)
    {
        const std::string strText = RunCommand("pdftotext -f " + std::to_string(nPage) + " -l " +
                                               std::to_string(nPage) + " " + Shell("out.pdf") + " - 2>/dev/null")
                                        .strOut;
        EXPECT_EQ(WithoutWhitespace(QString::fromStdString(strText)), QString(nPage + 1, QChar(0x4E00)))
            << "page " << nPage;
    }
    const std::string strImages = RunCommand("pdfimages -list " + Shell("out.pdf") + " 2>/dev/null").strOut;
    EXPECT_NE(strImages.find("\n   3 "), std::string::npos) << strImages;
    EXPECT_EQ(strImages.find("\n   4 "), std::string::npos) << strImages;
}

} // namespace

namespace {

TEST_F(ExportTest, RecognizeAllPagesReadsEveryPageWithAPageBreakAfterEach)
{
    LoadThroughCommand(m_pApp->Doc(), m_profile, BoxLine(5));
    CCmdUI single(ID_RECOGNIZE_ALL_PAGES);
    RouteUpdate(m_pApp->Frame().GetRoute(), single);
    EXPECT_FALSE(single.IsEnabled()) << "a page of its own has no other pages";

    WriteBook(Path("book.pdf"));
    m_pApp->Doc().AnswerDialog(Path("book.pdf"));
    m_pApp->Doc().OnLoadImage();
    if (m_pApp->Doc().GetImagePageCount() != 3)
        GTEST_SKIP() << "PDF pages cannot be read here";
    CCmdUI book(ID_RECOGNIZE_ALL_PAGES);
    RouteUpdate(m_pApp->Frame().GetRoute(), book);
    EXPECT_TRUE(book.IsEnabled());
    m_pApp->Text().setPlainText(QStringLiteral("AB"));
    QTextCursor cursor = m_pApp->Text().textCursor();
    cursor.setPosition(1);
    m_pApp->Text().setTextCursor(cursor);
    m_pApp->Frame().ExecuteCommand(ID_RECOGNIZE_ALL_PAGES);
    // At the cursor, page by page, each page's text followed by a break to a new sheet.
    const QString strOne(QChar(0x4E00));
    EXPECT_EQ(m_pApp->Text().toPlainText(),
              "A" + strOne.repeated(2) + "\n" + strOne.repeated(3) + "\n" + strOne.repeated(4) + "\nB");
    int nBreaks = 0;
    for (QTextBlock block = m_pApp->Text().document()->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            ++nBreaks;
    EXPECT_EQ(nBreaks, 3);
    // The page shown stays the first.
    EXPECT_EQ(m_pApp->Doc().GetImagePage(), 0);
    EXPECT_TRUE(m_pApp->Doc().IsModified());
}

} // namespace

namespace {

TEST_F(ExportTest, RecognizeAllPagesStopsAtCancelAndKeepsWhatWasRead)
{
    // Enough pages that the reader cannot have read them all when the first events are taken.
    const int nPages = 120;
    WriteBook(Path("long.pdf"), nPages);
    m_pApp->Doc().AnswerDialog(Path("long.pdf"));
    m_pApp->Doc().OnLoadImage();
    if (m_pApp->Doc().GetImagePageCount() != nPages)
        GTEST_SKIP() << "PDF pages cannot be read here";
    // Cancel as soon as the progress dialog takes events, before the pages are all read.
    QTimer::singleShot(0, &m_pApp->Pane(), [this] {
        if (auto* pProgress = m_pApp->Pane().findChild<QProgressDialog*>())
            pProgress->cancel();
    });
    m_pApp->Frame().ExecuteCommand(ID_RECOGNIZE_ALL_PAGES);
    // Whole pages, each followed by its break, from the first on.
    const QStringList blocks = m_pApp->Text().toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(blocks.size(), 1);
    EXPECT_TRUE(blocks.back().isEmpty());
    const int nRead = static_cast<int>(blocks.size()) - 1;
    EXPECT_LT(nRead, nPages);
    for (int nPage = 0; nPage < nRead; ++nPage)
        EXPECT_EQ(blocks[nPage], QString(2 + nPage % 8, QChar(0x4E00))) << "page " << nPage + 1;
}

} // namespace
