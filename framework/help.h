// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in help: one window browsing the HTML pages shipped as Qt resources under
// ":/help/" ("index.html" is the contents; ":/help/contexts.txt" maps help contexts to
// pages, one "0x50001 page.html" a line), and the context-help mode of Shift+F1.

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class CFrameWnd;

// Shows the contents page (Help Topics).
void ShowHelpIndex();
// Shows the index of subjects from A to Z, "helpindex.html" (Help Index).
void ShowHelpSubjectIndex();
// Shows the page of help context nContext; a context without a page shows the contents.
void ShowHelpContext(unsigned nContext);
// F1: the page of the active view's help context, else the contents.
void ShowHelpForActiveView(CFrameWnd* pFrame);
// Shift+F1: the pointer becomes the what's-this cursor until the next click or key. A click
// on a view of pFrame opens the page of its help context (CView::OnHelpHitTest at that
// point), a click on another widget of pFrame the page of the help context its nearest
// ancestor carries in the property kHelpContextProperty; a click elsewhere, Escape or any
// other key only leaves the mode. The click and the key go no further.
void EnterContextHelpMode(CFrameWnd* pFrame);
inline constexpr const char* kHelpContextProperty = "helpContext";
bool IsInContextHelpMode();

// The page of a help context ("qrc:/help/....html"), or an empty URL when it has none.
QUrl HelpContextPage(unsigned nContext);

// The help window: a browser over the pages with Contents, Back, Forward and Close. Its title
// is the page's, translated in the context "HelpPages".
class CHelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* pParent = nullptr);

    void ShowPage(const QUrl& page);
    QUrl GetPage() const;
    QTextBrowser* GetBrowser() const { return m_pBrowser; }

private:
    QTextBrowser* m_pBrowser;
};

// The help window while it is open, else null.
CHelpWindow* GetHelpWindow();
