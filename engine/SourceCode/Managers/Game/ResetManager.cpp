#include "Managers/Game/ResetManager.h"

#include "Classes/Root/IResettable.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"

ResetManager::ResetManager() : mPacks(new AmberLinkedList(true)) {}
ResetManager::~ResetManager() { delete mPacks; }
ResetManager* ResetManager::Fetch() { return Global::Shared()->mResetManager; }

void ResetManager::AllocatePack(const char* name, int slots, IResettable** members)
{
    if(!name || slots < 1 || !members) return;
    mPacks->RemoveElementS(name);
    auto* pack = new AmberLinkedList(false);
    for(int i = 0; i < slots; i++)
        if(members[i]) pack->AddElementAsTail("X", members[i]);
    mPacks->AddElementAsTail(name, pack, &AmberLinkedList::DeleteThis);
}

void ResetManager::IssueReset(const char* name)
{
    auto* pack = static_cast<AmberLinkedList*>(mPacks->GetElementByName(name));
    if(!pack) return;
    for(int i = 0; i < pack->GetListSize(); i++)
        static_cast<IResettable*>(pack->GetElementBySlot(i))->Reset(name);
}

int ResetManager::GetPackSize(const char* name)
{
    auto* pack = static_cast<AmberLinkedList*>(mPacks->GetElementByName(name));
    return pack ? pack->GetListSize() : 0;
}
