/*
 * Puts a slot at its defaults, and destroys the owned item before freeing the malloc-style pack.
 */
#include "Classes/AdvCombat/EquipmentSlotPack.h"

#include "Classes/Inventory/AdventureItem.h"

#include <cstdlib>

void EquipmentSlotPack::Initialize() { *this = {}; }

void EquipmentSlotPack::DeleteThis(void* pack)
{
    if(!pack) return;
    EquipmentSlotPack* slot = static_cast<EquipmentSlotPack*>(pack);
    delete slot->mEquippedItem;
    free(slot);
}
