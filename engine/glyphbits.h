// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 64 x 64 glyph as 64 words of 64 bits, for the feature families that count runs:
// bit x of word y is pixel (y, x), so a row's runs are found with shifts and bit counts.
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The feature families are built for several instruction sets and the best one is picked
// when the program starts: bit counts and byte sweeps gain most from newer ones. Defined
// inline here so that every family's build has its own copy of the helpers below.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define GLYRA_FEATURE_CLONES __attribute__((target_clones("avx2", "sse4.2", "default")))
#else
#define GLYRA_FEATURE_CLONES
#endif

namespace glyph {

constexpr int kSide = 64;

using BitRows = std::uint64_t[64];

// A quotient of two counts, formed in double and stored as a float.
inline float Share(int nPart, int nWhole)
{
    return static_cast<float>(static_cast<double>(nPart) / static_cast<double>(nWhole));
}

// Bit x of rows[y] is set when pixel (y, x) is ink.
inline void LoadBitRows(const std::uint8_t* pGlyph, BitRows& rows)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < 64; ++y)
    {
        std::uint64_t w = 0;
        for (int q = 0; q < 4; ++q)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pGlyph + 64 * y + 16 * q));
            const unsigned blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
            w |= static_cast<std::uint64_t>(~blank & 0xFFFFu) << (16 * q);
        }
        rows[y] = w;
    }
#else
    for (int y = 0; y < 64; ++y)
    {
        std::uint64_t w = 0;
        for (int x = 0; x < 64; ++x)
            w |= static_cast<std::uint64_t>(pGlyph[64 * y + x] != 0) << x;
        rows[y] = w;
    }
#endif
}

// One step of the transposition: swaps the off-diagonal j x j blocks of every 2j x 2j block.
template <int j>
inline void TransposeStep(std::uint64_t* w, std::uint64_t m)
{
    for (int base = 0; base < 64; base += 2 * j)
    {
        for (int k = base; k < base + j; ++k)
        {
            const std::uint64_t t = ((w[k] >> j) ^ w[k + j]) & m;
            w[k] ^= t << j;
            w[k + j] ^= t;
        }
    }
}

// out[j] bit i = in[i] bit j. in and out may be the same array.
inline void Transpose(const BitRows& in, BitRows& out)
{
    if (&in != &out)
        for (int i = 0; i < 64; ++i)
            out[i] = in[i];
    TransposeStep<32>(out, 0x00000000FFFFFFFFull);
    TransposeStep<16>(out, 0x0000FFFF0000FFFFull);
    TransposeStep<8>(out, 0x00FF00FF00FF00FFull);
    TransposeStep<4>(out, 0x0F0F0F0F0F0F0F0Full);
    TransposeStep<2>(out, 0x3333333333333333ull);
    TransposeStep<1>(out, 0x5555555555555555ull);
}

// Bit i goes to bit 63 - i.
inline std::uint64_t ReverseBits(std::uint64_t w)
{
    w = ((w >> 1) & 0x5555555555555555ull) | ((w & 0x5555555555555555ull) << 1);
    w = ((w >> 2) & 0x3333333333333333ull) | ((w & 0x3333333333333333ull) << 2);
    w = ((w >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((w & 0x0F0F0F0F0F0F0F0Full) << 4);
    w = ((w >> 8) & 0x00FF00FF00FF00FFull) | ((w & 0x00FF00FF00FF00FFull) << 8);
    w = ((w >> 16) & 0x0000FFFF0000FFFFull) | ((w & 0x0000FFFF0000FFFFull) << 16);
    return (w >> 32) | (w << 32);
}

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
