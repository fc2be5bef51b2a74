// BP_Exists, BP_Create and BP_SetProperty: build scripts describe packages.
#include "Classes/Debug/BuildPackage.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <strings.h>

namespace
{
using namespace luabind;

// Names the running script for error text. A missing manager and a null path both fall back to
// fixed text, so callers can pass the result straight to a %s.
const char* RunningScript()
{
    LuaManager* lua = LuaManager::Fetch();
    const char* path = lua ? lua->GetCallStack(0) : nullptr;
    return path ? path : "No Script";
}

// The setters read their value at stack index 2 because index 1 holds the property name. They
// return 0 since they leave no result for Lua.
int Set_CoreDirectory(lua_State* L, BuildPackage* p)
{
    p->SetCoreDirectory(ToText(L, 2));
    return 0;
}
int Set_BuildDirectory(lua_State* L, BuildPackage* p)
{
    p->SetBuildDirectory(ToText(L, 2));
    return 0;
}
int Set_CommandForm(lua_State* L, BuildPackage* p)
{
    p->SetCommandForm(ToInt(L, 2));
    return 0;
}
// The package argument is unnamed because the path is a static of BuildPackage: set through one
// package, it holds for them all.
int Set_ResourceEditor(lua_State* L, BuildPackage*)
{
    const char* path = ToText(L, 2);
    // A null text is stored as an empty path.
    BuildPackage::xResourceEditorPath = path ? path : "";
    return 0;
}

// "Register Command" with the command's name and its paths.
int Set_RegisterCommand(lua_State* L, BuildPackage* p)
{
    // The count includes the property name and the command name, so "Copy File" with its two paths
    // arrives as 4.
    int args = lua_gettop(L);
    if(args < 2) return LuaPropertyError("BP_SetProperty", "Register Command", args);
    const char* command = ToText(L, 2);
    // Both paths are read before the command is known; a case that takes fewer paths ignores the
    // rest.
    const char* a = ToText(L, 3);
    const char* b = ToText(L, 4);
    struct Command
    {
        const char* mName;
        int mArgs;
    };
    // A row's position here becomes the value tested in the switch below, so the order must match
    // the BUILD_COMMAND_ constants.
    static const Command kCommands[] = {
        {"Setup Build Directory", 2}, {"Create Directory", 3}, {"Copy File", 4},   {"Copy Folder", 4},
        {"Delete File", 3},           {"Delete Folder", 3},    {"Change Icon", 4},
    };
    // Stays -1 when the name is unknown, null, or given with the wrong count: "Copy File" with 3
    // arguments matches by name but not by count, and ends in the default case.
    int kind = -1;
    for(int i = 0; command && i < static_cast<int>(sizeof(kCommands) / sizeof(kCommands[0])); i++)
        if(!strcasecmp(command, kCommands[i].mName) && args == kCommands[i].mArgs) kind = i;
    switch(kind)
    {
    case BUILD_COMMAND_SETUP_BUILD_DIRECTORY: p->RegisterSetupBuildDirectory(); break;
    case BUILD_COMMAND_CREATE_DIRECTORY: p->RegisterCreateFolderCommand(a); break;
    case BUILD_COMMAND_COPY_FILE: p->RegisterCopyFileCommand(a, b); break;
    case BUILD_COMMAND_COPY_FOLDER: p->RegisterCopyFolderCommand(a, b); break;
    case BUILD_COMMAND_DELETE_FILE: p->RegisterDeleteFileCommand(a); break;
    case BUILD_COMMAND_DELETE_FOLDER: p->RegisterDeleteFolderCommand(a); break;
    case BUILD_COMMAND_CHANGE_ICON: p->RegisterChangeIconCommand(a, b); break;
    default:
        // Printed whatever the Lua manager's silence flag says.
        fprintf(stderr, "%s: Failed, cannot resolve command %s %s with %i args. %s.\n", "BP_SetProperty",
                "Register Command", command ? command : "NULL", args, RunningScript());
        break;
    }
    return 0;
}

// clang-format off
const Row<BuildPackage> cxSetRows[] = {
    {"Core Directory", 2, &Set_CoreDirectory, 0, "core directory: text"},
    {"Build Directory", 2, &Set_BuildDirectory, 0, "build directory: text"},
    {"Command Form", 2, &Set_CommandForm, 0, "command form: int"},
    {"Resource Editor", 2, &Set_ResourceEditor, 0, "resource editor: text"},
    {"Register Command", 0, &Set_RegisterCommand, kAnyCount, "command: text, then the paths the command takes (none, one or two): text"},
};
// clang-format on

const Family<BuildPackage> cxSet("BP_SetProperty", cxSetRows, Active<BuildPackage>(kTypeBuildPackage));

int Hook_BP_SetProperty(lua_State* L) { return cxSet.Dispatch(L); }

// Too few arguments and a null name both answer false, so a script gets a bool on every path.
int Hook_BP_Exists(lua_State* L)
{
    // BP_Exists(sName)
    if(!HasArgs(L, "BP_Exists", AtLeast(1))) return PushBool(L, false);
    const char* name = ToText(L, 1);
    lua_pushboolean(L, name && BuildPackage::FetchBuildList()->GetElementByName(name) != nullptr);
    return 1;
}

// The new package is left as the active object, which is how the BP_SetProperty calls that follow
// find it. Nothing here pops it.
int Hook_BP_Create(lua_State* L)
{
    // BP_Create(sName)
    if(!luabind::HasArgs(L, "BP_Create", luabind::AtLeast(1))) return 0;
    const char* name = ToText(L, 1);
    BuildPackage* package = new BuildPackage();
    PushActive(package);
    // The list receives the package with the function that deletes it, so callers must not delete
    // it themselves. A null name is entered as empty text.
    BuildPackage::FetchBuildList()->AddElementAsTail(name ? name : "", package, &RootObject::DeleteThis);
    return 0;
}
}

void BuildPackage::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"BP_Exists", &Hook_BP_Exists, "name: text -> bool",
         "Whether a build package of this name is in the build list."},
        {"BP_Create", &Hook_BP_Create, "name: text -> nothing",
         "Makes a build package under this name in the build list and makes it the active object."},
        {"BP_SetProperty", &Hook_BP_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
