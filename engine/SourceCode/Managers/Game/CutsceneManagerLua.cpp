// The Cutscene_ family: making events and handling parallel scripts.
#include "Managers/Game/CutsceneManager.h"

#include "Classes/Events/ActorEvent.h"
#include "Classes/Events/AudioEvent.h"
#include "Classes/Events/CameraEvent.h"
#include "Classes/Events/RootEvent.h"
#include "Classes/Events/TimerEvent.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>
#include <strings.h>

namespace
{
using luabind::ToText;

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
    DataLibrary* library = DataLibrary::Fetch();
    // Every path pushes an active object, none when no event was made.
    if(!luabind::HasArgs(L, "Cutscene_CreateEvent", luabind::AtLeast(1)))
    {
        if(library) library->PushActiveEntity();
        return 0;
    }
    const int args = lua_gettop(L);
    CutsceneManager* manager = CutsceneManager::Fetch();
    const char* name = lua_tolstring(L, 1, nullptr);
    if(!manager || Is(name, "DROPALLEVENTS"))
    {
        if(library) library->PushActiveEntity();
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

// Cutscene_HandleParallel(command, ...): commands match without their case
// and with their argument count. Only a call without arguments is reported;
// anything else it does not know, or any call with no manager, is passed
// over quietly.
using Row = luabind::Row<CutsceneManager>;

// clang-format off
const Row cxParallelRows[] = {
    {"Create", 3, [](lua_State* L, CutsceneManager* m) { m->CreateParallelScript(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "name: text, path: text"},
    {"Suspend", 2, [](lua_State* L, CutsceneManager* m) { m->SuspendParallelScript(ToText(L, 2)); return 0; }, 0, "suspend: text"},
    {"Unsuspend", 2, [](lua_State* L, CutsceneManager* m) { m->UnsuspendParallelScript(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Remove", 2, [](lua_State* L, CutsceneManager* m) { m->RemoveParallelScript(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"ClearAll", 1, [](lua_State*, CutsceneManager* m) { m->ClearParallelScripts(); return 0; }, 0, "-> nothing"},
    {"SUSPENDTHIS", 1, [](lua_State*, CutsceneManager* m) { m->SuspendActiveScript(); return 0; }, 0, "-> nothing"},
    {"DELETETHIS", 1, [](lua_State*, CutsceneManager* m) { m->RemoveActiveScript(); return 0; }, 0, "-> nothing"},
};
// clang-format on

int Quiet(lua_State*, const char*, const char*, int) { return 0; }
const luabind::Errors cxParallelErrors = {nullptr, nullptr, nullptr, &Quiet};

const luabind::Family<CutsceneManager> cxParallelFamily("Cutscene_HandleParallel", cxParallelRows,
                                                        luabind::Fetched(&CutsceneManager::Fetch),
                                                        luabind::kQuietWithoutObject | luabind::kNameAfterObject,
                                                        &cxParallelErrors);

int Hook_Cutscene_HandleParallel(lua_State* L) { return cxParallelFamily.Dispatch(L); }

const LuaHook cxHooks[] = {
    {"Cutscene_CreateEvent", &Hook_Cutscene_CreateEvent, "name: text [, kind: text] -> nothing",
     "Adds a cutscene event of that kind and name (\"Blocker\" waits for the events before it; \"DROPALLEVENTS\" drops "
     "them all) and pushes it as the active object."},
    {"Cutscene_HandleParallel", &Hook_Cutscene_HandleParallel},
};
}

void CutsceneManager::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
