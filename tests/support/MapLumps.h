// Builders for the map lumps of a tile-map level (one-byte string lengths,
// little-endian), written into archives through the engine's own writer.
#pragma once

#include "ArchiveBuilder.h"
#include "../../tools/common/LittleEndianBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace maplumps
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

// One-byte string lengths on top of the little-endian writers.
struct Bytes : quilltools::LittleEndianBytes<Bytes>
{
    Bytes& Str(const std::string& text)
    {
        U8(static_cast<int>(text.size()));
        s += text;
        return *this;
    }
    Bytes& Pairs16(const Pairs& pairs)
    {
        I16(static_cast<int>(pairs.size()));
        for(const auto& p : pairs) Str(p.first).Str(p.second);
        return *this;
    }
};

struct Tileset
{
    std::string name;
    int tiles;
};

inline std::string MapInfo(const std::vector<Tileset>& tilesets, int mapType = 4)
{
    Bytes b;
    b.U8(mapType).I16(static_cast<int>(tilesets.size()));
    for(const Tileset& t : tilesets) b.Str(t.name).I16(7).I16(t.tiles);
    return quilltest::TypeField("MAPINFO") + b.s;
}

// A tile layer body; tiles and flips column by column ([x][y] at x * h + y).
inline Bytes TileBody(const std::string& name, const Pairs& properties, int w, int h, const std::vector<int>& tiles,
                      const std::vector<int>& flips = {})
{
    Bytes b;
    b.Str("Tile").Str(name).Pairs16(properties).I16(-3).I16(9).I16(w).I16(h);
    for(int t : tiles) b.I16(t);
    for(int f : flips) b.I16(f);
    return b;
}

struct Object
{
    std::string name, type;
    float x, y, w, h;
    int tile;
    Pairs properties;
};

inline Bytes ObjectBody(const std::string& name, const std::vector<Object>& objects)
{
    Bytes b;
    b.Str("Object").Str(name).Pairs16({{"Ignored", "yes"}}).I16(static_cast<int>(objects.size()));
    for(const Object& o : objects)
        b.Str(o.name).Str(o.type).F32(o.x).F32(o.y).F32(o.w).F32(o.h).I16(o.tile).Pairs16(o.properties);
    return b;
}

inline std::string Layer(const Bytes& body, const std::string& type = "LAYERDATA")
{
    return quilltest::TypeField(type) + body.s;
}

inline std::string LayerName(int n)
{
    char name[16];
    snprintf(name, sizeof(name), "Layer %02i", n);
    return name;
}

// Writes the lumps, sorted by name as the directory keeps them.
inline bool Write(const std::string& path, std::vector<quilltest::LumpSpec> lumps)
{
    std::sort(lumps.begin(), lumps.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return quilltest::WriteArchiveWithEngine(path, lumps);
}
}
