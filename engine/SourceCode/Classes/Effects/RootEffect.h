// A scripted condition laid on one room of a room level, such as a cloud of
// darkness: it lasts a number of effect pulses and runs its script when it
// is made (0), on each pulse while turns remain (1) and when it ends (2).
// The room's effect list owns it; nothing else deletes it.
#pragma once

#include "Classes/Root/RootEntity.h"

#include <string>

struct lua_State;

class RootEffect : public RootEntity
{
public:
    RootEffect();
    ~RootEffect() override;

    const char* GetDisplayName() const { return mHasDisplayName ? mDisplayName.c_str() : nullptr; }
    void SetDisplayName(const char* text);
    int GetTurnsLeft() const { return mTurnsLeft; }
    void SetTurnsLeft(int turns) { mTurnsLeft = turns; }
    // No path, or "Null" in any case, leaves the effect without a script.
    void SetScriptPath(const char* path);
    const char* GetScriptPath() const { return mScriptPath.empty() ? nullptr : mScriptPath.c_str(); }
    const char* GetOwningRoomName() const { return mOwningRoom.empty() ? nullptr : mOwningRoom.c_str(); }
    void SetOwningRoom(const char* name) { mOwningRoom = name ? name : ""; }

    // Runs the script with 0 once the room holds the effect.
    void RespondToBoot();
    // One effect pulse: a turn of the script, or the end once none remain.
    void Update() override;
    // Called by the room just before it deletes an ended effect.
    void RespondToSelfDestruct() override;

    static void HookToLuaState(lua_State* L);

    // How many effects exist now, for finding ones never deleted.
    static int xLiveTotal;

private:
    void RunScript(int argument);

    int mTurnsLeft = 0;
    bool mHasDisplayName = false;
    std::string mDisplayName;
    std::string mScriptPath;
    std::string mOwningRoom;
};
