// The Camera_ family, acting on the active 2D camera, and the
// "Cam_MouseMode" console command.
#include "CoreClasses/Camera/AmberCamera2D.h"

#include "Classes/GUI/VirtualConsole/VirtualConsole.h"
#include "Global/Utilities.h"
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
int Int(lua_State* L, int i) { return static_cast<int>(lua_tonumberx(L, i, nullptr)); }
float Num(lua_State* L, int i) { return static_cast<float>(lua_tonumberx(L, i, nullptr)); }

// A rectangle as a four-point polygon.
float* RectanglePolygon(float x, float y, float w, float h)
{
    auto* data = static_cast<float*>(malloc(sizeof(float) * 9));
    if(!data) return nullptr;
    const float points[9] = {4, x, y, x + w, y, x + w, y + h, x, y + h};
    memcpy(data, points, sizeof(points));
    return data;
}

void SetPolygon(lua_State* L, AmberCamera2D* camera, int args)
{
    int points = Int(L, 2);
    if(points < 3)
    {
        fprintf(stderr, "Camera_SetProperty:  Polygon must have at least 3 sides.\n");
        return;
    }
    if(args < 2 + 2 * points)
    {
        fprintf(stderr, "Camera_SetProperty:  Not enough arguments passed for %i points.\n", points);
        return;
    }
    auto* data = static_cast<float*>(malloc(sizeof(float) * static_cast<size_t>(1 + 2 * points)));
    if(!data) return;
    data[0] = static_cast<float>(points);
    for(int i = 0; i < points * 2; i++) data[1 + i] = Num(L, 3 + i);
    camera->AddPolygon(data);
}

using SetHandler = void (*)(lua_State* L, AmberCamera2D* camera);

struct SetRow
{
    const char* mName;
    int mArgs; // total, the name included
    SetHandler mHandler;
};

const SetRow xSetRows[] = {
    {"CurrentPos", 3, [](lua_State* L, AmberCamera2D* c) { c->OverridePosition(Num(L, 2), Num(L, 3)); }},
    {"PositiveActivity", 2, [](lua_State* L, AmberCamera2D* c) { c->SetZoneMode(lua_toboolean(L, 2) != 0); }},
    {"ZonesTotal", 2, [](lua_State* L, AmberCamera2D* c) { c->AllocZones(static_cast<unsigned>(Int(L, 2) < 0 ? 0 : Int(L, 2))); }},
    {"ZoneData", 6,
     [](lua_State* L, AmberCamera2D* c) {
         c->SetZone(static_cast<unsigned>(Int(L, 2)), Int(L, 3), Int(L, 4), Int(L, 5), Int(L, 6));
     }},
    {"ZoneActivity", 3,
     [](lua_State* L, AmberCamera2D* c) { c->SetZoneActivity(static_cast<unsigned>(Int(L, 2)), lua_toboolean(L, 3) != 0); }},
    {"PolygonMode", 2, [](lua_State* L, AmberCamera2D* c) { c->SetPolygonMode(lua_toboolean(L, 2) != 0); }},
    {"Rectangle", 5,
     [](lua_State* L, AmberCamera2D* c) { c->AddPolygon(RectanglePolygon(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5))); }},
    {"RectangleWH", 5,
     [](lua_State* L, AmberCamera2D* c) { c->AddPolygon(RectanglePolygon(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5))); }},
    {"NewPusher", 8,
     [](lua_State* L, AmberCamera2D* c) {
         c->AddPusher(lua_tolstring(L, 2, nullptr), static_cast<float>(Int(L, 3)), static_cast<float>(Int(L, 4)),
                      static_cast<float>(Int(L, 5)), static_cast<float>(Int(L, 6)), static_cast<float>(Int(L, 7)),
                      static_cast<float>(Int(L, 8)));
     }},
};

int Hook_Camera_GetProperty(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("Camera_GetProperty");
    const char* name = lua_tolstring(L, 1, nullptr);
    AmberCamera2D* camera = CameraManager::FetchActiveCamera2D();
    if(name && !strcmp(name, "Dimensions") && camera)
    {
        ThreeDimensionReal view = camera->GetDimensions();
        lua_pushnumber(L, view.mLft);
        lua_pushnumber(L, view.mTop);
        lua_pushnumber(L, view.mRgt);
        lua_pushnumber(L, view.mBot);
        return 4;
    }
    DebugManager::ForcePrint("Camera_GetProperty: Error, could not resolve type %s\n", name ? name : "NULL");
    return 0;
}

int Hook_Camera_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1)
    {
        fprintf(stderr, "Camera_SetProperty:  Failed, invalid argument list\n");
        return 0;
    }
    const char* name = lua_tolstring(L, 1, nullptr);
    AmberCamera2D* camera = CameraManager::FetchActiveCamera2D();
    if(name && camera)
    {
        if(!strcmp(name, "Polygon") && args >= 2)
        {
            SetPolygon(L, camera, args);
            return 0;
        }
        for(const SetRow& row : xSetRows)
        {
            if(strcmp(row.mName, name) != 0 || row.mArgs != args) continue;
            row.mHandler(L, camera);
            return 0;
        }
    }
    fprintf(stderr, "Camera_SetProperty:  Failed to resolve %s with %i args\n", name ? name : "NULL", args);
    return 0;
}

int Hook_Camera_CallFunc(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1)
    {
        fprintf(stderr, "Camera_CallFunc:  Failed, invalid argument list\n");
        return 0;
    }
    const char* name = lua_tolstring(L, 1, nullptr);
    AmberCamera2D* camera = CameraManager::FetchActiveCamera2D();
    if(name && camera)
    {
        if(!strcmp(name, "CenterOnTarget") && args == 3)
        {
            camera->CenterOnPosition(Int(L, 2), Int(L, 3));
            return 0;
        }
        if(!strcmp(name, "CenterOnPlayer") && args == 1)
        {
            camera->CenterOnPlayer();
            return 0;
        }
        if(!strcmp(name, "CenterOnBox") && (args == 5 || args == 8))
        {
            bool f1 = args == 8 && lua_toboolean(L, 6);
            bool f2 = args == 8 && lua_toboolean(L, 7);
            bool f3 = args == 8 && lua_toboolean(L, 8);
            camera->CenterOnBox(Int(L, 2), Int(L, 3), Int(L, 4), Int(L, 5), f1, f2, f3);
            return 0;
        }
    }
    fprintf(stderr, "Camera_CallFunc:  Failed to resolve %s with %i args\n", name ? name : "NULL", args);
    return 0;
}

int Hook_Camera_SetLockingState(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("Camera_SetLockingState");
    if(AmberCamera2D* camera = CameraManager::FetchActiveCamera2D()) camera->SetLockingState(lua_toboolean(L, 1) != 0);
    return 0;
}

void Command_MouseMode(const char* line)
{
    if(VirtualConsole::xStaticConsole) VirtualConsole::xStaticConsole->AddLine(line);
    if(GetTotalArguments(line) < 1) return;
    AmberCamera2D* camera = CameraManager::FetchActiveCamera2D();
    if(camera) camera->SetMouseControlFlag(GetArgumentI(line, 0) != 0);
}
}

void AmberCamera2D::RegisterCommands() { OptionsManager::RegisterCommand("Cam_MouseMode", &Command_MouseMode); }

void AmberCamera2D::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"Camera_GetProperty", &Hook_Camera_GetProperty},
        {"Camera_SetProperty", &Hook_Camera_SetProperty},
        {"Camera_CallFunc", &Hook_Camera_CallFunc},
        {"Camera_SetLockingState", &Hook_Camera_SetLockingState},
    };
    RegisterHookTable(L, xFunctions);
}
