// The 2D drawing layer: what screens, menus, entities and level kinds draw
// with instead of calling OpenGL themselves. Each call leaves the state the
// way the 2D scenes expect it between calls, so a caller never restores by
// hand what a call changed:
//  - texturing stays on: an untextured shape turns it off for itself only;
//  - a shape drawn in a colour of its own (the *In calls, the gradient, the
//    dim) leaves the colour white and opaque afterwards; the other shapes draw
//    in the current colour and leave it as it was.
// Every call reaches the context behind the quad batch's pending quads
// (QuadBatch.h), so what was queued before is drawn before it.
#pragma once

#include <cstddef>

namespace gfx
{
// ---- Colour ----------------------------------------------------------------------------------------
void SetColour(float r, float g, float b, float a = 1.0f);
// White and opaque: what textured drawing expects.
void ResetColour();
// The current colour, for a caller that draws in a shade of it.
void GetColour(float rgba[4]);

// ---- Untextured shapes -----------------------------------------------------------------------------
// Corners in drawing order (left, top), (right, top), (right, bottom), (left, bottom).
void FillRect(float left, float top, float right, float bottom);
void FillRectIn(float left, float top, float right, float bottom, float r, float g, float b, float a = 1.0f);
// A top-to-bottom gradient, each edge in its own colour.
void FillGradient(float left, float top, float right, float bottom, const float topRGBA[4], const float bottomRGBA[4]);
void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2);
void FillTriangleIn(float x0, float y0, float x1, float y1, float x2, float y2, float r, float g, float b,
                    float a = 1.0f);
void OutlineRect(float left, float top, float right, float bottom);
void Line(float x0, float y0, float x1, float y1);
// points holds count (x, y) pairs.
void Lines(const float* points, size_t count);
void LineLoop(const float* points, size_t count);
void SetLineWidth(float width);

// The whole canvas and the letterbox margins beside it in black at alpha,
// under the current transform (identity in the 2D scenes).
void DimScreen(float alpha);

// ---- Textured shapes (the bound texture, the current colour) ----------------------------------------
// Texture coordinates (sl, st) at the top left corner to (sr, sb) at the bottom right.
void TexturedQuad(float left, float top, float right, float bottom, float sl, float st, float sr, float sb);
// The same at a depth (the tile layers' and the 3D overlays' quads).
void TexturedQuad(float left, float top, float right, float bottom, float sl, float st, float sr, float sb, float z);
struct TexVertex
{
    float x, y, u, v;
};
void TexturedTriangles(const TexVertex* vertices, size_t count);

// ---- Free shapes ---------------------------------------------------------------------------------
// For the shapes the calls above do not cover (fans, strips, polygons, the
// points of a path computed as they are drawn): Begin, a point at a time
// (each in the current colour and texture coordinate), End. A single
// rectangle goes through FillRect or TexturedQuad; Quads is for many of them
// between one Begin and End (a tile grid, a fog grid), four points each.
enum class Primitive
{
    Points,
    Lines,
    LineStrip,
    LineLoop,
    Triangles,
    TriangleStrip,
    TriangleFan,
    Polygon,
    Quads,
};
void Begin(Primitive primitive);
void Vertex(float x, float y);
void Vertex(float x, float y, float z);
void TexCoord(float u, float v);
void End();
// One quad's four corners, top left first, clockwise, each with its texture
// coordinate as TexturedQuad takes them: for the quads of a grid between one
// Begin(Primitive::Quads) and End.
void QuadCorners(float left, float top, float right, float bottom, float sl, float st, float sr, float sb);
void QuadCorners(float left, float top, float right, float bottom, float sl, float st, float sr, float sb, float z);

// ---- Transform -------------------------------------------------------------------------------------
void Translate(float x, float y, float z = 0.0f);
void Scale(float x, float y, float z = 1.0f);
void Rotate(float degrees, float x, float y, float z);
void PushTransform();
void PopTransform();

// ---- Texturing, blending and depth ----------------------------------------------------------------------------
enum class Blend
{
    Alpha,         // the 2D scenes' standard: source alpha over the frame
    Premultiplied, // colours already multiplied by their alpha
    Additive,
    Multiply,
    Screen,
    Modulate, // the frame multiplied by the source colour, alpha ignored
};
void SetBlend(Blend blend);
// Blending on (the engine's standing state) or off.
void SetBlending(bool on);
void SetDepthWrite(bool on);
void SetDepthTest(bool on);
// Clears the depth buffer only: a 3D view drawn over the canvas starts with
// nothing in front of it.
void ClearDepth();
// Texturing off draws an image's quads as plain shapes (a silhouette in the
// current colour) until it is turned on again.
void SetTexturing(bool on);
// Colour writes to the frame on or off (off: only depth and stencil are drawn).
void SetColourWrite(bool on);
// The alpha test: while on, a pixel whose alpha is not above the cut is not
// drawn at all (no colour, no depth, no stencil mark).
void SetAlphaTest(bool on);
void SetAlphaCut(float above);
// Whether the alpha test is on and drops every fully transparent pixel (the
// cut above 0 or at it, or at least some alpha above 0).
bool AlphaTestDropsClear();
// Face culling for the 3D overlays drawn into a world: PushCulling turns it on
// for the given faces until PopCulling puts back the faces and the on/off
// state from before. Nests.
enum class CullFaces
{
    Front,
    Back,
};
void PushCulling(CullFaces faces);
void PopCulling();

// ---- Masks -----------------------------------------------------------------------------------------
// A stencil mask: the shapes drawn between BeginMask and UseMask mark the
// stencil with reference (and show on the frame only when visible); the
// drawing between UseMask and EndMask shows only where the mark is.
void BeginMask(int reference, bool visible);
void UseMask(int reference);
void EndMask();
// UseMask for marks that count: UseMaskRaising draws where the mark equals
// reference and raises the mark by one there, so each pixel is drawn over
// once; UseMaskFrom draws where the mark is reference or above.
void UseMaskRaising(int reference);
void UseMaskFrom(int reference);
// Clears every mark (the stencil to 0).
void ClearMask();
// Marks writes off: drawing and clears leave the stencil as it is, until
// they are turned on again (EndMask turns them on too).
void SetMaskWrite(bool on);
// The mask test alone off (drawing shows everywhere, the marks and the rest
// of the mask's state stay) or on again (the last BeginMask or UseMask* in
// force once more). EndMask turns it off too.
void SetMaskTest(bool on);
// A scissor box in window pixels (x, y from the bottom left) that replaces
// the current one until PopScissor puts the previous box, or none, back.
// Nests.
void PushScissor(int x, int y, int width, int height);
void PopScissor();
// The scissor box in force, in window pixels; false when there is none.
bool GetScissor(int box[4]);

// ---- Where a point lands -----------------------------------------------------------------------------
// The current transform and projection (column-major 4x4) and the viewport,
// for a caller that works out which window pixels its drawing lands on.
void GetTransform(float modelview[16], float projection[16], int viewport[4]);

// ---- Textures and the frame --------------------------------------------------------------------------
// A new texture holding the bottom-left width x height pixels of the frame
// last shown (the front buffer), sampled nearest, one level; it stays bound.
unsigned GrabShownFrame(int width, int height);
// Frees a texture (0: nothing).
void DeleteTexture(unsigned texture);
// The window area drawing lands in, in window pixels from the bottom left.
void SetViewport(int x, int y, int width, int height);
// Clears the colour and the depth of what drawing lands in.
void ClearFrame();

// A new texture name; nothing is bound.
unsigned NewTexture();
// Binds texture (0: none) for the drawing that follows and the texture calls below.
void BindTexture(unsigned texture);
// Binds texture on a texture unit (0: the one 2D drawing samples) and leaves
// unit 0 the active one; a unit above 0 only where the context has units.
void BindTextureOn(int unit, unsigned texture);
// How the bound texture is sampled. Filters and wraps carry the numbers the
// texture flags and the scripts use for them (a script's "MinFilter" is one
// of these numbers); a number that names none leaves that setting as it was.
enum class Filter : int
{
    Nearest = 0x2600,
    Linear = 0x2601,
    NearestMipmapNearest = 0x2700,
    LinearMipmapNearest = 0x2701,
    NearestMipmapLinear = 0x2702,
    LinearMipmapLinear = 0x2703,
};
enum class Wrap : int
{
    Repeat = 0x2901,
    ClampToBorder = 0x812D,
    ClampToEdge = 0x812F,
    MirroredRepeat = 0x8370,
};
// Whether a filter samples the smaller levels.
bool IsMipmapFilter(Filter filter);
// The filters used where the texture is drawn smaller and larger than its pixels.
void SetTextureFilters(Filter minify, Filter magnify);
// The first and last level the bound texture samples.
void SetTextureLevels(int base, int max);
// The wrap across (s) and down (t) the bound texture.
void SetTextureWrap(Wrap s, Wrap t);
// The byte alignment of each row of the pixels uploaded next.
void SetUploadRowAlignment(int bytes);
// The zoom the frame's pixel copies use (y -1: rows top to bottom).
void SetPixelZoom(float x, float y);
// Pixels of one byte a channel, as rows from the first uploaded to the last.
enum class PixelFormat
{
    RGBA,
    RGB,
};
// Pixels into level 0 of the bound texture, stored with eight bits a channel;
// pixels may be null to reserve the storage only.
void UploadTexture(int width, int height, PixelFormat format, const void* pixels);
// The S3TC block formats of compressed images.
enum class CompressedFormat : int
{
    Dxt1RGB,
    Dxt1RGBA,
    Dxt3,
    Dxt5,
};
// Compressed blocks of bytes length into level 0 of the bound texture, where
// the context takes compressed images.
void UploadCompressedTexture(CompressedFormat format, int width, int height, int bytes, const void* blocks);
// The smaller levels of the bound texture made from level 0, where the
// context makes them.
void MakeMipmaps();
// The size of level 0 of the bound texture.
void BoundTextureSize(int& width, int& height);
// Level 0 of the bound texture as rows of RGBA bytes with no padding;
// rgba holds width x height x 4 bytes.
void ReadBoundTexture(unsigned char* rgba);

// ---- Render targets -----------------------------------------------------------------------------------
// Whether the context can draw into textures.
bool HasRenderTargets();
// A width x height texture to draw into: colour (RGB) or depth, sampled
// nearest, clamped at its edges; nothing is left bound.
unsigned NewTargetTexture(int width, int height, bool depth);
// A render target drawing into the colour and depth textures (0 when the
// context has none); drawing still lands in the window after.
unsigned NewRenderTarget(unsigned colour, unsigned depth);
// Drawing lands in target from here (0: the window).
void BindRenderTarget(unsigned target);
// Whether the bound render target can be drawn into.
bool RenderTargetComplete();

// ---- Programs --------------------------------------------------------------------------------------
// Binds a shader program (0: none) when the context offers programs.
void UseProgram(unsigned program);
// A named uniform of a program (bound), where the context offers programs.
void SetUniform(unsigned program, const char* name, int value);
void SetUniform(unsigned program, const char* name, float x, float y, float z, float w);

// ---- Display lists ---------------------------------------------------------------------------------
// A new list name (or count names in a row, from the one returned), 0 when
// the context has none to give.
unsigned NewList(int count = 1);
// What is drawn from BeginList to EndList goes into the list, not the frame
// (into both when alsoDraw is set).
void BeginList(unsigned list, bool alsoDraw = false);
void EndList();
void CallList(unsigned list);
void DeleteList(unsigned list);
}
