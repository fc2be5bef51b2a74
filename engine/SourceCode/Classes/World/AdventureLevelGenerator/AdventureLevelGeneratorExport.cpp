// The export of a finished generation: each tile's texture layers become
// tile numbers of the atlas sheet, and its floor becomes the collision grid.
//
// ExportToAdventureLevel makes the adventure level (map width and height of
// the generator), its one tileset "Standard" over the atlas (first value 0,
// one tile per sheet cell), eight tile layers "Layer0" to "Layer7" whose
// numbers CompileDataTo fills, a collision depth of the generator's size with
// zero flips, then runs CompileAfterParse and sets the default start position
// to the entrance.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdio>
#include <cstdlib>

int ALGTile::TileNumberOf(const TwoDimensionReal& uv, int atlasColumns, int atlasRows)
{
    return static_cast<int>(uv.mLft * atlasColumns) +
           static_cast<int>((uv.mBot + 0.000001f) * atlasRows) * atlasColumns;
}

void ALGTile::CompileDataTo(int x, int y, int width, int height, int16_t* const layers[8], uint8_t* const* collision,
                            int atlasColumns, int atlasRows) const
{
    if(x < 0 || y < 0 || x >= width || y >= height) return;
    for(int layer = 0; layer < 8; layer++)
    {
        if(!layers || !layers[layer]) continue;
        bool raised = layer >= 5;
        if(raised && y == 0) continue;
        int value = HasLayer(layer) ? TileNumberOf(mUVs[layer], atlasColumns, atlasRows) : -1;
        layers[layer][x * height + y - (raised ? 1 : 0)] = static_cast<int16_t>(value);
    }
    if(collision && collision[x]) collision[x][y] = IsFloorTile() ? 0 : 1;
}

void AdventureLevelGenerator::GetAtlasCells(int& columns, int& rows) const
{
    columns = 12;
    rows = 12;
    if(!rAtlas || rAtlas->GetWidth() < 16 || rAtlas->GetHeight() < 16) return;
    columns = rAtlas->GetWidth() / 16;
    rows = rAtlas->GetHeight() / 16;
}

namespace
{
// Column grids [x][y], zeroed; null when any allocation fails.
template <typename T>
T** ZeroGrid(int width, int height)
{
    T** grid = static_cast<T**>(calloc(static_cast<size_t>(width), sizeof(T*)));
    if(!grid) return nullptr;
    for(int x = 0; x < width; x++)
    {
        grid[x] = static_cast<T*>(calloc(static_cast<size_t>(height), sizeof(T)));
        if(grid[x]) continue;
        for(int i = 0; i < x; i++) free(grid[i]);
        free(grid);
        return nullptr;
    }
    return grid;
}
} // namespace

AdventureLevel* AdventureLevelGenerator::ExportToAdventureLevel()
{
    const int width = mMapWidth;
    const int height = mMapHeight;
    if(!mTiles || width < 1 || height < 1) return nullptr;

    // The collision depth and the eight layers' numbers.
    CollisionPack collision;
    collision.Initialize();
    collision.mWidth = width;
    collision.mHeight = height;
    collision.mCollisionData = ZeroGrid<uint8_t>(width, height);
    collision.mFlipData = ZeroGrid<int16_t>(width, height);
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    int16_t* numbers[8] = {};
    bool ok = collision.mCollisionData && collision.mFlipData;
    for(int layer = 0; layer < 8 && ok; layer++)
    {
        numbers[layer] = static_cast<int16_t*>(malloc(cells * sizeof(int16_t)));
        if(!numbers[layer]) ok = false;
        else
            for(size_t i = 0; i < cells; i++) numbers[layer][i] = -1;
    }
    SetMemoryData(__FILE__, __LINE__);
    TilesetInfoPack* tileset =
        ok ? reinterpret_cast<TilesetInfoPack*>(quilmemoryalloc(sizeof(TilesetInfoPack))) : nullptr;
    if(!tileset)
    {
        for(int16_t* layer : numbers) free(layer);
        CollisionPack::FreeThis(&collision);
        return nullptr;
    }

    int columns = 12, rows = 12;
    GetAtlasCells(columns, rows);
    for(int x = 0; x < width; x++)
    {
        for(int y = 0; y < height; y++)
        {
            const ALGTile* tile = mTiles[x] ? mTiles[x][y] : nullptr;
            if(tile) tile->CompileDataTo(x, y, width, height, numbers, collision.mCollisionData, columns, rows);
            else collision.mCollisionData[x][y] = 1;
        }
    }

    tileset->Initialize();
    tileset->mName = InitializeString("%s", "Standard");
    tileset->mImage = rAtlas;
    tileset->mValueA = 0;
    tileset->mValueB = columns * rows;

    AdventureLevel* level = new AdventureLevel();
    level->AdoptGeneratedMap(width, height, tileset, 1, collision);

    static const float kDepths[8] = {-1.0f,      -0.999999f, -0.999998f, -0.49993f,
                                     -0.499929f, -0.49981f,  -0.499809f, -0.000001f};
    for(int i = 0; i < 8; i++)
    {
        TileLayer* layer = new TileLayer();
        layer->SetMidgroundFlag(i >= 3 && i <= 6);
        layer->SetAnimatedFlag(false);
        layer->SetAnimatedSlowlyFlag(false);
        layer->SetOscillationFlag(false);
        layer->SetBorderedTiles(false);
        layer->SetDepth(kDepths[i]);
        layer->ProvideTileReferences(1, level->GetTileset(0));
        layer->ProvideTileData(width, height, numbers[i], true);
        char name[16];
        snprintf(name, sizeof(name), "Layer%i", i);
        level->GetLayerList()->AddElementAsTail(name, layer, &TileLayer::DeleteThis);
        free(numbers[i]);
    }

    level->CompileAfterParse();
    level->SetPlayerStart(static_cast<float>(mEntranceX), static_cast<float>(mEntranceY));
    return level;
}
