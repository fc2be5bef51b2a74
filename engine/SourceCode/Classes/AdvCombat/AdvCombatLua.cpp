// AdvCombat_GetProperty and AdvCombat_SetProperty: scripts drive the one
// combat controller (not the active object) through them.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Storage/AliasStorage.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <cstdio>

namespace
{
using namespace luabind;

uint32_t IDOf(void* entity) { return entity ? static_cast<AdvCombatEntity*>(entity)->GetID() : 0; }
AmberLinkedList* ElementsOf(TargetCluster* cluster) { return cluster ? cluster->mElements : nullptr; }
int CountOf(TargetCluster* cluster) { return cluster ? cluster->mElements->GetListSize() : 0; }
uint32_t ElementID(TargetCluster* cluster, int slot)
{
    AmberLinkedList* elements = ElementsOf(cluster);
    return elements ? IDOf(elements->GetElementBySlot(slot)) : 0;
}

// ---- Getter rows ----
const Row<AdvCombat> cxGetRows[] = {
    {"Static Dummy", 0, &PushZero<AdvCombat>, kStatic | kAnyCount},
    {"Party Of ID", 2, [](lua_State* L, AdvCombat* c) { return PushInt(L, c->GetPartyGroupingID(ToID(L, 2))); }},
    {"Current Turn", 1, [](lua_State* L, AdvCombat* c) { return PushInt(L, c->GetTurn()); }},
    {"ID of Acting Entity", 1, [](lua_State* L, AdvCombat* c) { return PushID(L, IDOf(c->GetActingEntity())); }},
    {"Generate Unique ID", 1, [](lua_State* L, AdvCombat* c) { return PushID(L, c->GetNextEnemyID()); }},
    {"Does Party Member Exist", 2,
     [](lua_State* L, AdvCombat* c) {
         lua_pushboolean(L, c->DoesPartyMemberExist(ToText(L, 2)));
         return 1;
     }},
    {"Total Target Clusters", 1, [](lua_State* L, AdvCombat* c) { return PushInt(L, c->GetTargetClusterTotal()); }},
    {"Total Targets In Cluster", 2,
     [](lua_State* L, AdvCombat* c) { return PushInt(L, CountOf(c->GetTargetClusterI(ToInt(L, 2)))); }},
    {"Target ID In Cluster", 3,
     [](lua_State* L, AdvCombat* c) { return PushID(L, ElementID(c->GetTargetClusterI(ToInt(L, 2)), ToInt(L, 3))); }},
    {"Active Event Targets", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetFiringEventPack();
         return PushInt(L, CountOf(e ? e->mTargets : nullptr));
     }},
    {"ID Of Target", 2,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetFiringEventPack();
         return PushID(L, ElementID(e ? e->mTargets : nullptr, ToInt(L, 2)));
     }},
    {"Query Originator ID", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushID(L, e ? IDOf(e->rOriginator) : 0);
     }},
    {"Query Ability Name", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushText(L, e && e->rAbility ? e->rAbility->GetInternalName() : nullptr);
     }},
    {"Query Ability Path", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushText(L, e && e->rAbility ? e->rAbility->GetScriptPath() : nullptr);
     }},
    {"Query Targets Cluster Name", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushText(L, e && e->mTargets ? e->mTargets->mDisplayName : nullptr);
     }},
    {"Query Targets Total", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushInt(L, CountOf(e ? e->mTargets : nullptr));
     }},
    {"Query Targets ID", 2,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushID(L, ElementID(e ? e->mTargets : nullptr, ToInt(L, 2)));
     }},
    {"Prediction Get Cluster ID", 1,
     [](lua_State* L, AdvCombat* c) {
         TargetCluster* t = c->GetPredictionTargetCluster();
         return PushID(L, t ? t->mID : 0);
     }},
    {"Prediction Get Cluster Name", 1,
     [](lua_State* L, AdvCombat* c) {
         TargetCluster* t = c->GetPredictionTargetCluster();
         return PushText(L, t ? t->mDisplayName : nullptr);
     }},
    {"Prediction Get Targets Total", 1,
     [](lua_State* L, AdvCombat* c) { return PushInt(L, CountOf(c->GetPredictionTargetCluster())); }},
    {"Prediction Get Targets ID", 2,
     [](lua_State* L, AdvCombat* c) { return PushID(L, ElementID(c->GetPredictionTargetCluster(), ToInt(L, 2))); }},
    {"Application Get Originator ID", 1,
     [](lua_State* L, AdvCombat* c) {
         ApplicationPack* a = c->GetApplicationPack();
         return PushID(L, a ? a->mOriginatorID : 0);
     }},
    {"Application Get Target ID", 1,
     [](lua_State* L, AdvCombat* c) {
         ApplicationPack* a = c->GetApplicationPack();
         return PushID(L, a ? a->mTargetID : 0);
     }},
    {"Application Get String", 1,
     [](lua_State* L, AdvCombat* c) {
         ApplicationPack* a = c->GetApplicationPack();
         return PushText(L, a ? a->mText : nullptr);
     }},
};

// Runs a script with a built-in ability active and "N" 0.0.
void RunOnSystemAbility(AdvCombatAbility* ability, const char* path)
{
    LuaManager* lua = LuaManager::Fetch();
    if(lua && ability && path) lua->PushExecPop(static_cast<RootObject*>(ability), path, 1, "N", 0.0);
}

const char* RunningScript()
{
    LuaManager* lua = LuaManager::Fetch();
    const char* path = lua ? lua->GetCallStack(0) : nullptr;
    return path ? path : "Unknown";
}

// ---- Setter rows, in the order they are tested ----
const Row<AdvCombat> cxSetRows[] = {
    {"Static Dummy", 0, &Nothing<AdvCombat>, kStatic | kAnyCount},
    {"Construct", 1, [](lua_State*, AdvCombat* c) { c->Construct(); return 0; }},
    {"Reinitialize", 1, [](lua_State*, AdvCombat* c) { c->Reinitialize(); return 0; }},
    {"Activate", 1, [](lua_State*, AdvCombat* c) { c->Activate(); return 0; }},
    {"World Pulse", 2, [](lua_State* L, AdvCombat* c) { c->PulseWorld(ToBool(L, 2)); return 0; }},
    {"Default Combat Music", 3,
     [](lua_State* L, AdvCombat* c) {
         c->SetDefaultCombatMusic(ToText(L, 2), ToFloat(L, 3));
         return 0;
     }},
    {"Purge Combat DataLibrary", 1, [](lua_State*, AdvCombat* c) { c->CleanDataLibrary(); return 0; }},
    {"Push Entity By ID", 2, [](lua_State* L, AdvCombat* c) { PushActive(c->GetEntityByID(ToID(L, 2))); return 0; }},
    {"Set Pass Turn Properties", 2,
     [](lua_State* L, AdvCombat* c) {
         RunOnSystemAbility(c->GetSystemPassTurn(), ToText(L, 2));
         return 0;
     }},
    {"Set Retreat Properties", 2,
     [](lua_State* L, AdvCombat* c) {
         RunOnSystemAbility(c->GetSystemRetreat(), ToText(L, 2));
         return 0;
     }},
    {"Set Surrender Properties", 2,
     [](lua_State* L, AdvCombat* c) {
         RunOnSystemAbility(c->GetSystemSurrender(), ToText(L, 2));
         return 0;
     }},
    {"Order Retreat", 1,
     [](lua_State*, AdvCombat* c) {
         c->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_RETREAT);
         return 0;
     }},
    {"Order Surrender", 1,
     [](lua_State*, AdvCombat* c) {
         c->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_DEFEAT);
         return 0;
     }},
    {"Auto Doctor Bag", 2, [](lua_State* L, AdvCombat* c) { c->SetAutoUseDoctorBag(ToBool(L, 2)); return 0; }},
    {"Tourist Mode", 2, [](lua_State* L, AdvCombat* c) { c->SetTouristMode(ToBool(L, 2)); return 0; }},
    {"Memory Cursor", 2, [](lua_State* L, AdvCombat* c) { c->SetMemoryCursor(ToBool(L, 2)); return 0; }},
    {"Unwinnable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnwinnable(ToBool(L, 2)); return 0; }},
    {"Unloseable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnloseable(ToBool(L, 2)); return 0; }},
    {"Unsurrenderable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnsurrenderable(ToBool(L, 2)); return 0; }},
    {"Unretreatable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnretreatable(ToBool(L, 2)); return 0; }},
    {"Standard Retreat Script", 2,
     [](lua_State* L, AdvCombat* c) {
         c->SetStandardRetreatScript(ToText(L, 2));
         return 0;
     }},
    {"Standard Victory Script", 2,
     [](lua_State* L, AdvCombat* c) {
         c->SetStandardVictoryScript(ToText(L, 2));
         return 0;
     }},
    {"Standard Defeat Script", 2,
     [](lua_State* L, AdvCombat* c) {
         c->SetStandardDefeatScript(ToText(L, 2));
         return 0;
     }},
    {"Retreat Script", 2, [](lua_State* L, AdvCombat* c) { c->SetRetreatScript(ToText(L, 2)); return 0; }},
    {"Victory Script", 2, [](lua_State* L, AdvCombat* c) { c->SetVictoryScript(ToText(L, 2)); return 0; }},
    {"Defeat Script", 2, [](lua_State* L, AdvCombat* c) { c->SetDefeatScript(ToText(L, 2)); return 0; }},
    {"Register Enemy", 3,
     [](lua_State* L, AdvCombat* c) {
         const char* name = ToText(L, 2);
         if(!name) return 0;
         AdvCombatEntity* enemy = new AdvCombatEntity();
         enemy->SetInternalName(name);
         c->RegisterEnemy(name, enemy, ToInt(L, 3));
         PushActive(enemy);
         return 0;
     }},
    {"Clear Enemy Aliases", 1,
     [](lua_State*, AdvCombat* c) {
         if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->Wipe();
         return 0;
     }},
    {"Create Enemy Path", 3,
     [](lua_State* L, AdvCombat* c) {
         if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->StoreString(ToText(L, 2), ToText(L, 3));
         return 0;
     }},
    {"Create Enemy Alias", 3,
     [](lua_State* L, AdvCombat* c) {
         if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->RegisterAliasToString(ToText(L, 2), ToText(L, 3));
         return 0;
     }},
    {"Push Party Member", 2, [](lua_State* L, AdvCombat* c) { c->PushPartyMember(ToText(L, 2)); return 0; }},
    {"Register Party Member", 2,
     [](lua_State* L, AdvCombat* c) {
         const char* name = ToText(L, 2);
         if(!name) return 0;
         AdvCombatEntity* member = new AdvCombatEntity();
         member->SetInternalName(name);
         member->SetDisplayName("DEFAULT");
         c->RegisterPartyMember(name, member);
         PushActive(member);
         return 0;
     }},
    {"Clear Party", 1, [](lua_State*, AdvCombat* c) { c->ClearParty(); return 0; }},
    {"Party Slot", 3, [](lua_State* L, AdvCombat* c) { c->SetPartyBySlot(ToInt(L, 2), ToText(L, 3)); return 0; }},
    {"Restore Party", 1, [](lua_State*, AdvCombat* c) { c->FullRestoreParty(); return 0; }},
    {"Restore Roster", 1, [](lua_State*, AdvCombat* c) { c->FullRestoreRoster(); return 0; }},
    {"Mark Handled Action", 1, [](lua_State*, AdvCombat* c) { c->MarkHandledAction(); return 0; }},
    {"Set Ability As Active", 2, [](lua_State* L, AdvCombat* c) { c->SetAbilityAsActive(ToInt(L, 2)); return 0; }},
    {"Run Active Ability Target Script", 1,
     [](lua_State*, AdvCombat* c) {
         c->RunActiveAbilityTargetScript();
         return 0;
     }},
    {"Set Target Cluster As Active", 2,
     [](lua_State* L, AdvCombat* c) {
         c->SetTargetClusterAsActive(ToInt(L, 2));
         return 0;
     }},
    {"Run Active Ability On Active Targets", 1, [](lua_State*, AdvCombat* c) { c->ExecuteActiveAbility(); return 0; }},
    {"Push Knockout Entity", 1, [](lua_State*, AdvCombat* c) { PushActive(c->GetKnockoutEntity()); return 0; }},
    {"Clear Target Clusters", 1, [](lua_State*, AdvCombat* c) { c->ClearTargetClusters(); return 0; }},
    {"Create Target Cluster", 3,
     [](lua_State* L, AdvCombat* c) {
         c->CreateTargetCluster(ToText(L, 2), ToText(L, 3));
         return 0;
     }},
    {"Add Target To Cluster", 3,
     [](lua_State* L, AdvCombat* c) {
         c->RegisterEntityToClusterByID(ToText(L, 2), ToID(L, 3));
         return 0;
     }},
    {"Run Target Macro", 3,
     [](lua_State* L, AdvCombat* c) {
         c->PopulateTargetsByCode(ToText(L, 2), c->GetEntityByID(ToID(L, 3)));
         return 0;
     }},
    {"Prediction Push Target", 2,
     [](lua_State* L, AdvCombat* c) {
         TargetCluster* t = c->GetPredictionTargetCluster();
         PushActive(t ? static_cast<AdvCombatEntity*>(t->mElements->GetElementBySlot(ToInt(L, 2))) : nullptr);
         return 0;
     }},
    {"Prediction Create Box", 2, [](lua_State* L, AdvCombat* c) { c->CreatePredictionBox(ToText(L, 2)); return 0; }},
    {"Prediction Set Host", 3,
     [](lua_State* L, AdvCombat* c) {
         c->SetPredictionBoxHostI(ToText(L, 2), ToID(L, 3));
         return 0;
     }},
    {"Prediction Set Offsets", 4,
     [](lua_State* L, AdvCombat* c) {
         c->SetPredictionBoxOffsets(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4));
         return 0;
     }},
    {"Prediction Allocate Strings", 3,
     [](lua_State* L, AdvCombat* c) {
         int count = 0;
         if(ToCount(L, 3, "AdvCombat_SetProperty", limits::kDescriptionLines, count))
             c->AllocatePredictionBoxStrings(ToText(L, 2), count);
         return 0;
     }},
    {"Prediction Set String Text", 4,
     [](lua_State* L, AdvCombat* c) {
         c->SetPredictionBoxStringText(ToText(L, 2), ToInt(L, 3), ToText(L, 4));
         return 0;
     }},
    {"Prediction Set String Images Total", 4,
     [](lua_State* L, AdvCombat* c) {
         int count = 0;
         if(ToCount(L, 4, "AdvCombat_SetProperty", limits::kImagesPerLine, count))
             c->SetPredictionBoxStringImagesTotal(ToText(L, 2), ToInt(L, 3), count);
         return 0;
     }},
    {"Prediction Set String Image", 6,
     [](lua_State* L, AdvCombat* c) {
         c->SetPredictionBoxStringImage(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToFloat(L, 5), ToText(L, 6));
         return 0;
     }},
    {"Set Event Can Run", 2, [](lua_State* L, AdvCombat* c) { c->MarkEventCanRun(ToBool(L, 2)); return 0; }},
    {"Push Acting Entity", 1, [](lua_State*, AdvCombat* c) { PushActive(c->GetActingEntity()); return 0; }},
    {"Push Event Originator", 1, [](lua_State*, AdvCombat* c) { PushActive(c->GetEventOriginator()); return 0; }},
    {"Push Target", 2,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetFiringEventPack();
         int slot = ToInt(L, 2);
         if(!e || !e->mTargets)
         {
             PushActive(nullptr);
             fprintf(stderr, "Warning: %s - No firing package, or no target cluster in package.\n", RunningScript());
             return 0;
         }
         AdvCombatEntity* target = static_cast<AdvCombatEntity*>(e->mTargets->mElements->GetElementBySlot(slot));
         PushActive(target);
         if(!target) fprintf(stderr, "Warning: %s - Target slot %i was out of range.\n", RunningScript(), slot);
         return 0;
     }},
    {"Event Timer", 2, [](lua_State* L, AdvCombat* c) { c->SetEventTimer(ToInt(L, 2)); return 0; }},
    {"Register Application Pack", 5,
     [](lua_State* L, AdvCombat* c) {
         SetMemoryData(__FILE__, __LINE__);
         ApplicationPack* pack = reinterpret_cast<ApplicationPack*>(quilmemoryalloc(sizeof(ApplicationPack)));
         if(!pack) return 0;
         pack->Initialize();
         pack->mOriginatorID = ToID(L, 2);
         pack->mTargetID = ToID(L, 3);
         pack->mDelay = ToInt(L, 4);
         const char* text = ToText(L, 5);
         if(text) ResetString(pack->mText, text);
         c->EnqueueApplicationPack(pack);
         return 0;
     }},
    {"Set As Free Action", 1, [](lua_State*, AdvCombat* c) { c->SetAsFreeAction(); return 0; }},
    {"Create Animation", 2,
     [](lua_State* L, AdvCombat* c) {
         const char* name = ToText(L, 2);
         if(!name) return 0;
         AdvCombatAnimation* animation = new AdvCombatAnimation();
         c->RegisterAnimation(name, animation);
         PushActive(animation);
         return 0;
     }},
    {"Create Animation Instance", 6,
     [](lua_State* L, AdvCombat* c) {
         c->CreateAnimationInstance(ToText(L, 2), ToText(L, 3), ToInt(L, 4), ToFloat(L, 5), ToFloat(L, 6));
         return 0;
     }},
};

// The one combat, not the active object; without it the family stays quiet.
const auto kCombat = Fetched(&AdvCombat::Fetch);
const unsigned kFlags = kStringNameOnly | kQuietWithoutObject;
const Family<AdvCombat> kGetFamily("AdvCombat_GetProperty", cxGetRows, kCombat, kFlags);
const Family<AdvCombat> kSetFamily("AdvCombat_SetProperty", cxSetRows, kCombat, kFlags);

int Hook_AdvCombat_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombat_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

void AdvCombat::HookToLuaState(lua_State* L)
{
    static const luaL_Reg cxHooks[] = {
        {"AdvCombat_GetProperty", &Hook_AdvCombat_GetProperty},
        {"AdvCombat_SetProperty", &Hook_AdvCombat_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
