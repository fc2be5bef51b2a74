#pragma once

struct lua_State;

class BrackenholdLevel
{
public:
    // Display switches of the room level, set through the options manager.
    static bool xActorIconsMove;
    static int xActorMoveTicks;
    static bool xAnimateDamage;
    static bool xShow2DUnderlays;
    static bool xUseSmallConsoleFont;
    static bool xDisableDynamicFog;

    static void HookToLuaState(lua_State* L);
};
