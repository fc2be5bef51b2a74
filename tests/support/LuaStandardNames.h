// The global names the Lua standard libraries put into a fresh state, so that
// a walk over a state's globals can tell the engine's own from Lua's.
#pragma once

#include <lua.hpp>

#include <set>
#include <string>

namespace quilltest
{
inline std::set<std::string> LuaStandardNames()
{
    std::set<std::string> names;
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    lua_pushglobaltable(plain);
    lua_pushnil(plain);
    while(lua_next(plain, -2))
    {
        if(lua_type(plain, -2) == LUA_TSTRING) names.insert(lua_tostring(plain, -2));
        lua_pop(plain, 1);
    }
    lua_close(plain);
    return names;
}
}
