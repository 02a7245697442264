// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files compiled into the program: the help pages and the program icon.

class QIcon;

// Makes the files reachable under ":/" (a static library's resources are not registered by
// themselves). Call once before the first use; calling again does no harm.
void InitGlyraResources();

// The program icon in all its sizes.
QIcon GlyraIcon();
