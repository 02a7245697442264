// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one writer of sound BMP files: 1-bit (black and white), 8-bit (grey ramp) and 24-bit
// images, bottom-up, uncompressed, as the test pages, the trainer's scans and the sample pages
// are written. Standard library only.

#include <cstdint>
#include <vector>

// An image to be written: one byte per pixel for 1 and 8 bits (for 1 bit: 0 black, 1 white),
// three bytes per pixel (red, green, blue) for 24 bits; rows top first.
struct PageBitmap
{
    int nWidth = 0;
    int nHeight = 0;
    int nBits = 8;
    std::vector<std::uint8_t> vecPixels;
};

// The BMP file's bytes: file header, BITMAPINFOHEADER, colour table, padded rows.
std::vector<std::uint8_t> EncodeBmp(const PageBitmap& bitmap);
