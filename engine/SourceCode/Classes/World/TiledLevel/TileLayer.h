// One grid of tiles of a tile map. Each cell's global tile number is turned
// into a tileset image and a texture rectangle once, when the tiles are
// given; drawing then batches the cells of a range into quads and rebinds
// only when the tileset image changes from one drawn cell to the next.
#pragma once

#include <cstdint>

class AmberBitmap;
struct TilesetInfoPack;

// Flip bits of a cell (map lumps, tile layers and collision grids).
enum
{
    TILE_FLIP_HORIZONTAL = 1, // swaps the texture's left and right
    TILE_FLIP_VERTICAL = 2,   // swaps its top and bottom
    TILE_FLIP_TRANSPOSE = 4,  // draws it transposed
};

// One cell.
struct TilesetTile
{
    AmberBitmap* rImage; // null for an empty cell
    uint16_t mTileNumber;
    float mLft;
    float mTop;
    float mRgt;
    float mBot;
    uint8_t mFlipBits;
};

class TileLayer
{
public:
    TileLayer() = default;
    ~TileLayer();
    TileLayer(const TileLayer&) = delete;
    TileLayer& operator=(const TileLayer&) = delete;
    static void DeleteThis(void* layer);

    // Tile size in pixels, on screen and in the tileset images.
    static float cxSizePerTile;

    // Setters.
    void SetDepth(float depth) { mDepth = depth; }
    void SetDepthMaskFlag(bool flag) { mDepthMaskOff = flag; }
    void SetDoNotRenderFlag(bool flag) { mDoNotRender = flag; }
    void SetMidgroundFlag(bool flag) { mIsMidground = flag; }
    void SetAnimationDisable(bool flag) { mAnimationDisabled = flag; }
    void SetAnimatedFlag(bool flag) { mIsAnimated = flag; }
    void SetAnimatedSlowlyFlag(bool flag) { mIsAnimatedSlowly = flag; }
    void SetOscillationFlag(bool flag) { mOscillates = flag; }
    void SetBorderedTiles(bool flag) { mBorderedTiles = flag; }
    void AnimatedManual(int frames, int offset, int ticksPerFrame);

    // Getters.
    float GetDepth() const { return mDepth; }
    int GetXSize() const { return mGrids.mXSize; }
    int GetYSize() const { return mGrids.mYSize; }
    bool IsDoNotRender() const { return mDoNotRender; }
    bool IsMidground() const { return mIsMidground; }
    bool IsDepthMaskOff() const { return mDepthMaskOff; }
    bool IsAnimated() const { return mIsAnimated; }
    bool IsAnimatedSlowly() const { return mIsAnimatedSlowly; }
    bool IsOscillating() const { return mOscillates; }
    int GetManualFrames() const { return mManualFrames; }
    int GetManualOffset() const { return mManualOffset; }
    int GetManualTicksPerFrame() const { return mManualTPF; }
    int GetTileIndexAt(int x, int y) const;
    // The cell at a position, null outside the grid.
    const TilesetTile* GetTile(int x, int y) const;

    // Data. The tileset table is borrowed and must come before the tiles.
    void ProvideTileReferences(int tilesetsTotal, TilesetInfoPack* tilesets);
    // Column by column: the number for [x][y] is numbers[x * height + y].
    void ProvideTileData(int width, int height, const int16_t* numbers, bool flipTexturesVertically);
    void ProvideFlipData(int width, int height, const int16_t* flips);
    void SaveTileInformation(int number, TilesetTile& tile, bool flipVertically);

    // Collision grids, width columns of height values, owned by the caller
    // (free each column, then the column array).
    uint8_t** ProcessCollision(int& width, int& height);
    int16_t** ProcessCollisionFlips(int& width, int& height);

    // Drawing.
    void Render();
    void RenderRange(int x0, int y0, int x1, int y1);
    void RenderDislocated(int x0, int y0, int x1, int y1, float offsetX, float offsetY);
    void RenderTile(int x, int y);

    // A cell's texture rectangle after the animation shift at a tick count
    // (left and right move; the dislocated form needs manual ticks per frame
    // above 1), and the four corners' texture coordinates after the flips.
    void ShiftForAnimation(uint32_t ticks, const AmberBitmap* image, float& left, float& right, bool dislocated) const;
    static void CornerCoordinates(const TilesetTile& tile, float left, float top, float right, float bottom,
                                  float out[8]);

private:
    // Resolves a global tile number to a tileset slot and the index inside
    // it; false when no tileset owns it.
    bool ResolveNumber(int number, int& tileset, int& index) const;
    void FreeGrids();
    void RenderDislocatedOrNot(int x0, int y0, int x1, int y1, float offsetX, float offsetY, bool dislocated);
    void EmitCell(const TilesetTile& tile, float x, float y, float z, uint32_t ticks, bool dislocated);

    bool mAnimationDisabled = false;
    bool mIsAnimated = false;
    bool mIsAnimatedSlowly = false;
    bool mOscillates = false;
    bool mDoNotRender = false;
    bool mIsMidground = false;
    float mDepth = 0.0f;
    bool mDepthMaskOff = false;
    int32_t mManualFrames = 0;
    int32_t mManualOffset = 0;
    int32_t mManualTPF = 0;
    // The layer's cells: tile indexes and the tiles they resolve to, by column.
    struct Grids
    {
        int32_t mXSize = 0;
        int32_t mYSize = 0;
        int32_t** mTileIndexes = nullptr;
        TilesetTile** mTiles = nullptr;
    };
    Grids mGrids;
    int32_t mTilesetsTotal = 0;
    TilesetInfoPack* rTilesets = nullptr;
    bool mBorderedTiles = true;
};
