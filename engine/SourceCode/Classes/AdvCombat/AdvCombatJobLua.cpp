// AdvCombatJob_GetProperty and AdvCombatJob_SetProperty: the active job
// (type 56) filled by scripts.
#include "Classes/AdvCombat/AdvCombatJob.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatPropertyTable.h"

#include <lua.hpp>

namespace
{
using namespace advcombat;
using Row = PropertyRow<AdvCombatJob>;

int Get_Dummy(lua_State* L, AdvCombatJob*)
{
    lua_pushinteger(L, 0);
    return 1;
}

const Row cxGetRows[] = {
    {"Dummy", 1, &Get_Dummy},
};

int Set_DisplayName(lua_State* L, AdvCombatJob* j)
{
    j->SetDisplayName(ToText(L, 2));
    return 0;
}
int Set_ScriptPath(lua_State* L, AdvCombatJob* j)
{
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
    PushActive(j->GetOwner());
    return 0;
}
int Set_AddTag(lua_State* L, AdvCombatJob* j)
{
    const char* name = ToText(L, 2);
    for(int i = ToInt(L, 3); i > 0; i--) j->AddTag(name);
    return 0;
}
int Set_RemoveTag(lua_State* L, AdvCombatJob* j)
{
    const char* name = ToText(L, 2);
    for(int i = ToInt(L, 3); i > 0 && j->GetTagCount(name) > 0; i--) j->RemoveTag(name);
    return 0;
}

const Row cxSetRows[] = {
    {"Display Name", 2, &Set_DisplayName},
    {"Script Path", 2, &Set_ScriptPath},
    {"Script Response", 3, &Set_ScriptResponse},
    {"Push Owner", 1, &Set_PushOwner},
    {"Add Tag", 3, &Set_AddTag},
    {"Remove Tag", 3, &Set_RemoveTag},
};

int Hook_AdvCombatJob_GetProperty(lua_State* L)
{
    return DispatchProperty(L, "AdvCombatJob_GetProperty", AdvCombatJob::cxTypeCode, cxGetRows, true);
}

int Hook_AdvCombatJob_SetProperty(lua_State* L)
{
    return DispatchProperty(L, "AdvCombatJob_SetProperty", AdvCombatJob::cxTypeCode, cxSetRows, false);
}
}

void AdvCombatJob::HookToLuaState(lua_State* L)
{
    static const luaL_Reg cxHooks[] = {
        {"AdvCombatJob_GetProperty", &Hook_AdvCombatJob_GetProperty},
        {"AdvCombatJob_SetProperty", &Hook_AdvCombatJob_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
