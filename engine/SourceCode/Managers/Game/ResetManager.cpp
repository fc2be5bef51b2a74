/*
 * Keeps named packs of resettable objects and resets a whole pack by its name. A pack is allocated
 * with a fixed number of slots, filled by index, and then issued as often as needed. The manager
 * owns the packs but not the objects in them, so a registered object must outlive its use here or
 * have its slot set to null.
 */
#include "Managers/Game/ResetManager.h"

#include "Classes/Root/IResettable.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"

#include <cstdio>
#include <cstdlib>

ResetManager::ResetManager() : mPacks(new AmberLinkedList(true)) {}
ResetManager::~ResetManager() { delete mPacks; }
ResetManager* ResetManager::Fetch() { return Global::Shared()->mResetManager; }

void ResetManager::DeleteResetList(void* pointer)
{
    auto* pack = static_cast<ResetPack*>(pointer);
    if(!pack) return;
    // The member array goes first, as its pointer lives in the pack.
    free(pack->mMembers);
    free(pack);
}

ResetPack* ResetManager::AllocateReset(const char* name, int count)
{
    if(!name || count < 1) return nullptr;
    if(mPacks->GetElementByName(name))
    {
        fprintf(stderr, "ResetManager: Error, reset pack %s already exists.\n", name);
        return nullptr;
    }
    auto* pack = static_cast<ResetPack*>(calloc(1, sizeof(ResetPack)));
    if(!pack) return nullptr;
    // Zeroed slots let a pack be issued before it is completely filled.
    pack->mMembers = static_cast<IResettable**>(calloc(static_cast<size_t>(count), sizeof(IResettable*)));
    if(!pack->mMembers)
    {
        free(pack);
        return nullptr;
    }
    pack->mSlots = count;
    mPacks->AddElementAsTail(name, pack, &ResetManager::DeleteResetList);
    return pack;
}

void ResetManager::SetResetIndex(const char* name, int index, IResettable* resettable)
{
    if(!name || index < 0) return;
    auto* pack = static_cast<ResetPack*>(mPacks->GetElementByName(name));
    if(!pack)
    {
        fprintf(stderr, "ResetManager: Error, no reset pack named %s in SetResetIndex().\n", name);
        return;
    }
    // A pack of 3 takes indices 0 to 2; others are ignored silently.
    if(index >= pack->mSlots) return;
    pack->mMembers[index] = resettable;
}

void ResetManager::IssueReset(const char* name)
{
    if(!name) return;
    auto* pack = static_cast<ResetPack*>(mPacks->GetElementByName(name));
    if(!pack)
    {
        fprintf(stderr, "ResetManager: Error, no reset pack named %s\n", name);
        return;
    }
    for(int i = 0; i < pack->mSlots; i++)
        if(pack->mMembers[i]) pack->mMembers[i]->Reset(name);
}

int ResetManager::GetPackSize(const char* name)
{
    auto* pack = static_cast<ResetPack*>(mPacks->GetElementByName(name));
    // Counts slots, including empty ones.
    return pack ? pack->mSlots : 0;
}
