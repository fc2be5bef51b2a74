// A font drawn on the canvas: rasterised once from a TrueType file into one
// precache texture with display lists per character, or cut from a sheet
// bitmap (bitmap mode). Text is 8-bit; glyphs exist for codes 0 to 127 and
// every other code is ignored when measuring and drawing.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>
#include <memory>

struct lua_State;
class AmberBitmap;
class QuillmossColor;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

// One rasterised character.
struct GlyphRecord
{
    uint32_t mListPlain;
    uint32_t mListSlanted;
    uint32_t mListLeftMirror;
    uint32_t mListTopMirror;
    float mCacheX;
    float mCacheY;
    float mVerticalMirrorOffset;
    float mWidth;
    float mRows;
    float mAdvance;
    float mBearingX;
    float mBearingY;
    float mKerning[128];
};

// One character cell of a variable-width bitmap font.
struct BitmapCharacterCell
{
    float mLft;
    float mTop;
    float mRgt;
    float mBot;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mAdvance;
};

// Precache flags.
enum
{
    AMFONT_NEAREST = 0x01,
    AMFONT_EDGE = 0x02,
    AMFONT_DOWNFADE = 0x04,
    AMFONT_SPECIAL_S = 0x08,
};

// Text flags.
enum
{
    AMFONT_SLANT = 0x02,
    AMFONT_CENTER_X = 0x08,
    AMFONT_CENTER_Y = 0x10,
    AMFONT_RIGHT = 0x20,
    AMFONT_MIRROR_LEFT_HALF = 0x40,
    AMFONT_MIRROR_TOP_HALF = 0x80,
    AMFONT_MIRROR_COPY_X = 0x100,
    AMFONT_MIRROR_COPY_Y = 0x200,
};

class AmberFont : public RootObject
{
public:
    static constexpr int cxGlyphCount = 128;
    static constexpr int cxCellCount = 256;
    static constexpr int cxPrecacheWidth = 1024;

    AmberFont();
    ~AmberFont() override;

    // ---- Construction ----------------------------------------------------------
    void ConstructWith(const char* path, int pixelHeight, uint8_t flags);
    void PrecacheData(uint8_t flags);
    void ClearPrecache();
    bool IsReady() const { return mIsReady; }
    void Bind();
    static AmberFont* FetchSystemFont();
    static void SetDownfade(float begin, float end);
    static void SetOutlineWidth(int width);

    // ---- Measuring -------------------------------------------------------------
    int GetTextWidth(const char* text);
    int GetTextHeight();
    float GetKerningBetween(int a, int b);

    // ---- Kerning ---------------------------------------------------------------
    void SetKerningScaler(float scale) { mKerningScaler = scale; }
    float GetKerningScaler() const { return mKerningScaler; }
    void SetKerning(int a, int b, float amount);

    // ---- Drawing ---------------------------------------------------------------
    void DrawText(const char* text);
    void DrawText(float x, float y, const char* text);
    void DrawText(float x, float y, int flags, const char* text);
    void DrawText(float x, float y, int flags, float scale, const char* text);
    void DrawTextArgs(float x, float y, int flags, float scale, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    void DrawTextColor(float x, float y, int flags, float scale, bool useFirst, const QuillmossColor& first,
                       const QuillmossColor& second, const char* text);
    void DrawTextColorArgs(float x, float y, int flags, float scale, bool useFirst, const QuillmossColor& first,
                           const QuillmossColor& second, const char* format, ...)
        __attribute__((format(printf, 9, 10)));
    float DrawLetter(float x, float y, int flags, float scale, int character);
    float DrawLetter(float x, float y, int flags, float scale, int character, int next);
    // Text whose "[IMG|name]" tokens are replaced by the images at the paths
    // of the same index as the matching name.
    void DrawTextImg(float x, float y, int flags, float scale, const char* text, int count, const char** names,
                     const char** paths);

    // ---- Bitmap mode -----------------------------------------------------------
    void SetInternalBitmap(AmberBitmap* sheet);
    void RunVariableWidthScript(const char* path);
    void SetBitmapCharacterSizes(int code, float left, float top, float right, float bottom, int advance);
    bool IsBitmapMode() const { return mIsBitmapMode; }
    bool IsFixedWidth() const { return mIsFixedWidth; }
    int GetBitmapTextWidth(const char* text);
    int GetBitmapTextHeight();
    void DrawTextBitmap(const char* text);
    void DrawTextBitmap(float x, float y, const char* text);
    void DrawTextBitmap(float x, float y, int flags, const char* text);
    void DrawTextBitmap(float x, float y, int flags, float scale, const char* text);
    const BitmapCharacterCell* GetCell(int code) const;

    // ---- Inspection ------------------------------------------------------------
    const GlyphRecord* GetGlyph(int code) const;
    uint32_t GetPrecacheTexture() const { return mPrecacheTexture; }
    float GetPrecacheHeight() const { return mPrecacheHeight; }

    // The black outline pass of edged fonts, on width x height RGBA pixels.
    static void ApplyBlackOutline(int width, int height, uint8_t* pixels);
    // The default kerning row of a character of a given glyph width.
    static void FillDefaultKerning(int code, float width, float pixelHeight, float* row);

    // ---- Statics ---------------------------------------------------------------
    static FT_Library xFTLibrary;
    static float xDownfadeBegin;
    static float xDownfadeEnd;
    static int xBlackOutlineCutoff;
    static int xOutlineSize;
    static bool xScaleAffectsX;
    static bool xScaleAffectsY;

    static void HookToLuaState(lua_State* L);

    // Layouts kept for texts drawn before (for tests and benchmarks).
    int GetCachedLayoutCount() const;
    // Compiles the glyph lists now if they were only reserved; drawing
    // through the lists does it on the way.
    void CompileGlyphLists();
    bool AreGlyphListsCompiled() const { return !mListsPending; }

private:
    struct LayoutCache;
    // Draws a text through the quad batch; false when it must be drawn with
    // the glyph lists (mirroring flags, batching off).
    bool DrawTextBatched(float x, float y, int flags, float scale, const char* text);
    // Forgets the kept layouts; every change of advances or boxes calls it.
    void ForgetLayouts();
    void PushTextPlacement(float x, float y, int flags, float scale, const char* text);
    void CallGlyphList(const GlyphRecord& glyph, int flags);
    struct GlyphBox;
    void BuildGlyphLists(int code, GlyphRecord& glyph, int outline, uint8_t flags, float lastRowTallest,
                         float widestGlyph);
    void CompileGlyphList(const GlyphRecord& glyph, const GlyphBox& box);

    bool mIsReady = false;
    FT_Face mFace = nullptr;
    float mCacheSpacing = 3.0f;
    uint32_t mPrecacheTexture = 0;
    float mTallestGlyph = 15.0f;
    GlyphRecord* mGlyphs = nullptr;
    float mPrecacheWidth = 0.0f;
    float mPrecacheHeight = 0.0f;
    float mPixelHeight = 60.0f;
    float mKerningScaler = 1.0f;
    bool mIsBitmapMode = false;
    bool mIsFixedWidth = true;
    bool mFlipCells = false;
    AmberBitmap* rSheet = nullptr;
    BitmapCharacterCell* mCells = nullptr;

    // Each glyph's quad as its lists draw it: box, texture corners and the
    // slant of the slanted list (one per character code, with the records).
    struct GlyphBox
    {
        float mLft, mTop, mRgt, mBot;
        float mTexLft, mTexTop, mTexRgt, mTexBot;
        float mSlantLft, mSlantRgt;
    };
    GlyphBox* mBoxes = nullptr;
    bool mListsPending = false;
    std::unique_ptr<LayoutCache> mLayouts;
};
