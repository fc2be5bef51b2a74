// The CO_ functions: scripts register the player's context commands, and a
// command's script marks a target as one it applies to and reaches the
// actor using it and its target.
#include "Classes/World/ContextMenu/LuaContextOption.h"

#include "Classes/Entities/Actor/Actor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Player/PlayerPony.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// The pair of the last run, only while the entity is still listed: a script
// that asks after the run has ended may find its actor gone.
RootEntity* StillListed(RootEntity* entity)
{
    EntityManager* entities = EntityManager::Fetch();
    if(!entity || !entities) return nullptr;
    AmberLinkedList* list = entities->GetEntityList();
    for(void* e = list->PushIterator(); e; e = list->AutoIterate())
    {
        if(static_cast<RootEntity*>(e) != entity) continue;
        list->PopIterator();
        return entity;
    }
    return nullptr;
}

int Hook_CO_WipePlayerCommands(lua_State*)
{
    if(PlayerPony* player = PlayerPony::Fetch()) player->WipeContextCommands();
    return 0;
}

int Hook_CO_RegisterCommand(lua_State* L)
{
    if(!luabind::HasArgs(L, "CO_RegisterCommand", luabind::AtLeast(1))) return 0;
    if(PlayerPony* player = PlayerPony::Fetch()) player->RegisterContextOption(ToText(L, 1));
    return 0;
}

int Hook_CO_MarkTargetAsLegal(lua_State*)
{
    LuaContextOption::xIsLegalTarget = true;
    return 0;
}

int Hook_CO_PushCaller(lua_State*)
{
    PushActive(StillListed(static_cast<RootEntity*>(LuaContextOption::xrCaller)));
    return 0;
}

int Hook_CO_PushTarget(lua_State*)
{
    PushActive(StillListed(LuaContextOption::xrTarget));
    return 0;
}

// clang-format off
const Row<LuaContextOption> kSetRows[] = {
    {"Name", 2, [](lua_State* L, LuaContextOption* o) { o->SetName(ToText(L, 2)); return 0; }, 0, "name: text"},
};
// clang-format on
const Family<LuaContextOption> kSet("CO_SetProperty", kSetRows, Active<LuaContextOption>(kTypeLuaContextOption));

int Hook_CO_SetProperty(lua_State* L) { return kSet.Dispatch(L); }
}

void LuaContextOption::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"CO_WipePlayerCommands", &Hook_CO_WipePlayerCommands, "-> nothing",
         "Removes every context-menu command of the player."},
        {"CO_RegisterCommand", &Hook_CO_RegisterCommand, "script: text -> nothing",
         "Adds a context-menu command to the player, made by the script."},
        {"CO_MarkTargetAsLegal", &Hook_CO_MarkTargetAsLegal, "-> nothing",
         "Tells the context menu that the command being checked applies to its target."},
        {"CO_PushCaller", &Hook_CO_PushCaller, "-> nothing",
         "Pushes the entity that opened the context menu (when still listed) as the active object."},
        {"CO_PushTarget", &Hook_CO_PushTarget, "-> nothing",
         "Pushes the context menu's target (when still listed) as the active object."},
        {"CO_SetProperty", &Hook_CO_SetProperty},
    };
    RegisterHookTable(L, xFunctions);
}
