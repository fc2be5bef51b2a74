// Base of every object a script can address: a type code and a unique id.
#pragma once

#include "Classes/Root/TypeCodes.h"

#include <cstdint>

struct lua_State;

class RootObject
{
public:
    RootObject();
    RootObject(const RootObject&) = delete;
    RootObject& operator=(const RootObject&) = delete;
    virtual ~RootObject();
    // False when the stored code is 0, else whether it equals the code.
    virtual bool IsOfType(int type);

    int GetType() const { return mType; }
    uint32_t GetID() const { return mUniqueID; }
    // Deleter for lists and the data library; null is ignored.
    static void DeleteThis(void* object);

    static void HookToLuaState(lua_State* L);

protected:
    int mType = kTypeNone;
    uint32_t mUniqueID;
};
