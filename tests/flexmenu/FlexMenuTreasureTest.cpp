// The treasure report: the typed word key by key, the report's exact text over
// a small folder of map archives, the word typed on a live menu, and the
// report over the sample game's own maps.
#include "ControlFixture.h"
#include "Managers.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/MemoryManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
using maplumps::Object;

const char* const kPathVariable = "Root/Paths/System/Startup/sDebugAdventurePath";

std::string Totals(int health, int attack, int initiative, int dodge, int accuracy, int skill)
{
    return "\n[Catalyst Counts]\n Health " + std::to_string(health) + "\n Attack " + std::to_string(attack) +
           "\n Initiative " + std::to_string(initiative) + "\n Dodge " + std::to_string(dodge) + "\n Accuracy " +
           std::to_string(accuracy) + "\n Skill " + std::to_string(skill) + "\n";
}

Object Chest(const std::string& name, const std::string& contents)
{
    return {name, "Chest", 16, 16, 16, 16, 0, {{"Contents", contents}}};
}

class TreasureReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLibrary = mManagers.Make(&Global::mDataLibrary);
        mManagers.Make(&Global::mEntityManager);
        mManagers.Make(&Global::mMapManager);
        for(int& count : AdventureLevel::xCountCatalyst) count = 0;
        mkdir(mDir.File("Adventure").c_str(), 0755);
        mkdir(mDir.File("Adventure/Maps").c_str(), 0755);
    }
    void TearDown() override
    {
        MemoryManager::DumpAllMemory();
        mManagers.Release();
    }

    // A map folder under Adventure/Maps whose archive holds the objects.
    void AddMap(const std::string& folder, const std::vector<Object>& objects)
    {
        const std::string dir = mDir.File("Adventure/Maps/" + folder);
        mkdir(dir.c_str(), 0755);
        const int w = 4, h = 4;
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Walls", 16}})},
            {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", {}, w, h, std::vector<int>(w * h, 0)))},
            {"Layer 01", maplumps::Layer(maplumps::ObjectBody("Objects", objects))}};
        ASSERT_TRUE(maplumps::Write(dir + "/MapData.alf", lumps));
    }

    // Live controls, the debug adventure folder naming Adventure, one map
    // "Forest" with a chest of the contents, and the scratch folder as the
    // working directory.
    ControlManager* EnterGameWithForest(const std::string& contents)
    {
        quilltest::InstallFakeInputPlatform();
        ControlManager* controls = quilltest::InstallFakeControls(mManagers);
        AddMap("Forest", {Chest("A", contents)});
        SysVar* path = mLibrary->FindOrMakeSysVar(kPathVariable);
        if(!path) return nullptr;
        ResetString(path->mText, "Adventure");
        mDir.Enter();
        return controls;
    }

    std::string Report(const std::string& mapsFolder)
    {
        const std::string target = mDir.File("report.txt");
        EXPECT_TRUE(FlexMenu::WriteTreasureReport(mapsFolder.c_str(), target.c_str()));
        return quilltest::ReadWholeFile(target);
    }

    quilltest::Managers mManagers;
    quilltest::ScratchDir mDir;
    DataLibrary* mLibrary = nullptr;
};
}

TEST_F(TreasureReport, TwoMapsGiveTheirHealthAndAttackLinesAndAllSixTotals)
{
    AddMap("Forest", {Chest("A", "CATALYST|Health"), Chest("B", "catalyst|health"), Chest("C", "CATALYST|Initiative"),
                      Chest("D", "Potion")});
    AddMap("Cave", {Chest("A", "CATALYST|Attack"), Chest("B", "CATALYST|Attack"), Chest("C", "CATALYST|Health"),
                    Chest("D", "CATALYST|Skill"), Chest("E", "CATALYST|Dodge"), Chest("F", "CATALYST|Accuracy"),
                    Chest("G", "CATALYST|Luck")});
    // Neither a folder without an archive nor a plain file is a map.
    mkdir(mDir.File("Adventure/Maps/Empty").c_str(), 0755);
    mDir.Write("Adventure/Maps/notes.txt", "not a map");

    EXPECT_EQ(Report(mDir.File("Adventure/Maps/")), "[Map Data Listing]\n"
                                                    "/Cave/ contains 1 health catalysts.\n"
                                                    "/Cave/ contains 2 attack catalysts.\n"
                                                    "/Forest/ contains 2 health catalysts.\n" +
                                                        Totals(3, 2, 1, 1, 1, 1));
    const std::vector<int> counters(AdventureLevel::xCountCatalyst, AdventureLevel::xCountCatalyst + 6);
    EXPECT_EQ(counters, std::vector<int>({3, 2, 1, 1, 1, 1}));
}

TEST_F(TreasureReport, OtherKindsOnlyRaiseTheTotalsAndEmptyOrMissingFoldersGiveZeros)
{
    AdventureLevel::xCountCatalyst[0] = 9; // a count left from before starts again
    AddMap("Ruins", {Chest("A", "CATALYST|Initiative"), Chest("B", "CATALYST|Initiative")});
    EXPECT_EQ(Report(mDir.File("Adventure/Maps/")), "[Map Data Listing]\n" + Totals(0, 0, 2, 0, 0, 0));

    mkdir(mDir.File("Nothing").c_str(), 0755);
    EXPECT_EQ(Report(mDir.File("Nothing/")), "[Map Data Listing]\n" + Totals(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(Report(mDir.File("Missing/")), "[Map Data Listing]\n" + Totals(0, 0, 0, 0, 0, 0));
}

TEST_F(TreasureReport, AReportThatCannotBeWrittenLeavesNoFileAndSaysSo)
{
    quilltest::StderrCapture capture;
    const std::string target = mDir.File("no such folder/report.txt");
    EXPECT_FALSE(FlexMenu::WriteTreasureReport(mDir.File("Adventure/Maps/").c_str(), target.c_str()));
    EXPECT_NE(capture.Take().find("could not be written"), std::string::npos);
    struct stat status;
    EXPECT_NE(stat(target.c_str(), &status), 0);
}

TEST_F(TreasureReport, TheWordAdvancesKeyByKey)
{
    FlexMenu menu;
    struct Case
    {
        const char* keys; // one key name's first letter each; '.' a tick without a key
        int progress;
        bool done;
    };
    const std::vector<Case> cases = {
        {"q", 1, false},
        {"Q", 1, false},                 // upper case is lowered
        {"qx", 1, false},                // a wrong key keeps the progress
        {"qxu.i", 3, false},             // no key: nothing changes
        {"quietmarblehal", 14, false},   // two letters short
        {"quietmarblehall", 0, true},    // all but the last letter: the report runs
        {"quietmarblehalls", 0, true},   // the last letter is then a wrong key
        {"qu1ietmarbzlehallz", 0, true}, // other keys in between
        {"quietmarblehallq", 1, true},   // after the report the word starts again
    };
    for(const Case& c : cases)
    {
        int32_t progress = 0;
        bool done = false;
        for(const char* k = c.keys; *k; k++)
        {
            const char name[] = {*k, 'x', '\0'};
            if(menu.HandleCheatCode(*k == '.' ? nullptr : name, progress, 16, FlexMenu::cxTreasureWord))
            {
                done = true;
                progress = 0;
            }
        }
        EXPECT_EQ(progress, c.progress) << c.keys;
        EXPECT_EQ(done, c.done) << c.keys;
    }
    int32_t progress = 3;
    EXPECT_FALSE(menu.HandleCheatCode("q", progress, 16, nullptr));
    EXPECT_EQ(progress, 3);
}

TEST_F(TreasureReport, TypingTheWordOnAMenuWritesTheReportIntoTheGameFolder)
{
    ControlManager* controls = EnterGameWithForest("CATALYST|Attack");
    ASSERT_NE(controls, nullptr);

    FlexMenu menu;
    auto tick = [&](int scancode) {
        controls->InformOfPress(scancode, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        menu.Update();
        controls->PostUpdate();
        controls->InformOfRelease(scancode, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        controls->PostUpdate();
    };
    const std::string word = FlexMenu::cxTreasureWord;
    for(size_t i = 0; i + 2 < word.size(); i++) tick(4 + word[i] - 'a');
    EXPECT_EQ(menu.GetCheatProgress(), 14);
    struct stat status;
    EXPECT_NE(stat(mDir.File("Treasure Results.txt").c_str(), &status), 0);

    // The fifteenth letter runs the report; the sixteenth is never needed.
    tick(4 + word[word.size() - 2] - 'a');
    EXPECT_EQ(menu.GetCheatProgress(), 0);
    EXPECT_EQ(quilltest::ReadWholeFile(mDir.File("Treasure Results.txt")),
              "[Map Data Listing]\n/Forest/ contains 1 attack catalysts.\n" + Totals(0, 1, 0, 0, 0, 0));
}

// However many keys arrive between two ticks, each steps the word in order,
// by the letter it types: keys that type no letter (arrows, Return) count
// for none, and the whole word typed within one tick writes the report.
TEST_F(TreasureReport, EveryKeyOfATickStepsTheWordInOrder)
{
    ControlManager* controls = EnterGameWithForest("CATALYST|Health");
    ASSERT_NE(controls, nullptr);

    constexpr int kUpArrow = 82, kLeftArrow = 80, kReturn = 40, kEscape = 41, kLeftShift = 225;
    auto letters = [](const std::string& text) {
        std::vector<int> keys;
        for(char c : text) keys.push_back(4 + (c - 'a'));
        return keys;
    };
    // The keys pressed and released before one tick of the menu; a negative
    // code is a key held down over the ones after it.
    auto tick = [&](FlexMenu& menu, const std::vector<int>& keys) {
        std::vector<int> held;
        for(int key : keys)
        {
            controls->InformOfPress(key < 0 ? -key : key, cxNotFromDevice, cxNotFromDevice);
            if(key < 0) held.push_back(-key);
            else controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        }
        for(int key : held) controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        menu.Update();
        controls->PostUpdate();
    };
    struct Case
    {
        const char* mName;
        std::vector<std::vector<int>> mTicks;
        int mProgress;
    };
    const std::vector<Case> cases = {
        {"four letters in one tick", {letters("quie")}, 4},
        {"the letters in the wrong order", {letters("eiuq")}, 1},
        {"keys that type no letter", {letters("q"), {kUpArrow, kEscape, kLeftArrow, kReturn}}, 1},
        {"letters over ticks with others between", {letters("qu"), {kUpArrow}, letters("xi"), letters("et")}, 5},
        // A letter typed with Shift held steps the word as its plain letter.
        {"Shift held over some letters", {letters("q"), {-kLeftShift, 4 + 'u' - 'a', 4 + 'i' - 'a'}, letters("e")}, 4},
    };
    struct stat status;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        FlexMenu menu;
        for(const std::vector<int>& keys : c.mTicks) tick(menu, keys);
        EXPECT_EQ(menu.GetCheatProgress(), c.mProgress);
    }
    EXPECT_NE(stat(mDir.File("Treasure Results.txt").c_str(), &status), 0);

    FlexMenu menu;
    tick(menu, letters(FlexMenu::cxTreasureWord));
    EXPECT_EQ(menu.GetCheatProgress(), 0);
    EXPECT_EQ(quilltest::ReadWholeFile(mDir.File("Treasure Results.txt")),
              "[Map Data Listing]\n/Forest/ contains 1 health catalysts.\n" + Totals(1, 0, 0, 0, 0, 0));
}
