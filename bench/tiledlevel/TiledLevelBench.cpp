// Reading a tile map (a 200x200 map of four drawn layers and a collision
// layer) and resolving a 256x256 layer's tiles over three tilesets.
// Reported, never failing.
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Managers/External/AmberLumpManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Gives 40,000 tiles a layer, 200,000 over the map's five layers.
constexpr int cxSide = 200;

// Writes the map on the first call only: xPath doubles as the mark that it has been built, and the
// static directory lasts as long as the path that points into it.
const std::string& MapPath()
{
    static quilltest::ScratchDir xDir;
    static std::string xPath;
    if(!xPath.empty()) return xPath;
    xPath = xDir.File("Big.alf");
    std::vector<int> tiles(static_cast<size_t>(cxSide) * cxSide);
    // Values cycle from 0 to 299, so the last tile, i = 39,999, holds 99.
    for(size_t i = 0; i < tiles.size(); i++) tiles[i] = static_cast<int>(i % 300);
    std::vector<quilltest::LumpSpec> lumps = {
        {"AMapInfo", maplumps::MapInfo({{"Ground", 100}, {"Decor", 100}, {"Walls", 100}})}};
    for(int n = 0; n < 4; n++)
        lumps.push_back({maplumps::LayerName(n),
                         maplumps::Layer(maplumps::TileBody("Layer", {{"Depth", "-0.1"}}, cxSide, cxSide, tiles))});
    lumps.push_back({maplumps::LayerName(4),
                     maplumps::Layer(maplumps::TileBody("Walls", {{"Collision", ""}}, cxSide, cxSide, tiles))});
    maplumps::Write(xPath, lumps);
    return xPath;
}

void BM_ParseMap(benchmark::State& state)
{
    AmberLumpManager lumps;
    // The map is written and opened ahead of the loop, so neither is timed.
    lumps.Open(MapPath().c_str());
    for(auto _ : state)
    {
        // A fresh level each pass keeps one parse from building on the last; its construction and
        // destruction are timed too.
        TiledLevel level;
        level.ParseFile(&lumps);
        benchmark::DoNotOptimize(level.GetMapWidth());
    }
    lumps.Close();
}
BENCHMARK(BM_ParseMap)->Unit(benchmark::kMillisecond);

void BM_ResolveTiles(benchmark::State& state)
{
    AmberBitmap sheet;
    sheet.SetSizes(256, 256);
    // The table, its shared sheet and the tiles are declared outside the loop, so they outlive
    // every layer given their addresses.
    TilesetInfoPack table[3];
    for(TilesetInfoPack& pack : table)
    {
        pack.Initialize();
        pack.mImage = &sheet;
        pack.mValueB = 100;
    }
    std::vector<int16_t> tiles(256 * 256);
    // The remainder keeps each value within int16_t: i = 65,535 gives 135.
    for(size_t i = 0; i < tiles.size(); i++) tiles[i] = static_cast<int16_t>(i % 300);
    for(auto _ : state)
    {
        TileLayer layer;
        layer.ProvideTileReferences(3, table);
        layer.ProvideTileData(256, 256, tiles.data(), false);
        benchmark::DoNotOptimize(layer.GetTile(255, 255));
    }
}
BENCHMARK(BM_ResolveTiles)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
