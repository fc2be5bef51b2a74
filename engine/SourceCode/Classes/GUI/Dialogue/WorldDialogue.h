// The one world dialogue box, owned by the map manager.
#pragma once

struct lua_State;

class WorldDialogue
{
public:
    virtual ~WorldDialogue() = default;
    static WorldDialogue* Fetch();
    bool IsVisible() { return false; }
    // True while the box holds the cutscene queue.
    bool IsStoppingEvents() { return false; }
    void Update() {}
    void Render() {}

    static void HookToLuaState(lua_State* L);
};
