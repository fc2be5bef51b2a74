#pragma once

#include <cstdint>

struct lua_State;

class VelvetchimeLevel
{
public:
    // Set while the level replays its script up to a checkpoint; scripted
    // events copy it when they are made.
    static bool xIsRunningToCheckpoint;

    VelvetchimeLevel();
    ~VelvetchimeLevel();
    VelvetchimeLevel(const VelvetchimeLevel&) = delete;
    VelvetchimeLevel& operator=(const VelvetchimeLevel&) = delete;

    // The standing visual-novel level, made on first use.
    static VelvetchimeLevel* Fetch();

    // The checkpoint the story replays to on load.
    const char* GetCheckpointName() const { return mCheckpointName; }
    const char* GetCheckpointScript() const { return mCheckpointScript; }
    const char* GetCheckpointArg() const { return mCheckpointArg; }
    // Stores copies when all three are present.
    void SetCheckpoint(const char* name, const char* script, const char* argument);

    // The path of the background shown last; "Null" clears it.
    const char* GetLastBackgroundPath() const { return mLastBackgroundPath; }
    void SetBackground(const char* path);

    // Play-time counter, saved as the variable PlayTime.
    static int32_t xPlayTime;

    static void HookToLuaState(lua_State* L);

private:
    char* mCheckpointName = nullptr;
    char* mCheckpointScript = nullptr;
    char* mCheckpointArg = nullptr;
    char* mLastBackgroundPath = nullptr;
};
