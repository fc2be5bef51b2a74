// The Profile_, CM_ and ControlManager_ families: rebinding controls from
// scripts, recording profiles, and the control image packs.
#include "Managers/System/ControlManager.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using luabind::ToBool;
using luabind::ToInt;
using luabind::ToText;
// Fetched anew for each use and never stored, so no hook holds on to an old manager. The result
// may be null: each caller tests it first, and the script call then does nothing.
ControlManager* Manager() { return ControlManager::Fetch(); }


// ---- Profile_ ---------------------------------------------------------------------------------
int Hook_Profile_Begin(lua_State* L)
{
    // A wrong argument count ends the hook before the manager is touched. The returned number
    // tells Lua how many results were pushed, so 0 gives the script nothing back.
    if(!luabind::HasArgs(L, "Profile_Begin", luabind::Exactly(1))) return 0;
    if(Manager()) Manager()->RegisterProfile(ToText(L, 1));
    return 0;
}

int Hook_Profile_End(lua_State* L)
{
    // Reads no argument and checks no count, so extra arguments from a script are ignored.
    if(Manager()) Manager()->PopProfileStack();
    return 0;
}

int Hook_Profile_SetActive(lua_State* L)
{
    if(!luabind::HasArgs(L, "Profile_SetActive", luabind::Exactly(1))) return 0;
    if(Manager()) Manager()->ActivateProfile(ToText(L, 1));
    return 0;
}

// ---- CM_ --------------------------------------------------------------------------------------
int Hook_CM_Rebind(lua_State* L)
{
    if(!luabind::HasArgs(L, "CM_Rebind", luabind::Exactly(3))) return 0;
    // Both bindings go over as code strings, unlike CM_Overbind, which takes numeric codes for one
    // binding.
    if(Manager()) Manager()->RebindControl(ToText(L, 1), ToText(L, 2), ToText(L, 3));
    return 0;
}

int Hook_CM_Overbind(lua_State* L)
{
    if(!luabind::HasArgs(L, "CM_Overbind", luabind::Exactly(5))) return 0;
    // Argument 2 picks the binding: true for the secondary, false for the primary. The other three
    // are its key, mouse and joystick codes, in that order.
    if(Manager()) Manager()->OverbindControl(ToText(L, 1), ToBool(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5));
    return 0;
}

// ---- ControlManager_ properties ------------------------------------------------------------------
// Rows match a name without its case and with its argument count. With no
// manager a known row does nothing; a missing name is reported as unknown.
using Row = luabind::Row<ControlManager>;

int Get_InputCodesByString(lua_State* L, ControlManager* manager)
{
    // Argument 1 is the property name, so the code string is argument 2.
    if(!manager) return 0;
    // Starts as unbound (-1), so a device that ResolveCode leaves alone reads as having no code.
    int key = -1, mouse = -1, joystick = -1;
    manager->ResolveCode(ToText(L, 2), key, mouse, joystick);
    // Push order is the order the script receives: key, mouse, joystick. The 3 returned must match
    // the number of pushes.
    lua_pushinteger(L, key);
    lua_pushinteger(L, mouse);
    lua_pushinteger(L, joystick);
    return 3;
}

int Set_AllocateImagePacks(lua_State* L, ControlManager* manager)
{
    int count = 0;
    // The null test comes first, so without a manager the count is not even read. Nothing is
    // allocated unless ToCount accepts the argument against the limit.
    if(manager && luabind::ToCount(L, 2, "ControlManager_SetProperty", limits::kControlImages, count))
        manager->AllocateImages(count);
    return 0;
}

int Set_ErrorImage(lua_State* L, ControlManager* manager)
{
    if(manager) manager->SetErrorImage(ToText(L, 2));
    return 0;
}

int Set_ImagePack(lua_State* L, ControlManager* manager)
{
    // Slot to path are arguments 2 to 6; with the name as argument 1 that makes the 6 in this row
    // of the table.
    if(manager) manager->SetImage(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToText(L, 6));
    return 0;
}

// The dummy rows state a count of 0, which no call could match by number, as the name alone is
// already one argument.
constexpr unsigned kDummy = luabind::kStatic | luabind::kAnyCount;
// Shared by both families. Rows can run with a null manager, which is why the handlers above test
// for it.
constexpr unsigned kFamilyFlags = luabind::kCallWithoutObject | luabind::kNameAfterObject;

// clang-format off
const Row cxGetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<ControlManager>, kDummy, "anything"},
    {"Input Codes By String", 2, &Get_InputCodesByString, 0, "name: text -> key: int, mouse: int, joystick: int"},
};
// clang-format on

// clang-format off
const Row cxSetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<ControlManager>, kDummy, "anything"},
    {"Allocate Control Image Packs", 2, &Set_AllocateImagePacks, 0, "count: int"},
    {"Set Control Error Image", 2, &Set_ErrorImage, 0, "path: text"},
    {"Set Control Image Pack", 6, &Set_ImagePack, 0, "slot: int, key: int, mouse: int, joystick: int, path: text"},
};
// clang-format on

const luabind::Family<ControlManager> cxGetFamily("ControlManager_GetProperty", cxGetRows,
                                                  luabind::Fetched(&ControlManager::Fetch), kFamilyFlags);
// Takes the address of Fetch, not its result: this object may be built before main runs, when no
// manager need exist yet.
const luabind::Family<ControlManager> cxSetFamily("ControlManager_SetProperty", cxSetRows,
                                                  luabind::Fetched(&ControlManager::Fetch), kFamilyFlags);

// Lua calls plain functions, so each family needs a wrapper that names its object.
int Hook_ControlManager_GetProperty(lua_State* L) { return cxGetFamily.Dispatch(L); }
int Hook_ControlManager_SetProperty(lua_State* L) { return cxSetFamily.Dispatch(L); }

// The hooks are local to this file, so a new one reaches scripts only through an entry here. The
// two property hooks carry no signature, as their rows describe each property.
const LuaHook cxHooks[] = {
    {"Profile_Begin", &Hook_Profile_Begin, "name: text -> nothing",
     "Starts recording a control profile of this name: the CM_Rebind calls until Profile_End are kept in it."},
    {"Profile_End", &Hook_Profile_End, "-> nothing", "Stops recording the control profile."},
    {"Profile_SetActive", &Hook_Profile_SetActive, "name: text -> nothing",
     "Applies the rebinds recorded in the named control profile."},
    {"CM_Rebind", &Hook_CM_Rebind, "control: text, primary: text, secondary: text -> nothing",
     "Binds a control to the two keys named."},
    {"CM_Overbind", &Hook_CM_Overbind, "control: text, secondary: bool, key: int, mouse: int, joystick: int -> nothing",
     "Sets one of a control's two bindings to those key, mouse button and joystick button codes."},
    {"ControlManager_GetProperty", &Hook_ControlManager_GetProperty},
    {"ControlManager_SetProperty", &Hook_ControlManager_SetProperty},
};
}

void ControlManager::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
