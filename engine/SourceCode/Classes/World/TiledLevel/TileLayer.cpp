/*
 * Holds one layer of a tile map and draws it as textured quads. Tile numbers are resolved once,
 * when the data arrives, into an image and texture coordinates per cell, so drawing only reads
 * finished cells. The tileset references and the bordered setting must therefore be in place
 * before the tile data, and flips must follow it, because loading resets them. Both grids are
 * stored column by column and share one size. Collision grids are derived from the same cells and
 * handed to the caller as separate memory.
 */
#include "Classes/World/TiledLevel/TileLayer.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>
#include <cstdlib>
#include <utility>

// One size serves two purposes: pixels per tile in the tileset image and units per tile when
// drawing. It is shared by all layers.
float TileLayer::cxSizePerTile = 16.0f;

namespace
{
// Empty cells carry a rectangle outside the texture.
void MarkEmpty(TilesetTile& tile)
{
    // The null image is what marks a cell as empty for drawing, collision and GetTileIndexAt.
    tile.rImage = nullptr;
    tile.mLft = -2.0f;
    tile.mTop = -2.0f;
    tile.mRgt = -1.0f;
    tile.mBot = -1.0f;
    tile.mFlipBits = 0;
}

// Builds an array of columns, read as grid[x][y]. A size below 1 gives null.
template <typename T>
T** AllocateGrid(int width, int height)
{
    if(width < 1 || height < 1) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    T** grid = reinterpret_cast<T**>(quilmemoryallocarray(static_cast<size_t>(width), sizeof(T*)));
    if(!grid) return nullptr;
    for(int x = 0; x < width; x++)
    {
        SetMemoryData(__FILE__, __LINE__);
        grid[x] = reinterpret_cast<T*>(quilmemoryallocarray(static_cast<size_t>(height), sizeof(T)));
        if(!grid[x])
        {
            // If a column can't be allocated, the earlier ones are freed, so the caller gets
            // either a whole grid or nothing.
            for(int i = 0; i < x; i++) free(grid[i]);
            free(grid);
            return nullptr;
        }
    }
    return grid;
}

// The width must be the one the grid was allocated with, as it tells how many columns to free.
template <typename T>
void FreeGrid(T** grid, int width)
{
    if(!grid) return;
    for(int x = 0; x < width; x++) free(grid[x]);
    free(grid);
}
}

TileLayer::~TileLayer() { FreeGrids(); }

void TileLayer::DeleteThis(void* layer) { delete static_cast<TileLayer*>(layer); }

// Resetting the pack clears pointers and sizes together, so a second call finds nothing to free
// and the drawing loops have an empty range.
void TileLayer::FreeGrids()
{
    FreeGrid(mGrids.mTileIndexes, mGrids.mXSize);
    FreeGrid(mGrids.mTiles, mGrids.mXSize);
    mGrids = {};
}

// Takes effect only with more than one frame, a positive offset and enough ticks per frame;
// ShiftForAnimation checks this.
void TileLayer::AnimatedManual(int frames, int offset, int ticksPerFrame)
{
    mManualFrames = frames;
    mManualOffset = offset;
    mManualTPF = ticksPerFrame;
}

// Returns the number as loaded, counted across all tilesets. Outside the grid and for empty cells
// it is 0, which is also the number of the first tile.
int TileLayer::GetTileIndexAt(int x, int y) const
{
    const TilesetTile* tile = GetTile(x, y);
    if(!tile || !tile->rImage) return 0;
    return mGrids.mTileIndexes[x][y];
}

const TilesetTile* TileLayer::GetTile(int x, int y) const
{
    if(!mGrids.mTiles || x < 0 || y < 0 || x >= mGrids.mXSize || y >= mGrids.mYSize) return nullptr;
    return &mGrids.mTiles[x][y];
}

// ---- Data ---------------------------------------------------------------------------------
void TileLayer::ProvideTileReferences(int tilesetsTotal, TilesetInfoPack* tilesets)
{
    // The tilesets are kept by pointer and read again by ProcessCollision, so they must outlive
    // that use. A null pointer forces the count to 0.
    mTilesetsTotal = tilesets ? (tilesetsTotal > 0 ? tilesetsTotal : 0) : 0;
    rTilesets = tilesets;
}

// Numbers run on from one tileset to the next, with mValueB as each one's share. With shares of
// 100 and 50, number 120 becomes tileset 1, index 20, while 150 lies past the end and fails.
bool TileLayer::ResolveNumber(int number, int& tileset, int& index) const
{
    if(number < 0 || !rTilesets) return false;
    int remaining = number;
    for(int i = 0; i < mTilesetsTotal; i++)
    {
        if(rTilesets[i].mValueB > remaining)
        {
            tileset = i;
            index = remaining;
            return true;
        }
        remaining -= rTilesets[i].mValueB;
    }
    return false;
}

// Replaces the whole grid. A size below 1 leaves the layer empty, and so does a failed allocation.
void TileLayer::ProvideTileData(int width, int height, const int16_t* numbers, bool flipTexturesVertically)
{
    FreeGrids();
    if(width < 1 || height < 1) return;
    mGrids.mTileIndexes = AllocateGrid<int32_t>(width, height);
    mGrids.mTiles = AllocateGrid<TilesetTile>(width, height);
    if(!mGrids.mTileIndexes || !mGrids.mTiles)
    {
        // The width is passed directly because mXSize is still 0 here, and FreeGrids would then
        // free no columns.
        FreeGrid(mGrids.mTileIndexes, width);
        FreeGrid(mGrids.mTiles, width);
        mGrids.mTileIndexes = nullptr;
        mGrids.mTiles = nullptr;
        return;
    }
    mGrids.mXSize = width;
    mGrids.mYSize = height;
    for(int x = 0; x < width; x++)
    {
        for(int y = 0; y < height; y++)
        {
            // The input is ordered by column: with height 5, cell (2, 3) is entry 13. Without
            // input each cell gets -1 and stays empty.
            int number = numbers ? numbers[static_cast<size_t>(x) * height + y] : -1;
            mGrids.mTileIndexes[x][y] = number;
            SaveTileInformation(number, mGrids.mTiles[x][y], flipTexturesVertically);
        }
    }
}

// The cell starts out empty and gets its image only at the end, so each early return leaves a cell
// that isn't drawn.
void TileLayer::SaveTileInformation(int number, TilesetTile& tile, bool flipVertically)
{
    MarkEmpty(tile);
    if(number < 0)
    {
        tile.mTileNumber = 0;
        return;
    }
    tile.mTileNumber = static_cast<uint16_t>(number);
    int slot = 0;
    int remainder = 0;
    if(!ResolveNumber(number, slot, remainder)) return;
    AmberBitmap* image = rTilesets[slot].mImage;
    if(!image || image->GetWidth() < 1 || image->GetHeight() < 1) return;

    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    const float s = cxSizePerTile;
    // Bordered tiles lie 18 pixels apart, plain ones 16. An image 256 wide thus holds 14 bordered
    // or 16 plain tiles per row, and the fraction is dropped.
    int perRow = static_cast<int>(mBorderedTiles ? w / (s + 2.0f) : w / s);
    // An image narrower than one tile holds no tiles.
    if(perRow < 1) return;
    const int column = remainder % perRow;
    const int row = remainder / perRow;

    if(mBorderedTiles)
    {
        // The added 1 skips the border on the near side: column 2 starts at pixel 18 * 2 + 1 = 37.
        tile.mLft = ((s + 2.0f) * column + 1.0f) / w;
        tile.mTop = ((s + 2.0f) * row + 1.0f) / h;
        tile.mRgt = tile.mLft + s / w;
        tile.mBot = tile.mTop + s / h;
    }
    else
    {
        tile.mLft = s * column / w;
        tile.mTop = s * row / h;
        tile.mRgt = tile.mLft + s / w;
        tile.mBot = tile.mTop + s / h;
        // Plain tiles touch each other, so the edges are drawn in by half a pixel to keep sampling
        // from picking up the neighbour's colour. Bordered tiles have their border for that.
        tile.mLft += 0.5f / w;
        tile.mRgt -= 0.5f / w;
        tile.mTop += 0.5f / h;
        tile.mBot -= 0.5f / h;
    }
    tile.rImage = image;
    tile.mFlipBits = 0;
    if(flipVertically) std::swap(tile.mTop, tile.mBot);
}

// Needs the tiles to be loaded first. The flip values come column by column, like the tile
// numbers, and are merged into bits that loading had set to 0. The exchange of 7 and 4 must stay
// an either-or, or a 7 turned into 4 would turn straight back.
void TileLayer::ProvideFlipData(int width, int height, const int16_t* flips)
{
    if(!mGrids.mTiles || !flips) return;
    size_t next = 0;
    for(int x = 0; x < width; x++)
    {
        for(int y = 0; y < height; y++)
        {
            if(x >= mGrids.mXSize || y >= mGrids.mYSize) continue;
            TilesetTile& tile = mGrids.mTiles[x][y];
            tile.mFlipBits |= static_cast<uint8_t>(flips[next++] & 0xFF);
            // The map converter writes the two transposing combinations the
            // other way round.
            if(tile.mFlipBits == 7) tile.mFlipBits = 4;
            else if(tile.mFlipBits == 4) tile.mFlipBits = 7;
        }
    }
}

// Each cell gets its index within its own tileset plus one, which leaves 0 for empty cells: index
// 20 is stored as 21. The caller owns the result and must free each column and then the array.
// Both sizes are written even if null is returned.
uint8_t** TileLayer::ProcessCollision(int& width, int& height)
{
    width = mGrids.mXSize;
    height = mGrids.mYSize;
    auto** grid = AllocateGrid<uint8_t>(mGrids.mXSize, mGrids.mYSize);
    if(!grid) return nullptr;
    for(int x = 0; x < mGrids.mXSize; x++)
    {
        for(int y = 0; y < mGrids.mYSize; y++)
        {
            int slot = 0;
            int index = 0;
            grid[x][y] = 0;
            if(mGrids.mTiles[x][y].rImage && ResolveNumber(mGrids.mTileIndexes[x][y], slot, index))
                grid[x][y] = static_cast<uint8_t>((index + 1) & 0xFF);
        }
    }
    return grid;
}

// Has the same layout and ownership as the grid from ProcessCollision, so both can be read with
// the same x and y.
int16_t** TileLayer::ProcessCollisionFlips(int& width, int& height)
{
    width = mGrids.mXSize;
    height = mGrids.mYSize;
    auto** grid = AllocateGrid<int16_t>(mGrids.mXSize, mGrids.mYSize);
    if(!grid) return nullptr;
    for(int x = 0; x < mGrids.mXSize; x++)
        for(int y = 0; y < mGrids.mYSize; y++) grid[x][y] = mGrids.mTiles[x][y].mFlipBits;
    return grid;
}

// ---- Drawing ------------------------------------------------------------------------------
void TileLayer::ShiftForAnimation(uint32_t ticks, const AmberBitmap* image, float& left, float& right,
                                  bool dislocated) const
{
    // For the first 8 of each 16 ticks the tile is read half an image further right, so the two
    // frames must lie half the image width apart. The slow variant does the same over 32 ticks.
    if(mIsAnimated && (ticks & 15) <= 7)
    {
        left += 0.5f;
        right += 0.5f;
        return;
    }
    if(mIsAnimatedSlowly && (ticks & 31) <= 15)
    {
        left += 0.5f;
        right += 0.5f;
        return;
    }
    // Dislocated drawing needs at least two ticks per frame before the manual animation runs.
    const int lowestTPF = dislocated ? 2 : 1;
    if(mManualFrames > 1 && mManualOffset > 0 && mManualTPF >= lowestTPF && image)
    {
        // With 4 frames of 10 ticks the period is 40, and tick 25 shows frame 2. At offset 1 that
        // is 36 pixels, or a shift of 0.1 in an image 360 wide.
        const uint32_t period = static_cast<uint32_t>(mManualTPF) * static_cast<uint32_t>(mManualFrames);
        const uint32_t frame = (ticks % period) / static_cast<uint32_t>(mManualTPF);
        const int pixels = static_cast<int>(static_cast<float>(frame) * mManualOffset * 18.0f);
        const float shift = static_cast<float>(pixels) / static_cast<float>(image->GetTrueWidthSafe());
        // Only the left edge is wrapped back into the image; the right edge is rebuilt from the
        // width, so a tile is never stretched across the wrap.
        const float width = right - left;
        left += shift;
        while(left > 1.0f) left -= 1.0f;
        right = left + width;
    }
}

// Writes the corners in the order EmitCell draws them: top left, top right, bottom right, bottom
// left. The plain flips come first by swapping edges. Transposing then leaves the top right and
// bottom left corners alone and exchanges the other two.
void TileLayer::CornerCoordinates(const TilesetTile& tile, float left, float top, float right, float bottom,
                                  float out[8])
{
    if(tile.mFlipBits & TILE_FLIP_HORIZONTAL) std::swap(left, right);
    if(tile.mFlipBits & TILE_FLIP_VERTICAL) std::swap(top, bottom);
    if(tile.mFlipBits & TILE_FLIP_TRANSPOSE)
    {
        const float corners[8] = {right, bottom, right, top, left, top, left, bottom};
        for(int i = 0; i < 8; i++) out[i] = corners[i];
        return;
    }
    const float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    for(int i = 0; i < 8; i++) out[i] = corners[i];
}

// Adds four vertices to a quad batch, so the caller must have bound the image and called Begin.
void TileLayer::EmitCell(const TilesetTile& tile, float x, float y, float z, uint32_t ticks, bool dislocated)
{
    float left = tile.mLft;
    float right = tile.mRgt;
    // mAnimationDisabled holds back only normal drawing; dislocated tiles are animated regardless.
    if(dislocated || !mAnimationDisabled) ShiftForAnimation(ticks, tile.rImage, left, right, dislocated);
    float tex[8];
    CornerCoordinates(tile, left, tile.mTop, right, tile.mBot, tex);
    const float s = cxSizePerTile;
    gfx::TexCoord(tex[0], tex[1]);
    gfx::Vertex(x, y, z);
    gfx::TexCoord(tex[2], tex[3]);
    gfx::Vertex(x + s, y, z);
    gfx::TexCoord(tex[4], tex[5]);
    gfx::Vertex(x + s, y + s, z);
    gfx::TexCoord(tex[6], tex[7]);
    gfx::Vertex(x, y + s, z);
}

void TileLayer::Render() { RenderRange(0, 0, mGrids.mXSize, mGrids.mYSize); }

void TileLayer::RenderRange(int x0, int y0, int x1, int y1)
{
    RenderDislocatedOrNot(x0, y0, x1, y1, 0.0f, 0.0f, false);
}

void TileLayer::RenderDislocated(int x0, int y0, int x1, int y1, float offsetX, float offsetY)
{
    RenderDislocatedOrNot(x0, y0, x1, y1, offsetX, offsetY, true);
}

// Draws the cells from x0, y0 up to but not including x1, y1. Dislocated drawing places the first
// cell of the range at the offset instead of at its place in the map.
void TileLayer::RenderDislocatedOrNot(int x0, int y0, int x1, int y1, float offsetX, float offsetY, bool dislocated)
{
    if(mDoNotRender) return;
    DisplayManager::StdModelPush();
    // Depth writing is switched on before it may be switched off, so the setting of an earlier
    // layer doesn't carry over.
    gfx::SetDepthWrite(true);
    if(mDepthMaskOff) gfx::SetDepthWrite(false);

    // The range is cut to the grid. An empty layer has size 0, so the loops end before touching
    // the missing tiles.
    if(x0 < 0) x0 = 0;
    if(y0 < 0) y0 = 0;
    if(x1 > mGrids.mXSize) x1 = mGrids.mXSize;
    if(y1 > mGrids.mYSize) y1 = mGrids.mYSize;

    const uint32_t ticks = Global::Shared()->mTickCounter;
    const float s = cxSizePerTile;
    float oscillation = 0.0f;
    // The layer sways up and down by 1.1 units, with one full swing every 720 ticks.
    if(mOscillates) oscillation = 1.1f * sinf(3.1415925f * static_cast<float>(ticks) / 360.0f);

    // Lighting hints for the adventure level's shader.
    bool overridePerRow = false;
    AdventureLevel* level = AdventureLevel::Fetch();
    DisplayManager* display = DisplayManager::Fetch();
    const int program = display ? static_cast<int>(display->mActiveProgram) : 0;
    if(level && display && level->IsLightingActive())
    {
        // Only midground layers at this depth or above use the override, with the mode chosen by
        // depth. Others set it to 0, so a value from an earlier layer doesn't remain.
        if(mIsMidground && mDepth >= -0.49981f)
        {
            ShaderUniform1i(program, mDepth < -0.49971f ? 3 : 4, "uUseOverrideY");
            overridePerRow = true;
        }
        else
        {
            ShaderUniform1i(program, 0, "uUseOverrideY");
        }
    }

    AmberBitmap* bound = nullptr;
    gfx::Begin(gfx::Primitive::Quads);
    for(int y = y0; y < y1; y++)
    {
        float z = mDepth;
        // Each row lies 0.0001 further along z than the one above it, so row 30 is 0.003 away from
        // row 0.
        if(mIsMidground) z += static_cast<float>(y) * 0.0001f;
        if(overridePerRow)
        {
            // A uniform holds for a whole batch, so the batch is closed before the value changes
            // and a new one opened for the row.
            gfx::End();
            // Passes the row's lower edge in scaled camera space. For row 4 with camera top 20 and
            // scale 3 that is 3 * (80 - 20) = 180.
            ShaderUniform1f(program, level->GetCameraScale() * ((y + 1) * s - level->GetCameraTop()), "uOverrideY");
            gfx::Begin(gfx::Primitive::Quads);
        }
        for(int x = x0; x < x1; x++)
        {
            const TilesetTile& tile = mGrids.mTiles[x][y];
            if(!tile.rImage) continue;
            // The image is bound only when it differs from the last one, so neighbouring cells
            // from one tileset share a batch.
            if(tile.rImage != bound)
            {
                gfx::End();
                bound = tile.rImage;
                bound->Bind();
                gfx::Begin(gfx::Primitive::Quads);
            }
            float px = x * s;
            float py = y * s + oscillation;
            if(dislocated)
            {
                // With x0 at 5, column 7 is drawn 32 units right of offsetX.
                px = (x - x0) * s + offsetX;
                py = (y - y0) * s + oscillation + offsetY;
            }
            EmitCell(tile, px, py, z, ticks, dislocated);
        }
    }
    gfx::End();
    DisplayManager::StdModelPop();
}

// Draws a single cell at the origin of the current transform, without row depth or swaying.
// Coordinates outside the grid are moved to the nearest edge cell, which exists because a loaded
// grid is at least 1 by 1.
void TileLayer::RenderTile(int x, int y)
{
    if(mDoNotRender || !mGrids.mTiles) return;
    gfx::SetDepthWrite(true);
    if(mDepthMaskOff) gfx::SetDepthWrite(false);
    if(x < 0) x = 0;
    if(y < 0) y = 0;
    if(x >= mGrids.mXSize) x = mGrids.mXSize - 1;
    if(y >= mGrids.mYSize) y = mGrids.mYSize - 1;
    const TilesetTile& tile = mGrids.mTiles[x][y];
    if(!tile.rImage) return;
    tile.rImage->Bind();
    gfx::Begin(gfx::Primitive::Quads);
    EmitCell(tile, 0.0f, 0.0f, mDepth, Global::Shared()->mTickCounter, false);
    gfx::End();
}
