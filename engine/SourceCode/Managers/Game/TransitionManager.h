// A screen transition around a deferred action: capture the last frame, fade
// it to black, run the executor, fade back in.
#pragma once

#include <cstdint>

struct lua_State;
class RootExecutor;

class TransitionManager
{
public:
    // A transition passes through the values in rising order, then returns from Finishing to Idle.
    enum State
    {
        Idle = 0,
        CapturePending = 1,
        FadingOut = 2,
        Executing = 3,
        FadingIn = 4,
        Finishing = 5,
    };

    TransitionManager();
    ~TransitionManager();
    static TransitionManager* Fetch();

    void BeginTransition(RootExecutor* executor, bool owns);
    void SetExecutor(RootExecutor* executor, bool owns);
    void SetFadeSpeeds(float out, float in);
    // False in CapturePending and during the fade back in, although the state is not Idle then.
    bool IsTransitioning() const { return mState == FadingOut || mState == Executing; }
    int GetState() const { return mState; }
    float GetFadeLevel() const { return mFadeLevel; }
    float GetFadeOutSpeed() const { return mFadeOutSpeed; }
    float GetFadeInSpeed() const { return mFadeInSpeed; }
    void Update();
    void Render();
    void UpdatePaused() {}

    static void HookToLuaState(lua_State* L);

private:
    void DeleteCapture();

    // True when SetExecutor has to delete mExecutor as another pointer replaces it.
    bool mOwnsExecutor = false;
    RootExecutor* mExecutor = nullptr;
    // Holds a State value; the constructor starts it at Idle.
    int32_t mState;
    float mFadeLevel = 0.0f;
    float mFadeOutSpeed = 0.1f;
    float mFadeInSpeed = 0.1f;
    // 0 means no capture is held, which lets DeleteCapture be called at any time.
    uint32_t mCapturedTexture = 0;
};
