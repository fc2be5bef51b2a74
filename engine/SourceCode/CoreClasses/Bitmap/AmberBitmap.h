// An image uploaded as an OpenGL texture.
#pragma once

struct lua_State;

class AmberBitmap
{
public:
    // Progress callback of the loading screen, called after each long load
    // step when set.
    static void (*xInterruptCall)();
    static bool xSuppressInterrupt;
    // The context's largest texture side, and half of it for atlases.
    static int xMaxTextureSize;
    static float xAtlasMaxSize;

    static void HookToLuaState(lua_State* L);
};
