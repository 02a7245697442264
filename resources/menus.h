// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu 128, accelerator table 128 and the buttons of toolbar 128.

#include "framework/menubuilder.h"

#include <span>

std::span<const CMenuDef> MainMenu();
std::span<const CAccelDef> MainAccelerators();
// Command ids of toolbar 128 in button order; 0 is a separator.
std::span<const int> MainToolBarButtons();
