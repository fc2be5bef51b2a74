// The adventure level's full-screen decoration: the parallax background image
// and the tiling image layers behind and in front of the world, and the script
// fade, one colour rectangle fading between two colours at one of the frame's
// passes.
#pragma once

#include "Classes/World/AdventureLevel/AdventureLevelRecords.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstdint>

class AmberBitmap;

// The two arrays of tiling image layers: behind the world and in front of it.
enum class ImageLayerSide
{
    Background,
    Foreground,
};

struct AdventureLevelImageLayers
{
    // Borrowed from the data library.
    AmberBitmap* rBackgroundImg = nullptr;
    float mBackgroundStartX = 0.0f;
    float mBackgroundStartY = 0.0f;
    // Multiplied by the camera's left and top.
    float mBackgroundScrollX = 0.0f;
    float mBackgroundScrollY = 0.0f;
    // Owned arrays of layers.
    int32_t mBackgroundPacksTotal = 0;
    OverlayPackage* mBackgroundPacks = nullptr;
    int32_t mForegroundPacksTotal = 0;
    OverlayPackage* mForegroundPacks = nullptr;

    OverlayPackage*& Packs(ImageLayerSide side)
    {
        return side == ImageLayerSide::Foreground ? mForegroundPacks : mBackgroundPacks;
    }
    int32_t& PacksTotal(ImageLayerSide side)
    {
        return side == ImageLayerSide::Foreground ? mForegroundPacksTotal : mBackgroundPacksTotal;
    }
};

struct AdventureLevelScriptFade
{
    uint8_t mAlternateBlending = 0;
    uint8_t mIsActive = 0;
    // The end colour stays on screen once the fade is over.
    uint8_t mHolds = 0;
    // The pass it is drawn at: 0 world, 1 interface, 2 last; 3 blacks out pass 1.
    int32_t mLayer = 0;
    int32_t mTimer = 0;
    int32_t mTimerMax = 1;
    QuillmossColor mStart = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
    QuillmossColor mEnd = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
};
