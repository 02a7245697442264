// SPDX-License-Identifier: GPL-3.0-or-later
// The sample pages read through the window as a user reads them, with the shipped model: the
// pane is scrolled to each listed square, the pointer put on its corner, and a click must show
// the listed character in the first result control.
#include "framework/profile.h"
#include "tests/framework/testsupport.h"
#include "tests/imageview/paneharness.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace testpane;

namespace {

struct SamplePage
{
    const char* pszName;
    int nCharSet;
    double dMinRate; // share of squares read at rank 0 (measured: 0.99, 1.00, 0.92, 0.997)
};

struct ListedSquare
{
    int x, y, nSide;
    QString strChar;
};

std::vector<ListedSquare> ReadList(const QString& strPath)
{
    std::vector<ListedSquare> squares;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return squares;
    while (!file.atEnd())
    {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
        if (fields.size() >= 4)
            squares.push_back({fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3]});
    }
    return squares;
}

class SamplePageTest : public testing::TestWithParam<SamplePage>
{
protected:
    // The page's listed squares; the application gets the shipped model.
    std::vector<ListedSquare> Prepare(CPaneApp& app)
    {
        const std::vector<ListedSquare> squares = ReadList(m_strDir + "/samples/" + GetParam().pszName + ".tsv");
        EXPECT_GT(squares.size(), 100u);
        EXPECT_TRUE(app.LoadMainEngine((m_strDir + "/model").toLocal8Bit().toStdString()));
        return squares;
    }

    const QString m_strDir = QStringLiteral(GLYRA_SOURCE_DIR);
    CTempProfile m_profile;
    CMessageRecorder m_messages;
};

TEST_P(SamplePageTest, ListedCharactersComeFirst)
{
    const SamplePage& page = GetParam();
    const QString& strDir = m_strDir;
    CPaneApp app(-1, 0);
    const std::vector<ListedSquare> squares = Prepare(app);
    ASSERT_FALSE(HasFailure());
    app.Frame().resize(700, 560);
    app.Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.Frame()));
    CImageView& pane = app.Pane();
    app.Doc().AnswerDialog(strDir + "/samples/" + page.pszName + ".bmp");
    app.Doc().OnLoadImage();
    ASSERT_GT(app.Doc().GetDib().GetImageSize().cx, 0);
    app.Frame().ExecuteCommand(page.nCharSet == 2 ? ID_CHARSET_TRADITIONAL : ID_CHARSET_SIMPLIFIED);

    int nFirst = 0;
    for (const ListedSquare& square : squares)
    {
        pane.ResizeSquare(square.nSide - pane.GetSquareSize());
        ASSERT_EQ(pane.GetSquareSize(), square.nSide);
        // Scroll the corner into view, then point at it.
        pane.horizontalScrollBar()->setValue(square.x - 20);
        pane.verticalScrollBar()->setValue(square.y - 20);
        const QPoint ptClient = QPoint(square.x, square.y) - pane.GetScrollPosition();
        ASSERT_TRUE(pane.viewport()->rect().contains(ptClient));
        QTest::mouseMove(pane.viewport(), ptClient);
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::NoModifier, ptClient);
        ASSERT_EQ(pane.GetSquareCorner(), QPoint(square.x, square.y));
        if (QString(QChar(app.Frame().m_resultCtrls[0]->GetCode())) == square.strChar)
            ++nFirst;
    }
    const double dRate = static_cast<double>(nFirst) / static_cast<double>(squares.size());
    std::printf("%s: %d of %zu at rank 0\n", page.pszName, nFirst, squares.size());
    EXPECT_GE(dRate, page.dMinRate);
    EXPECT_TRUE(m_messages.Messages().empty());
}

// The length of the longest common subsequence of a and b.
int CommonSubsequence(const QString& a, const QString& b)
{
    std::vector<int> row(static_cast<std::size_t>(b.size()) + 1, 0);
    for (const QChar ca : a)
    {
        int nDiagonal = 0;
        for (qsizetype j = 0; j < b.size(); ++j)
        {
            const int nAbove = row[static_cast<std::size_t>(j) + 1];
            row[static_cast<std::size_t>(j) + 1] =
                ca == b[j] ? nDiagonal + 1 : std::max(nAbove, row[static_cast<std::size_t>(j)]);
            nDiagonal = nAbove;
        }
    }
    return row.back();
}

// Recognize Page on the whole sample: the listed characters come out in reading order (the
// page's punctuation, which the list leaves out, comes in between), one line break or
// paragraph between the lines of the page.
TEST_P(SamplePageTest, RecognizePageReadsTheListedCharactersInOrder)
{
    const SamplePage& page = GetParam();
    const QString& strDir = m_strDir;
    CPaneApp app(-1, 0);
    const std::vector<ListedSquare> squares = Prepare(app);
    ASSERT_FALSE(HasFailure());
    app.Doc().AnswerDialog(strDir + "/samples/" + page.pszName + ".bmp");
    app.Doc().OnLoadImage();
    app.Frame().ExecuteCommand(page.nCharSet == 2 ? ID_CHARSET_TRADITIONAL : ID_CHARSET_SIMPLIFIED);
    app.Frame().ExecuteCommand(ID_RECOGNIZE_PAGE);

    QString strListed;
    for (const ListedSquare& square : squares)
        strListed += square.strChar;
    const QString strRaw = app.Text().document()->toRawText();
    QString strText;
    int nBreaks = 0;
    for (const QChar ch : strRaw)
    {
        if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ++nBreaks;
        else
            strText += ch;
    }
    const double dRate = static_cast<double>(CommonSubsequence(strListed, strText)) / strListed.size();
    std::printf("%s: %lld characters written, %.1f %% of the listed ones in order, %d breaks\n", page.pszName,
                static_cast<long long>(strText.size()), 100.0 * dRate, nBreaks);
    EXPECT_GE(dRate, page.dMinRate);
    EXPECT_GE(strText.size(), strListed.size());
    EXPECT_GT(nBreaks, 0);
    EXPECT_TRUE(app.Doc().IsModified());
    EXPECT_TRUE(m_messages.Messages().empty());
}

const SamplePage kPages[] = {
    {"page-simplified-1bit", 1, 0.95},
    {"page-simplified-8bit", 1, 0.95},
    {"page-traditional-1bit", 2, 0.88},
    {"page-traditional-24bit", 2, 0.95},
};
INSTANTIATE_TEST_SUITE_P(Pages, SamplePageTest, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<SamplePage>& info) {
                             QString strName = QString::fromLatin1(info.param.pszName);
                             return strName.remove(QLatin1Char('-')).toStdString();
                         });

} // namespace
