/*
 * Packs the 64 x 64 glyph into one 64-bit word per row, and transposes or mirrors such words so
 * that code written for left-to-right rows can also scan columns and the opposite direction.
 */
#include "engine/glyphbits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glyph
{

void LoadBitRows(const std::uint8_t* pGlyph, BitRows& rows)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < 64; ++y) {
        std::uint64_t w = 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pGlyph + 64 * y + 16 * q));
            // The compare marks zero bytes, so the 16-bit mask shows background; inverting it
            // below makes every non-zero byte ink, whatever its value.
            const unsigned blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
            w |= static_cast<std::uint64_t>(~blank & 0xFFFFu) << (16 * q);
        }
        rows[y] = w;
    }
#else
    for (int y = 0; y < 64; ++y) {
        std::uint64_t w = 0;
        for (int x = 0; x < 64; ++x)
            w |= static_cast<std::uint64_t>(pGlyph[64 * y + x] != 0) << x;
        rows[y] = w;
    }
#endif
}

void Transpose(const BitRows& in, BitRows& out)
{
    // The swaps work in place on out, so the copy is needed only when the arrays differ.
    if (&in != &out)
        for (int i = 0; i < 64; ++i)
            out[i] = in[i];
    // Swap the off-diagonal blocks of 32, then 16, ... 1 bits.
    std::uint64_t m = 0x00000000FFFFFFFFull;
    // j is halved before m is updated: from 32 to 16, m becomes 0x0000FFFF0000FFFF, the low half
    // of each 32-bit group.
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        // Visits only the k whose bit j is clear, so each pair (k, k | j) is swapped once; with j
        // = 16, k goes from 15 to 32.
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((out[k] >> j) ^ out[k | j]) & m;
            out[k] ^= t << j;
            out[k | j] ^= t;
        }
    }
}

// Swaps neighbouring bits, then pairs, and so on up to the 32-bit halves, so bit 0 ends at bit 63.
std::uint64_t ReverseBits(std::uint64_t w)
{
    w = ((w >> 1) & 0x5555555555555555ull) | ((w & 0x5555555555555555ull) << 1);
    w = ((w >> 2) & 0x3333333333333333ull) | ((w & 0x3333333333333333ull) << 2);
    w = ((w >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((w & 0x0F0F0F0F0F0F0F0Full) << 4);
    w = ((w >> 8) & 0x00FF00FF00FF00FFull) | ((w & 0x00FF00FF00FF00FFull) << 8);
    w = ((w >> 16) & 0x0000FFFF0000FFFFull) | ((w & 0x0000FFFF0000FFFFull) << 16);
    return (w >> 32) | (w << 32);
}

} // namespace glyph
