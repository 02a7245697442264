// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formatting bar of the text pane: the bold, italic and underline toggles and the three
// alignments (the frame's own actions, enabled and checked by the text pane), a list of the
// outline font families and a list of point sizes. A choice formats the text pane's
// selection; at idle time both lists follow the font of that selection.

#include <QComboBox>
#include <QFont>
#include <QPointer>
#include <QToolBar>

#include <cstdint>

class CFrameWnd;
class CGlyraView;

class CStyleBar : public QToolBar
{
    Q_OBJECT
public:
    // Builds the whole bar for pFrame: the buttons are pFrame's actions of the six format
    // commands, the boxes apply to pFrame's active view when it is the text pane. The bar
    // follows the selection after every idle update of pFrame. Building cannot fail.
    explicit CStyleBar(CFrameWnd* pFrame, QWidget* pParent = nullptr);
    ~CStyleBar() override;

    // The face box (id 101) and the size box (id 102).
    QComboBox* GetFontNameCombo() { return &m_fontNameCombo; }
    QComboBox* GetFontSizeCombo() { return &m_fontSizeCombo; }

    // The idle update: shows the mixed state of the format buttons, and the face and size
    // of the text pane's selection unless the user is in one of the boxes. With another pane
    // active both boxes show nothing.
    void OnUpdateCmdUI();

protected:
    // Notices a box's list closing, with or without a choice.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnFontNameChosen();
    void OnFontSizeChosen();
    void OnComboCloseUp(QComboBox& combo);

    void AddButtons();
    void ShowMixedStates();
    void FillFontNames();
    void FollowFace(const QString& strFace);
    void FollowSize(std::int32_t nTwips);
    // The frame's active view when it is the text pane, else null.
    CGlyraView* GetActiveTextView() const;
    // Whether the user is in the box: it has the keyboard focus or its list is open.
    static bool IsInUse(const QComboBox& combo);

    QPointer<CFrameWnd> m_pFrame;
    QFont m_font;
    QComboBox m_fontNameCombo;
    QComboBox m_fontSizeCombo;
    bool m_bClosing = false;
};
