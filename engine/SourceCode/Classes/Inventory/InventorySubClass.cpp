/*
 * Holds item prototypes in one program-wide registry and provides a bounded list that owns its
 * items. A prototype is uploaded once and cloned by Fetch, and an item enters a list through
 * RegisterItem. It leaves either by a Liberate call, which hands it to the caller, or by a Remove
 * call or PurgeMarkedItems, which delete it. These changes raise mChanged, which stays up until a
 * caller resets it with SetChanged.
 */
#include "Classes/Inventory/InventorySubClass.h"

#include "Classes/Inventory/InventoryItem.h"

#include <cstring>
#include <strings.h>

// ---- Prototypes ---------------------------------------------------------------------------------
AmberLinkedList* InventoryPrototypes::List()
{
    // Built on first use, so it is ready whatever order static objects start in. The list itself
    // is never deleted, so the prototypes go only when Clear runs.
    static AmberLinkedList* xStorageList = new AmberLinkedList(true);
    return xStorageList;
}

void InventoryPrototypes::Upload(const char* name, InventoryItem* item)
{
    if(!name || !item) return;
    List()->AddElementAsTail(name, item, &RootObject::DeleteThis);
}

InventoryItem* InventoryPrototypes::FetchPrototype(const char* name)
{
    if(!name) return nullptr;
    return static_cast<InventoryItem*>(List()->GetElementByName(name));
}

InventoryItem* InventoryPrototypes::Fetch(const char* name)
{
    InventoryItem* prototype = FetchPrototype(name);
    return prototype ? prototype->Clone() : nullptr;
}

int InventoryPrototypes::GetPrototypesTotal() { return List()->GetListSize(); }

// Pointers from FetchPrototype are dead after this, while items cloned by Fetch live on.
void InventoryPrototypes::Clear() { List()->ClearList(); }

// ---- Item lists ---------------------------------------------------------------------------------
InventorySubClass::InventorySubClass() : mItems(new AmberLinkedList(true)) {}

InventorySubClass::~InventorySubClass() { delete mItems; }

// Case is ignored here, while LiberateItemS wants an exact match: "potion" counts a "Potion" but
// does not take it out.
int InventorySubClass::GetItemCount(const char* name)
{
    if(!name) return 0;
    int count = 0;
    for(int i = 0; i < mItems->GetListSize(); i++)
        if(!strcasecmp(GetItemL(i)->GetName(), name)) count++;
    return count;
}

int InventorySubClass::GetItemCountP(InventoryItem* item)
{
    if(!item) return 0;
    int count = 0;
    for(int i = 0; i < mItems->GetListSize(); i++)
        if(GetItemL(i) == item) count++;
    return count;
}

InventoryItem* InventorySubClass::GetItemI(uint32_t id)
{
    if(id == 0) return nullptr;
    for(int i = 0; i < mItems->GetListSize(); i++)
        if(GetItemL(i)->GetID() == id) return GetItemL(i);
    return nullptr;
}

InventoryItem* InventorySubClass::GetItemS(const char* name)
{
    return name ? static_cast<InventoryItem*>(mItems->GetElementByName(name)) : nullptr;
}

InventoryItem* InventorySubClass::GetItemL(int slot)
{
    return static_cast<InventoryItem*>(mItems->GetElementBySlot(slot));
}

int InventorySubClass::GetSlotOfItemS(const char* name) { return name ? mItems->GetSlotOfElementByName(name) : -1; }

int InventorySubClass::GetSlotOfItemP(InventoryItem* item) { return item ? mItems->GetSlotOfElementByPtr(item) : -1; }

bool InventorySubClass::IsItemInList(InventoryItem* item) { return item && mItems->IsElementOnList(item); }

// On success this list will delete the item, so it must not sit in another owning list. With the
// default capacity of 32 the 33rd item is refused, and the caller must place or delete it.
int InventorySubClass::RegisterItem(InventoryItem* item)
{
    if(!item) return kRegisterNoItem;
    if(mItems->GetListSize() >= mCapacity) return kRegisterFull;
    mItems->AddElementAsTail(item->GetName(), item, &RootObject::DeleteThis);
    mChanged = true;
    return kRegisterTaken;
}

void InventorySubClass::LiberateItemP(InventoryItem* item)
{
    if(!item) return;
    // Taken out of the list without its deleter running.
    mItems->SetDeallocation(false);
    mItems->RemoveElementP(item);
    // Turned back on at once: left off, later Remove calls would take items out without deleting
    // them.
    mItems->SetDeallocation(true);
    mChanged = true;
}

InventoryItem* InventorySubClass::LiberateItemI(uint32_t id)
{
    InventoryItem* item = GetItemI(id);
    if(item) LiberateItemP(item);
    return item;
}

InventoryItem* InventorySubClass::LiberateItemS(const char* name)
{
    if(!name) return nullptr;
    for(int i = 0; i < mItems->GetListSize(); i++)
    {
        InventoryItem* item = GetItemL(i);
        if(!strcmp(item->GetName(), name))
        {
            LiberateItemP(item);
            return item;
        }
    }
    return nullptr;
}

InventoryItem* InventorySubClass::LiberateItemL(int slot)
{
    if(slot < 0 || slot >= mCapacity) return nullptr;
    InventoryItem* item = GetItemL(slot);
    if(item) LiberateItemP(item);
    mChanged = true;
    return item;
}

void InventorySubClass::RemoveItemI(uint32_t id)
{
    InventoryItem* item = GetItemI(id);
    if(!item) return;
    mItems->RemoveElementP(item);
    mChanged = true;
}

void InventorySubClass::RemoveItemS(const char* name)
{
    InventoryItem* item = GetItemS(name);
    if(!item) return;
    mItems->RemoveElementP(item);
    mChanged = true;
}

void InventorySubClass::RemoveItemL(int slot)
{
    InventoryItem* item = GetItemL(slot);
    if(!item) return;
    mItems->RemoveElementP(item);
    mChanged = true;
}

bool InventorySubClass::PurgeMarkedItems()
{
    bool any = false;
    // Runs from the end because a removal moves later items down. With B and C marked in A, B, C,
    // slot 2 goes, then slot 1; counting up, C would slip into slot 1 and be skipped.
    for(int i = mItems->GetListSize() - 1; i >= 0; i--)
    {
        InventoryItem* item = GetItemL(i);
        if(!item->IsConsumed() && !item->IsFlaggedForDestruct()) continue;
        mItems->RemoveElementI(i);
        any = true;
    }
    // The flag is only ever raised here, so a change not yet read by anyone is kept when nothing
    // is purged.
    if(any) mChanged = true;
    return any;
}
