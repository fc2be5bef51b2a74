// The level that runs while a visual-novel story plays: the scene background
// with its cross-fade, pan and shake, the two corner buttons (back to the
// title, settings), and each tick the cutscene queue and the dialogue layer.
// It also keeps the story's checkpoint, which the visual-novel save stores,
// and the fast-forward with which a loaded story catches up with it.
#pragma once

#include "Classes/Root/RootLevel.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;

class VelvetchimeLevel : public RootLevel
{
public:
    // Set while a loaded story replays its script up to the saved checkpoint:
    // variable writes are ignored, scripted events copy it when they are made,
    // and saving is refused.
    static bool xIsRunningToCheckpoint;
    // Play time of the current story in logic ticks, saved as PlayTime.
    static int32_t xPlayTime;
    // The save file of the current story; null until one is begun or loaded.
    static char* xActiveGamePath;

    // Ticks of the fade-in from black, of a background cross-fade and of a shake.
    static constexpr int cxFadeTicks = 45;
    static constexpr int cxShakeTicks = 15;
    // Backgrounds are drawn at this scale: they are made at twice the canvas size.
    static constexpr float cxBackgroundScale = 0.5f;

    VelvetchimeLevel();
    ~VelvetchimeLevel() override;

    // The active level when it is a visual-novel level, else a standing
    // instance that is never made active.
    static VelvetchimeLevel* Fetch();

    // The checkpoint the story replays to after a load.
    const char* GetCheckpointName() const { return mCheckpointName; }
    const char* GetCheckpointScript() const { return mCheckpointScript; }
    const char* GetCheckpointArg() const { return mCheckpointArg; }
    // Stores copies when all three are present.
    void SetCheckpoint(const char* name, const char* script, const char* argument);

    // The path of the background as last set; "No Background" when cleared.
    const char* GetLastBackgroundPath() const { return mBackgroundPath; }
    // Cross-fades to the image at the path; "Null" in any case fades to black.
    void SetBackground(const char* path);
    float GetBackgroundOffset() const { return mBackgroundOffset; }
    // Kept between GetLowestBackgroundOffset() and 0.
    void SetBackgroundOffset(float offset);
    // How far left the background may pan: the part of the current scaled
    // background that lies past the canvas's right edge (0 without one).
    float GetLowestBackgroundOffset() const;

    float GetScreenShake() const { return mShakeOffset; }
    void ShakeScreen() { mShakeTimer = cxShakeTicks; }
    // The next update returns to the title.
    void FlagToMainMenu() { mReturnToTitle = true; }

    // Ends the fast-forward when it reaches the saved checkpoint.
    void HandleCheckpoint(const char* name);
    // Replays the story: runs the checkpoint script with the checkpoint
    // argument. A script outside the game's folder is refused with an error
    // line, whatever set it.
    bool RunToCheckpointAfterLoading();

    // State the tests and the render pass read.
    int GetFadeInTimer() const { return mFadeInTimer; }
    int GetBackgroundFadeTimer() const { return mBackgroundFadeTimer; }
    AmberBitmap* GetCurrentBackground() const { return rCurrentBackground; }
    AmberBitmap* GetPreviousBackground() const { return rPreviousBackground; }
    bool AreImagesReady() const { return mImagesReady; }
    bool IsReturningToTitle() const { return mReturnToTitle; }

    // The game folder, the path variable "sVelvetchimePath" ("NO PATH" when unset).
    static const char* GetGameFolder();

    void Update() override;
    // Queues the level for the sorted render pass, which draws nothing else.
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override;

    static void HookToLuaState(lua_State* L);

private:
    // Hands a new title menu to the map manager, which deletes this level:
    // nothing may touch the level after it.
    void ReturnToTitle();
    void RenderBackground();
    void RenderScene();

    int32_t mFadeInTimer = 0;
    bool mReturnToTitle = false;
    float mMouseX = 0.0f;
    float mMouseY = 0.0f;
    char* mCheckpointName = nullptr;
    char* mCheckpointScript = nullptr;
    char* mCheckpointArg = nullptr;
    int32_t mBackgroundFadeTimer = 0;
    float mBackgroundOffset = 0.0f;
    char* mBackgroundPath = nullptr;
    AmberBitmap* rPreviousBackground = nullptr;
    AmberBitmap* rCurrentBackground = nullptr;
    int32_t mShakeTimer = 0;
    float mShakeOffset = 0.0f;
    TwoDimensionReal mCloseButton;
    TwoDimensionReal mSettingsButton;
    bool mImagesReady = false;
    AmberBitmap* rCloseImage = nullptr;
    AmberBitmap* rSettingsImage = nullptr;
};
