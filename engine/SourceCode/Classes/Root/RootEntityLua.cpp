/*
 * Binds the RE_ script functions, which work on whatever object is active in the data library at
 * the time of the call. The entity handlers find it with dynamic_cast, so a missing library or an
 * object of another class gives null. The ID and type functions are the RootObject handlers under
 * a second name. The data functions reuse the data-list handlers by making the entity's own list
 * the active object for the length of one call.
 */
#include "Classes/Root/RootEntity.h"

#include "CoreClasses/DataList/DataList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

// Defined with the RootObject hooks and declared here by hand, so a changed signature there has to
// be changed here too.
int Hook_RO_GetID(lua_State* L);
int Hook_RO_GetType(lua_State* L);

namespace
{
using namespace luabind;

// The active object as an entity: any class derived from RootEntity, whatever
// its own type code answers.
RootEntity* ActiveEntity()
{
    DataLibrary* library = DataLibrary::Fetch();
    return library ? dynamic_cast<RootEntity*>(library->GetActiveRootObject()) : nullptr;
}
const Target<RootEntity> kEntity(Fetched(&ActiveEntity));

int Hook_RE_SetDestruct(lua_State* L)
{
    if(!HasArgs(L, "RE_SetDestruct", Exactly(1))) return 0;
    if(RootEntity* entity = kEntity.Object()) entity->SetSelfDestruct(lua_toboolean(L, 1) != 0);
    return 0;
}

int Hook_RE_GetDestruct(lua_State* L)
{
    RootEntity* entity = kEntity.Object();
    // Without an entity the null test comes first and the script reads false.
    lua_pushboolean(L, entity && entity->GetSelfDestruct());
    return 1;
}

// Runs a data-list handler with the entity's data list as the active object.
int WithDataList(lua_State* L, const char* name, int (*handler)(lua_State*))
{
    DataLibrary* library = DataLibrary::Fetch();
    RootEntity* entity = ActiveEntity();
    if(!library || !entity) return LuaTypeError(name);
    // The handler works on the active object, so the list has to be on top before it runs; the pop
    // then makes the entity active again for the rest of the script.
    library->PushActiveEntity(static_cast<void*>(entity->GetDataList()));
    int results = handler(L);
    library->PopActiveEntity();
    return results;
}

int Hook_RE_DefineData(lua_State* L) { return WithDataList(L, "RE_DefineData", &Hook_DataList_Define); }
int Hook_RE_GetData(lua_State* L) { return WithDataList(L, "RE_GetData", &Hook_DataList_GetData); }
int Hook_RE_SetData(lua_State* L) { return WithDataList(L, "RE_SetData", &Hook_DataList_SetData); }

int Hook_RE_SetDepth(lua_State* L)
{
    if(!HasArgs(L, "RE_SetDepth", Exactly(1))) return 0;
    DataLibrary* library = DataLibrary::Fetch();
    // Casts to IRenderable and not to RootEntity, so other drawables take a depth too; a plain
    // RootLevel accepts the call and ignores it.
    auto* renderable = library ? dynamic_cast<IRenderable*>(library->GetActiveRootObject()) : nullptr;
    if(renderable) renderable->SetDepth(static_cast<float>(lua_tonumberx(L, 1, nullptr)));
    return 0;
}

const LuaHook kHooks[] = {
    {"RE_GetID", &Hook_RO_GetID, "-> int", "The active object's ID (0 without one)."},
    {"RE_GetType", &Hook_RO_GetType, "-> int", "The active object's type code (0 without one)."},
    {"RE_SetDestruct", &Hook_RE_SetDestruct, "destruct: bool -> nothing",
     "Flags the active entity to be removed (or keeps it)."},
    {"RE_GetDestruct", &Hook_RE_GetDestruct, "-> bool", "Whether the active entity is flagged to be removed."},
    {"RE_DefineData", &Hook_RE_DefineData, "entry: text, kind: text (\"N\" or \"S\"), value: number|text -> nothing",
     "Defines an entry of the active entity's data list, a number (\"N\") or a text (\"S\")."},
    {"RE_GetData", &Hook_RE_GetData, "entry: text, kind: text (\"N\" or \"S\") -> number|text",
     "An entry of the active entity's data list, read as a number or a text (0 when missing)."},
    {"RE_SetData", &Hook_RE_SetData, "entry: text, kind: text (\"N\" or \"S\"), value: number|text -> nothing",
     "Sets an entry of the active entity's data list, a number (\"N\") or a text (\"S\")."},
    {"RE_SetDepth", &Hook_RE_SetDepth, "depth: number -> nothing",
     "Sets the drawing depth of the active object, when it is drawn."},
};
}

void RootEntity::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
