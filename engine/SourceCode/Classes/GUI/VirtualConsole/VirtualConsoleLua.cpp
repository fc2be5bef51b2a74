// The VC_ family. The console these functions act on is never resolved, so
// each of them reports and does nothing; they are not registered at boot.
#include "Classes/GUI/VirtualConsole/VirtualConsole.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
// The hooks all get their console here, and a null result sends them to LuaTypeError before any
// console method is reached.
VirtualConsole* AutoFetchConsole() { return nullptr; }

int Hook_VC_SetChar(lua_State* L)
{
    // The argument count is checked before the console is fetched. Returning 0 tells Lua that the
    // function leaves no results on the stack.
    if(!luabind::HasArgs(L, "VC_SetChar", luabind::Exactly(3))) return 0;
    VirtualConsole* console = AutoFetchConsole();
    if(!console) return LuaTypeError("VC_SetChar");
    // Lua also converts a number to text here; a value that is neither string nor number gives
    // null, and the cell is left alone.
    const char* text = lua_tolstring(L, 3, nullptr);
    if(!text) return 0;
    console->SetCharacter(luaargs::ToInt(L, 1), luaargs::ToInt(L, 2), text[0]);
    return 0;
}

int Hook_VC_SetLine(lua_State* L)
{
    if(!luabind::HasArgs(L, "VC_SetLine", luabind::Between(1, 2))) return 0;
    VirtualConsole* console = AutoFetchConsole();
    // Given a console, a null text is ignored by AppendAtCursor, yet SetLine still moves the
    // cursor to the following row.
    if(!console) return LuaTypeError("VC_SetLine");
    // One argument is the text of the next line, two a line's index and text.
    if(lua_gettop(L) == 1) console->SetLine(lua_tolstring(L, 1, nullptr));
    else console->SetLine(luaargs::ToInt(L, 1), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_VC_Clear(lua_State*)
{
    VirtualConsole* console = AutoFetchConsole();
    if(!console) return LuaTypeError("VC_Clear");
    console->Clear();
    return 0;
}

int Hook_VC_BeginDecision(lua_State*)
{
    VirtualConsole* console = AutoFetchConsole();
    if(!console) return LuaTypeError("VC_BeginDecision");
    console->BeginDecisionMode();
    return 0;
}

int Hook_VC_AppendDecision(lua_State* L)
{
    if(!luabind::HasArgs(L, "VC_AppendDecision", luabind::Exactly(3))) return 0;
    VirtualConsole* console = AutoFetchConsole();
    if(!console) return LuaTypeError("VC_AppendDecision");
    // AddDecision refuses a null text or script, so neither needs a check here. A third argument
    // that is not convertible to a number is passed on as 0.
    console->AddDecision(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr),
                         static_cast<float>(lua_tonumberx(L, 3, nullptr)));
    return 0;
}

// Belongs after the VC_AppendDecision calls, since FinishAddingDecisions writes out only the
// decisions already in the list.
int Hook_VC_FinalizeDecisions(lua_State*)
{
    VirtualConsole* console = AutoFetchConsole();
    if(!console) return LuaTypeError("VC_FinalizeDecisions");
    console->FinishAddingDecisions();
    return 0;
}
}

void VirtualConsole::HookToLuaState(lua_State* L)
{
    // Each row holds the Lua name, the hook, its signature and a description; the name should
    // match the one the hook passes to its own error reports.
    static const LuaHook xFunctions[] = {
        {"VC_SetChar", &Hook_VC_SetChar, "x: int, y: int, character: text -> nothing",
         "Puts the first character of the text at that column and row of the virtual console."},
        {"VC_SetLine", &Hook_VC_SetLine, "[index: int,] text: text -> nothing",
         "Sets the virtual console's next line to the text, or with two arguments the line of that index."},
        {"VC_Clear", &Hook_VC_Clear, "-> nothing", "Empties the virtual console."},
        {"VC_BeginDecision", &Hook_VC_BeginDecision, "-> nothing",
         "Starts a list of decisions on the virtual console."},
        {"VC_AppendDecision", &Hook_VC_AppendDecision, "text: text, script: text, value: number -> nothing",
         "Adds a decision to the list: its text, the script it runs and the number passed to it."},
        {"VC_FinalizeDecisions", &Hook_VC_FinalizeDecisions, "-> nothing",
         "Ends the list of decisions, which the player then picks from."},
    };
    RegisterHookTable(L, xFunctions);
}
