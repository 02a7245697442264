// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result bar, laid out from dialog template 131: ten result controls side by side, each
// after its label "k : " naming the key that inserts it. The bar is fixed along the top of the
// main window.

#include "resources/resource.h"

#include <QRect>
#include <QWidget>

#include <array>

class QFont;
class QLabel;
class CResultCtrl;

// A rectangle of dialog units in pixels for the font of a template: x by the average width of
// the font's letters / 4, y by its height / 8.
QRect DialogUnitsToPixels(const QFont& font, const QRect& rectUnits);

// The help context of the bar: that of its template.
inline constexpr unsigned HID_RESULT_BAR = HID_BASE_RESOURCE + IDD_RESULT_BAR;

class CResultBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kControls = 10;

    explicit CResultBar(QWidget* pParent = nullptr);

    // The result control with id nId (1001 … 1010), or null.
    CResultCtrl* GetControl(int nId) const;

    QSize sizeHint() const override { return m_size; }
    // One cell with its label: a window too narrow for the whole row puts the cells in rows
    // below each other rather than hiding the last candidates.
    QSize minimumSizeHint() const override;
    // How many rows the cells take at this width (1 when the template's row fits).
    int GetRows() const { return m_nRows; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Puts the labels and cells in the template's places, as many to a row as nWidth holds.
    void LayOut(int nWidth);

    std::array<CResultCtrl*, kControls> m_controls{};
    std::array<QLabel*, kControls> m_labels{};
    QSize m_size;
    int m_nRows = 1;
};
