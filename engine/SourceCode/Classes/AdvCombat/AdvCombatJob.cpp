/*
 * Holds a combat job's names, tags, abilities and job points, and runs its script for chosen event
 * codes. A code reaches the script once SetScriptPath and SetScriptResponse have both been called
 * for it, since CallScript tests both. The script runs with the job as its active object, which is
 * how the Lua properties find it.
 */
#include "Classes/AdvCombat/AdvCombatJob.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatTags.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"

#include <cstdlib>

namespace
{
// The statistics group a job fills.
constexpr int cxJobStatisticsGroup = 1;
}

AdvCombatJob::AdvCombatJob()
    : mScriptResponses{}, mCurrentJP(0), mTotalJP(0), mAbilityList(new AmberLinkedList(false)),
      mTags(advcombat::CreateTagList())
{
    mType = kTypeAdvCombatJob;
    ResetString(mInternalName, "Job");
    ResetString(mDisplayName, "Job");
}

AdvCombatJob::~AdvCombatJob()
{
    free(mInternalName);
    free(mDisplayName);
    free(mScriptPath);
    delete mAbilityList;
    delete mTags;
}

void AdvCombatJob::SetInternalName(const char* name)
{
    if(name) ResetString(mInternalName, name);
}

void AdvCombatJob::SetDisplayName(const char* name)
{
    if(name) ResetString(mDisplayName, name);
}

void AdvCombatJob::SetScriptPath(const char* path) { ResetString(mScriptPath, path); }

void AdvCombatJob::SetScriptResponse(int code, bool responds)
{
    if(code < 0 || code >= advcombat::cxJobCodesTotal) return;
    mScriptResponses[code] = responds;
}

bool AdvCombatJob::GetScriptResponse(int code) const
{
    return code >= 0 && code < advcombat::cxJobCodesTotal && mScriptResponses[code];
}

void AdvCombatJob::CallScript(int code)
{
    if(!mScriptPath || !GetScriptResponse(code)) return;
    LuaManager* lua = LuaManager::Fetch();
    if(lua) lua->PushExecPop(this, mScriptPath, 1, "N", static_cast<double>(code));
}

void AdvCombatJob::AssumeJob(AdvCombatEntity* entity)
{
    if(!mScriptPath || !entity) return;
    // Clearing comes first so the script fills an empty group; otherwise the last job's values
    // would remain. It happens even if the job does not respond to the assume code, which
    // CallScript tests afterwards.
    if(CombatStatistics* group = entity->GetStatisticsGroup(cxJobStatisticsGroup)) group->Zero();
    CallScript(advcombat::cxJobAssume);
}

void AdvCombatJob::RegisterAbility(AdvCombatAbility* ability)
{
    if(!ability) return;
    mAbilityList->AddElementAsTail(ability->GetInternalName(), ability);
}

void AdvCombatJob::UnregisterAbility(AdvCombatAbility* ability)
{
    if(!ability) return;
    // Repeats until nothing is removed, because RegisterAbility accepts the same ability twice.
    while(mAbilityList->RemoveElementP(ability))
    {
    }
}

void AdvCombatJob::SetCurrentJP(int jp)
{
    // Must run before mCurrentJP changes. With total 50 and current 10, setting 30 gives total 70.
    mTotalJP = mTotalJP + jp - mCurrentJP;
    mCurrentJP = jp;
}

void AdvCombatJob::AddTag(const char* name) { advcombat::AddTag(mTags, name); }
void AdvCombatJob::RemoveTag(const char* name) { advcombat::RemoveTag(mTags, name); }
int AdvCombatJob::GetTagCount(const char* name) { return advcombat::GetTagCount(mTags, name); }
