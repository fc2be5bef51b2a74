// The engine's writers of paths that scripts give keep to the game folder
// (the working directory): a path that climbs out, an absolute one elsewhere,
// or one through a link to a folder outside gets one line that names it, and
// nothing is written anywhere. Writes that fail on the disk say why, and the
// error log keeps what it held.
#include "LuaTestState.h"
#include "Managers.h"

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
