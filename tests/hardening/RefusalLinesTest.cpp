// A file the engine refuses gets a line that names it and says what was
// wrong, and the refusal changes nothing: adventure saves, the gallery,
// WADs, text-level saves and zone-node files; a folder in a file's place is
// called a folder. A first-person level whose map did not load says so and
// does not open.
#include "LuaTestState.h"
#include "Managers.h"

#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Global/Global.h"
#include "Libraries/PortableLuaState.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
TEST(RefusalLines, EveryRefusedFileIsNamedWithWhatWasWrong)
{
    quilltest::LuaTestState lua;
    struct Case
    {
        const char* mWhat;
        const char* mName;
        std::string mBytes;
        std::function<void(const char*)> mRead;
        const char* mWrong;
    };
    const auto adventure = [](const char* path) {
        SaveManager saves;
        EXPECT_FALSE(saves.LoadFrom(path));
    };
    const auto gallery = [](const char* path) {
        SaveManager saves;
        EXPECT_FALSE(saves.LoadVelvetchimeGallery(path));
    };
    const auto wad = [](const char* path) {
        WADFile file;
        EXPECT_FALSE(file.ParseFile(path));
    };
    const auto table = [](const char* path) {
        PortableLuaState state;
        state.ReadFromFile(path);
        EXPECT_FALSE(state.IsCaptured());
    };
    const auto nodes = [](const char* path) {
        ZoneEditor editor;
        EXPECT_FALSE(editor.LoadFromFile(path));
    };
    const std::string sixteen = "0123456789abcdef";
    const Case cases[] = {
        {"an empty adventure save", "Slot.sav", "", adventure, "is empty"},
        {"a 16-byte adventure save", "Slot.sav", sixteen, adventure, "is not a save file"},
        {"a save cut after its header", "Slot.sav", "QUILv101LOAD", adventure, "has no LOADINFO_ section"},
        {"an empty gallery", "Gallery.bin", "", gallery, "is empty"},
        {"a 16-byte gallery", "Gallery.bin", sixteen, gallery, "is not a gallery file"},
        {"an oversized gallery", "Gallery.bin", std::string(64 * 1024, 'x'), gallery,
         "is larger than any gallery file"},
        // A gallery that ends early says so, whatever count it gives.
        {"a gallery cut in its count", "Gallery.bin", std::string("Gallery Data v100\x02\0", 19), gallery,
         "is cut short before its count of names"},
        {"a gallery cut after its count", "Gallery.bin", std::string("Gallery Data v100\x02\0\0\0\x01", 22), gallery,
         "is cut short: it lists 2 names, and only 1 bytes follow"},
        {"a gallery of too many names", "Gallery.bin", std::string("Gallery Data v100\xe8\x03\0\0", 21) + "xxxx",
         gallery, "lists 1000 names (at most 100)"},
        {"a garbage WAD", "Map.wad", sixteen, wad, "is not a WAD file"},
        {"an empty WAD", "Map.wad", "", wad, "is empty"},
        {"a WAD whose directory lies outside it", "Map.wad", std::string("PWAD\x01\0\0\0\xff\xff\0\0", 12), wad,
         "was refused"},
        {"a garbage text-level save", "Save.tls", std::string(25, 'x'), table, "is not a saved table"},
        {"an empty text-level save", "Save.tls", "", table, "is empty"},
        {"a garbage zone-node file", "Nodes.zon", sixteen, nodes, "is not a zone-node file"},
        {"an empty zone-node file", "Nodes.zon", "", nodes, "is empty"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        lua.Dir().Write(c.mName, c.mBytes);
        const std::string path = lua.Dir().File(c.mName);
        quilltest::StderrCapture capture;
        c.mRead(path.c_str());
        const std::string printed = capture.Take();
        bool named = false;
        size_t start = 0;
        for(size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1)
        {
            const std::string line = printed.substr(start, end - start);
            if(line.find(path) != std::string::npos && line.find(c.mWrong) != std::string::npos) named = true;
        }
        EXPECT_TRUE(named) << "one line names " << path << " and says \"" << c.mWrong << "\":\n" << printed;
    }
}

// A folder where a file of the game should be is refused for what it is,
// by its readers and its writers alike, and it stays as it was.
TEST(RefusalLines, AFolderInPlaceOfAFileIsNamedAsAFolder)
{
    quilltest::LuaTestState lua;
    quilltest::Managers managers;
    managers.Make(&Global::mSaveManager);
    ASSERT_TRUE(lua.Run("VM_SetVar('Root/Variables/Gallery/All/Orchard', 'N', 1.0)")) << lua.LastError();
    struct Case
    {
        const char* mWhat;
        std::function<void(const char*)> mUse;
        const char* mLine; // %s: the folder
    };
    const Case cases[] = {
        {"a story slot loaded",
         [](const char* path) {
             SaveManager saves;
             EXPECT_FALSE(saves.LoadVelvetchimeFile(path));
         },
         "SaveManager::LoadVelvetchimeFile:  Error, %s is a folder, not a save file. Load refused."},
        {"a story slot's card",
         [](const char* path) {
             VelvetchimeMenu::SlotCard card;
             EXPECT_FALSE(VelvetchimeMenu::ReadSlotCard(path, card));
         },
         "VelvetchimeMenu::OpenLoadMenu:  Error, %s is a folder, not a save file. The slot shows as free."},
        {"the gallery read",
         [](const char* path) {
             SaveManager saves;
             EXPECT_FALSE(saves.LoadVelvetchimeGallery(path));
         },
         "SaveManager::LoadVelvetchimeGallery:  Error, %s is a folder, not a file. Nothing was unlocked."},
        {"the gallery written",
         [&](const char* path) { lua.Run(std::string("Save_WriteVelvetchimeGalleryData([[") + path + "]])"); },
         "SaveManager::SaveVelvetchimeGallery: Error, %s is a folder, not a file; nothing is written."},
        {"an archive opened", [&](const char* path) { lua.Run(std::string("ALF_Open([[") + path + "]])"); },
         "AmberLumpManager:  Error, %s is a folder, not a lump archive"},
        {"the load counters written",
         [&](const char* path) { lua.Run(std::string("OM_WriteLoadFile([[") + path + "]])"); },
         "OptionsManager: Error, %s is a folder, not a file; nothing is written."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        for(const std::string& path : {std::string("Saves/Slot.alf"), lua.Dir().File("Saves/Slot.alf")})
        {
            std::filesystem::create_directories(path);
            quilltest::StderrCapture capture;
            c.mUse(path.c_str());
            std::string line = c.mLine;
            line.replace(line.find("%s"), 2, path);
            EXPECT_EQ(capture.Take(), line + "\n");
            EXPECT_TRUE(std::filesystem::is_directory(path));
        }
    }
}

TEST(RefusalLines, AFirstPersonLevelWhoseMapDidNotLoadDoesNotOpen)
{
    quilltest::LuaTestState lua;
    quilltest::Managers managers;
    MapManager* maps = managers.Make(&Global::mMapManager);
    managers.Make(&Global::mEntityManager);
    lua.Dir().Write("Garbage.wad", "not a map at all");
    const std::string printed =
        lua.RunPrinting("VL_BeginLevelConstruction('" + lua.Dir().File("Garbage.wad") + "') VL_FinishConstruction()");
    EXPECT_NE(printed.find("Garbage.wad is not a WAD file"), std::string::npos) << printed;
    EXPECT_NE(printed.find("the level does not open"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("in the lookups"), std::string::npos) << "no room is looked up in a map that is not there";
    EXPECT_EQ(maps->GetActiveLevel(), nullptr);
}
}
