// A scripted context command of the player: a named script that answers
// whether it applies to a target and carries itself out on it. The script
// gets 0 when registered (it names the command), 1 to judge a target (it
// calls CO_MarkTargetAsLegal when it applies) and 2 when the player chose it.
#pragma once

#include "Classes/Root/RootObject.h"

#include <string>

struct lua_State;
class Actor;
class RootEntity;

class LuaContextOption : public RootObject
{
public:
    LuaContextOption();

    const char* GetName() const { return mName.c_str(); }
    void SetName(const char* name);
    const char* GetScript() const { return mHasScript ? mScript.c_str() : nullptr; }
    // Stores the script and runs it once with 0, so that it names the command.
    void SetControlScript(const char* path);
    bool IsLegalOnTarget(Actor* caller, RootEntity* target);
    void ExecuteOnTarget(Actor* caller, RootEntity* target);

    // The result of a legality run, and who is acting on whom during a run
    // (they keep the last pair afterwards).
    static bool xIsLegalTarget;
    static Actor* xrCaller;
    static RootEntity* xrTarget;

    // True while any command's script is running.
    static bool IsAnyRunning() { return xRunning > 0; }

    static void HookToLuaState(lua_State* L);

private:
    void Run(int argument);
    static int xRunning;

    bool mHasScript = false;
    std::string mScript;
    std::string mName = "Unnamed Option";
};
