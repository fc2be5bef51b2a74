// A chest in a room of the classic room levels: it holds items, may hold a
// trap item whose trap script springs on whoever opens it, and spills its
// contents onto the room's floor when opened.
#pragma once

#include "Classes/Root/RootObject.h"

#include <string>
#include <vector>

struct lua_State;
class BrackenholdRoom;
class InventoryItem;

class WorldContainer : public RootObject
{
public:
    WorldContainer();
    ~WorldContainer() override;

    const char* GetName() const { return mName.c_str(); }
    const char* GetDescription() const { return mDescription.c_str(); }
    const char* GetExtraTrapScript() const { return mExtraTrapScript.c_str(); }
    bool IsSelfDestructing() const { return mSelfDestruct; }
    int GetVisibilityTimer() const { return mVisibilityTimer; }
    int GetViewSlot() const { return mViewSlot; }
    void SetViewSlot(int slot) { mViewSlot = slot; }
    BrackenholdRoom* GetOwner() { return rOwnerRoom; }
    int GetContentsSize() const { return static_cast<int>(mContents.size()); }
    InventoryItem* GetContents(int slot) const;
    InventoryItem* GetTrap() { return mTrapItem; }

    void SetDestruct(bool flag) { mSelfDestruct = flag; }
    void SetName(const char* text);
    void SetDescription(const char* text);
    void SetExtraTrap(const char* path);
    void SetOwner(BrackenholdRoom* room) { rOwnerRoom = room; }

    // Contents: the container owns its items and its trap item.
    void SetContentsSize(int count);
    void SetContents(int slot, InventoryItem* item);
    void SetTrap(InventoryItem* item);

    void IncrementVisible();
    void DecrementVisible();

    // Springs the trap and moves everything onto the owner room's floor.
    void Open();
    // The sentence the console shows for the opening.
    std::string AssembleOpenString(const char* opener, bool isPlayer) const;
    static void PlayOpenSound();

    // A new container holding the item, registered in the named room of the
    // active level; flagged for destruction when there is no such room.
    static WorldContainer* SpawnContainerIn(const char* room, InventoryItem* item);
    static void SetNameGeneratorPath(const char* path);
    static void SetNextName(const char* text);
    static void SetNextDescription(const char* text);

    static std::string xContainerNameGeneratorPath;
    static std::string xNextContainerName;
    static std::string xNextContainerDescription;
    static bool xHasNextName;
    static bool xHasNextDescription;
    static bool xTrapDespawn;
    static bool xTrapSucceeded;
    static int xOpenSoundTimer;

    static void HookToLuaState(lua_State* L);

private:
    bool mSelfDestruct = false;
    std::string mName = "Unnamed Container";
    std::string mDescription = "Undescribed Container";
    std::vector<InventoryItem*> mContents;
    InventoryItem* mTrapItem = nullptr;
    std::string mExtraTrapScript = "None";
    BrackenholdRoom* rOwnerRoom = nullptr;
    int mLastSeenTick = 0;
    int mVisibilityTimer = 0;
    int mViewSlot = -1;
};
