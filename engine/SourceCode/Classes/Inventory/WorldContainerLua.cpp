// The Container_ functions: scripts name the chests that are spawned, tell
// an opening whether its trap item vanishes, and read, flag or open the
// active chest.
#include "Classes/Inventory/WorldContainer.h"

#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// The player opens the chest with the context menu's own command: its
// sentence, the turn spent, nothing while stunned or under an override.
int OpenAsPlayer(lua_State*, WorldContainer* c)
{
    // WorldContainer::Open called directly would spring the trap and spill the items without any
    // of that.
    ContextMenu::OpenContainer(c);
    return 0;
}
// clang-format off
const Row<WorldContainer> kGetRows[] = {
    {"Name", 1, [](lua_State* L, WorldContainer* c) { lua_pushstring(L, c->GetName()); return 1; }, 0, "-> text"},
    {"Extra Trap Script", 1,
     [](lua_State* L, WorldContainer* c) { lua_pushstring(L, c->GetExtraTrapScript()); return 1; }, 0, "-> text"},
};
// clang-format on

// clang-format off
const Row<WorldContainer> kSetRows[] = {
    {"Flag Destruct", 1, [](lua_State*, WorldContainer* c) { c->SetDestruct(true); return 0; }, 0, "-> nothing"},
    {"Open", 1, &OpenAsPlayer, 0, "-> nothing"},
    {"Extra Trap Script", 2, [](lua_State* L, WorldContainer* c) { c->SetExtraTrap(ToText(L, 2)); return 0; }, 0, "extra trap script: text"},
};
// clang-format on

const Family<WorldContainer> kGet("Container_GetProperty", kGetRows, Active<WorldContainer>(kTypeWorldContainer), 0,
                                  &kNoMatchErrors);
// Both families work on the active chest, so scripts pass no container. A row's number counts the
// property name too, which is why setting the extra trap script asks for 2 and reads its text at
// index 2. Flag Destruct takes no value and can only raise the flag.
const Family<WorldContainer> kSet("Container_SetProperty", kSetRows, Active<WorldContainer>(kTypeWorldContainer), 0,
                                  &kNoMatchErrors);

// Lua is given plain functions, so these two wrappers stand between it and the family objects.
// Dispatch's return value goes back as the number of results.
int Hook_Container_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_Container_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

int Hook_Container_SetNameGeneratorPath(lua_State* L)
{
    // Without an argument the call returns here and the stored path stays as it was.
    if(!luabind::HasArgs(L, "Container_SetNameGeneratorPath", luabind::AtLeast(1))) return 0;
    WorldContainer::SetNameGeneratorPath(ToText(L, 1));
    return 0;
}

// Works on static state rather than on the active chest, because the container being named is
// still being made.
int Hook_Container_SetNextName(lua_State* L)
{
    if(!luabind::HasArgs(L, "Container_SetNextName", luabind::AtLeast(1))) return 0;
    WorldContainer::SetNextName(ToText(L, 1));
    return 0;
}

int Hook_Container_SetNextDescription(lua_State* L)
{
    if(!luabind::HasArgs(L, "Container_SetNextDescription", luabind::AtLeast(1))) return 0;
    WorldContainer::SetNextDescription(ToText(L, 1));
    return 0;
}

// The flag is static and shared by all containers, so it has to be raised while the trap script of
// the opening concerned is running. Nothing here lowers it again.
int Hook_Container_InformTrapDespawn(lua_State*)
{
    WorldContainer::xTrapDespawn = true;
    return 0;
}

// Runs the other way round from the despawn call: it clears a flag, so that flag must already be
// true when the trap script starts for the call to make a difference.
int Hook_Container_InformTrapFailed(lua_State*)
{
    WorldContainer::xTrapSucceeded = false;
    return 0;
}
}

void WorldContainer::HookToLuaState(lua_State* L)
{
    // The two property functions carry no signature or help text here, since their row tables
    // describe each property.
    static const LuaHook xFunctions[] = {
        {"Container_SetNameGeneratorPath", &Hook_Container_SetNameGeneratorPath, "path: text -> nothing",
         "Sets the script that names and describes new containers."},
        {"Container_SetNextName", &Hook_Container_SetNextName, "name: text -> nothing",
         "Sets the name the container being made gets (called by the name script)."},
        {"Container_SetNextDescription", &Hook_Container_SetNextDescription, "description: text -> nothing",
         "Sets the description the container being made gets (called by the name script)."},
        {"Container_InformTrapDespawn", &Hook_Container_InformTrapDespawn, "-> nothing",
         "Tells the container whose trap script runs that the trap is gone after it."},
        {"Container_InformTrapFailed", &Hook_Container_InformTrapFailed, "-> nothing",
         "Tells the container whose trap script runs that the trap did not go off."},
        {"Container_GetProperty", &Hook_Container_GetProperty},
        {"Container_SetProperty", &Hook_Container_SetProperty},
    };
    RegisterHookTable(L, xFunctions);
}
