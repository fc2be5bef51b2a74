// The loading screen drawn while the engine boots and loads.
#pragma once

struct lua_State;

class LoadInterrupt
{
public:
    LoadInterrupt();
    static LoadInterrupt* Fetch();

    void Init();
    void SetSuppression(bool suppress) { mSuppressed = suppress; }
    void Reset(int expectedCalls);
    void Finish();
    int GetCallCount() const { return mCallCount; }
    bool IsAwaitingKeypress() const { return mAwaitingKeypress; }
    void ClearKeyWait() { mAwaitingKeypress = false; }

    static void HookToLuaState(lua_State* L);

private:
    bool mSuppressed;
    bool mAwaitingKeypress;
    int mExpectedCalls;
    int mCallCount;
};
