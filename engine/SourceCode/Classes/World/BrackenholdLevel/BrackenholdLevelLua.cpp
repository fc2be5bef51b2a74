// The BL_ functions: scripts build a room level room by room, hand it to the
// map manager, and set its waits, menu scripts and status lines.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Global/Limits.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaArgs.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/MemoryManager.h"

#include <lua.hpp>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace
{
using namespace luabind;

// The running level; without one a hook prints its "no active level" line.
void NoLevel(const char* function) { DebugManager::ForcePrint("%s - Error, no active BrackenholdLevel.\n", function); }
const luabind::HookErrors kLevelErrors = {nullptr, &NoLevel};
const luabind::Target<BrackenholdLevel> kLevel(luabind::Fetched(&BrackenholdLevel::Fetch), &kLevelErrors);

// The level under construction: the data library's active object.
const luabind::Target<BrackenholdLevel> kConstructing(luabind::Active<BrackenholdLevel>(kTypeBrackenholdLevel));

// Levels begun and not yet handed over. The list is never destroyed, so one
// still waiting at exit stays reachable.
std::vector<BrackenholdLevel*>& Unfinished()
{
    // The vector is made on the first call, and every caller gets that same one by reference.
    static auto* levels = new std::vector<BrackenholdLevel*>();
    return *levels;
}

// The level DropAbandonedLevels is deleting.
BrackenholdLevel*& BeingDropped()
{
    // Null except during the delete in DropAbandonedLevels. It is returned by reference so that
    // the drop can set and clear it.
    static BrackenholdLevel* level = nullptr;
    return level;
}

int Hook_BL_BeginLevelConstruction(lua_State* L)
{
    if(!HasArgs(L, "BL_BeginLevelConstruction", AtLeast(1))) return 0;
    // The library is checked before the level is made, so that no level is created with nothing to
    // hold it.
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return 0;
    BrackenholdLevel::BeginConstruction(library, new BrackenholdLevel(), "BL_BeginLevelConstruction");
    return 0;
}

int Hook_BL_AddRoom(lua_State* L)
{
    BrackenholdLevel* level = kConstructing.Enter(L, "BL_AddRoom", AtLeast(1));
    if(!level) return 0;
    const char* path = ToText(L, 1);
    DataLibrary* library = DataLibrary::Fetch();
    auto* room = new BrackenholdRoom();
    // The new room sits on top of the active stack while its script runs, so calls in that script
    // that work on the active object reach the room. The pop makes the level active again for the
    // next BL_AddRoom, so the script has to leave the stack as it found it.
    library->PushActiveEntity(room);
    if(LuaManager* lua = LuaManager::Fetch(); lua && path) lua->ExecuteLuaFile(path);
    library->PopActiveEntity();
    // The room joins the level only after its script has run, with whatever the script has set on
    // it.
    level->RegisterRoom(room);
    return 0;
}

int Hook_BL_FinalizeRooms(lua_State*)
{
    BrackenholdLevel* level = kConstructing.Need("BL_FinalizeRooms");
    if(!level) return 0;
    level->FinalizeRooms();
    return 0;
}

// Ends construction in a fixed order: the level leaves the active stack, then the unfinished list,
// then the visual level's pointer, and only then is it deleted or handed over. By that time none
// of the three still points at it.
int Hook_BL_EndLevelConstruction(lua_State*)
{
    BrackenholdLevel* level = kConstructing.Need("BL_EndLevelConstruction");
    if(!level) return 0;
    DataLibrary::Fetch()->PopActiveEntity();
    // Handed over, the level leaves the list of unfinished levels, or the next
    // construction would free it while the map manager holds it. A
    // first-person level begun by VL_BeginLevelConstruction ends here too.
    BrackenholdLevel::ForgetUnfinished(level);
    if(level->IsOfType(kTypeVisualLevel))
    {
        auto* visual = static_cast<VisualLevel*>(level);
        // Cleared only when it points at this very level; a different level under construction
        // keeps its pointer.
        if(VisualLevel::xrConstructionLevel == visual) VisualLevel::xrConstructionLevel = nullptr;
    }
    MapManager* maps = MapManager::Fetch();
    if(!maps)
    {
        // With no map manager there is nobody to take the level over, so it is freed here.
        delete level;
        return 0;
    }
    maps->ReplaceLevel(level);
    return 0;
}

int Hook_BL_PushRoom(lua_State* L)
{
    if(!HasArgs(L, "BL_PushRoom", AtLeast(1))) return 0;
    DataLibrary* library = DataLibrary::Fetch();
    BrackenholdLevel* level = kLevel.Need("BL_PushRoom");
    // An entry is pushed in every case, so that the script's pop stays balanced.
    library->PushActiveEntity(level ? static_cast<RootObject*>(level->GetRoom(ToText(L, 1))) : nullptr);
    return 0;
}

int Hook_BL_WriteToConsole(lua_State* L)
{
    if(!HasArgs(L, "BL_WriteToConsole", AtLeast(1))) return 0;
    // Without a level the text goes nowhere, quietly.
    BrackenholdLevel* level = kLevel.Object();
    if(!level) return 0;
    const char* text = ToText(L, 1);
    const int args = lua_gettop(L);
    // One or six arguments pad by the switch; two or seven ask with their
    // last; any other count never pads.
    bool padding = false;
    // Size and colour are read only when all of them are there. With three to five arguments the
    // text is added in the default look and the rest is ignored; with two, the second is the
    // padding flag and not a size.
    if(args >= 6)
    {
        level->AppendToConsole(text, ToFloat(L, 2),
                               QuillmossColor::MapRGBAF(ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToFloat(L, 6)));
        padding = args == 6 || (args == 7 && ToBool(L, 7));
    }
    else
    {
        level->AppendToConsole(text);
        padding = args == 1 || (args == 2 && ToBool(L, 2));
    }
    // The script's wish is not enough: the game-wide switch must be on as well. The padding is a
    // line holding one space.
    if(padding && Actor::xPrintPaddingLines) level->AppendToConsole(" ");
    return 0;
}

int Hook_BL_SetWaitForKeypress(lua_State* L)
{
    BrackenholdLevel* level = kLevel.Need("BL_SetWaitForKeypress");
    if(!level) return 0;
    // The script and its value count only as a pair; a script given alone is ignored and the level
    // just waits for a key.
    if(lua_gettop(L) >= 2) level->WaitOnKeypress(ToText(L, 1), ToInt(L, 2));
    else level->WaitOnKeypress();
    return 0;
}

// The three script setters share their errors.
template <void (BrackenholdLevel::*Setter)(const char*)>
int SetScript(lua_State* L, const char* function)
{
    // The setter is a template argument, so each hook below names only its method and its own Lua
    // name, which the error line needs.
    BrackenholdLevel* level = kLevel.Enter(L, function, AtLeast(1));
    if(level) (level->*Setter)(ToText(L, 1));
    return 0;
}

int Hook_BL_SetSelfMenuScript(lua_State* L)
{
    return SetScript<&BrackenholdLevel::SetSelfMenuScript>(L, "BL_SetSelfMenuScript");
}
int Hook_BL_SetSystemMenuScript(lua_State* L)
{
    return SetScript<&BrackenholdLevel::SetSystemMenuScript>(L, "BL_SetSystemMenuScript");
}
int Hook_BL_SetMagicMenuScript(lua_State* L)
{
    return SetScript<&BrackenholdLevel::SetMagicScript>(L, "BL_SetMagicMenuScript");
}

int Hook_BL_SetSystemLines(lua_State* L)
{
    BrackenholdLevel* level = kLevel.Enter(L, "BL_SetSystemLines", AtLeast(1));
    if(!level) return 0;
    // The number of arguments picks the meaning of the first: alone it is the new count of lines,
    // with a text after it the index of the line to set.
    if(lua_gettop(L) == 1)
    {
        const int count = ToInt(L, 1);
        // The count comes from a script, so it is held to a limit before the level sizes anything
        // by it.
        if(!CountWithinLimit("BL_SetSystemLines", "count", count, limits::kSystemLines)) return 0;
        level->SetTotalSystemLines(count);
    }
    else level->SetSystemLine(ToInt(L, 1), ToText(L, 2));
    return 0;
}

int Hook_BL_IsPlayerPresent(lua_State* L)
{
    BrackenholdLevel* level = kLevel.Enter(L, "BL_IsPlayerPresent", AtLeast(1));
    // Failures still push false, so that the script gets a bool back in each case.
    if(!level) return PushBool(L, false);
    const char* name = ToText(L, 1);
    BrackenholdRoom* room = level->GetRoom(name);
    if(!room)
    {
        DebugManager::ForcePrint("BL_IsPlayerPresent - Error, no room %s in active level.\n", name ? name : "NULL");
        lua_pushboolean(L, false);
        return 1;
    }
    // The room answers with a pointer, null when the player is elsewhere; the script gets it as a
    // bool.
    lua_pushboolean(L, room->IsPlayerPresent() != nullptr);
    return 1;
}

int Hook_BL_RunEffectPulse(lua_State*)
{
    // Asks for the level quietly, so a pulse without a level does nothing and prints no error.
    if(BrackenholdLevel* level = kLevel.Object()) level->EffectPulse();
    return 0;
}

int Hook_BL_BeginDamageAnimation(lua_State* L)
{
    if(!HasArgs(L, "BL_BeginDamageAnimation", AtLeast(3))) return 0;
    // Tested before the level and the actor are looked up, so with the animation off a call with a
    // stale ID prints no error.
    if(!BrackenholdLevel::xAnimateDamage) return 0;
    BrackenholdLevel* level = kLevel.Need("BL_BeginDamageAnimation");
    if(!level) return 0;
    const uint32_t id = ToID(L, 1);
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetEntityI(id) : nullptr;
    // IDs are shared by all kinds of entity, so the type has to be checked before the cast to
    // Actor below.
    if(!entity || !entity->IsOfType(kTypeActor))
    {
        DebugManager::ForcePrint("BL_BeginDamageAnimation - Error, no Actor with ID %i.\n", static_cast<int>(id));
        return 0;
    }
    // The two figures choose what the popup shows: 12 and -1 give a red 12, 12 and 5 give both
    // numbers side by side, 0 and -1 give "Miss!", and -1 and 0 give "Resist!".
    level->BeginDamageAnimation(static_cast<Actor*>(entity), ToInt(L, 2), ToInt(L, 3));
    return 0;
}

int Hook_BL_AllocateUnderlays(lua_State* L)
{
    BrackenholdLevel* level = kLevel.Enter(L, "BL_AllocateUnderlays", AtLeast(1));
    if(!level) return 0;
    const int count = ToInt(L, 1);
    // Zero and negative counts skip the limit on purpose of the call below, which takes them as an
    // order to drop all underlays.
    if(count > 0 && !CountWithinLimit("BL_AllocateUnderlays", "count", count, limits::kUnderlays)) return 0;
    level->AllocateUnderlays(count);
    return 0;
}

int Hook_BL_SetUnderlay(lua_State* L)
{
    BrackenholdLevel* level = kLevel.Enter(L, "BL_SetUnderlay", AtLeast(5));
    if(!level) return 0;
    // BL_AllocateUnderlays has to come first: a slot outside the allocated range is ignored
    // without a message.
    level->SetUnderlay(ToInt(L, 1), ToInt(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToText(L, 5));
    return 0;
}

int Hook_BL_RebuildFogInfo(lua_State*)
{
    // The rebuild also restarts the fade, so the overlay changes over from the grid before it.
    if(BrackenholdLevel* level = kLevel.Need("BL_RebuildFogInfo")) level->RebuildFogInfo();
    return 0;
}
}

// Puts a new level under construction. The unfinished list keeps track of it until
// ForgetUnfinished takes it off or a later construction finds it abandoned. With a null library
// the level is left untouched and stays the caller's.
void BrackenholdLevel::BeginConstruction(DataLibrary* library, BrackenholdLevel* level, const char* beginner)
{
    if(!library || !level) return;
    // Has to run before the new level is listed: it is not on the active stack yet, so the drop
    // would take it for abandoned and delete it.
    DropAbandonedLevels(library, beginner);
    Unfinished().push_back(level);
    library->PushActiveEntity(level);
}

void BrackenholdLevel::ForgetUnfinished(BrackenholdLevel* level)
{
    // The drop below has already taken the level it deletes off the list.
    if(level && level == BeingDropped()) return;
    std::vector<BrackenholdLevel*>& unfinished = Unfinished();
    // A level that is not on the list changes nothing here, so forgetting one twice does no harm.
    unfinished.erase(std::remove(unfinished.begin(), unfinished.end(), level), unfinished.end());
}

// Frees the levels that were begun but can no longer be finished. BL_EndLevelConstruction works on
// the active object, so a level that has left the active stack without it is out of its reach. One
// that is still on the stack is kept, as its construction may go on.
void BrackenholdLevel::DropAbandonedLevels(DataLibrary* library, const char* beginner)
{
    if(!library) return;
    std::vector<BrackenholdLevel*>& unfinished = Unfinished();
    if(unfinished.empty()) return;
    // One walk of the stack answers for every waiting level. The stack holds
    // levels by their RootObject part.
    std::unordered_set<const void*> held;
    library->CollectActiveObjects(held);
    std::vector<BrackenholdLevel*> abandoned;
    size_t kept = 0;
    for(BrackenholdLevel* level : unfinished)
    {
        // The list is packed in place while it is read. The write position never passes the read
        // position, so no unread entry is lost: with A, B and C waiting and B off the stack, the
        // list becomes A, C and B goes to the abandoned ones.
        if(held.count(static_cast<RootObject*>(level))) unfinished[kept++] = level;
        else abandoned.push_back(level);
    }
    // The list is cut to the kept levels before the first delete, so it holds no pointer to a
    // level being freed. The deletes then walk their own vector.
    unfinished.resize(kept);
    for(BrackenholdLevel* level : abandoned)
    {
        DebugManager::ForcePrint("%s:  A level begun before was never finished; it is dropped.\n", beginner);
        // Marks the level for as long as its delete runs, so that a ForgetUnfinished call for it
        // returns at once.
        BeingDropped() = level;
        delete level;
        BeingDropped() = nullptr;
    }
}

void BrackenholdLevel::HookToLuaState(lua_State* L)
{
    // Each row gives the Lua name, the function, the signature and the help text. A signature here
    // and the argument count its hook checks are written separately, so change both together.
    static const LuaHook xFunctions[] = {
        {"BL_BeginLevelConstruction", &Hook_BL_BeginLevelConstruction, "name: text -> nothing",
         "Starts building a room level, which becomes the active object."},
        {"BL_AddRoom", &Hook_BL_AddRoom, "script: text -> nothing",
         "Adds a room to the room level being built, running the script with the new room as the active object."},
        {"BL_FinalizeRooms", &Hook_BL_FinalizeRooms, "-> nothing",
         "Links the rooms of the room level being built by their connections."},
        {"BL_EndLevelConstruction", &Hook_BL_EndLevelConstruction, "-> nothing",
         "Pops the room level being built and hands it to the map manager in place of the current level."},
        {"BL_PushRoom", &Hook_BL_PushRoom, "name: text -> nothing",
         "Pushes the room level's room of this name (or nothing) as the active object."},
        {"BL_WriteToConsole", &Hook_BL_WriteToConsole,
         "text: text [, size: number, r: number, g: number, b: number, a: number] [, pad: bool] -> nothing",
         "Adds a line to the room level's console, in that size and colour when given, followed by an empty line when "
         "asked or by default."},
        {"BL_SetWaitForKeypress", &Hook_BL_SetWaitForKeypress, "[script: text, value: int] -> nothing",
         "Holds the room level until a key is pressed, then runs the script with the value when given."},
        {"BL_SetSelfMenuScript", &Hook_BL_SetSelfMenuScript, "path: text -> nothing",
         "Sets the script of the room level's self menu."},
        {"BL_SetSystemMenuScript", &Hook_BL_SetSystemMenuScript, "path: text -> nothing",
         "Sets the script of the room level's system menu."},
        {"BL_SetMagicMenuScript", &Hook_BL_SetMagicMenuScript, "path: text -> nothing",
         "Sets the script of the room level's magic menu."},
        {"BL_SetSystemLines", &Hook_BL_SetSystemLines, "count: int | index: int, text: text -> nothing",
         "With one argument sets how many lines the room level's system pane has; with two, sets the text of one "
         "line."},
        {"BL_IsPlayerPresent", &Hook_BL_IsPlayerPresent, "room: text -> bool",
         "Whether the player is in the room level's room of this name."},
        {"BL_RunEffectPulse", &Hook_BL_RunEffectPulse, "-> nothing",
         "Runs one pulse of every room effect of the room level."},
        {"BL_BeginDamageAnimation", &Hook_BL_BeginDamageAnimation, "actor: id, first: int, second: int -> nothing",
         "Starts the damage animation over the actor with that ID, showing the two figures (when damage animation is "
         "on)."},
        {"BL_AllocateUnderlays", &Hook_BL_AllocateUnderlays, "count: int -> nothing",
         "Makes room for that many underlay images of the room level."},
        {"BL_SetUnderlay", &Hook_BL_SetUnderlay, "slot: int, floor: int, x: number, y: number, image: text -> nothing",
         "Sets one underlay image of the room level: the floor it lies under, its place and its library path."},
        {"BL_RebuildFogInfo", &Hook_BL_RebuildFogInfo, "-> nothing",
         "Works out again which rooms of the room level the fog hides."},
    };
    RegisterHookTable(L, xFunctions);
}
