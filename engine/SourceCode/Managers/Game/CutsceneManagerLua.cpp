// The Cutscene_ family: making events and handling parallel scripts.
#include "Managers/Game/CutsceneManager.h"

#include "Classes/Events/ActorEvent.h"
#include "Classes/Events/AudioEvent.h"
#include "Classes/Events/CameraEvent.h"
#include "Classes/Events/RootEvent.h"
#include "Classes/Events/TimerEvent.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>
#include <strings.h>

namespace
{
bool Is(const char* text, const char* word) { return text && strcasecmp(text, word) == 0; }

RootEvent* MakeEvent(const char* kind)
{
    if(Is(kind, "Timer")) return new TimerEvent();
    if(Is(kind, "Actor")) return new ActorEvent();
    if(Is(kind, "Camera")) return new CameraEvent();
    if(Is(kind, "Audio")) return new AudioEvent();
    return new RootEvent();
}

// The script pops the active-object stack once it has set the event up, so
// the stack is pushed whatever happens next.
int Hook_Cutscene_CreateEvent(lua_State* L)
{
    int args = lua_gettop(L);
    DataLibrary* library = DataLibrary::Fetch();
    CutsceneManager* manager = CutsceneManager::Fetch();
    const char* name = args >= 1 ? lua_tolstring(L, 1, nullptr) : nullptr;
    if(args < 1 || !manager || Is(name, "DROPALLEVENTS"))
    {
        if(library) library->PushActiveEntity();
        if(args < 1) return LuaArgError("Cutscene_CreateEvent");
        if(manager) manager->DropAllEvents();
        return 0;
    }

    RootEvent* event = nullptr;
    if(Is(name, "Blocker"))
    {
        event = manager->CreateBlocker();
    }
    else
    {
        event = MakeEvent(args == 2 ? lua_tolstring(L, 2, nullptr) : nullptr);
        event->SetName(name);
        manager->RegisterEvent(event);
    }
    if(library) library->PushActiveEntity(static_cast<RootObject*>(event));
    return 0;
}

int Hook_Cutscene_HandleParallel(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("Cutscene_HandleParallel");
    CutsceneManager* manager = CutsceneManager::Fetch();
    if(!manager) return 0;
    const char* command = lua_tolstring(L, 1, nullptr);
    const char* name = args >= 2 ? lua_tolstring(L, 2, nullptr) : nullptr;
    if(Is(command, "Create") && args == 3)
        manager->CreateParallelScript(name, lua_tolstring(L, 3, nullptr));
    else if(Is(command, "Suspend") && args == 2)
        manager->SuspendParallelScript(name);
    else if(Is(command, "Unsuspend") && args == 2)
        manager->UnsuspendParallelScript(name);
    else if(Is(command, "Remove") && args == 2)
        manager->RemoveParallelScript(name);
    else if(Is(command, "ClearAll") && args == 1)
        manager->ClearParallelScripts();
    else if(Is(command, "SUSPENDTHIS") && args == 1)
        manager->SuspendActiveScript();
    else if(Is(command, "DELETETHIS") && args == 1)
        manager->RemoveActiveScript();
    return 0;
}

const luaL_Reg cxHooks[] = {
    {"Cutscene_CreateEvent", &Hook_Cutscene_CreateEvent},
    {"Cutscene_HandleParallel", &Hook_Cutscene_HandleParallel},
};
}

void CutsceneManager::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
