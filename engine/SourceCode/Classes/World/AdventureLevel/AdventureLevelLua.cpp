// The AL_ family: creating the adventure level, reading its map archive,
// querying and configuring it, transitions, object removal and creation.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Managers/External/LuaBind.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"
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
using LevelRow = luabind::Row<AdventureLevel>;

// Exactly one value is pushed either way, so a row using this can always return 1. Lua makes its
// own copy of the text, so the engine may replace or free the string later.
void PushTextOrNil(lua_State* L, const char* text)
{
    if(text) lua_pushstring(L, text);
    else lua_pushnil(L);
}

// A missing actor and an actor without a name both give the text "Null", so a script always
// receives a string here but cannot tell the two cases apart.
void PushEntityName(lua_State* L, TilemapActor* actor)
{
    const char* name = actor ? actor->GetName() : nullptr;
    lua_pushstring(L, name ? name : "Null");
}

// Rows flagged kStatic are program-wide: they need no level.

// ---- AL_GetProperty rows --------------------------------------------------------------------
// clang-format off
const LevelRow kGetRows[] = {
    {"Last Save", 1,
     [](lua_State* L, AdventureLevel*) {
         // In the rows, stack position 1 holds the property name, so a row's own arguments start
         // at 2 and its count includes the name. The number a handler returns is how many values
         // it pushed for Lua.
         PushTextOrNil(L, AdventureLevel::xLastSavePoint);
         return 1;
     },
     luabind::kStatic, "-> text or nil"},
    {"Switch State", 1,
     [](lua_State* L, AdventureLevel*) {
         lua_pushboolean(L, AdventureLevel::xIsSwitchUp);
         return 1;
     },
     luabind::kStatic, "-> bool"},
    {"Music", 1,
     [](lua_State* L, AdventureLevel*) {
         PushTextOrNil(L, AdventureLevel::xLevelMusic);
         return 1;
     },
     luabind::kStatic, "-> text or nil"},
    {"Name", 1, [](lua_State* L, AdventureLevel* a) {
         PushTextOrNil(L, a->GetName());
         return 1;
     }, 0, "-> text or nil"},
    {"Is Door Open", 2, [](lua_State* L, AdventureLevel* a) {
         lua_pushboolean(L, a->IsDoorOpen(ToText(L, 2)));
         return 1;
     }, 0, "is door open: text -> bool"},
    {"Player Start", 1, [](lua_State* L, AdventureLevel* a) {
         // Two results are pushed, x first and then y, and the handler must return 2 for the
         // script to see both. The cast drops any fraction, so 120.75 would reach the script as
         // 120.
         lua_pushinteger(L, static_cast<lua_Integer>(a->GetPlayerStartX()));
         lua_pushinteger(L, static_cast<lua_Integer>(a->GetPlayerStartY()));
         return 2;
     }, 0, "-> int, int"},
    {"Is Character Following", 2, [](lua_State* L, AdventureLevel* a) {
         lua_pushboolean(L, a->IsCharacterInWorldParty(ToText(L, 2)));
         return 1;
     }, 0, "is character following: text -> bool"},
    {"Party Leader Name", 1, [](lua_State* L, AdventureLevel* a) {
         // LocatePlayerActor may find nobody; PushEntityName turns that into "Null" instead of
         // failing, and the follower row below relies on the same handling for a slot without an
         // actor.
         PushEntityName(L, a->LocatePlayerActor());
         return 1;
     }, 0, "-> text"},
    {"Follower Name", 2, [](lua_State* L, AdventureLevel* a) {
         PushEntityName(L, a->LocateFollowingActor(ToInt(L, 2)));
         return 1;
     }, 0, "follower name: int -> text"},
    {"Last Chest Position", 1, [](lua_State* L, AdventureLevel* a) {
         // Unlike the player start above, these go out as Lua numbers, so a fractional position is
         // kept.
         lua_pushnumber(L, a->GetLastCatalystChestX());
         lua_pushnumber(L, a->GetLastCatalystChestY());
         return 2;
     }, 0, "-> number, number"},
    {"Exit Exists", 2, [](lua_State* L, AdventureLevel* a) {
         lua_pushboolean(L, a->DoesExitExist(ToText(L, 2)));
         return 1;
     }, 0, "exit exists: text -> bool"},
};
// clang-format on

// ---- AL_SetProperty rows ---------------------------------------------------------------------
void FreeRemappings()
{
    // The strings must go before the arrays that hold them. Entries that were never set are still
    // null, which free accepts, so a partly filled table needs no special handling.
    for(int i = 0; i < AdventureLevel::xRemappingsTotal; i++)
    {
        if(AdventureLevel::xRemappingsCheck) free(AdventureLevel::xRemappingsCheck[i]);
        if(AdventureLevel::xRemappingsResult) free(AdventureLevel::xRemappingsResult[i]);
    }
    free(AdventureLevel::xRemappingsCheck);
    free(AdventureLevel::xRemappingsResult);
    // Pointers and total are reset together, so a second call finds nothing to free and
    // SetRemapping refuses every index until a new total is set.
    AdventureLevel::xRemappingsCheck = nullptr;
    AdventureLevel::xRemappingsResult = nullptr;
    AdventureLevel::xRemappingsTotal = 0;
}

// Setting a total always discards the old remappings, even when the number is unchanged, so
// scripts must give the total first and the pairs after it. Zero or less simply leaves the table
// empty.
void SetRemappingsTotal(int total)
{
    FreeRemappings();
    if(total <= 0) return;
    // calloc leaves each entry null, which lets ResetString and FreeRemappings work on entries
    // that have not been filled yet.
    AdventureLevel::xRemappingsCheck = static_cast<char**>(calloc(static_cast<size_t>(total), sizeof(char*)));
    AdventureLevel::xRemappingsResult = static_cast<char**>(calloc(static_cast<size_t>(total), sizeof(char*)));
    // If only one of the two allocations succeeded, FreeRemappings releases that one. The total is
    // still 0 at this point, so its loop does not touch the entries.
    if(!AdventureLevel::xRemappingsCheck || !AdventureLevel::xRemappingsResult)
    {
        FreeRemappings();
        return;
    }
    // Published only once both arrays exist, because the total is what SetRemapping trusts as its
    // bound.
    AdventureLevel::xRemappingsTotal = total;
}

// Indexes count from 0, so a total of 3 accepts 0, 1 and 2. The check and result strings share an
// index across two parallel arrays and must be written as a pair. With no total set, the range is
// empty and the null arrays are never indexed.
void SetRemapping(int index, const char* check, const char* result)
{
    if(index < 0 || index >= AdventureLevel::xRemappingsTotal) return;
    ResetString(AdventureLevel::xRemappingsCheck[index], check);
    ResetString(AdventureLevel::xRemappingsResult[index], result);
}

// Valid slots are 0 to 4, the same five that "Total Layering Tracks" can switch on. A bad slot is
// reported and otherwise ignored, so the names already set stay as they are.
void SetLayeredTrackName(int slot, const char* name)
{
    if(slot < 0 || slot >= 5)
    {
        DebugManager::ForcePrint("Error setting layered track name: Slot %i is out of range.\n", slot);
        return;
    }
    // At most 79 characters are copied, leaving the last of 80 bytes for the terminator. strncpy
    // writes none when the text fills the limit, so the next line is what keeps a long name a
    // valid string. A null name is stored as an empty one.
    strncpy(AdventureLevel::xLayering.mNames[slot], name ? name : "", 79);
    AdventureLevel::xLayering.mNames[slot][79] = '\0';
}

// Each slot has a volume for every whole intensity from 0 to 100, both ends included, which makes
// 101 entries. A script builds the curve with one call per intensity, and nothing here fills in
// the values between calls.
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
    // The volume is stored as given, with no clamping; only the two indexes are checked.
    AdventureLevel::xLayering.mVolumes[slot][intensity] = volume;
}


// Shared by both "Activate Fade" rows. The script's order differs from the method's: ticks, layer
// and hold come at 2 to 4 and the colours after them, while ActivateScriptFade takes the colours
// between ticks and layer.
void ActivateFade(lua_State* L, AdventureLevel* a)
{
    // Positions 5 to 8 are the start colour and 9 to 12 the end colour, each as red, green, blue,
    // alpha. Adding an argument before them would shift both groups and the blending flag at 13.
    QuillmossColor start = QuillmossColor::MapRGBAF(ToFloat(L, 5), ToFloat(L, 6), ToFloat(L, 7), ToFloat(L, 8));
    QuillmossColor end = QuillmossColor::MapRGBAF(ToFloat(L, 9), ToFloat(L, 10), ToFloat(L, 11), ToFloat(L, 12));
    a->ActivateScriptFade(ToInt(L, 2), start, end, ToInt(L, 3), ToBool(L, 4));
}

// clang-format off
const LevelRow kSetRows[] = {
    // "Static Dummy" keeps its case here.
    {"Static Dummy", 0, &luabind::Nothing<AdventureLevel>, luabind::kStatic | luabind::kAnyCount | luabind::kExactCase, "anything"},

    // Program-wide settings.
    {"Root Path", 2,
     [](lua_State* L, AdventureLevel*) {
         ResetString(AdventureLevel::xRootPath, ToText(L, 2));
         return 0;
     },
     luabind::kStatic, "root path: text"},
    {"Item Path", 2,
     [](lua_State* L, AdventureLevel*) {
         ResetString(AdventureLevel::xItemListPath, ToText(L, 2));
         return 0;
     },
     luabind::kStatic, "item path: text"},
    {"Item Image Path", 2,
     [](lua_State* L, AdventureLevel*) {
         ResetString(AdventureLevel::xItemImageListPath, ToText(L, 2));
         return 0;
     },
     luabind::kStatic, "item image path: text"},
    {"Catalyst Path", 2,
     [](lua_State* L, AdventureLevel*) {
         ResetString(AdventureLevel::xCatalystHandlerPath, ToText(L, 2));
         return 0;
     },
     luabind::kStatic, "catalyst path: text"},
    {"Trigger Handled Update", 1,
     [](lua_State*, AdventureLevel*) { AdventureLevel::xTriggerHandledUpdate = 1; return 0; }, luabind::kStatic, "-> nothing"},
    {"Switch Handled Update", 1,
     [](lua_State*, AdventureLevel*) { AdventureLevel::xExaminationDidSomething = 1; return 0; }, luabind::kStatic, "-> nothing"},
    {"Last Save Point", 2,
     [](lua_State* L, AdventureLevel*) {
         ResetString(AdventureLevel::xLastSavePoint, ToText(L, 2));
         return 0;
     },
     luabind::kStatic, "last save point: text"},
    {"Music", 2,
     [](lua_State* L, AdventureLevel*) {
         const char* name = ToText(L, 2);
         // The name goes through unchanged even when it is "NullSlow"; the comparison only sets
         // the second argument, and it ignores case. The null test comes first because strcasecmp
         // must not be given a null pointer.
         AdventureLevel::SetMusic(name, name && strcasecmp(name, "NullSlow") == 0);
         return 0;
     },
     luabind::kStatic, "music: text"},
    {"Remappings Total", 2,
     [](lua_State* L, AdventureLevel*) {
         int total = 0;
         // A count that ToCount turns down never reaches SetRemappingsTotal, so the existing
         // remappings survive a bad call instead of being freed.
         if(luabind::ToCount(L, 2, "AL_SetProperty", limits::kRemappings, total)) SetRemappingsTotal(total);
         return 0;
     },
     luabind::kStatic, "total: int"},
    {"Remapping", 4,
     [](lua_State* L, AdventureLevel*) {
         // A remapping past the current total is dropped without a message, so "Remappings Total"
         // has to be called before this row.
         SetRemapping(ToInt(L, 2), ToText(L, 3), ToText(L, 4));
         return 0;
     },
     luabind::kStatic, "index: int, check: text, result: text"},
    {"Wipe Destroyed Enemies", 1,
     [](lua_State*, AdventureLevel*) { AdventureLevel::WipeDestroyedEnemies(); return 0; }, luabind::kStatic, "-> nothing"},
    {"Ambient Light Boost", 2,
     [](lua_State* L, AdventureLevel*) {
         AdventureLevel::SetLightBoost(ToFloat(L, 2));
         return 0;
     },
     luabind::kStatic, "ambient light boost: number"},
    {"Mandated Music Intensity", 2,
     [](lua_State* L, AdventureLevel*) {
         AdventureLevel::xLayering.mScriptIntensity = ToFloat(L, 2);
         return 0;
     },
     luabind::kStatic, "mandated music intensity: number"},
    {"Mandated Music Intensity Now", 2,
     [](lua_State* L, AdventureLevel*) {
         // Stores the same value as "Mandated Music Intensity" and raises a flag beside it. The
         // plain row does not lower that flag, so using it afterwards does not take back a pending
         // request.
         AdventureLevel::xLayering.mScriptIntensity = ToFloat(L, 2);
         AdventureLevel::xLayering.mScriptIntensityNow = 1;
         return 0;
     },
     luabind::kStatic, "mandated music intensity now: number"},
    {"Layered Track Routing Path", 2,
     [](lua_State* L, AdventureLevel*) {
         ResetString(AdventureLevel::xLayering.mResolverPath, ToText(L, 2));
         return 0;
     },
     luabind::kStatic, "layered track routing path: text"},
    {"Is Layering Music", 2,
     [](lua_State* L, AdventureLevel*) {
         AdventureLevel::xLayering.mIsActive = ToBool(L, 2) ? 1 : 0;
         return 0;
     },
     luabind::kStatic, "is layering music: bool"},
    {"Is Combat Max Intensity", 2,
     [](lua_State* L, AdventureLevel*) {
         AdventureLevel::xLayering.mIsCombatMaxIntensity = ToBool(L, 2) ? 1 : 0;
         return 0;
     },
     luabind::kStatic, "is combat max intensity: bool"},
    {"Total Layering Tracks", 2,
     [](lua_State* L, AdventureLevel*) {
         int total = ToInt(L, 2);
         // Kept within 1 to 5, since there are five track slots: 0 or a negative number becomes 1,
         // and 9 becomes 5. Out-of-range input is corrected here, while the name and volume rows
         // reject it.
         AdventureLevel::xLayering.mRunningTracks = total < 1 ? 1 : (total > 5 ? 5 : total);
         return 0;
     },
     luabind::kStatic, "total layering tracks: int"},
    {"Layered Track Name", 3,
     [](lua_State* L, AdventureLevel*) {
         SetLayeredTrackName(ToInt(L, 2), ToText(L, 3));
         return 0;
     },
     luabind::kStatic, "slot: int, name: text"},
    {"Layered Track Volume At Intensity", 4,
     [](lua_State* L, AdventureLevel*) {
         SetLayeredTrackVolume(ToInt(L, 2), ToInt(L, 3), ToFloat(L, 4));
         return 0;
     },
     luabind::kStatic, "slot: int, intensity: int, volume: number"},

    // The level: party, objects and scripts.
    {"Name", 2, [](lua_State* L, AdventureLevel* a) { a->SetName(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Background", 6,
     [](lua_State* L, AdventureLevel* a) {
         // One row drives three setters: the image path, then the start position, then the scroll
         // factors that are multiplied by the camera's position. A script cannot change one of
         // them alone through this row.
         a->SetBackground(ToText(L, 2));
         a->SetBackgroundPositions(ToFloat(L, 3), ToFloat(L, 4));
         a->SetBackgroundScrolls(ToFloat(L, 5), ToFloat(L, 6));
         return 0;
     }, 0, "path: text, x: number, y: number, scroll x: number, scroll y: number"},
    {"Player Actor ID", 2,
     [](lua_State* L, AdventureLevel* a) { a->SetControlEntityID(static_cast<uint32_t>(ToInt(L, 2))); return 0; }, 0, "player actor id: int"},
    {"Follow Actor ID", 2,
     [](lua_State* L, AdventureLevel* a) { a->AddFollowEntityID(static_cast<uint32_t>(ToInt(L, 2))); return 0; }, 0, "follow actor id: int"},
    {"Unfollow Actor Name", 2,
     [](lua_State* L, AdventureLevel* a) { a->RemoveFollowEntityName(ToText(L, 2)); return 0; }, 0, "unfollow actor name: text"},
    {"Open Door", 2, [](lua_State* L, AdventureLevel* a) { a->OpenDoor(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Close Door", 2, [](lua_State* L, AdventureLevel* a) { a->CloseDoor(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Set Layer Disabled", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetRenderingDisabled(ToText(L, 2), ToBool(L, 3)); return 0; }, 0, "layer: text, flag: bool"},
    {"Set Animation Disabled", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetAnimationDisabled(ToText(L, 2), ToBool(L, 3)); return 0; }, 0, "layer: text, flag: bool"},
    {"Base Path", 2, [](lua_State* L, AdventureLevel* a) { a->SetBasePath(ToText(L, 2)); return 0; }, 0, "base path: text"},
    {"Examine Script", 2, [](lua_State* L, AdventureLevel* a) { a->SetExaminationScript(ToText(L, 2)); return 0; }, 0, "examine script: text"},
    {"Trigger Script", 2, [](lua_State* L, AdventureLevel* a) { a->SetTriggerScript(ToText(L, 2)); return 0; }, 0, "trigger script: text"},
    {"Add Examinable", 4,
     [](lua_State* L, AdventureLevel* a) { a->AddExaminable(ToInt(L, 3), ToInt(L, 4), ToText(L, 2)); return 0; }, 0, "name: text, x: int, y: int"},
    {"Add Examinable", 6,
     [](lua_State* L, AdventureLevel* a) {
         // The same name as the row above with a different argument count, so the count picks the
         // overload. The script gives the name first but AddExaminable takes it last. The fixed 0
         // is not open to scripts, and AL_CreateObject passes the same value.
         a->AddExaminable(ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), 0, ToText(L, 2));
         return 0;
     }, 0, "name: text, x: int, y: int, w: int, h: int"},
    {"Add Enemy Spawn", 10,
     [](lua_State* L, AdventureLevel* a) {
         // All nine values after the property name are required, since the row is matched on a
         // count of 10. Only the positions and the toughness are read as integers; the rest are
         // text.
         a->AddEnemy(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToText(L, 5), ToText(L, 6), ToText(L, 7), ToInt(L, 8),
                     ToText(L, 9), ToText(L, 10));
         return 0;
     }, 0, "unique name: text, x: int, y: int, party: text, appearance: text, scene: text, toughness: int, path: text, follow: text"},
    {"Add Chest", 6,
     [](lua_State* L, AdventureLevel* a) {
         a->AddChest(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToBool(L, 5), ToText(L, 6));
         return 0;
     }, 0, "name: text, x: int, y: int, is future: bool, contents: text"},
    {"Camera Lock", 2, [](lua_State* L, AdventureLevel* a) { a->SetCameraLocking(ToBool(L, 2)); return 0; }, 0, "camera lock: bool"},
    {"Run Enemy Spawner", 1, [](lua_State*, AdventureLevel* a) { a->SpawnEnemies(); return 0; }, 0, "-> nothing"},
    {"Switch State", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetSwitchState(ToText(L, 2), ToBool(L, 3)); return 0; }, 0, "name: text, up: bool"},
    {"Activate Fade", 12, [](lua_State* L, AdventureLevel* a) { ActivateFade(L, a); return 0; }, 0, "ticks: int, layer: int, hold: bool, start red: number, start green: number, start blue: number, start alpha: number, end red: number, end green: number, end blue: number, end alpha: number"},
    {"Activate Fade", 13,
     [](lua_State* L, AdventureLevel* a) {
         // The longer form does all that the 12-argument one does and then sets the blending from
         // position 13. The shorter form does not touch the blending here.
         ActivateFade(L, a);
         a->SetAlternateBlending(ToBool(L, 13));
         return 0;
     }, 0, "ticks: int, layer: int, hold: bool, start red: number, start green: number, start blue: number, start alpha: number, end red: number, end green: number, end blue: number, end alpha: number, alternate blending: bool"},
    {"Reposition Party", 3,
     [](lua_State* L, AdventureLevel* a) { a->RepositionParty(nullptr, ToFloat(L, 2), ToFloat(L, 3)); return 0; }, 0, "x: number, y: number"},
    {"Reposition Party", 4,
     [](lua_State* L, AdventureLevel* a) {
         // The facing is applied to the leader before the party is moved. If there is no leader,
         // the null pointer is passed on, which is the same call the three-argument form makes.
         TilemapActor* actor = a->LocatePlayerActor();
         if(actor) actor->SetFacing(ToInt(L, 4));
         a->RepositionParty(actor, ToFloat(L, 2), ToFloat(L, 3));
         return 0;
     }, 0, "x: number, y: number, facing: int"},
    {"Fold Party", 1, [](lua_State*, AdventureLevel* a) { a->RepositionParty(nullptr, -700.0f, -700.0f); return 0; }, 0, "-> nothing"},
    {"Activate Underwater", 1, [](lua_State*, AdventureLevel* a) { a->ActivateUnderwaterShader(); return 0; }, 0, "-> nothing"},
    {"Deactivate Underwater", 1, [](lua_State*, AdventureLevel* a) { a->DeactivateUnderwaterShader(); return 0; }, 0, "-> nothing"},
    {"Set Parallel Cutscenes During Dialogue Flag", 2,
     [](lua_State* L, AdventureLevel* a) { a->SetParallelCutsceneDuringDialogueFlag(ToBool(L, 2)); return 0; }, 0, "on: bool"},
    {"Set Parallel Cutscenes During Cutscenes Flag", 2,
     [](lua_State* L, AdventureLevel* a) { a->SetParallelCutsceneDuringCutsceneFlag(ToBool(L, 2)); return 0; }, 0, "on: bool"},

    // Lights, collision and image layers.
    {"Activate Lights", 1, [](lua_State*, AdventureLevel* a) { a->ActivateLighting(); return 0; }, 0, "-> nothing"},
    {"Deactivate Lights", 1, [](lua_State*, AdventureLevel* a) { a->DeactivateLighting(); return 0; }, 0, "-> nothing"},
    {"Set Ambient Light", 5,
     [](lua_State* L, AdventureLevel* a) {
         a->SetAmbientLight(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5));
         return 0;
     }, 0, "red: number, green: number, blue: number, alpha: number"},
    {"Register Radial Light", 5,
     [](lua_State* L, AdventureLevel* a) {
         // The light is named before it is registered, because RegisterLight files it under its
         // current name and later rows find it by that name. No colour is set here, so the light
         // keeps the one it was constructed with until "Modify Light Color" is used.
         AdventureLight* light = new AdventureLight();
         light->SetName(ToText(L, 2));
         light->SetPosition(ToFloat(L, 3), ToFloat(L, 4));
         light->SetRadial(ToFloat(L, 5));
         // From here the level's list owns the light, so the handler must not delete it or keep
         // the pointer.
         a->RegisterLight(light);
         return 0;
     }, 0, "name: text, x: number, y: number, intensity: number"},
    {"Attach Light To Entity", 3,
     [](lua_State* L, AdventureLevel* a) { a->AttachLightToEntity(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "light name: text, entity name: text"},
    {"Enable Light", 2, [](lua_State* L, AdventureLevel* a) { a->EnableLight(ToText(L, 2)); return 0; }, 0, "enable light: text"},
    {"Disable Light", 2, [](lua_State* L, AdventureLevel* a) { a->DisableLight(ToText(L, 2)); return 0; }, 0, "disable light: text"},
    {"Modify Light Color", 6,
     [](lua_State* L, AdventureLevel* a) {
         // The values are forwarded in the script's order. The exchange of the second and third
         // happens inside ModifyLightColor, so swapping them here as well would cancel it.
         a->ModifyLightColor(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6));
         return 0;
     }, 0, "name: text, a: number, b: number, c: number, d: number"},
    {"Activate Player Light", 3,
     [](lua_State* L, AdventureLevel* a) {
         a->ActivatePlayerLight();
         a->SetPlayerLightPower(ToInt(L, 2));
         a->SetPlayerLightPowerMax(ToInt(L, 3));
         return 0;
     }, 0, "power: int, maximum: int"},
    {"Deactivate Player Light", 1, [](lua_State*, AdventureLevel* a) { a->DeactivatePlayerLight(); return 0; }, 0, "-> nothing"},
    {"Set Player Light No Drain", 2,
     [](lua_State* L, AdventureLevel* a) { a->SetPlayerLightNoDrain(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Set Collision", 5,
     [](lua_State* L, AdventureLevel* a) {
         // Read in the order x, y, depth, code, all as integers; the depth comes before the value
         // to write, which is easy to mix up in a script.
         a->SetCollision(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5));
         return 0;
     }, 0, "x: int, y: int, depth: int, code: int"},
    {"Allocate Foregrounds", 2,
     [](lua_State* L, AdventureLevel* a) {
         int count = 0;
         // The count is checked against limits::kImageLayers before anything is allocated, so a
         // rejected number leaves the present layers untouched. The background row further down
         // uses the same limit for its own separate array.
         if(luabind::ToCount(L, 2, "AL_SetProperty", limits::kImageLayers, count)) a->AllocateForegroundPacks(count);
         return 0;
     }, 0, "count: int"},
    {"Foreground Image", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetForegroundImage(ToInt(L, 2), ToText(L, 3)); return 0; }, 0, "slot: int, path: text"},
    {"Foreground Render Offsets", 6,
     [](lua_State* L, AdventureLevel* a) {
         a->SetForegroundOffsets(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6));
         return 0;
     }, 0, "slot: int, x: number, y: number, px: number, py: number"},
    {"Foreground Alpha", 4,
     [](lua_State* L, AdventureLevel* a) {
         // The third value is a number of ticks and is read as an integer, whereas the alpha
         // before it keeps its fraction.
         a->SetForegroundAlpha(ToInt(L, 2), ToFloat(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "slot: int, alpha: number, ticks: int"},
    {"Foreground Autoscroll", 4,
     [](lua_State* L, AdventureLevel* a) {
         a->SetForegroundAutoscroll(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4));
         return 0;
     }, 0, "slot: int, x: number, y: number"},
    {"Foreground Scale", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetForegroundScaler(ToInt(L, 2), ToFloat(L, 3)); return 0; }, 0, "slot: int, scale: number"},
    {"Allocate Backgrounds", 2,
     [](lua_State* L, AdventureLevel* a) {
         int count = 0;
         // Background and foreground layers are held in separate arrays with separate totals, so
         // slot 0 here and slot 0 in the foreground rows are different layers.
         if(luabind::ToCount(L, 2, "AL_SetProperty", limits::kImageLayers, count)) a->AllocateBackgroundPacks(count);
         return 0;
     }, 0, "count: int"},
    {"Background Image", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetBackgroundImage(ToInt(L, 2), ToText(L, 3)); return 0; }, 0, "slot: int, path: text"},
    {"Background Render Offsets", 6,
     [](lua_State* L, AdventureLevel* a) {
         a->SetBackgroundOffsets(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6));
         return 0;
     }, 0, "slot: int, x: number, y: number, px: number, py: number"},
    {"Background Alpha", 4,
     [](lua_State* L, AdventureLevel* a) {
         a->SetBackgroundAlpha(ToInt(L, 2), ToFloat(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "slot: int, alpha: number, ticks: int"},
    {"Background Autoscroll", 4,
     [](lua_State* L, AdventureLevel* a) {
         a->SetBackgroundAutoscroll(ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4));
         return 0;
     }, 0, "slot: int, x: number, y: number"},
    {"Background Scale", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetBackgroundScaler(ToInt(L, 2), ToFloat(L, 3)); return 0; }, 0, "slot: int, scale: number"},

    // Objectives, animations, effects, staircases and minigames.
    {"Register Objective", 2, [](lua_State* L, AdventureLevel* a) { a->RegisterObjective(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Flag Objective False", 2,
     [](lua_State* L, AdventureLevel* a) { a->FlagObjectiveIncomplete(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Flag Objective True", 2,
     [](lua_State* L, AdventureLevel* a) { a->FlagObjectiveComplete(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Clear Objectives", 1, [](lua_State*, AdventureLevel* a) { a->ClearObjectives(); return 0; }, 0, "-> nothing"},
    {"Add Dislocation", 9,
     [](lua_State* L, AdventureLevel* a) {
         // The four integers are the rectangle and the two numbers after it are the offset. The
         // name in front is what "Modify Dislocation" later uses to change the offset alone.
         a->RegisterDislocationPack(ToText(L, 2), ToText(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), ToInt(L, 7),
                                    ToFloat(L, 8), ToFloat(L, 9));
         return 0;
     }, 0, "name: text, layer: text, x: int, y: int, w: int, h: int, offset x: number, offset y: number"},
    {"Modify Dislocation", 4,
     [](lua_State* L, AdventureLevel* a) {
         a->ModifyDislocationPack(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4));
         return 0;
     }, 0, "name: text, offset x: number, offset y: number"},
    {"Major Animation", 2,
     [](lua_State* L, AdventureLevel* a) {
         const char* name = ToText(L, 2);
         // The word "Null" in any case is turned into a null pointer, which gives scripts a way to
         // pass no name through a text argument. A name that is already null takes the other
         // branch and arrives as null too.
         a->SetMajorAnimationMode(name && strcasecmp(name, "Null") == 0 ? nullptr : name);
         return 0;
     }, 0, "major animation: text"},
    {"Add Animation", 5,
     [](lua_State* L, AdventureLevel* a) {
         a->AddAnimation(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5));
         return 0;
     }, 0, "name: text, x: number, y: number, depth: number"},
    {"Set Animation From Pattern", 4,
     [](lua_State* L, AdventureLevel* a) {
         int count = 0;
         // The frame count comes last, at position 4, and is checked before the pattern is used,
         // so an animation keeps its present frames when the count is refused.
         if(luabind::ToCount(L, 4, "AL_SetProperty", limits::kAnimationFrames, count))
             a->SetAnimationFromPattern(ToText(L, 2), ToText(L, 3), count);
         return 0;
     }, 0, "name: text, heading: text, count: int"},
    {"Set Animation Rendering", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetAnimationRender(ToText(L, 2), ToBool(L, 3)); return 0; }, 0, "name: text, visible: bool"},
    {"Set Animation Destination", 3,
     [](lua_State* L, AdventureLevel* a) {
         a->SetAnimationDestinationFrame(ToText(L, 2), ToFloat(L, 3));
         return 0;
     }, 0, "name: text, frame: number"},
    {"Set Animation Destination", 4,
     [](lua_State* L, AdventureLevel* a) {
         // With a fourth argument the script also chooses the speed. The three-argument row above
         // leaves it out and gets whatever the shorter call does about speed.
         a->SetAnimationDestinationFrame(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4));
         return 0;
     }, 0, "name: text, frame: number, speed: number"},
    {"Set Animation Loop", 7,
     [](lua_State* L, AdventureLevel* a) {
         // The loop mode is text and sits between the low and high frames and the speed and
         // period, so the numbers are not in one unbroken run.
         a->SetAnimationLoop(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5), ToFloat(L, 6), ToFloat(L, 7));
         return 0;
     }, 0, "name: text, low: number, high: number, mode: text, speed: number, period: number"},
    {"Set Animation Frame", 3,
     [](lua_State* L, AdventureLevel* a) { a->SetAnimationCurrentFrame(ToText(L, 2), ToFloat(L, 3)); return 0; }, 0, "name: text, fraction: number"},
    {"Reset Actor Graphics", 1, [](lua_State*, AdventureLevel* a) { a->ResetActorGraphics(); return 0; }, 0, "-> nothing"},
    {"Screen Shake", 2, [](lua_State* L, AdventureLevel* a) { a->SetScreenShake(ToInt(L, 2)); return 0; }, 0, "screen shake: int"},
    {"Screen Shake Periodicity", 4,
     [](lua_State* L, AdventureLevel* a) {
         a->SetScreenShakePeriodicity(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "on: int, off: int, variance: int"},
    {"Add Shake Sound", 2, [](lua_State* L, AdventureLevel* a) { a->AddShakeSoundEffect(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Rock Fall Chance", 2, [](lua_State* L, AdventureLevel* a) { a->SetRockFallChance(ToInt(L, 2)); return 0; }, 0, "rock fall chance: int"},
    {"Add Rock Fall Image", 2, [](lua_State* L, AdventureLevel* a) { a->AddRockFallImage(ToText(L, 2)); return 0; }, 0, "path: text"},
    {"Hide All Viewcones", 2, [](lua_State* L, AdventureLevel* a) { a->SetHideViewcones(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Create Staircase", 9,
     [](lua_State* L, AdventureLevel* a) {
         a->RegisterStaircase(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6), ToText(L, 7),
                              ToText(L, 8), ToText(L, 9));
         return 0;
     }, 0, "name: text, x: number, y: number, w: number, h: number, direction: text, destination exit: text, destination map: text"},
    {"Activate Running Minigame", 1,
     [](lua_State*, AdventureLevel* a) {
         // The minigame is constructed, given its images, generated, activated and put in its
         // holding pattern before the level receives it, so the level is never handed a half-built
         // one. The pointer is then the level's, and nothing here frees it.
         RunningMinigame* minigame = new RunningMinigame();
         minigame->Construct();
         minigame->AssemblePlayerImages();
         minigame->GenerateLevel();
         minigame->Activate();
         minigame->SetHoldingPattern(true);
         a->ReceiveRunningMinigame(minigame);
         return 0;
     }, 0, "-> nothing"},
    {"Activate KPop Minigame", 1,
     [](lua_State*, AdventureLevel* a) { a->ReceiveKPopMinigame(new KPopDanceGame()); return 0; }, 0, "-> nothing"},
};
// clang-format on

// A name that is no text is reported, once a level is active, as an empty name.
int NamelessProperty(lua_State*, const char* function, int args) { return LuaPropertyError(function, "", args); }
// Only the second handler is replaced, the one for a name that is not text; the null entries
// supply no handler of their own. The two property families share this table.
const luabind::Errors kErrors = {nullptr, &NamelessProperty, nullptr, nullptr};

// The family is given the address of Fetch, not a level, because it is built during static
// initialisation, before a script can have made one. The level therefore has to be looked up
// later, when a script calls.
const luabind::Family<AdventureLevel> kGetFamily("AL_GetProperty", kGetRows, luabind::Fetched(&AdventureLevel::Fetch),
                                                 luabind::kObjectBeforeName, &kErrors);
const luabind::Family<AdventureLevel> kSetFamily("AL_SetProperty", kSetRows, luabind::Fetched(&AdventureLevel::Fetch),
                                                 luabind::kObjectBeforeName, &kErrors);

// ---- Globals ------------------------------------------------------------------------------------
const luabind::Target<AdventureLevel> kLevel(luabind::Fetched(&AdventureLevel::Fetch));

// The level is given to the map manager, which is then responsible for it. Without a manager
// nobody could own it, so it is deleted at once. Nothing is returned to the script; later calls
// reach the level through Fetch.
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
    // This test comes before the settings below are changed, so a call that is refused leaves the
    // tile size and the loading mode alone.
    AdventureLevel* level = kLevel.Enter(L, "AL_ParseALF", luabind::AtLeast(1));
    if(!level) return 0;

    // The tile size is held in two places, as a float for the layers and as integers for the
    // archive reader, and both must agree before parsing starts. These values are not put back
    // afterwards.
    TileLayer::cxSizePerTile = 16.0f;
    AmberLumpManager::xTileSizeX = 16;
    AmberLumpManager::xTileSizeY = 16;
    // The loading mode is shared by the whole program, so the old value is saved here and restored
    // at the end. The restore stands outside the manager test, so it also happens when there is no
    // lump manager.
    bool oldRAMLoading = VirtualFile::xUseRAMLoading;
    VirtualFile::xUseRAMLoading = true;
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(lumps)
    {
        // ParseFile reads from the archive that is open in the manager, so it has to run between
        // Open and Close.
        lumps->Open(ToText(L, 1));
        level->ParseFile(lumps);
        lumps->Close();
    }
    VirtualFile::xUseRAMLoading = oldRAMLoading;
    return 0;
}

// Both property hooks only pass the Lua stack to their family, which picks the row. A new property
// therefore needs a row in the table and no change here.
int Hook_AL_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

int Hook_AL_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_AL_BeginTransitionTo(lua_State* L)
{
    AdventureLevel* level = kLevel.Enter(L, "AL_BeginTransitionTo", luabind::AtLeast(2));
    if(!level) return 0;
    const char* map = ToText(L, 1);
    // This word is a command rather than a map name and is matched in any case. The second
    // argument is still demanded by the count check above but goes unused on this path.
    if(map && strcasecmp(map, "LASTSAVEINSTANT") == 0)
    {
        TilemapActor* actor = level->LocatePlayerActor();
        // The leader is moved within the present level and no transition destination is set.
        // Without a leader nothing happens, and the hook still returns before the ordinary
        // transition.
        if(actor) level->RepositionActorToExit("SavePoint", 4, 1.0f, actor);
        return 0;
    }
    // The exit name is fixed, so a script using this hook cannot choose another arrival point. The
    // destination is set first and the script to run afterwards second.
    level->SetTransitionDestination(map, "PlayerStart");
    level->SetTransitionPostExec(ToText(L, 2));
    return 0;
}

int Hook_AL_RemoveObject(lua_State* L)
{
    AdventureLevel* level = kLevel.Enter(L, "AL_RemoveObject", luabind::AtLeast(2));
    if(!level) return 0;
    level->RemoveObject(ToText(L, 1), ToText(L, 2));
    return 0;
}

// A level must exist, yet the name is stored through a static method. The hook asks for the object
// directly instead of using Enter with a minimum count, because calling it with no argument is a
// valid way to clear the name.
int Hook_AL_PulseIgnore(lua_State* L)
{
    if(!kLevel.Object()) return 0;
    // No argument reads as null.
    AdventureLevel::PulseIgnore(ToText(L, 1));
    return 0;
}

int Hook_AL_CreateObject(lua_State* L)
{
    AdventureLevel* level = kLevel.Enter(L, "AL_CreateObject", luabind::AtLeast(1));
    if(!level) return 0;
    // The count takes in the kind itself, so 6 means the kind, a name and four integers. It is
    // compared exactly, and a seventh argument would end in the error at the bottom.
    int args = lua_gettop(L);
    const char* kind = ToText(L, 1);
    if(kind && args == 6 && strcasecmp(kind, "Examinable") == 0)
    {
        // AddExaminable takes the name last while AddPatrolNode takes it first, though scripts
        // write both kinds in the same order.
        level->AddExaminable(ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), 0, ToText(L, 2));
        return 0;
    }
    if(kind && args == 6 && strcasecmp(kind, "Path Node") == 0)
    {
        level->AddPatrolNode(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6));
        return 0;
    }
    // Reached by an unknown kind and also by a known kind with the wrong number of arguments. The
    // count is passed along so that both cases can be told apart, and a null kind becomes empty
    // text.
    return LuaPropertyError("AL_CreateObject", kind ? kind : "", args);
}
} // namespace

// The table is static, so its entries outlive this call. The two property hooks carry no usage
// text of their own because each of their rows already has one. A new hook has to be added here
// before scripts can call it.
void AdventureLevel::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"AL_Create", Hook_AL_Create, "-> nothing",
         "Makes a new adventure level and hands it to the map manager as the next level."},
        {"AL_ParseALF", Hook_AL_ParseALF, "path: text -> nothing",
         "Reads the tile map of the archive at that path into the active adventure level."},
        {"AL_GetProperty", Hook_AL_GetProperty},
        {"AL_SetProperty", Hook_AL_SetProperty},
        {"AL_BeginTransitionTo", Hook_AL_BeginTransitionTo, "map: text, script: text -> nothing",
         "Starts the walk to that map's \"PlayerStart\", running the script after it; \"LASTSAVEINSTANT\" instead puts "
         "the player at the save point at once."},
        {"AL_RemoveObject", Hook_AL_RemoveObject, "kind: text, name: text -> nothing",
         "Removes the level's object of that kind and name."},
        {"AL_PulseIgnore", Hook_AL_PulseIgnore, "[name: text] -> nothing",
         "Sets the name that the level's next pulse passes over (none without an argument)."},
        {"AL_CreateObject", Hook_AL_CreateObject, "kind: text, name: text, x: int, y: int, w: int, h: int -> nothing",
         "Adds an \"Examinable\" area or a \"Path Node\" to the active adventure level."},
    };
    RegisterHookTable(L, kHooks);
}
