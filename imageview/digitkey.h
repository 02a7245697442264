// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The digit keys of the image pane by key, not by character: Shift + 3, or a digit of a layout
// whose digit row gives other characters unshifted (AZERTY), is still the key 3. The window
// systems tell the key itself in their own codes; the one place that knows them is here.

#include <QString>
#include <Qt>

#include <cstdint>

// The digit 0 … 9 of a key press, or -1 when it is no digit key: the keypad's digits and those
// of the main keyboard by their character, else the main keyboard's digit row by the platform's
// key code ("xcb" and "wayland": X key codes, "windows": virtual keys, "cocoa": virtual key
// codes of the ANSI layout).
int DigitOfKey(int nKey, Qt::KeyboardModifiers modifiers, std::uint32_t nNativeScanCode,
               std::uint32_t nNativeVirtualKey, const QString& strPlatform);
