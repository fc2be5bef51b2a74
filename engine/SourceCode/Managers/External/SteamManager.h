// The store client's achievements and statistics: every operation is a
// harmless stand-in, as no store client is part of these builds.
#pragma once

struct lua_State;

class SteamManager
{
public:
    static SteamManager* Fetch();
    void Boot(int) {}
    void AllocateAchievements(int) {}
    void SetAchievement(int, const char*) {}
    void UnlockAchievement(int) {}
    void PumpCallbackStack() {}
    bool IsSteamRunning() const { return false; }
    bool RequestStats() { return false; }

    static void HookToLuaState(lua_State* L);
};
