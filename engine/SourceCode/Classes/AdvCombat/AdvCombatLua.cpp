// AdvCombat_GetProperty and AdvCombat_SetProperty: scripts drive the one
// combat controller (not the active object) through them.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatPropertyTable.h"
#include "Classes/Storage/AliasStorage.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <cstdio>
#include <strings.h>

namespace
{
using advcombat::ToBool;
using advcombat::ToFloat;
using advcombat::ToID;
using advcombat::ToInt;
using advcombat::ToText;
using advcombat::PushActive;

struct CombatRow
{
    const char* mName;
    int mArgs;
    int (*mHandler)(lua_State* L, AdvCombat* combat);
};

int Dispatch(lua_State* L, const char* function, const CombatRow* rows, size_t count, bool getter)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError(function);
    const char* property = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, nullptr) : nullptr;
    if(!property) return LuaArgError(function);
    if(!strcasecmp(property, "Static Dummy"))
    {
        if(!getter) return 0;
        lua_pushinteger(L, 0);
        return 1;
    }
    AdvCombat* combat = AdvCombat::Fetch();
    if(!combat) return getter ? 0 : 0;
    for(size_t i = 0; i < count; i++)
    {
        if(rows[i].mArgs == args && !strcasecmp(rows[i].mName, property)) return rows[i].mHandler(L, combat);
    }
    return LuaPropertyError(function, property, args);
}

uint32_t IDOf(void* entity) { return entity ? static_cast<AdvCombatEntity*>(entity)->GetID() : 0; }
int PushID(lua_State* L, uint32_t id)
{
    lua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}
int PushInt(lua_State* L, int value)
{
    lua_pushinteger(L, value);
    return 1;
}
int PushText(lua_State* L, const char* text)
{
    lua_pushstring(L, text ? text : "Null");
    return 1;
}
AmberLinkedList* ElementsOf(TargetCluster* cluster) { return cluster ? cluster->mElements : nullptr; }
int CountOf(TargetCluster* cluster) { return cluster ? cluster->mElements->GetListSize() : 0; }
uint32_t ElementID(TargetCluster* cluster, int slot)
{
    AmberLinkedList* elements = ElementsOf(cluster);
    return elements ? IDOf(elements->GetElementBySlot(slot)) : 0;
}

// ---- Getter rows ----
const CombatRow cxGetRows[] = {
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

void PushEntity(AdvCombatEntity* entity)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    if(entity) library->PushActiveEntity(static_cast<RootObject*>(entity));
    else library->PushActiveEntity();
}

const char* RunningScript()
{
    LuaManager* lua = LuaManager::Fetch();
    const char* path = lua ? lua->GetCallStack(0) : nullptr;
    return path ? path : "Unknown";
}

#define SET(body) [](lua_State * L, AdvCombat * c) { (void)L; body; return 0; }

// ---- Setter rows, in the order they are tested ----
const CombatRow cxSetRows[] = {
    {"Construct", 1, SET(c->Construct())},
    {"Reinitialize", 1, SET(c->Reinitialize())},
    {"Activate", 1, SET(c->Activate())},
    {"World Pulse", 2, SET(c->PulseWorld(ToBool(L, 2)))},
    {"Default Combat Music", 3, SET(c->SetDefaultCombatMusic(ToText(L, 2), ToFloat(L, 3)))},
    {"Purge Combat DataLibrary", 1, SET(c->CleanDataLibrary())},
    {"Push Entity By ID", 2, SET(PushEntity(c->GetEntityByID(ToID(L, 2))))},
    {"Set Pass Turn Properties", 2, SET(RunOnSystemAbility(c->GetSystemPassTurn(), ToText(L, 2)))},
    {"Set Retreat Properties", 2, SET(RunOnSystemAbility(c->GetSystemRetreat(), ToText(L, 2)))},
    {"Set Surrender Properties", 2, SET(RunOnSystemAbility(c->GetSystemSurrender(), ToText(L, 2)))},
    {"Order Retreat", 1, SET(c->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_RETREAT))},
    {"Order Surrender", 1, SET(c->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_DEFEAT))},
    {"Auto Doctor Bag", 2, SET(c->SetAutoUseDoctorBag(ToBool(L, 2)))},
    {"Tourist Mode", 2, SET(c->SetTouristMode(ToBool(L, 2)))},
    {"Memory Cursor", 2, SET(c->SetMemoryCursor(ToBool(L, 2)))},
    {"Unwinnable", 2, SET(c->SetUnwinnable(ToBool(L, 2)))},
    {"Unloseable", 2, SET(c->SetUnloseable(ToBool(L, 2)))},
    {"Unsurrenderable", 2, SET(c->SetUnsurrenderable(ToBool(L, 2)))},
    {"Unretreatable", 2, SET(c->SetUnretreatable(ToBool(L, 2)))},
    {"Standard Retreat Script", 2, SET(c->SetStandardRetreatScript(ToText(L, 2)))},
    {"Standard Victory Script", 2, SET(c->SetStandardVictoryScript(ToText(L, 2)))},
    {"Standard Defeat Script", 2, SET(c->SetStandardDefeatScript(ToText(L, 2)))},
    {"Retreat Script", 2, SET(c->SetRetreatScript(ToText(L, 2)))},
    {"Victory Script", 2, SET(c->SetVictoryScript(ToText(L, 2)))},
    {"Defeat Script", 2, SET(c->SetDefeatScript(ToText(L, 2)))},
    {"Register Enemy", 3,
     SET({
         const char* name = ToText(L, 2);
         if(!name) return 0;
         AdvCombatEntity* enemy = new AdvCombatEntity();
         enemy->SetInternalName(name);
         c->RegisterEnemy(name, enemy, ToInt(L, 3));
         PushEntity(enemy);
     })},
    {"Clear Enemy Aliases", 1, SET(if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->Wipe())},
    {"Create Enemy Path", 3,
     SET(if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->StoreString(ToText(L, 2), ToText(L, 3)))},
    {"Create Enemy Alias", 3,
     SET(if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->RegisterAliasToString(ToText(L, 2), ToText(L, 3)))},
    {"Push Party Member", 2, SET(c->PushPartyMember(ToText(L, 2)))},
    {"Register Party Member", 2,
     SET({
         const char* name = ToText(L, 2);
         if(!name) return 0;
         AdvCombatEntity* member = new AdvCombatEntity();
         member->SetInternalName(name);
         member->SetDisplayName("DEFAULT");
         c->RegisterPartyMember(name, member);
         PushEntity(member);
     })},
    {"Clear Party", 1, SET(c->ClearParty())},
    {"Party Slot", 3, SET(c->SetPartyBySlot(ToInt(L, 2), ToText(L, 3)))},
    {"Restore Party", 1, SET(c->FullRestoreParty())},
    {"Restore Roster", 1, SET(c->FullRestoreRoster())},
    {"Mark Handled Action", 1, SET(c->MarkHandledAction())},
    {"Set Ability As Active", 2, SET(c->SetAbilityAsActive(ToInt(L, 2)))},
    {"Run Active Ability Target Script", 1, SET(c->RunActiveAbilityTargetScript())},
    {"Set Target Cluster As Active", 2, SET(c->SetTargetClusterAsActive(ToInt(L, 2)))},
    {"Run Active Ability On Active Targets", 1, SET(c->ExecuteActiveAbility())},
    {"Push Knockout Entity", 1, SET(PushEntity(c->GetKnockoutEntity()))},
    {"Clear Target Clusters", 1, SET(c->ClearTargetClusters())},
    {"Create Target Cluster", 3, SET(c->CreateTargetCluster(ToText(L, 2), ToText(L, 3)))},
    {"Add Target To Cluster", 3, SET(c->RegisterEntityToClusterByID(ToText(L, 2), ToID(L, 3)))},
    {"Run Target Macro", 3, SET(c->PopulateTargetsByCode(ToText(L, 2), c->GetEntityByID(ToID(L, 3))))},
    {"Prediction Push Target", 2,
     SET({
         TargetCluster* t = c->GetPredictionTargetCluster();
         PushEntity(t ? static_cast<AdvCombatEntity*>(t->mElements->GetElementBySlot(ToInt(L, 2))) : nullptr);
     })},
    {"Prediction Create Box", 2, SET(c->PredictionCreateBox(ToText(L, 2)))},
    {"Prediction Set Host", 3, SET(c->PredictionSetHost(ToText(L, 2), ToID(L, 3)))},
    {"Prediction Set Offsets", 4, SET(c->PredictionSetOffsets(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4)))},
    {"Prediction Allocate Strings", 3, SET(c->PredictionAllocateStrings(ToText(L, 2), ToInt(L, 3)))},
    {"Prediction Set String Text", 4,
     SET(c->PredictionSetStringText(ToText(L, 2), ToInt(L, 3), ToText(L, 4)))},
    {"Prediction Set String Images Total", 4,
     SET(c->PredictionSetStringImagesTotal(ToText(L, 2), ToInt(L, 3), ToInt(L, 4)))},
    {"Prediction Set String Image", 6,
     SET(c->PredictionSetStringImage(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToFloat(L, 5), ToText(L, 6)))},
    {"Set Event Can Run", 2, SET(c->MarkEventCanRun(ToBool(L, 2)))},
    {"Push Acting Entity", 1, SET(PushEntity(c->GetActingEntity()))},
    {"Push Event Originator", 1, SET(PushEntity(c->GetEventOriginator()))},
    {"Push Target", 2,
     SET({
         CombatEventPack* e = c->GetFiringEventPack();
         int slot = ToInt(L, 2);
         if(!e || !e->mTargets)
         {
             PushEntity(nullptr);
             fprintf(stderr, "Warning: %s - No firing package, or no target cluster in package.\n", RunningScript());
             return 0;
         }
         AdvCombatEntity* target = static_cast<AdvCombatEntity*>(e->mTargets->mElements->GetElementBySlot(slot));
         PushEntity(target);
         if(!target) fprintf(stderr, "Warning: %s - Target slot %i was out of range.\n", RunningScript(), slot);
     })},
    {"Event Timer", 2, SET(c->SetEventTimer(ToInt(L, 2)))},
    {"Register Application Pack", 5,
     SET({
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
     })},
    {"Set As Free Action", 1, SET(c->SetAsFreeAction())},
    {"Create Animation", 2,
     SET({
         const char* name = ToText(L, 2);
         if(!name) return 0;
         AdvCombatAnimation* animation = new AdvCombatAnimation();
         c->RegisterAnimation(name, animation);
         PushActive(animation);
     })},
    {"Create Animation Instance", 6,
     SET(c->CreateAnimationInstance(ToText(L, 2), ToText(L, 3), ToInt(L, 4), ToFloat(L, 5), ToFloat(L, 6)))},
};
#undef SET

int Hook_AdvCombat_GetProperty(lua_State* L)
{
    return Dispatch(L, "AdvCombat_GetProperty", cxGetRows, sizeof(cxGetRows) / sizeof(cxGetRows[0]), true);
}

int Hook_AdvCombat_SetProperty(lua_State* L)
{
    return Dispatch(L, "AdvCombat_SetProperty", cxSetRows, sizeof(cxSetRows) / sizeof(cxSetRows[0]), false);
}
}

void AdvCombat::HookToLuaState(lua_State* L)
{
    static const luaL_Reg cxHooks[] = {
        {"AdvCombat_GetProperty", &Hook_AdvCombat_GetProperty},
        {"AdvCombat_SetProperty", &Hook_AdvCombat_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
