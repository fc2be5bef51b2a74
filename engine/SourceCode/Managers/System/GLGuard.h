// Every engine file sees this header first (the build includes it ahead of
// each source). It wraps each OpenGL entry point so that the quads the quad
// batch still holds are drawn before any other call reaches the context:
// whatever draws, changes state (texture, shader, colour, blend, scissor,
// stencil, matrices) or reads pixels outside the batch then finds exactly the
// frame and state that drawing each quad on its own would have left.
// The entry points fetched by name (GLEntryPoints.h) are wrapped there.
#pragma once

#ifdef __cplusplus
#include <GL/gl.h>
#include <GL/glext.h>

namespace quadbatch
{
// Quads waiting to be drawn; zero almost always between batches.
extern int xPendingQuads;
// Draws the pending quads now (nothing when there are none).
void Flush();
inline void Guard()
{
    if(xPendingQuads) Flush();
}
// A display list is being compiled from here to NoteListEnd: quads drawn
// meanwhile must go into the list, so the batch takes none.
void NoteListBegin();
void NoteListEnd();
// Bindings the batch's own draw must step around.
void NoteArrayBuffer(GLenum target, GLuint buffer);
void NoteVertexArray(GLuint array);
void NoteClientTexture(GLenum unit);
void NoteProgram(GLuint program);
void NoteDeletedBuffers(GLsizei count, const GLuint* buffers);
void NoteDeletedVertexArrays(GLsizei count, const GLuint* arrays);
}

#include "GLGuardCalls.h"
#endif
