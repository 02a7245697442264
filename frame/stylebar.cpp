// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/stylebar.h"

#include "document/glyraview.h"
#include "framework/cmdtarget.h"
#include "framework/frame.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStatusTipEvent>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

// The point sizes of the size box, in the order the user sees them.
constexpr std::array<int, 17> kFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 48, 72};

constexpr int kTwipsPerPoint = 20;
// Widths of the boxes in average characters, heights of their lists in lines.
constexpr int kFaceBoxChars = 32;
constexpr int kSizeBoxChars = 12;
constexpr int kFaceListLines = 16;
constexpr int kSizeListLines = 14;
const QString kListBelowBox = QStringLiteral("QComboBox { combobox-popup: 0; }");
// The size box's text is read as far as a size can go.
constexpr int kSizeTextChars = 3;

// The size of a button image.
constexpr int kIconWidth = 16;
constexpr int kIconHeight = 15;

enum class EGlyph
{
    Bold,
    Italic,
    Underline,
    AlignLeft,
    AlignCenter,
    AlignRight
};

// A letter for the three effects, lines of text for the three alignments, drawn so the bar
// looks right where the desktop offers no icon theme.
QPixmap DrawGlyph(EGlyph glyph, const QColor& ink)
{
    QPixmap pixmap(kIconWidth, kIconHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(ink);
    switch (glyph)
    {
    case EGlyph::Bold:
    case EGlyph::Italic:
    case EGlyph::Underline: {
        QFont font(glyph == EGlyph::Italic ? QStringLiteral("Serif") : QStringLiteral("Sans"));
        font.setPixelSize(12);
        font.setBold(glyph == EGlyph::Bold);
        font.setItalic(glyph == EGlyph::Italic);
        painter.setFont(font);
        const QString strLetter = glyph == EGlyph::Bold     ? QStringLiteral("B")
                                  : glyph == EGlyph::Italic ? QStringLiteral("I")
                                                            : QStringLiteral("U");
        painter.drawText(QRect(0, 0, kIconWidth, kIconHeight - 2), Qt::AlignCenter, strLetter);
        if (glyph == EGlyph::Underline)
            painter.drawLine(4, kIconHeight - 2, kIconWidth - 5, kIconHeight - 2);
        break;
    }
    case EGlyph::AlignLeft:
    case EGlyph::AlignCenter:
    case EGlyph::AlignRight:
        // Five lines of text, long and short in turn.
        for (int i = 0; i < 5; ++i)
        {
            const int nLength = (i % 2 == 0) ? 14 : 9;
            const int nLeft = glyph == EGlyph::AlignLeft     ? 1
                              : glyph == EGlyph::AlignCenter ? 1 + (14 - nLength) / 2
                                                             : 15 - nLength;
            const int y = 2 + 3 * i;
            painter.drawLine(nLeft, y, nLeft + nLength - 1, y);
        }
        break;
    }
    return pixmap;
}

// The leading decimal digits of strText as a number; 0 when it starts with none.
int LeadingNumber(const QString& strText)
{
    int n = 0;
    for (const QChar ch : strText)
    {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        n = n * 10 + (ch.unicode() - '0');
    }
    return n;
}

// The first item, in list order, whose text begins with strPrefix; -1 when there is none.
int FindPrefix(const QComboBox& combo, const QString& strPrefix, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < combo.count(); ++i)
    {
        if (combo.itemText(i).startsWith(strPrefix, cs))
            return i;
    }
    return -1;
}

// Selects item nIndex (-1: none) when it is not already selected: the box repaints whenever it
// is told to show no item, even while it shows none, and the idle update that follows each
// repaint would never let the program sleep.
void SelectItem(QComboBox& combo, int nIndex)
{
    if (combo.currentIndex() != nIndex)
        combo.setCurrentIndex(nIndex);
}

} // namespace

CStyleBar::CStyleBar(CFrameWnd* pFrame, QWidget* pParent)
    : QToolBar(pParent), m_pFrame(pFrame), m_font(QStringLiteral("MS Sans Serif"))
{
    setObjectName(QStringLiteral("Styles"));
    setWindowTitle(tr("Styles"));
    setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    setIconSize(QSize(kIconWidth, kIconHeight));

    // The platform substitutes a face of its own where "MS Sans Serif" is missing.
    m_font.setPointSize(8);
    const QFontMetrics metrics(m_font);
    const int nAveCharWidth = std::max(1, metrics.averageCharWidth());

    AddButtons();
    addSeparator();

    m_fontNameCombo.setEditable(false);
    // The boxes take the keyboard when clicked, never when the window opens or Tab moves
    // through a pane: the panes keep the keyboard.
    m_fontNameCombo.setFocusPolicy(Qt::ClickFocus);
    m_fontNameCombo.setFont(m_font);
    m_fontNameCombo.setFixedWidth(kFaceBoxChars * nAveCharWidth);
    m_fontNameCombo.setMaxVisibleItems(kFaceListLines);
    // Some styles drop the whole list over the box and ignore its length; this keeps a list
    // of the given length below the box.
    m_fontNameCombo.setStyleSheet(kListBelowBox);
    m_fontNameCombo.setStatusTip(ResStringPart(IDC_FONTNAME, 0));
    m_fontNameCombo.setToolTip(ResStringPart(IDC_FONTNAME, 1));
    FillFontNames();
    m_fontNameCombo.setCurrentIndex(-1);
    addWidget(&m_fontNameCombo);
    addSeparator();

    m_fontSizeCombo.setEditable(false);
    m_fontSizeCombo.setFocusPolicy(Qt::ClickFocus);
    m_fontSizeCombo.setFont(m_font);
    m_fontSizeCombo.setFixedWidth(kSizeBoxChars * nAveCharWidth);
    m_fontSizeCombo.setMaxVisibleItems(kSizeListLines);
    m_fontSizeCombo.setStyleSheet(kListBelowBox);
    m_fontSizeCombo.setStatusTip(ResStringPart(IDC_FONTSIZE, 0));
    m_fontSizeCombo.setToolTip(ResStringPart(IDC_FONTSIZE, 1));
    for (const int nSize : kFontSizes)
        m_fontSizeCombo.addItem(QString::number(nSize));
    m_fontSizeCombo.setCurrentIndex(-1);
    addWidget(&m_fontSizeCombo);

    connect(&m_fontNameCombo, &QComboBox::activated, this, [this] { OnFontNameChosen(); });
    connect(&m_fontSizeCombo, &QComboBox::activated, this, [this] { OnFontSizeChosen(); });
    // The list of a box is a window of its own; its hiding is the end of a drop-down.
    m_fontNameCombo.view()->window()->installEventFilter(this);
    m_fontSizeCombo.view()->window()->installEventFilter(this);

    if (pFrame != nullptr)
        connect(pFrame, &CFrameWnd::idleUpdate, this, &CStyleBar::OnUpdateCmdUI);
}

CStyleBar::~CStyleBar()
{
    // The boxes go before the bar's base; their lists must not report closing into a bar
    // that is half gone.
    m_bClosing = true;
    m_fontNameCombo.view()->window()->removeEventFilter(this);
    m_fontSizeCombo.view()->window()->removeEventFilter(this);
}

void CStyleBar::AddButtons()
{
    struct CButton
    {
        int nId;
        const char* pszTheme;
        EGlyph glyph;
    };
    static const CButton s_buttons[] = {
        {ID_CHAR_BOLD, "format-text-bold", EGlyph::Bold},
        {ID_CHAR_ITALIC, "format-text-italic", EGlyph::Italic},
        {ID_CHAR_UNDERLINE, "format-text-underline", EGlyph::Underline},
        {0, nullptr, EGlyph::Bold},
        {ID_PARA_LEFT, "format-justify-left", EGlyph::AlignLeft},
        {ID_PARA_CENTER, "format-justify-center", EGlyph::AlignCenter},
        {ID_PARA_RIGHT, "format-justify-right", EGlyph::AlignRight},
    };
    const QColor ink = palette().color(QPalette::WindowText);
    for (const CButton& button : s_buttons)
    {
        if (button.nId == 0)
        {
            addSeparator();
            continue;
        }
        if (m_pFrame == nullptr)
            continue;
        QAction* pAction = m_pFrame->GetAction(button.nId);
        if (pAction->icon().isNull())
            pAction->setIcon(QIcon::fromTheme(QLatin1String(button.pszTheme), QIcon(DrawGlyph(button.glyph, ink))));
        pAction->setStatusTip(ResStringPart(button.nId, 0));
        pAction->setToolTip(ResStringPart(button.nId, 1));
        if (pAction->text().isEmpty())
            pAction->setText(ResStringPart(button.nId, 1));
        addAction(pAction);
    }
}

void CStyleBar::FillFontNames()
{
    QStringList names;
    for (const QString& strFamily : QFontDatabase::families())
    {
        // Outline fonts only: bitmap faces come in a few sizes and would not follow the size box.
        if (!QFontDatabase::isSmoothlyScalable(strFamily) || QFontDatabase::isBitmapScalable(strFamily))
            continue;
        // Faces the system keeps for itself are not offered to the user.
        if (QFontDatabase::isPrivateFamily(strFamily))
            continue;
        // A format holds 31 characters of a face: a longer name would be cut to a face that
        // does not exist.
        if (strFamily.size() > kMaxFaceName)
            continue;
        names.append(strFamily);
    }
    // Alphabetical without regard to case, as a sorted list box orders its items.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int nOrder = a.compare(b, Qt::CaseInsensitive);
        return nOrder != 0 ? nOrder < 0 : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    m_fontNameCombo.addItems(names);
}

CGlyraView* CStyleBar::GetActiveTextView() const
{
    return m_pFrame != nullptr ? dynamic_cast<CGlyraView*>(m_pFrame->GetActiveView()) : nullptr;
}

void CStyleBar::OnFontNameChosen()
{
    const QString strFace = m_fontNameCombo.currentText().left(kMaxFaceName);
    if (strFace.isEmpty())
        return;
    // With the image pane active the choice reaches no text and no default.
    if (CGlyraView* pView = GetActiveTextView())
        pView->SetFaceName(strFace);
}

void CStyleBar::OnFontSizeChosen()
{
    const int nPoints = LeadingNumber(m_fontSizeCombo.currentText().left(kSizeTextChars));
    if (nPoints <= 0)
        return;
    if (CGlyraView* pView = GetActiveTextView())
        pView->SetFontHeight(nPoints * kTwipsPerPoint);
}

void CStyleBar::OnComboCloseUp(QComboBox& combo)
{
    // The box's prompt goes with its list unless the pointer rests on the box: the pointer
    // left the box for the list, so the box never told the status bar it was left.
    if (!combo.rect().contains(combo.mapFromGlobal(QCursor::pos())))
    {
        QStatusTipEvent noTip{QString()};
        QCoreApplication::sendEvent(&combo, &noTip);
    }
    // The keyboard goes back to the pane the user was working in.
    if (m_pFrame == nullptr || m_pFrame->GetActiveView() == nullptr)
        return;
    if (QWidget* pWidget = m_pFrame->GetActiveView()->GetWidget())
        pWidget->setFocus(Qt::PopupFocusReason);
}

bool CStyleBar::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Hide && !m_bClosing)
    {
        const bool bNameList = pWatched == m_fontNameCombo.view()->window();
        const bool bSizeList = pWatched == m_fontSizeCombo.view()->window();
        // A list that goes because its box is hidden (the window closing, perhaps while it is
        // destroyed) has no pane to give the keyboard back to.
        if (bNameList && m_fontNameCombo.isVisible())
            OnComboCloseUp(m_fontNameCombo);
        else if (bSizeList && m_fontSizeCombo.isVisible())
            OnComboCloseUp(m_fontSizeCombo);
    }
    return QToolBar::eventFilter(pWatched, pEvent);
}

bool CStyleBar::IsInUse(const QComboBox& combo)
{
    return combo.hasFocus() || combo.view()->isVisible();
}

void CStyleBar::ShowMixedStates()
{
    for (QAction* pAction : actions())
    {
        auto* pButton = qobject_cast<QToolButton*>(widgetForAction(pAction));
        if (pButton == nullptr)
            continue;
        // A selection that is partly bold: the button is greyed but still works, as a toolbar
        // shows a mixed state. The button takes the action's own icon back on any change.
        const bool bMixed = pAction->property("checkState").toInt() == CHECK_INDETERMINATE;
        const bool bShowsMixed = pButton->icon().cacheKey() != pAction->icon().cacheKey();
        if (bMixed && !bShowsMixed)
            pButton->setIcon(QIcon(pAction->icon().pixmap(iconSize(), QIcon::Disabled)));
        else if (!bMixed && bShowsMixed)
            pButton->setIcon(pAction->icon());
    }
}

void CStyleBar::OnUpdateCmdUI()
{
    ShowMixedStates();
    // A box is never changed under the user's hands.
    if (IsInUse(m_fontNameCombo) || IsInUse(m_fontSizeCombo))
        return;
    CGlyraView* pView = GetActiveTextView();
    if (pView == nullptr)
    {
        // No selection to follow, and a choice now would reach no text.
        SelectItem(m_fontNameCombo, -1);
        SelectItem(m_fontSizeCombo, -1);
        return;
    }
    QString strFace;
    std::int32_t nTwips = -1;
    pView->GetSelectionFont(strFace, nTwips);
    FollowFace(strFace);
    FollowSize(nTwips);
}

void CStyleBar::FollowFace(const QString& strFace)
{
    if (m_fontNameCombo.currentText().left(kMaxFaceName) == strFace)
        return;
    // An empty face is a selection of several faces.
    const int nIndex = strFace.isEmpty() ? -1 : FindPrefix(m_fontNameCombo, strFace, Qt::CaseInsensitive);
    SelectItem(m_fontNameCombo, nIndex);
}

void CStyleBar::FollowSize(std::int32_t nTwips)
{
    const int nShown = LeadingNumber(m_fontSizeCombo.currentText().left(kSizeTextChars));
    // Points truncated toward zero: 11.5 points shows as 11.
    const std::int32_t nPoints = nTwips / kTwipsPerPoint;
    if (nShown == nPoints)
        return;
    // -1 is a selection of several sizes.
    const int nIndex = nTwips == -1 ? -1 : FindPrefix(m_fontSizeCombo, QString::number(nPoints), Qt::CaseSensitive);
    SelectItem(m_fontSizeCombo, nIndex);
}
