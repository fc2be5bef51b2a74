// The REvent_ family: the base properties of every scripted event and its
// data list.
#include "Classes/Events/RootEvent.h"
#include "CoreClasses/DataList/DataList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

namespace
{
using namespace luaargs;

// Completion is reported by whatever script is running, event or not.
int Set_ScriptComplete(lua_State*, RootEvent*)
{
    // The flag is static, so no event is needed. RootEvent::Update clears it before each script
    // run, which means a report made earlier is lost at the next update.
    RootEvent::xIsScriptComplete = true;
    return 0;
}

// Setting the path also runs the script once before this call returns, so the setting script is
// still running while the new one executes.
int Set_ScriptExec(lua_State* L, RootEvent* event)
{
    event->SetScriptExecutionMode(ToText(L, 2));
    return 0;
}

// Takes Lua source text, not a path. Unlike ScriptExec, nothing runs until the event is updated.
int Set_InstructionExec(lua_State* L, RootEvent* event)
{
    event->SetInstructionExecutionMode(ToText(L, 2));
    return 0;
}

// clang-format off
const luabind::Row<RootEvent> cxSetRows[] = {
    {"Script Complete", 1, &Set_ScriptComplete, luabind::kStatic, "-> nothing"},
    {"ScriptExec", 2, &Set_ScriptExec, 0, "script exec: text"},
    {"InstructionExec", 2, &Set_InstructionExec, 0, "instruction exec: text"},
};
// clang-format on

// clang-format off
const luabind::Row<RootEvent> cxGetRows[] = {
    {"Dummy", 1, &luabind::PushZero<RootEvent>, 0, "anything -> 0"},
};
// clang-format on

constexpr unsigned kEventFlags = luabind::kObjectBeforeName | luabind::kNullName;
const luabind::Family<RootEvent> kSetFamily("REvent_SetProperty", cxSetRows, luabind::Active<RootEvent>(kTypeRootEvent),
                                            kEventFlags);
// Serves the data hooks below as well: WithDataList uses it to find the active event.
const luabind::Family<RootEvent> kGetFamily("REvent_GetProperty", cxGetRows, luabind::Active<RootEvent>(kTypeRootEvent),
                                            kEventFlags);

int Hook_REvent_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_REvent_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

// Runs a data-list handler with the event's data list as the active object.
int WithDataList(lua_State* L, const char* name, int (*handler)(lua_State*))
{
    DataLibrary* library = DataLibrary::Fetch();
    // The event has to be found before the push, because afterwards the active object is its data
    // list.
    RootEvent* event = kGetFamily.Object();
    // Leaves before anything is pushed, so the error path has nothing to pop.
    if(!library || !event) return LuaTypeError(name);
    // The DataList handlers work on the active object, so swapping in the list lets them serve
    // events without changes. The event keeps ownership of the list.
    library->PushActiveEntity(static_cast<void*>(event->GetDataList()));
    int results = handler(L);
    // Restores the event as the active object for the rest of the script. The handler's results
    // stay on the Lua stack, and their count is passed on.
    library->PopActiveEntity();
    return results;
}

// The three wrappers differ only in the handler and in the name used for error reports.
int Hook_REvent_DefineData(lua_State* L) { return WithDataList(L, "REvent_DefineData", &Hook_DataList_Define); }
int Hook_REvent_GetData(lua_State* L) { return WithDataList(L, "REvent_GetData", &Hook_DataList_GetData); }
int Hook_REvent_SetData(lua_State* L) { return WithDataList(L, "REvent_SetData", &Hook_DataList_SetData); }

// The data entries carry their own argument and help texts because no row table describes them,
// while the property hooks have theirs in the rows above.
const LuaHook cxHooks[] = {
    {"REvent_SetProperty", &Hook_REvent_SetProperty},
    {"REvent_GetProperty", &Hook_REvent_GetProperty},
    {"REvent_DefineData", &Hook_REvent_DefineData,
     "entry: text, kind: text (\"N\" or \"S\"), value: number|text -> nothing",
     "Defines an entry of the active event's data list, a number (\"N\") or a text (\"S\")."},
    {"REvent_GetData", &Hook_REvent_GetData, "entry: text, kind: text (\"N\" or \"S\") -> number|text",
     "An entry of the active event's data list, read as a number or a text (0 when missing)."},
    {"REvent_SetData", &Hook_REvent_SetData, "entry: text, kind: text (\"N\" or \"S\"), value: number|text -> nothing",
     "Sets an entry of the active event's data list, a number (\"N\") or a text (\"S\")."},
};
}

void RootEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
