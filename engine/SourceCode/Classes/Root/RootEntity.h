// Base of everything the entity manager owns and updates.
#pragma once

#include "Classes/Root/IRenderable.h"

#include <cstdint>

struct lua_State;
class DataList;

class RootEntity : public IRenderable
{
public:
    RootEntity();
    ~RootEntity() override;

    float GetDepth() override { return mDepth; }
    void SetDepth(float depth) override { mDepth = depth; }
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override {}
    virtual bool HasHandledTurn() { return true; }
    virtual void RespondToSelfDestruct() {}
    virtual void Update() {}
    virtual void PostUpdate() {}
    virtual void HandleTurnUpdate() {}
    virtual void HandleEndOfTurn() {}

    const char* GetName() const { return mLocalName; }
    void SetName(const char* name);
    DataList* GetDataList() { return mDataList; }
    bool GetSelfDestruct() const { return mSelfDestruct != 0; }
    // Only stores the request as 0 or 1; nothing is deleted here, and passing false withdraws an
    // earlier request.
    void SetSelfDestruct(bool flag) { mSelfDestruct = flag ? 1 : 0; }

    static void HookToLuaState(lua_State* L);

protected:
    // Owned heap copy, replaced through ResetString and released with free in the destructor.
    char* mLocalName = nullptr;
    float mDepth = 0.0f;
    // Owned: made in the constructor and deleted with the entity, so a caller of GetDataList only
    // borrows it.
    DataList* mDataList;
    uint8_t mSelfDestruct = 0;
};
