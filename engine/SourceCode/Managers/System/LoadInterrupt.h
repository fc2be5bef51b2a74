// The loading screen. Long work on the main thread calls the progress
// callback (AmberBitmap::xInterruptCall) between steps; each call counts one
// step and, at most 60 times a second, redraws a whole frame straight to the
// window: two running strips and a bar that fills as the count approaches
// the expected count. A second variant shows a 159-frame picture sequence.
#pragma once

struct lua_State;
class AmberBitmap;
class AmberLinkedList;

class LoadInterrupt
{
public:
    LoadInterrupt() = default;
    ~LoadInterrupt();
    LoadInterrupt(const LoadInterrupt&) = delete;
    LoadInterrupt& operator=(const LoadInterrupt&) = delete;
    static LoadInterrupt* Fetch();

    // Loads the standard images from "Data/Loading.alf" and installs the callback.
    void Init();
    // Loads the picture sequence from an archive; null or "Null" switches it off.
    void InitLoomgrave(const char* path);

    // One progress call of either variant.
    void Call(bool force);
    void CallLoomgrave(bool force);
    static void Interrupt();
    static void InterruptLoomgrave();

    void SetSuppression(bool suppress) { mSuppressed = suppress; }
    bool IsSuppressed() const { return mSuppressed; }
    void Reset(int expectedCalls);
    void Finish();
    int GetCallCount() const { return mProgress.mCallsSoFar; }
    int GetCallsSoFar() const { return mProgress.mCallsSoFar; }
    int GetExpectedCalls() const { return mProgress.mExpectedCalls; }
    int GetRedrawStep() const { return mProgress.mRedrawStep; }
    bool AreImagesReady() const { return mImagesReady; }
    int GetLoomgraveFramesTotal() const;
    bool IsAwaitingKeypress() const { return mAwaitingKeypress; }
    void ClearKeyWait() { mAwaitingKeypress = false; }
    void SetKeypressFlag(bool flag) { mAwaitingKeypress = flag; }
    static void WaitForKeypress();

    // Bar fill for the current count: calls / (expected x 0.95), clamped to 0..1.
    float GetProgress() const;
    // Left edge and top of the bar in canvas pixels (the bar is centred on 683).
    float GetBarLeft() const;

    // Draws one frame of a variant into the back buffer without swapping
    // (Call and CallLoomgrave swap after it). Needs the display's context.
    void RenderStandard(float progress);
    void RenderLoomgrave(int frame, float progress);

    static void HookToLuaState(lua_State* L);

    static constexpr int cxLoomgraveFrames = 159;

private:
    bool mAwaitingKeypress = false;
    // How far the load being shown has come.
    struct Progress
    {
        int mCallsSoFar = 0;
        int mExpectedCalls = 1;
        int mRedrawStep = 0;
        float mLastRedrawTime = 0.0f;
    };
    Progress mProgress;
    int mSecondStripDivisor = 4;
    bool mImagesReady = false;
    // The six standard images, in this order.
    struct
    {
        AmberBitmap* rFirstStrip = nullptr;
        AmberBitmap* rSecondStrip = nullptr;
        AmberBitmap* rKeyOver = nullptr;
        AmberBitmap* rKeyUnder = nullptr;
        AmberBitmap* rLoadOver = nullptr;
        AmberBitmap* rLoadUnder = nullptr;
    } mImages;
    AmberLinkedList* mLoomgraveFrames = nullptr;
    bool mSuppressed = false;
};
