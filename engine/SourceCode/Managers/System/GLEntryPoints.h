// OpenGL entry points newer than the base library, fetched by name at start.
// The engine calls them only through these pointers; a missing one is a
// do-nothing stand-in, so nothing here is ever null after WrangleExec.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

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
using glCompressedTexImage2D_Fn = void (*)(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data);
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
using glMultiTexCoord2f_Fn = void (*)(GLenum target, GLfloat s, GLfloat t);
using glMultiTexCoord3f_Fn = void (*)(GLenum target, GLfloat s, GLfloat t, GLfloat r);
using glShaderSource_Fn = void (*)(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length);
using wglSwapIntervalEXT_Fn = int (*)(int interval);
using glUseProgram_Fn = void (*)(GLuint program);
using glUniform1i_Fn = void (*)(GLint location, GLint v0);
using glUniform1f_Fn = void (*)(GLint location, GLfloat v0);
using glUniform4f_Fn = void (*)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
using glVertexAttribPointer_Fn = void (*)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer);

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
extern glMultiTexCoord2f_Fn aglMultiTexCoord2f;
extern glMultiTexCoord3f_Fn aglMultiTexCoord3f;
extern glShaderSource_Fn aglShaderSource;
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
    void** mSlot;
    void* mDummy;
};
extern const GLEntryPoint gxGLEntryPoints[40];
// Points every entry point at its stand-in.
void ResetGLEntryPointsToDummies();
