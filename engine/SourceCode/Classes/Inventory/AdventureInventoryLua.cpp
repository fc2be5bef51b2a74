// AdInv_CreateItem, AdInv_PushItem, AdInv_GetProperty and AdInv_SetProperty:
// the party's one inventory as the item script and the game's scripts see it.
#include "Classes/Inventory/AdventureInventory.h"

#include "Classes/Inventory/AdventureItem.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <cstdint>
#include <lua.hpp>

namespace
{
using namespace luabind;

// Pushes with no entity given, so a hook that has nothing to show still leaves one entry for the
// script's matching pop. Without a data library there is no stack to push to, and the call does
// nothing.
void PushNone()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity();
}

// Makes an item of that name and registers it. The active object is pushed
// twice: once before the item exists and once with the item, so a script
// pops twice to get back to what it had.
int Hook_AdInv_CreateItem(lua_State* L)
{
    PushNone();
    if(!luabind::HasArgs(L, "AdInv_CreateItem", luabind::AtLeast(1))) return 0;
    AdventureInventory* inventory = AdventureInventory::Fetch();
    AdventureItem* item = nullptr;
    if(inventory)
    {
        item = new AdventureItem();
        // The name must be set before registering, because RegisterItem looks up a stack to join
        // by name.
        item->SetName(ToText(L, 1));
        // Ownership passes to the inventory here, so this hook has no delete of its own.
        inventory->RegisterItem(item);
    }
    // Runs even when there is no inventory: the item is then null, but the second push still
    // happens and the script's two pops stay balanced.
    PushActive(item);
    return 0;
}

// Makes the first held item of that name the active object (none when no
// item has it); one pop restores the previous object.
int Hook_AdInv_PushItem(lua_State* L)
{
    if(!HasArgs(L, "AdInv_PushItem", AtLeast(1)))
    {
        // A call without a name still pushes once, so the single pop the script makes afterwards
        // does not remove somebody else's entry.
        PushNone();
        return 0;
    }
    AdventureInventory* inventory = AdventureInventory::Fetch();
    // GetItem compares names case-sensitively while the "Item Count" row does not, so a name in
    // the wrong case can report a count above zero and still push nothing here.
    PushActive(inventory ? inventory->GetItem(ToText(L, 1)) : nullptr);
    return 0;
}

// clang-format off
const Row<AdventureInventory> cxGetRows[] = {
    {"Platina", 1, [](lua_State* L, AdventureInventory* v) { return PushInt(L, v->GetPlatina()); }, 0, "-> int"},
    {"Item Count", 2, [](lua_State* L, AdventureInventory* v) { return PushInt(L, v->GetCountOf(ToText(L, 2))); }, 0, "item count: text -> int"},
    {"Is Item Equipped", 3,
     [](lua_State* L, AdventureInventory* v) { return PushInt(L, v->IsItemEquippedBy(ToText(L, 2), ToText(L, 3))); }, 0, "item: text, character: text -> int"},
    {"Crafting Count", 2, [](lua_State* L, AdventureInventory* v) { return PushInt(L, v->GetCraftingCount(ToInt(L, 2))); }, 0, "crafting count: int -> int"},
    {"Doctor Bag Charges", 1, [](lua_State* L, AdventureInventory* v) { return PushInt(L, v->GetDoctorBagCharges()); }, 0, "-> int"},
    {"Doctor Bag Potency", 1,
     [](lua_State* L, AdventureInventory* v)
     {
         // The potency is fractional, so it goes to Lua as a number rather than through PushInt,
         // which the other rows use. The 1 returned is the number of Lua results.
         lua_pushnumber(L, v->GetDoctorBagPotency());
         return 1;
     }, 0, "-> number"},
    {"Catalyst Count", 2, [](lua_State* L, AdventureInventory* v) { return PushInt(L, v->GetCatalystCount(ToInt(L, 2))); }, 0, "catalyst count: int -> int"},
};
// clang-format on

int Set_ItemImagePath(lua_State* L, AdventureInventory*)
{
    // The path is a static of the class, not state of one inventory, which is why the second
    // parameter stays unnamed.
    ResetString(AdventureInventory::xLastItemImagePath, ToText(L, 2));
    return 0;
}
// Removal is all or nothing: with 3 held, taking 2 stores 1, but taking 5 gives -2 and leaves the
// 3 untouched. "Remove Platina" differs, as it stops at 0.
int Set_RemoveCrafting(lua_State* L, AdventureInventory* v)
{
    const int index = ToInt(L, 2);
    // Widened first, since subtracting a large negative amount from the count could overflow an
    // int.
    const long long left = static_cast<long long>(v->GetCraftingCount(index)) - ToInt(L, 3);
    if(left >= 0) v->SetCraftingMaterial(index, static_cast<int>(left));
    return 0;
}
int Set_AddCrafting(lua_State* L, AdventureInventory* v)
{
    const int index = ToInt(L, 2);
    const long long total = static_cast<long long>(v->GetCraftingCount(index)) + ToInt(L, 3);
    // The cap is applied here because SetCraftingMaterial ignores a count above it: 999990 plus 20
    // is stored as 999999 instead of being dropped. A negative amount that would take the total
    // below 0 changes nothing.
    if(total >= 0)
        v->SetCraftingMaterial(index, total > AdventureInventory::cxMaxCount ? AdventureInventory::cxMaxCount
                                                                             : static_cast<int>(total));
    return 0;
}
// Platina sums are taken in 64 bits and held to the 32-bit range.
int AddPlatina(AdventureInventory* v, long long change)
{
    // Both platina rows end here, and "Remove Platina" widens its amount before negating it,
    // because the lowest int has no positive counterpart in 32 bits.
    long long total = static_cast<long long>(v->GetPlatina()) + change;
    // The ceiling is INT32_MAX, not cxMaxCount: 2147483000 plus 1000 is stored as 2147483647, and
    // 300 minus 500 as 0.
    v->SetPlatina(total > INT32_MAX ? INT32_MAX : static_cast<int>(total < 0 ? 0 : total));
    return 0;
}

// clang-format off
const Row<AdventureInventory> cxSetRows[] = {
    {"Item Image Path", 2, &Set_ItemImagePath, 0, "item image path: text"},
    {"Doctor Bag Charges", 2, [](lua_State* L, AdventureInventory* v) { v->SetDoctorBagCharges(ToInt(L, 2)); return 0; }, 0, "doctor bag charges: int"},
    {"Doctor Bag Charges Max", 2,
     [](lua_State* L, AdventureInventory* v) { v->SetDoctorBagMaxCharges(ToInt(L, 2)); return 0; }, 0, "doctor bag charges max: int"},
    {"Doctor Bag Potency", 2, [](lua_State* L, AdventureInventory* v) { v->SetDoctorBagPotency(ToFloat(L, 2)); return 0; }, 0, "doctor bag potency: number"},
    {"Catalyst Count", 3,
     [](lua_State* L, AdventureInventory* v) { v->SetCatalystCount(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "index: int, count: int"},
    {"Add Platina", 2, [](lua_State* L, AdventureInventory* v) { return AddPlatina(v, ToInt(L, 2)); }, 0, "amount: int"},
    {"Remove Platina", 2, [](lua_State* L, AdventureInventory* v) { return AddPlatina(v, -static_cast<long long>(ToInt(L, 2))); }, 0, "amount: int"},
    {"Remove Item", 2, [](lua_State* L, AdventureInventory* v) { v->RemoveItem(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Crafting Material", 3,
     [](lua_State* L, AdventureInventory* v) { v->SetCraftingMaterial(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "index: int, count: int"},
    {"Add Crafting Material", 3, &Set_AddCrafting, 0, "index: int, amount: int"},
    {"Remove Crafting Material", 3, &Set_RemoveCrafting, 0, "index: int, amount: int"},
    {"Clear", 1, [](lua_State*, AdventureInventory* v) { v->Clear(); return 0; }, 0, "-> nothing"},
    {"Stack Items", 1, [](lua_State*, AdventureInventory* v) { v->StackItems(); return 0; }, 0, "-> nothing"},
};
// clang-format on

const auto kInventory = Fetched<AdventureInventory>(&AdventureInventory::Fetch);
// Stays below the rows and kInventory, as objects at namespace scope are initialized in the order
// they are defined in a file. Argument 1 is the property name, so the rows read their own values
// from argument 2 on.
const Family<AdventureInventory> kGetFamily("AdInv_GetProperty", cxGetRows, kInventory, kStringNameOnly);
const Family<AdventureInventory> kSetFamily("AdInv_SetProperty", cxSetRows, kInventory, kStringNameOnly);

// Lua needs a plain function, so these two wrap the families; Dispatch's return value goes back to
// Lua as the number of results.
int Hook_AdInv_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdInv_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

// The property hooks are listed with name and function only, because each of their rows carries
// its own usage text. A new property therefore needs a new row above and no change here.
void AdventureInventory::HookToLuaState(lua_State* L)
{
    static const LuaHook cxHooks[] = {
        {"AdInv_CreateItem", &Hook_AdInv_CreateItem, "name: text -> nothing",
         "Pushes the active object and makes an adventure item of this name in the party's inventory, which becomes "
         "the active object."},
        {"AdInv_PushItem", &Hook_AdInv_PushItem, "name: text -> nothing",
         "Pushes the party's item of this name (or nothing) as the active object."},
        {"AdInv_GetProperty", &Hook_AdInv_GetProperty},
        {"AdInv_SetProperty", &Hook_AdInv_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
