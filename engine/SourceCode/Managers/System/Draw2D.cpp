// The 2D drawing layer's calls, each one short sequence of immediate-mode GL
// (see Draw2D.h for the state each leaves).
#include "Managers/System/Draw2D.h"

#include "Global/Canvas.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"

#include <vector>

namespace gfx
{
namespace
{
// Untextured drawing: texturing off for the shape, on again after it.
struct Untextured
{
    // Lives for the length of one shape: texturing goes off before glBegin and on again after
    // glEnd, as GL forbids switching it between the two. It always ends with texturing on, even if
    // it was off beforehand.
    Untextured() { glDisable(GL_TEXTURE_2D); }
    ~Untextured() { glEnable(GL_TEXTURE_2D); }
};

// Walks round the edge from the top left, which suits both GL_QUADS and GL_LINE_LOOP. Any zigzag
// order would fold the quad and cross the outline.
void Corners(float left, float top, float right, float bottom)
{
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
}

// The count is in points, not floats, so 3 points read 6 values as x, y pairs. With GL_LINES two
// points make a segment, and GL ignores an odd one at the end.
void Points(GLenum mode, const float* points, size_t count)
{
    if(!points || !count) return;
    Untextured flat;
    glBegin(mode);
    for(size_t i = 0; i < count; i++) glVertex2f(points[i * 2], points[i * 2 + 1]);
    glEnd();
}

struct ScissorState
{
    bool mWasOn;
    GLint mBox[4];
};
// Settings saved by PushScissor, newest last, so that nested pushes unwind in reverse order. The
// cull stack below works the same way.
std::vector<ScissorState> xScissors;

struct CullState
{
    bool mWasOn;
    GLint mFaces;
};
std::vector<CullState> xCulls;
}

// ---- Colour ----------------------------------------------------------------------------------------
void SetColour(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void ResetColour() { glColor4f(1.0f, 1.0f, 1.0f, 1.0f); }
void GetColour(float rgba[4]) { glGetFloatv(GL_CURRENT_COLOR, rgba); }

// ---- Untextured shapes -----------------------------------------------------------------------------
void FillRect(float left, float top, float right, float bottom)
{
    Untextured flat;
    glBegin(GL_QUADS);
    Corners(left, top, right, bottom);
    glEnd();
}

// Leaves the colour white, not as it was before, because the current colour tints textured drawing
// that follows.
void FillRectIn(float left, float top, float right, float bottom, float r, float g, float b, float a)
{
    SetColour(r, g, b, a);
    FillRect(left, top, right, bottom);
    ResetColour();
}

void FillGradient(float left, float top, float right, float bottom, const float topRGBA[4], const float bottomRGBA[4])
{
    {
        // The inner block ends the shape's untextured state before the colour is reset.
        Untextured flat;
        glBegin(GL_QUADS);
        // The colour applies to vertices sent after it, so the two top corners take one and the
        // two bottom corners the other, and GL blends between them down the rectangle.
        glColor4f(topRGBA[0], topRGBA[1], topRGBA[2], topRGBA[3]);
        glVertex2f(left, top);
        glVertex2f(right, top);
        glColor4f(bottomRGBA[0], bottomRGBA[1], bottomRGBA[2], bottomRGBA[3]);
        glVertex2f(right, bottom);
        glVertex2f(left, bottom);
        glEnd();
    }
    ResetColour();
}

void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2)
{
    Untextured flat;
    glBegin(GL_TRIANGLES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
}

void FillTriangleIn(float x0, float y0, float x1, float y1, float x2, float y2, float r, float g, float b, float a)
{
    SetColour(r, g, b, a);
    FillTriangle(x0, y0, x1, y1, x2, y2);
    ResetColour();
}

void OutlineRect(float left, float top, float right, float bottom)
{
    Untextured flat;
    glBegin(GL_LINE_LOOP);
    Corners(left, top, right, bottom);
    glEnd();
}

void Line(float x0, float y0, float x1, float y1)
{
    const float points[4] = {x0, y0, x1, y1};
    Points(GL_LINES, points, 2);
}

void Lines(const float* points, size_t count) { Points(GL_LINES, points, count); }
void LineLoop(const float* points, size_t count) { Points(GL_LINE_LOOP, points, count); }
void SetLineWidth(float width) { glLineWidth(width); }

void DimScreen(float alpha)
{
    // Over the letterbox margins too, when the window is wider than the canvas.
    const float margin = DisplayManager::xScaledOffsetX > 0.0f ? DisplayManager::xScaledOffsetX : 0.0f;
    FillRectIn(-margin, 0.0f, cxCanvasWidthF + margin, cxCanvasHeightF, 0.0f, 0.0f, 0.0f, alpha);
}

// ---- Textured shapes -------------------------------------------------------------------------------
void TexturedQuad(float left, float top, float right, float bottom, float sl, float st, float sr, float sb)
{
    glBegin(GL_QUADS);
    QuadCorners(left, top, right, bottom, sl, st, sr, sb);
    glEnd();
}

void TexturedQuad(float left, float top, float right, float bottom, float sl, float st, float sr, float sb, float z)
{
    glBegin(GL_QUADS);
    QuadCorners(left, top, right, bottom, sl, st, sr, sb, z);
    glEnd();
}

// The count is in vertices, three to a triangle; GL drops one or two left over at the end.
void TexturedTriangles(const TexVertex* vertices, size_t count)
{
    if(!vertices || !count) return;
    glBegin(GL_TRIANGLES);
    for(size_t i = 0; i < count; i++)
    {
        glTexCoord2f(vertices[i].u, vertices[i].v);
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
}

// ---- Free shapes ---------------------------------------------------------------------------------
void Begin(Primitive primitive)
{
    // Indexed by the primitive's number, so the order here must follow the order of the Primitive
    // enumeration, and a new primitive needs its entry at the same place.
    static const GLenum kModes[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_LINE_LOOP, GL_TRIANGLES,
                                    GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_POLYGON,    GL_QUADS};
    glBegin(kModes[static_cast<int>(primitive)]);
}
void Vertex(float x, float y) { glVertex2f(x, y); }
void Vertex(float x, float y, float z) { glVertex3f(x, y, z); }
void TexCoord(float u, float v) { glTexCoord2f(u, v); }
void End() { glEnd(); }
// Sends one quad's corners without its own begin and end, so many quads can share a single Begin
// and End pair. Each texture coordinate goes before its vertex, because glVertex picks up the
// coordinate current at that moment.
void QuadCorners(float left, float top, float right, float bottom, float sl, float st, float sr, float sb)
{
    glTexCoord2f(sl, st);
    glVertex2f(left, top);
    glTexCoord2f(sr, st);
    glVertex2f(right, top);
    glTexCoord2f(sr, sb);
    glVertex2f(right, bottom);
    glTexCoord2f(sl, sb);
    glVertex2f(left, bottom);
}
void QuadCorners(float left, float top, float right, float bottom, float sl, float st, float sr, float sb, float z)
{
    glTexCoord2f(sl, st);
    glVertex3f(left, top, z);
    glTexCoord2f(sr, st);
    glVertex3f(right, top, z);
    glTexCoord2f(sr, sb);
    glVertex3f(right, bottom, z);
    glTexCoord2f(sl, sb);
    glVertex3f(left, bottom, z);
}

// ---- Transform -------------------------------------------------------------------------------------
void Translate(float x, float y, float z) { glTranslatef(x, y, z); }
void Scale(float x, float y, float z) { glScalef(x, y, z); }
void Rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void PushTransform() { glPushMatrix(); }
void PopTransform() { glPopMatrix(); }

// ---- Texturing, blending and depth ----------------------------------------------------------------------------
void SetBlend(Blend blend)
{
    switch(blend)
    {
    case Blend::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case Blend::Additive: glBlendFunc(GL_ONE, GL_ONE); break;
    // Gives s * d + d * (1 - alpha), so a clear pixel leaves the background unchanged: with s
    // 0.25, alpha 0.5 and d 0.8 the result is 0.2 + 0.4 = 0.6.
    case Blend::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case Blend::Screen: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case Blend::Modulate: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    default: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

void SetBlending(bool on)
{
    if(on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
}
void SetDepthWrite(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
void SetDepthTest(bool on)
{
    if(on) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
}
// Clearing obeys the depth write switch, so this does nothing while SetDepthWrite is off.
void ClearDepth() { glClear(GL_DEPTH_BUFFER_BIT); }
void SetTexturing(bool on)
{
    if(on) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
}
void SetColourWrite(bool on)
{
    const GLboolean write = on ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
}

void SetAlphaTest(bool on)
{
    if(on) glEnable(GL_ALPHA_TEST);
    else glDisable(GL_ALPHA_TEST);
}
// Keeps pixels whose alpha is above the cut, so one exactly at the cut is dropped. It takes effect
// only while the alpha test is on.
void SetAlphaCut(float above) { glAlphaFunc(GL_GREATER, above); }
// Tells whether a pixel of alpha 0 would be thrown away under the current test.
bool AlphaTestDropsClear()
{
    if(!glIsEnabled(GL_ALPHA_TEST)) return false;
    GLint func = 0;
    GLfloat reference = 0.0f;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    // Zero is not greater than a reference of 0, so GL_GREATER drops it there already, while
    // GL_GEQUAL lets it through at 0 and drops it for any higher reference. Other comparisons
    // answer false.
    return (func == GL_GREATER && reference >= 0.0f) || (func == GL_GEQUAL && reference > 0.0f);
}

// Saves the on/off state and the culled face before changing them, so calls can nest as long as
// each has its PopCulling.
void PushCulling(CullFaces faces)
{
    CullState previous{};
    previous.mWasOn = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    previous.mFaces = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &previous.mFaces);
    xCulls.push_back(previous);
    glEnable(GL_CULL_FACE);
    glCullFace(faces == CullFaces::Front ? GL_FRONT : GL_BACK);
}

void PopCulling()
{
    if(xCulls.empty()) return;
    const CullState previous = xCulls.back();
    xCulls.pop_back();
    // The face is restored even when culling goes back off, so code that later enables culling
    // finds the face it had set.
    glCullFace(static_cast<GLenum>(previous.mFaces));
    if(previous.mWasOn) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
}

// ---- Masks -----------------------------------------------------------------------------------------
void BeginMask(int reference, bool visible)
{
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    const GLboolean show = visible ? GL_TRUE : GL_FALSE;
    glColorMask(show, show, show, show);
    glStencilFunc(GL_ALWAYS, reference, 0xFF);
    // Replacing in all three cases writes the mask even where the depth test rejects the shape.
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
}

// Colour on, drawing only where the stencil passes the test against the
// reference; a drawn pixel's stencil value then takes the given operation.
static void DrawWhereStencil(GLenum test, int reference, GLenum onDrawn)
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(test, reference, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, onDrawn);
}

void UseMask(int reference) { DrawWhereStencil(GL_EQUAL, reference, GL_KEEP); }

// Raises each pixel as it is drawn, so with reference 1 a drawn pixel becomes 2 and fails the next
// comparison. Overlapping shapes therefore colour a pixel once, and the raised area can serve as a
// nested mask at reference 2.
void UseMaskRaising(int reference) { DrawWhereStencil(GL_EQUAL, reference, GL_INCR); }

// GL compares the reference with the stored value in that order, so this passes where the stencil
// is at or above the reference: 2 passes on 2 and 3 but not on 1.
void UseMaskFrom(int reference) { DrawWhereStencil(GL_LEQUAL, reference, GL_KEEP); }

// Returns colour and stencil writes to fully on, whatever the mask calls left, and stops testing.
// The stencil's contents stay until something clears them.
void EndMask()
{
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

void ClearMask()
{
    // Clearing obeys the stencil write mask, so writes are opened first; after SetMaskWrite(false)
    // the clear would otherwise change nothing.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void SetMaskWrite(bool on) { glStencilMask(on ? 0xFF : 0); }

void SetMaskTest(bool on)
{
    if(on) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
}

// Takes window pixels counted from the bottom left, not canvas units. The new box replaces the
// outer one and isn't clipped to it, so a caller wanting the overlap must work it out, for
// instance from GetScissor.
void PushScissor(int x, int y, int width, int height)
{
    ScissorState previous{};
    previous.mWasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, previous.mBox);
    xScissors.push_back(previous);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
}

void PopScissor()
{
    if(xScissors.empty()) return;
    const ScissorState previous = xScissors.back();
    xScissors.pop_back();
    glScissor(previous.mBox[0], previous.mBox[1], previous.mBox[2], previous.mBox[3]);
    // The push left the test on, so only a former off state needs restoring. The box above is put
    // back in either case.
    if(!previous.mWasOn) glDisable(GL_SCISSOR_TEST);
}

// Returns false with the box untouched when no scissor is active, so the caller must check the
// result before reading it.
bool GetScissor(int box[4])
{
    if(!glIsEnabled(GL_SCISSOR_TEST)) return false;
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return true;
}

// ---- Where a point lands -----------------------------------------------------------------------------
void GetTransform(float modelview[16], float projection[16], int viewport[4])
{
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
}

// ---- Textures and the frame --------------------------------------------------------------------------
unsigned GrabShownFrame(int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glReadBuffer(GL_FRONT);
    // GL's default minifying filter expects mipmaps, and this texture has only level 0; without a
    // plain filter it would count as incomplete and not be drawn properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);
    // Later reads expect the back buffer, so the front buffer is selected just for the copy.
    glReadBuffer(GL_BACK);
    return texture;
}

void DeleteTexture(unsigned texture)
{
    if(!texture) return;
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

void SetViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void ClearFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

unsigned NewTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void BindTexture(unsigned texture) { glBindTexture(GL_TEXTURE_2D, texture); }

// Binds on a chosen texture unit and always leaves unit 0 active, since the other texture calls
// here act on the active unit and expect that one.
void BindTextureOn(int unit, unsigned texture)
{
    if(unit > 0)
    {
        // Without multitexturing a higher unit is skipped; binding anyway would replace the
        // texture on unit 0.
        if(!aglActiveTexture) return;
        aglActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        aglActiveTexture(GL_TEXTURE0);
        return;
    }
    if(aglActiveTexture) aglActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

namespace
{
// The context's name of a filter or wrap, 0 for a number that names none.
GLint ContextFilter(Filter filter)
{
    switch(filter)
    {
    case Filter::Nearest: return GL_NEAREST;
    case Filter::Linear: return GL_LINEAR;
    case Filter::NearestMipmapNearest: return GL_NEAREST_MIPMAP_NEAREST;
    case Filter::LinearMipmapNearest: return GL_LINEAR_MIPMAP_NEAREST;
    case Filter::NearestMipmapLinear: return GL_NEAREST_MIPMAP_LINEAR;
    case Filter::LinearMipmapLinear: return GL_LINEAR_MIPMAP_LINEAR;
    }
    // Reached by a number outside the enumeration, such as one cast from script or file data.
    // SetParameter skips a 0, so the texture keeps its former setting; none of the GL names
    // returned above is 0.
    return 0;
}

GLint ContextWrap(Wrap wrap)
{
    switch(wrap)
    {
    case Wrap::Repeat: return GL_REPEAT;
    case Wrap::ClampToBorder: return GL_CLAMP_TO_BORDER;
    case Wrap::ClampToEdge: return GL_CLAMP_TO_EDGE;
    case Wrap::MirroredRepeat: return GL_MIRRORED_REPEAT;
    }
    return 0;
}

void SetParameter(GLenum parameter, GLint value)
{
    if(value) glTexParameteri(GL_TEXTURE_2D, parameter, value);
}
}

bool IsMipmapFilter(Filter filter)
{
    switch(filter)
    {
    case Filter::NearestMipmapNearest:
    case Filter::LinearMipmapNearest:
    case Filter::NearestMipmapLinear:
    case Filter::LinearMipmapLinear: return true;
    case Filter::Nearest:
    case Filter::Linear: break;
    }
    return false;
}

// Acts on the bound texture. GL accepts only Nearest and Linear for magnifying, and a mipmap
// filter there raises a GL error and changes nothing.
void SetTextureFilters(Filter minify, Filter magnify)
{
    SetParameter(GL_TEXTURE_MIN_FILTER, ContextFilter(minify));
    SetParameter(GL_TEXTURE_MAG_FILTER, ContextFilter(magnify));
}

// Both ends are included, so 0 and 0 declare a single level. A mipmap filter needs every level in
// the range to be present, or the texture is incomplete.
void SetTextureLevels(int base, int max)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, max);
}

void SetTextureWrap(Wrap s, Wrap t)
{
    SetParameter(GL_TEXTURE_WRAP_S, ContextWrap(s));
    SetParameter(GL_TEXTURE_WRAP_T, ContextWrap(t));
}
// Sets the byte multiple that each uploaded row starts on: 1, 2, 4 or 8. An RGB row 3 pixels wide
// is 9 bytes; at 4, GL steps 12 bytes to the next row, so tightly packed data needs 1.
void SetUploadRowAlignment(int bytes) { glPixelStorei(GL_UNPACK_ALIGNMENT, bytes); }
void SetPixelZoom(float x, float y) { glPixelZoom(x, y); }

// Fills level 0 of the bound texture. Any format other than RGB is read as four bytes a pixel, so
// the buffer must be that large; null pixels reserve the storage without filling it.
void UploadTexture(int width, int height, PixelFormat format, const void* pixels)
{
    const bool rgb = format == PixelFormat::RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, width, height, 0, rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
}

void UploadCompressedTexture(CompressedFormat format, int width, int height, int bytes, const void* blocks)
{
    static const GLenum kFormats[] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
                                      GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
    const int index = static_cast<int>(format);
    // The format's number picks the table entry, so the table must keep the enumeration's order. A
    // number outside it, or a context without the entry point, uploads nothing.
    if(index < 0 || index > 3 || !aglCompressedTexImage2D) return;
    aglCompressedTexImage2D(GL_TEXTURE_2D, 0, kFormats[index], width, height, 0, bytes, blocks);
}

// Builds the smaller levels from level 0 of the bound texture, so it has to follow the upload.
void MakeMipmaps()
{
    if(aglGenerateMipmap) aglGenerateMipmap(GL_TEXTURE_2D);
}

void BoundTextureSize(int& width, int& height)
{
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    width = w;
    height = h;
}

// Writes four bytes a pixel without knowing the buffer's size, so the caller asks BoundTextureSize
// first: 64 by 32 needs 8192 bytes.
void ReadBoundTexture(unsigned char* rgba)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// ---- Render targets -----------------------------------------------------------------------------------
bool HasRenderTargets() { return aglGenFramebuffers && aglBindFramebuffer && aglFramebufferTexture; }

// Makes an empty texture to draw into, with one level, so it uses a plain filter to be complete
// without mipmaps. It leaves no texture bound, so a caller must bind its own again.
unsigned NewTargetTexture(int width, int height, bool depth)
{
    const GLuint texture = NewTexture();
    glBindTexture(GL_TEXTURE_2D, texture);
    if(depth)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if(depth)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_ALWAYS);
        // With comparison off, a shader that samples the texture reads the stored depth itself and
        // not a pass or fail result.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Joins a colour and a depth texture into one target and goes back to drawing in the window.
// Returns 0 without framebuffer support, and binding 0 also means the window. The textures remain
// the caller's, and they should match what NewTargetTexture makes for each role.
unsigned NewRenderTarget(unsigned colour, unsigned depth)
{
    if(!HasRenderTargets()) return 0;
    GLuint target = 0;
    aglGenFramebuffers(1, &target);
    aglBindFramebuffer(GL_FRAMEBUFFER, target);
    aglFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colour, 0);
    aglFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth, 0);
    aglBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

void BindRenderTarget(unsigned target)
{
    if(aglBindFramebuffer) aglBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Checks the target bound at the moment, so BindRenderTarget has to come first; NewRenderTarget
// leaves its new one unbound.
bool RenderTargetComplete()
{
    return aglCheckFramebufferStatus && aglCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// ---- Programs --------------------------------------------------------------------------------------
void UseProgram(unsigned program)
{
    if(aglUseProgram) aglUseProgram(program);
}

// GL sets uniforms on the program in use, so call UseProgram with the same program first. Without
// the entry points nothing happens.
void SetUniform(unsigned program, const char* name, int value)
{
    if(aglGetUniformLocation && aglUniform1i) aglUniform1i(aglGetUniformLocation(program, name), value);
}

void SetUniform(unsigned program, const char* name, float x, float y, float z, float w)
{
    if(aglGetUniformLocation && aglUniform4f) aglUniform4f(aglGetUniformLocation(program, name), x, y, z, w);
}

// ---- Display lists ---------------------------------------------------------------------------------
unsigned NewList(int count) { return glGenLists(count); }
// GL calls up to EndList are recorded, and drawn at once too when alsoDraw is set. GL doesn't
// allow a second list to be opened before the first is ended.
void BeginList(unsigned list, bool alsoDraw) { glNewList(list, alsoDraw ? GL_COMPILE_AND_EXECUTE : GL_COMPILE); }
void EndList() { glEndList(); }
void CallList(unsigned list) { glCallList(list); }
// Frees one list, so each name in a block from NewList needs its own call.
void DeleteList(unsigned list)
{
    if(list) glDeleteLists(list, 1);
}
}
