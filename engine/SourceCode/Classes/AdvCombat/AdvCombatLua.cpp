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

// Takes a void pointer because list slots hold untyped elements. The cast is unchecked, so callers
// must pass an AdvCombatEntity or null. Null gives 0, which scripts read as no entity.
uint32_t IDOf(void* entity) { return entity ? static_cast<AdvCombatEntity*>(entity)->GetID() : 0; }
AmberLinkedList* ElementsOf(TargetCluster* cluster) { return cluster ? cluster->mElements : nullptr; }
// A missing cluster counts as 0, so the rows below can hand on the targets of an absent pack
// without a branch of their own.
int CountOf(TargetCluster* cluster) { return cluster ? cluster->mElements->GetListSize() : 0; }
// Gives 0 both when there is no cluster and when the slot yields no entity, so a script gets the
// same answer for either case.
uint32_t ElementID(TargetCluster* cluster, int slot)
{
    AmberLinkedList* elements = ElementsOf(cluster);
    return elements ? IDOf(elements->GetElementBySlot(slot)) : 0;
}

// ---- Getter rows ----
// clang-format off
const Row<AdvCombat> cxGetRows[] = {
    {"Static Dummy", 0, &PushZero<AdvCombat>, kStatic | kAnyCount, "anything -> 0"},
    {"Party Of ID", 2, [](lua_State* L, AdvCombat* c) { return PushInt(L, c->GetPartyGroupingID(ToID(L, 2))); }, 0, "party of id: id -> int"},
    {"Current Turn", 1, [](lua_State* L, AdvCombat* c) { return PushInt(L, c->GetTurn()); }, 0, "-> int"},
    {"ID of Acting Entity", 1, [](lua_State* L, AdvCombat* c) { return PushID(L, IDOf(c->GetActingEntity())); }, 0, "-> id"},
    {"Generate Unique ID", 1, [](lua_State* L, AdvCombat* c) { return PushID(L, c->GetNextEnemyID()); }, 0, "-> id"},
    {"Does Party Member Exist", 2,
     [](lua_State* L, AdvCombat* c) {
         // The 1 is the number of Lua results. This row pushes its value directly, where its
         // neighbours return what a Push helper gives them.
         lua_pushboolean(L, c->DoesPartyMemberExist(ToText(L, 2)));
         return 1;
     }, 0, "does party member exist: text -> bool"},
    {"Total Target Clusters", 1, [](lua_State* L, AdvCombat* c) { return PushInt(L, c->GetTargetClusterTotal()); }, 0, "-> int"},
    {"Total Targets In Cluster", 2,
     [](lua_State* L, AdvCombat* c) { return PushInt(L, CountOf(c->GetTargetClusterI(ToInt(L, 2)))); }, 0, "total targets in cluster: int -> int"},
    {"Target ID In Cluster", 3,
     [](lua_State* L, AdvCombat* c) { return PushID(L, ElementID(c->GetTargetClusterI(ToInt(L, 2)), ToInt(L, 3))); }, 0, "cluster: int, slot: int -> id"},
    {"Active Event Targets", 1,
     [](lua_State* L, AdvCombat* c) {
         // The firing pack can be absent, and it can lack targets. Both cases end in a count of 0,
         // so a script loop over the targets simply does not run.
         CombatEventPack* e = c->GetFiringEventPack();
         return PushInt(L, CountOf(e ? e->mTargets : nullptr));
     }, 0, "-> int"},
    {"ID Of Target", 2,
     [](lua_State* L, AdvCombat* c) {
         // Slots follow the order of the target cluster and start at 0, so a script goes from 0 to
         // one less than Active Event Targets.
         CombatEventPack* e = c->GetFiringEventPack();
         return PushID(L, ElementID(e ? e->mTargets : nullptr, ToInt(L, 2)));
     }, 0, "id of target: int -> id"},
    {"Query Originator ID", 1,
     [](lua_State* L, AdvCombat* c) {
         // The Query rows read the query pack, which the combat hands out separately from the
         // firing pack used by the two rows above. The originator is stored as a pointer and
         // turned into an ID here.
         CombatEventPack* e = c->GetEventQueryPack();
         return PushID(L, e ? IDOf(e->rOriginator) : 0);
     }, 0, "-> id"},
    {"Query Ability Name", 1,
     [](lua_State* L, AdvCombat* c) {
         // One null stands for both a missing pack and a pack without an ability, so a script
         // cannot tell the two apart from the answer.
         CombatEventPack* e = c->GetEventQueryPack();
         return PushText(L, e && e->rAbility ? e->rAbility->GetInternalName() : nullptr);
     }, 0, "-> text"},
    {"Query Ability Path", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushText(L, e && e->rAbility ? e->rAbility->GetScriptPath() : nullptr);
     }, 0, "-> text"},
    {"Query Targets Cluster Name", 1,
     [](lua_State* L, AdvCombat* c) {
         // This is the cluster's display name, the second text given to Create Target Cluster, not
         // the name used to add targets to it.
         CombatEventPack* e = c->GetEventQueryPack();
         return PushText(L, e && e->mTargets ? e->mTargets->mDisplayName : nullptr);
     }, 0, "-> text"},
    {"Query Targets Total", 1,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetEventQueryPack();
         return PushInt(L, CountOf(e ? e->mTargets : nullptr));
     }, 0, "-> int"},
    {"Query Targets ID", 2,
     [](lua_State* L, AdvCombat* c) {
         // An absent pack, absent targets and an empty slot all come out as ID 0.
         CombatEventPack* e = c->GetEventQueryPack();
         return PushID(L, ElementID(e ? e->mTargets : nullptr, ToInt(L, 2)));
     }, 0, "query targets id: int -> id"},
    {"Prediction Get Cluster ID", 1,
     [](lua_State* L, AdvCombat* c) {
         // This is the ID of the cluster itself. The entities inside it are reached by slot
         // through Prediction Get Targets ID.
         TargetCluster* t = c->GetPredictionTargetCluster();
         return PushID(L, t ? t->mID : 0);
     }, 0, "-> id"},
    {"Prediction Get Cluster Name", 1,
     [](lua_State* L, AdvCombat* c) {
         TargetCluster* t = c->GetPredictionTargetCluster();
         return PushText(L, t ? t->mDisplayName : nullptr);
     }, 0, "-> text"},
    {"Prediction Get Targets Total", 1,
     [](lua_State* L, AdvCombat* c) { return PushInt(L, CountOf(c->GetPredictionTargetCluster())); }, 0, "-> int"},
    {"Prediction Get Targets ID", 2,
     [](lua_State* L, AdvCombat* c) { return PushID(L, ElementID(c->GetPredictionTargetCluster(), ToInt(L, 2))); }, 0, "prediction get targets id: int -> id"},
    {"Application Get Originator ID", 1,
     [](lua_State* L, AdvCombat* c) {
         // An application pack keeps its originator and target as IDs, not pointers, so no entity
         // is touched here. A script that needs the entity looks it up with Push Entity By ID.
         ApplicationPack* a = c->GetApplicationPack();
         return PushID(L, a ? a->mOriginatorID : 0);
     }, 0, "-> id"},
    {"Application Get Target ID", 1,
     [](lua_State* L, AdvCombat* c) {
         ApplicationPack* a = c->GetApplicationPack();
         return PushID(L, a ? a->mTargetID : 0);
     }, 0, "-> id"},
    {"Application Get String", 1,
     [](lua_State* L, AdvCombat* c) {
         // This text is the fourth value a script gave to Register Application Pack. It may be
         // null when none was given.
         ApplicationPack* a = c->GetApplicationPack();
         return PushText(L, a ? a->mText : nullptr);
     }, 0, "-> text"},
};
// clang-format on

// Runs a script with a built-in ability active and "N" 0.0.
void RunOnSystemAbility(AdvCombatAbility* ability, const char* path)
{
    LuaManager* lua = LuaManager::Fetch();
    // The ability is the active object just while the script runs, so the script can set it up
    // through the ability's own properties and has nothing to pop. A missing manager, ability or
    // path makes this do nothing.
    if(lua && ability && path) lua->PushExecPop(static_cast<RootObject*>(ability), path, 1, "N", 0.0);
}

const char* RunningScript()
{
    // Names the script for the warnings below. The fallback text matters because the result goes
    // to a %s in fprintf, which must not receive null.
    LuaManager* lua = LuaManager::Fetch();
    const char* path = lua ? lua->GetCallStack(0) : nullptr;
    return path ? path : "Unknown";
}

// ---- Setter rows, in the order they are tested ----
// clang-format off
const Row<AdvCombat> cxSetRows[] = {
    {"Static Dummy", 0, &Nothing<AdvCombat>, kStatic | kAnyCount, "anything"},
    {"Construct", 1, [](lua_State*, AdvCombat* c) { c->Construct(); return 0; }, 0, "-> nothing"},
    {"Reinitialize", 1, [](lua_State*, AdvCombat* c) { c->Reinitialize(); return 0; }, 0, "-> nothing"},
    {"Activate", 1, [](lua_State*, AdvCombat* c) { c->Activate(); return 0; }, 0, "-> nothing"},
    {"World Pulse", 2, [](lua_State* L, AdvCombat* c) { c->PulseWorld(ToBool(L, 2)); return 0; }, 0, "world pulse: bool"},
    {"Default Combat Music", 3,
     [](lua_State* L, AdvCombat* c) {
         c->SetDefaultCombatMusic(ToText(L, 2), ToFloat(L, 3));
         return 0;
     }, 0, "name: text, start: number"},
    {"Purge Combat DataLibrary", 1, [](lua_State*, AdvCombat* c) { c->CleanDataLibrary(); return 0; }, 0, "-> nothing"},
    {"Push Entity By ID", 2, [](lua_State* L, AdvCombat* c) { PushActive(c->GetEntityByID(ToID(L, 2))); return 0; }, 0, "id: id"},
    {"Set Pass Turn Properties", 2,
     [](lua_State* L, AdvCombat* c) {
         // The pass turn, retreat and surrender rows differ in the built-in ability they pick. The
         // ability exists already, so the script adjusts it instead of creating one.
         RunOnSystemAbility(c->GetSystemPassTurn(), ToText(L, 2));
         return 0;
     }, 0, "script: text"},
    {"Set Retreat Properties", 2,
     [](lua_State* L, AdvCombat* c) {
         RunOnSystemAbility(c->GetSystemRetreat(), ToText(L, 2));
         return 0;
     }, 0, "script: text"},
    {"Set Surrender Properties", 2,
     [](lua_State* L, AdvCombat* c) {
         RunOnSystemAbility(c->GetSystemSurrender(), ToText(L, 2));
         return 0;
     }, 0, "script: text"},
    {"Order Retreat", 1,
     [](lua_State*, AdvCombat* c) {
         // Goes straight to the resolution sequence; this row does not itself look at the
         // Unretreatable setting.
         c->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_RETREAT);
         return 0;
     }, 0, "-> nothing"},
    {"Order Surrender", 1,
     [](lua_State*, AdvCombat* c) {
         // A surrender is resolved as a defeat, so it starts the same sequence with the defeat
         // code.
         c->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_DEFEAT);
         return 0;
     }, 0, "-> nothing"},
    {"Auto Doctor Bag", 2, [](lua_State* L, AdvCombat* c) { c->SetAutoUseDoctorBag(ToBool(L, 2)); return 0; }, 0, "auto doctor bag: bool"},
    {"Tourist Mode", 2, [](lua_State* L, AdvCombat* c) { c->SetTouristMode(ToBool(L, 2)); return 0; }, 0, "tourist mode: bool"},
    {"Memory Cursor", 2, [](lua_State* L, AdvCombat* c) { c->SetMemoryCursor(ToBool(L, 2)); return 0; }, 0, "memory cursor: bool"},
    {"Unwinnable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnwinnable(ToBool(L, 2)); return 0; }, 0, "unwinnable: bool"},
    {"Unloseable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnloseable(ToBool(L, 2)); return 0; }, 0, "unloseable: bool"},
    {"Unsurrenderable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnsurrenderable(ToBool(L, 2)); return 0; }, 0, "unsurrenderable: bool"},
    {"Unretreatable", 2, [](lua_State* L, AdvCombat* c) { c->SetUnretreatable(ToBool(L, 2)); return 0; }, 0, "unretreatable: bool"},
    {"Standard Retreat Script", 2,
     [](lua_State* L, AdvCombat* c) {
         c->SetStandardRetreatScript(ToText(L, 2));
         return 0;
     }, 0, "standard retreat script: text"},
    {"Standard Victory Script", 2,
     [](lua_State* L, AdvCombat* c) {
         c->SetStandardVictoryScript(ToText(L, 2));
         return 0;
     }, 0, "standard victory script: text"},
    {"Standard Defeat Script", 2,
     [](lua_State* L, AdvCombat* c) {
         c->SetStandardDefeatScript(ToText(L, 2));
         return 0;
     }, 0, "standard defeat script: text"},
    {"Retreat Script", 2, [](lua_State* L, AdvCombat* c) { c->SetRetreatScript(ToText(L, 2)); return 0; }, 0, "retreat script: text"},
    {"Victory Script", 2, [](lua_State* L, AdvCombat* c) { c->SetVictoryScript(ToText(L, 2)); return 0; }, 0, "victory script: text"},
    {"Defeat Script", 2, [](lua_State* L, AdvCombat* c) { c->SetDefeatScript(ToText(L, 2)); return 0; }, 0, "defeat script: text"},
    {"Register Enemy", 3,
     [](lua_State* L, AdvCombat* c) {
         const char* name = ToText(L, 2);
         // Without a name nothing is made, but an empty active object is
         // still pushed so the script's pop stays paired with this call.
         if(!name) return PushActive(nullptr), 0;
         AdvCombatEntity* enemy = new AdvCombatEntity();
         // The name is set before registration, so the combat receives an entity that already
         // carries it.
         enemy->SetInternalName(name);
         c->RegisterEnemy(name, enemy, ToInt(L, 3));
         // The new enemy becomes the active object for the script to fill in, and the script must
         // pop it afterwards.
         PushActive(enemy);
         return 0;
     }, 0, "name: text, turns: int"},
    {"Clear Enemy Aliases", 1,
     [](lua_State*, AdvCombat* c) {
         // The alias storage may be absent. The three alias rows then do nothing, and the script
         // gets no sign of it.
         if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->Wipe();
         return 0;
     }, 0, "-> nothing"},
    {"Create Enemy Path", 3,
     [](lua_State* L, AdvCombat* c) {
         // Stores a text under a name. The alias row below can then give that stored name further
         // names.
         if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->StoreString(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "name: text, text: text"},
    {"Create Enemy Alias", 3,
     [](lua_State* L, AdvCombat* c) {
         // The first text is the new alias and the second is the name it stands for, so the two
         // must not be swapped.
         if(c->GetEnemyAliasStorage()) c->GetEnemyAliasStorage()->RegisterAliasToString(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "alias: text, stored name: text"},
    {"Push Party Member", 2, [](lua_State* L, AdvCombat* c) { c->PushPartyMember(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Register Party Member", 2,
     [](lua_State* L, AdvCombat* c) {
         const char* name = ToText(L, 2);
         // As with enemies, a missing name creates no entity, but the empty push keeps the
         // script's pop paired.
         if(!name) return PushActive(nullptr), 0;
         AdvCombatEntity* member = new AdvCombatEntity();
         member->SetInternalName(name);
         // The display name starts as a fixed text until the script sets another one on the pushed
         // member.
         member->SetDisplayName("DEFAULT");
         c->RegisterPartyMember(name, member);
         PushActive(member);
         return 0;
     }, 0, "name: text"},
    {"Clear Party", 1, [](lua_State*, AdvCombat* c) { c->ClearParty(); return 0; }, 0, "-> nothing"},
    {"Party Slot", 3, [](lua_State* L, AdvCombat* c) { c->SetPartyBySlot(ToInt(L, 2), ToText(L, 3)); return 0; }, 0, "slot: int, name: text"},
    {"Restore Party", 1, [](lua_State*, AdvCombat* c) { c->FullRestoreParty(); return 0; }, 0, "-> nothing"},
    {"Restore Roster", 1, [](lua_State*, AdvCombat* c) { c->FullRestoreRoster(); return 0; }, 0, "-> nothing"},
    {"Mark Handled Action", 1, [](lua_State*, AdvCombat* c) { c->MarkHandledAction(); return 0; }, 0, "-> nothing"},
    {"Set Ability As Active", 2, [](lua_State* L, AdvCombat* c) { c->SetAbilityAsActive(ToInt(L, 2)); return 0; }, 0, "slot: int"},
    {"Run Active Ability Target Script", 1,
     [](lua_State*, AdvCombat* c) {
         // Takes no argument: it works on the ability the combat holds as active, so Set Ability
         // As Active has to come first. A script can go on by choosing a cluster by slot and then
         // running the ability on it.
         c->RunActiveAbilityTargetScript();
         return 0;
     }, 0, "-> nothing"},
    {"Set Target Cluster As Active", 2,
     [](lua_State* L, AdvCombat* c) {
         // Clusters are picked by position here, while the rows that build them use names. The
         // slot must therefore match the clusters as they stand after the target script or macro
         // has run.
         c->SetTargetClusterAsActive(ToInt(L, 2));
         return 0;
     }, 0, "slot: int"},
    {"Run Active Ability On Active Targets", 1, [](lua_State*, AdvCombat* c) { c->ExecuteActiveAbility(); return 0; }, 0, "-> nothing"},
    {"Push Knockout Entity", 1, [](lua_State*, AdvCombat* c) { PushActive(c->GetKnockoutEntity()); return 0; }, 0, "-> nothing"},
    {"Clear Target Clusters", 1, [](lua_State*, AdvCombat* c) { c->ClearTargetClusters(); return 0; }, 0, "-> nothing"},
    {"Create Target Cluster", 3,
     [](lua_State* L, AdvCombat* c) {
         // The first text is the key that Add Target To Cluster needs later; the second is the
         // name for display.
         c->CreateTargetCluster(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "name: text, display name: text"},
    {"Add Target To Cluster", 3,
     [](lua_State* L, AdvCombat* c) {
         // The cluster is given by name and the entity by ID, so the cluster has to be created
         // before targets are added to it.
         c->RegisterEntityToClusterByID(ToText(L, 2), ToID(L, 3));
         return 0;
     }, 0, "name: text, id: id"},
    {"Run Target Macro", 3,
     [](lua_State* L, AdvCombat* c) {
         // The ID is turned into an entity here because PopulateTargetsByCode takes the entity
         // itself.
         c->PopulateTargetsByCode(ToText(L, 2), c->GetEntityByID(ToID(L, 3)));
         return 0;
     }, 0, "macro: text, id: id"},
    {"Prediction Push Target", 2,
     [](lua_State* L, AdvCombat* c) {
         TargetCluster* t = c->GetPredictionTargetCluster();
         // Something is pushed even without a prediction cluster, so the script can pop after this
         // call in either case.
         PushActive(t ? static_cast<AdvCombatEntity*>(t->mElements->GetElementBySlot(ToInt(L, 2))) : nullptr);
         return 0;
     }, 0, "prediction push target: int"},
    {"Prediction Create Box", 2, [](lua_State* L, AdvCombat* c) { c->CreatePredictionBox(ToText(L, 2)); return 0; }, 0, "prediction create box: text"},
    {"Prediction Set Host", 3,
     [](lua_State* L, AdvCombat* c) {
         // The host is given by entity ID and the box by the name from Prediction Create Box, so
         // that row has to run before this one.
         c->SetPredictionBoxHostI(ToText(L, 2), ToID(L, 3));
         return 0;
     }, 0, "name: text, host id: id"},
    {"Prediction Set Offsets", 4,
     [](lua_State* L, AdvCombat* c) {
         c->SetPredictionBoxOffsets(ToText(L, 2), ToFloat(L, 3), ToFloat(L, 4));
         return 0;
     }, 0, "name: text, x: number, y: number"},
    {"Prediction Allocate Strings", 3,
     [](lua_State* L, AdvCombat* c) {
         int count = 0;
         // A refused count skips the allocation and leaves the box as it was. The lines have to be
         // allocated before the text and image rows below can address them by index.
         if(ToCount(L, 3, "AdvCombat_SetProperty", limits::kDescriptionLines, count))
             c->AllocatePredictionBoxStrings(ToText(L, 2), count);
         return 0;
     }, 0, "name: text, count: int"},
    {"Prediction Set String Text", 4,
     [](lua_State* L, AdvCombat* c) {
         // The line index refers to the strings made by Prediction Allocate Strings for the same
         // box.
         c->SetPredictionBoxStringText(ToText(L, 2), ToInt(L, 3), ToText(L, 4));
         return 0;
     }, 0, "name: text, line: int, text: text"},
    {"Prediction Set String Images Total", 4,
     [](lua_State* L, AdvCombat* c) {
         int count = 0;
         // Image slots are counted for one line, not for the whole box. Set the total first, then
         // fill the slots one by one with Prediction Set String Image.
         if(ToCount(L, 4, "AdvCombat_SetProperty", limits::kImagesPerLine, count))
             c->SetPredictionBoxStringImagesTotal(ToText(L, 2), ToInt(L, 3), count);
         return 0;
     }, 0, "name: text, line: int, count: int"},
    {"Prediction Set String Image", 6,
     [](lua_State* L, AdvCombat* c) {
         // Both the line and the slot must exist already: the line from the allocation row, the
         // slot from the images total.
         c->SetPredictionBoxStringImage(ToText(L, 2), ToInt(L, 3), ToInt(L, 4), ToFloat(L, 5), ToText(L, 6));
         return 0;
     }, 0, "name: text, line: int, slot: int, offset: number, path: text"},
    {"Set Event Can Run", 2, [](lua_State* L, AdvCombat* c) { c->MarkEventCanRun(ToBool(L, 2)); return 0; }, 0, "can run: bool"},
    {"Push Acting Entity", 1, [](lua_State*, AdvCombat* c) { PushActive(c->GetActingEntity()); return 0; }, 0, "-> nothing"},
    {"Push Event Originator", 1, [](lua_State*, AdvCombat* c) { PushActive(c->GetEventOriginator()); return 0; }, 0, "-> nothing"},
    {"Push Target", 2,
     [](lua_State* L, AdvCombat* c) {
         CombatEventPack* e = c->GetFiringEventPack();
         int slot = ToInt(L, 2);
         if(!e || !e->mTargets)
         {
             // The empty push comes before the warning and the return, so the script's pop still
             // has a partner when no event is firing.
             PushActive(nullptr);
             fprintf(stderr, "Warning: %s - No firing package, or no target cluster in package.\n", RunningScript());
             return 0;
         }
         AdvCombatEntity* target = static_cast<AdvCombatEntity*>(e->mTargets->mElements->GetElementBySlot(slot));
         // Pushed before the test, so a slot without a target still puts an empty object in place.
         // The warning then names the script and the slot it asked for.
         PushActive(target);
         if(!target) fprintf(stderr, "Warning: %s - Target slot %i was out of range.\n", RunningScript(), slot);
         return 0;
     }, 0, "slot: int"},
    {"Event Timer", 2, [](lua_State* L, AdvCombat* c) { c->SetEventTimer(ToInt(L, 2)); return 0; }, 0, "event timer: int"},
    {"Register Application Pack", 5,
     [](lua_State* L, AdvCombat* c) {
         // Notes this file and line for the allocation that follows, so it has to stay directly
         // before it.
         SetMemoryData(__FILE__, __LINE__);
         ApplicationPack* pack = reinterpret_cast<ApplicationPack*>(quilmemoryalloc(sizeof(ApplicationPack)));
         if(!pack) return 0;
         // The raw allocation runs no constructor, so the fields hold nothing usable until
         // Initialize has run. It must come before ResetString, which replaces what mText held
         // before.
         pack->Initialize();
         pack->mOriginatorID = ToID(L, 2);
         pack->mTargetID = ToID(L, 3);
         pack->mDelay = ToInt(L, 4);
         const char* text = ToText(L, 5);
         // Without a text the pack is still queued, with mText as Initialize left it.
         if(text) ResetString(pack->mText, text);
         // The pack is handed to the combat's queue complete. This row must not free it or change
         // it afterwards.
         c->EnqueueApplicationPack(pack);
         return 0;
     }, 0, "originator id: id, target id: id, delay: int, text: text"},
    {"Set As Free Action", 1, [](lua_State*, AdvCombat* c) { c->SetAsFreeAction(); return 0; }, 0, "-> nothing"},
    {"Create Animation", 2,
     [](lua_State* L, AdvCombat* c) {
         const char* name = ToText(L, 2);
         // Same rule as for enemies and party members: no name means no animation, but there is
         // still an object to pop.
         if(!name) return PushActive(nullptr), 0;
         AdvCombatAnimation* animation = new AdvCombatAnimation();
         // Registered under its name first, then pushed, so the script can fill in the animation
         // while the combat already knows it.
         c->RegisterAnimation(name, animation);
         PushActive(animation);
         return 0;
     }, 0, "name: text"},
    {"Create Animation Instance", 6,
     [](lua_State* L, AdvCombat* c) {
         // The first text picks a registered animation and the second names this one showing of
         // it, so several instances can share an animation.
         c->CreateAnimationInstance(ToText(L, 2), ToText(L, 3), ToInt(L, 4), ToFloat(L, 5), ToFloat(L, 6));
         return 0;
     }, 0, "animation name: text, instance name: text, start tick: int, x: number, y: number"},
};
// clang-format on

// The one combat, not the active object; without it the family stays quiet.
const unsigned kFlags = kStringNameOnly | kQuietWithoutObject;
// Fetch supplies the object here, where the job families take the active one. Scripts can
// therefore call these functions while an enemy, an ability or an animation is active.
const Family<AdvCombat, &AdvCombat::Fetch> kGetFamily("AdvCombat_GetProperty", cxGetRows, kFlags);
const Family<AdvCombat, &AdvCombat::Fetch> kSetFamily("AdvCombat_SetProperty", cxSetRows, kFlags);

int Hook_AdvCombat_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombat_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

// Adds both functions to the given state; combat scripts on that state depend on this having run
// before them.
void AdvCombat::HookToLuaState(lua_State* L)
{
    static const LuaHook cxHooks[] = {
        {"AdvCombat_GetProperty", &Hook_AdvCombat_GetProperty},
        {"AdvCombat_SetProperty", &Hook_AdvCombat_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
