// Response scripts: every combatant's scripts react at the fixed moments of
// a battle, each kind with the code its row gives.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/LuaManager.h"

namespace
{
// Walks a side by position as it stands at each step (scripts may change
// it): after each call the walk goes on after the slot the combatant now
// holds, or at the same slot when it left the side. A combatant in two
// slots is called at each. A quit that is due stops the walk.
template <class F>
void ForEachOn(AmberLinkedList* list, F call)
{
    for(int i = 0; i < list->GetListSize();)
    {
        if(LuaManager::CheckQuitDue()) return;
        AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(i));
        call(entity);
        int slot = list->GetSlotOfElementNear(entity, i);
        i = slot >= 0 ? slot + 1 : i;
    }
}
}

void AdvCombat::RunAllResponseScripts(int index)
{
    if(index < 0 || index >= advcombat::cxResponseIndexTotal) return;
    RunPartyResponseScripts(advcombat::cxResponseCodes[index]);
    RunEnemyResponseScripts(advcombat::cxResponseCodes[index]);
    RunPartyAIScripts(advcombat::cxAICodes[index]);
    RunEnemyAIScripts(advcombat::cxAICodes[index]);
    RunPartyJobScripts(advcombat::cxJobCodes[index]);
    RunEnemyJobScripts(advcombat::cxJobCodes[index]);
    RunPartyAbilityScripts(advcombat::cxAbilityCodes[index]);
    RunEnemyAbilityScripts(advcombat::cxAbilityCodes[index]);
    RunEffects(advcombat::cxEffectCodes[index]);
}

void AdvCombat::RunPartyResponseScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mParty.mrCombatParty, [code](AdvCombatEntity* e) { e->CallResponseScript(code); });
}
void AdvCombat::RunEnemyResponseScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mEnemies.mrEnemyCombatParty, [code](AdvCombatEntity* e) { e->CallResponseScript(code); });
}
void AdvCombat::RunPartyAIScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mParty.mrCombatParty, [code](AdvCombatEntity* e) { e->CallAIResponseScript(code); });
}
void AdvCombat::RunEnemyAIScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mEnemies.mrEnemyCombatParty, [code](AdvCombatEntity* e) { e->CallAIResponseScript(code); });
}
void AdvCombat::RunPartyJobScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mParty.mrCombatParty, [code](AdvCombatEntity* e) {
        if(e->GetActiveJob()) e->GetActiveJob()->CallScript(code);
    });
}
void AdvCombat::RunEnemyJobScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mEnemies.mrEnemyCombatParty, [code](AdvCombatEntity* e) {
        if(e->GetActiveJob()) e->GetActiveJob()->CallScript(code);
    });
}
void AdvCombat::RunPartyAbilityScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mParty.mrCombatParty, [code](AdvCombatEntity* e) { e->RunAbilityScripts(code); });
}
void AdvCombat::RunEnemyAbilityScripts(int code)
{
    if(code == -1) return;
    ForEachOn(&mEnemies.mrEnemyCombatParty, [code](AdvCombatEntity* e) { e->RunAbilityScripts(code); });
}

void AdvCombat::RunEffects(int code)
{
    LuaManager* lua = LuaManager::Fetch();
    for(int i = 0; i < mEffects.mEffectList.GetListSize();)
    {
        if(LuaManager::CheckQuitDue()) return;
        AdvCombatEffect* effect = static_cast<AdvCombatEffect*>(mEffects.mEffectList.GetElementBySlot(i));
        if(lua && effect->GetScriptPath())
            lua->PushExecPop(static_cast<RootObject*>(effect), effect->GetScriptPath(), 1, "N",
                             static_cast<double>(code));
        // The script may have changed the list: find the effect again.
        int slot = mEffects.mEffectList.GetSlotOfElementByPtr(effect);
        if(slot < 0) continue;
        if(effect->IsRemovedNow())
        {
            mEffects.mEffectReferencesStale = true;
            effect->UnApplyStatsToTargets();
            mEffects.mEffectList.SetRandomPointerToThis(effect);
            mEffects.mEffectList.LiberateRandomPointerEntry();
            mEffects.mRemovedEffectList.AddElementAsTail("X", effect, &RootObject::DeleteThis);
            i = slot;
        }
        else i = slot + 1;
    }
}
