// Readers of Lua function arguments for the engine's hook functions. None
// raises a Lua error: a missing or wrong-typed argument reads as 0, false or
// null, and numbers outside the target type clamp instead of overflowing.
#pragma once

#include "Global/NumberFit.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>

namespace luaargs
{
// A number as an int, truncated toward zero.
inline int ToInt(lua_State* L, int index) { return numberfit::ClampToInt(lua_tonumberx(L, index, nullptr)); }
// A number as a 64-bit integer, truncated toward zero. (Lua's own
// lua_tointeger leaves a number past its integer's range undefined.)
inline int64_t ToInt64(lua_State* L, int index)
{
    return numberfit::Clamped<int64_t>(lua_tonumberx(L, index, nullptr));
}
// A number as an entity id: 0 for anything not above 0.
inline uint32_t ToID(lua_State* L, int index)
{
    double value = lua_tonumberx(L, index, nullptr);
    if(!(value > 0.0)) return 0;
    if(value >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(value);
}
// A number as an int, rounded to the nearest.
inline int ToNearestInt(lua_State* L, int index)
{
    double value = lua_tonumberx(L, index, nullptr);
    if(!(value > -2147483648.0)) return std::isnan(value) ? 0 : -2147483647 - 1;
    if(value >= 2147483647.0) return 2147483647;
    return static_cast<int>(std::lround(value));
}
inline float ToFloat(lua_State* L, int index) { return static_cast<float>(lua_tonumberx(L, index, nullptr)); }
inline bool ToBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
inline const char* ToText(lua_State* L, int index) { return lua_tolstring(L, index, nullptr); }
// The argument's text only when it is a string: a number reads as null, not as its digits.
inline const char* ToStringOnly(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : nullptr;
}
}
