// The TM_ family.
#include "Classes/Root/RootExecutor.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/TransitionManager.h"

#include <cstdio>
#include <lua.hpp>

namespace
{
using luabind::ToFloat;

// Rows match a name with its case; the family words an unknown name its own
// way. "FadeSpeeds" does nothing without a manager.
using Row = luabind::Row<TransitionManager>;
constexpr unsigned kFamilyFlags = luabind::kCaseSensitive | luabind::kCallWithoutObject | luabind::kNameAfterObject;

// Prints the failure and returns 0, so the script gets no results rather than a Lua error. A null
// property is printed as "NULL" because passing null to %s is undefined.
int Unresolved(lua_State*, const char* function, const char* property, int args)
{
    fprintf(stderr, "%s: Error, cannot resolve %s with %i args\n", function, property ? property : "NULL", args);
    return 0;
}
// Only the last handler is filled in; the other three stay null.
const luabind::Errors xErrors = {nullptr, nullptr, nullptr, &Unresolved};

// clang-format off
const Row xSetupRows[] = {
    {"MapTarget", 0, &luabind::Nothing<TransitionManager>, luabind::kAnyCount, "anything"},
};
// clang-format on

// clang-format off
const Row xExecutorRows[] = {
    {"FadeSpeeds", 3,
     [](lua_State* L, TransitionManager* transitions) {
         // The property name is argument 1, so the two speeds are read from 2 and 3. SetFadeSpeeds
         // turns a value of zero or less into 0.1.
         if(transitions) transitions->SetFadeSpeeds(ToFloat(L, 2), ToFloat(L, 3));
         return 0;
     }, 0, "out: number, in: number"},
    {"Sample", 0, &luabind::Nothing<TransitionManager>, luabind::kAnyCount, "anything"},
};
// clang-format on

const luabind::Family<TransitionManager>
    xSetupFamily("TM_SetupTransition", xSetupRows, luabind::Fetched(&TransitionManager::Fetch), kFamilyFlags, &xErrors);
const luabind::Family<TransitionManager> xExecutorFamily("TM_ExecutorSetProperty", xExecutorRows,
                                                         luabind::Fetched(&TransitionManager::Fetch), kFamilyFlags,
                                                         &xErrors);

// The script pops the active object after it, whatever the answer.
int Hook_TM_SetupTransition(lua_State* L)
{
    // Done before the dispatch, so an unknown property name still leaves the entry that the
    // script's later pop removes.
    if(DataLibrary::Fetch()) DataLibrary::Fetch()->PushActiveEntity();
    return xSetupFamily.Dispatch(L);
}

int Hook_TM_ExecutorSetProperty(lua_State* L) { return xExecutorFamily.Dispatch(L); }

// Hands the active executor over to the manager. Each check that fails returns before the pop, so
// the active object then stays where it was.
int Hook_TM_ExecTransition(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    TransitionManager* transitions = TransitionManager::Fetch();
    // The type range is tested first; the dynamic_cast below then confirms the class before the
    // pointer is used.
    if(!library || !transitions || !library->IsActiveValid(kTypeExecutorFirst, kTypeExecutorLast)) return 0;
    auto* executor = dynamic_cast<RootExecutor*>(library->GetActiveRootObject());
    if(!executor) return 0;
    // The pointer was fetched above because after the pop the active entity is a different one.
    library->PopActiveEntity();
    // Passing true gives up ownership: the manager deletes the executor after running it, or when
    // another one replaces it, so nothing here may use it afterwards.
    transitions->BeginTransition(executor, true);
    return 0;
}
}

void TransitionManager::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"TM_SetupTransition", &Hook_TM_SetupTransition},
        {"TM_ExecutorSetProperty", &Hook_TM_ExecutorSetProperty},
        {"TM_ExecTransition", &Hook_TM_ExecTransition, "-> nothing",
         "Pops the active transition object and starts it."},
    };
    RegisterHookTable(L, xFunctions);
}
