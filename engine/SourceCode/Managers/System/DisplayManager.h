// The window, its OpenGL context, the display modes, fullscreen, the rule
// that fits the 1366x768 canvas into any window, stencil masks, sorted
// rendering, and the shader programs and entry points.
#pragma once

#include <cstdint>

struct lua_State;
class AmberLinkedList;

struct DisplayModeInfo
{
    int32_t mWidth;
    int32_t mHeight;
    int32_t mRefreshRate;
    const char* mName;
};

class DisplayManager
{
public:
    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    static DisplayManager* Fetch();
    static AmberLinkedList* FetchRenderingList();
    AmberLinkedList* GetRenderingList() { return mRenderingList; }
    AmberLinkedList* GetProgramConstructionList() { return mProgramConstructionList; }
    bool IsWindowOpen() const { return mWindowOpen; }

    bool IsFullscreen() const { return mIsFullscreen; }
    bool IsUsingSortedRendering() const { return mSortedRendering; }
    bool UsesSortedRendering() const { return mSortedRendering; }
    int GetTotalDisplayModes() const { return mDisplayModesTotal; }
    DisplayModeInfo GetDisplayMode(int index) const;
    DisplayModeInfo GetActiveDisplayMode(int& index) const;
    void FlipFullscreen();
    // A listed mode by index; one the platform refuses leaves the window as it was.
    void SwitchDisplayModes(int index);
    void SwapBuffers();

    // Letterbox and projections.
    static void LetterboxOffsets();
    static void NormalizeMouse(float& x, float& y);
    // Depth test less-or-equal, alpha blending, alpha test above 0.
    static void ApplyStandardState();
    static void StdOrtho();
    static void StdOrtho(int width, int height);
    static void CleanOrtho();
    // The start of a frame of the render pass: the letterbox and the canvas
    // projection, then the back buffer's colour, depth and stencil cleared.
    static void StartCanvasFrame();
    // The context's figures for the status report (all 0 without a window).
    struct ContextFigures
    {
        int mMajor = 0, mMinor = 0, mRed = 0, mGreen = 0, mBlue = 0, mAuxBuffers = 0, mMaxTexture = 0;
    };
    static ContextFigures ReadContextFigures();
    // A loading frame: the canvas projection over the letterbox, drawing into
    // the back buffer cleared to the grey and the far depth, texturing on.
    static void StartLoadingFrame(float grey);
    static void CleanFrustum();
    static void StdFrustum();
    static void StdModelPush();
    static void StdModelPop();
    static void StdAttribPush();
    static void StdAttribPop();
    static void Project(float x, float y, float z, float* out);
    static void Unproject(float x, float y, float z, float* out);

    // Mouse lock.
    void LockMouse();
    void UnlockMouse();
    bool IsMouseLocked() const { return mMouseLocked; }
    bool HasGrabbedMouse() const;
    bool IsHardwareMouseVisible() const { return mHardwareMouseVisible; }
    // The system cursor over the window, where the platform shows and hides
    // it (the SDL builds leave it and the flag alone).
    static void ShowHardwareMouse();
    static void HideHardwareMouse();
    // Once a tick while the mouse is locked: once the pointer is inside the
    // window, it goes back to the lock point every tick, where the platform
    // moves the pointer (nothing in the SDL builds).
    void UpdateMouseLock();

    // Stencil masks.
    static void ActivateMaskRender(int value);
    static void ActivateCountermaskRender();
    static void ActivateStencilRender(int value);
    static void DeactivateStencilling();

    // Entry points and shaders.
    static void WrangleExec();
    // One frame a refresh, where the context has the entry point; prints
    // the entry point's address first.
    static void SetSwapInterval();
    static void* WrangleSubroutine(const char* name, void* dummy);
    static char* TextFileRead(const char* path);
    void ShaderExec();
    void ShaderWorker(AmberLinkedList* list, const char* name, const char* vertexPath, const char* fragmentPath);
    void RegisterProgram(const char* name);
    void RegisterShader(const char* name, const char* path, bool isVertex);
    void AttachShaderToProgram(const char* programName, const char* shaderName);
    void RegisterProgramAlias(const char* alias, const char* programName);
    void LinkProgram(const char* name);
    void CompileShaders();
    void LinkPrograms();
    void ClearAllShaderData();
    void ActivateProgram(const char* alias);
    static void PrintShaderInfoLog(unsigned shader);
    static void PrintProgramInfoLog(unsigned program);
    static void DeleteProgram(void* block);
    static void DeleteShader(void* block);
    int GetProgramCount();
    int GetShaderCount();
    int GetAliasCount();
    uint32_t mActiveProgram = 0;

    // Enumerations.
    static void ConstructEnumerationList();
    static unsigned GetEnumeration(const char* name);

    static int32_t xHorizontalOffset, xVerticalOffset;
    static int32_t xViewportW, xViewportH;
    static float xScaledOffsetX, xScaledOffsetY;
    static bool xUseHardLetterbox;
    static float xViewportScaleX, xViewportScaleY;
    static float xMouseLockX, xMouseLockY;
    static bool xHasHadRenderPassSinceFullscreen;
    static bool xLowDefinitionFlag;
    static bool xForceDirectAspectRatios;
    static char* xShaderBuildPath;
    static AmberLinkedList* xEnumerationList;

    static void HookToLuaState(lua_State* L);

private:
    void BuildDisplayModeList();
    void CreateDisplay();

    bool mSortedRendering = true;
    AmberLinkedList* mRenderingList;
    AmberLinkedList* mProgramList;
    AmberLinkedList* mShaderList;
    AmberLinkedList* mProgramConstructionList;
    AmberLinkedList* mProgramAliasList;
    bool mIsFullscreen = false;
    int32_t mActiveDisplayMode = 0;
    int32_t mDisplayModesTotal = 0;
    DisplayModeInfo* mDisplayModes = nullptr;
    DisplayModeInfo mErrorMode = {};
    int32_t mMouseLockCounter = 0;
    bool mHardwareMouseVisible = true;
    bool mMouseLocked = false;
    bool mWindowOpen = false;
};

// Projection helpers on column-major 4x4 matrices.
int glhProjectf(float objx, float objy, float objz, const float* modelview, const float* projection,
                const int* viewport, float* windowCoordinate);
int glhUnProjectf(float winx, float winy, float winz, const float* modelview, const float* projection,
                  const int* viewport, float* objectCoordinate);
void MultiplyMatrices4by4OpenGL_FLOAT(float* result, const float* a, const float* b);
void MultiplyMatrixByVector4by4OpenGL_FLOAT(float* result, const float* m, const float* v);
int glhInvertMatrixf2(const float* m, float* out);

// Uniform helpers: set a uniform of the program by name.
void ShaderUniform1i(int program, int value, const char* name);
void ShaderUniform1f(int program, float value, const char* name);
void ShaderUniform4f(int program, float a, float b, float c, float d, const char* name);
void ShaderUniform1iArg(int program, int value, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ShaderUniform1fArg(int program, float value, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ShaderUniform4fArg(int program, float a, float b, float c, float d, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
