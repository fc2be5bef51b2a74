#include "Classes/Root/IRenderable.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

void IRenderable::AddToRenderList(AmberLinkedList* list)
{
    if(list) list->AddElementAsTail("X", this, &DontDeleteThis);
}

int IRenderable::CompareRenderable(const void* a, const void* b)
{
    // Depths are compared exactly, which keeps the order consistent for the
    // sort; depths closer than 1e-7 may land either way round.
    const auto* entryA = *static_cast<AmberLinkedListEntry* const*>(a);
    const auto* entryB = *static_cast<AmberLinkedListEntry* const*>(b);
    float depthA = static_cast<IRenderable*>(entryA->rData)->GetDepth();
    float depthB = static_cast<IRenderable*>(entryB->rData)->GetDepth();
    if(depthA > depthB) return 1;
    if(depthA < depthB) return -1;
    return 0;
}
