#include "Classes/Root/IRenderable.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

void IRenderable::AddToRenderList(AmberLinkedList* list)
{
    if(list) list->AddElementAsTail("X", this, &DontDeleteThis);
}
