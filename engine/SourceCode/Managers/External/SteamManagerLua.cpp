/*
 * Gives Lua scripts the achievement calls of SteamManager. Each hook checks its argument count
 * first, then converts the arguments and calls the manager if there is one. The manager's methods
 * have empty bodies, so scripts that use them run on without any effect. HookToLuaState registers
 * the hooks by name, together with their signature and help text.
 */
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/LuaArgs.h"
#include "Managers/External/SteamManager.h"

#include <lua.hpp>

namespace
{
int Hook_Steam_Activate(lua_State* L)
{
    // With too few arguments the hook ends here, before any is converted, and returns no values to
    // the script.
    if(!luabind::HasArgs(L, "Steam_Activate", luabind::AtLeast(1))) return 0;
    if(SteamManager::Fetch()) SteamManager::Fetch()->Boot(luaargs::ToInt(L, 1));
    return 0;
}

int Hook_Steam_AllocateAchievements(lua_State* L)
{
    if(!luabind::HasArgs(L, "Steam_AllocateAchievements", luabind::AtLeast(1))) return 0;
    int count = luaargs::ToInt(L, 1);
    if(SteamManager::Fetch()) SteamManager::Fetch()->AllocateAchievements(count);
    return 0;
}

int Hook_Steam_SetAchievement(lua_State* L)
{
    if(!luabind::HasArgs(L, "Steam_SetAchievement", luabind::AtLeast(2))) return 0;
    // The name is Lua's own text, or null for a value that is neither text nor number. It is only
    // sure to last while the value is on the stack.
    if(SteamManager::Fetch()) SteamManager::Fetch()->SetAchievement(luaargs::ToInt(L, 1), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_Steam_UnlockAchievement(lua_State* L)
{
    if(!luabind::HasArgs(L, "Steam_UnlockAchievement", luabind::AtLeast(1))) return 0;
    if(SteamManager::Fetch()) SteamManager::Fetch()->UnlockAchievement(luaargs::ToInt(L, 1));
    return 0;
}
}

void SteamManager::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"Steam_Activate", &Hook_Steam_Activate, "app: int -> nothing",
         "Starts the store layer for that application number; this build has no store layer, so nothing happens."},
        {"Steam_AllocateAchievements", &Hook_Steam_AllocateAchievements, "count: int -> nothing",
         "Makes room for that many achievements of the store layer; nothing happens in this build."},
        {"Steam_SetAchievement", &Hook_Steam_SetAchievement, "slot: int, name: text -> nothing",
         "Names the store layer's achievement in that slot; nothing happens in this build."},
        {"Steam_UnlockAchievement", &Hook_Steam_UnlockAchievement, "slot: int -> nothing",
         "Unlocks the store layer's achievement in that slot; nothing happens in this build."},
    };
    RegisterHookTable(L, xFunctions);
}
