// The raw tile-map reader over small map archives written through the
// engine's archive writer: a complete map, then hostile lumps that must be
// refused with an error line and an empty result.
#include "ArchiveBuilder.h"
#include "MapLumps.h"
#include "Managers.h"
#include "TestSupport.h"

#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::LumpSpec;

namespace
{
using maplumps::Bytes;
using maplumps::Layer;

// Builds the map-info lump: type field, map type, tileset count, then each tileset's name and two
// numbers. The first number is 16 plus the index, so the entry at index 1 reads back as 17 and a
// mix-up of entries shows. The count comes from the vector, so lumps with a false count are put
// together by hand in the tests instead.
std::string MapInfo(const std::vector<std::string>& tilesets, int mapType = 4)
{
    Bytes b;
    b.U8(mapType).I16(static_cast<int>(tilesets.size()));
    for(size_t i = 0; i < tilesets.size(); i++) b.Str(tilesets[i]).I16(16 + static_cast<int>(i)).I16(32);
    return quilltest::TypeField("MAPINFO") + b.s;
}

// Width and height are written as given, apart from tilesWritten, so a layer can claim more cells
// than it holds: 30 by 30 claims 900 while tilesWritten 4 supplies four. The numbers run from 1,
// which lets a reader's order be checked as i + 1.
Bytes TileLayer(const std::string& name, int x, int y, int w, int h, int tilesWritten)
{
    Bytes b;
    b.Str("Tile").Str(name).Pairs16({{"Depth", "1"}}).I16(x).I16(y).I16(w).I16(h);
    for(int i = 0; i < tilesWritten; i++) b.I16(i + 1);
    return b;
}

struct Obj
{
    std::string name, type;
    int value;
};

// The four floats are x, y, width and height. Each object also carries one property, Key, whose
// value is the object's own name, so a property list attached to the wrong object is noticed.
Bytes ObjectLayer(const std::string& name, const std::vector<Obj>& objects)
{
    Bytes b;
    b.Str("object").Str(name).Pairs16({}).I16(static_cast<int>(objects.size()));
    for(const Obj& o : objects)
        b.Str(o.name).Str(o.type).F32(16).F32(32).F32(8).F32(4).I16(o.value).Pairs16({{"Key", o.name}});
    return b;
}

class TiledRawDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes the global manager just when none exists yet. TearDown uses the pointer without a
        // check and relies on this.
        if(!Global::Shared()->mLumpManager) mManagers.Make(&Global::mLumpManager);
    }
    // Runs before the fixture's members are destroyed, so the manager is closed while mDir and
    // mManagers still exist.
    void TearDown() override { Global::Shared()->mLumpManager->Close(); }
    // Each call takes the next number, so the archives of one test don't overwrite each other and
    // the first is Map0.alf. EXPECT is used because a gtest ASSERT can't return from a function
    // that yields a string.
    std::string Write(const std::vector<LumpSpec>& lumps)
    {
        std::string path = mDir.File("Map" + std::to_string(mCount++) + ".alf");
        EXPECT_TRUE(quilltest::WriteArchiveWithEngine(path, lumps));
        return path;
    }

    quilltest::ScratchDir mDir;
    quilltest::Managers mManagers;
    int mCount = 0;
};
}

TEST_F(TiledRawDataTest, ReadsTilesetsTileObjectAndImageLayers)
{
    Bytes image;
    image.Str("IMAGE").Str("Sky").Pairs16({{"Parallax", "0.5"}});
    Bytes other;
    other.Str("Group").Str("Odd").Pairs16({});
    std::string path = Write({
        {"AMapInfo", MapInfo({"Grass", "Rock"})},
        {"Layer 00", Layer(TileLayer("Floor", 0, 0, 3, 2, 6))},
        {"Layer 01", Layer(TileLayer("Wide", 0, 0, 5, 1, 5))},
        {"Layer 02", Layer(ObjectLayer("Things", {{"A", "Door", 99}, {"B", "Chest", 100}, {"C", "Exit", 101}}))},
        {"Layer 03", Layer(image)},
        {"Layer 04", Layer(other)},
    });

    TiledRawData data;
    EXPECT_STREQ(data.GetName(), "Unnamed Tiled Raw Data");
    // The capture has to start before ReadLevel, and Take has to follow it, or the reader's error
    // lines would be missed.
    quilltest::StderrCapture capture;
    data.ReadLevel(path.c_str());
    std::string printed = capture.Take();
    ASSERT_TRUE(data.WasReadSuccessful()) << printed;
    EXPECT_STREQ(data.GetName(), "Map0.alf");
    // An unknown layer type prints this line but does not fail the read: the layer is kept and
    // counted, as type other.
    EXPECT_NE(printed.find("Error parsing layer lump: Unknown type Group\n"), std::string::npos) << printed;

    ASSERT_EQ(data.GetTilesetsTotal(), 2);
    EXPECT_STREQ(data.GetTileset(1)->mName, "Rock");
    EXPECT_EQ(data.GetTileset(1)->mValueA, 17);
    EXPECT_EQ(data.GetTileset(1)->mValueB, 32);
    EXPECT_EQ(data.GetTileset(0)->mImage, nullptr); // no "Tileset|Grass" lump

    ASSERT_EQ(data.GetLayersTotal(), 5);
    TiledLayerPack* floor = data.GetLayer(0);
    EXPECT_STREQ(floor->mName, "Floor");
    EXPECT_EQ(floor->mType, TILED_LAYER_TILES);
    EXPECT_EQ(floor->mW, 3);
    EXPECT_EQ(floor->mH, 2);
    for(int i = 0; i < 6; i++) EXPECT_EQ(floor->mTileData[i], i + 1);
    EXPECT_STREQ(TiledRawData::GetValueFromKey(floor->mProperties, "depth"), "1");
    // The total size takes the largest width and the largest height separately: 5 comes from Wide
    // (5x1) and 2 from Floor (3x2), so no single layer needs to be 5x2.
    EXPECT_EQ(data.GetTotalWidth(), 5);
    EXPECT_EQ(data.GetTotalHeight(), 2);

    TiledLayerPack* things = data.GetLayer(2);
    EXPECT_EQ(things->mType, TILED_LAYER_OBJECTS);
    ASSERT_EQ(things->mObjects->GetListSize(), 3);
    // Written as 99, 100 and 101. The first is kept and the other two come back one lower, so 99
    // and 100 end up with the same stored value.
    const int stored[3] = {99, 99, 100};
    for(int i = 0; i < 3; i++)
    {
        auto* o = static_cast<TiledObjectPack*>(things->mObjects->GetElementBySlot(i));
        EXPECT_EQ(o->mValue, stored[i]) << i;
        EXPECT_FLOAT_EQ(o->mX, 16.0f);
        EXPECT_FLOAT_EQ(o->mH, 4.0f);
        // Keys are matched without regard to case: the file says Key, the lookup says KEY.
        EXPECT_STREQ(TiledRawData::GetValueFromKey(o->mProperties, "KEY"), o->mName);
    }
    // An empty property list gives a pack with a total of zero, not a null pointer.
    EXPECT_EQ(things->mProperties->mPropertiesTotal, 0);
    EXPECT_EQ(data.GetLayer(3)->mType, TILED_LAYER_OTHER);
    EXPECT_STREQ(TiledRawData::GetValueFromKey(data.GetLayer(3)->mProperties, "Parallax"), "0.5");
    EXPECT_EQ(data.GetLayer(4)->mType, TILED_LAYER_OTHER);

    // A second read does nothing; liberated tilesets belong to the caller.
    data.ReadLevel(path.c_str());
    EXPECT_EQ(data.GetLayersTotal(), 5);
    AmberLinkedList* tilesets = data.LiberateTilesetData();
    EXPECT_EQ(tilesets->GetListSize(), 2);
    EXPECT_EQ(data.GetTilesetsTotal(), 0);
    delete tilesets;
}

TEST_F(TiledRawDataTest, PropertyListsFromAReader)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        int count; // -1: refused
    };
    Bytes twoEqual;
    twoEqual.Pairs16({{"Name", "first"}, {"NAME", "second"}});
    // Claims two pairs but ends after the second key, so the fault shows up after one pair has
    // been read whole.
    Bytes cut;
    cut.I16(2).Str("Key").Str("Value").Str("Lone");
    const std::vector<Case> cases = {
        {"empty", Bytes().I16(0).s, 0},
        {"two equal keys", twoEqual.s, 2},
        {"negative count", Bytes().I16(-3).Str("a").Str("b").s, -1},
        {"huge count", Bytes().I16(30000).Str("a").Str("b").s, -1},
        {"cut short", cut.s, -1},
        {"no count", std::string("\x01", 1), -1},
    };
    for(const Case& c : cases)
    {
        mDir.Write("props.bin", c.bytes);
        // Opened inside the loop so that it is destroyed before the next case rewrites the same
        // props.bin.
        VirtualFile file(mDir.File("props.bin").c_str(), true);
        quilltest::StderrCapture capture;
        PropertiesPack* pack = TiledRawData::ReadProperties(&file);
        std::string printed = capture.Take();
        if(c.count < 0)
        {
            EXPECT_EQ(pack, nullptr) << c.label;
            EXPECT_NE(printed.find("Error: Property list"), std::string::npos) << c.label << ": " << printed;
            continue;
        }
        ASSERT_NE(pack, nullptr) << c.label;
        EXPECT_EQ(pack->mPropertiesTotal, c.count) << c.label;
        if(c.count == 2)
        {
            // Both equal keys are kept, which is why the count is 2, and the lookup returns the
            // earlier one.
            EXPECT_STREQ(TiledRawData::GetValueFromKey(pack, "name"), "first");
            EXPECT_EQ(TiledRawData::GetValueFromKey(pack, "Missing"), nullptr);
        }
        // The pack belongs to the caller. Refused cases returned null and have skipped this.
        TiledRawData::DeletePropertiesPack(pack);
    }
    EXPECT_EQ(TiledRawData::ReadProperties(nullptr), nullptr);
    EXPECT_EQ(TiledRawData::GetValueFromKey(nullptr, "a"), nullptr);
}

TEST_F(TiledRawDataTest, HostileMapsAreRefusedWithoutReadingPastTheLump)
{
    Bytes cutProps;
    cutProps.Str("Tile").Str("Cut").I16(4).Str("k").Str("v");
    Bytes negativeProps;
    negativeProps.Str("Tile").Str("Neg").I16(-1);
    // The count's 16 bits read as 60000 unsigned or -5536 signed. No object follows, so neither
    // reading can be met.
    Bytes objectsTooMany;
    objectsTooMany.Str("Object").Str("Many").Pairs16({}).I16(60000);
    // Dropping the last three bytes cuts into the object's closing property list, hence the
    // message about a property list and not about the object.
    Bytes objectCut = ObjectLayer("Cut", {{"A", "Door", 1}});
    objectCut.s.resize(objectCut.s.size() - 3);
    Bytes tileCutSizes;
    tileCutSizes.Str("Tile").Str("Sizes").Pairs16({}).I16(0).I16(0);
    // A layer that follows the bad one gives the file the bytes the bad one
    // claims: only the lump's own end can stop the read.
    std::string follower = Layer(TileLayer("After", 0, 0, 40, 40, 1600));
    struct Case
    {
        const char* label;
        std::vector<LumpSpec> lumps;
        const char* message;
    };
    // Negative width pairs -4 by 2 with eight real numbers, so matching the size without its sign
    // must not be enough. The huge layer claims 32767 * 32767 = 1073676289 cells; at two bytes
    // each that is 2147352578, just under the signed 32-bit limit.
    const std::vector<Case> cases = {
        {"tiles past the lump",
         {{"AMapInfo", MapInfo({})}, {"Layer 00", Layer(TileLayer("Big", 0, 0, 30, 30, 4))}, {"Layer 01", follower}},
         "runs past its lump"},
        {"negative width",
         {{"AMapInfo", MapInfo({})}, {"Layer 00", Layer(TileLayer("Neg", 0, 0, -4, 2, 8))}},
         "runs past its lump"},
        {"huge width and height",
         {{"AMapInfo", MapInfo({})},
          {"Layer 00", Layer(TileLayer("Huge", 0, 0, 32767, 32767, 2))},
          {"Layer 01", follower}},
         "runs past its lump"},
        {"tile sizes cut short", {{"AMapInfo", MapInfo({})}, {"Layer 00", Layer(tileCutSizes)}}, "cut short"},
        {"property list cut short",
         {{"AMapInfo", MapInfo({})}, {"Layer 00", Layer(cutProps)}, {"Layer 01", follower}},
         "Property list"},
        {"negative property count", {{"AMapInfo", MapInfo({})}, {"Layer 00", Layer(negativeProps)}}, "Property list"},
        {"object count past the lump",
         {{"AMapInfo", MapInfo({})}, {"Layer 00", Layer(objectsTooMany)}, {"Layer 01", follower}},
         "do not fit"},
        {"object cut short", {{"AMapInfo", MapInfo({})}, {"Layer 00", Layer(objectCut)}}, "Property list"},
        {"negative tileset count",
         {{"AMapInfo", quilltest::TypeField("MAPINFO") + Bytes().U8(4).I16(-2).s}},
         "tileset count"},
        {"huge tileset count",
         {{"AMapInfo", quilltest::TypeField("MAPINFO") + Bytes().U8(4).I16(20000).Str("A").I16(1).I16(1).s},
          {"Layer 00", follower}},
         "tileset count"},
        {"tileset cut short",
         {{"AMapInfo", quilltest::TypeField("MAPINFO") + Bytes().U8(4).I16(1).Str("Grass").U8(1).s},
          {"Layer 00", follower}},
         "cut short"},
        {"empty map info", {{"AMapInfo", quilltest::TypeField("MAPINFO")}, {"Layer 00", follower}}, "cut short"},
    };
    for(const Case& c : cases)
    {
        std::string path = Write(c.lumps);
        // A new reader for each case, since a reader that has loaded a map ignores further reads.
        TiledRawData data;
        quilltest::StderrCapture capture;
        data.ReadLevel(path.c_str());
        std::string printed = capture.Take();
        EXPECT_FALSE(data.WasReadSuccessful()) << c.label;
        // One bad lump empties the whole result: even the well-formed follower layer is not kept.
        EXPECT_EQ(data.GetLayersTotal(), 0) << c.label;
        EXPECT_EQ(data.GetTilesetsTotal(), 0) << c.label;
        EXPECT_EQ(data.GetTotalWidth(), 0) << c.label;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.label << ": " << printed;
    }
}

TEST_F(TiledRawDataTest, MissingOrWrongMapInfo)
{
    struct Case
    {
        const char* label;
        std::vector<LumpSpec> lumps;
    };
    // Each case breaks one thing. The last has a valid body with zero tilesets under the wrong
    // type field, so the type alone must cause the refusal.
    const std::vector<Case> cases = {
        {"no map info", {{"Layer 00", Layer(TileLayer("Floor", 0, 0, 1, 1, 1))}}},
        {"wrong map type", {{"AMapInfo", MapInfo({}, 3)}, {"Layer 00", Layer(TileLayer("Floor", 0, 0, 1, 1, 1))}}},
        {"wrong lump type", {{"AMapInfo", quilltest::TypeField("IMAGE") + Bytes().U8(4).I16(0).s}}},
    };
    for(const Case& c : cases)
    {
        TiledRawData data;
        // The temporary path string lives until the end of this statement, so the pointer stays
        // valid throughout the read.
        data.ReadLevel(Write(c.lumps).c_str());
        EXPECT_FALSE(data.WasReadSuccessful()) << c.label;
        EXPECT_EQ(data.GetLayersTotal(), 0) << c.label;
    }
    TiledRawData missing;
    missing.ReadLevel(mDir.File("Nothing.alf").c_str());
    EXPECT_FALSE(missing.WasReadSuccessful());
    // The same reader is used again after a failed read; a null path is refused like a missing
    // file.
    missing.ReadLevel(nullptr);
    EXPECT_FALSE(missing.WasReadSuccessful());

    // Layers are read from 00 until one is missing.
    TiledRawData gap;
    gap.ReadLevel(Write({{"AMapInfo", MapInfo({})},
                         {"Layer 00", Layer(TileLayer("A", 0, 0, 1, 1, 1))},
                         {"Layer 02", Layer(TileLayer("C", 0, 0, 1, 1, 1))}})
                      .c_str());
    // The gap ends the list without counting as an error, so Layer 02 is left out and the read
    // still succeeds.
    EXPECT_TRUE(gap.WasReadSuccessful());
    EXPECT_EQ(gap.GetLayersTotal(), 1);
}
