// Step 7: the atlas pieces, the wall shapes, the texture layers of every
// tile, and how the viewer draws one tile.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/Draw2D.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Cells of the pattern block, as (column, row): the fill, then patterns 0-13.
const int cxFillCell[2] = {1, 1};
// A row's position here is the patternIndex that SetWallGridProperties accepts, so reordering rows
// changes the picture of wall shapes that are already assigned.
const int cxPatternCells[14][2] = {{1, 0}, {0, 2}, {0, 0}, {0, 1}, {2, 0}, {2, 1}, {0, 3},
                                   {0, 4}, {2, 3}, {2, 4}, {1, 3}, {1, 4}, {0, 5}, {2, 5}};
// Row order is the blackoutIndex of SetWallGridProperties. The cells are relative to the block
// given to SetBlackoutPosition.
const int cxBlackoutCells[8][2] = {{0, 2}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {3, 0}, {4, 0}};
// EdgeFloors picks these pieces by hard-coded index, for example 0 where the left and top sides
// are closed and 18 where all four are. Moving a row means changing its switch as well.
const int cxCliffCells[19][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {5, 2}, {3, 2},
                                 {5, 0}, {3, 0}, {4, 0}, {5, 1}, {4, 2}, {3, 1}, {6, 0}, {6, 1}, {1, 1}};
// N, NE, E, SE, S, SW, W, NW.
const int cxFloorEdgeCells[8][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};

// The cell shrunk by half a pixel on each side.
void MapUV(TwoDimensionReal& rect, int column, int row, float baseU, float baseV, float cw, float ch)
{
    // Cells are 16 pixels wide, so 1/32 of a cell is half a pixel. The inset keeps sampling away
    // from the neighbouring cell. With cw = 0.0625 (a 256-pixel atlas), base 0 and column 1, left
    // is 0.0625 + 0.00195 = 0.06445.
    float left = column * cw + baseU + cw / 32.0f;
    float top = row * ch + baseV + ch / 32.0f;
    // Left and top have already moved inwards by one inset, so two are taken off the size to leave
    // one on the far side.
    rect.Set(left, top, left + cw - 2.0f * cw / 32.0f, top + ch - 2.0f * ch / 32.0f);
}

// The exact atlas cell (x, y). Cells come from scripts as any integer, so
// the neighbouring cells are counted in floats, where no step past the
// largest integer can overflow.
void MapCell(TwoDimensionReal& rect, float x, float y, float cw, float ch)
{
    // Unlike MapUV there is no inset, so adjacent cells share exact edges.
    rect.Set(x * cw, y * ch, (x + 1.0f) * cw, (y + 1.0f) * ch);
}

// Viewer depth of texture layers 0 to 8.
const float cxLayerDepths[9] = {-1.0f, -0.999999f, -0.999998f, -0.9f, -0.899999f, -0.8f, -0.799999f, -0.7f, -0.999997f};

// Adds one quad to the batch that AdventureLevelGenerator::Render has opened, so it relies on the
// atlas being bound and the quad batch being open.
void EmitQuad(const TwoDimensionReal& uv, float left, float top, float right, float bottom, float z)
{
    gfx::QuadCorners(left, top, right, bottom, uv.mLft, uv.mTop, uv.mRgt, uv.mBot, z);
}

// A filter of -1 lets each slot through; a value from 0 to 25 lets through that slot alone.
bool PassesPathFilter(int slot)
{
    return AdventureLevelGenerator::xShared.mPathVis == -1 || AdventureLevelGenerator::xShared.mPathVis == slot;
}
}

// The row is the enemy slot. RenderTextured tints an enemy and its path markers from the same row,
// which is how a path is matched to its enemy on screen.
const uint8_t ALGTile::cxSlotColors[cxALGEnemySlots][3] = {
    {255, 0, 0},     {255, 106, 0},   {255, 216, 0},   {182, 255, 0},   {76, 255, 0},    {0, 255, 33},
    {255, 255, 128}, {0, 255, 144},   {0, 255, 255},   {0, 144, 255},   {0, 38, 255},    {72, 0, 255},
    {178, 0, 255},   {127, 0, 110},   {255, 0, 220},   {255, 0, 110},   {255, 127, 127}, {255, 178, 127},
    {255, 233, 127}, {218, 255, 127}, {165, 255, 127}, {127, 255, 255}, {127, 201, 255}, {127, 146, 255},
    {161, 127, 255}, {214, 127, 255}};

// ---- Records ---------------------------------------------------------------------------------
void ALGTextureData::Initialize() { *this = {}; }

// Returns the entry to its defaults but keeps its lookup code. The viewer relies on this when it
// reloads the wall script: the old pieces are dropped, yet SetWallGridProperties can still find
// the entry by code. The grid itself is reset too, so afterwards the code can't be rebuilt from
// it.
void WallGrid::Initialize()
{
    // Saved first because the assignment below wipes the whole object.
    const uint16_t code = mFastMatch;
    *this = {};
    mFastMatch = code;
}

// Packs the neighbourhood into nine bits, with cell (x, y) at bit 3 * y + x. The centre is bit 4
// (16) and the left neighbour bit 3 (8), so a wall with only a left neighbour gives 24.
// InitializeWallGrids unpacks with the same formula, and the two must stay in step.
uint16_t WallGrid::CodeOf(const bool grid[3][3])
{
    uint16_t code = 0;
    for(int x = 0; x < 3; x++)
        for(int y = 0; y < 3; y++)
            if(grid[x][y]) code |= static_cast<uint16_t>(1u << (3 * y + x));
    return code;
}

void WallGrid::BuildFastMatch() { mFastMatch = CodeOf(mGrid); }

void AdventureLevelGenerator::InitializeWallGrids()
{
    // Wall grid k holds the k-th 9-bit code with the centre bit set.
    int k = 0;
    // Of the 512 codes, 256 have the centre bit set. Entry 0 holds 16, entry 15 holds 31 and entry
    // 16 holds 48. The test on k keeps the writes inside mWallGrids.
    for(int code = 0; code < 512 && k < cxALGWallGrids; code++)
    {
        // Shapes are looked up only for wall tiles, whose own centre cell is set, so codes without
        // that bit could not match.
        if(!(code & 16)) continue;
        WallGrid& grid = mWallGrids[k++];
        // Must come before the grid is filled, since it resets the cells.
        grid.Initialize();
        for(int x = 0; x < 3; x++)
            for(int y = 0; y < 3; y++) grid.mGrid[x][y] = (code & (1 << (3 * y + x))) != 0;
        grid.BuildFastMatch();
    }
}

// ---- Tile layers -----------------------------------------------------------------------------
void ALGTile::SetUV(int layer, const TwoDimensionReal& rect)
{
    // An out-of-range layer is ignored, which protects both the mask and the array.
    if(layer < 0 || layer >= cxALGTextureLayers) return;
    // SetUV only adds bits, so a layer stays marked until the tile is cleared.
    mLayerMask = static_cast<uint16_t>(mLayerMask | (1u << layer));
    mUVs[layer] = rect;
    // Atlas pieces are measured from the top of the picture, but tiles store V from the bottom: a
    // top of 0.25 is kept as 0.75. Only the tile's copy is flipped, so a shared piece can be given
    // to many tiles.
    mUVs[layer].mTop = 1.0f - rect.mTop;
    mUVs[layer].mBot = 1.0f - rect.mBot;
}

// Takes top-down coordinates too, as the flip happens in the overload it calls.
void ALGTile::SetUV(int layer, float left, float top, float right, float bottom)
{
    TwoDimensionReal rect;
    rect.Set(left, top, right, bottom);
    SetUV(layer, rect);
}

// ---- Atlas set-up ----------------------------------------------------------------------------
void AdventureLevelGenerator::SetTextureMap(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    // A missing library or path leaves the atlas null, and BuildTextures then refuses to run.
    rAtlas = (library && path) ? library->GetBitmap(path) : nullptr;
    if(!rAtlas) return;
    // The cell size as a fraction of the atlas, for example 16 / 256 = 0.0625. The position
    // setters multiply by it once and keep the result, so they must run after this and be repeated
    // if an atlas of another size is chosen.
    mTextureData.mCellW = 16.0f / rAtlas->GetWidthSafe();
    mTextureData.mCellH = 16.0f / rAtlas->GetHeightSafe();
}

// Takes the block's corner in pixels, whereas the blackout, cliff, edging, treasure, enemy and
// ladder setters count in cells.
void AdventureLevelGenerator::SetPatternPosition(int px, int py)
{
    if(!rAtlas) return;
    ALGTextureData& data = mTextureData;
    data.mPatternBaseU = static_cast<float>(px) / rAtlas->GetWidthSafe();
    data.mPatternBaseV = static_cast<float>(py) / rAtlas->GetHeightSafe();
    MapUV(data.mFill, cxFillCell[0], cxFillCell[1], data.mPatternBaseU, data.mPatternBaseV, data.mCellW, data.mCellH);
    for(int i = 0; i < 14; i++)
        MapUV(data.mPatterns[i], cxPatternCells[i][0], cxPatternCells[i][1], data.mPatternBaseU, data.mPatternBaseV,
              data.mCellW, data.mCellH);
}

// Replaces the floor list, discarding rectangles set earlier, so SetFloorUV calls have to follow
// it. A count of zero or less just empties the list.
void AdventureLevelGenerator::AllocateFloors(int count)
{
    free(mTextureData.mFloors);
    mTextureData.mFloors = nullptr;
    // Zeroed before the early returns, so a failed allocation can't leave a count without an
    // array. SetFloorUV and BuildTextures rely on the count alone.
    mTextureData.mFloorCount = 0;
    if(count <= 0) return;
    SetMemoryData(__FILE__, __LINE__);
    mTextureData.mFloors =
        reinterpret_cast<TwoDimensionReal*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(TwoDimensionReal)));
    if(!mTextureData.mFloors) return;
    // Rectangles no script sets stay empty rather than holding stale memory.
    std::memset(static_cast<void*>(mTextureData.mFloors), 0, sizeof(TwoDimensionReal) * count);
    mTextureData.mFloorCount = count;
}

// Takes pixels and sets a span of 15 of them: px = 32 on a 256-pixel atlas gives 0.125 to 0.1836.
// An index outside the allocated list is ignored.
void AdventureLevelGenerator::SetFloorUV(int index, int px, int py)
{
    if(!rAtlas || index < 0 || index >= mTextureData.mFloorCount) return;
    float w = static_cast<float>(rAtlas->GetWidthSafe());
    float h = static_cast<float>(rAtlas->GetHeightSafe());
    mTextureData.mFloors[index].Set(px / w, py / h, (px + 15) / w, (py + 15) / h);
}

// x and y are whole cells, turned into an atlas offset through the cell size. Wall shapes point at
// these rectangles, so they see a new position without being registered again.
void AdventureLevelGenerator::SetBlackoutPosition(int x, int y)
{
    ALGTextureData& data = mTextureData;
    for(int i = 0; i < 8; i++)
        MapUV(data.mBlackouts[i], cxBlackoutCells[i][0], cxBlackoutCells[i][1], x * data.mCellW, y * data.mCellH,
              data.mCellW, data.mCellH);
}

void AdventureLevelGenerator::SetCliffPosition(int x, int y)
{
    ALGTextureData& data = mTextureData;
    for(int i = 0; i < 19; i++)
        MapUV(data.mCliffs[i], cxCliffCells[i][0], cxCliffCells[i][1], x * data.mCellW, y * data.mCellH, data.mCellW,
              data.mCellH);
}

// EdgeFloors reads the result through the ALG_EDGE_ constants, so the cell table's order has to
// agree with them.
void AdventureLevelGenerator::SetFloorEdgingPosition(int x, int y)
{
    ALGTextureData& data = mTextureData;
    for(int i = 0; i < 8; i++)
        MapCell(data.mFloorEdges[i], static_cast<float>(x) + cxFloorEdgeCells[i][0],
                static_cast<float>(y) + cxFloorEdgeCells[i][1], data.mCellW, data.mCellH);
}

void AdventureLevelGenerator::SetTreasurePosition(int x, int y)
{
    MapCell(mTextureData.mTreasure, static_cast<float>(x), static_cast<float>(y), mTextureData.mCellW,
            mTextureData.mCellH);
}

// Takes three cells stacked downwards from (x, y). BuildTextures uses the first two as the upper
// and lower half of the enemy and the third as the path marker.
void AdventureLevelGenerator::SetEnemyUV(int x, int y)
{
    for(int i = 0; i < 3; i++)
        MapCell(mTextureData.mEnemy[i], static_cast<float>(x), static_cast<float>(y) + i, mTextureData.mCellW,
                mTextureData.mCellH);
}

// The first pair of coordinates is the exit ladder and the second the entrance ladder. Each is a
// column of three cells, index 0 being the top one.
void AdventureLevelGenerator::SetLadderPosition(int x1, int y1, int x2, int y2)
{
    for(int i = 0; i < 3; i++)
    {
        MapCell(mTextureData.mExitLadder[i], static_cast<float>(x1), static_cast<float>(y1) + i, mTextureData.mCellW,
                mTextureData.mCellH);
        MapCell(mTextureData.mEntranceLadder[i], static_cast<float>(x2), static_cast<float>(y2) + i,
                mTextureData.mCellW, mTextureData.mCellH);
    }
}

// Gives pieces to the wall shape that matches the grid. An index outside its range leaves that
// piece as it was, so -1 can stand for no change. The entry keeps pointers into mTextureData, not
// copies, so the positions may be set before or after this call.
void AdventureLevelGenerator::SetWallGridProperties(bool grid[3][3], int fillFlag, int patternIndex, int blackoutIndex)
{
    // This writes to the caller's array. Without it a grid with an empty centre would match no
    // entry, as the stored codes have that bit set.
    grid[1][1] = true;
    uint16_t code = WallGrid::CodeOf(grid);
    for(WallGrid& wall : mWallGrids)
    {
        if(wall.mFastMatch != code) continue;
        if(fillFlag == 1) wall.rFill = &mTextureData.mFill;
        if(patternIndex >= 0 && patternIndex <= 13) wall.rPattern = &mTextureData.mPatterns[patternIndex];
        if(blackoutIndex >= 0 && blackoutIndex <= 7) wall.rBlackout = &mTextureData.mBlackouts[blackoutIndex];
        // Codes are unique among the entries, so the first match is the only one.
        return;
    }
}

// ---- Step 7 ------------------------------------------------------------------------------------
void AdventureLevelGenerator::BuildTextures()
{
    // Step 7 itself is refused, so a rebuild must first set the step back to 6, as the viewer
    // does. At least one floor is needed because the index below is clamped to the count minus
    // one.
    if(mGeneration.mStep < 4 || mGeneration.mStep > 6 || !rAtlas || mTextureData.mFloorCount < 1 || !mTiles) return;
    const ALGTextureData& data = mTextureData;

    // SetUV can add layers but not remove them, so a rebuild would keep stale ones without this
    // pass. The loops leave out the outermost ring of tiles, which keeps the neighbour lookups at
    // distance one inside the map.
    for(int x = 1; x <= mMapWidth - 2; x++)
        for(int y = 1; y <= mMapHeight - 2; y++) TileAt(x, y)->ClearUVs();

    for(int x = 1; x <= mMapWidth - 2; x++)
        for(int y = 1; y <= mMapHeight - 2; y++)
        {
            ALGTile* tile = TileAt(x, y);
            if(tile->IsFloorTile())
            {
                int i = static_cast<int>(Roll(x + 0.55f, y + 0.55f, 106.75f) * data.mFloorCount);
                // The clamp covers the ends of the roll: with 4 floors a roll of exactly 1.0 would
                // give index 4, which becomes 3.
                if(i < 0) i = 0;
                if(i > data.mFloorCount - 1) i = data.mFloorCount - 1;
                tile->SetUV(0, data.mFloors[i]);
                if(tile->mIsEntrance)
                {
                    // The entrance ladder stands three tiles high. Its foot is on this tile and
                    // its middle on the tile above. The top also belongs to the tile above, but
                    // layer 6 is drawn 16 pixels higher. Layers 4 and 6 don't collide with the 3,
                    // 5 and 7 that a wall there uses.
                    tile->SetUV(2, data.mEntranceLadder[2]);
                    TileAt(x, y - 1)->SetUV(4, data.mEntranceLadder[1]);
                    TileAt(x, y - 1)->SetUV(6, data.mEntranceLadder[0]);
                }
                // The exit ladder runs down into the pit: its top goes on the floor tile above the
                // exit, its middle on the exit tile and its foot on the pit tile below.
                if(TileAt(x, y + 1)->mIsExit) tile->SetUV(3, data.mExitLadder[0]);
            }
            else if(tile->IsPitTile())
            {
                if(tile->mIsExit) tile->SetUV(1, data.mExitLadder[1]);
                else if(TileAt(x, y - 1)->mIsExit) tile->SetUV(1, data.mExitLadder[2]);
            }
            else if(tile->IsWallTile())
            {
                bool grid[3][3];
                // Uses the same [x][y] layout as WallGrid, shifted by one so that this tile lands
                // on [1][1].
                for(int dx = -1; dx <= 1; dx++)
                    for(int dy = -1; dy <= 1; dy++) grid[dx + 1][dy + 1] = TileAt(x + dx, y + dy)->IsWallTile();
                uint16_t code = WallGrid::CodeOf(grid);
                for(const WallGrid& wall : mWallGrids)
                {
                    if(wall.mFastMatch != code) continue;
                    // The fill covers the tile itself, while layers 5 and 7 are drawn one tile
                    // higher. A shape that was given no pieces adds no layers.
                    if(wall.rFill) tile->SetUV(3, *wall.rFill);
                    if(wall.rPattern) tile->SetUV(5, *wall.rPattern);
                    if(wall.rBlackout) tile->SetUV(7, *wall.rBlackout);
                    break;
                }
            }
        }

    for(int x = 1; x <= mMapWidth - 2; x++)
        for(int y = 1; y <= mMapHeight - 2; y++)
        {
            ALGTile* tile = TileAt(x, y);
            if(tile->mIsTreasure) tile->SetUV(8, data.mTreasure);
            if(tile->IsPathNode()) tile->SetUV(11, data.mEnemy[2]);
            if(tile->IsEnemySpawn())
            {
                // The upper half goes to layer 9 and the lower half to 10. RenderTextured draws
                // both once for each enemy slot present on the tile.
                tile->SetUV(9, data.mEnemy[0]);
                tile->SetUV(10, data.mEnemy[1]);
            }
        }

    // Pit tiles get their cliff pieces here; the loops above gave them ladder parts at most.
    EdgeFloors();
    // Switches the viewer from the debug view to the textured one.
    mGeneration.mStep = 7;
}

void AdventureLevelGenerator::EdgeFloors()
{
    if(!mTiles) return;
    const ALGTextureData& data = mTextureData;
    const TwoDimensionReal* cliffs = data.mCliffs;

    for(int x = 1; x <= mMapWidth - 2; x++)
        for(int y = 1; y <= mMapHeight - 2; y++)
        {
            ALGTile* tile = TileAt(x, y);
            if(tile->IsFloorTile())
            {
                // Each flag is true where the neighbour is not floor, meaning that side needs an
                // edge.
                bool l = !TileAt(x - 1, y)->IsFloorTile();
                bool u = !TileAt(x, y - 1)->IsFloorTile();
                bool r = !TileAt(x + 1, y)->IsFloorTile();
                bool d = !TileAt(x, y + 1)->IsFloorTile();
                // Left and top share one piece, right and bottom another, so two layers cover any
                // combination. Floor open only above and below gets W on layer 1 and E on layer 2;
                // with only the right side closed, E moves down to layer 1.
                int layer = 1;
                const TwoDimensionReal* first = nullptr;
                if(l && u) first = &data.mFloorEdges[ALG_EDGE_NW];
                else if(l) first = &data.mFloorEdges[ALG_EDGE_W];
                else if(u) first = &data.mFloorEdges[ALG_EDGE_N];
                if(first)
                {
                    tile->SetUV(1, *first);
                    layer = 2;
                }
                if(r && d) tile->SetUV(layer, data.mFloorEdges[ALG_EDGE_SE]);
                else if(r) tile->SetUV(layer, data.mFloorEdges[ALG_EDGE_E]);
                else if(d) tile->SetUV(layer, data.mFloorEdges[ALG_EDGE_S]);
            }
            else if(tile->IsPitTile())
            {
                auto notPit = [&](int dx, int dy) { return !TileAt(x + dx, y + dy)->IsPitTile(); };
                bool l = notPit(-1, 0), u = notPit(0, -1), r = notPit(1, 0), d = notPit(0, 1);
                // The diagonals matter where both adjoining sides are pit: the tile then needs a
                // small corner piece instead of a full side.
                bool ul = notPit(-1, -1), ur = notPit(1, -1), dl = notPit(-1, 1), dr = notPit(1, 1);
                const TwoDimensionReal* upper = nullptr;
                if(ul && ur) upper = &cliffs[16];
                else if(ul) upper = &cliffs[8];
                else if(ur) upper = &cliffs[9];
                const TwoDimensionReal* lower = nullptr;
                if(dl && dr) lower = &cliffs[17];
                else if(dl) lower = &cliffs[10];
                else if(dr) lower = &cliffs[11];

                const TwoDimensionReal* layer0 = nullptr;
                const TwoDimensionReal* layer1 = nullptr;
                // Packs the closed sides as left 8, top 4, right 2, bottom 1. Left and top closed
                // gives 12, the 0xC case, which uses cliff piece 0.
                int key = (l ? 8 : 0) | (u ? 4 : 0) | (r ? 2 : 0) | (d ? 1 : 0);
                switch(key)
                {
                case 0xF: layer0 = &cliffs[18]; break;
                case 0xE: layer0 = &cliffs[12]; break;
                case 0xD: layer0 = &cliffs[15]; break;
                case 0xC: layer0 = &cliffs[0]; break;
                case 0xB: layer0 = &cliffs[14]; break;
                // Opposite sides have no single piece, so left and right are laid over each other
                // on two layers. Case 0x5 does the same for top and bottom.
                case 0xA:
                    layer0 = &cliffs[3];
                    layer1 = &cliffs[4];
                    break;
                // With left and bottom closed, the upper right is the only corner whose two
                // adjoining sides are both pit.
                case 0x9:
                    layer0 = &cliffs[5];
                    if(ur) layer1 = &cliffs[9];
                    break;
                case 0x8:
                    layer0 = &cliffs[3];
                    if(ur) layer1 = &cliffs[9];
                    break;
                case 0x7: layer0 = &cliffs[13]; break;
                case 0x6: layer0 = &cliffs[2]; break;
                case 0x5:
                    layer0 = &cliffs[1];
                    layer1 = &cliffs[6];
                    break;
                case 0x4: layer0 = &cliffs[1]; break;
                case 0x3:
                    layer0 = &cliffs[7];
                    if(ul) layer1 = &cliffs[8];
                    break;
                case 0x2:
                    layer0 = &cliffs[4];
                    if(ul) layer1 = &cliffs[8];
                    break;
                case 0x1:
                    layer0 = &cliffs[6];
                    layer1 = upper;
                    break;
                // No side is closed, so only corners remain. Lower corners drop to layer 0 when
                // there are no upper ones, and a tile with pit on all eight sides gets no piece.
                default:
                    if(upper)
                    {
                        layer0 = upper;
                        layer1 = lower;
                    }
                    else
                    {
                        layer0 = lower;
                    }
                    break;
                }
                if(layer0) tile->SetUV(0, *layer0);
                if(layer1) tile->SetUV(1, *layer1);
            }
        }
}

// ---- Viewer drawing of one tile ----------------------------------------------------------------
void ALGTile::GetDebugColor(int d, float& r, float& g, float& b)
{
    // White marks a distance of zero or less.
    if(d <= 0)
    {
        r = g = b = 1.0f;
        return;
    }
    // Distances fall into bands of 20, each with its own hue that brightens from 0.5 upwards. A
    // distance of 47 lies in band 40, so s = 7 / 20 * 0.5 + 0.5 = 0.675, a medium red. From 100 on
    // there is a single band.
    int base = d >= 100 ? 100 : (d / 20) * 20;
    float s = static_cast<float>(d - base) / 20.0f * 0.5f + 0.5f;
    switch(base)
    {
    case 0: r = 0.0f, g = 0.0f, b = s; break;
    case 20: r = 0.0f, g = s, b = 0.0f; break;
    case 40: r = s, g = 0.0f, b = 0.0f; break;
    case 60: r = 1.0f, g = 0.0f, b = s; break;
    case 80: r = 1.0f, g = 1.0f, b = s; break;
    default: r = 1.0f, g = s, b = 0.0f; break;
    }
}

// Adds two triangles coloured by the tile's distance. It must run inside the triangle batch opened
// by Render.
void ALGTile::RenderDebug(float x, float y) const
{
    // Solid tiles add nothing, so the background shows through where they are.
    if(mSolid != 0) return;
    float r, g, b;
    GetDebugColor(mDistance, r, g, b);
    QuillmossColor::SetMixer(r, g, b, 1.0f);
    gfx::Vertex(x, y);
    gfx::Vertex(x + 16.0f, y);
    gfx::Vertex(x, y + 16.0f);
    gfx::Vertex(x + 16.0f, y);
    gfx::Vertex(x + 16.0f, y + 16.0f);
    gfx::Vertex(x, y + 16.0f);
}

// Draws the tile's layers as quads at map position (x, y). Layers 0 to 8 are plain pieces, while 9
// to 11 are markers repeated per enemy slot and subject to the path filter.
void ALGTile::RenderTextured(float x, float y) const
{
    for(int layer = 0; layer <= 8; layer++)
    {
        if(!HasLayer(layer)) continue;
        // Layers 5 to 7 hold the wall pattern, the ladder top and the blackout, which stand one
        // tile above the tile that owns them.
        float o = (layer >= 5 && layer <= 7) ? -16.0f : 0.0f;
        EmitQuad(mUVs[layer], x, y + o, x + 16.0f, y + 16.0f + o, cxLayerDepths[layer]);
    }
    if(HasLayer(9) || HasLayer(10))
    {
        for(int s = 0; s < cxALGEnemySlots; s++)
        {
            if(!mEnemySpawn[s] || !PassesPathFilter(s)) continue;
            QuillmossColor::MapRGBAI(cxSlotColors[s][0], cxSlotColors[s][1], cxSlotColors[s][2], 255).SetAsMixer();
            // Each slot is shifted down by its own number of pixels, so enemies sharing a tile
            // don't hide each other completely. Slot 3 has its upper half from y - 13 to y + 3 and
            // its lower half from y + 3 to y + 19.
            EmitQuad(mUVs[9], x, y - 16.0f + s, x + 16.0f, y + s, -0.699998f);
            EmitQuad(mUVs[10], x, y + s, x + 16.0f, y + 16.0f + s, -0.999997f);
            // Cleared per slot, otherwise the tint would carry over to the next tile's floor and
            // walls.
            QuillmossColor::ClearMixer();
        }
    }
    if(HasLayer(11))
    {
        for(int s = 0; s < cxALGEnemySlots; s++)
        {
            // An empty label means this slot's path does not use the tile.
            if(mPathLabels[s][0] == '\0' || !PassesPathFilter(s)) continue;
            QuillmossColor::MapRGBAI(cxSlotColors[s][0], cxSlotColors[s][1], cxSlotColors[s][2], 255).SetAsMixer();
            EmitQuad(mUVs[11], x, y + s, x + 16.0f, y + 16.0f + s, -0.999996f);
            QuillmossColor::ClearMixer();
        }
    }
}
