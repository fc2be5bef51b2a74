// The TimeEvent_ family.
#include "Classes/Events/EventLuaSupport.h"
#include "Classes/Events/TimerEvent.h"

using namespace eventlua;

namespace
{
int Set_Timer(lua_State* L, TimerEvent* event)
{
    event->SetTicks(ToInt(L, 2));
    return 0;
}

int Set_TimerWithMax(lua_State* L, TimerEvent* event)
{
    event->SetTicks(ToInt(L, 2));
    event->SetTicksMax(ToInt(L, 3));
    return 0;
}

int Get_Timer(lua_State* L, TimerEvent* event)
{
    lua_pushinteger(L, event->GetTicks());
    return 1;
}

int Get_TimerMax(lua_State* L, TimerEvent* event)
{
    lua_pushinteger(L, event->GetTicksMax());
    return 1;
}

const PropertyRow<TimerEvent> cxSetRows[] = {
    {"Timer", 2, &Set_Timer},
    {"Timer", 3, &Set_TimerWithMax},
};

const PropertyRow<TimerEvent> cxGetRows[] = {
    {"Timer", 1, &Get_Timer},
    {"Timer Max", 1, &Get_TimerMax},
};

int Hook_TimeEvent_SetProperty(lua_State* L)
{
    return Dispatch(L, "TimeEvent_SetProperty", POINTER_TYPE_TIMEREVENT, cxSetRows);
}

int Hook_TimeEvent_GetProperty(lua_State* L)
{
    return Dispatch(L, "TimeEvent_GetProperty", POINTER_TYPE_TIMEREVENT, cxGetRows);
}

const luaL_Reg cxHooks[] = {
    {"TimeEvent_SetProperty", &Hook_TimeEvent_SetProperty},
    {"TimeEvent_GetProperty", &Hook_TimeEvent_GetProperty},
};
}

void TimerEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
