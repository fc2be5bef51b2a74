#include "Managers/System/QuadBatch.h"

#include "Managers/System/GLEntryPoints.h"

#include <cstddef>
#include <vector>

// The corner arithmetic must round as the context's does: one rounding per
// product and per sum, never a fused multiply-add (the build compiles this
// file with -ffp-contract=off).

namespace quadbatch
{
int xPendingQuads = 0;

namespace
{
struct Vertex
{
    float mX, mY, mZ, mW, mS, mT;
};

// Enough for a full screen of text or sprites; a larger run is drawn in parts.
constexpr int cxMaxQuads = 16384;

std::vector<Vertex> xVertices;
// Each quad as two triangles, (0, 1, 3) and (1, 2, 3): the split the
// context gives a quad drawn on its own, so even the interpolated texture
// coordinates round alike.
std::vector<GLuint> xIndices;
GLuint xTexture = 0;
bool xEnabled = true;
int xListDepth = 0;
int xDrawsIssued = 0;
GLuint xArrayBuffer = 0;
GLuint xVertexArray = 0;
GLuint xProgram = 0;
GLenum xClientTexture = GL_TEXTURE0;
void (*xBeforeListCompile)() = nullptr;
bool xInBeforeListCompile = false;

// The matrices the pending quads were placed under (column-major), and the
// first three columns of their product, projection times model-view.
float xModelView[16];
float xProjection[16];
float xProduct[3][4];

// Reads the matrices when nothing is pending: while quads are pending no
// call has reached the context, so they are still current.
void ReadMatrices()
{
    (glGetFloatv)(GL_MODELVIEW_MATRIX, xModelView);
    (glGetFloatv)(GL_PROJECTION_MATRIX, xProjection);
    for(int j = 0; j < 3; j++)
        for(int i = 0; i < 4; i++)
            xProduct[j][i] = xProjection[i] * xModelView[j * 4] + xProjection[4 + i] * xModelView[j * 4 + 1] +
                             xProjection[8 + i] * xModelView[j * 4 + 2] + xProjection[12 + i] * xModelView[j * 4 + 3];
}

// A corner (x, y, 0, 1) through projection times the spot's model-view:
// the last column of the product first, then the corner as the vertex
// stage applies the matrix, column by column.
struct Placed
{
    float mLast[4];
};

inline Placed Place(const Spot& spot)
{
    Placed placed;
    for(int i = 0; i < 4; i++)
        placed.mLast[i] = xProjection[i] * spot.mColumn[0] + xProjection[4 + i] * spot.mColumn[1] +
                          xProjection[8 + i] * spot.mColumn[2] + xProjection[12 + i] * spot.mColumn[3];
    return placed;
}

inline void Push(const Placed& placed, float x, float y, float z, float s, float t)
{
    float c[4];
    for(int i = 0; i < 4; i++)
    {
        float v = xProduct[0][i] * x;
        v = xProduct[1][i] * y + v;
        v = xProduct[2][i] * z + v;
        c[i] = placed.mLast[i] * 1.0f + v;
    }
    xVertices.push_back(Vertex{c[0], c[1], c[2], c[3], s, t});
}

// Makes room for one more quad of this texture.
inline void Open(uint32_t texture)
{
    if(xPendingQuads && (texture != xTexture || xPendingQuads >= cxMaxQuads)) Flush();
    if(xVertices.capacity() == 0) xVertices.reserve(4096);
    xTexture = texture;
}
}

bool IsOpen() { return xEnabled && xListDepth == 0 && xProgram == 0; }

void SetEnabled(bool enabled)
{
    Guard();
    xEnabled = enabled;
}

bool IsEnabled() { return xEnabled; }

Spot SpotAt(float x, float y)
{
    if(!xPendingQuads) ReadMatrices();
    Spot spot;
    for(int i = 0; i < 4; i++)
        spot.mColumn[i] = xModelView[i] * x + xModelView[4 + i] * y + xModelView[8 + i] * 0.0f + xModelView[12 + i];
    return spot;
}

void MoveSpot(Spot& spot, float dx, float dy)
{
    for(int i = 0; i < 4; i++)
        spot.mColumn[i] = xModelView[i] * dx + xModelView[4 + i] * dy + xModelView[8 + i] * 0.0f + spot.mColumn[i];
}

namespace
{
inline void Corners(uint32_t texture, const Spot& spot, float topLeft, float topRight, float top, float bottomLeft,
                    float bottomRight, float bottom, float z, float sl, float st, float sr, float sb)
{
    Open(texture);
    const Placed placed = Place(spot);
    Push(placed, topLeft, top, z, sl, st);
    Push(placed, topRight, top, z, sr, st);
    Push(placed, bottomRight, bottom, z, sr, sb);
    Push(placed, bottomLeft, bottom, z, sl, sb);
    xPendingQuads++;
}
}

void Quad(uint32_t texture, const Spot& spot, float left, float top, float right, float bottom, float sl, float st,
          float sr, float sb, float z)
{
    Corners(texture, spot, left, right, top, left, right, bottom, z, sl, st, sr, sb);
}

void SlantedQuad(uint32_t texture, const Spot& spot, float topLeft, float topRight, float top, float bottomLeft,
                 float bottomRight, float bottom, float sl, float st, float sr, float sb)
{
    Corners(texture, spot, topLeft, topRight, top, bottomLeft, bottomRight, bottom, 0.0f, sl, st, sr, sb);
}

// The calls below name the entry points in parentheses, which keeps the
// guard macros out of the batch's own draw.
void Flush()
{
    const int quads = xPendingQuads;
    if(!quads) return;
    xPendingQuads = 0;
    GLint mode = GL_MODELVIEW;
    (glGetIntegerv)(GL_MATRIX_MODE, &mode);
    (glMatrixMode)(GL_PROJECTION);
    (glPushMatrix)();
    (glLoadIdentity)();
    (glMatrixMode)(GL_MODELVIEW);
    (glPushMatrix)();
    (glLoadIdentity)();
    (glBindTexture)(GL_TEXTURE_2D, xTexture);
    if(xVertexArray) (aglBindVertexArray)(0);
    if(xArrayBuffer) (aglBindBuffer)(GL_ARRAY_BUFFER, 0);
    (glPushClientAttrib)(GL_CLIENT_VERTEX_ARRAY_BIT);
    if(xClientTexture != GL_TEXTURE0) (aglClientActiveTexture)(GL_TEXTURE0);
    (glDisableClientState)(GL_COLOR_ARRAY);
    (glDisableClientState)(GL_NORMAL_ARRAY);
    (glEnableClientState)(GL_VERTEX_ARRAY);
    (glEnableClientState)(GL_TEXTURE_COORD_ARRAY);
    (glVertexPointer)(4, GL_FLOAT, sizeof(Vertex), &xVertices[0].mX);
    (glTexCoordPointer)(2, GL_FLOAT, sizeof(Vertex), &xVertices[0].mS);
    if(xIndices.size() < static_cast<size_t>(quads) * 6)
    {
        const size_t from = xIndices.size() / 6;
        xIndices.resize(static_cast<size_t>(quads) * 6);
        for(size_t q = from; q < static_cast<size_t>(quads); q++)
        {
            const GLuint first = static_cast<GLuint>(q * 4);
            const GLuint order[6] = {0, 1, 3, 1, 2, 3};
            for(int k = 0; k < 6; k++) xIndices[q * 6 + k] = first + order[k];
        }
    }
    (glDrawElements)(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, xIndices.data());
    if(xClientTexture != GL_TEXTURE0) (aglClientActiveTexture)(xClientTexture);
    (glPopClientAttrib)();
    if(xArrayBuffer) (aglBindBuffer)(GL_ARRAY_BUFFER, xArrayBuffer);
    if(xVertexArray) (aglBindVertexArray)(xVertexArray);
    (glPopMatrix)();
    (glMatrixMode)(GL_PROJECTION);
    (glPopMatrix)();
    (glMatrixMode)(static_cast<GLenum>(mode));
    xVertices.clear();
    xDrawsIssued++;
}

void Discard()
{
    xPendingQuads = 0;
    xVertices.clear();
    xTexture = 0;
    xListDepth = 0;
    xArrayBuffer = 0;
    xVertexArray = 0;
    xProgram = 0;
    xClientTexture = GL_TEXTURE0;
}

void NoteListBegin()
{
    Guard();
    if(xBeforeListCompile && !xInBeforeListCompile)
    {
        xInBeforeListCompile = true;
        xBeforeListCompile();
        xInBeforeListCompile = false;
    }
    xListDepth++;
}

void SetBeforeListCompile(void (*hook)()) { xBeforeListCompile = hook; }

void NoteListEnd()
{
    if(xListDepth > 0) xListDepth--;
}

void NoteArrayBuffer(GLenum target, GLuint buffer)
{
    Guard();
    if(target == GL_ARRAY_BUFFER) xArrayBuffer = buffer;
}

void NoteVertexArray(GLuint array)
{
    Guard();
    xVertexArray = array;
}

void NoteClientTexture(GLenum unit)
{
    Guard();
    xClientTexture = unit;
}

void NoteProgram(GLuint program)
{
    Guard();
    xProgram = program;
}

void NoteDeletedBuffers(GLsizei count, const GLuint* buffers)
{
    Guard();
    for(GLsizei i = 0; buffers && i < count; i++)
        if(buffers[i] == xArrayBuffer) xArrayBuffer = 0;
}

void NoteDeletedVertexArrays(GLsizei count, const GLuint* arrays)
{
    Guard();
    for(GLsizei i = 0; arrays && i < count; i++)
        if(arrays[i] == xVertexArray) xVertexArray = 0;
}

int DrawsIssued() { return xDrawsIssued; }
void ResetDrawsIssued() { xDrawsIssued = 0; }
}
