// Layered level music: up to five tracks with a volume curve each over a
// music intensity of 0 to 100 that follows the danger around the player.
#pragma once

#include <cstdint>

struct AdventureLevelMusicLayering
{
    static constexpr int cxMaxTracks = 5;
    static constexpr int cxIntensities = 101;
    static constexpr int cxNameLength = 80;

    // The routing script run when layering starts; it names the tracks.
    char* mResolverPath = nullptr;
    uint8_t mIsActive = 0;
    // A battle pins the intensity at its top.
    uint8_t mIsCombatMaxIntensity = 0;
    int32_t mRunningTracks = 0;
    float mIntensity = 0.0f;
    float mVolumes[cxMaxTracks][cxIntensities] = {};
    char mNames[cxMaxTracks][cxNameLength] = {};
    uint8_t mForceZeroVolume = 0;
    // Ticks the intensity jumps straight to its target.
    int32_t mLowIntensityTicks = 0;
    // The script's pin takes effect on the next tick, without a slide.
    uint8_t mScriptIntensityNow = 0;
    // The nearest enemy's range this tick; enemies lower it as they look.
    float mClosestEnemy = 10000.0f;
    // -1: no pin.
    float mScriptIntensity = -1.0f;
    float mCombatIntensity = -1.0f;
};
