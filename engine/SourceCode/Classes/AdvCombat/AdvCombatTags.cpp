/*
 * Keeps each tag as a separately allocated int in a list searched by name, whose entries release
 * it through FreeThis, so that a tag is on the list only while its count is at least 1.
 */
#include "Classes/AdvCombat/AdvCombatTags.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <climits>

namespace advcombat
{
AmberLinkedList* CreateTagList() { return new AmberLinkedList(true); }

void AddTag(AmberLinkedList* tags, const char* name)
{
    if(!tags || !name) return;
    int* count = static_cast<int*>(tags->GetElementByName(name));
    if(count)
    {
        // A count at INT_MAX stays there, since one more would overflow a signed int.
        if(*count < INT_MAX) (*count)++;
        return;
    }
    SetMemoryData(__FILE__, __LINE__);
    count = reinterpret_cast<int*>(quilmemoryalloc(sizeof(int)));
    if(!count) return;
    *count = 1;
    tags->AddElementAsTail(name, count, &FreeThis);
}

void RemoveTag(AmberLinkedList* tags, const char* name)
{
    if(!tags || !name) return;
    int* count = static_cast<int*>(tags->GetElementByName(name));
    if(!count) return;
    // Taking the last one drops the whole entry, so no zero count stays behind.
    if(*count <= 1)
    {
        tags->RemoveElementS(name);
        return;
    }
    (*count)--;
}

int GetTagCount(AmberLinkedList* tags, const char* name)
{
    if(!tags || !name) return 0;
    int* count = static_cast<int*>(tags->GetElementByName(name));
    return count ? *count : 0;
}
}
