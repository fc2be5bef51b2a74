// A named, prioritised clickable rectangle that runs an ordered list of Lua
// actions, each with one numeric argument.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;

struct VirtualButtonExecutionPack
{
    int32_t mPriority;
    int32_t mKind; // 0 inactive; anything else runs the script
    char* mScriptPath;
    float mArgument;
    int32_t mReservedA;
    int32_t mReservedB;

    static void Initialize(VirtualButtonExecutionPack* pack);
    static void DeleteThis(void* pack);
};

class AmberButton : public INameable
{
public:
    AmberButton();
    ~AmberButton() override;
    AmberButton(const AmberButton&) = delete;
    AmberButton& operator=(const AmberButton&) = delete;

    const char* GetName() override { return mLocalName; }
    void SetName(const char* name) override;
    virtual void Execute();
    virtual void Update(float mouseX, float mouseY) {}

    int GetPriority() const { return mPriority; }
    void SetPriority(int priority) { mPriority = priority; }
    void SetPosition(float x, float y) { mDimensions.SetPosition(x, y); }
    void SetDimensions(float left, float top, float right, float bottom) { mDimensions.Set(left, top, right, bottom); }
    void SetDimensionsWH(float left, float top, float width, float height)
    {
        mDimensions.SetWH(left, top, width, height);
    }
    const TwoDimensionReal& GetDimensions() const { return mDimensions; }

    void RegisterExecPack(VirtualButtonExecutionPack* pack);
    void RegisterLuaExecPack(int priority, const char* path, float argument = 0.0f);
    void SortPackages();
    AmberLinkedList* GetPackList() { return mPackList; }
    static int CompareButtonPacks(const void* a, const void* b);

    static void DeleteThis(void* button);
    static void HookToLuaState(lua_State* L);
    // AmberButton_SetProperty's rows for the families that extend them; what
    // fails is reported under calledAs, the function the script called.
    static int LuaSetProperty(lua_State* L, const char* calledAs);

protected:
    char* mLocalName = nullptr;
    int32_t mPriority = 0;
    TwoDimensionReal mDimensions;
    AmberLinkedList* mPackList;
};
