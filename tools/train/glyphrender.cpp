// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/glyphrender.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "tools/train/portablemath.h"

#include <cmath>

// Turns one character code at a time into a float coverage image by loading, slanting, thickening
// and rasterizing its outline with FreeType. The library and the open face live here: Open fills
// them in, and the other members read them through m_pImpl. Until Open has succeeded there is no
// face, and HasChar, GetFaceName and Render answer with false or an empty string. Render leaves
// its pixel size set on the face but takes its transform off again, so calls do not inherit a
// rotation or shift from one another.
struct CGlyphRenderer::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

CGlyphRenderer::CGlyphRenderer() : m_pImpl(new Impl) {}

// The face goes first: FT_Done_FreeType also destroys the faces of its library, so the other order
// would release the face twice.
CGlyphRenderer::~CGlyphRenderer()
{
    if (m_pImpl->face)
        FT_Done_Face(m_pImpl->face);
    if (m_pImpl->library)
        FT_Done_FreeType(m_pImpl->library);
    delete m_pImpl;
}

// The library is started on the first call and kept for later ones, so one renderer can open
// several fonts in turn. The previous face is released before the new one is tried; after a
// failure no face is open, even if one was before.
FontError CGlyphRenderer::Open(const std::string& strPath, int nFaceIndex)
{
    if (!m_pImpl->library && FT_Init_FreeType(&m_pImpl->library) != 0)
    {
        m_pImpl->library = nullptr;
        return FontError::LibraryFailed;
    }
    if (m_pImpl->face)
    {
        FT_Done_Face(m_pImpl->face);
        m_pImpl->face = nullptr;
    }
    if (FT_New_Face(m_pImpl->library, strPath.c_str(), nFaceIndex, &m_pImpl->face) != 0)
    {
        m_pImpl->face = nullptr;
        return FontError::OpenFailed;
    }
    if (!FT_IS_SCALABLE(m_pImpl->face))
    {
        FT_Done_Face(m_pImpl->face);
        m_pImpl->face = nullptr;
        return FontError::NotScalable;
    }
    // HasChar and Render look their codes up in the charmap chosen here, so wCode is taken as a
    // Unicode value.
    FT_Select_Charmap(m_pImpl->face, FT_ENCODING_UNICODE);
    return FontError::None;
}

// Starts and ends a library of its own for the query, so it needs no renderer and no open font.
std::string FreeTypeVersion()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::string();
    FT_Int nMajor = 0;
    FT_Int nMinor = 0;
    FT_Int nPatch = 0;
    FT_Library_Version(library, &nMajor, &nMinor, &nPatch);
    FT_Done_FreeType(library);
    return std::to_string(nMajor) + "." + std::to_string(nMinor) + "." + std::to_string(nPatch);
}

bool CGlyphRenderer::HasChar(std::uint16_t wCode) const
{
    return m_pImpl->face && FT_Get_Char_Index(m_pImpl->face, wCode) != 0;
}

// The style is appended unless it is "Regular": family "Foo" with style "Bold" gives "Foo Bold",
// with "Regular" just "Foo". FreeType may leave either name null, hence the checks.
std::string CGlyphRenderer::GetFaceName() const
{
    if (!m_pImpl->face)
        return std::string();
    std::string str = m_pImpl->face->family_name ? m_pImpl->face->family_name : "";
    if (m_pImpl->face->style_name && std::string(m_pImpl->face->style_name) != "Regular")
        str += std::string(" ") + m_pImpl->face->style_name;
    return str;
}

bool CGlyphRenderer::Render(std::uint16_t wCode, const RenderParams& params, int nMargin, GreyImage& imageOut,
                            int& nLeft, int& nTop)
{
    FT_Face face = m_pImpl->face;
    if (!face || params.nPixelSize <= 0)
        return false;
    FT_UInt nGlyph = FT_Get_Char_Index(face, wCode);
    if (nGlyph == 0)
        return false;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(params.nPixelSize)) != 0)
        return false;

    // Rotation and sub-pixel shift go in the load transform (16.16 matrix, 26.6 delta).
    double dRad = params.dRotationDeg * 3.14159265358979323846 / 180.0;
    // One degree gives xx = 65526 and yx = 1144. FreeType's y axis points up, so this matrix turns
    // counter-clockwise for positive angles.
    FT_Matrix matrix;
    matrix.xx = static_cast<FT_Fixed>(std::lround(portable::Cos(dRad) * 65536.0));
    matrix.xy = static_cast<FT_Fixed>(std::lround(-portable::Sin(dRad) * 65536.0));
    matrix.yx = static_cast<FT_Fixed>(std::lround(portable::Sin(dRad) * 65536.0));
    matrix.yy = matrix.xx;
    FT_Vector delta;
    delta.x = static_cast<FT_Pos>(std::lround(params.dShiftX * 64.0));
    // The sign flips because dShiftY counts downwards and FreeType upwards: a shift of 0.5 becomes
    // -32.
    delta.y = static_cast<FT_Pos>(std::lround(-params.dShiftY * 64.0));
    FT_Set_Transform(face, &matrix, &delta);

    // Unhinted outlines: hinting would snap the strokes that scanning smears.
    FT_Error err = FT_Load_Glyph(face, nGlyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    // The transform has been applied by the load, so it is removed before the error check and no
    // return path leaves it on the face.
    FT_Set_Transform(face, nullptr, nullptr);
    if (err != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    if (params.dEmbolden != 0.0)
    {
        // In 26.6 units, 0.5 pixel is 32; the outline then moves back by 16 on each axis.
        FT_Pos nStrength = static_cast<FT_Pos>(std::lround(params.dEmbolden * 64.0));
        FT_Outline_EmboldenXY(&face->glyph->outline, nStrength, nStrength);
        // Keep the glyph centred on its original strokes.
        FT_Outline_Translate(&face->glyph->outline, -nStrength / 2, -nStrength / 2);
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;

    const FT_Bitmap& bm = face->glyph->bitmap;
    int w = static_cast<int>(bm.width);
    int h = static_cast<int>(bm.rows);
    imageOut.Resize(w + 2 * nMargin, h + 2 * nMargin);
    nLeft = face->glyph->bitmap_left - nMargin;
    // bitmap_top counts upwards from the baseline to the top row: 26 with a margin of 2 gives -28.
    nTop = -face->glyph->bitmap_top - nMargin;
    for (int y = 0; y < h; ++y)
    {
        // Rows are stepped by pitch, which can differ from the width in bytes.
        const unsigned char* pRow = bm.buffer + static_cast<long>(y) * bm.pitch;
        for (int x = 0; x < w; ++x)
            imageOut.At(x + nMargin, y + nMargin) = static_cast<float>(pRow[x]) * (1.0f / 255.0f);
    }
    return true;
}
