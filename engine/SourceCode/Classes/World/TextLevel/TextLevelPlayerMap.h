// The player map of the text level: a stack of full-screen image layers in
// order of priority that a script opens over the whole screen. While open it
// takes the input and closes on "Escape"; it fades in and out over 30 ticks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AmberBitmap;

struct TextLevelPlayerMapPack
{
    bool mIsVisible = false;
    int32_t mPriority = 0;
    AmberBitmap* rImage = nullptr;

    void Initialize() { *this = TextLevelPlayerMapPack(); }
};

// The comparison of the layer sort: priority of a minus priority of b.
int CompareMapEntriesByPriority(const TextLevelPlayerMapPack& a, const TextLevelPlayerMapPack& b);

class TextLevelPlayerMap
{
public:
    static constexpr int cxFadeTicks = 30;

    void RegisterPlayerMapLayer(const char* name, int priority, const char* imagePath);
    void RegisterPlayerMapLayerImage(const char* name, int priority, AmberBitmap* image);
    void SetPlayerMapLayerVisible(const char* name, bool visible);
    void ActivatePlayerMap() { mIsActive = true; }
    void DeactivatePlayerMap() { mIsActive = false; }
    bool IsActive() const { return mIsActive; }
    // One tick; answers whether this tick's input has been used. The first
    // form reads the "Escape" control.
    bool UpdatePlayerMap(bool handled);
    bool UpdatePlayerMap(bool handled, bool escapePressed);
    void RenderPlayerMap();

    int GetTimer() const { return mTimer; }
    int GetLayersTotal() const { return static_cast<int>(mLayers.size()); }
    const char* GetLayerName(int slot) const;
    const TextLevelPlayerMapPack* GetLayer(int slot) const;

private:
    struct Named
    {
        std::string mName;
        TextLevelPlayerMapPack mPack;
    };
    bool mIsActive = false;
    int32_t mTimer = 0;
    std::vector<std::unique_ptr<Named>> mLayers;
};
