// SPDX-License-Identifier: GPL-3.0-or-later
// The digit keys by key: Shift held, an AZERTY digit row, the keypad, on each window system.
#include "imageview/digitkey.h"

#include <gtest/gtest.h>

namespace {

// Runs DigitOfKey over a table of key presses, each given as Qt key, modifiers, scan code, virtual
// key and platform name, and compares the digit it returns. The rows cover layouts where the digit
// row yields other characters, and near misses that must give -1.
TEST(DigitKey, DigitsAreTakenByTheirKeyOnEveryWindowSystem)
{
    const struct
    {
        const char* pszName;
        int nKey;
        Qt::KeyboardModifiers modifiers;
        // In the xcb and wayland rows, scan codes 10 to 18 stand for 1 to 9 and 19 for 0, so 16
        // gives 7 and 20 is already no digit.
        std::uint32_t nScanCode;
        // The cocoa rows share scan code 0 and differ here: 0x17 is 5, 0x1D is 0.
        std::uint32_t nVirtualKey;
        const char* pszPlatform;
        int nDigit;
    } cases[] = {
        {"7 of the main keyboard", Qt::Key_7, Qt::NoModifier, 16, 0x37, "xcb", 7},
        {"keypad 4", Qt::Key_4, Qt::KeypadModifier, 83, 0xFFB4, "xcb", 4},
        {"Shift + 3 (US)", Qt::Key_NumberSign, Qt::ShiftModifier, 12, 0x23, "xcb", 3},
        {"Shift + 0 (US)", Qt::Key_ParenRight, Qt::ShiftModifier, 19, 0x29, "xcb", 0},
        {"AZERTY 1 unshifted", Qt::Key_Ampersand, Qt::NoModifier, 10, 0x26, "xcb", 1},
        {"AZERTY 9 unshifted", Qt::Key_Ccedilla, Qt::NoModifier, 18, 0xE7, "wayland", 9},
        {"AZERTY 3 on Windows", Qt::Key_QuoteDbl, Qt::NoModifier, 4, 0x33, "windows", 3},
        {"Shift + 5 on macOS", Qt::Key_Percent, Qt::ShiftModifier, 0, 0x17, "cocoa", 5},
        {"Shift + 0 on macOS", Qt::Key_ParenRight, Qt::ShiftModifier, 0, 0x1D, "cocoa", 0},
        {"a letter", Qt::Key_Q, Qt::NoModifier, 24, 0x71, "xcb", -1},
        {"the key after 0 (minus)", Qt::Key_Minus, Qt::NoModifier, 20, 0x2D, "xcb", -1},
        {"the keypad's Home without Num Lock", Qt::Key_Home, Qt::KeypadModifier, 79, 0xFF95, "xcb", -1},
        {"a Windows virtual key read as an X key code", Qt::Key_Exclam, Qt::ShiftModifier, 2, 0x31, "xcb", -1},
        {"an unknown window system", Qt::Key_NumberSign, Qt::ShiftModifier, 12, 0x33, "offscreen", -1},
    };
    // EXPECT_EQ lets the loop go on after a mismatch; the streamed name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(DigitOfKey(c.nKey, c.modifiers, c.nScanCode, c.nVirtualKey, QString::fromLatin1(c.pszPlatform)),
                  c.nDigit)
            << c.pszName;
}

} // namespace
