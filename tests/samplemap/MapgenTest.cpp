// mapgen: the sample map's description becomes an archive the tile-map
// level reads back layer for layer and object for object; a bad description
// stops the tool with an error line.
#include "TestSupport.h"

#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/AmberLumpManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
// Runs mapgen; answers its exit code and leaves its error stream in errors.
int RunMapgen(const quilltest::ScratchDir& dir, const std::string& map, const std::string& out, std::string& errors)
{
    // The log lives in the scratch directory and the shell's "2>" empties it on each run, so
    // errors ends up holding only the latest run's output.
    const std::string log = dir.File("mapgen.log");
    // The tool takes the description, the image directory and the archive to write, in that order.
    // Each path stands in double quotes so that a blank in it does not split it into two shell
    // words.
    const std::string command = std::string("\"") + QUILL_MAPGEN + "\" \"" + map + "\" \"" + QUILL_MAPGEN_IMAGES +
                                "\" \"" + out + "\" 2> \"" + log + "\"";
    int status = std::system(command.c_str());
    errors = quilltest::ReadWholeFile(log);
    // std::system returns a wait status, not the exit code: an exit with 1 usually arrives as 256,
    // and WEXITSTATUS turns it back into 1. A run that did not exit normally gives -1, which
    // matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the value of the first matching key, or null when the key is absent or the object has no
// pack. The pointer is the pack's own text, so it must not be used after the pack is gone.
const char* Property(const PropertiesPack* pack, const char* key)
{
    // The pack is tested in the loop condition, so a null pack runs no pass. Wrapping the key in
    // std::string compares the text; two char pointers would compare addresses.
    for(int i = 0; pack && i < pack->mPropertiesTotal; i++)
        if(std::string(pack->mKeys[i]) == key) return pack->mValues[i];
    return nullptr;
}
}

TEST(Mapgen, TheSampleMapReadsBackAsItsDescriptionSaysIt)
{
    quilltest::ScratchDir dir;
    std::string errors;
    const std::string out = dir.File("MapData.alf");
    // Fatal, because everything after it reads the archive this run writes; the tool's own error
    // text becomes the failure message.
    ASSERT_EQ(RunMapgen(dir, QUILL_SAMPLE_MAP_TEXT, out, errors), 0) << errors;

    AmberLumpManager lumps;
    ASSERT_TRUE(lumps.Open(out.c_str()));
    EXPECT_TRUE(lumps.DoesLumpExist("Tileset|Meadow"));
    EXPECT_TRUE(lumps.DoesLumpExist("Tileset|Collision"));
    TiledLevel level;
    // Parsing reads from the open archive, so it has to come before Close. The checks that follow
    // then rest on what the level keeps for itself.
    level.ParseFile(&lumps);
    lumps.Close();

    EXPECT_EQ(level.GetMapWidth(), 28);
    EXPECT_EQ(level.GetMapHeight(), 16);
    AmberLinkedList* layers = level.GetLayerList();
    // Fatal, so that the slots 0 to 2 read next are known to exist.
    ASSERT_EQ(layers->GetListSize(), 3);
    EXPECT_STREQ(layers->GetNameOfElementBySlot(0), "Ground");
    EXPECT_STREQ(layers->GetNameOfElementBySlot(1), "Decoration");
    EXPECT_STREQ(layers->GetNameOfElementBySlot(2), "Walls");
    EXPECT_FALSE(static_cast<TileLayer*>(layers->GetElementBySlot(0))->IsDoNotRender());
    EXPECT_TRUE(static_cast<TileLayer*>(layers->GetElementBySlot(2))->IsDoNotRender()) << "the collision layer";
    // Of the three layers only Walls counts as collision, the same layer that is marked as not
    // rendered.
    EXPECT_EQ(level.GetCollisionDepthsTotal(), 1);

    // A null mapDest means the object must have no MapDest property at all, not merely an empty
    // one.
    struct Expected
    {
        const char *name, *type;
        float x, y;
        const char* mapDest;
    };
    // The order matters, since entry i is compared with slot i. Positions are in pixels on a grid
    // of 16: EastGate at x 432 is column 27, the last of the map's 28, and y 128 is row 8.
    const std::vector<Expected> expected = {
        {"PlayerStart", "PlayerStart", 64.0f, 128.0f, nullptr}, {"WestGate", "Exit", 0.0f, 128.0f, "SampleMeadow"},
        {"EastGate", "Exit", 432.0f, 128.0f, "SampleMeadow"},   {"MeadowSlime", "Enemy", 176.0f, 144.0f, nullptr},
        {"SlimeWest", "PatrolNode", 144.0f, 128.0f, nullptr},   {"SlimeEast", "PatrolNode", 240.0f, 128.0f, nullptr},
        {"MeadowCampfire", "SavePoint", 64.0f, 96.0f, nullptr}, {"EastCampfire", "SavePoint", 384.0f, 160.0f, nullptr},
        {"MeadowChest", "Chest", 48.0f, 64.0f, nullptr},        {"MeadowShop", "Examinable", 160.0f, 208.0f, nullptr},
        {"VillagerSpot", "Position", 64.0f, 176.0f, nullptr}};
    AmberLinkedList* objects = level.GetObjectData();
    ASSERT_EQ(objects->GetListSize(), static_cast<int>(expected.size()));
    for(size_t i = 0; i < expected.size(); i++)
    {
        auto* object = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(static_cast<int>(i)));
        EXPECT_STREQ(object->mName, expected[i].name);
        EXPECT_STREQ(object->mType, expected[i].type);
        EXPECT_FLOAT_EQ(object->mX, expected[i].x) << expected[i].name;
        EXPECT_FLOAT_EQ(object->mY, expected[i].y) << expected[i].name;
        EXPECT_FLOAT_EQ(object->mW, 16.0f);
        const char* dest = Property(object->mProperties, "MapDest");
        // EXPECT_STREQ accepts a null pointer, so a gate that lost its property fails the check
        // and does not crash the test.
        if(expected[i].mapDest) EXPECT_STREQ(dest, expected[i].mapDest);
        else EXPECT_EQ(dest, nullptr);
    }
    // The field enemy names its party script's alias and its patrol nodes.
    auto* enemy = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(3));
    EXPECT_STREQ(Property(enemy->mProperties, "Party"), "MeadowSlimes");
    // A "|" follows each node name, the last one included. The names are those of the two
    // PatrolNode objects in slots 4 and 5.
    EXPECT_STREQ(Property(enemy->mProperties, "PatrolPath"), "SlimeWest|SlimeEast|");
}

TEST(Mapgen, ABadDescriptionStopsWithAnErrorLine)
{
    // The message is only a part of the expected error line, and what labels the case in a
    // failure.
    struct Case
    {
        const char* what;
        const char* text;
        const char* message;
    };
    // Several texts also lack a tileset and a layer, yet expect their own message: "bridge 1 2"
    // must be reported as unknown before the tool gets to complain about the missing parts. In
    // "huge" only the width, 5000, is out of range.
    const std::vector<Case> cases = {
        {"short row", "size 3 1\ntileset T SampleMeadowTiles.png 8\nlayer A\n0 0\n", "a row needs 3 tiles"},
        {"rows missing", "size 2 2\ntileset T SampleMeadowTiles.png 8\nlayer A\n0 0\n", "missing rows"},
        {"bad tile", "size 1 1\ntileset T SampleMeadowTiles.png 8\nlayer A\nx\n", "bad tile number x"},
        {"layer first", "layer A\n", "the size comes before the layers"},
        {"no layer", "size 1 1\ntileset T SampleMeadowTiles.png 8\n", "a map needs a tileset and a layer"},
        {"unknown", "size 1 1\nbridge 1 2\n", "unknown statement bridge"},
        {"no image", "size 1 1\ntileset T Nowhere.png 8\nlayer A\n0\n", "cannot read image"},
        {"huge", "size 5000 1\n", "the size must be 1 to 1024"},
        {"open quote", "size 1 1\nobject \"Lamp Room Room 0 0 1 1\n", "a quoted word is not closed"},
        {"bad object tile", "size 1 1\nobject Gate Door 0 0 1 1 @x\n", "bad object tile @x"},
        {"object tile too large", "size 1 1\nobject Gate Door 0 0 1 1 @65535\n", "bad object tile @65535"},
    };
    quilltest::ScratchDir dir;
    for(const Case& c : cases)
    {
        dir.Write("map.txt", c.text);
        std::string errors;
        // Not fatal, so one failing case does not hide the rest. The code must be exactly 1; a
        // crash does not pass as a refusal.
        EXPECT_EQ(RunMapgen(dir, dir.File("map.txt"), dir.File("out.alf"), errors), 1) << c.what;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
    }
}

// The map screen's picture tool reads the same description: '.' is an empty
// tile anywhere in a row, and a word that is no tile number stops it with an
// error line.
TEST(Mapgen, TheMapScreenPictureToolTakesEmptyTilesAndRefusesBadOnes)
{
    quilltest::ScratchDir dir;
    // Works like RunMapgen, but this tool takes no image directory, only the description and the
    // archive.
    auto run = [&dir](const char* text, std::string& errors) {
        dir.Write("map.txt", text);
        const std::string log = dir.File("mapscreengen.log");
        const std::string command = std::string("\"") + QUILL_MAPSCREENGEN + "\" \"" + dir.File("map.txt") + "\" \"" +
                                    dir.File("out.alf") + "\" 2> \"" + log + "\"";
        const int status = std::system(command.c_str());
        errors = quilltest::ReadWholeFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string errors;
    // The two rows put "." at the start, middle and end of a row. There is no tileset line, which
    // mapgen would refuse but this tool accepts.
    EXPECT_EQ(run("size 3 2\nlayer Decoration\n. . 5\n5 . .\n", errors), 0) << errors;
    EXPECT_EQ(run("size 2 1\nlayer Ground\n0 x\n", errors), 1);
    EXPECT_NE(errors.find("'x' is not a tile number"), std::string::npos) << errors;
}

TEST(Mapgen, QuotedNamesKeepTheirBlanksAndObjectsKeepTheirTileNumbers)
{
    quilltest::ScratchDir dir;
    // Quotes can enclose a name or a whole key and value pair. The "@" word is optional, and a
    // property may follow it, as on North.
    dir.Write("map.txt", "size 1 1\ntileset T SampleMeadowTiles.png 8\nlayer A\n0\n"
                         "object \"Lamp Room\" Room 0 0 64 64 \"Note=two words\"\n"
                         "object Plain Door 0 0 64 64 @0\n"
                         "object Low Door 0 0 64 64 @98\n"
                         "object Edge Door 0 0 64 64 @99\n"
                         "object North Door 0 0 64 64 @161 Lock=Iron\n"
                         "object East Door 0 0 64 64 @181\n"
                         "object None Door 0 0 64 64\n");
    std::string errors;
    ASSERT_EQ(RunMapgen(dir, dir.File("map.txt"), dir.File("out.alf"), errors), 0) << errors;
    AmberLumpManager lumps;
    ASSERT_TRUE(lumps.Open(dir.File("out.alf").c_str()));
    TiledLevel level;
    level.ParseFile(&lumps);
    lumps.Close();

    struct Expected
    {
        const char* name;
        int tile;
    };
    // "@0" and no tile word at all both read back as 0, so Plain and None cannot be told apart by
    // their number.
    const std::vector<Expected> expected = {{"Lamp Room", 0}, {"Plain", 0},  {"Low", 98}, {"Edge", 99},
                                            {"North", 161},   {"East", 181}, {"None", 0}};
    AmberLinkedList* objects = level.GetObjectData();
    ASSERT_EQ(objects->GetListSize(), static_cast<int>(expected.size()));
    for(size_t i = 0; i < expected.size(); i++)
    {
        auto* object = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(static_cast<int>(i)));
        EXPECT_STREQ(object->mName, expected[i].name);
        EXPECT_EQ(object->mTileNumber, expected[i].tile) << expected[i].name;
    }
    auto* room = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(0));
    // The word is split at "=", and the quotes are not part of either half.
    EXPECT_STREQ(Property(room->mProperties, "Note"), "two words");
    auto* north = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(4));
    EXPECT_STREQ(Property(north->mProperties, "Lock"), "Iron");
}
