// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/toolbaricons.h"

#include "resources/resource.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Buttons are 16 x 15; drawn at twice that for sharp high-density screens.
constexpr int kScale = 2;

// Fills the page with its top right corner cut off by 4 units, then adds the fold. It draws with
// the pen the caller has set and leaves the brush white, so a caller that needs another fill must
// set it afterwards.
void DrawPage(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    // The two fold lines meet 4 units in from the corner: for the new-file page, right is 12.5 and
    // top 1.5, so they meet at (8.5, 5.5).
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// Coordinates are in the 16 x 15 units of a button, because the pixmap's device pixel ratio scales
// the painter. Later shapes cover earlier ones, so the order within a case matters. An unknown id
// draws nothing.
void Draw(QPainter& p, int nId)
{
    const QColor ink(40, 40, 40);
    // At a scale of 2 this is 0.75 units, or 1.5 pixels of the pixmap.
    p.setPen(QPen(ink, 1.0 / kScale * 1.5));
    switch (nId)
    {
    case ID_FILE_NEW:
        DrawPage(p, QRectF(3.5, 1.5, 9, 12));
        // Changed only after the page is drawn, so that its outline keeps the ink colour.
        p.setPen(QPen(QColor(230, 170, 0), 1.2));
        p.drawLine(QPointF(11, 8), QPointF(15, 12));
        p.drawLine(QPointF(15, 8), QPointF(11, 12));
        break;
    case ID_FILE_OPEN: {
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 11, 8));
        // The front flap covers the lower part of the folder's back; both end at y 12.5.
        QPolygonF lid;
        lid << QPointF(3.5, 7.5) << QPointF(15, 7.5) << QPointF(12.5, 12.5) << QPointF(1.5, 12.5);
        p.setBrush(QColor(250, 225, 130));
        p.drawPolygon(lid);
        break;
    }
    case ID_FILE_SAVE:
        p.setBrush(QColor(70, 100, 170));
        p.drawRect(QRectF(2.5, 1.5, 11, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5, 9.5, 6, 4));
        break;
    case ID_EDIT_CUT:
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(5, 1.5), QPointF(10, 9));
        p.drawLine(QPointF(11, 1.5), QPointF(6, 9));
        p.drawEllipse(QRectF(2.5, 9, 4, 4));
        p.drawEllipse(QRectF(9.5, 9, 4, 4));
        break;
    case ID_EDIT_COPY:
        DrawPage(p, QRectF(1.5, 1.5, 8, 9));
        // The white fill of the second page hides the part of the first that lies under it.
        DrawPage(p, QRectF(6.5, 4.5, 8, 9));
        break;
    case ID_EDIT_PASTE:
        p.setBrush(QColor(180, 130, 70));
        p.drawRect(QRectF(1.5, 2.5, 9, 11));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 1.5, 4, 2));
        DrawPage(p, QRectF(7.5, 5.5, 7, 8.5));
        break;
    case ID_FILE_PRINT:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 6.5, 13, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 3));
        break;
    case ID_LOAD_IMAGE: {
        // A picture of a page: its frame, a hill and the sun.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 10));
        // The hill and the sun have no outline; the frame before them still needed the pen.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 150, 70));
        QPolygonF hill;
        hill << QPointF(2, 12) << QPointF(6.5, 6.5) << QPointF(10, 10) << QPointF(11.5, 8.5) << QPointF(14, 12);
        p.drawPolygon(hill);
        p.setBrush(QColor(230, 170, 0));
        p.drawEllipse(QRectF(10, 4, 3, 3));
        break;
    }
    case ID_APP_ABOUT:
    case ID_CONTEXT_HELP: {
        // Both commands share the question mark. For context help it moves right, to x 7 through
        // 16, which makes room for the arrow.
        const bool bContext = nId == ID_CONTEXT_HELP;
        QFont font;
        font.setBold(true);
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(QColor(30, 80, 180));
        p.drawText(QRectF(bContext ? 7 : 2, 1, bContext ? 9 : 12, 13), Qt::AlignCenter, QStringLiteral("?"));
        if (bContext)
        {
            QPolygonF arrow;
            arrow << QPointF(1, 1) << QPointF(1, 11) << QPointF(3.5, 8.5) << QPointF(5.5, 13) << QPointF(7, 12.3)
                  << QPointF(5, 8) << QPointF(8, 8);
            // The text left a blue pen, so the arrow sets the ink again.
            p.setPen(QPen(ink, 0.6));
            p.setBrush(Qt::white);
            p.drawPolygon(arrow);
        }
        break;
    }
    default: break;
    }
}

// Also decides which ids have a picture at all, since ToolBarIcon returns a null icon for nullptr.
// A new command needs a case here and one in Draw; without the latter its fallback is fully
// transparent.
const char* ThemeName(int nId)
{
    switch (nId)
    {
    case ID_FILE_NEW: return "document-new";
    case ID_FILE_OPEN: return "document-open";
    case ID_FILE_SAVE: return "document-save";
    case ID_LOAD_IMAGE: return "insert-image";
    case ID_EDIT_CUT: return "edit-cut";
    case ID_EDIT_COPY: return "edit-copy";
    case ID_EDIT_PASTE: return "edit-paste";
    case ID_FILE_PRINT: return "document-print";
    case ID_APP_ABOUT: return "help-about";
    case ID_CONTEXT_HELP: return "help-contextual";
    default: return nullptr;
    }
}

} // namespace

QIcon ToolBarIcon(int nId)
{
    const char* pszTheme = ThemeName(nId);
    if (pszTheme == nullptr)
        return QIcon();
    // 32 x 30 pixels that count as 16 x 15 units once the ratio is set, which must happen before
    // the painter starts.
    QPixmap pixmap(16 * kScale, 15 * kScale);
    pixmap.setDevicePixelRatio(kScale);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into an icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter, nId);
    }
    return QIcon::fromTheme(QString::fromLatin1(pszTheme), QIcon(pixmap));
}
