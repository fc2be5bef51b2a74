// One glyph of a TrueType face rendered by FreeType into an 8-bit coverage
// grid, with its placement on a line whose ascender is given; shared by the
// tools that draw text into images.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace quilltools
{
struct Glyph
{
    bool mPresent = false;
    int mLeft = 0; // from the pen position
    int mTop = 0;  // from the top of the line
    int mAdvance = 0;
    int mWidth = 0;
    int mRows = 0;
    std::vector<unsigned char> mCoverage; // mRows rows of mWidth
    unsigned char At(int x, int y) const { return mCoverage[static_cast<size_t>(y) * mWidth + x]; }
};

// Renders one character; a glyph the face lacks comes back not present.
inline Glyph RenderGlyph(FT_Face face, int code, int ascender)
{
    Glyph g;
    if(FT_Get_Char_Index(face, code) == 0) return g;
    if(FT_Load_Char(face, code, FT_LOAD_RENDER)) return g;
    FT_GlyphSlot slot = face->glyph;
    g.mPresent = true;
    g.mLeft = slot->bitmap_left;
    g.mTop = ascender - slot->bitmap_top;
    g.mAdvance = static_cast<int>(slot->advance.x >> 6);
    g.mWidth = static_cast<int>(slot->bitmap.width);
    g.mRows = static_cast<int>(slot->bitmap.rows);
    g.mCoverage.resize(static_cast<size_t>(g.mWidth) * g.mRows);
    for(int y = 0; y < g.mRows; y++)
        for(int x = 0; x < g.mWidth; x++)
            g.mCoverage[static_cast<size_t>(y) * g.mWidth + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    return g;
}
}
