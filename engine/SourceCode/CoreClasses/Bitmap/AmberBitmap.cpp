/*
 * Turns image data into textures and draws them as quads with trim offsets, mirroring and atlas
 * coordinates. The constructors that take pixels or a path go through UploadBitmap, which applies
 * the shared xStaticFlags and returns a texture for AssignHandle to adopt. PutDataIntoAtlas
 * instead packs images into one pending block; FinishAtlas uploads it, gives the texture to the
 * first bitmap and lends it to the others, which until then have coordinates but no atlas texture.
 * Draw caches quads and display lists, which DropLists discards when a texture is assigned. The
 * flags and the pending atlas are static state shared by all bitmaps.
 */
#include "CoreClasses/Bitmap/AmberBitmap.h"

#include "Classes/Root/ObjectKind.h"

#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"
#include "Managers/System/QuadBatch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Indexed by kind - 3 in UploadBitmap, so the order must match the kinds from ALB_KIND_DXT1_RGB to
// ALB_KIND_DXT5.
const gfx::CompressedFormat AmberBitmap::cGLLookups[4] = {gfx::CompressedFormat::Dxt1RGB,
                                                          gfx::CompressedFormat::Dxt1RGBA, gfx::CompressedFormat::Dxt3,
                                                          gfx::CompressedFormat::Dxt5};
namespace
{
constexpr int kNearest = static_cast<int>(gfx::Filter::Nearest);
constexpr int kClampToEdge = static_cast<int>(gfx::Wrap::ClampToEdge);
}
// The settings the next upload applies, held as plain ints and read by ALB_ slot; the initialiser
// is positional and must keep the order of those slots.
int AmberBitmap::xStaticFlags[ALB_FLAGS_TOTAL] = {kNearest, kNearest, 0, 0, kClampToEdge, kClampToEdge};
int AmberBitmap::xDefaultFlags[ALB_FLAGS_TOTAL] = {kNearest, kNearest, 0, 0, kClampToEdge, kClampToEdge};
bool AmberBitmap::xPadSpriteForEdging = false;
int AmberBitmap::xMaxTextureSize = 1024;
bool AmberBitmap::xForcePowerOfTwo = false;
float AmberBitmap::xAtlasMaxSize = 4096.0f;
bool AmberBitmap::xDisallowAtlasing = true;
bool AmberBitmap::xIsAtlasModeActive = false;
// One atlas is pending at a time. Its owner, block and packing position are set together in
// StartAtlas and cleared together in FinishAtlas and the owner's destructor.
AmberBitmap* AmberBitmap::xrActiveAtlas = nullptr;
uint8_t* AmberBitmap::xAtlasData = nullptr;
int AmberBitmap::xAtlasDataLen = 0;
int AmberBitmap::xAtlasStride = 1;
int AmberBitmap::xAtlasCurrentX = 0;
int AmberBitmap::xAtlasCurrentY = 0;
int AmberBitmap::xAtlasCurrentTallest = 0;
void (*AmberBitmap::xInterruptCall)() = nullptr;
bool AmberBitmap::xSuppressInterrupt = false;
bool AmberBitmap::xHasWarnedTrim = false;

namespace
{
gfx::Filter FlagFilter(int slot) { return static_cast<gfx::Filter>(AmberBitmap::xStaticFlags[slot]); }

gfx::Wrap FlagWrap(int slot) { return static_cast<gfx::Wrap>(AmberBitmap::xStaticFlags[slot]); }

// Works on whichever texture is bound, so the caller binds first.
void SetTextureParameters()
{
    const int* flags = AmberBitmap::xStaticFlags;
    gfx::SetTextureFilters(FlagFilter(ALB_MIN_FILTER), FlagFilter(ALB_MAG_FILTER));
    gfx::SetTextureLevels(flags[ALB_BASE_LEVEL], flags[ALB_MAX_LEVEL]);
    gfx::SetTextureWrap(FlagWrap(ALB_WRAP_S), FlagWrap(ALB_WRAP_T));
}

bool MipmapsDisallowed()
{
    OptionsManager* options = OptionsManager::Fetch();
    return options && options->GetOptionB("DisallowMipmapping");
}


void CallInterrupt()
{
    if(AmberBitmap::xInterruptCall && !AmberBitmap::xSuppressInterrupt) AmberBitmap::xInterruptCall();
}
}

// ---- Construction -----------------------------------------------------------------------
AmberBitmap::AmberBitmap()
    : mLists{0, 0, 0, 0}, mAtlasLft(0.0f), mAtlasRgt(1.0f), mAtlasTop(0.0f), mAtlasBot(1.0f), mAtlasList(nullptr),
      mHitboxesTotal(0), mHitboxes(nullptr)
{
    // The other constructors delegate here, so each bitmap is entered once, matching the one
    // LeaveLiveObject in the destructor.
    EnterLiveObject(this, ObjectKind::Bitmap);
}

AmberBitmap::AmberBitmap(uint32_t texture) : AmberBitmap() { AssignHandle(texture, true, false); }

AmberBitmap::AmberBitmap(const uint8_t* pixels, int width, int height) : AmberBitmap()
{
    uint32_t texture = UploadData(pixels, width, height);
    if(texture) AssignHandle(texture, true, false);
}

AmberBitmap::AmberBitmap(const char* path) : AmberBitmap()
{
    int width = 0;
    int height = 0;
    uint8_t* pixels = LoadBitmap(path, width, height);
    if(!pixels) return;
    uint32_t texture = UploadData(pixels, width, height);
    free(pixels);
    if(texture) AssignHandle(texture, true, false);
}

AmberBitmap::~AmberBitmap()
{
    LeaveLiveObject(this, ObjectKind::Bitmap);
    // Atlas members only borrow the owner's texture and must not delete it, so the owner has to
    // outlive their drawing.
    if(mOwnsTexture && mTextureHandle) gfx::DeleteTexture(mTextureHandle);
    // Leave the unfinished atlas: a member is taken off the owner's list, and
    // an owner takes its pending block with it.
    if(xrActiveAtlas == this)
    {
        xrActiveAtlas = nullptr;
        free(xAtlasData);
        xAtlasData = nullptr;
        xAtlasDataLen = 0;
        xAtlasStride = 1;
        xAtlasCurrentX = xAtlasCurrentY = xAtlasCurrentTallest = 0;
    }
    else if(xrActiveAtlas && xrActiveAtlas->mAtlasList)
    {
        // FinishAtlas would otherwise assign a texture to a destroyed bitmap.
        xrActiveAtlas->mAtlasList->RemoveElementP(this);
    }
    delete mAtlasList;
    DropLists();
    free(mHitboxes);
}

void AmberBitmap::DeleteThis(void* bitmap) { delete static_cast<AmberBitmap*>(bitmap); }

// Lists and cached quads hold the old texture and coordinates, so AssignHandle calls this whenever
// it takes a texture.
void AmberBitmap::DropLists()
{
    for(uint32_t& list : mLists)
    {
        gfx::DeleteList(list);
        list = 0;
    }
    for(CachedQuad& quad : mQuads) quad.mSet = false;
}

void AmberBitmap::ReadSizesFromTexture()
{
    int width = 0;
    int height = 0;
    gfx::BindTexture(mTextureHandle);
    gfx::BoundTextureSize(width, height);
    mWidth = mTrueWidth = width;
    mHeight = mTrueHeight = height;
}

// Takes a texture, deleting an owned earlier one unless it is the same handle. With texture 0 the
// bitmap ends up without a texture and keeps its sizes. keepSizes matters for atlases, where the
// size of the texture is not that of the image.
void AmberBitmap::AssignHandle(uint32_t texture, bool owns, bool keepSizes)
{
    if(mOwnsTexture && mTextureHandle && mTextureHandle != texture) gfx::DeleteTexture(mTextureHandle);
    mTextureHandle = 0;
    if(texture == 0) return;
    mTextureHandle = texture;
    mOwnsTexture = owns;
    if(!keepSizes) ReadSizesFromTexture();
    DropLists();
}

void AmberBitmap::Bind() { gfx::BindTexture(mTextureHandle); }

// Returns a block of width * height * 4 bytes that the caller releases with free(), or null with
// both sizes 0. The texture stays bound afterwards.
uint8_t* AmberBitmap::ReadBackPixels(int& width, int& height) const
{
    width = 0;
    height = 0;
    if(!mTextureHandle) return nullptr;
    gfx::BindTexture(mTextureHandle);
    int w = 0, h = 0;
    gfx::BoundTextureSize(w, h);
    if(w <= 0 || h <= 0 || w > 32767 || h > 32767) return nullptr;
    uint8_t* pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    if(!pixels) return nullptr;
    gfx::ReadBoundTexture(pixels);
    width = w;
    height = h;
    return pixels;
}

void AmberBitmap::SetSizes(int width, int height)
{
    mWidth = width;
    mHeight = height;
}

void AmberBitmap::SetTrueSizes(int width, int height)
{
    mTrueWidth = width;
    mTrueHeight = height;
}

void AmberBitmap::SetOffset(int x, int y)
{
    mXOffset = x;
    mYOffset = y;
}

// Fractions of the texture, not pixels. Draw copies them into its cached quad on first use, so a
// later change shows only after DropLists.
void AmberBitmap::SetAtlasCoordinates(float left, float top, float right, float bottom)
{
    mAtlasLft = left;
    mAtlasTop = top;
    mAtlasRgt = right;
    mAtlasBot = bottom;
}

// Mirrors the vertical range within the texture: top 0.25 and bottom 0.5 become 0.75 and 0.5.
void AmberBitmap::FlipAtlasCoordinates()
{
    mAtlasTop = 1.0f - mAtlasTop;
    mAtlasBot = 1.0f - mAtlasBot;
}

// Shrinks the rectangle when top is the larger vertical value, as FlipAtlasCoordinates can leave
// it: 0.75 and 0.5 with dy 0.01 become 0.74 and 0.51.
void AmberBitmap::MoveAtlasInBy(float dx, float dy)
{
    mAtlasLft += dx;
    mAtlasRgt -= dx;
    mAtlasTop -= dy;
    mAtlasBot += dy;
}

// ---- Hitboxes -----------------------------------------------------------------------------
void AmberBitmap::AllocateHitboxes(int count)
{
    free(mHitboxes);
    mHitboxes = nullptr;
    mHitboxesTotal = 0;
    if(count <= 0) return;
    mHitboxes = static_cast<AmHitbox*>(calloc(static_cast<size_t>(count), sizeof(AmHitbox)));
    // The total is set only once the array exists, so the slot checks in SetHitbox and GetHitbox
    // also cover a failed allocation.
    if(mHitboxes) mHitboxesTotal = count;
}

void AmberBitmap::SetHitbox(int slot, int16_t a, int16_t b, int16_t c, int16_t d)
{
    if(slot < 0 || slot >= mHitboxesTotal) return;
    mHitboxes[slot] = AmHitbox{a, b, c, d};
}

void AmberBitmap::SetHitbox(int slot, AmHitbox hitbox)
{
    SetHitbox(slot, hitbox.mLft, hitbox.mTop, hitbox.mRgt, hitbox.mBot);
}

AmHitbox AmberBitmap::GetHitbox(int slot) const
{
    if(slot < 0 || slot >= mHitboxesTotal) return AmHitbox{0, 0, 0, 0};
    return mHitboxes[slot];
}

// ---- Drawing --------------------------------------------------------------------------------
AmberBitmap::QuadPlan AmberBitmap::PlanQuad(float x, float y, int flags) const
{
    // Flag value 1 mirrors horizontally, 2 vertically; both may be set.
    QuadPlan plan{0.0f, 0.0f, mAtlasLft, mAtlasTop, mAtlasRgt, mAtlasBot};
    if(flags & 1)
    {
        // The trimmed margins change sides when mirrored: with true width 100, width 40 and offset
        // 10, the quad moves from x + 10 to x + 50.
        plan.mX = x + static_cast<float>(mTrueWidth - mWidth - mXOffset);
        float swap = plan.mLft;
        plan.mLft = plan.mRgt;
        plan.mRgt = swap;
    }
    else
    {
        plan.mX = x + static_cast<float>(mXOffset);
    }
    if(flags & 2)
    {
        plan.mY = y + static_cast<float>(mTrueHeight - mHeight - mYOffset);
        float swap = plan.mTop;
        plan.mTop = plan.mBot;
        plan.mBot = swap;
    }
    else
    {
        plan.mY = y + static_cast<float>(mYOffset);
    }
    // Swaps the texture rows without moving the quad, so together with flag 2 the two swaps cancel
    // and only the placement differs.
    if(mInternalFlip)
    {
        float swap = plan.mTop;
        plan.mTop = plan.mBot;
        plan.mBot = swap;
    }
    return plan;
}

void AmberBitmap::Draw() { Draw(0.0f, 0.0f, 0); }
void AmberBitmap::Draw(float x, float y) { Draw(x, y, 0); }

// Draws at x, y plus the trim offset. The position is worked out on each call, while size and
// texture edges are kept per mirror combination, so one display list serves every position.
void AmberBitmap::Draw(float x, float y, int flags)
{
    if(!mTextureHandle) return;
    QuadPlan plan = PlanQuad(x, y, flags);
    int index = ((flags & 1) ? 1 : 0) + ((flags & 2) ? 2 : 0);
    CachedQuad& quad = mQuads[index];
    if(!quad.mSet)
        quad = CachedQuad{
            true, static_cast<float>(mWidth), static_cast<float>(mHeight), plan.mLft, plan.mTop, plan.mRgt, plan.mBot};

    // Batched: the quad joins the run of quads of the same texture, at the
    // spot the translation below would move to.
    if(quadbatch::IsOpen())
    {
        quadbatch::Quad(mTextureHandle, quadbatch::SpotAt(plan.mX, plan.mY), 0.0f, 0.0f, quad.mW, quad.mH, quad.mLft,
                        quad.mTop, quad.mRgt, quad.mBot);
        return;
    }

    // The list is recorded at the origin and moved by translation; the opposite translation at the
    // end restores the matrix.
    gfx::Translate(plan.mX, plan.mY, 0.0f);
    if(mLists[index])
    {
        gfx::CallList(mLists[index]);
    }
    else
    {
        // The batch is closed here, so DrawTexturedQuad goes straight to gfx and its calls land in
        // the list. If no list is granted the quad is still drawn, and the next call tries again.
        mLists[index] = gfx::NewList();
        if(mLists[index]) gfx::BeginList(mLists[index], true);
        DrawTexturedQuad(mTextureHandle, 0.0f, 0.0f, quad.mW, quad.mH, quad.mLft, quad.mTop, quad.mRgt, quad.mBot);
        if(mLists[index]) gfx::EndList();
    }
    gfx::Translate(-plan.mX, -plan.mY, 0.0f);
}

void AmberBitmap::DrawScaled(float x, float y, float scaleX, float scaleY) { DrawScaled(x, y, scaleX, scaleY, 0); }

void AmberBitmap::DrawScaled(float x, float y, float scaleX, float scaleY, int flags)
{
    // A zero scale could not be undone below, where the reciprocal is applied.
    if(scaleX == 0.0f || scaleY == 0.0f || !mTextureHandle) return;
    gfx::Translate(x, y, 0.0f);
    gfx::Scale(scaleX, scaleY, 1.0f);
    Draw(0.0f, 0.0f, flags);
    gfx::Scale(1.0f / scaleX, 1.0f / scaleY, 1.0f);
    gfx::Translate(-x, -y, 0.0f);
}

// Draws at the current origin without trim offset, mirror flags or cache. Bottom and top are
// passed swapped, so the rows sample the other way up from a plain Draw without mInternalFlip.
void AmberBitmap::RenderAt()
{
    DrawTexturedQuad(mTextureHandle, 0.0f, 0.0f, static_cast<float>(mWidth), static_cast<float>(mHeight), mAtlasLft,
                     mAtlasBot, mAtlasRgt, mAtlasTop);
}

void AmberBitmap::TranslateOffsets()
{
    gfx::Translate(static_cast<float>(mXOffset), static_cast<float>(mYOffset), 0.0f);
}
void AmberBitmap::UntranslateOffsets()
{
    gfx::Translate(-static_cast<float>(mXOffset), -static_cast<float>(mYOffset), 0.0f);
}

// Turns about the centre of the trimmed image: the centre is moved to the origin, rotated and
// moved back. Unrotate with the same angle and sizes undoes it.
void AmberBitmap::Rotate(float degrees)
{
    float cx = mWidth / 2.0f;
    float cy = mHeight / 2.0f;
    gfx::Translate(cx, cy, 0.0f);
    gfx::Rotate(degrees, 0.0f, 0.0f, 1.0f);
    gfx::Translate(-cx, -cy, 0.0f);
}

void AmberBitmap::Unrotate(float degrees)
{
    float cx = mWidth / 2.0f;
    float cy = mHeight / 2.0f;
    gfx::Translate(cx, cy, 0.0f);
    gfx::Rotate(-degrees, 0.0f, 0.0f, 1.0f);
    gfx::Translate(-cx, -cy, 0.0f);
}

// Draws the left part of the bitmap, cutting the texture by the same fraction so nothing is
// squeezed: 0.25 of width 200 is 50 pixels sampling 0 to 0.25. Coordinates run over the whole
// texture, not the atlas rectangle.
void AmberBitmap::DrawHorizontalPercent(AmberBitmap* bitmap, float fraction)
{
    if(!bitmap || fraction <= 0.0f) return;
    if(fraction > 1.0f) fraction = 1.0f;
    float x = static_cast<float>(bitmap->mXOffset);
    float y = static_cast<float>(bitmap->mYOffset);
    float w = fraction * bitmap->mWidth;
    float h = static_cast<float>(bitmap->mHeight);
    DrawTexturedQuad(bitmap->mTextureHandle, x, y, x + w, y + h, 0.0f, 1.0f, fraction, 0.0f);
}

void AmberBitmap::DrawTexturedQuad(uint32_t texture, float left, float top, float right, float bottom, float sl,
                                   float st, float sr, float sb, float z)
{
    // A rectangle given right to left or bottom to top is drawn on its own:
    // the batch's triangles sample a mirrored quad's texels a column apart
    // from the quad drawn by itself.
    if(quadbatch::IsOpen() && left <= right && top <= bottom)
    {
        quadbatch::Quad(texture, quadbatch::SpotAt(0.0f, 0.0f), left, top, right, bottom, sl, st, sr, sb, z);
        return;
    }
    gfx::BindTexture(texture);
    gfx::TexturedQuad(left, top, right, bottom, sl, st, sr, sb, z);
}

// ---- Primitives -------------------------------------------------------------------------------
namespace
{
// Primitives switch texturing off and set their colour; without this reset the next textured quad
// would be drawn untextured or tinted.
void EndPrimitive()
{
    gfx::SetTexturing(true);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
}
}

void AmberBitmap::DrawFullBlack(float alpha)
{
    gfx::SetTexturing(false);
    QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, alpha);
    gfx::FillRect(0.0f, 0.0f, cxCanvasWidth, cxCanvasHeight);
    EndPrimitive();
}

void AmberBitmap::DrawFullColor(const QuillmossColor& colour)
{
    gfx::SetTexturing(false);
    colour.SetAsMixer();
    gfx::FillRect(0.0f, 0.0f, cxCanvasWidth, cxCanvasHeight);
    EndPrimitive();
}

void AmberBitmap::DrawRectFill(float left, float top, float right, float bottom, const QuillmossColor& colour)
{
    gfx::SetTexturing(false);
    colour.SetAsMixer();
    gfx::FillRect(left, top, right, bottom);
    EndPrimitive();
}

void AmberBitmap::DrawRect(float left, float top, float right, float bottom, const QuillmossColor& colour,
                           float lineWidth)
{
    gfx::SetTexturing(false);
    colour.SetAsMixer();
    gfx::SetLineWidth(lineWidth);
    gfx::OutlineRect(left, top, right, bottom);
    EndPrimitive();
}

// The first float is the number of corners and x, y pairs follow, so the array needs 1 + 2 * count
// floats; 3 corners take 7.
void AmberBitmap::DrawPolyLines(const float* points, const QuillmossColor& colour, float scale)
{
    if(!points) return;
    int count = static_cast<int>(points[0]);
    gfx::SetTexturing(false);
    colour.SetAsMixer();
    gfx::Begin(gfx::Primitive::Polygon);
    for(int i = 0; i < count; i++) gfx::Vertex(points[1 + i * 2] * scale, points[2 + i * 2] * scale);
    gfx::End();
    EndPrimitive();
}

// ---- Colour-swap uniforms ----------------------------------------------------------------------
void AmberBitmap::SetSwapColorsTotal(unsigned program, int count)
{
    // SetSwapColor accepts slots 0 to 31, so a larger total would count colours that it never
    // sets.
    if(count > 32) count = 32;
    gfx::SetUniform(program, "uTotalColors", count);
}

void AmberBitmap::SetSwapColor(unsigned program, int slot, const QuillmossColor& source,
                               const QuillmossColor& destination)
{
    if(slot < 0 || slot >= 32) return;
    char name[32];
    snprintf(name, sizeof(name), "uSrcColor[%i]", slot);
    gfx::SetUniform(program, name, source.r, source.g, source.b, source.a);
    snprintf(name, sizeof(name), "uDstColor[%i]", slot);
    gfx::SetUniform(program, name, destination.r, destination.g, destination.b, destination.a);
}

// ---- Upload ----------------------------------------------------------------------------------------
void AmberBitmap::SetPrecacheFlags(AmberBitmapPrecache* precache)
{
    if(!precache) return;
    // Freezes the settings of this moment; UploadCompressed puts them back for the upload,
    // whatever the flags are by then.
    memcpy(precache->mTextureFlags, xStaticFlags, sizeof(xStaticFlags));
}

// Swaps mipmap filters for their plain counterparts when the option forbids mipmaps. It edits
// xStaticFlags itself, so the change outlasts this upload unless the caller restores the flags.
void AmberBitmap::ApplyMipmapOption()
{
    if(!MipmapsDisallowed()) return;
    for(int slot : {ALB_MIN_FILTER, ALB_MAG_FILTER})
    {
        const gfx::Filter filter = FlagFilter(slot);
        if(filter == gfx::Filter::NearestMipmapNearest || filter == gfx::Filter::NearestMipmapLinear)
            xStaticFlags[slot] = static_cast<int>(gfx::Filter::Nearest);
        if(filter == gfx::Filter::LinearMipmapNearest || filter == gfx::Filter::LinearMipmapLinear)
            xStaticFlags[slot] = static_cast<int>(gfx::Filter::Linear);
    }
}

// Uploads data into the given texture, or into a new one when texture is 0, and returns its
// handle. Empty input, or input for which GetDataFrom returns null, gives 0 before any texture is
// made.
uint32_t AmberBitmap::UploadBitmap(const uint8_t* data, int width, int height, uint32_t texture, int kind, int dataLen)
{
    if(!data || width <= 0 || height <= 0 || dataLen <= 0) return 0;
    gfx::BindTexture(0);

    int w = width;
    int h = height;
    int len = dataLen;
    uint8_t* upload = GetDataFrom(data, w, h, kind, len);
    if(!upload) return 0;
    if(texture == 0) texture = gfx::NewTexture();

    // This has to precede SetTextureParameters, which reads the flags it changes.
    ApplyMipmapOption();
    gfx::SetTexturing(true);
    gfx::BindTexture(texture);
    gfx::SetUploadRowAlignment(1);
    gfx::SetPixelZoom(1.0f, -1.0f);
    SetTextureParameters();

    if(kind >= ALB_KIND_DXT1_RGB && kind <= ALB_KIND_DXT5)
        gfx::UploadCompressedTexture(cGLLookups[kind - 3], w, h, len, upload);
    else InterceptGlTexImage2D(w, h, upload);

    if(!MipmapsDisallowed() &&
       (gfx::IsMipmapFilter(FlagFilter(ALB_MIN_FILTER)) || gfx::IsMipmapFilter(FlagFilter(ALB_MAG_FILTER))))
        gfx::MakeMipmaps();

    CallInterrupt();
    // GetDataFrom may hand back data itself, which belongs to the caller; only a separate block is
    // freed.
    if(upload != data) free(upload);
    return texture;
}

namespace
{
// The length of width x height raw pixels, or 0 when it has no usable value.
int RawLength(int width, int height)
{
    int64_t bytes = AmberBitmap::ExpectedDataLength(ALB_KIND_RAW, width, height);
    return bytes > 0 ? static_cast<int>(bytes) : 0;
}
}

uint32_t AmberBitmap::UploadData(const uint8_t* data, int width, int height)
{
    return UploadBitmap(data, width, height, 0, ALB_KIND_RAW, RawLength(width, height));
}

uint32_t AmberBitmap::UploadData(const uint8_t* data, int width, int height, uint32_t texture)
{
    return UploadBitmap(data, width, height, texture, ALB_KIND_RAW, RawLength(width, height));
}

uint32_t AmberBitmap::UploadCompressed(const uint8_t* data, int width, int height, uint32_t texture, int kind,
                                       int dataLen)
{
    return UploadBitmap(data, width, height, texture, kind, dataLen);
}

uint32_t AmberBitmap::UploadCompressed(AmberBitmapPrecache* precache)
{
    if(!precache) return 0;
    int saved[ALB_FLAGS_TOTAL];
    memcpy(saved, xStaticFlags, sizeof(saved));
    memcpy(xStaticFlags, precache->mTextureFlags, sizeof(saved));
    uint32_t texture = UploadBitmap(precache->mData, precache->mWidth, precache->mHeight, precache->mTargetTexture,
                                    precache->mKind, precache->mDataLen);
    // Also undoes what ApplyMipmapOption changed, so one precached image does not alter the
    // settings of the next upload.
    memcpy(xStaticFlags, saved, sizeof(saved));
    return texture;
}

uint32_t AmberBitmap::UploadMonoColor(const uint8_t* data, uint32_t texture)
{
    return UploadBitmap(data, 1, 1, texture, ALB_KIND_MONOCOLOR, 4);
}

// Uploads four-byte pixels, cutting off the right columns and last rows that exceed
// xMaxTextureSize. The image is cropped, not scaled.
void AmberBitmap::InterceptGlTexImage2D(int width, int height, const uint8_t* data)
{
    if(width <= xMaxTextureSize && height <= xMaxTextureSize)
    {
        gfx::UploadTexture(width, height, gfx::PixelFormat::RGBA, data);
        return;
    }
    if(!xHasWarnedTrim)
    {
        xHasWarnedTrim = true;
        fprintf(stderr, "==[WARNING]==\n The engine had to trim a bitmap off as it was too large for your OpenGL "
                        "implementation. Visual bugs may result!\n");
    }
    int newW = width < xMaxTextureSize ? width : xMaxTextureSize;
    int newH = height < xMaxTextureSize ? height : xMaxTextureSize;
    if(newW <= 0 || newH <= 0) return;
    auto* trimmed = static_cast<uint8_t*>(malloc(static_cast<size_t>(newW) * newH * 4));
    if(!trimmed)
    {
        fprintf(stderr, "Memory Error: Not enough space, malloc returned null.\n");
        return;
    }
    // Source and target rows differ in length: at width 1500 and a limit of 1024, each step moves
    // 6000 bytes in the source and copies 4096.
    for(int y = 0; y < newH; y++)
        memcpy(trimmed + static_cast<size_t>(y) * newW * 4, data + static_cast<size_t>(y) * width * 4,
               static_cast<size_t>(newW) * 4);
    gfx::UploadTexture(newW, newH, gfx::PixelFormat::RGBA, trimmed);
    free(trimmed);
}

void AmberBitmap::RestoreDefaultTextureFlags()
{
    memcpy(xStaticFlags, xDefaultFlags, sizeof(xStaticFlags));
    // Texture 0 is bound first so that the reset does not alter the last texture in use.
    gfx::BindTexture(0);
    SetTextureParameters();
}

// ---- Atlas -------------------------------------------------------------------------------------------
namespace
{
// Opens a square block with owner as its first bitmap and the packing position at the start of the
// block. On failure the earlier state is left alone.
bool StartAtlas(AmberBitmap* owner)
{
    int size = static_cast<int>(AmberBitmap::xAtlasMaxSize);
    if(size <= 0 || size > AmberBitmap::cxMaxImageSide) return false;
    size_t bytes = static_cast<size_t>(size) * size * 4;
    // Cleared, so unused parts of the atlas never show stale memory.
    auto* block = static_cast<uint8_t*>(calloc(1, bytes));
    if(!block) return false;
    AmberBitmap::xrActiveAtlas = owner;
    AmberBitmap::xAtlasData = block;
    AmberBitmap::xAtlasDataLen = static_cast<int>(bytes);
    AmberBitmap::xAtlasStride = size * 4;
    AmberBitmap::xAtlasCurrentX = 0;
    AmberBitmap::xAtlasCurrentY = 0;
    AmberBitmap::xAtlasCurrentTallest = 0;
    // FinishAtlas does nothing without a list, so the owner gets an empty one even if it stays
    // alone.
    if(!owner->GetAtlasList()) owner->AddToAtlasList(nullptr);
    return true;
}
}

bool AmberBitmap::CanAtlas(const AmberBitmapPrecache* precache)
{
    if(xDisallowAtlasing || !xIsAtlasModeActive || !precache) return false;
    if(precache->mKind >= ALB_KIND_DXT1_RGB && precache->mKind <= ALB_KIND_DXT5) return false;
    // Both sides must be below half the limit: at 1024, 511 qualifies and 512 does not.
    return precache->mTrueWidth < xMaxTextureSize / 2 && precache->mTrueHeight < xMaxTextureSize / 2;
}

void AmberBitmap::AddToAtlasList(AmberBitmap* bitmap)
{
    if(!mAtlasList) mAtlasList = new AmberLinkedList(false);
    if(bitmap) mAtlasList->AddElementAsTail("X", bitmap);
}

// Copies or decodes an image into the pending block and gives the bitmap its coordinates. Images
// fill a row from left to right, then a new row starts below the tallest one. False means the
// bitmap got no place.
bool AmberBitmap::PutDataIntoAtlas(AmberBitmap* bitmap, const uint8_t* data, int width, int height, int kind,
                                   int dataLen)
{
    if(!bitmap || !data) return false;
    if(kind == ALB_KIND_MONOCOLOR)
    {
        width = 1;
        height = 1;
    }
    int64_t expected = ExpectedDataLength(kind, width, height);
    int size = static_cast<int>(xAtlasMaxSize);
    if(expected < 0 || width > size || height > size) return false;
    if((kind == ALB_KIND_RAW || kind == ALB_KIND_MONOCOLOR) && dataLen < expected) return false;
    if(kind != ALB_KIND_RAW && kind != ALB_KIND_MONOCOLOR && kind != ALB_KIND_HORIZONTAL_RUNS &&
       kind != ALB_KIND_VERTICAL_RUNS)
        return false;

    if(!xrActiveAtlas && !StartAtlas(bitmap)) return false;
    // At size 4096, X 4000 and width 100 reach 4100, so the image starts a new row. If that row
    // does not have the height left, the atlas is uploaded and this bitmap owns the next one.
    if(xAtlasCurrentX + width >= size)
    {
        xAtlasCurrentX = 0;
        xAtlasCurrentY += xAtlasCurrentTallest;
        xAtlasCurrentTallest = 0;
        if(xAtlasCurrentY + height >= size)
        {
            xrActiveAtlas->FinishAtlas();
            if(!StartAtlas(bitmap)) return false;
        }
    }

    uint8_t* origin =
        xAtlasData + static_cast<size_t>(xAtlasCurrentY) * xAtlasStride + static_cast<size_t>(xAtlasCurrentX) * 4;
    if(kind == ALB_KIND_RAW || kind == ALB_KIND_MONOCOLOR)
    {
        for(int y = 0; y < height; y++)
            memcpy(origin + static_cast<size_t>(y) * xAtlasStride, data + static_cast<size_t>(y) * width * 4,
                   static_cast<size_t>(width) * 4);
    }
    else
    {
        bool ok = kind == ALB_KIND_HORIZONTAL_RUNS ? UncompressHorizontalDataIntoAtlas(data, width, height, dataLen)
                                                   : UncompressVerticalDataIntoAtlas(data, width, height, dataLen);
        if(!ok) return false;
    }
    CallInterrupt();
    float fsize = static_cast<float>(size);
    // X 1024 and width 512 in a 4096 atlas give 0.25 to 0.375.
    bitmap->SetAtlasCoordinates(xAtlasCurrentX / fsize, xAtlasCurrentY / fsize, (xAtlasCurrentX + width) / fsize,
                                (xAtlasCurrentY + height) / fsize);
    xAtlasCurrentX += width;
    if(height > xAtlasCurrentTallest) xAtlasCurrentTallest = height;
    // The owner must stay off its own list: FinishAtlas would assign it the texture again as
    // borrowed, and its destructor would no longer delete it.
    if(bitmap != xrActiveAtlas) xrActiveAtlas->AddToAtlasList(bitmap);
    return true;
}

// Decodes straight to the packing position; the stride skips the rest of the atlas row after each
// image row.
bool AmberBitmap::UncompressHorizontalDataIntoAtlas(const uint8_t* data, int width, int height, int dataLen)
{
    if(!xAtlasData) return false;
    uint8_t* origin =
        xAtlasData + static_cast<size_t>(xAtlasCurrentY) * xAtlasStride + static_cast<size_t>(xAtlasCurrentX) * 4;
    return DecodeHorizontalRuns(data, dataLen, width, height, origin, xAtlasStride);
}

bool AmberBitmap::UncompressVerticalDataIntoAtlas(const uint8_t* data, int width, int height, int dataLen)
{
    if(!xAtlasData) return false;
    uint8_t* origin =
        xAtlasData + static_cast<size_t>(xAtlasCurrentY) * xAtlasStride + static_cast<size_t>(xAtlasCurrentX) * 4;
    return DecodeVerticalRuns(data, dataLen, width, height, origin, xAtlasStride);
}

// Uploads the pending block and shares the texture. A last, partly filled atlas needs this call
// too, as its bitmaps get the atlas handle only here.
void AmberBitmap::FinishAtlas()
{
    if(!xAtlasData || !mAtlasList) return;
    int size = static_cast<int>(xAtlasMaxSize);
    const unsigned texture = gfx::NewTexture();
    gfx::SetTexturing(true);
    gfx::BindTexture(texture);
    gfx::SetUploadRowAlignment(1);
    SetTextureParameters();
    gfx::UploadTexture(size, size, gfx::PixelFormat::RGBA, xAtlasData);
    int keepW = mWidth, keepH = mHeight, keepTW = mTrueWidth, keepTH = mTrueHeight;
    // The owner comes first and owns the texture; keepSizes stops it from taking the atlas
    // dimensions as its own.
    AssignHandle(texture, true, true);
    mWidth = keepW;
    mHeight = keepH;
    mTrueWidth = keepTW;
    mTrueHeight = keepTH;
    for(int i = 0; i < mAtlasList->GetListSize(); i++)
    {
        auto* member = static_cast<AmberBitmap*>(mAtlasList->GetElementBySlot(i));
        // Lent without ownership, so a member does not delete the shared texture.
        if(member) member->AssignHandle(texture, false, true);
    }
    if(xrActiveAtlas == this) xrActiveAtlas = nullptr;
    free(xAtlasData);
    xAtlasData = nullptr;
    xAtlasDataLen = 0;
    xAtlasStride = 1;
    xAtlasCurrentX = 0;
    xAtlasCurrentY = 0;
    xAtlasCurrentTallest = 0;
}
