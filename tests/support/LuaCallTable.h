// Tables of Lua calls and what each one prints and returns: for checking a
// family's answers to misuse (no arguments, no object, an unknown name or
// count) word for word.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace quilltest
{
// One script call and exactly what it writes to the standard error stream,
// with either how many values it returns or what is active while it runs
// (each test names its own kinds of active object and puts them in place).
struct LuaCall
{
    static constexpr int cxUncounted = -1;

    // A call expression, as a script writes it, and how many values it returns.
    LuaCall(std::string call, std::string printed, int results)
        : mCall(std::move(call)), mPrinted(std::move(printed)), mResults(results)
    {
    }
    // A chunk of script run with the test's active object of kind `active`.
    LuaCall(int active, std::string source, std::string printed)
        : mCall(std::move(source)), mPrinted(std::move(printed)), mActive(active)
    {
    }

    std::string mCall;
    std::string mPrinted;
    int mResults = cxUncounted;
    int mActive = 0;
};
using ScriptCase = LuaCall;

// Runs each call on the state and checks its printed text and, where it is
// counted, how many values it returns.
void ExpectLuaCalls(lua_State* L, const std::vector<LuaCall>& calls);
}
