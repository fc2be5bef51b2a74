// Anything the render pass draws in depth order.
#pragma once

#include "Classes/Root/RootObject.h"

class AmberLinkedList;

class IRenderable : public RootObject
{
public:
    ~IRenderable() override = default;

    virtual float GetDepth() { return 0.0f; }
    virtual void SetDepth(float) {}
    // Appends this object to the list under the name "X"; the list never owns it.
    virtual void AddToRenderList(AmberLinkedList* list);
    virtual void Render() {}

    // Sort callback over list entries: ascending by depth.
    static int CompareRenderable(const void* a, const void* b);
};
