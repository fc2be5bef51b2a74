// KPop_GetProperty and KPop_SetProperty: act on the dance game of the active
// adventure level. Property names match without case and together with the
// total argument count (the name included).
#include "Classes/Minigames/KPop/KPopDanceGame.h"

#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <strings.h>

namespace
{
int Int(lua_State* L, int i) { return static_cast<int>(lua_tointegerx(L, i, nullptr)); }
const char* Text(lua_State* L, int i) { return lua_tolstring(L, i, nullptr); }

// A chart time in ticks, to the nearest tick: recorded charts give times as
// seconds with six decimals times 60, which land a hair below or above the
// tick they were pressed on.
int Ticks(lua_State* L, int i)
{
    double value = lua_tonumberx(L, i, nullptr);
    if(!(value > -2147483648.0)) return value != value ? 0 : INT32_MIN;
    if(value >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(std::lround(value));
}

using SetHandler = void (*)(lua_State* L, KPopDanceGame* game);

struct SetRow
{
    const char* mName;
    int mArgs;
    SetHandler mHandler;
};

const SetRow cxSetRows[] = {
    {"Set Active", 2, [](lua_State* L, KPopDanceGame* g) { g->SetActive(lua_toboolean(L, 2) != 0); }},
    {"Register Dancer", 2, [](lua_State* L, KPopDanceGame* g) { g->CreateDancer(Text(L, 2)); }},
    {"Register Dance Move", 3, [](lua_State* L, KPopDanceGame* g) { g->CreateDanceMove(Text(L, 2), Text(L, 3)); }},
    {"Set Dancer Move Frames", 4,
     [](lua_State* L, KPopDanceGame* g) { g->AllocateDanceMoveFrames(Text(L, 2), Text(L, 3), Int(L, 4)); }},
    {"Set Dancer Move Frame", 6,
     [](lua_State* L, KPopDanceGame* g) { g->SetDanceMoveFrame(Text(L, 2), Text(L, 3), Int(L, 4), Int(L, 5), Text(L, 6)); }},
    {"Position Dancers", 1, [](lua_State*, KPopDanceGame* g) { g->PositionDancers(); }},
    {"Register Action", 3, [](lua_State* L, KPopDanceGame* g) { g->RegisterInstruction(Ticks(L, 2), Int(L, 3)); }},
    {"Activate System Output", 2, [](lua_State* L, KPopDanceGame* g) { g->ActivateSystemOutput(Text(L, 2)); }},
};

int Hook_KPop_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("KPop_SetProperty");
    KPopDanceGame* game = KPopDanceGame::Fetch();
    if(!game) return LuaTypeError("KPop_SetProperty");
    const char* property = Text(L, 1);
    if(property)
    {
        for(const SetRow& row : cxSetRows)
        {
            if(row.mArgs != args || strcasecmp(row.mName, property) != 0) continue;
            row.mHandler(L, game);
            return 0;
        }
    }
    return LuaPropertyError("KPop_SetProperty", property ? property : "NULL", args);
}

using GetHandler = int (*)(lua_State* L, KPopDanceGame* game);

struct GetRow
{
    const char* mName;
    int mArgs;
    GetHandler mHandler;
};

const GetRow cxGetRows[] = {
    {"Dummy", 1,
     [](lua_State* L, KPopDanceGame*) {
         lua_pushstring(L, "Dogs");
         return 1;
     }},
};

int Hook_KPop_GetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("KPop_GetProperty");
    KPopDanceGame* game = KPopDanceGame::Fetch();
    if(!game) return LuaTypeError("KPop_GetProperty");
    const char* property = Text(L, 1);
    if(property)
    {
        for(const GetRow& row : cxGetRows)
            if(row.mArgs == args && strcasecmp(row.mName, property) == 0) return row.mHandler(L, game);
    }
    return LuaPropertyError("KPop_GetProperty", property ? property : "NULL", args);
}

const luaL_Reg cxKPopHooks[] = {
    {"KPop_GetProperty", &Hook_KPop_GetProperty},
    {"KPop_SetProperty", &Hook_KPop_SetProperty},
};
}

void KPopDanceGame::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxKPopHooks); }
