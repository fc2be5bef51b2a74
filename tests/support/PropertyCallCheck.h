// Checks one call of a script property function: the exact text it printed
// to the error stream and how many values it answered (one row of a
// LuaCallTable).
#pragma once

#include "LuaCallTable.h"
#include "LuaTestState.h"

namespace quilltest
{
using PropertyCall = LuaCall;

inline void ExpectPropertyCall(LuaTestState& lua, const PropertyCall& c) { ExpectLuaCalls(lua.L(), {c}); }
}
