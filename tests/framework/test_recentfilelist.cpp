// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-file list: profile layout, order, and the menu it builds.
#include "framework/cmdtarget.h"
#include "framework/profile.h"
#include "framework/recentfilelist.h"
#include "tests/framework/testsupport.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Exercises a list of recent paths, newest first, from its profile section through adding and
// removing to the menu built from it. Names turns every slot into text, so a whole state can be
// compared at once. The tests call ReadList and WriteList themselves, and m_profile is declared
// before m_list so that the temporary folder is in place first and removed last.
class RecentFileListTest : public testing::Test
{
protected:
    CTempProfile m_profile;
    CRecentFileList m_list{0, "Recent Image List", "Image%d", 4, 30};

    QStringList Names() const
    {
        QStringList names;
        // GetSize counts the slots, not the used ones, so unused slots appear as empty strings at
        // the end.
        for (int i = 0; i < m_list.GetSize(); ++i)
            names.append(m_list[i]);
        return names;
    }
};

TEST_F(RecentFileListTest, ReadsAndWritesNumberedFromOne)
{
    // Image3 stands before Image2 on purpose: the number in the key decides the position, not the
    // order of lines.
    m_profile.Write("[Recent Image List]\nImage1=/p/a.bmp\nImage3=/p/c.bmp\nImage2=/p/b.bmp\n[Settings]\nCharSet=2\n");
    m_list.ReadList();
    EXPECT_EQ(Names(), QStringList({"/p/a.bmp", "/p/b.bmp", "/p/c.bmp", ""}));
    m_list.Remove(0);
    m_list.WriteList();
    // The remaining entries are numbered again from 1 and no old Image3 is left. The rewritten
    // section now follows [Settings].
    EXPECT_EQ(m_profile.Contents(),
              QByteArray("[Settings]\nCharSet=2\n[Recent Image List]\nImage1=/p/b.bmp\nImage2=/p/c.bmp\n"));
}

TEST_F(RecentFileListTest, NoProfileGivesAnEmptyList)
{
    m_list.ReadList();
    EXPECT_TRUE(m_list.IsEmpty());
    m_list.WriteList();
    EXPECT_EQ(GetProfileString("Recent Image List", "Image1", "none"), QString("none"));
}

TEST_F(RecentFileListTest, AddPutsFirstMovesAnEqualPathUpAndDropsTheLast)
{
    const struct
    {
        const char* pszAdd;
        QStringList expected;
    } steps[] = {
        {"/p/a.bmp", {"/p/a.bmp", "", "", ""}},
        {"/p/b.bmp", {"/p/b.bmp", "/p/a.bmp", "", ""}},
        {"/p/c.bmp", {"/p/c.bmp", "/p/b.bmp", "/p/a.bmp", ""}},
        {"/P/A.BMP", {"/P/A.BMP", "/p/c.bmp", "/p/b.bmp", ""}}, // equal without case: moved up
        {"/p/d.bmp", {"/p/d.bmp", "/P/A.BMP", "/p/c.bmp", "/p/b.bmp"}},
        {"/p/e.bmp", {"/p/e.bmp", "/p/d.bmp", "/P/A.BMP", "/p/c.bmp"}}, // full: the last falls off
        {"/p/c.bmp", {"/p/c.bmp", "/p/e.bmp", "/p/d.bmp", "/P/A.BMP"}}, // the last entry moved up
        {"/p/x/../e.bmp", {"/p/e.bmp", "/p/c.bmp", "/p/d.bmp", "/P/A.BMP"}},
    };
    for (const auto& step : steps)
    {
        m_list.Add(step.pszAdd);
        EXPECT_EQ(Names(), step.expected) << step.pszAdd;
    }
}

TEST_F(RecentFileListTest, RemoveMovesTheRestUp)
{
    // Added in reverse, since each Add goes to the front; a.bmp ends up first.
    for (const char* pszPath : {"/p/d.bmp", "/p/c.bmp", "/p/b.bmp", "/p/a.bmp"})
        m_list.Add(pszPath);
    m_list.Remove(1);
    EXPECT_EQ(Names(), QStringList({"/p/a.bmp", "/p/c.bmp", "/p/d.bmp", ""}));
    m_list.Remove(7); // out of range: nothing
    EXPECT_EQ(Names(), QStringList({"/p/a.bmp", "/p/c.bmp", "/p/d.bmp", ""}));
}

TEST(AbbreviatePathTest, ShortensToThirtyCharacters)
{
    const struct
    {
        const char* pszPath;
        const char* pszShown;
    } cases[] = {
        {"/home/ann/scan.bmp", "/home/ann/scan.bmp"},
        {"/home/ann/pages/2024/march/scan.bmp", "/.../pages/2024/march/scan.bmp"},
        {"/home/ann/pages/2024/march/scan01.bmp", "/.../2024/march/scan01.bmp"},
        {"C:\\Documents\\Scans\\Chinese\\page-001.bmp", "C:\\...\\Chinese\\page-001.bmp"},
        {"/a/very-long-folder-name-here/scan-of-page.bmp", "/.../scan-of-page.bmp"},
        {"/a/b/a-file-name-that-is-longer-than-thirty.bmp", "a-file-name-that-is-longer-..."},
    };
    for (const auto& c : cases)
    {
        const QString strShown = AbbreviatePath(c.pszPath, 30);
        EXPECT_EQ(strShown, QString(c.pszShown)) << c.pszPath;
        EXPECT_LE(strShown.size(), 30);
    }
}

TEST_F(RecentFileListTest, MenuShowsNumberedEntriesOrTheGreyedPlaceholder)
{
    QMenu menu;
    QAction* pBefore = menu.addAction("Before");
    std::map<int, QAction*> actions;
    auto lookup = [&](int nId) {
        // A reference into the map, so an action made on the first request is stored and the same
        // one is returned later. The menu owns the actions.
        auto& pAction = actions[nId];
        if (pAction == nullptr)
            pAction = new QAction(&menu);
        return pAction;
    };
    QAction* pFirst = lookup(200);
    pFirst->setText("Recent Image");
    menu.addAction(pFirst);
    QAction* pAfter = menu.addAction("After");

    auto update = [&] {
        // Made anew for each update, so no enabled state or text is carried over from the previous
        // one.
        CCmdUI cmdUI(200, pFirst, &menu, lookup);
        m_list.UpdateMenu(cmdUI);
        cmdUI.Apply();
    };
    update();
    EXPECT_EQ(pFirst->text(), QString("Recent Image"));
    EXPECT_FALSE(pFirst->isEnabled());

    // At idle time, without a menu, only the enabled state follows the list.
    m_list.Add("/tmp/a.bmp");
    CCmdUI idle(200, pFirst);
    m_list.UpdateMenu(idle);
    // Apply is not called here; the request is read from the CCmdUI itself.
    EXPECT_TRUE(idle.IsEnableChanged() && idle.IsEnabled());
    EXPECT_EQ(pFirst->text(), QString("Recent Image"));
    m_list.Remove(0);

    m_list.Add("/home/ann/pages/2024/march/scan01.bmp");
    m_list.Add("/tmp/R&D.bmp");
    update();
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_EQ(menu.actions()[0], pBefore);
    // A single '&' marks the shortcut letter in a Qt menu, so the one in the file name is doubled
    // while the one before the digit is not.
    EXPECT_EQ(menu.actions()[1]->text(), QString("&1 /tmp/R&&D.bmp"));
    EXPECT_EQ(menu.actions()[2]->text(), QString("&2 /.../2024/march/scan01.bmp"));
    EXPECT_EQ(menu.actions()[3], pAfter);
    EXPECT_TRUE(pFirst->isEnabled());

    m_list.Remove(0);
    m_list.Remove(0);
    update();
    // The action of the second entry is taken out of the menu, but the first stays and gets its
    // original text back as the placeholder.
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(pFirst->text(), QString("Recent Image"));
    EXPECT_FALSE(pFirst->isEnabled());
}

} // namespace
