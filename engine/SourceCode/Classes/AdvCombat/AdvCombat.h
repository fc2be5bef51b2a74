// The adventure mode's party battle, owned by the map manager.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AdvCombatAbility;
class AmberAutoBuffer;
class VirtualFile;
class AdvCombatAbility;
class AdvCombatEntity;
class AliasStorage;
class TilemapActor;

// A group of combatants an ability would hit together (built with the
// targeting; until then the combat has none).
struct TargetCluster
{
    // A new cluster with the same elements.
    TargetCluster* Clone() { return nullptr; }
    static void DeleteThis(void* cluster) { (void)cluster; }
};

// One queued action of the event queue: priority, acting combatant, ability
// and an owned copy of its targets (may be none).
struct CombatEventPack
{
    int32_t mPriority;
    AdvCombatEntity* rOriginator;
    AdvCombatAbility* rAbility;
    TargetCluster* mTargets;

    void Initialize()
    {
        mPriority = 0;
        rOriginator = nullptr;
        rAbility = nullptr;
        mTargets = nullptr;
    }
    static void DeleteThis(void* pack);
};

class AdvCombat : public RootObject
{
public:
    AdvCombat() { Initialize(); }
    void Initialize() { mType = 51; }
    // The map manager's combat, made on first use.
    static AdvCombat* Fetch();
    // The battle is not built yet: the player has the initiative only when a
    // field enemy was caught unawares since the last reinitialisation.
    bool DoesPlayerHaveInitiative() const { return mPlayerHasInitiative; }
    void GivePlayerInitiative() { mPlayerHasInitiative = true; }
    // Battle start from the field: these keep nothing yet.
    void Reinitialize() { mPlayerHasInitiative = false; }
    void Activate() {}
    void PulseWorld(bool) {}
    void RegisterWorldReference(TilemapActor*, int) {}
    void SetDefeatScript(const char*) {}
    void SetRetreatScript(const char*) {}
    void SetVictoryScript(const char*) {}
    // Enemy aliases to script paths; none yet.
    AliasStorage* GetEnemyAliasStorage() { return nullptr; }
    void Update() {}
    void Render() {}
    bool IsStoppingWorldUpdate() { return false; }
    bool IsActive() { return false; }

    // Combatants, targets and the event queue: the battle keeps none yet.
    AdvCombatEntity* GetActingEntity() { return nullptr; }
    AdvCombatEntity* GetEntityByID(uint32_t id)
    {
        (void)id;
        return nullptr;
    }
    void ClearTargetClusters() {}
    TargetCluster* GetTargetClusterI(int slot)
    {
        (void)slot;
        return nullptr;
    }
    // Takes the event; with no queue yet it is deleted at once.
    void EnqueueEvent(CombatEventPack* event) { CombatEventPack::DeleteThis(event); }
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
    bool mPlayerHasInitiative = false;
};
