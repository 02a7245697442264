// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/help.h"

#include "framework/document.h"
#include "framework/frame.h"

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Shows help pages in one shared window and finds the page for a context number. Numbers come from
// a view's hit test or from a property on a widget, and are looked up in a text map among the
// resources; what has no page there ends at the contents page. Context help mode is a temporary
// event filter on the application that moves from Active through AwaitRelease to Done on a click,
// or straight to Done on a key, and then deletes itself. The window and the mode are held in
// QPointers, which turn null once the object is gone.
const char* const kHelpContents = "qrc:/help/index.html";
const char* const kHelpContextMap = ":/help/contexts.txt";

QPointer<CHelpWindow> s_pHelpWindow;

void ShowHelpPage(const QUrl& page)
{
    if (s_pHelpWindow.isNull())
    {
        s_pHelpWindow = new CHelpWindow;
        // Closing deletes the window and so empties s_pHelpWindow; the next request builds a fresh
        // one.
        s_pHelpWindow->setAttribute(Qt::WA_DeleteOnClose);
        // The program ends when its main window closes, help or no help.
        s_pHelpWindow->setAttribute(Qt::WA_QuitOnClose, false);
        // Gone before the application object, whether or not the user closed it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, s_pHelpWindow.data(), &QObject::deleteLater);
    }
    s_pHelpWindow->ShowPage(page);
    s_pHelpWindow->show();
    s_pHelpWindow->raise();
    s_pHelpWindow->activateWindow();
}

// Watches the whole application while context help is asked for: the next click or key
// decides, and neither reaches its window.
class CContextHelpMode : public QObject
{
public:
    // Owned by the application object, so a mode still waiting at the end of the program is
    // destroyed with it.
    explicit CContextHelpMode(CFrameWnd* pFrame) : QObject(qApp), m_pFrame(pFrame)
    {
        // Override cursors form a stack, so this needs exactly one matching restore, which Leave()
        // sees to.
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        qApp->installEventFilter(this);
    }
    ~CContextHelpMode() override
    {
        // Gone with the application object, the cursor needs no restoring.
        if (QCoreApplication::instance() != nullptr)
            Leave();
    }

    bool IsActive() const { return m_nState == State::Active; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // deleteLater() takes effect later; until then a finished mode must let events through.
        if (m_nState == State::Done)
            return false;
        switch (pEvent->type())
        {
        case QEvent::MouseButtonPress:
        // The second press of a quick double click arrives as this type and has to be swallowed as
        // well.
        case QEvent::MouseButtonDblClick:
            // The window hands the click on to the widget under the pointer: decide there.
            if (!pWatched->isWidgetType())
                return false;
            if (m_nState == State::Active)
            {
                // Changed before OnClick(), which may open a window: IsActive() is already false
                // by then, and further presses are swallowed without opening help again.
                m_nState = State::AwaitRelease;
                // The position is relative to pWatched, as OnClick() expects.
                OnClick(static_cast<QWidget*>(pWatched), static_cast<QMouseEvent*>(pEvent)->position().toPoint());
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (!pWatched->isWidgetType())
                return false;
            // The release of the deciding click is the last event kept from the panes.
            if (m_nState == State::AwaitRelease)
                Finish();
            // A release that arrives while the mode is still Active is swallowed too, but does not
            // end it.
            return true;
        case QEvent::ShortcutOverride:
            // Keeps the key from running a command: it comes back as a key press.
            if (m_nState != State::Active || IsModifierKey(static_cast<QKeyEvent*>(pEvent)->key()))
                return false;
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // next case uses to end the mode.
            pEvent->accept();
            return true;
        case QEvent::KeyPress:
            // A modifier pressed alone passes through and leaves the mode on. Other keys end it
            // without showing help.
            if (m_nState != State::Active || IsModifierKey(static_cast<QKeyEvent*>(pEvent)->key()))
                return false;
            Finish();
            return true;
        // The user has gone to another program, so the mode ends; the event itself is still
        // delivered.
        case QEvent::ApplicationDeactivate: Finish(); return false;
        default: return false;
        }
    }

private:
    static bool IsModifierKey(int nKey)
    {
        return nKey == Qt::Key_Shift || nKey == Qt::Key_Control || nKey == Qt::Key_Alt || nKey == Qt::Key_Meta ||
               nKey == Qt::Key_AltGr;
    }

    void OnClick(QWidget* pWidget, const QPoint& point)
    {
        unsigned nContext = 0;
        // A click outside the frame's own window, or after the frame is gone, keeps context 0: the
        // mode ends and no help opens.
        if (!m_pFrame.isNull() && pWidget->window() == m_pFrame.data())
        {
            // Climbs from the clicked widget to the window; the nearest ancestor that is a view or
            // carries the help property decides. At one level the view comes first.
            for (QWidget* pAncestor = pWidget; pAncestor != nullptr; pAncestor = pAncestor->parentWidget())
            {
                // A cross-cast: QWidget and CView are unrelated bases, so only dynamic_cast can
                // find the CView part of a window.
                if (auto* pView = dynamic_cast<CView*>(pAncestor))
                {
                    // Converts the point to the view's coordinates: a click at (10, 10) in a
                    // viewport placed at (2, 2) is tested at (12, 12).
                    nContext = pView->OnHelpHitTest(pWidget->mapTo(pAncestor, point));
                    break;
                }
                const QVariant context = pAncestor->property(kHelpContextProperty);
                if (context.isValid())
                {
                    nContext = context.toUInt();
                    break;
                }
            }
        }
        // Restores the cursor before help opens. The event filter stays on, since the release of
        // this click must still be caught.
        Leave();
        if (nContext != 0)
            ShowHelpContext(nContext);
    }

    void Finish()
    {
        Leave();
        m_nState = State::Done;
        qApp->removeEventFilter(this);
        // Finish() runs inside this object's own eventFilter(), so the object cannot be deleted on
        // the spot.
        deleteLater();
    }

    void Leave()
    {
        // Leave() can run up to three times, from the click, from Finish() and from the
        // destructor; the flag limits it to one restore.
        if (m_bCursorSet)
        {
            m_bCursorSet = false;
            QApplication::restoreOverrideCursor();
        }
    }

    enum class State
    {
        Active,
        AwaitRelease,
        Done
    };

    QPointer<CFrameWnd> m_pFrame;
    State m_nState = State::Active;
    bool m_bCursorSet = true;
};

QPointer<CContextHelpMode> s_pContextHelp;

} // namespace

CHelpWindow::CHelpWindow(QWidget* pParent) : QWidget(pParent, Qt::Window), m_pBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    auto* pContents = new QPushButton(tr("&Contents"), this);
    auto* pBack = new QPushButton(tr("&Back"), this);
    auto* pForward = new QPushButton(tr("&Forward"), this);
    auto* pClose = new QPushButton(tr("C&lose"), this);
    pClose->setObjectName(QStringLiteral("HelpClose"));
    connect(pClose, &QPushButton::clicked, this, &QWidget::close);
    // The keys that close a window of its own: Escape as a dialog, Ctrl+W as a document.
    for (const QKeySequence& sequence : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    {
        // A QShortcut works for the whole window by default, so the keys also act while the
        // browser has the focus.
        auto* pShortcut = new QShortcut(sequence, this);
        connect(pShortcut, &QShortcut::activated, this, &QWidget::close);
    }
    // There is no history yet; the browser's signals below switch both buttons from here on.
    pBack->setEnabled(false);
    pForward->setEnabled(false);
    connect(pContents, &QPushButton::clicked, this, [this] { ShowPage(QUrl(QString::fromLatin1(kHelpContents))); });
    connect(pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(pForward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, pBack, &QPushButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, pForward, &QPushButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] {
        // The pages stay English; their titles are translated in the context "HelpPages".
        const QByteArray title = m_pBrowser->documentTitle().toUtf8();
        setWindowTitle(title.isEmpty() ? tr("Help") : QCoreApplication::translate("HelpPages", title.constData()));
    });

    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pContents);
    pButtons->addWidget(pBack);
    pButtons->addWidget(pForward);
    pButtons->addStretch();
    pButtons->addWidget(pClose);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pBrowser);
    resize(640, 560);
}

void CHelpWindow::ShowPage(const QUrl& page)
{
    m_pBrowser->setSource(page);
}

QUrl CHelpWindow::GetPage() const
{
    return m_pBrowser->source();
}

CHelpWindow* GetHelpWindow()
{
    return s_pHelpWindow.data();
}

QUrl HelpContextPage(unsigned nContext)
{
    QFile map(QString::fromLatin1(kHelpContextMap));
    // An empty URL means that no page was found. Context 0 and a map that cannot be opened end the
    // same way, and ShowHelpContext() turns that into the contents page.
    if (nContext == 0 || !map.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!map.atEnd())
    {
        // simplified() removes the line end and squeezes runs of blanks, so columns may be aligned
        // freely. Lines without exactly two fields are skipped.
        const QList<QByteArray> fields = map.readLine().simplified().split(' ');
        bool bOk = false;
        // Base 0 follows the prefix: "0x10" and "16" both match context 16, while "010" is octal
        // and matches 8. The && order makes sure that bOk is set before it is read. The first
        // match decides.
        if (fields.size() == 2 && fields[0].toUInt(&bOk, 0) == nContext && bOk)
        {
            // The name is taken relative to the contents page: "intro.html" gives
            // "qrc:/help/intro.html". QFile needs the ":/help/intro.html" form, hence the colon in
            // the test below; path() leaves out a "#section" part.
            const QUrl page = QUrl(QString::fromLatin1(kHelpContents)).resolved(QUrl(QString::fromUtf8(fields[1])));
            // A map naming a page that was not shipped falls back to the contents.
            return QFile::exists(QLatin1Char(':') + page.path()) ? page : QUrl();
        }
    }
    return {};
}

void ShowHelpIndex()
{
    ShowHelpPage(QUrl(QString::fromLatin1(kHelpContents)));
}

void ShowHelpSubjectIndex()
{
    ShowHelpPage(QUrl(QString::fromLatin1(kHelpContents)).resolved(QUrl(QStringLiteral("helpindex.html"))));
}

void ShowHelpContext(unsigned nContext)
{
    const QUrl page = HelpContextPage(nContext);
    ShowHelpPage(page.isEmpty() ? QUrl(QString::fromLatin1(kHelpContents)) : page);
}

void ShowHelpForActiveView(CFrameWnd* pFrame)
{
    CView* pView = pFrame != nullptr ? pFrame->GetActiveView() : nullptr;
    QWidget* pWidget = pView != nullptr ? pView->GetWidget() : nullptr;
    // With no pointer position to go by, the view is asked about its centre. Without a view or
    // widget, context 0 leads to the contents page.
    ShowHelpContext(pWidget != nullptr ? pView->OnHelpHitTest(pWidget->rect().center()) : 0);
}

void EnterContextHelpMode(CFrameWnd* pFrame)
{
    // A second mode would set another override cursor and answer the same click twice.
    if (IsInContextHelpMode())
        return;
    s_pContextHelp = new CContextHelpMode(pFrame);
}

bool IsInContextHelpMode()
{
    // False from the deciding click on, even though the mode object may live on until the button
    // is released.
    return !s_pContextHelp.isNull() && s_pContextHelp->IsActive();
}
