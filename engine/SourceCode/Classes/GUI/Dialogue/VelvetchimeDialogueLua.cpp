/*
 * Exposes the dialogue layer to Lua through one function, Dia_SetProperty, whose first argument
 * names a property and whose argument count separates rows that share a name. HookToLuaState
 * registers the hook, the hook filters calls while a checkpoint replay runs, and kSet passes the
 * rest to the matching entry of kRows. Counts in the table include the property name, so the
 * handlers read their own values from stack index 2 upward. The two investigation paths are
 * statics of the class: set them before the six-argument Add Investigation Object, which takes its
 * image and script from them.
 */
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include "Classes/Events/RootEvent.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <cstdio>
#include <lua.hpp>
#include <strings.h>

namespace
{
using namespace luabind;

// Writes a static of the class, so the layer parameter stays unnamed and the row is marked
// kStatic. The path holds for later six-argument object calls until it is set again.
int Set_InvestigationImage(lua_State* L, VelvetchimeDialogue*)
{
    ResetString(VelvetchimeDialogue::xInvestigationStdImg, ToText(L, 2));
    return 0;
}
// Counterpart of the image setter for the script path, and static in the same way. Objects already
// added are not revisited here.
int Set_InvestigationScript(lua_State* L, VelvetchimeDialogue*)
{
    ResetString(VelvetchimeDialogue::xInvestigationStdPath, ToText(L, 2));
    return 0;
}

// Takes four consecutive stack slots in the order left, top, right, bottom. With first = 3 it
// reads indices 3 to 6, so the caller's next argument starts at first + 4.
TwoDimensionReal RectAt(lua_State* L, int first)
{
    TwoDimensionReal r;
    r.Set(ToFloat(L, first), ToFloat(L, first + 1), ToFloat(L, first + 2), ToFloat(L, first + 3));
    return r;
}
int Add_InvestigationObject6(lua_State* L, VelvetchimeDialogue* d)
{
    const char* name = ToText(L, 2);
    // The name goes in twice, as the object's name and as its script argument, so one shared
    // script can tell the objects apart. A call with "Desk", 10, 20, 110, 90 gives the rectangle
    // 10, 20, 110, 90 and the argument "Desk".
    d->AddInvestigationObject(name, RectAt(L, 3), VelvetchimeDialogue::xInvestigationStdImg,
                              VelvetchimeDialogue::xInvestigationStdPath, name);
    return 0;
}
int Add_InvestigationObject9(lua_State* L, VelvetchimeDialogue* d)
{
    // The rectangle fills indices 3 to 6, which puts image, script and argument at 7, 8 and 9.
    // Nothing is read from the static paths in this form.
    d->AddInvestigationObject(ToText(L, 2), RectAt(L, 3), ToText(L, 7), ToText(L, 8), ToText(L, 9));
    return 0;
}
int Add_InvestigationObject13(lua_State* L, VelvetchimeDialogue* d)
{
    // Indices 10 to 13 hold the source rectangle. It is read through the same helper as the
    // position, then unpacked, because the layer takes the source edges as four separate numbers.
    const TwoDimensionReal s = RectAt(L, 10);
    d->AddInvestigationObject(ToText(L, 2), RectAt(L, 3), ToText(L, 7), ToText(L, 8), ToText(L, 9), s.mLft, s.mTop,
                              s.mRgt, s.mBot);
    return 0;
}
int Add_DiscoveredObject9(lua_State* L, VelvetchimeDialogue* d)
{
    // A discovered object has no position rectangle, so its source edges follow the four texts
    // directly, at indices 6 to 9.
    const TwoDimensionReal s = RectAt(L, 6);
    d->AddDiscoveredObject(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToText(L, 5), s.mLft, s.mTop, s.mRgt, s.mBot);
    return 0;
}

// The layer's lines, decisions, tag remaps, scene images and the
// investigation: its objects, talkable characters and clock.
// clang-format off
const Row<VelvetchimeDialogue> kRows[] = {
    {"Set Investigation Image", 2, &Set_InvestigationImage, kStatic, "text: text"},
    {"Set Investigation Script", 2, &Set_InvestigationScript, kStatic, "text: text"},
    {"Set Dialogue", 2, [](lua_State* L, VelvetchimeDialogue* d) { d->AppendDialogue(ToText(L, 2)); return 0; }, 0, "text: text"},
    {"Activate Decisions", 1, [](lua_State*, VelvetchimeDialogue* d) { d->ActivateDecisions(); return 0; }, 0, "-> nothing"},
    {"Append Decision", 4,
     [](lua_State* L, VelvetchimeDialogue* d) { d->AppendDecision(ToText(L, 2), ToText(L, 3), ToText(L, 4)); return 0; }, 0, "text: text, script: text, argument: text"},
    {"Add Tag Remap", 3,
     [](lua_State* L, VelvetchimeDialogue* d) { d->RegisterTagRemap(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "tag: text, replacement: text"},
    {"Get Investigation Time", 1,
     [](lua_State* L, VelvetchimeDialogue* d) { lua_pushinteger(L, d->GetInvestigationTime()); return 1; }, 0, "-> int"},
    {"Investigation Time Max", 2,
     [](lua_State* L, VelvetchimeDialogue* d) { d->SetInvestigationTimeMax(ToInt(L, 2)); return 0; }, 0, "investigation time max: int"},
    {"Investigation Time Left", 2,
     [](lua_State* L, VelvetchimeDialogue* d) { d->SetInvestigationTime(ToInt(L, 2)); return 0; }, 0, "investigation time left: int"},
    {"Start Investigation", 1, [](lua_State*, VelvetchimeDialogue* d) { d->ActivateInvestigationMode(); return 0; }, 0, "-> nothing"},
    {"Stop Investigation", 1, [](lua_State*, VelvetchimeDialogue* d) { d->DeactivateInvestigationMode(); return 0; }, 0, "-> nothing"},
    {"Clear Investigation", 1, [](lua_State*, VelvetchimeDialogue* d) { d->ClearInvestigationData(); return 0; }, 0, "-> nothing"},
    {"Clear Investigation Characters", 1,
     [](lua_State*, VelvetchimeDialogue* d) { d->ClearInvestigationCharacterData(); return 0; }, 0, "-> nothing"},
    {"Set Go Home Strings", 3,
     [](lua_State* L, VelvetchimeDialogue* d) { d->SetGoHomeStrings(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "script: text, argument: text"},
    {"Clear Discovered Object", 1, [](lua_State*, VelvetchimeDialogue* d) { d->ClearDiscoveredObjectPtr(); return 0; }, 0, "-> nothing"},
    {"Parse ALF File", 2, [](lua_State* L, VelvetchimeDialogue* d) { d->ParseALFFile(ToText(L, 2)); return 0; }, 0, "parse alf file: text"},
    {"Add Investigation Object", 6, &Add_InvestigationObject6, 0, "name: text, left: number, top: number, right: number, bottom: number"},
    {"Add Investigation Object", 9, &Add_InvestigationObject9, 0, "name: text, left: number, top: number, right: number, bottom: number, image: text, script: text, argument: text"},
    {"Add Investigation Object", 13, &Add_InvestigationObject13, 0, "name: text, left: number, top: number, right: number, bottom: number, image: text, script: text, argument: text, source left: number, source top: number, source right: number, source bottom: number"},
    {"Add Discovered Object", 5,
     [](lua_State* L, VelvetchimeDialogue* d) {
         // The short form passes no source edges and leaves them to the declaration of
         // AddDiscoveredObject; the nine-argument row supplies them.
         d->AddDiscoveredObject(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToText(L, 5));
         return 0;
     }, 0, "name: text, image: text, script: text, argument: text"},
    {"Add Discovered Object", 9, &Add_DiscoveredObject9, 0, "name: text, image: text, script: text, argument: text, source left: number, source top: number, source right: number, source bottom: number"},
    {"Add Talkable Character", 3,
     [](lua_State* L, VelvetchimeDialogue* d) { d->RegisterTalkableCharacter(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "name: text, script: text"},
    {"Show Scene Image", 2, [](lua_State* L, VelvetchimeDialogue* d) { d->ShowMajorScene(ToText(L, 2)); return 0; }, 0, "path: text"},
    {"Hide Scene Image", 1, [](lua_State*, VelvetchimeDialogue* d) { d->HideMajorScene(); return 0; }, 0, "-> nothing"},
};
// clang-format on

const Family<VelvetchimeDialogue> kSet("Dia_SetProperty", kRows, Fetched(&VelvetchimeDialogue::Fetch));

// While a loaded story replays to its checkpoint only the two investigation
// paths are taken and the clock answers; every other name and count is
// passed over in silence.
int Hook_Dia_SetProperty(lua_State* L)
{
    // A call with no arguments skips the replay filter and goes straight to the dispatcher, so the
    // name at index 1 is read only when it exists.
    if(RootEvent::xCurrentCheckpointState && lua_gettop(L) >= 1)
    {
        // The type is tested first because lua_tostring would also accept a number and convert it
        // in place on the stack. A name that is not a string becomes null, matches neither
        // exception below and is dropped during a replay.
        const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
        // These two rows fill the statics that later object calls read, so dropping them in a
        // replay would leave stale or unset paths once play resumes. Both the name, in any case,
        // and the count of exactly two must match.
        const bool always =
            lua_gettop(L) == 2 && name &&
            (strcasecmp(name, "Set Investigation Image") == 0 || strcasecmp(name, "Set Investigation Script") == 0);
        // The clock read is still dispatched after the message, because the script expects one
        // integer back; returning no result would hand it nil in the middle of its arithmetic or
        // comparison.
        if(lua_gettop(L) == 1 && name && strcasecmp(name, "Get Investigation Time") == 0)
        {
            fprintf(stderr, "Can't get time, running to checkpoint.\n");
            return kSet.Dispatch(L);
        }
        // Returning 0 tells Lua that the call has no results, so a skipped call raises no error
        // and the script runs on toward its checkpoint.
        if(!always) return 0;
    }
    return kSet.Dispatch(L);
}
}

void VelvetchimeDialogue::HookToLuaState(lua_State* L)
{
    // Static storage keeps the table valid after this function returns. A further Lua function for
    // the layer needs its own entry here as well as a handler.
    static const LuaHook kHooks[] = {
        {"Dia_SetProperty", &Hook_Dia_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
