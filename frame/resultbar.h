#pragma once
// The result bar, laid out from dialog template 131: ten result controls side by side, each
// after its label "k : " naming the key that inserts it. The bar is fixed along the top of the
// main window.

#include <QRect>
#include <QWidget>

#include <array>

class QFont;
class CResultCtrl;

// A rectangle of dialog units in pixels for the font of a template: x by the average width of
// the font's letters / 4, y by its height / 8.
QRect DialogUnitsToPixels(const QFont& font, const QRect& rectUnits);

class CResultBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kControls = 10;

    explicit CResultBar(QWidget* pParent = nullptr);

    // The result control with id nId (1001 … 1010), or null.
    CResultCtrl* GetControl(int nId) const;

    QSize sizeHint() const override { return m_size; }
    // A narrow window clips the bar rather than growing to hold it.
    QSize minimumSizeHint() const override { return QSize(0, m_size.height()); }

private:
    std::array<CResultCtrl*, kControls> m_controls{};
    QSize m_size;
};
