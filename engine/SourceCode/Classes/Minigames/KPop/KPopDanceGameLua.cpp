// KPop_GetProperty and KPop_SetProperty: act on the dance game of the active
// adventure level. Property names match without case and together with the
// total argument count (the name included).
#include "Classes/Minigames/KPop/KPopDanceGame.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luaargs;
using Row = luabind::Row<KPopDanceGame>;

// clang-format off
const Row cxSetRows[] = {
    {"Set Active", 2, [](lua_State* L, KPopDanceGame* g) { g->SetActive(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Register Dancer", 2, [](lua_State* L, KPopDanceGame* g) { g->CreateDancer(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Register Dance Move", 3,
     [](lua_State* L, KPopDanceGame* g) { g->CreateDanceMove(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "dancer: text, move: text"},
    {"Set Dancer Move Frames", 4,
     [](lua_State* L, KPopDanceGame* g) {
         int count = 0;
         if(luabind::ToCount(L, 4, "KPop_SetProperty", limits::kAnimationFrames, count))
             g->AllocateDanceMoveFrames(ToText(L, 2), ToText(L, 3), count);
         return 0;
     }, 0, "dancer: text, move: text, count: int"},
    {"Set Dancer Move Frame", 6,
     [](lua_State* L, KPopDanceGame* g) {
         g->SetDanceMoveFrame(ToText(L, 2), ToText(L, 3), ToInt(L, 4), ToInt(L, 5), ToText(L, 6));
         return 0;
     }, 0, "dancer: text, move: text, index: int, ticks: int, path: text"},
    {"Position Dancers", 1, [](lua_State*, KPopDanceGame* g) { g->PositionDancers(); return 0; }, 0, "-> nothing"},
    // A chart time is read to the nearest tick: recorded charts give times as
    // seconds with six decimals times 60, which land a hair below or above the
    // tick they were pressed on.
    {"Register Action", 3,
     [](lua_State* L, KPopDanceGame* g) { g->RegisterInstruction(ToNearestInt(L, 2), ToInt(L, 3)); return 0; }, 0, "time: int, kind: int"},
    {"Activate System Output", 2,
     [](lua_State* L, KPopDanceGame* g) { g->ActivateSystemOutput(ToText(L, 2)); return 0; }, 0, "path: text"},
};
// clang-format on

// clang-format off
const Row cxGetRows[] = {
    {"Dummy", 1,
     [](lua_State* L, KPopDanceGame*) {
         lua_pushstring(L, "Dogs");
         return 1;
     }, 0, "-> text"},
};
// clang-format on

constexpr unsigned kFlags = luabind::kObjectBeforeName | luabind::kNullName;
const luabind::Family<KPopDanceGame> kSetFamily("KPop_SetProperty", cxSetRows, luabind::Fetched(&KPopDanceGame::Fetch),
                                                kFlags);
const luabind::Family<KPopDanceGame> kGetFamily("KPop_GetProperty", cxGetRows, luabind::Fetched(&KPopDanceGame::Fetch),
                                                kFlags);

int Hook_KPop_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_KPop_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

const LuaHook cxKPopHooks[] = {
    {"KPop_GetProperty", &Hook_KPop_GetProperty},
    {"KPop_SetProperty", &Hook_KPop_SetProperty},
};
}

void KPopDanceGame::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxKPopHooks); }
