/*
 * Runs test scripts in the Lua state held by the manager in the global record. The constructor
 * installs the managers and registers the engine's functions on that state; L() then looks it up
 * through the record on each call, so the record must still hold a Lua manager. RunPrinting wraps
 * Run in an error-stream capture, and Number and Text read what a script left in its globals.
 */
#include "LuaTestState.h"

#include "Global/Global.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/Startup.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace quilltest
{
LuaTestState::LuaTestState() : mManagers(Managers::Record::Fresh)
{
    mScratch.Enter();
    // Installed so that the Lua manager goes first at the end, then the data
    // library, the options, the lump manager and the listing stack.
    mManagers.Own(&Global::mFileSystemStack, new AmberLinkedList(true));
    mManagers.Make(&Global::mLumpManager);
    mManagers.Make(&Global::mOptionsManager);
    mManagers.Make(&Global::mDataLibrary);
    RegisterLuaFunctions(mManagers.Make(&Global::mLuaManager)->GetLuaState());
}

// Members go in reverse order: the managers are undone while the scratch folder is still current,
// then the folder is left and deleted.
LuaTestState::~LuaTestState() = default;

lua_State* LuaTestState::L() { return Global::Shared()->mLuaManager->GetLuaState(); }

bool LuaTestState::Run(const std::string& source)
{
    mLastError.clear();
    lua_State* state = L();
    if(luaL_loadbuffer(state, source.data(), source.size(), "test") != LUA_OK)
    {
        mLastError = lua_tostring(state, -1);
        lua_pop(state, 1);
        return false;
    }
    if(lua_pcall(state, 0, 0, 0) != LUA_OK)
    {
        // A script can raise any value; error({}) makes lua_tostring return null, so the text
        // falls back to "error".
        const char* message = lua_tostring(state, -1);
        mLastError = message ? message : "error";
        lua_pop(state, 1);
        return false;
    }
    return true;
}

std::string LuaTestState::RunPrinting(const std::string& source)
{
    StderrCapture capture;
    bool ok = Run(source);
    std::string printed = capture.Take();
    EXPECT_TRUE(ok) << mLastError << "\nin: " << source;
    return printed;
}

void LuaTestState::RunFile(const std::string& path) { Global::Shared()->mLuaManager->ExecuteLuaFile(path.c_str()); }

double LuaTestState::Number(const char* global)
{
    // A global that is unset or not numeric reads as 0.
    lua_getglobal(L(), global);
    double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
}

std::string LuaTestState::Text(const char* global)
{
    lua_getglobal(L(), global);
    const char* value = lua_tostring(L(), -1);
    // Copied before the pop, because Lua's pointer is only sure to be valid while the value is on
    // the stack.
    std::string text = value ? value : "";
    lua_pop(L(), 1);
    return text;
}
}
