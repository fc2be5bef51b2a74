// The CameraEvent_ family.
#include "Classes/Events/CameraEvent.h"
#include "Classes/Events/EventLuaSupport.h"

using namespace eventlua;

namespace
{
int Set_MaxMoveSpeed(lua_State* L, CameraEvent* event)
{
    event->SetMaxMoveSpeed(ToFloat(L, 2));
    return 0;
}

int Set_FocusActorID(lua_State* L, CameraEvent* event)
{
    event->SetFocusActorByID(static_cast<uint32_t>(lua_tointegerx(L, 2, nullptr)));
    return 0;
}

int Set_FocusActorName(lua_State* L, CameraEvent* event)
{
    event->SetFocusActorByName(lua_tolstring(L, 2, nullptr));
    return 0;
}

int Set_FocusPosition(lua_State* L, CameraEvent* event)
{
    event->SetFocusPosition(ToFloat(L, 2), ToFloat(L, 3));
    return 0;
}

int Get_Dummy(lua_State* L, CameraEvent*)
{
    lua_pushinteger(L, 0);
    return 1;
}

const PropertyRow<CameraEvent> cxSetRows[] = {
    {"Max Move Speed", 2, &Set_MaxMoveSpeed},
    {"Focus Actor ID", 2, &Set_FocusActorID},
    {"Focus Actor Name", 2, &Set_FocusActorName},
    {"Focus Position", 3, &Set_FocusPosition},
};

const PropertyRow<CameraEvent> cxGetRows[] = {
    {"Dummy", 1, &Get_Dummy},
};

int Hook_CameraEvent_SetProperty(lua_State* L)
{
    return Dispatch(L, "CameraEvent_SetProperty", POINTER_TYPE_CAMERAEVENT, cxSetRows);
}

int Hook_CameraEvent_GetProperty(lua_State* L)
{
    return Dispatch(L, "CameraEvent_GetProperty", POINTER_TYPE_CAMERAEVENT, cxGetRows);
}

const luaL_Reg cxHooks[] = {
    {"CameraEvent_SetProperty", &Hook_CameraEvent_SetProperty},
    {"CameraEvent_GetProperty", &Hook_CameraEvent_GetProperty},
};
}

void CameraEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
