// The BR_ functions: room scripts name, place and connect the active room;
// other scripts ask it about its exits, its actors and its paths.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Classes/Inventory/InventoryItem.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaArgs.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// The room under construction: the data library's active object.
const Target<BrackenholdRoom> kRoom(Active<BrackenholdRoom>(kTypeBrackenholdRoom));

// Answers a script with one nil and returns the result count Lua expects, so that a hook can end
// with a plain return of this call.
int PushNil(lua_State* L)
{
    lua_pushnil(L);
    return 1;
}

int Hook_BR_SetInternalName(lua_State* L)
{
    if(BrackenholdRoom* room = kRoom.Enter(L, "BR_SetInternalName", AtLeast(1))) room->SetName(ToText(L, 1));
    return 0;
}

int Hook_BR_SetPosition(lua_State* L)
{
    if(BrackenholdRoom* room = kRoom.Enter(L, "BR_SetPosition", AtLeast(3)))
        room->SetPosition(ToInt(L, 1), ToInt(L, 2), ToInt(L, 3));
    return 0;
}

int Hook_BR_GetPosition(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Need("BR_GetPosition");
    // Three integers are pushed on every path, so a script that assigns x, y and z at once gets
    // numbers even without a room, where the other getters give nil.
    lua_pushinteger(L, room ? room->GetWorldX() : -100);
    lua_pushinteger(L, room ? room->GetWorldY() : -100);
    lua_pushinteger(L, room ? room->GetWorldZ() : -100);
    return 3;
}

int Hook_BR_AddConnection(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_AddConnection", AtLeast(2));
    if(!room) return 0;
    const char* word = ToText(L, 1);
    // An entry's place here is the direction number handed to SetConnectivity, so the letters must
    // stand in the order of the kDir values.
    static const char xLetters[kDirTotal] = {'N', 'E', 'S', 'W', 'U', 'D'};
    // Only the first character counts, and its case matters: "North" and "N" both give direction
    // 0, while "north" matches nothing and is reported below. A null word skips the loop and ends
    // there too.
    for(int d = 0; word && d < kDirTotal; d++)
    {
        if(word[0] != xLetters[d]) continue;
        room->SetConnectivity(d, ToText(L, 2));
        return 0;
    }
    LuaPropertyError("BR_AddConnection", word ? word : "NULL", 2);
    return 0;
}

// Answers with a name and not with a boolean. The text "Null" counts as true in Lua, so a script
// has to compare the result with "Null"; nil comes back only when the hook gets no room.
int Hook_BR_HasConnection(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_HasConnection", AtLeast(1));
    if(!room) return PushNil(L);
    BrackenholdRoom* other = room->GetConnection(ToText(L, 1));
    lua_pushstring(L, other ? other->GetName() : "Null");
    return 1;
}

int Hook_BR_GetEntitiesTotal(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_GetEntitiesTotal", AtLeast(0));
    if(!room) return PushNil(L);
    lua_pushinteger(L, room->GetEntitiesPresentTotal());
    return 1;
}

// Pushes the active object on every path, so that the script's pop stays
// balanced: what the slot holds becomes active, or none after a failure.
int PushSlot(lua_State* L, const char* function, RootObject* (*inSlot)(BrackenholdRoom*, int))
{
    // Read before either push, since kRoom looks at the active object and the push puts another in
    // its place.
    BrackenholdRoom* room = kRoom.Object();
    if(!HasArgs(L, function, AtLeast(1)))
    {
        DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(nullptr));
        return PushNil(L);
    }
    // The push comes before the check for a missing room, so the failing path also leaves an entry
    // for the script to pop. For a valid room, a null from inSlot is pushed as it is.
    DataLibrary::Fetch()->PushActiveEntity(room ? inSlot(room, ToInt(L, 1)) : nullptr);
    if(!room)
    {
        LuaTypeError(function);
        return PushNil(L);
    }
    return 0;
}

int Hook_BR_PushEntity(lua_State* L)
{
    // The lambda captures nothing, so it converts to the plain function pointer PushSlot takes;
    // its return type is spelled out because that pointer must return a RootObject.
    return PushSlot(L, "BR_PushEntity",
                    [](BrackenholdRoom* room, int slot) -> RootObject* { return room->GetEntity(slot); });
}

int Hook_BR_PushItem(lua_State* L)
{
    return PushSlot(L, "BR_PushItem",
                    [](BrackenholdRoom* room, int slot) -> RootObject* { return room->GetItem(slot); });
}

int Hook_BR_GetItemsTotal(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_GetItemsTotal", AtLeast(0));
    if(!room) return PushNil(L);
    // Counts single items on the floor, not the grouped packs: three items of one name count as
    // three.
    lua_pushinteger(L, room->GetItemsTotal());
    return 1;
}

int Hook_BR_GetContainersTotal(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_GetContainersTotal", AtLeast(0));
    if(!room) return PushNil(L);
    // The count first removes the containers flagged for destruction, so slots a script learned
    // earlier may have moved down.
    lua_pushinteger(L, room->GetContainersTotal());
    return 1;
}

int Hook_BR_IsPlayerPresent(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_IsPlayerPresent", AtLeast(0));
    if(!room) return PushNil(L);
    lua_pushboolean(L, room->IsPlayerPresent() != nullptr);
    return 1;
}

int Hook_BR_OpenContainer(lua_State* L)
{
    if(!HasArgs(L, "BR_OpenContainer", AtLeast(3))) return 0;
    BrackenholdRoom* room = kRoom.Need("BR_OpenContainer");
    if(!room) return PushNil(L);
    // The opened container leaves the room's list, so those behind it move down one slot. A script
    // that opens several should go from the last slot to the first, or ask for the total again. A
    // slot that holds nothing is passed over without a word.
    room->OpenContainer(ToInt(L, 1), ToText(L, 2), ToBool(L, 3));
    return 0;
}

// Reads the path table laid down by BuildPathing and returns only the first step: for a run of
// east, then north, the name of the east neighbour. "Null" stands alike for an unknown name, a
// room that cannot be reached, a table not yet built and the active room itself, whose run has no
// steps.
int Hook_BR_GetNextPathTo(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_GetNextPathTo", AtLeast(1));
    PathInstructions* path = room ? room->GetPathTo(ToText(L, 1)) : nullptr;
    BrackenholdRoom* next = (path && !path->mSteps.empty()) ? room->GetConnection(path->mSteps[0]) : nullptr;
    lua_pushstring(L, next ? next->GetName() : "Null");
    return 1;
}

int Hook_BR_IsEffectPresent(lua_State* L)
{
    BrackenholdRoom* room = kRoom.Enter(L, "BR_IsEffectPresent", AtLeast(1));
    // Without a room the answer is false, not the nil most of the other queries give, so the
    // script gets a boolean either way.
    lua_pushboolean(L, room && room->IsEffectPresent(ToText(L, 1)));
    return 1;
}
}

// Each script name is written twice, here and in the hook that passes it on for its messages; a
// renamed function needs both changed, or its errors will name the old one.
void BrackenholdRoom::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"BR_SetInternalName", &Hook_BR_SetInternalName, "name: text -> nothing", "Sets the active room's name."},
        {"BR_SetPosition", &Hook_BR_SetPosition, "x: int, y: int, z: int -> nothing",
         "Sets the active room's place on the level's grid."},
        {"BR_GetPosition", &Hook_BR_GetPosition, "-> int, int, int",
         "The active room's x, y and z on the level's grid (-100 each without a room)."},
        {"BR_AddConnection", &Hook_BR_AddConnection, "direction: text, room: text -> nothing",
         "Connects the active room to the named room in a direction, by its first letter N, E, S, W, U or D."},
        {"BR_HasConnection", &Hook_BR_HasConnection, "direction: text -> text",
         "The name of the room the active room connects to in that direction, or \"Null\"."},
        {"BR_GetEntitiesTotal", &Hook_BR_GetEntitiesTotal, "-> int", "How many entities are in the active room."},
        {"BR_PushEntity", &Hook_BR_PushEntity, "slot: int -> nothing",
         "Pushes the active room's entity in that slot as the active object."},
        {"BR_GetItemsTotal", &Hook_BR_GetItemsTotal, "-> int", "How many items lie in the active room."},
        {"BR_GetContainersTotal", &Hook_BR_GetContainersTotal, "-> int",
         "How many containers stand in the active room."},
        {"BR_PushItem", &Hook_BR_PushItem, "slot: int -> nothing",
         "Pushes the active room's item in that slot as the active object."},
        {"BR_IsPlayerPresent", &Hook_BR_IsPlayerPresent, "-> bool", "Whether the player is in the active room."},
        {"BR_OpenContainer", &Hook_BR_OpenContainer, "slot: int, opener: text, by player: bool -> nothing",
         "Opens the active room's container in that slot, spilling its items into the room."},
        {"BR_GetNextPathTo", &Hook_BR_GetNextPathTo, "room: text -> text",
         "The name of the next room on the way from the active room to the named room, or \"Null\"."},
        {"BR_IsEffectPresent", &Hook_BR_IsEffectPresent, "effect: text -> bool",
         "Whether an effect of this name is in the active room."},
    };
    RegisterHookTable(L, xFunctions);
}
