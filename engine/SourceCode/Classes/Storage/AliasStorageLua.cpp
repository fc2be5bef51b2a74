/*
 * Gives scripts the one chapter-path store: they create named paths, point aliases at them, read
 * through an alias and clear everything. Order matters, because an alias to a name that is not
 * stored yet is dropped without a message, and a clear removes paths and aliases alike.
 */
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
    // An argument that is neither text nor number comes back from lua_tolstring as null, which
    // StoreString ignores.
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
    // Too few arguments give the same result as an unknown alias, since PushText receives null in
    // both cases.
    if(!luabind::HasArgs(L, "PathAlias_GetString", luabind::AtLeast(1))) return luabind::PushText(L, nullptr);
    return luabind::PushText(L, Store()->GetString(lua_tolstring(L, 1, nullptr)));
}

const LuaHook kHooks[] = {
    {"PathAlias_CreatePath", &Hook_PathAlias_CreatePath, "name: text, path: text -> nothing",
     "Stores a path under a name in the path-alias store."},
    {"PathAlias_CreateAliasToPath", &Hook_PathAlias_CreateAliasToPath, "alias: text, name: text -> nothing",
     "Makes an alias that reads the path stored under the name."},
    {"PathAlias_Clear", &Hook_PathAlias_Clear, "-> nothing", "Empties the path-alias store."},
    {"PathAlias_GetString", &Hook_PathAlias_GetString, "name: text -> text",
     "The path the alias refers to (\"Null\" when there is no such alias; a stored name is not an alias)."},
};
}

void AliasStorage::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
