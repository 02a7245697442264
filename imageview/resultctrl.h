// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One result control of the result bar: a white cell with a sunken edge showing one candidate
// character as high as the cell, drawn in the face the text pane last applied. A click asks the document, along
// the main window's command route, to insert that candidate into the text.

#include <QWidget>

#include <cstdint>

// The cell has a sunken edge one pixel wide, its contents margins; the character is drawn
// inside it.
class CResultCtrl : public QWidget
{
    Q_OBJECT
public:
    // nId is the control id, 1001 … 1010 for slots 0 … 9; its string resource is the prompt
    // the status bar shows while the pointer rests on the control.
    explicit CResultCtrl(int nId, QWidget* pParent = nullptr);
    ~CResultCtrl() override;

    // Shows wCode (one UTF-16 code unit; 0 = empty) and repaints, also when it is unchanged.
    void SetCode(std::uint16_t wCode);
    std::uint16_t GetCode() const { return m_wCode; }
    int GetId() const { return m_nId; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    // Sends NM_CLICK with the control's id along the main window's route.
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    int m_nId;
    std::uint16_t m_wCode = 0;
};
