// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed files of the BMP fuzzer: small valid files of every depth and layout the
// reader knows, built byte by byte.

#include "tests/image/bmpbuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Builds bitmaps in memory with chained builder calls and writes each as one file into the
// directory named by the only argument, creating that directory first. The cases vary depth, row
// order, header size, colour count and compression, so that a fuzzer starts from input that
// already gets past the header checks.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto write = [&dir](const char* pszName, const CBmpBuilder& builder) {
        // The named vector keeps the bytes alive while the temporary stream writes from its data
        // pointer.
        const std::vector<std::uint8_t> bytes = builder.File();
        std::ofstream(dir / pszName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("1bit.bmp", CBmpBuilder(9, 3, 1).Colors({0, 0xFFFFFF}).Pixel(1, 1, 1));
    write("4bit.bmp", CBmpBuilder(5, 2, 4).Colors(GreyRamp(16)).Pixel(3, 1, 9));
    write("8bit.bmp", CBmpBuilder(6, 4, 8).Colors(GreyRamp()).Pixel(2, 2, 100));
    write("8bit-clrused.bmp", CBmpBuilder(3, 3, 8).ClrUsed(20).Colors(GreyRamp(20)).Pixel(0, 0, 19));
    // A negative height marks rows stored from the top down.
    write("8bit-topdown.bmp", CBmpBuilder(3, -3, 8).Colors(GreyRamp()).Pixel(1, 0, 7));
    write("8bit-v5.bmp", CBmpBuilder(2, 2, 8).InfoSize(124).Colors(GreyRamp()));
    write("24bit.bmp", CBmpBuilder(5, 3, 24).Pixel(4, 2, 0x123456));
    write("32bit.bmp", CBmpBuilder(2, 2, 32).Pixel(1, 0, 0x654321));
    // With compression 3 the three entries are channel masks, here 5, 6 and 5 bits wide, not
    // colours.
    write("16bit-bitfields.bmp", CBmpBuilder(3, 2, 16).Compression(3).Colors({0xF800, 0x07E0, 0x001F}));
    // The 16 bytes hold a run of two 9s, the padded literal 1 2 3, an end of line, a move by (1,
    // 1) and a single 6.
    write("8bit-rle.bmp", CBmpBuilder(5, 3, 8)
                              .Colors(GreyRamp())
                              .Compression(1)
                              .SizeImage(16)
                              .PixelBlock({2, 9, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 1, 6}));
    write("4bit-rle.bmp", CBmpBuilder(6, 1, 4)
                              .Colors(GreyRamp(16))
                              .Compression(2)
                              .SizeImage(8)
                              .PixelBlock({3, 0x12, 0, 3, 0x34, 0x50, 0, 1}));
    return 0;
}
