// The tile-map level over map archives written through the engine's own
// archive writer: the layer list, the map size, layer properties, objects,
// collision depths and queries, and hostile lumps refused without a crash.
// No window: tileset images do not load here, so their cells are empty
// (the display test covers real tilesets).
#include "CollisionGrid.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/AmberLumpManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using maplumps::Layer;
using maplumps::LayerName;
using maplumps::MapInfo;
using maplumps::TileBody;
using quilltest::LumpSpec;

namespace
{
// Records the order of the after-parse calls and lets a test set grids.
class ProbeLevel : public quilltest::TextGridLevel
{
public:
    // The overrides only append a mark, so one string shows both which hooks ran and in what
    // order. A completed parse reads "objects;compile;", and a parse that stopped early leaves the
    // string empty.
    void ParseObjectData() override { mCalls += "objects;"; }
    void CompileAfterParse() override { mCalls += "compile;"; }
    std::string mCalls;
};

// The fixture shares one scratch directory and one lump manager between the parses of a test. A
// test owns its level as a local variable, so the level is gone before TearDown closes the archive
// it was read from.
class TiledLevelTest : public ::testing::Test
{
protected:
    void TearDown() override { mLumps.Close(); }
    // Writes the lumps and parses them into the level.
    void Parse(ProbeLevel& level, const std::vector<LumpSpec>& lumps)
    {
        // The counter gives each parse its own file. The previous archive is still open while the
        // new one is written, so reusing the name would overwrite a file in use.
        std::string path = mDir.File("Map" + std::to_string(mCount++) + ".alf");
        // A failed assertion here returns from this helper only. The test is marked as failed, but
        // its body goes on with a level that was not parsed.
        ASSERT_TRUE(maplumps::Write(path, lumps));
        mLumps.Close();
        ASSERT_TRUE(mLumps.Open(path.c_str()));
        level.ParseFile(&mLumps);
    }
    // The names are copied into strings, so the result stays usable after the level is parsed
    // again or destroyed.
    std::vector<std::string> LayerNames(ProbeLevel& level)
    {
        std::vector<std::string> names;
        AmberLinkedList* list = level.GetLayerList();
        for(int i = 0; i < list->GetListSize(); i++) names.push_back(list->GetNameOfElementBySlot(i));
        return names;
    }
    TileLayer* LayerAt(ProbeLevel& level, int slot)
    {
        // The cast is not checked at run time. The slot must lie within the list, and the
        // assertions on the list size in the tests are there to stop before a bad slot is used.
        return static_cast<TileLayer*>(level.GetLayerList()->GetElementBySlot(slot));
    }

    // Declared before mLumps so that it is destroyed after it: the manager goes first, then the
    // directory holding its files.
    quilltest::ScratchDir mDir;
    AmberLumpManager mLumps;
    int mCount = 0;
};

std::string Floor(const std::string& name, int w, int h, const maplumps::Pairs& properties = {})
{
    // The body holds w * h tiles, all number 0, and no flip values. The width is widened to size_t
    // before the multiplication, so the product is not computed as an int.
    return Layer(TileBody(name, properties, w, h, std::vector<int>(static_cast<size_t>(w) * h, 0)));
}
}

TEST_F(TiledLevelTest, ANewLevelIsEmptyAndAnswersItsTypeCode)
{
    ProbeLevel level;
    EXPECT_TRUE(level.IsOfType(2004));
    EXPECT_FALSE(level.IsOfType(2000));
    EXPECT_FLOAT_EQ(level.GetCameraScale(), 3.0f);
    EXPECT_EQ(level.GetMapWidth(), 0);
    EXPECT_EQ(level.GetCollisionDepthsTotal(), 0);
    // With no collision depth there is no grid to ask, and the answer is blocked rather than free.
    EXPECT_TRUE(level.GetClipAt(0.0f, 0.0f, 0.0f));
    AmberLinkedList list(false);
    level.AddToRenderList(&list);
    ASSERT_EQ(list.GetListSize(), 1);
    EXPECT_EQ(list.GetElementBySlot(0), &level);
    EXPECT_STREQ(list.GetNameOfElementBySlot(0), "X");
    // A null manager must return before the hooks run, which the empty call string below confirms.
    level.ParseFile(nullptr);
    EXPECT_EQ(level.mCalls, "");
    // No map manager holds a tile-map level in this test.
    EXPECT_EQ(TiledLevel::Fetch(), nullptr);
}

TEST_F(TiledLevelTest, LayersAreReadInOrderUntilTheFirstMissingNumber)
{
    struct Case
    {
        const char* what;
        std::vector<LumpSpec> layers;
        std::vector<std::string> names;
    };
    // The three cases separate what ends the numbering from what is merely passed over. A missing
    // Layer 04 hides Layer 05, and a lump of type IMAGE at 02 hides the good Layer 03. Object and
    // image layers are proper layer lumps, so reading goes on past them to "Top".
    const std::vector<Case> cases = {
        {"a gap ends the list",
         {{"Layer 00", Floor("A", 1, 1)},
          {"Layer 01", Floor("B", 1, 1)},
          {"Layer 02", Floor("C", 1, 1)},
          {"Layer 03", Floor("D", 1, 1)},
          {"Layer 05", Floor("F", 1, 1)}},
         {"A", "B", "C", "D"}},
        {"a lump of another type ends the list",
         {{"Layer 00", Floor("A", 1, 1)},
          {"Layer 01", Floor("B", 1, 1)},
          {"Layer 02", quilltest::TypeField("IMAGE") + "xx"},
          {"Layer 03", Floor("D", 1, 1)}},
         {"A", "B"}},
        {"object and image layers add no tile layer",
         {{"Layer 00", Layer(maplumps::ObjectBody("Things", {}))},
          {"Layer 01", Layer(maplumps::Bytes().Str("image"))},
          {"Layer 02", Floor("Top", 1, 1)}},
         {"Top"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProbeLevel level;
        std::vector<LumpSpec> lumps = c.layers;
        lumps.push_back({"AMapInfo", MapInfo({{"Ground", 16}})});
        Parse(level, lumps);
        EXPECT_EQ(LayerNames(level), c.names);
        // Both hooks run once, objects first, even when a gap or a foreign lump ended the layer
        // list: that is a normal end and not an error.
        EXPECT_EQ(level.mCalls, "objects;compile;");
        EXPECT_EQ(level.GetTilesetsTotal(), 1);
        ASSERT_NE(level.GetTileset(0), nullptr);
        EXPECT_STREQ(level.GetTileset(0)->mName, "Ground");
        EXPECT_EQ(level.GetTileset(0)->mValueA, 7);
        EXPECT_EQ(level.GetTileset(0)->mValueB, 16);
        EXPECT_EQ(level.GetTileset(0)->mImage, nullptr);
    }
}

// Width and height are taken as separate maxima. No layer here is 12 by 9: the 12 comes from
// "Walls" and the 9 from "Floor".
TEST_F(TiledLevelTest, TheMapIsAsLargeAsItsLargestLayerCollisionLayersIncluded)
{
    ProbeLevel level;
    Parse(level, {{"AMapInfo", MapInfo({{"Ground", 16}, {"Walls", 16}})},
                  {"Layer 00", Floor("Floor", 4, 9)},
                  {"Layer 01", Floor("Walls", 12, 3, {{"Collision", ""}})},
                  {"Layer 02", Floor("Roof", 2, 2)}});
    EXPECT_EQ(level.GetMapWidth(), 12);
    EXPECT_EQ(level.GetMapHeight(), 9);
    EXPECT_EQ(level.GetTilesetsTotal(), 2);
    ASSERT_EQ(level.GetCollisionDepthsTotal(), 1);
    // The grid keeps the size of its own layer, 12 by 3, and is not stretched to the map's 12 by
    // 9.
    EXPECT_EQ(level.GetCollisionPack(0)->mWidth, 12);
    EXPECT_EQ(level.GetCollisionPack(0)->mHeight, 3);
    // The Collision property was written with an empty value, so its presence alone is enough to
    // hide the layer.
    EXPECT_TRUE(LayerAt(level, 1)->IsDoNotRender());
    EXPECT_FALSE(LayerAt(level, 0)->IsDoNotRender());
}

// Property names match in any letter case, as "MIDGROUND" and "animatedslowly" show. The flags are
// set by the property being there, whatever its value: "no", "0", "false" and an empty string all
// switch them on. An unknown name changes nothing.
TEST_F(TiledLevelTest, LayerPropertiesSetTheLayersFlags)
{
    ProbeLevel level;
    Parse(level, {{"AMapInfo", MapInfo({{"Ground", 16}})},
                  {"Layer 00", Floor("Plain", 1, 1, {{"Unknown", "1"}})},
                  {"Layer 01", Floor("Decor", 1, 1,
                                     {{"depth", "-0.25"},
                                      {"MIDGROUND", "no"},
                                      {"Animated", ""},
                                      {"animatedslowly", "0"},
                                      {"Oscillates", ""},
                                      {"NoDepth", "false"}})},
                  {"Layer 02",
                   Floor("Manual", 1, 1, {{"AnimatedFrames", "4"}, {"AnimatedOffset", "2"}, {"AnimatedTPF", "5"}})},
                  {"Layer 03",
                   Floor("OneFrame", 1, 1, {{"AnimatedFrames", "1"}, {"AnimatedOffset", "2"}, {"AnimatedTPF", "5"}})}});
    ASSERT_EQ(level.GetLayerList()->GetListSize(), 4);
    TileLayer* plain = LayerAt(level, 0);
    EXPECT_FLOAT_EQ(plain->GetDepth(), 0.0f);
    EXPECT_FALSE(plain->IsMidground() || plain->IsAnimated() || plain->IsAnimatedSlowly() || plain->IsOscillating() ||
                 plain->IsDepthMaskOff() || plain->IsDoNotRender());
    TileLayer* decor = LayerAt(level, 1);
    EXPECT_FLOAT_EQ(decor->GetDepth(), -0.25f);
    EXPECT_TRUE(decor->IsMidground());
    EXPECT_TRUE(decor->IsAnimated());
    EXPECT_TRUE(decor->IsAnimatedSlowly());
    EXPECT_TRUE(decor->IsOscillating());
    EXPECT_TRUE(decor->IsDepthMaskOff());
    TileLayer* manual = LayerAt(level, 2);
    EXPECT_EQ(manual->GetManualFrames(), 4);
    EXPECT_EQ(manual->GetManualOffset(), 2);
    EXPECT_EQ(manual->GetManualTicksPerFrame(), 5);
    // A single frame is no animation, so the manual frame count stays 0 although offset and ticks
    // were given.
    EXPECT_EQ(LayerAt(level, 3)->GetManualFrames(), 0);
}

TEST_F(TiledLevelTest, TheTypeMarkSaysWhetherFlipValuesFollowTheTiles)
{
    // Two layers each: when the first is read with the wrong length, the
    // second is read from the wrong place.
    const std::vector<int> tiles = {0, 1, 2, 3};
    // Flip values are stored row by row, as the tiles are: 1 and 4 belong to the top row, 7 and 2
    // to the bottom one.
    const std::vector<int> flips = {1, 4, 7, 2};
    struct Case
    {
        const char* type;
        bool flipped;
    };
    // The character after LAYERDATA decides. 1 and 9 both mean that flips follow, while 0 or no
    // character at all means none.
    for(const Case& c :
        std::vector<Case>{{"LAYERDATA1", true}, {"LAYERDATA9", true}, {"LAYERDATA0", false}, {"LAYERDATA", false}})
    {
        SCOPED_TRACE(c.type);
        ProbeLevel level;
        Parse(level,
              {{"AMapInfo", MapInfo({{"Ground", 16}})},
               {"Layer 00", Layer(TileBody("First", {}, 2, 2, tiles, c.flipped ? flips : std::vector<int>{}), c.type)},
               {"Layer 01", Floor("Second", 3, 5)}});
        ASSERT_EQ(level.GetLayerList()->GetListSize(), 2);
        // The 3 by 5 size can only come from the second layer, so it shows that reading the first
        // one did not disturb the second.
        EXPECT_EQ(level.GetMapWidth(), 3);
        EXPECT_EQ(level.GetMapHeight(), 5);
        TileLayer* first = LayerAt(level, 0);
        // GetTile takes x first and the loop walks down each column, so the expected order differs
        // from the written one. For i = 1 the cell is x 0, y 1, whose flip is the third written
        // value, 7.
        const uint8_t expected[4] = {1, 7, 4, 2};
        for(int i = 0; i < 4; i++) EXPECT_EQ(first->GetTile(i / 2, i % 2)->mFlipBits, c.flipped ? expected[i] : 0) << i;
    }
}

// Tile numbers above 99 drop by one, so 100 and 99 both end as 99, while 163 becomes 162. The
// number is read as unsigned: 65535 gives 65534, where a signed 16-bit reading would have given -1
// and no shift.
TEST_F(TiledLevelTest, ObjectsKeepTheirFieldsAndTilesAbove99AreOneLower)
{
    ProbeLevel level;
    Parse(level,
          {{"AMapInfo", MapInfo({})},
           {"Layer 00", Layer(maplumps::ObjectBody("Things", {{"Door", "Door", 16, 32, 8, 4, 100, {{"To", "Cave"}}},
                                                              {"Sign", "Examinable", 1.5f, 2, 3, 4, 99, {}},
                                                              {"Zero", "Trigger", 0, 0, 0, 0, 0, {}},
                                                              {"Big", "Trigger", 0, 0, 0, 0, 65535, {}}}))},
           {"Layer 01", Layer(maplumps::ObjectBody("More", {{"Chest", "Chest", 0, 0, 16, 16, 163, {}}}))}});
    AmberLinkedList* objects = level.GetObjectData();
    // Objects of both layers land in one list, in layer order and then in the order written, which
    // the index loop below relies on.
    ASSERT_EQ(objects->GetListSize(), 5);
    struct Expect
    {
        const char* name;
        const char* type;
        int tile;
    };
    const std::vector<Expect> expected = {{"Door", "Door", 99},
                                          {"Sign", "Examinable", 99},
                                          {"Zero", "Trigger", 0},
                                          {"Big", "Trigger", 65534},
                                          {"Chest", "Chest", 162}};
    for(int i = 0; i < 5; i++)
    {
        auto* o = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(i));
        // The list stores the same "X" for each object, so an object can't be looked up by name in
        // the list; its real name is in mName.
        EXPECT_STREQ(objects->GetNameOfElementBySlot(i), "X");
        EXPECT_STREQ(o->mName, expected[i].name);
        EXPECT_STREQ(o->mType, expected[i].type);
        EXPECT_EQ(o->mTileNumber, expected[i].tile);
        // The property list exists even for objects written without properties, such as "Sign".
        ASSERT_NE(o->mProperties, nullptr);
    }
    auto* door = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(0));
    EXPECT_FLOAT_EQ(door->mX, 16);
    EXPECT_FLOAT_EQ(door->mY, 32);
    EXPECT_FLOAT_EQ(door->mW, 8);
    EXPECT_FLOAT_EQ(door->mH, 4);
    // The key was written as "To", so this lookup also checks that letter case is ignored.
    EXPECT_STREQ(TiledRawData::GetValueFromKey(door->mProperties, "to"), "Cave");
    EXPECT_EQ(level.GetLayerList()->GetListSize(), 0);
}

// The depth total is the highest accepted depth plus one, here 2 + 1 = 3. Depths 0 and 1 have no
// layer and become grids of size 0, which block everywhere because each point lies outside them.
// Depth -1 is refused, as is 2147483647, the largest int, to which one can't be added without
// overflow.
TEST_F(TiledLevelTest, CollisionLayersMakeOneGridPerDepth)
{
    ProbeLevel level;
    Parse(level, {{"AMapInfo", MapInfo({{"Walls", 16}})},
                  {"Layer 00", Floor("Deep", 3, 2, {{"Collision", ""}, {"CollisionDepth", "2"}})},
                  {"Layer 01", Floor("Again", 5, 1, {{"Collision", ""}, {"CollisionDepth", "2"}})},
                  {"Layer 02", Floor("Negative", 4, 4, {{"Collision", ""}, {"CollisionDepth", "-1"}})},
                  {"Layer 03", Floor("Huge", 4, 4, {{"Collision", ""}, {"CollisionDepth", "2147483647"}})}});
    ASSERT_EQ(level.GetCollisionDepthsTotal(), 3);
    for(int depth : {0, 1})
    {
        EXPECT_EQ(level.GetCollisionPack(depth)->mWidth, 0);
        EXPECT_EQ(level.GetCollisionPack(depth)->mHeight, 0);
        EXPECT_TRUE(level.GetClipAt(0.0f, 0.0f, 0.0f, depth));
    }
    // The later layer of depth 2 replaced the first one's grids.
    EXPECT_EQ(level.GetCollisionPack(2)->mWidth, 5);
    EXPECT_EQ(level.GetCollisionPack(2)->mHeight, 1);
    // Tileset images do not load without a window: every cell is free.
    EXPECT_FALSE(level.GetClipAt(4.5f, 0.5f, 0.0f, 2));
    EXPECT_EQ(level.GetCollisionPack(3), nullptr);
    // Every collision layer is hidden, also the ones whose depth was refused.
    for(int i = 0; i < 4; i++) EXPECT_TRUE(LayerAt(level, i)->IsDoNotRender()) << i;
}

TEST_F(TiledLevelTest, ClipQueriesReadTheTruncatedCellAndBlockOutsideTheGrid)
{
    ProbeLevel level;
    // Each string is a row and each character a column, so the 1 in the first row is cell [3][0]
    // and the 2 in the last is [0][2]. Any of the two digits blocks, and a dot is free.
    level.SetGrid(0, {"...1", "....", "2..."});
    level.SetGrid(1, {"..", ".."});
    struct Case
    {
        float x, y;
        int depth;
        bool blocked;
    };
    // Comparisons with NaN are false, so a range check that only looks for "too small" or "too
    // large" would let it through to the cell index. The query must answer blocked instead.
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {3.9f, 0.2f, 0, true}, // cell [3][0]
        {2.9f, 0.9f, 0, false},  {0.0f, 2.0f, 0, true},  {1.99f, 2.99f, 0, false},
        {0.99f, 2.99f, 0, true},                        // cell [0][2]
        {-0.5f, 1.0f, 0, true},                         // truncates to 0 but lies outside
        {1.0f, -0.01f, 0, true}, {4.0f, 0.0f, 0, true}, // at the width
        {0.0f, 3.0f, 0, true},   {1e9f, 1.0f, 0, true},  {nan, 1.0f, 0, true},
        {1.0f, nan, 0, true},    {0.5f, 0.5f, 1, false}, {2.5f, 0.5f, 1, true},
        {0.5f, 0.5f, 2, true}, // past the depth count
        {0.5f, 0.5f, -1, true},
    };
    for(const Case& c : cases)
        EXPECT_EQ(level.GetClipAt(c.x, c.y, 0.0f, c.depth), c.blocked) << c.x << "," << c.y << " depth " << c.depth;
    // The three-argument form asks depth 0 through the virtual slot.
    RootLevel* root = &level;
    EXPECT_TRUE(root->GetClipAt(3.9f, 0.2f, 5.0f));
    // The third argument does not choose the depth. Were 5 taken as a depth, it would lie past the
    // two grids and block, but cell [1][1] of depth 0 is free.
    EXPECT_FALSE(root->GetClipAt(1.5f, 1.5f, 5.0f));
}

TEST_F(TiledLevelTest, BadMapsLeaveTheLevelEmptyWithAnErrorLine)
{
    // The size in the header and the number of tiles written are set apart, so a layer can claim 4
    // by 4 = 16 tiles and carry only 10.
    auto tileLayer = [](int w, int h, int tilesWritten) {
        return Layer(TileBody("Bad", {}, w, h, std::vector<int>(static_cast<size_t>(tilesWritten), 1)));
    };
    // All the tiles are present and only the flips fall short, 8 of 9 in the case below, so the
    // failure has to come from the flip check.
    auto withFlips = [](int w, int h, int flipsWritten) {
        return Layer(TileBody("Bad", {}, w, h, std::vector<int>(static_cast<size_t>(w) * h, 1),
                              std::vector<int>(static_cast<size_t>(flipsWritten), 1)),
                     "LAYERDATA1");
    };
    maplumps::Bytes hugeProperties;
    // The count claims 65535 properties, but one pair follows.
    hugeProperties.Str("Tile").Str("Bad").I16(0xFFFF).Str("k").Str("v");
    maplumps::Bytes hugeObjects;
    // No properties, then a count of 60000 objects with no object data after it.
    hugeObjects.Str("Object").Str("Bad").I16(0).I16(60000);
    maplumps::Bytes cutObject;
    cutObject.Str("Object").Str("Bad").I16(0).I16(1).Str("Door").Str("Door").F32(1).F32(2).F32(3).F32(4).I16(5);
    cutObject.I16(1).Str("k").U8(50); // the value runs past the lump
    maplumps::Bytes hugeTilesets;
    hugeTilesets.U8(4).I16(0xFFFF).Str("A").I16(0).I16(4);
    maplumps::Bytes cutTileset;
    // One tileset is announced and its record stops after the first of its two numbers; compare
    // the complete record above.
    cutTileset.U8(4).I16(1).Str("Ground").I16(0);
    // This layer would leave a tile layer, a collision depth and a map size behind. It stands at
    // Layer 00, before the bad Layer 01, so the zero checks below prove that earlier results are
    // dropped too.
    const std::string good = Floor("Good", 2, 2, {{"Collision", ""}});

    struct Case
    {
        const char* what;
        std::vector<LumpSpec> lumps;
        const char* error; // a piece of the printed line
    };
    const std::vector<Case> cases = {
        {"tiles cut short", {{"Layer 01", tileLayer(4, 4, 10)}}, "runs past its lump"},
        {"a huge tile grid", {{"Layer 01", tileLayer(32767, 32767, 4)}}, "runs past its lump"},
        {"a negative size", {{"Layer 01", tileLayer(-4, 2, 0)}}, "runs past its lump"},
        {"flips cut short", {{"Layer 01", withFlips(3, 3, 8)}}, "Flip data"},
        {"a huge property count", {{"Layer 01", Layer(hugeProperties)}}, "does not fit"},
        {"a huge object count", {{"Layer 01", Layer(hugeObjects)}}, "do not fit"},
        {"an object cut short", {{"Layer 01", Layer(cutObject)}}, "cut short"},
        {"an empty layer lump", {{"Layer 01", Layer(maplumps::Bytes())}}, "cut short"},
        {"a huge tileset count", {{"AMapInfo", quilltest::TypeField("MAPINFO") + hugeTilesets.s}}, "does not fit"},
        {"a tileset cut short", {{"AMapInfo", quilltest::TypeField("MAPINFO") + cutTileset.s}}, "cut short"},
        {"a map info with no type byte", {{"AMapInfo", quilltest::TypeField("MAPINFO")}}, "cut short"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<LumpSpec> lumps = c.lumps;
        bool ownInfo = false;
        // Layer cases get a good map info added. Without one the parse would stop silently, as the
        // next test shows, and no error line would appear.
        for(const LumpSpec& l : lumps) ownInfo |= l.name == "AMapInfo";
        if(!ownInfo) lumps.push_back({"AMapInfo", MapInfo({{"Ground", 16}})});
        lumps.push_back({"Layer 00", good});
        ProbeLevel level;
        quilltest::StderrCapture capture;
        Parse(level, lumps);
        std::string printed = capture.Take();
        EXPECT_NE(printed.find(c.error), std::string::npos) << printed;
        EXPECT_EQ(level.GetLayerList()->GetListSize(), 0);
        EXPECT_EQ(level.GetObjectData()->GetListSize(), 0);
        EXPECT_EQ(level.GetCollisionDepthsTotal(), 0);
        EXPECT_EQ(level.GetMapWidth(), 0);
        EXPECT_EQ(level.mCalls, "");
    }
}

// These maps count as not being tile maps, so nothing is printed, unlike a map info of the right
// type that is cut short. "MAPINFX" has the same length as the real type name, so only its last
// letter can give it away.
TEST_F(TiledLevelTest, AMissingOrWrongMapInfoStopsSilentlyBeforeAnythingIsRead)
{
    const std::vector<std::vector<LumpSpec>> maps = {
        {{"Layer 00", Floor("Floor", 2, 2)}},
        {{"AMapInfo", MapInfo({{"Ground", 16}}, 3)}, {"Layer 00", Floor("Floor", 2, 2)}},
        {{"AMapInfo", quilltest::TypeField("MAPINFX") + "\x04"}, {"Layer 00", Floor("Floor", 2, 2)}},
    };
    for(const auto& lumps : maps)
    {
        ProbeLevel level;
        quilltest::StderrCapture capture;
        Parse(level, lumps);
        EXPECT_EQ(capture.Take(), "");
        EXPECT_EQ(level.GetTilesetsTotal(), 0);
        EXPECT_EQ(level.GetLayerList()->GetListSize(), 0);
        EXPECT_EQ(level.mCalls, "");
    }
}

// The second map is smaller in each respect, so anything carried over would show: a maximum kept
// from the 9 by 9 layer, the second tileset, or the four depths made by collision depth 3.
TEST_F(TiledLevelTest, ASecondParseReplacesTheMap)
{
    ProbeLevel level;
    Parse(level, {{"AMapInfo", MapInfo({{"Ground", 16}, {"Walls", 4}})},
                  {"Layer 00", Floor("Old", 9, 9, {{"Collision", ""}, {"CollisionDepth", "3"}})}});
    Parse(level, {{"AMapInfo", MapInfo({{"Ground", 16}})}, {"Layer 00", Floor("New", 2, 3)}});
    EXPECT_EQ(LayerNames(level), std::vector<std::string>{"New"});
    EXPECT_EQ(level.GetTilesetsTotal(), 1);
    EXPECT_EQ(level.GetMapWidth(), 2);
    EXPECT_EQ(level.GetMapHeight(), 3);
    EXPECT_EQ(level.GetCollisionDepthsTotal(), 0);
}

TEST_F(TiledLevelTest, AnUnknownLayerKindIsReportedAndSkipped)
{
    ProbeLevel level;
    quilltest::StderrCapture capture;
    // An empty tileset list is valid. The unknown kind sits in a proper layer lump, so the
    // numbering goes on to Layer 01, and its unread "junk" does not shift where the next layer is
    // read.
    Parse(level, {{"AMapInfo", MapInfo({})},
                  {"Layer 00", Layer(maplumps::Bytes().Str("Hexagon").Str("junk"))},
                  {"Layer 01", Floor("Floor", 2, 2)}});
    // The whole output is compared, so a second message or a missing line end would fail here.
    EXPECT_EQ(capture.Take(), "Error parsing layer lump: Unknown type Hexagon\n");
    EXPECT_EQ(LayerNames(level), std::vector<std::string>{"Floor"});
    EXPECT_EQ(level.mCalls, "objects;compile;");
}
