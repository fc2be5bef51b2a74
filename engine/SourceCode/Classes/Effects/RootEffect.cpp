/*
 * Runs an effect's script through its life: boot, pulses and end. Update only marks the effect for
 * destruction; the room then calls RespondToSelfDestruct and deletes it. An effect without a
 * script ends on its first pulse.
 */
#include "Classes/Effects/RootEffect.h"

#include "Managers/External/LuaManager.h"

#include <strings.h>

int RootEffect::xLiveTotal = 0;

RootEffect::RootEffect()
{
    mType = kTypeRootEffect;
    xLiveTotal++;
}

RootEffect::~RootEffect() { xLiveTotal--; }

void RootEffect::SetDisplayName(const char* text)
{
    mHasDisplayName = text != nullptr;
    mDisplayName = text ? text : "";
}

void RootEffect::SetScriptPath(const char* path)
{
    if(!path || !strcasecmp(path, "Null")) mScriptPath.clear();
    else mScriptPath = path;
}

void RootEffect::RunScript(int argument)
{
    if(mScriptPath.empty()) return;
    // Taken out first: the script may set a new path while it runs.
    const std::string path = mScriptPath;
    if(LuaManager* lua = LuaManager::Fetch())
        lua->PushExecPop(this, path.c_str(), 1, "N", static_cast<double>(argument));
}

void RootEffect::RespondToBoot() { RunScript(0); }

void RootEffect::Update()
{
    if(mScriptPath.empty())
    {
        SetSelfDestruct(true);
        return;
    }
    // With 2 turns left, two pulses run the script (at 1 and 0), and the third reaches -1 and ends
    // the effect.
    mTurnsLeft--;
    if(mTurnsLeft < 0) SetSelfDestruct(true);
    else RunScript(1);
}

void RootEffect::RespondToSelfDestruct()
{
    RunScript(2);
    // Dropping the path keeps the ending script from running twice.
    mScriptPath.clear();
}
