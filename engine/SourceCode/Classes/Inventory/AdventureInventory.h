// The adventure mode's one inventory, owned by the map manager: held items,
// platina, six kinds of adamantite, six catalyst counters and the doctor bag.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberAutoBuffer;
class AmberLinkedList;
class AdventureItem;
class AdvCombatEntity;
class VirtualFile;

class AdventureInventory : public RootObject
{
public:
    AdventureInventory();
    ~AdventureInventory() override;
    AdventureInventory(const AdventureInventory&) = delete;
    AdventureInventory& operator=(const AdventureInventory&) = delete;
    static AdventureInventory* Fetch();

    static constexpr int cxAdamantiteKinds = 6;
    static constexpr int cxCatalystKinds = 6;
    // The largest stack or count the inventory keeps; a save holding more is
    // refused rather than cut.
    static constexpr int32_t cxMaxCount = 999999;

    // The choices "Unequip" and "Change Gems" of the equipment lists: never
    // held in the item list, made with the first inventory, kept for the run.
    static AdventureItem* xrDummyUnequipItem;
    static AdventureItem* xrDummyGemsItem;
    static char* xLastItemImagePath;

    // ---- Reading ----
    // Entries in the item list; a stack counts once.
    int GetItemCount() const;
    // Units held under that name (case-insensitive): every matching item's
    // stack, summed. An adamantite name answers its adamantite count.
    int GetCountOf(const char* name);
    int GetPlatina() const { return mHoldings.mPlatina; }
    int GetCraftingCount(int index) const;
    int GetCatalystCount(int index) const;
    int ComputeCatalystBonus(int index) const;
    // The first held item of that entry name (case-sensitive), or none.
    AdventureItem* GetItem(const char* name);
    AdventureItem* LocateItemByItemID(uint32_t id);
    AmberLinkedList* GetItemList() { return mItemList; }
    AmberLinkedList* GetExtendedItemList() { return mExtendedItemList; }
    AmberLinkedList* GetGemList() { return mGemList; }
    AdventureItem* GetLastRegisteredItem() const { return mHoldings.rLastRegisteredItem; }
    bool WasLastItemAppended() const { return mHoldings.mItemAppended; }
    void ClearAppendedFlag() { mHoldings.mItemAppended = false; }
    bool IsItemEquipped(const char*) const { return false; }
    bool IsItemEquippedBy(const char*, const char*) const { return false; }

    // ---- Changing ----
    // Takes ownership. A stackable item joins the first held stack of its name
    // (case-insensitive), which gains the whole of its stack.
    void RegisterItem(AdventureItem* item);
    // An adamantite item raises its count by its stack; then, matched or not,
    // the item is deleted when asked.
    void RegisterAdamantite(AdventureItem* item, bool deleteAfter);
    // Never stores a negative amount.
    void SetPlatina(int amount) { mHoldings.mPlatina = amount < 0 ? 0 : amount; }
    // Stores a count from 0 up to the cap for an index 0..5, else nothing.
    void SetCraftingMaterial(int index, int count);
    void AddCatalyst(int index);
    void SetCatalystCount(int index, int count);
    // One unit off a stack, otherwise the first item of that name is deleted.
    void RemoveItem(const char* name);
    // Take the entry off the list; the caller owns the item.
    AdventureItem* LiberateItemS(const char* name);
    void LiberateItemP(AdventureItem* item);
    void Clear();
    // Merges every stackable item into the first earlier one of its name.
    void StackItems();
    void SuppressNextStacking() { mSuppressStacking = true; }
    void ClearStackSuppression() { mSuppressStacking = false; }
    void ClearLastRegisteredItem() { mHoldings.rLastRegisteredItem = nullptr; }

    // The doctor bag: charges between 0 and the maximum, a potency of at
    // least 1.0. Each setter also writes the value it stored into the game's
    // script variable of that name, when the variable exists.
    int GetDoctorBagCharges() const { return mDoctorBagCharges; }
    int GetDoctorBagChargesMax() const { return mDoctorBagChargesMax; }
    float GetDoctorBagPotency() const { return mDoctorBagPotency; }
    void SetDoctorBagCharges(int charges);
    void SetDoctorBagMaxCharges(int charges);
    void SetDoctorBagPotency(float potency);

    void Debug_AwardPlatina() { SetPlatina(mHoldings.mPlatina + 1000); }
    void Debug_AwardCrafting();

    // ---- Lists for the menus ----
    void BuildEquippableList(AdvCombatEntity* character, const char* slot, AmberLinkedList* list);
    void BuildExtendedItemList();
    void BuildGemList();
    void BuildGemListNoEquip();
    static void SortListByCriteria(AmberLinkedList* list, int criterion, bool reverse);
    static int CompareItemsByQuality(const void* a, const void* b);

    // ---- The INVENTORY_ section of the adventure save ----
    uint32_t GetItemIDCounter() const;
    void SetItemIDCounter(uint32_t counter);
    int GetAdamantite(int slot) const { return GetCraftingCount(slot); }
    void SetAdamantite(int slot, int count) { SetCraftingMaterial(slot, count); }
    void WriteToBuffer(AmberAutoBuffer* buffer);
    // False with an error line, and the inventory unchanged, when the section
    // is truncated or holds counts that do not fit.
    bool ReadFromFile(VirtualFile* file);

    // Runs the game's item script for one name; the new item, when the script
    // appended one, is the tail of the item list.
    static void RunItemScript(const char* name);

    static void HookToLuaState(lua_State* L);

private:
    void ForgetIfLast(AdventureItem* item)
    {
        if(mHoldings.rLastRegisteredItem == item) mHoldings.rLastRegisteredItem = nullptr;
    }

    // What Clear empties besides the lists: the money, the crafting counts and
    // the marks of the last item registered.
    struct Holdings
    {
        bool mItemAppended = false;
        int32_t mPlatina = 0;
        int32_t mAdamantite[cxAdamantiteKinds] = {};
        int32_t mCatalysts[cxCatalystKinds] = {};
        AdventureItem* rLastRegisteredItem = nullptr;
    };
    Holdings mHoldings;
    AmberLinkedList* mItemList;
    AmberLinkedList* mExtendedItemList;
    AmberLinkedList* mGemList;
    int32_t mDoctorBagCharges = 150;
    int32_t mDoctorBagChargesMax = 150;
    float mDoctorBagPotency = 1.0f;
    bool mSuppressStacking = false;
};
