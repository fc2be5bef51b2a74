// The export of a finished generation: each tile's texture layers become
// tile numbers of the atlas sheet, and its floor becomes the collision grid.
//
// Still to come, once the tile-map level and its layers exist:
// AdventureLevelGenerator::ExportToAdventureLevel, which makes the adventure
// level (map width and height of the generator), its one tileset "Standard"
// over the atlas (first value 0, one tile per sheet cell), eight tile layers
// "Layer0" to "Layer7" (midground for 3 to 6; depths -1.0, -0.999999,
// -0.999998, -0.49993, -0.499929, -0.49981, -0.499809, -0.000001) whose
// numbers CompileDataTo below fills, a collision depth of the generator's
// size with zero flips, then runs CompileAfterParse and sets the default
// start position to the entrance.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"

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

AdventureLevel* AdventureLevelGenerator::ExportToAdventureLevel() { return nullptr; }
