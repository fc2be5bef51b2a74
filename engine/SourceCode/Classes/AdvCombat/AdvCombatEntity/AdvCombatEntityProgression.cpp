// What a combatant carries from battle to battle: level and experience
// against the shared table, job points, jobs, abilities and their two grids,
// passives, and the equipment slots with their items.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Limits.h"
#include "Global/Utilities.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

// The number of entries in xExpTable, so the highest level is one less. It is 0 whenever the table
// is null, and the two are changed together.
int AdvCombatEntity::xMaxLevel = 0;
int* AdvCombatEntity::xExpTable = nullptr;

// ---- The shared experience table ---------------------------------------------------------
void AdvCombatEntity::SetMaxLevels(int count)
{
    // Freeing null is harmless, so the first call needs no special case. The old table is dropped
    // before the count is checked, so a rejected count or a failed allocation leaves no table at
    // all instead of an outdated one.
    free(xExpTable);
    xExpTable = nullptr;
    xMaxLevel = 0;
    // Scripts are told of the limit where they give the count.
    if(count < 1 || count > limits::kLevels) return;
    SetMemoryData(__FILE__, __LINE__);
    int* table = reinterpret_cast<int*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(int)));
    if(!table) return;
    for(int i = 0; i < count; i++) table[i] = 0;
    xExpTable = table;
    xMaxLevel = count;
    fprintf(stderr, "Set max levels to %i\n", count);
}

void AdvCombatEntity::SetExpForLevel(int level, int xp)
{
    // Writes outside the table are ignored. The order of values is not checked here, so levels may
    // be filled in any order and CheckLevelValidity settles them afterwards.
    if(!xExpTable || level < 0 || level >= xMaxLevel) return;
    xExpTable[level] = xp;
}

void AdvCombatEntity::CheckLevelValidity()
{
    if(!xExpTable || xMaxLevel < 1) return;
    if(xExpTable[0] < 0) xExpTable[0] = 0;
    // Makes the thresholds strictly rising, each entry being compared with the already corrected
    // one before it. For 0, 100, 50, 120 the third becomes 101 and the fourth stays; an untouched
    // table of four zeros becomes 0, 1, 2, 3.
    for(int i = 1; i < xMaxLevel; i++)
    {
        if(xExpTable[i] > xExpTable[i - 1]) continue;
        // At the top of the int range the entry can rise no further.
        xExpTable[i] = xExpTable[i - 1] == INT_MAX ? INT_MAX : xExpTable[i - 1] + 1;
    }
}

// ---- Experience --------------------------------------------------------------------------------
void AdvCombatEntity::SetXP(int xp)
{
    mXP = xp;
    if(!xExpTable) return;
    for(int i = 0; i < xMaxLevel; i++)
    {
        // Stops at the first threshold not yet reached, which relies on a rising table. With 0,
        // 100, 250 and 120 experience, levels 0 and 1 pass and 250 stops the loop, so the level is
        // 1. Exactly 100 also gives level 1.
        if(xp < xExpTable[i]) break;
        mLevel = i;
    }
}

int AdvCombatEntity::GetXPToNextLevel() const
{
    // Gives -1 when there is no next level, either without a table or at the last entry. With
    // thresholds 0, 100, 250 and 120 experience at level 1, the result is 250 - 120 = 130.
    if(!xExpTable || xMaxLevel < 1 || mLevel < 0 || mLevel + 1 >= xMaxLevel) return -1;
    return xExpTable[mLevel + 1] - mXP;
}

int AdvCombatEntity::GetXPToNextLevelMax() const
{
    if(!xExpTable || xMaxLevel < 1 || mLevel < 0 || mLevel + 1 >= xMaxLevel) return -1;
    // The whole width of the current level, whatever has been earned so far: 250 - 100 = 150 in
    // the same example. Together with GetXPToNextLevel it gives the progress, here 20 of 150.
    return xExpTable[mLevel + 1] - xExpTable[mLevel];
}

// ---- Job points ----------------------------------------------------------------------------------
void AdvCombatEntity::GainJP(int amount)
{
    // Without an active job there is nothing to fill, so the full amount goes to the global pool.
    if(!rActiveJob)
    {
        mGlobalJP += amount;
        return;
    }
    int current = rActiveJob->GetCurrentJP();
    int total = rActiveJob->GetTotalJP();
    if(current + amount <= total)
    {
        rActiveJob->SetCurrentJP(current + amount);
        return;
    }
    rActiveJob->SetCurrentJP(total);
    // Only the overflow reaches the global pool. With 80 of 100 points and a gain of 50, the job
    // is set to 100 and 80 + 50 - 100 = 30 goes here; current still holds the value read before
    // the job was filled.
    mGlobalJP += current + amount - total;
}

// ---- Jobs --------------------------------------------------------------------------------------------
void AdvCombatEntity::RegisterJob(const char* name, AdvCombatJob* job)
{
    if(!name || !job) return;
    // Handing over DeleteThis makes the list the owner of the job. rActiveJob and rCombatStartJob
    // are plain pointers into this list.
    mJobList->AddElementAsTail(name, job, &RootObject::DeleteThis);
}

void AdvCombatEntity::SetActiveJob(const char* name)
{
    rActiveJob = name ? static_cast<AdvCombatJob*>(mJobList->GetElementByName(name)) : nullptr;
    // The job is applied before ComputeStatistics runs, so the new totals are worked out with the
    // job already in place.
    if(rActiveJob) rActiveJob->AssumeJob(this);
    ComputeStatistics();
}

void AdvCombatEntity::RevertToCombatStartJob()
{
    // Nothing is reapplied when the combatant never left the starting job, which spares a second
    // AssumeJob for the same job.
    if(!rCombatStartJob || rCombatStartJob == rActiveJob) return;
    rActiveJob = rCombatStartJob;
    rActiveJob->AssumeJob(this);
    ComputeStatistics();
}

// ---- Abilities ---------------------------------------------------------------------------------------
void AdvCombatEntity::RegisterAbility(const char* name, AdvCombatAbility* ability)
{
    if(!name || !ability) return;
    ability->SetOwner(this);
    ability->SetInternalName(name);
    mAbilityList->AddElementAsTail(name, ability, &RootObject::DeleteThis);
}

void AdvCombatEntity::RegisterAbilityToJob(const char* abilityName, const char* jobName)
{
    if(!abilityName || !jobName) return;
    AdvCombatAbility* ability = static_cast<AdvCombatAbility*>(mAbilityList->GetElementByName(abilityName));
    AdvCombatJob* job = static_cast<AdvCombatJob*>(mJobList->GetElementByName(jobName));
    if(ability && job) job->RegisterAbility(ability);
}

void AdvCombatEntity::RemoveAbility(const char* name)
{
    if(!name) return;
    AdvCombatAbility* ability = static_cast<AdvCombatAbility*>(mAbilityList->GetElementByName(name));
    if(!ability) return;

    // The list owns the ability and deletes it on the last line, so the grids, jobs and passives
    // must let go of it first. Anything new that keeps a pointer to an ability needs clearing here
    // as well.
    for(int c = 0; c < cxGridColumns; c++)
    {
        for(int r = 0; r < cxGridRows; r++)
        {
            if(rAbilityGrid[c][r] == ability) rAbilityGrid[c][r] = nullptr;
            if(rSecondaryGrid[c][r] == ability) rSecondaryGrid[c][r] = nullptr;
        }
    }

    AdvCombatJob* job = static_cast<AdvCombatJob*>(mJobList->PushIterator());
    while(job)
    {
        job->UnregisterAbility(ability);
        job = static_cast<AdvCombatJob*>(mJobList->AutoIterate());
    }

    // Every passive entry goes, so none is left pointing at the deleted ability.
    while(mPassiveList->RemoveElementP(ability))
    {
    }
    mAbilityList->RemoveElementP(ability);
}

void AdvCombatEntity::SetGridSlot(AdvCombatAbility* (&grid)[cxGridColumns][cxGridRows], int column, int row,
                                  const char* name)
{
    // Both grids pass through here; the reference to a fixed-size array lets the compiler reject a
    // grid of other dimensions.
    if(column < 0 || column >= cxGridColumns || row < 0 || row >= cxGridRows) return;
    // The old ability is released before the name is examined, so an unknown name empties the cell
    // instead of keeping what was there.
    if(grid[column][row]) grid[column][row]->SetEquipped(false);
    grid[column][row] = nullptr;
    if(!name || !strcasecmp(name, "Null")) return;

    // These two belong to the combat manager, not to this combatant's list, so they are fetched
    // from there and are not marked as equipped. They are tested first, so an ability registered
    // under either name could not be placed by it.
    if(!strcasecmp(name, "System|Retreat") || !strcasecmp(name, "System|Surrender"))
    {
        AdvCombat* combat = AdvCombat::Fetch();
        if(!combat) return;
        grid[column][row] =
            !strcasecmp(name, "System|Retreat") ? combat->GetSystemRetreat() : combat->GetSystemSurrender();
        return;
    }

    AdvCombatAbility* ability = static_cast<AdvCombatAbility*>(mAbilityList->GetElementByName(name));
    if(!ability) return;
    grid[column][row] = ability;
    ability->SetEquipped(true);
}

void AdvCombatEntity::SetAbilitySlot(int column, int row, const char* name)
{
    SetGridSlot(rAbilityGrid, column, row, name);
}

void AdvCombatEntity::SetSecondarySlot(int column, int row, const char* name)
{
    SetGridSlot(rSecondaryGrid, column, row, name);
}

void AdvCombatEntity::AddPassiveAbility(const char* name)
{
    if(!name) return;
    AdvCombatAbility* ability = static_cast<AdvCombatAbility*>(mAbilityList->GetElementByName(name));
    // No delete function is given, as mAbilityList already owns the ability. The same ability can
    // be added more than once, which is why RemoveAbility loops over this list.
    if(ability) mPassiveList->AddElementAsTail(name, ability);
}

AdvCombatAbility* AdvCombatEntity::GetAbilityBySlot(int column, int row)
{
    if(column < 0 || column >= cxGridColumns || row < 0 || row >= cxGridRows) return nullptr;
    return rAbilityGrid[column][row];
}

AdvCombatAbility* AdvCombatEntity::GetSecondaryBySlot(int column, int row)
{
    if(column < 0 || column >= cxGridColumns || row < 0 || row >= cxGridRows) return nullptr;
    return rSecondaryGrid[column][row];
}

bool AdvCombatEntity::IsAbilityEquipped(AdvCombatAbility* ability)
{
    if(!ability) return false;
    for(int c = 0; c < cxGridColumns; c++)
    {
        for(int r = 0; r < cxGridRows; r++)
        {
            // Only the main grid counts; an ability placed solely in the secondary grid gives
            // false.
            if(rAbilityGrid[c][r] == ability) return true;
        }
    }
    return false;
}

// Calls go out by cell, not by ability, so one that sits in both grids receives the code twice.
// Passives are not called from here.
void AdvCombatEntity::RunAbilityScripts(int code)
{
    for(int c = 0; c < cxGridColumns; c++)
    {
        for(int r = 0; r < cxGridRows; r++)
        {
            if(rAbilityGrid[c][r]) rAbilityGrid[c][r]->CallCode(code);
            if(rSecondaryGrid[c][r]) rSecondaryGrid[c][r]->CallCode(code);
        }
    }
}

// ---- Equipment ---------------------------------------------------------------------------------------
void AdvCombatEntity::CreateEquipmentSlot(const char* name)
{
    // A repeated name is refused, since a second slot under it could not be told apart by name and
    // the first may already hold an item.
    if(!name || mEquipmentSlots->GetElementByName(name)) return;
    SetMemoryData(__FILE__, __LINE__);
    EquipmentSlotPack* pack = reinterpret_cast<EquipmentSlotPack*>(quilmemoryalloc(sizeof(EquipmentSlotPack)));
    if(!pack) return;
    // The memory comes without a constructor call, so Initialize has to run before the pack is put
    // in the list and its fields are read.
    pack->Initialize();
    mEquipmentSlots->AddElementAsTail(name, pack, &EquipmentSlotPack::DeleteThis);
}

int AdvCombatEntity::GetEquipmentSlotsTotal() const { return mEquipmentSlots->GetListSize(); }

const char* AdvCombatEntity::GetNameOfEquipmentSlot(int position)
{
    return mEquipmentSlots->GetNameOfElementBySlot(position);
}

int AdvCombatEntity::GetSlotOfEquipmentByName(const char* name)
{
    if(!name) return -1;
    return mEquipmentSlots->GetSlotOfElementByName(name);
}

EquipmentSlotPack* AdvCombatEntity::GetEquipmentSlotPackageS(const char* name)
{
    if(!name) return nullptr;
    return static_cast<EquipmentSlotPack*>(mEquipmentSlots->GetElementByName(name));
}

AdventureItem* AdvCombatEntity::GetEquipmentBySlot(const char* name)
{
    EquipmentSlotPack* slot = GetEquipmentSlotPackageS(name);
    return slot ? slot->mEquippedItem : nullptr;
}

void AdvCombatEntity::SetEquipmentSlotIsUsedForStats(const char* name, bool used)
{
    EquipmentSlotPack* slot = GetEquipmentSlotPackageS(name);
    if(slot) slot->mIsUsedForStatistics = used;
}

void AdvCombatEntity::SetEquipmentSlotCanBeEmpty(const char* name, bool canBeEmpty)
{
    EquipmentSlotPack* slot = GetEquipmentSlotPackageS(name);
    if(slot) slot->mCanBeEmpty = canBeEmpty;
}

// Returns true only when the item sits in the slot afterwards, which is the caller's cue to remove
// it from the inventory. Emptying the slot returns false, as there is no item to remove.
bool AdvCombatEntity::EquipItemToSlot(const char* name, AdventureItem* item)
{
    EquipmentSlotPack* slot = GetEquipmentSlotPackageS(name);
    if(!slot || !item) return false;

    // Equipping the item the slot already holds changes nothing; handing it
    // back first would leave it owned twice.
    if(slot->mEquippedItem == item)
    {
        ComputeStatistics();
        return true;
    }

    if(slot->mEquippedItem)
    {
        // The old item goes back to the party; with no inventory to take it
        // the slot keeps it.
        AdventureInventory* inventory = AdventureInventory::Fetch();
        if(!inventory) return false;
        inventory->RegisterItem(slot->mEquippedItem);
        slot->mEquippedItem = nullptr;
    }

    // Tested after the old item has been handed back, so the dummy empties the slot but is never
    // stored in it.
    if(item == AdventureInventory::xrDummyUnequipItem)
    {
        ComputeStatistics();
        return false;
    }

    slot->mEquippedItem = item;
    ComputeStatistics();
    return true;
}

AdventureItem* AdvCombatEntity::GetWeapon()
{
    // mWeaponSlot is a position in the slot list, so this lookup goes by position where the other
    // item lookup goes by name.
    EquipmentSlotPack* slot = static_cast<EquipmentSlotPack*>(mEquipmentSlots->GetElementBySlot(mWeaponSlot));
    return slot ? slot->mEquippedItem : nullptr;
}
