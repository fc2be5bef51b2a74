/*
 * Holds the party's items in one owning list, with adamantite and catalysts kept as plain counters
 * beside it. RegisterItem takes an item over and may fold it into a held stack; removal deletes an
 * item, while the Liberate methods hand it back to the caller. The extended and gem lists, like
 * the lists filled for menus, only borrow pointers, so they must be rebuilt after items go away.
 * The doctor bag values are clamped and then mirrored into script variables. Counts are capped at
 * cxMaxCount wherever stacks or counters are added up.
 */
#include "Classes/Inventory/AdventureInventory.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "Classes/Inventory/AdventureItem.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <strings.h>

// Placeholder menu entries shared by all inventories: the first constructor makes them and the
// destructor leaves them in place. Menu lists point at them without owning them.
AdventureItem* AdventureInventory::xrDummyUnequipItem = nullptr;
AdventureItem* AdventureInventory::xrDummyGemsItem = nullptr;
char* AdventureInventory::xLastItemImagePath = nullptr;

namespace
{
// Item name of each adamantite kind, matched case-insensitively.
const char* const cxAdamantiteNames[AdventureInventory::cxAdamantiteKinds] = {
    "Adamantite Powder", "Adamantite Flakes", "Adamantite Shard",
    "Adamantite Piece",  "Adamantite Chunk",  "Adamantite Ore",
};

// The position in the name table is also the index into mAdamantite, so the two must keep the same
// order. Returns -1 for null or any other name.
int AdamantiteIndexOf(const char* name)
{
    if(!name) return -1;
    for(int i = 0; i < AdventureInventory::cxAdamantiteKinds; i++)
        if(strcasecmp(name, cxAdamantiteNames[i]) == 0) return i;
    return -1;
}

// Items without a name match nothing, so they are never merged into a stack.
bool SameName(const AdventureItem* a, const AdventureItem* b)
{
    return a->GetName() && b->GetName() && strcasecmp(a->GetName(), b->GetName()) == 0;
}

// Adds without passing the cap, so a sum never overflows.
int32_t CappedSum(int64_t a, int64_t b)
{
    // The addition is done in 64 bits, so two large 32-bit counts cannot wrap before the
    // comparison. Only the upper end is limited.
    int64_t sum = a + b;
    return static_cast<int32_t>(sum > AdventureInventory::cxMaxCount ? AdventureInventory::cxMaxCount : sum);
}
}

AdventureInventory::AdventureInventory()
    : mItemList(new AmberLinkedList(true)), mExtendedItemList(new AmberLinkedList(false)),
      mGemList(new AmberLinkedList(false))
{
    mType = kTypeAdventureInventory;
    if(!xrDummyUnequipItem) xrDummyUnequipItem = new AdventureItem();
    if(!xrDummyGemsItem) xrDummyGemsItem = new AdventureItem();
}

AdventureInventory::~AdventureInventory()
{
    // The borrowing lists go first, so neither outlives the items that mItemList deletes.
    delete mExtendedItemList;
    delete mGemList;
    delete mItemList;
}

AdventureInventory* AdventureInventory::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetAdventureInventory() : nullptr;
}

// ---- Reading -----------------------------------------------------------------------------------
int AdventureInventory::GetItemCount() const { return mItemList->GetListSize(); }

int AdventureInventory::GetCountOf(const char* name)
{
    if(!name) return 0;
    const int adamantite = AdamantiteIndexOf(name);
    // Adamantite is answered from its counter alone, without a search of the item list.
    if(adamantite >= 0) return mHoldings.mAdamantite[adamantite];
    int64_t total = 0;
    for(int i = 0; i < mItemList->GetListSize(); i++)
    {
        AdventureItem* item = static_cast<AdventureItem*>(mItemList->GetElementBySlot(i));
        // Adds up stack sizes over all items of that name: stacks of 3 and 4 give 7. The 64-bit
        // total is cut to INT_MAX on return.
        if(item && item->GetName() && strcasecmp(item->GetName(), name) == 0) total += item->GetStackSize();
    }
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

int AdventureInventory::GetCraftingCount(int index) const
{
    return (index >= 0 && index < cxAdamantiteKinds) ? mHoldings.mAdamantite[index] : 0;
}

int AdventureInventory::GetCatalystCount(int index) const
{
    return (index >= 0 && index < cxCatalystKinds) ? mHoldings.mCatalysts[index] : 0;
}

// Integer division counts complete sets only. For index 0, 14 catalysts make 14 / 5 = 2 sets and a
// bonus of 20; for index 1, 8 make 2 sets and a bonus of 4; for index 5, 11 make 1. An index out
// of range gives 0.
int AdventureInventory::ComputeCatalystBonus(int index) const
{
    const int c = GetCatalystCount(index);
    switch(index)
    {
    case 0: return (c / 5) * 10;
    case 1: return (c / 3) * 2;
    case 2: return c / 3;
    case 3: return (c / 3) * 2;
    case 4: return (c / 3) * 2;
    case 5: return c / 6;
    default: return 0;
    }
}

AdventureItem* AdventureInventory::GetItem(const char* name)
{
    if(!name) return nullptr;
    return static_cast<AdventureItem*>(mItemList->GetElementByName(name));
}

AdventureItem* AdventureInventory::LocateItemByItemID(uint32_t id)
{
    for(int i = 0; i < mItemList->GetListSize(); i++)
    {
        AdventureItem* item = static_cast<AdventureItem*>(mItemList->GetElementBySlot(i));
        if(item && item->GetItemUniqueID() == id) return item;
    }
    return nullptr;
}

// ---- Changing ----------------------------------------------------------------------------------
void AdventureInventory::RegisterItem(AdventureItem* item)
{
    if(!item) return;
    mHoldings.mItemAppended = true;
    if(item->IsStackable())
    {
        for(int i = 0; i < mItemList->GetListSize(); i++)
        {
            AdventureItem* held = static_cast<AdventureItem*>(mItemList->GetElementBySlot(i));
            // Without this test the item would match its own name, double its stack and be deleted
            // while still on the list.
            if(held == item) return;
            if(!held || !held->IsStackable() || !SameName(held, item)) continue;
            held->SetStackSize(CappedSum(held->GetStackSize(), item->GetStackSize()));
            mHoldings.rLastRegisteredItem = held;
            mHoldings.mItemAppended = false;
            delete item;
            return;
        }
    }
    if(mItemList->IsElementOnList(item)) return;
    // The delete function passed here is what makes a later removal from the list destroy the
    // item.
    mItemList->AddElementAsTail(item->GetName(), item, &RootObject::DeleteThis);
    mHoldings.rLastRegisteredItem = item;
}

// Adds the item's stack size to its counter: 4 held and a stack of 3 give 7. An item of another
// name changes no counter but is still deleted when deleteAfter is set; otherwise the caller keeps
// it.
void AdventureInventory::RegisterAdamantite(AdventureItem* item, bool deleteAfter)
{
    if(!item) return;
    const int index = AdamantiteIndexOf(item->GetName());
    if(index >= 0) mHoldings.mAdamantite[index] = CappedSum(mHoldings.mAdamantite[index], item->GetStackSize());
    if(deleteAfter) delete item;
}

void AdventureInventory::SetCraftingMaterial(int index, int count)
{
    // A negative count is refused and the old value stays, whereas SetCatalystCount turns a
    // negative count into 0.
    if(index < 0 || index >= cxAdamantiteKinds || count < 0) return;
    mHoldings.mAdamantite[index] = count > cxMaxCount ? cxMaxCount : count;
}

void AdventureInventory::AddCatalyst(int index)
{
    if(index >= 0 && index < cxCatalystKinds) mHoldings.mCatalysts[index] = CappedSum(mHoldings.mCatalysts[index], 1);
}

void AdventureInventory::SetCatalystCount(int index, int count)
{
    if(index < 0 || index >= cxCatalystKinds) return;
    mHoldings.mCatalysts[index] = count < 0 ? 0 : (count > cxMaxCount ? cxMaxCount : count);
}

// Takes away one unit: a stack of 3 becomes 2 and keeps its entry, while a single item leaves the
// list and is deleted.
void AdventureInventory::RemoveItem(const char* name)
{
    AdventureItem* item = GetItem(name);
    if(!item) return;
    if(item->IsStackable() && item->GetStackSize() > 1)
    {
        item->SetStackSize(item->GetStackSize() - 1);
        return;
    }
    // Must come before the removal, while the pointer still refers to a living object.
    ForgetIfLast(item);
    mItemList->RemoveElementP(item);
}

// The caller owns the returned item, with its whole stack. A null item passes harmlessly through
// LiberateItemP and is returned as null.
AdventureItem* AdventureInventory::LiberateItemS(const char* name)
{
    AdventureItem* item = GetItem(name);
    LiberateItemP(item);
    return item;
}

void AdventureInventory::LiberateItemP(AdventureItem* item)
{
    if(!item || !mItemList->IsElementOnList(item)) return;
    ForgetIfLast(item);
    // Deallocation is off only for this one removal, so the item survives it. It must be turned on
    // again, or items removed later would leak.
    mItemList->SetDeallocation(false);
    mItemList->RemoveElementP(item);
    mItemList->SetDeallocation(true);
}

void AdventureInventory::Clear()
{
    // The owned lists are emptied, not replaced; the doctor bag and the
    // stacking flag stay.
    mHoldings = {};
    // The borrowing lists are emptied before the items they point to are deleted.
    mExtendedItemList->ClearList();
    mGemList->ClearList();
    mItemList->ClearList();
}

void AdventureInventory::StackItems()
{
    if(mSuppressStacking)
    {
        // The flag works once: it skips this call and the next one stacks again.
        mSuppressStacking = false;
        return;
    }
    // One pass per merge: the first stackable item that has a later namesake
    // takes in all of them, and the scan starts over.
    bool merged = true;
    while(merged)
    {
        merged = false;
        for(int a = 0; a < mItemList->GetListSize() && !merged; a++)
        {
            AdventureItem* first = static_cast<AdventureItem*>(mItemList->GetElementBySlot(a));
            if(!first || !first->IsStackable()) continue;
            // The index stays put after a merge because the removal shifts the next item into slot
            // b. With sizes A2, B1, A3, A4, the first A takes 3 and then 4, leaving A9 and B1.
            for(int b = a + 1; b < mItemList->GetListSize();)
            {
                AdventureItem* later = static_cast<AdventureItem*>(mItemList->GetElementBySlot(b));
                if(!later || !later->IsStackable() || !SameName(first, later))
                {
                    b++;
                    continue;
                }
                first->SetStackSize(CappedSum(first->GetStackSize(), later->GetStackSize()));
                ForgetIfLast(later);
                mItemList->RemoveElementI(b);
                merged = true;
            }
        }
    }
}

// ---- Doctor bag --------------------------------------------------------------------------------
namespace
{
// The doctor bag lives on in the script variables too, so each setter writes
// the value it stored: a reload then reads a value the setter would accept.
void WriteDoctorBagVariable(const char* path, float value)
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar(path) : nullptr;
    // If the library or the variable is missing, only the member keeps the new value.
    if(variable) variable->mValue = value;
}
}

// The limit is the current maximum, so set the maximum first: with a maximum of 5, a request for 9
// stores 5.
void AdventureInventory::SetDoctorBagCharges(int charges)
{
    mDoctorBagCharges = charges < 0 ? 0 : (charges > mDoctorBagChargesMax ? mDoctorBagChargesMax : charges);
    WriteDoctorBagVariable("Root/Variables/System/Special/iDoctorBagCharges", static_cast<float>(mDoctorBagCharges));
}

void AdventureInventory::SetDoctorBagMaxCharges(int charges)
{
    mDoctorBagChargesMax = charges < 0 ? 0 : charges;
    // Lowering the maximum from 10 to 6 cuts 8 charges down to 6; raising it adds none.
    if(mDoctorBagCharges > mDoctorBagChargesMax) mDoctorBagCharges = mDoctorBagChargesMax;
    WriteDoctorBagVariable("Root/Variables/System/Special/iDoctorBagChargesMax",
                           static_cast<float>(mDoctorBagChargesMax));
}

// The floor is 1.0, so 0.5 is stored as 1.0 and 2.5 is kept. The finiteness test is needed because
// a NaN compares false with everything and would slip past the lower bound.
void AdventureInventory::SetDoctorBagPotency(float potency)
{
    // Not a number or endless potency counts as none.
    mDoctorBagPotency = (!std::isfinite(potency) || potency < 1.0f) ? 1.0f : potency;
    WriteDoctorBagVariable("Root/Variables/System/Special/fDoctorBagPotency", mDoctorBagPotency);
}

// The item list script gets the name as its only argument and decides what to do with it. Nothing
// runs until xItemListPath is set.
void AdventureInventory::RunItemScript(const char* name)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua || !name || !AdventureLevel::xItemListPath) return;
    lua->ExecuteLuaFile(AdventureLevel::xItemListPath, 1, "S", name);
}

void AdventureInventory::Debug_AwardCrafting()
{
    static const char* const cxAwards[] = {
        "Adamantite Powder x10", "Adamantite Flakes x10", "Adamantite Shard x10",
        "Adamantite Piece x10",  "Adamantite Chunk x10",  "Adamantite Ore x10",
    };
    for(const char* award : cxAwards) RunItemScript(award);
}

// ---- Lists for the menus -----------------------------------------------------------------------
void AdventureInventory::BuildEquippableList(AdvCombatEntity* character, const char* slot, AmberLinkedList* list)
{
    if(!character || !slot || !list) return;
    EquipmentSlotPack* pack = character->GetEquipmentSlotPackageS(slot);
    if(!pack) return;
    // Unequip is offered only when the slot holds something and is allowed to be empty.
    if(pack->mEquippedItem && pack->mCanBeEmpty)
    {
        xrDummyUnequipItem->SetOverrideQuality(100001.0f);
        list->AddElementAsTail("Unequip", xrDummyUnequipItem);
    }
    if(pack->mEquippedItem && pack->mEquippedItem->GetGemSlots() > 0)
        list->AddElementAsTail("Change Gems", xrDummyGemsItem);
    const char* who = character->GetName();
    for(int i = 0; i < mItemList->GetListSize(); i++)
    {
        AdventureItem* item = static_cast<AdventureItem*>(mItemList->GetElementBySlot(i));
        if(item && item->IsEquippableBy(who) && item->IsEquippableIn(slot)) list->AddElementAsTail("X", item);
    }
}

// Copies pointers, not items, so the list is stale as soon as an item is removed or merged away.
void AdventureInventory::BuildExtendedItemList()
{
    mExtendedItemList->ClearList();
    for(int i = 0; i < mItemList->GetListSize(); i++)
        mExtendedItemList->AddElementAsTail("Null", mItemList->GetElementBySlot(i));
}

void AdventureInventory::BuildGemList() { mGemList->ClearList(); }

void AdventureInventory::BuildGemListNoEquip()
{
    mGemList->ClearList();
    // CompareItemsByQuality puts higher quality first, so the large override is meant to keep this
    // entry ahead of real items.
    xrDummyUnequipItem->SetOverrideQuality(100001.0f);
    mGemList->AddElementAsTail("Unequip", xrDummyUnequipItem);
    SortListByCriteria(mGemList, 0, true);
}

void AdventureInventory::SortListByCriteria(AmberLinkedList* list, int criterion, bool)
{
    // Only criterion 0 sorts; any other value leaves the order as it was.
    if(!list || criterion != 0) return;
    list->SortListUsing(&CompareItemsByQuality);
}

int AdventureInventory::CompareItemsByQuality(const void* a, const void* b)
{
    // The sort passes pointers to the entry pointers, hence the extra dereference before rData is
    // read.
    const auto* entryA = *static_cast<AmberLinkedListEntry* const*>(a);
    const auto* entryB = *static_cast<AmberLinkedListEntry* const*>(b);
    const auto* itemA = static_cast<const AdventureItem*>(entryA->rData);
    const auto* itemB = static_cast<const AdventureItem*>(entryB->rData);
    const float qualityA = itemA ? itemA->ComputeQuality() : 0.0f;
    const float qualityB = itemB ? itemB->ComputeQuality() : 0.0f;
    // Higher quality first; qualities closer than 0.0001 compare equal.
    const float difference = qualityB * 10000.0f - qualityA * 10000.0f;
    return difference >= 1.0f ? 1 : (difference <= -1.0f ? -1 : 0);
}
