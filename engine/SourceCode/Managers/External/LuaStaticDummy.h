// "Static Dummy", the property name every property function answers by doing
// nothing before it looks for its object; for the few property functions
// that check more than the binding kit does before their rows.
#pragma once

#include <cstddef>

struct lua_State;

namespace luabind
{
// Whether a property name is "Static Dummy" (with its case, or without); the
// form with the state reads argument 1 as a property function does.
bool NamesStaticDummy(const char* property, size_t length, bool exactCase);
bool NamesStaticDummy(lua_State* L);
}
