// The DialogueActor_ family: scripts create the box's portrait characters on
// its bench, find them by name and fill their aliases and portraits.
#include "Classes/GUI/Dialogue/DialogueActor.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <cstdio>
#include <memory>

namespace
{
using namespace luabind;
using DA = DialogueActor;

// A text argument: a Lua string, else none.

void PushCurrentActive()
{
    // With no data library this does nothing, so the hooks below still run without one.
    if(DataLibrary* library = DataLibrary::Fetch()) library->PushActiveEntity();
}

// Swaps the top of the active-entity stack by one pop and one push, so the depth stays the same.
// It relies on PushCurrentActive having run first in the same hook; without that the pop would
// remove the script's own entry. A null object is a legal argument here: Hook_DialogueActor_Push
// passes one for a missing actor.
void SetActive(RootObject* object)
{
    if(DataLibrary* library = DataLibrary::Fetch())
    {
        library->PopActiveEntity();
        library->PushActiveEntity(object);
    }
}

int Hook_DialogueActor_Create(lua_State* L)
{
    // The push comes before the checks, so a call that fails on its name or finds no box has still
    // pushed, and a script's later pop stays paired.
    PushCurrentActive();
    const char* name = ToStringOnly(L, 1);
    if(!name) return LuaArgError("DialogueActor_Create");
    WorldDialogue* box = WorldDialogue::Fetch();
    if(!box) return 0;
    DA* actor = box->GetActor(name);
    if(!actor)
    {
        auto made = std::make_unique<DA>();
        made->SetName(name);
        // The raw pointer is read before release() empties the unique_ptr; from then on the
        // actor's lifetime is no longer managed here.
        actor = made.get();
        box->RegisterDialogueActor(made.release());
    }
    SetActive(actor);
    return 0;
}

int Hook_DialogueActor_Exists(lua_State* L)
{
    const char* name = ToStringOnly(L, 1);
    if(!name)
    {
        // The error call's result is dropped because this hook has to hand the script one value: a
        // bad name reads as false.
        LuaArgError("DialogueActor_Exists");
        return PushBool(L, false);
    }
    WorldDialogue* box = WorldDialogue::Fetch();
    lua_pushboolean(L, box && box->GetActor(name));
    return 1;
}

int Hook_DialogueActor_Push(lua_State* L)
{
    PushCurrentActive();
    const char* name = ToStringOnly(L, 1);
    if(!name) return LuaArgError("DialogueActor_Push");
    WorldDialogue* box = WorldDialogue::Fetch();
    DA* actor = box ? box->GetActor(name) : nullptr;
    // Runs even when the actor is missing, so later property calls don't land on the entity that
    // was active before.
    SetActive(actor);
    if(!actor)
    {
        LuaManager* lua = LuaManager::Fetch();
        const char* script = lua ? lua->GetCallStack(0) : nullptr;
        fprintf(stderr, "%s: Failed, actor %s was not found. %s\n", "DialogueActor_Push", name,
                script ? script : "Unknown");
    }
    return 0;
}

// The member function is a template argument, so each instance is a plain function that fits a
// row, and the normal and Rev rows share one body. With three arguments the narrow flag is false;
// a fourth one sets it.
template <void (DA::*Add)(const char*, const char*, bool)>
int AddEmotion(lua_State* L, DA* actor)
{
    (actor->*Add)(ToStringOnly(L, 2), ToStringOnly(L, 3), lua_gettop(L) >= 4 && lua_toboolean(L, 4));
    return 0;
}

// clang-format off
const Row<DA> kSetRows[] = {
    {"Add Alias", 2, [](lua_State* L, DA* actor) { actor->AddAlias(ToStringOnly(L, 2)); return 0; }, 0, "name: text"},
    {"Remove Alias", 2, [](lua_State* L, DA* actor) { actor->RemoveAlias(ToStringOnly(L, 2)); return 0; }, 0, "name: text"},
    {"Add Emotion", 3, &AddEmotion<&DA::AddPortrait>, 0, "emotion: text, path: text"},
    {"Add Emotion", 4, &AddEmotion<&DA::AddPortrait>, 0, "emotion: text, path: text, narrow: bool"},
    {"Add Emotion Rev", 3, &AddEmotion<&DA::AddPortraitRev>, 0, "emotion: text, path: text"},
    {"Add Emotion Rev", 4, &AddEmotion<&DA::AddPortraitRev>, 0, "emotion: text, path: text, narrow: bool"},
};
// clang-format on

const Family<DA> kSet("DialogueActor_SetProperty", kSetRows, Active<DA>(kTypeDialogueActor));

// Index 1 of the Lua stack holds the property name, which is why the rows read their own arguments
// from index 2 on.
int Hook_DialogueActor_SetProperty(lua_State* L) { return kSet.Dispatch(L); }
}

void DialogueActor::HookToLuaState(lua_State* L)
{
    // Static, so the table and its texts outlive this call.
    static const LuaHook kHooks[] = {
        {"DialogueActor_Create", &Hook_DialogueActor_Create, "name: text -> nothing",
         "Pushes the active object and makes the dialogue's actor of this name (or finds it), which becomes the active "
         "object."},
        {"DialogueActor_Exists", &Hook_DialogueActor_Exists, "name: text -> bool",
         "Whether the dialogue has an actor of this name."},
        {"DialogueActor_Push", &Hook_DialogueActor_Push, "name: text -> nothing",
         "Pushes the active object and makes the dialogue's actor of this name the active object (nothing, with an "
         "error line, when it is missing)."},
        {"DialogueActor_SetProperty", &Hook_DialogueActor_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
