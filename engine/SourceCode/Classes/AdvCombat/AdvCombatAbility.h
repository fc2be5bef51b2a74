// An ability of the adventure combat.
#pragma once

struct lua_State;

class AdvCombatAbility
{
public:
    // Plays the combat action sound queued during the tick, if any.
    static void HandleCombatActionSounds() {}

    static void HookToLuaState(lua_State* L);
};
