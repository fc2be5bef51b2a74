// The TA_ family: creating tile-map actors and reading and setting their
// properties.
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Managers/External/LuaBind.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"

#include <lua.hpp>

#include <cstdio>

namespace
{
using namespace luaargs;
using Row = luabind::Row<TilemapActor>;

// Rows flagged kStatic are class-wide: they need no actor.

// ---- TA_GetProperty rows -------------------------------------------------------------------
// clang-format off
const Row kGetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<TilemapActor>, luabind::kStatic | luabind::kAnyCount, "anything"},
    {"Is Mugging Check", 1,
     [](lua_State* L, TilemapActor*) {
         // The row is flagged kStatic, so the lambda leaves its actor parameter unnamed and reads
         // a static member: a script can ask this with no actor active.
         lua_pushboolean(L, TilemapActor::xIsMugCheck);
         return 1;
     },
     luabind::kStatic, "-> bool"},
    {"Was Mugged", 1,
     [](lua_State* L, TilemapActor*) {
         lua_pushboolean(L, TilemapActor::xActorWasMugged);
         return 1;
     },
     luabind::kStatic, "-> bool"},
    {"ID", 1,
     [](lua_State* L, TilemapActor* a) {
         // The widening cast gives Lua its own integer type. The 1 returned afterwards is the
         // number of results Lua takes off the stack, so it has to match the number of pushes.
         lua_pushinteger(L, static_cast<lua_Integer>(a->GetID()));
         return 1;
     }, 0, "-> int"},
    {"Name", 1,
     [](lua_State* L, TilemapActor* a) {
         lua_pushstring(L, a->GetName());
         return 1;
     }, 0, "-> text"},
    {"Position", 1,
     [](lua_State* L, TilemapActor* a) {
         // x is pushed before y, which is the order the script receives them in: local x, y =
         // TA_GetProperty("Position"). The values are the world position in pixels, while the
         // "Position" setter row takes tiles.
         lua_pushnumber(L, a->GetWorldX());
         lua_pushnumber(L, a->GetWorldY());
         return 2;
     }, 0, "-> number, number"},
    {"Facing", 1,
     [](lua_State* L, TilemapActor* a) {
         lua_pushinteger(L, a->GetFacing());
         return 1;
     }, 0, "-> int"},
    {"Print Special Frames", 1,
     [](lua_State*, TilemapActor* a) {
         a->PrintSpecialFrames();
         return 0;
     }, 0, "-> nothing"},
};
// clang-format on

// ---- TA_SetProperty rows -------------------------------------------------------------------
// clang-format off
const Row kSetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<TilemapActor>, luabind::kStatic | luabind::kAnyCount, "anything"},
    {"Standard Enemy Shadow", 2,
     [](lua_State* L, TilemapActor*) {
         // The row's count of 2 includes the property name, which sits at stack index 1, so a
         // row's own values start at index 2. The path is a static member, so one call changes it
         // for the whole class.
         ResetString(TilemapActor::xEnemyShadowPath, ToText(L, 2));
         return 0;
     },
     luabind::kStatic, "standard enemy shadow: text"},
    {"Store Image Paths", 2,
     [](lua_State* L, TilemapActor*) {
         TilemapActor::xShouldStoreImagePaths = ToBool(L, 2);
         return 0;
     },
     luabind::kStatic, "store image paths: bool"},
    {"Reresolve All Images", 1,
     [](lua_State*, TilemapActor*) {
         TilemapActor::ReresolveAllImages();
         return 0;
     },
     luabind::kStatic, "-> nothing"},
    {"Mug Platina", 2,
     [](lua_State* L, TilemapActor*) {
         // Plain assignment, not a running total: sending 5 and then 3 leaves 3. The experience
         // and job point rows work the same way, whereas "Mug Item" adds to a list.
         TilemapActor::xMugPlatina = ToInt(L, 2);
         return 0;
     },
     luabind::kStatic, "mug platina: int"},
    {"Mug Experience", 2,
     [](lua_State* L, TilemapActor*) {
         TilemapActor::xMugExperience = ToInt(L, 2);
         return 0;
     },
     luabind::kStatic, "mug experience: int"},
    {"Mug Job Points", 2,
     [](lua_State* L, TilemapActor*) {
         TilemapActor::xMugJobPoints = ToInt(L, 2);
         return 0;
     },
     luabind::kStatic, "mug job points: int"},
    {"Mug Item", 2,
     [](lua_State* L, TilemapActor*) {
         const char* item = ToText(L, 2);
         // Each call appends one entry, so several items are given by several calls, and the same
         // name sent twice is listed twice. The item's name is what the entry records; the pointer
         // stored with it is just the list's own address.
         if(item) TilemapActor::GetMugItemList()->AddElementAsTail(item, TilemapActor::GetMugItemList());
         return 0;
     },
     luabind::kStatic, "mug item: text"},
    {"Disabled", 2, [](lua_State* L, TilemapActor* a) { a->SetDisable(ToBool(L, 2)); return 0; }, 0, "disabled: bool"},
    {"Name", 2,
     [](lua_State* L, TilemapActor* a) {
         const char* name = ToText(L, 2);
         if(!name) return 0;
         // The actor's own name and the name the entity manager knows it by are two records, and
         // both have to change together, or lookups by name would disagree with GetName. A null
         // name returns before either is touched.
         a->SetName(name);
         EntityManager* entities = EntityManager::Fetch();
         if(entities) entities->RenamePointer(name, a);
         return 0;
     }, 0, "name: text"},
    {"Position", 3, [](lua_State* L, TilemapActor* a) { a->SetPosition(ToFloat(L, 2), ToFloat(L, 3)); return 0; }, 0, "left: number, top: number"},
    {"Position By Entity", 2, [](lua_State* L, TilemapActor* a) { a->SetPositionByEntity(ToText(L, 2)); return 0; }, 0, "position by entity: text"},
    {"Depth", 2, [](lua_State* L, TilemapActor* a) { a->SetCollisionDepth(ToInt(L, 2)); return 0; }, 0, "depth: int"},
    {"Rendering Depth", 2,
     [](lua_State* L, TilemapActor* a) {
         // The flag goes with the depth because SetPosition and SetPositionByPixel put
         // mOverrideDepth back to -2 unless mIgnoresDepthOverride is set; without it the next
         // placement would discard the depth given here.
         a->SetOverrideDepth(ToFloat(L, 2));
         a->SetIgnoreDepthOverride(true);
         return 0;
     }, 0, "rendering depth: number"},
    {"Renders After Tiles", 2, [](lua_State* L, TilemapActor* a) { a->SetRendersAfterTiles(ToBool(L, 2)); return 0; }, 0, "renders after tiles: bool"},
    {"Clipping Flag", 2, [](lua_State* L, TilemapActor* a) { a->SetCollisionFlag(ToBool(L, 2)); return 0; }, 0, "clipping flag: bool"},
    {"Activation Script", 2, [](lua_State* L, TilemapActor* a) { a->SetActivationScript(ToText(L, 2)); return 0; }, 0, "activation script: text"},
    {"Extended Activation Direction", 2,
     [](lua_State* L, TilemapActor* a) { a->SetExtendedActivationDirection(ToInt(L, 2)); return 0; }, 0, "extended activation direction: int"},
    {"Move Frame", 4,
     [](lua_State* L, TilemapActor* a) { a->SetMoveImage(ToInt(L, 2), ToInt(L, 3), ToText(L, 4)); return 0; }, 0, "facing: int, frame: int, path: text"},
    {"Run Frame", 4,
     [](lua_State* L, TilemapActor* a) { a->SetRunImage(ToInt(L, 2), ToInt(L, 3), ToText(L, 4)); return 0; }, 0, "facing: int, frame: int, path: text"},
    {"Rendering Offsets", 3,
     [](lua_State* L, TilemapActor* a) { a->SetOffsets(ToFloat(L, 2), ToFloat(L, 3)); return 0; }, 0, "x: number, y: number"},
    {"Shadow", 2, [](lua_State* L, TilemapActor* a) { a->SetShadow(ToText(L, 2)); return 0; }, 0, "shadow: text"},
    {"Facing", 2, [](lua_State* L, TilemapActor* a) { a->SetFacing(ToInt(L, 2)); return 0; }, 0, "facing: int"},
    {"Face Position", 3,
     [](lua_State* L, TilemapActor* a) { a->SetFacingToPoint(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "x: int, y: int"},
    {"Face Character", 2, [](lua_State* L, TilemapActor* a) { a->SetFacingToNPC(ToText(L, 2)); return 0; }, 0, "face character: text"},
    {"Stop Moving", 1, [](lua_State*, TilemapActor* a) { a->StopMoving(); return 0; }, 0, "-> nothing"},
    {"Add Special Frame", 3,
     [](lua_State* L, TilemapActor* a) { a->AddSpecialFrame(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "name: text, path: text"},
    {"Set Special Frame", 2, [](lua_State* L, TilemapActor* a) { a->ActivateSpecialFrame(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Wipe Special Frames", 1, [](lua_State*, TilemapActor* a) { a->WipeSpecialFrames(); return 0; }, 0, "-> nothing"},
    {"Tiny", 2, [](lua_State* L, TilemapActor* a) { a->SetTinyFlag(ToBool(L, 2)); return 0; }, 0, "tiny: bool"},
    {"Flashwhite", 1, [](lua_State*, TilemapActor* a) { a->ActivateFlashwhite(); return 0; }, 0, "-> nothing"},
    {"Flashwhite", 2,
     [](lua_State* L, TilemapActor* a) {
         // Two rows share the name "Flashwhite" and differ in their argument count: with the name
         // alone the actor just flashes, and with a second argument this row also hands over a
         // reserve frame.
         a->ActivateFlashwhite();
         a->SetReserveFrame(ToText(L, 2));
         return 0;
     }, 0, "flashwhite: text"},
    {"Auto Animates", 2, [](lua_State* L, TilemapActor* a) { a->SetAutoAnimateFlag(ToBool(L, 2)); return 0; }, 0, "auto animates: bool"},
    {"Auto Animates Fast", 2,
     [](lua_State* L, TilemapActor* a) {
         // One bool drives both flags, so true turns on animation and its fast form together, and
         // false switches off plain auto animation as well, even if "Auto Animates" had turned it
         // on earlier.
         a->SetAutoAnimateFlag(ToBool(L, 2));
         a->SetAutoAnimateFastFlag(ToBool(L, 2));
         return 0;
     }, 0, "auto animates fast: bool"},
    {"Walk Ticks Per Frame", 2, [](lua_State* L, TilemapActor* a) { a->SetFrameSpeed(ToFloat(L, 2)); return 0; }, 0, "walk ticks per frame: number"},
    {"Y Oscillates", 2, [](lua_State* L, TilemapActor* a) { a->SetOscillateFlag(ToBool(L, 2)); return 0; }, 0, "y oscillates: bool"},
    {"Activate Wander Mode", 1, [](lua_State*, TilemapActor* a) { a->ActivateWanderMode(); return 0; }, 0, "-> nothing"},
    {"Set Ignore World Stop", 2,
     [](lua_State* L, TilemapActor* a) { a->SetWorldStopIgnoreFlag(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Set Ignore Special Lights", 2,
     [](lua_State* L, TilemapActor* a) { a->SetIgnoreSpecialLights(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"Set Ignore Clips", 2, [](lua_State* L, TilemapActor* a) { a->SetIgnoreClipsWhenMoving(ToBool(L, 2)); return 0; }, 0, "flag: bool"},
    {"No Footstep Sound", 2, [](lua_State* L, TilemapActor* a) { a->SetNoFootstepSounds(ToBool(L, 2)); return 0; }, 0, "no footstep sound: bool"},
    {"No Automatic Shadow", 2,
     [](lua_State* L, TilemapActor* a) { a->DisableAutomaticShadow(ToBool(L, 2)); return 0; }, 0, "no automatic shadow: bool"},
    {"Reface On Node Flag", 2, [](lua_State* L, TilemapActor* a) { a->SetDontRefaceFlag(ToBool(L, 2)); return 0; }, 0, "reface on node flag: bool"},
};
// clang-format on

// Without an actor the setter follows its type error with the arguments it
// was given, so a misplaced call can be found in the script.
int SetterWithoutActor(lua_State* L, const char* function, int args)
{
    // The type error goes out first, so the " Data: " line that follows it on stderr reads as its
    // continuation. For TA_SetProperty("Facing", 3) that line is " Data: Facing 3 ".
    LuaTypeError(function);
    fprintf(stderr, " Data: ");
    for(int i = 1; i <= args; i++)
    {
        // Stays null for nil, tables, functions and other kinds without a plain text form, which
        // are then printed as NULL; passing a null pointer to %s would be undefined.
        const char* text = nullptr;
        // The type is tested before converting because lua_tolstring gives null for a boolean,
        // which would otherwise be printed as NULL instead of true or false.
        if(lua_type(L, i) == LUA_TBOOLEAN) text = lua_toboolean(L, i) ? "true" : "false";
        else if(lua_type(L, i) == LUA_TNUMBER || lua_type(L, i) == LUA_TSTRING) text = lua_tolstring(L, i, nullptr);
        fprintf(stderr, "%s ", text ? text : "NULL");
    }
    fprintf(stderr, "\n");
    // Zero results: the script carries on after the message and receives nothing from the call.
    return 0;
}

// Just the slot for a missing actor is filled; the null slots name no handler of their own. The
// getter family is built without this table, so the argument dump belongs to the setter alone.
const luabind::Errors kSetErrors = {nullptr, nullptr, &SetterWithoutActor, nullptr};

// Both families find their actor through this one source, which asks for the active object as a
// tile-map actor. It has to stand above them: objects in one source file are initialised in the
// order they are defined, and the families are built from it.
const luabind::Source<TilemapActor> kActiveActor = luabind::Active<TilemapActor>(kTypeTilemapActor);
const luabind::Family<TilemapActor> kGetFamily("TA_GetProperty", kGetRows, kActiveActor, luabind::kNullName);
const luabind::Family<TilemapActor> kSetFamily("TA_SetProperty", kSetRows, kActiveActor, luabind::kNullName,
                                               &kSetErrors);

// Makes, names, registers and activates a new actor (the stack is pushed by
// the caller).
TilemapActor* CreateActor(const char* name)
{
    // The actor is named before it is registered, so its own name and its key in the entity
    // manager agree from the start.
    auto* actor = new TilemapActor();
    actor->SetName(name);
    EntityManager* entities = EntityManager::Fetch();
    // Registration passes DeleteThis along with the pointer, which gives the entity manager the
    // means to destroy the actor. Code that receives the returned pointer must therefore not
    // delete it.
    if(entities) entities->RegisterPointer(name, actor, &RootObject::DeleteThis);
    DataLibrary* library = DataLibrary::Fetch();
    if(library)
    {
        // Replaces the entry the caller pushed instead of adding a second one. With X active, the
        // hook's push makes the stack X, entry; the pop leaves X; the push makes it X, actor. One
        // creation thus deepens the stack by one, and one pop in the script undoes it.
        library->PopActiveEntity();
        library->PushActiveEntity(static_cast<RootObject*>(actor));
    }
    return actor;
}

// Follows the push, check, create order that CreateActor relies on, since that function pops one
// entry before pushing the actor.
int Hook_TA_Create(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    // Pushed before the arguments are checked, so a failed call deepens the stack as much as a
    // good one does and the script's later pop stays matched. Moving this below the checks would
    // make that pop remove someone else's entry.
    if(library) library->PushActiveEntity();
    if(!luabind::HasArgs(L, "TA_Create", luabind::AtLeast(1))) return 0;
    const char* name = ToText(L, 1);
    // A count of one or more does not prove that the argument is text, so the converted name is
    // tested as well before an actor is made from it.
    if(!name) return LuaArgError("TA_Create");
    CreateActor(name);
    return 0;
}

// Repeats the opening of TA_Create with a minimum of two arguments, then uses the pointer
// CreateActor returns, so the actor can be placed without looking it up by name.
int Hook_TA_CreateUsingPosition(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity();
    if(!luabind::HasArgs(L, "TA_CreateUsingPosition", luabind::AtLeast(2))) return 0;
    const char* name = ToText(L, 1);
    if(!name) return LuaArgError("TA_CreateUsingPosition");
    TilemapActor* actor = CreateActor(name);
    AdventureLevel* adventure = AdventureLevel::Fetch();
    // Placement comes last, when the actor is already registered and active. Without an adventure
    // level the call still succeeds, and the actor keeps the position it was constructed with.
    if(adventure) adventure->SetActorToPositionPack(actor, ToText(L, 2));
    return 0;
}

// The family picks the row by property name and argument count and runs its lambda; the number
// that comes back is the count of results for Lua.
int Hook_TA_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

int Hook_TA_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

// Unlike the property setters, this finds its actor by the name given, so a script can switch
// another actor's collision without pushing it on the active stack first.
int Hook_TA_ChangeCollisionFlag(lua_State* L)
{
    if(!luabind::HasArgs(L, "TA_ChangeCollisionFlag", luabind::AtLeast(2))) return 0;
    EntityManager* entities = EntityManager::Fetch();
    const char* name = ToText(L, 1);
    // The conditions are tested left to right, so the lookup runs when there is both a manager and
    // a name. Each failure ends as a null entity, which the next line reports in the same way as
    // an entity of another type.
    RootEntity* entity = entities && name ? entities->GetEntity(name) : nullptr;
    if(!entity || !entity->IsOfType(kTypeTilemapActor)) return LuaTypeError("TA_ChangeCollisionFlag");
    // The type test above is what makes this static_cast valid; the cast itself checks nothing at
    // run time.
    static_cast<TilemapActor*>(entity)->SetCollisionFlag(ToBool(L, 2));
    return 0;
}

// The two property hooks are listed without signature or help text, since each row of their
// families carries its own argument description.
const LuaHook kHooks[] = {
    {"TA_Create", Hook_TA_Create, "name: text -> nothing",
     "Pushes the active object and makes a tile-map actor of this name, registered with the entity manager under "
     "it, which becomes the active object."},
    {"TA_CreateUsingPosition", Hook_TA_CreateUsingPosition, "name: text, position: text -> nothing",
     "As TA_Create, then places the actor at the adventure level's named position."},
    {"TA_GetProperty", Hook_TA_GetProperty},
    {"TA_SetProperty", Hook_TA_SetProperty},
    {"TA_ChangeCollisionFlag", Hook_TA_ChangeCollisionFlag, "name: text, collides: bool -> nothing",
     "Turns collision on or off for the tile-map actor registered under this name (\"This\" is the active object, "
     "\"PlayerEntity\" the adventure level's player actor); when that is no tile-map actor it prints "
     "\"TA_ChangeCollisionFlag: Failed, rActiveObject was wrong type, or NULL.\" and changes nothing."},
};
}

// Makes the five TA_ functions callable in the given Lua state; a script run in that state before
// this call would not find them.
void TilemapActor::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
