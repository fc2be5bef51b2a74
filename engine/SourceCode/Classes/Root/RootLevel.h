// Base of everything the map manager can hold as its active level.
#pragma once

#include "Classes/Root/IRenderable.h"

class RootLevel : public IRenderable
{
public:
    RootLevel();
    ~RootLevel() override;

    float GetDepth() override { return 0.0f; }
    void SetDepth(float) override {}
    // The plain level queues nothing.
    void AddToRenderList(AmberLinkedList*) override {}
    void Render() override {}
    // Nothing blocks anywhere.
    virtual bool GetClipAt(float x, float y, float z);
    virtual void SetName(const char* name);
    virtual void Update() {}

    const char* GetName() const { return mName; }
    static int ReadFileType(const char* text, int length);

protected:
    char* mName = nullptr;
};
