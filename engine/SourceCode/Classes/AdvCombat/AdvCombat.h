// The adventure mode's party battle, owned by the map manager.
#pragma once

#include "Classes/Root/RootObject.h"

struct lua_State;
class AdvCombatAbility;
class AmberAutoBuffer;
class VirtualFile;

class AdvCombat : public RootObject
{
public:
    AdvCombat() { Initialize(); }
    void Initialize() { mType = 51; }
    // The map manager's combat, made on first use.
    static AdvCombat* Fetch();
    // The battle is not built yet: the player never has the initiative.
    bool DoesPlayerHaveInitiative() const { return false; }
    void Update() {}
    void Render() {}
    bool IsStoppingWorldUpdate() { return false; }
    bool IsActive() { return false; }
    // The memory-cursor option, on by default.
    bool IsMemoryCursor() const { return mIsMemoryCursor; }
    void SetMemoryCursor(bool on) { mIsMemoryCursor = on; }
    // The built-in retreat and surrender abilities; not built yet.
    AdvCombatAbility* GetSystemRetreat() { return nullptr; }
    AdvCombatAbility* GetSystemSurrender() { return nullptr; }

    // The combat's parts of the adventure save: the load-info part of
    // LOADINFO_ and the COMBAT_ body. The combat keeps nothing across saves
    // yet, so these write and read nothing.
    void WriteLoadInfo(AmberAutoBuffer*) {}
    void WriteGameInfo(AmberAutoBuffer*) {}
    void ReadFromFile(VirtualFile*) {}

    static void HookToLuaState(lua_State* L);

private:
    bool mIsMemoryCursor = true;
};
