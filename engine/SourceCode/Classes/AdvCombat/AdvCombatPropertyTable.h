// The property functions of the combat's script-driven pieces (abilities,
// jobs, effects, animations) share one shape: argument 1 is the property
// name, matched without case together with the total argument count; the
// name "Static Dummy" is accepted with any count before the active object is
// looked at; the object acted on is the data library's active object, which
// must answer the family's type code.
#pragma once

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaArgs.h"
#include "Classes/Root/RootObject.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <cmath>
#include <strings.h>

namespace advcombat
{
template <class T>
struct PropertyRow
{
    const char* mName;
    int mArgs; // total arguments, the name included
    int (*mHandler)(lua_State* L, T* object);
};

// The active object as a T when it answers the type code, else null.
template <class T>
T* ActiveAs(int typeCode)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !library->IsActiveValid(typeCode)) return nullptr;
    return dynamic_cast<T*>(library->GetActiveRootObject());
}

// Runs the matching row. dummyResults: what "Static Dummy" answers (1 for
// a getter, which pushes the integer 0; 0 for a setter, which does nothing).
template <class T, int N>
int DispatchProperty(lua_State* L, const char* function, int typeCode, const PropertyRow<T> (&rows)[N], bool getter)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError(function);
    const char* property = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, nullptr) : nullptr;
    if(!property) return LuaArgError(function);
    if(!strcasecmp(property, "Static Dummy"))
    {
        if(!getter) return 0;
        lua_pushinteger(L, 0);
        return 1;
    }
    T* object = ActiveAs<T>(typeCode);
    if(!object) return LuaTypeError(function);
    for(const PropertyRow<T>& row : rows)
    {
        if(row.mArgs == args && !strcasecmp(row.mName, property)) return row.mHandler(L, object);
    }
    return LuaPropertyError(function, property, args);
}

using luaargs::ToBool;
using luaargs::ToFloat;
using luaargs::ToID;
using luaargs::ToInt;
using luaargs::ToText;

// Pushes an object as the data library's active object (none is pushed too).
inline void PushActive(RootObject* object)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity(object);
}
}
