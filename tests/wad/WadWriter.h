// Builds small WAD files in memory for the tests: lumps in order, then the
// directory at the end; helpers write the classic map lumps, patch pictures,
// texture lumps and UDMF text.
#pragma once

#include "../../tools/common/LittleEndianBytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wadtest
{
// Little-endian bytes.
struct Bytes : quilltools::LittleEndianBytes<Bytes>
{
};

struct Lump
{
    std::string name;
    std::string data;
};

class WadWriter
{
public:
    explicit WadWriter(const char* magic = "PWAD") : mMagic(magic) {}
    WadWriter& Add(const std::string& name, const std::string& data = std::string())
    {
        mLumps.push_back({name, data});
        return *this;
    }
    WadWriter& Add(const std::string& name, const Bytes& data) { return Add(name, data.s); }
    // Header, lump data in order, then the directory.
    std::string Build() const;
    // Writes the file and answers its path.
    std::string WriteTo(const std::string& path) const;
    const std::vector<Lump>& Lumps() const { return mLumps; }

private:
    std::string mMagic;
    std::vector<Lump> mLumps;
};

// ---- Classic map lumps ---------------------------------------------------------------------
struct Vertex
{
    int x, y;
};
struct Linedef
{
    int v1, v2, flags, special, tag, front, back;
};
struct Sidedef
{
    int xoff, yoff;
    std::string upper, lower, middle;
    int sector;
};
struct Sector
{
    int floor, ceiling;
    std::string floorFlat, ceilingFlat;
    int light, special, tag;
};
struct Thing
{
    int x, y, angle, type, flags;
};

std::string Vertexes(const std::vector<Vertex>& list);
std::string Linedefs(const std::vector<Linedef>& list);
std::string Sidedefs(const std::vector<Sidedef>& list);
std::string Sectors(const std::vector<Sector>& list);
std::string Things(const std::vector<Thing>& list);

// A map of one square room: four vertices, four one-sided lines, one sector, and things.
struct RoomMap
{
    std::vector<Vertex> vertices;
    std::vector<Linedef> linedefs;
    std::vector<Sidedef> sidedefs;
    std::vector<Sector> sectors;
    std::vector<Thing> things;
    static RoomMap Square();
    // The classic lumps after a marker, the ten a level needs.
    void AddClassic(WadWriter& wad, const std::string& marker) const;
    // The same map as UDMF text.
    std::string Textmap() const;
};

// ---- Graphics ------------------------------------------------------------------------------
// A column picture: columns[i] is a list of posts (top delta, palette indices).
using Post = std::pair<int, std::vector<int>>;
std::string Picture(int width, int height, const std::vector<std::vector<Post>>& columns);
// A 64x64 flat of one palette index.
std::string Flat(int index);
// A palette where entry i is (i, 255 - i, i / 2).
std::string Palette();
std::string PatchNames(const std::vector<std::string>& names);
struct Placement
{
    int x, y, patch;
};
struct TextureDef
{
    std::string name;
    int width, height;
    std::vector<Placement> patches;
};
std::string TextureLump(const std::vector<TextureDef>& textures);
}
