// What lies in a room: the items on its floor with their grouped list, and
// its chests.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Managers/System/DebugManager.h"

#include <cstring>
#include <strings.h>

void InventoryPack::DeleteThis(void* pack) { delete static_cast<InventoryPack*>(pack); }

// ---- Ground items -------------------------------------------------------------------------------
int BrackenholdRoom::RegisterItem(InventoryItem* item)
{
    if(!item) return kRegisterNoItem;
    const int result = mGroundItems->RegisterItem(item);
    ReconstituteInventory();
    return result;
}

void BrackenholdRoom::LiberateItem(InventoryItem* item)
{
    if(!item || !mGroundItems->IsItemInList(item)) return;
    mGroundItems->LiberateItemP(item);
    for(int i = 0; i < mCompressedItems->GetListSize(); i++)
    {
        auto* pack = static_cast<InventoryPack*>(mCompressedItems->GetElementBySlot(i));
        if(pack->rItem && !strcasecmp(pack->rItem->GetName(), item->GetName()))
        {
            pack->mCount--;
            break;
        }
    }
    ReconstituteInventory();
}

int BrackenholdRoom::GetItemsTotal() { return mGroundItems->GetInventorySize(); }

InventoryItem* BrackenholdRoom::GetItem(int slot) { return mGroundItems->GetItemL(slot); }

InventoryItem* BrackenholdRoom::GetItem(const char* name) { return mGroundItems->GetItemS(name); }

int BrackenholdRoom::GetCompressedInventorySize()
{
    if(mGroundItems->HasChanged()) ReconstituteInventory();
    return mCompressedItems->GetListSize();
}

InventoryPack* BrackenholdRoom::GetItemPack(int slot)
{
    if(mGroundItems->HasChanged()) ReconstituteInventory();
    return static_cast<InventoryPack*>(mCompressedItems->GetElementBySlot(slot));
}

void BrackenholdRoom::ReconstituteInventory()
{
    // Only the first-person view keeps packs across a rebuild (their view
    // slots and fades); the map starts over, in the floor's own order.
    const bool keepPacks = VisualLevel::Fetch() != nullptr;
    if(!keepPacks) mCompressedItems->ClearList();
    // Packs whose item is gone go; the others keep their place and recount.
    for(int i = mCompressedItems->GetListSize() - 1; i >= 0; i--)
    {
        auto* pack = static_cast<InventoryPack*>(mCompressedItems->GetElementBySlot(i));
        if(pack->rItem && pack->mCount > 0 && mGroundItems->IsItemInList(pack->rItem))
        {
            pack->mCount = 0;
            continue;
        }
        // The last item of a name taken fades out where it stood. A pack
        // whose own item was taken while others of its name remain goes
        // quietly: a new pack stands for those below.
        if(pack->rItem && pack->mCount <= 0)
            VisualLevel::LeaveRemnant(0, pack->mViewSlot, pack->mVisibility, pack->r3DImage);
        mCompressedItems->RemoveElementI(i);
    }
    for(int i = 0; i < mGroundItems->GetInventorySize(); i++)
    {
        InventoryItem* item = mGroundItems->GetItemL(i);
        auto* pack = static_cast<InventoryPack*>(mCompressedItems->GetElementByName(item->GetName()));
        if(pack)
        {
            pack->mCount++;
            continue;
        }
        pack = new InventoryPack();
        pack->rItem = item;
        pack->mCount = 1;
        if(!keepPacks) pack->mVisibility = 15;
        pack->r3DImage = item->Get3DImageFor();
        mCompressedItems->AddElementAsTail(item->GetName(), pack, &InventoryPack::DeleteThis);
    }
    mGroundItems->SetChanged(false);
}

bool BrackenholdRoom::IsOneItemPresent()
{
    for(int i = 0; i < mGroundItems->GetInventorySize(); i++)
        if(mGroundItems->GetItemL(i)->GetItemType() == kItemConsumable) return true;
    return false;
}

bool BrackenholdRoom::IsOneWeaponPresent()
{
    for(int i = 0; i < mGroundItems->GetInventorySize(); i++)
        if(mGroundItems->GetItemL(i)->GetItemType() == kItemWeapon) return true;
    return false;
}

// ---- Containers ---------------------------------------------------------------------------------
void BrackenholdRoom::RegisterContainer(WorldContainer* container)
{
    if(!container) return;
    mContainers->AddElementAsTail("X", container, &RootObject::DeleteThis);
    container->SetOwner(this);
    ReconstituteInventory();
}

namespace
{
// Removes and deletes every flagged container; whether any went.
bool DropFlaggedContainers(AmberLinkedList* containers)
{
    bool any = false;
    for(int i = containers->GetListSize() - 1; i >= 0; i--)
    {
        if(!static_cast<WorldContainer*>(containers->GetElementBySlot(i))->IsSelfDestructing()) continue;
        containers->RemoveElementI(i);
        any = true;
    }
    return any;
}
}

int BrackenholdRoom::GetContainersTotal()
{
    DropFlaggedContainers(mContainers);
    return mContainers->GetListSize();
}

int BrackenholdRoom::GetSlotOfContainer(WorldContainer* container)
{
    return container ? mContainers->GetSlotOfElementByPtr(container) : -1;
}

void BrackenholdRoom::OpenContainer(int slot, const char* opener, bool isPlayer)
{
    auto* container = static_cast<WorldContainer*>(mContainers->GetElementBySlot(slot));
    if(!container) return;
    const std::string text = container->AssembleOpenString(opener, isPlayer);
    const bool watched = opener && IsPlayerPresent();
    if(watched)
    {
        BrackenholdLevel::AppendToConsoleStatic(text.c_str());
        BrackenholdLevel::AppendToConsoleStatic(" ");
    }
    // Only an opening the player watches shows: its sentence, its sound and,
    // in the first-person view, the chest fading where it stood.
    if(watched) VisualLevel::LeaveRemnantOf(container);
    container->Open();
    ReconstituteInventory();
    if(watched) WorldContainer::PlayOpenSound();
    // The opening's scripts may have changed the list: the container is
    // looked up again by identity before it goes.
    if(mContainers->IsElementOnList(container)) mContainers->RemoveElementP(container);
}

// ---- Per tick -----------------------------------------------------------------------------------
void BrackenholdRoom::UpdatePulse()
{
    const bool containers = DropFlaggedContainers(mContainers);
    const bool items = mGroundItems->PurgeMarkedItems();
    if(containers || items) ReconstituteInventory();
}

// ---- The level's item placement -----------------------------------------------------------------
bool BrackenholdLevel::SpawnItemIn(InventoryItem* item, const char* name)
{
    if(!item) return true;
    if(!name)
    {
        delete item;
        return true;
    }
    if(!strcmp(name, "PLAYERINV") || !strcmp(name, "CHARINV|")) return false;
    BrackenholdRoom* room = GetRoom(name);
    if(!room)
    {
        DebugManager::ForcePrint("SpawnItemIn: Error, no room %s\n", name);
        delete item;
        return true;
    }
    // A full floor refuses the item: nobody would own it.
    if(room->RegisterItem(item) != kRegisterTaken) delete item;
    return true;
}
