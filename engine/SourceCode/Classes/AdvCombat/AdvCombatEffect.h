#pragma once

#include "Classes/Root/RootObject.h"

struct lua_State;

class AdvCombatEffect : public RootObject
{
public:
    AdvCombatEffect() { mType = 54; }

    // Not built yet: an effect has no tags.
    int GetTagCount(const char*) { return 0; }

    static void HookToLuaState(lua_State* L);
};
