// A job a combatant can take.
#pragma once

#include "Classes/Root/RootObject.h"

struct lua_State;
class AdvCombatAbility;
class AdvCombatEntity;

class AdvCombatJob : public RootObject
{
public:
    AdvCombatJob() { mType = 56; }

    // Not built yet: the owner, names, script, ability list and tags answer
    // empty; the job points are held as the combatant expects.
    void SetOwner(AdvCombatEntity*) {}
    AdvCombatEntity* GetOwner() { return nullptr; }
    void SetInternalName(const char*) {}
    const char* GetInternalName() { return "Job"; }
    void AssumeJob(AdvCombatEntity*) {}
    void CallScript(int) {}
    void RegisterAbility(AdvCombatAbility*) {}
    void UnregisterAbility(AdvCombatAbility*) {}
    int GetTagCount(const char*) { return 0; }
    int GetCurrentJP() const { return mCurrentJP; }
    int GetTotalJP() const { return mTotalJP; }
    // The total moves by the same amount as the current points.
    void SetCurrentJP(int jp)
    {
        mTotalJP += jp - mCurrentJP;
        mCurrentJP = jp;
    }

    static void HookToLuaState(lua_State* L);

private:
    int mCurrentJP = 0;
    int mTotalJP = 0;
};
