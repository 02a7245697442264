#pragma once
// A stand-in main window until the real frame (bars, splitter, image pane, result bar)
// exists: the text pane alone with the File, Edit and Format commands in menus.

#include "framework/frame.h"

class CGlyraDoc;
class CGlyraView;

class CPlaceholderFrame : public CFrameWnd
{
    Q_OBJECT
public:
    explicit CPlaceholderFrame(CGlyraDoc& document, QWidget* pParent = nullptr);
    ~CPlaceholderFrame() override;

    CGlyraView* GetTextView() const { return m_pTextView; }

private:
    QAction* AddItem(QMenu* pMenu, int nId, const QString& strText, const QList<QKeySequence>& shortcuts = {});

    CGlyraView* m_pTextView;
};
