// The REvent_ family: the base properties of every scripted event and its
// data list.
#include "Classes/Events/EventLuaSupport.h"
#include "Classes/Events/RootEvent.h"
#include "CoreClasses/DataList/DataList.h"

using namespace eventlua;

namespace
{
int Set_ScriptExec(lua_State* L, RootEvent* event)
{
    event->SetScriptExecutionMode(lua_tolstring(L, 2, nullptr));
    return 0;
}

int Set_InstructionExec(lua_State* L, RootEvent* event)
{
    event->SetInstructionExecutionMode(lua_tolstring(L, 2, nullptr));
    return 0;
}

int Get_Dummy(lua_State* L, RootEvent*)
{
    lua_pushinteger(L, 0);
    return 1;
}

const PropertyRow<RootEvent> cxSetRows[] = {
    {"ScriptExec", 2, &Set_ScriptExec},
    {"InstructionExec", 2, &Set_InstructionExec},
};

const PropertyRow<RootEvent> cxGetRows[] = {
    {"Dummy", 1, &Get_Dummy},
};

int Hook_REvent_SetProperty(lua_State* L)
{
    // Completion is reported by whatever script is running, event or not.
    const char* property = lua_gettop(L) == 1 ? lua_tolstring(L, 1, nullptr) : nullptr;
    if(property && strcasecmp(property, "Script Complete") == 0)
    {
        RootEvent::xIsScriptComplete = true;
        return 0;
    }
    return Dispatch(L, "REvent_SetProperty", POINTER_TYPE_EVENT, cxSetRows);
}

int Hook_REvent_GetProperty(lua_State* L) { return Dispatch(L, "REvent_GetProperty", POINTER_TYPE_EVENT, cxGetRows); }

// Runs a data-list handler with the event's data list as the active object.
int WithDataList(lua_State* L, const char* name, int (*handler)(lua_State*))
{
    DataLibrary* library = DataLibrary::Fetch();
    RootEvent* event = ActiveEvent<RootEvent>(POINTER_TYPE_EVENT);
    if(!library || !event) return LuaTypeError(name);
    library->PushActiveEntity(static_cast<void*>(event->GetDataList()));
    int results = handler(L);
    library->PopActiveEntity();
    return results;
}

int Hook_REvent_DefineData(lua_State* L) { return WithDataList(L, "REvent_DefineData", &Hook_DataList_Define); }
int Hook_REvent_GetData(lua_State* L) { return WithDataList(L, "REvent_GetData", &Hook_DataList_GetData); }
int Hook_REvent_SetData(lua_State* L) { return WithDataList(L, "REvent_SetData", &Hook_DataList_SetData); }

const luaL_Reg cxHooks[] = {
    {"REvent_SetProperty", &Hook_REvent_SetProperty},
    {"REvent_GetProperty", &Hook_REvent_GetProperty},
    {"REvent_DefineData", &Hook_REvent_DefineData},
    {"REvent_GetData", &Hook_REvent_GetData},
    {"REvent_SetData", &Hook_REvent_SetData},
};
}

void RootEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
