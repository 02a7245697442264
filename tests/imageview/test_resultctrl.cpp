// SPDX-License-Identifier: GPL-3.0-or-later
// The result control on its own: the white cell, the character as high as the cell from the
// left edge, the repaint on every code, the prompt, and the click that goes along the frame's
// route.
#include "document/glyraview.h"
#include "framework/frame.h"
#include "imageview/resultctrl.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "tests/framework/testsupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ink box of the non-white pixels; null when the cell is all white.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The cell inside the one-pixel sunken edge.
QImage Inside(const QImage& image)
{
    return image.copy(1, 1, image.width() - 2, image.height() - 2);
}

bool AllWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

class ResultCtrlTest : public testing::Test
{
protected:
    ResultCtrlTest() : m_ctrl(IDC_RESULT_FIRST + 4) { g_strFaceName = QStringLiteral("WenQuanYi Zen Hei"); }
    ~ResultCtrlTest() override { g_strFaceName.clear(); }

    QImage Render() { return m_ctrl.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CTempProfile m_profile;
    CResultCtrl m_ctrl;
};

TEST_F(ResultCtrlTest, StartsEmptyAsAWhiteCellWithASunkenEdge)
{
    m_ctrl.resize(60, 40);
    EXPECT_EQ(m_ctrl.GetCode(), 0);
    EXPECT_EQ(m_ctrl.GetId(), 1005);
    const QImage image = Render();
    EXPECT_TRUE(AllWhite(Inside(image)));
    // Shadow along the top and left, light along the bottom and right.
    for (const QPoint& pt : {QPoint(30, 0), QPoint(0, 20)})
        EXPECT_EQ(image.pixel(pt), m_ctrl.palette().color(QPalette::Dark).rgb()) << pt.x() << "," << pt.y();
    for (const QPoint& pt : {QPoint(30, 39), QPoint(59, 20)})
        EXPECT_EQ(image.pixel(pt), m_ctrl.palette().color(QPalette::Light).rgb()) << pt.x() << "," << pt.y();
}

TEST_F(ResultCtrlTest, TheCharacterFillsTheHeightFromTheLeftEdge)
{
    // Twice as wide as high: a centred character would start a quarter of the width in.
    m_ctrl.resize(80, 40);
    m_ctrl.SetCode(0x4E2D);
    EXPECT_EQ(m_ctrl.GetCode(), 0x4E2D);
    const QRect box = InkBox(Inside(Render()));
    ASSERT_FALSE(box.isNull());
    EXPECT_LT(box.left(), 10);
    // The character's strokes span most of a cell as high as the inside of the control.
    EXPECT_GT(box.height(), 38 * 6 / 10);
    EXPECT_LE(box.bottom(), 37);
    EXPECT_LT(box.width(), 44);

    m_ctrl.SetCode(0);
    EXPECT_TRUE(AllWhite(Inside(Render())));
}

TEST_F(ResultCtrlTest, TheSameCodeStillRepaints)
{
    m_ctrl.resize(40, 40);
    m_ctrl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_ctrl));
    m_ctrl.SetCode(0x4E2D);
    QApplication::processEvents();
    int nPaints = 0;
    struct CCounter : QObject
    {
        int* pnPaints;
        bool eventFilter(QObject*, QEvent* pEvent) override
        {
            if (pEvent->type() == QEvent::Paint)
                ++*pnPaints;
            return false;
        }
    } counter;
    counter.pnPaints = &nPaints;
    m_ctrl.installEventFilter(&counter);
    m_ctrl.SetCode(0x4E2D);
    QApplication::processEvents();
    EXPECT_GE(nPaints, 1);
    m_ctrl.removeEventFilter(&counter);
}

TEST_F(ResultCtrlTest, EachControlPromptsWithItsString)
{
    for (int nId = IDC_RESULT_FIRST; nId <= IDC_RESULT_LAST; ++nId)
    {
        const CResultCtrl ctrl(nId);
        EXPECT_EQ(ctrl.statusTip(), LoadResString(nId));
        EXPECT_FALSE(ctrl.statusTip().isEmpty());
    }
    EXPECT_TRUE(CResultCtrl(IDC_RESULT_FIRST).statusTip().startsWith("First OCR result (most probable)."));
}

// A frame that records the notifications that reach it.
class CNotifyFrame : public CFrameWnd
{
public:
    CNotifyFrame()
    {
        MapNotifyRange(IDC_RESULT_FIRST, IDC_RESULT_LAST, NM_CLICK, [this](int nId) { m_ids.push_back(nId); });
    }
    std::vector<int> m_ids;
};

TEST(ResultCtrlClick, SendsItsIdAlongTheFramesRoute)
{
    CNotifyFrame frame;
    auto* pCtrl = new CResultCtrl(IDC_RESULT_FIRST + 3, &frame);
    pCtrl->resize(30, 30);
    QTest::mouseClick(pCtrl, Qt::LeftButton);
    QTest::mouseClick(pCtrl, Qt::RightButton);
    EXPECT_EQ(frame.m_ids, std::vector<int>{1004});
}

} // namespace
