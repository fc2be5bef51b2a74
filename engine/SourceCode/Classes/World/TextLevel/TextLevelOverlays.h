// Images that scroll and wrap over the text level's automap while overlay
// mode is on (fog, rain, a spotlight), fading in and out over 20 ticks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AmberBitmap;

// One overlay. Mode 0 is an image centred on the map window and scaled
// with the map zoom; mode 1 a tiled layer drawn where no mode-0 image lies;
// 2 and above a tiled layer over the whole window.
struct HarshOverlayPack
{
    int32_t mUnused = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    float mSpeedX = 0.0f;
    float mSpeedY = 0.0f;
    float mWrapW = 1.0f;
    float mWrapH = 1.0f;
    AmberBitmap* rImage = nullptr;
    int32_t mMode = 1;

    void Initialize() { *this = HarshOverlayPack(); }
    // One tick of scrolling, brought back into -wrap to +wrap.
    void Scroll();
};

class TextLevelOverlays
{
public:
    static constexpr int cxFadeTicks = 20;

    void ActivateOverlayMode() { mIsActive = true; }
    void DeactivateOverlayMode() { mIsActive = false; }
    bool IsActive() const { return mIsActive; }
    void ClearOverlays() { mOverlays.clear(); }
    // Refused, with an error line, when a position, speed or wrap size is
    // not a finite number.
    void RegisterOverlay(const char* name, const char* imagePath, int mode, float x, float y, float speedX,
                         float speedY, float wrapW, float wrapH);
    void RegisterOverlayImage(const char* name, AmberBitmap* image, int mode, float x, float y, float speedX,
                              float speedY, float wrapW, float wrapH);
    void ModifyOverlay(const char* name, const char* imagePath);
    void UpdateOverlays();

    int GetTimer() const { return mTimer; }
    float GetAlpha() const { return static_cast<float>(mTimer) / cxFadeTicks; }
    int GetOverlaysTotal() const { return static_cast<int>(mOverlays.size()); }
    HarshOverlayPack* GetOverlay(int slot);

private:
    struct Named
    {
        std::string mName;
        HarshOverlayPack mPack;
    };
    bool mIsActive = false;
    int32_t mTimer = 0;
    std::vector<std::unique_ptr<Named>> mOverlays;
};
