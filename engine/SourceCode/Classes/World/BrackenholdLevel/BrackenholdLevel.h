// The classic room-graph level.
#pragma once

#include "Classes/Root/RootLevel.h"

#include <cstdint>

struct lua_State;

class BrackenholdLevel : public RootLevel
{
public:
    // The active level when it is a room level, else null.
    static BrackenholdLevel* Fetch();
    virtual bool IsWaitingOnKeypress() { return false; }
    virtual bool IsBlockingTurnChange() { return false; }
    virtual void HandleNewTurn() {}
    static uint8_t xNextLineHasBreak;

    // Display switches of the room level, set through the options manager.
    static bool xActorIconsMove;
    static int xActorMoveTicks;
    static bool xAnimateDamage;
    static bool xShow2DUnderlays;
    static bool xUseSmallConsoleFont;
    static bool xDisableDynamicFog;

    static void HookToLuaState(lua_State* L);
};
