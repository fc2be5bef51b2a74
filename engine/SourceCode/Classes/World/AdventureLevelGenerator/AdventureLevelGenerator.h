// The random level generator: builds a cave-like tile map from a seed in
// seven steps (sizes, base layout, tunnels, exits, treasure, enemies,
// textures), shows it in an interactive viewer while it is the active level,
// and leaves the placements in a static record that outlives it.
//
// Files: AdventureLevelGenerator.cpp (model, noise, layout, tunnels, flood),
// AdventureLevelGeneratorPlacement.cpp (exits, treasure, enemies),
// AdventureLevelGeneratorTextures.cpp (atlas pieces, texturing, tile drawing),
// AdventureLevelGeneratorExport.cpp (the export's tile data),
// AdventureLevelGeneratorViewer.cpp (Update, Render),
// AdventureLevelGeneratorLua.cpp (the AdlevGenerator_ family).
#pragma once

#include "Classes/Root/RootLevel.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <vector>

struct lua_State;
class AdventureLevel;
class AmberBitmap;
class AmberLinkedList;
class QuillmossPerlin;

constexpr int cxALGTextureLayers = 12;
constexpr int cxALGEnemySlots = 26;
constexpr int cxALGMaxEnemies = 25;
constexpr int cxALGPathLabelLen = 32;
constexpr int cxALGWallGrids = 256;
constexpr int cxALGSeedTextMax = 32;

// One room: its centre tile, a second point (the centre for a round room),
// its radius in tiles and its enemy-placement weight.
struct ALGRoom
{
    int32_t mX;
    int32_t mY;
    int32_t mX2;
    int32_t mY2;
    float mRadius;
    int32_t mWeight;

    ALGRoom() : mX(0), mY(0), mX2(0), mY2(0), mRadius(0.0f), mWeight(100) {}
};

// One map cell.
class ALGTile
{
public:
    ALGTile() = default;

    bool IsFloorTile() const { return mSolid == 0; }
    bool IsPitTile() const { return mSolid != 0 && mPitFlag == 1; }
    bool IsWallTile() const { return mSolid == 1 && mPitFlag != 1; }
    bool IsEnemySpawn() const;
    bool IsPathNode() const;
    // Opens the tile for a tunnel, remembering that it was dug out of rock.
    void UnclipForTunnel();

    // Texture layers. The vertical coordinates are stored mirrored (1 - v).
    void SetUV(int layer, const TwoDimensionReal& rect);
    void SetUV(int layer, float left, float top, float right, float bottom);
    void ClearUVs() { mLayerMask = 0; }
    bool HasLayer(int layer) const { return layer >= 0 && layer < cxALGTextureLayers && (mLayerMask & (1u << layer)); }

    // Viewer drawing at pixel (x, y); the caller has begun the primitive
    // (triangles for the debug view, quads with the atlas bound otherwise).
    void RenderDebug(float x, float y) const;
    void RenderTextured(float x, float y) const;
    // The debug view's colour for a distance.
    static void GetDebugColor(int distance, float& r, float& g, float& b);

    // Writes the tile into the export's arrays: the tile numbers of layers 0
    // to 7 (-1 where a layer is empty) at x * height + y, layers 5 to 7 one
    // cell higher (nothing for them in the top row), and its collision code
    // (0 floor, 1 anything else) at collision[x][y]. The atlas is read as a
    // sheet of columns x rows cells of 16 pixels.
    void CompileDataTo(int x, int y, int width, int height, int16_t* const layers[8], uint8_t* const* collision,
                       int atlasColumns, int atlasRows) const;
    // The tile number of a stored layer rectangle in such a sheet.
    static int TileNumberOf(const TwoDimensionReal& uv, int atlasColumns, int atlasRows);

    int32_t mStamp = 0;
    int32_t mDistance = 0;
    bool mDug = false;
    int32_t mSolid = 1;
    int32_t mSolidBackup = 0;
    int32_t mPitFlag = 0;
    int32_t mPitBackup = 0;
    uint16_t mLayerMask = 0;
    TwoDimensionReal mUVs[cxALGTextureLayers] = {};
    bool mIsEntrance = false;
    bool mIsExit = false;
    bool mIsTreasureCandidate = false;
    bool mIsTreasure = false;
    bool mEnemySpawn[cxALGEnemySlots] = {};
    char mPathLabels[cxALGEnemySlots][cxALGPathLabelLen] = {};

    // The 26 enemy slot colours, RGBA 0-255.
    static const uint8_t cxSlotColors[cxALGEnemySlots][3];
};

// One patrol path, from the spawn tile to the far end.
struct ALGEnemyPath
{
    int32_t mLength;
    int32_t* mX;
    int32_t* mY;

    // Frees both arrays and the record.
    static void DeleteThis(void* path);
};

// What the generation placed, kept after the generator is gone.
struct ALGScriptData
{
    int32_t mEntranceX, mEntranceY;
    int32_t mExitX, mExitY;
    int32_t mTreasureCount;
    int32_t* mTreasureX;
    int32_t* mTreasureY;
    int32_t mEnemyCount;
    int32_t* mSpawnX;
    int32_t* mSpawnY;
    int32_t mPathCount;
    ALGEnemyPath* mPaths; // mPathCount records; each owns its two arrays
};

// What outlives a generator: the placements handed to scripts, the last seed
// and the viewer's path and zoom settings.
struct ALGShared
{
    ALGScriptData mScriptData = {};
    bool mIsScriptDataValid = false;
    uint32_t mLastSeed = 0;
    int32_t mPathVis = -1;
    int32_t mZoomIndex = 2;
};

// The generator's atlas pieces, in texture coordinates.
struct ALGTextureData
{
    int32_t mFloorCount = 0;
    TwoDimensionReal* mFloors = nullptr;
    float mPatternBaseU = 0.0f;
    float mPatternBaseV = 0.0f;
    // The whole atlas until the pieces are found.
    TwoDimensionReal mFill = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    TwoDimensionReal mPatterns[14] = {};
    TwoDimensionReal mBlackouts[8] = {};
    TwoDimensionReal mCliffs[19] = {};
    TwoDimensionReal mExitLadder[3] = {};     // top, middle, bottom
    TwoDimensionReal mEntranceLadder[3] = {}; // top, middle, bottom
    TwoDimensionReal mFloorEdges[8] = {};     // N, NE, E, SE, S, SW, W, NW
    TwoDimensionReal mTreasure = {};
    TwoDimensionReal mEnemy[3] = {}; // spawn top, spawn bottom, path marker
    float mCellW = 0.0f;
    float mCellH = 0.0f;

    // Zeroes everything but the fill rectangle, which becomes the whole atlas.
    void Initialize();
};

enum ALGEdge
{
    ALG_EDGE_N = 0,
    ALG_EDGE_NE,
    ALG_EDGE_E,
    ALG_EDGE_SE,
    ALG_EDGE_S,
    ALG_EDGE_SW,
    ALG_EDGE_W,
    ALG_EDGE_NW,
};

// One wall shape: which of the 3 x 3 neighbourhood is wall, and the pieces
// drawn on a wall tile of that shape.
struct WallGrid
{
    bool mGrid[3][3] = {
        {true, true, true}, {true, true, true}, {true, true, true}}; // [x][y], (1, 1) the wall tile itself
    uint16_t mFastMatch = 0;
    const TwoDimensionReal* rFill = nullptr;
    const TwoDimensionReal* rPattern = nullptr;
    const TwoDimensionReal* rBlackout = nullptr;

    // Every cell true and no pieces; the code stays.
    void Initialize();
    // Bit 3 * y + x set for every true cell.
    void BuildFastMatch();
    static uint16_t CodeOf(const bool grid[3][3]);
};

// A flood node: tile and node distance.
struct ALGFloodNode
{
    int32_t mX, mY, mDistance;
};

class AdventureLevelGenerator : public RootLevel
{
public:
    AdventureLevelGenerator();
    ~AdventureLevelGenerator() override;
    bool IsOfType(int type) override { return type == kTypeAdventureLevelGenerator; }

    // ---- Model, layout and tunnels ---------------------------------------
    void Reset();
    void SizeMap(int width, int height);
    static float NormalizeRoll(QuillmossPerlin* noise, float x, float y, float z);
    float Roll(float x, float y, float z) const { return NormalizeRoll(rNoise, x, y, z); }
    void GenerateSizes();
    void GenerateBaseLayout();
    void GenerateTunnels();
    void DigBetween(int x0, int y0, int x1, int y1);
    // The distance flood. Mode 0 expands through floor, mode 1 through floor
    // and pits. The list form takes an AmberLinkedList of int32_t[2] pairs.
    void MarkTilesByRange(int x, int y, int mode);
    void MarkTilesByRange(int x1, int y1, int x2, int y2, int mode);
    void MarkTilesByRange(AmberLinkedList* seeds, int mode);
    void RangeIterator(std::vector<ALGFloodNode>& work, int mode);
    bool AreAnyTilesDisconnected();
    // Runs the steps after the current one up to the target, in order.
    void RunStepsTo(int target);

    // ---- Exits, treasure and enemies -------------------------------------
    void PlaceExits();
    void PlaceTreasure();
    void PlaceEnemies();
    void RollLocationNear(int slot, int& x, int& y);
    void PlaceEnemyNear(int slot, int& x, int& y);
    ALGEnemyPath* PlacePathsBetween(int slot, int sx, int sy, int ex, int ey);

    // ---- Texturing --------------------------------------------------------
    void InitializeWallGrids();
    void SetTextureMap(const char* path);
    void SetPatternPosition(int px, int py);
    void AllocateFloors(int count);
    void SetFloorUV(int index, int px, int py);
    void SetBlackoutPosition(int x, int y);
    void SetCliffPosition(int x, int y);
    void SetFloorEdgingPosition(int x, int y);
    void SetTreasurePosition(int x, int y);
    void SetEnemyUV(int x, int y);
    void SetLadderPosition(int x1, int y1, int x2, int y2);
    void SetWallGridProperties(bool grid[3][3], int fillFlag, int patternIndex, int blackoutIndex);
    void BuildTextures();
    void EdgeFloors();

    // ---- Export -----------------------------------------------------------
    // The sheet the export reads the atlas as: the atlas's own cells of 16
    // pixels, or 12 x 12 without an atlas.
    void GetAtlasCells(int& columns, int& rows) const;
    // A ready adventure level made from the finished generation (the caller
    // owns it), or null when nothing was generated.
    AdventureLevel* ExportToAdventureLevel();

    // ---- Viewer -----------------------------------------------------------
    void Update() override;
    void Render() override;
    void AddToRenderList(AmberLinkedList* list) override;

    // ---- Access -------------------------------------------------------------
    int GetGenerationStep() const { return mGeneration.mStep; }
    void SetGenerationStep(int step) { mGeneration.mStep = step; }
    uint32_t GetSeed() const { return mGeneration.mSeed; }
    void SetSeed(uint32_t seed) { mGeneration.mSeed = seed; }
    int GetWidth() const { return mMapWidth; }
    int GetHeight() const { return mMapHeight; }
    bool IsInMap(int x, int y) const { return mTiles && x >= 0 && y >= 0 && x < mMapWidth && y < mMapHeight; }
    ALGTile* GetTile(int x, int y) const { return IsInMap(x, y) ? mTiles[x][y] : nullptr; }
    int GetRoomCount() const { return mRoomCount; }
    const ALGRoom* GetRoom(int i) const { return (mRooms && i >= 0 && i < mRoomCount) ? mRooms[i] : nullptr; }
    int GetFloodPass() const { return mGeneration.mFloodPass; }
    int GetFarthestDistance() const { return mFarthestDistance; }
    int GetEntranceX() const { return mEntranceX; }
    int GetEntranceY() const { return mEntranceY; }
    int GetExitX() const { return mExitX; }
    int GetExitY() const { return mExitY; }
    QuillmossPerlin* GetNoise() const { return rNoise; }
    const ALGTextureData& GetTextureData() const { return mTextureData; }
    const WallGrid& GetWallGrid(int k) const { return mWallGrids[k]; }
    AmberBitmap* GetAtlas() const { return rAtlas; }
    bool IsSeedEntryActive() const { return mIsSeedEntry; }
    const char* GetSeedText() const { return mSeedText; }
    float GetZoom() const { return mZoom; }
    float GetViewOffsetX() const { return mViewOffset.mX; }
    float GetViewOffsetY() const { return mViewOffset.mY; }

    // ---- Statics ------------------------------------------------------------
    // What outlives a generator. The fields are also known by their own
    // names, for callers that set them one by one.
    static inline ALGShared xShared;
    static inline ALGScriptData& xScriptData = xShared.mScriptData;
    static inline bool& xIsScriptDataValid = xShared.mIsScriptDataValid;
    static inline uint32_t& xLastSeed = xShared.mLastSeed;
    static inline int32_t& xPathVis = xShared.mPathVis;
    static inline int32_t& xZoomIndex = xShared.mZoomIndex;
    // Upper bound on exit-placement attempts; reaching it fails the step.
    static const int cxMaxExitAttempts = 1000;
    // Frees and zeroes valid script data.
    static void ClearScriptData();
    // Puts every static back to its start value (script data freed, marked
    // invalid); for a fresh start, as at program start.
    static void ResetStatics();

    static void HookToLuaState(lua_State* L);

private:
    void DeleteRooms();
    void DeleteTiles();
    void TakeNoise();
    ALGTile* TileAt(int x, int y) const { return mTiles[x][y]; }
    void RenderText();

    // Where the generation stands and the seed it rolls from.
    struct Generation
    {
        int32_t mFloodPass = 0;
        int32_t mStep = 0;
        uint32_t mSeed = 0;
    };
    Generation mGeneration;
    int32_t mFarthestDistance = 0;
    bool mIsSeedEntry = false;
    char mSeedText[cxALGSeedTextMax + 1] = {};
    int32_t mBlinkCounter = 0;
    QuillmossPerlin* rNoise = nullptr;
    int32_t mEntranceX = 0;
    int32_t mEntranceY = 0;
    int32_t mExitX = 0;
    int32_t mExitY = 0;
    int32_t mRoomCount = 0;
    ALGRoom** mRooms = nullptr;
    int32_t mMapWidth = 0;
    int32_t mMapHeight = 0;
    ALGTile*** mTiles = nullptr;
    int32_t mLastMouseWheel = -700;
    float mZoom = 1.0f;
    // How far the viewer has scrolled the map.
    struct ViewOffset
    {
        float mX = 0.0f;
        float mY = 0.0f;
    };
    ViewOffset mViewOffset;
    AmberBitmap* rAtlas = nullptr;
    ALGTextureData mTextureData;
    WallGrid mWallGrids[cxALGWallGrids];
};
