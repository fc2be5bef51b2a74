// The queue of scripted events and the parallel scripts.
#pragma once

struct lua_State;

class CutsceneManager
{
public:
    CutsceneManager();
    static CutsceneManager* Fetch();
    void Update();
    void DropListAtEndOfTick();

    static void HookToLuaState(lua_State* L);
};
