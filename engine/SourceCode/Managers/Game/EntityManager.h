// Owner of every named entity and the player; runs the turn system.
#pragma once

#include "Classes/Root/IResettable.h"

struct lua_State;
class AmberLinkedList;

class EntityManager : public IResettable
{
public:
    EntityManager();
    static EntityManager* Fetch();

    void BootSpecialLists();
    void Update();
    void PostUpdate();
    void UpdateTurns();
    void Render();
    void AddToRenderingList(AmberLinkedList* list);
    void ClearAll();
    void Reset(const char* packName) override;
    void* GetPlayer() { return nullptr; }

    bool mPendingClear;

    static void HookToLuaState(lua_State* L);
};
