// The InventoryItem_ functions: scripts define item prototypes and fill
// them, clone them into rooms and chests, and reach an item's user and
// target while its use script runs.
#include "Classes/Inventory/InventoryItem.h"

#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <cstdio>
#include <lua.hpp>
#include <strings.h>

namespace
{
using namespace luabind;

const Target<InventoryItem> kItem(Active<InventoryItem>(kTypeInventoryItem));

const Row<InventoryItem> kGetRows[] = {
    {"Self Destruct", 1, [](lua_State* L, InventoryItem* i) { lua_pushboolean(L, i->IsFlaggedForDestruct()); return 1; }},
    {"Name", 1, [](lua_State* L, InventoryItem* i) { lua_pushstring(L, i->GetName()); return 1; }},
    {"Tier", 1, [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetItemTier()); return 1; }},
    {"Durability", 1, [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetDurability()); return 1; }},
    {"DurabilityMax", 1, [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetDurabilityMax()); return 1; }},
    {"DurabilityBreak", 1,
     [](lua_State* L, InventoryItem* i) { lua_pushinteger(L, i->GetDurabilityBreak()); return 1; }},
};

const Row<InventoryItem> kSetRows[] = {
    {"Flag Destruct", 1, [](lua_State*, InventoryItem* i) { i->FlagDestruct(); return 0; }},
    {"Auto Despawn", 1, [](lua_State*, InventoryItem* i) { i->SetAutoDespawn(true); return 0; }},
    {"Type", 2, [](lua_State* L, InventoryItem* i) { i->SetTypeByString(ToText(L, 2)); return 0; }},
    {"Tier", 2, [](lua_State* L, InventoryItem* i) { i->SetItemTier(ToInt(L, 2)); return 0; }},
    {"Trap Path", 2, [](lua_State* L, InventoryItem* i) { i->SetTrapPath(ToText(L, 2)); return 0; }},
    {"Description", 2, [](lua_State* L, InventoryItem* i) { i->SetDescription(ToText(L, 2)); return 0; }},
    {"Can Use Off Ground", 2, [](lua_State* L, InventoryItem* i) { i->SetGroundUseFlag(ToBool(L, 2)); return 0; }},
    {"Execute Path", 2, [](lua_State* L, InventoryItem* i) { i->SetUsePath(ToText(L, 2)); return 0; }},
    // Kept as scripts have always seen it: the text becomes the description.
    {"Add Command", 2, [](lua_State* L, InventoryItem* i) { i->SetDescription(ToText(L, 2)); return 0; }},
    {"Atk Bonus", 2, [](lua_State* L, InventoryItem* i) { i->SetAttackPower(ToInt(L, 2)); return 0; }},
    {"Def Bonus", 2, [](lua_State* L, InventoryItem* i) { i->SetDefensePower(ToInt(L, 2)); return 0; }},
    {"Acc Bonus", 2, [](lua_State* L, InventoryItem* i) { i->SetAccuracyPower(ToInt(L, 2)); return 0; }},
    {"Bane", 3, [](lua_State* L, InventoryItem* i) { i->AddBane(ToText(L, 2), ToFloat(L, 3)); return 0; }},
    {"Durability", 2, [](lua_State* L, InventoryItem* i) { i->SetDurability(ToInt(L, 2)); return 0; }},
    {"DurabilityMax", 2, [](lua_State* L, InventoryItem* i) { i->SetDurabilityMax(ToInt(L, 2)); return 0; }},
    {"DurabilityBreak", 2, [](lua_State* L, InventoryItem* i) { i->SetDurabilityBreak(ToInt(L, 2)); return 0; }},
};

const Family<InventoryItem> kGet("InventoryItem_GetProperty", kGetRows, Active<InventoryItem>(kTypeInventoryItem), 0,
                                  &kNoMatchErrors);
const Family<InventoryItem> kSet("InventoryItem_SetProperty", kSetRows, Active<InventoryItem>(kTypeInventoryItem), 0,
                                  &kNoMatchErrors);

int Hook_InventoryItem_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_InventoryItem_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

int Hook_InventoryItem_CreatePrototype(lua_State* L)
{
    if(!HasArgs(L, "InventoryItem_CreatePrototype", AtLeast(1))) return 0;
    const char* name = ToText(L, 1);
    if(!name) return LuaArgError("InventoryItem_CreatePrototype");
    auto* item = new InventoryItem();
    item->SetName(name);
    InventoryPrototypes::Upload(name, item);
    PushActive(item);
    return 0;
}

int Hook_InventoryItem_CreateFromPrototype(lua_State* L)
{
    const int args = lua_gettop(L);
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
            delete container;
            return 0;
        }
        const char* trap = ToText(L, 4);
        if(trap && strcasecmp(trap, "Null"))
            if(InventoryItem* trapItem = InventoryPrototypes::Fetch(trap)) container->SetTrap(trapItem);
        return 0;
    }
    // Into the player's bag, when the script asks for it.
    if(!level->SpawnItemIn(item, room))
    {
        Actor* player = Actor::FindPlayer();
        if(player) player->ReceiveItem(item);
        else delete item;
    }
    return 0;
}

int Hook_InventoryItem_PushPrototype(lua_State* L)
{
    // The push comes first so that the script's pop always balances.
    InventoryItem* prototype = InventoryPrototypes::FetchPrototype(ToText(L, 1));
    PushActive(prototype);
    if(!HasArgs(L, "InventoryItem_PushPrototype", AtLeast(1))) return 0;
    return 0;
}

int Hook_InventoryItem_PushCurrentUser(lua_State*)
{
    InventoryItem* item = kItem.Object();
    PushActive(item ? static_cast<RootObject*>(item->GetUser()) : nullptr);
    if(!item) return LuaTypeError("InventoryItem_PushCurrentUser");
    return 0;
}

int Hook_InventoryItem_PushCurrentTarget(lua_State* L)
{
    InventoryItem* item = kItem.Object();
    int slot = lua_gettop(L) >= 1 ? ToInt(L, 1) : 0;
    if(slot < 0) slot = 0;
    PushActive(item ? static_cast<RootObject*>(item->GetTarget(slot)) : nullptr);
    if(!item) return LuaTypeError("InventoryItem_PushCurrentTarget");
    return 0;
}

int Hook_InventoryItem_Consume(lua_State*)
{
    InventoryItem* item = kItem.Need("InventoryItem_Consume");
    if(!item) return 0;
    item->FlagConsumed();
    return 0;
}
}

void InventoryItem::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"InventoryItem_CreatePrototype", &Hook_InventoryItem_CreatePrototype},
        {"InventoryItem_GetProperty", &Hook_InventoryItem_GetProperty},
        {"InventoryItem_SetProperty", &Hook_InventoryItem_SetProperty},
        {"InventoryItem_CreateFromPrototype", &Hook_InventoryItem_CreateFromPrototype},
        {"InventoryItem_PushPrototype", &Hook_InventoryItem_PushPrototype},
        {"InventoryItem_PushCurrentUser", &Hook_InventoryItem_PushCurrentUser},
        {"InventoryItem_PushCurrentTarget", &Hook_InventoryItem_PushCurrentTarget},
        {"InventoryItem_Consume", &Hook_InventoryItem_Consume},
    };
    RegisterHookTable(L, xFunctions);
}
