// The text level's world without a window: the map builder over floor
// archives written through the engine's own writer (rooms on two floors,
// doors, patrol paths, locations), the connectivity the wall, door and floor
// tiles give, the automap grid with its door edges and fades driven tick by
// tick, indicators and their glides, the hover test, tile animations,
// overlays and the player map, and worlds too large for a grid refused.
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/World/TextLevel/TextLevelMapBuilder.h"
#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/AmberLumpManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using maplumps::Layer;
using maplumps::LayerName;
using maplumps::MapInfo;
using maplumps::Object;
using maplumps::ObjectBody;
using maplumps::Pairs;

namespace
{
// A map object standing in a cell (pixel positions are cell x 64 plus 32).
Object At(const std::string& name, const std::string& type, int cx, int cy, Pairs properties = {}, int tile = 0)
{
    // The added 32 puts the object in the middle of its 64-pixel cell: cx 2 gives pixel 160. The
    // tile number matters for doors, whose direction is taken from it.
    return Object{name, type, cx * 64.0f + 32.0f, cy * 64.0f + 32.0f, 64.0f, 64.0f, tile, std::move(properties)};
}

// Gives each test an empty world with its own builder and a scratch directory for floor archives.
// A test parses its floors, calls AssembleBuilderWorld and then asks the builder by cell.
class BuilderTest : public ::testing::Test
{
protected:
    // The archive is closed before the members are destroyed, the scratch directory among them.
    void TearDown() override { mLumps.Close(); }
    // Writes a floor archive with these objects (and no tilesets) and parses it.
    void ParseFloor(const std::vector<Object>& objects, int z)
    {
        // The counter gives each floor of a test a file of its own, so a second ParseFloor does
        // not write over the first.
        const std::string path = mDir.File("Floor" + std::to_string(mCount++) + ".alf");
        // Layer 0 is an 8 x 8 floor with -1, no tile, in each of its 64 cells, so the sides of a
        // room are judged without walls. The objects go into layer 1.
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", MapInfo({})},
            {LayerName(0), Layer(maplumps::TileBody("Floor", {}, 8, 8, std::vector<int>(64, -1)))},
            {LayerName(1), Layer(ObjectBody("Objects", objects))},
        };
        // A failed write leaves this helper before the parse; ASSERT can return early here because
        // the function is void.
        ASSERT_TRUE(maplumps::Write(path, lumps));
        mBuilder.ParseALFFile(&mLumps, path.c_str(), z);
    }
    // The Populate calls all write their answer into the builder's one text buffer, so it has to
    // be read, and is copied here, before the next Populate call replaces it.
    std::string Text() const { return mBuilder.GetBuilderStringBuffer(); }

    quilltest::ScratchDir mDir;
    AmberLumpManager mLumps;
    TextLevelWorld mWorld;
    // The builder belongs to the world. The reference is declared after mWorld because members are
    // initialised in order of declaration.
    TextLevelMapBuilder& mBuilder = *mWorld.GetBuilder();
    int mCount = 0;
};

} // namespace

TEST_F(BuilderTest, TwoFloorsGiveRoomsExtentsDoorsPathsAndLocations)
{
    // Parsing and assembling report bad objects on stderr. The capture starts before both and is
    // taken after both, so the messages checked near the end of the test come from either step.
    quilltest::StderrCapture err;
    std::vector<Object> upper = {
        At("Hall", "Room", 1, 1, {{"Identity", "HallID"}, {"VisNorth", "narrow"}, {"VisDown", "3"}, {"Audio", "Wind"}}),
        At("Kitchen", "Room", 2, 1, {{"StrangerGroup", "Cooks"}, {"NoSeePlayer", ""}}),
        At("Stairwell", "Room", 1, 2, {{"Unenterable", "yes"}, {"VisWest", "Never"}, {"VisEast", "sideways"}}),
        // Drawn in the kitchen's cell: the door lies on the cell above it.
        At("KitchenDoor", "Door", 2, 1, {{"Lock", "Iron"}}, 161),
        At("EastDoor", "Door", 1, 2, {}, 180),
        At("OddDoor", "Door", 1, 2, {}, 5),
        At("Node00", "PatrolNode", 1, 1, {{"PathIdentity", "Loop"}, {"EnemyIdentity", "Rat"}, {"EnemyType", "Vermin"}}),
        At("Node03", "PatrolNode", 2, 1, {{"PathIdentity", "Loop"}}),
        At("Node5", "PatrolNode", 2, 1, {{"PathIdentity", "Loop"}}),
        At("Node100", "PatrolNode", 2, 1, {{"PathIdentity", "Loop"}}),
        At("Node01", "PatrolNode", 2, 1, {}),
        At("Pantry", "Location", 2, 2),
        At("Barrel", "Prop", 2, 2),
        At("Up", "Stairs", 1, 2),
    };
    ParseFloor(upper, 0);
    ParseFloor({At("Cellar", "Room", 1, 2), At("Vault", "Room", 2, 2, {{"Audio", "Drip"}, {"Audio", "Echo"}})}, 1);
    mBuilder.AssembleBuilderWorld();
    const std::string printed = err.Take();

    // Three rooms above and two below make five, on columns 1 to 2, rows 1 to 2 and floors 0 to 1.
    // The kitchen door lies on row 0, yet the top extent stays 1: the door does not stretch the
    // grid.
    EXPECT_EQ(mBuilder.GetZLevelsTotal(), 2);
    EXPECT_EQ(mWorld.GetRoomsTotal(), 5);
    EXPECT_EQ(mBuilder.GetLftExtent(), 1);
    EXPECT_EQ(mBuilder.GetRgtExtent(), 2);
    EXPECT_EQ(mBuilder.GetTopExtent(), 1);
    EXPECT_EQ(mBuilder.GetBotExtent(), 2);
    EXPECT_EQ(mBuilder.GetZLoExtent(), 0);
    EXPECT_EQ(mBuilder.GetZHiExtent(), 1);
    int sx = 0, sy = 0, sz = 0;
    mBuilder.GetGridSizes(sx, sy, sz);
    // The three sizes are packed into one number, so 222 means 2 x 2 x 2 cells.
    EXPECT_EQ(sx * 100 + sy * 10 + sz, 222);

    using Fill = void (*)(TextLevelMapBuilder&, int, int, int);
    // Lambdas without captures convert to plain function pointers. That gives the different
    // Populate members one type, so a single table can hold them all.
    const Fill name = [](TextLevelMapBuilder& b, int x, int y, int z) { b.PopulateBuilderRoomName(x, y, z); };
    const Fill identity = [](TextLevelMapBuilder& b, int x, int y, int z) { b.PopulateBuilderRoomIdentity(x, y, z); };
    const Fill group = [](TextLevelMapBuilder& b, int x, int y, int z) { b.PopulateBuilderRoomStrangerGroup(x, y, z); };
    const Fill audio = [](TextLevelMapBuilder& b, int x, int y, int z) { b.PopulateBuilderRoomAudio(x, y, z); };
    const Fill links = [](TextLevelMapBuilder& b, int x, int y, int z) { b.PopulateBuilderRoomConnectivity(x, y, z); };
    const Fill open = [](TextLevelMapBuilder& b, int x, int y, int z) { b.PopulateBuilderRoomOpenEdges(x, y, z); };
    struct TextCase
    {
        Fill fill;
        int x, y, z;
        const char* expected;
    };
    // An empty cell and a cell outside the grid both answer an empty name, while a room that lacks
    // a property answers "No Identity" or "Null". The vault carries Audio twice, Drip and then
    // Echo, and the later value wins. The stairwell still leads north, because being unenterable
    // bars the way in and not the way out.
    const TextCase texts[] = {
        {name, 1, 1, 0, "Hall"},
        {name, 1, 2, 1, "Cellar"},
        {name, 2, 1, 1, ""},
        {name, 3, 1, 0, ""}, // one past the grid
        {name, 1, 1, 2, ""},
        {identity, 1, 1, 0, "HallID"},
        {identity, 2, 1, 0, "No Identity"},
        {group, 2, 1, 0, "Cooks"},
        {group, 1, 1, 0, "Null"},
        {audio, 1, 1, 0, "Wind"},
        {audio, 2, 2, 1, "Echo"},
        {audio, 2, 1, 0, "Null"},
        // No tiles: every side to a neighbour is open; the stairwell cannot
        // be entered, so the hall only sees through to it.
        {links, 1, 1, 0, "E"},
        {open, 1, 1, 0, "ES"},
        {links, 1, 2, 1, "E"},
        {links, 1, 2, 0, "N"},
    };
    for(const TextCase& c : texts)
    {
        c.fill(mBuilder, c.x, c.y, c.z);
        EXPECT_EQ(Text(), c.expected) << c.x << "," << c.y << "," << c.z;
    }

    EXPECT_TRUE(mBuilder.IsBuilderRoomUnenterable(1, 2, 0));
    EXPECT_FALSE(mBuilder.IsBuilderRoomUnenterable(1, 2, 1));
    // NoSeePlayer was given an empty value, so it is the presence of the property that counts. A
    // cell far outside the grid answers false.
    EXPECT_TRUE(mBuilder.IsBuilderRoomNoSee(2, 1, 0));
    EXPECT_FALSE(mBuilder.IsBuilderRoomNoSee(9, 9, 9));
    // The last argument picks the direction: 0 is the one VisNorth sets, 2 VisEast and 6 VisWest.
    // "narrow" is stored as 2 and "Never" as 4; a direction without an override answers 0.
    EXPECT_EQ(mBuilder.GetBuilderVisOverrideAt(1, 1, 0, 0), 2);
    EXPECT_EQ(mBuilder.GetBuilderVisOverrideAt(1, 1, 0, 1), 0);
    EXPECT_EQ(mBuilder.GetBuilderVisOverrideAt(1, 2, 0, 6), 4);
    EXPECT_EQ(mBuilder.GetBuilderVisOverrideAt(1, 2, 0, 2), 0); // "sideways" leaves it
    EXPECT_EQ(mBuilder.GetBuilderVisDown(1, 1, 0), 3);

    // Doors: the kitchen's lies one cell up; the east door and the door of
    // no direction share a cell and keep map order.
    mBuilder.PopulateBuilderRoomDoor(2, 0, 0, 0);
    // The text is the direction letter, a bar, C and the lock; a door without a Lock property says
    // Normal. Tile 161 gives N and tile 180 gives E.
    EXPECT_EQ(Text(), "N|C Iron");
    mBuilder.PopulateBuilderRoomDoor(1, 1, 0, 0);
    EXPECT_EQ(Text(), "E|C Normal");
    // The last argument counts the doors of the cell. Tile 5 gives no direction, so the second
    // door leaves both halves of the text empty, and an index past the last door answers "Null".
    mBuilder.PopulateBuilderRoomDoor(1, 1, 0, 1);
    EXPECT_EQ(Text(), "|");
    mBuilder.PopulateBuilderRoomDoor(1, 1, 0, 2);
    EXPECT_EQ(Text(), "Null");

    // Patrols: nodes 0 and 3 make four; node 1 and 2 were never placed.
    ASSERT_EQ(mBuilder.GetPatrolsTotal(), 1);
    // The patrol's identity is the EnemyIdentity of its node, Rat, and not the PathIdentity, Loop,
    // that ties the nodes together.
    mBuilder.PopulateBuilderPatrolIdentity(0);
    EXPECT_EQ(Text(), "Rat");
    mBuilder.PopulateBuilderPatrolEnemyType(0);
    EXPECT_EQ(Text(), "Vermin");
    mBuilder.PopulateBuilderPatrolLocation(0, 0);
    // Nodes, like doors, lie one cell above where they are drawn: Node00 stands in cell (1, 1) and
    // is reported as column 1, row 0, floor 0.
    EXPECT_EQ(Text(), "_1x0x0");
    mBuilder.PopulateBuilderPatrolLocation(0, 3);
    EXPECT_EQ(Text(), "_2x0x0");
    // The first capture has already been taken, so the warning that the next call prints needs one
    // of its own.
    quilltest::StderrCapture unfilled;
    mBuilder.PopulateBuilderPatrolLocation(0, 1);
    // A node that was never placed keeps -10000 in all three coordinates. It lies inside the
    // path's four nodes and so gives a text and a warning, whereas node 4, past the end, gives
    // "Null".
    EXPECT_EQ(Text(), "_-10000x-10000x-10000");
    EXPECT_NE(unfilled.Take().find("Warning, path Rat node 1 has unfilled data."), std::string::npos);
    mBuilder.PopulateBuilderPatrolLocation(0, 4);
    EXPECT_EQ(Text(), "Null");
    mBuilder.PopulateBuilderPatrolIdentity(1);
    EXPECT_EQ(Text(), "Null");

    mBuilder.PopulateBuilderLocationName(0);
    EXPECT_EQ(Text(), "Pantry");
    mBuilder.PopulateBuilderLocationRoom(0);
    EXPECT_EQ(Text(), "Kitchen"); // the location's cell is the one above where it is drawn

    for(const char* line :
        {"Erroneous name for node Node5, no index found.", "Error, node index 100 from Node100 is out of range.",
         "Error, node Node01 has no path identity.", "Warning: Unhandled object type Prop - 2 1 0"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;

    // Purging empties the temporary lists only.
    mBuilder.CleanUpTempStructures();
    // The door and the location are gone after the purge, but the last check shows that the room
    // grid stays, so rooms can still be asked for.
    mBuilder.PopulateBuilderRoomDoor(2, 0, 0, 0);
    EXPECT_EQ(Text(), "Null");
    mBuilder.PopulateBuilderLocationName(0);
    EXPECT_EQ(Text(), "Null");
    EXPECT_TRUE(mBuilder.DoesBuilderRoomExist(1, 1, 0));
}

TEST_F(BuilderTest, AZeroPositionRoomShiftsEveryCell)
{
    // A "ZeroPos" room at pixel (640, 320) makes pixel (704, 384) cell (1, 1).
    ParseFloor({Object{"Origin", "Room", 640.0f, 320.0f, 64, 64, 0, {{"ZeroPos", "1"}}},
                Object{"Far", "Room", 704.0f, 384.0f, 64, 64, 0, {}},
                Object{"Gate", "Door", 704.0f, 384.0f, 64, 64, 161, {}}},
               0);
    // All cells are counted from the ZeroPos room: (704 - 640) / 64 = 1 and (384 - 320) / 64 = 1.
    // The gate shifts with the rooms and then moves up the one row that doors do, to (1, 0).
    mBuilder.AssembleBuilderWorld();
    EXPECT_TRUE(mBuilder.DoesBuilderRoomExist(0, 0, 0));
    EXPECT_TRUE(mBuilder.DoesBuilderRoomExist(1, 1, 0));
    mBuilder.PopulateBuilderRoomDoor(1, 0, 0, 0);
    EXPECT_EQ(Text(), "N|C Normal");
}

TEST_F(BuilderTest, AMapWithoutRoomsBuildsNoGridAndAnUnopenableArchiveChangesNothing)
{
    ParseFloor({At("Pantry", "Location", 1, 1)}, 0);
    mBuilder.ParseALFFile(&mLumps, mDir.File("Missing.alf").c_str(), 4);
    mBuilder.ParseALFFile(&mLumps, nullptr, 4);
    // The floor with only a location counts as a level; the archive that cannot be opened and the
    // null path add none. They leave the upper floor extent at 0 too, although both were passed
    // floor 4.
    EXPECT_EQ(mBuilder.GetZLevelsTotal(), 1);
    // No room was parsed, so the side extents keep their inverted starting values, left 100 and
    // right -100, which describe an empty area.
    EXPECT_EQ(mBuilder.GetLftExtent(), 100);
    EXPECT_EQ(mBuilder.GetRgtExtent(), -100);
    EXPECT_EQ(mBuilder.GetZHiExtent(), 0);
    mBuilder.AssembleBuilderWorld();
    EXPECT_FALSE(mBuilder.HasGrid());
    EXPECT_FALSE(mBuilder.DoesBuilderRoomExist(0, 0, 0));
    // Without a grid the call still has to clear the text, or the caller would read the previous
    // answer.
    mBuilder.PopulateBuilderRoomConnectivity(0, 0, 0);
    EXPECT_EQ(Text(), "");
}

TEST_F(BuilderTest, OneFarAwayRoomAllocatesNoGrid)
{
    quilltest::StderrCapture err;
    // Lost lies at a valid cell, only very far away, so it is kept as a room and stretches the map
    // from row 1 to row 90000. Nowhere has an infinite position that fits no cell and is dropped
    // during the parse.
    ParseFloor({At("Hall", "Room", 1, 1), At("Lost", "Room", 1, 90000),
                Object{"Nowhere", "Room", std::numeric_limits<float>::infinity(), 0.0f, 64, 64, 0, {}}},
               0);
    mBuilder.AssembleBuilderWorld();
    const std::string printed = err.Take();
    // The grid is refused as a whole. Even Hall, at an ordinary cell, is then not found through
    // the builder, though both placed rooms remain in the world's list.
    EXPECT_FALSE(mBuilder.HasGrid());
    EXPECT_FALSE(mBuilder.DoesBuilderRoomExist(1, 1, 0));
    EXPECT_EQ(mWorld.GetRoomsTotal(), 2) << "the room at no cell is left out";
    EXPECT_NE(printed.find("Object Nowhere lies outside any map cell"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Build Temporary World: Error, the map spans 1 x 90000 x 1 cells"), std::string::npos)
        << printed;
}

TEST_F(BuilderTest, ARoomRegisteredOutsideTheExtentsStopsTheFill)
{
    ParseFloor({At("Hall", "Room", 1, 1), At("Kitchen", "Room", 2, 1)}, 0);
    // Registered straight with the world, Attic does not widen the builder's extents, which start
    // at column 1. Its grid column is 0 - 1 = -1, hence the "-1 0 0" in the message. Late shares
    // the kitchen's cell and comes after Attic in the list.
    mWorld.RegisterAutomapRoom("Attic", 0.0f, 1.0f, 0.0f);
    mWorld.RegisterAutomapRoom("Late", 2.0f, 1.0f, 0.0f);
    quilltest::StderrCapture err;
    mBuilder.AssembleBuilderWorld();
    const std::string printed = err.Take();
    EXPECT_NE(printed.find("Attic: Out of bounds -1 0 0 vs Zero."), std::string::npos) << printed;
    // Kitchen was parsed before Attic was registered, so it was placed before the fill stopped.
    // Had the fill gone on, Late would have reached the same cell.
    mBuilder.PopulateBuilderRoomName(2, 1, 0);
    EXPECT_EQ(Text(), "Kitchen") << "rooms after the stop are not placed";
}

// ---- Connectivity from tiles ----------------------------------------------------------------------
namespace
{
// Tile layers of one floor, set by hand on a tileset whose image is only a
// size (no window is needed to resolve tile numbers).
struct HandLayers
{
    // The level is borrowed from the builder. The tileset table is handed over to the level by the
    // constructor; this pointer is kept only so that Set can pass the table to the layers.
    TextLevZLevel* level;
    TilesetInfoPack* tilesets;

    explicit HandLayers(TextLevZLevel* z) : level(z)
    {
        // The layers of the parse go first, so that the tiles put in by Set are the only ones the
        // builder reads on this floor.
        level->mTileLayers->ClearList();
        free(level->mTilesets); // the parse's table of no tilesets
        // The table and the name come from calloc and strdup, in keeping with the free above that
        // releases the table they replace. calloc also leaves the fields not set here at zero.
        tilesets = static_cast<TilesetInfoPack*>(calloc(1, sizeof(TilesetInfoPack)));
        tilesets[0].mName = strdup("Walls");
        auto* image = new AmberBitmap();
        image->SetSizes(660, 660);
        tilesets[0].mImage = image;
        tilesets[0].mValueB = 200;
        level->mTilesetsTotal = 1;
        level->mTilesets = tilesets;
    }
    // A layer of 8 x 8 cells, empty but for one tile.
    void Set(const char* name, int x, int y, int tile)
    {
        // Each call starts from an empty layer, so setting one tile also removes the tile of an
        // earlier call. Cells are stored column by column: (3, 2) is entry 3 * 8 + 2 = 26.
        std::vector<int16_t> numbers(64, -1);
        numbers[static_cast<size_t>(x * 8 + y)] = static_cast<int16_t>(tile);
        // A layer that already has this name is filled again. Adding a second one would leave two
        // layers with the same name in the list.
        auto* layer = static_cast<TileLayer*>(level->mTileLayers->GetElementByName(name));
        if(!layer)
        {
            layer = new TileLayer();
            // The list is given the function that deletes the layer, so the layer is released with
            // the list and not by this helper.
            level->mTileLayers->AddElementAsTail(name, layer, &TileLayer::DeleteThis);
        }
        // The layer gets the tileset table before the numbers that refer to it. The numbers are
        // passed from a local vector that ends with this call.
        layer->ProvideTileReferences(1, tilesets);
        layer->ProvideTileData(8, 8, numbers.data(), false);
    }
};
}

TEST_F(BuilderTest, WallDoorAndFloorTilesDecideEachSide)
{
    // West room (1, 1), east room (2, 1) on floor 0; rooms below both on
    // floor 1. The east room's tile cell is grid (1, 0) + 2: (3, 2).
    ParseFloor({At("West", "Room", 1, 1), At("East", "Room", 2, 1)}, 0);
    ParseFloor({At("Below", "Room", 2, 1), At("BelowWest", "Room", 1, 1)}, 1);
    // Made after both floors are parsed, since each one replaces the layers and the tileset table
    // its parse left on the level.
    HandLayers upper(mBuilder.GetZLevel(0));
    HandLayers lower(mBuilder.GetZLevel(1));
    struct Case
    {
        int wallsW;
        bool westUnenterable;
        const char* connectivity;
        const char* openEdges;
    };
    // Walls 64 and 72 close the side. Doors 84 and 80 give a passage but no open edge. Tiles 0 and
    // 49 give both. An unenterable neighbour takes away the passage and leaves the edge open,
    // since one can still see through it; behind a wall it changes nothing.
    for(const Case& c : std::vector<Case>{{64, false, "", ""},
                                          {72, false, "", ""},
                                          {84, false, "W", ""},
                                          {80, false, "W", ""},
                                          {0, false, "W", "W"},
                                          {49, false, "W", "W"},
                                          {0, true, "", "W"},
                                          {64, true, "", ""}})
    {
        // Cell (3, 2) is the tile cell of the east room, so this tile stands on the side it shares
        // with the west room.
        upper.Set("WallsW", 3, 2, c.wallsW);
        mWorld.FindRoom(1.0f, 1.0f, 0.0f)->mIsUnenterable = c.westUnenterable;
        // Assembled again after each change, so that every case is judged on a grid built from its
        // own tiles and flags.
        mBuilder.AssembleBuilderWorld();
        mBuilder.PopulateBuilderRoomConnectivity(2, 1, 0);
        EXPECT_EQ(Text(), c.connectivity) << "WallsW " << c.wallsW << (c.westUnenterable ? " unenterable" : "");
        mBuilder.PopulateBuilderRoomOpenEdges(2, 1, 0);
        EXPECT_EQ(Text(), c.openEdges) << "WallsW " << c.wallsW;
    }
    mWorld.FindRoom(1.0f, 1.0f, 0.0f)->mIsUnenterable = false;

    // Stairs: tile 49 leads down to a room on the floor below, 50 up; on
    // the top or bottom floor the read past the grid finds no room.
    upper.Set("WallsW", 3, 2, 64);
    // One stairs case: the tile laid in the east room's cell, the floor it is laid on and the
    // letters expected. Tile 49 counts only with a room on the next floor, so it gives D on floor
    // 0 and nothing on floor 1; tile 50 is the reverse.
    struct Stair
    {
        int floorTile;
        int z;
        const char* connectivity;
    };
    for(const Stair& s : std::vector<Stair>{{49, 0, "D"}, {50, 0, ""}, {50, 1, "U"}, {49, 1, ""}, {0, 0, ""}})
    {
        (s.z == 0 ? upper : lower).Set("Floor4", 3, 2, s.floorTile);
        (s.z == 0 ? lower : upper).Set("Floor4", 3, 2, 0);
        // Floor 1 has a room to the west as well. Without this wall its open side would add a W to
        // the expected text.
        if(s.z == 1) lower.Set("WallsW", 3, 2, 64);
        mBuilder.AssembleBuilderWorld();
        mBuilder.PopulateBuilderRoomConnectivity(2, 1, s.z);
        EXPECT_EQ(Text(), s.connectivity) << "Floor4 " << s.floorTile << " on floor " << s.z;
    }

    // A tile offset moves the cell the tiles are read at.
    upper.Set("Floor4", 3, 2, 0);
    // Set empties the rest of the layer, so the wall leaves (3, 2) and stands one column too far
    // right. The side is open again and the answer is W.
    upper.Set("WallsW", 4, 2, 64);
    mBuilder.AssembleBuilderWorld();
    mBuilder.PopulateBuilderRoomConnectivity(2, 1, 0);
    EXPECT_EQ(Text(), "W");
    // An offset of -64 pixels is one tile, and the room's tiles are now read at (4, 2) instead of
    // (3, 2). The wall found there closes the side.
    mBuilder.GetZLevel(0)->mTileOffX = -64;
    mBuilder.AssembleBuilderWorld();
    mBuilder.PopulateBuilderRoomConnectivity(2, 1, 0);
    EXPECT_EQ(Text(), "");
}

TEST(TileMatches, ArrayCountAndPresence)
{
    // The count limits the search: with 2 only 4 and 5 are looked at, so 6 is not found. A count
    // of zero and a null array both answer false.
    const int tiles[3] = {4, 5, 6};
    EXPECT_TRUE(TileMatchesInArray(6, 3, tiles));
    EXPECT_FALSE(TileMatchesInArray(6, 2, tiles));
    EXPECT_FALSE(TileMatchesInArray(4, 0, tiles));
    EXPECT_FALSE(TileMatchesInArray(4, 3, nullptr));
}

// ---- The automap grid -----------------------------------------------------------------------------
namespace
{
std::string Rooms(TextLevelWorld& world)
{
    // Joins the names in list order, so one comparison shows both which rooms there are and that
    // finalising did not reorder them.
    std::string out;
    for(int i = 0; i < world.GetRoomsTotal(); i++) out += world.GetRoom(i)->mName + std::string(";");
    return out;
}
}

TEST(AutomapWorld, FinalizeLaysRoomsWithAMarginAndDoorEdgesFromNeighbours)
{
    TextLevelWorld world;
    world.RegisterAutomapRoom("A", 3, 4, 0);
    world.RegisterAutomapRoom("South", 3, 5, 0);
    world.RegisterAutomapRoom("BelowSouth", 3, 6, 0);
    world.RegisterAutomapRoom("Deep", 3, 4, 2);
    world.AddRoomTilemapLayer(3, 4, 0, 1, 1, 6, 0); // east door of A
    world.AddRoomTilemapLayer(3, 5, 0, 1, 1, 4, 0); // south door of South
    // Registered after the door that touches it, yet it gets its west edge below: the edges do not
    // depend on the order in which rooms and doors were added.
    world.RegisterAutomapRoom("EastOfA", 4, 4, 0);
    world.FinalizeWorld();
    ASSERT_TRUE(world.IsFinalized());
    int ox, oy, oz, sx, sy, sz;
    world.GetGridOrigin(ox, oy, oz);
    world.GetGridSizes(sx, sy, sz);
    // The rooms span columns 3 to 4, rows 4 to 6 and floors 0 to 2. One empty cell is added on
    // each side in x and y but none in z: the origin is (2, 3, 0) and the sizes are 2 + 2, 3 + 2
    // and 3.
    EXPECT_EQ((std::vector<int>{ox, oy, oz, sx, sy, sz}), (std::vector<int>{2, 3, 0, 4, 5, 3}));
    EXPECT_EQ(world.GetGridRoom(3, 4, 0), world.FindRoomByName("A"));
    EXPECT_EQ(world.GetGridRoom(3, 4, 2), world.FindRoomByName("Deep"));
    // Three ways to find nothing: a cell inside the grid with no room, column 6, which is one past
    // the end (2 + 4), and floor 3, one past the last.
    EXPECT_EQ(world.GetGridRoom(3, 4, 1), nullptr);
    EXPECT_EQ(world.GetGridRoom(6, 4, 0), nullptr);
    EXPECT_EQ(world.GetGridRoom(3, 4, 3), nullptr);
    // The edge bits are 1 north, 2 east, 4 south and 8 west. Slots hold only east and south doors,
    // so a room's north and west edges come from the neighbour: A's east door is also the west
    // edge of EastOfA.
    EXPECT_EQ(world.FindRoomByName("A")->mDoorEdges, 2);
    EXPECT_EQ(world.FindRoomByName("South")->mDoorEdges, 4);
    EXPECT_EQ(world.FindRoomByName("BelowSouth")->mDoorEdges, 1);
    EXPECT_EQ(world.FindRoomByName("EastOfA")->mDoorEdges, 8);
    EXPECT_EQ(Rooms(world), "A;South;BelowSouth;Deep;EastOfA;");
}

TEST(AutomapWorld, ConnectionsSetDirectionBitsOnBothRoomsOnce)
{
    struct Case
    {
        float bx, by;
        int onA, onB;
    };
    // B is placed around A at (3, 4). Beside the four sides the diagonals have bits of their own:
    // 16 north-west, 32 north-east, 64 south-east and 128 south-west. The two rooms get opposite
    // bits, so B at (4, 5) gives A 64 and B 16. Two rooms in one cell have no direction and get
    // none.
    for(const Case& c : std::vector<Case>{{4, 4, 2, 8},
                                          {2, 4, 8, 2},
                                          {3, 5, 4, 1},
                                          {3, 3, 1, 4},
                                          {4, 5, 64, 16},
                                          {4, 3, 32, 128},
                                          {2, 5, 128, 32},
                                          {2, 3, 16, 64},
                                          {3, 4, 0, 0}})
    {
        TextLevelWorld world;
        world.RegisterAutomapRoom("A", 3, 4, 0);
        // B is on floor 5 and A on floor 0: the floor plays no part in the direction.
        world.RegisterAutomapRoom("B", c.bx, c.by, 5);
        world.RegisterRoomConnection("A", "B");
        // The same pair named the other way round is not added again, and a name without a room
        // adds nothing, so the total stays 1.
        world.RegisterRoomConnection("B", "A");
        world.RegisterRoomConnection("A", "Missing");
        EXPECT_EQ(world.GetConnectionsTotal(), 1) << c.bx << "," << c.by;
        EXPECT_EQ(world.FindRoomByName("A")->mConnectivity, c.onA) << c.bx << "," << c.by;
        EXPECT_EQ(world.FindRoomByName("B")->mConnectivity, c.onB) << c.bx << "," << c.by;
        AutomapPack* link = world.GetConnection(0);
        // The link keeps the order of the first registration, with A as its first room and B as
        // its second.
        EXPECT_EQ(link->rFirstRoom, world.FindRoomByName("A"));
        EXPECT_EQ(link->mSecondX, c.bx);
    }
}

TEST(AutomapWorld, FarAwayOrUnplaceableRoomsAllocateNoGridAndEveryGridCallAnswersEmpty)
{
    struct Case
    {
        float x, y, z;
        const char* message;
    };
    // The spans include the margin of one cell on each side in x and y: columns 0 to 1000000 are
    // 1000001 cells, plus 2. The second case has only 4 x 3 x 301 = 3612 cells and is refused for
    // its floors; the third has modest sides, but they multiply to about four million cells.
    for(const Case& c : std::vector<Case>{{1.0e6f, 0, 0, "the rooms span 1000003 x 3 x 1 cells"},
                                          {0, 0, 300, "the rooms span 4 x 3 x 301 cells"},
                                          {2000, 2000, 0, "the rooms span 2003 x 2003 x 1 cells"},
                                          {std::nanf(""), 0, 0, "a room lies at a position no cell can hold"},
                                          {0, -std::numeric_limits<float>::infinity(), 0, "no cell can hold"}})
    {
        TextLevelWorld world;
        world.RegisterAutomapRoom("Home", 0, 0, 0);
        world.RegisterAutomapRoom("Home East", 1, 0, 0);
        world.RegisterAutomapRoom("Far", c.x, c.y, c.z);
        world.SetRoomExplored(0, 0, 0, true);
        world.SetRoomVisible(0, 0, 0, true);
        quilltest::StderrCapture err;
        world.FinalizeWorld();
        // The refusal has to be reported as well as made, since the caller gets no return value.
        EXPECT_NE(err.Take().find(c.message), std::string::npos) << c.message;
        EXPECT_FALSE(world.IsFinalized());
        EXPECT_EQ(world.GetGridRoom(0, 0, 0), nullptr);
        world.RecomputeFadeVisibility();
        EXPECT_EQ(world.FindRoomByName("Home")->mEdgeCase, 0) << "no grid, no fades";
        AutomapMouse mouse;
        // The middle of the map window, where a room at the focus would be hit. Neither the hover
        // test nor the tick has a grid to work on here, and both still have to return.
        mouse.mX = 486;
        mouse.mY = 201;
        world.HandleWorldMouse(mouse);
        world.TickWorld();
    }
}

TEST(AutomapWorld, CallsBeforeFinalisingAnswerAsEmpty)
{
    TextLevelWorld world;
    world.RecomputeFadeVisibility();
    world.FinalizeWorld(); // no rooms: nothing
    EXPECT_FALSE(world.IsFinalized());
    world.RegisterAutomapRoom("Hall", 0, 0, 0);
    // Explored and visible are stored on the room itself, so they can be set before there is a
    // grid. They are not set again below, and the fades after FinalizeWorld still find them.
    world.SetRoomExplored(0, 0, 0, true);
    world.SetRoomVisible(0, 0, 0, true);
    world.RecomputeFadeVisibility();
    EXPECT_EQ(world.FindRoom(0, 0, 0)->mEdgeCase, 0);
    EXPECT_EQ(world.GetGridRoom(0, 0, 0), nullptr);
    world.FinalizeWorld();
    world.RecomputeFadeVisibility();
    // With the grid in place the same call finds a visible room without neighbours: case 16.
    EXPECT_EQ(world.FindRoom(0, 0, 0)->mEdgeCase, 16);
}

TEST(AutomapWorld, EdgeCasesAndCornersFollowWhichNeighboursAreSeen)
{
    // A plus of rooms around (5, 5) and the four diagonal cells.
    struct Case
    {
        // Whether the north, east, south and west neighbours are in sight, and the case the centre
        // room must then have.
        bool n, e, s, w;
        int edgeCase;
    };
    // Cases 1 to 4 have one side unseen, north, east, south or west. Cases 5 to 8 have two
    // adjoining sides unseen, starting at north-west and going clockwise. 9 lacks east and west,
    // 10 north and south. 11 to 14 have a single side seen: south, west, north or east. 16 has
    // none.
    for(const Case& c : std::vector<Case>{{true, true, true, true, 0},
                                          {false, true, true, true, 1},
                                          {true, false, true, true, 2},
                                          {true, true, false, true, 3},
                                          {true, true, true, false, 4},
                                          {false, true, true, false, 5},
                                          {false, false, true, true, 6},
                                          {true, false, false, true, 7},
                                          {true, true, false, false, 8},
                                          {true, false, true, false, 9},
                                          {false, true, false, true, 10},
                                          {false, false, true, false, 11},
                                          {false, false, false, true, 12},
                                          {true, false, false, false, 13},
                                          {false, true, false, false, 14},
                                          {false, false, false, false, 16}})
    {
        TextLevelWorld world;
        world.RegisterAutomapRoom("C", 5, 5, 0);
        const bool seen[4] = {c.n, c.e, c.s, c.w};
        const float nx[4] = {5, 6, 5, 4}, ny[4] = {4, 5, 6, 5};
        for(int i = 0; i < 4; i++)
        {
            // The four neighbours share a name, which does no harm because they are reached by
            // position. They are made visible but never explored: sight alone decides the centre's
            // case.
            world.RegisterAutomapRoom("N", nx[i], ny[i], 0);
            world.SetRoomVisible(nx[i], ny[i], 0, seen[i]);
        }
        world.SetRoomExplored(5, 5, 0, true);
        world.SetRoomVisible(5, 5, 0, true);
        world.FinalizeWorld();
        world.RecomputeFadeVisibility();
        EXPECT_EQ(world.FindRoom(5, 5, 0)->mEdgeCase, c.edgeCase) << c.n << c.e << c.s << c.w;
    }

    // Corners: the centre's north neighbour fades west and its west
    // neighbour fades north, so the centre gets the north-west corner.
    TextLevelWorld world;
    // A 3 x 3 block, all explored and all in sight but for the north-west room (4, 4).
    for(float x = 4; x <= 6; x++)
        for(float y = 4; y <= 6; y++)
        {
            world.RegisterAutomapRoom("R", x, y, 0);
            world.SetRoomExplored(x, y, 0, true);
            world.SetRoomVisible(x, y, 0, !(x == 4 && y == 4));
        }
    world.FinalizeWorld();
    world.RecomputeFadeVisibility();
    EXPECT_EQ(world.FindRoom(5, 4, 0)->mEdgeCase, 5) << "north row: its own north unseen and west unseen";
    // All four direct neighbours of the centre are seen, so it has no edge fade of its own. The
    // corner comes from the fades of the rooms to its north and west, which meet there.
    EXPECT_EQ(world.FindRoom(5, 5, 0)->mCornerBits, 1);
    AutomapPack* hidden = world.FindRoom(4, 4, 0);
    EXPECT_EQ(hidden->mEdgeCase, 17);
    // Explored but not visible: case 17 and no corners of its own.
    world.SetRoomVisible(5, 5, 0, false);
    world.RecomputeFadeVisibility();
    EXPECT_EQ(world.FindRoom(5, 5, 0)->mEdgeCase, 17);
    // The old corner moves to the previous bits and the timer starts again at 0, so that the
    // corner can fade out where it was.
    EXPECT_EQ(world.FindRoom(5, 5, 0)->mPrevCornerBits, 1);
    EXPECT_EQ(world.FindRoom(5, 5, 0)->mCornerTimer, 0);
}

TEST(AutomapWorld, FadesRunOnTheTick)
{
    TextLevelWorld world;
    world.RegisterAutomapRoom("Hall", 0, 0, 0);
    world.RegisterAutomapRoom("East", 1, 0, 0);
    world.FinalizeWorld();
    AutomapPack* hall = world.FindRoom(0, 0, 0);

    // Exploring starts the reveal; exploring again does not restart it.
    world.SetRoomExplored(0, 0, 0, true);
    world.SetRoomVisible(0, 0, 0, true);
    world.RecomputeFadeVisibility();
    // The first exploration and the first fades start their timers at 0. East is registered but
    // not in sight, so the hall begins with case 16, coming from case 0.
    EXPECT_EQ(hall->mRevealTimer, 0);
    EXPECT_EQ(hall->mEdgeCase, 16);
    EXPECT_EQ(hall->mEdgeTimer, 0);
    EXPECT_EQ(hall->mPrevEdgeCase, 0);
    for(int i = 0; i < 5; i++) world.TickWorld();
    world.SetRoomExplored(0, 0, 0, true);
    // Still 5 from the ticks above: setting a room explored that already is leaves the running
    // reveal alone.
    EXPECT_EQ(hall->mRevealTimer, 5);

    // The east room seen: the edge case changes and fades over 15 ticks.
    world.SetRoomVisible(1, 0, 0, true);
    world.RecomputeFadeVisibility();
    EXPECT_EQ(hall->mEdgeCase, 14);
    EXPECT_EQ(hall->mPrevEdgeCase, 16);
    // The old case takes over the 5 ticks it had been fading in and counts down from there, while
    // the new case counts up from 0. A fade broken off halfway therefore does not jump.
    EXPECT_EQ(hall->mPrevEdgeTimer, 5);
    EXPECT_EQ(hall->mEdgeTimer, 0);
    struct Step
    {
        int ticks, reveal, edge, prevEdge;
    };
    int done = 0;
    // Ticks are totals since the change, not steps. After 4 the reveal stands at 5 + 4 = 9, the
    // new edge at 4 and the old one at 5 - 4 = 1. The rising timers stop at 15 and the falling one
    // at 0.
    for(const Step& s : std::vector<Step>{{1, 6, 1, 4}, {4, 9, 4, 1}, {10, 15, 10, 0}, {20, 15, 15, 0}})
    {
        // Runs only the ticks still wanting to reach this total, as the counter carries over from
        // step to step.
        for(; done < s.ticks; done++) world.TickWorld();
        EXPECT_EQ(hall->mRevealTimer, s.reveal) << s.ticks;
        EXPECT_EQ(hall->mEdgeTimer, s.edge) << s.ticks;
        EXPECT_EQ(hall->mPrevEdgeTimer, s.prevEdge) << s.ticks;
    }
    // Unexplored then explored again begins the reveal afresh.
    world.SetRoomExplored(0, 0, 0, false);
    world.SetRoomExplored(0, 0, 0, true);
    EXPECT_EQ(hall->mRevealTimer, 0);
}

TEST(AutomapWorld, RoomStateSettersReachEveryRoomAtThePosition)
{
    TextLevelWorld world;
    world.RegisterAutomapRoom("One", 1, 1, 0);
    world.RegisterAutomapRoom("Two", 1, 1, 0);
    world.SetRoomFlags(1, 1, 0, false, true, false, true);
    // A false argument leaves a flag as it is, so this second call clears nothing. ClearRoomFlags
    // is the way to switch flags off.
    world.SetRoomFlags(1, 1, 0, false, false, false, false);
    for(int i = 0; i < 2; i++)
    {
        const bool* f = world.GetRoom(i)->mFlags;
        EXPECT_EQ((std::vector<bool>{f[0], f[1], f[2], f[3]}), (std::vector<bool>{false, true, false, true}));
    }
    world.ClearRoomFlags(1, 1, 0);
    EXPECT_FALSE(world.GetRoom(1)->mFlags[1]);

    // Slots: 32 at most, on the first room only.
    for(int i = 0; i < 33; i++) world.AddRoomTilemapLayer(1, 1, 0, i, 0, i == 0 ? 4 : 6, 0);
    // The 33rd slot is dropped. Slot 0 is a south door of type 4 and the others are east doors of
    // type 6.
    EXPECT_EQ(world.GetRoom(0)->mSlotsTotal, 32);
    EXPECT_EQ(world.GetRoom(1)->mSlotsTotal, 0);
    // The first flag chooses south (true) or east (false) and the second opens. South turns 4 into
    // 5 and leaves the east doors at 6; the later east call turns each 6 into 7, up to the last
    // slot.
    world.SetDoorState(1, 1, 0, true, true);
    EXPECT_EQ(world.GetRoom(0)->mSlots[0].mType, 5);
    EXPECT_EQ(world.GetRoom(0)->mSlots[1].mType, 6);
    world.SetDoorState(1, 1, 0, false, true);
    EXPECT_EQ(world.GetRoom(0)->mSlots[31].mType, 7);
    world.SetDoorIndicator(1, 1, 0, true, 7, 8);
    EXPECT_EQ(world.GetRoom(0)->mSouthDoorColumn, 7);
    // -1 stands for no indicator set: the call above went to the south door only.
    EXPECT_EQ(world.GetRoom(0)->mEastDoorColumn, -1);

    // Animations link by name to every room at the position.
    world.RegisterAnimationToRoom(1, 1, 0, "Torch");
    // The link asked for just before this found no animation yet and left nothing behind, so the
    // room ends with one link and not two.
    world.RegisterAnimation("Torch", 4, 0, 0, 2, 2);
    world.RegisterAnimation(nullptr, 4, 0, 0, 2, 2);
    // A zero as the second or as the fifth argument is refused, so the name Bad is never entered
    // and looking it up answers null.
    world.RegisterAnimation("Bad", 0, 0, 0, 2, 2);
    world.RegisterAnimation("Bad", 4, 0, 0, 0, 2);
    EXPECT_EQ(world.GetAnimation("Bad"), nullptr);
    world.RegisterAnimationToRoom(1, 1, 0, "Torch");
    EXPECT_EQ(world.GetRoom(1)->mAnimations.size(), 1u);
    EXPECT_EQ(world.GetRoom(1)->mAnimations[0].rAnimation, world.GetAnimation("Torch"));
}

TEST(AutomapWorld, AnimationsStepAlongTheirRowsAndFramesNeverDivideByZero)
{
    TilesetAnimation a;
    a.mTicksPerFrame = 8;
    a.mBaseColumn = 2;
    a.mBaseRow = 1;
    a.mFrameCount = 8;
    a.mFramesPerRow = 6;
    a.mCurrentColumn = 2;
    a.mCurrentRow = 1;
    std::vector<std::pair<int, int>> cells;
    for(int frame = 0; frame < 10; frame++)
    {
        // The cell is noted before the eight ticks run, so entry 0 is the starting cell and entry
        // n the cell after n frames.
        cells.push_back({a.mCurrentColumn, a.mCurrentRow});
        for(int t = 0; t < 8; t++) a.Advance();
    }
    // A column every 8 ticks; the column wraps after 6 frames to the base
    // and the row goes down.
    EXPECT_EQ(cells[0], std::make_pair(2, 1));
    EXPECT_EQ(cells[1], std::make_pair(3, 1));
    EXPECT_EQ(cells[3], std::make_pair(5, 1));
    // From base column 2 the frames stand in columns 2, 3, 4 and 5 of row 1; the fifth is back in
    // column 2 one row down.
    EXPECT_EQ(cells[4], std::make_pair(2, 2));

    struct Case
    {
        int frames, perRow, frame, column, row;
    };
    // The frame is first taken modulo the frame count, then split by the row length into an offset
    // from the base cell. Of 12 frames in rows of 6, frame 7 is one column and one row on, (3, 2),
    // and frame 13 is frame 1 again, (3, 1).
    for(const Case& c : std::vector<Case>{{12, 6, 0, 2, 1},
                                          {12, 6, 7, 3, 2},
                                          {12, 6, 13, 3, 1},
                                          {3, 6, 4, 3, 1}, // fewer frames than a row holds
                                          {3, 6, 5, 4, 1},
                                          {5, 0, 7, 4, 1}, // no row length: along the base row
                                          {1, 1, 99, 2, 1}})
    {
        TilesetAnimation b;
        b.mBaseColumn = 2;
        b.mBaseRow = 1;
        b.mFrameCount = c.frames;
        b.mFramesPerRow = c.perRow;
        // Started at values no case expects, so a call that fills in nothing would fail.
        int column = -1, row = -1;
        b.CellOfFrame(c.frame, column, row);
        EXPECT_EQ(column, c.column) << c.frames << "/" << c.perRow << " frame " << c.frame;
        EXPECT_EQ(row, c.row) << c.frames << "/" << c.perRow << " frame " << c.frame;
    }
}

// Rows and cells worked out at the ends of an int stay within it.
TEST(AutomapWorld, AnimationCellsStayWithinAnInt)
{
    TilesetAnimation a;
    a.mBaseColumn = 0;
    a.mBaseRow = 65536;
    a.mFramesPerRow = 1; // every frame wraps to the next row
    a.mFrameCount = INT32_MAX;
    // One row short of the largest int. The first Advance reaches it and the second has to stay
    // there, because another addition would overflow.
    a.mCurrentRow = INT32_MAX - 1;
    a.mFrameCounter = INT32_MAX - 3;
    for(int i = 0; i < 2; i++) a.Advance();
    EXPECT_EQ(a.mCurrentRow, INT32_MAX);
    EXPECT_EQ(a.mFrameCounter, INT32_MAX - 1);
    // The counter goes from INT32_MAX - 1 to INT32_MAX, which equals the frame count, so the
    // animation starts over at its base row.
    a.Advance();
    EXPECT_EQ(a.mCurrentRow, 65536) << "the last frame returns to the base row";
    EXPECT_EQ(a.mFrameCounter, 0);

    TilesetAnimation b;
    b.mBaseColumn = 65536;
    b.mBaseRow = 65536;
    b.mFrameCount = INT32_MAX;
    int column = 0, row = 0;
    b.mFramesPerRow = 0;
    // With no row length the column would be 65536 + INT32_MAX - 1, which does not fit an int and
    // is held at the largest one. With a row length of 1 the same sum falls on the row instead.
    b.CellOfFrame(INT32_MAX - 1, column, row);
    EXPECT_EQ(column, INT32_MAX);
    b.mFramesPerRow = 1;
    b.CellOfFrame(INT32_MAX - 1, column, row);
    EXPECT_EQ(column, 65536);
    EXPECT_EQ(row, INT32_MAX);
}

// ---- Indicators -----------------------------------------------------------------------------------
TEST(AutomapIndicators, LayoutByKindAndGlides)
{
    TextLevelWorld world;
    world.RegisterAutomapRoom("Hall", 2, 2, 0);
    world.RegisterAutomapRoom("East", 3, 2, 0);
    world.SetRoomVisible(2, 2, 0, true);
    // The last argument is the kind, which decides place and depth: 0 for the player, 1 and 2 for
    // the others here. The two numbers after the name are the tile's column and row.
    world.RegisterTilemapIndicator(2, 2, 0, "Player", 0, 0, 0);
    world.RegisterTilemapIndicator(2, 2, 0, "Rat", 1, 0, 1);
    world.RegisterTilemapIndicator(2, 2, 0, "Bat", 1, 0, 1);
    world.RegisterTilemapIndicator(2, 2, 0, "Chest", 2, 0, 2);
    world.RegisterTilemapIndicator(2, 2, 0, "Chest", 9, 9, -1); // a second of the name: unchanged
    world.RegisterTilemapIndicator(9, 9, 0, "Nowhere", 0, 0, 1);
    AutomapPack* hall = world.FindRoom(2, 2, 0);
    // Four and not six: the second Chest is ignored, as its name is taken, and Nowhere has no room
    // at (9, 9).
    ASSERT_EQ(hall->mIndicators.size(), 4u);
    // The tick does the layout. A fresh indicator is put straight at its place instead of gliding
    // there, and loses its fresh mark.
    world.TickWorld();
    // Fresh indicators arrive on the first tick.
    struct Place
    {
        const char* name;
        float x, y, depth;
    };
    // The room at (2, 2) has its origin at 2 * 64 = 128. The player stands on it. Kind 1 starts 22
    // up and left, and each further one goes 14 lower, from -22 to -8. Kind 2 has its row 22
    // below.
    for(const Place& p : std::vector<Place>{{"Player", 128, 128, TextLevelWorld::cxDepthDefault},
                                            {"Rat", 128 - 22, 128 - 22, TextLevelWorld::cxDepthFirst},
                                            {"Bat", 128 - 22, 128 - 8, TextLevelWorld::cxDepthFirst},
                                            {"Chest", 128 - 22, 128 + 22, TextLevelWorld::cxDepthSecond}})
    {
        AutomapPackTilemapLayer* i = hall->GetIndicator(p.name);
        ASSERT_NE(i, nullptr) << p.name;
        EXPECT_FLOAT_EQ(i->mX, p.x) << p.name;
        EXPECT_FLOAT_EQ(i->mY, p.y) << p.name;
        EXPECT_FLOAT_EQ(i->mDepth, p.depth) << p.name;
        EXPECT_FALSE(i->mIsFresh);
    }
    // Still the column of the first Chest; the second one asked for 9.
    EXPECT_EQ(hall->GetIndicator("Chest")->mTileColumn, 2);

    // Moving another kind glides over 150 ticks from cell to cell.
    world.MoveTilemapIndicator(2, 2, 0, "Rat", 3, 2, 0);
    AutomapPack* east = world.FindRoom(3, 2, 0);
    AutomapPackTilemapLayer* rat = east->GetIndicator("Rat");
    ASSERT_NE(rat, nullptr);
    EXPECT_EQ(hall->GetIndicator("Rat"), nullptr);
    EXPECT_EQ(rat->mGlideDuration, 150);
    EXPECT_EQ(rat->rPreviousRoom, hall);
    // The target is only the new room's origin so far, 192. The place within the room follows when
    // the indicators are laid out again, which the dirty mark checked next asks for.
    EXPECT_FLOAT_EQ(rat->mTargetX, 3 * 64.0f);
    EXPECT_TRUE(world.AreIndicatorsDirty());

    // The player's kind scrolls the map instead.
    AmberBitmap tileset;
    world.SetAutomapTilesetImage(&tileset, 64, 64);
    world.MoveTilemapIndicator(2, 2, 0, "Player", 3, 2, 0);
    // The offset is one cell against the move, (2 - 3) * 64 = -64. It makes the map start where it
    // was before the step and slide to the new room over 15 ticks.
    EXPECT_FLOAT_EQ(world.GetScrollOffsetX(), -64.0f);
    EXPECT_FLOAT_EQ(world.GetScrollOffsetY(), 0.0f);
    EXPECT_EQ(world.GetScrollTimer(), 0);
    EXPECT_EQ(world.GetScrollDuration(), 15);
    // More ticks than the scroll takes, to show that its timer stops at 15.
    for(int i = 0; i < 20; i++) world.TickWorld();
    EXPECT_EQ(world.GetScrollTimer(), 15);
    // A 15-tick glide of the re-laid-out indicators follows QuadraticOut.
    AutomapPackTilemapLayer* player = east->GetIndicator("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->mGlideTimer, player->mGlideDuration);
    // East is not visible: only the player's kind keeps alpha 1.
    EXPECT_FLOAT_EQ(player->mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(rat->mAlpha, 0.0f);

    // Moving to no room discards; to a room that has the name discards too.
    world.MoveTilemapIndicator(3, 2, 0, "Rat", 7, 7, 0);
    // The Rat had already left this room when the target turned out to have none, and it is not
    // put back.
    EXPECT_EQ(east->GetIndicator("Rat"), nullptr);
    world.ModifyTilemapIndicatorHostility(3, 2, 0, "Player", 4, 5);
    // A column of 0 or more marks the indicator hostile and -1 takes the mark away again, whatever
    // the row says.
    EXPECT_TRUE(player->mIsHostile);
    world.ModifyTilemapIndicatorHostility(3, 2, 0, "Player", -1, 5);
    EXPECT_FALSE(player->mIsHostile);
    world.UnregisterAllTilemapIndicators();
    EXPECT_TRUE(east->mIndicators.empty() && hall->mIndicators.empty());
}

TEST(AutomapMouseTest, HoverCommandsOnThePlayersRoomAndItsNeighbours)
{
    TextLevelWorld world;
    AmberBitmap tileset;
    world.SetAutomapTilesetImage(&tileset, 64, 64); // the tileset's door-hit rectangles
    // The player at (0, 0), focus on it: its room's centre is the region's
    // centre (486, 201.5) plus the region's left-top, as the hover test counts.
    world.RegisterAutomapRoom("Home", 0, 0, 0);
    world.RegisterAutomapRoom("West", -1, 0, 0);
    world.RegisterAutomapRoom("North", 0, -1, 0);
    world.RegisterAutomapRoom("Far", 3, 3, 0);
    world.RegisterAutomapRoom("Below", 0, 1, 1);
    // Slots hold only south and east doors, so home's north and west doors have to be given to the
    // neighbours. The hover test must find them from either side of the wall.
    world.AddRoomTilemapLayer(0, -1, 0, 0, 0, 4, 0); // north room's south door: home's north door
    world.AddRoomTilemapLayer(-1, 0, 0, 0, 0, 6, 0); // west room's east door
    // Needed before the hover test, which looks the rooms up in the grid.
    world.FinalizeWorld();
    // The leading 2 and 3 are the region's left and top. Cells are 64 pixels wide, so 30 from a
    // room's centre is close to its edge, where the door is hit.
    const float cx = 2 + 486, cy = 3 + 201.5f; // 488, 204.5
    struct Case
    {
        float x, y;
        const char* command;
        const char* highlighted;
        int part;
    };
    // Part 0 is the room itself; 1, 2 and 4 are its north, east and south doors. The command is
    // told from the player's room: West's east door is part 2 of West but answers "openclose w".
    // The edge at cx + 30 has no door and counts as the room. A room that is not next to the
    // player gives no command.
    for(const Case& c : std::vector<Case>{{cx, cy, "look", "Home", 0},
                                          {cx, cy - 30, "openclose n", "Home", 1},
                                          {cx + 30, cy, "look", "Home", 0}, // no east door
                                          {cx - 64, cy, "w", "West", 0},
                                          {cx - 64 + 30, cy, "openclose w", "West", 2},
                                          {cx, cy - 64, "n", "North", 0},
                                          {cx, cy - 64 + 30, "openclose n", "North", 4},
                                          {cx + 192, cy + 192, "Null", "Far", 0},
                                          {cx, cy + 64, "Null", "", 0}, // another floor
                                          {1200, 200, "Null", "", 0}})
    {
        AutomapMouse mouse;
        mouse.mX = c.x;
        mouse.mY = c.y;
        mouse.mPlayerX = 0;
        mouse.mPlayerY = 0;
        EXPECT_STREQ(world.HandleWorldMouse(mouse), c.command) << c.x << "," << c.y;
        // All lit names are joined, so a highlight left over from the case before would show up as
        // a second name.
        std::string lit;
        for(int i = 0; i < world.GetRoomsTotal(); i++)
            if(world.GetRoom(i)->mIsHighlighted) lit += world.GetRoom(i)->mName;
        if(std::string(c.highlighted) != "Far") EXPECT_EQ(lit, c.highlighted) << c.x << "," << c.y;
        if(*c.highlighted && std::string(c.highlighted) != "Far")
            EXPECT_EQ(world.FindRoomByName(c.highlighted)->mHighlightPart, c.part) << c.x << "," << c.y;
    }
}

// ---- Overlays and the player map ------------------------------------------------------------------
TEST(Overlays, ScrollWrapsAndFades)
{
    struct Case
    {
        float x, speed, wrap, after;
    };
    // 99 + 2 = 101 comes back as 1, and the negative side mirrors it. 50 + 2 stays as it is. -200
    // gives -100, since the full wrap length is itself an allowed position. A speed of more than
    // one length, 250 on 100, still lands inside, at 50.
    for(const Case& c : std::vector<Case>{{99, 2, 100, 1},
                                          {-99, -2, 100, -1},
                                          {50, 2, 100, 52},
                                          {-100, -100, 100, -100},
                                          {0, 250, 100, 50},
                                          {0, 1.0e30f, 7, std::fmod(1.0e30f, 7.0f)}})
    {
        TextLevelOverlays overlays;
        overlays.RegisterOverlayImage("Fog", nullptr, 1, c.x, 0, c.speed, 0, c.wrap, 10);
        overlays.ActivateOverlayMode();
        // Scrolling happens only while the overlay mode is on or fading, so it is switched on
        // first; one update is one step of the speed.
        overlays.UpdateOverlays();
        ASSERT_EQ(overlays.GetOverlaysTotal(), 1);
        EXPECT_FLOAT_EQ(overlays.GetOverlay(0)->mX, c.after) << c.x << " + " << c.speed;
        EXPECT_LE(std::fabs(overlays.GetOverlay(0)->mX), c.wrap);
    }

    TextLevelOverlays overlays;
    quilltest::StderrCapture err;
    // Each of these is refused: a wrap length of zero, which nothing could be wrapped to, a
    // position that is no number, an infinite speed and a null name.
    overlays.RegisterOverlayImage("Flat", nullptr, 1, 0, 0, 1, 1, 100, 0);
    overlays.RegisterOverlayImage("NaN", nullptr, 1, std::nanf(""), 0, 1, 1, 100, 100);
    overlays.RegisterOverlayImage("Inf", nullptr, 1, 0, 0, std::numeric_limits<float>::infinity(), 1, 100, 100);
    overlays.RegisterOverlay(nullptr, "Root/Images/Nothing", 1, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(overlays.GetOverlaysTotal(), 0);
    EXPECT_NE(err.Take().find("Register Overlay: Error, overlay NaN"), std::string::npos);

    overlays.RegisterOverlayImage("Rain", nullptr, 2, 0, 0, 1, 0, 100, 100);
    overlays.ActivateOverlayMode();
    for(int i = 0; i < 10; i++) overlays.UpdateOverlays();
    EXPECT_EQ(overlays.GetTimer(), 10);
    EXPECT_FLOAT_EQ(overlays.GetOverlay(0)->mX, 10);
    overlays.DeactivateOverlayMode();
    for(int i = 0; i < 9; i++) overlays.UpdateOverlays();
    EXPECT_EQ(overlays.GetTimer(), 1);
    // Nine updates after switching off the timer is down to 1 and the overlay has moved nine
    // further steps: it keeps scrolling while it can still be seen.
    EXPECT_FLOAT_EQ(overlays.GetOverlay(0)->mX, 19);
    // The timer is lowered before the overlays move. It reaches 0 here, so this update no longer
    // adds a step.
    overlays.UpdateOverlays();
    EXPECT_EQ(overlays.GetTimer(), 0);
    EXPECT_FLOAT_EQ(overlays.GetOverlay(0)->mX, 19) << "faded out: no longer moving";
    overlays.ClearOverlays();
    EXPECT_EQ(overlays.GetOverlaysTotal(), 0);
}

TEST(PlayerMap, LayersByPriorityAndTheInputItTakes)
{
    TextLevelPlayerMap map;
    // Registered out of order on purpose: each layer is put in by its priority, so the list reads
    // 1, 3, 5. The layer with a null name is refused.
    map.RegisterPlayerMapLayerImage("Five", 5, nullptr);
    map.RegisterPlayerMapLayerImage("One", 1, nullptr);
    map.RegisterPlayerMapLayerImage("Three", 3, nullptr);
    map.RegisterPlayerMapLayer(nullptr, 0, "x");
    ASSERT_EQ(map.GetLayersTotal(), 3);
    EXPECT_STREQ(map.GetLayerName(0), "One");
    EXPECT_STREQ(map.GetLayerName(1), "Three");
    EXPECT_STREQ(map.GetLayerName(2), "Five");
    map.SetPlayerMapLayerVisible("Three", true);
    EXPECT_TRUE(map.GetLayer(1)->mIsVisible);

    struct Step
    {
        // The input given, whether it was handled already and whether escape is down, then the
        // answer and the state and timer expected afterwards.
        bool handled, escape, answer, activeAfter;
        int timer;
    };
    // While the map is closed the answer merely repeats whether the input was already handled.
    EXPECT_FALSE(map.UpdatePlayerMap(false, false));
    EXPECT_TRUE(map.UpdatePlayerMap(true, false));
    map.ActivatePlayerMap();
    int n = 0;
    // An open map takes the input and answers true. The timer moves before escape is read, so the
    // step that closes the map still counts up to 3 and the next ones count down. Once closed, the
    // map passes the handled flag through again, even while it fades.
    for(const Step& s : std::vector<Step>{{false, false, true, true, 1},
                                          {true, true, true, true, 2}, // handled: escape is not read
                                          {false, true, true, false, 3},
                                          {false, false, false, false, 2},
                                          {true, false, true, false, 1}})
    {
        EXPECT_EQ(map.UpdatePlayerMap(s.handled, s.escape), s.answer) << "step " << n;
        EXPECT_EQ(map.IsActive(), s.activeAfter) << "step " << n;
        EXPECT_EQ(map.GetTimer(), s.timer) << "step " << n;
        n++;
    }
    map.ActivatePlayerMap();
    for(int i = 0; i < 40; i++) map.UpdatePlayerMap(false, false);
    // The timer went on from 1 when the map was opened again, and 40 updates are more than enough
    // to reach its limit of 30.
    EXPECT_EQ(map.GetTimer(), 30);
}
