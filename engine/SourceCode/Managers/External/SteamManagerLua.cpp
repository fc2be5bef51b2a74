#include "Managers/External/LuaManager.h"
#include "Managers/External/SteamManager.h"

#include "Global/Limits.h"
#include "Managers/External/LuaArgs.h"

#include <lua.hpp>

namespace
{
int Hook_Steam_Activate(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("Steam_Activate");
    if(SteamManager::Fetch()) SteamManager::Fetch()->Boot(static_cast<int>(lua_tointegerx(L, 1, nullptr)));
    return 0;
}

int Hook_Steam_AllocateAchievements(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("Steam_AllocateAchievements");
    int count = luaargs::ToInt(L, 1);
    if(!CountWithinLimit("Steam_AllocateAchievements", "count", count, limits::kAchievements)) return 0;
    if(SteamManager::Fetch()) SteamManager::Fetch()->AllocateAchievements(count);
    return 0;
}

int Hook_Steam_SetAchievement(lua_State* L)
{
    if(lua_gettop(L) < 2) return LuaArgError("Steam_SetAchievement");
    if(SteamManager::Fetch())
        SteamManager::Fetch()->SetAchievement(static_cast<int>(lua_tointegerx(L, 1, nullptr)), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_Steam_UnlockAchievement(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("Steam_UnlockAchievement");
    if(SteamManager::Fetch()) SteamManager::Fetch()->UnlockAchievement(static_cast<int>(lua_tointegerx(L, 1, nullptr)));
    return 0;
}
}

void SteamManager::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"Steam_Activate", &Hook_Steam_Activate},
        {"Steam_AllocateAchievements", &Hook_Steam_AllocateAchievements},
        {"Steam_SetAchievement", &Hook_Steam_SetAchievement},
        {"Steam_UnlockAchievement", &Hook_Steam_UnlockAchievement},
    };
    RegisterHookTable(L, xFunctions);
}
