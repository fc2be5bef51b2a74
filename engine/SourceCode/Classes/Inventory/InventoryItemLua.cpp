// The InventoryItem_ functions: scripts define item prototypes and fill
// them, clone them into rooms and chests, and reach an item's user and
// target while its use script runs.
#include "Classes/Inventory/InventoryItem.h"

#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <cstdio>
#include <lua.hpp>
#include <strings.h>

namespace
{
using namespace luabind;

// Gives the hooks outside the property families the active object as an item. Object() lets
// PushCurrentUser and PushCurrentTarget push a null first and report afterwards, while Consume,
// which pushes nothing, uses Need() and stops.
const Target<InventoryItem> kItem(Active<InventoryItem>(kTypeInventoryItem));

// clang-format off
const Row<InventoryItem> kGetRows[] = {
    {"Self Destruct", 1, [](lua_State* L, InventoryItem* i) { lua_pushboolean(L, i->IsFlaggedForDestruct()); return 1; }, 0, "-> bool"},
    {"Name", 1, [](lua_State* L, InventoryItem* i) { lua_pushstring(L, i->GetName()); return 1; }, 0, "-> text"},
    {"Tier", 1, [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetItemTier()); return 1; }, 0, "-> int"},
    {"Durability", 1, [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetDurability()); return 1; }, 0, "-> int"},
    {"DurabilityMax", 1, [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetDurabilityMax()); return 1; }, 0, "-> int"},
    {"DurabilityBreak", 1,
     [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetDurabilityBreak()); return 1; }, 0, "-> int"},
};
// clang-format on

// clang-format off
const Row<InventoryItem> kSetRows[] = {
    {"Flag Destruct", 1, [](lua_State*, InventoryItem* i) { i->FlagDestruct(); return 0; }, 0, "-> nothing"},
    {"Auto Despawn", 1, [](lua_State*, InventoryItem* i) { i->SetAutoDespawn(true); return 0; }, 0, "-> nothing"},
    {"Type", 2, [](lua_State* L, InventoryItem* i) { i->SetTypeByString(ToText(L, 2)); return 0; }, 0, "type: text"},
    {"Tier", 2, [](lua_State* L, InventoryItem* i) { i->SetItemTier(ToInt(L, 2)); return 0; }, 0, "tier: int"},
    {"Trap Path", 2, [](lua_State* L, InventoryItem* i) { i->SetTrapPath(ToText(L, 2)); return 0; }, 0, "trap path: text"},
    {"Description", 2, [](lua_State* L, InventoryItem* i) { i->SetDescription(ToText(L, 2)); return 0; }, 0, "description: text"},
    {"Can Use Off Ground", 2, [](lua_State* L, InventoryItem* i) { i->SetGroundUseFlag(ToBool(L, 2)); return 0; }, 0, "can use off ground: bool"},
    {"Execute Path", 2, [](lua_State* L, InventoryItem* i) { i->SetUsePath(ToText(L, 2)); return 0; }, 0, "path: text"},
    // Kept as scripts have always seen it: the text becomes the description.
    {"Add Command", 2, [](lua_State* L, InventoryItem* i) { i->SetDescription(ToText(L, 2)); return 0; }, 0, "text: text"},
    {"Atk Bonus", 2, [](lua_State* L, InventoryItem* i) { i->SetAttackPower(ToInt(L, 2)); return 0; }, 0, "atk bonus: int"},
    {"Def Bonus", 2, [](lua_State* L, InventoryItem* i) { i->SetDefensePower(ToInt(L, 2)); return 0; }, 0, "def bonus: int"},
    {"Acc Bonus", 2, [](lua_State* L, InventoryItem* i) { i->SetAccuracyPower(ToInt(L, 2)); return 0; }, 0, "acc bonus: int"},
    {"Bane", 3, [](lua_State* L, InventoryItem* i) { i->AddBane(ToText(L, 2), ToFloat(L, 3)); return 0; }, 0, "name: text, factor: number"},
    {"Durability", 2, [](lua_State* L, InventoryItem* i) { i->SetDurability(ToInt(L, 2)); return 0; }, 0, "durability: int"},
    {"DurabilityMax", 2, [](lua_State* L, InventoryItem* i) { i->SetDurabilityMax(ToInt(L, 2)); return 0; }, 0, "durability max: int"},
    {"DurabilityBreak", 2, [](lua_State* L, InventoryItem* i) { i->SetDurabilityBreak(ToInt(L, 2)); return 0; }, 0, "durability break: int"},
};
// clang-format on

const Family<InventoryItem> kGet("InventoryItem_GetProperty", kGetRows, Active<InventoryItem>(kTypeInventoryItem), 0,
                                 &kNoMatchErrors);
// The number in a row counts the property name itself: "Tier" takes 2, with its value at index 2,
// and "Bane" takes 3, with the name at index 2 and the factor at 3. A new property needs a row
// whose count and indexes agree.
const Family<InventoryItem> kSet("InventoryItem_SetProperty", kSetRows, Active<InventoryItem>(kTypeInventoryItem), 0,
                                 &kNoMatchErrors);

int Hook_InventoryItem_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_InventoryItem_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

// Leaves the new, still empty item active, so the InventoryItem_SetProperty calls that follow in a
// script shape the prototype itself. The script has to pop it when done. A call without a usable
// name returns before the push and adds nothing to the active stack.
int Hook_InventoryItem_CreatePrototype(lua_State* L)
{
    if(!HasArgs(L, "InventoryItem_CreatePrototype", AtLeast(1))) return 0;
    const char* name = ToText(L, 1);
    if(!name) return LuaArgError("InventoryItem_CreatePrototype");
    auto* item = new InventoryItem();
    item->SetName(name);
    // The registry owns the item from here; the pointer pushed below is only borrowed. Upload does
    // not look for an earlier prototype of that name.
    InventoryPrototypes::Upload(name, item);
    PushActive(item);
    return 0;
}

// Clones a prototype and finds the copy an owner. Fetch hands over a fresh item, so each path
// below must give it to a room, container or player, or delete it. The plain form falls back to
// the player's bag; the container form does not.
int Hook_InventoryItem_CreateFromPrototype(lua_State* L)
{
    const int args = lua_gettop(L);
    // Three arguments are refused: a container flag has to come with a trap text, "Null" for none.
    if(args != 2 && args != 4) return LuaArgError("InventoryItem_CreateFromPrototype");
    const char* prototype = ToText(L, 1);
    const char* room = ToText(L, 2);
    InventoryItem* item = InventoryPrototypes::Fetch(prototype);
    if(!item)
    {
        fprintf(stderr, "InventoryItem_CreateFromPrototype: Error, no item %s\n", prototype ? prototype : "NULL");
        return 0;
    }
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    if(!level)
    {
        fprintf(stderr, "InventoryItem_CreateFromPrototype: Error, no active level.\n");
        delete item;
        return 0;
    }
    if(args == 4 && ToBool(L, 3))
    {
        WorldContainer* container = WorldContainer::SpawnContainerIn(room, item);
        if(container->IsSelfDestructing())
        {
            // No room took the container, so it has no other owner; deleting it deletes the item
            // inside as well.
            delete container;
            return 0;
        }
        const char* trap = ToText(L, 4);
        // strcasecmp gives 0 for a match, so "null" in any case skips this. The trap is a clone of
        // its own, which the container then owns; an unknown trap name leaves the container
        // without one.
        if(trap && strcasecmp(trap, "Null"))
            if(InventoryItem* trapItem = InventoryPrototypes::Fetch(trap)) container->SetTrap(trapItem);
        return 0;
    }
    // Into the player's bag, when the script asks for it.
    if(!level->SpawnItemIn(item, room))
    {
        // SpawnItemIn answered false and left the copy here, so it goes to the player, or is
        // deleted when there is none.
        Actor* player = Actor::FindPlayer();
        if(player) player->ReceiveItem(item);
        else delete item;
    }
    return 0;
}

// Makes the registry's own item active, not a copy. Setting a property on it changes what later
// clones receive, while items cloned before keep their values.
int Hook_InventoryItem_PushPrototype(lua_State* L)
{
    // The push comes first so that the script's pop always balances.
    InventoryItem* prototype = InventoryPrototypes::FetchPrototype(ToText(L, 1));
    PushActive(prototype);
    if(!HasArgs(L, "InventoryItem_PushPrototype", AtLeast(1))) return 0;
    return 0;
}

// The user is set only while UseItemOn runs; at other times this pushes a null, which the script
// still has to pop.
int Hook_InventoryItem_PushCurrentUser(lua_State*)
{
    InventoryItem* item = kItem.Object();
    PushActive(item ? static_cast<RootObject*>(item->GetUser()) : nullptr);
    if(!item) return LuaTypeError("InventoryItem_PushCurrentUser");
    return 0;
}

// UseItemOn fills slot 0 alone, so that is where a use script finds its target. A negative slot
// such as -1 is read as 0.
int Hook_InventoryItem_PushCurrentTarget(lua_State* L)
{
    InventoryItem* item = kItem.Object();
    // No argument reads as slot 0.
    int slot = ToInt(L, 1);
    if(slot < 0) slot = 0;
    PushActive(item ? static_cast<RootObject*>(item->GetTarget(slot)) : nullptr);
    if(!item) return LuaTypeError("InventoryItem_PushCurrentTarget");
    return 0;
}

int Hook_InventoryItem_Consume(lua_State*)
{
    InventoryItem* item = kItem.Need("InventoryItem_Consume");
    if(!item) return 0;
    // Only a mark is set, since the item is still in use: UseItemOn writes to it after the script
    // returns. PurgeMarkedItems deletes it later, when the list that holds it is purged.
    item->FlagConsumed();
    return 0;
}
}

// The hooks are local to this file, so a new one is out of reach of scripts until it has a row
// here.
void InventoryItem::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"InventoryItem_CreatePrototype", &Hook_InventoryItem_CreatePrototype, "name: text -> nothing",
         "Makes an item prototype of this name, which becomes the active object."},
        {"InventoryItem_GetProperty", &Hook_InventoryItem_GetProperty},
        {"InventoryItem_SetProperty", &Hook_InventoryItem_SetProperty},
        {"InventoryItem_CreateFromPrototype", &Hook_InventoryItem_CreateFromPrototype,
         "prototype: text, room: text [, in container: bool, trap: text] -> nothing",
         "Places a copy of the prototype in the room of the room level (or the player's bag); with in container true, "
         "in a container there, trapped with the trap prototype unless it is \"Null\"."},
        {"InventoryItem_PushPrototype", &Hook_InventoryItem_PushPrototype, "name: text -> nothing",
         "Pushes the item prototype of this name (or nothing) as the active object."},
        {"InventoryItem_PushCurrentUser", &Hook_InventoryItem_PushCurrentUser, "-> nothing",
         "Pushes the actor using the active item as the active object."},
        {"InventoryItem_PushCurrentTarget", &Hook_InventoryItem_PushCurrentTarget, "[slot: int] -> nothing",
         "Pushes the active item's target in that slot (0 when none is given) as the active object."},
        {"InventoryItem_Consume", &Hook_InventoryItem_Consume, "-> nothing",
         "Marks the active item as used up, so it is removed after its use."},
    };
    RegisterHookTable(L, xFunctions);
}
