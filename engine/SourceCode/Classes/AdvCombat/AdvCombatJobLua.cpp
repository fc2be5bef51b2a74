// AdvCombatJob_GetProperty and AdvCombatJob_SetProperty: the active job
// (type 56) filled by scripts.
#include "Classes/AdvCombat/AdvCombatJob.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// clang-format off
const Row<AdvCombatJob> cxGetRows[] = {
    {"Static Dummy", 0, &PushZero<AdvCombatJob>, kStatic | kAnyCount, "anything -> 0"},
    {"Dummy", 1, &PushZero<AdvCombatJob>, 0, "anything -> 0"},
};
// clang-format on

int Set_DisplayName(lua_State* L, AdvCombatJob* j)
{
    // Argument 1 is the property name, so values start at 2. A null text leaves the old name in
    // place.
    j->SetDisplayName(ToText(L, 2));
    return 0;
}
int Set_ScriptPath(lua_State* L, AdvCombatJob* j)
{
    // Here a null text clears the script, unlike the display name above.
    j->SetScriptPath(ToText(L, 2));
    return 0;
}
int Set_ScriptResponse(lua_State* L, AdvCombatJob* j)
{
    j->SetScriptResponse(ToInt(L, 2), ToBool(L, 3));
    return 0;
}
int Set_PushOwner(lua_State*, AdvCombatJob* j)
{
    // The owner becomes the active object, so the script has to pop it again when done. Nothing is
    // returned on the Lua stack.
    PushActive(j->GetOwner());
    return 0;
}
int Set_AddTag(lua_State* L, AdvCombatJob* j)
{
    const char* name = ToText(L, 2);
    int times = 0;
    // If ToCount refuses the count, no tag is added. The limit handed to it bounds how long one
    // call can loop.
    if(!ToCount(L, 3, "AdvCombatJob_SetProperty", limits::kTagsAtOnce, times)) return 0;
    for(int i = times; i > 0; i--) j->AddTag(name);
    return 0;
}
int Set_RemoveTag(lua_State* L, AdvCombatJob* j)
{
    const char* name = ToText(L, 2);
    int times = 0;
    if(!ToCount(L, 3, "AdvCombatJob_SetProperty", limits::kTagsAtOnce, times)) return 0;
    // Stops early once the tag is gone: asked for 5 with 2 held, it removes 2 and leaves the loop.
    for(int i = times; i > 0 && j->GetTagCount(name) > 0; i--) j->RemoveTag(name);
    return 0;
}

// clang-format off
const Row<AdvCombatJob> cxSetRows[] = {
    {"Static Dummy", 0, &Nothing<AdvCombatJob>, kStatic | kAnyCount, "anything"},
    {"Display Name", 2, &Set_DisplayName, 0, "display name: text"},
    {"Script Path", 2, &Set_ScriptPath, 0, "script path: text"},
    {"Script Response", 3, &Set_ScriptResponse, 0, "code: int, responds: bool"},
    {"Push Owner", 1, &Set_PushOwner, 0, "-> nothing"},
    {"Add Tag", 3, &Set_AddTag, 0, "name: text, times: int"},
    {"Remove Tag", 3, &Set_RemoveTag, 0, "name: text, times: int"},
};
// clang-format on

const auto kActive = Active<AdvCombatJob>(kTypeAdvCombatJob);
// Both families take their object from kActive, so a job has to be the active object when a script
// calls them.
const Family<AdvCombatJob> kGetFamily("AdvCombatJob_GetProperty", cxGetRows, kActive, kStringNameOnly);
const Family<AdvCombatJob> kSetFamily("AdvCombatJob_SetProperty", cxSetRows, kActive, kStringNameOnly);

int Hook_AdvCombatJob_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombatJob_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

// Scripts on a Lua state can call the two functions once this has run for that state.
void AdvCombatJob::HookToLuaState(lua_State* L)
{
    static const LuaHook cxHooks[] = {
        {"AdvCombatJob_GetProperty", &Hook_AdvCombatJob_GetProperty},
        {"AdvCombatJob_SetProperty", &Hook_AdvCombatJob_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
