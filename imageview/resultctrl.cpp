// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageview/resultctrl.h"

#include "document/glyraview.h"
#include "framework/frame.h"
#include "framework/stdids.h"
#include "resources/strings.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

CResultCtrl::CResultCtrl(int nId, QWidget* pParent) : QWidget(pParent), m_nId(nId)
{
    setObjectName(QStringLiteral("result%1").arg(nId));
    // The static control's sunken edge takes a pixel on each side; the client area inside it
    // is the white cell.
    setContentsMargins(1, 1, 1, 1);
    setStatusTip(ResStringPart(nId, 0));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CResultCtrl::~CResultCtrl() = default;

void CResultCtrl::SetCode(std::uint16_t wCode)
{
    m_wCode = wCode;
    update();
}

void CResultCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The sunken edge: shadow above and left, light below and right.
    const QRect outer(0, 0, width(), height());
    painter.fillRect(outer, palette().color(QPalette::Light));
    painter.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Dark));
    painter.fillRect(QRect(0, 0, 1, height()), palette().color(QPalette::Dark));
    const QRect rect = contentsRect();
    painter.setClipRect(rect);
    painter.fillRect(rect, Qt::white);
    if (m_wCode == 0 || rect.height() < 1)
        return;
    // Made for each paint, so a new face shows at the next repaint.
    QFont font(g_strFaceName);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    // The character cell (ascent + descent) as high as the control: Qt sizes fonts by their
    // em, so scale the em by the ratio of the wanted cell to the cell it gives.
    font.setPixelSize(rect.height());
    const QFontMetrics metrics(font);
    const int nCell = metrics.ascent() + metrics.descent();
    if (nCell > 0 && nCell != rect.height())
        font.setPixelSize(std::max(1, rect.height() * rect.height() / nCell));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(rect.left(), rect.top() + QFontMetrics(font).ascent()), QString(QChar(m_wCode)));
}

void CResultCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        if (auto* pFrame = qobject_cast<CFrameWnd*>(window()))
            pFrame->SendNotify(m_nId, NM_CLICK);
    }
    QWidget::mousePressEvent(pEvent);
}
