/*
 * Exposes the debug sections and named flags to Lua scripts, along with hooks for the version text
 * and for dropping queued ticks. A handler reads its arguments from the Lua stack, forwards them
 * to the engine and returns the number of results it leaves for the script, so 0 means none.
 * HookToLuaState hands the whole table of handlers to the Lua state in one call.
 */
#include "Managers/System/DebugManager.h"

#include "Global/Global.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "ZBoot/Platform.h"

#include <cstring>
#include <lua.hpp>

namespace
{
int Hook_Debug_SetVersion(lua_State* L)
{
    if(lua_gettop(L) < 1) return 0;
    const char* text = lua_tolstring(L, 1, nullptr);
    if(!text) return 0;
    char* dest = Global::Shared()->mVersionString;
    // strncpy adds no terminator when the text has 79 characters or more, so the last byte is set
    // by hand. The destination must hold at least 80 bytes.
    strncpy(dest, text, 79);
    dest[79] = '\0';
    return 0;
}

int Hook_Debug_PushPrint(lua_State* L)
{
    if(lua_gettop(L) != 2) return 0;
    const char* text = lua_tolstring(L, 2, nullptr);
    // The text goes through "%s" so that a percent sign in a script's string is not read as a
    // format. A second argument that is neither string nor number gives null and becomes an empty
    // heading, so the section still opens and the matching Debug_PopPrint has something to close.
    // In Lua only nil and false are false: passing 0 turns printing on.
    DebugManager::PushPrint(lua_toboolean(L, 1) != 0, "%s", text ? text : "");
    return 0;
}

int Hook_Debug_PushPrintS(lua_State* L)
{
    if(lua_gettop(L) != 2) return 0;
    const char* option = lua_tolstring(L, 1, nullptr);
    const char* text = lua_tolstring(L, 2, nullptr);
    if(!option || !text) return 0;
    DebugManager::PushPrint(option, "%s", text);
    return 0;
}

int Hook_Debug_PopPrint(lua_State* L)
{
    if(lua_gettop(L) != 1) return 0;
    const char* text = lua_tolstring(L, 1, nullptr);
    // Unusable text still closes the section, which keeps the stack balanced.
    DebugManager::PopPrint("%s", text ? text : "");
    return 0;
}

int Hook_Debug_Print(lua_State* L)
{
    if(lua_gettop(L) != 1) return 0;
    const char* text = lua_tolstring(L, 1, nullptr);
    if(text) DebugManager::Print("%s", text);
    return 0;
}

int Hook_Debug_ForcePrint(lua_State* L)
{
    if(lua_gettop(L) != 1) return 0;
    const char* text = lua_tolstring(L, 1, nullptr);
    if(text) DebugManager::ForcePrint("%s", text);
    return 0;
}

int Hook_Debug_DropEvents(lua_State* L)
{
    Platform().FlushTickEvents();
    return 0;
}

int Hook_Debug_RegisterFlag(lua_State* L)
{
    if(!luabind::HasArgs(L, "Debug_RegisterFlag", luabind::Exactly(2))) return 0;
    DebugManager::RegisterDebugFlag(lua_tolstring(L, 1, nullptr), lua_toboolean(L, 2) != 0);
    return 0;
}

int Hook_Debug_GetFlag(lua_State* L)
{
    // A wrong argument count answers false, the same as an unknown flag.
    if(!luabind::HasArgs(L, "Debug_GetFlag", luabind::Exactly(1))) return luabind::PushBool(L, false);
    lua_pushboolean(L, DebugManager::GetDebugFlag(lua_tolstring(L, 1, nullptr)));
    return 1;
}

int Hook_Debug_SetFlag(lua_State* L)
{
    if(!luabind::HasArgs(L, "Debug_SetFlag", luabind::Exactly(2))) return 0;
    DebugManager::SetDebugFlag(lua_tolstring(L, 1, nullptr), lua_toboolean(L, 2) != 0);
    return 0;
}
}

void DebugManager::HookToLuaState(lua_State* L)
{
    // Each row gives the script-side name, the handler, its signature and a help text. A handler
    // needs a row here before scripts can call it.
    static const LuaHook xFunctions[] = {
        {"Debug_SetVersion", &Hook_Debug_SetVersion, "version: text -> nothing",
         "Sets the game's version text (up to 79 characters)."},
        {"Debug_PushPrint", &Hook_Debug_PushPrint, "print: bool, text: text -> nothing",
         "Opens a nested debug section that prints when print is true, printing the text as its heading."},
        {"Debug_PushPrintS", &Hook_Debug_PushPrintS, "option: text, text: text -> nothing",
         "As Debug_PushPrint, printing when the named bool option is true (or the option name is \"TRUE\")."},
        {"Debug_PopPrint", &Hook_Debug_PopPrint, "text: text -> nothing",
         "Prints the text in the open debug section, when it prints, and closes it."},
        {"Debug_Print", &Hook_Debug_Print, "text: text -> nothing",
         "Prints the text to standard error, indented, when the open debug section prints."},
        {"Debug_ForcePrint", &Hook_Debug_ForcePrint, "text: text -> nothing",
         "Prints the text to standard error, always."},
        {"Debug_DropEvents", &Hook_Debug_DropEvents, "-> nothing",
         "Drops the ticks waiting in the event queue, so ticks that piled up during a long script are not run."},
        {"Debug_RegisterFlag", &Hook_Debug_RegisterFlag, "name: text, value: bool -> nothing",
         "Makes a debug flag of this name with its value."},
        {"Debug_GetFlag", &Hook_Debug_GetFlag, "name: text -> bool",
         "The named debug flag (false when there is none)."},
        {"Debug_SetFlag", &Hook_Debug_SetFlag, "name: text, value: bool -> nothing", "Sets the named debug flag."},
    };
    RegisterHookTable(L, xFunctions);
}
