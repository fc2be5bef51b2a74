// Named tag counters as the combat pieces keep them: an owning list of
// name -> int count. Adding raises a counter (creating it at 1); removing
// lowers it and drops it when it would fall below 1; a null name or an absent
// counter is ignored.
#pragma once

class AmberLinkedList;

namespace advcombat
{
AmberLinkedList* CreateTagList();
void AddTag(AmberLinkedList* tags, const char* name);
void RemoveTag(AmberLinkedList* tags, const char* name);
// 0 for a null name, a null list or an absent counter.
int GetTagCount(AmberLinkedList* tags, const char* name);
}
