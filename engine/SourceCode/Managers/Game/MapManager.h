// Owner of the active level, the stack of menus and the gallery.
#pragma once

#include "Classes/Root/IResettable.h"

struct lua_State;
class AmberLinkedList;
class RootObject;

class MapManager : public IResettable
{
public:
    MapManager();
    ~MapManager() override;
    static MapManager* Fetch();

    void Update();
    void Render();
    void AddToRenderList(AmberLinkedList* list);
    void BeginFade();
    void GetShakeFactors(float& x, float& y);
    void PushMenuStack(RootObject* menu);
    int GetMenuStackSize();
    void Reset(const char* packName) override;

    bool mBackToTitle;

    static void HookToLuaState(lua_State* L);

private:
    AmberLinkedList* mMenuStack;
};
