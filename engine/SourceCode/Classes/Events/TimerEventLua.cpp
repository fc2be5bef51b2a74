// The TimeEvent_ family.
#include "Classes/Events/TimerEvent.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

namespace
{
using namespace luaargs;

// Changes the remaining ticks only. The stored maximum stays as it was, so the remaining count may
// end up above it.
int Set_Timer(lua_State* L, TimerEvent* event)
{
    event->SetTicks(ToInt(L, 2));
    return 0;
}

// Shares the name "Timer" with Set_Timer in cxSetRows. The two rows differ in their number, 2 or
// 3, in step with the highest argument index each handler reads.
int Set_TimerWithMax(lua_State* L, TimerEvent* event)
{
    event->SetTicks(ToInt(L, 2));
    // SetTicksMax raises a maximum below 1 to 1, while SetTicks stores its value unchanged:
    // arguments 0 and 0 give ticks 0, already complete, and maximum 1.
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

// clang-format off
const luabind::Row<TimerEvent> cxSetRows[] = {
    {"Timer", 2, &Set_Timer, 0, "timer: int"},
    {"Timer", 3, &Set_TimerWithMax, 0, "ticks: int, ticks max: int"},
};
// clang-format on

// clang-format off
const luabind::Row<TimerEvent> cxGetRows[] = {
    {"Timer", 1, &Get_Timer, 0, "-> int"},
    {"Timer Max", 1, &Get_TimerMax, 0, "-> int"},
};
// clang-format on

constexpr unsigned kEventFlags = luabind::kObjectBeforeName | luabind::kNullName;
const luabind::Family<TimerEvent> kSetFamily("TimeEvent_SetProperty", cxSetRows,
                                             luabind::Active<TimerEvent>(kTypeTimerEvent), kEventFlags);
const luabind::Family<TimerEvent> kGetFamily("TimeEvent_GetProperty", cxGetRows,
                                             luabind::Active<TimerEvent>(kTypeTimerEvent), kEventFlags);

// Lua registers plain function pointers, which carry no object, so each hook is a small wrapper
// naming its own family.
int Hook_TimeEvent_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_TimeEvent_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

const LuaHook cxHooks[] = {
    {"TimeEvent_SetProperty", &Hook_TimeEvent_SetProperty},
    {"TimeEvent_GetProperty", &Hook_TimeEvent_GetProperty},
};
}

void TimerEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
