// The TL_ family: creating, suspending and driving the text level, its
// world (the automap and its builder, overlays and the player map), its two
// battles, its locality window, its options screen and deck editor, and its
// saves.
#include "Classes/World/TextLevel/DeckEditor.h"
#include "Classes/World/TextLevel/TextLevOptions.h"
#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TextLevelWorldLua.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatLink.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatRows.h"
#include "Classes/World/TextLevel/WordCombat/WordCombatLink.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaStaticDummy.h"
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

// A row of the level's world: the handler takes the world the level owns.
#define TL_WORLD_ROW(name, args, handler, usage)                                                                       \
    {name, args, [](lua_State* L, TL* t) { return tlworldlua::handler(L, t->GetWorld()); }, 0, usage},

// clang-format off
const Row<TL> kGetRows[] = {
    // Answered without a level: the locality window's popup builder's and
    // the options screen's statics, which their own code fills.
    {"Is Building Commands", 1, [](lua_State* L, TL*) { lua_pushboolean(L, TextLevelLocality::xIsBuildingCommands); return 1; }, kStatic, "-> bool"},
    {"Header String", 1, [](lua_State* L, TL*) { lua_pushstring(L, TextLevelLocality::xCommandHeadingString.c_str()); return 1; }, kStatic, "-> text"},
    {"Command String", 1, [](lua_State* L, TL*) { lua_pushstring(L, TextLevelLocality::xCommandBaseString.c_str()); return 1; }, kStatic, "-> text"},
    {"Special Ending", 1, [](lua_State* L, TL*) { lua_pushinteger(L, TextLevOptions::xEndingOverride); return 1; }, kStatic, "-> int"},
    {"Last ID", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetLastID()); return 1; }, 0, "-> int"},
    {"Is Combat Active", 1, [](lua_State* L, TL* t) { lua_pushboolean(L, t->IsCombatActive()); return 1; }, 0, "-> bool"},
    {"Player HP", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetPlayerHP()); return 1; }, 0, "-> int"},
    {"Player Potions", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetPotions()); return 1; }, 0, "-> int"},
    {"Current Scale Index", 1, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetCurrentZoomIndex()); return 1; }, 0, "-> int"},
    {"Save Path At", 2, [](lua_State* L, TL* t) { lua_pushstring(L, t->GetSaveIndex(ToInt(L, 2))); return 1; }, 0, "save path at: int -> text"},
    {"Deck Card Count", 2, [](lua_State* L, TL* t) { lua_pushinteger(L, t->GetDeckEditorCardCount(ToInt(L, 2))); return 1; }, 0, "deck card count: int -> int"},
    // The map builder's answers.
    QUILL_TL_WORLD_GET_ROWS(TL_WORLD_ROW)
};
// clang-format on

// "Exec Script": path, count n, then n values; a nil or missing value is "Null".
int ExecScript(lua_State* L, TL* t)
{
    // The count includes the property name at index 1, so the path is at 2, the count at 3 and the
    // values start at 4.
    const int args = lua_gettop(L);
    if(args < 3) return LuaPropertyError("TL_SetProperty", "Exec Script", args);
    int count = ToInt(L, 3);
    // The cap holds for the loop and for the count handed on, so a script asking for 150 values
    // gets 100.
    if(count > 100) count = 100;
    std::vector<std::string> values;
    for(int i = 0; i < count; i++)
    {
        const int index = 4 + i;
        // A count larger than the values given is padded: a count of 3 with the single value "a"
        // gives "a", "Null", "Null". Numbers come through as text, while a table has no text form
        // and also ends as "Null".
        const char* text = index <= args && !lua_isnil(L, index) ? lua_tostring(L, index) : nullptr;
        // lua_tostring gives null for a boolean, so without this line true and false would both
        // arrive as "Null".
        if(index <= args && lua_isboolean(L, index)) text = lua_toboolean(L, index) ? "true" : "false";
        values.push_back(text ? text : "Null");
    }
    // The values have been copied into strings by now, so they no longer depend on the Lua stack.
    t->RegisterExecScript(ToText(L, 2), count, values);
    return 0;
}

// A script path, or empty (not set) for a missing one.
std::string TextOr(lua_State* L, int index)
{
    // A std::string may not be built from a null pointer, hence the test. Returning a copy lets
    // the static paths outlive the Lua string they came from.
    const char* text = ToText(L, index);
    return text ? text : "";
}

// clang-format off
const Row<TL> kSetRows[] = {
    // The options screen's scripts; its own code reads them.
    {"Reset Script", 2, [](lua_State* L, TL*) { TextLevOptions::xResetExec = TextOr(L, 2); return 0; }, kStatic, "path: text"},
    {"Post-Exec Script", 2, [](lua_State* L, TL*) { TextLevOptions::xPostExecPath = TextOr(L, 2); return 0; }, kStatic, "path: text"},
    {"Ending Script", 2, [](lua_State* L, TL*) { TextLevOptions::xEndingExec = TextOr(L, 2); return 0; }, kStatic, "path: text"},
    {"Construct Sparkwisp", 1, [](lua_State*, TL* t) { t->ConstructSparkwisp(); return 0; }, 0, "-> nothing"},
    {"Construct Loomgrave", 1, [](lua_State*, TL* t) { t->ConstructLoomgrave(); return 0; }, 0, "-> nothing"},
    {"Register Music", 4, [](lua_State* L, TL* t) { t->RegisterAmbientMusicTrack(ToText(L, 2), ToText(L, 3), ToFloat(L, 4)); return 0; }, 0, "package: text, name: text, volume: number"},
    {"Modify Music", 3, [](lua_State* L, TL* t) { t->ModifyAmbientMusicTrack(ToText(L, 2), ToFloat(L, 3)); return 0; }, 0, "name: text, volume: number"},
    {"Current Scale Index", 2, [](lua_State* L, TL* t) { t->SetZoomIndex(ToInt(L, 2)); return 0; }, 0, "current scale index: int"},
    {"String Handler Path", 2, [](lua_State* L, TL* t) { t->SetStringHandler(ToText(L, 2)); return 0; }, 0, "string handler path: text"},
    {"Player World Position", 4, [](lua_State* L, TL* t) { t->SetPlayerWorldTile(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)); return 0; }, 0, "x: int, y: int, z: int"},
    {"Open Options", 1, [](lua_State*, TL* t) { t->ActivateOptionsMenu(); return 0; }, 0, "-> nothing"},
    {"Construct Deck Editor", 1, [](lua_State*, TL* t) { t->GetDeckEditor()->Construct(); return 0; }, 0, "-> nothing"},
    {"Activate Deck Editor", 1, [](lua_State*, TL* t) { t->GetDeckEditor()->Activate(); return 0; }, 0, "-> nothing"},
    {"Set Deck Editor Post Exec", 2, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetPostExec(ToText(L, 2)); return 0; }, 0, "path: text"},
    {"Set Deck Editor Help Exec", 2, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetHelpExec(ToText(L, 2)); return 0; }, 0, "path: text"},
    {"Set Hand Counts", 5, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetHandCounters(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5)); return 0; }, 0, "slot: int, count: int, minimum: int, maximum: int"},
    {"Set Deck Size Range", 3, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetDeckMinMaxSize(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "minimum: int, maximum: int"},
    {"Set Bonus", 3, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetBonus(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "index: int, value: int"},
    {"Set Sentence Bonus", 2, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetSentenceLenBonus(ToText(L, 2)); return 0; }, 0, "text: text"},
    {"Set Help Header", 2, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetHelpHeader(ToText(L, 2)); return 0; }, 0, "text: text"},
    {"Set Help Line", 3, [](lua_State* L, TL* t) { t->GetDeckEditor()->SetHelpString(ToInt(L, 2), ToText(L, 3)); return 0; }, 0, "index: int, text: text"},
    {"Append", 2, [](lua_State* L, TL* t) { t->RegisterAppend(ToText(L, 2)); return 0; }, 0, "text: text"},
    {"Default Image", 4, [](lua_State* L, TL* t) { t->SetDefaultImage(ToText(L, 2), ToText(L, 3), ToInt(L, 4)); return 0; }, 0, "name: text, path: text, slot: int"},
    {"Register Image", 4, [](lua_State* L, TL* t) { t->RegisterImage(ToText(L, 2), ToText(L, 3), ToInt(L, 4)); return 0; }, 0, "name: text, path: text, slot: int"},
    {"Unregister Image", 1, [](lua_State*, TL* t) { t->UnregisterImage(); return 0; }, 0, "-> nothing"},
    {"Create Blocker", 1, [](lua_State*, TL* t) { t->RegisterBlocker(); return 0; }, 0, "-> nothing"},
    {"Exec Script", 0, &ExecScript, kAnyCount, "path: text, count: int, then count values: text"},
    {"Queue Fade Out", 2, [](lua_State* L, TL* t) { t->RegisterFadeOut(ToText(L, 2)); return 0; }, 0, "script: text"},
    {"Queue Fade In", 2, [](lua_State* L, TL* t) { t->RegisterFadeIn(ToText(L, 2)); return 0; }, 0, "script: text"},
    {"Play SFX", 2, [](lua_State* L, TL* t) { t->RegisterPlaySFX(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Set Storage Line", 3, [](lua_State* L, TL* t) { t->SetStorageLine(ToInt(L, 2), ToText(L, 3)); return 0; }, 0, "index: int, text: text"},
    {"Begin Fade Out", 2, [](lua_State* L, TL* t) { t->StartFadeOut(ToText(L, 2)); return 0; }, 0, "script: text"},
    {"Begin Fade In", 2, [](lua_State* L, TL* t) { t->StartFadeIn(ToText(L, 2)); return 0; }, 0, "script: text"},
    {"Set Navigation Flags", 2, [](lua_State* L, TL* t) { t->SetNavFlags(static_cast<uint16_t>(ToInt(L, 2))); return 0; }, 0, "flags: int"},
    // The automap's rows, its overlays and the player map.
    QUILL_TL_WORLD_SET_ROWS(TL_WORLD_ROW)
    {"Set Map Focus", 3, [](lua_State* L, TL* t) { t->SetMapFocus(ToFloat(L, 2), ToFloat(L, 3)); return 0; }, 0, "x: number, y: number"},
    {"Set Map Fade Timer", 2, [](lua_State* L, TL* t) { t->SetMapFadeTimer(ToFloat(L, 2)); return 0; }, 0, "value: number"},
    {"Set Map Fade Delta", 2, [](lua_State* L, TL* t) { t->SetMapFadeDelta(ToFloat(L, 2)); return 0; }, 0, "value: number"},
    // Battles.
    {"Set Combat Type", 2, [](lua_State* L, TL* t) { t->SetCombatType(ToInt(L, 2)); return 0; }, 0, "type: int"},
    {"Set Combat Active Mode", 2, [](lua_State* L, TL* t) { t->SetCombatActiveMode(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Activate Combat", 1, [](lua_State*, TL* t) { t->ActivateCombat(); return 0; }, 0, "-> nothing"},
    {"Set Hide Stats Flag", 2, [](lua_State* L, TL* t) { t->SetHideStatsFlag(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Set Player Stats", 6, [](lua_State* L, TL* t) {
         // Index 1 holds the property name, so the five values start at 2. This fills the level's
         // own copy of the figures, which "Activate Combat" later hands to a typing battle; the
         // row therefore belongs before that one in a script.
         t->SetPlayerStats(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToText(L, 6));
         return 0;
     }, 0, "hp: int, max hp: int, attack: int, defence: int, image path: text"},
    {"Set Combat Scripts", 3, [](lua_State* L, TL* t) { t->SetCombatScripts(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "victory: text, defeat: text"},
    {"Finalize Combat", 1, [](lua_State*, TL* t) { t->FinalizeCombat(); return 0; }, 0, "-> nothing"},
    {"Reresolve Stats After Combat", 1, [](lua_State*, TL* t) { t->ReresolveStatsAfterCombat(); return 0; }, 0, "-> nothing"},
    // Localities and popup commands.
    {"Set Locality Icon Flag", 2, [](lua_State* L, TL* t) { t->GetLocality().SetLocalityIconMode(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Register Locality Entry As List", 2, [](lua_State* L, TL* t) {
         // Null image paths leave both icons unset without asking the data library. The entry is
         // marked as a list straight away, so a click opens or closes it even before anything is
         // registered inside it.
         t->GetLocality().RegisterLocalityToBaseAsList(ToText(L, 2), nullptr, nullptr);
         return 0;
     }, 0, "name: text"},
    {"Register Locality Entry As List With Image", 4, [](lua_State* L, TL* t) {
         // The first image is the icon while the entry is closed, the second the one while it is
         // open.
         t->GetLocality().RegisterLocalityToBaseAsList(ToText(L, 2), ToText(L, 3), ToText(L, 4));
         return 0;
     }, 0, "name: text, image path: text, second image path: text"},
    {"Register Locality Entry", 3, [](lua_State* L, TL* t) {
         // Three rows share this name and differ in their argument count. Three arguments, the
         // property name included, make a top-level entry that acts through its handler.
         t->GetLocality().RegisterLocalityToBase(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "name: text, handler: text"},
    {"Register Locality Entry", 4, [](lua_State* L, TL* t) {
         // Four arguments put the entry inside a parent, with priority 0. The parent has to be
         // registered by then, or the entry is dropped without a message.
         t->GetLocality().RegisterLocalityToSub(ToText(L, 2), ToText(L, 3), ToText(L, 4), 0);
         return 0;
     }, 0, "name: text, parent name: text, handler: text"},
    {"Register Locality Entry", 5, [](lua_State* L, TL* t) {
         // Five arguments add the priority. An entry with priority 5 is listed above one with 0,
         // and the name decides only between equal priorities.
         t->GetLocality().RegisterLocalityToSub(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToInt(L, 5));
         return 0;
     }, 0, "name: text, parent name: text, handler: text, priority: int"},
    {"Clear Locality List", 1, [](lua_State*, TL* t) { t->GetLocality().ClearLocalityList(); return 0; }, 0, "-> nothing"},
    {"Resume Locality States", 1, [](lua_State*, TL* t) { t->GetLocality().ResumeLocalityOpenStates(); return 0; }, 0, "-> nothing"},
    {"Set Locality Open State", 3, [](lua_State* L, TL* t) {
         // An unknown name changes nothing, so the entry has to be registered first. "Resume
         // Locality States" overwrites the flag of each entry it finds in the old list, so a state
         // set here lasts only if this comes after it.
         t->GetLocality().SetLocalityOpen(ToText(L, 2), ToBool(L, 3));
         return 0;
     }, 0, "name: text, open: bool"},
    {"Register Popup Command", 3, [](lua_State* L, TL* t) {
         // Meant for a handler script: BuildPopup empties the commands before it runs the handler
         // and measures the popup after it. The display text is what the popup shows, and the
         // command is what a click hands to the level.
         t->GetLocality().RegisterPopupCommand(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "display: text, command: text"},
    {"Begin Major Dialogue", 1, [](lua_State*, TL* t) { t->ActivateMajorDialogueMode(); return 0; }, 0, "-> nothing"},
    {"Begin Ending", 1, [](lua_State*, TL* t) { t->ActivateEndingMode(); return 0; }, 0, "-> nothing"},
};
// clang-format on

// Each battle's own rows act on the level's battle of that kind.
using TypingBattle = TypingCombatLink<TextCombat>;
using WordBattle = WordCombatLink<TextCombat>;
// The level as the hooks below look it up, found through TextLevel::Fetch like the two property
// families.
const Target<TextLevel> kLevel(Fetched(&TextLevel::Fetch));
// Reaches the typing battle behind the level's general TextCombat handler, so that the battle's
// own rows can act on it. Gives null when there is no text level.
TypingCombat* LevelTypingBattle()
{
    TextLevel* level = kLevel.Object();
    return level ? TypingBattle::Unwrap(level->GetTypingCombatHandler()) : nullptr;
}
// The same step for the word-card battle. HookToLuaState installs this function as the word
// battle's script target.
WordCombat* LevelWordBattle()
{
    TextLevel* level = kLevel.Object();
    return level ? WordBattle::Unwrap(level->GetWordCombatHandler()) : nullptr;
}

// Joins the function's name, its rows and the way to find the level. Dispatch works from these
// three, so a new property needs only a new row in the table.
const Family<TL> kGet("TL_GetProperty", kGetRows, Fetched(&TextLevel::Fetch));
const Family<TL> kSet("TL_SetProperty", kSetRows, Fetched(&TextLevel::Fetch));
// The rows here act on the battle and not on the level, so the target is found through
// LevelTypingBattle. The word battle has no family in this list because its own hook handles its
// rows.
const Family<TypingCombat> kTypeCombat("TL_SetTypeCombatProperty", kTypingCombatScriptRows,
                                       Fetched(&LevelTypingBattle));

// Lua calls plain functions that take the state and return how many results they pushed, so each
// family gets a small function around its Dispatch.
int Hook_TL_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_TL_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

// The checks shared by both battle functions, made before the battle's rows are consulted. Any
// check that fails returns 0, so the script receives no result; otherwise the chosen dispatcher
// reads the same untouched arguments.
int CombatProperty(lua_State* L, const char* function, bool typing, int (*dispatch)(lua_State*))
{
    if(!HasArgs(L, function, AtLeast(1))) return 0;
    // Comes before the level is looked up, so a call naming the static dummy ends here whether or
    // not a text level or a battle exists.
    if(NamesStaticDummy(L)) return 0;
    TextLevel* level = kLevel.Need(function);
    if(!level) return 0;
    // Only the handler of the asked kind counts: a script that sets word-battle properties gets
    // nowhere while the level gives out just a typing battle. The message calls the word-card
    // battle "Sentence".
    if(!(typing ? level->GetTypingCombatHandler() : level->GetWordCombatHandler()))
    {
        fprintf(stderr, "%s: Failed, %s Combat was NULL. Not initialized or not the active combat type.\n", function,
                typing ? "Typing" : "Sentence");
        return 0;
    }
    return dispatch(L);
}
// CombatProperty takes a plain function pointer, which a member call on kTypeCombat cannot be, so
// this function stands between them.
int DispatchTypeCombat(lua_State* L) { return kTypeCombat.Dispatch(L); }
int Hook_TL_SetTypeCombatProperty(lua_State* L)
{
    return CombatProperty(L, "TL_SetTypeCombatProperty", true, &DispatchTypeCombat);
}
int Hook_TL_SetWordCombatProperty(lua_State* L)
{
    // Hands over to the word battle's own hook, which finds its battle through the xScriptTarget
    // set in HookToLuaState.
    return CombatProperty(L, "TL_SetWordCombatProperty", false, &WordCombat::Hook_SetProperty);
}

// TL_Create(): a new text level in place of the active level.
int Hook_TL_Create(lua_State*)
{
    // The new level is passed on as a raw pointer and is not kept or freed here.
    TextLevel::ReplaceActiveLevel(new TextLevel());
    return 0;
}

// TL_CreateAndSuspend(): a new text level that holds the active level aside.
int Hook_TL_CreateAndSuspend(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    // Tested before the level is made, so an early return leaves no level without an owner.
    if(!maps) return 0;
    auto* level = new TextLevel();
    // The order matters: the current level is taken out of the manager and given to the new one
    // before the manager receives the new one. Received first, the text level would be the one
    // LiberateLevel hands out.
    level->ProvideSuspendedLevel(maps->LiberateLevel());
    maps->ReceiveLevel(level);
    return 0;
}

// TL_Unsuspend(): the held level comes back; the text level goes.
int Hook_TL_Unsuspend(lua_State*)
{
    TextLevel* level = kLevel.Need("TL_Unsuspend");
    if(!level) return 0;
    // The argument is evaluated before the call, so the held level has left the text level by the
    // time the text level is replaced.
    TextLevel::ReplaceActiveLevel(level->LiberateSuspendedLevel());
    return 0;
}

// TL_Save(path) / TL_Load(path)
int Hook_TL_Save(lua_State* L)
{
    // Enter covers both the argument check and the search for the level, so a null result is the
    // single sign that the call cannot go on.
    TextLevel* level = kLevel.Enter(L, "TL_Save", AtLeast(1));
    if(!level) return 0;
    level->SaveFile(ToText(L, 1));
    return 0;
}
int Hook_TL_Load(lua_State* L)
{
    // The same entry check as in TL_Save; loading works on the active text level and does not make
    // one, so a script needs TL_Create or TL_CreateAndSuspend first.
    TextLevel* level = kLevel.Enter(L, "TL_Load", AtLeast(1));
    if(!level) return 0;
    level->LoadFile(ToText(L, 1));
    return 0;
}

// TL_Exists(path): whether the file opens for reading.
int Hook_TL_Exists(lua_State* L)
{
    // A call without a path still answers false, so the script gets a boolean in every case.
    if(!HasArgs(L, "TL_Exists", AtLeast(1))) return PushBool(L, false);
    const char* path = ToText(L, 1);
    // Mode "rb" neither creates nor changes a file. A null path is not opened and counts as not
    // existing.
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if(file) fclose(file);
    lua_pushboolean(L, file != nullptr);
    return 1;
}

// TL_GetSaveFileList(folder): how many save names were found (at most 20).
int Hook_TL_GetSaveFileList(lua_State* L)
{
    // Answers 0 instead of nothing, so a script can use the result as a loop limit without testing
    // for nil.
    if(!HasArgs(L, "TL_GetSaveFileList", AtLeast(1))) return PushInt(L, 0);
    // Without a level the call reports its argument list as well.
    TextLevel* level = kLevel.Object();
    if(!level)
    {
        LuaArgError("TL_GetSaveFileList");
        return PushInt(L, 0);
    }
    // The level fills its own list of save paths from the folder, and the script gets the number
    // the level reports.
    return PushInt(L, level->PopulateSavePaths(ToText(L, 1)));
}
}

// Has the signature of TextCombatMaker and stands outside the unnamed namespace, so other code can
// name it. ActivateCombat puts the result in a unique_ptr, so it has to come from new.
TextCombat* MakeTypingBattle() { return new TypingBattle(); }
// The word-card counterpart, under the same ownership rule.
TextCombat* MakeWordBattle() { return new WordBattle(); }

// Makes the TL_ functions known to a Lua state, so it has to run before any script on that state
// calls them.
void TextLevel::HookToLuaState(lua_State* L)
{
    // The word battle's rows find their battle in the active text level.
    WordCombat::xScriptTarget = &LevelWordBattle;
    // The property functions carry no usage text here because each of their rows describes its own
    // arguments.
    static const LuaHook kHooks[] = {
        {"TL_Create", &Hook_TL_Create, "-> nothing", "Makes a text level in place of the current level."},
        {"TL_CreateAndSuspend", &Hook_TL_CreateAndSuspend, "-> nothing",
         "Makes a text level that keeps the current level, to go back to it with TL_Unsuspend."},
        {"TL_Unsuspend", &Hook_TL_Unsuspend, "-> nothing",
         "Ends the active text level and brings back the level it kept."},
        {"TL_GetProperty", &Hook_TL_GetProperty},
        {"TL_SetProperty", &Hook_TL_SetProperty},
        {"TL_SetTypeCombatProperty", &Hook_TL_SetTypeCombatProperty},
        {"TL_SetWordCombatProperty", &Hook_TL_SetWordCombatProperty},
        {"TL_Save", &Hook_TL_Save, "path: text -> nothing",
         "Writes the active text level's game to the save file at that path."},
        {"TL_Load", &Hook_TL_Load, "path: text -> nothing",
         "Reads the active text level's game from the save file at that path."},
        {"TL_Exists", &Hook_TL_Exists, "path: text -> bool", "Whether a file can be opened at that path."},
        {"TL_GetSaveFileList", &Hook_TL_GetSaveFileList, "folder: text -> int",
         "Lists the save files of the folder for the active text level's load screen and gives how many there are."},
    };
    RegisterHookTable(L, kHooks);
}
