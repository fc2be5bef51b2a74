// An ability of the adventure combat.
#pragma once

#include "Classes/Root/RootObject.h"

struct lua_State;
class AdvCombatEntity;

class AdvCombatAbility : public RootObject
{
public:
    AdvCombatAbility() { mType = 52; }

    // Plays the combat action sound queued during the tick, if any.
    static void HandleCombatActionSounds() {}

    // Not built yet: the owner, names, the equipped mark, the script and the
    // tags answer empty.
    void SetOwner(AdvCombatEntity*) {}
    AdvCombatEntity* GetOwner() { return nullptr; }
    void SetInternalName(const char*) {}
    const char* GetInternalName() { return "Null"; }
    void SetEquipped(bool) {}
    bool IsEquipped() { return false; }
    void CallCode(int) {}
    int GetTagCount(const char*) { return 0; }

    static void HookToLuaState(lua_State* L);
};
