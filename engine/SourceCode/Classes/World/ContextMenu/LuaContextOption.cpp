/*
 * Runs a scripted command through one function, Run, whose number tells the script what is wanted.
 * Caller, target and verdict travel through statics shared by all commands, so the public methods
 * set them immediately before the run and the CO_ functions read or mark them during it.
 */
#include "Classes/World/ContextMenu/LuaContextOption.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Managers/External/LuaManager.h"

bool LuaContextOption::xIsLegalTarget = false;
Actor* LuaContextOption::xrCaller = nullptr;
RootEntity* LuaContextOption::xrTarget = nullptr;
int LuaContextOption::xRunning = 0;

LuaContextOption::LuaContextOption() { mType = kTypeLuaContextOption; }

void LuaContextOption::SetName(const char* name)
{
    if(name) mName = name;
}

void LuaContextOption::Run(int argument)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua || !mHasScript) return;
    // A copy: the run may register or wipe commands, this one among them.
    const std::string script = mScript;
    // A counter and not a flag, so the end of a nested run leaves IsAnyRunning true for the outer
    // one.
    xRunning++;
    lua->PushExecPop(static_cast<RootObject*>(this), script.c_str(), 1, "N", static_cast<double>(argument));
    xRunning--;
}

void LuaContextOption::SetControlScript(const char* path)
{
    mHasScript = path != nullptr;
    mScript = path ? path : "";
    if(mHasScript) Run(0);
}

bool LuaContextOption::IsLegalOnTarget(Actor* caller, RootEntity* target)
{
    // Cleared before the checks, so a missing script or one that marks nothing counts as a
    // refusal.
    xIsLegalTarget = false;
    if(!mHasScript || !caller || !target) return false;
    xrCaller = caller;
    xrTarget = target;
    Run(1);
    return xIsLegalTarget;
}

void LuaContextOption::ExecuteOnTarget(Actor* caller, RootEntity* target)
{
    if(!mHasScript || !caller || !target) return;
    xrCaller = caller;
    xrTarget = target;
    Run(2);
}
