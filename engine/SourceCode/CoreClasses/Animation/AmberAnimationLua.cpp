#include "CoreClasses/Animation/AmberAnimation.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace
{
// The image registered at a path, or null for a missing path or an entry that
// is not an image.
AmberBitmap* BitmapAt(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !path) return nullptr;
    return library->GetBitmap(path);
}

int Hook_Anim_Create(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity();
    if(lua_gettop(L) < 1) return LuaArgError("Anim_Create");
    const char* path = lua_tolstring(L, 1, nullptr);
    if(!library || !path) return 0;
    // A taken name would destroy the newcomer, and a path without its heading
    // would not hold it: in both cases nothing is made active.
    if(library->GetEntry(path)) return 0;
    auto* animation = new AmberAnimation();
    library->RegisterPointer(path, animation, &RootObject::DeleteThis);
    if(library->GetEntry(path) != animation)
    {
        delete animation;
        return 0;
    }
    library->PopActiveEntity();
    library->PushActiveEntity(animation);
    return 0;
}

using AnimHandler = void (*)(lua_State* L, AmberAnimation* animation);

struct AnimProperty
{
    const char* mName;
    int mArgs;
    AnimHandler mHandler;
};

const AnimProperty kAnimProperties[] = {
    {"TotalFrames", 2, [](lua_State* L, AmberAnimation* a) { a->Setup(static_cast<int>(lua_tointegerx(L, 2, nullptr))); }},
    {"ManualTiming", 2, [](lua_State* L, AmberAnimation* a) { a->SetManualTiming(lua_toboolean(L, 2) != 0); }},
    {"Frame", 3,
     [](lua_State* L, AmberAnimation* a) {
         a->SetFrame(static_cast<int>(lua_tointegerx(L, 2, nullptr)), BitmapAt(lua_tolstring(L, 3, nullptr)));
     }},
    {"Frame", 4,
     [](lua_State* L, AmberAnimation* a) {
         a->SetFrame(static_cast<int>(lua_tointegerx(L, 2, nullptr)), BitmapAt(lua_tolstring(L, 3, nullptr)),
                     static_cast<int>(lua_tointegerx(L, 4, nullptr)));
     }},
    {"TicksPerFrame", 2,
     [](lua_State* L, AmberAnimation* a) { a->SetTicksPerFrame(static_cast<float>(lua_tonumberx(L, 2, nullptr))); }},
};

int Hook_Anim_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1)
    {
        fprintf(stderr, "Anim_SetProperty: Failed, invalid argument list\n");
        return 0;
    }
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !library->IsActiveValid(AmberAnimation::cxTypeCode))
    {
        fprintf(stderr, "Anim_SetProperty: Failed, invalid object\n");
        return 0;
    }
    auto* animation = static_cast<AmberAnimation*>(library->GetActiveRootObject());
    const char* name = lua_tolstring(L, 1, nullptr);
    if(name)
    {
        for(const AnimProperty& row : kAnimProperties)
        {
            if(row.mArgs == args && strcmp(row.mName, name) == 0)
            {
                row.mHandler(L, animation);
                return 0;
            }
        }
    }
    fprintf(stderr, "Anim_SetProperty:  Failed to resolve %s\n", name ? name : "nil");
    return 0;
}
}

void AmberAnimation::HookToLuaState(lua_State* L)
{
    static const luaL_Reg kHooks[] = {
        {"Anim_Create", &Hook_Anim_Create},
        {"Anim_SetProperty", &Hook_Anim_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
