/*
 * Gives Lua scripts control of the loading screen through a table of hook functions that
 * HookToLuaState registers. Hooks that need the shared LoadInterrupt fetch it on each call and
 * cope with there being none; the key wait is a static call, and a progress step goes through a
 * function pointer held by AmberBitmap. A script resets the count with the number of steps it
 * expects, makes progress calls while it loads, and then finishes.
 */
#include "Managers/System/LoadInterrupt.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <cstdio>
#include <lua.hpp>

namespace
{
// LI_BootLoomgrave(archive path): loads the picture-sequence variant; "Null"
// switches it off.
int Hook_LI_BootLoomgrave(lua_State* L)
{
    if(!luabind::HasArgs(L, "LI_BootLoomgrave", luabind::AtLeast(1))) return 0;
    LoadInterrupt* screen = LoadInterrupt::Fetch();
    if(screen) screen->InitLoomgrave(lua_tolstring(L, 1, nullptr));
    return 0;
}

// LI_WaitForKeypress(): the screen waits for a key after this load.
int Hook_LI_WaitForKeypress(lua_State* L)
{
    LoadInterrupt::WaitForKeypress();
    return 0;
}

// LI_Interrupt(): one progress call.
int Hook_LI_Interrupt(lua_State* L)
{
    // The pointer is tested first because a step may be reported while no interrupt function is
    // set; the call then does nothing.
    if(AmberBitmap::xInterruptCall) AmberBitmap::xInterruptCall();
    return 0;
}

// LI_Reset(expected count)
int Hook_LI_Reset(lua_State* L)
{
    if(!luabind::HasArgs(L, "LI_Reset", luabind::AtLeast(1))) return 0;
    LoadInterrupt* screen = LoadInterrupt::Fetch();
    if(screen) screen->Reset(luaargs::ToInt(L, 1));
    return 0;
}

// LI_Finish(): the last forced redraw of a load.
int Hook_LI_Finish(lua_State* L)
{
    LoadInterrupt* screen = LoadInterrupt::Fetch();
    if(screen) screen->Finish();
    return 0;
}

// LI_GetLastInterruptCount() -> calls counted since the last reset.
int Hook_LI_GetLastInterruptCount(lua_State* L)
{
    LoadInterrupt* screen = LoadInterrupt::Fetch();
    // Without a loading screen the script still gets a number, 0, since the hook promises Lua one
    // result.
    lua_pushinteger(L, screen ? screen->GetCallsSoFar() : 0);
    return 1;
}

// LI_SetSuppression(flag)
int Hook_LI_SetSuppression(lua_State* L)
{
    if(!luabind::HasArgs(L, "LI_SetSuppression", luabind::AtLeast(1))) return 0;
    LoadInterrupt* screen = LoadInterrupt::Fetch();
    // Lua counts everything but false and nil as true, so passing 0 also turns suppression on.
    if(screen) screen->SetSuppression(lua_toboolean(L, 1) != 0);
    fprintf(stderr, "Changed flag.\n");
    return 0;
}

const LuaHook kHooks[] = {
    {"LI_BootLoomgrave", Hook_LI_BootLoomgrave, "path: text -> nothing",
     "Gives the loading screen the text adventure's picture sequence from that path."},
    {"LI_WaitForKeypress", Hook_LI_WaitForKeypress, "-> nothing",
     "After the load, the loading screen waits for a key."},
    {"LI_Interrupt", Hook_LI_Interrupt, "-> nothing",
     "Counts one step of the load, redrawing the loading screen when due."},
    {"LI_Reset", Hook_LI_Reset, "expected: number -> nothing", "Starts counting a load, expecting that many steps."},
    {"LI_Finish", Hook_LI_Finish, "-> nothing", "Ends the load being counted."},
    {"LI_GetLastInterruptCount", Hook_LI_GetLastInterruptCount, "-> int", "How many steps the load counted so far."},
    {"LI_SetSuppression", Hook_LI_SetSuppression, "suppressed: bool -> nothing",
     "Whether the loading screen draws nothing."},
};
}

void LoadInterrupt::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
