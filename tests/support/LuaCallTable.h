// Tables of Lua calls and what each one prints and returns: for checking a
// family's answers to misuse (no arguments, no object, an unknown name or
// count) word for word.
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace quilltest
{
struct LuaCall
{
    std::string mCall;    // one call expression, as a script writes it
    std::string mPrinted; // everything it writes to the standard error stream
    int mResults;         // how many values it returns
};

// Runs each call on the state and checks its printed text and result count.
void ExpectLuaCalls(lua_State* L, const std::vector<LuaCall>& calls);
}
