// The Camera_ family, acting on the active 2D camera, and the
// "Cam_MouseMode" console command.
#include "CoreClasses/Camera/AmberCamera2D.h"

#include "Classes/GUI/VirtualConsole/VirtualConsole.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/OptionsManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

namespace
{
using luabind::ToBool;
using luabind::ToFloat;
using luabind::ToInt;
using luabind::ToText;

// The family words its errors its own way. A missing name or a missing
// camera is answered as an unknown name.
int NoArgs(lua_State*, const char* function)
{
    fprintf(stderr, "%s:  Failed, invalid argument list\n", function);
    return 0;
}
int Unresolved(lua_State*, const char* function, const char* property, int args)
{
    fprintf(stderr, "%s:  Failed to resolve %s with %i args\n", function, property ? property : "NULL", args);
    return 0;
}
// This callback is not given the name, so it is read again from the first argument.
int NoCamera(lua_State* L, const char* function, int args) { return Unresolved(L, function, ToText(L, 1), args); }
// The handlers are matched by position, so their order matters; a null entry means the family
// brings no wording of its own for that case.
const luabind::Errors kErrors = {&NoArgs, nullptr, &NoCamera, &Unresolved};

// Returning 0 pushes nothing, so a script that assigns the result reads nil.
int GetUnresolved(lua_State*, const char* function, const char* property, int)
{
    DebugManager::ForcePrint("%s: Error, could not resolve type %s\n", function, property ? property : "NULL");
    return 0;
}
int GetNoCamera(lua_State* L, const char* function, int args) { return GetUnresolved(L, function, ToText(L, 1), args); }
const luabind::Errors kGetErrors = {nullptr, nullptr, &GetNoCamera, &GetUnresolved};

// Rows match a name with its case and its argument count.
constexpr unsigned kFamilyFlags = luabind::kCaseSensitive | luabind::kNameAfterObject;
using Row = luabind::Row<AmberCamera2D>;

// A rectangle as a four-point polygon.
float* RectanglePolygon(float x, float y, float w, float h)
{
    // Nine floats hold the count and four corners, clockwise on screen from the top left. x 10, y
    // 20, w 30, h 40 give 4, then 10,20, 40,20, 40,60 and 10,60. The block must come from the heap
    // because AddPolygon takes it over.
    auto* data = static_cast<float*>(malloc(sizeof(float) * 9));
    if(!data) return nullptr;
    const float points[9] = {4, x, y, x + w, y, x + w, y + h, x, y + h};
    memcpy(data, points, sizeof(points));
    return data;
}

// "Polygon", point count, then the points: any count from 2.
int SetPolygon(lua_State* L, AmberCamera2D* camera)
{
    int args = lua_gettop(L);
    // The row accepts any argument count, so the handler has to check it before reading the point
    // count.
    if(args < 2) return Unresolved(L, "Camera_SetProperty", "Polygon", args);
    int points = ToInt(L, 2);
    if(points < 3)
    {
        fprintf(stderr, "Camera_SetProperty:  Polygon must have at least 3 sides.\n");
        return 0;
    }
    // Compared without doubling the count, which could overflow.
    if(points > (args - 2) / 2)
    {
        // The name and the count take two arguments. With 7 in all, (7 - 2) / 2 is 2 and a
        // triangle is refused; with 8 it fits.
        fprintf(stderr, "Camera_SetProperty:  Not enough arguments passed for %i points.\n", points);
        return 0;
    }
    // points is now bounded by the number of arguments on the Lua stack, so 1 + 2 * points cannot
    // overflow.
    auto* data = static_cast<float*>(malloc(sizeof(float) * static_cast<size_t>(1 + 2 * points)));
    if(!data) return 0;
    data[0] = static_cast<float>(points);
    // Coordinates start at argument 3. For a triangle, arguments 3 to 8 go to elements 1 to 6.
    for(int i = 0; i < points * 2; i++) data[1 + i] = ToFloat(L, 3 + i);
    // From here the camera's list owns the block. Adding a polygon does not switch polygon mode
    // on; until that is done it confines nothing.
    camera->AddPolygon(data);
    return 0;
}

// Serves both rectangle rows, which take the same arguments. If the allocation fails, AddPolygon
// receives null and adds nothing.
int AddRectangle(lua_State* L, AmberCamera2D* c)
{
    c->AddPolygon(RectanglePolygon(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5)));
    return 0;
}

// clang-format off
const Row xSetRows[] = {
    {"Polygon", 0, &SetPolygon, luabind::kAnyCount, "points: int, then x: number, y: number for each point"},
    {"CurrentPos", 3, [](lua_State* L, AmberCamera2D* c) { c->OverridePosition(ToFloat(L, 2), ToFloat(L, 3)); return 0; }, 0, "x: number, y: number"},
    {"PositiveActivity", 2, [](lua_State* L, AmberCamera2D* c) { c->SetZoneMode(ToBool(L, 2)); return 0; }, 0, "positive activity: bool"},
    {"ZonesTotal", 2,
     [](lua_State* L, AmberCamera2D* c) {
         int count = 0;
         // When ToCount returns false, the present zones stay. A negative count is raised to 0,
         // which drops all zones; cast directly, -1 would ask for over four billion.
         if(luabind::ToCount(L, 2, "Camera_SetProperty", limits::kCameraZones, count))
             c->AllocZones(static_cast<unsigned>(count < 0 ? 0 : count));
         return 0;
     }, 0, "count: int"},
    {"ZoneData", 6,
     [](lua_State* L, AmberCamera2D* c) {
         // Indices start at 0, and ZonesTotal must come first because SetZone ignores an index
         // beyond the count. Filling a zone activates it, so switch it off with ZoneActivity
         // afterwards, not before.
         c->SetZone(static_cast<unsigned>(ToInt(L, 2)), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6));
         return 0;
     }, 0, "index: int, left: int, top: int, right: int, bottom: int"},
    {"ZoneActivity", 3,
     [](lua_State* L, AmberCamera2D* c) {
         c->SetZoneActivity(static_cast<unsigned>(ToInt(L, 2)), ToBool(L, 3));
         return 0;
     }, 0, "index: int, active: bool"},
    {"PolygonMode", 2, [](lua_State* L, AmberCamera2D* c) { c->SetPolygonMode(ToBool(L, 2)); return 0; }, 0, "polygon mode: bool"},
    {"Rectangle", 5, &AddRectangle, 0, "x: number, y: number, w: number, h: number"},
    {"RectangleWH", 5, &AddRectangle, 0, "x: number, y: number, w: number, h: number"},
    {"NewPusher", 8,
     [](lua_State* L, AmberCamera2D* c) {
         // The numbers pass through int, so fractions are lost. A target of -1 becomes exactly
         // -1.0f, which Move compares against to leave that axis alone.
         c->AddPusher(ToText(L, 2), static_cast<float>(ToInt(L, 3)), static_cast<float>(ToInt(L, 4)),
                      static_cast<float>(ToInt(L, 5)), static_cast<float>(ToInt(L, 6)), static_cast<float>(ToInt(L, 7)),
                      static_cast<float>(ToInt(L, 8)));
         return 0;
     }, 0, "name: text, target x: int, target y: int, left: int, top: int, width: int, height: int"},
};
// clang-format on

// clang-format off
const Row xGetRows[] = {
    {"Dimensions", 1,
     [](lua_State* L, AmberCamera2D* c) {
         // Hands out the four edges, not a width and height: a fresh camera gives 0, 0, 1366, 768.
         // The returned count must match the number of pushes.
         ThreeDimensionReal view = c->GetDimensions();
         lua_pushnumber(L, view.mLft);
         lua_pushnumber(L, view.mTop);
         lua_pushnumber(L, view.mRgt);
         lua_pushnumber(L, view.mBot);
         return 4;
     },
     0, "-> number, number, number, number"},
};
// clang-format on

// "CenterOnBox" with 5 arguments, or 8 with its three flags.
int CenterOnBox(lua_State* L, AmberCamera2D* c)
{
    // One handler serves both rows. In the short form the flags are false without reading
    // arguments 6 to 8, so the map scale is adjusted.
    bool flags = lua_gettop(L) == 8;
    c->CenterOnBox(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), flags && ToBool(L, 6), flags && ToBool(L, 7),
                   flags && ToBool(L, 8));
    return 0;
}

// clang-format off
const Row xCallRows[] = {
    {"CenterOnTarget", 3, [](lua_State* L, AmberCamera2D* c) { c->CenterOnPosition(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "x: int, y: int"},
    {"CenterOnPlayer", 1, [](lua_State*, AmberCamera2D* c) { c->CenterOnPlayer(); return 0; }, 0, "-> nothing"},
    {"CenterOnBox", 5, &CenterOnBox, 0, "left: int, top: int, right: int, bottom: int"},
    {"CenterOnBox", 8, &CenterOnBox, 0, "left: int, top: int, right: int, bottom: int, keep scale: bool, flag 2: bool, flag 3: bool"},
};
// clang-format on

const auto xCamera = luabind::Fetched(&CameraManager::FetchActiveCamera2D);
// The source holds the function that fetches the camera, not a camera, so these constants can be
// built at start-up before one exists.
const luabind::Family<AmberCamera2D> xGetFamily("Camera_GetProperty", xGetRows, xCamera, kFamilyFlags, &kGetErrors);
const luabind::Family<AmberCamera2D> xSetFamily("Camera_SetProperty", xSetRows, xCamera, kFamilyFlags, &kErrors);
const luabind::Family<AmberCamera2D> xCallFamily("Camera_CallFunc", xCallRows, xCamera, kFamilyFlags, &kErrors);

int Hook_Camera_GetProperty(lua_State* L) { return xGetFamily.Dispatch(L); }
int Hook_Camera_SetProperty(lua_State* L) { return xSetFamily.Dispatch(L); }
int Hook_Camera_CallFunc(lua_State* L) { return xCallFamily.Dispatch(L); }

int Hook_Camera_SetLockingState(lua_State* L)
{
    // Takes its value as the first argument, with no property name before it. Without an active 2D
    // camera the call does nothing.
    if(!luabind::HasArgs(L, "Camera_SetLockingState", luabind::AtLeast(1))) return 0;
    if(AmberCamera2D* camera = CameraManager::FetchActiveCamera2D()) camera->SetLockingState(ToBool(L, 1));
    return 0;
}

void Command_MouseMode(const char* line)
{
    if(VirtualConsole::xStaticConsole) VirtualConsole::xStaticConsole->AddLine(line);
    // A call without an argument is still echoed to the console but leaves the camera alone.
    if(GetTotalArguments(line) < 1) return;
    AmberCamera2D* camera = CameraManager::FetchActiveCamera2D();
    // Any number but 0 switches mouse control on and saves the view's position; 0 returns the view
    // there.
    if(camera) camera->SetMouseControlFlag(GetArgumentI(line, 0) != 0);
}
}

void AmberCamera2D::RegisterCommands() { OptionsManager::RegisterCommand("Cam_MouseMode", &Command_MouseMode); }

void AmberCamera2D::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"Camera_GetProperty", &Hook_Camera_GetProperty},
        {"Camera_SetProperty", &Hook_Camera_SetProperty},
        {"Camera_CallFunc", &Hook_Camera_CallFunc},
        {"Camera_SetLockingState", &Hook_Camera_SetLockingState, "locked: bool -> nothing",
         "Locks or frees the active 2D camera."},
    };
    RegisterHookTable(L, xFunctions);
}
