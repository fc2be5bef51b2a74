#pragma once

#include <cstdint>

struct lua_State;
class AmberAutoBuffer;
class AmberLinkedList;
class KPopDanceGame;
class VirtualFile;
class TilemapActor;
class ActorNotice;

class AdventureLevel
{
public:
    AdventureLevel();
    ~AdventureLevel();
    AdventureLevel(const AdventureLevel&) = delete;
    AdventureLevel& operator=(const AdventureLevel&) = delete;

    // The active level when it is an adventure level. The adventure level is
    // not part of this build yet, so there is none.
    static AdventureLevel* Fetch() { return nullptr; }

    // The hosted dance minigame; none until the level hosts minigames.
    KPopDanceGame* GetDanceMinigame() { return nullptr; }
    // The level's player actor and its n-th follower. Actors are not part
    // of this build yet: none.
    TilemapActor* LocatePlayerActor() { return nullptr; }
    TilemapActor* LocateFollowingActor(int slot) { (void)slot; return nullptr; }
    // Lighting and camera, read by the tile layers' lighting hints; the
    // level is not built yet, so there is no lighting and a default camera.
    bool IsLightingActive() const { return false; }
    float GetCameraScale() const { return 3.0f; }
    float GetCameraTop() const { return 0.0f; }

    // Queries the tile-map actor makes of its level; the level is not built
    // yet, so they answer empty.
    bool GetWanderClipAt(float x, float y) { (void)x; (void)y; return false; }
    int GetEffectiveDepth(float x, float y) { (void)x; (void)y; return -1; }
    bool IsInClimbableZone(float x, float y) { (void)x; (void)y; return false; }
    bool ActivateAt(int x, int y) { (void)x; (void)y; return false; }
    void GetLocationByName(const char* name, float& x, float& y) { (void)name; (void)x; (void)y; }
    // The level owns its notices once registered.
    void RegisterNotice(ActorNotice* notice) { (void)notice; }
    void SetActorToPositionPack(TilemapActor* actor, const char* name) { (void)actor; (void)name; }
    bool DoesPlayerHaveLightSource() { return false; }
    bool DoesPlayerHaveInitiative() { return false; }
    bool IsPulsing() { return false; }

    const char* GetName() const { return mName; }
    void SetName(const char* name);

    // The MAP_ body of the adventure save: the level name, the controlled
    // actor's collision depth (i8, 0 without one), the i16 count of destroyed
    // field enemies and their names. ReadFromFile starts after the name.
    void WriteToBuffer(AmberAutoBuffer* buffer);
    bool ReadFromFile(VirtualFile* file);

    // Records a defeated field enemy's unique name.
    static void KillSpawnedEnemy(const char* name);
    // The program-wide list of destroyed field enemies, made on first use.
    static AmberLinkedList* GetDestroyedEnemiesList();
    static void ClearDestroyedEnemies();

    // The game folder holding "Maps/<name>/Constructor.lua".
    static char* xRootPath;
    // Map-name remapping: a saved name equal (without case) to a check entry
    // loads the result entry of the same index.
    static int xRemappingsTotal;
    static char** xRemappingsCheck;
    static char** xRemappingsResult;

    static void HookToLuaState(lua_State* L);

private:
    char* mName;
    static AmberLinkedList* xDestroyedEnemiesList;
};
