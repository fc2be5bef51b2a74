// An actor of the classic room levels: an entity that takes turns.
#pragma once

#include "Classes/Root/RootEntity.h"

struct lua_State;

class Actor : public RootEntity
{
public:
    Actor();
    virtual bool IsPlayerControlled() { return mIsPlayerControlled; }
    void SetPlayerControlled(bool flag) { mIsPlayerControlled = flag; }

    // Reset to -1 after each actor that handled its turn.
    static int xInstruction;

    static void HookToLuaState(lua_State* L);

protected:
    bool mIsPlayerControlled = false;
};
