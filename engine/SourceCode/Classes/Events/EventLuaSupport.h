// Shared by the scripted events' property functions: the typed active event
// and the dispatch through a table of property rows.
#pragma once

#include "Classes/Events/RootEvent.h"
#include "Managers/External/LuaArgs.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>
#include <strings.h>

namespace eventlua
{
using luaargs::ToFloat;
using luaargs::ToInt;
// The active object as an event of that type code, or null.
template <class T>
T* ActiveEvent(int typeCode)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !library->IsActiveValid(typeCode)) return nullptr;
    return dynamic_cast<T*>(library->GetActiveRootObject());
}

// A property row: name (matched without case), argument count including the
// name, and the handler, which returns the number of results it pushed.
template <class T>
struct PropertyRow
{
    const char* mName;
    int mArgs;
    int (*mHandler)(lua_State* L, T* event);
};

template <class T, int N>
int Dispatch(lua_State* L, const char* function, int typeCode, const PropertyRow<T> (&rows)[N])
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError(function);
    T* event = ActiveEvent<T>(typeCode);
    if(!event) return LuaTypeError(function);
    const char* property = lua_tolstring(L, 1, nullptr);
    if(!property) return LuaPropertyError(function, "NULL", args);
    for(const PropertyRow<T>& row : rows)
    {
        if(row.mArgs == args && strcasecmp(row.mName, property) == 0) return row.mHandler(L, event);
    }
    return LuaPropertyError(function, property, args);
}

}
