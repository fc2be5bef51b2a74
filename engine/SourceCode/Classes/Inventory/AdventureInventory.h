// The adventure mode's inventory, owned by the map manager.
#pragma once

#include <cstdint>

struct lua_State;
class AmberAutoBuffer;
class AmberLinkedList;
class AdventureItem;
class VirtualFile;

class AdventureInventory
{
public:
    AdventureInventory();
    virtual ~AdventureInventory();
    AdventureInventory(const AdventureInventory&) = delete;
    AdventureInventory& operator=(const AdventureInventory&) = delete;
    static AdventureInventory* Fetch();

    // Held items. The list owns them; each entry is named by the item's name
    // when it arrived. Stacking is not kept yet: every item is appended.
    // A null item is ignored.
    void RegisterItem(AdventureItem* item);
    // The first held item of that entry name (case-sensitive), or none.
    AdventureItem* GetItem(const char* name);
    // Takes the item off the list without deleting it; the caller owns it.
    // An item not on the list changes nothing.
    void LiberateItemP(AdventureItem* item);
    int GetItemCount() const;
    AmberLinkedList* GetItemList() { return mItemList; }

    // The choice that empties an equipment slot: never held in the list,
    // made with the first inventory and kept for the whole run.
    static AdventureItem* xrDummyUnequipItem;

    int GetPlatina() const { return mPlatina; }
    void SetPlatina(int amount) { mPlatina = amount < 0 ? 0 : amount; }
    // The doctor bag: charges between 0 and the maximum, a potency of at
    // least 1.0. Each setter also writes what it stored into the game's
    // script variable of that name, when the variable exists.
    int GetDoctorBagCharges() const { return mDoctorBagCharges; }
    int GetDoctorBagChargesMax() const { return mDoctorBagChargesMax; }
    float GetDoctorBagPotency() const { return mDoctorBagPotency; }
    void SetDoctorBagCharges(int charges);
    void SetDoctorBagMaxCharges(int charges);
    void SetDoctorBagPotency(float potency);

    uint32_t GetItemIDCounter() const { return mItemIDCounter; }
    void SetItemIDCounter(uint32_t counter) { mItemIDCounter = counter; }
    int GetAdamantite(int slot) const { return slot >= 0 && slot < cxAdamantiteKinds ? mAdamantite[slot] : 0; }
    void SetAdamantite(int slot, int16_t count)
    {
        if(slot >= 0 && slot < cxAdamantiteKinds) mAdamantite[slot] = count;
    }

    // The INVENTORY_ body of the adventure save: u32 item-id counter, i32
    // platina, six i16 adamantite counts, u32 item count with each item's
    // length-prefixed name, u32 id and one byte, then a u32 gem-link count
    // and that many (item id, gem id) u32 pairs. The writer writes the item
    // and gem-link counts too, so a save reads back whole.
    void WriteToBuffer(AmberAutoBuffer* buffer);
    // False with an error line (and nothing changed) when a count or a name
    // does not fit what remains of the file.
    bool ReadFromFile(VirtualFile* file);

    static constexpr int cxAdamantiteKinds = 6;

    static void HookToLuaState(lua_State* L);

private:
    AmberLinkedList* mItemList;
    uint32_t mItemIDCounter = 0;
    int32_t mPlatina = 0;
    int16_t mAdamantite[cxAdamantiteKinds] = {0, 0, 0, 0, 0, 0};
    int32_t mDoctorBagCharges = 150;
    int32_t mDoctorBagChargesMax = 150;
    float mDoctorBagPotency = 1.0f;
};
