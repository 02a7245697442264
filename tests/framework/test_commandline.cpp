// SPDX-License-Identifier: GPL-3.0-or-later
// The command line before QApplication sees it: Qt's own options set aside, the program's own
// and the document names kept, so that a bad command line is told without a display.
#include "framework/winapp.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, QtsOwnOptionsAreSetAsideAndTheRestKept)
{
    const struct
    {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{"glyra"}, {"glyra"}},
        {{"glyra", "-platform", "offscreen", "a.rtf"}, {"glyra", "a.rtf"}},
        {{"glyra", "--platform", "xcb", "--bogus"}, {"glyra", "--bogus"}},
        {{"glyra", "-style=fusion", "-reverse", "--version"}, {"glyra", "--version"}},
        {{"glyra", "-style", "fusion", "-stylesheet", "s.qss", "-widgetcount", "b.rtf"}, {"glyra", "b.rtf"}},
        {{"glyra", "-display", ":1", "-geometry", "100x100", "-qwindowtitle", "T"}, {"glyra"}},
        {{"glyra", "--print", "a.rtf", "-platformtheme", "gtk3"}, {"glyra", "--print", "a.rtf"}},
        // Unknown options stay for the program to refuse; an '=' makes a lone option unknown.
        {{"glyra", "-bogus", "-reverse=1", "-stylesheetx"}, {"glyra", "-bogus", "-reverse=1", "-stylesheetx"}},
        // After "--" every argument is a document, whatever it looks like.
        {{"glyra", "--", "-style", "-"}, {"glyra", "--", "-style", "-"}},
        {{"glyra", "-", "-platform"}, {"glyra", "-"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutQtOptions(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
}

TEST(CommandLine, ABadOptionIsToldEvenAmongQtsOwn)
{
    const CCommandLineInfo info =
        ParseCommandLine(WithoutQtOptions({"glyra", "-platform", "offscreen", "--bogus"}), "Glyra");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::BadUsage);
    EXPECT_TRUE(info.m_strMessage.contains("Unknown option 'bogus'.")) << info.m_strMessage.toStdString();
    EXPECT_EQ(ParseCommandLine(WithoutQtOptions({"glyra", "-style", "fusion", "-v"}), "Glyra").m_nShellCommand,
              CCommandLineInfo::ShowInfo);
}

} // namespace
