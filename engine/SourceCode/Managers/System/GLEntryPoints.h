// OpenGL entry points newer than the base library, fetched by name at start.
// The engine calls them only through these pointers; a missing one is a
// do-nothing stand-in, so nothing here is ever null after WrangleExec.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "Managers/System/GLGuard.h"

using glActiveTexture_Fn = void (*)(GLenum texture);
using glAttachShader_Fn = void (*)(GLuint program, GLuint shader);
using glBindBuffer_Fn = void (*)(GLenum target, GLuint buffer);
using glBindFramebuffer_Fn = void (*)(GLenum target, GLuint framebuffer);
using glBufferData_Fn = void (*)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
using glBlendFuncSeparate_Fn = void (*)(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha);
using glBindVertexArray_Fn = void (*)(GLuint array);
using glBlendEquation_Fn = void (*)(GLenum mode);
using glCheckFramebufferStatus_Fn = GLenum (*)(GLenum target);
using glClientActiveTexture_Fn = void (*)(GLenum texture);
using glCompileShader_Fn = void (*)(GLuint shader);
using glCompressedTexImage2D_Fn = void (*)(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                           GLsizei height, GLint border, GLsizei imageSize, const void* data);
using glCreateProgram_Fn = GLuint (*)(void);
using glCreateShader_Fn = GLuint (*)(GLenum type);
using glDeleteBuffers_Fn = void (*)(GLsizei n, const GLuint* buffers);
using glDeleteProgram_Fn = void (*)(GLuint program);
using glDeleteShader_Fn = void (*)(GLuint shader);
using glDeleteVertexArrays_Fn = void (*)(GLsizei n, const GLuint* arrays);
using glDrawBuffers_Fn = void (*)(GLsizei n, const GLenum* bufs);
using glEnableVertexAttribArray_Fn = void (*)(GLuint index);
using glFramebufferTexture_Fn = void (*)(GLenum target, GLenum attachment, GLuint texture, GLint level);
using glGenerateMipmap_Fn = void (*)(GLenum target);
using glGenBuffers_Fn = void (*)(GLsizei n, GLuint* buffers);
using glGenFramebuffers_Fn = void (*)(GLsizei n, GLuint* framebuffers);
using glGenVertexArrays_Fn = void (*)(GLsizei n, GLuint* arrays);
using glGetShaderiv_Fn = void (*)(GLuint shader, GLenum pname, GLint* params);
using glGetShaderInfoLog_Fn = void (*)(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
using glGetProgramiv_Fn = void (*)(GLuint program, GLenum pname, GLint* params);
using glGetProgramInfoLog_Fn = void (*)(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
using glGetUniformLocation_Fn = GLint (*)(GLuint program, const GLchar* name);
using glLinkProgram_Fn = void (*)(GLuint program);
using glMultiDrawArrays_Fn = void (*)(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawcount);
using glMultiTexCoord2f_Fn = void (*)(GLenum target, GLfloat s, GLfloat t);
using glMultiTexCoord3f_Fn = void (*)(GLenum target, GLfloat s, GLfloat t, GLfloat r);
using glShaderSource_Fn = void (*)(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length);
using wglSwapIntervalEXT_Fn = int (*)(int interval);
using glUseProgram_Fn = void (*)(GLuint program);
using glUniform1i_Fn = void (*)(GLint location, GLint v0);
using glUniform1f_Fn = void (*)(GLint location, GLfloat v0);
using glUniform4f_Fn = void (*)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
using glVertexAttribPointer_Fn = void (*)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                          const void* pointer);

// These declarations share their names with the macros further down. Those macros are
// function-like, so a bare name, as here or when a pointer's address is taken, still means the
// pointer itself; only a name followed by an argument list goes through the quad batch first.
extern glActiveTexture_Fn aglActiveTexture;
extern glAttachShader_Fn aglAttachShader;
extern glBindBuffer_Fn aglBindBuffer;
extern glBindFramebuffer_Fn aglBindFramebuffer;
extern glBufferData_Fn aglBufferData;
extern glBlendFuncSeparate_Fn aglBlendFuncSeparate;
extern glBindVertexArray_Fn aglBindVertexArray;
extern glBlendEquation_Fn aglBlendEquation;
extern glCheckFramebufferStatus_Fn aglCheckFramebufferStatus;
extern glClientActiveTexture_Fn aglClientActiveTexture;
extern glCompileShader_Fn aglCompileShader;
extern glCompressedTexImage2D_Fn aglCompressedTexImage2D;
extern glCreateProgram_Fn aglCreateProgram;
extern glCreateShader_Fn aglCreateShader;
extern glDeleteBuffers_Fn aglDeleteBuffers;
extern glDeleteProgram_Fn aglDeleteProgram;
extern glDeleteShader_Fn aglDeleteShader;
extern glDeleteVertexArrays_Fn aglDeleteVertexArrays;
extern glDrawBuffers_Fn aglDrawBuffers;
extern glEnableVertexAttribArray_Fn aglEnableVertexAttribArray;
extern glFramebufferTexture_Fn aglFramebufferTexture;
extern glGenerateMipmap_Fn aglGenerateMipmap;
extern glGenBuffers_Fn aglGenBuffers;
extern glGenFramebuffers_Fn aglGenFramebuffers;
extern glGenVertexArrays_Fn aglGenVertexArrays;
extern glGetShaderiv_Fn aglGetShaderiv;
extern glGetShaderInfoLog_Fn aglGetShaderInfoLog;
extern glGetProgramiv_Fn aglGetProgramiv;
extern glGetProgramInfoLog_Fn aglGetProgramInfoLog;
extern glGetUniformLocation_Fn aglGetUniformLocation;
extern glLinkProgram_Fn aglLinkProgram;
extern glMultiDrawArrays_Fn aglMultiDrawArrays;
extern glMultiTexCoord2f_Fn aglMultiTexCoord2f;
extern glMultiTexCoord3f_Fn aglMultiTexCoord3f;
extern glShaderSource_Fn aglShaderSource;
// A WGL extension call rather than OpenGL proper. Interval 0 stops swaps from waiting for vertical
// sync, and 1 makes them wait for one refresh.
extern wglSwapIntervalEXT_Fn awglSwapIntervalEXT;
extern glUseProgram_Fn aglUseProgram;
extern glUniform1i_Fn aglUniform1i;
extern glUniform1f_Fn aglUniform1f;
extern glUniform4f_Fn aglUniform4f;
extern glVertexAttribPointer_Fn aglVertexAttribPointer;

// Names in fetch order, with the slot each fills and its stand-in.
struct GLEntryPoint
{
    const char* mName;
    // Address of one of the pointers above, typed void** so that pointers of differing signatures
    // fit in one table. The compiler cannot check the pairing: a name set against the wrong slot
    // would build and then be called with the wrong signature.
    void** mSlot;
    // Has to match the signature of the slot it fills, return type included, because callers reach
    // it through the slot's own type.
    void* mDummy;
};
// One row for each extern pointer above, 41 of both. A new entry point needs its type, its extern,
// a row in the table, this size raised by one, and a wrapper macro below.
extern const GLEntryPoint gxGLEntryPoints[41];
// Points every entry point at its stand-in.
void ResetGLEntryPointsToDummies();

// Each call through these pointers first draws what the quad batch holds;
// the bindings the batch steps around are noted on the way (GLGuard.h).
#define aglActiveTexture(...) (::quadbatch::Guard(), aglActiveTexture(__VA_ARGS__))
// The preprocessor does not expand a macro again inside its own expansion, so the inner name calls
// the pointer. The comma operator completes the guard before the arguments are evaluated and gives
// the whole expression the call's own value.
#define aglAttachShader(...) (::quadbatch::Guard(), aglAttachShader(__VA_ARGS__))
// The arguments are named here because the note needs them as well. Each appears twice in the
// expansion, so pass plain values: with ids[i++] as the buffer, i would advance twice.
#define aglBindBuffer(target, buffer) (::quadbatch::NoteArrayBuffer(target, buffer), aglBindBuffer(target, buffer))
// Quads still pending were meant for the framebuffer bound when they were queued, so they have to
// be drawn before the target changes.
#define aglBindFramebuffer(...) (::quadbatch::Guard(), aglBindFramebuffer(__VA_ARGS__))
#define aglBufferData(...) (::quadbatch::Guard(), aglBufferData(__VA_ARGS__))
#define aglBlendFuncSeparate(...) (::quadbatch::Guard(), aglBlendFuncSeparate(__VA_ARGS__))
// A vertex array carries its own attribute setup and element buffer binding, so the batch is told
// which one becomes current. The argument is expanded twice.
#define aglBindVertexArray(array) (::quadbatch::NoteVertexArray(array), aglBindVertexArray(array))
#define aglBlendEquation(...) (::quadbatch::Guard(), aglBlendEquation(__VA_ARGS__))
#define aglCheckFramebufferStatus(...) (::quadbatch::Guard(), aglCheckFramebufferStatus(__VA_ARGS__))
// Picks the unit that later texture coordinate pointer calls act on. This is separate from
// aglActiveTexture, which picks the unit for texture binds.
#define aglClientActiveTexture(unit) (::quadbatch::NoteClientTexture(unit), aglClientActiveTexture(unit))
#define aglCompileShader(...) (::quadbatch::Guard(), aglCompileShader(__VA_ARGS__))
#define aglCompressedTexImage2D(...) (::quadbatch::Guard(), aglCompressedTexImage2D(__VA_ARGS__))
// The new program's name passes through the comma expression, so the result can be assigned as
// usual. With no arguments, __VA_ARGS__ expands to nothing.
#define aglCreateProgram(...) (::quadbatch::Guard(), aglCreateProgram(__VA_ARGS__))
#define aglCreateShader(...) (::quadbatch::Guard(), aglCreateShader(__VA_ARGS__))
// OpenGL puts a binding back to zero when the bound buffer is deleted, with no bind call to show
// it, so the batch is handed the list of names. Both arguments are expanded twice.
#define aglDeleteBuffers(count, buffers)                                                                               \
    (::quadbatch::NoteDeletedBuffers(count, buffers), aglDeleteBuffers(count, buffers))
// Deleting the program in use only marks it until another becomes current, so the current program
// does not change here and no binding is noted.
#define aglDeleteProgram(...) (::quadbatch::Guard(), aglDeleteProgram(__VA_ARGS__))
#define aglDeleteShader(...) (::quadbatch::Guard(), aglDeleteShader(__VA_ARGS__))
// Deleting the bound vertex array also returns that binding to zero, which is why this passes the
// names on instead of using the plain guard.
#define aglDeleteVertexArrays(count, arrays)                                                                           \
    (::quadbatch::NoteDeletedVertexArrays(count, arrays), aglDeleteVertexArrays(count, arrays))
#define aglDrawBuffers(...) (::quadbatch::Guard(), aglDrawBuffers(__VA_ARGS__))
#define aglEnableVertexAttribArray(...) (::quadbatch::Guard(), aglEnableVertexAttribArray(__VA_ARGS__))
#define aglFramebufferTexture(...) (::quadbatch::Guard(), aglFramebufferTexture(__VA_ARGS__))
#define aglGenerateMipmap(...) (::quadbatch::Guard(), aglGenerateMipmap(__VA_ARGS__))
#define aglGenBuffers(...) (::quadbatch::Guard(), aglGenBuffers(__VA_ARGS__))
#define aglGenFramebuffers(...) (::quadbatch::Guard(), aglGenFramebuffers(__VA_ARGS__))
#define aglGenVertexArrays(...) (::quadbatch::Guard(), aglGenVertexArrays(__VA_ARGS__))
// Queries change no drawing state but are guarded like the rest. With nothing pending, the guard
// costs a single test of a counter.
#define aglGetShaderiv(...) (::quadbatch::Guard(), aglGetShaderiv(__VA_ARGS__))
#define aglGetShaderInfoLog(...) (::quadbatch::Guard(), aglGetShaderInfoLog(__VA_ARGS__))
#define aglGetProgramiv(...) (::quadbatch::Guard(), aglGetProgramiv(__VA_ARGS__))
#define aglGetProgramInfoLog(...) (::quadbatch::Guard(), aglGetProgramInfoLog(__VA_ARGS__))
// Gives -1 for a name that is not an active uniform, and the uniform setters ignore that location.
// Used as an argument of aglUniform1i, this macro is expanded too, so both guards run.
#define aglGetUniformLocation(...) (::quadbatch::Guard(), aglGetUniformLocation(__VA_ARGS__))
#define aglLinkProgram(...) (::quadbatch::Guard(), aglLinkProgram(__VA_ARGS__))
#define aglMultiDrawArrays(...) (::quadbatch::Guard(), aglMultiDrawArrays(__VA_ARGS__))
#define aglMultiTexCoord2f(...) (::quadbatch::Guard(), aglMultiTexCoord2f(__VA_ARGS__))
#define aglMultiTexCoord3f(...) (::quadbatch::Guard(), aglMultiTexCoord3f(__VA_ARGS__))
// A null length array means that each source string ends with a zero character.
#define aglShaderSource(...) (::quadbatch::Guard(), aglShaderSource(__VA_ARGS__))
#define awglSwapIntervalEXT(...) (::quadbatch::Guard(), awglSwapIntervalEXT(__VA_ARGS__))
// The uniform setters below write to whichever program is current, so this call has to come before
// them.
#define aglUseProgram(program) (::quadbatch::NoteProgram(program), aglUseProgram(program))
#define aglUniform1i(...) (::quadbatch::Guard(), aglUniform1i(__VA_ARGS__))
#define aglUniform1f(...) (::quadbatch::Guard(), aglUniform1f(__VA_ARGS__))
#define aglUniform4f(...) (::quadbatch::Guard(), aglUniform4f(__VA_ARGS__))
// Captures the buffer bound to GL_ARRAY_BUFFER at this moment, so aglBindBuffer comes first. While
// a buffer is bound, the pointer argument is a byte offset into it.
#define aglVertexAttribPointer(...) (::quadbatch::Guard(), aglVertexAttribPointer(__VA_ARGS__))
