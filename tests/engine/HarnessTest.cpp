// The engine booted on the sample game, ticked and drawn without the event loop.
#include "EngineHarness.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/Game/ResetManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <lua.hpp>
#include <string>

using quilltest::EngineHarness;

TEST(EngineHarness, BootsTheSampleGameTicksAndShutsDown)
{
    {
        EngineHarness engine("sample");
        ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
        Global* global = Global::Shared();
        EXPECT_NE(global->mDisplayManager, nullptr);
        EXPECT_TRUE(DisplayManager::Fetch()->IsWindowOpen());
        EXPECT_EQ(MapManager::Fetch()->GetMenuStackSize(), 1); // the title menu
        EXPECT_EQ(ResetManager::Fetch()->GetPackSize("Full Game Reset"), 4);
        EXPECT_EQ(ResetManager::Fetch()->GetPackSize("Combat"), 1);

        // Until a frame is drawn at a game time of a second or more, the
        // ticks run but are not counted.
        engine.Tick(30);
        engine.Render();
        engine.Tick(40);
        EXPECT_EQ(global->mTickCounter, 0u);
        EXPECT_EQ(engine.Package().mLogicRan, 1);
        engine.Render();
        EXPECT_EQ(engine.Package().mLogicRan, 0);
        engine.Tick(60);
        EXPECT_EQ(global->mTickCounter, 60u);

        // A frame is drawn only once a tick ran since the last one.
        engine.Render();
        int frames = engine.Package().mFrameCount;
        engine.Render();
        EXPECT_EQ(engine.Package().mFrameCount, frames);

        std::string printed = engine.Diagnostics();
        EXPECT_NE(printed.find("[Complete Manager Boot]"), std::string::npos);
        EXPECT_NE(printed.find("Sample game: title menu populated."), std::string::npos);

        // Tear-down deletes every manager and logs the completing line (the
        // finished line is the program's own, after its loop).
        engine.Shutdown();
        EXPECT_EQ(Global::Shared()->mDisplayManager, nullptr);
        EXPECT_EQ(Global::Shared()->mLuaManager, nullptr);
        std::string log = engine.ReadFile("ErrorLog.txt");
        EXPECT_NE(log.find(" - Begin program execution.\n"), std::string::npos) << log;
        EXPECT_NE(log.find(" - Program execution completing, deallocating memory.\n"), std::string::npos) << log;
    }
}

TEST(EngineHarness, FixedSeedMakesRunsRepeatable)
{
    std::vector<int> first, second;
    for(std::vector<int>* rolls : {&first, &second})
    {
        EngineHarness engine("sample");
        ASSERT_TRUE(engine.Boot());
        engine.Tick(5);
        for(int i = 0; i < 5; i++) rolls->push_back(rand());
    }
    EXPECT_EQ(first, second);
}

TEST(EngineHarness, ResetRequestBringsBackTheStoredVolumes)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot());
    // The player stored the music at 40 and the sounds at 100; a script
    // turned both down since.
    OptionsManager::Fetch()->SetOptionI("MusicVolume", 40);
    OptionsManager::Fetch()->SetOptionI("SoundVolume", 100);
    AudioManager::Fetch()->ChangeMusicVolumeTo(0.2f);
    AudioManager::Fetch()->ChangeSoundVolumeTo(0.3f);
    Global::Shared()->mResetRequested = 1;
    engine.Tick();
    EXPECT_EQ(Global::Shared()->mResetRequested, 0);
    EXPECT_FLOAT_EQ(AudioManager::Fetch()->GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(AudioManager::Fetch()->GetSoundVolume(), 1.0f);

    // A return to the title also purges the script variables, forgets the
    // field enemies beaten in the game left behind and rebuilds the title menu.
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    ASSERT_EQ(luaL_dostring(L, "VM_SetVar('Root/Variables/Test/Run/iScore', 'N', 12)"), LUA_OK);
    ASSERT_NE(DataLibrary::Fetch()->GetEntry("Root/Variables/Test/Run/iScore"), nullptr);
    AudioManager::Fetch()->ChangeMusicVolumeTo(0.0f);
    AudioManager::Fetch()->ChangeSoundVolumeTo(0.75f);
    AdventureLevel::KillEnemy("STD|SampleMeadow|MeadowSlime");
    AdventureLevel::MarkEnemyMugged("STD|SampleMeadow|MeadowSlime");
    MapManager::Fetch()->mBackToTitle = true;
    engine.Tick();
    EXPECT_FALSE(MapManager::Fetch()->mBackToTitle);
    EXPECT_EQ(AdventureLevel::GetDestroyedEnemiesList()->GetListSize(), 0);
    EXPECT_FALSE(AdventureLevel::IsEnemyMugged("STD|SampleMeadow|MeadowSlime"));
    EXPECT_FLOAT_EQ(AudioManager::Fetch()->GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(AudioManager::Fetch()->GetSoundVolume(), 1.0f);
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Variables/Test/Run/iScore"), nullptr);
    EXPECT_EQ(MapManager::Fetch()->GetMenuStackSize(), 1);
}


// A folder in place of the load counters or the engine's configuration
// script: the program says so when it reads them and when it writes them,
// with the file's name, and leaves the folder as it was.
TEST(EngineHarness, AFolderInPlaceOfTheCountersOrTheConfigurationIsCalledAFolder)
{
    const struct
    {
        const char* mName;
        const char* mAtLoad;
    } cases[] = {
        {"LoadCountersSDL.lua",
         "OptionsManager:  Error, load counter script LoadCountersSDL.lua is a folder, not a file; "
         "it is not read.\n"},
        {"Config_Engine.lua", "OptionsManager:  Error, configuration script Config_Engine.lua is a folder, not a file; "
                              "it is not read from the drive.\n"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EngineHarness engine("sample");
        const std::string folder = engine.Dir() + "/" + c.mName;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
        // The engine's options change, so the configuration is written at exit.
        OptionsManager::Fetch()->SetOptionI("MusicVolume", 12);
        engine.Shutdown();
        const std::string printed = engine.Diagnostics();
        EXPECT_NE(printed.find(c.mAtLoad), std::string::npos) << printed;
        EXPECT_NE(printed.find("OptionsManager: Error, " + std::string(c.mName) +
                               " is a folder, not a file; nothing is written.\n"),
                  std::string::npos)
            << printed;
        EXPECT_EQ(printed.find("not a file inside the game folder"), std::string::npos) << printed;
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

// The load counters are written at the end of every boot, so the first start
// of a game has none: that start reports nothing about them. A counters
// script that is there and broken is still reported.
TEST(EngineHarness, TheFirstStartWithoutLoadCountersIsQuietAndWritesThem)
{
    const struct
    {
        const char* mName;
        const char* mContent; // nullptr: no counters file at all
        bool mReported;
    } cases[] = {
        {"first start", nullptr, false},
        {"broken counters", "OM_DefineOption(\"ExpectedLoad_BootSequence\", \"N\",\n", true},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EngineHarness engine("sample");
        const std::string counters = engine.Dir() + "/LoadCountersSDL.lua";
        std::remove(counters.c_str());
        ASSERT_EQ(fopen(counters.c_str(), "r"), nullptr);
        if(c.mContent)
        {
            FILE* file = fopen(counters.c_str(), "w");
            ASSERT_NE(file, nullptr);
            fputs(c.mContent, file);
            fclose(file);
        }
        ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
        const std::string printed = engine.Diagnostics();
        EXPECT_EQ(printed.find("LoadCountersSDL.lua") != std::string::npos, c.mReported) << printed;
        // The boot writes the counters file either way.
        FILE* written = fopen(counters.c_str(), "r");
        EXPECT_NE(written, nullptr);
        if(written) fclose(written);
    }
}
