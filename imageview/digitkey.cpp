// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageview/digitkey.h"

#include <array>

namespace {

// Key codes of the digit row 0 … 9 on macOS (kVK_ANSI_0 … kVK_ANSI_9).
constexpr std::array<std::uint32_t, 10> kMacDigits = {0x1D, 0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19};

} // namespace

int DigitOfKey(int nKey, Qt::KeyboardModifiers modifiers, std::uint32_t nNativeScanCode,
               std::uint32_t nNativeVirtualKey, const QString& strPlatform)
{
    if (nKey >= Qt::Key_0 && nKey <= Qt::Key_9)
        return nKey - Qt::Key_0;
    // The keypad without Num Lock gives its other keys (Home, the arrows), which are no digits.
    if ((modifiers & Qt::KeypadModifier) != 0)
        return -1;
    if (strPlatform == QLatin1String("xcb") || strPlatform == QLatin1String("wayland"))
    {
        // X key codes (evdev's plus 8): 1 … 9 are 10 … 18, 0 is 19.
        if (nNativeScanCode >= 10 && nNativeScanCode <= 18)
            return static_cast<int>(nNativeScanCode) - 9;
        if (nNativeScanCode == 19)
            return 0;
    }
    else if (strPlatform == QLatin1String("windows"))
    {
        // VK_0 … VK_9, whatever the layout and the shift state.
        if (nNativeVirtualKey >= 0x30 && nNativeVirtualKey <= 0x39)
            return static_cast<int>(nNativeVirtualKey) - 0x30;
    }
    else if (strPlatform == QLatin1String("cocoa"))
    {
        for (std::size_t i = 0; i < kMacDigits.size(); ++i)
            if (nNativeVirtualKey == kMacDigits[i])
                return static_cast<int>(i);
    }
    return -1;
}
