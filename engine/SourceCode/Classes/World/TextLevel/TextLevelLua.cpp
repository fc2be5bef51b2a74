// The TL_ family: creating, suspending and driving the text level, its two
// battles and its saves. Rows of the level's parts that are not built yet
// (the automap and its builder, localities, overlays, the player map, the
// options screen and the deck editor) are accepted and do nothing, so a
// script written for the whole level runs.
#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatLink.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatRows.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include <cmath>
#include <cstdio>
#include <lua.hpp>
#include <string>
#include <vector>

namespace
{
using namespace luabind;
using TL = TextLevel;

int PushFalse(lua_State* L, TL*)
{
    lua_pushboolean(L, 0);
    return 1;
}
int PushNullText(lua_State* L, TL*)
{
    lua_pushstring(L, "Null");
    return 1;
}
int PushEmptyText(lua_State* L, TL*)
{
    lua_pushstring(L, "");
    return 1;
}

const Row<TL> kGetRows[] = {
    // Answered without a level: the locality builder's and the options
    // screen's statics, which their own code fills.
    {"Is Building Commands", 1, &PushFalse, kStatic},
    {"Header String", 1, &PushEmptyText, kStatic},
    {"Command String", 1, &PushEmptyText, kStatic},
    {"Special Ending", 1, &PushZero<TL>, kStatic},
    {"Last ID", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetLastID()); return 1; }},
    {"Is Combat Active", 1, [](lua_State* L, TL* t) { lua_pushboolean(L, t->IsCombatActive()); return 1; }},
    {"Player HP", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetPlayerHP()); return 1; }},
    {"Player Potions", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetPotions()); return 1; }},
    {"Current Scale Index", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetCurrentZoomIndex()); return 1; }},
    {"Save Path At", 2, [](lua_State* L, TL* t) { lua_pushstring(L, t->GetSaveIndex(ToInt(L, 2))); return 1; }},
    {"Deck Card Count", 2, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetDeckEditorCardCount(ToInt(L, 2))); return 1; }},
    // The map builder's answers; until it is part of the level it has no rooms.
    {"Map Lft Extent", 1, &PushZero<TL>},
    {"Map Top Extent", 1, &PushZero<TL>},
    {"Map Rgt Extent", 1, &PushZero<TL>},
    {"Map Bot Extent", 1, &PushZero<TL>},
    {"Map ZLo Extent", 1, &PushZero<TL>},
    {"Map ZHi Extent", 1, &PushZero<TL>},
    {"Room Exists At", 4, &PushFalse},
    {"Room Is Unenterable", 4, &PushFalse},
    {"Room Is No See", 4, &PushFalse},
    {"Room Name At", 4, &PushNullText},
    {"Room Identity At", 4, &PushNullText},
    {"Room Connectivity At", 4, &PushNullText},
    {"Room Openess At", 4, &PushNullText},
    {"Room Audio At", 4, &PushNullText},
    {"Stranger Grouping At", 4, &PushNullText},
    {"Room Door At", 5, &PushNullText},
    {"Room Animation At", 5, &PushNullText},
    {"Pathnode Identity", 2, &PushNullText},
    {"Pathnode Type", 2, &PushNullText},
    {"Pathnode Position", 3, &PushNullText},
    {"Location Type", 2, &PushNullText},
    {"Location Room Name", 2, &PushNullText},
    {"Vis Override At", 5, &PushZero<TL>},
    {"Vis Down At", 4, &PushZero<TL>},
};

// "Exec Script": path, count n, then n values; a nil or missing value is "Null".
int ExecScript(lua_State* L, TL* t)
{
    const int args = lua_gettop(L);
    if(args < 3) return LuaPropertyError("TL_SetProperty", "Exec Script", args);
    int count = ToInt(L, 3);
    if(count > 100) count = 100;
    std::vector<std::string> values;
    for(int i = 0; i < count; i++)
    {
        const int index = 4 + i;
        const char* text = index <= args && !lua_isnil(L, index) ? lua_tostring(L, index) : nullptr;
        if(index <= args && lua_isboolean(L, index)) text = lua_toboolean(L, index) ? "true" : "false";
        values.push_back(text ? text : "Null");
    }
    t->RegisterExecScript(ToText(L, 2), count, values);
    return 0;
}

// "Register Overlay": an overlay whose position, speed or wrap size is not a
// finite number would never settle into its wrap; it is refused here, before
// the overlays (drawn by their own code) ever see it.
int RegisterOverlay(lua_State* L, TL*)
{
    for(int i = 5; i <= 10; i++)
    {
        const double value = lua_tonumber(L, i);
        if(!std::isfinite(value))
        {
            fprintf(stderr, "TL_SetProperty: Register Overlay: Failed, argument %i is not a finite number.\n", i);
            return 0;
        }
    }
    return 0;
}

const Row<TL> kSetRows[] = {
    // The options screen's scripts; its own code reads them.
    {"Reset Script", 2, &Nothing<TL>, kStatic},
    {"Post-Exec Script", 2, &Nothing<TL>, kStatic},
    {"Ending Script", 2, &Nothing<TL>, kStatic},
    {"Construct Sparkwisp", 1, [](lua_State*, TL* t) { t->ConstructSparkwisp(); return 0; }},
    {"Construct Loomgrave", 1, [](lua_State*, TL* t) { t->ConstructLoomgrave(); return 0; }},
    {"Register Music", 4, [](lua_State* L, TL* t) { t->RegisterAmbientMusicTrack(ToText(L, 2), ToText(L, 3), ToFloat(L, 4)); return 0; }},
    {"Modify Music", 3, [](lua_State* L, TL* t) { t->ModifyAmbientMusicTrack(ToText(L, 2), ToFloat(L, 3)); return 0; }},
    {"Current Scale Index", 2, [](lua_State* L, TL* t) { t->SetZoomIndex(ToInt(L, 2)); return 0; }},
    {"Automap Tilset", 4, &Nothing<TL>},
    {"Automap Fade Positions", 13, &Nothing<TL>},
    {"Automap Alarm Positions", 5, &Nothing<TL>},
    {"String Handler Path", 2, [](lua_State* L, TL* t) { t->SetStringHandler(ToText(L, 2)); return 0; }},
    {"Player World Position", 4, [](lua_State* L, TL* t) { t->SetPlayerWorldTile(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)); return 0; }},
    {"Open Options", 1, &Nothing<TL>},
    {"Construct Deck Editor", 1, &Nothing<TL>},
    {"Activate Deck Editor", 1, &Nothing<TL>},
    {"Set Deck Editor Post Exec", 2, &Nothing<TL>},
    {"Set Deck Editor Help Exec", 2, &Nothing<TL>},
    {"Set Hand Counts", 5, &Nothing<TL>},
    {"Set Deck Size Range", 3, &Nothing<TL>},
    {"Set Bonus", 3, &Nothing<TL>},
    {"Set Sentence Bonus", 2, &Nothing<TL>},
    {"Set Help Header", 2, &Nothing<TL>},
    {"Set Help Line", 3, &Nothing<TL>},
    {"Parse ALF", 3, &Nothing<TL>},
    {"Build Temporary World", 1, &Nothing<TL>},
    {"Append", 2, [](lua_State* L, TL* t) { t->RegisterAppend(ToText(L, 2)); return 0; }},
    {"Default Image", 4, [](lua_State* L, TL* t) { t->SetDefaultImage(ToText(L, 2), ToText(L, 3), ToInt(L, 4)); return 0; }},
    {"Register Image", 4, [](lua_State* L, TL* t) { t->RegisterImage(ToText(L, 2), ToText(L, 3), ToInt(L, 4)); return 0; }},
    {"Unregister Image", 1, [](lua_State*, TL* t) { t->UnregisterImage(); return 0; }},
    {"Create Blocker", 1, [](lua_State*, TL* t) { t->RegisterBlocker(); return 0; }},
    {"Exec Script", 0, &ExecScript, kAnyCount},
    {"Queue Fade Out", 2, [](lua_State* L, TL* t) { t->RegisterFadeOut(ToText(L, 2)); return 0; }},
    {"Queue Fade In", 2, [](lua_State* L, TL* t) { t->RegisterFadeIn(ToText(L, 2)); return 0; }},
    {"Play SFX", 2, [](lua_State* L, TL* t) { t->RegisterPlaySFX(ToText(L, 2)); return 0; }},
    {"Set Storage Line", 3, [](lua_State* L, TL* t) { t->SetStorageLine(ToInt(L, 2), ToText(L, 3)); return 0; }},
    {"Register Animation", 7, [](lua_State* L, TL* t) {
         t->RegisterAnimation(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), ToInt(L, 7));
         return 0;
     }},
    {"Begin Fade Out", 2, [](lua_State* L, TL* t) { t->StartFadeOut(ToText(L, 2)); return 0; }},
    {"Begin Fade In", 2, [](lua_State* L, TL* t) { t->StartFadeIn(ToText(L, 2)); return 0; }},
    {"Set Navigation Flags", 2, [](lua_State* L, TL* t) { t->SetNavFlags(static_cast<uint16_t>(ToInt(L, 2))); return 0; }},
    // The automap's rows.
    {"Register Room", 5, &Nothing<TL>},
    {"Register Connection", 3, &Nothing<TL>},
    {"Set Room Explored", 5, &Nothing<TL>},
    {"Set Room Visible", 5, &Nothing<TL>},
    {"Set Room Flags", 8, &Nothing<TL>},
    {"Add Room Tile Layer", 8, &Nothing<TL>},
    {"Set Room Door State", 6, &Nothing<TL>},
    {"Set Room Door Indicator", 7, &Nothing<TL>},
    {"Clear Room Flags", 4, &Nothing<TL>},
    {"Set Map Focus", 3, [](lua_State* L, TL* t) { t->SetMapFocus(ToFloat(L, 2), ToFloat(L, 3)); return 0; }},
    {"Register Entity Indicator", 8, &Nothing<TL>},
    {"Unregister Entity Indicator", 5, &Nothing<TL>},
    {"Unregister All Entity Indicators", 1, &Nothing<TL>},
    {"Modify Entity Indicator", 8, &Nothing<TL>},
    {"Modify Entity Indicator Hosility", 7, &Nothing<TL>},
    {"Move Entity Indicator", 8, &Nothing<TL>},
    {"Finalize World", 1, &Nothing<TL>},
    {"Purge Temp Data", 1, &Nothing<TL>},
    {"Reresolve Fades", 1, &Nothing<TL>},
    {"Register Animation To Room", 5, &Nothing<TL>},
    {"Set Rendering Z Level", 2, &Nothing<TL>},
    {"Set Under Rendering Z Level", 3, &Nothing<TL>},
    {"Set Map Fade Timer", 2, [](lua_State* L, TL* t) { t->SetMapFadeTimer(ToFloat(L, 2)); return 0; }},
    {"Set Map Fade Delta", 2, [](lua_State* L, TL* t) { t->SetMapFadeDelta(ToFloat(L, 2)); return 0; }},
    // Overlays and the player map.
    {"Activate Overlays", 1, &Nothing<TL>},
    {"Deactivate Overlays", 1, &Nothing<TL>},
    {"Clear Overlays", 1, &Nothing<TL>},
    {"Register Overlay", 10, &RegisterOverlay},
    {"Modify Overlay", 3, &Nothing<TL>},
    {"Register Map Layer", 4, &Nothing<TL>},
    {"Set Layer Visible", 3, &Nothing<TL>},
    {"Show Player Map", 1, &Nothing<TL>},
    // Battles.
    {"Set Combat Type", 2, [](lua_State* L, TL* t) { t->SetCombatType(ToInt(L, 2)); return 0; }},
    {"Set Combat Active Mode", 2, [](lua_State* L, TL* t) { t->SetCombatActiveMode(ToBool(L, 2)); return 0; }},
    {"Activate Combat", 1, [](lua_State*, TL* t) { t->ActivateCombat(); return 0; }},
    {"Set Hide Stats Flag", 2, [](lua_State* L, TL* t) { t->SetHideStatsFlag(ToBool(L, 2)); return 0; }},
    {"Set Player Stats", 6, [](lua_State* L, TL* t) {
         t->SetPlayerStats(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToText(L, 6));
         return 0;
     }},
    {"Set Combat Scripts", 3, [](lua_State* L, TL* t) { t->SetCombatScripts(ToText(L, 2), ToText(L, 3)); return 0; }},
    {"Finalize Combat", 1, [](lua_State*, TL* t) { t->FinalizeCombat(); return 0; }},
    {"Reresolve Stats After Combat", 1, [](lua_State*, TL* t) { t->ReresolveStatsAfterCombat(); return 0; }},
    // Localities and popup commands.
    {"Set Locality Icon Flag", 2, &Nothing<TL>},
    {"Register Locality Entry As List", 2, &Nothing<TL>},
    {"Register Locality Entry As List With Image", 4, &Nothing<TL>},
    {"Register Locality Entry", 3, &Nothing<TL>},
    {"Register Locality Entry", 4, &Nothing<TL>},
    {"Register Locality Entry", 5, &Nothing<TL>},
    {"Clear Locality List", 1, &Nothing<TL>},
    {"Resume Locality States", 1, &Nothing<TL>},
    {"Set Locality Open State", 3, &Nothing<TL>},
    {"Register Popup Command", 3, &Nothing<TL>},
    {"Begin Major Dialogue", 1, [](lua_State*, TL* t) { t->ActivateMajorDialogueMode(); return 0; }},
    {"Begin Ending", 1, [](lua_State*, TL* t) { t->ActivateEndingMode(); return 0; }},
};

// The typing battle's own rows act on the level's typing battle; the word
// battle's rows do nothing until it is part of the level.
using TypingBattle = TypingCombatLink<TextCombat>;
TypingCombat* LevelTypingBattle()
{
    TextLevel* level = TextLevel::Fetch();
    return level ? TypingBattle::Unwrap(level->GetTypingCombatHandler()) : nullptr;
}
const Row<TL> kWordCombatRows[] = {
    {"Player Properties", 4, &Nothing<TL>},
    {"Add Enemy", 4, &Nothing<TL>},
    {"Add Attack To Enemy", 5, &Nothing<TL>},
    {"Add Weakness To Enemy", 3, &Nothing<TL>},
    {"Add Card To Deck", 6, &Nothing<TL>},
    {"Set Ace Card", 6, &Nothing<TL>},
    {"Add Shields", 2, &Nothing<TL>},
};

const Family<TL> kGet("TL_GetProperty", kGetRows, Fetched(&TextLevel::Fetch));
const Family<TL> kSet("TL_SetProperty", kSetRows, Fetched(&TextLevel::Fetch));
const Family<TypingCombat> kTypeCombat("TL_SetTypeCombatProperty", kTypingCombatScriptRows, Fetched(&LevelTypingBattle));
const Family<TL> kWordCombat("TL_SetWordCombatProperty", kWordCombatRows, Fetched(&TextLevel::Fetch));

int Hook_TL_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_TL_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

template <class T>
int CombatProperty(lua_State* L, const Family<T>& family, bool typing)
{
    const char* function = family.Function();
    if(lua_gettop(L) < 1) return LuaArgError(function);
    TextLevel* level = TextLevel::Fetch();
    if(!level) return LuaTypeError(function);
    if(!(typing ? level->GetTypingCombatHandler() : level->GetWordCombatHandler()))
    {
        fprintf(stderr, "%s: Failed, %s Combat was NULL. Not initialized or not the active combat type.\n", function,
                typing ? "Typing" : "Sentence");
        return 0;
    }
    return family.Dispatch(L);
}
int Hook_TL_SetTypeCombatProperty(lua_State* L) { return CombatProperty(L, kTypeCombat, true); }
int Hook_TL_SetWordCombatProperty(lua_State* L) { return CombatProperty(L, kWordCombat, false); }

// TL_Create(): a new text level in place of the active level.
int Hook_TL_Create(lua_State*)
{
    TextLevel::ReplaceActiveLevel(new TextLevel());
    return 0;
}

// TL_CreateAndSuspend(): a new text level that holds the active level aside.
int Hook_TL_CreateAndSuspend(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    if(!maps) return 0;
    auto* level = new TextLevel();
    level->ProvideSuspendedLevel(maps->LiberateLevel());
    maps->ReceiveLevel(level);
    return 0;
}

// TL_Unsuspend(): the held level comes back; the text level goes.
int Hook_TL_Unsuspend(lua_State*)
{
    TextLevel* level = TextLevel::Fetch();
    if(!level) return LuaTypeError("TL_Unsuspend");
    TextLevel::ReplaceActiveLevel(level->LiberateSuspendedLevel());
    return 0;
}

// TL_Save(path) / TL_Load(path)
int Hook_TL_Save(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("TL_Save");
    TextLevel* level = TextLevel::Fetch();
    if(!level) return LuaTypeError("TL_Save");
    level->SaveFile(ToText(L, 1));
    return 0;
}
int Hook_TL_Load(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("TL_Load");
    TextLevel* level = TextLevel::Fetch();
    if(!level) return LuaTypeError("TL_Load");
    level->LoadFile(ToText(L, 1));
    return 0;
}

// TL_Exists(path): whether the file opens for reading.
int Hook_TL_Exists(lua_State* L)
{
    if(lua_gettop(L) < 1)
    {
        LuaArgError("TL_Exists");
        lua_pushboolean(L, 0);
        return 1;
    }
    const char* path = ToText(L, 1);
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if(file) fclose(file);
    lua_pushboolean(L, file != nullptr);
    return 1;
}

// TL_GetSaveFileList(folder): how many save names were found (at most 20).
int Hook_TL_GetSaveFileList(lua_State* L)
{
    TextLevel* level = TextLevel::Fetch();
    if(lua_gettop(L) < 1 || !level)
    {
        LuaArgError("TL_GetSaveFileList");
        lua_pushinteger(L, 0);
        return 1;
    }
    lua_pushinteger(L, level->PopulateSavePaths(ToText(L, 1)));
    return 1;
}
}

TextCombat* MakeTypingBattle() { return new TypingBattle(); }

void TextLevel::HookToLuaState(lua_State* L)
{
    static const luaL_Reg kHooks[] = {
        {"TL_Create", &Hook_TL_Create},
        {"TL_CreateAndSuspend", &Hook_TL_CreateAndSuspend},
        {"TL_Unsuspend", &Hook_TL_Unsuspend},
        {"TL_GetProperty", &Hook_TL_GetProperty},
        {"TL_SetProperty", &Hook_TL_SetProperty},
        {"TL_SetTypeCombatProperty", &Hook_TL_SetTypeCombatProperty},
        {"TL_SetWordCombatProperty", &Hook_TL_SetWordCombatProperty},
        {"TL_Save", &Hook_TL_Save},
        {"TL_Load", &Hook_TL_Load},
        {"TL_Exists", &Hook_TL_Exists},
        {"TL_GetSaveFileList", &Hook_TL_GetSaveFileList},
    };
    RegisterHookTable(L, kHooks);
}
