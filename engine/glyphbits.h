#pragma once
// The 64 x 64 glyph as 64 words of 64 bits, for the feature families that count runs:
// bit x of word y is pixel (y, x), so a row's runs are found with shifts and bit counts.
#include <bit>
#include <cstdint>

namespace glyph
{

using BitRows = std::uint64_t[64];

// Bit x of rows[y] is set when pixel (y, x) is ink.
void LoadBitRows(const std::uint8_t* pGlyph, BitRows& rows);

// out[j] bit i = in[i] bit j. in and out may be the same array.
void Transpose(const BitRows& in, BitRows& out);

// Bit i goes to bit 63 - i.
std::uint64_t ReverseBits(std::uint64_t w);

// Run starts seen from the low bit (an ink bit whose lower neighbour is background or
// missing) and from the high bit.
inline std::uint64_t StartsFromLow(std::uint64_t w)
{
    return w & ~(w << 1);
}
inline std::uint64_t StartsFromHigh(std::uint64_t w)
{
    return w & ~(w >> 1);
}

inline int Count(std::uint64_t w)
{
    return std::popcount(w);
}

} // namespace glyph
