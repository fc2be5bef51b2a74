// One named equipment slot of a combatant. The slot owns the item it holds.
#pragma once

class AdventureItem;

struct EquipmentSlotPack
{
    // When true the item's bonuses count towards the equipment statistics.
    bool mIsUsedForStatistics = true;
    // When true and an item is held, the inventory offers "Unequip".
    bool mCanBeEmpty = false;
    AdventureItem* mEquippedItem = nullptr;

    void Initialize();
    // List deleter: destroys the held item, then frees the pack.
    static void DeleteThis(void* pack);
};
