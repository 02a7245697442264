// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renders single characters of an outline font with FreeType into grey coverage images,
// with the geometric changes that printing and scanning bring (rotation, sub-pixel shift,
// heavier or lighter strokes). One renderer per font and per thread: FreeType objects
// are not shared between threads.

#include <cstdint>
#include <string>
#include <vector>

// A grey image: coverage 0 (paper) to 1 (ink), row-major, top row first.
struct GreyImage
{
    int nWidth = 0;
    int nHeight = 0;
    std::vector<float> vecPixels;

    float At(int x, int y) const { return vecPixels[static_cast<size_t>(y) * nWidth + x]; }
    float& At(int x, int y) { return vecPixels[static_cast<size_t>(y) * nWidth + x]; }
    void Resize(int w, int h)
    {
        nWidth = w;
        nHeight = h;
        vecPixels.assign(static_cast<size_t>(w) * h, 0.0f);
    }
};

// Geometry of one rendering.
struct RenderParams
{
    int nPixelSize = 32;     // em size in pixels
    double dRotationDeg = 0; // counter-clockwise
    double dShiftX = 0;      // sub-pixel offset of the origin, pixels
    double dShiftY = 0;
    double dEmbolden = 0; // stroke width change in pixels (negative thins)
};

enum class FontError
{
    None,
    LibraryFailed, // FreeType could not start
    OpenFailed,    // missing file, not a font, or no such face in a collection
    NotScalable,   // a bitmap-only face
};

class CGlyphRenderer
{
public:
    CGlyphRenderer();
    ~CGlyphRenderer();
    CGlyphRenderer(const CGlyphRenderer&) = delete;
    CGlyphRenderer& operator=(const CGlyphRenderer&) = delete;

    // Opens face nFaceIndex of the font file.
    FontError Open(const std::string& strPath, int nFaceIndex);

    // True when the font maps the code to a glyph of its own (not the missing-glyph box).
    bool HasChar(std::uint16_t wCode) const;

    // The family and style name of the open face.
    std::string GetFaceName() const;

    // Renders the character. imageOut gets the coverage with nMargin blank pixels around
    // the glyph's bitmap; nLeft/nTop give the position of imageOut's top-left pixel relative
    // to the pen origin on the baseline (x right, y down). Returns false when the font has
    // no glyph or FreeType fails; a glyph without ink (a space) gives an empty image.
    bool Render(std::uint16_t wCode, const RenderParams& params, int nMargin, GreyImage& imageOut, int& nLeft,
                int& nTop);

private:
    struct Impl;
    Impl* m_pImpl;
};

// The version of the FreeType library the glyphs are drawn with ("2.12.1"); empty when it
// does not start.
std::string FreeTypeVersion();
