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

    static void HookToLuaState(lua_State* L);
};
