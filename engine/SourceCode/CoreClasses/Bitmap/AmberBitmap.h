// An image uploaded as an OpenGL texture, with its place inside an untrimmed
// frame and its hitboxes; and the texture upload path shared by every image.
#pragma once

#include <cstdint>

struct lua_State;
class AmberLinkedList;
class QuillmossColor;
namespace gfx
{
enum class CompressedFormat : int;
}

// One hitbox of a bitmap.
struct AmHitbox
{
    int16_t mLft;
    int16_t mTop;
    int16_t mRgt;
    int16_t mBot;
};

// Texture parameter slots.
enum
{
    ALB_MIN_FILTER = 0,
    ALB_MAG_FILTER = 1,
    ALB_BASE_LEVEL = 2,
    ALB_MAX_LEVEL = 3,
    ALB_WRAP_S = 4,
    ALB_WRAP_T = 5,
    ALB_FLAGS_TOTAL = 6,
};

// Pixel kinds of an image lump.
enum
{
    ALB_KIND_ERROR = 0,
    ALB_KIND_RAW = 1,
    ALB_KIND_DXT1_RGB = 3,
    ALB_KIND_DXT1_RGBA = 4,
    ALB_KIND_DXT3 = 5,
    ALB_KIND_DXT5 = 6,
    ALB_KIND_MONOCOLOR = 7,
    ALB_KIND_HORIZONTAL_RUNS = 8,
    ALB_KIND_VERTICAL_RUNS = 9,
};

// One decoded image lump before upload. Made zero-filled; the owner frees
// mData (unless borrowed) and mHitboxes (FreePrecache does both and the record).
struct AmberBitmapPrecache
{
    uint8_t* mData;
    int32_t mXOffset;
    int32_t mYOffset;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mTrueWidth;
    int32_t mTrueHeight;
    uint32_t mTargetTexture;
    uint8_t mKind;
    int32_t mDataLen;
    uint8_t mHitboxesTotal;
    AmHitbox* mHitboxes;
    int mTextureFlags[ALB_FLAGS_TOTAL];
    // mData lies in bytes someone else holds (an image loaded at once reads
    // its pixels where they were read): FreePrecache leaves it.
    uint8_t mBorrowsData;

    static AmberBitmapPrecache* Create();
    static void FreePrecache(AmberBitmapPrecache* precache);
    // True when the record holds width x height raw RGBA pixels (kind 1),
    // which is what a caller that uses the data undecoded needs.
    static bool HoldsRawPixels(const AmberBitmapPrecache* precache);
};

class AmberBitmap
{
public:
    AmberBitmap();
    explicit AmberBitmap(uint32_t texture);
    AmberBitmap(const uint8_t* pixels, int width, int height);
    explicit AmberBitmap(const char* path);
    ~AmberBitmap();
    AmberBitmap(const AmberBitmap&) = delete;
    AmberBitmap& operator=(const AmberBitmap&) = delete;
    static void DeleteThis(void* bitmap);

    void AssignHandle(uint32_t texture, bool owns, bool keepSizes);

    // Accessors.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetTrueWidth() const { return mTrueWidth; }
    int GetTrueHeight() const { return mTrueHeight; }
    int GetWidthSafe() const { return mWidth > 0 ? mWidth : 1; }
    int GetHeightSafe() const { return mHeight > 0 ? mHeight : 1; }
    int GetTrueWidthSafe() const { return mTrueWidth > 0 ? mTrueWidth : 1; }
    int GetTrueHeightSafe() const { return mTrueHeight > 0 ? mTrueHeight : 1; }
    int GetXOffset() const { return mXOffset; }
    int GetYOffset() const { return mYOffset; }
    uint32_t GetGLTextureHandle() const { return mTextureHandle; }
    float GetAtlasLft() const { return mAtlasLft; }
    float GetAtlasTop() const { return mAtlasTop; }
    float GetAtlasRgt() const { return mAtlasRgt; }
    float GetAtlasBot() const { return mAtlasBot; }
    bool IsSubBitmap() const { return mOwnsTexture; }
    bool GetInternalFlip() const { return mInternalFlip; }
    AmberLinkedList* GetAtlasList() { return mAtlasList; }
    void Bind();
    // The RGBA pixels of the texture's level 0 as the context holds them,
    // width x height (each side below 32768); null without a texture. Freed
    // by the caller.
    uint8_t* ReadBackPixels(int& width, int& height) const;

    void SetSizes(int width, int height);
    void SetTrueSizes(int width, int height);
    void SetOffset(int x, int y);
    void SetInternalFlip(bool flag) { mInternalFlip = flag; }
    void SetAtlasCoordinates(float left, float top, float right, float bottom);
    void FlipAtlasCoordinates();
    void MoveAtlasInBy(float dx, float dy);

    // Hitboxes.
    void AllocateHitboxes(int count);
    void SetHitbox(int slot, int16_t a, int16_t b, int16_t c, int16_t d);
    void SetHitbox(int slot, AmHitbox hitbox);
    int GetTotalHitboxes() const { return mHitboxesTotal; }
    AmHitbox GetHitbox(int slot) const;

    // Drawing at the current matrix. Flags: 1 mirrors horizontally, 2 vertically.
    void Draw();
    void Draw(float x, float y);
    void Draw(float x, float y, int flags);
    void DrawScaled(float x, float y, float scaleX, float scaleY);
    void DrawScaled(float x, float y, float scaleX, float scaleY, int flags);
    void RenderAt();
    void TranslateOffsets();
    void UntranslateOffsets();
    void Rotate(float degrees);
    void Unrotate(float degrees);
    static void DrawHorizontalPercent(AmberBitmap* bitmap, float fraction);
    // A rectangle of a texture under the current matrix and colour: corners
    // (left, top), (right, top), (right, bottom), (left, bottom) in that
    // order, with the texture coordinates (sl, st), (sr, st), (sr, sb),
    // (sl, sb), all at depth z. Joins the quad batch when it is open and
    // left <= right, top <= bottom; else binds the texture and draws the
    // quad at once (into a display list being compiled, too). Either way the
    // texture is left bound.
    static void DrawTexturedQuad(uint32_t texture, float left, float top, float right, float bottom, float sl, float st,
                                 float sr, float sb, float z = 0.0f);

    // Where a draw puts the quad and which texture coordinates its corners take,
    // without drawing (Draw uses it).
    struct QuadPlan
    {
        float mX, mY;
        float mLft, mTop, mRgt, mBot;
    };
    QuadPlan PlanQuad(float x, float y, int flags) const;

    // Untextured primitives; each leaves the colour opaque white.
    static void DrawFullBlack(float alpha);
    static void DrawFullColor(const QuillmossColor& colour);
    static void DrawRectFill(float left, float top, float right, float bottom, const QuillmossColor& colour);
    static void DrawRect(float left, float top, float right, float bottom, const QuillmossColor& colour,
                         float lineWidth);
    static void DrawPolyLines(const float* points, const QuillmossColor& colour, float scale);

    // Colour-swap uniforms.
    static void SetSwapColorsTotal(unsigned program, int count);
    static void SetSwapColor(unsigned program, int slot, const QuillmossColor& source,
                             const QuillmossColor& destination);

    // ---- Upload ----------------------------------------------------------------------
    // The block format of the compressed kinds, by kind minus 3.
    static const gfx::CompressedFormat cGLLookups[4];
    static int xStaticFlags[ALB_FLAGS_TOTAL];
    static int xDefaultFlags[ALB_FLAGS_TOTAL];
    static bool xPadSpriteForEdging;
    // The "ForcePowerOfTwo" option as the configuration scripts left it
    // (copied by the options' post-processing); no upload reads it.
    static bool xForcePowerOfTwo;
    // The context's largest texture side, and half of it for atlases.
    static int xMaxTextureSize;
    static float xAtlasMaxSize;
    static bool xDisallowAtlasing;
    static bool xIsAtlasModeActive;
    static AmberBitmap* xrActiveAtlas;
    static uint8_t* xAtlasData;
    static int xAtlasDataLen;
    static int xAtlasStride;
    static int xAtlasCurrentX;
    static int xAtlasCurrentY;
    static int xAtlasCurrentTallest;
    // Progress callback of the loading screen, called after each long load
    // step when set.
    static void (*xInterruptCall)();
    static bool xSuppressInterrupt;
    // Set once the trimming warning has been printed.
    static bool xHasWarnedTrim;

    static void SetPrecacheFlags(AmberBitmapPrecache* precache);
    static uint32_t UploadBitmap(const uint8_t* data, int width, int height, uint32_t texture, int kind, int dataLen);
    static uint32_t UploadData(const uint8_t* data, int width, int height);
    static uint32_t UploadData(const uint8_t* data, int width, int height, uint32_t texture);
    static uint32_t UploadCompressed(const uint8_t* data, int width, int height, uint32_t texture, int kind,
                                     int dataLen);
    static uint32_t UploadCompressed(AmberBitmapPrecache* precache);
    static uint32_t UploadMonoColor(const uint8_t* data, uint32_t texture);
    // Uploads width x height RGBA pixels into level 0 of the bound texture,
    // trimmed to the largest texture side the context takes.
    static void InterceptGlTexImage2D(int width, int height, const uint8_t* data);
    static void RestoreDefaultTextureFlags();
    static void ApplyMipmapOption();

    // CPU side of the upload. Returns the uploadable block (the input itself,
    // or a new block the caller frees when it differs) or null; width, height
    // and the length are updated. Hostile data gives null with an error line.
    static uint8_t* GetDataFrom(const uint8_t* data, int& width, int& height, int kind, int& dataLen);
    static uint8_t* UncompressHorizontalData(const uint8_t* data, int width, int height, int dataLen);
    static uint8_t* UncompressVerticalData(const uint8_t* data, int width, int height, int dataLen);
    // Decode runs into any RGBA block whose rows are stride bytes apart, the
    // image's row 0 at row 0 of the destination. False when a run is bad.
    static bool DecodeHorizontalRuns(const uint8_t* data, int dataLen, int width, int height, uint8_t* dest,
                                     int stride);
    static bool DecodeVerticalRuns(const uint8_t* data, int dataLen, int width, int height, uint8_t* dest, int stride);
    static bool UncompressHorizontalDataIntoAtlas(const uint8_t* data, int width, int height, int dataLen);
    static bool UncompressVerticalDataIntoAtlas(const uint8_t* data, int width, int height, int dataLen);
    // Copies width x height pixels into a zero-filled (width + 4) x (height + 4)
    // block at (2, 2). Null when the sizes are not usable.
    static uint8_t* PadForEdging(const uint8_t* data, int width, int height);
    // Bytes of a width x height image of a kind (S3TC blocks included); -1 when
    // the sizes are not positive or too large.
    static int64_t ExpectedDataLength(int kind, int width, int height);
    // Builds the framed tileset block: every tile of tileW x tileH gets a
    // one-pixel frame repeating its edge. Null for empty grids.
    static uint8_t* BuildPaddedTiles(const uint8_t* data, int rowLength, int columns, int rows, int tileW, int tileH);

    // Atlas.
    static bool CanAtlas(const AmberBitmapPrecache* precache);
    void AddToAtlasList(AmberBitmap* bitmap);
    static bool PutDataIntoAtlas(AmberBitmap* bitmap, const uint8_t* data, int width, int height, int kind,
                                 int dataLen);
    void FinishAtlas();

    // The pixels of an image file (RGBA, first row first; the caller frees
    // them), through the platform's loader: the SDL builds load nothing.
    static uint8_t* LoadBitmap(const char* path, int& width, int& height);

    static void HookToLuaState(lua_State* L);

    // Largest side the readers accept for any image.
    static constexpr int cxMaxImageSide = 32768;

private:
    void ReadSizesFromTexture();
    void DropLists();

    bool mInternalFlip = false;
    int32_t mXOffset = 0;
    int32_t mYOffset = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mTrueWidth = 0;
    int32_t mTrueHeight = 0;
    bool mOwnsTexture = true;
    uint32_t mTextureHandle = 0;
    uint32_t mLists[4];
    // The quad each flip combination drew first: its size and texture
    // corners, which the cached lists and the batched draws both keep using
    // until AssignHandle drops them.
    struct CachedQuad
    {
        bool mSet;
        float mW, mH;
        float mLft, mTop, mRgt, mBot;
    };
    CachedQuad mQuads[4] = {};
    float mAtlasLft;
    float mAtlasRgt;
    float mAtlasTop;
    float mAtlasBot;
    AmberLinkedList* mAtlasList;
    int32_t mHitboxesTotal;
    AmHitbox* mHitboxes;
};
