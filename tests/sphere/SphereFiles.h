// Sphere-grid level files for tests: map lumps built byte by byte (one-byte
// string lengths, little-endian 16-bit values) and written through the
// engine's own archive writer.
#pragma once

#include "ArchiveBuilder.h"
#include "MapLumps.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace spheretest
{
using Bytes = maplumps::Bytes;

inline quilltest::LumpSpec MapInfoLump(int mapType = 4)
{
    Bytes b;
    b.U8(mapType).I16(0);
    return {"AMapInfo", quilltest::TypeField("MAPINFO") + b.s};
}

// A tile layer of w x h tiles given x-major (all y of x = 0 first); with
// flips, as many flip values follow and the type field says so.
inline quilltest::LumpSpec TileLayerLump(int slot, int w, int h, const std::vector<int>& tiles, bool flips = false)
{
    Bytes b;
    b.Str("Tile").Str("Spheres").Pairs16({{"Depth", "0"}}).I16(0).I16(0).I16(w).I16(h);
    for(int t : tiles) b.I16(t);
    if(flips)
        for(size_t i = 0; i < tiles.size(); i++) b.I16(0);
    char name[16];
    snprintf(name, sizeof(name), "Layer %02i", slot);
    return {name, quilltest::TypeField(flips ? "LAYERDATA1" : "LAYERDATA0") + b.s};
}

inline quilltest::LumpSpec KindLayerLump(int slot, const std::string& kind)
{
    Bytes b;
    b.Str(kind).Str("Other").Pairs16({}).I16(0);
    char name[16];
    snprintf(name, sizeof(name), "Layer %02i", slot);
    return {name, quilltest::TypeField("LAYERDATA0") + b.s};
}
}
