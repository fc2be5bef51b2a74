// Target clusters: the named groups of combatants an ability would hit.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

uint32_t TargetCluster::xTargetClusterIDs = 0;

// Meant for raw memory: the assignment gives every member a defined value before ResetString
// touches mDisplayName. Calling it on a cluster in use would lose its name and lists without
// freeing them. Both lists are non-owning, as they only refer to combatants and boxes kept
// elsewhere.
void TargetCluster::Initialize()
{
    *this = {};
    // Raised before use, so the first ID is 1.
    mID = ++xTargetClusterIDs;
    ResetString(mDisplayName, "Unnamed");
    mPredictionBoxes = new AmberLinkedList(false);
    mElements = new AmberLinkedList(false);
}

TargetCluster* TargetCluster::Create()
{
    SetMemoryData(__FILE__, __LINE__);
    TargetCluster* cluster = reinterpret_cast<TargetCluster*>(quilmemoryalloc(sizeof(TargetCluster)));
    if(cluster) cluster->Initialize();
    return cluster;
}

// Takes a void pointer so that it can serve as a list's deletion function. The cluster came from
// Create as raw memory, hence free and not delete; the combatants it refers to are not touched.
void TargetCluster::DeleteThis(void* pointer)
{
    if(!pointer) return;
    TargetCluster* cluster = static_cast<TargetCluster*>(pointer);
    free(cluster->mDisplayName);
    delete cluster->mPredictionBoxes;
    delete cluster->mElements;
    free(cluster);
}

void TargetCluster::SetDisplayName(const char* name)
{
    if(name) ResetString(mDisplayName, name);
}

bool TargetCluster::IsElementInCluster(void* element) { return element && mElements->IsElementOnList(element); }

// Adding the same combatant twice leaves one entry, so overlapping requests cannot make it a
// target twice. Entries keep the order in which they came.
void TargetCluster::RegisterElement(void* element)
{
    if(!element || mElements->IsElementOnList(element)) return;
    mElements->AddElementAsTail("X", element);
}

void TargetCluster::RemoveElementI(int slot) { mElements->RemoveElementI(slot); }
void TargetCluster::RemoveElementP(void* element) { mElements->RemoveElementP(element); }

// The copy has its own ID, name and lists but points to the same combatants and boxes. It is not
// added to the controller's clusters, so the caller has to release it with DeleteThis.
TargetCluster* TargetCluster::Clone()
{
    TargetCluster* copy = Create();
    if(!copy) return nullptr;
    copy->SetDisplayName(mDisplayName);
    for(int i = 0; i < mElements->GetListSize(); i++)
        copy->mElements->AddElementAsTail("X", mElements->GetElementBySlot(i));
    for(int i = 0; i < mPredictionBoxes->GetListSize(); i++)
        copy->mPredictionBoxes->AddElementAsTail(mPredictionBoxes->GetNameOfElementBySlot(i),
                                                 mPredictionBoxes->GetElementBySlot(i));
    return copy;
}

// ---- The controller's clusters ------------------------------------------------------------------
void AdvCombat::ClearTargetClusters()
{
    // The count feeds the automatic names, so it starts over with the emptied list.
    mTargeting.mTargetClustersCreated = 0;
    mTargeting.mTargetClusters.ClearList();
}

// Clusters are unique by name: asking for a name already there returns that cluster as it stands
// and ignores the new display name. A null argument yields one shared dummy, so the caller still
// gets a cluster to work on. Null comes back only when a cluster cannot be allocated.
TargetCluster* AdvCombat::CreateTargetCluster(const char* name, const char* displayName)
{
    if(!name || !displayName)
    {
        TargetCluster* dummy =
            static_cast<TargetCluster*>(mTargeting.mTargetClusters.GetElementByName("DUMMY CLUSTER"));
        if(dummy) return dummy;
        DebugManager::ForcePrint("AdvCombat:CreateTargetCluster() - Error, cluster name was NULL.\n");
        dummy = TargetCluster::Create();
        if(!dummy) return nullptr;
        dummy->SetDisplayName("DUMMY CLUSTER");
        mTargeting.mTargetClusters.AddElementAsTail("DUMMY CLUSTER", dummy, &TargetCluster::DeleteThis);
        return dummy;
    }
    TargetCluster* existing = static_cast<TargetCluster*>(mTargeting.mTargetClusters.GetElementByName(name));
    if(existing) return existing;
    mTargeting.mTargetClustersCreated++;
    TargetCluster* cluster = TargetCluster::Create();
    if(!cluster) return nullptr;
    cluster->SetDisplayName(displayName);
    mTargeting.mTargetClusters.AddElementAsTail(name, cluster, &TargetCluster::DeleteThis);
    return cluster;
}

int AdvCombat::GetTargetClusterTotal() { return mTargeting.mTargetClusters.GetListSize(); }

TargetCluster* AdvCombat::GetTargetClusterI(int slot)
{
    return static_cast<TargetCluster*>(mTargeting.mTargetClusters.GetElementBySlot(slot));
}

TargetCluster* AdvCombat::GetTargetClusterS(const char* name)
{
    return name ? static_cast<TargetCluster*>(mTargeting.mTargetClusters.GetElementByName(name)) : nullptr;
}

void* AdvCombat::GetEntityInCluster(const char* name, int slot)
{
    TargetCluster* cluster = GetTargetClusterS(name);
    return cluster ? cluster->mElements->GetElementBySlot(slot) : nullptr;
}

void AdvCombat::RegisterElementToCluster(const char* name, void* element)
{
    if(!name || !element) return;
    TargetCluster* cluster = GetTargetClusterS(name);
    if(cluster) cluster->RegisterElement(element);
}

void AdvCombat::RegisterEntityToClusterByID(const char* name, uint32_t id)
{
    // An ID of 0 or an unknown cluster is passed over silently; only an ID that matches no
    // combatant is reported.
    if(!name || id == 0) return;
    TargetCluster* cluster = GetTargetClusterS(name);
    if(!cluster) return;
    AdvCombatEntity* entity = GetEntityByID(id);
    if(!entity)
    {
        DebugManager::ForcePrint("AdvCombat:RegisterEntityToClusterByID() - Error, could not find ID %i.\n",
                                 static_cast<int>(id));
        return;
    }
    cluster->RegisterElement(entity);
}

// The caller is cast without a check, so it has to be an AdvCombatEntity. Macro names match
// regardless of case, and sides are seen from the caller: for an enemy, "Target Enemies Single"
// gives the combat party.
void AdvCombat::PopulateTargetsByCode(const char* macro, void* caller)
{
    if(!macro || !caller) return;
    AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(caller);
    char name[32];
    // Reads the count at the moment of the call; CreateTargetCluster then raises it, so the next
    // name differs: "AUTOCLUS 000", then "AUTOCLUS 001". The buffer is shared, so a returned name
    // holds only until the next call.
    auto autoName = [&]() {
        snprintf(name, sizeof(name), "AUTOCLUS %03i", mTargeting.mTargetClustersCreated);
        return name;
    };
    // Members that share a display name still get separate clusters, because the lookup goes by
    // the automatic name.
    auto oneEach = [&](AmberLinkedList* side) {
        for(int i = 0; i < side->GetListSize(); i++)
        {
            AdvCombatEntity* member = static_cast<AdvCombatEntity*>(side->GetElementBySlot(i));
            TargetCluster* cluster = CreateTargetCluster(autoName(), member->GetDisplayName());
            if(cluster) cluster->RegisterElement(member);
        }
    };

    if(!strcasecmp(macro, "Target Self"))
    {
        TargetCluster* cluster = CreateTargetCluster("Self", entity->GetDisplayName());
        if(cluster) cluster->RegisterElement(entity);
    }
    else if(!strcasecmp(macro, "Target Enemies Single"))
    {
        const bool isEnemy = mEnemies.mrEnemyCombatParty.IsElementOnList(entity);
        oneEach(isEnemy ? &mParty.mrCombatParty : &mEnemies.mrEnemyCombatParty);
    }
    else if(!strcasecmp(macro, "Target Enemies All"))
    {
        const bool isEnemy = mEnemies.mrEnemyCombatParty.IsElementOnList(entity);
        AmberLinkedList* side = isEnemy ? &mParty.mrCombatParty : &mEnemies.mrEnemyCombatParty;
        TargetCluster* cluster = CreateTargetCluster(autoName(), "All Enemies");
        for(int i = 0; cluster && i < side->GetListSize(); i++) cluster->RegisterElement(side->GetElementBySlot(i));
    }
    else if(!strcasecmp(macro, "Target Allies Single"))
    {
        oneEach(mParty.mrCombatParty.IsElementOnList(entity) ? &mParty.mrCombatParty : &mEnemies.mrEnemyCombatParty);
    }
    else if(!strcasecmp(macro, "Target All"))
    {
        // This fixed name lacks the space of the automatic ones, so it cannot match "AUTOCLUS
        // 000". A repeated macro finds the same cluster, where RegisterElement skips those already
        // in it.
        TargetCluster* cluster = CreateTargetCluster("AUTOCLUS000", "Everyone");
        for(int i = 0; cluster && i < mParty.mrCombatParty.GetListSize(); i++)
            cluster->RegisterElement(mParty.mrCombatParty.GetElementBySlot(i));
        for(int i = 0; cluster && i < mEnemies.mrEnemyCombatParty.GetListSize(); i++)
            cluster->RegisterElement(mEnemies.mrEnemyCombatParty.GetElementBySlot(i));
    }
    else DebugManager::ForcePrint("AdvCombat:PopulateTargetsByCode() - Error, no macro %s.\n", macro);
}

void AdvCombat::SetTargetClusterAsActive(int slot) { mTargeting.rActiveTargetCluster = GetTargetClusterI(slot); }

void AdvCombat::SetAbilityAsActive(int slot)
{
    // Cleared first, so that a failed choice leaves no earlier ability active.
    mTargeting.rActiveAbility = nullptr;
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting || !acting->GetAbilityList()) return;
    mTargeting.rActiveAbility = static_cast<AdvCombatAbility*>(acting->GetAbilityList()->GetElementBySlot(slot));
}

void AdvCombat::RunActiveAbilityTargetScript()
{
    if(mTargeting.rActiveAbility) mTargeting.rActiveAbility->CallCode(advcombat::cxAbilityBuildTargets);
}

// Gives places to the acting member and the targeted party members and sends the rest off screen.
// The count is taken before anyone is placed, because ComputeIdealX needs both slot and total. If
// A acts and the cluster holds B and C, the count is 3 and they take slots 0, 1 and 2, while D
// leaves.
void AdvCombat::MovePartyByActiveCluster()
{
    AdvCombatEntity* acting = GetActingEntity();
    bool actingInParty = IsEntityInPlayerParty(acting);
    auto sendOff = [&](AdvCombatEntity* member) {
        member->SetIdealPositionX(ComputeOffscreenX(true, member->GetCombatPortrait()));
        member->MoveToIdealPosition(25);
    };
    auto place = [&](AdvCombatEntity* member, int slot, int count) {
        member->SetIdealPositionX(ComputeIdealX(true, slot, count));
        member->MoveToIdealPosition(25);
    };
    if(!mTargeting.rActiveTargetCluster)
    {
        // Everyone is sent off first, then the acting member is placed as slot 0 of 1, which
        // replaces the position just set; the other order would send it off too.
        for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
            sendOff(static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementBySlot(i)));
        if(actingInParty) place(acting, 0, 1);
        return;
    }
    // The acting member is counted here and left out of the loop, so it is not counted twice when
    // it is among the targets.
    int count = actingInParty ? 1 : 0;
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* member = static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementBySlot(i));
        if(member != acting && mTargeting.rActiveTargetCluster->IsElementInCluster(member)) count++;
    }
    // Reached when the one acting is outside the party and the cluster holds no party member.
    if(count < 1)
    {
        for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
            sendOff(static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementBySlot(i)));
        return;
    }
    int next = 0;
    if(actingInParty) place(acting, next++, count);
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* member = static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementBySlot(i));
        if(member == acting) continue;
        if(mTargeting.rActiveTargetCluster->IsElementInCluster(member)) place(member, next++, count);
        else sendOff(member);
    }
}
