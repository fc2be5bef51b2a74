// The engine's writers of paths that scripts give keep to the game folder
// (the working directory): a path that climbs out, an absolute one elsewhere,
// or one through a link to a folder outside gets one line that names it, and
// nothing is written anywhere. The adventure level's collision cache goes
// only into map archives of the game folder, through a link into the file it
// names. Writes that fail on the disk say why, and the error log keeps what
// it held.
#include "LuaTestState.h"
#include "Managers.h"
#include "MapLumps.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/SaveManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using quilltest::FileSizeLimit;

std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for(const auto& entry : fs::recursive_directory_iterator(folder, error)) files.push_back(entry.path().string());
    return files;
}

TEST(ScriptGivenPaths, NoWriterWritesOutsideTheGameFolder)
{
    quilltest::LuaTestState lua;
    quilltest::Managers managers;
    managers.Make(&Global::mSaveManager);
    ASSERT_TRUE(lua.Run("VM_SetVar('Root/Variables/Gallery/All/Orchard', 'N', 1.0)")) << lua.LastError();

    // The game folder sits in a folder of its own, so that "../" lands in a
    // place this test can search.
    quilltest::ScratchDir outside;
    quilltest::ScratchDir parentOfGame;
    fs::create_directories(parentOfGame.File("Game"));
    fs::current_path(parentOfGame.File("Game"));
    fs::create_directories("Saves");
    fs::create_directory_symlink(outside.Path(), "Saves/outlink");
    fs::create_directories("Data/Real");
    fs::create_directory_symlink(fs::absolute("Data/Real"), "Saves/inlink");

    struct Writer
    {
        const char* mName;
        const char* mCall; // the path goes between the brackets
    };
    const Writer writers[] = {
        {"gallery", "Save_WriteVelvetchimeGalleryData([["},
        {"load counters", "OM_WriteLoadFile([["},
    };
    struct Target
    {
        std::string mPath;
        bool mWritten;
    };
    const std::vector<Target> targets = {
        {"../Escape.out", false},
        {"Saves/../../Escape.out", false},
        {outside.File("Absolute.out"), false},
        {"Saves/outlink/Linked.out", false},
        {"Saves/outlink/New/Deeper.out", false},
        {"Saves/Kept.out", true},
        {"Saves/New/Made.out", true},
        {"Saves/inlink/Inside.out", true},
        {fs::absolute("Saves/Absolute.out").string(), true},
    };
    for(const Writer& w : writers)
    {
        for(const Target& t : targets)
        {
            SCOPED_TRACE(std::string(w.mName) + " to " + t.mPath);
            std::error_code error;
            fs::remove(t.mPath, error);
            const std::string printed = lua.RunPrinting(std::string(w.mCall) + t.mPath + "]])");
            EXPECT_EQ(fs::exists(t.mPath), t.mWritten);
            if(!t.mWritten)
            {
                EXPECT_NE(printed.find(t.mPath + " is not a file inside the game folder; nothing is written.\n"),
                          std::string::npos)
                    << printed;
                EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
            }
        }
    }
    EXPECT_EQ(FilesUnder(outside.Path()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(parentOfGame.File("Escape.out")));
    fs::current_path(lua.Dir().Path());
}

bool HoldsCollisionCache(const std::string& path)
{
    AmberLumpManager lumps;
    return lumps.Open(path.c_str()) && lumps.DoesLumpExist("RCE00");
}

TEST(ScriptGivenPaths, TheCollisionCacheGoesOnlyIntoTheGameFoldersMapArchives)
{
    quilltest::LuaTestState lua;
    quilltest::Managers managers;
    MapManager* maps = managers.Make(&Global::mMapManager);
    managers.Make(&Global::mEntityManager);
    managers.Keep(TileLayer::cxSizePerTile, 16.0f);
    using namespace maplumps;
    const std::vector<quilltest::LumpSpec> map = {
        {"AMapInfo", MapInfo({{"Walls", 16}})},
        {"Layer 00", Layer(TileBody("Floor", {}, 12, 12, std::vector<int>(144, 0)))},
        {"Layer 01",
         Layer(TileBody("Collide", {{"Collision", ""}, {"CollisionDepth", "0"}}, 12, 12, std::vector<int>(144, -1)))}};

    quilltest::ScratchDir outside;
    fs::create_directories("Maps/Own");
    fs::create_directories("Real");
    fs::create_directory_symlink(outside.Path(), "Maps/OutFolder");
    fs::create_symlink(outside.File("Linked.alf"), "Maps/LinkOut.alf");
    fs::create_symlink(fs::absolute("Real/MapData.alf"), "Maps/LinkIn.alf");
    struct Case
    {
        std::string mPath; // as the script names it
        std::string mFile; // the file behind it
        bool mCached;
    };
    const Case cases[] = {
        {"Maps/Own/MapData.alf", "Maps/Own/MapData.alf", true},
        {fs::absolute("Maps/Own/MapData.alf").string(), "Maps/Own/MapData.alf", true},
        {"Maps/LinkIn.alf", "Real/MapData.alf", true},
        {outside.File("MapData.alf"), outside.File("MapData.alf"), false},
        {"Maps/LinkOut.alf", outside.File("Linked.alf"), false},
        {"Maps/OutFolder/MapData.alf", outside.File("MapData.alf"), false},
        {"Maps/Own/../../../" + fs::path(outside.Path()).filename().string() + "/MapData.alf",
         outside.File("MapData.alf"), false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mPath);
        ASSERT_TRUE(Write(c.mFile, map));
        const std::string before = quilltest::ReadWholeFile(c.mFile);
        const std::string printed = lua.RunPrinting("AL_Create() AL_ParseALF([[" + c.mPath + "]])");
        EXPECT_NE(AdventureLevel::Fetch(), nullptr);
        EXPECT_EQ(HoldsCollisionCache(c.mFile), c.mCached);
        // (The map's tileset has no image: those lines are not this test's.)
        std::vector<std::string> cacheLines;
        size_t start = 0;
        for(size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1)
        {
            const std::string line = printed.substr(start, end - start);
            if(line.find("CompileAfterParse") != std::string::npos) cacheLines.push_back(line);
        }
        if(c.mCached)
        {
            EXPECT_EQ(cacheLines, std::vector<std::string>{}) << printed;
        }
        else
        {
            EXPECT_EQ(quilltest::ReadWholeFile(c.mFile), before);
            EXPECT_EQ(cacheLines,
                      std::vector<std::string>{"AdventureLevel:CompileAfterParse: Error, " + c.mPath +
                                               " is not a file inside the game folder; nothing is written."})
                << printed;
        }
        maps->ReceiveLevel(nullptr);
    }
    // The links are links still.
    EXPECT_TRUE(fs::is_symlink("Maps/LinkIn.alf"));
    EXPECT_TRUE(fs::is_symlink("Maps/LinkOut.alf"));
    EXPECT_TRUE(HoldsCollisionCache("Maps/LinkIn.alf"));
    // Nothing else was left outside: no temporary file, no copy.
    std::vector<std::string> left = FilesUnder(outside.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{outside.File("Linked.alf"), outside.File("MapData.alf")}));
}

TEST(ScriptGivenPaths, AGalleryWithoutVariablesSaysSoAndWritesNothing)
{
    quilltest::LuaTestState lua;
    quilltest::Managers managers;
    managers.Make(&Global::mSaveManager);
    const std::string printed = lua.RunPrinting("Save_WriteVelvetchimeGalleryData('Saves/Gallery.alf')");
    EXPECT_NE(printed.find("No gallery variable exists yet; Saves/Gallery.alf is not written."), std::string::npos)
        << printed;
    EXPECT_FALSE(fs::exists("Saves/Gallery.alf"));
}

TEST(ScriptGivenPaths, AWriteTheDiskRefusesNamesItsCause)
{
    quilltest::LuaTestState lua;
    quilltest::Managers managers;
    managers.Make(&Global::mSaveManager);
    // Room for the line this test reads back, none for the file.
    ASSERT_TRUE(lua.Run("for i = 1, 30 do VM_SetVar('Root/Variables/Gallery/All/' .. string.rep('Orchard', 9) .. i, "
                        "'N', 1.0) end"))
        << lua.LastError();
    std::string printed;
    {
        FileSizeLimit full(1024);
        printed = lua.RunPrinting("Save_WriteVelvetchimeGalleryData('Saves/Gallery.alf')");
    }
    EXPECT_NE(printed.find("could not write Saves/Gallery.alf: " + std::string(strerror(EFBIG))), std::string::npos)
        << printed;
    EXPECT_FALSE(fs::exists("Saves/Gallery.alf"));
}

TEST(ErrorLog, AnEntryTheDiskRefusesLeavesTheLogAsItWas)
{
    quilltest::ScratchDir dir;
    dir.Enter();
    // No log yet: none is left behind, empty or cut.
    {
        FileSizeLimit full(0);
        AppendErrorLogLine("Begin program execution.\n");
    }
    EXPECT_FALSE(fs::exists("ErrorLog.txt"));
    // A log that holds entries keeps exactly those.
    AppendErrorLogLine("First entry.\n");
    const std::string before = dir.Read("ErrorLog.txt");
    ASSERT_NE(before.find("First entry."), std::string::npos);
    {
        FileSizeLimit full(before.size() + 10);
        AppendErrorLogLine("An entry longer than the room the disk has left for it.\n");
    }
    EXPECT_EQ(dir.Read("ErrorLog.txt"), before);
    // With room again, entries are added as before.
    AppendErrorLogLine("Second entry.\n");
    EXPECT_NE(dir.Read("ErrorLog.txt").find("Second entry."), std::string::npos);
}
}
