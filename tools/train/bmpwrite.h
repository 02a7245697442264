#pragma once
// BMP files of the trainer's tools, encoded by the image core's writer.

#include <string>

#include "image/bmpwrite.h"

// Writes the BMP to a temporary name and renames it over strPath; false when it fails.
bool WriteBmpFile(const std::string& strPath, const PageBitmap& bitmap);
