// The window, its OpenGL context and the canvas projection.
#pragma once

struct lua_State;
class AmberLinkedList;

class DisplayManager
{
public:
    DisplayManager();
    ~DisplayManager();
    static DisplayManager* Fetch();

    bool IsWindowOpen() const { return mWindowOpen; }
    void WrangleExec();
    void ShaderExec();
    void ClearAllShaderData();
    // The swap-interval entry point, or null when the platform has none.
    void* GetSwapIntervalEntry() { return mSwapIntervalEntry; }

    void LetterboxOffsets();
    void StdOrtho();
    void CleanOrtho();
    void UpdateMouseLock();
    bool UsesSortedRendering() const { return mSortedRendering; }
    AmberLinkedList* FetchRenderingList() { return mRenderingList; }
    void SwapBuffers();

    static bool xUseHardLetterbox;
    static bool xHasHadRenderPassSinceFullscreen;

    static void HookToLuaState(lua_State* L);

private:
    bool mWindowOpen;
    bool mSortedRendering;
    void* mSwapIntervalEntry;
    AmberLinkedList* mRenderingList;
};
