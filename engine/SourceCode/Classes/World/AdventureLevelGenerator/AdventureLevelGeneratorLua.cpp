// The AdlevGenerator_ family: create a generator as the active level, give it
// its atlas pieces, and read back what the latest generation placed.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "Managers/External/LuaBind.h"

#include "Classes/Root/RootLevel.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include <lua.hpp>

#include <cmath>

namespace
{
using namespace luaargs;
using Generator = AdventureLevelGenerator;
using Row = luabind::Row<Generator>;

// Gives null when there is no map manager, no active level, or a level of another type. The type
// test has to come before the static_cast, which checks nothing itself.
AdventureLevelGenerator* ActiveGenerator()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(kTypeAdventureLevelGenerator)) return nullptr;
    return static_cast<AdventureLevelGenerator*>(level);
}

// Returns 2, the number of values left on the stack, so a getter can return this call's result
// straight to Lua. x is pushed first and so arrives first in the script.
int PushPair(lua_State* L, int x, int y)
{
    lua_pushinteger(L, x);
    lua_pushinteger(L, y);
    return 2;
}

// ---- Getters: they read the static script data and need no generator ----------------------
bool InRange(int i, int count) { return i >= 0 && i < count; }

// Refers to the static record, not to a generator's own members, so the getters still answer after
// the level that filled it has been replaced.
const ALGScriptData& Placed() { return AdventureLevelGenerator::xShared.mScriptData; }

// Reads the copy PlaceExits stored on success, not the active generator's own coordinates.
int Get_Entrance(lua_State* L, AdventureLevelGenerator*)
{
    return PushPair(L, Placed().mEntranceX, Placed().mEntranceY);
}

int Get_Exit(lua_State* L, AdventureLevelGenerator*) { return PushPair(L, Placed().mExitX, Placed().mExitY); }

int Get_EnemyTotal(lua_State* L, AdventureLevelGenerator*)
{
    lua_pushinteger(L, Placed().mEnemyCount);
    return 1;
}

// The index counts from 0 and is argument 2, because argument 1 is the property name. A bad index
// gives 0, 0, which looks like a real tile position, so a script should stay below "Enemy Spawns
// Total".
int Get_EnemySpawn(lua_State* L, AdventureLevelGenerator*)
{
    const ALGScriptData& d = Placed();
    int i = ToInt(L, 2);
    if(!InRange(i, d.mEnemyCount) || !d.mSpawnX || !d.mSpawnY) return PushPair(L, 0, 0);
    return PushPair(L, d.mSpawnX[i], d.mSpawnY[i]);
}

int Get_PathTotal(lua_State* L, AdventureLevelGenerator*)
{
    lua_pushinteger(L, Placed().mPathCount);
    return 1;
}

// Path i belongs to enemy spawn i. An enemy for which no route was found keeps its record with
// length 0, the same answer a bad index gets.
int Get_PathLength(lua_State* L, AdventureLevelGenerator*)
{
    const ALGScriptData& d = Placed();
    int i = ToInt(L, 2);
    lua_pushinteger(L, (InRange(i, d.mPathCount) && d.mPaths) ? d.mPaths[i].mLength : 0);
    return 1;
}

// Node 0 is the spawn tile and the last node the far end, since PlacePathsBetween stores its trace
// reversed. Both the path index and the node are checked, and a path of length 0 fails the node
// test.
int Get_PathPosition(lua_State* L, AdventureLevelGenerator*)
{
    const ALGScriptData& d = Placed();
    int i = ToInt(L, 2);
    int node = ToInt(L, 3);
    if(!InRange(i, d.mPathCount) || !d.mPaths) return PushPair(L, 0, 0);
    const ALGEnemyPath& path = d.mPaths[i];
    if(!InRange(node, path.mLength) || !path.mX || !path.mY) return PushPair(L, 0, 0);
    return PushPair(L, path.mX[node], path.mY[node]);
}

int Get_TreasureTotal(lua_State* L, AdventureLevelGenerator*)
{
    lua_pushinteger(L, Placed().mTreasureCount);
    return 1;
}

// Treasures stand in the order they were chosen, so index 0 is the one picked first, while only
// the main route counted for distance.
int Get_TreasurePosition(lua_State* L, AdventureLevelGenerator*)
{
    const ALGScriptData& d = Placed();
    int i = ToInt(L, 2);
    if(!InRange(i, d.mTreasureCount) || !d.mTreasureX || !d.mTreasureY) return PushPair(L, 0, 0);
    return PushPair(L, d.mTreasureX[i], d.mTreasureY[i]);
}

// Pushed as a number, not an integer: the seed is unsigned with 32 bits, and a double holds each
// such value exactly, so seeds above 2147483647 don't turn negative.
int Get_LastSeed(lua_State* L, AdventureLevelGenerator*)
{
    lua_pushnumber(L, static_cast<lua_Number>(AdventureLevelGenerator::xShared.mLastSeed));
    return 1;
}

constexpr unsigned kStatic = luabind::kStatic;
// For rows whose handler reads no argument after the property name. Rows that take an index use
// kStatic alone, so their listed count, which includes the name, still matters.
constexpr unsigned kStaticAnyCount = luabind::kStatic | luabind::kAnyCount;

// clang-format off
const Row cxGetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<AdventureLevelGenerator>, kStaticAnyCount, "anything"},
    {"Entrance Position", 0, &Get_Entrance, kStaticAnyCount, "anything -> x: int, y: int"},
    {"Exit Position", 0, &Get_Exit, kStaticAnyCount, "anything -> x: int, y: int"},
    {"Enemy Spawns Total", 0, &Get_EnemyTotal, kStaticAnyCount, "-> int"},
    {"Enemy Spawn Position", 2, &Get_EnemySpawn, kStatic, "index: int -> x: int, y: int"},
    {"Enemy Paths Total", 0, &Get_PathTotal, kStaticAnyCount, "-> int"},
    {"Enemy Path Length", 2, &Get_PathLength, kStatic, "enemy path length: int -> int"},
    {"Enemy Path Position", 3, &Get_PathPosition, kStatic, "path: int, node: int -> x: int, y: int"},
    {"Treasures Total", 0, &Get_TreasureTotal, kStaticAnyCount, "-> int"},
    {"Treasure Position", 2, &Get_TreasurePosition, kStatic, "index: int -> x: int, y: int"},
    {"Last Seed", 1, &Get_LastSeed, kStatic, "-> number"},
};
// clang-format on

// A name no row knows is reported only while no generator is active.
int UnknownIsQuiet(lua_State*, const char*, const char*, int) { return 0; }
// Passed to the getter family only; the setter family below is built without an error table.
const luabind::Errors kGetErrors = {nullptr, nullptr, nullptr, &UnknownIsQuiet};

// ---- Setters: they act on the active generator -------------------------------------------------
// Arguments 2 to 10: the shape row by row from the top-left.
int Set_WallGrid(lua_State* L, AdventureLevelGenerator* g)
{
    // Indexed [x][y] like WallGrid::mGrid, while the script lists its cells row by row, so the
    // loops below swap the order of the indices.
    bool grid[3][3];
    // Column 2 of row 1 reads argument 2 + 1 * 3 + 2 = 7. Only the value 1 means wall; other
    // numbers count as open.
    for(int row = 0; row < 3; row++)
        for(int column = 0; column < 3; column++) grid[column][row] = ToInt(L, 2 + row * 3 + column) == 1;
    // The centre is the wall tile itself, so whatever the script passes as argument 6 is
    // overridden.
    grid[1][1] = true;
    g->SetWallGridProperties(grid, ToInt(L, 11), ToInt(L, 12), ToInt(L, 13));
    return 0;
}

// clang-format off
const Row cxSetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<Generator>, kStaticAnyCount, "anything"},
    {"Texture Path", 2, [](lua_State* L, Generator* g) { g->SetTextureMap(ToText(L, 2)); return 0; }, 0, "texture path: text"},
    {"Pattern TL", 3, [](lua_State* L, Generator* g) { g->SetPatternPosition(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "px: int, py: int"},
    {"Floors Total", 2,
     [](lua_State* L, Generator* g) {
         // AllocateFloors runs only when ToCount accepts the number against the kGeneratorFloors
         // limit; otherwise the call changes nothing on the generator and returns no values.
         int count = 0;
         if(luabind::ToCount(L, 2, "AdlevGenerator_SetProperty", limits::kGeneratorFloors, count)) g->AllocateFloors(count);
         return 0;
     }, 0, "count: int"},
    {"Floor Position", 4,
     [](lua_State* L, Generator* g) { g->SetFloorUV(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)); return 0; }, 0, "index: int, px: int, py: int"},
    {"Wall Grid", 13, &Set_WallGrid, 0, "cells 1 to 9, row by row from the top-left, 1 a wall: int, fill flag: int, pattern index: int, blackout index: int"},
    {"Blackout Pos", 3, [](lua_State* L, Generator* g) { g->SetBlackoutPosition(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "x: int, y: int"},
    {"Ladder Pos", 5,
     [](lua_State* L, Generator* g) {
         g->SetLadderPosition(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5));
         return 0;
     }, 0, "x1: int, y1: int, x2: int, y2: int"},
    {"Cliff Pos", 3, [](lua_State* L, Generator* g) { g->SetCliffPosition(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "x: int, y: int"},
    {"Floor Edge Pos", 3,
     [](lua_State* L, Generator* g) { g->SetFloorEdgingPosition(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "x: int, y: int"},
    {"Treasure Pos", 3, [](lua_State* L, Generator* g) { g->SetTreasurePosition(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "x: int, y: int"},
    {"Enemy Pos", 3, [](lua_State* L, Generator* g) { g->SetEnemyUV(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "x: int, y: int"},
};
// clang-format on

const luabind::Family<AdventureLevelGenerator> kGetFamily("AdlevGenerator_GetProperty", cxGetRows,
                                                          luabind::Fetched(&ActiveGenerator), 0, &kGetErrors);
// Except for the dummy, these rows carry no static flag, because their handlers use the generator
// pointer without testing it for null.
const luabind::Family<AdventureLevelGenerator> kSetFamily("AdlevGenerator_SetProperty", cxSetRows,
                                                          luabind::Fetched(&ActiveGenerator));

int Hook_AdlevGenerator_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

int Hook_AdlevGenerator_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

// The manager is checked before the generator is made, so nothing is allocated that could not be
// handed over. The new generator still needs its texture settings from AdlevGenerator_SetProperty.
int Hook_AdlevGenerator_Create(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    if(!maps) return 0;
    maps->ReceiveLevel(new AdventureLevelGenerator());
    return 0;
}

// Names a script calls, each with its function. Only the create entry spells out its signature and
// help text here; the two property functions have their argument texts in the row tables above.
const LuaHook cxHooks[] = {
    {"AdlevGenerator_Create", &Hook_AdlevGenerator_Create, "-> nothing",
     "Makes a random level generator and hands it to the map manager as the next level."},
    {"AdlevGenerator_GetProperty", &Hook_AdlevGenerator_GetProperty},
    {"AdlevGenerator_SetProperty", &Hook_AdlevGenerator_SetProperty},
};
}

// Static, so the functions can be registered before a generator exists, which
// AdlevGenerator_Create depends on.
void AdventureLevelGenerator::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
