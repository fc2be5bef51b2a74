// Base of every object a script can address: a type code and a unique id.
#pragma once

#include <cstdint>

struct lua_State;

class RootObject
{
public:
    RootObject();
    virtual ~RootObject() = default;
    virtual bool IsOfType(int type);

    int GetType() const { return mType; }
    uint32_t GetID() const { return mUniqueID; }
    static void DeleteThis(void* object);

    static void HookToLuaState(lua_State* L);

protected:
    int mType;
    uint32_t mUniqueID;
};
