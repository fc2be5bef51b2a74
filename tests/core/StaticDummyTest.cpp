// "Static Dummy" over every property function the engine registers: with no
// object of any kind about, the name is answered (any count) without a word
// on the error stream, except by the families whose row of that name waits
// for the object.
#include "LuaTestState.h"
#include "Managers/External/LuaBind.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The registered globals named as property functions (X_GetProperty,
// X_SetProperty and the likes of AM_SetShopProperty).
std::vector<std::string> PropertyFunctions(lua_State* L)
{
    std::vector<std::string> names;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while(lua_next(L, -2))
    {
        if(lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
        {
            std::string name = lua_tostring(L, -2);
            if(EndsWith(name, "Property")) names.push_back(name);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(names.begin(), names.end());
    return names;
}

// Families whose "Static Dummy" row is answered after the object check, and
// those that check their object before anything else.
std::set<std::string> AnsweredAfterTheObject()
{
    std::set<std::string> after;
    for(const luabind::FamilyBase* family : luabind::FamilyBase::All())
    {
        if(family->Flags() & luabind::kObjectFirst) after.insert(family->Function());
        for(const luabind::RowInfo& row : family->Rows())
            if(std::string(row.mName) == "Static Dummy" && !(row.mFlags & luabind::kStatic))
                after.insert(family->Function());
    }
    return after;
}
}

TEST(StaticDummy, EveryPropertyFunctionAnswersItBeforeTheObject)
{
    quilltest::LuaTestState state;
    const std::vector<std::string> functions = PropertyFunctions(state.L());
    ASSERT_GE(functions.size(), 80u);
    const std::set<std::string> after = AnsweredAfterTheObject();
    const char* const argumentLists[] = {"", ", 1", ", 'x', 2, 3"};
    for(const std::string& function : functions)
    {
        if(after.count(function)) continue;
        for(const char* arguments : argumentLists)
        {
            const std::string call = function + "('Static Dummy'" + arguments + ")";
            std::string printed = state.RunPrinting(call);
            EXPECT_EQ("", printed) << call;
        }
    }
}

// The families that answer it after the object still know the name: no
// unknown-property line, only the object's.
TEST(StaticDummy, FamiliesAnsweringAfterTheObjectReportOnlyTheObject)
{
    quilltest::LuaTestState state;
    const std::vector<std::string> functions = PropertyFunctions(state.L());
    for(const std::string& function : AnsweredAfterTheObject())
    {
        if(!std::binary_search(functions.begin(), functions.end(), function)) continue;
        std::string printed = state.RunPrinting(function + "('Static Dummy')");
        EXPECT_EQ(std::string::npos, printed.find("cannot resolve")) << function << ": " << printed;
        EXPECT_EQ(std::string::npos, printed.find("does not match")) << function << ": " << printed;
    }
}
