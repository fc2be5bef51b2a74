#include "Classes/Storage/AliasStorage.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
AliasStorage* Store() { return AliasStorage::GetChapterPathAliasStorage(); }

int Hook_PathAlias_CreatePath(lua_State* L)
{
    if(!luabind::HasArgs(L, "PathAlias_CreatePath", luabind::AtLeast(2))) return 0;
    Store()->StoreString(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_PathAlias_CreateAliasToPath(lua_State* L)
{
    if(!luabind::HasArgs(L, "PathAlias_CreateAliasToPath", luabind::AtLeast(2))) return 0;
    Store()->RegisterAliasToString(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_PathAlias_Clear(lua_State*)
{
    Store()->Wipe();
    return 0;
}

int Hook_PathAlias_GetString(lua_State* L)
{
    if(!luabind::HasArgs(L, "PathAlias_GetString", luabind::AtLeast(1))) return luabind::PushText(L, nullptr);
    return luabind::PushText(L, Store()->GetString(lua_tolstring(L, 1, nullptr)));
}

const luaL_Reg kHooks[] = {
    {"PathAlias_CreatePath", &Hook_PathAlias_CreatePath},
    {"PathAlias_CreateAliasToPath", &Hook_PathAlias_CreateAliasToPath},
    {"PathAlias_Clear", &Hook_PathAlias_Clear},
    {"PathAlias_GetString", &Hook_PathAlias_GetString},
};
}

void AliasStorage::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
