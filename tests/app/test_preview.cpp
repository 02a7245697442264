// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview keeps the one- or two-page choice made in it: it opens with the choice
// of last time, and the framework writes it as "Settings"/"PreviewPages" at the end.
#include "document/glyradoc.h"
#include "document/glyraview.h"
#include "framework/docmanager.h"
#include "framework/profile.h"
#include "framework/stdids.h"
#include "framework/winapp.h"
#include "tests/app/modalhelper.h"
#include "tests/framework/testsupport.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

class PreviewTest : public testing::Test
{
protected:
    PreviewTest()
    {
        m_app.GetPrinter().setOutputFileName(m_profile.Dir().filePath("out.pdf"));
        m_view.SetDocument(m_manager.GetDocument());
        m_manager.OnFileNew();
        m_view.InsertChar(0x4E2D);
    }
    ~PreviewTest() override { m_view.SetDocument(nullptr); }

    // Opens the preview; records its view mode when shown, then triggers the toolbar action
    // named pszAction (none when null) and closes it.
    QPrintPreviewWidget::ViewMode Preview(const char* pszAction)
    {
        QPrintPreviewWidget::ViewMode nShown = QPrintPreviewWidget::AllPagesView;
        OnNextModal<QPrintPreviewDialog>([&nShown, pszAction](QPrintPreviewDialog* pDialog) {
            if (auto* pWidget = pDialog->findChild<QPrintPreviewWidget*>())
                nShown = pWidget->viewMode();
            if (pszAction != nullptr)
            {
                bool bFound = false;
                for (QAction* pAction : pDialog->findChildren<QAction*>())
                {
                    if (pAction->text() == QLatin1String(pszAction))
                    {
                        pAction->trigger();
                        bFound = true;
                    }
                }
                EXPECT_TRUE(bFound) << pszAction;
            }
            pDialog->reject();
        });
        EXPECT_TRUE(m_view.OnCmdMsg(ID_FILE_PRINT_PREVIEW));
        return nShown;
    }

    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CWinApp m_app;
    CDocManager m_manager{std::make_unique<CGlyraDoc>(), "RichText Files (*.rtf)|*.rtf||", ".rtf"};
    CGlyraView m_view;
};

TEST_F(PreviewTest, TheChoiceIsKeptAndWrittenAtTheEnd)
{
    m_app.LoadStdProfileSettings(4);
    ASSERT_EQ(m_app.GetPreviewPages(), 0);
    EXPECT_EQ(Preview("Show facing pages"), QPrintPreviewWidget::SinglePageView);
    EXPECT_EQ(m_app.GetPreviewPages(), 2);
    // The next preview opens with two pages; going back to one is kept too.
    EXPECT_EQ(Preview(nullptr), QPrintPreviewWidget::FacingPagesView);
    EXPECT_EQ(m_app.GetPreviewPages(), 2);
    m_app.ExitInstance();
    EXPECT_EQ(GetProfileInt("Settings", "PreviewPages", 0), 2);

    EXPECT_EQ(Preview("Show single page"), QPrintPreviewWidget::FacingPagesView);
    EXPECT_EQ(m_app.GetPreviewPages(), 1);
    // The overview of all pages has no page count: the choice before it stays.
    Preview("Show overview of all pages");
    EXPECT_EQ(m_app.GetPreviewPages(), 1);
    m_app.ExitInstance();
    EXPECT_EQ(GetProfileInt("Settings", "PreviewPages", 0), 1);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PreviewTest, NothingIsWrittenWhileNoPreviewWasShown)
{
    m_app.LoadStdProfileSettings(4);
    m_app.ExitInstance();
    EXPECT_FALSE(m_profile.Contents().contains("PreviewPages")) << m_profile.Contents().toStdString();
}

} // namespace
