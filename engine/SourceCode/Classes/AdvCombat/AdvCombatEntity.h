#pragma once

#include "Classes/Root/RootObject.h"

struct lua_State;

class AdvCombatEntity : public RootObject
{
public:
    AdvCombatEntity() { mType = 55; }

    // Empties one statistics group (a job being assumed empties group 1).
    void ZeroStatisticsGroup(int group) { (void)group; }
    // Recomposes the final statistics group from the others.
    void ComputeStatistics() {}

    static void HookToLuaState(lua_State* L);
};
