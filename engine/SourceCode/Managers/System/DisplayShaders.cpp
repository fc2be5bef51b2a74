// OpenGL entry points fetched by name, shader programs built from the files a
// shader script names, aliases, uniform helpers and GL enumeration names.
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"
#include "ZBoot/Platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Shared by the three formatted uniform helpers. Each call overwrites it, so a name lasts only
// until the next one, and the helpers can't run on two threads at once.
char xShaderNameBuf[8192];
// Gives the construction list a non-null element to point at; LinkPrograms reads only the names
// there. Being static, it must not be freed.
char xConstructionDummy;

// Puts a GL name on the heap because the lists store pointers. DeleteProgram or DeleteShader frees
// the block together with the GL object it names. Returns null when memory runs out.
GLuint* NewNameBlock(GLuint name)
{
    SetMemoryData(__FILE__, __LINE__);
    auto* block = reinterpret_cast<GLuint*>(quilmemoryalloc(sizeof(GLuint)));
    if(block) *block = name;
    return block;
}
}

// ---- Entry points ----------------------------------------------------------------------------
void* DisplayManager::WrangleSubroutine(const char* name, void* dummy)
{
    if(!name) return nullptr;
    void* address = Platform().GetProcAddress(name);
    if(address)
    {
        DebugManager::Print("%s %p\n", name, address);
        return address;
    }
    DebugManager::ForcePrint("Error wrangling %s %p, using dummy pointer.\n", name, address);
    return dummy;
}

// Fills the pointer slot of every table row. Shader code further down calls through these pointers
// without testing them, so this has to run before any program or shader is made.
void DisplayManager::WrangleExec()
{
    DebugManager::PushPrint(false, "[GL Wrangling] Begin\n");
    for(const GLEntryPoint& entry : gxGLEntryPoints) *entry.mSlot = WrangleSubroutine(entry.mName, entry.mDummy);
    DebugManager::PopPrint("[GL Wrangling] Done\n");
}

void DisplayManager::SetSwapInterval()
{
    DebugManager::Print("Setting swap interval %p\n", reinterpret_cast<void*>(awglSwapIntervalEXT));
    // An interval of 1 makes each buffer swap wait for one vertical refresh. The function is an
    // extension, so its pointer is tested first.
    if(awglSwapIntervalEXT) awglSwapIntervalEXT(1);
}

DisplayManager::ContextFigures DisplayManager::ReadContextFigures()
{
    ContextFigures figures;
    DisplayManager* display = Fetch();
    // GL can be queried only with a context, so without an open window the figures go back just as
    // they were constructed.
    if(!display || !display->IsWindowOpen()) return figures;
    glGetIntegerv(GL_MAJOR_VERSION, &figures.mMajor);
    glGetIntegerv(GL_MINOR_VERSION, &figures.mMinor);
    glGetIntegerv(GL_RED_BITS, &figures.mRed);
    glGetIntegerv(GL_GREEN_BITS, &figures.mGreen);
    glGetIntegerv(GL_BLUE_BITS, &figures.mBlue);
    glGetIntegerv(GL_AUX_BUFFERS, &figures.mAuxBuffers);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &figures.mMaxTexture);
    return figures;
}

// Opens a frame as StartCanvasFrame does, but clears to an opaque grey from 0 to 1, leaves the
// stencil alone and turns texturing on for the loading images.
void DisplayManager::StartLoadingFrame(float grey)
{
    LetterboxOffsets();
    StdOrtho();
    glDrawBuffer(GL_BACK);
    glClearColor(grey, grey, grey, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
}

// ---- Shader sources ------------------------------------------------------------------------------
char* DisplayManager::TextFileRead(const char* path)
{
    if(!path) return nullptr;
    FILE* file = fopen(path, "r");
    if(!file) return nullptr;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    rewind(file);
    if(size <= 0)
    {
        fclose(file);
        return nullptr;
    }
    SetMemoryData(__FILE__, __LINE__);
    char* text = quilmemoryalloc(static_cast<size_t>(size + 1));
    if(!text)
    {
        fclose(file);
        return nullptr;
    }
    size_t got = fread(text, 1, static_cast<size_t>(size), file);
    // The end is placed by the count actually read, not by the file's size: in text mode Windows
    // turns each CR LF pair into one character, so fewer bytes can arrive than ftell reported.
    text[got] = '\0';
    fclose(file);
    if(got == 0)
    {
        free(text);
        return nullptr;
    }
    return text;
}

// ---- Programs, shaders, aliases ---------------------------------------------------------------------
void DisplayManager::DeleteProgram(void* block)
{
    if(!block) return;
    aglDeleteProgram(*static_cast<GLuint*>(block));
    free(block);
}

void DisplayManager::DeleteShader(void* block)
{
    if(!block) return;
    aglDeleteShader(*static_cast<GLuint*>(block));
    free(block);
}

void DisplayManager::RegisterProgram(const char* name)
{
    if(!name) return;
    GLuint* block = NewNameBlock(aglCreateProgram());
    if(block) mProgramList->AddElementAsTail(name, block, &DisplayManager::DeleteProgram);
}

// Creates the shader and lists it before its source is read, so it can be attached by name even
// when the file is missing. Compiling is left to CompileShaders.
void DisplayManager::RegisterShader(const char* name, const char* path, bool isVertex)
{
    if(!name || !path) return;
    GLuint shader = aglCreateShader(isVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    GLuint* block = NewNameBlock(shader);
    if(!block) return;
    mShaderList->AddElementAsTail(name, block, &DisplayManager::DeleteShader);
    // A missing or empty source leaves the shader without source, so it fails
    // to compile and its log is printed.
    char* source = TextFileRead(path);
    if(!source)
    {
        DebugManager::ForcePrint("Shader source %s could not be read.\n", path);
        return;
    }
    const GLchar* sources[1] = {source};
    // From here on the list owns the block, so the early return below needs no clean-up.
    aglShaderSource(shader, 1, sources, nullptr);
    // GL has taken its own copy of the text by now, so the block can go.
    free(source);
}

// Finds both objects by the names they were registered under and does nothing if either is
// missing, so it must follow both registrations.
void DisplayManager::AttachShaderToProgram(const char* programName, const char* shaderName)
{
    if(!programName || !shaderName) return;
    auto* program = static_cast<GLuint*>(mProgramList->GetElementByName(programName));
    auto* shader = static_cast<GLuint*>(mShaderList->GetElementByName(shaderName));
    if(program && shader) aglAttachShader(*program, *shader);
}

// Builds one program from two files. A program named "Glow" gets the shaders "GlowVert" and
// "GlowFrag", each registered and then attached by that name. The program must be registered first
// for the attaching to find it, and its name is queued in the list last for LinkPrograms.
void DisplayManager::ShaderWorker(AmberLinkedList* list, const char* name, const char* vertexPath,
                                  const char* fragmentPath)
{
    if(!list || !name || !vertexPath || !fragmentPath) return;
    RegisterProgram(name);
    char shaderName[256];
    snprintf(shaderName, sizeof(shaderName), "%sVert", name);
    RegisterShader(shaderName, vertexPath, true);
    AttachShaderToProgram(name, shaderName);
    snprintf(shaderName, sizeof(shaderName), "%sFrag", name);
    RegisterShader(shaderName, fragmentPath, false);
    AttachShaderToProgram(name, shaderName);
    list->AddElementAsTail(name, &xConstructionDummy);
}

// The alias points at the program list's own block and brings no deletion function, so the program
// list stays the owner. An unknown program adds nothing.
void DisplayManager::RegisterProgramAlias(const char* alias, const char* programName)
{
    if(!alias || !programName) return;
    void* block = mProgramList->GetElementByName(programName);
    if(block) mProgramAliasList->AddElementAsTail(alias, block);
}

void DisplayManager::PrintShaderInfoLog(unsigned shader)
{
    GLint length = 0;
    aglGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if(length <= 0) return;
    // One zeroed byte beyond the reported length keeps the log terminated whatever the driver
    // writes.
    char* log = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if(!log) return;
    GLsizei written = 0;
    aglGetShaderInfoLog(shader, length, &written, log);
    fprintf(stderr, "%s\n", log);
    free(log);
}

void DisplayManager::PrintProgramInfoLog(unsigned program)
{
    GLint length = 0;
    aglGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if(length <= 0) return;
    char* log = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if(!log) return;
    GLsizei written = 0;
    aglGetProgramInfoLog(program, length, &written, log);
    fprintf(stderr, "%s\n", log);
    free(log);
}

// Compiles the shaders that have not compiled yet, so it can be called again after more are added
// without repeating work. One that failed earlier is tried again, and a failure prints its log
// without stopping the others.
void DisplayManager::CompileShaders()
{
    DebugManager::PushPrint(false, "[DisplayManager] Compiling shaders\n");
    for(int i = 0; i < mShaderList->GetListSize(); i++)
    {
        GLuint shader = *static_cast<GLuint*>(mShaderList->GetElementBySlot(i));
        GLint status = 0;
        aglGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        if(status) continue;
        aglCompileShader(shader);
        status = 0;
        aglGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        DebugManager::Print("Shader %i %s Status: %i\n", static_cast<int>(shader),
                            mShaderList->GetNameOfElementBySlot(i), status);
        if(!status) PrintShaderInfoLog(shader);
    }
    DebugManager::PopPrint("[DisplayManager] Finished shader compilation\n");
}

void DisplayManager::LinkProgram(const char* name)
{
    auto* program = static_cast<GLuint*>(mProgramList->GetElementByName(name));
    if(!program) return;
    aglLinkProgram(*program);
    // Printed whether or not the link succeeded, since drivers may put warnings in the log; an
    // empty log prints nothing.
    PrintProgramInfoLog(*program);
}

void DisplayManager::LinkPrograms()
{
    for(int i = 0; i < mProgramConstructionList->GetListSize(); i++)
        LinkProgram(mProgramConstructionList->GetNameOfElementBySlot(i));
    // Emptying the queue means a later call links only programs added since this one. The programs
    // themselves remain in their own list.
    mProgramConstructionList->ClearList();
}

void DisplayManager::ClearAllShaderData()
{
    // Aliases go first because they point into blocks that clearing the program list frees; in
    // this order no alias is left pointing at freed memory.
    mProgramAliasList->ClearList();
    mProgramConstructionList->ClearList();
    mProgramList->ClearList();
    mShaderList->ClearList();
}

// Searches the alias list, not the program list, so a program needs an alias before it can be
// activated, even under its own name. Null switches back to GL's fixed drawing.
void DisplayManager::ActivateProgram(const char* alias)
{
    if(!alias)
    {
        aglUseProgram(0);
        return;
    }
    mActiveProgram = 0;
    auto* program = static_cast<GLuint*>(mProgramAliasList->GetElementByName(alias));
    if(!program) return;
    aglUseProgram(*program);
    mActiveProgram = *program;
}

int DisplayManager::GetProgramCount() { return mProgramList->GetListSize(); }
int DisplayManager::GetShaderCount() { return mShaderList->GetListSize(); }
int DisplayManager::GetAliasCount() { return mProgramAliasList->GetListSize(); }

// Runs the script at the stored path, which is expected to add, alias and compile programs through
// the DM_ calls, then prints what the lists hold. Without a path or a Lua manager it logs a note
// and still prints the report.
void DisplayManager::ShaderExec()
{
    DebugManager::PushPrint(true, "[GL Shaders] Begin\n");
    LuaManager* lua = LuaManager::Fetch();
    if(xShaderBuildPath && lua)
    {
        // Silent failure is turned off while the script runs so that its errors are reported, and
        // the former setting is put back afterwards.
        bool silent = LuaManager::xFailSilently;
        LuaManager::xFailSilently = false;
        lua->ExecuteLuaFile(xShaderBuildPath);
        LuaManager::xFailSilently = silent;
    }
    else
    {
        DebugManager::Print(
            "Shader compilation cancelled, no path. Call DM_SetShaderPath() to specify the shader path.\n");
    }
    DebugManager::Print(" Shader report.\n");
    DebugManager::Print("  Shaders built: %i.\n", mShaderList->GetListSize());
    DebugManager::Print("  Programs built: %i.\n", mProgramList->GetListSize());
    DebugManager::Print("  Listing:\n");
    int count = 0;
    // Stops at the end of the shorter list so that both slot lookups stay in range.
    for(int i = 0; i < mProgramList->GetListSize() && i < mShaderList->GetListSize(); i++)
        DebugManager::Print("   %i: %s %p %p\n", count++, mProgramList->GetNameOfElementBySlot(i),
                            mProgramList->GetElementBySlot(i), mShaderList->GetElementBySlot(i));
    DebugManager::PopPrint("[GL Shaders] Done\n");
}

// ---- Uniform helpers ---------------------------------------------------------------------------------
void ShaderUniform1i(int program, int value, const char* name)
{
    if(!name) return;
    aglUniform1i(aglGetUniformLocation(static_cast<GLuint>(program), name), value);
}

void ShaderUniform1f(int program, float value, const char* name)
{
    if(!name) return;
    aglUniform1f(aglGetUniformLocation(static_cast<GLuint>(program), name), value);
}

void ShaderUniform4f(int program, float a, float b, float c, float d, const char* name)
{
    if(!name) return;
    aglUniform4f(aglGetUniformLocation(static_cast<GLuint>(program), name), a, b, c, d);
}

// Builds the uniform's name printf-style before setting it, which suits array elements:
// "lights[%i]" with 2 sets "lights[2]". The value comes before the format, and the arguments after
// the format only fill in the name. Names beyond 8191 characters are cut.
void ShaderUniform1iArg(int program, int value, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(xShaderNameBuf, sizeof(xShaderNameBuf), format, args);
    va_end(args);
    ShaderUniform1i(program, value, xShaderNameBuf);
}

void ShaderUniform1fArg(int program, float value, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(xShaderNameBuf, sizeof(xShaderNameBuf), format, args);
    va_end(args);
    ShaderUniform1f(program, value, xShaderNameBuf);
}

void ShaderUniform4fArg(int program, float a, float b, float c, float d, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(xShaderNameBuf, sizeof(xShaderNameBuf), format, args);
    va_end(args);
    ShaderUniform4f(program, a, b, c, d, xShaderNameBuf);
}

// ---- Enumerations ----------------------------------------------------------------------------------------
namespace
{
// Copies the value to the heap, since the list holds pointers, and gives the list FreeThis to
// release it. If memory runs out the name is left out, and a later lookup reports it as unknown.
void RegisterToList(AmberLinkedList* list, unsigned value, const char* name)
{
    SetMemoryData(__FILE__, __LINE__);
    auto* block = reinterpret_cast<unsigned*>(quilmemoryalloc(sizeof(unsigned)));
    if(!block) return;
    *block = value;
    list->AddElementAsTail(name, block, &FreeThis);
}
}

void DisplayManager::ConstructEnumerationList()
{
    // Builds the list once; later calls keep the existing one and don't add duplicates.
    if(xEnumerationList) return;
    xEnumerationList = new AmberLinkedList(true);
    RegisterToList(xEnumerationList, GL_LINEAR, "GL_LINEAR");
    RegisterToList(xEnumerationList, GL_NEAREST, "GL_NEAREST");
    RegisterToList(xEnumerationList, GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR");
    RegisterToList(xEnumerationList, GL_LINEAR_MIPMAP_NEAREST, "GL_LINEAR_MIPMAP_NEAREST");
    RegisterToList(xEnumerationList, GL_NEAREST_MIPMAP_LINEAR, "GL_NEAREST_MIPMAP_LINEAR");
    RegisterToList(xEnumerationList, GL_NEAREST_MIPMAP_NEAREST, "GL_NEAREST_MIPMAP_NEAREST");
    RegisterToList(xEnumerationList, GL_CLAMP_TO_EDGE, "GL_CLAMP_TO_EDGE");
    RegisterToList(xEnumerationList, GL_CLAMP_TO_BORDER, "GL_CLAMP_TO_BORDER");
    RegisterToList(xEnumerationList, GL_REPEAT, "GL_REPEAT");
    // The platform's own additions (the Allegro program's mirrored repeat).
    for(const PlatformEnumeration* extra = Platform().ExtraEnumerations; extra && extra->mName; extra++)
        RegisterToList(xEnumerationList, extra->mValue, extra->mName);
}

// Returns 0 for a null name, an unbuilt list or an unknown name, and only the last is logged. None
// of the GL names listed above has the value 0, so 0 can serve as the failure answer.
unsigned DisplayManager::GetEnumeration(const char* name)
{
    if(!name || !xEnumerationList) return 0;
    auto* value = static_cast<unsigned*>(xEnumerationList->GetElementByName(name));
    if(!value)
    {
        DebugManager::ForcePrint("Error locating enumeration %s\n", name);
        return 0;
    }
    return *value;
}
