// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

// Creates or truncates "temp.raw" in the current directory and writes the bytes to it,
// without touching the heap. Returns false when the file could not be written whole.
bool WriteTempRawFile(const std::uint8_t* pBytes, std::size_t nBytes);
