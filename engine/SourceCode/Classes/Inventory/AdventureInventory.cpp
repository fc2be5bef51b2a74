#include "Classes/Inventory/AdventureInventory.h"

#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/Game/MapManager.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"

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

namespace
{
// The doctor bag lives on in the script variables (the save keeps those), so
// each setter writes the value it stored: a reload then reads a value the
// setter would accept.
void WriteDoctorBagVariable(const char* path, float value)
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar(path) : nullptr;
    if(variable) variable->mValue = value;
}
}

void AdventureInventory::SetDoctorBagCharges(int charges)
{
    mDoctorBagCharges = charges < 0 ? 0 : (charges > mDoctorBagChargesMax ? mDoctorBagChargesMax : charges);
    WriteDoctorBagVariable("Root/Variables/System/Special/iDoctorBagCharges", static_cast<float>(mDoctorBagCharges));
}

void AdventureInventory::SetDoctorBagMaxCharges(int charges)
{
    mDoctorBagChargesMax = charges < 0 ? 0 : charges;
    if(mDoctorBagCharges > mDoctorBagChargesMax) mDoctorBagCharges = mDoctorBagChargesMax;
    WriteDoctorBagVariable("Root/Variables/System/Special/iDoctorBagChargesMax",
                           static_cast<float>(mDoctorBagChargesMax));
}

void AdventureInventory::SetDoctorBagPotency(float potency)
{
    mDoctorBagPotency = potency < 1.0f ? 1.0f : potency;
    WriteDoctorBagVariable("Root/Variables/System/Special/fDoctorBagPotency", mDoctorBagPotency);
}
