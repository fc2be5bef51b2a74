#include "Classes/Inventory/AdventureItem.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdlib>
#include <cstring>

AdventureItem::AdventureItem()
    : mTagList(new AmberLinkedList(true))
{
    mType = kTypeAdventureItem;
    ResetString(mLocalName, "AdventureItem");
    mStatistics.Initialize();
}

AdventureItem::~AdventureItem()
{
    free(mLocalName);
    free(mAttackAnimation);
    free(mAttackSound);
    free(mCriticalSound);
    delete mTagList;
}

void AdventureItem::SetName(const char* name)
{
    if(name) ResetString(mLocalName, name);
}

void AdventureItem::AddTag(const char* name)
{
    if(!name) return;
    int* count = static_cast<int*>(mTagList->GetElementByName(name));
    if(count)
    {
        (*count)++;
        return;
    }
    SetMemoryData(__FILE__, __LINE__);
    count = reinterpret_cast<int*>(quilmemoryalloc(sizeof(int)));
    if(!count) return;
    *count = 1;
    mTagList->AddElementAsTail(name, count, &FreeThis);
}

void AdventureItem::RemoveTag(const char* name)
{
    if(!name) return;
    int* count = static_cast<int*>(mTagList->GetElementByName(name));
    if(!count) return;
    if(*count < 2)
        mTagList->RemoveElementS(name);
    else
        (*count)--;
}

int AdventureItem::GetTagCount(const char* name)
{
    if(!name) return 0;
    int* count = static_cast<int*>(mTagList->GetElementByName(name));
    return count ? *count : 0;
}

void AdventureItem::SetEquipmentAttackAnimation(const char* text) { ResetString(mAttackAnimation, text); }
void AdventureItem::SetEquipmentAttackSound(const char* text) { ResetString(mAttackSound, text); }
void AdventureItem::SetEquipmentCriticalSound(const char* text) { ResetString(mCriticalSound, text); }
