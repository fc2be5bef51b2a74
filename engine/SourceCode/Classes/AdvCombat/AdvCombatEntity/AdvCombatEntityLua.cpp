// The AdvCombatEntity_ family: scripts build and query the active combatant,
// and build the experience table all combatants share.
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// ---- Getters -----------------------------------------------------------------------------------
int Get_InternalName(lua_State* L, AdvCombatEntity* e) { return PushText(L, e->GetName()); }
int Get_DisplayName(lua_State* L, AdvCombatEntity* e) { return PushText(L, e->GetDisplayName()); }
int Get_ResponsePath(lua_State* L, AdvCombatEntity* e) { return PushText(L, e->GetResponsePath()); }

// The return value tells Lua how many of the pushed values to hand back, so the two pushes and the
// 2 must change together. X goes first because a script receives the results in push order, as in
// x, y = AdvCombatEntity_GetProperty("Position").
int Get_Position(lua_State* L, AdvCombatEntity* e)
{
    lua_pushinteger(L, static_cast<lua_Integer>(e->GetCombatX()));
    lua_pushinteger(L, static_cast<lua_Integer>(e->GetCombatY()));
    return 2;
}

// Argument 1 is the property name that picked the row, so a handler's own arguments start at index
// 2. That is also why the row's count is 2 for one tag name: the count includes the property name.
int Get_TagCount(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetTagCount(ToText(L, 2))); }
// Answers from defeat alone. Stun and remaining free actions are not looked at here, so a script
// that cares about them has to ask through their own rows.
int Get_CanAct(lua_State* L, AdvCombatEntity* e) { return PushBool(L, !e->IsDefeated()); }
int Get_FreeActions(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetFreeActions()); }
int Get_FreeActionsPerformed(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetFreeActionsPerformed()); }
int Get_IsNormalTarget(lua_State* L, AdvCombatEntity* e) { return PushBool(L, e->IsNormalTarget()); }
// Counts the abilities the combatant holds, whether or not they sit in a grid. An ability placed
// in two grid cells still counts once, because the grids only point at entries of this list.
int Get_AbilitiesTotal(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetAbilityList()->GetListSize()); }
int Get_Health(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetHealth()); }
int Get_Magic(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetMagic()); }
int Get_ComboPoints(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetComboPoints()); }
int Get_Shields(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetShields()); }
int Get_Adrenaline(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetAdrenaline()); }
// Shares the name "Statistic" with Get_GroupStatistic; the argument count decides between them. A
// call with the name and one index (2 arguments) lands here, while the name, a group and an index
// (3 arguments) goes to the other, so the two rows must keep different counts.
int Get_FinalStatistic(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetStatistic(ToInt(L, 2))); }
int Get_GroupStatistic(lua_State* L, AdvCombatEntity* e)
{
    return PushInt(L, e->GetStatistic(ToInt(L, 2), ToInt(L, 3)));
}
int Get_IsStunnable(lua_State* L, AdvCombatEntity* e) { return PushBool(L, e->IsStunnable()); }
int Get_Stun(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetStun()); }
int Get_StunResist(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetStunResist()); }
// Scripts read this value as "Stun Resist Counter" but write it as "Stun Resist Timer". Both rows
// go to the StunResistTimer accessors, so a change to one name does not carry over to the other.
int Get_StunResistCounter(lua_State* L, AdvCombatEntity* e) { return PushInt(L, e->GetStunResistTimer()); }

// An unknown slot and an empty slot look the same to the script: GetEquipmentBySlot gives null for
// both, and PushText is still called with null so that one result is returned either way.
int Get_EquipmentInSlot(lua_State* L, AdvCombatEntity* e)
{
    AdventureItem* item = e->GetEquipmentBySlot(ToText(L, 2));
    return PushText(L, item ? item->GetName() : nullptr);
}

// The weapon slot is kept as a position, not a name, so it is turned back into the slot's name
// here. That name can be passed straight to "Equipment In Slot" to find the weapon itself.
int Get_WeaponSlot(lua_State* L, AdvCombatEntity* e)
{
    return PushText(L, e->GetNameOfEquipmentSlot(e->GetSlotForWeaponDamage()));
}

// GetWeapon is null when the weapon slot does not exist or holds nothing, so the item has to be
// tested before its animation is read. The attack sound and critical sound getters below follow
// the same pattern.
int Get_WeaponAnimation(lua_State* L, AdvCombatEntity* e)
{
    AdventureItem* weapon = e->GetWeapon();
    return PushText(L, weapon ? weapon->GetEquipmentAttackAnimation() : nullptr);
}

int Get_WeaponSound(lua_State* L, AdvCombatEntity* e)
{
    AdventureItem* weapon = e->GetWeapon();
    return PushText(L, weapon ? weapon->GetEquipmentAttackSound() : nullptr);
}

int Get_WeaponCritical(lua_State* L, AdvCombatEntity* e)
{
    AdventureItem* weapon = e->GetWeapon();
    return PushText(L, weapon ? weapon->GetEquipmentCriticalSound() : nullptr);
}

// clang-format off
const Row<AdvCombatEntity> cxGetRows[] = {
    {"Static Dummy", 0, &PushZero<AdvCombatEntity>, kStatic | kAnyCount, "anything -> 0"},
    {"Internal Name", 1, &Get_InternalName, 0, "-> text"},
    {"Display Name", 1, &Get_DisplayName, 0, "-> text"},
    {"Response Path", 1, &Get_ResponsePath, 0, "-> text"},
    {"Position", 1, &Get_Position, 0, "-> int, int"},
    {"Tag Count", 2, &Get_TagCount, 0, "tag count: text -> int"},
    {"Can Act", 1, &Get_CanAct, 0, "-> bool"},
    {"Free Actions Available", 1, &Get_FreeActions, 0, "-> int"},
    {"Free Actions Performed", 1, &Get_FreeActionsPerformed, 0, "-> int"},
    {"Is Normal Target", 1, &Get_IsNormalTarget, 0, "-> bool"},
    {"Abilities Total", 1, &Get_AbilitiesTotal, 0, "-> int"},
    {"Health", 1, &Get_Health, 0, "-> int"},
    {"Magic", 1, &Get_Magic, 0, "-> int"},
    {"Combo Points", 1, &Get_ComboPoints, 0, "-> int"},
    {"Shields", 1, &Get_Shields, 0, "-> int"},
    {"Adrenaline", 1, &Get_Adrenaline, 0, "-> int"},
    {"Statistic", 2, &Get_FinalStatistic, 0, "statistic: int -> int"},
    {"Statistic", 3, &Get_GroupStatistic, 0, "group: int, index: int -> int"},
    {"Is Stunnable", 1, &Get_IsStunnable, 0, "-> bool"},
    {"Stun", 1, &Get_Stun, 0, "-> int"},
    {"Stun Resist", 1, &Get_StunResist, 0, "-> int"},
    {"Stun Resist Counter", 1, &Get_StunResistCounter, 0, "-> int"},
    {"Equipment In Slot", 2, &Get_EquipmentInSlot, 0, "equipment in slot: text -> text"},
    {"Slot For Weapon Damage", 1, &Get_WeaponSlot, 0, "-> text"},
    {"Weapon Attack Animation", 1, &Get_WeaponAnimation, 0, "-> text"},
    {"Weapon Attack Sound", 1, &Get_WeaponSound, 0, "-> text"},
    {"Weapon Critical Sound", 1, &Get_WeaponCritical, 0, "-> text"},
};
// clang-format on

// ---- Table-wide setters: no active object needed ----------------------------------------------
int Set_MaxLevels(lua_State* L, AdvCombatEntity*)
{
    // ToCount fills count only for use when it returns true. A refused value skips the call
    // altogether, so a bad number from a script leaves the existing table standing, whereas
    // SetMaxLevels itself would drop the table before rejecting the count.
    int count = 0;
    if(ToCount(L, 2, "AdvCombatEntity_SetProperty", limits::kLevels, count)) AdvCombatEntity::SetMaxLevels(count);
    return 0;
}

int Set_ExpForLevel(lua_State* L, AdvCombatEntity*)
{
    // Levels are counted from 0, so after "Max Levels" with 10 the usable levels are 0 to 9. "Max
    // Levels" has to run first: without a table, or with a level outside it, SetExpForLevel
    // returns without storing anything.
    AdvCombatEntity::SetExpForLevel(ToInt(L, 2), ToInt(L, 3));
    return 0;
}

// Meant as the last step of building the table, after the "Exp For Level" calls. Run earlier, it
// would raise the entries still at 0, and values stored afterwards would go unchecked.
int Set_CheckLevelValidity(lua_State*, AdvCombatEntity*)
{
    AdvCombatEntity::CheckLevelValidity();
    return 0;
}

// ---- Setters of the active combatant -------------------------------------------------------------
int Set_DisplayName(lua_State* L, AdvCombatEntity* e)
{
    e->SetDisplayName(ToText(L, 2));
    return 0;
}

int Set_ResponseScript(lua_State* L, AdvCombatEntity* e)
{
    e->SetResponseScript(ToText(L, 2));
    return 0;
}

// The flag says whether the response script answers to this code, so one call covers one code. A
// script that handles several codes makes one call for each of them.
int Set_ResponseCode(lua_State* L, AdvCombatEntity* e)
{
    e->SetResponseScriptCode(ToInt(L, 2), ToBool(L, 3));
    return 0;
}

int Set_AIScript(lua_State* L, AdvCombatEntity* e)
{
    e->SetAIScript(ToText(L, 2));
    return 0;
}

int Set_AddTag(lua_State* L, AdvCombatEntity* e)
{
    // The name is tested inside the loop condition, so an argument that is not text simply gives
    // zero passes. The count is still checked first, which means a bad count is dealt with even
    // when the name is unusable too.
    const char* name = ToText(L, 2);
    int times = 0;
    // The limit keeps one script call from looping for an arbitrary time, since the tag is added
    // one step at a time: a count of 3 means three AddTag calls.
    if(!ToCount(L, 3, "AdvCombatEntity_SetProperty", limits::kTagsAtOnce, times)) return 0;
    for(int i = 0; name && i < times; i++) e->AddTag(name);
    return 0;
}

int Set_RemoveTag(lua_State* L, AdvCombatEntity* e)
{
    // Mirrors Set_AddTag, including the shared limit, so whatever number of copies one call may
    // add, one call may also ask to remove.
    const char* name = ToText(L, 2);
    int times = 0;
    if(!ToCount(L, 3, "AdvCombatEntity_SetProperty", limits::kTagsAtOnce, times)) return 0;
    for(int i = 0; name && i < times; i++) e->RemoveTag(name);
    return 0;
}

int Set_Health(lua_State* L, AdvCombatEntity* e)
{
    e->SetHealth(ToInt(L, 2));
    return 0;
}

int Set_HealthPercent(lua_State* L, AdvCombatEntity* e)
{
    // Read as a float, unlike the plain "Health" row, so that a fractional share is not cut down
    // to a whole number on the way in.
    e->SetHealthPercent(ToFloat(L, 2));
    return 0;
}

int Set_Magic(lua_State* L, AdvCombatEntity* e)
{
    e->SetMagic(ToInt(L, 2));
    return 0;
}

int Set_MagicPercent(lua_State* L, AdvCombatEntity* e)
{
    e->SetMagicPercent(ToFloat(L, 2));
    return 0;
}

int Set_ComboPoints(lua_State* L, AdvCombatEntity* e)
{
    e->SetComboPoints(ToInt(L, 2));
    return 0;
}

int Set_Shields(lua_State* L, AdvCombatEntity* e)
{
    e->SetShields(ToInt(L, 2));
    return 0;
}

int Set_Adrenaline(lua_State* L, AdvCombatEntity* e)
{
    e->SetAdrenaline(ToInt(L, 2));
    return 0;
}

// Takes a group, an index and the value, in the same group and index order that the three-argument
// "Statistic" getter uses. ComputeStatistics is not called from this handler; scripts have
// "Recompute Stats" for that.
int Set_Statistic(lua_State* L, AdvCombatEntity* e)
{
    e->SetStatistic(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4));
    return 0;
}

// Changing the active job or equipping an item already ends in ComputeStatistics, so scripts need
// this row after other changes, such as registering a passive ability or altering a slot's flags.
int Set_RecomputeStats(lua_State*, AdvCombatEntity* e)
{
    e->ComputeStatistics();
    return 0;
}

int Set_RewardXP(lua_State* L, AdvCombatEntity* e)
{
    e->SetRewardXP(ToInt(L, 2));
    return 0;
}

int Set_RewardJP(lua_State* L, AdvCombatEntity* e)
{
    e->SetRewardJP(ToInt(L, 2));
    return 0;
}

int Set_RewardPlatina(lua_State* L, AdvCombatEntity* e)
{
    e->SetRewardPlatina(ToInt(L, 2));
    return 0;
}

int Set_RewardDoctor(lua_State* L, AdvCombatEntity* e)
{
    e->SetRewardDoctor(ToInt(L, 2));
    return 0;
}

int Set_RewardItem(lua_State* L, AdvCombatEntity* e)
{
    e->AddRewardItem(ToText(L, 2));
    return 0;
}

int Set_IsStunnable(lua_State* L, AdvCombatEntity* e)
{
    e->SetStunnable(ToBool(L, 2));
    return 0;
}

int Set_Stun(lua_State* L, AdvCombatEntity* e)
{
    e->SetStun(ToInt(L, 2));
    return 0;
}

int Set_StunResist(lua_State* L, AdvCombatEntity* e)
{
    e->SetStunResist(ToInt(L, 2));
    return 0;
}

int Set_StunResistTimer(lua_State* L, AdvCombatEntity* e)
{
    e->SetStunResistTimer(ToInt(L, 2));
    return 0;
}

int Set_CombatPortrait(lua_State* L, AdvCombatEntity* e)
{
    e->SetCombatPortrait(ToText(L, 2));
    return 0;
}

int Set_CombatCountermask(lua_State* L, AdvCombatEntity* e)
{
    e->SetCombatCountermask(ToText(L, 2));
    return 0;
}

int Set_TurnIcon(lua_State* L, AdvCombatEntity* e)
{
    e->SetTurnIcon(ToText(L, 2));
    return 0;
}

int Set_VendorImage(lua_State* L, AdvCombatEntity* e)
{
    e->SetVendorImage(ToInt(L, 2), ToText(L, 3));
    return 0;
}

int Set_UIRenderPosition(lua_State* L, AdvCombatEntity* e)
{
    // The first integer picks the slot and the next two are x and y. Swapping the reads would
    // still compile, as all three are plain integers, so keep them in step with the usage text in
    // the row.
    e->SetUIRenderPos(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4));
    return 0;
}

int Set_FaceTableData(lua_State* L, AdvCombatEntity* e)
{
    e->SetFaceTableData(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToText(L, 6));
    return 0;
}

// The new job or ability is pushed even when it cannot be made (a name that
// is not text), so the script's pop stays balanced.
int Set_CreateJob(lua_State* L, AdvCombatEntity* e)
{
    const char* name = ToText(L, 2);
    AdvCombatJob* job = nullptr;
    if(name)
    {
        // RegisterJob only stores the job under its name, so the owner and internal name are set
        // here beforehand. Set_CreateAbility needs no such lines because RegisterAbility does both
        // itself.
        job = new AdvCombatJob();
        job->SetOwner(e);
        job->SetInternalName(name);
        e->RegisterJob(name, job);
    }
    // The pushed pointer is only borrowed. The combatant's job list owns the job and deletes it,
    // so the script's pop must not be taken as the end of the job's life.
    PushActive(job);
    return 0;
}

// A name that is not text or matches no job leaves the combatant with no active job, rather than
// keeping the old one. Statistics are recomputed in either case.
int Set_ActiveJob(lua_State* L, AdvCombatEntity* e)
{
    e->SetActiveJob(ToText(L, 2));
    return 0;
}

// Both the ability and the job must have been created on this combatant first. If either name is
// not found the call quietly does nothing, so the order of calls in a setup script matters.
int Set_RegisterAbilityToJob(lua_State* L, AdvCombatEntity* e)
{
    e->RegisterAbilityToJob(ToText(L, 2), ToText(L, 3));
    return 0;
}

int Set_CreateAbility(lua_State* L, AdvCombatEntity* e)
{
    const char* name = ToText(L, 2);
    AdvCombatAbility* ability = nullptr;
    if(name)
    {
        ability = new AdvCombatAbility();
        // From here on the combatant's ability list owns the object. A script that creates an
        // ability fills it in through the active object pushed below and then pops it.
        e->RegisterAbility(name, ability);
    }
    PushActive(ability);
    return 0;
}

int Set_AbilitySlot(lua_State* L, AdvCombatEntity* e)
{
    // The name "Null" empties the cell, and so does a name that matches no ability, because
    // SetGridSlot clears the cell before it looks the name up.
    e->SetAbilitySlot(ToInt(L, 2), ToInt(L, 3), ToText(L, 4));
    return 0;
}

int Set_SecondarySlot(lua_State* L, AdvCombatEntity* e)
{
    e->SetSecondarySlot(ToInt(L, 2), ToInt(L, 3), ToText(L, 4));
    return 0;
}

int Set_AddPassiveAbility(lua_State* L, AdvCombatEntity* e)
{
    e->AddPassiveAbility(ToText(L, 2));
    return 0;
}

int Set_RemoveAbility(lua_State* L, AdvCombatEntity* e)
{
    e->RemoveAbility(ToText(L, 2));
    return 0;
}

// Later rows address the slot by this name, so it must be created before its flags are set, an
// item is equipped or it is chosen for weapon damage. Repeating the call with the same name leaves
// the existing slot and its item alone.
int Set_CreateEquipmentSlot(lua_State* L, AdvCombatEntity* e)
{
    e->CreateEquipmentSlot(ToText(L, 2));
    return 0;
}

int Set_SlotUsedForStatistics(lua_State* L, AdvCombatEntity* e)
{
    // Only stores the flag on the slot. Statistics are not recomputed by this call, and a slot
    // name that is not found is ignored.
    e->SetEquipmentSlotIsUsedForStats(ToText(L, 2), ToBool(L, 3));
    return 0;
}

int Set_SlotCanBeEmpty(lua_State* L, AdvCombatEntity* e)
{
    e->SetEquipmentSlotCanBeEmpty(ToText(L, 2), ToBool(L, 3));
    return 0;
}

int Set_SlotForWeaponDamage(lua_State* L, AdvCombatEntity* e)
{
    // The name is turned into a position at this moment and only the position is kept. The slot
    // therefore has to exist already; creating it afterwards does not repair an earlier choice.
    e->SetSlotUsedForWeaponDamage(e->GetSlotOfEquipmentByName(ToText(L, 2)));
    return 0;
}

// Argument 2 names the slot and argument 3 the item, which is looked up in the party's inventory.
// An item that is not there cannot be equipped, and nothing changes.
int Set_EquipItemToSlot(lua_State* L, AdvCombatEntity* e)
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(!inventory) return 0;
    AdventureItem* item = inventory->GetItem(ToText(L, 3));
    // The order matters for ownership: the inventory gives the item up only once the slot has
    // accepted it. If EquipItemToSlot returns false, for instance because the slot does not exist,
    // the item stays with the inventory.
    if(item && e->EquipItemToSlot(ToText(L, 2), item)) inventory->LiberateItemP(item);
    return 0;
}

// Passes the inventory's dummy item, which EquipItemToSlot takes as a request to empty the slot.
// It returns false for that even when it succeeds, so the result is not used here.
int Set_UnequipSlot(lua_State* L, AdvCombatEntity* e)
{
    e->EquipItemToSlot(ToText(L, 2), AdventureInventory::xrDummyUnequipItem);
    return 0;
}

int Set_PushItemInSlot(lua_State* L, AdvCombatEntity* e)
{
    // Pushes even when the slot is empty or unknown, so a script can pair this with a pop without
    // checking first. The item stays in the slot; only a pointer to it becomes the active object.
    PushActive(e->GetEquipmentBySlot(ToText(L, 2)));
    return 0;
}

// The experience table's rows come first and are answered before the
// combatant is looked up; the setter has no dummy row.
// clang-format off
const Row<AdvCombatEntity> cxSetRows[] = {
    {"Max Levels", 2, &Set_MaxLevels, kStatic, "count: int"},
    {"Exp For Level", 3, &Set_ExpForLevel, kStatic, "level: int, xp: int"},
    {"Check Level Validity", 1, &Set_CheckLevelValidity, kStatic, "-> nothing"},
    {"Display Name", 2, &Set_DisplayName, 0, "display name: text"},
    {"Response Script", 2, &Set_ResponseScript, 0, "response script: text"},
    {"Response Code", 3, &Set_ResponseCode, 0, "code: int, responds: bool"},
    {"AI Script", 2, &Set_AIScript, 0, "ai script: text"},
    {"Add Tag", 3, &Set_AddTag, 0, "name: text, times: int"},
    {"Remove Tag", 3, &Set_RemoveTag, 0, "name: text, times: int"},
    {"Health", 2, &Set_Health, 0, "health: int"},
    {"Health Percent", 2, &Set_HealthPercent, 0, "health percent: number"},
    {"Magic", 2, &Set_Magic, 0, "magic: int"},
    {"Magic Percent", 2, &Set_MagicPercent, 0, "magic percent: number"},
    {"Combo Points", 2, &Set_ComboPoints, 0, "combo points: int"},
    {"Shields", 2, &Set_Shields, 0, "shields: int"},
    {"Adrenaline", 2, &Set_Adrenaline, 0, "adrenaline: int"},
    {"Statistic", 4, &Set_Statistic, 0, "group: int, index: int, value: int"},
    {"Recompute Stats", 1, &Set_RecomputeStats, 0, "-> nothing"},
    {"Reward XP", 2, &Set_RewardXP, 0, "reward xp: int"},
    {"Reward JP", 2, &Set_RewardJP, 0, "reward jp: int"},
    {"Reward Platina", 2, &Set_RewardPlatina, 0, "reward platina: int"},
    {"Reward Doctor", 2, &Set_RewardDoctor, 0, "reward doctor: int"},
    {"Reward Item", 2, &Set_RewardItem, 0, "reward item: text"},
    {"Is Stunnable", 2, &Set_IsStunnable, 0, "is stunnable: bool"},
    {"Stun", 2, &Set_Stun, 0, "stun: int"},
    {"Stun Resist", 2, &Set_StunResist, 0, "stun resist: int"},
    {"Stun Resist Timer", 2, &Set_StunResistTimer, 0, "stun resist timer: int"},
    {"Combat Portrait", 2, &Set_CombatPortrait, 0, "combat portrait: text"},
    {"Combat Countermask", 2, &Set_CombatCountermask, 0, "combat countermask: text"},
    {"Turn Icon", 2, &Set_TurnIcon, 0, "turn icon: text"},
    {"Vendor Image", 3, &Set_VendorImage, 0, "slot: int, path: text"},
    {"UI Render Position", 4, &Set_UIRenderPosition, 0, "slot: int, x: int, y: int"},
    {"Face Table Data", 6, &Set_FaceTableData, 0, "left: number, top: number, right: number, bottom: number, path: text"},
    {"Create Job", 2, &Set_CreateJob, 0, "name: text"},
    {"Active Job", 2, &Set_ActiveJob, 0, "active job: text"},
    {"Register Ability To Job", 3, &Set_RegisterAbilityToJob, 0, "ability name: text, job name: text"},
    {"Create Ability", 2, &Set_CreateAbility, 0, "name: text"},
    {"Set Ability Slot", 4, &Set_AbilitySlot, 0, "column: int, row: int, name: text"},
    {"Set Secondary Slot", 4, &Set_SecondarySlot, 0, "column: int, row: int, name: text"},
    {"Add Passive Ability", 2, &Set_AddPassiveAbility, 0, "name: text"},
    {"Remove Ability", 2, &Set_RemoveAbility, 0, "name: text"},
    {"Create Equipment Slot", 2, &Set_CreateEquipmentSlot, 0, "name: text"},
    {"Set Equipment Slot Is Used For Statistics", 3, &Set_SlotUsedForStatistics, 0, "name: text, used: bool"},
    {"Set Equipment Slot Can Be Empty", 3, &Set_SlotCanBeEmpty, 0, "name: text, can be empty: bool"},
    {"Set Equipment Slot Used For Weapon Damage", 2, &Set_SlotForWeaponDamage, 0, "name: text"},
    {"Equip Item To Slot", 3, &Set_EquipItemToSlot, 0, "name: text, slot: text"},
    {"Unequip Slot", 2, &Set_UnequipSlot, 0, "unequip slot: text"},
    {"Push Item In Slot", 2, &Set_PushItemInSlot, 0, "name: text"},
};
// clang-format on

const auto kActive = Active<AdvCombatEntity>(kTypeAdvCombatEntity);
// The families take the row tables and kActive, so they must stay below them: objects in one
// source file are initialised in the order they are defined.
const Family<AdvCombatEntity> kGetFamily("AdvCombatEntity_GetProperty", cxGetRows, kActive);
const Family<AdvCombatEntity> kSetFamily("AdvCombatEntity_SetProperty", cxSetRows, kActive);

// Lua calls plain functions that take only the state, so these thin wrappers carry the call into
// the family object, which picks the row and runs its handler.
int Hook_AdvCombatEntity_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombatEntity_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

void AdvCombatEntity::HookToLuaState(lua_State* L)
{
    static const LuaHook cxHooks[] = {
        {"AdvCombatEntity_GetProperty", &Hook_AdvCombatEntity_GetProperty},
        {"AdvCombatEntity_SetProperty", &Hook_AdvCombatEntity_SetProperty},
    };
    // The names registered here match those given to the two families above. Rename one and the
    // other has to follow, or the name a script calls and the name its family carries will differ.
    RegisterHookTable(L, cxHooks);
}
