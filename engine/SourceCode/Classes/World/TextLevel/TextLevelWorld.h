// The text level's automap: the rooms of its world with their tile slots,
// doors, entity indicators and animations, the room connections, the world
// grid built once every room exists, the fade borders between explored and
// unexplored rooms, the per-tick timers and glides, the hover test of the
// automap under the mouse and the drawing of the map (schematic without a
// tileset, tiled with one). The world also owns the map builder that reads
// the authored floors, the overlays drawn over the map and the player map.
//
// The text level owns one world and reaches it through this class alone;
// what the world needs of the level each frame (the map window, the skin's
// images, the focus, zoom and fade) comes in as plain arguments.
#pragma once

#include "Classes/World/TextLevel/TilesetAnimation.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AmberBitmap;
class TextLevelMapBuilder;
class TextLevelOverlays;
class TextLevelPlayerMap;
class TextLevelMasks;
struct AutomapPack;

// One tile slot of a room: a tileset cell, what it is (4 and 5 a closed or
// open south door, 6 and 7 a closed or open east door) and its flip bits.
struct AutomapTileSlot
{
    int32_t mColumn = 0;
    int32_t mRow = 0;
    int32_t mType = 0;
    uint8_t mFlipBits = 0;
};

// An entity indicator of a room: an icon that glides between rooms.
struct AutomapPackTilemapLayer
{
    char mName[80] = {};
    int32_t mTileColumn = 0;
    int32_t mTileRow = 0;
    bool mIsFresh = true;
    int32_t mKind = 0; // 0 the player's; 1, -1, 2, -2 where it sits in its room
    int32_t mGlideTimer = 1;
    int32_t mGlideDuration = 1;
    float mX = 0.0f;
    float mY = 0.0f;
    float mDepth = 0.0f;
    float mAlpha = 1.0f;
    float mOriginX = 0.0f;
    float mOriginY = 0.0f;
    float mOriginAlpha = 1.0f;
    float mTargetX = 0.0f;
    float mTargetY = 0.0f;
    float mTargetAlpha = 1.0f;
    AutomapPack* rPreviousRoom = nullptr;
    bool mIsHostile = false;
    int32_t mHostileColumn = 0;
    int32_t mHostileRow = 0;
    TwoDimensionReal mIconRect = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    TwoDimensionReal mHostilityRect = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);

    // Starts a 15-tick glide from where the indicator is now.
    void SetPositionTarget(float x, float y, float alpha);
};

// A room's link to one animation of the level's list.
struct AutomapAnimationLink
{
    std::string mName;
    TilesetAnimation* rAnimation = nullptr;
};

// One room of the automap; the same record holds a room connection.
struct AutomapPack
{
    AutomapPack();
    AutomapPack(const AutomapPack&) = delete;
    AutomapPack& operator=(const AutomapPack&) = delete;

    static constexpr int cxSlotsMax = 32;

    char mName[80] = {};
    char mIdentity[80] = "No Identity";
    bool mIsUnenterable = false;
    bool mNoSeePlayer = false;
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mSecondX = 0.0f;
    float mSecondY = 0.0f;
    float mDrawnLft = 0.0f;
    float mDrawnTop = 0.0f;
    bool mIsHighlighted = false;
    int32_t mHighlightPart = 0; // 0 the room, 1 north door, 2 east, 4 south, 8 west
    int32_t mDoorEdges = 0;     // 1 north, 2 east, 4 south, 8 west
    bool mIsExplored = false;
    bool mIsVisible = false;
    bool mFlags[4] = {false, false, false, false};
    int32_t mRevealTimer = 0;
    int32_t mEdgeTimer = 15;
    int32_t mEdgeCase = 0;
    int32_t mCornerTimer = 15;
    uint8_t mCornerBits = 0;
    int32_t mPrevEdgeTimer = 15;
    int32_t mPrevEdgeCase = 0;
    int32_t mPrevCornerTimer = 15;
    uint8_t mPrevCornerBits = 0;
    int32_t mVisNorth = 0; // 0 none, 1 always, 2 narrow, 3 short, 4 never
    int32_t mVisEast = 0;
    int32_t mVisSouth = 0;
    int32_t mVisWest = 0;
    int32_t mVisDown = 0;
    AutomapPack* rFirstRoom = nullptr;
    AutomapPack* rSecondRoom = nullptr;
    uint16_t mConnectivity = 0; // 1 N, 2 E, 4 S, 8 W, 16 NW, 32 NE, 64 SE, 128 SW, 0x100 up, 0x200 down
    uint16_t mOpenEdges = 0;    // 1 N, 2 E, 4 S, 8 W
    int32_t mAnimationPhase = 0;
    int32_t mSlotsTotal = 0;
    AutomapTileSlot mSlots[cxSlotsMax];
    std::vector<std::unique_ptr<AutomapPackTilemapLayer>> mIndicators;
    std::vector<AutomapAnimationLink> mAnimations;
    int32_t mSouthDoorColumn = -1;
    int32_t mSouthDoorRow = -1;
    int32_t mEastDoorColumn = -1;
    int32_t mEastDoorRow = -1;
    char mStrangerGroup[80] = "Null";

    AutomapPackTilemapLayer* GetIndicator(const char* name);
    bool HasSlotOfTypes(int typeA, int typeB) const;
};

// What the level hands the automap drawing each frame.
struct AutomapView
{
    TwoDimensionReal mWindow = TwoDimensionReal::FromWH(2.0f, 3.0f, 968.0f, 397.0f);
    AmberBitmap* rWorldMask = nullptr; // "Mask_WorldRender" of the skin
    TextLevelMasks* rMasks = nullptr;  // draws the mask; null draws it whole
    AmberBitmap* rMapParts = nullptr;  // "TextAdventureMapParts" of the skin
    AmberBitmap* rMoveIcon = nullptr;  // "Overlays/Move"
    AmberBitmap* rDoorH = nullptr;     // "Overlays/DoorH"
    AmberBitmap* rDoorV = nullptr;     // "Overlays/DoorV"
    float mFocusX = 0.0f;
    float mFocusY = 0.0f;
    float mZoom = 1.0f;
    float mFade = 0.0f;
};

// What the level hands the hover test each tick.
struct AutomapMouse
{
    float mX = 0.0f;
    float mY = 0.0f;
    TwoDimensionReal mRegion = TwoDimensionReal::FromWH(2.0f, 3.0f, 968.0f, 397.0f);
    float mScale = 1.0f;
    float mFocusX = 0.0f;
    float mFocusY = 0.0f;
    int mPlayerX = -1000;
    int mPlayerY = -1000;
};

class TextLevelWorld
{
public:
    TextLevelWorld();
    ~TextLevelWorld();
    TextLevelWorld(const TextLevelWorld&) = delete;
    TextLevelWorld& operator=(const TextLevelWorld&) = delete;

    // The largest world grid: one side, the floors, and all cells together.
    static constexpr int cxGridSideMax = 2048;
    static constexpr int cxGridFloorsMax = 256;
    static constexpr long long cxGridCellsMax = 1LL << 21;

    // Parts the world owns.
    TextLevelMapBuilder* GetBuilder() { return mBuilder.get(); }
    TextLevelOverlays* GetOverlays() { return mOverlays.get(); }
    TextLevelPlayerMap* GetPlayerMap() { return mPlayerMap.get(); }

    // ---- Skin and tileset ----
    // The skin's cell of 64 by 64 and the door-image rectangles of a door 21
    // pixels wide in a frame 8 pixels deep.
    void ApplySkinCellSize();
    void SetAutomapTileset(const char* path, float tileW, float tileH);
    void SetAutomapTilesetImage(AmberBitmap* image, float tileW, float tileH);
    void SetTilesetFadePositions(const float pairs[12]);
    void SetTilesetAlarmPositions(const float pairs[4]);
    bool HasTileset() const { return !mNoTileset && rTileset; }
    float GetRoomCellW() const { return mCellW; }
    float GetRoomCellH() const { return mCellH; }
    const TwoDimensionReal& GetDoorRect(int slot) const { return mDoorRects[slot & 7]; }

    // ---- Animations ----
    void RegisterAnimation(const char* name, int ticksPerFrame, int baseColumn, int baseRow, int frameCount,
                           int framesPerRow);
    TilesetAnimation* GetAnimation(const char* name);
    void UpdateAnimations();

    // ---- Rooms and connections ----
    // The room registered, or null for a null name.
    AutomapPack* RegisterAutomapRoom(const char* name, float x, float y, float z);
    void RegisterRoomConnection(const char* nameA, const char* nameB);
    AutomapPack* FindRoom(float x, float y, float z);
    AutomapPack* FindRoomByName(const char* name);
    int GetRoomsTotal() const { return static_cast<int>(mRooms.size()); }
    AutomapPack* GetRoom(int slot);
    AutomapPack* GetLastRoom() { return mRooms.empty() ? nullptr : mRooms.back().get(); }
    int GetConnectionsTotal() const { return static_cast<int>(mConnections.size()); }
    AutomapPack* GetConnection(int slot);

    void SetRoomExplored(float x, float y, float z, bool flag);
    void SetRoomVisible(float x, float y, float z, bool flag);
    void SetRoomFlags(float x, float y, float z, bool f1, bool f2, bool f3, bool f4);
    void ClearRoomFlags(float x, float y, float z);
    void AddRoomTilemapLayer(float x, float y, float z, int column, int row, int type, uint8_t flip);
    void SetDoorState(float x, float y, float z, bool southEdge, bool open);
    void SetDoorIndicator(float x, float y, float z, bool southEdge, int column, int row);
    void RegisterAnimationToRoom(float x, float y, float z, const char* name);

    // ---- Entity indicators ----
    void RegisterTilemapIndicator(float x, float y, float z, const char* name, int column, int row, int kind);
    void UnregisterTilemapIndicator(float x, float y, float z, const char* name);
    void UnregisterAllTilemapIndicators();
    void ModifyTilemapIndicator(float x, float y, float z, const char* name, int column, int row, int kind);
    void ModifyTilemapIndicatorHostility(float x, float y, float z, const char* name, int column, int row);
    void MoveTilemapIndicator(float x, float y, float z, const char* name, float newX, float newY, float newZ);
    bool AreIndicatorsDirty() const { return mIndicatorsDirty; }
    void ComputeIndicatorPositions();

    // ---- The world grid and the fades ----
    void FinalizeWorld();
    bool IsFinalized() const { return !mGrid.empty(); }
    void RecomputeFadeVisibility();
    // The room in the grid at absolute cell coordinates, or null (also
    // before the grid is built).
    AutomapPack* GetGridRoom(int x, int y, int z) const;
    void GetGridOrigin(int& x, int& y, int& z) const;
    void GetGridSizes(int& x, int& y, int& z) const;

    void SetRenderingZ(int z) { mRenderingZ = z; }
    void SetUnderRenderingZ(int low, int high);
    int GetRenderingZ() const { return mRenderingZ; }

    // ---- Per tick ----
    // The world's part of the level's tick, in this order: the map scroll
    // timer, the indicator layout when marked dirty, every room's fade
    // timers and indicator glides, the tile animations.
    void TickWorld();
    void UpdateScrollTimer();
    void UpdateRoomTimers();

    // The hover test under the mouse: highlights the room and door under it
    // and answers the command a click there runs ("Null" for none).
    const char* HandleWorldMouse(const AutomapMouse& mouse);
    const char* GetHoverCommand() const { return mHoverCommand; }

    // ---- Drawing (TextLevelWorldRender.cpp) ----
    void RenderAutomap(const AutomapView& view);
    void RenderBlankAutomap(const AutomapView& view, TwoDimensionReal window);
    void RenderTiledAutomap(const AutomapView& view, TwoDimensionReal window);
    void RenderAutomapTile(AutomapPack* room, float x, float y, int parts);
    void RenderAutomapTileDoors(AutomapPack* room, float x, float y, bool dimmed);
    void RenderFadeBorder(float x, float y, int edgeCase, int cornerBits, float edgeAlpha, float cornerAlpha);
    static void Inlay(float&, float&, float&, float&) {}
    // What the last frame drew the map scrolled by (read by the hover test).
    float GetScrollDisplacementX() const { return mScrollDisplaceX; }
    float GetScrollDisplacementY() const { return mScrollDisplaceY; }

    // Accessors for the state above.
    int GetScrollTimer() const { return mScrollTimer; }
    int GetScrollDuration() const { return mScrollDuration; }
    float GetScrollOffsetX() const { return mScrollOffsetX; }
    float GetScrollOffsetY() const { return mScrollOffsetY; }

    // Depth offsets of animated and door tiles, and of the three indicator places.
    static constexpr float cxDepthTiles = -0.000005f;
    static constexpr float cxDepthFirst = -0.000003f;
    static constexpr float cxDepthSecond = -0.000002f;
    static constexpr float cxDepthDefault = -0.000001f;

private:
    // The first room at a position, and every room at it.
    template <class F>
    void ForEachRoomAt(float x, float y, float z, F&& action);
    // A tileset cell as a texture rectangle.
    TwoDimensionReal CellRect(int column, int row) const;
    bool GridIndex(int x, int y, int z, size_t& index) const;
    // Seen: present and visible.
    bool IsSeen(int x, int y, int z) const;

    // Parts.
    std::unique_ptr<TextLevelMapBuilder> mBuilder;
    std::unique_ptr<TextLevelOverlays> mOverlays;
    std::unique_ptr<TextLevelPlayerMap> mPlayerMap;

    // Map scroll.
    int32_t mScrollTimer = 1;
    int32_t mScrollDuration = 1;
    float mScrollOffsetX = 0.0f;
    float mScrollOffsetY = 0.0f;
    float mScrollEase = 0.0f;
    float mScrollDisplaceX = 0.0f;
    float mScrollDisplaceY = 0.0f;
    // Where the tiled map puts cell (0, 0) this frame, before the zoom.
    float mDrawOriginX = 0.0f;
    float mDrawOriginY = 0.0f;

    // Door rectangles in cell fractions: four door images, then four door hits.
    TwoDimensionReal mDoorRects[8];
    bool mIndicatorsDirty = true;

    // The world grid, [x][y][z] flattened, borrowing the rooms.
    int32_t mGridOriginX = 0;
    int32_t mGridOriginY = 0;
    int32_t mGridOriginZ = 0;
    int32_t mGridSizeX = 0;
    int32_t mGridSizeY = 0;
    int32_t mGridSizeZ = 0;
    std::vector<AutomapPack*> mGrid;
    int32_t mRenderingZ = 0;
    int32_t mUnderLow = -1000;
    int32_t mUnderHigh = -1000;

    std::vector<std::unique_ptr<AutomapPack>> mRooms;
    std::vector<std::unique_ptr<AutomapPack>> mConnections;

    // Tileset.
    bool mNoTileset = true;
    AmberBitmap* rTileset = nullptr;
    float mTilesetW = 1.0f;
    float mTilesetH = 1.0f;
    float mTileW = 64.0f;
    float mTileH = 64.0f;
    // Texture positions (u, v from the image's top) of the six fade cells
    // (single edge, two edges, three edges, four edges, corner, reveal) and
    // of the two alarm cells.
    float mFadeCells[6][2] = {};
    float mAlarmCells[2][2] = {};

    struct NamedAnimation
    {
        std::string mName;
        TilesetAnimation mAnimation;
    };
    std::vector<std::unique_ptr<NamedAnimation>> mAnimations;

    float mCellW = 64.0f;
    float mCellH = 64.0f;
    float mHalfCellW = 32.0f;
    float mHalfCellH = 32.0f;
    float mTileU = 1.0f;
    float mTileV = 1.0f;

    char mHoverCommand[80] = "Null";
};
