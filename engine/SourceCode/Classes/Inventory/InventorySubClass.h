// The bounded, owning item list every actor and room of the classic room
// levels holds, and the registry of named item prototypes that scripts
// define once and clone whenever an item is handed out.
#pragma once

#include "Classes/Root/RootObject.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

class InventoryItem;

class InventoryPrototypes
{
public:
    // The registry owns an uploaded item from then on.
    static void Upload(const char* name, InventoryItem* item);
    // A fresh copy of the first prototype of that name, owned by the caller.
    static InventoryItem* Fetch(const char* name);
    static InventoryItem* FetchPrototype(const char* name);
    static int GetPrototypesTotal();
    // Deletes every prototype (the end of a run, and tests).
    static void Clear();

private:
    static AmberLinkedList* List();
};

// RegisterItem's answers.
enum
{
    kRegisterTaken = 0,
    kRegisterFull = 1,
    kRegisterNoItem = 3,
};

class InventorySubClass : public RootObject
{
public:
    static constexpr int cxDefaultCapacity = 32;

    InventorySubClass();
    ~InventorySubClass() override;

    int GetInventorySize() const { return mItems->GetListSize(); }
    int GetCapacity() const { return mCapacity; }
    int GetItemCount(const char* name);
    int GetItemCountP(InventoryItem* item);
    InventoryItem* GetItemI(uint32_t id);
    InventoryItem* GetItemS(const char* name);
    InventoryItem* GetItemL(int slot);
    int GetSlotOfItemS(const char* name);
    int GetSlotOfItemP(InventoryItem* item);
    bool IsItemInList(InventoryItem* item);
    AmberLinkedList* GetList() { return mItems; }

    // 0 taken, 1 full (the item stays the caller's), 3 no item.
    int RegisterItem(InventoryItem* item);

    // Liberating takes an item out without deleting it: the caller owns it.
    InventoryItem* LiberateItemI(uint32_t id);
    InventoryItem* LiberateItemS(const char* name);
    InventoryItem* LiberateItemL(int slot);
    void LiberateItemP(InventoryItem* item);

    // Removing deletes.
    void RemoveItemI(uint32_t id);
    void RemoveItemS(const char* name);
    void RemoveItemL(int slot);
    // Deletes every consumed or flagged item; whether any went.
    bool PurgeMarkedItems();

    bool HasChanged() const { return mChanged; }
    void SetChanged(bool flag) { mChanged = flag; }

private:
    int mCapacity = cxDefaultCapacity;
    AmberLinkedList* mItems;
    bool mChanged = false;
};
