// AdItem_GetProperty and AdItem_SetProperty: the active item (type 35), as
// the item script describes it after AdInv_CreateItem.
#include "Classes/Inventory/AdventureItem.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// Pushes exactly one value whichever branch runs, and the returned 1 tells Lua so. With neither a
// text nor a fallback the script receives nil, while "Ability Path" passes "Null" and so always
// yields a string.
int PushTextOr(lua_State* L, const char* text, const char* fallback)
{
    if(text) lua_pushstring(L, text);
    else if(fallback) lua_pushstring(L, fallback);
    else lua_pushnil(L);
    return 1;
}

// clang-format off
const Row<AdventureItem> cxGetRows[] = {
    {"Damage Type", 3,
     [](lua_State* L, AdventureItem* i)
     {
         // The property name is argument 1, so the values start at 2; the 3 in this row counts the
         // name as well. Indices outside the table are not an error here, as GetDamageType answers
         // 0.0 for them.
         lua_pushnumber(L, i->GetDamageType(ToInt(L, 2), ToInt(L, 3)));
         return 1;
     }, 0, "group: int, index: int -> number"},
    {"Attack Animation", 1, [](lua_State* L, AdventureItem* i) { return PushTextOr(L, i->GetEquipmentAttackAnimation(), nullptr); }, 0, "-> text"},
    {"Attack Sound", 1, [](lua_State* L, AdventureItem* i) { return PushTextOr(L, i->GetEquipmentAttackSound(), nullptr); }, 0, "-> text"},
    {"Critical Sound", 1, [](lua_State* L, AdventureItem* i) { return PushTextOr(L, i->GetEquipmentCriticalSound(), nullptr); }, 0, "-> text"},
    {"Ability Path", 1, [](lua_State* L, AdventureItem* i) { return PushTextOr(L, i->GetAbilityPath(), "Null"); }, 0, "-> text"},
};
// clang-format on

int Set_AddTag(lua_State* L, AdventureItem* i)
{
    const char* name = ToText(L, 2);
    int times = 0;
    // The count is checked against the limit before any tag is touched, so a refused count leaves
    // the item as it was. The limit also bounds how long one script call can stay in the loop.
    if(!ToCount(L, 3, "AdItem_SetProperty", limits::kTagsAtOnce, times)) return 0;
    // Each pass raises the tag by one, so adding 3 to a tag that stands at 2 leaves 5. A count of
    // 0 adds nothing, and a null name is ignored by AddTag.
    for(int n = times; n > 0; n--) i->AddTag(name);
    return 0;
}
int Set_RemoveTag(lua_State* L, AdventureItem* i)
{
    const char* name = ToText(L, 2);
    int times = 0;
    if(!ToCount(L, 3, "AdItem_SetProperty", limits::kTagsAtOnce, times)) return 0;
    // The loop ends early once the tag is gone: asking to remove 5 from a tag that stands at 2
    // takes two passes. A null name counts as 0 and ends it before the first.
    for(int n = times; n > 0 && i->GetTagCount(name) > 0; n--) i->RemoveTag(name);
    return 0;
}

// clang-format off
const Row<AdventureItem> cxSetRows[] = {
    {"Name", 2, [](lua_State* L, AdventureItem* i) { i->SetName(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Name Lines", 3, [](lua_State* L, AdventureItem* i) { i->SetNameLines(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "top: text, bottom: text"},
    {"Is Adamantite", 1, [](lua_State*, AdventureItem* i) { i->SetAdamantite(); return 0; }, 0, "-> nothing"},
    {"Is Stackable", 1, [](lua_State*, AdventureItem* i) { i->SetStackable(true); return 0; }, 0, "-> nothing"},
    {"Description", 2, [](lua_State* L, AdventureItem* i) { i->SetDescription(ToText(L, 2)); return 0; }, 0, "description: text"},
    {"Value", 2, [](lua_State* L, AdventureItem* i) { i->SetValue(ToInt(L, 2)); return 0; }, 0, "value: int"},
    {"Is Consumable", 2, [](lua_State* L, AdventureItem* i) { i->SetConsumable(ToBool(L, 2)); return 0; }, 0, "is consumable: bool"},
    {"Is Key Item", 2, [](lua_State* L, AdventureItem* i) { i->SetKeyItem(ToBool(L, 2)); return 0; }, 0, "is key item: bool"},
    {"Is Unique", 2, [](lua_State* L, AdventureItem* i) { i->SetUnique(ToBool(L, 2)); return 0; }, 0, "is unique: bool"},
    {"Rendering Image", 2, [](lua_State* L, AdventureItem* i) { i->SetIconImage(ToText(L, 2)); return 0; }, 0, "rendering image: text"},
    {"Is Equipment", 2, [](lua_State* L, AdventureItem* i) { i->SetEquipmentFlag(ToBool(L, 2)); return 0; }, 0, "is equipment: bool"},
    {"Add Equippable Character", 2, [](lua_State* L, AdventureItem* i) { i->AddEquippableCharacter(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Add Equippable Slot", 2, [](lua_State* L, AdventureItem* i) { i->AddEquippableSlot(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Gem Slots", 2, [](lua_State* L, AdventureItem* i) { i->SetGemCap(ToInt(L, 2)); return 0; }, 0, "gem slots: int"},
    {"Equipment Attack Animation", 2,
     [](lua_State* L, AdventureItem* i) { i->SetEquipmentAttackAnimation(ToText(L, 2)); return 0; }, 0, "equipment attack animation: text"},
    {"Equipment Attack Sound", 2, [](lua_State* L, AdventureItem* i) { i->SetEquipmentAttackSound(ToText(L, 2)); return 0; }, 0, "equipment attack sound: text"},
    {"Equipment Critical Sound", 2,
     [](lua_State* L, AdventureItem* i) { i->SetEquipmentCriticalSound(ToText(L, 2)); return 0; }, 0, "equipment critical sound: text"},
    {"Statistic", 3, [](lua_State* L, AdventureItem* i) { i->SetStatistic(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "index: int, value: int"},
    {"Damage Type", 4,
     [](lua_State* L, AdventureItem* i) { i->SetDamageType(ToInt(L, 2), ToInt(L, 3), ToFloat(L, 4)); return 0; }, 0, "group: int, index: int, value: number"},
    {"Add Tag", 3, &Set_AddTag, 0, "name: text, n: int"},
    {"Remove Tag", 3, &Set_RemoveTag, 0, "name: text, n: int"},
    {"Ability Path", 2, [](lua_State* L, AdventureItem* i) { i->SetAbilityPath(ToText(L, 2)); return 0; }, 0, "ability path: text"},
};
// clang-format on

const auto kActive = Active<AdventureItem>(kTypeAdventureItem);
// Objects at this level are built from top to bottom within the file, so the row tables and
// kActive have to stay above the two families that take them.
const Family<AdventureItem> kGetFamily("AdItem_GetProperty", cxGetRows, kActive, kStringNameOnly);
// The order in which a script sets properties matters. "Is Equipment" has to come before "Add
// Equippable Character" and "Add Equippable Slot", because the names are dropped while the lists
// do not exist, and sending it again discards the names already added.
const Family<AdventureItem> kSetFamily("AdItem_SetProperty", cxSetRows, kActive, kStringNameOnly);

// Lua calls plain functions, not member functions, so each family gets a small wrapper. The value
// passed back is the number of results left on the stack, as the rows return it.
int Hook_AdItem_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdItem_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

void AdventureItem::HookToLuaState(lua_State* L)
{
    // The table is static, so its entries stay in place after this call returns. A new script
    // function needs both a wrapper above and an entry here before scripts in this state can reach
    // it.
    static const LuaHook cxHooks[] = {
        {"AdItem_GetProperty", &Hook_AdItem_GetProperty},
        {"AdItem_SetProperty", &Hook_AdItem_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
