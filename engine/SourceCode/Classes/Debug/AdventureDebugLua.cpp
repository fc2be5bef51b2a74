// ADebug_SetProperty: scripts fill the developer menu's warp, cutscene, form
// and script-checker lists. No object is involved; the lists are shared by
// every adventure level.
#include "Classes/Debug/AdventureDebug.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// Fills the object lookup that cxSet asks for. The rows are all kStatic and their lambdas leave
// the object argument alone, so a row added here must not use it either: it is null.
AdventureDebug* NoObject() { return nullptr; }

// Copies the text in a slot to out and answers 1; on a null from ToText it answers 0 and leaves
// out as it was. The test comes first because assigning a null pointer to a std::string is
// undefined.
int Text(lua_State* L, int slot, std::string& out)
{
    const char* text = ToText(L, slot);
    if(!text) return 0;
    out = text;
    return 1;
}

// clang-format off
const Row<AdventureDebug> cxSetRows[] = {
    {"Warp Destinations Total", 2,
     [](lua_State* L, AdventureDebug*) { AdventureDebug::AllocateWarpDestinations(ToInt(L, 2)); return 0; }, kStatic, "warp destinations total: int"},
    {"Warp Destination", 3,
     [](lua_State* L, AdventureDebug*) { AdventureDebug::SetWarpDestination(ToInt(L, 2), ToText(L, 3)); return 0; },
     kStatic, "index: int, text: text"},
    {"Cutscenes Total", 2,
     [](lua_State* L, AdventureDebug*) { AdventureDebug::AllocateSceneListings(ToInt(L, 2)); return 0; }, kStatic, "cutscenes total: int"},
    {"Cutscene Path", 3,
     [](lua_State* L, AdventureDebug*) { AdventureDebug::SetSceneListing(ToInt(L, 2), ToText(L, 3)); return 0; },
     kStatic, "index: int, text: text"},
    {"Forms Total", 2,
     [](lua_State* L, AdventureDebug*) { AdventureDebug::AllocateFormHandlers(ToInt(L, 2)); return 0; }, kStatic, "forms total: int"},
    {"Form Path", 3,
     [](lua_State* L, AdventureDebug*) { AdventureDebug::SetFormHandler(ToInt(L, 2), ToText(L, 3)); return 0; },
     kStatic, "index: int, text: text"},
    {"Clear Script Hunter", 1,
     [](lua_State*, AdventureDebug*) { AdventureDebug::xmScriptHunterPathsList.clear(); return 0; }, kStatic, "-> nothing"},
    {"Add Script Hunter Path", 2,
     [](lua_State* L, AdventureDebug*) {
         std::string path;
         // Paths are kept in call order, duplicates included. This list grows by itself, so no
         // total is set first.
         if(Text(L, 2, path)) AdventureDebug::xmScriptHunterPathsList.push_back(path);
         return 0;
     },
     kStatic, "path: text"},
};
// clang-format on

const Family<AdventureDebug> cxSet("ADebug_SetProperty", cxSetRows, Fetched(&NoObject), kCallWithoutObject);

// Slot 1 holds the row's name, so values start at slot 2: in ADebug_SetProperty("Warp
// Destination", 3, "Town") the index is slot 2 and the text slot 3.
int Hook_ADebug_SetProperty(lua_State* L) { return cxSet.Dispatch(L); }
}

void AdventureDebug::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"ADebug_SetProperty", &Hook_ADebug_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
