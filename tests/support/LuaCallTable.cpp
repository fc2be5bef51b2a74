/*
 * Runs each row's Lua source on the given state and checks its result count and what it wrote to
 * stderr; a failing row is reported and the later rows still run.
 */
#include "LuaCallTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace quilltest
{
void ExpectLuaCalls(lua_State* L, const std::vector<LuaCall>& calls)
{
    for(const LuaCall& call : calls)
    {
        SCOPED_TRACE(call.mCall);
        int top = lua_gettop(L);
        const bool counted = call.mResults != LuaCall::cxUncounted;
        // select('#') counts nils too, so a call returning nil, nil gives 2.
        std::string chunk = counted ? "return select('#', " + call.mCall + ")" : call.mCall;
        StderrCapture capture;
        int status = luaL_dostring(L, chunk.c_str());
        std::string printed = capture.Take();
        if(status != LUA_OK)
        {
            const char* message = lua_tostring(L, -1);
            ADD_FAILURE() << (message ? message : "error");
        }
        else if(counted)
        {
            EXPECT_EQ(call.mResults, lua_tointeger(L, -1));
        }
        // Drops results or the error message, so every row starts from the same stack height.
        lua_settop(L, top);
        EXPECT_EQ(call.mPrinted, printed);
    }
}
}
