// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BMP files of the trainer's tools, encoded by the image core's writer.

#include "image/bmpwrite.h"

#include <string>

// Writes the BMP to a temporary name and renames it over strPath; false when it fails.
bool WriteBmpFile(const std::string& strPath, const PageBitmap& bitmap);
