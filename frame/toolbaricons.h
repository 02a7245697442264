// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of the main toolbar's buttons: the desktop's icon theme where it has them, else
// small drawings of our own, so that the bar reads the same without any theme.

class QIcon;

// The icon of command nId; a null icon for an id that has no picture.
QIcon ToolBarIcon(int nId);
