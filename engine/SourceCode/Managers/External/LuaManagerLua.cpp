// The LM_ family: what scripts see of the Lua manager.
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include "Classes/GUI/VirtualConsole/VirtualConsole.h"
#include "Global/Utilities.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <lua.hpp>

namespace
{
// Can be null, so a hook that needs the manager tests the result first and otherwise returns
// nothing or a default value.
LuaManager* Manager() { return LuaManager::Fetch(); }

int Hook_LM_GetSystemLibrary(lua_State* L)
{
    lua_pushstring(L, Platform().LibraryName);
    return 1;
}

int Hook_LM_GetSystemOS(lua_State* L)
{
    // Scripts written for the engine compare against this exact text.
    lua_pushstring(L, "Windows");
    return 1;
}

int Hook_LM_SetAlternateDirectory(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_SetAlternateDirectory", luabind::AtLeast(2))) return 0;
    if(Manager()) Manager()->SetAltDirectory(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_LM_GetRandomNumber(lua_State* L)
{
    // A wrong argument count still answers with 0, so a script that goes on to calculate with the
    // result has an integer in hand.
    if(!luabind::HasArgs(L, "LM_GetRandomNumber", luabind::Exactly(2))) return luabind::PushInt(L, 0);
    long long a = luaargs::ToInt64(L, 1);
    long long b = luaargs::ToInt64(L, 2);
    // Equal ends leave one possible answer, so rand() is not called and its sequence does not
    // advance.
    if(a == b)
    {
        lua_pushinteger(L, static_cast<lua_Integer>(a));
        return 1;
    }
    // The span is worked out unsigned: the ends may lie as far apart as the
    // whole integer range (a script's 1e300 clamps to the highest integer).
    const long long low = a < b ? a : b;
    const long long high = a < b ? b : a;
    // Unsigned subtraction wraps to the right distance for negative ends too: -2 and 3 give a span
    // of 6. For the whole integer range the + 1 wraps the span to 0, which the modulo below has to
    // skip because dividing by zero is undefined.
    const unsigned long long span = static_cast<unsigned long long>(high) - static_cast<unsigned long long>(low) + 1u;
    unsigned long long offset = static_cast<unsigned long long>(rand());
    if(span != 0) offset %= span;
    // The sum is unsigned as well, so it wraps back below zero where needed: low -2 with offset 5
    // gives 3, and with offset 1 gives -1.
    lua_pushinteger(L, static_cast<lua_Integer>(static_cast<unsigned long long>(low) + offset));
    return 1;
}

int Hook_LM_SetSilenceFlag(lua_State* L)
{
    // There is no argument check here: a missing argument reads as false and turns the messages
    // back on. By Lua's rules the number 0 and an empty text count as true. The flag is static, so
    // it can be set without a manager.
    LuaManager::xFailSilently = lua_toboolean(L, 1) != 0;
    return 0;
}

int Hook_LM_GetCallStack(lua_State* L)
{
    // A null path, whether for want of a manager or because the manager has none to give, reaches
    // the script as nil.
    const char* path = Manager() ? Manager()->GetCallStack(luaargs::ToInt(L, 1)) : nullptr;
    if(path) lua_pushstring(L, path);
    else lua_pushnil(L);
    return 1;
}

int Hook_LM_BootTarballMode(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_BootTarballMode", luabind::Exactly(1))) return 0;
    if(Manager()) Manager()->SetTarballMode(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_LM_StartTimer(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_StartTimer", luabind::Exactly(1))) return 0;
    if(Manager()) Manager()->AddTimer(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_LM_CheckTimer(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_CheckTimer", luabind::Exactly(1))) return 0;
    // With the wrong argument count nothing is pushed and the script sees nil; with the right
    // count but no manager it gets 0.0.
    lua_pushnumber(L, Manager() ? Manager()->CheckTimer(lua_tolstring(L, 1, nullptr)) : 0.0);
    return 1;
}

int Hook_LM_FinishTimer(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_FinishTimer", luabind::Exactly(1))) return 0;
    lua_pushnumber(L, Manager() ? Manager()->FinishTimer(lua_tolstring(L, 1, nullptr)) : 0.0);
    return 1;
}

int Hook_LM_ExecuteScript(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_ExecuteScript", luabind::AtLeast(1))) return 0;
    const int args = lua_gettop(L);
    LuaManager* manager = Manager();
    if(!manager) return 0;
    const char* path = lua_tolstring(L, 1, nullptr);
    // lua_tolstring gives null when the value is neither text nor number. Leaving here keeps the
    // manager's argument list untouched.
    if(!path) return 0;
    // Copy the path: the nested script may change the Lua stack's strings.
    char* pathCopy = InitializeString("%s", path);
    // Must come before the loop that fills the list. Index 1 is the path, so a call with a path
    // and three arguments asks for a list of 3.
    manager->SetArgumentListSize(args - 1);
    for(int i = 2; i <= args; i++)
    {
        int type = lua_type(L, i);
        // Numbers are handed over as text, 5 as "5", and LM_GetScriptArgument can turn them back.
        // Booleans, nil, tables and functions are passed over.
        if(type == LUA_TNUMBER || type == LUA_TSTRING) manager->AddArgument(lua_tolstring(L, i, nullptr));
    }
    manager->ExecuteLuaFileBypass(pathCopy);
    free(pathCopy);
    return 0;
}

int Hook_LM_GetNumOfArgs(lua_State* L)
{
    lua_pushinteger(L, Manager() ? Manager()->GetTotalScriptArguments() : 0);
    return 1;
}

int Hook_LM_GetScriptArgument(lua_State* L)
{
    // A call without an index answers with the text "NULL", not nil, so a script testing for nil
    // does not catch this case.
    if(!luabind::HasArgs(L, "LM_GetScriptArgument", luabind::AtLeast(1)))
    {
        lua_pushstring(L, "NULL");
        return 1;
    }
    const int args = lua_gettop(L);
    const char* text = Manager() ? Manager()->GetScriptArgument(luaargs::ToInt(L, 1)) : nullptr;
    // Only the presence of the second argument counts, not its value: LM_GetScriptArgument(0,
    // false) also asks for a number.
    if(args >= 2)
    {
        // atof reads as far as the text looks like a number: "3.5" gives 3.5 and "abc" gives 0. An
        // index without an argument gives 0 too, so only the text form can tell a missing argument
        // from a zero.
        lua_pushnumber(L, text ? atof(text) : 0.0);
        return 1;
    }
    if(text) lua_pushstring(L, text);
    else lua_pushnil(L);
    return 1;
}

int Hook_LM_NewMacro(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_NewMacro", luabind::AtLeast(2))) return 0;
    if(Manager()) Manager()->CreateMacro(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_LM_AppendMacro(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_AppendMacro", luabind::AtLeast(2))) return 0;
    if(Manager()) Manager()->AppendMacro(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_LM_Call(lua_State* L)
{
    if(!luabind::HasArgs(L, "LM_Call", luabind::AtLeast(1))) return 0;
    const int args = lua_gettop(L);
    LuaManager* manager = Manager();
    const char* name = lua_tolstring(L, 1, nullptr);
    if(!manager || !name) return 0;
    // Copied for the same reason as the path in LM_ExecuteScript: the macro runs Lua before this
    // function is done with the name.
    char* nameCopy = InitializeString("%s", name);
    // Arguments are appended one by one, so those of an earlier call have to go first or they
    // would come before the new ones.
    manager->ClearMacroArguments();
    for(int i = 2; i <= args; i++)
    {
        const char* text = lua_tolstring(L, i, nullptr);
        // Logged with the macro's own numbering, from 0: LM_Call("Hit", 7, "x") prints 7 as
        // argument 0 and x as argument 1. Unlike LM_ExecuteScript, a value without a text form is
        // not passed over; it is handed on as null.
        fprintf(stderr, "Lua arg %i = %s\n", i - 2, text ? text : "NULL");
        manager->AppendMacroArgument(text);
    }
    manager->CallMacro(nameCopy);
    free(nameCopy);
    return 0;
}
}

void RegisterLuaManagerFunctions(lua_State* L)
{
    // A row holds the script name, the hook, its signature and its help text. The hooks are local
    // to this file, so a new one needs a row here before scripts can call it.
    static const LuaHook xFunctions[] = {
        {"LM_GetSystemLibrary", &Hook_LM_GetSystemLibrary, "-> text",
         "The name of the platform layer the program runs on."},
        {"LM_GetSystemOS", &Hook_LM_GetSystemOS, "-> text",
         "The operating system's name as scripts compare it: always \"Windows\"."},
        {"LM_SetAlternateDirectory", &Hook_LM_SetAlternateDirectory, "from: text, to: text -> nothing",
         "A script path starting with from that cannot be opened is tried again with to in its place."},
        {"LM_GetRandomNumber", &Hook_LM_GetRandomNumber, "low: int, high: int -> int",
         "A random whole number from low to high, both included (either order)."},
        {"LM_SetSilenceFlag", &Hook_LM_SetSilenceFlag, "silent: bool -> nothing",
         "Whether engine functions stop printing their argument errors."},
        {"LM_GetCallStack", &Hook_LM_GetCallStack, "depth: int -> text",
         "The path of the script running at that depth of the call stack (0 the innermost), or nil."},
        {"LM_BootTarballMode", &Hook_LM_BootTarballMode, "path: text -> nothing",
         "Reads scripts from the tarball at that path from now on."},
        {"LM_StartTimer", &Hook_LM_StartTimer, "name: text -> nothing", "Starts a stopwatch of this name."},
        {"LM_CheckTimer", &Hook_LM_CheckTimer, "name: text -> number", "The seconds the named stopwatch has run."},
        {"LM_FinishTimer", &Hook_LM_FinishTimer, "name: text -> number",
         "Stops the named stopwatch and gives the seconds it ran."},
        {"LM_ExecuteScript", &Hook_LM_ExecuteScript, "path: text [, argument: number|text ...] -> nothing",
         "Runs the script at that path, with the arguments as its script arguments."},
        {"LM_GetNumOfArgs", &Hook_LM_GetNumOfArgs, "-> int", "How many script arguments the running script was given."},
        {"LM_GetScriptArgument", &Hook_LM_GetScriptArgument, "index: int [, as number: any] -> text|number",
         "The running script's argument of that index (from 0) as a text, or as a number when a second argument is "
         "given."},
        {"LM_NewMacro", &Hook_LM_NewMacro, "name: text, line: text -> nothing",
         "Makes a macro of this name with its first line of Lua."},
        {"LM_AppendMacro", &Hook_LM_AppendMacro, "name: text, line: text -> nothing",
         "Adds a line of Lua to the named macro."},
        {"LM_Call", &Hook_LM_Call, "name: text [, argument: text ...] -> nothing",
         "Runs the named macro with the arguments."},
    };
    RegisterHookTable(L, xFunctions);
}

// ---- Console commands ------------------------------------------------------------------------
namespace
{
void Command_Execute(const char* line)
{
    // The line is echoed before it is checked, so the console shows it even when nothing runs.
    if(VirtualConsole::xStaticConsole) VirtualConsole::xStaticConsole->AddLine(line);
    if(GetTotalArguments(line) < 1 || !LuaManager::Fetch()) return;
    char* source = GetArgumentS(line, 0);
    if(!source) return;
    LuaManager::Fetch()->CompileLuaFile(source);
    // Takes no path: it depends on the CompileLuaFile call just before it, so nothing that loads
    // another script may come between the two.
    LuaManager::Fetch()->ExecuteLoadedFile();
    free(source);
}

void Command_Call(const char* line)
{
    if(VirtualConsole::xStaticConsole) VirtualConsole::xStaticConsole->AddLine(line);
    int total = GetTotalArguments(line);
    LuaManager* manager = LuaManager::Fetch();
    if(total < 1 || !manager) return;
    char* name = GetArgumentS(line, 0);
    if(!name) return;
    manager->ClearMacroArguments();
    // Argument 0 is the macro's name, so the macro's own arguments start at 1.
    for(int i = 1; i < total; i++)
    {
        char* arg = GetArgumentS(line, i);
        manager->AppendMacroArgument(arg);
        // GetArgumentS hands out memory that the caller frees; here that happens before the macro
        // runs.
        free(arg);
    }
    manager->CallMacro(name);
    free(name);
}
}

void LuaManager::RegisterCommands()
{
    OptionsManager* options = OptionsManager::Fetch();
    // Without an options manager no command is registered and nothing tries again, so that manager
    // has to exist before this is called.
    if(!options) return;
    options->RegisterCommand("LM_Execute", &Command_Execute);
    // A short form of LM_Execute with the same handler.
    options->RegisterCommand("LM", &Command_Execute);
    options->RegisterCommand("LM_Call", &Command_Call);
}
