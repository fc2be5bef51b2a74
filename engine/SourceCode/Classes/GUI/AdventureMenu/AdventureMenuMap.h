// The map screen's state: the simple map (one picture and a party point) and
// the advanced map (flickering layers and a world-to-map transform), with one
// archived advanced map that the warp screen swaps in and out.
#pragma once

#include <cstdint>
#include <vector>

class AmberBitmap;

// The data library's image at a path; none for a null path or no entry.
AmberBitmap* AdvMenuLibraryImage(const char* path);

// One advanced layer: drawn while the flicker value lies in [lowest, highest].
struct AdvMapLayer
{
    AmberBitmap* mImage = nullptr;
    int32_t mLowest = 0;
    int32_t mHighest = 1000;
};

// What the archive keeps of an advanced map.
struct AdvMapAdvanced
{
    int32_t mFlicker = 0;
    int32_t mFlickerCountdown = 15;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    std::vector<AdvMapLayer> mLayers;
};

struct AdvMenuMapVars
{
    bool mOpening = false;
    bool mDrawn = false;
    int32_t mBlink = 0;
    int32_t mTimer = -1;
    int32_t mViewX = 0;
    int32_t mViewY = 0;
    float mZoom = 1.0f;
    float mZoomOrigin = 1.0f;
    float mZoomTarget = 1.0f;
    int32_t mZoomTimer = 15;
    AmberBitmap* mImage = nullptr;
    AmberBitmap* mOverlay = nullptr;
    int32_t mMarkerX = -100;
    int32_t mMarkerY = -100;
    float mVelocityX = 0.0f;
    float mVelocityY = 0.0f;
    AdvMapAdvanced mAdvanced;
    AdvMapAdvanced mArchive;
};
