// Named controls fed by keyboard, mouse and joystick input.
#pragma once

struct lua_State;

class ControlManager
{
public:
    ControlManager();
    static ControlManager* Fetch();

    void SetupControls();
    void SetErrorImage(const char* path);
    void NullifyStateData();
    void Update(int a, int b);
    void CheckHotkeys();
    void PostUpdate();
    void RefreshMousePosition();

    // Device events; -2 stands for the devices an event does not come from.
    void InformOfPress(int key, int mouse, int joy);
    void InformOfRelease(int key, int mouse, int joy);
    void InformOfJoyAxis(int axis, int value);
    void SetMouseCoordsByDisplay(int x, int y, int z);
    void SetMouseZRelative(int dz);

    bool IsAnyKeyPressed();
    bool IsFirstPress(const char* controlName);

    static void HookToLuaState(lua_State* L);
};
