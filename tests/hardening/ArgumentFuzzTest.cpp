// Every Lua global and every row of every property family, called with
// hostile arguments: extreme integers, NaN, infinities, negative counts,
// wrong types and nil, with each kind of level in place. Nothing may crash,
// overflow or read out of bounds; in the sanitizer build a report fails the
// run. The calls are fixed (no randomness), so a failure repeats.
#include "LuaTestState.h"
#include "LuaStandardNames.h"
#include "Managers.h"

#include "Global/Global.h"
#include "Classes/Root/RootLevel.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// Lua expressions for the hostile values.
const char* const kHostile[] = {
    "2147483647", "-2147483648", "2^31",  "-2^31 - 1", "2^53", "-1", "0",  "0/0",
    "1/0",        "-1/0",        "1e300", "nil",       "true", "{}", "''", "'Root/Images/System/System/WhitePixel'"};

// Globals the calls must not reach: they run scripts by a name they are
// given, end the run, or wait for the user.
const char* const kSkipped[] = {"LM_ExecuteScript", "LM_Call", "Game_Quit", "Debug_DropEvents"};

// The level in place while a round of calls runs; each round starts from it.
const char* const kContexts[] = {"", "AL_Create()", "TL_Create() TL_SetProperty('Construct Loomgrave')", "BSL_Create()",
                                 "LVT_Create()"};

// One call a line: "F(args)" in a protected call, so a Lua error ends only it.
std::vector<std::string> Calls(lua_State* L)
{
    std::vector<std::string> calls;
    std::set<std::string> families;
    auto argumentsOf = [](int count, const char* value) {
        std::string list;
        for(int i = 0; i < count; i++) list += std::string(", ") + value;
        return list;
    };
    for(const luabind::FamilyBase* family : luabind::FamilyBase::All())
    {
        families.insert(family->Function());
        for(const luabind::RowInfo& row : family->Rows())
        {
            std::vector<int> counts;
            if(row.mFlags & luabind::kAnyCount) counts = {1, 2, 4, 6};
            else counts = {row.mArgs > 1 ? row.mArgs - 1 : 0};
            // Quotes in a property name are none of the engine's.
            const std::string name = std::string("'") + row.mName + "'";
            for(int count : counts)
                for(const char* value : kHostile)
                    calls.push_back(std::string(family->Function()) + "(" + name + argumentsOf(count, value) + ")");
            // Texts first and a hostile count last: where a count follows names.
            if(row.mArgs > 2)
                for(const char* value : {"2147483647", "-2147483648", "0/0", "-1"})
                    calls.push_back(std::string(family->Function()) + "(" + name + argumentsOf(row.mArgs - 2, "'A'") +
                                    ", " + value + ")");
        }
    }
    const std::set<std::string> standard = quilltest::LuaStandardNames();
    std::vector<std::string> globals;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while(lua_next(L, -2))
    {
        if(lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) globals.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(globals.begin(), globals.end());
    for(const std::string& name : globals)
    {
        if(standard.count(name) || families.count(name)) continue;
        if(std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped)) continue;
        calls.push_back(name + "()");
        for(const char* value : kHostile)
            for(int count : {1, 3})
                calls.push_back(name + "(" + std::string(argumentsOf(count, value)).substr(2) + ")");
    }
    return calls;
}

TEST(ArgumentFuzz, EveryRowTakesHostileArgumentsWithoutAReport)
{
    quilltest::LuaTestState lua;
    quilltest::Managers managers;
    MapManager* maps = managers.Make(&Global::mMapManager);
    managers.Make(&Global::mEntityManager);
    const std::vector<std::string> calls = Calls(lua.L());
    ASSERT_GT(calls.size(), 1000u);
    size_t made = 0;
    for(const char* context : kContexts)
    {
        SCOPED_TRACE(context);
        lua.Run(context);
        RootLevel* level = maps->GetActiveLevel();
        for(const std::string& call : calls)
        {
            // A call that replaced or dropped the level is followed by a
            // fresh one of the kind.
            if(maps->GetActiveLevel() != level)
            {
                lua.Run(context);
                level = maps->GetActiveLevel();
            }
            lua.Run(call);
            made++;
            LuaManager::ClearQuitRequest();
            Global::Shared()->mQuit = 0;
        }
        maps->ReceiveLevel(nullptr);
        MemoryManager::DumpAllMemory();
    }
    EXPECT_EQ(made, calls.size() * std::size(kContexts));
}
}
