// The Effect_ functions: a room script lays an effect on a room by name,
// names it and gives it a duration while it is the active object, and an
// effect's own script reaches the room it lies in.
#include "Classes/Effects/RootEffect.h"

#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// clang-format off
const Row<RootEffect> kSetRows[] = {
    {"Display Name", 2, [](lua_State* L, RootEffect* e) { e->SetDisplayName(ToText(L, 2)); return 0; }, 0, "display name: text"},
    {"Duration", 2, [](lua_State* L, RootEffect* e) { e->SetTurnsLeft(ToInt(L, 2)); return 0; }, 0, "duration: int"},
    {"Calling Script", 2, [](lua_State* L, RootEffect* e) { e->SetScriptPath(ToText(L, 2)); return 0; }, 0, "calling script: text"},
};
// clang-format on
const Family<RootEffect> kSet("Effect_SetProperty", kSetRows, Active<RootEffect>(kTypeRootEffect));

// Acts on the active object, so it is used between Effect_Create and the script's pop.
int Hook_Effect_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

// Keeps the active stack balanced: once the library is there, each way out leaves one extra entry,
// whether or not an effect was made, so the script's single pop fits them all.
int Hook_Effect_Create(lua_State* L)
{
    // The script pops after filling the effect: the push comes first, always.
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return 0;
    library->PushActiveEntity();
    if(!HasArgs(L, "Effect_Create", AtLeast(2)))
    {
        // Too few arguments answer nil; an unknown room prints an error and returns nothing.
        lua_pushnil(L);
        return 1;
    }
    const char* name = ToText(L, 1);
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    BrackenholdRoom* room = level ? level->GetRoom(name) : nullptr;
    if(!room)
    {
        DebugManager::ForcePrint("RootEffect: Error, attempt to create with room %s which doesn't exist.\n",
                                 name ? name : "NULL");
        return 0;
    }
    auto* effect = new RootEffect();
    // The effect keeps its room by name, not by pointer; Effect_PushOwner looks the room up again
    // when asked.
    effect->SetOwningRoom(room->GetName());
    effect->SetScriptPath(ToText(L, 2));
    // Swaps the entry pushed at the start for the effect itself, so the net result is still one
    // push.
    library->PopActiveEntity();
    library->PushActiveEntity(effect);
    // From here the room owns the effect. Registering comes before the boot because RespondToBoot
    // is meant to run once the room holds the effect.
    room->RegisterEffect(effect);
    // Runs last, with the effect already active, so the boot script can name it and set its
    // duration through Effect_SetProperty.
    effect->RespondToBoot();
    return 0;
}

// Reaches the room from an effect's own script. Each path past the library check pushes one entry,
// so the caller pops once even after an error.
int Hook_Effect_PushOwner(lua_State*)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return 0;
    // The cast gives null when the active object is missing or is no RootEffect, which leads to
    // the type error below.
    auto* effect = dynamic_cast<RootEffect*>(ActiveObject(kTypeRootEffect));
    if(!effect)
    {
        library->PushActiveEntity();
        return LuaTypeError("Effect_PushOwner");
    }
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    BrackenholdRoom* room = level ? level->GetRoom(effect->GetOwningRoomName()) : nullptr;
    // The room is null when there is no level or the name is no longer found. It is pushed all the
    // same, to match the script's pop.
    library->PushActiveEntity(room);
    return 0;
}
} // namespace

void RootEffect::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"Effect_Create", &Hook_Effect_Create, "room: text, script: text -> nothing",
         "Pushes the active object and makes a room effect in the named room of the room level, running its script's "
         "boot; the effect becomes the active object (pop it when done)."},
        {"Effect_SetProperty", &Hook_Effect_SetProperty},
        {"Effect_PushOwner", &Hook_Effect_PushOwner, "-> nothing",
         "Pushes the room that owns the active effect as the active object."},
    };
    RegisterHookTable(L, kHooks);
}
