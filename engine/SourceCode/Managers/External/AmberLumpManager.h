// Reads and writes lump archives.
#pragma once

struct lua_State;

class AmberLumpManager
{
public:
    static AmberLumpManager* Fetch();
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return false; }

    static void HookToLuaState(lua_State* L);
};
