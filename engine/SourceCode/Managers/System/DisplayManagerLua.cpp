// The DM_ family: resolution, display modes, enumerations and shaders.
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DisplayManager.h"

#include <cstdio>
#include <lua.hpp>

namespace
{
using luabind::ToInt;
using luabind::ToText;

// Pushes the width first and the height second, read straight from the shared Global, and returns
// 2 because Lua takes that many values from the top of the stack as results. These are the
// window's sizes, not the fixed canvas sizes that drawing is laid out in.
int Hook_DM_GetResolution(lua_State* L)
{
    lua_pushinteger(L, Global::Shared()->mWindowWidth);
    lua_pushinteger(L, Global::Shared()->mWindowHeight);
    return 2;
}

// DM_GetDisplayModeInfo rows match a name without its case and with its
// argument count; a missing name or a missing display manager is reported as
// an unknown name.
using Row = luabind::Row<DisplayManager>;

// clang-format off
const Row xModeInfoRows[] = {
    {"Current Mode", 1,
     [](lua_State* L, DisplayManager* display) {
         // The index comes back through the argument, so a script sees 0 if the call leaves it
         // unwritten.
         int index = 0;
         display->GetActiveDisplayMode(index);
         lua_pushinteger(L, index);
         return 1;
     }, 0, "-> int"},
    {"Total Modes", 1,
     [](lua_State* L, DisplayManager* display) {
         lua_pushinteger(L, display->GetTotalDisplayModes());
         return 1;
     }, 0, "-> int"},
    {"Data", 2,
     [](lua_State* L, DisplayManager* display) {
         // The property name takes argument 1, so the mode's index is argument 2; that is why this
         // row is listed with 2 arguments and its neighbours with 1. The script receives width,
         // height and refresh rate in the order pushed.
         DisplayModeInfo mode = display->GetDisplayMode(ToInt(L, 2));
         lua_pushinteger(L, mode.mWidth);
         lua_pushinteger(L, mode.mHeight);
         lua_pushinteger(L, mode.mRefreshRate);
         return 3;
     }, 0, "data: int -> int, int, int"},
};
// clang-format on

int NoDisplay(lua_State* L, const char* function, int args)
{
    // The name can be null here, so a printable word replaces it before it goes into the error
    // report.
    const char* property = ToText(L, 1);
    return LuaPropertyError(function, property ? property : "NULL", args);
}
const luabind::Errors xModeInfoErrors = {nullptr, nullptr, &NoDisplay, nullptr};

// Refers to both the rows and the error table, so it is defined after them.
const luabind::Family<DisplayManager> xModeInfoFamily("DM_GetDisplayModeInfo", xModeInfoRows,
                                                      luabind::Fetched(&DisplayManager::Fetch),
                                                      luabind::kNameAfterObject, &xModeInfoErrors);

int Hook_DM_GetDisplayModeInfo(lua_State* L) { return xModeInfoFamily.Dispatch(L); }

int Hook_DM_GetEnumeration(lua_State* L)
{
    // A wrong argument count still gives the script a number. That 0 is also what an unknown name
    // yields, so a script can't tell the two apart.
    if(!luabind::HasArgs(L, "DM_GetEnumeration", luabind::Exactly(1))) return luabind::PushInt(L, 0);
    lua_pushinteger(L, DisplayManager::GetEnumeration(lua_tolstring(L, 1, nullptr)));
    return 1;
}

int Hook_DM_SetDisplayMode(lua_State* L)
{
    if(!luabind::HasArgs(L, "DM_SetDisplayMode", luabind::AtLeast(1))) return 0;
    if(DisplayManager::Fetch()) DisplayManager::Fetch()->SwitchDisplayModes(ToInt(L, 1));
    return 0;
}

// The stored path is the one ShaderExec later runs as a Lua script, so it has to be set before
// ShaderExec is called. An argument that is not text arrives as null, which the message below
// prints as a word since null must not reach %s.
int Hook_DM_SetShaderPath(lua_State* L)
{
    if(!luabind::HasArgs(L, "DM_SetShaderPath", luabind::AtLeast(1))) return 0;
    const char* path = lua_tolstring(L, 1, nullptr);
    ResetString(DisplayManager::xShaderBuildPath, path);
    fprintf(stderr, "==== Set shader path to %s\n", path ? path : "NULL");
    return 0;
}

// Creates the program and its two shaders and queues the program for linking. Nothing is compiled
// until the script calls DM_CompileShaders, so a script adds its programs first and compiles them
// together afterwards.
int Hook_DM_BuildShader(lua_State* L)
{
    if(!luabind::HasArgs(L, "DM_BuildShader", luabind::AtLeast(3))) return 0;
    DisplayManager* display = DisplayManager::Fetch();
    if(display)
        display->ShaderWorker(display->GetProgramConstructionList(), lua_tolstring(L, 1, nullptr),
                              lua_tolstring(L, 2, nullptr), lua_tolstring(L, 3, nullptr));
    return 0;
}

int Hook_DM_AddShaderAlias(lua_State* L)
{
    if(!luabind::HasArgs(L, "DM_AddShaderAlias", luabind::AtLeast(2))) return 0;
    DisplayManager* display = DisplayManager::Fetch();
    // The script gives the program first and the alias second, while RegisterProgramAlias takes
    // them the other way round, hence the swapped indices. The program must have been built
    // already, or no alias is made.
    if(display) display->RegisterProgramAlias(lua_tolstring(L, 2, nullptr), lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_DM_CompileShaders(lua_State* L)
{
    DisplayManager* display = DisplayManager::Fetch();
    if(!display) return 0;
    // Compiling comes before linking, because a program links only when its attached shaders have
    // compiled.
    display->CompileShaders();
    display->LinkPrograms();
    return 0;
}

int Hook_DM_ClearShaders(lua_State* L)
{
    if(DisplayManager::Fetch()) DisplayManager::Fetch()->ClearAllShaderData();
    return 0;
}
}

void DisplayManager::HookToLuaState(lua_State* L)
{
    // The first text of an entry is the name scripts call. DM_GetDisplayModeInfo goes without a
    // signature and help here because its rows carry a signature per property.
    static const LuaHook xFunctions[] = {
        {"DM_GetResolution", &Hook_DM_GetResolution, "-> int, int", "The window's width and height."},
        {"DM_GetDisplayModeInfo", &Hook_DM_GetDisplayModeInfo},
        {"DM_GetEnumeration", &Hook_DM_GetEnumeration, "name: text -> int", "The number of a named display constant."},
        {"DM_SetDisplayMode", &Hook_DM_SetDisplayMode, "mode: int -> nothing",
         "Switches to the display mode of that index."},
        {"DM_SetShaderPath", &Hook_DM_SetShaderPath, "path: text -> nothing",
         "Sets the folder that shader files are read from."},
        {"DM_BuildShader", &Hook_DM_BuildShader, "name: text, vertex: text, fragment: text -> nothing",
         "Adds a shader program of this name built from the two shader files."},
        {"DM_AddShaderAlias", &Hook_DM_AddShaderAlias, "program: text, alias: text -> nothing",
         "Lets the named shader program be found under the alias too."},
        {"DM_CompileShaders", &Hook_DM_CompileShaders, "-> nothing", "Compiles and links every shader program added."},
        {"DM_ClearShaders", &Hook_DM_ClearShaders, "-> nothing", "Frees every shader program."},
    };
    RegisterHookTable(L, xFunctions);
}
