// fontsheet: renders the characters 0 to 127 of a TrueType font into a PNG
// sheet (16 cells by 8, white glyphs on transparent) and writes the width
// script that places each cell on the sheet for a variable-width bitmap font.
//
//   fontsheet FONT.ttf PIXELS OUT.png OUT.lua
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "FreeTypeGlyph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Works in two passes, because the sheet's size depends on the widest glyph: the first renders
// every glyph and measures, the second copies coverage into the cells and writes one script line
// per glyph. Returns 2 for bad arguments and 1 when a file cannot be opened or written.
int main(int argc, char** argv)
{
    if(argc != 5)
    {
        fprintf(stderr, "usage: fontsheet FONT.ttf PIXELS OUT.png OUT.lua\n");
        return 2;
    }
    const int pixels = atoi(argv[2]);
    if(pixels < 4 || pixels > 128)
    {
        fprintf(stderr, "fontsheet: pixel size must be 4 to 128\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if(FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face))
    {
        fprintf(stderr, "fontsheet: cannot open %s\n", argv[1]);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, pixels);
    // FreeType gives these metrics in 26.6 fixed point, so shifting by 6 leaves whole pixels.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    // The descender is negative below the baseline, so it is negated into a depth: -320 becomes
    // -5, then 5.
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int lineHeight = ascender + descender;

    // Indexed by character code; entries 0 to 31 are not rendered, stay not present and get no
    // script line.
    std::vector<quilltools::Glyph> glyphs(128);
    int cellWidth = 1;
    for(int code = 32; code < 128; code++)
    {
        quilltools::Glyph& g = glyphs[code];
        g = quilltools::RenderGlyph(face, code, ascender);
        if(!g.mPresent) continue;
        // A glyph reaching left of the pen is moved right to start at its cell's edge, or its
        // first columns would land in the gap or the neighbouring cell.
        if(g.mLeft < 0) g.mLeft = 0;
        // Ink can reach past the advance, so the wider of the two counts.
        cellWidth = std::max(cellWidth, std::max(g.mAdvance, g.mLeft + g.mWidth));
    }

    // Cells of one size, two pixels apart.
    const int pitchX = cellWidth + 2;
    const int pitchY = lineHeight + 2;
    const int sheetW = pitchX * 16;
    const int sheetH = pitchY * 8;
    std::vector<unsigned char> sheet(static_cast<size_t>(sheetW) * sheetH * 4, 0);
    FILE* script = fopen(argv[4], "w");
    if(!script)
    {
        fprintf(stderr, "fontsheet: cannot write %s\n", argv[4]);
        return 1;
    }
    fprintf(script, "-- Cells of the bitmap font sheet, made by fontsheet at %i pixels.\n", pixels);
    fprintf(script, "-- AmberFont_SetBitmapCharacter(code, left, top, right, bottom, advance)\n");
    for(int code = 0; code < 128; code++)
    {
        const quilltools::Glyph& g = glyphs[code];
        if(!g.mPresent) continue;
        // The extra 1 leaves a clear pixel before each cell. Code 65 falls in column 1, row 4, so
        // its cell starts at x = pitchX + 1, y = 4 * pitchY + 1.
        const int cellX = (code % 16) * pitchX + 1;
        const int cellY = (code / 16) * pitchY + 1;
        for(int y = 0; y < g.mRows; y++)
        {
            const int sy = cellY + g.mTop + y;
            // Rows above the ascender or below the descender are cut, which keeps tall glyphs out
            // of the cells above and below.
            if(sy < cellY || sy >= cellY + lineHeight) continue;
            for(int x = 0; x < g.mWidth; x++)
            {
                const int sx = cellX + g.mLeft + x;
                if(sx >= cellX + cellWidth) continue;
                unsigned char* out = &sheet[(static_cast<size_t>(sy) * sheetW + sx) * 4];
                // Colour is white throughout and the coverage goes into alpha alone, so edges
                // blend without a dark fringe.
                out[0] = out[1] = out[2] = 255;
                out[3] = g.At(x, y);
            }
        }
        // An exclusive edge, at least one pixel from the left even for a glyph with neither ink
        // nor advance. A space has no ink but still gets its advance here.
        const int right = cellX + std::max(1, std::max(g.mAdvance, g.mLeft + g.mWidth));
        fprintf(script, "AmberFont_SetBitmapCharacter(%i, %i, %i, %i, %i, %i)\n", code, cellX, cellY, right,
                cellY + lineHeight, g.mAdvance);
    }
    fclose(script);
    if(!stbi_write_png(argv[3], sheetW, sheetH, 4, sheet.data(), sheetW * 4))
    {
        fprintf(stderr, "fontsheet: cannot write %s\n", argv[3]);
        return 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
