/*
 * Turns the glyphs of a FreeType face into one texture with a table of metrics and kerning, then
 * measures and draws text from them; a second mode takes its characters from a bitmap sheet
 * instead. ConstructWith opens the face and has PrecacheData fill the table, paint the texture and
 * reserve display lists. DrawText first tries the quad batch, which works from cached layouts, and
 * falls back to the lists, compiling them just before use. Cached layouts hold copied kerning
 * values, so code that changes the table has to call ForgetLayouts. The static outline and
 * downfade settings are read while precaching, so a change reaches only fonts precached later.
 */
#include "CoreClasses/Fonts/AmberFont.h"

#include "Classes/Root/ObjectKind.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/QuadBatch.h"

#include <ft2build.h>
#include FT_FREETYPE_H


#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Shared by all fonts. While it is null ConstructWith opens no face, and the font gets blank
// tables only.
FT_Library AmberFont::xFTLibrary = nullptr;
// Brightness factors for AMFONT_DOWNFADE: the first applies at a glyph's top row and the second is
// approached toward its bottom row.
float AmberFont::xDownfadeBegin = 1.5f;
float AmberFont::xDownfadeEnd = 0.5f;
// With AMFONT_EDGE, coverage below this value is dropped and anything from it upward becomes fully
// opaque.
int AmberFont::xBlackOutlineCutoff = 32;
// Besides the reach of the outline in pixels, this widens the padding in the texture, the quads
// and the advance of edged fonts.
int AmberFont::xOutlineSize = 1;
bool AmberFont::xScaleAffectsX = true;
bool AmberFont::xScaleAffectsY = true;

namespace
{
// True for ! " ' , . : and ; which FillDefaultKerning sets closer together than letters.
bool IsKerningPunctuation(int code)
{
    return code == 33 || code == 34 || code == 39 || code == 44 || code == 46 || code == 58 || code == 59;
}

// Codes the glyph table holds. Text is 8-bit: a char above 127 reads as a
// negative or large number, and is skipped everywhere.
inline int CodeOf(char c) { return static_cast<unsigned char>(c); }
inline bool IsGlyphCode(int code) { return code >= 0 && code < AmberFont::cxGlyphCount; }

// FreeType's own text for an error code.
const char* FreeTypeMessage(FT_Error error)
{
#undef FTERRORS_H_
// FreeType's error header expands its list through these three macros, and undefining its include
// guard lets it expand here even if it was included before. Each error becomes one {code, text}
// row. The end macro adds a {0, nullptr} row and closes the array and the statement itself, which
// is why no brace or semicolon follows the include.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST                                                                                              \
    {                                                                                                                  \
        0, nullptr                                                                                                     \
    }                                                                                                                  \
    }                                                                                                                  \
    ;
    static const struct
    {
        int mCode;
        const char* mText;
    } cxMessages[] =
#include FT_ERRORS_H
        for(const auto& m : cxMessages) if(m.mText && m.mCode == error) return m.mText;
    return "unknown error";
}

// Whether the precache holds any character with a glyph or an advance.
bool HasAnyGlyph(const GlyphRecord* glyphs)
{
    if(!glyphs) return false;
    for(int code = 0; code < AmberFont::cxGlyphCount; code++)
        if(glyphs[code].mAdvance > 0.0f || glyphs[code].mWidth > 0.0f) return true;
    return false;
}

}

// What drawing a text does, worked out once per text: the glyphs in order,
// each with the move toward the next one, and the text's width.
struct AmberFont::LayoutCache
{
    // One glyph to draw. mAdvance is the kerning toward the following character; the text's last
    // character has 0 there and mMoves false.
    struct Step
    {
        int mCode;
        float mAdvance;
        bool mMoves;
    };
    struct Layout
    {
        // Owns the characters that the map key points at. The layout sits behind a unique_ptr so
        // that this string never changes address when the map rehashes; a short string keeps its
        // characters inside the object, so moving it would leave the key dangling.
        std::string mText;
        // Unscaled width from GetTextWidth; the alignment flags multiply it by the scale of each
        // draw.
        int mWidth = 0;
        std::vector<Step> mSteps;
    };
    // Texts beyond this many are not worth keeping: the cache starts over.
    static constexpr size_t cxMaxLayouts = 1024;
    // Each key is a view of its own layout's mText, so key and characters live and die together
    // and a lookup needs no string copy.
    std::unordered_map<std::string_view, std::unique_ptr<Layout>> mByText;
};

namespace
{
// Fonts whose glyph lists are reserved but not compiled yet. Before any
// display list starts compiling they compile theirs, so a list that draws
// text (compiled with the batch closed) finds the glyph lists ready.
std::vector<AmberFont*>& PendingListFonts()
{
    // Borrowed pointers. A font leaves the list in CompileGlyphLists or ClearPrecache, and the
    // destructor runs the latter, so no entry outlives its font.
    static std::vector<AmberFont*> xFonts;
    return xFonts;
}

// Stops at the first match, which is enough because mListsPending keeps a font from being added
// twice. A font that is not listed is ignored.
void ForgetPendingLists(AmberFont* font)
{
    std::vector<AmberFont*>& fonts = PendingListFonts();
    for(size_t i = 0; i < fonts.size(); i++)
        if(fonts[i] == font)
        {
            fonts.erase(fonts.begin() + static_cast<long>(i));
            return;
        }
}

// The loop ends only because CompileGlyphLists takes its font off this list. That needs
// mListsPending to be true for each listed font: with the flag false the call returns at once and
// the loop would never finish.
void CompilePendingLists()
{
    std::vector<AmberFont*>& fonts = PendingListFonts();
    while(!fonts.empty()) fonts.back()->CompileGlyphLists();
}
}

AmberFont::AmberFont() { mType = kTypeAmberFont; }

// ClearPrecache goes first, as it also takes the font off the pending list. The face has to be
// released while the FreeType library is still open, because closing the library destroys its
// faces.
AmberFont::~AmberFont()
{
    ClearPrecache();
    mLayouts.reset();
    if(mFace) FT_Done_Face(mFace);
    free(mCells);
}

// ---- Construction ----------------------------------------------------------------------
void AmberFont::ConstructWith(const char* path, int pixelHeight, uint8_t flags)
{
    if(!path) return;
    // A height below 1 selects 60 pixels.
    if(pixelHeight < 1) pixelHeight = 60;
    mPixelHeight = static_cast<float>(pixelHeight);
    // The function may be called again on the same font, so an earlier face is released before
    // another one is opened.
    if(mFace)
    {
        FT_Done_Face(mFace);
        mFace = nullptr;
    }
    // Without the font library (no display) a font stays empty, quietly.
    if(xFTLibrary)
    {
        // Index 0 asks for the first face in the file, which matters for files that hold several.
        if(const FT_Error error = FT_New_Face(xFTLibrary, path, 0, &mFace); error != 0)
        {
            mFace = nullptr;
            DebugManager::ForcePrint("AmberFont: Error, cannot read the font %s: %s.\n", path, FreeTypeMessage(error));
        }
        else if(const FT_Error sized = FT_Set_Pixel_Sizes(mFace, 0, static_cast<FT_UInt>(pixelHeight)); sized != 0)
        {
            DebugManager::ForcePrint("AmberFont: Error, cannot read the font %s at %i pixels: %s.\n", path, pixelHeight,
                                     FreeTypeMessage(sized));
            // A face without a pixel size cannot render glyphs, so it is given up just as if it
            // had not opened.
            FT_Done_Face(mFace);
            mFace = nullptr;
        }
    }
    if(mFace) mIsReady = true;
    // Runs even without a face: it then drops the old texture and leaves zeroed tables, so
    // GetGlyph still returns a blank record instead of null.
    PrecacheData(flags);
    // A face that opens but none of whose letters can be read (a file cut
    // short) is no better than none: the font is left not ready.
    if(mFace && !HasAnyGlyph(mGlyphs))
    {
        DebugManager::ForcePrint("AmberFont: Error, cannot read the font %s: none of its letters loads.\n", path);
        FT_Done_Face(mFace);
        mFace = nullptr;
        mIsReady = false;
    }
}

// Fills one row of the kerning table. An entry is the whole move from this glyph's origin to the
// next one's, not a correction to it. A letter 10 wide moves 11, or 9.9 before punctuation other
// than a semicolon. A full stop 4 wide moves 4, but 4.8 before a space and 2 before more
// punctuation.
void AmberFont::FillDefaultKerning(int code, float width, float pixelHeight, float* row)
{
    for(int next = 0; next < cxGlyphCount; next++)
    {
        if(code == 32)
        {
            // A space has no ink and therefore no useful width, so its move comes from the font
            // height: 60 pixels give 19.8.
            row[next] = pixelHeight * 0.33f;
        }
        else if(IsKerningPunctuation(code))
        {
            row[next] = width;
            if(next == 32 && (code == 46 || code == 44)) row[next] = width * 1.2f;
            else if(IsKerningPunctuation(next)) row[next] = width * 0.5f;
        }
        else
        {
            row[next] = width + 1.0f;
            if(IsKerningPunctuation(next) && next != 59) row[next] = (width + 1.0f) * 0.9f;
        }
    }
}

// Paints black around the ink of an RGBA picture. A pixel with alpha below 0x20 looks for ink
// within w columns and rows, and the distance is the sum of both offsets. Up to w it turns opaque
// black, at w + 1 it gets alpha 0x40, and further away it stays as it was. With w = 1 the four
// direct neighbours of ink become solid and the diagonal ones faint.
void AmberFont::ApplyBlackOutline(int width, int height, uint8_t* pixels)
{
    if(!pixels || width < 1 || height < 1) return;
    const int w = xOutlineSize;
    const size_t count = static_cast<size_t>(width) * height;
    // The tests read this copy, because outline pixels written into the picture would otherwise
    // count as ink and spread the outline further.
    std::vector<uint8_t> before(pixels, pixels + count * 4);
    // Leaving out a border of w pixels keeps the neighbour index below inside the picture.
    for(int y = w; y < height - w; y++)
    {
        for(int x = w; x < width - w; x++)
        {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            if(before[at + 3] >= 0x20) continue;
            int found = 0;
            // The break inside leaves only the dy loop, so this condition ends the search as well
            // once a solid result is found.
            for(int dx = -w; dx <= w && found != 255; dx++)
            {
                for(int dy = -w; dy <= w; dy++)
                {
                    const size_t n = (static_cast<size_t>(y + dy) * width + (x + dx)) * 4;
                    if(before[n + 3] < 0x20) continue;
                    int distance = abs(dx) + abs(dy);
                    if(distance <= w)
                    {
                        found = 255;
                        break;
                    }
                    // A faint result does not end the search, since a nearer ink pixel may still
                    // raise it to 255.
                    if(distance == w + 1) found = 0x40;
                }
            }
            if(found)
            {
                pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;
                pixels[at + 3] = static_cast<uint8_t>(found);
            }
        }
    }
}

void AmberFont::PrecacheData(uint8_t flags)
{
    // Releases the old lists, texture, tables and layouts first; the pointers assigned below would
    // otherwise overwrite the only references to them.
    ClearPrecache();
    mGlyphs = static_cast<GlyphRecord*>(calloc(cxGlyphCount, sizeof(GlyphRecord)));
    mBoxes = static_cast<GlyphBox*>(calloc(cxGlyphCount, sizeof(GlyphBox)));
    if(!mFace) return;

    const bool edge = (flags & AMFONT_EDGE) != 0;
    // a is the gap between glyphs in the texture, and d the room an outline takes on each side.
    // The first glyph thus starts at (4, 4) without an edge and at (7, 7) with an outline of 1, so
    // its outline stays inside the texture.
    const int a = edge ? 6 : 4;
    const int d = edge ? xOutlineSize : 0;
    const float t = mCacheSpacing;
    float penX = static_cast<float>(a + d);
    float penY = static_cast<float>(a + d);
    float rowTallest = 0.0f;
    float widest = 0.0f;
    mTallestGlyph = 0.0f;

    // First pass: place every glyph and keep its coverage.
    struct Coverage
    {
        int mCode;
        // Bytes per row as a positive number; it can be larger than the glyph's width.
        int mPitch;
        std::vector<uint8_t> mBytes;
    };
    // Coverage is copied out because FreeType has one glyph slot per face and the next
    // FT_Load_Char overwrites it. The pixels have to wait until the last glyph is placed, as only
    // then is the texture height known.
    std::vector<Coverage> coverage;
    for(int code = 0; code < cxGlyphCount; code++)
    {
        // A character the face lacks keeps its zeroed record. Its list name stays 0, which the
        // drawing code takes as nothing to draw.
        if(FT_Get_Char_Index(mFace, static_cast<FT_ULong>(code)) == 0) continue;
        if(FT_Load_Char(mFace, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = mFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        GlyphRecord& glyph = mGlyphs[code];
        glyph.mCacheX = penX;
        glyph.mCacheY = penY;
        glyph.mWidth = static_cast<float>(bitmap.width);
        glyph.mRows = static_cast<float>(bitmap.rows);
        // FreeType gives the advance in 1/64 pixel, so the shift yields whole pixels: 640 becomes
        // 10. An edged glyph is wider by the outline.
        glyph.mAdvance = static_cast<float>(slot->advance.x >> 6) + (edge ? static_cast<float>(xOutlineSize) : 0.0f);
        glyph.mBearingX = static_cast<float>(slot->bitmap_left);
        glyph.mBearingY = static_cast<float>(slot->bitmap_top);
        glyph.mVerticalMirrorOffset = mPixelHeight - glyph.mBearingY + glyph.mRows * 1.5f;
        // Kerning starts from the ink width, not the advance. The advance counts only for the last
        // character when a text is measured.
        FillDefaultKerning(code, glyph.mWidth, mPixelHeight, glyph.mKerning);
        if(glyph.mRows > mTallestGlyph) mTallestGlyph = glyph.mRows;
        if(glyph.mRows > rowTallest) rowTallest = glyph.mRows;
        if(glyph.mWidth > widest) widest = glyph.mWidth;
        penX += glyph.mWidth + a + t + d;
        // The glyph was placed before its right end was known, so one that runs past the texture
        // is moved to the start of a new row. The step down is the row's tallest glyph plus
        // padding and 10 more pixels: a tallest glyph of 40 without edge or extra spacing gives
        // 54.
        if(penX > cxPrecacheWidth)
        {
            glyph.mCacheX = static_cast<float>(a + d) + t;
            penY += rowTallest + a + t + d + 10.0f;
            glyph.mCacheY = penY;
            penX = glyph.mCacheX + glyph.mWidth + a + t + d;
            // The moved glyph is the first of the new row, so the height count starts again with
            // it.
            rowTallest = glyph.mRows;
        }

        Coverage c;
        c.mCode = code;
        c.mPitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
        // Only grey bitmaps are kept. Others, and glyphs without ink such as the space, leave
        // mBytes empty: the second pass paints nothing for them, yet they still get lists because
        // they are pushed below.
        if(bitmap.buffer && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            c.mBytes.resize(static_cast<size_t>(c.mPitch) * bitmap.rows);
            for(unsigned row = 0; row < bitmap.rows; row++)
            {
                // A negative pitch means the rows are stored bottom up. Reading them in reverse
                // makes mBytes run from top to bottom in both cases.
                const unsigned char* source = bitmap.pitch < 0 ? bitmap.buffer + (bitmap.rows - 1 - row) * c.mPitch
                                                               : bitmap.buffer + row * c.mPitch;
                memcpy(&c.mBytes[static_cast<size_t>(row) * c.mPitch], source, c.mPitch);
            }
        }
        coverage.push_back(std::move(c));
    }

    // Second pass: the pixels.
    const int texWidth = cxPrecacheWidth;
    const int texHeight = static_cast<int>(penY + rowTallest);
    mPrecacheWidth = static_cast<float>(texWidth);
    mPrecacheHeight = static_cast<float>(texHeight);
    // With no glyph loaded there is no texture, and DrawText then returns early because
    // mPrecacheTexture is 0.
    if(texHeight < 1 || coverage.empty()) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(texWidth) * texHeight * 4, 0);
    for(const Coverage& c : coverage)
    {
        const GlyphRecord& glyph = mGlyphs[c.mCode];
        const int rows = static_cast<int>(glyph.mRows);
        const int columns = static_cast<int>(glyph.mWidth);
        if(c.mBytes.empty()) continue;
        for(int row = 0; row < rows; row++)
        {
            float f = 1.0f;
            // Moves in a straight line from xDownfadeBegin at row 0 toward xDownfadeEnd: from 1.5
            // to 0.5 over 10 rows, row 5 gets 1.0.
            if(flags & AMFONT_DOWNFADE) f = xDownfadeBegin + (xDownfadeEnd - xDownfadeBegin) * row / glyph.mRows;
            const uint8_t colour = static_cast<uint8_t>(static_cast<int>(f * 255.0f) & 0xFF);
            const int py = static_cast<int>(glyph.mCacheY) + row;
            if(py < 0 || py >= texHeight) continue;
            for(int column = 0; column < columns; column++)
            {
                const int px = static_cast<int>(glyph.mCacheX) + column;
                if(px < 0 || px >= texWidth) continue;
                const uint8_t value = c.mBytes[static_cast<size_t>(row) * c.mPitch + column];
                uint8_t* out = &pixels[(static_cast<size_t>(py) * texWidth + px) * 4];
                if(edge)
                {
                    // Edged glyphs lose their soft borders: a pixel is either skipped or opaque,
                    // so the outline added later meets a hard edge. Without an edge the coverage
                    // itself becomes the alpha.
                    if(value < xBlackOutlineCutoff) continue;
                    out[0] = out[1] = out[2] = colour;
                    out[3] = 255;
                }
                else
                {
                    out[0] = out[1] = out[2] = colour;
                    out[3] = value;
                }
            }
        }
    }
    // Needs all glyphs painted, since it looks for ink in the finished picture.
    if(edge) ApplyBlackOutline(texWidth, texHeight, pixels.data());

    mPrecacheTexture = gfx::NewTexture();
    gfx::BindTexture(mPrecacheTexture);
    gfx::SetTextureFilters(gfx::Filter::Nearest, (flags & AMFONT_NEAREST) ? gfx::Filter::Nearest : gfx::Filter::Linear);
    gfx::SetTextureLevels(0, 0);
    gfx::SetTextureWrap(gfx::Wrap::Repeat, gfx::Wrap::Repeat);
    gfx::SetUploadRowAlignment(1);
    gfx::UploadTexture(texWidth, texHeight, gfx::PixelFormat::RGBA, pixels.data());

    // Has to follow the first pass: the boxes use the final mTallestGlyph and mPrecacheHeight. The
    // rowTallest passed here belongs to the last row of the texture, not to the whole font.
    for(const Coverage& c : coverage) BuildGlyphLists(c.mCode, mGlyphs[c.mCode], d, flags, rowTallest, widest);
    // The font is listed once, and the hook lets its lists be compiled before another list begins.
    // Without mBoxes there is nothing to put off, as BuildGlyphLists has then compiled them
    // already.
    if(mBoxes && !mListsPending)
    {
        mListsPending = true;
        PendingListFonts().push_back(this);
        quadbatch::SetBeforeListCompile(&CompilePendingLists);
    }
    AmberBitmap::RestoreDefaultTextureFlags();
}

// Works out a glyph's quad relative to the pen and its place in the texture, both widened by the
// same d and t so that one texel covers one unscaled pixel. The top is set so that all baselines
// lie mTallestGlyph below the text's top: with a tallest glyph of 40, a bearing of 30 and no edge,
// the quad starts at 10.
void AmberFont::BuildGlyphLists(int code, GlyphRecord& glyph, int d, uint8_t flags, float lastRowTallest, float widest)
{
    const float t = mCacheSpacing;
    const float l = glyph.mBearingX - d;
    const float r = l + glyph.mWidth + 2 * d + t;
    float top = mTallestGlyph - glyph.mBearingY - d;
    float bottom = top + glyph.mRows + 2 * d + t;
    // Code 83 is the capital S, which this flag lowers by half a pixel.
    if((flags & AMFONT_SPECIAL_S) && code == 83)
    {
        top += 0.5f;
        bottom += 0.5f;
    }
    const float tl = (glyph.mCacheX - d) / cxPrecacheWidth;
    const float tr = (glyph.mCacheX + glyph.mWidth + t + d) / cxPrecacheWidth;
    const float tt = (glyph.mCacheY - d) / mPrecacheHeight;
    const float tb = (glyph.mCacheY + glyph.mRows + t + d) / mPrecacheHeight;

    float slant = 0.0f;
    // The lean grows with the glyph's height and moves only the top edge to the right. For 20
    // rows, a last row 40 tall and a widest glyph of 30 it is 0.5 * 30 * 0.35 = 5.25. The
    // asterisk, code 42, stays upright.
    if(code != 42 && lastRowTallest > 0.0f) slant = glyph.mRows / lastRowTallest * widest * 0.35f;
    const GlyphBox box{l, top, r, bottom, tl, tt, tr, tb, l + slant, r + slant};

    // The names are reserved now; the lists are compiled when something first
    // draws through them (the batch draws without them).
    glyph.mListPlain = gfx::NewList(4);
    // Leaves all four names at 0 when none could be reserved; drawing skips such a glyph.
    if(!glyph.mListPlain) return;
    glyph.mListSlanted = glyph.mListPlain + 1;
    glyph.mListLeftMirror = glyph.mListPlain + 2;
    glyph.mListTopMirror = glyph.mListPlain + 3;
    if(mBoxes) mBoxes[code] = box;
    else CompileGlyphList(glyph, box);
}

// Records the four variants of a glyph: plain, slanted, and two in which one half replaces the
// other.
void AmberFont::CompileGlyphList(const GlyphRecord& glyph, const GlyphBox& box)
{
    const float l = box.mLft, r = box.mRgt, top = box.mTop, bottom = box.mBot;
    const float tl = box.mTexLft, tr = box.mTexRgt, tt = box.mTexTop, tb = box.mTexBot;
    gfx::BeginList(glyph.mListPlain);
    gfx::TexturedQuad(l, top, r, bottom, tl, tt, tr, tb);
    gfx::EndList();

    gfx::BeginList(glyph.mListSlanted);
    gfx::Begin(gfx::Primitive::Quads);
    gfx::TexCoord(tl, tt);
    gfx::Vertex(box.mSlantLft, top);
    gfx::TexCoord(tr, tt);
    gfx::Vertex(box.mSlantRgt, top);
    gfx::TexCoord(tr, tb);
    gfx::Vertex(r, bottom);
    gfx::TexCoord(tl, tb);
    gfx::Vertex(l, bottom);
    gfx::End();
    gfx::EndList();

    const float midX = (l + r) / 2.0f;
    const float midTX = (tl + tr) / 2.0f;
    gfx::BeginList(glyph.mListLeftMirror);
    gfx::Begin(gfx::Primitive::Quads);
    gfx::QuadCorners(l, top, midX, bottom, tl, tt, midTX, tb);
    // The right half shows the left half's texture backwards: with tl 0.2 and tr 0.4, it runs from
    // 0.3 back to 0.2.
    gfx::QuadCorners(midX, top, r, bottom, midTX, tt, tl, tb);
    gfx::End();
    gfx::EndList();

    const float midY = (top + bottom) / 2.0f;
    const float midTY = (tt + tb) / 2.0f;
    gfx::BeginList(glyph.mListTopMirror);
    gfx::Begin(gfx::Primitive::Quads);
    gfx::QuadCorners(l, top, r, midY, tl, tt, tr, midTY);
    // The same for the lower half, which runs from the middle of the glyph's texture back up to
    // its top.
    gfx::QuadCorners(l, midY, r, bottom, tl, midTY, tr, tt);
    gfx::End();
    gfx::EndList();
}

void AmberFont::CompileGlyphLists()
{
    if(!mListsPending) return;
    // The flag and the list entry go before anything is compiled, because beginning a list can run
    // the hook set in PrecacheData. With this font still listed, the hook would enter this
    // function again.
    mListsPending = false;
    ForgetPendingLists(this);
    if(!mGlyphs || !mBoxes) return;
    for(int code = 0; code < cxGlyphCount; code++)
        if(mGlyphs[code].mListPlain) CompileGlyphList(mGlyphs[code], mBoxes[code]);
}

// Can be called repeatedly, since names and pointers are reset after release. Leaving the pending
// list matters most on destruction, where the hook would otherwise reach a deleted font.
void AmberFont::ClearPrecache()
{
    if(mListsPending)
    {
        mListsPending = false;
        ForgetPendingLists(this);
    }
    gfx::DeleteTexture(mPrecacheTexture);
    mPrecacheTexture = 0;
    if(mGlyphs)
    {
        for(int i = 0; i < cxGlyphCount; i++)
        {
            uint32_t lists[4] = {mGlyphs[i].mListPlain, mGlyphs[i].mListSlanted, mGlyphs[i].mListLeftMirror,
                                 mGlyphs[i].mListTopMirror};
            for(uint32_t list : lists) gfx::DeleteList(list);
        }
    }
    free(mGlyphs);
    mGlyphs = nullptr;
    free(mBoxes);
    mBoxes = nullptr;
    // Stored steps carry kerning from the table just freed and index its boxes, so they must not
    // survive it.
    ForgetLayouts();
}

void AmberFont::ForgetLayouts()
{
    if(mLayouts) mLayouts->mByText.clear();
}

int AmberFont::GetCachedLayoutCount() const { return mLayouts ? static_cast<int>(mLayouts->mByText.size()) : 0; }

void AmberFont::Bind()
{
    if(mIsReady && mPrecacheTexture) gfx::BindTexture(mPrecacheTexture);
}

// Never returns null, so a caller can use the result untested. A missing entry or one of another
// type leads to an error message and a shared empty font.
AmberFont* AmberFont::FetchSystemFont()
{
    DataLibrary* library = DataLibrary::Fetch();
    // The entry arrives untyped, and dynamic_cast cannot start from void*. Its kind is therefore
    // checked before it is treated as a RootObject and narrowed to a font.
    void* entry = library ? library->GetEntry("Root/Fonts/System/Bitmap/SystemFont") : nullptr;
    // Fonts are script-visible objects: only one that is a font is taken.
    if(entry && KindOfObject(entry) == ObjectKind::RootObject)
        if(auto* font = dynamic_cast<AmberFont*>(static_cast<RootObject*>(entry))) return font;
    DebugManager::ForcePrint("AmberFont: Error, unable to resolve a system font!\n");
    // Created at the first failure and not deleted here, so the pointer stays valid; later
    // failures return the same font.
    static AmberFont* xEmpty = new AmberFont();
    return xEmpty;
}

// A negative value in either place restores both defaults. Otherwise each is capped at 1, so (2.0,
// 0.25) is stored as (1.0, 0.25).
void AmberFont::SetDownfade(float begin, float end)
{
    if(begin < 0.0f || end < 0.0f)
    {
        xDownfadeBegin = 1.5f;
        xDownfadeEnd = 0.5f;
        return;
    }
    xDownfadeBegin = begin > 1.0f ? 1.0f : begin;
    xDownfadeEnd = end > 1.0f ? 1.0f : end;
}

// Holds the width within 1 to 3: 0 becomes 1 and 5 becomes 3.
void AmberFont::SetOutlineWidth(int width) { xOutlineSize = width < 1 ? 1 : (width > 3 ? 3 : width); }

// The pointer is good until the next ClearPrecache. A code the face lacks gives a zeroed record,
// not null.
const GlyphRecord* AmberFont::GetGlyph(int code) const
{
    if(!mGlyphs || !IsGlyphCode(code)) return nullptr;
    return &mGlyphs[code];
}

// ---- Measuring --------------------------------------------------------------------------
int AmberFont::GetTextWidth(const char* text)
{
    // A font that is not ready and a null text measure 1, while an empty text in a ready outline
    // font measures 0.
    if(!mIsReady || !text) return 1;
    if(mIsBitmapMode) return GetBitmapTextWidth(text);
    if(!text[0]) return 0;
    float total = 0.0f;
    if(mGlyphs)
    {
        int previous = -1;
        for(const char* p = text; *p; p++)
        {
            int code = CodeOf(*p);
            if(!IsGlyphCode(code)) continue;
            // The width is the sum of the moves between neighbours plus the last glyph's advance:
            // a move of 11 and a final advance of 12 give 23. Skipped characters leave no gap,
            // since the characters on both sides are kerned as neighbours.
            if(previous >= 0) total += mGlyphs[previous].mKerning[code];
            previous = code;
        }
        if(previous >= 0) total += mGlyphs[previous].mAdvance;
        return static_cast<int>(total);
    }
    // Without a glyph table the face's own advances are added up, with no kerning.
    if(!mFace) return 0;
    for(const char* p = text; *p; p++)
    {
        int code = CodeOf(*p);
        if(!IsGlyphCode(code) || FT_Get_Char_Index(mFace, code) == 0) continue;
        if(FT_Load_Char(mFace, code, FT_LOAD_DEFAULT) != 0) continue;
        total += static_cast<float>(mFace->glyph->advance.x >> 6);
    }
    return static_cast<int>(total);
}

// The same for every text: the row count of the tallest glyph, or the height of the sheet's A in
// bitmap mode.
int AmberFont::GetTextHeight()
{
    if(mIsBitmapMode) return GetBitmapTextHeight();
    return static_cast<int>(mTallestGlyph);
}

// Returns the whole move from a to b. A b of 0 asks for a's plain width, which is the base
// SetKerning adds to. Bitmap mode ignores both codes and gives the width of an A.
float AmberFont::GetKerningBetween(int a, int b)
{
    if(!mIsReady) return 0.0f;
    if(mIsBitmapMode) return static_cast<float>(GetBitmapTextWidth("A"));
    if(!mGlyphs || !IsGlyphCode(a)) return 0.0f;
    if(b == 0) return mGlyphs[a].mWidth;
    if(!IsGlyphCode(b)) return 0.0f;
    return mGlyphs[a].mKerning[b];
}

// ---- Kerning ----------------------------------------------------------------------------
void AmberFont::SetKerning(int a, int b, float amount)
{
    if(!mIsReady || !mGlyphs) return;
    // Codes are -1 (all) or a glyph code; anything else names no row.
    if(a < -1 || b < -1 || a >= cxGlyphCount || b >= cxGlyphCount) return;
    // Setting all pairs at once is not supported and changes nothing.
    if(a == -1 && b == -1) return;
    // Cached layouts contain copies of the old moves and the old total width.
    ForgetLayouts();
    if(a == -1)
    {
        // Each glyph's own width is the base, so the same amount gives different moves: with a
        // scaler of 1, an amount of 2 gives 12 for a width of 10 and 17 for a width of 15.
        for(int i = 0; i < cxGlyphCount; i++) mGlyphs[i].mKerning[b] = mGlyphs[i].mWidth + amount * mKerningScaler;
        return;
    }
    if(b == -1)
    {
        for(int i = 0; i < cxGlyphCount; i++) mGlyphs[a].mKerning[i] = mGlyphs[a].mWidth + amount * mKerningScaler;
        return;
    }
    mGlyphs[a].mKerning[b] = mGlyphs[a].mWidth + amount * mKerningScaler;
}

// ---- Drawing ----------------------------------------------------------------------------
void AmberFont::DrawText(const char* text) { DrawText(0.0f, 0.0f, 0, 1.0f, text); }
void AmberFont::DrawText(float x, float y, const char* text) { DrawText(x, y, 0, 1.0f, text); }
void AmberFont::DrawText(float x, float y, int flags, const char* text) { DrawText(x, y, flags, 1.0f, text); }

// Slant wins over the left mirror, and that over the top mirror. The copy flags then add a second,
// plain glyph, with the horizontal copy taking precedence.
void AmberFont::CallGlyphList(const GlyphRecord& glyph, int flags)
{
    if(flags & AMFONT_SLANT) gfx::CallList(glyph.mListSlanted);
    else if(flags & AMFONT_MIRROR_LEFT_HALF) gfx::CallList(glyph.mListLeftMirror);
    else if(flags & AMFONT_MIRROR_TOP_HALF) gfx::CallList(glyph.mListTopMirror);
    else gfx::CallList(glyph.mListPlain);

    if(flags & AMFONT_MIRROR_COPY_X)
    {
        // Maps x to mAdvance - x, so with an advance of 12 a point at 2 lands on 10. The steps are
        // undone in reverse order, which leaves the transform ready for the move to the next
        // glyph.
        gfx::Translate(glyph.mAdvance, 0.0f, 0.0f);
        gfx::Scale(-1.0f, 1.0f, 1.0f);
        gfx::CallList(glyph.mListPlain);
        gfx::Scale(-1.0f, 1.0f, 1.0f);
        gfx::Translate(-glyph.mAdvance, 0.0f, 0.0f);
    }
    else if(flags & AMFONT_MIRROR_COPY_Y)
    {
        gfx::Translate(0.0f, glyph.mVerticalMirrorOffset, 0.0f);
        gfx::Scale(1.0f, -1.0f, 1.0f);
        gfx::CallList(glyph.mListPlain);
        gfx::Scale(1.0f, -1.0f, 1.0f);
        gfx::Translate(0.0f, -glyph.mVerticalMirrorOffset, 0.0f);
    }
}

// Pushes the model-view and moves it to where the text's alignment flags put
// it, scaled around the text's vertical middle. The caller pops.
void AmberFont::PushTextPlacement(float x, float y, int flags, float scale, const char* text)
{
    // A scale of 0 counts as 1 here, whereas DrawTextBitmap draws nothing for it.
    if(scale == 0.0f) scale = 1.0f;
    const float width = static_cast<float>(GetTextWidth(text));
    const float height = static_cast<float>(GetTextHeight());
    if(flags & AMFONT_CENTER_X) x -= scale * width / 2.0f;
    else if(flags & AMFONT_RIGHT) x -= scale * width;
    if(flags & AMFONT_CENTER_Y) y -= scale * height / 2.0f;

    gfx::PushTransform();
    gfx::Translate(x, y, 0.0f);
    // Scaling around half the height keeps the middle line in place: a text 40 high at scale 2
    // reaches from -20 to 60. Horizontally it grows from x, which the alignment above has already
    // allowed for.
    if(scale != 1.0f)
    {
        gfx::Translate(0.0f, height / 2.0f, 0.0f);
        gfx::Scale(scale, scale, 1.0f);
        gfx::Translate(0.0f, -height / 2.0f, 0.0f);
    }
}

void AmberFont::DrawText(float x, float y, int flags, float scale, const char* text)
{
    if(mIsBitmapMode)
    {
        DrawTextBitmap(x, y, flags, scale, text);
        return;
    }
    if(!mIsReady || !text || !mPrecacheTexture || !mGlyphs || !text[0]) return;
    // Returns false before drawing anything when the batch cannot take the text, so the list path
    // below starts from an untouched state.
    if(DrawTextBatched(x, y, flags, scale, text)) return;
    CompileGlyphLists();
    PushTextPlacement(x, y, flags, scale, text);
    Bind();
    int previous = -1;
    // Draws one character behind the one it reads, because the move after a glyph depends on its
    // successor. The terminator gives code -1, which draws the last glyph without a move.
    for(const char* p = text;; p++)
    {
        int code = *p ? CodeOf(*p) : -1;
        if(*p && !IsGlyphCode(code)) continue;
        if(previous >= 0 && mGlyphs[previous].mListPlain)
        {
            CallGlyphList(mGlyphs[previous], flags);
            if(code >= 0) gfx::Translate(mGlyphs[previous].mKerning[code], 0.0f, 0.0f);
        }
        if(!*p) break;
        previous = code;
    }
    gfx::PopTransform();
}

// The same glyphs, moves and placement as the glyph lists give, as quads of
// the batch: the text's translation and each move toward the next glyph
// become spots, composed as the translations compose. Scaled text keeps the
// scaling matrix, which draws the text's quads when it is popped.
bool AmberFont::DrawTextBatched(float x, float y, int flags, float scale, const char* text)
{
    // These variants exist only as display lists or need extra transforms; the batch handles plain
    // and slanted glyphs.
    constexpr int cxListOnlyFlags =
        AMFONT_MIRROR_LEFT_HALF | AMFONT_MIRROR_TOP_HALF | AMFONT_MIRROR_COPY_X | AMFONT_MIRROR_COPY_Y;
    if(!mBoxes || (flags & cxListOnlyFlags) || !quadbatch::IsOpen()) return false;

    if(!mLayouts) mLayouts.reset(new LayoutCache());
    const std::string_view key(text);
    auto found = mLayouts->mByText.find(key);
    if(found == mLayouts->mByText.end())
    {
        // The whole cache is dropped at the limit, so no order of use has to be tracked.
        if(mLayouts->mByText.size() >= LayoutCache::cxMaxLayouts) mLayouts->mByText.clear();
        std::unique_ptr<LayoutCache::Layout> layout(new LayoutCache::Layout());
        layout->mText.assign(text);
        layout->mWidth = GetTextWidth(text);
        int previous = -1;
        for(const char* p = text;; p++)
        {
            int code = *p ? CodeOf(*p) : -1;
            if(*p && !IsGlyphCode(code)) continue;
            // Follows the same rules as the loop in DrawText, so both ways of drawing put the
            // glyphs in the same places. A change to one has to be made in the other.
            if(previous >= 0 && mGlyphs[previous].mListPlain)
                layout->mSteps.push_back(
                    LayoutCache::Step{previous, code >= 0 ? mGlyphs[previous].mKerning[code] : 0.0f, code >= 0});
            if(!*p) break;
            previous = code;
        }
        // The key must view the layout's own copy, as the caller's text may be gone by the next
        // draw. It is taken before the pointer is moved into the map and stays valid because the
        // layout itself does not move.
        const std::string_view stored(layout->mText);
        found = mLayouts->mByText.emplace(stored, std::move(layout)).first;
    }
    const LayoutCache::Layout& layout = *found->second;

    if(scale == 0.0f) scale = 1.0f;
    const float width = static_cast<float>(layout.mWidth);
    const float height = static_cast<float>(GetTextHeight());
    if(flags & AMFONT_CENTER_X) x -= scale * width / 2.0f;
    else if(flags & AMFONT_RIGHT) x -= scale * width;
    if(flags & AMFONT_CENTER_Y) y -= scale * height / 2.0f;
    const bool scaled = scale != 1.0f;
    if(scaled)
    {
        gfx::PushTransform();
        gfx::Translate(x, y, 0.0f);
        gfx::Translate(0.0f, height / 2.0f, 0.0f);
        gfx::Scale(scale, scale, 1.0f);
        gfx::Translate(0.0f, -height / 2.0f, 0.0f);
    }
    // A text with nothing to draw still leaves its texture bound.
    if(layout.mSteps.empty()) Bind();
    const bool slanted = (flags & AMFONT_SLANT) != 0;
    // For scaled text the pushed transform already holds the position, so the spot starts at the
    // origin; adding x and y here would count them twice.
    quadbatch::Spot spot = scaled ? quadbatch::SpotAt(0.0f, 0.0f) : quadbatch::SpotAt(x, y);
    for(const LayoutCache::Step& step : layout.mSteps)
    {
        const GlyphBox& box = mBoxes[step.mCode];
        if(slanted)
            quadbatch::SlantedQuad(mPrecacheTexture, spot, box.mSlantLft, box.mSlantRgt, box.mTop, box.mLft, box.mRgt,
                                   box.mBot, box.mTexLft, box.mTexTop, box.mTexRgt, box.mTexBot);
        else
            quadbatch::Quad(mPrecacheTexture, spot, box.mLft, box.mTop, box.mRgt, box.mBot, box.mTexLft, box.mTexTop,
                            box.mTexRgt, box.mTexBot);
        if(step.mMoves) quadbatch::MoveSpot(spot, step.mAdvance, 0.0f);
    }
    if(scaled) gfx::PopTransform();
    return true;
}

void AmberFont::DrawTextArgs(float x, float y, int flags, float scale, const char* format, ...)
{
    if(!format) return;
    // Longer results are cut to 255 characters, since vsnprintf keeps one byte for the terminator.
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    DrawText(x, y, flags, scale, buffer);
}

void AmberFont::DrawTextColor(float x, float y, int flags, float scale, bool useFirst, const QuillmossColor& first,
                              const QuillmossColor& second, const char* text)
{
    (useFirst ? first : second).SetAsMixer();
    DrawText(x, y, flags, scale, text);
    QuillmossColor::ClearMixer();
}

void AmberFont::DrawTextColorArgs(float x, float y, int flags, float scale, bool useFirst, const QuillmossColor& first,
                                  const QuillmossColor& second, const char* format, ...)
{
    // The text is finished here with the same limit of 255 characters, and a percent sign in the
    // result is not interpreted again.
    if(!format) return;
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    DrawTextColor(x, y, flags, scale, useFirst, first, second, buffer);
}

// A next of 0 means there is no following letter, so the return value is 0 for outline fonts and
// the width of an A in bitmap mode.
float AmberFont::DrawLetter(float x, float y, int flags, float scale, int character)
{
    return DrawLetter(x, y, flags, scale, character, 0);
}

// Draws one letter and returns the move toward next, leaving it to the caller to advance. The
// letter is aligned as a text of its own. Only the plain list is used, so slant and mirror flags
// have no effect on outline fonts.
float AmberFont::DrawLetter(float x, float y, int flags, float scale, int character, int next)
{
    if(mIsBitmapMode)
    {
        if(IsGlyphCode(character) && character != 0)
        {
            char one[2] = {static_cast<char>(character), '\0'};
            DrawTextBitmap(x, y, flags, scale, one);
        }
        return static_cast<float>(GetBitmapTextWidth("A"));
    }
    if(!mIsReady || !mGlyphs || !IsGlyphCode(character)) return 0.0f;
    if(character != 0 && mPrecacheTexture && mGlyphs[character].mListPlain)
    {
        CompileGlyphLists();
        char one[2] = {static_cast<char>(character), '\0'};
        PushTextPlacement(x, y, flags, scale, one);
        Bind();
        gfx::CallList(mGlyphs[character].mListPlain);
        gfx::PopTransform();
    }
    // A character of 0 draws nothing but still gets its kerning entry read here.
    if(next == 0 || !IsGlyphCode(next)) return 0.0f;
    return mGlyphs[character].mKerning[next];
}

void AmberFont::DrawTextImg(float x, float y, int flags, float scale, const char* text, int count, const char** names,
                            const char** paths)
{
    if(!text || !names || !paths || !mIsReady || !mPrecacheTexture || !mGlyphs || !text[0]) return;
    CompileGlyphLists();
    PushTextPlacement(x, y, flags, scale, text);
    Bind();
    DataLibrary* library = DataLibrary::Fetch();
    const size_t length = strlen(text);
    bool endsWithToken = false;
    // Stops before the last character, as each step looks at the one after it; the last is drawn
    // behind the loop. A token has the form [IMG|name], and its name is looked up in names to find
    // the matching entry of paths.
    for(size_t i = 0; i + 1 < length; i++)
    {
        if(!strncmp(&text[i], "[IMG|", 5))
        {
            // The name runs up to the next "]" (at most 255 characters are compared).
            const char* start = &text[i + 5];
            const char* close = strchr(start, ']');
            size_t nameLength = close ? static_cast<size_t>(close - start) : strlen(start);
            char name[256];
            size_t kept = nameLength < 255 ? nameLength : 255;
            // Only 255 characters fit, so a longer name is compared by its beginning. A name
            // without a match draws nothing, and the token is still skipped.
            memcpy(name, start, kept);
            name[kept] = '\0';
            for(int n = 0; n < count; n++)
            {
                if(!names[n] || strcmp(names[n], name)) continue;
                AmberBitmap* image = (library && paths[n]) ? library->GetBitmap(paths[n]) : nullptr;
                if(image)
                {
                    image->Draw(0.0f, 2.0f);
                    gfx::Translate(static_cast<float>(image->GetTrueWidth()), 0.0f, 0.0f);
                    // Drawing the image binds its own texture, so the font's has to come back
                    // before the next glyph.
                    Bind();
                }
                break;
            }
            // Continue behind the token's "]" (a token without one ends the text).
            i = close ? static_cast<size_t>(close - text) : length;
            // i now rests on the closing bracket. In "A[IMG|x]" that is index 7 of 8, so the token
            // ends the text and the bracket must not be drawn as its last character.
            if(i + 1 >= length) endsWithToken = true;
            continue;
        }
        int code = CodeOf(text[i]);
        if(!IsGlyphCode(code) || !mGlyphs[code].mListPlain) continue;
        gfx::CallList(mGlyphs[code].mListPlain);
        // A character in front of a token is kerned toward the opening bracket.
        int next = CodeOf(text[i + 1]);
        if(IsGlyphCode(next)) gfx::Translate(mGlyphs[code].mKerning[next], 0.0f, 0.0f);
    }
    // The last character; a final token's closing bracket is not drawn.
    if(length > 0 && !endsWithToken)
    {
        int code = CodeOf(text[length - 1]);
        if(IsGlyphCode(code) && mGlyphs[code].mListPlain) gfx::CallList(mGlyphs[code].mListPlain);
    }
    gfx::PopTransform();
}

// ---- Bitmap mode ------------------------------------------------------------------------
void AmberFont::SetInternalBitmap(AmberBitmap* sheet)
{
    // Switches the font to bitmap mode, and nothing here switches it back. Cells set after this
    // call have their vertical texture coordinates flipped. A null sheet changes nothing.
    if(!sheet) return;
    mIsBitmapMode = true;
    mFlipCells = true;
    rSheet = sheet;
    mIsReady = true;
}

void AmberFont::RunVariableWidthScript(const char* path)
{
    // Without a script the sheet counts as 128 equal columns, and the table of cells is dropped.
    if(!path)
    {
        mIsFixedWidth = true;
        free(mCells);
        mCells = nullptr;
        return;
    }
    // The flag and the table have to be in place before the script runs, because
    // SetBitmapCharacterSizes ignores calls in fixed-width mode or without cells.
    mIsFixedWidth = false;
    if(!mCells) mCells = static_cast<BitmapCharacterCell*>(calloc(cxCellCount, sizeof(BitmapCharacterCell)));
    // Characters the script does not describe keep a size and advance of zero, so they take no
    // room. This also clears what an earlier script set.
    for(int i = 0; i < cxCellCount; i++) mCells[i] = {0.0f, 0.0f, 0.00001f, 0.00001f, 0, 0, 0};
    if(LuaManager* lua = LuaManager::Fetch()) lua->PushExecPop(this, path);
}

void AmberFont::SetBitmapCharacterSizes(int code, float left, float top, float right, float bottom, int advance)
{
    if(mIsFixedWidth || !mCells || code < 0 || code >= cxCellCount) return;
    BitmapCharacterCell& cell = mCells[code];
    cell.mAdvance = advance;
    // The advance needs no sheet and is stored regardless; the rest is divided by the sheet's
    // size.
    if(!rSheet) return;
    cell.mWidth = static_cast<int32_t>(right - left);
    cell.mHeight = static_cast<int32_t>(bottom - top);
    const float w = static_cast<float>(rSheet->GetWidthSafe());
    const float h = static_cast<float>(rSheet->GetHeightSafe());
    // Pixels become fractions of the sheet: on one 256 wide, 64 to 80 gives 0.25 to 0.3125 and a
    // cell width of 16.
    cell.mLft = left / w;
    cell.mTop = top / h;
    cell.mRgt = right / w;
    cell.mBot = bottom / h;
    if(mFlipCells)
    {
        // Measures from the other end of the sheet, so 0.125 becomes 0.875. mTop is then larger
        // than mBot, which DrawTextBitmap passes on unchanged.
        cell.mTop = 1.0f - cell.mTop;
        cell.mBot = 1.0f - cell.mBot;
    }
}

const BitmapCharacterCell* AmberFont::GetCell(int code) const
{
    if(!mCells || code < 0 || code >= cxCellCount) return nullptr;
    return &mCells[code];
}

int AmberFont::GetBitmapTextWidth(const char* text)
{
    if(!rSheet) return 1;
    if(!text) return 0;
    if(mIsFixedWidth)
    {
        int count = 0;
        for(const char* p = text; *p; p++)
            if(IsGlyphCode(CodeOf(*p))) count++;
        // Each character takes one of 128 columns plus a pixel of space: a sheet 1280 wide gives
        // 11, and five characters 55. The fraction is cut off once, from the total.
        return static_cast<int>(count * (rSheet->GetWidth() / 128.0f + 1.0f));
    }
    if(!mCells) return 1;
    int total = 0;
    for(const char* p = text; *p; p++)
    {
        int code = CodeOf(*p);
        if(IsGlyphCode(code)) total += mCells[code].mAdvance;
    }
    return total;
}

int AmberFont::GetBitmapTextHeight()
{
    // Fixed-width mode has no cells and therefore reports a height of 1.
    if(!rSheet || !mCells) return 1;
    return mCells['A'].mHeight;
}

void AmberFont::DrawTextBitmap(const char* text) { DrawTextBitmap(0.0f, 0.0f, 0, 1.0f, text); }
void AmberFont::DrawTextBitmap(float x, float y, const char* text) { DrawTextBitmap(x, y, 0, 1.0f, text); }
void AmberFont::DrawTextBitmap(float x, float y, int flags, const char* text)
{
    DrawTextBitmap(x, y, flags, 1.0f, text);
}

void AmberFont::DrawTextBitmap(float x, float y, int flags, float scale, const char* text)
{
    if(!rSheet || !text || scale == 0.0f) return;
    const float width = static_cast<float>(GetBitmapTextWidth(text));
    const float height = static_cast<float>(GetBitmapTextHeight());
    if(flags & AMFONT_CENTER_X) x -= scale * width / 2.0f;
    else if(flags & AMFONT_RIGHT) x -= scale * width;
    if(flags & AMFONT_CENTER_Y) y -= scale * height / 2.0f;
    // Each axis can be exempted from scaling for all bitmap fonts. The alignment above uses the
    // full scale in either case.
    const float scaleX = xScaleAffectsX ? scale : 1.0f;
    const float scaleY = xScaleAffectsY ? scale : 1.0f;

    gfx::PushTransform();
    gfx::Translate(x, y, 0.0f);
    if(scale != 1.0f) gfx::Scale(scaleX, scaleY, 1.0f);
    if(mIsFixedWidth)
    {
        gfx::SetTexturing(true);
        rSheet->Bind();
        const float sheetW = static_cast<float>(rSheet->GetWidthSafe());
        const float sheetH = static_cast<float>(rSheet->GetHeight());
        const float c = sheetW / 128.0f;
        for(const char* p = text; *p; p++)
        {
            int code = CodeOf(*p);
            if(!IsGlyphCode(code)) continue;
            gfx::Translate(c + 1.0f, 0.0f, 0.0f);
            // The character code is the column number: 65 on a sheet 1280 wide covers 650 to 660,
            // or about 0.508 to 0.516.
            const float tl = c * code / sheetW;
            const float tr = tl + c / sheetW;
            AmberBitmap::DrawTexturedQuad(rSheet->GetGLTextureHandle(), 0.0f, 0.0f, c, sheetH, tl, 0.0f, tr, 1.0f);
        }
    }
    else if(mCells)
    {
        rSheet->Bind();
        // All quads share one Begin and End, between which the transform must stay as it is, so
        // the pen is added to the vertices instead.
        float pen = 0.0f;
        gfx::Begin(gfx::Primitive::Quads);
        for(const char* p = text; *p; p++)
        {
            int code = CodeOf(*p);
            if(!IsGlyphCode(code)) continue;
            const BitmapCharacterCell& cell = mCells[code];
            gfx::TexCoord(cell.mLft, cell.mBot);
            gfx::Vertex(pen, static_cast<float>(cell.mHeight));
            gfx::TexCoord(cell.mLft, cell.mTop);
            gfx::Vertex(pen, 0.0f);
            gfx::TexCoord(cell.mRgt, cell.mTop);
            gfx::Vertex(pen + cell.mWidth, 0.0f);
            gfx::TexCoord(cell.mRgt, cell.mBot);
            gfx::Vertex(pen + cell.mWidth, static_cast<float>(cell.mHeight));
            pen += static_cast<float>(cell.mAdvance);
        }
        gfx::End();
    }
    gfx::PopTransform();
}
