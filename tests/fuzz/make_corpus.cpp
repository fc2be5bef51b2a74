// Writes the seed corpus of the fuzz targets: small valid archives made by
// the engine's archive writer and table files made by the table writer.
#include "ArchiveBuilder.h"
#include "MapLumps.h"
#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "WadWriter.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/PortableLuaState.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace quilltest;

namespace
{
// Little-endian map lump bodies: one-byte string lengths, 16-bit counts.
using MapBytes = maplumps::Bytes;

// Binary mode keeps the lump bytes unchanged on disk. False means the file could not be opened,
// for example because its directory does not exist yet, so callers must create directories first.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return true;
}

// A small map: tileset names (no images), a tile layer, an object layer and
// an image layer, each with a property list.
// Text-adventure floors: rooms with their properties, doors, patrol nodes
// and a location, with wall, door and stair tiles (no tileset images).
bool WriteTextFloors(const std::string& dir)
{
    // Hall and Study are 64 wide and start at 96 and 160, so they share an edge. Gate has the same
    // position and size as Study. The two patrol nodes sit on the corners of those rooms and share
    // the PathIdentity Loop, which ties them into one path.
    const std::vector<maplumps::Object> objects = {
        {"Hall", "Room", 96, 96, 64, 64, 0, {{"Identity", "H"}, {"VisNorth", "Narrow"}, {"Audio", "Wind"}}},
        {"Study", "Room", 160, 96, 64, 64, 0, {{"Unenterable", "1"}, {"TileOffX", "64"}, {"Animation0", "Torch"}}},
        {"Origin", "Room", 32, 32, 64, 64, 0, {{"ZeroPos", "1"}}},
        {"Gate", "Door", 160, 96, 64, 64, 161, {{"Lock", "Iron"}}},
        {"Node00", "PatrolNode", 96, 96, 8, 8, 0, {{"PathIdentity", "Loop"}, {"EnemyType", "Rat"}}},
        {"Node07", "PatrolNode", 160, 96, 8, 8, 0, {{"PathIdentity", "Loop"}}},
        {"Pantry", "Location", 160, 160, 8, 8, 0, {}},
    };
    // Sixteen cells for the 4 by 4 layer, all -1 except index 2 * 4 + 2 = 10 and index 3 * 4 + 2 =
    // 14.
    std::vector<int> walls(16, -1);
    walls[2 * 4 + 2] = 84;
    walls[3 * 4 + 2] = 64;
    std::vector<int> stairs(16, -1);
    // The stair tile takes index 10, the same cell as the first wall tile, but in a layer of its
    // own.
    stairs[2 * 4 + 2] = 49;
    return maplumps::Write(dir + "/floor.alf",
                           {{"AMapInfo", maplumps::MapInfo({})},
                            {maplumps::LayerName(0), maplumps::Layer(maplumps::TileBody("WallsW", {}, 4, 4, walls))},
                            {maplumps::LayerName(1), maplumps::Layer(maplumps::TileBody("Floor4", {}, 4, 4, stairs))},
                            {maplumps::LayerName(2), maplumps::Layer(maplumps::ObjectBody("Objects", objects))}});
}

bool WriteMaps(const std::string& dir)
{
    MapBytes info;
    // The 16-bit 2 is the number of tilesets and has to agree with the entries after it, each a
    // name and two 16-bit values.
    info.U8(4).I16(2).Str("Grass").I16(16).I16(32).Str("Rock").I16(17).I16(32);
    MapBytes tiles;
    // The last two header values are the layer's size: 3 by 2 calls for the six tile values that
    // the loop appends. Changing one without the other leaves the lump short or with bytes to
    // spare.
    tiles.Str("Tile").Str("Floor").Pairs16({{"Depth", "1"}, {"Parallax", "0.5"}}).I16(0).I16(0).I16(3).I16(2);
    for(int i = 0; i < 6; i++) tiles.I16(i + 1);
    MapBytes objects;
    // The closing 2 is the object count, matched by the two names in the loop below; each object
    // carries its own property list after its numbers.
    objects.Str("object").Str("Things").Pairs16({}).I16(2);
    for(const char* name : {"Door", "Chest"})
        objects.Str(name).Str("Prop").F32(16).F32(32).F32(8).F32(4).I16(99).Pairs16({{"Key", name}});
    MapBytes image;
    image.Str("IMAGE").Str("Sky").Pairs16({{"Parallax", "0.25"}});
    bool ok = WriteArchiveWithEngine(dir + "/map.alf", {{"AMapInfo", TypeField("MAPINFO") + info.s},
                                                        {"Layer 00", TypeField("LAYERDATA") + tiles.s},
                                                        {"Layer 01", TypeField("LAYERDATA") + objects.s},
                                                        {"Layer 02", TypeField("LAYERDATA") + image.s}});
    // The call stands to the left of && so that it runs even when an earlier file failed; the
    // other way round, short-circuiting would skip it. The same pattern is used for the rest of
    // the corpus.
    ok = WriteArchiveWithEngine(dir + "/info-only.alf", {{"AMapInfo", TypeField("MAPINFO") + info.s}}) && ok;

    // The tile-map level's form: unsigned counts, a flip-marked tile layer,
    // a collision layer, objects and a bare image layer.
    MapBytes levelInfo;
    levelInfo.U8(4).I16(2).Str("Grass").I16(0).I16(8).Str("Walls").I16(0).I16(4);
    MapBytes flipped;
    flipped.Str("Tile").Str("Floor").Pairs16({{"Depth", "-0.5"}, {"Animated", ""}}).I16(0).I16(0).I16(2).I16(2);
    // Four tile values for the 2 by 2 layer, running from -1 to 2, so a negative cell is covered
    // as well.
    for(int i = 0; i < 4; i++) flipped.I16(i - 1);
    // One flip value per cell, 3 to 6, follows the tiles. The layer is stored below as LAYERDATA1
    // to announce this second array; plain LAYERDATA layers end after their tiles.
    for(int i = 0; i < 4; i++) flipped.I16(i + 3);
    MapBytes walls;
    walls.Str("Tile").Str("Walls").Pairs16({{"Collision", ""}, {"CollisionDepth", "1"}}).I16(0).I16(0).I16(3).I16(1);
    // Three values for a 3 by 1 layer: 8, 9 and 10, starting at the figure that the map info gives
    // for Grass.
    for(int i = 0; i < 3; i++) walls.I16(8 + i);
    MapBytes things;
    things.Str("Object").Str("Things").Pairs16({}).I16(1);
    things.Str("Door").Str("Door").F32(16).F32(32).F32(16).F32(16).I16(100).Pairs16({{"To", "Cave"}});
    MapBytes bare;
    // Stops after the name, unlike the image layer in map.alf, so the reader meets the end of the
    // lump where a property list would begin.
    bare.Str("Image");
    ok = WriteArchiveWithEngine(dir + "/level.alf", {{"AMapInfo", TypeField("MAPINFO") + levelInfo.s},
                                                     {"Layer 00", TypeField("LAYERDATA1") + flipped.s},
                                                     {"Layer 01", TypeField("LAYERDATA") + walls.s},
                                                     {"Layer 02", TypeField("LAYERDATA") + things.s},
                                                     {"Layer 03", TypeField("LAYERDATA") + bare.s}}) &&
         ok;
    // A property list with no archive around it, in the form the map target tries first when it
    // reads the file from its start.
    MapBytes props;
    props.Pairs16({{"Name", "Gate"}, {"Depth", "-3"}, {"", ""}});
    ok = WriteBytes(dir + "/properties.bin", props.s) && ok;
    return ok;
}

// A sphere-grid level: a 4 x 3 tile layer (blue, red, spring, bumper and a
// figure tile), an object layer, and a second tile layer with flip values.
bool WriteSphereLevels(const std::string& dir)
{
    MapBytes info;
    // A tileset count of zero, so no entries follow.
    info.U8(4).I16(0);
    MapBytes first;
    first.Str("Tile").Str("Spheres").Pairs16({{"Depth", "0"}}).I16(0).I16(0).I16(4).I16(3);
    // Twelve values for the 4 by 3 size. Both dimensions are far below the limit of 48 that the
    // sphere target sets before it walks a grid.
    for(int t : {0, 0, 1, 0, 16, 0, 1, 0, 2, 0, 3, 0}) first.I16(t);
    MapBytes objects;
    objects.Str("Object").Str("Marks").Pairs16({}).I16(0);
    MapBytes second;
    second.Str("Tile").Str("Ring").Pairs16({}).I16(0).I16(0).I16(3).I16(3);
    // Read as 3 by 3, the cells form a ring of 1s around a 0, with 19 in the last corner, which
    // gives the loop capture a nearly closed outline to work on.
    for(int t : {1, 1, 1, 1, 0, 1, 1, 1, 19}) second.I16(t);
    // Nine flip values, one for each cell, needed because this layer is stored as LAYERDATA1.
    for(int i = 0; i < 9; i++) second.I16(0);
    bool ok = WriteArchiveWithEngine(dir + "/level.alf", {{"AMapInfo", TypeField("MAPINFO") + info.s},
                                                          {"Layer 00", TypeField("LAYERDATA0") + first.s},
                                                          {"Layer 01", TypeField("LAYERDATA0") + objects.s},
                                                          {"Layer 02", TypeField("LAYERDATA1") + second.s}});
    return ok;
}

// Cached ray-collision bodies (behind their 10-byte type) of a few small
// grids, with a door line.
bool WriteRayCaches(const std::string& dir)
{
    static const int kCodes[4][3] = {{1, 0, 7}, {5, 1, 0}, {0, 28, 15}, {4, 0, 1}};
    bool ok = true;
    for(int n = 0; n < 3; n++)
    {
        CollisionPack pack;
        pack.Initialize();
        pack.mWidth = 4;
        // The three grids are 4 wide and 1, 2 and 3 high. The cell array is filled three deep
        // every time, so the taller grids need no special case.
        pack.mHeight = n + 1;
        uint8_t* columns[4];
        uint8_t cells[4][3];
        for(int x = 0; x < 4; x++)
        {
            // Rotates each column by n so that the grids differ: column 0 is 1, 0, 7 for n = 0 and
            // 0, 7, 1 for n = 1.
            for(int y = 0; y < 3; y++) cells[x][y] = static_cast<uint8_t>(kCodes[x][(y + n) % 3]);
            columns[x] = cells[x];
        }
        // The pack points at arrays local to this pass, so it must not be used after the pass
        // ends.
        pack.mCollisionData = columns;
        RayCollisionEngine engine;
        engine.BuildWith(pack);
        // Only the last grid gets a door line. Its name is the one the ray-cache target registers,
        // unsets and resets, so those calls also meet a line that came from the file.
        if(n == 2) engine.RegisterVariableLine("0|0", 16, 0, 16, 32);
        uint32_t size = 0;
        uint8_t* data = engine.CreateDataBuffer(size);
        // The size is unsigned, so with fewer than 10 bytes the subtraction below would wrap to a
        // huge length.
        if(!data || size < 10) return false;
        // Drops the 10-byte type because the ray-cache target starts reading at the first byte of
        // the file, where the body has to begin.
        std::string body(reinterpret_cast<char*>(data) + 10, size - 10);
        // The engine hands over a buffer that the caller releases with free, not delete; the
        // string already holds its own copy.
        free(data);
        ok = WriteBytes(dir + "/rce" + std::to_string(n) + ".bin", body) && ok;
    }
    return ok;
}
}

// Geometry caches written by the level's own writer: a floor and a wall, and
// an empty level.
bool WriteGeometryCaches(const std::string& dir)
{
    bool ok = true;
    for(int n = 0; n < 2; n++)
    {
        WADFile level;
        level.Clear(false);
        AmberLinkedList* list = new AmberLinkedList(true);
        // The first shape is a 64 by 64 square lying at height 0; the second stands upright along
        // y = 0, 300 long and 128 high.
        const float shapes[2][4][3] = {{{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}},
                                       {{0, 0, 128}, {300, 0, 128}, {300, 0, 0}, {0, 0, 0}}};
        // The first pass adds both shapes, the second none, which yields the empty level.
        for(int k = 0; k < (n == 0 ? 2 : 0); k++)
        {
            // Memory from malloc has had no constructor run, so Initialize must come before
            // anything else touches the polygon. DeleteThis goes into the list beside it as its
            // deleter.
            WorldPolygon* polygon = static_cast<WorldPolygon*>(malloc(sizeof(WorldPolygon)));
            polygon->Initialize();
            polygon->Allocate(4);
            for(int i = 0; i < 4; i++)
            {
                polygon->SetPoint(i, shapes[k][i][0], shapes[k][i][1], shapes[k][i][2]);
                // One texture unit spans 64 map units, so the far end of the 300-long wall gets
                // 300 / 64 = 4.6875.
                polygon->SetTexCoord(i, shapes[k][i][0] / 64.0f, shapes[k][i][1] / 64.0f);
            }
            list->AddElementAsTail("X", polygon, WorldPolygon::DeleteThis);
        }
        level.ReceiveWorldPolygons(list);
        std::string path = dir + "/cache" + std::to_string(n) + ".agd";
        level.SaveToFile(path.c_str());
        struct stat info;
        // The save call's outcome is not read here; success is judged by whether the file exists
        // afterwards.
        ok = stat(path.c_str(), &info) == 0 && ok;
    }
    return ok;
}

// Small WADs: a textured classic room, the same room as UDMF, and its text.
bool WriteWads(const std::string& wadDir, const std::string& textDir)
{
    using namespace wadtest;
    // One room description feeds both WADs and the bare text, so the binary and text map readers
    // start from the same geometry.
    RoomMap room = RoomMap::Square();
    WadWriter classic("IWAD");
    classic.Add("PLAYPAL", Palette())
        .Add("PNAMES", PatchNames({"PATCHA"}))
        .Add("TEXTURE1", TextureLump({{"WALL1", 8, 4, {{0, 0, 0}, {6, 1, 0}}}}))
        .Add("PATCHA", Picture(3, 3, {{{0, {10, 11}}}, {}, {{1, {20, 21}}}}))
        .Add("POL5A0", Picture(2, 2, {{{0, {1, 2}}}, {{1, {3}}}}));
    room.AddClassic(classic, "MAP01");
    // Flats are found by their place between the F_START and F_END markers, so the order of these
    // calls matters.
    classic.Add("F_START").Add("FLOOR1", Flat(5)).Add("F_SKY1", Flat(9)).Add("F_END");
    WadWriter text;
    // A UDMF map is a run of lumps: the map's name, then TEXTMAP, closed by ENDMAP.
    text.Add("MAP01").Add("TEXTMAP", room.Textmap()).Add("ENDMAP");
    bool ok = WriteBytes(wadDir + "/classic.wad", classic.Build());
    ok = WriteBytes(wadDir + "/udmf.wad", text.Build()) && ok;
    ok = WriteBytes(textDir + "/room.txt", room.Textmap()) && ok;
    // Covers both comment styles, one of them between a block's name and its brace, and a linedef
    // that gives v1 but no v2.
    ok = WriteBytes(textDir + "/comments.txt",
                    "vertex /* a */ {\nx = 1;\n// y = 2;\n}\nlinedef{\nspecial = 160;\narg0 = 1;\nv1 = 0;\n}\n") &&
         ok;
    return ok;
}

// Zone-node files: none, and three nodes with facings, a walk-on
// transition and a teleport.
bool WriteZoneNodes(const std::string& dir)
{
    bool ok = true;
    // Steps straight from 0 to 3, giving nodes0.dat and nodes3.dat.
    for(int count = 0; count <= 3; count += 3)
    {
        ZoneEditor editor;
        for(int i = 0; i < count; i++)
        {
            auto* node = new ZoneNode();
            node->SetName(i == 0 ? "Hall" : i == 1 ? "Corridor" : "Yard");
            node->SetUniqueID(static_cast<uint32_t>(i + 1));
            node->SetPosition(100.0f * static_cast<float>(i) - 20.5f, 47.0f, 8.0f * static_cast<float>(i));
            node->AddFacing(0.0f, 0.0f, 90.0f * static_cast<float>(i));
            // Connections hold node ids, which are i + 1, not slots. The first facings of nodes 1,
            // 2 and 3 lead to 2, 3 and 2; the second facings lead to 3, 1 and 2. Every target
            // therefore exists in the file.
            node->SetFacingConnection(0, static_cast<uint32_t>(i == 2 ? 2 : i + 2));
            node->AddFacing(-10.0f, 0.0f, 180.0f);
            node->SetFacingConnection(1, static_cast<uint32_t>(i == 0 ? 3 : i));
            if(i == 1)
            {
                // The middle node, id 2, pairs its neighbours 1 and 3 in both directions, so
                // trails through it have a transition to follow either way.
                node->AddAutoTransition(1, 3);
                node->AddAutoTransition(3, 1);
                node->ToggleTeleportCase();
            }
            editor.AppendNode(node);
        }
        AmberAutoBuffer buffer;
        ok = editor.WriteToBuffer(&buffer) && ok;
        // The cursor is the number of bytes written. It is passed explicitly because the data may
        // contain zero bytes, which would cut a plain C string short.
        ok = WriteBytes(dir + "/nodes" + std::to_string(count) + ".dat",
                        std::string(reinterpret_cast<const char*>(buffer.GetRawData()), buffer.GetCursor())) &&
             ok;
    }
    return ok;
}

// Expects the corpus root as its one argument and gives each target a directory named after it.
// Exits with 2 for a wrong argument count and 1 if a seed could not be written. The mkdir results
// are not checked, so existing directories are simply reused.
int main(int argc, char** argv)
{
    if(argc != 2) return 2;
    std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    std::string alf = root + "/fuzz_lump_archive";
    std::string tls = root + "/fuzz_portable_table";
    mkdir(alf.c_str(), 0755);
    mkdir(tls.c_str(), 0755);
    std::string map = root + "/fuzz_map_lumps";
    mkdir(map.c_str(), 0755);

    bool ok = WriteArchiveWithEngine(alf + "/empty.alf", {});
    // The lumps carry real type names but filler bodies, such as six letters for a layer, so they
    // exercise the archive's directory rather than the map readers.
    ok = WriteArchiveWithEngine(alf + "/images.alf", {{"Icon", TypeField("IMAGE") + std::string(24, '\1')},
                                                      {"AMapInfo", TypeField("MAPINFO") + std::string(1, '\2')},
                                                      {"Layer 00", TypeField("LAYERDATA") + "abcdef"}}) &&
         ok;
    ok = WriteMaps(map) && ok;
    std::string floors = root + "/fuzz_text_floor";
    mkdir(floors.c_str(), 0755);
    ok = WriteTextFloors(floors) && ok;
    std::string wads = root + "/fuzz_wad_file";
    std::string udmf = root + "/fuzz_udmf_text";
    mkdir(wads.c_str(), 0755);
    mkdir(udmf.c_str(), 0755);
    ok = WriteWads(wads, udmf) && ok;
    std::string sphere = root + "/fuzz_sphere_level";
    mkdir(sphere.c_str(), 0755);
    ok = WriteSphereLevels(sphere) && ok;
    std::string rce = root + "/fuzz_ray_cache";
    mkdir(rce.c_str(), 0755);
    ok = WriteRayCaches(rce) && ok;
    std::string caches = root + "/fuzz_geometry_cache";
    mkdir(caches.c_str(), 0755);
    ok = WriteGeometryCaches(caches) && ok;
    std::string zones = root + "/fuzz_zone_nodes";
    mkdir(zones.c_str(), 0755);
    ok = WriteZoneNodes(zones) && ok;
    // One name is plain and one has a folder part, so both kinds of lump name are in the corpus.
    ok = WriteArchiveWithEngine(alf + "/scripts.alf",
                                {{"Main.lua", ScriptLump("x = 1")}, {"Sub/Other.lua", ScriptLump("y = 2")}}) &&
         ok;

    // A table of every value kind, built node by node.
    PLSObject table;
    table.mIsRoot = true;
    // The same name as the global that the save target builds and captures.
    table.SetIdentifierString("gzTextVar");
    table.BecomeTable();
    // Stores DeleteThis with each child, so children must be made with new, while the root can
    // live on the stack. The parent must already have become a table before its child list is
    // used.
    auto add = [](PLSObject& parent, PLSObject* child) {
        parent.mChildren->AddElementAsTail("X", child, &PLSObject::DeleteThis);
    };
    auto* number = new PLSObject();
    // A numeric key; the entries after it use string keys, so both kinds of identifier are
    // written.
    number->SetIdentifierNumeric(1);
    number->BecomeNumeric(2.5f);
    add(table, number);
    auto* text = new PLSObject();
    text->SetIdentifierString("name");
    text->BecomeString("value");
    add(table, text);
    auto* flag = new PLSObject();
    flag->SetIdentifierString("flag");
    flag->BecomeBoolean(true);
    add(table, flag);
    auto* inner = new PLSObject();
    inner->SetIdentifierString("inner");
    // A table inside the table, with a leaf of its own, makes the writer and reader recurse one
    // level.
    inner->BecomeTable();
    auto* leaf = new PLSObject();
    leaf->SetIdentifierNumeric(3);
    leaf->BecomeString("leaf");
    add(*inner, leaf);
    add(table, inner);
    AmberAutoBuffer buffer;
    table.RenderToBinary(&buffer);
    FILE* file = fopen((tls + "/table.tls").c_str(), "wb");
    if(!file) return 1;
    fwrite(buffer.GetRawData(), 1, buffer.GetCursor(), file);
    fclose(file);
    // Any failure gathered in ok along the way surfaces only here, after every other seed has been
    // attempted.
    return ok ? 0 : 1;
}
