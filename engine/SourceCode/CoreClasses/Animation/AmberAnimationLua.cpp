#include "CoreClasses/Animation/AmberAnimation.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"

#include <lua.hpp>

#include <cstdio>
#include <string>

namespace
{
using luabind::ToBool;
using luabind::ToFloat;
using luabind::ToInt;
using luabind::ToText;

// The image registered at a path, or null for a missing path or an entry that
// is not an image.
AmberBitmap* BitmapAt(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !path) return nullptr;
    return library->GetBitmap(path);
}

// Why a path could not hold a new animation: it names no entry in a folder
// (five parts), or its folder was never made.
void ReportNoFolder(const char* path)
{
    ResolvePack names;
    DataLibrary::GetNames(path, &names);
    const std::string where = LuaCallerLocation();
    if(!names.mSection[0] || !names.mCatalogue[0] || !names.mHeading[0] || !names.mEntry[0])
    {
        DebugManager::ForcePrint("Anim_Create: Failed, %s is not a library path; nothing is made active: an animation "
                                 "is made at Root/Section/Catalogue/Heading/Name, in a folder made first with "
                                 "DL_AddPath(\"Root/Section/Catalogue/Heading/\").%s\n",
                                 path, where.c_str());
        return;
    }
    DebugManager::ForcePrint("Anim_Create: Failed, no library folder holds %s; nothing is made active: make it first "
                             "with DL_AddPath(\"Root/%s/%s/%s/\").%s\n",
                             path, names.mSection, names.mCatalogue, names.mHeading, where.c_str());
}

int Hook_Anim_Create(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity();
    if(!luabind::HasArgs(L, "Anim_Create", luabind::AtLeast(1))) return 0;
    const char* path = ToText(L, 1);
    if(!library || !path) return 0;
    // A taken name would destroy the newcomer, and a path without its heading
    // would not hold it: in both cases nothing is made active, and the line
    // says what to change.
    if(library->GetEntry(path))
    {
        DebugManager::ForcePrint("Anim_Create: Failed, %s is taken; nothing is made active: give the animation a "
                                 "name of its own.%s\n",
                                 path, LuaCallerLocation().c_str());
        return 0;
    }
    auto* animation = new AmberAnimation();
    library->RegisterPointer(path, animation, &RootObject::DeleteThis);
    if(library->GetEntry(path) != animation)
    {
        delete animation;
        ReportNoFolder(path);
        return 0;
    }
    library->PopActiveEntity();
    library->PushActiveEntity(animation);
    return 0;
}

// Rows match a name with its case and its argument count.
using Row = luabind::Row<AmberAnimation>;

// clang-format off
const Row kAnimProperties[] = {
    {"TotalFrames", 2,
     [](lua_State* L, AmberAnimation* a) {
         int count = 0;
         if(luabind::ToCount(L, 2, "Anim_SetProperty", limits::kAnimationFrames, count)) a->Setup(count);
         return 0;
     }, 0, "count: int"},
    {"ManualTiming", 2, [](lua_State* L, AmberAnimation* a) { a->SetManualTiming(ToBool(L, 2)); return 0; }, 0, "manual timing: bool"},
    {"Frame", 3,
     [](lua_State* L, AmberAnimation* a) {
         a->SetFrame(ToInt(L, 2), BitmapAt(ToText(L, 3)));
         return 0;
     }, 0, "slot: int, bitmap: text"},
    {"Frame", 4,
     [](lua_State* L, AmberAnimation* a) {
         a->SetFrame(ToInt(L, 2), BitmapAt(ToText(L, 3)), ToInt(L, 4));
         return 0;
     }, 0, "slot: int, bitmap: text, ticks: int"},
    {"TicksPerFrame", 2, [](lua_State* L, AmberAnimation* a) { a->SetTicksPerFrame(ToFloat(L, 2)); return 0; }, 0, "ticks per frame: number"},
};
// clang-format on

// The family words its errors its own way.
int NoArgs(lua_State*, const char* function)
{
    fprintf(stderr, "%s: Failed, invalid argument list\n", function);
    return 0;
}
int NoObject(lua_State*, const char* function, int)
{
    fprintf(stderr, "%s: Failed, invalid object\n", function);
    return 0;
}
int Unknown(lua_State*, const char* function, const char* property, int)
{
    fprintf(stderr, "%s:  Failed to resolve %s\n", function, property ? property : "nil");
    return 0;
}
const luabind::Errors kErrors = {&NoArgs, nullptr, &NoObject, &Unknown};

const luabind::Family<AmberAnimation> kFamily("Anim_SetProperty", kAnimProperties,
                                              luabind::Active<AmberAnimation>(kTypeAmberAnimation),
                                              luabind::kCaseSensitive | luabind::kNameAfterObject, &kErrors);

int Hook_Anim_SetProperty(lua_State* L) { return kFamily.Dispatch(L); }
}

void AmberAnimation::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"Anim_Create", &Hook_Anim_Create, "path: text -> nothing",
         "Pushes the active object and makes an animation at that library path (in a folder made by DL_AddPath), "
         "which becomes the active object; a path that is taken or has no folder makes nothing and prints a line."},
        {"Anim_SetProperty", &Hook_Anim_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
