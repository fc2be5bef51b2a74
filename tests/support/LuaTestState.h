// A real Lua 5.2 state with every engine family registered, over the
// managers that need no window (Lua, options, data library, lump manager and
// the listing stack): for script tests of what scripts see.
#pragma once

#include "LuaCallTable.h"
#include "Managers.h"
#include "TestSupport.h"

#include <string>

struct lua_State;

namespace quilltest
{
class LuaTestState
{
public:
    // Works in a fresh scratch folder (the working directory while alive).
    LuaTestState();
    ~LuaTestState();

    // Runs Lua source; false when it failed to compile or raised an error
    // (a failed assert included). The message is in LastError().
    bool Run(const std::string& source);
    // Runs a script file through the Lua manager, as the engine does.
    void RunFile(const std::string& path);
    // Runs Lua source that must not fail and answers what it printed on the
    // error stream.
    std::string RunPrinting(const std::string& source);
    const std::string& LastError() const { return mLastError; }

    // Reads a global as a number or text after a run.
    double Number(const char* global);
    std::string Text(const char* global);

    lua_State* L();
    ScratchDir& Dir() { return mScratch; }
    // What it installed; a test adds its own managers and flags here.
    Managers& Installed() { return mManagers; }

private:
    ScratchDir mScratch;
    Managers mManagers;
    std::string mLastError;
};
}
