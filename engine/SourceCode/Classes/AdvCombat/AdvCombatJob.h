// A job a combatant can take: a script that shapes the combatant's Job
// statistics group and reacts to combat events, the abilities that belong
// to the job, and the job's share of job points.
#pragma once

#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/Root/RootObject.h"

struct lua_State;
class AdvCombatAbility;
class AdvCombatEntity;
class AmberLinkedList;

class AdvCombatJob : public RootObject
{
public:
    AdvCombatJob();
    ~AdvCombatJob() override;

    // A null name is ignored; a null path clears the script.
    const char* GetInternalName() const { return mInternalName; }
    void SetInternalName(const char* name);
    const char* GetDisplayName() const { return mDisplayName; }
    void SetDisplayName(const char* name);
    const char* GetScriptPath() const { return mScriptPath; }
    void SetScriptPath(const char* path);
    AdvCombatEntity* GetOwner() const { return rOwner; }
    void SetOwner(AdvCombatEntity* owner) { rOwner = owner; }

    // Codes 0-12; others are ignored.
    void SetScriptResponse(int code, bool responds);
    bool GetScriptResponse(int code) const;
    // Runs the script with the code when it is set and wants that code.
    void CallScript(int code);
    // Empties the combatant's Job statistics group and runs the script with
    // code 1; nothing without a script or a combatant.
    void AssumeJob(AdvCombatEntity* entity);

    // The job's abilities, borrowed, by ability internal name.
    void RegisterAbility(AdvCombatAbility* ability);
    void UnregisterAbility(AdvCombatAbility* ability);
    AmberLinkedList* GetAbilityList() { return mAbilityList; }

    // Job points: setting the current value shifts the total by as much.
    int GetCurrentJP() const { return mCurrentJP; }
    int GetTotalJP() const { return mTotalJP; }
    void SetCurrentJP(int jp);

    void AddTag(const char* name);
    void RemoveTag(const char* name);
    int GetTagCount(const char* name);

    static void HookToLuaState(lua_State* L);

private:
    char* mInternalName = nullptr;
    char* mDisplayName = nullptr;
    char* mScriptPath = nullptr;
    AdvCombatEntity* rOwner = nullptr;
    bool mScriptResponses[advcombat::cxJobCodesTotal];
    int mCurrentJP;
    int mTotalJP;
    AmberLinkedList* mAbilityList;
    AmberLinkedList* mTags;
};
