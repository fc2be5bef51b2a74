// The warp screen's state: regions with their destinations, and the grid of
// region icons. Also the row-or-grid layout the campfire's service screens
// share (the chat screen uses it too).
#pragma once

#include "Macros/GridHandler.h"

#include <cstdint>
#include <string>
#include <vector>

class AmberBitmap;

// A grid of service entries: layout, cursor and fade.
struct AdvCampGrid
{
    int32_t mCursor = 0;
    int32_t mFade = 0;
    std::vector<GridPackage> mCells;

    // One package per entry, numbered outward from the seed cell; entries
    // beyond the grid's cells keep an all-zero package.
    void Layout(int columns, int rows, int seedColumn, int seedRow, int count);
    // One tick while the screen is open: fade, arrows, highlights. False
    // when there is no package under the cursor (the screen must close).
    bool Tick();
    void FadeOut()
    {
        if(mFade > 0) mFade--;
    }
};

struct AdvWarpDestination
{
    std::string mName;
    std::string mTarget;
    float mX = 0.0f;
    float mY = 0.0f;
};

struct AdvWarpRegion
{
    static constexpr size_t kMaxDestinations = 32;
    static constexpr size_t kMaxText = 79;
    std::string mName;
    std::vector<AdvWarpDestination> mDestinations;
    AmberBitmap* mMapImage = nullptr;
    AmberBitmap* mOverlay = nullptr;
    // Script under the game folder that builds the region's advanced map;
    // empty when the region uses a map image.
    std::string mScriptPath;
    AmberBitmap* mIcon = nullptr;
};
// One region of the warp screen with its destinations.
using WarpPackage = AdvWarpRegion;

struct AdvMenuWarpVars
{
    bool mOpen = false;
    float mZoom = 1.0f;
    int32_t mSelected = -1;
    int32_t mDestinationCursor = 0;
    int32_t mMapFade = 0;
    int32_t mPanTimer = 0;
    float mPanOriginX = 0.0f;
    float mPanOriginY = 0.0f;
    float mPanTargetX = 0.0f;
    float mPanTargetY = 0.0f;
    AdvCampGrid mGrid;
    std::vector<AdvWarpRegion> mRegions;
    // Region name -> icon, registered by scripts before the regions.
    std::vector<std::pair<std::string, AmberBitmap*>> mRegionImages;
};
