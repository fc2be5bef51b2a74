// The AL_ family: creating the adventure level, reading its map archive,
// querying and configuring it, transitions, object removal and creation.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Managers/External/LuaArgs.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Minigames/KPop/KPopDanceGame.h"
#include "Classes/World/RunningMinigame/RunningMinigame.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Utilities.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DebugManager.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
using namespace luaargs;
// A property row: name (matched without case), total argument count (the
// name included) and the handler, which answers the results it pushed.
struct LevelRow
{
    const char* mName;
    int mArgs;
    int (*mHandler)(lua_State* L, AdventureLevel* level);
};


template <int N>
const LevelRow* FindRow(const LevelRow (&rows)[N], const char* property, int args)
{
    if(!property) return nullptr;
    for(const LevelRow& row : rows)
    {
        if(row.mArgs == args && strcasecmp(row.mName, property) == 0) return &row;
    }
    return nullptr;
}

void PushTextOrNil(lua_State* L, const char* text)
{
    if(text) lua_pushstring(L, text);
    else lua_pushnil(L);
}

void PushEntityName(lua_State* L, TilemapActor* actor)
{
    const char* name = actor ? actor->GetName() : nullptr;
    lua_pushstring(L, name ? name : "Null");
}

// ---- AL_GetProperty rows --------------------------------------------------------------------
// The first three need no level.
constexpr int kGetRowsWithoutLevel = 3;
const LevelRow kGetRows[] = {
    {"Last Save", 1, [](lua_State* L, AdventureLevel*) {
         PushTextOrNil(L, AdventureLevel::xLastSavePoint);
         return 1;
     }},
    {"Switch State", 1, [](lua_State* L, AdventureLevel*) {
         lua_pushboolean(L, AdventureLevel::xIsSwitchUp);
         return 1;
     }},
    {"Music", 1, [](lua_State* L, AdventureLevel*) {
         PushTextOrNil(L, AdventureLevel::xLevelMusic);
         return 1;
     }},
    {"Name", 1, [](lua_State* L, AdventureLevel* a) {
         PushTextOrNil(L, a->GetName());
         return 1;
     }},
    {"Is Door Open", 2, [](lua_State* L, AdventureLevel* a) {
         lua_pushboolean(L, a->IsDoorOpen(ToText(L, 2)));
         return 1;
     }},
    {"Player Start", 1, [](lua_State* L, AdventureLevel* a) {
         lua_pushinteger(L, static_cast<lua_Integer>(a->GetPlayerStartX()));
         lua_pushinteger(L, static_cast<lua_Integer>(a->GetPlayerStartY()));
         return 2;
     }},
    {"Is Character Following", 2, [](lua_State* L, AdventureLevel* a) {
         lua_pushboolean(L, a->IsCharacterInWorldParty(ToText(L, 2)));
         return 1;
     }},
    {"Party Leader Name", 1, [](lua_State* L, AdventureLevel* a) {
         PushEntityName(L, a->LocatePlayerActor());
         return 1;
     }},
    {"Follower Name", 2, [](lua_State* L, AdventureLevel* a) {
         PushEntityName(L, a->LocateFollowingActor(ToInt(L, 2)));
         return 1;
     }},
    {"Last Chest Position", 1, [](lua_State* L, AdventureLevel* a) {
         lua_pushnumber(L, a->GetLastCatalystChestX());
         lua_pushnumber(L, a->GetLastCatalystChestY());
         return 2;
     }},
    {"Exit Exists", 2, [](lua_State* L, AdventureLevel* a) {
         lua_pushboolean(L, a->DoesExitExist(ToText(L, 2)));
         return 1;
     }},
};

// ---- AL_SetProperty rows without a level ----------------------------------------------------
#define AL_ROW(name, args, body) {name, args, [](lua_State* L, AdventureLevel* a) { (void)L; (void)a; body; return 0; }}

void FreeRemappings()
{
    for(int i = 0; i < AdventureLevel::xRemappingsTotal; i++)
    {
        if(AdventureLevel::xRemappingsCheck) free(AdventureLevel::xRemappingsCheck[i]);
        if(AdventureLevel::xRemappingsResult) free(AdventureLevel::xRemappingsResult[i]);
    }
    free(AdventureLevel::xRemappingsCheck);
    free(AdventureLevel::xRemappingsResult);
    AdventureLevel::xRemappingsCheck = nullptr;
    AdventureLevel::xRemappingsResult = nullptr;
    AdventureLevel::xRemappingsTotal = 0;
}

void SetRemappingsTotal(int total)
{
    FreeRemappings();
    if(total <= 0) return;
    AdventureLevel::xRemappingsCheck = static_cast<char**>(calloc(static_cast<size_t>(total), sizeof(char*)));
    AdventureLevel::xRemappingsResult = static_cast<char**>(calloc(static_cast<size_t>(total), sizeof(char*)));
    if(!AdventureLevel::xRemappingsCheck || !AdventureLevel::xRemappingsResult)
    {
        FreeRemappings();
        return;
    }
    AdventureLevel::xRemappingsTotal = total;
}

void SetRemapping(int index, const char* check, const char* result)
{
    if(index < 0 || index >= AdventureLevel::xRemappingsTotal) return;
    ResetString(AdventureLevel::xRemappingsCheck[index], check);
    ResetString(AdventureLevel::xRemappingsResult[index], result);
}

void SetLayeredTrackName(int slot, const char* name)
{
    if(slot < 0 || slot >= 5)
    {
        DebugManager::ForcePrint("Error setting layered track name: Slot %i is out of range.\n", slot);
        return;
    }
    strncpy(AdventureLevel::xLayerNames[slot], name ? name : "", 79);
    AdventureLevel::xLayerNames[slot][79] = '\0';
}

void SetLayeredTrackVolume(int slot, int intensity, float volume)
{
    if(slot < 0 || slot >= 5)
    {
        DebugManager::ForcePrint("Error setting layered track volume: Slot %i is out of range.\n", slot);
        return;
    }
    if(intensity < 0 || intensity > 100)
    {
        DebugManager::ForcePrint("Error setting layered track intensity: Intensity %i is out of range.\n", intensity);
        return;
    }
    AdventureLevel::xLayerVolumes[slot][intensity] = volume;
}

const LevelRow kStaticSetRows[] = {
    AL_ROW("Root Path", 2, ResetString(AdventureLevel::xRootPath, ToText(L, 2))),
    AL_ROW("Item Path", 2, ResetString(AdventureLevel::xItemListPath, ToText(L, 2))),
    AL_ROW("Item Image Path", 2, ResetString(AdventureLevel::xItemImageListPath, ToText(L, 2))),
    AL_ROW("Catalyst Path", 2, ResetString(AdventureLevel::xCatalystHandlerPath, ToText(L, 2))),
    AL_ROW("Trigger Handled Update", 1, AdventureLevel::xTriggerHandledUpdate = 1),
    AL_ROW("Switch Handled Update", 1, AdventureLevel::xExaminationDidSomething = 1),
    AL_ROW("Last Save Point", 2, ResetString(AdventureLevel::xLastSavePoint, ToText(L, 2))),
    AL_ROW("Music", 2, {
        const char* name = ToText(L, 2);
        AdventureLevel::SetMusic(name, name && strcasecmp(name, "NullSlow") == 0);
    }),
    AL_ROW("Remappings Total", 2, SetRemappingsTotal(ToInt(L, 2))),
    AL_ROW("Remapping", 4, SetRemapping(ToInt(L, 2), ToText(L, 3), ToText(L, 4))),
    AL_ROW("Wipe Destroyed Enemies", 1, AdventureLevel::WipeDestroyedEnemies()),
    AL_ROW("Ambient Light Boost", 2, AdventureLevel::SetLightBoost(ToFloat(L, 2))),
    AL_ROW("Mandated Music Intensity", 2, AdventureLevel::xScriptMandatedIntensity = ToFloat(L, 2)),
    AL_ROW("Mandated Music Intensity Now", 2, {
        AdventureLevel::xScriptMandatedIntensity = ToFloat(L, 2);
        AdventureLevel::xScriptMandateIntensityNow = 1;
    }),
    AL_ROW("Layered Track Routing Path", 2, ResetString(AdventureLevel::xLayerResolverPath, ToText(L, 2))),
    AL_ROW("Is Layering Music", 2, AdventureLevel::xIsLayeringMusic = ToBool(L, 2) ? 1 : 0),
    AL_ROW("Is Combat Max Intensity", 2, AdventureLevel::xIsCombatMaxIntensity = ToBool(L, 2) ? 1 : 0),
    AL_ROW("Total Layering Tracks", 2, {
        int total = ToInt(L, 2);
        AdventureLevel::xCurrentlyRunningTracks = total < 1 ? 1 : (total > 5 ? 5 : total);
    }),
    AL_ROW("Layered Track Name", 3, SetLayeredTrackName(ToInt(L, 2), ToText(L, 3))),
    AL_ROW("Layered Track Volume At Intensity", 4, SetLayeredTrackVolume(ToInt(L, 2), ToInt(L, 3), ToFloat(L, 4))),
};

// ---- AL_SetProperty rows of the level ---------------------------------------------------------
void ActivateFade(lua_State* L, AdventureLevel* a)
{
    QuillmossColor start = QuillmossColor::MapRGBAF(ToFloat(L, 5), ToFloat(L, 6), ToFloat(L, 7), ToFloat(L, 8));
    QuillmossColor end = QuillmossColor::MapRGBAF(ToFloat(L, 9), ToFloat(L, 10), ToFloat(L, 11), ToFloat(L, 12));
    a->ActivateScriptFade(ToInt(L, 2), start, end, ToInt(L, 3), ToBool(L, 4));
}

const LevelRow kLevelSetRows[] = {
    // Party, objects and scripts.
    AL_ROW("Name", 2, a->SetName(ToText(L, 2))),
    AL_ROW("Background", 6, {
        a->SetBackground(ToText(L, 2));
        a->SetBackgroundPositions(ToFloat(L, 3), ToFloat(L, 4));
        a->SetBackgroundScrolls(ToFloat(L, 5), ToFloat(L, 6));
    }),
    AL_ROW("Player Actor ID", 2, a->SetControlEntityID(static_cast<uint32_t>(ToInt(L, 2)))),
    AL_ROW("Follow Actor ID", 2, a->AddFollowEntityID(static_cast<uint32_t>(ToInt(L, 2)))),
    AL_ROW("Unfollow Actor Name", 2, a->RemoveFollowEntityName(ToText(L, 2))),
    AL_ROW("Open Door", 2, a->OpenDoor(ToText(L, 2))),
    AL_ROW("Close Door", 2, a->CloseDoor(ToText(L, 2))),
    AL_ROW("Set Layer Disabled", 3, a->SetRenderingDisabled(ToText(L, 2), ToBool(L, 3))),
    AL_ROW("Set Animation Disabled", 3, a->SetAnimationDisabled(ToText(L, 2), ToBool(L, 3))),
    AL_ROW("Base Path", 2, a->SetBasePath(ToText(L, 2))),
    AL_ROW("Examine Script", 2, a->SetExaminationScript(ToText(L, 2))),
    AL_ROW("Trigger Script", 2, a->SetTriggerScript(ToText(L, 2))),
    AL_ROW("Add Examinable", 4, a->AddExaminable(ToInt(L, 3), ToInt(L, 4), ToText(L, 2))),
    AL_ROW("Add Examinable", 6, a->AddExaminable(ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), 0, ToText(L, 2))),
    AL_ROW("Add Enemy Spawn", 10,
           a->AddEnemy(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToText(L, 5), ToText(L, 6), ToText(L, 7), ToInt(L, 8),
                       ToText(L, 9), ToText(L, 10))),
    AL_ROW("Add Chest", 6, a->AddChest(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToBool(L, 5), ToText(L, 6))),
    AL_ROW("Camera Lock", 2, a->SetCameraLocking(ToBool(L, 2))),
    AL_ROW("Run Enemy Spawner", 1, a->SpawnEnemies()),
    AL_ROW("Switch State", 3, a->SetSwitchState(ToText(L, 2), ToBool(L, 3))),
    AL_ROW("Activate Fade", 12, ActivateFade(L, a)),
    AL_ROW("Activate Fade", 13, {
        ActivateFade(L, a);
        a->SetAlternateBlending(ToBool(L, 13));
    }),
    AL_ROW("Reposition Party", 3, a->RepositionParty(nullptr, ToFloat(L, 2), ToFloat(L, 3))),
    AL_ROW("Reposition Party", 4, {
        TilemapActor* actor = a->LocatePlayerActor();
        if(actor) actor->SetFacing(ToInt(L, 4));
        a->RepositionParty(actor, ToFloat(L, 2), ToFloat(L, 3));
    }),
    AL_ROW("Fold Party", 1, a->RepositionParty(nullptr, -700.0f, -700.0f)),
    AL_ROW("Activate Underwater", 1, a->ActivateUnderwaterShader()),
    AL_ROW("Deactivate Underwater", 1, a->DeactivateUnderwaterShader()),
    AL_ROW("Set Parallel Cutscenes During Dialogue Flag", 2, a->SetParallelCutsceneDuringDialogueFlag(ToBool(L, 2))),
    AL_ROW("Set Parallel Cutscenes During Cutscenes Flag", 2, a->SetParallelCutsceneDuringCutsceneFlag(ToBool(L, 2))),

    // Lights, collision and image layers.
    AL_ROW("Activate Lights", 1, a->ActivateLighting()),
    AL_ROW("Deactivate Lights", 1, a->DeactivateLighting()),
    AL_ROW("Set Ambient Light", 5, a->SetAmbientLight(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5))),
    // The light object comes with the lights; until then the row is accepted and makes nothing.
    AL_ROW("Register Radial Light", 5, {}),
    AL_ROW("Attach Light To Entity", 3, a->AttachLightToEntity(ToText(L, 2), ToText(L, 3))),
    AL_ROW("Enable Light", 2, a->EnableLight(ToText(L, 2))),
    AL_ROW("Disable Light", 2, a->DisableLight(ToText(L, 2))),
    AL_ROW("Modify Light Color", 6,
           a->ModifyLightColor(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6))),
    AL_ROW("Activate Player Light", 3, {
        a->ActivatePlayerLight();
        a->SetPlayerLightPower(ToInt(L, 2));
        a->SetPlayerLightPowerMax(ToInt(L, 3));
    }),
    AL_ROW("Deactivate Player Light", 1, a->DeactivatePlayerLight()),
    AL_ROW("Set Player Light No Drain", 2, a->SetPlayerLightNoDrain(ToBool(L, 2))),
    AL_ROW("Set Collision", 5, a->SetCollision(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5))),
    AL_ROW("Allocate Foregrounds", 2, a->AllocateForegroundPacks(ToInt(L, 2))),
    AL_ROW("Foreground Image", 3, a->SetForegroundImage(ToInt(L, 2), ToText(L, 3))),
    AL_ROW("Foreground Render Offsets", 6,
           a->SetForegroundOffsets(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6))),
    AL_ROW("Foreground Alpha", 4, a->SetForegroundAlpha(ToInt(L, 2), ToFloat(L, 3), ToInt(L, 4))),
    AL_ROW("Foreground Autoscroll", 4, a->SetForegroundAutoscroll(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4))),
    AL_ROW("Foreground Scale", 3, a->SetForegroundScaler(ToInt(L, 2), ToFloat(L, 3))),
    AL_ROW("Allocate Backgrounds", 2, a->AllocateBackgroundPacks(ToInt(L, 2))),
    AL_ROW("Background Image", 3, a->SetBackgroundImage(ToInt(L, 2), ToText(L, 3))),
    AL_ROW("Background Render Offsets", 6,
           a->SetBackgroundOffsets(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6))),
    AL_ROW("Background Alpha", 4, a->SetBackgroundAlpha(ToInt(L, 2), ToFloat(L, 3), ToInt(L, 4))),
    AL_ROW("Background Autoscroll", 4, a->SetBackgroundAutoscroll(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4))),
    AL_ROW("Background Scale", 3, a->SetBackgroundScaler(ToInt(L, 2), ToFloat(L, 3))),

    // Objectives, animations, effects, staircases and minigames.
    AL_ROW("Register Objective", 2, a->RegisterObjective(ToText(L, 2))),
    AL_ROW("Flag Objective False", 2, a->FlagObjectiveIncomplete(ToText(L, 2))),
    AL_ROW("Flag Objective True", 2, a->FlagObjectiveComplete(ToText(L, 2))),
    AL_ROW("Clear Objectives", 1, a->ClearObjectives()),
    AL_ROW("Add Dislocation", 9,
           a->RegisterDislocationPack(ToText(L, 2), ToText(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), ToInt(L, 7),
                                      ToFloat(L, 8), ToFloat(L, 9))),
    AL_ROW("Modify Dislocation", 4, a->ModifyDislocationPack(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4))),
    AL_ROW("Major Animation", 2, {
        const char* name = ToText(L, 2);
        a->SetMajorAnimationMode(name && strcasecmp(name, "Null") == 0 ? nullptr : name);
    }),
    AL_ROW("Add Animation", 5, a->AddAnimation(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5))),
    AL_ROW("Set Animation From Pattern", 4, a->SetAnimationFromPattern(ToText(L, 2), ToText(L, 3), ToInt(L, 4))),
    AL_ROW("Set Animation Rendering", 3, a->SetAnimationRender(ToText(L, 2), ToBool(L, 3))),
    AL_ROW("Set Animation Destination", 3, a->SetAnimationDestinationFrame(ToText(L, 2), ToFloat(L, 3))),
    AL_ROW("Set Animation Destination", 4,
           a->SetAnimationDestinationFrame(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4))),
    AL_ROW("Set Animation Loop", 7,
           a->SetAnimationLoop(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5), ToFloat(L, 6), ToFloat(L, 7))),
    AL_ROW("Set Animation Frame", 3, a->SetAnimationCurrentFrame(ToText(L, 2), ToFloat(L, 3))),
    AL_ROW("Reset Actor Graphics", 1, a->ResetActorGraphics()),
    AL_ROW("Screen Shake", 2, a->SetScreenShake(ToInt(L, 2))),
    AL_ROW("Screen Shake Periodicity", 4, a->SetScreenShakePeriodicity(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4))),
    AL_ROW("Add Shake Sound", 2, a->AddShakeSoundEffect(ToText(L, 2))),
    AL_ROW("Rock Fall Chance", 2, a->SetRockFallChance(ToInt(L, 2))),
    AL_ROW("Add Rock Fall Image", 2, a->AddRockFallImage(ToText(L, 2))),
    AL_ROW("Hide All Viewcones", 2, a->SetHideViewcones(ToBool(L, 2))),
    AL_ROW("Create Staircase", 9,
           a->RegisterStaircase(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6), ToText(L, 7),
                                ToText(L, 8), ToText(L, 9))),
    AL_ROW("Activate Running Minigame", 1, {
        RunningMinigame* minigame = new RunningMinigame();
        minigame->Construct();
        minigame->AssemblePlayerImages();
        minigame->GenerateLevel();
        minigame->Activate();
        minigame->SetHoldingPattern(true);
        a->ReceiveRunningMinigame(minigame);
    }),
    AL_ROW("Activate KPop Minigame", 1, a->ReceiveKPopMinigame(new KPopDanceGame())),
};

#undef AL_ROW

// ---- Globals ------------------------------------------------------------------------------------
int Hook_AL_Create(lua_State* L)
{
    (void)L;
    MapManager* maps = MapManager::Fetch();
    AdventureLevel* level = new AdventureLevel();
    if(maps) maps->ReceiveLevel(level);
    else delete level;
    return 0;
}

int Hook_AL_ParseALF(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("AL_ParseALF");
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return LuaTypeError("AL_ParseALF");

    TileLayer::cxSizePerTile = 16.0f;
    AmberLumpManager::xTileSizeX = 16;
    AmberLumpManager::xTileSizeY = 16;
    bool oldRAMLoading = VirtualFile::xUseRAMLoading;
    VirtualFile::xUseRAMLoading = true;
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(lumps)
    {
        lumps->Open(ToText(L, 1));
        level->ParseFile(lumps);
        lumps->Close();
    }
    VirtualFile::xUseRAMLoading = oldRAMLoading;
    return 0;
}

int Hook_AL_GetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("AL_GetProperty");
    const char* property = ToText(L, 1);
    for(int i = 0; i < kGetRowsWithoutLevel; i++)
    {
        const LevelRow& row = kGetRows[i];
        if(property && row.mArgs == args && strcasecmp(row.mName, property) == 0) return row.mHandler(L, nullptr);
    }
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return LuaTypeError("AL_GetProperty");
    const LevelRow* row = FindRow(kGetRows, property, args);
    if(row) return row->mHandler(L, level);
    return LuaPropertyError("AL_GetProperty", property ? property : "", args);
}

int Hook_AL_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("AL_SetProperty");
    const char* property = ToText(L, 1);
    if(property && strcmp(property, "Static Dummy") == 0) return 0;
    const LevelRow* row = FindRow(kStaticSetRows, property, args);
    if(row) return row->mHandler(L, nullptr);
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return LuaTypeError("AL_SetProperty");
    row = FindRow(kLevelSetRows, property, args);
    if(row) return row->mHandler(L, level);
    return LuaPropertyError("AL_SetProperty", property ? property : "", args);
}

int Hook_AL_BeginTransitionTo(lua_State* L)
{
    if(lua_gettop(L) < 2) return LuaArgError("AL_BeginTransitionTo");
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return LuaTypeError("AL_BeginTransitionTo");
    const char* map = ToText(L, 1);
    if(map && strcasecmp(map, "LASTSAVEINSTANT") == 0)
    {
        TilemapActor* actor = level->LocatePlayerActor();
        if(actor) level->RepositionActorToExit("SavePoint", 4, 1.0f, actor);
        return 0;
    }
    level->SetTransitionDestination(map, "PlayerStart");
    level->SetTransitionPostExec(ToText(L, 2));
    return 0;
}

int Hook_AL_RemoveObject(lua_State* L)
{
    if(lua_gettop(L) < 2) return LuaArgError("AL_RemoveObject");
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return LuaTypeError("AL_RemoveObject");
    level->RemoveObject(ToText(L, 1), ToText(L, 2));
    return 0;
}

int Hook_AL_PulseIgnore(lua_State* L)
{
    if(!AdventureLevel::Fetch()) return 0;
    AdventureLevel::PulseIgnore(lua_gettop(L) >= 1 ? ToText(L, 1) : nullptr);
    return 0;
}

int Hook_AL_CreateObject(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("AL_CreateObject");
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return LuaTypeError("AL_CreateObject");
    const char* kind = ToText(L, 1);
    if(kind && args == 6 && strcasecmp(kind, "Examinable") == 0)
    {
        level->AddExaminable(ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), 0, ToText(L, 2));
        return 0;
    }
    if(kind && args == 6 && strcasecmp(kind, "Path Node") == 0)
    {
        level->AddPatrolNode(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6));
        return 0;
    }
    return LuaPropertyError("AL_CreateObject", kind ? kind : "", args);
}
} // namespace

void AdventureLevel::HookToLuaState(lua_State* L)
{
    static const luaL_Reg kHooks[] = {
        {"AL_Create", Hook_AL_Create},
        {"AL_ParseALF", Hook_AL_ParseALF},
        {"AL_GetProperty", Hook_AL_GetProperty},
        {"AL_SetProperty", Hook_AL_SetProperty},
        {"AL_BeginTransitionTo", Hook_AL_BeginTransitionTo},
        {"AL_RemoveObject", Hook_AL_RemoveObject},
        {"AL_PulseIgnore", Hook_AL_PulseIgnore},
        {"AL_CreateObject", Hook_AL_CreateObject},
    };
    RegisterHookTable(L, kHooks);
}
