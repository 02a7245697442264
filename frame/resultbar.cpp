// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/resultbar.h"

#include "framework/help.h"
#include "imageview/resultctrl.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

namespace {

// Template 131: 457 x 29 units in 8-point "MS Sans Serif"; control k at 17 + 45k, label at 7 + 45k.
const QSize kTemplateUnits(457, 29);

QFont TemplateFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

} // namespace

QRect DialogUnitsToPixels(const QFont& font, const QRect& rectUnits)
{
    const QFontMetrics metrics(font);
    // The average over the 52 letters, as dialog base units have always been measured.
    const QString strLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Halves with rounding up: an advance of 338 gives 13, then 14 / 2 = 7 for an average of 6.5.
    const int nAverage = (metrics.horizontalAdvance(strLetters) / 26 + 1) / 2;
    const int nHeight = metrics.height();
    auto x = [&](int n) { return n * nAverage / 4; };
    auto y = [&](int n) { return n * nHeight / 8; };
    // Edges are scaled, not widths, so neighbours meet without gaps. With an average of 6, units 7
    // to 17 give pixels 10 to 24, and the control at 17 starts at 25.
    return QRect(QPoint(x(rectUnits.left()), y(rectUnits.top())),
                 QPoint(x(rectUnits.left() + rectUnits.width()) - 1, y(rectUnits.top() + rectUnits.height()) - 1));
}

CResultBar::CResultBar(QWidget* pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("ResultBar"));
    // Shift+F1 and a click on the bar or one of its cells opens the page of the result bar.
    setProperty(kHelpContextProperty, HID_RESULT_BAR);
    const QFont font = TemplateFont();
    setFont(font);
    m_size = DialogUnitsToPixels(font, QRect(QPoint(0, 0), kTemplateUnits)).size();
    setFixedHeight(m_size.height());
    for (int k = 0; k < kControls; ++k)
    {
        m_labels[static_cast<std::size_t>(k)] = new QLabel(QString::number(k) + QStringLiteral(" : "), this);
        const int nId = IDC_RESULT_FIRST + k;
        auto* pControl = new CResultCtrl(nId, this);
        pControl->setStatusTip(LoadResString(nId));
        m_controls[static_cast<std::size_t>(k)] = pControl;
    }
    LayOut(m_size.width());
}

QSize CResultBar::minimumSizeHint() const
{
    return QSize(DialogUnitsToPixels(font(), QRect(0, 0, 17 + 28 + 7, 29)).width(), height());
}

void CResultBar::LayOut(int nWidth)
{
    // Cell k of the template at 17 + 45k; a cell that would end past nWidth starts a new row.
    int nPerRow = kControls;
    while (nPerRow > 1 && DialogUnitsToPixels(font(), QRect(17 + 45 * (nPerRow - 1), 2, 28, 25)).right() >= nWidth)
        --nPerRow;
    for (int k = 0; k < kControls; ++k)
    {
        const int nColumn = k % nPerRow;
        const int nRow = k / nPerRow;
        const int nTop = kTemplateUnits.height() * nRow;
        m_labels[static_cast<std::size_t>(k)]->setGeometry(
            DialogUnitsToPixels(font(), QRect(7 + 45 * nColumn, 9 + nTop, 10, 9)));
        m_controls[static_cast<std::size_t>(k)]->setGeometry(
            DialogUnitsToPixels(font(), QRect(17 + 45 * nColumn, 2 + nTop, 28, 25)));
    }
    const int nRows = (kControls + nPerRow - 1) / nPerRow;
    if (nRows != m_nRows)
    {
        m_nRows = nRows;
        setFixedHeight(DialogUnitsToPixels(font(), QRect(0, 0, 1, kTemplateUnits.height() * nRows)).height());
    }
}

void CResultBar::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    LayOut(width());
}

CResultCtrl* CResultBar::GetControl(int nId) const
{
    // Id 1010 gives the last index, 9; 1011 gives 10 and so null.
    const int k = nId - IDC_RESULT_FIRST;
    return k >= 0 && k < kControls ? m_controls[static_cast<std::size_t>(k)] : nullptr;
}
