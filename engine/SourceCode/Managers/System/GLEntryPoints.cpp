/*
 * Gives the program callable pointers to the GL functions newer than the base library, and to the
 * swap interval call, even where the context does not have them. Each agl pointer starts at a
 * dummy of the same signature, so a caller goes through it with no null test. Most dummies only
 * ignore their arguments; two reach a similar effect through older GL calls, and those that return
 * a value return 0. The table ties each function's name to the address of its pointer and to its
 * dummy, so a real address can be written through the slot and the reset can later put the dummy
 * back.
 */
#include "Managers/System/GLEntryPoints.h"

namespace
{
// The active unit does not change, so a texture bound after this call lands on the unit already
// active: binding for unit 1 would replace the texture of unit 0. A caller has to know that the
// units are there before it binds to a higher one.
void Dummy_glActiveTexture(GLenum texture) { (void)texture; }

void Dummy_glAttachShader(GLuint program, GLuint shader)
{
    (void)program;
    (void)shader;
}

// Nothing gets bound, so an array pointer given to GL afterwards is still read as a memory address
// and not as an offset into the named buffer.
void Dummy_glBindBuffer(GLenum target, GLuint buffer)
{
    (void)target;
    (void)buffer;
}

// Drawing goes on landing where it did before the call. Dummy_glCheckFramebufferStatus is what
// lets a caller notice that the target is not in use.
void Dummy_glBindFramebuffer(GLenum target, GLuint framebuffer)
{
    (void)target;
    (void)framebuffer;
}

void Dummy_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    (void)target;
    (void)size;
    (void)data;
    (void)usage;
}

// Falls back to one pair of factors for all four channels. The colour factors are kept, but the
// frame's alpha is blended with them too: with source alpha over one minus source alpha, a source
// alpha of 0.5 on a stored 0.5 leaves 0.25 + 0.25 = 0.5, where separate alpha factors of one and
// one minus source alpha would leave 0.5 + 0.25 = 0.75.
void Dummy_glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha)
{
    (void)sfactorAlpha;
    (void)dfactorAlpha;
    glBlendFunc(sfactorRGB, dfactorRGB);
}

void Dummy_glBindVertexArray(GLuint array) { (void)array; }

// The equation in force stays, which is addition unless something else has changed it, so a
// minimum, maximum or subtracting blend is drawn as a sum.
void Dummy_glBlendEquation(GLenum mode) { (void)mode; }

GLenum Dummy_glCheckFramebufferStatus(GLenum target)
{
    (void)target;
    // 0 is not GL_FRAMEBUFFER_COMPLETE, so a caller that compares with that constant takes the
    // target as not ready for drawing.
    return 0;
}

void Dummy_glClientActiveTexture(GLenum texture) { (void)texture; }

void Dummy_glCompileShader(GLuint shader) { (void)shader; }

// The bound texture gets no storage and data is not read. No GL error is raised either, so
// glGetError does not tell a caller that the upload had no effect.
void Dummy_glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                  GLint border, GLsizei imageSize, const void* data)
{
    (void)target;
    (void)level;
    (void)internalformat;
    (void)width;
    (void)height;
    (void)border;
    (void)imageSize;
    (void)data;
}

// 0 is what GL itself returns when it cannot create a program, and as a program name it means
// none, so a test for failure works the same with the dummy.
GLuint Dummy_glCreateProgram(void) { return 0; }

GLuint Dummy_glCreateShader(GLenum type)
{
    (void)type;
    // As with programs, 0 is GL's own answer for a shader that could not be created.
    return 0;
}

void Dummy_glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    (void)n;
    (void)buffers;
}

void Dummy_glDeleteProgram(GLuint program) { (void)program; }

void Dummy_glDeleteShader(GLuint shader) { (void)shader; }

void Dummy_glDeleteVertexArrays(GLsizei n, const GLuint* arrays)
{
    (void)n;
    (void)arrays;
}

void Dummy_glDrawBuffers(GLsizei n, const GLenum* bufs)
{
    (void)n;
    (void)bufs;
}

void Dummy_glEnableVertexAttribArray(GLuint index) { (void)index; }

void Dummy_glFramebufferTexture(GLenum target, GLenum attachment, GLuint texture, GLint level)
{
    (void)target;
    (void)attachment;
    (void)texture;
    (void)level;
}

// The smaller levels are not made. A minifying filter that samples them then needs levels uploaded
// one by one, as GL treats a texture with missing levels as incomplete and draws as if it had
// none.
void Dummy_glGenerateMipmap(GLenum target) { (void)target; }

// Writes no names, so the array holds what the caller put there. A caller that sets it to 0 first
// can tell that no buffer was made.
void Dummy_glGenBuffers(GLsizei n, GLuint* buffers)
{
    (void)n;
    (void)buffers;
}

// The names stay as the caller set them, as in Dummy_glGenBuffers; 0 stands for the window's own
// framebuffer.
void Dummy_glGenFramebuffers(GLsizei n, GLuint* framebuffers)
{
    (void)n;
    (void)framebuffers;
}

void Dummy_glGenVertexArrays(GLsizei n, GLuint* arrays)
{
    (void)n;
    (void)arrays;
}

// params is not written: the status a caller tests afterwards is the value its variable had before
// the call, so it has to start at GL_FALSE for a compile to count as failed.
void Dummy_glGetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
    (void)shader;
    (void)pname;
    (void)params;
}

// Neither the length nor the text is written, not even a closing zero, so the buffer has to hold a
// valid string before the call if it is printed afterwards.
void Dummy_glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    (void)shader;
    (void)bufSize;
    (void)length;
    (void)infoLog;
}

// Leaves params as it was, so the link status too is whatever the caller started it with.
void Dummy_glGetProgramiv(GLuint program, GLenum pname, GLint* params)
{
    (void)program;
    (void)pname;
    (void)params;
}

void Dummy_glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    (void)program;
    (void)bufSize;
    (void)length;
    (void)infoLog;
}

GLint Dummy_glGetUniformLocation(GLuint program, const GLchar* name)
{
    (void)program;
    (void)name;
    // GL uses -1 for a name it does not find, so 0 does not tell a caller that the uniform is
    // missing. The uniform dummies below ignore the location they are given.
    return 0;
}

void Dummy_glLinkProgram(GLuint program) { (void)program; }

// Without the entry point each range is drawn on its own, to the same effect.
void Dummy_glMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawcount)
{
    // The ranges are drawn in array order, so later ones still cover earlier ones. With first {0,
    // 4}, count {4, 4} and drawcount 2 it draws vertices 0 to 3, then 4 to 7. A null array, or a
    // drawcount of 0 or less, ends the loop before anything is read.
    for(GLsizei i = 0; first && count && i < drawcount; i++) glDrawArrays(mode, first[i], count[i]);
}

// The coordinate is dropped whatever the target, GL_TEXTURE0 included, so the current coordinate
// of unit 0 changes only through glTexCoord calls.
void Dummy_glMultiTexCoord2f(GLenum target, GLfloat s, GLfloat t)
{
    (void)target;
    (void)s;
    (void)t;
}

void Dummy_glMultiTexCoord3f(GLenum target, GLfloat s, GLfloat t, GLfloat r)
{
    (void)target;
    (void)s;
    (void)t;
    (void)r;
}

void Dummy_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)
{
    (void)shader;
    (void)count;
    (void)string;
    (void)length;
}

int Dummy_wglSwapIntervalEXT(int interval)
{
    (void)interval;
    // 0 is the extension's FALSE: the interval was not set, and the driver's own setting for
    // waiting on the screen refresh stays in force.
    return 0;
}

// No program takes over, so drawing goes on with the fixed GL pipeline and its texturing and
// colour state.
void Dummy_glUseProgram(GLuint program) { (void)program; }

void Dummy_glUniform1i(GLint location, GLint v0)
{
    (void)location;
    (void)v0;
}

void Dummy_glUniform1f(GLint location, GLfloat v0)
{
    (void)location;
    (void)v0;
}

void Dummy_glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)
{
    (void)location;
    (void)v0;
    (void)v1;
    (void)v2;
    (void)v3;
}

void Dummy_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                 const void* pointer)
{
    (void)index;
    (void)size;
    (void)type;
    (void)normalized;
    (void)stride;
    (void)pointer;
}

}

// These addresses are constants, so the pointers are usable even from constructors of globals that
// run before main. No cast is used here, which lets the compiler reject a dummy whose signature
// differs from its _Fn type; the table's casts give no such check.
glActiveTexture_Fn aglActiveTexture = &Dummy_glActiveTexture;
glAttachShader_Fn aglAttachShader = &Dummy_glAttachShader;
glBindBuffer_Fn aglBindBuffer = &Dummy_glBindBuffer;
glBindFramebuffer_Fn aglBindFramebuffer = &Dummy_glBindFramebuffer;
glBufferData_Fn aglBufferData = &Dummy_glBufferData;
glBlendFuncSeparate_Fn aglBlendFuncSeparate = &Dummy_glBlendFuncSeparate;
glBindVertexArray_Fn aglBindVertexArray = &Dummy_glBindVertexArray;
glBlendEquation_Fn aglBlendEquation = &Dummy_glBlendEquation;
glCheckFramebufferStatus_Fn aglCheckFramebufferStatus = &Dummy_glCheckFramebufferStatus;
glClientActiveTexture_Fn aglClientActiveTexture = &Dummy_glClientActiveTexture;
glCompileShader_Fn aglCompileShader = &Dummy_glCompileShader;
glCompressedTexImage2D_Fn aglCompressedTexImage2D = &Dummy_glCompressedTexImage2D;
glCreateProgram_Fn aglCreateProgram = &Dummy_glCreateProgram;
glCreateShader_Fn aglCreateShader = &Dummy_glCreateShader;
glDeleteBuffers_Fn aglDeleteBuffers = &Dummy_glDeleteBuffers;
glDeleteProgram_Fn aglDeleteProgram = &Dummy_glDeleteProgram;
glDeleteShader_Fn aglDeleteShader = &Dummy_glDeleteShader;
glDeleteVertexArrays_Fn aglDeleteVertexArrays = &Dummy_glDeleteVertexArrays;
glDrawBuffers_Fn aglDrawBuffers = &Dummy_glDrawBuffers;
glEnableVertexAttribArray_Fn aglEnableVertexAttribArray = &Dummy_glEnableVertexAttribArray;
glFramebufferTexture_Fn aglFramebufferTexture = &Dummy_glFramebufferTexture;
glGenerateMipmap_Fn aglGenerateMipmap = &Dummy_glGenerateMipmap;
glGenBuffers_Fn aglGenBuffers = &Dummy_glGenBuffers;
glGenFramebuffers_Fn aglGenFramebuffers = &Dummy_glGenFramebuffers;
glGenVertexArrays_Fn aglGenVertexArrays = &Dummy_glGenVertexArrays;
glGetShaderiv_Fn aglGetShaderiv = &Dummy_glGetShaderiv;
glGetShaderInfoLog_Fn aglGetShaderInfoLog = &Dummy_glGetShaderInfoLog;
glGetProgramiv_Fn aglGetProgramiv = &Dummy_glGetProgramiv;
glGetProgramInfoLog_Fn aglGetProgramInfoLog = &Dummy_glGetProgramInfoLog;
glGetUniformLocation_Fn aglGetUniformLocation = &Dummy_glGetUniformLocation;
glLinkProgram_Fn aglLinkProgram = &Dummy_glLinkProgram;
glMultiDrawArrays_Fn aglMultiDrawArrays = &Dummy_glMultiDrawArrays;
glMultiTexCoord2f_Fn aglMultiTexCoord2f = &Dummy_glMultiTexCoord2f;
glMultiTexCoord3f_Fn aglMultiTexCoord3f = &Dummy_glMultiTexCoord3f;
glShaderSource_Fn aglShaderSource = &Dummy_glShaderSource;
wglSwapIntervalEXT_Fn awglSwapIntervalEXT = &Dummy_wglSwapIntervalEXT;
glUseProgram_Fn aglUseProgram = &Dummy_glUseProgram;
glUniform1i_Fn aglUniform1i = &Dummy_glUniform1i;
glUniform1f_Fn aglUniform1f = &Dummy_glUniform1f;
glUniform4f_Fn aglUniform4f = &Dummy_glUniform4f;
glVertexAttribPointer_Fn aglVertexAttribPointer = &Dummy_glVertexAttribPointer;

// Name, slot and dummy in a row have to belong to the same function, because the casts to void
// hide a mix-up from the compiler. The size has to match the rows: a row too many does not
// compile, while a size of 42 with 41 rows would leave a last entry with a null slot, which the
// reset would write through. A new function needs its dummy, its pointer and its row together.
const GLEntryPoint gxGLEntryPoints[41] = {
    {"glActiveTexture", reinterpret_cast<void**>(&aglActiveTexture), reinterpret_cast<void*>(&Dummy_glActiveTexture)},
    {"glAttachShader", reinterpret_cast<void**>(&aglAttachShader), reinterpret_cast<void*>(&Dummy_glAttachShader)},
    {"glBindBuffer", reinterpret_cast<void**>(&aglBindBuffer), reinterpret_cast<void*>(&Dummy_glBindBuffer)},
    {"glBindFramebuffer", reinterpret_cast<void**>(&aglBindFramebuffer),
     reinterpret_cast<void*>(&Dummy_glBindFramebuffer)},
    {"glBufferData", reinterpret_cast<void**>(&aglBufferData), reinterpret_cast<void*>(&Dummy_glBufferData)},
    {"glBlendFuncSeparate", reinterpret_cast<void**>(&aglBlendFuncSeparate),
     reinterpret_cast<void*>(&Dummy_glBlendFuncSeparate)},
    {"glBindVertexArray", reinterpret_cast<void**>(&aglBindVertexArray),
     reinterpret_cast<void*>(&Dummy_glBindVertexArray)},
    {"glBlendEquation", reinterpret_cast<void**>(&aglBlendEquation), reinterpret_cast<void*>(&Dummy_glBlendEquation)},
    {"glCheckFramebufferStatus", reinterpret_cast<void**>(&aglCheckFramebufferStatus),
     reinterpret_cast<void*>(&Dummy_glCheckFramebufferStatus)},
    {"glClientActiveTexture", reinterpret_cast<void**>(&aglClientActiveTexture),
     reinterpret_cast<void*>(&Dummy_glClientActiveTexture)},
    {"glCompileShader", reinterpret_cast<void**>(&aglCompileShader), reinterpret_cast<void*>(&Dummy_glCompileShader)},
    {"glCompressedTexImage2D", reinterpret_cast<void**>(&aglCompressedTexImage2D),
     reinterpret_cast<void*>(&Dummy_glCompressedTexImage2D)},
    {"glCreateProgram", reinterpret_cast<void**>(&aglCreateProgram), reinterpret_cast<void*>(&Dummy_glCreateProgram)},
    {"glCreateShader", reinterpret_cast<void**>(&aglCreateShader), reinterpret_cast<void*>(&Dummy_glCreateShader)},
    {"glDeleteBuffers", reinterpret_cast<void**>(&aglDeleteBuffers), reinterpret_cast<void*>(&Dummy_glDeleteBuffers)},
    {"glDeleteProgram", reinterpret_cast<void**>(&aglDeleteProgram), reinterpret_cast<void*>(&Dummy_glDeleteProgram)},
    {"glDeleteShader", reinterpret_cast<void**>(&aglDeleteShader), reinterpret_cast<void*>(&Dummy_glDeleteShader)},
    {"glDeleteVertexArrays", reinterpret_cast<void**>(&aglDeleteVertexArrays),
     reinterpret_cast<void*>(&Dummy_glDeleteVertexArrays)},
    {"glDrawBuffers", reinterpret_cast<void**>(&aglDrawBuffers), reinterpret_cast<void*>(&Dummy_glDrawBuffers)},
    {"glEnableVertexAttribArray", reinterpret_cast<void**>(&aglEnableVertexAttribArray),
     reinterpret_cast<void*>(&Dummy_glEnableVertexAttribArray)},
    {"glFramebufferTexture", reinterpret_cast<void**>(&aglFramebufferTexture),
     reinterpret_cast<void*>(&Dummy_glFramebufferTexture)},
    {"glGenerateMipmap", reinterpret_cast<void**>(&aglGenerateMipmap),
     reinterpret_cast<void*>(&Dummy_glGenerateMipmap)},
    {"glGenBuffers", reinterpret_cast<void**>(&aglGenBuffers), reinterpret_cast<void*>(&Dummy_glGenBuffers)},
    {"glGenFramebuffers", reinterpret_cast<void**>(&aglGenFramebuffers),
     reinterpret_cast<void*>(&Dummy_glGenFramebuffers)},
    {"glGenVertexArrays", reinterpret_cast<void**>(&aglGenVertexArrays),
     reinterpret_cast<void*>(&Dummy_glGenVertexArrays)},
    {"glGetShaderiv", reinterpret_cast<void**>(&aglGetShaderiv), reinterpret_cast<void*>(&Dummy_glGetShaderiv)},
    {"glGetShaderInfoLog", reinterpret_cast<void**>(&aglGetShaderInfoLog),
     reinterpret_cast<void*>(&Dummy_glGetShaderInfoLog)},
    {"glGetProgramiv", reinterpret_cast<void**>(&aglGetProgramiv), reinterpret_cast<void*>(&Dummy_glGetProgramiv)},
    {"glGetProgramInfoLog", reinterpret_cast<void**>(&aglGetProgramInfoLog),
     reinterpret_cast<void*>(&Dummy_glGetProgramInfoLog)},
    {"glGetUniformLocation", reinterpret_cast<void**>(&aglGetUniformLocation),
     reinterpret_cast<void*>(&Dummy_glGetUniformLocation)},
    {"glLinkProgram", reinterpret_cast<void**>(&aglLinkProgram), reinterpret_cast<void*>(&Dummy_glLinkProgram)},
    {"glMultiDrawArrays", reinterpret_cast<void**>(&aglMultiDrawArrays),
     reinterpret_cast<void*>(&Dummy_glMultiDrawArrays)},
    {"glMultiTexCoord2f", reinterpret_cast<void**>(&aglMultiTexCoord2f),
     reinterpret_cast<void*>(&Dummy_glMultiTexCoord2f)},
    {"glMultiTexCoord3f", reinterpret_cast<void**>(&aglMultiTexCoord3f),
     reinterpret_cast<void*>(&Dummy_glMultiTexCoord3f)},
    {"glShaderSource", reinterpret_cast<void**>(&aglShaderSource), reinterpret_cast<void*>(&Dummy_glShaderSource)},
    {"wglSwapIntervalEXT", reinterpret_cast<void**>(&awglSwapIntervalEXT),
     reinterpret_cast<void*>(&Dummy_wglSwapIntervalEXT)},
    {"glUseProgram", reinterpret_cast<void**>(&aglUseProgram), reinterpret_cast<void*>(&Dummy_glUseProgram)},
    {"glUniform1i", reinterpret_cast<void**>(&aglUniform1i), reinterpret_cast<void*>(&Dummy_glUniform1i)},
    {"glUniform1f", reinterpret_cast<void**>(&aglUniform1f), reinterpret_cast<void*>(&Dummy_glUniform1f)},
    {"glUniform4f", reinterpret_cast<void**>(&aglUniform4f), reinterpret_cast<void*>(&Dummy_glUniform4f)},
    {"glVertexAttribPointer", reinterpret_cast<void**>(&aglVertexAttribPointer),
     reinterpret_cast<void*>(&Dummy_glVertexAttribPointer)},
};

// Makes each pointer in the table ignore or emulate its call again, whatever address it held. An
// address that a caller copied out of a pointer earlier is not affected. The blend and multi-draw
// dummies call GL directly, so those two still need a current context after the reset.
void ResetGLEntryPointsToDummies()
{
    // The table is const but the pointers its slots lead to are not, so this writes the agl
    // variables and leaves the table unchanged. Running it twice has the same result as once.
    for(const GLEntryPoint& entry : gxGLEntryPoints) *entry.mSlot = entry.mDummy;
}
