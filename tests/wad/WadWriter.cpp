/*
 * Encodes lumps, maps and pictures held in memory as the bytes of a WAD file. The free functions
 * each turn one kind of data into a lump's byte string through Bytes, and RoomMap strings the map
 * ones together behind a marker. WadWriter keeps lumps in the order they were added, and Build
 * places them and writes the directory. Offsets come from fixed header sizes plus the bytes
 * gathered so far, so a changed header or record layout needs its base number changed too.
 */
#include "WadWriter.h"

#include <cstdio>

namespace wadtest
{
std::string WadWriter::Build() const
{
    Bytes body;
    std::vector<std::pair<int, int>> places;
    // Offsets count from the file's start, so data begins after 12 header bytes: a four-character
    // magic, the lump count and the directory's offset. Lumps of 3 and 5 bytes land at 12 and 15,
    // and cursor ends at 20, where the directory starts.
    int cursor = 12;
    for(const Lump& lump : mLumps)
    {
        // A lump without data, such as a map marker, still gets an entry: size 0, at the offset of
        // the lump after it.
        places.push_back({cursor, static_cast<int>(lump.data.size())});
        body.Raw(lump.data);
        cursor += static_cast<int>(lump.data.size());
    }
    Bytes file;
    file.Raw(mMagic).I32(static_cast<int>(mLumps.size())).I32(cursor).Raw(body.s);
    for(size_t i = 0; i < mLumps.size(); i++) file.I32(places[i].first).I32(places[i].second).Name(mLumps[i].name);
    return file.s;
}

std::string WadWriter::WriteTo(const std::string& path) const
{
    std::string bytes = Build();
    // Binary mode keeps newline bytes in the lumps unchanged on platforms that translate text
    // files.
    FILE* file = fopen(path.c_str(), "wb");
    if(file)
    {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return path;
}

std::string Vertexes(const std::vector<Vertex>& list)
{
    Bytes b;
    for(const Vertex& v : list) b.I16(v.x).I16(v.y);
    return b.s;
}

std::string Linedefs(const std::vector<Linedef>& list)
{
    Bytes b;
    // A back of -1 goes out as the bytes FF FF, the classic mark for a line with no second side.
    for(const Linedef& l : list) b.I16(l.v1).I16(l.v2).I16(l.flags).I16(l.special).I16(l.tag).I16(l.front).I16(l.back);
    return b.s;
}

std::string Sidedefs(const std::vector<Sidedef>& list)
{
    Bytes b;
    for(const Sidedef& s : list) b.I16(s.xoff).I16(s.yoff).Name(s.upper).Name(s.lower).Name(s.middle).I16(s.sector);
    return b.s;
}

std::string Sectors(const std::vector<Sector>& list)
{
    Bytes b;
    for(const Sector& s : list)
        b.I16(s.floor).I16(s.ceiling).Name(s.floorFlat).Name(s.ceilingFlat).I16(s.light).I16(s.special).I16(s.tag);
    return b.s;
}

std::string Things(const std::vector<Thing>& list)
{
    Bytes b;
    for(const Thing& t : list) b.I16(t.x).I16(t.y).I16(t.angle).I16(t.type).I16(t.flags);
    return b.s;
}

RoomMap RoomMap::Square()
{
    RoomMap map;
    map.vertices = {{0, 0}, {128, 0}, {128, 256}, {0, 256}};
    map.linedefs = {{0, 1, 1, 0, 7, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1}, {3, 0, 1, 0, 0, 3, -1}};
    map.sidedefs = {{0, 0, "-", "-", "WALL1", 0},
                    {4, -8, "-", "-", "WALL1", 0},
                    {0, 0, "-", "-", "WALL2", 0},
                    {0, 0, "-", "-", "WALL1", 0}};
    map.sectors = {{0, 128, "FLOOR1", "F_SKY1", 200, 0, 3}};
    // Tests count on this mix: one player start (type 1), two lamps (type 24) and a type the level
    // has no sprite for.
    map.things = {{64, 32, 90, 1, 7}, {32, 64, 0, 24, 7}, {96, 200, 0, 24, 7}, {100, 100, 0, 9999, 7}};
    return map;
}

void RoomMap::AddClassic(WadWriter& wad, const std::string& marker) const
{
    // Lump names repeat from map to map, so these belong to the marker by following it directly.
    // SEGS and NODES get four zero bytes, less than one record of 12 or 28 bytes.
    wad.Add(marker)
        .Add("THINGS", Things(things))
        .Add("LINEDEFS", Linedefs(linedefs))
        .Add("SIDEDEFS", Sidedefs(sidedefs))
        .Add("VERTEXES", Vertexes(vertices))
        .Add("SEGS", std::string(4, '\0'))
        .Add("SSECTORS", std::string(4, '\0'))
        .Add("NODES", std::string(4, '\0'))
        .Add("SECTORS", Sectors(sectors))
        .Add("REJECT", std::string(4, '\0'))
        .Add("BLOCKMAP", std::string(4, '\0'));
}

std::string RoomMap::Textmap() const
{
    std::string t = "namespace = \"zdoom\";\n";
    char line[256];
    for(const Thing& th : things)
    {
        snprintf(line, sizeof(line), "thing\n{\nx = %i.0;\ny = %i.0;\nangle = %i;\ntype = %i;\n}\n", th.x, th.y,
                 th.angle, th.type);
        t += line;
    }
    for(const Vertex& v : vertices)
    {
        snprintf(line, sizeof(line), "vertex\n{\nx = %i.0;\ny = %i.0;\n}\n", v.x, v.y);
        t += line;
    }
    for(const Linedef& l : linedefs)
    {
        snprintf(line, sizeof(line), "linedef\n{\nid = %i;\nv1 = %i;\nv2 = %i;\nsidefront = %i;\n", l.tag, l.v1, l.v2,
                 l.front);
        t += line;
        // UDMF marks a missing side by leaving the key out, so -1 is not written.
        if(l.back != -1)
        {
            snprintf(line, sizeof(line), "sideback = %i;\ntwosided = true;\n", l.back);
            t += line;
        }
        t += "blocking = true;\n}\n";
    }
    for(const Sidedef& s : sidedefs)
    {
        snprintf(line, sizeof(line),
                 "sidedef\n{\noffsetx = %i;\noffsety = %i;\ntexturetop = \"%s\";\ntexturebottom = "
                 "\"%s\";\ntexturemiddle = \"%s\";\nsector = %i;\n}\n",
                 s.xoff, s.yoff, s.upper.c_str(), s.lower.c_str(), s.middle.c_str(), s.sector);
        t += line;
    }
    for(const Sector& s : sectors)
    {
        snprintf(line, sizeof(line),
                 "sector\n{\nheightfloor = %i;\nheightceiling = %i;\ntexturefloor = \"%s\";\ntextureceiling = "
                 "\"%s\";\nlightlevel = %i;\nspecial = %i;\nid = %i;\n}\n",
                 s.floor, s.ceiling, s.floorFlat.c_str(), s.ceilingFlat.c_str(), s.light, s.special, s.tag);
        t += line;
    }
    return t;
}

std::string Picture(int width, int height, const std::vector<std::vector<Post>>& columns)
{
    Bytes head;
    head.I16(width).I16(height).I16(0).I16(0);
    Bytes posts;
    std::vector<int> offsets;
    // Column offsets count from the picture's start, past 8 header bytes and 4 per column. With
    // width 2 the first column is at 16; one post of five pixels takes 3 + 5 + 1 bytes and the end
    // mark one more, so the second is at 26.
    int base = 8 + 4 * width;
    for(int c = 0; c < width; c++)
    {
        offsets.push_back(base + static_cast<int>(posts.s.size()));
        if(c < static_cast<int>(columns.size()))
            for(const Post& post : columns[c])
            {
                posts.U8(post.first).U8(static_cast<int>(post.second.size())).U8(0);
                for(int index : post.second) posts.U8(index);
                posts.U8(0);
            }
        // 255 ends the column, so no post may start there. A column beyond the given list holds
        // this byte alone and is fully transparent.
        posts.U8(255);
    }
    for(int offset : offsets) head.I32(offset);
    return head.s + posts.s;
}

std::string Flat(int index) { return std::string(4096, static_cast<char>(index)); }

std::string Palette()
{
    Bytes b;
    // Red equals the index, so a drawn pixel tells which entry coloured it.
    for(int i = 0; i < 256; i++) b.U8(i).U8(255 - i).U8(i / 2);
    return b.s;
}

std::string PatchNames(const std::vector<std::string>& names)
{
    Bytes b;
    b.I32(static_cast<int>(names.size()));
    for(const std::string& name : names) b.Name(name);
    return b.s;
}

std::string TextureLump(const std::vector<TextureDef>& textures)
{
    Bytes entries;
    std::vector<int> offsets;
    // Offsets start after the count and the offset table. An entry takes 22 bytes plus 10 per
    // patch: of two textures with one patch each, the first is at 12 and the second at 44.
    int base = 4 + 4 * static_cast<int>(textures.size());
    for(const TextureDef& t : textures)
    {
        offsets.push_back(base + static_cast<int>(entries.s.size()));
        entries.Name(t.name).I32(0).I16(t.width).I16(t.height).I32(0).I16(static_cast<int>(t.patches.size()));
        for(const Placement& p : t.patches) entries.I16(p.x).I16(p.y).I16(p.patch).I16(1).I16(0);
    }
    Bytes lump;
    lump.I32(static_cast<int>(textures.size()));
    for(int offset : offsets) lump.I32(offset);
    return lump.s + entries.s;
}
}
