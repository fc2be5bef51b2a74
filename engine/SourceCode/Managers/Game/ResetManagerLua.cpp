// Game_Reset and Game_Quit.
#include "Global/Global.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/ResetManager.h"

#include <lua.hpp>

namespace
{
// Leaves a request on the shared Global and returns at once, so the calling script still runs to
// its end before anything is reset.
int Hook_Game_Reset(lua_State*)
{
    Global::Shared()->mResetRequested = 1;
    return 0;
}

int Hook_Game_Quit(lua_State*)
{
    // Set to 1 here and not cleared, so repeated calls change nothing.
    Global::Shared()->mQuit = 1;
    return 0;
}
}

void ResetManager::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"Game_Reset", &Hook_Game_Reset, "-> nothing",
         "Resets the game at the end of the tick: a full reset, and both volumes back at the stored options "
         "\"MusicVolume\" and \"SoundVolume\"."},
        {"Game_Quit", &Hook_Game_Quit, "-> nothing", "Ends the program after this tick."},
    };
    RegisterHookTable(L, xFunctions);
}
