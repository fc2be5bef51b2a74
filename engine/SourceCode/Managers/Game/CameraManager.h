// The 2D and 3D cameras and which of each kind is active.
#pragma once

#include "Classes/Root/IResettable.h"

struct lua_State;

class CameraManager : public IResettable
{
public:
    CameraManager();
    static CameraManager* Fetch();
    void Update();
    void Reset(const char* packName) override;

    static void HookToLuaState(lua_State* L);
};
