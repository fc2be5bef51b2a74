// An event that waits a number of ticks.
#pragma once

#include "Classes/Events/RootEvent.h"

class TimerEvent : public RootEvent
{
public:
    TimerEvent();
    bool IsOfType(int type) override;
    bool IsComplete() override;
    void Update() override;

    int GetTicks() const { return mTicks; }
    int GetTicksMax() const { return mTicksMax; }
    void SetTicks(int ticks) { mTicks = ticks; }
    // A maximum below 1 becomes 1.
    void SetTicksMax(int ticks) { mTicksMax = ticks < 1 ? 1 : ticks; }

    static void HookToLuaState(lua_State* L);

private:
    int mTicks = 1;
    int mTicksMax = 1;
};
