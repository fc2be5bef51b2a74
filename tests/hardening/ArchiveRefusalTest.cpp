// A lump archive the engine refuses, whole or one lump of it (an image, a
// palette, a script, a map's lumps), gets lines that name the archive (and
// the lump) and say what was wrong; what the lines show of the file's own
// bytes is printable text only, so a damaged file never sends its control
// bytes to the terminal.
#include "ArchiveBuilder.h"
#include "LuaTestState.h"
#include "MapLumps.h"

#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/TarballEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using quilltest::LumpSpec;
using quilltest::RawArchive;
using quilltest::TypeField;

std::vector<std::string> Lines(const std::string& printed)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for(size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(printed.substr(start, end - start));
    if(start < printed.size()) lines.push_back(printed.substr(start));
    return lines;
}

TEST(ArchiveRefusals, EveryRefusalNamesTheArchiveInPrintableText)
{
    quilltest::LuaTestState lua;
    // (An earlier test may have left the archive's debug lines on.)
    lua.Installed().Keep(AmberLumpManager::xDebugFlag, false);
    // The ways a game reads an archive: opening it, taking an image from it
    // as a script does, its script lumps, a palette.
    const auto open = [&](const std::string& path) { lua.Run("ALF_Open([[" + path + "]]) ALF_Close()"); };
    const auto image = [&](const std::string& path) {
        lua.Run("ALF_Open([[" + path + "]]) DL_ExtractBitmap('Icon', 'Root/Images/Test/Icon') ALF_Close()");
    };
    const auto scripts = [](const std::string& path) {
        AmberLumpManager lumps;
        ASSERT_TRUE(lumps.Open(path.c_str()));
        EXPECT_EQ(lumps.GetTarball(0), nullptr);
    };
    const auto palette = [](const std::string& path) {
        AmberLumpManager lumps;
        ASSERT_TRUE(lumps.Open(path.c_str()));
        EXPECT_EQ(lumps.GetPalette("Pal"), nullptr);
    };
    // A map, by the level's reader and by the raw map reader.
    const auto level = [](const std::string& path) {
        AmberLumpManager lumps;
        ASSERT_TRUE(lumps.Open(path.c_str()));
        TiledLevel map;
        map.ParseFile(&lumps);
    };
    const auto raw = [](const std::string& path) {
        TiledRawData data;
        data.ReadLevel(path.c_str());
        AmberLumpManager::Fetch()->Close();
    };
    const std::string control = "\x1b]0;owned\x07";
    using namespace maplumps;
    const std::string info = MapInfo({{"Walls", 16}});
    const std::string floor = Layer(TileBody("Floor", {}, 2, 2, {0, 0, 0, 0}));
    const std::string cutFloor = Layer(TileBody(control, {}, 2, 2, {0, 0, 0, 0})).substr(0, 30);
    struct Case
    {
        const char* mWhat;
        std::string mBytes;
        std::function<void(const std::string&)> mRead;
        std::string mWrong; // printed on a line that names the archive
    };
    std::string zeros;
    for(int i = 0; i < 16; i++) zeros += "\\x00";
    const Case cases[] = {
        {"an empty archive", "", open, "Error, file header  does not match expected AmberLumpFile100: %s is empty"},
        {"an all-zero archive", std::string(64, '\0'), open,
         "Error, file header " + zeros + " does not match expected AmberLumpFile100: %s is not a lump archive"},
        {"a header of terminal codes", "\x1b[2J\x1b[31mred\x07\x08\\tail and more", open,
         "Error, file header \\x1B[2J\\x1B[31mred\\x07\\x08\\\\t does not match expected AmberLumpFile100: %s is not "
         "a lump archive"},
        {"a lump name of control bytes at a bad offset", RawArchive({{control, TypeField("IMAGE")}}, {99999}), open,
         "AmberLumpManager:  Error, lump \\x1B]0;owned\\x07 of %s has a bad offset"},
        {"a missing image", RawArchive({{"Other", TypeField("IMAGE")}}), image,
         "Error in ALF file %s: no lump is named Icon"},
        {"a missing image, the failure", RawArchive({{"Other", TypeField("IMAGE")}}), image,
         "Failed, can't find data for image Icon in %s"},
        {"an image lump of another type", RawArchive({{"Icon", TypeField("IMAGF") + std::string(40, '\0')}}), image,
         "Error in ALF file %s: lump Icon is not of type IMAGE"},
        {"an image lump shorter than its type", RawArchive({{"Icon", "IMA"}}), image,
         "Error in ALF file %s: lump Icon is too short to hold its type"},
        {"an image lump cut in its header", RawArchive({{"Icon", TypeField("IMAGE") + "\x01\x02\x03"}}), image,
         "AmberLumpManager:  Error, image lump Icon of %s is cut short in its header"},
        {"a script lump too short", RawArchive({{control, "LUA"}}), scripts,
         "AmberLumpManager:  Error, script lump \\x1B]0;owned\\x07 of %s is too short"},
        {"a palette missing", RawArchive({{"Other", TypeField("PALETTE")}}), palette,
         "Error in ALF file %s: no lump is named Pal"},
        {"a palette lump cut short", RawArchive({{"Pal", TypeField("PALETTE") + "\x01"}}), palette,
         "AmberLumpManager:  Error, palette lump Pal of %s is cut short"},
        {"a map whose AMapInfo is cut", RawArchive({{"AMapInfo", TypeField("MAPINFO")}, {"Layer 00", floor}}), level,
         "Error: AMapInfo lump of %s is cut short."},
        {"a map whose AMapInfo is cut, raw", RawArchive({{"AMapInfo", TypeField("MAPINFO")}, {"Layer 00", floor}}), raw,
         "Error: AMapInfo lump of %s is cut short."},
        {"a map whose tilesets are cut", RawArchive({{"AMapInfo", info.substr(0, 16)}, {"Layer 00", floor}}), level,
         "Error: The map's tileset list in %s was refused; the map is left empty."},
        {"a map whose tilesets are cut, raw", RawArchive({{"AMapInfo", info.substr(0, 16)}, {"Layer 00", floor}}), raw,
         "Error: The map's tileset list in %s was refused; the map is left empty."},
        {"a map whose layer is cut", RawArchive({{"AMapInfo", info}, {"Layer 00", cutFloor}}), level,
         "Error: Layer 00 of %s was refused; the map is left empty."},
        {"a map whose layer is cut, raw", RawArchive({{"AMapInfo", info}, {"Layer 00", cutFloor}}), raw,
         "Error: Layer 00 of %s was refused; the map is left empty."},
    };
    int n = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // A name of its own for each, so that no archive is taken as the one
        // already open.
        const std::string name = "Case" + std::to_string(n++) + ".alf";
        lua.Dir().Write(name, c.mBytes);
        const std::string path = lua.Dir().File(name);
        std::string wrong = c.mWrong;
        wrong.replace(wrong.find("%s"), 2, path);

        quilltest::StderrCapture capture;
        c.mRead(path);
        const std::string printed = capture.Take();
        bool said = false;
        bool named = false; // since the last line that named the archive
        for(const std::string& line : Lines(printed))
        {
            if(line == wrong) said = true;
            for(char ch : line)
                EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E)
                    << "a byte " << int(static_cast<unsigned char>(ch)) << " on the line: " << line;
            // A line of detail is followed by one that names the archive;
            // only the script binding's own line, which names the script,
            // may come after that.
            named = line.find(path) != std::string::npos || (named && line.rfind("DL_ExtractBitmap:", 0) == 0);
        }
        EXPECT_TRUE(said) << "no line says \"" << wrong << "\":\n" << printed;
        EXPECT_TRUE(named) << "the last lines do not name the archive:\n" << printed;
    }
}
}
