// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry for tests that need a QApplication (widgets, printing, the clipboard).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Listing the tests at build time happens without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
