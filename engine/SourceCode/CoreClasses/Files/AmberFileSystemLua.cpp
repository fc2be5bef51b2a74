/*
 * Lets Lua scripts test whether a file can be read and walk directory listings kept on a shared
 * stack. FS_Open scans a folder and puts the result at the tail; FS_Reset and FS_Iterate work on
 * whichever listing Fetch returns, and FS_Close drops the tail. A second FS_Open therefore hides
 * the first listing, cursor included, until it is closed again.
 */
#include "CoreClasses/Files/AmberFileSystem.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <cstdio>
#include <lua.hpp>

namespace
{
int Hook_FS_Exists(lua_State* L)
{
    // FS_Exists(sPath)
    if(!luabind::HasArgs(L, "FS_Exists", luabind::AtLeast(1))) return 0;
    const char* path = lua_tostring(L, 1);
    // The path goes in as an argument of "%s", so a percent sign in it is not read as a format. A
    // value Lua cannot turn into text gives null and answers false.
    lua_pushboolean(L, path && AmberFileSystem::FileExists("%s", path));
    return 1;
}

int Hook_FS_Open(lua_State* L)
{
    // FS_Open(sPath)
    // FS_Open(sPath, bRecursive)
    if(!luabind::HasArgs(L, "FS_Open", luabind::Between(1, 2))) return 0;
    const int args = lua_gettop(L);
    AmberLinkedList* stack = Global::Shared()->mFileSystemStack;
    if(!stack) return 0;
    auto* listing = new AmberFileSystem();
    // Set before the scan, which may consult the flag while listing; without a second argument the
    // scan is recursive.
    listing->SetRecursiveFlag(args == 2 ? lua_toboolean(L, 2) != 0 : true);
    listing->ScanDirectory(lua_tostring(L, 1));
    stack->AddElementAsTail("X", listing, &AmberFileSystem::DeleteThis);
    return 0;
}

int Hook_FS_Reset(lua_State* L)
{
    // FS_Reset()
    AmberFileSystem* listing = AmberFileSystem::Fetch();
    if(!listing)
    {
        fprintf(stderr, "FS_Reset:  Failed, no open AmberFileSystem.\n");
        return 0;
    }
    listing->ResetIterator();
    return 0;
}

int Hook_FS_Iterate(lua_State* L)
{
    // FS_Iterate() -> sPath or "NULL"
    AmberFileSystem* listing = AmberFileSystem::Fetch();
    const char* path = listing ? listing->GetIteratedPath() : nullptr;
    // Pushed before Iterate moves the cursor, so the first call gives the first entry. Lua keeps
    // its own copy of the text.
    lua_pushstring(L, path ? path : "NULL");
    if(listing) listing->Iterate();
    return 1;
}

int Hook_FS_Close(lua_State* L)
{
    // FS_Close()
    AmberLinkedList* stack = Global::Shared()->mFileSystemStack;
    if(stack) stack->DeleteTail();
    return 0;
}
}

void AmberFileSystem::HookToLuaState(lua_State* L)
{
    static const LuaHook xHooks[] = {
        {"FS_Exists", &Hook_FS_Exists, "path: text -> bool",
         "Whether a file that opens for reading is at that path (a folder is not)."},
        {"FS_Open", &Hook_FS_Open, "folder: text [, recursive: bool] -> nothing",
         "Lists the folder (with its subfolders unless recursive is false) and puts the listing on top of the listing "
         "stack."},
        {"FS_Reset", &Hook_FS_Reset, "-> nothing", "Goes back to the first path of the top listing."},
        {"FS_Iterate", &Hook_FS_Iterate, "-> text", "The next path of the top listing, or \"NULL\" after the last."},
        {"FS_Close", &Hook_FS_Close, "-> nothing", "Removes the top listing."},
    };
    RegisterHookTable(L, xHooks);
}
