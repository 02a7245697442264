#pragma once
// Pixel access on the 64 x 64 normalized glyph, shared by the feature families.
#include <cstdint>

namespace glyph
{
constexpr int kSide = 64;

inline bool Ink(const std::uint8_t* pGlyph, int y, int x)
{
    return pGlyph[y * kSide + x] != 0;
}

// A quotient of two counts, formed in double and stored as a float.
inline float Share(int nPart, int nWhole)
{
    return static_cast<float>(static_cast<double>(nPart) / static_cast<double>(nWhole));
}
} // namespace glyph
