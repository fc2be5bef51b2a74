// The AdlevGenerator_ family: create a generator as the active level, give it
// its atlas pieces, and read back what the latest generation placed.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "Managers/External/LuaArgs.h"

#include "Classes/Root/RootLevel.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include <lua.hpp>

#include <cmath>
#include <strings.h>

namespace
{
using namespace luaargs;

AdventureLevelGenerator* ActiveGenerator()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(cxALGTypeCode)) return nullptr;
    return static_cast<AdventureLevelGenerator*>(level);
}

int PushPair(lua_State* L, int x, int y)
{
    lua_pushinteger(L, x);
    lua_pushinteger(L, y);
    return 2;
}

// ---- Getters: they read the static script data ---------------------------------------------
using GetHandler = int (*)(lua_State* L, const ALGScriptData& data);

struct GetRow
{
    const char* mName;
    int mArgs; // -1 for any count
    GetHandler mHandler;
};

bool InRange(int i, int count) { return i >= 0 && i < count; }

int Get_Entrance(lua_State* L, const ALGScriptData& d) { return PushPair(L, d.mEntranceX, d.mEntranceY); }
int Get_Exit(lua_State* L, const ALGScriptData& d) { return PushPair(L, d.mExitX, d.mExitY); }

int Get_EnemyTotal(lua_State* L, const ALGScriptData& d)
{
    lua_pushinteger(L, d.mEnemyCount);
    return 1;
}

int Get_EnemySpawn(lua_State* L, const ALGScriptData& d)
{
    int i = ToInt(L, 2);
    if(!InRange(i, d.mEnemyCount) || !d.mSpawnX || !d.mSpawnY) return PushPair(L, 0, 0);
    return PushPair(L, d.mSpawnX[i], d.mSpawnY[i]);
}

int Get_PathTotal(lua_State* L, const ALGScriptData& d)
{
    lua_pushinteger(L, d.mPathCount);
    return 1;
}

int Get_PathLength(lua_State* L, const ALGScriptData& d)
{
    int i = ToInt(L, 2);
    lua_pushinteger(L, (InRange(i, d.mPathCount) && d.mPaths) ? d.mPaths[i].mLength : 0);
    return 1;
}

int Get_PathPosition(lua_State* L, const ALGScriptData& d)
{
    int i = ToInt(L, 2);
    int node = ToInt(L, 3);
    if(!InRange(i, d.mPathCount) || !d.mPaths) return PushPair(L, 0, 0);
    const ALGEnemyPath& path = d.mPaths[i];
    if(!InRange(node, path.mLength) || !path.mX || !path.mY) return PushPair(L, 0, 0);
    return PushPair(L, path.mX[node], path.mY[node]);
}

int Get_TreasureTotal(lua_State* L, const ALGScriptData& d)
{
    lua_pushinteger(L, d.mTreasureCount);
    return 1;
}

int Get_TreasurePosition(lua_State* L, const ALGScriptData& d)
{
    int i = ToInt(L, 2);
    if(!InRange(i, d.mTreasureCount) || !d.mTreasureX || !d.mTreasureY) return PushPair(L, 0, 0);
    return PushPair(L, d.mTreasureX[i], d.mTreasureY[i]);
}

int Get_LastSeed(lua_State* L, const ALGScriptData&)
{
    lua_pushnumber(L, static_cast<lua_Number>(AdventureLevelGenerator::xLastSeed));
    return 1;
}

const GetRow cxGetRows[] = {
    {"Entrance Position", -1, &Get_Entrance},     {"Exit Position", -1, &Get_Exit},
    {"Enemy Spawns Total", -1, &Get_EnemyTotal},  {"Enemy Spawn Position", 2, &Get_EnemySpawn},
    {"Enemy Paths Total", -1, &Get_PathTotal},    {"Enemy Path Length", 2, &Get_PathLength},
    {"Enemy Path Position", 3, &Get_PathPosition}, {"Treasures Total", -1, &Get_TreasureTotal},
    {"Treasure Position", 2, &Get_TreasurePosition}, {"Last Seed", 1, &Get_LastSeed},
};

int Hook_AdlevGenerator_GetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("AdlevGenerator_GetProperty");
    const char* name = lua_tolstring(L, 1, nullptr);
    if(!name) return LuaArgError("AdlevGenerator_GetProperty");
    if(!strcasecmp(name, "Static Dummy")) return 0;
    for(const GetRow& row : cxGetRows)
    {
        if(strcasecmp(row.mName, name) || (row.mArgs != -1 && row.mArgs != args)) continue;
        return row.mHandler(L, AdventureLevelGenerator::xScriptData);
    }
    if(ActiveGenerator()) return 0;
    return LuaTypeError("AdlevGenerator_GetProperty");
}

// ---- Setters: they act on the active generator -------------------------------------------------
using SetHandler = void (*)(lua_State* L, AdventureLevelGenerator* generator);

struct SetRow
{
    const char* mName;
    int mArgs;
    SetHandler mHandler;
};

void Set_TexturePath(lua_State* L, AdventureLevelGenerator* g) { g->SetTextureMap(lua_tolstring(L, 2, nullptr)); }
void Set_PatternTL(lua_State* L, AdventureLevelGenerator* g) { g->SetPatternPosition(ToInt(L, 2), ToInt(L, 3)); }
void Set_FloorsTotal(lua_State* L, AdventureLevelGenerator* g) { g->AllocateFloors(ToInt(L, 2)); }
void Set_FloorPosition(lua_State* L, AdventureLevelGenerator* g) { g->SetFloorUV(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)); }

void Set_WallGrid(lua_State* L, AdventureLevelGenerator* g)
{
    // Arguments 2 to 10: the shape row by row from the top-left.
    bool grid[3][3];
    for(int row = 0; row < 3; row++)
        for(int column = 0; column < 3; column++) grid[column][row] = ToInt(L, 2 + row * 3 + column) == 1;
    grid[1][1] = true;
    g->SetWallGridProperties(grid, ToInt(L, 11), ToInt(L, 12), ToInt(L, 13));
}

void Set_BlackoutPos(lua_State* L, AdventureLevelGenerator* g) { g->SetBlackoutPosition(ToInt(L, 2), ToInt(L, 3)); }

void Set_LadderPos(lua_State* L, AdventureLevelGenerator* g)
{
    g->SetLadderPosition(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5));
}

void Set_CliffPos(lua_State* L, AdventureLevelGenerator* g) { g->SetCliffPosition(ToInt(L, 2), ToInt(L, 3)); }
void Set_FloorEdgePos(lua_State* L, AdventureLevelGenerator* g) { g->SetFloorEdgingPosition(ToInt(L, 2), ToInt(L, 3)); }
void Set_TreasurePos(lua_State* L, AdventureLevelGenerator* g) { g->SetTreasurePosition(ToInt(L, 2), ToInt(L, 3)); }
void Set_EnemyPos(lua_State* L, AdventureLevelGenerator* g) { g->SetEnemyUV(ToInt(L, 2), ToInt(L, 3)); }

const SetRow cxSetRows[] = {
    {"Texture Path", 2, &Set_TexturePath},  {"Pattern TL", 3, &Set_PatternTL},
    {"Floors Total", 2, &Set_FloorsTotal},  {"Floor Position", 4, &Set_FloorPosition},
    {"Wall Grid", 13, &Set_WallGrid},       {"Blackout Pos", 3, &Set_BlackoutPos},
    {"Ladder Pos", 5, &Set_LadderPos},      {"Cliff Pos", 3, &Set_CliffPos},
    {"Floor Edge Pos", 3, &Set_FloorEdgePos}, {"Treasure Pos", 3, &Set_TreasurePos},
    {"Enemy Pos", 3, &Set_EnemyPos},
};

int Hook_AdlevGenerator_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("AdlevGenerator_SetProperty");
    const char* name = lua_tolstring(L, 1, nullptr);
    if(!name) return LuaArgError("AdlevGenerator_SetProperty");
    if(!strcasecmp(name, "Static Dummy")) return 0;
    AdventureLevelGenerator* generator = ActiveGenerator();
    if(!generator) return LuaTypeError("AdlevGenerator_SetProperty");
    for(const SetRow& row : cxSetRows)
    {
        if(strcasecmp(row.mName, name) || row.mArgs != args) continue;
        row.mHandler(L, generator);
        return 0;
    }
    return LuaPropertyError("AdlevGenerator_SetProperty", name, args);
}

int Hook_AdlevGenerator_Create(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    if(!maps) return 0;
    maps->ReceiveLevel(new AdventureLevelGenerator());
    return 0;
}

const luaL_Reg cxHooks[] = {
    {"AdlevGenerator_Create", &Hook_AdlevGenerator_Create},
    {"AdlevGenerator_GetProperty", &Hook_AdlevGenerator_GetProperty},
    {"AdlevGenerator_SetProperty", &Hook_AdlevGenerator_SetProperty},
};
}

void AdventureLevelGenerator::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
