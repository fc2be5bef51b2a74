// The TA_ family: creating tile-map actors and reading and setting their
// properties.
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Managers/External/LuaArgs.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"

#include <lua.hpp>

#include <cstdio>
#include <strings.h>

namespace
{
using namespace luaargs;
// A property row: name (matched without case), total argument count, whether
// it acts on the active actor, and the handler (returns the results pushed).
struct PropertyRow
{
    const char* mName;
    int mArgs;
    bool mNeedsActor;
    int (*mHandler)(lua_State* L, TilemapActor* actor);
};

TilemapActor* ActiveActor()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !library->IsActiveValid(TilemapActor::POINTER_TYPE_TILEMAPACTOR)) return nullptr;
    return dynamic_cast<TilemapActor*>(library->GetActiveRootObject());
}


template <int N>
const PropertyRow* FindRow(const PropertyRow (&rows)[N], const char* property, int args, bool needsActor)
{
    for(const PropertyRow& row : rows)
    {
        if(row.mNeedsActor == needsActor && row.mArgs == args && strcasecmp(row.mName, property) == 0) return &row;
    }
    return nullptr;
}

// ---- TA_GetProperty rows -------------------------------------------------------------------
const PropertyRow kGetRows[] = {
    {"Is Mugging Check", 1, false,
     [](lua_State* L, TilemapActor*) {
         lua_pushboolean(L, TilemapActor::xIsMugCheck);
         return 1;
     }},
    {"Was Mugged", 1, false,
     [](lua_State* L, TilemapActor*) {
         lua_pushboolean(L, TilemapActor::xActorWasMugged);
         return 1;
     }},
    {"ID", 1, true,
     [](lua_State* L, TilemapActor* a) {
         lua_pushinteger(L, static_cast<lua_Integer>(a->GetID()));
         return 1;
     }},
    {"Name", 1, true,
     [](lua_State* L, TilemapActor* a) {
         lua_pushstring(L, a->GetName());
         return 1;
     }},
    {"Position", 1, true,
     [](lua_State* L, TilemapActor* a) {
         lua_pushnumber(L, a->GetWorldX());
         lua_pushnumber(L, a->GetWorldY());
         return 2;
     }},
    {"Facing", 1, true,
     [](lua_State* L, TilemapActor* a) {
         lua_pushinteger(L, a->GetFacing());
         return 1;
     }},
    {"Print Special Frames", 1, true,
     [](lua_State*, TilemapActor* a) {
         a->PrintSpecialFrames();
         return 0;
     }},
};

// ---- TA_SetProperty rows -------------------------------------------------------------------
#define TA_ROW(name, args, body) {name, args, true, [](lua_State* L, TilemapActor* a) { (void)L; body; return 0; }}
#define TA_STATIC(name, args, body) {name, args, false, [](lua_State* L, TilemapActor*) { (void)L; body; return 0; }}

const PropertyRow kSetRows[] = {
    TA_STATIC("Standard Enemy Shadow", 2, ResetString(TilemapActor::xEnemyShadowPath, ToText(L, 2))),
    TA_STATIC("Store Image Paths", 2, TilemapActor::xShouldStoreImagePaths = ToBool(L, 2)),
    TA_STATIC("Reresolve All Images", 1, TilemapActor::ReresolveAllImages()),
    TA_STATIC("Mug Platina", 2, TilemapActor::xMugPlatina = ToInt(L, 2)),
    TA_STATIC("Mug Experience", 2, TilemapActor::xMugExperience = ToInt(L, 2)),
    TA_STATIC("Mug Job Points", 2, TilemapActor::xMugJobPoints = ToInt(L, 2)),
    TA_STATIC("Mug Item", 2, {
        const char* item = ToText(L, 2);
        if(item) TilemapActor::GetMugItemList()->AddElementAsTail(item, TilemapActor::GetMugItemList());
    }),
    TA_ROW("Disabled", 2, a->SetDisable(ToBool(L, 2))),
    TA_ROW("Name", 2, {
        const char* name = ToText(L, 2);
        if(name)
        {
            a->SetName(name);
            EntityManager* entities = EntityManager::Fetch();
            if(entities) entities->RenamePointer(name, a);
        }
    }),
    TA_ROW("Position", 3, a->SetPosition(ToFloat(L, 2), ToFloat(L, 3))),
    TA_ROW("Position By Entity", 2, a->SetPositionByEntity(ToText(L, 2))),
    TA_ROW("Depth", 2, a->SetCollisionDepth(ToInt(L, 2))),
    TA_ROW("Rendering Depth", 2, {
        a->SetOverrideDepth(ToFloat(L, 2));
        a->SetIgnoreDepthOverride(true);
    }),
    TA_ROW("Renders After Tiles", 2, a->SetRendersAfterTiles(ToBool(L, 2))),
    TA_ROW("Clipping Flag", 2, a->SetCollisionFlag(ToBool(L, 2))),
    TA_ROW("Activation Script", 2, a->SetActivationScript(ToText(L, 2))),
    TA_ROW("Extended Activation Direction", 2, a->SetExtendedActivationDirection(ToInt(L, 2))),
    TA_ROW("Move Frame", 4, a->SetMoveImage(ToInt(L, 2), ToInt(L, 3), ToText(L, 4))),
    TA_ROW("Run Frame", 4, a->SetRunImage(ToInt(L, 2), ToInt(L, 3), ToText(L, 4))),
    TA_ROW("Rendering Offsets", 3, a->SetOffsets(ToFloat(L, 2), ToFloat(L, 3))),
    TA_ROW("Shadow", 2, a->SetShadow(ToText(L, 2))),
    TA_ROW("Facing", 2, a->SetFacing(ToInt(L, 2))),
    TA_ROW("Face Position", 3, a->SetFacingToPoint(ToInt(L, 2), ToInt(L, 3))),
    TA_ROW("Face Character", 2, a->SetFacingToNPC(ToText(L, 2))),
    TA_ROW("Stop Moving", 1, a->StopMoving()),
    TA_ROW("Add Special Frame", 3, a->AddSpecialFrame(ToText(L, 2), ToText(L, 3))),
    TA_ROW("Set Special Frame", 2, a->ActivateSpecialFrame(ToText(L, 2))),
    TA_ROW("Wipe Special Frames", 1, a->WipeSpecialFrames()),
    TA_ROW("Tiny", 2, a->SetTinyFlag(ToBool(L, 2))),
    TA_ROW("Flashwhite", 1, a->ActivateFlashwhite()),
    TA_ROW("Flashwhite", 2, {
        a->ActivateFlashwhite();
        a->SetReserveFrame(ToText(L, 2));
    }),
    TA_ROW("Auto Animates", 2, a->SetAutoAnimateFlag(ToBool(L, 2))),
    TA_ROW("Auto Animates Fast", 2, {
        a->SetAutoAnimateFlag(ToBool(L, 2));
        a->SetAutoAnimateFastFlag(ToBool(L, 2));
    }),
    TA_ROW("Walk Ticks Per Frame", 2, a->SetFrameSpeed(ToFloat(L, 2))),
    TA_ROW("Y Oscillates", 2, a->SetOscillateFlag(ToBool(L, 2))),
    TA_ROW("Activate Wander Mode", 1, a->ActivateWanderMode()),
    TA_ROW("Set Ignore World Stop", 2, a->SetWorldStopIgnoreFlag(ToBool(L, 2))),
    TA_ROW("Set Ignore Special Lights", 2, a->SetIgnoreSpecialLights(ToBool(L, 2))),
    TA_ROW("Set Ignore Clips", 2, a->SetIgnoreClipsWhenMoving(ToBool(L, 2))),
    TA_ROW("No Footstep Sound", 2, a->SetNoFootstepSounds(ToBool(L, 2))),
    TA_ROW("No Automatic Shadow", 2, a->DisableAutomaticShadow(ToBool(L, 2))),
    TA_ROW("Reface On Node Flag", 2, a->SetDontRefaceFlag(ToBool(L, 2))),
};
#undef TA_ROW
#undef TA_STATIC

// Makes, names, registers and activates a new actor (the stack is pushed by
// the caller).
TilemapActor* CreateActor(const char* name)
{
    auto* actor = new TilemapActor();
    actor->SetName(name);
    EntityManager* entities = EntityManager::Fetch();
    if(entities)
        entities->RegisterPointer(name, actor, &RootObject::DeleteThis);
    DataLibrary* library = DataLibrary::Fetch();
    if(library)
    {
        library->PopActiveEntity();
        library->PushActiveEntity(static_cast<RootObject*>(actor));
    }
    return actor;
}

int Hook_TA_Create(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity();
    int args = lua_gettop(L);
    const char* name = args >= 1 ? ToText(L, 1) : nullptr;
    if(args < 1 || !name) return LuaArgError("TA_Create");
    CreateActor(name);
    return 0;
}

int Hook_TA_CreateUsingPosition(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity();
    int args = lua_gettop(L);
    const char* name = args >= 2 ? ToText(L, 1) : nullptr;
    if(args < 2 || !name) return LuaArgError("TA_CreateUsingPosition");
    TilemapActor* actor = CreateActor(name);
    AdventureLevel* adventure = AdventureLevel::Fetch();
    if(adventure) adventure->SetActorToPositionPack(actor, ToText(L, 2));
    return 0;
}

int Hook_TA_GetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("TA_GetProperty");
    const char* property = ToText(L, 1);
    if(!property) return LuaPropertyError("TA_GetProperty", "NULL", args);
    if(strcasecmp(property, "Static Dummy") == 0) return 0;
    const PropertyRow* row = FindRow(kGetRows, property, args, false);
    if(row) return row->mHandler(L, nullptr);
    TilemapActor* actor = ActiveActor();
    if(!actor) return LuaTypeError("TA_GetProperty");
    row = FindRow(kGetRows, property, args, true);
    if(row) return row->mHandler(L, actor);
    return LuaPropertyError("TA_GetProperty", property, args);
}

int Hook_TA_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("TA_SetProperty");
    const char* property = ToText(L, 1);
    if(!property) return LuaPropertyError("TA_SetProperty", "NULL", args);
    if(strcasecmp(property, "Static Dummy") == 0) return 0;
    const PropertyRow* row = FindRow(kSetRows, property, args, false);
    if(row) return row->mHandler(L, nullptr);
    TilemapActor* actor = ActiveActor();
    if(!actor)
    {
        LuaTypeError("TA_SetProperty");
        fprintf(stderr, " Data: ");
        for(int i = 1; i <= args; i++)
        {
            const char* text = nullptr;
            if(lua_type(L, i) == LUA_TBOOLEAN)
                text = lua_toboolean(L, i) ? "true" : "false";
            else if(lua_type(L, i) == LUA_TNUMBER || lua_type(L, i) == LUA_TSTRING)
                text = lua_tolstring(L, i, nullptr);
            fprintf(stderr, "%s ", text ? text : "NULL");
        }
        fprintf(stderr, "\n");
        return 0;
    }
    row = FindRow(kSetRows, property, args, true);
    if(row) return row->mHandler(L, actor);
    return LuaPropertyError("TA_SetProperty", property, args);
}

int Hook_TA_ChangeCollisionFlag(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 2) return LuaArgError("TA_ChangeCollisionFlag");
    EntityManager* entities = EntityManager::Fetch();
    const char* name = ToText(L, 1);
    RootEntity* entity = entities && name ? entities->GetEntity(name) : nullptr;
    if(!entity || !entity->IsOfType(TilemapActor::POINTER_TYPE_TILEMAPACTOR)) return LuaTypeError("TA_ChangeCollisionFlag");
    static_cast<TilemapActor*>(entity)->SetCollisionFlag(ToBool(L, 2));
    return 0;
}

const luaL_Reg kHooks[] = {
    {"TA_Create", Hook_TA_Create},
    {"TA_CreateUsingPosition", Hook_TA_CreateUsingPosition},
    {"TA_GetProperty", Hook_TA_GetProperty},
    {"TA_SetProperty", Hook_TA_SetProperty},
    {"TA_ChangeCollisionFlag", Hook_TA_ChangeCollisionFlag},
};
}

void TilemapActor::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
