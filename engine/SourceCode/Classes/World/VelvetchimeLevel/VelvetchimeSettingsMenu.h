// The visual-novel settings panel: music and sound volume, text speed, and
// four two-way choices (voice sounds, investigation hints, dialogue font,
// flashing images). The volume sliders act at once; the rest reaches the
// engine only through Accept. One instance for the run, made by Fetch.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Macros/Geometry.h"

class AmberBitmap;
class AmberFont;

class VelvetchimeSettingsMenu : public RootObject
{
public:
    enum Rect
    {
        cxRectDefaults = 0,
        cxRectClose,
        cxRectAccept,
        cxRectMusic,
        cxRectSound,
        cxRectTextSpeed,
        cxRectFontSwagger,
        cxRectFontOxygen,
        cxRectFlashingOn,
        cxRectFlashingOff,
        cxRectVoiceOn,
        cxRectVoiceOff,
        cxRectHintsOn,
        cxRectHintsOff,
        cxRectsTotal,
    };
    static constexpr float cxSlowestSpeed = 1.0f / 6.0f;
    static constexpr float cxFastestSpeed = 7.0f / 6.0f;
    static constexpr int cxOpenTicks = 15;

    VelvetchimeSettingsMenu();
    ~VelvetchimeSettingsMenu() override = default;

    static VelvetchimeSettingsMenu* Fetch();
    // Looks the panel's images and fonts up again and sets its rectangles.
    void Construct();

    bool IsOpen() const { return mIsOpen; }
    void Open();
    void ResetToDefaults();
    void Cancel();
    void CloseAndSave();
    void Update();
    void NotUpdate();
    void Render();

    // The append speed a text-speed slider value gives, and back.
    static float SpeedFromSlider(float value) { return cxSlowestSpeed + value * (cxFastestSpeed - cxSlowestSpeed); }
    static float SliderFromSpeed(float speed) { return (speed - cxSlowestSpeed) / (cxFastestSpeed - cxSlowestSpeed); }

    // State for the tests.
    int GetOpenTimer() const { return mOpenTimer; }
    int GetDraggedSlider() const { return mDraggedSlider; }
    float GetMusicSlider() const { return mMusicSlider; }
    float GetSoundSlider() const { return mSoundSlider; }
    float GetTextSpeedSlider() const { return mTextSpeedSlider; }
    bool GetPendingFlashing() const { return mPendingFlashing; }
    bool GetPendingSwagger() const { return mPendingSwagger; }
    bool GetPendingVoiceTicks() const { return mPendingVoiceTicks; }
    bool GetPendingHints() const { return mPendingHints; }
    bool AreImagesReady() const { return mImagesReady; }
    const TwoDimensionReal& GetRect(int i) const { return mRects[i]; }

private:
    float* SliderValue(int rect);
    void MoveSlider(int rect, float value);
    void RenderChoice(bool upperChosen, float x, float upperY, float lowerY, float labelX, const char* upperLabel,
                      const char* lowerLabel, AmberFont* upperFont, AmberFont* lowerFont);

    int mOpenTimer = 0;
    bool mIsOpen = false;
    TwoDimensionReal mRects[cxRectsTotal] = {};
    int mDraggedSlider = -1;
    float mMusicSlider = 0.5f;
    float mSoundSlider = 0.75f;
    float mTextSpeedSlider = 0.5f;
    bool mPendingFlashing = false;
    bool mPendingSwagger = false;
    bool mPendingVoiceTicks = true;
    bool mPendingHints = false;

    bool mImagesReady = false;
    struct Resources
    {
        AmberBitmap* rBacking;
        AmberBitmap* rBoxChecked;
        AmberBitmap* rBoxUnchecked;
        AmberBitmap* rHeaderBox;
        AmberBitmap* rAccept;
        AmberBitmap* rClose;
        AmberBitmap* rDefaults;
        AmberBitmap* rVolumeSliders;
        AmberFont* rHeadingFont;
        AmberFont* rSecondLabelFont;
        AmberFont* rFirstLabelFont;
    } mResources = {};
};
