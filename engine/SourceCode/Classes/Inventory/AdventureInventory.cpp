#include "Classes/Inventory/AdventureInventory.h"

#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/Game/MapManager.h"

AdventureItem* AdventureInventory::xrDummyUnequipItem = nullptr;

AdventureInventory::AdventureInventory() : mItemList(new AmberLinkedList(true))
{
    if(!xrDummyUnequipItem) xrDummyUnequipItem = new AdventureItem();
}

AdventureInventory::~AdventureInventory() { delete mItemList; }

void AdventureInventory::RegisterItem(AdventureItem* item)
{
    if(!item) return;
    mItemList->AddElementAsTail(item->GetName(), item, &RootObject::DeleteThis);
}

AdventureItem* AdventureInventory::GetItem(const char* name)
{
    if(!name) return nullptr;
    return static_cast<AdventureItem*>(mItemList->GetElementByName(name));
}

void AdventureInventory::LiberateItemP(AdventureItem* item)
{
    if(!item || !mItemList->IsElementOnList(item)) return;
    mItemList->SetDeallocation(false);
    mItemList->RemoveElementP(item);
    mItemList->SetDeallocation(true);
}

int AdventureInventory::GetItemCount() const { return mItemList->GetListSize(); }

AdventureInventory* AdventureInventory::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetAdventureInventory() : nullptr;
}
