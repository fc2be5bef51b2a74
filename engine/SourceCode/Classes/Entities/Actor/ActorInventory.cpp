// What actors of the room levels carry: one weapon, one armour and a bag of
// up to 32 items, taken from the floor, chests and scripts, used, dropped
// and equipped.
#include "Classes/Entities/Actor/Actor.h"

#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/MemoryManager.h"

#include <cstdio>
#include <strings.h>

// Moves items between a room's floor, the bag and the two equipment slots, keeping one owner for
// an item at a time: it is taken out of its old place before it is put in the next. Incoming items
// pass through ReceiveItem, which bags consumables and equips weapons and armour at once. What
// finds no place ends in DropItem, which tries the floor and otherwise hands the item to Discard.
// Most changes set mInventoryNeedsRebuild to mark the inventory as altered.
bool Actor::xAllowOneWeapon = true;
// For either flag, true sends a piece leaving its slot to the floor; false returns it to the bag,
// with the floor as the fallback when the bag refuses it.
bool Actor::xAllowOneArmor = true;

namespace
{
// Takes the pointer by reference so that a bag made here lands in the actor's member. The bag is
// created at the first item, so a null mInventory means an empty one.
InventorySubClass* BagOf(InventorySubClass*& bag)
{
    if(!bag) bag = new InventorySubClass();
    return bag;
}
}

// Deletes at once instead of waiting for the end of the tick as Discard does. The pointers are
// cleared, so a second call does nothing.
void Actor::DestroyEquipment()
{
    delete mInventory;
    mInventory = nullptr;
    delete mWeapon;
    mWeapon = nullptr;
    delete mArmor;
    mArmor = nullptr;
}

// Menus may still refer to an item this tick: it goes at the end of it.
void Actor::Discard(InventoryItem* item)
{
    // Cast to RootObject first so that the pointer matches the RootObject function passed along
    // with it.
    if(item) MemoryManager::AddGarbage(static_cast<RootObject*>(item), &RootObject::DeleteThis);
}

// ---- Queries --------------------------------------------------------------------------------------
int Actor::GetWeaponDefenseBonus() { return mWeapon ? mWeapon->GetDefensePower() : 0; }
// These queries answer for a missing bag without creating one.
int Actor::GetInventorySize() { return mInventory ? mInventory->GetInventorySize() : 0; }
int Actor::GetItemCount(const char* name) { return mInventory ? mInventory->GetItemCount(name) : 0; }
InventoryItem* Actor::GetItemBySlot(int slot) { return mInventory ? mInventory->GetItemL(slot) : nullptr; }

// ---- Taking ---------------------------------------------------------------------------------------
bool Actor::RegisterItem(InventoryItem* item)
{
    if(!item) return false;
    // Set before the outcome is known, so a refused item asks for a rebuild too.
    mInventoryNeedsRebuild = true;
    return BagOf(mInventory)->RegisterItem(item) == kRegisterTaken;
}

// Takes over ownership: after this call the item is in the bag, in a slot, on the floor or
// discarded, and the caller must not free it.
void Actor::ReceiveItem(InventoryItem* item)
{
    if(!item) return;
    switch(item->GetItemType())
    {
    case kItemConsumable:
        // A full bag leaves the item where the actor stands.
        if(!RegisterItem(item))
        {
            DropItem(item);
            return;
        }
        PrintByCode(1, true, GetName(), item->GetName(), nullptr);
        return;
    case kItemArmor: EquipArmor(item); return;
    case kItemWeapon: EquipWeapon(item); return;
    default:
        // Nobody else would own it.
        DropItem(item);
        return;
    }
}

// If Fetch yields null, ReceiveItem ignores it.
void Actor::ReceiveClonedItem(const char* name) { ReceiveItem(InventoryPrototypes::Fetch(name)); }

void Actor::PickUpItemByName(const char* name)
{
    if(!name || !rCurrentRoom) return;
    if(InventoryItem* item = rCurrentRoom->GetItem(name)) PickUpItemByPtr(item);
}

void Actor::PickUpItemByPtr(InventoryItem* item)
{
    if(!item || !rCurrentRoom) return;
    // The pointer must be on this room's floor now; one that has since been taken or moved
    // elsewhere is ignored.
    if(!rCurrentRoom->GetLocalInventory()->IsItemInList(item)) return;
    // The room gives the item up first, because ReceiveItem may put it in the bag or, if that is
    // full, register it with this same room again.
    rCurrentRoom->LiberateItem(item);
    ReceiveItem(item);
    // The command is spent even when a full bag sent the item back to the floor.
    xInstruction = kInstructionSpent;
}

// ---- Equipment ------------------------------------------------------------------------------------
void Actor::Equip(InventoryItem*& slot, InventoryItem* item)
{
    if(!item) return;
    // Equipping what is already in the slot takes it off.
    if(slot == item)
    {
        Unequip(slot, slot == mWeapon ? xAllowOneWeapon : xAllowOneArmor);
        return;
    }
    // Tells the slots apart by address, since their contents may both be null.
    const bool weaponSlot = &slot == &mWeapon;
    Unequip(slot, weaponSlot ? xAllowOneWeapon : xAllowOneArmor);
    if(mInventory && mInventory->IsItemInList(item)) mInventory->LiberateItemP(item);
    slot = item;
    PrintByCode(2, true, GetName(), item->GetName(), nullptr);
    mInventoryNeedsRebuild = true;
}

void Actor::Unequip(InventoryItem*& slot, bool dropToGround)
{
    InventoryItem* item = slot;
    if(!item) return;
    // Emptied before the item moves on, so the slot no longer claims it when the bag or floor
    // takes it.
    slot = nullptr;
    mInventoryNeedsRebuild = true;
    if(dropToGround) DropItem(item);
    else if(!RegisterItem(item)) DropItem(item);
}

void Actor::EquipWeapon(InventoryItem* item) { Equip(mWeapon, item); }
void Actor::EquipArmor(InventoryItem* item) { Equip(mArmor, item); }
void Actor::UnequipWeapon() { Unequip(mWeapon, xAllowOneWeapon); }
void Actor::UnequipArmor() { Unequip(mArmor, xAllowOneArmor); }

// ---- Dropping -------------------------------------------------------------------------------------
void Actor::DropItem(InventoryItem* item)
{
    if(!item) return;
    // An equipped piece may be passed in directly; its slot lets go before the floor takes it.
    if(item == mWeapon) mWeapon = nullptr;
    if(item == mArmor) mArmor = nullptr;
    // An item still in the bag leaves it first: one owner at a time.
    if(mInventory && mInventory->IsItemInList(item)) mInventory->LiberateItemP(item);
    // Without a room there is no floor to take the item.
    if(!rCurrentRoom)
    {
        Discard(item);
        return;
    }
    // A full floor cannot take it either: it leaves the game.
    if(rCurrentRoom->RegisterItem(item) != kRegisterTaken)
    {
        Discard(item);
        return;
    }
    mInventoryNeedsRebuild = true;
    PrintByCode(3, true, GetName(), item->GetName(), nullptr);
}

void Actor::DropItemBySlot(int slot)
{
    if(!mInventory) return;
    // The bag gives the item up before DropItem runs; a null result is ignored there.
    DropItem(mInventory->LiberateItemL(slot));
}

void Actor::DropItemByPtr(InventoryItem* item)
{
    // Accepts items in the bag only, so a piece worn in a slot is left alone.
    if(!item || !mInventory || !mInventory->IsItemInList(item)) return;
    mInventory->LiberateItemP(item);
    DropItem(item);
}

void Actor::DropEverything()
{
    mInventoryNeedsRebuild = true;
    // Places an item as DropItem does but prints no line, so emptying a full bag does not flood
    // the console. The loop below takes slot 0 until the size is 0, and so relies on LiberateItemL
    // shortening the list.
    auto place = [this](InventoryItem* item) {
        if(!item) return;
        if(!rCurrentRoom || rCurrentRoom->RegisterItem(item) != kRegisterTaken) Discard(item);
    };
    while(mInventory && mInventory->GetInventorySize() > 0) place(mInventory->LiberateItemL(0));
    InventoryItem* weapon = mWeapon;
    InventoryItem* armor = mArmor;
    mWeapon = mArmor = nullptr;
    place(weapon);
    place(armor);
}

void Actor::LoseItem(const char* name)
{
    if(!name) return;
    // In any letter case this word means the equipped weapon, and the bag is not searched for it.
    if(!strcasecmp(name, "WEAPON"))
    {
        InventoryItem* weapon = mWeapon;
        mWeapon = nullptr;
        Discard(weapon);
        return;
    }
    if(!mInventory) return;
    InventoryItem* item = mInventory->GetItemS(name);
    if(!item) return;
    mInventory->LiberateItemP(item);
    Discard(item);
    mInventoryNeedsRebuild = true;
}

void Actor::SwapWeaponsWith(uint32_t id)
{
    Actor* other = FetchByID(id);
    if(!other || other == this) return;
    // Only the pointers change hands, with nothing dropped or printed. Either may be null, in
    // which case one actor ends up unarmed.
    InventoryItem* mine = mWeapon;
    mWeapon = other->mWeapon;
    other->mWeapon = mine;
}

// ---- Using ----------------------------------------------------------------------------------------
void Actor::UseOn(int slot, Actor* target)
{
    InventoryItem* item = GetItemBySlot(slot);
    if(!item) return;
    // The item is still read after its script runs. If the script makes the actor lose it through
    // Discard, deletion waits for the end of the tick, so the pointer holds until then.
    item->UseItemOn(this, target);
    // The script may have moved the item: it is found again by identity.
    if(item->IsConsumed() && mInventory->IsItemInList(item))
    {
        mInventory->LiberateItemP(item);
        Discard(item);
    }
}

void Actor::UseItemBySlot(int slot)
{
    InventoryItem* item = GetItemBySlot(slot);
    if(!item) return;
    mInventoryNeedsRebuild = true;
    // Using a weapon or armour means equipping it; a consumable is used on the actor itself.
    switch(item->GetItemType())
    {
    case kItemArmor: EquipArmor(item); return;
    case kItemWeapon: EquipWeapon(item); return;
    case kItemConsumable: UseOn(slot, this); return;
    default:
        fprintf(stderr, "UseItemBySlot: Error, Item %s has invalid type %i\n", item->GetName(), item->GetItemType());
        return;
    }
}

void Actor::UseItemByName(const char* name)
{
    if(!name || !mInventory) return;
    const int slot = mInventory->GetSlotOfItemS(name);
    // A negative slot means the bag has no such item.
    if(slot >= 0) UseItemBySlot(slot);
}

void Actor::UseItemByPtr(InventoryItem* item)
{
    if(!item || !mInventory) return;
    const int slot = mInventory->GetSlotOfItemP(item);
    if(slot >= 0) UseItemBySlot(slot);
}

void Actor::UseItemBySlotOn(int slot, uint32_t targetID)
{
    InventoryItem* item = GetItemBySlot(slot);
    if(!item || targetID == 0) return;
    // Aiming at oneself takes the ordinary path, where weapons and armour are allowed as well.
    if(targetID == GetID())
    {
        UseItemBySlot(slot);
        return;
    }
    Actor* target = FetchByID(targetID);
    if(!target) return;
    mInventoryNeedsRebuild = true;
    // Equipping works only on the actor itself, so for another target anything but a consumable is
    // reported and left in the bag.
    if(item->GetItemType() != kItemConsumable)
    {
        fprintf(stderr,
                "UseItemBySlotOn: Error, Item %s has invalid type %i. Only consumables can be used on others.\n",
                item->GetName(), item->GetItemType());
        return;
    }
    UseOn(slot, target);
}

void Actor::UseItemByNameOn(const char* name, uint32_t targetID)
{
    if(!name || !mInventory) return;
    const int slot = mInventory->GetSlotOfItemS(name);
    if(slot >= 0) UseItemBySlotOn(slot, targetID);
}
