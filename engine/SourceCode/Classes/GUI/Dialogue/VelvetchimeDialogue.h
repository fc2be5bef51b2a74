#pragma once

struct lua_State;

class VelvetchimeDialogue
{
public:
    virtual ~VelvetchimeDialogue() = default;
    // No visual-novel dialogue exists yet.
    static VelvetchimeDialogue* Fetch() { return nullptr; }
    // True while the dialogue holds the cutscene queue.
    bool IsStoppingEvents() { return false; }
    static void HookToLuaState(lua_State* L);
};
