// The EM_ family.
#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Root/RootEntity.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Global/NumberFit.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"

#include <cstdio>
#include <lua.hpp>
#include <strings.h>

namespace
{
// Looked up afresh on each call and possibly null, so the hooks below test it before use.
EntityManager* Entities() { return EntityManager::Fetch(); }

int Hook_EM_Exists(lua_State* L)
{
    // A wrong argument count returns no results, which the script sees as nil rather than false.
    if(!luabind::HasArgs(L, "EM_Exists", luabind::Between(1, 2))) return 0;
    // One argument is a name, two an id after it.
    const int args = lua_gettop(L);
    EntityManager* manager = Entities();
    bool exists = false;
    if(manager)
    {
        // With two arguments the first is ignored. The ID arrives as a Lua double and is clamped
        // first, because casting a double outside the range of uint32_t is undefined in C++.
        if(args == 1) exists = manager->GetEntity(lua_tolstring(L, 1, nullptr)) != nullptr;
        else exists = manager->GetEntityI(numberfit::Clamped<uint32_t>(lua_tonumberx(L, 2, nullptr))) != nullptr;
    }
    lua_pushboolean(L, exists);
    return 1;
}

// Finds an entity by one of several routes and makes it the active object. Once the library is
// there, each path leaves exactly one new entry on the active stack, even after an error, so a
// script can pop once without checking whether the search worked.
int Hook_EM_PushEntity(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return 0;
    // Pushed before the arguments are checked: the early returns below leave this entry in place,
    // and a completed search swaps it for its result.
    library->PushActiveEntity();
    if(!luabind::HasArgs(L, "EM_PushEntity", luabind::AtLeast(1))) return 0;
    const int args = lua_gettop(L);
    EntityManager* manager = Entities();
    if(!manager) return 0;
    const char* first = lua_tolstring(L, 1, nullptr);
    if(!first) return 0;
    void* found = nullptr;
    // A single argument is taken as a name even if it spells a keyword: "Last Player" alone looks
    // for an entity called that, while "Last Player" with a second argument reaches the branch
    // below.
    if(args == 1)
    {
        found = manager->GetEntity(first);
    }
    else if(!strcasecmp(first, "By ID"))
    {
        found = manager->GetEntityI(numberfit::Clamped<uint32_t>(lua_tonumberx(L, 2, nullptr)));
    }
    else if(!strcasecmp(first, "SpecialList"))
    {
        AmberLinkedList* list = manager->GetSpecialList(lua_tolstring(L, 2, nullptr));
        // A missing list or third argument leaves found null, which is still pushed at the end.
        if(list && args >= 3) found = list->GetElementByName(lua_tolstring(L, 3, nullptr));
    }
    else if(!strcasecmp(first, "Last Player"))
    {
        found = manager->GetLastPlayerEntity();
    }
    else if(!strcasecmp(first, "Acting Entity"))
    {
        found = manager->GetActingEntity();
    }
    else if(!strcasecmp(first, "Adventure Party"))
    {
        found = manager->GetEntity("Ruz");
    }
    else
    {
        // An unknown keyword returns here with the first entry still on the stack, so the caller's
        // pop stays matched.
        fprintf(stderr, "Error: EM unable to resolve push type %s.\n", first);
        return 0;
    }
    // The entry pushed at the start goes before the result is pushed, for a net gain of one. A
    // search that found nothing pushes null.
    library->PopActiveEntity();
    library->PushActiveEntity(found);
    return 0;
}

int Hook_EM_GetLastID(lua_State* L)
{
    // Gives 0 when there is no manager, so the script gets a number either way.
    lua_pushinteger(L, Entities() ? static_cast<lua_Integer>(Entities()->GetLastReggedID()) : 0);
    return 1;
}

int Hook_EM_SetTurnController(lua_State* L)
{
    if(!luabind::HasArgs(L, "EM_SetTurnController", luabind::AtLeast(1))) return 0;
    if(Entities()) Entities()->SetTurnControlScript(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_EM_GetTurnCount(lua_State* L)
{
    lua_pushinteger(L, Entities() ? Entities()->GetTurnCount() : 0);
    return 1;
}

// Opens a walk with two parts that must stay in step: an iterator on the entity list and one entry
// on the active stack. EM_AutoIterate replaces that entry as it advances, and a script that leaves
// early must call EM_PopIterator to drop both.
int Hook_EM_PushIterator(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    EntityManager* manager = Entities();
    if(!library || !manager) return 0;
    library->PushActiveEntity(manager->GetEntityList()->PushIterator());
    return 0;
}

int Hook_EM_AutoIterate(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    EntityManager* manager = Entities();
    if(!library || !manager)
    {
        lua_pushboolean(L, false);
        return 1;
    }
    // The list advances before the old entry is popped. At the end only the pop happens, so a walk
    // that ran out needs no EM_PopIterator; calling it then would take an entry belonging to
    // someone else.
    void* next = manager->GetEntityList()->AutoIterate();
    library->PopActiveEntity();
    if(!next)
    {
        lua_pushboolean(L, false);
        return 1;
    }
    library->PushActiveEntity(next);
    lua_pushboolean(L, true);
    return 1;
}

// Undoes both halves of EM_PushIterator, the list's iterator and the active entry.
int Hook_EM_PopIterator(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    EntityManager* manager = Entities();
    if(!library || !manager) return 0;
    manager->GetEntityList()->PopIterator();
    library->PopActiveEntity();
    return 0;
}

int Hook_EM_SetCleanerScript(lua_State* L)
{
    if(!luabind::HasArgs(L, "EM_SetCleanerScript", luabind::AtLeast(1))) return 0;
    if(Entities()) Entities()->SetCleanerScript(lua_tolstring(L, 1, nullptr));
    return 0;
}
}

void EntityManager::HookToLuaState(lua_State* L)
{
    // Static, so the table outlives this call. Each row holds the Lua name, the function, its
    // signature and a help text; a change to a hook's argument check belongs in its signature too.
    static const LuaHook xFunctions[] = {
        {"EM_Exists", &Hook_EM_Exists, "name: text | name: any, id: id -> bool",
         "Whether an entity of this name (\"This\" is the active object, \"PlayerEntity\" the adventure level's "
         "player actor), or with two arguments of the ID in the second, exists."},
        {"EM_PushEntity", &Hook_EM_PushEntity,
         "name: text | \"By ID\", id: id | \"SpecialList\", list: text, name: text | \"Last Player\", any | "
         "\"Acting Entity\", any | \"Adventure Party\", any -> nothing",
         "Pushes an entity found by name (\"This\" the active object, \"PlayerEntity\" the adventure level's player "
         "actor; none when no entity has it), by ID, in a special list, or with a second argument the last player, "
         "the acting or the party entity, as the active object."},
        {"EM_GetLastID", &Hook_EM_GetLastID, "-> int", "The ID of the entity registered last."},
        {"EM_SetTurnController", &Hook_EM_SetTurnController, "path: text -> nothing",
         "Sets the script that runs between turns of the turn loop."},
        {"EM_GetTurnCount", &Hook_EM_GetTurnCount, "-> int", "How many turns the turn loop has run."},
        {"EM_PushIterator", &Hook_EM_PushIterator, "-> nothing",
         "Starts walking the entity list, pushing its first entity as the active object."},
        {"EM_AutoIterate", &Hook_EM_AutoIterate, "-> bool",
         "Moves the walk to the next entity, which becomes the active object; false (with the walk's entry popped) "
         "after the last."},
        {"EM_PopIterator", &Hook_EM_PopIterator, "-> nothing",
         "Ends a walk of the entity list left before its end, popping its entry."},
        {"EM_SetCleanerScript", &Hook_EM_SetCleanerScript, "path: text -> nothing",
         "Sets the script that runs when the entities are cleared."},
    };
    RegisterHookTable(L, xFunctions);
}
