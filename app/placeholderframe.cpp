/*
 * Builds a main window around one text view, with its menus, a style toolbar, the help commands
 * and the status bar. The constructor ties the view to the document first, then AddItem fills the
 * menus with the actions that GetAction gives for command ids. The document is only borrowed, so
 * it must live at least until the destructor has detached the view.
 */
#include "app/placeholderframe.h"

#include "document/glyradoc.h"
#include "document/glyraview.h"
#include "framework/help.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

CPlaceholderFrame::CPlaceholderFrame(CGlyraDoc& document, QWidget* pParent)
    : CFrameWnd(pParent), m_pTextView(new CGlyraView(this))
{
    m_pTextView->SetDocument(&document);
    setCentralWidget(m_pTextView);
    AddView(m_pTextView);
    SetActiveView(m_pTextView);

    QMenu* pFile = menuBar()->addMenu(QStringLiteral("&File"));
    AddItem(pFile, ID_FILE_NEW, QStringLiteral("&New"), {QKeySequence(QStringLiteral("Ctrl+N"))});
    AddItem(pFile, ID_FILE_OPEN, QStringLiteral("&Open..."), {QKeySequence(QStringLiteral("Ctrl+O"))});
    AddItem(pFile, ID_FILE_SAVE, QStringLiteral("&Save"), {QKeySequence(QStringLiteral("Ctrl+S"))});
    AddItem(pFile, ID_FILE_SAVE_AS, QStringLiteral("Save &As..."));
    pFile->addSeparator();
    AddItem(pFile, ID_FILE_PRINT, QStringLiteral("&Print..."), {QKeySequence(QStringLiteral("Ctrl+P"))});
    AddItem(pFile, ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view"));
    AddItem(pFile, ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup..."));
    pFile->addSeparator();
    AddItem(pFile, ID_FILE_MRU_FILE1, QStringLiteral("Recent File"));
    pFile->addSeparator();
    AddItem(pFile, ID_IMAGE_MRU_FIRST, QStringLiteral("Recent Image"));
    pFile->addSeparator();
    AddItem(pFile, ID_APP_EXIT, QStringLiteral("E&xit"));

    QMenu* pEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    AddItem(pEdit, ID_EDIT_UNDO, QStringLiteral("&Undo"));
    pEdit->addSeparator();
    AddItem(pEdit, ID_EDIT_CUT, QStringLiteral("Cu&t"));
    AddItem(pEdit, ID_EDIT_COPY, QStringLiteral("&Copy"));
    AddItem(pEdit, ID_EDIT_PASTE, QStringLiteral("&Paste"));

    QMenu* pFormat = menuBar()->addMenu(QStringLiteral("F&ormat"));
    QToolBar* pStyleBar = addToolBar(QStringLiteral("Styles"));
    const struct
    {
        int nId;
        const char* pszText;
    } formats[] = {{ID_CHAR_BOLD, "&Bold"},       {ID_CHAR_ITALIC, "&Italic"}, {ID_CHAR_UNDERLINE, "&Underline"},
                   {ID_PARA_LEFT, "Align &Left"}, {ID_PARA_CENTER, "&Centre"}, {ID_PARA_RIGHT, "Align &Right"}};
    for (const auto& format : formats)
    {
        // The toolbar takes the same action as the menu, so its enabled and checked state is alike
        // in both.
        QAction* pAction = AddItem(pFormat, format.nId, QString::fromLatin1(format.pszText));
        pStyleBar->addAction(pAction);
        // The table's order is the order on screen, and this separator parts the character styles
        // from the paragraph alignments, so Underline has to stay last of the first group.
        if (format.nId == ID_CHAR_UNDERLINE)
        {
            pFormat->addSeparator();
            pStyleBar->addSeparator();
        }
    }

    // Help: the application has Help Index and About; the frame the others.
    MapCommand(ID_HELP_FINDER, [] { ShowHelpIndex(); });
    MapCommand(ID_HELP, [this] { ShowHelpForActiveView(this); });
    MapCommand(ID_CONTEXT_HELP, [this] { EnterContextHelpMode(this); });
    MapCommand(ID_DEFAULT_HELP, [] { ShowHelpIndex(); });
    QMenu* pHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    AddItem(pHelp, ID_HELP_INDEX, QStringLiteral("Help &Index"));
    AddItem(pHelp, ID_HELP_FINDER, QStringLiteral("&Help Topics"));
    pHelp->addSeparator();
    AddItem(pHelp, ID_APP_ABOUT, QStringLiteral("&About Glyra..."));
    // F1 and Shift+F1 have no menu item.
    for (auto [nId, key] : {std::pair{ID_HELP, QKeySequence(Qt::Key_F1)},
                            std::pair{ID_CONTEXT_HELP, QKeySequence(Qt::SHIFT | Qt::Key_F1)}})
    {
        // A shortcut works only while its action belongs to a widget. Menu items get theirs
        // through the menu, so these two are added to the frame itself.
        QAction* pAction = GetAction(nId);
        pAction->setShortcut(key);
        addAction(pAction);
    }
    // Given no timeout, so the text stays until another message replaces or clears it.
    statusBar()->showMessage(LoadResString(AFX_IDS_IDLEMESSAGE));
    resize(800, 600);
}

// Child widgets are deleted later, by the QWidget destructor, so m_pTextView is still valid here.
CPlaceholderFrame::~CPlaceholderFrame()
{
    // The view goes before the document it shows.
    m_pTextView->SetDocument(nullptr);
}

// Sets the texts on the action itself, so a toolbar button made from it has them too. AttachMenu
// runs again for each item added, so it must bear repeated calls with the same menu.
QAction* CPlaceholderFrame::AddItem(QMenu* pMenu, int nId, const QString& strText, const QList<QKeySequence>& shortcuts)
{
    QAction* pAction = GetAction(nId);
    pAction->setText(strText);
    pAction->setStatusTip(ResStringPart(nId, 0));
    pAction->setToolTip(ResStringPart(nId, 1).isEmpty() ? strText : ResStringPart(nId, 1));
    // Passing on an empty list would clear any shortcuts the action already has.
    if (!shortcuts.isEmpty())
        pAction->setShortcuts(shortcuts);
    pMenu->addAction(pAction);
    AttachMenu(pMenu);
    return pAction;
}
