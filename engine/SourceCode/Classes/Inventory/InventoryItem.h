// An item of the classic room levels: a named thing that actors carry,
// equip and use, that lies on a room's floor, sits in a chest or springs as
// a trap. Scripts define items as named prototypes and clone them; an item
// runs its own use script on a user and a target.
#pragma once

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Root/RootObject.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <string>

struct lua_State;
class Actor;
class AmberBitmap;

enum InventoryItemType
{
    kItemNone = 0,
    kItemConsumable = 1,
    kItemWeapon = 2,
    kItemArmor = 3,
};

// A command an item offers: a text and, for a scripted one, its script.
struct ItemCommand
{
    std::string mCommandText = "Unnamed Command";
    bool mIsScript = false;
    std::string mScriptPath;

    void Initialize();
    void InitializeToScript(const char* text, const char* script);
    ItemCommand* Clone() const;
    static void DeleteThis(void* command);
};

class InventoryItem : public RootObject
{
public:
    InventoryItem();
    ~InventoryItem() override;

    // Accessors.
    const char* GetName() const { return mName.c_str(); }
    const char* GetDescription() const { return mDescription.c_str(); }
    bool CanUseOffGround() const { return mCanUseOffGround; }
    bool AutoDespawns() const { return mAutoDespawn; }
    const char* GetTrapScript() const { return mTrapScript.empty() ? nullptr : mTrapScript.c_str(); }
    const char* GetUseScript() const { return mUseScript.empty() ? nullptr : mUseScript.c_str(); }
    int GetItemType() const { return mItemType; }
    int GetItemTier() const { return mTier; }
    int GetDurability() const { return mDurability; }
    int GetDurabilityMax() const { return mDurabilityMax; }
    int GetDurabilityBreak() const { return mDurabilityBreak; }
    int GetAttackPower() const { return mStats.mAttack; }
    int GetDefensePower() const { return mStats.mDefense; }
    int GetAccuracyBonus() const { return mStats.mAccuracy; }
    const CombatStats& GetStatistics() const { return mStats; }
    AmberLinkedList* GetCommandList() { return mCommandList; }
    AmberLinkedList* GetBaneList() { return mBaneList; }
    Actor* GetUser() { return rCurrentUser; }
    bool IsConsumed() const { return mIsConsumed; }
    bool IsFlaggedForDestruct() const { return mDestructFlag; }

    void SetName(const char* name);
    void SetDescription(const char* text);
    void SetAutoDespawn(bool flag) { mAutoDespawn = flag; }
    void SetDurability(int value) { mDurability = value; }
    void SetDurabilityMax(int value) { mDurabilityMax = value; }
    void SetDurabilityBreak(int value) { mDurabilityBreak = value; }
    void SetItemTier(int tier) { mTier = tier; }
    void SetItemType(int type);
    void SetTypeByString(const char* text);
    void SetUsePath(const char* path) { mUseScript = path ? path : ""; }
    void SetTrapPath(const char* path) { mTrapScript = path ? path : ""; }
    void SetGroundUseFlag(bool flag) { mCanUseOffGround = flag; }
    void SetAttackPower(int value) { mStats.mAttack = value; }
    void SetDefensePower(int value) { mStats.mDefense = value; }
    void SetAccuracyPower(int value) { mStats.mAccuracy = value; }
    void FlagConsumed() { mIsConsumed = true; }
    void FlagDestruct() { mDestructFlag = true; }

    InventoryItem* Clone() const;
    // "Equip" for weapons and armour, "Use" for consumables, "Error" otherwise.
    const char* GetUseString() const;

    // Banes: names mapped to a damage factor.
    float GetBaneFactor(const char* name);
    void AddBane(const char* name, float factor);

    void RegisterCommand(ItemCommand* command);
    void RegisterCommand(const char* text, const char* script);

    // Runs the use script with this item active; the script reaches the user
    // and the target while it runs.
    void UseItemOn(Actor* user, Actor* target);
    Actor* GetTarget(int slot);

    AmberBitmap* Get3DImageFor() const;
    static void PlayPickupSound(InventoryItem* item);
    static int xSoundTimer;

    static void HookToLuaState(lua_State* L);

private:
    bool mAutoDespawn = false;
    std::string mName = "Unnamed Item";
    std::string mDescription = "This item has no description.";
    int mTier = -1;
    int mDurability = -1;
    int mDurabilityMax = 1;
    int mDurabilityBreak = -2;
    std::string mUseScript;
    int mItemType = kItemNone;
    Actor* rCurrentUser = nullptr;
    AmberLinkedList* mTargetList;
    std::string mTrapScript;
    AmberLinkedList* mBaneList;
    CombatStats mStats;
    bool mCanUseOffGround = false;
    AmberLinkedList* mCommandList;
    bool mIsConsumed = false;
    bool mDestructFlag = false;
};
