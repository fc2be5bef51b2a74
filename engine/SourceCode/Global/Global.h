// The one record of program-wide state, reached through Global::Shared().
#pragma once

#include <cstdint>

class AmberLinkedList;
class AmberFont;
class AmberLumpManager;
class AudioManager;
class CameraManager;
class ControlManager;
class CutsceneManager;
class DataLibrary;
class DisplayManager;
class EntityManager;
class LoadInterrupt;
class LuaManager;
class MapManager;
class NetworkManager;
class OptionsManager;
class ResetManager;
class SaveManager;
class SteamManager;
class TransitionManager;

// The record main keeps for the whole loop and hands to the handlers.
struct MainPackage
{
    uint8_t mLogicRan = 0;      // 1 once a logic tick ran since the last drawn frame
    int32_t mFrameCount = 0;    // frames drawn since the last rate sample
    double mLastSampleTime = 0; // game time of the last rate sample
    double mTimeNow = 0;        // game time at the last drawn frame
};

using MainHandler = void (*)(MainPackage&);

// Number of debug-string slots drawn by the overlay; a build constant.
constexpr int cxDebugStringSlots = 0;

class Global
{
public:
    // The platform event record lives in the platform layer (each program has
    // its own event type); everything else of the record is shared.
    LoadInterrupt* mLoadInterrupt;
    AmberLinkedList* mFileSystemStack;
    LuaManager* mLuaManager;
    NetworkManager* mNetworkManager;
    SaveManager* mSaveManager;
    SteamManager* mSteamManager;
    AmberLumpManager* mLumpManager;
    CutsceneManager* mCutsceneManager;
    EntityManager* mEntityManager;
    MapManager* mMapManager;
    ResetManager* mResetManager;
    AudioManager* mAudioManager;
    CameraManager* mCameraManager;
    ControlManager* mControlManager;
    DisplayManager* mDisplayManager;
    OptionsManager* mOptionsManager;
    TransitionManager* mTransitionManager;
    AmberFont* mSystemFont;
    AmberFont* mSmallUIFont;
    DataLibrary* mDataLibrary;

    int32_t mWindowWidth, mWindowHeight;
    int32_t mCanvasWidth, mCanvasHeight;
    int32_t mViewportWidth, mViewportHeight;

    char* mProgramPath;
    uint8_t mQuit;
    uint8_t mResetRequested;
    uint8_t mFastTitle;
    float mTicksPerSecond;
    float mMeasuredFPS;
    float mMeasuredLogicRate;
    uint8_t mLogFPS;
    uint8_t mBootJoystick;
    uint32_t mTickCounter;
    char mVersionString[80];
    uint8_t mDisallowPerlinNoise;
    uint8_t mDisclaimerShown;
    uint8_t mVelvetchimeWipeRequest;
    uint8_t mStartupDebug;
    char** mDebugStrings;

    MainHandler mEventHandler;
    MainHandler mLogicHandler;
    MainHandler mRenderHandler;

    // The one record; zeroed before main, filled by the boot sequence.
    // Inline: nearly every Lua call and tick reaches the managers through it.
    static Global* Shared()
    {
        // Static storage is zero-initialised; the record has no constructor,
        // so it stays all zero until InitializeGlobals writes it.
        static Global xRecord;
        return &xRecord;
    }

    // Object ids 1, 2, 3, ... never reused during a run.
    static uint32_t GetNextID();

    // Test support: puts the record back to all zero (the harness boots the
    // engine several times in one process).
    static void ZeroForTests();

private:
    static uint32_t mUniqueIDCounter;
};
