// The adventure level as scripts drive it: the AL_ family's property tables
// and misuse, a transition between two small map folders (countdown, arrival
// at the named exit, facing, the party kept), trigger zones, and map names
// that must never lead out of the Maps folder.
#include "Managers.h"
#include "LuaTestState.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Adds an exit to the active level: Test_AddExit(name, x, y, w, h, depth).
int Test_AddExit(lua_State* L)
{
    AdventureLevel* level = AdventureLevel::Fetch();
    // With no adventure level active the call does nothing and hands no values back to Lua.
    if(!level) return 0;
    // Allocated with malloc to match FreeThis, which is given to the list as the release function.
    // malloc leaves the memory undefined, so Initialize must run before the fields are set.
    ExitPackage* exit = static_cast<ExitPackage*>(malloc(sizeof(ExitPackage)));
    exit->Initialize();
    exit->mX = static_cast<int>(lua_tointegerx(L, 2, nullptr));
    exit->mY = static_cast<int>(lua_tointegerx(L, 3, nullptr));
    exit->mW = static_cast<int>(lua_tointegerx(L, 4, nullptr));
    exit->mH = static_cast<int>(lua_tointegerx(L, 5, nullptr));
    exit->mDepth = static_cast<int>(lua_tointegerx(L, 6, nullptr));
    level->GetExitList()->AddElementAsTail(lua_tolstring(L, 1, nullptr), exit, FreeThis);
    return 0;
}

// Gives each test a Lua state with a scratch game folder, a map manager and an entity manager in
// their Global slots, and a tile size of 16. Tests make a level with NewLevel and actors with
// AddActor, write map folders with WriteMapFolder, and then act through scripts or by calling
// HandleTransition directly.
class ALScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMaps = mManagers.Make(&Global::mMapManager);
        mEntities = mManagers.Make(&Global::mEntityManager);
        // Empties what earlier work left waiting for deletion, so a test can count the garbage
        // objects it makes itself.
        MemoryManager::DumpAllMemory();
        lua_register(mLua.L(), "Test_AddExit", Test_AddExit);
        // The expected positions in these tests are worked out with 16 pixels to a tile.
        mManagers.Keep(TileLayer::cxSizePerTile, 16.0f);
    }
    void TearDown() override
    {
        // The level is given up first, while both managers still exist; the dump afterwards
        // deletes what is waiting.
        mMaps->ReceiveLevel(nullptr);
        mManagers.Release();
        MemoryManager::DumpAllMemory();
        // The light boost and the last save point are static and outlive the level, so they would
        // carry over into the next test.
        AdventureLevel::SetLightBoost(0.0f);
        ResetString(AdventureLevel::xLastSavePoint, nullptr);
    }

    // The map manager takes the level over, so tests do not delete it. Receiving another level
    // replaces this one.
    AdventureLevel* NewLevel()
    {
        AdventureLevel* level = new AdventureLevel();
        mMaps->ReceiveLevel(level);
        return level;
    }

    // A tile-map actor registered with the entity manager (which owns it).
    TilemapActor* AddActor(const char* name, float x, float y)
    {
        TilemapActor* actor = new TilemapActor();
        actor->SetName(name);
        actor->SetPositionByPixel(x, y);
        mEntities->RegisterPointer(name, actor, RootObject::DeleteThis);
        return actor;
    }

    // A map folder Maps/<name> of the scratch game folder: a 12 x 12 map and
    // the given constructor script.
    void WriteMapFolder(const std::string& name, const std::string& constructor)
    {
        // Creates parent folders too, so names with a slash such as "Caves/Deep" work.
        std::filesystem::create_directories(mLua.Dir().File("Maps/" + name));
        using namespace maplumps;
        // Each layer needs 12 x 12 = 144 tile values. The second layer carries the collision
        // properties, for depth 0.
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", MapInfo({{"Walls", 16}})},
            {"Layer 00", Layer(TileBody("Floor", {}, 12, 12, std::vector<int>(144, 0)))},
            {"Layer 01", Layer(TileBody("Collide", {{"Collision", ""}, {"CollisionDepth", "0"}}, 12, 12,
                                        std::vector<int>(144, -1)))}};
        // A failed ASSERT here ends only this helper; the calling test carries on and fails later
        // on the missing map.
        ASSERT_TRUE(Write(mLua.Dir().File("Maps/" + name + "/MapData.alf"), lumps));
        mLua.Dir().Write("Maps/" + name + "/Constructor.lua", constructor);
    }

    // Tells the program where the scratch game folder is, through a script variable. Tests that
    // change maps call this before HandleTransition. The path goes into a Lua string unescaped, so
    // it must hold no quote or backslash.
    void SetGameFolder()
    {
        ASSERT_TRUE(
            mLua.Run("VM_SetVar(\"Root/Paths/System/Startup/sAdventurePath\", \"S\", \"" + mLua.Dir().Path() + "\")"))
            << mLua.LastError();
    }

    // Declared before mManagers and so destroyed after it: the script state and its scratch folder
    // outlast the managers.
    quilltest::LuaTestState mLua;
    quilltest::Managers mManagers;
    MapManager* mMaps = nullptr;
    EntityManager* mEntities = nullptr;
};
}

// ---- Property tables ---------------------------------------------------------------------------------
TEST_F(ALScriptTest, SettingsWithoutALevelStoreProgramWideValues)
{
    // The properties set below must work with no level at all, so this has to hold first.
    ASSERT_EQ(AdventureLevel::Fetch(), nullptr);
    quilltest::StderrCapture capture;
    // Valid and out-of-range values are mixed in one script. The script must run to its end, since
    // a bad slot or intensity prints a line and raises no Lua error.
    ASSERT_TRUE(mLua.Run(R"(
        AL_SetProperty("Root Path", "Games/Adv")
        AL_SetProperty("last save point", "Town")
        AL_SetProperty("Total Layering Tracks", 9)
        Nine = 0
        AL_SetProperty("Layered Track Name", 3, "Drums")
        AL_SetProperty("Layered Track Name", 5, "Nope")
        AL_SetProperty("Layered Track Volume At Intensity", 2, 100, 0.5)
        AL_SetProperty("Layered Track Volume At Intensity", 2, 101, 0.25)
        AL_SetProperty("Layered Track Volume At Intensity", 7, 10, 0.25)
        AL_SetProperty("Ambient Light Boost", 0.75)
        AL_SetProperty("Trigger Handled Update")
        AL_SetProperty("Static Dummy", 1, 2, 3)
        assert(AL_GetProperty("Last Save") == "Town")
    )")) << mLua.LastError();
    std::string err = capture.Take();
    EXPECT_STREQ(AdventureLevel::xRootPath, "Games/Adv");
    // The requested 9 is cut to 5, the highest track count; slots therefore run from 0 to 4, which
    // is why slot 5 is refused below.
    EXPECT_EQ(AdventureLevel::xCurrentlyRunningTracks, 5);
    EXPECT_STREQ(AdventureLevel::xLayerNames[3], "Drums");
    // Intensity 100 is the last valid index; 101 in the same script is reported instead of stored.
    EXPECT_FLOAT_EQ(AdventureLevel::xLayerVolumes[2][100], 0.5f);
    EXPECT_FLOAT_EQ(AdventureLevel::GetLightBoost(), 0.75f);
    EXPECT_EQ(AdventureLevel::xTriggerHandledUpdate, 1);
    EXPECT_NE(err.find("Error setting layered track name: Slot 5 is out of range."), std::string::npos) << err;
    EXPECT_NE(err.find("Error setting layered track intensity: Intensity 101 is out of range."), std::string::npos);
    EXPECT_NE(err.find("Error setting layered track volume: Slot 7 is out of range."), std::string::npos);

    ASSERT_TRUE(mLua.Run("AL_SetProperty(\"Total Layering Tracks\", 0)"));
    // The lower limit is 1, so a request for 0 still leaves one track.
    EXPECT_EQ(AdventureLevel::xCurrentlyRunningTracks, 1);

    // Remappings: sized, filled in range only, freed by a total of 0.
    ASSERT_TRUE(mLua.Run(R"(
        AL_SetProperty("Remappings Total", 2)
        AL_SetProperty("Remapping", 1, "Old", "New")
        AL_SetProperty("Remapping", 2, "Bad", "Bad")
    )"));
    // With a total of 2 the valid slots are 0 and 1. The script's slot 2 is one past the end and
    // is dropped without a Lua error.
    ASSERT_EQ(AdventureLevel::xRemappingsTotal, 2);
    // Slot 0 was never filled, so it stays null after the tables are sized.
    EXPECT_EQ(AdventureLevel::xRemappingsCheck[0], nullptr);
    EXPECT_STREQ(AdventureLevel::xRemappingsCheck[1], "Old");
    EXPECT_STREQ(AdventureLevel::xRemappingsResult[1], "New");
    // The second call tries to fill slot 0 just after the tables were freed; it must write
    // nothing, and the table pointer below stays null.
    ASSERT_TRUE(mLua.Run("AL_SetProperty(\"Remappings Total\", 0) AL_SetProperty(\"Remapping\", 0, \"A\", \"B\")"));
    EXPECT_EQ(AdventureLevel::xRemappingsTotal, 0);
    EXPECT_EQ(AdventureLevel::xRemappingsCheck, nullptr);
    // TearDown does not clear the root path, so this test does it itself.
    ResetString(AdventureLevel::xRootPath, nullptr);
}

TEST_F(ALScriptTest, MisuseReportsTheMatchingErrorAndRaisesNothing)
{
    struct Case
    {
        std::string source;
        bool withLevel;
        std::string expected; // empty: nothing printed
    };
    // The rows show the order of the checks: the argument count first, then the kind of active
    // level, then the property name together with its count. AL_GetProperty() without a level
    // therefore reports its arguments, not the level.
    const std::vector<Case> cases = {
        {"AL_GetProperty()", false, "AL_GetProperty: Failed, invalid argument list."},
        {"AL_SetProperty()", true, "AL_SetProperty: Failed, invalid argument list."},
        {"AL_ParseALF()", true, "AL_ParseALF: Failed, invalid argument list."},
        {"AL_ParseALF('x.alf')", false, "AL_ParseALF: Failed, rActiveObject was wrong type"},
        {"AL_GetProperty('Name')", false, "AL_GetProperty: Failed, rActiveObject was wrong type"},
        // A first-table name with a wrong count needs a level, so it reports the type error.
        {"AL_SetProperty('Root Path')", false, "AL_SetProperty: Failed, rActiveObject was wrong type"},
        {"AL_SetProperty('Open Door', 'A', 'B')", true,
         "AL_SetProperty: Failed, cannot resolve Open Door with 3 args."},
        {"AL_GetProperty('Nothing Like This')", true,
         "AL_GetProperty: Failed, cannot resolve Nothing Like This with 1 args."},
        {"AL_BeginTransitionTo('Map')", true, "AL_BeginTransitionTo: Failed, invalid argument list."},
        {"AL_BeginTransitionTo('Map', 'Null')", false, "AL_BeginTransitionTo: Failed, rActiveObject was wrong type"},
        {"AL_RemoveObject('Door')", true, "AL_RemoveObject: Failed, invalid argument list."},
        {"AL_CreateObject('Trigger', 'T', 0, 0, 16, 16)", true,
         "AL_CreateObject: Failed, cannot resolve Trigger with 6 args."},
        {"AL_CreateObject('Path Node', 'P', 0, 0)", true,
         "AL_CreateObject: Failed, cannot resolve Path Node with 4 args."},
        {"AL_CreateObject('Examinable', 'E', 0, 0, 1, 1)", false,
         "AL_CreateObject: Failed, rActiveObject was wrong type"},
        {"AL_PulseIgnore()", false, ""},
        {"AL_PulseIgnore('Pulse')", false, ""},
    };
    for(const Case& c : cases)
    {
        // Each row sets the active level anew, so nothing one script changed on a level reaches
        // the next row.
        if(c.withLevel) NewLevel();
        else mMaps->ReceiveLevel(nullptr);
        // Started after the level is set, so that only what the script prints is compared.
        quilltest::StderrCapture capture;
        bool ok = mLua.Run(c.source);
        std::string err = capture.Take();
        // Misuse is a printed line, not a Lua error: the script itself must succeed even in the
        // rows that expect a message.
        EXPECT_TRUE(ok) << c.source << ": " << mLua.LastError();
        if(c.expected.empty()) EXPECT_EQ(err, "") << c.source;
        else EXPECT_NE(err.find(c.expected), std::string::npos) << c.source << " printed: " << err;
    }
}

// The exact reports of both property functions against no level, a level of
// another kind and an adventure level: the rows that need no level answer
// first, the setter's "Static Dummy" keeps its case and the getter answers it,
// and a name that is no text is checked after the level and named empty.
TEST_F(ALScriptTest, PropertyFunctionsReportEachMisuseExactly)
{
    // kOtherLevel is a level that exists but is no AdventureLevel; it must be refused just like no
    // level.
    enum Active
    {
        kNoLevel,
        kOtherLevel,
        kLevel
    };
    // These two messages end without a full stop, unlike the argument and resolve messages in the
    // table. The comparison is on the whole text, so the difference matters.
    const char* const kGetType = "AL_GetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    const char* const kSetType = "AL_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // A table or a boolean as the name leaves it empty, seen as two spaces in "cannot resolve
    // with". The number 3 is named "3", because Lua turns numbers into text.
    const std::vector<quilltest::ScriptCase> cases = {
        {kLevel, "AL_GetProperty()", "AL_GetProperty: Failed, invalid argument list. No Script.\n"},
        {kNoLevel, "AL_SetProperty()", "AL_SetProperty: Failed, invalid argument list. No Script.\n"},
        {kNoLevel, "AL_GetProperty('Name')", kGetType},
        {kOtherLevel, "AL_GetProperty('Name')", kGetType},
        {kOtherLevel, "AL_SetProperty('Open Door', 'A')", kSetType},
        {kNoLevel, "AL_GetProperty('Static Dummy')", ""},
        {kNoLevel, "AL_GetProperty('Music', 1)", kGetType},
        {kNoLevel, "AL_GetProperty({})", kGetType},
        {kNoLevel, "AL_SetProperty('static dummy')", kSetType},
        {kNoLevel, "AL_SetProperty(nil, 1)", kSetType},
        {kNoLevel, "AL_SetProperty('Bogus', 1)", kSetType},
        {kNoLevel, "assert(AL_GetProperty('LAST SAVE') == nil)", ""},
        {kNoLevel, "AL_SetProperty('Static Dummy', 1, 2)", ""},
        {kOtherLevel, "AL_SetProperty('wipe destroyed enemies')", ""},
        {kLevel, "AL_GetProperty({})", "AL_GetProperty: Failed, cannot resolve  with 1 args. No Script.\n"},
        {kLevel, "AL_SetProperty(true, 1)", "AL_SetProperty: Failed, cannot resolve  with 2 args. No Script.\n"},
        {kLevel, "AL_GetProperty('Static Dummy')", ""},
        {kLevel, "AL_SetProperty('static dummy', 1)",
         "AL_SetProperty: Failed, cannot resolve static dummy with 2 args. No Script.\n"},
        {kLevel, "AL_GetProperty('Bogus')", "AL_GetProperty: Failed, cannot resolve Bogus with 1 args. No Script.\n"},
        {kLevel, "AL_GetProperty(3)", "AL_GetProperty: Failed, cannot resolve 3 with 1 args. No Script.\n"},
        {kLevel, "AL_GetProperty('Exit Exists')",
         "AL_GetProperty: Failed, cannot resolve Exit Exists with 1 args. No Script.\n"},
        {kLevel, "AL_SetProperty('Root Path')",
         "AL_SetProperty: Failed, cannot resolve Root Path with 1 args. No Script.\n"},
        {kLevel, "AL_SetProperty('Activate Fade', 1)",
         "AL_SetProperty: Failed, cannot resolve Activate Fade with 2 args. No Script.\n"},
    };
    for(const quilltest::ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        // Ownership of either new level passes to the map manager, which replaces the level of the
        // row before.
        if(c.mActive == kLevel) NewLevel();
        else mMaps->ReceiveLevel(c.mActive == kOtherLevel ? new RootLevel() : nullptr);
        // Whole-text equality also catches an extra line, which a search for the expected message
        // would miss.
        EXPECT_EQ(mLua.RunPrinting(c.mCall), c.mPrinted);
    }
}

TEST_F(ALScriptTest, LevelQueriesAndSettingsReachTheLevel)
{
    AdventureLevel* level = NewLevel();
    level->SetPlayerStart(40.0f / 16.0f, 72.0f / 16.0f); // a start object at pixel (40, 72)
    TilemapActor* leader = AddActor("Leader", 100.0f, 100.0f);
    TilemapActor* follower = AddActor("Follower", 90.0f, 100.0f);
    // Party members are kept by ID, not by pointer, so the actors must be registered and have
    // their IDs before this.
    level->SetControlEntityID(leader->GetID());
    level->AddFollowEntityID(follower->GetID());
    // The start at pixel (40, 72) is tile (2.5, 4.5), and the script gets it as whole tiles, 2 and
    // 4. A follower index past the party's end gives the text "Null" rather than an error.
    ASSERT_TRUE(mLua.Run(R"(
        AL_SetProperty("Name", "Cave")
        assert(AL_GetProperty("name") == "Cave")
        local x, y = AL_GetProperty("Player Start")
        assert(x == 2 and y == 4, tostring(x) .. "," .. tostring(y))
        assert(AL_GetProperty("Party Leader Name") == "Leader")
        assert(AL_GetProperty("Follower Name", 0) == "Follower")
        assert(AL_GetProperty("Follower Name", 5) == "Null")
        assert(AL_GetProperty("Exit Exists", "Nowhere") == false)
        AL_CreateObject("path node", "Node", 16, 32, 16, 16)
        AL_CreateObject("Examinable", "Sign", 5, 6, 7, 8)
        AL_SetProperty("Add Examinable", "Post", 1, 2)
        AL_SetProperty("Reposition Party", 160, 176, 2)
        AL_SetProperty("Camera Lock", true)
        AL_SetProperty("Screen Shake", 30)
        AL_SetProperty("Major Animation", "Null")
        AL_SetProperty("Trigger Script", "Triggers.lua")
        AL_SetProperty("Base Path", "Maps/Cave")
    )")) << mLua.LastError();
    EXPECT_STREQ(level->GetName(), "Cave");
    TwoDimensionReal node = level->GetPatrolNode("Node");
    EXPECT_FLOAT_EQ(node.mLft, 16.0f);
    EXPECT_FLOAT_EQ(node.mTop, 32.0f);
    int l = 0, t = 0, r = 0, b = 0;
    level->GetExaminablePos("Sign", l, t, r, b);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(t, 6);
    // "Add Examinable" is given just a name and a position, so the test checks that the entry
    // exists and nothing about its size.
    EXPECT_NE(level->GetExaminableList()->GetElementByName("Post"), nullptr);
    EXPECT_EQ(leader->GetFacing(), 2);
    // Repositioning takes pixels as given: 160 stays 160, without the 4 and 8 pixel offsets that a
    // tile-based arrival adds.
    EXPECT_FLOAT_EQ(leader->GetWorldX(), 160.0f);
    EXPECT_FLOAT_EQ(leader->GetWorldY(), 176.0f);
    EXPECT_TRUE(level->IsCameraLocked());
    EXPECT_EQ(level->GetScreenShake(), 30);
    // The animation name "Null" means none, so the level stays out of the major animation mode.
    EXPECT_FALSE(level->IsMajorAnimationMode());
    EXPECT_STREQ(level->GetBasePath(), "Maps/Cave");
}

TEST_F(ALScriptTest, BeginTransitionToSetsThePendingDestination)
{
    AdventureLevel* level = NewLevel();
    // The second argument is the script to run after arrival, not an exit. The exit is set to
    // "PlayerStart" in either case.
    ASSERT_TRUE(mLua.Run("AL_BeginTransitionTo('Forest', 'Scripts/After.lua')"));
    EXPECT_STREQ(level->GetTransitionDestinationMap(), "Forest");
    EXPECT_STREQ(level->GetTransitionDestinationExit(), "PlayerStart");
    EXPECT_STREQ(level->GetTransitionPostExec(), "Scripts/After.lua");
    ASSERT_TRUE(mLua.Run("AL_BeginTransitionTo('Forest', 'Null')"));
    // The text "Null" clears the script left by the call before it, giving a null pointer rather
    // than the word.
    EXPECT_EQ(level->GetTransitionPostExec(), nullptr);

    // The instant return to the save point starts no transition; without a
    // save point the player lands on the player start.
    AdventureLevel* other = NewLevel();
    other->SetPlayerStart(3.0f, 4.0f);
    TilemapActor* leader = AddActor("Leader", 300.0f, 300.0f);
    other->SetControlEntityID(leader->GetID());
    ASSERT_TRUE(mLua.Run("AL_BeginTransitionTo('lastsaveinstant', 'x')"));
    // The player is moved at once, so no destination is left pending for HandleTransition.
    EXPECT_EQ(other->GetTransitionDestinationMap(), nullptr);
    // Tile (3, 4) is pixel (48, 64), and the arrival adds 4 across and 8 down: (52, 72).
    EXPECT_FLOAT_EQ(leader->GetWorldX(), 48.0f + 4.0f);
    EXPECT_FLOAT_EQ(leader->GetWorldY(), 64.0f + 8.0f);
}

// ---- Transitions -----------------------------------------------------------------------------------------
TEST_F(ALScriptTest, TransitionCountsDownThenArrivesAtTheNamedExitWithTheParty)
{
    SetGameFolder();
    // The constructor runs twice for one arrival. Argument 0 is 0 on the first run, which builds
    // the level, and not 0 on the second, which comes once the party is in place and so can ask
    // for its leader.
    WriteMapFolder("MapB", R"(
        local n = LM_GetScriptArgument(0, "N")
        if n == 0 then
            AL_Create()
            AL_ParseALF("Maps/MapB/MapData.alf")
            AL_SetProperty("Name", "MapB")
            Test_AddExit("West", 32, 64, 16, 48, 1)
            Test_AddExit("South", 320, 160, 64, 16, 0)
            FirstRun = (FirstRun or 0) + 1
        else
            SecondRun = (SecondRun or 0) + 1
            SecondRunName = AL_GetProperty("Party Leader Name")
        end
    )");
    AdventureLevel* oldLevel = NewLevel();
    TilemapActor* leader = AddActor("Leader", 100.0f, 100.0f);
    TilemapActor* follower = AddActor("Follower", 90.0f, 100.0f);
    // Registered like the others but not in the party, so the map change has to remove it.
    AddActor("Bystander", 10.0f, 10.0f);
    oldLevel->SetControlEntityID(leader->GetID());
    oldLevel->AddFollowEntityID(follower->GetID());
    leader->SetFacing(6);
    oldLevel->SetTransitionDestination("MapB", "West");
    // The party leaves facing 6, west, halfway along the exit it crossed. The fraction carries
    // over to the exit on the new map.
    oldLevel->SetTransitionPosition(6, 0.5f);

    // Sixteen calls count down; the seventeenth switches.
    for(int call = 1; call <= 16; call++)
    {
        ASSERT_TRUE(oldLevel->HandleTransition()) << call;
        ASSERT_EQ(AdventureLevel::Fetch(), oldLevel) << call;
        // The countdown shows 15 after the first call and 0 after the sixteenth, while the old
        // level stays active throughout.
        EXPECT_EQ(oldLevel->GetTransitionCountdown(), 16 - call) << call;
    }
    EXPECT_TRUE(oldLevel->IsTransitionOut());
    // The seventeenth call finds the countdown at 0 and does the switch itself, so Fetch gives the
    // new level right after it.
    ASSERT_TRUE(oldLevel->HandleTransition());
    AdventureLevel* next = AdventureLevel::Fetch();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, oldLevel);
    EXPECT_STREQ(next->GetName(), "MapB");
    // The old level can still be read here because it is waiting as the one garbage object counted
    // below, and is not yet deleted.
    EXPECT_EQ(oldLevel->GetTransitionCountdown(), -1);
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), 1);
    EXPECT_EQ(mLua.Number("FirstRun"), 1.0);
    EXPECT_EQ(mLua.Number("SecondRun"), 1.0);
    EXPECT_EQ(mLua.Text("SecondRunName"), "Leader");

    // The tall exit at x 32 faced west: one tile left of it, halfway down, on its depth.
    EXPECT_FLOAT_EQ(leader->GetWorldX(), 16.0f * ((32.0f - 16.0f) / 16.0f) + 4.0f);
    // The exit's middle is at 64 + 24 = 88 pixels, or tile 5.5. Less half a tile that is 5, so y
    // is 80 + 8 = 88; x is tile 1, 16 + 4 = 20.
    EXPECT_FLOAT_EQ(leader->GetWorldY(), 16.0f * ((64.0f + 24.0f) / 16.0f - 0.5f) + 8.0f);
    // The depth comes from the "West" exit, which the constructor made with depth 1.
    EXPECT_EQ(leader->GetCollisionDepth(), 1);
    EXPECT_EQ(leader->GetFacing(), 6);
    EXPECT_EQ(next->GetControlEntityID(), leader->GetID());
    EXPECT_EQ(next->LocateFollowingActor(0), follower);
    // Followers arrive on the leader's spot, not at their old distance: before the switch this one
    // stood 10 pixels to the left.
    EXPECT_FLOAT_EQ(follower->GetWorldX(), leader->GetWorldX());
    EXPECT_EQ(follower->GetFacing(), 6);
    // The follower trail is filled with the arrival position and facing, so followers do not walk
    // towards places recorded on the old map.
    EXPECT_FLOAT_EQ(next->GetFollowerTrail().mX[80], leader->GetWorldX());
    EXPECT_EQ(next->GetFollowerTrail().mFacing[40], 6);
    EXPECT_EQ(mEntities->GetEntityList()->GetElementByName("Bystander"), nullptr);
    EXPECT_NE(mEntities->GetEntityList()->GetElementByName("Leader"), nullptr);

    // Deletes the level that was left; oldLevel must not be used from here on.
    MemoryManager::DumpAllMemory();

    // A wide exit crossed at fraction 0.5 facing south: x = ((320 + 32) / 16) - 0.25.
    next->SetTransitionDestination("MapB", "South");
    next->SetTransitionPosition(4, 0.5f);
    leader->SetFacing(4);
    // The same 17 calls: sixteen to count down and one to switch.
    for(int call = 0; call < 17; call++) ASSERT_TRUE(next->HandleTransition());
    // The destination is the map the party is already on. It is built again as a new level rather
    // than kept.
    ASSERT_NE(AdventureLevel::Fetch(), next);
    // x is (320 + 32) / 16 = 22 tiles less 0.25, or 348 + 4 = 352. y is the tile just below the
    // exit, (160 + 16) / 16 = 11, or 176 + 8 = 184.
    EXPECT_FLOAT_EQ(leader->GetWorldX(), 16.0f * 21.75f + 4.0f);
    EXPECT_FLOAT_EQ(leader->GetWorldY(), 16.0f * ((160.0f + 16.0f) / 16.0f) + 8.0f);
    EXPECT_EQ(leader->GetCollisionDepth(), 0);
    MemoryManager::DumpAllMemory();
}

TEST_F(ALScriptTest, PostArrivalCommandsPlaceThePlayer)
{
    SetGameFolder();
    // This map has no exits, just an examinable at (64, 96), 16 x 16. The post-arrival command
    // therefore decides where the player ends up.
    WriteMapFolder("MapB", R"(
        if LM_GetScriptArgument(0, "N") == 0 then
            AL_Create()
            AL_ParseALF("Maps/MapB/MapData.alf")
            AL_CreateObject("Examinable", "Sign", 64, 96, 16, 16)
        end
    )");
    struct Case
    {
        const char* command;
        float tileX, tileY;
        int depth, facing;
    };
    // FORCEPOS gives tile x, tile y and depth, and keeps the facing of 2 set below. ENTPOS names
    // an examinable and a side: for L, x is 56 / 16 - 0.5 = 3 and y is 104 / 16 - 0.5 = 6, facing
    // west; U gives tile (4, 5), facing north.
    const std::vector<Case> cases = {
        {"FORCEPOS:10x12x1", 10.0f, 12.0f, 1, 2},
        // Half a tile left of the sign's left edge, facing west.
        {"ENTPOS:Sign:L", (64.0f - 8.0f) / 16.0f - 0.5f, (96.0f + 8.0f) / 16.0f - 0.5f, 0, 6},
        {"ENTPOS:Sign:U", (64.0f + 8.0f) / 16.0f - 0.5f, (96.0f - 8.0f) / 16.0f - 0.5f, 0, 0},
    };
    for(const Case& c : cases)
    {
        AdventureLevel* level = NewLevel();
        // Removes the leader of the row before, since each row registers an actor under the same
        // name.
        mEntities->ClearAll();
        TilemapActor* leader = AddActor("Leader", 100.0f, 100.0f);
        leader->SetFacing(2);
        level->SetControlEntityID(leader->GetID());
        // No exit is called "Nowhere", so no exit position can be mistaken for the command's
        // result.
        level->SetTransitionDestination("MapB", "Nowhere");
        level->SetTransitionPostExec(c.command);
        for(int call = 0; call < 17; call++) ASSERT_TRUE(level->HandleTransition()) << c.command;
        EXPECT_FLOAT_EQ(leader->GetWorldX(), 16.0f * c.tileX + 4.0f) << c.command;
        EXPECT_FLOAT_EQ(leader->GetWorldY(), 16.0f * c.tileY + 8.0f) << c.command;
        EXPECT_EQ(leader->GetCollisionDepth(), c.depth) << c.command;
        EXPECT_EQ(leader->GetFacing(), c.facing) << c.command;
        MemoryManager::DumpAllMemory();
    }
}

TEST_F(ALScriptTest, AnyMapFolderNameInsideMapsChangesMaps)
{
    SetGameFolder();
    // A dot, an apostrophe, a letter outside ASCII and a sub-folder.
    const std::vector<std::string> names = {"Map.B", "Bob's Den", "H\xc3\xb6hle", "Caves/Deep"};
    for(const std::string& name : names)
    {
        const std::string archive = mLua.Dir().File("Maps/" + name + "/MapData.alf");
        // The name and the full archive path go into the script in double quotes, so an apostrophe
        // passes unharmed, while a double quote or backslash in a name would break the script.
        WriteMapFolder(name, "if LM_GetScriptArgument(0, \"N\") == 0 then AL_Create() AL_ParseALF(\"" + archive +
                                 "\") AL_SetProperty(\"Name\", \"" + name + "\") end");
        AdventureLevel* level = NewLevel();
        level->SetTransitionDestination(name.c_str(), "PlayerStart");
        quilltest::StderrCapture capture;
        for(int call = 0; call < 17; call++) ASSERT_TRUE(level->HandleTransition()) << name;
        std::string err = capture.Take();
        AdventureLevel* next = AdventureLevel::Fetch();
        ASSERT_NE(next, level) << name << ": " << err;
        ASSERT_NE(next, nullptr) << name;
        EXPECT_STREQ(next->GetName(), name.c_str());
        // The level's error lines carry the function's name, so finding it means a step complained
        // even though the map changed.
        EXPECT_EQ(err.find("HandleTransition"), std::string::npos) << name << ": " << err;
        MemoryManager::DumpAllMemory();
    }
}

TEST_F(ALScriptTest, MapNamesThatLeadOutOfMapsAreRefused)
{
    SetGameFolder();
    // Each constructor in this test sets Escaped, so a single check at the end shows whether a
    // refused name ran a script.
    WriteMapFolder("MapB", "AL_Create() Escaped = 1");
    // A folder a hostile name could reach.
    WriteMapFolder("Inner", "AL_Create() Escaped = 1");
    // A complete map folder beside Maps, and a link in Maps that points at it.
    WriteMapFolder("Inner/Outside", "AL_Create() Escaped = 1");
    // WriteMapFolder can write only below Maps, so the folder is made there and then moved out.
    std::filesystem::rename(mLua.Dir().File("Maps/Inner/Outside"), mLua.Dir().File("Outside"));
    std::filesystem::create_directory_symlink(mLua.Dir().File("Outside"), mLua.Dir().File("Maps/Linked"));
    // A map folder of its own whose constructor is a link to the one outside.
    WriteMapFolder("FileLink", "AL_Create() Escaped = 1");
    // Here the folder really is inside Maps and just its script points out, so checking the folder
    // alone would not be enough.
    std::filesystem::remove(mLua.Dir().File("Maps/FileLink/Constructor.lua"));
    std::filesystem::create_symlink(mLua.Dir().File("Outside/Constructor.lua"),
                                    mLua.Dir().File("Maps/FileLink/Constructor.lua"));
    struct Case
    {
        std::string name;
        const char* line;
    };
    // Names refused by their text give this line. "Linked" and "FileLink" look harmless as text
    // and are refused by where they really lead, with a line of their own.
    const char* const upward = "leads outside the Maps folder";
    // Going up is refused even when the path ends inside Maps again, as "Inner/../MapB" does. A
    // backslash counts as a separator, and a full path is refused even to a real map folder, as is
    // an empty name.
    const std::vector<Case> cases = {
        {"../MapB", upward},
        {"Maps/../MapB", upward},
        {"Inner/../MapB", upward},
        {"..", upward},
        {"..\\Outside", upward},
        {"/tmp/x", upward},
        {mLua.Dir().File("Maps/MapB"), upward},
        {"", upward},
        {"Linked", "map folder \"Linked\" lies outside the Maps folder"},
        {"FileLink", "map folder \"FileLink\" lies outside the Maps folder"},
    };
    for(const Case& c : cases)
    {
        AdventureLevel* level = NewLevel();
        level->SetTransitionDestination(c.name.c_str(), "PlayerStart");
        quilltest::StderrCapture capture;
        bool pending = true;
        // HandleTransition returns false once the request is dropped, which ends the loop early.
        for(int call = 0; call < 17 && pending; call++) pending = level->HandleTransition();
        std::string err = capture.Take();
        EXPECT_FALSE(pending) << c.name;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(AdventureLevel::Fetch(), level) << c.name;
        // The request is cleared, not just skipped: the next call has nothing pending and returns
        // false instead of trying again.
        EXPECT_EQ(level->GetTransitionDestinationMap(), nullptr) << c.name;
        EXPECT_FALSE(level->HandleTransition());
    }
    // The constructors would have set this global, so nil proves that none of them ran.
    EXPECT_TRUE(mLua.Run("assert(Escaped == nil)"));

    // A remapping is checked after it is applied.
    ASSERT_TRUE(mLua.Run("AL_SetProperty('Remappings Total', 1) AL_SetProperty('Remapping', 0, 'Safe', '../MapB')"));
    AdventureLevel* level = NewLevel();
    // The table holds 'Safe' and the request says "safe": the lookup ignores case. The error line
    // names the replacement, which shows that the check saw the name after remapping.
    level->SetTransitionDestination("safe", "PlayerStart");
    quilltest::StderrCapture capture;
    for(int call = 0; call < 17; call++) level->HandleTransition();
    EXPECT_NE(capture.Take().find("\"../MapB\" leads outside the Maps folder"), std::string::npos);
    EXPECT_EQ(AdventureLevel::Fetch(), level);
    // The remapping tables are static, so they are freed here and do not redirect map names in
    // later tests.
    ASSERT_TRUE(mLua.Run("AL_SetProperty('Remappings Total', 0)"));
}

TEST_F(ALScriptTest, MissingMapFilesDropTheRequestAndKeepTheMap)
{
    SetGameFolder();
    AdventureLevel* level = NewLevel();
    // The name itself is acceptable and stays inside Maps, but no such folder was written, so the
    // failure comes from the missing files.
    level->SetTransitionDestination("Absent", "PlayerStart");
    quilltest::StderrCapture capture;
    bool pending = true;
    for(int call = 0; call < 17 && pending; call++) pending = level->HandleTransition();
    EXPECT_FALSE(pending);
    EXPECT_NE(capture.Take().find("AdventureLevel:HandleTransition - Error finding map data. Absent - 0 0"),
              std::string::npos);
    EXPECT_EQ(AdventureLevel::Fetch(), level);
}

TEST_F(ALScriptTest, AConstructorThatMakesNoLevelLeavesTheOldMapAndParty)
{
    SetGameFolder();
    // The script runs without an error but makes no level, so success of the script alone does not
    // prove that there is a map to switch to.
    WriteMapFolder("Broken", "Ran = (Ran or 0) + 1");
    AdventureLevel* level = NewLevel();
    TilemapActor* leader = AddActor("Leader", 100.0f, 100.0f);
    level->SetControlEntityID(leader->GetID());
    level->SetTransitionDestination("Broken", "PlayerStart");
    quilltest::StderrCapture capture;
    for(int call = 0; call < 17; call++) level->HandleTransition();
    EXPECT_NE(capture.Take().find("made no adventure level"), std::string::npos);
    EXPECT_EQ(AdventureLevel::Fetch(), level);
    // The party must survive too: the leader is still registered and still the one the old level
    // controls.
    EXPECT_EQ(level->LocatePlayerActor(), leader);
    EXPECT_EQ(level->GetTransitionDestinationMap(), nullptr);
    // One run, not two: the second run after arrival does not happen when the first made no level.
    EXPECT_EQ(mLua.Number("Ran"), 1.0);
}

// ---- Trigger zones ----------------------------------------------------------------------------------------
TEST_F(ALScriptTest, TriggersRunTheScriptForEachZoneTheActorTouches)
{
    AdventureLevel* level = NewLevel();
    // Logs each call as name=value. Argument 1 is 1 when the actor is inside the zone and 0 when
    // it just touches it. The zone named by HandledBy also sets the handled flag, which is how a
    // script stops further checks.
    mLua.Dir().Write("Triggers.lua", R"(
        local name = LM_GetScriptArgument(0)
        local inside = LM_GetScriptArgument(1, "N")
        Log = (Log or "") .. name .. "=" .. tostring(inside) .. ";"
        if name == HandledBy then AL_SetProperty("Trigger Handled Update") end
    )");
    auto addTrigger = [&](const char* name, float x, float y, float w, float h) {
        TriggerPackage* trigger = static_cast<TriggerPackage*>(malloc(sizeof(TriggerPackage)));
        trigger->Initialize();
        trigger->mDimensions.SetWH(x, y, w, h);
        // Copies without a length check, so a name passed here must fit the package's fixed mName
        // field.
        strcpy(trigger->mName, name);
        level->GetTriggerList()->AddElementAsTail(name, trigger, FreeThis);
    };
    addTrigger("Room", 0.0f, 0.0f, 64.0f, 64.0f);
    // Edge spans x 60 to 92 and overlaps Room, which ends at 64, so one actor can meet both zones
    // at once.
    addTrigger("Edge", 60.0f, 0.0f, 32.0f, 64.0f);
    addTrigger("Far", 500.0f, 500.0f, 16.0f, 16.0f);
    TilemapActor* actor = AddActor("Leader", 10.0f, 10.0f);

    // No script: nothing runs.
    EXPECT_FALSE(level->CheckActorAgainstTriggers(actor));
    level->SetTriggerScript("Triggers.lua");

    struct Case
    {
        float x, y;
        const char* handledBy;
        const char* log;
        bool handled;
    };
    // The log also shows the order, which is the order the zones were added. At x 56 the actor is
    // inside Room and touches Edge; at x 64 it is the other way round.
    const std::vector<Case> cases = {
        {10.0f, 10.0f, "", "Room=1.0;", false},
        {56.0f, 10.0f, "", "Room=1.0;Edge=0.0;", false}, // inside one, touching the other's edge
        {56.0f, 10.0f, "Room", "Room=1.0;", true},       // a handled run stops the checks
        {64.0f, 10.0f, "", "Room=0.0;Edge=1.0;", false},
        {200.0f, 200.0f, "", "", false},
    };
    for(const Case& c : cases)
    {
        actor->SetPositionByPixel(c.x, c.y);
        // Clears the log and names the handling zone for this row. No zone has an empty name, so
        // an empty HandledBy handles nothing.
        ASSERT_TRUE(mLua.Run(std::string("Log = '' HandledBy = '") + c.handledBy + "'"));
        bool handled = level->CheckActorAgainstTriggers(actor);
        EXPECT_EQ(handled, c.handled) << c.x << "," << c.y;
        std::string log = mLua.Text("Log");
        // Lua 5.2 prints whole floats with or without ".0": normalise.
        std::string expected = c.log;
        // If the log has no ".0", it is taken out of the expected text as well:
        // "Room=1.0;Edge=0.0;" becomes "Room=1;Edge=0;". An empty log takes this path too, which
        // is harmless.
        if(log.find(".0") == std::string::npos)
        {
            for(size_t at; (at = expected.find(".0")) != std::string::npos;) expected.erase(at, 2);
        }
        EXPECT_EQ(log, expected) << c.x << "," << c.y;
    }
    // A null actor touches nothing and counts as not handled, even with a script and zones in
    // place.
    EXPECT_EQ(level->CheckActorAgainstTriggers(nullptr), false);
}

// ---- Transition to a random level ---------------------------------------------------------------------------
TEST_F(ALScriptTest, RandomLevelTransitionRunsTheGeneratorAndArrivesAtTheEntrance)
{
    // A fixed seed keeps rand's sequence the same from run to run on one platform.
    srand(2026);
    // The noise object is a global this test has to supply and delete itself; the fixture does not
    // make one.
    QuillmossPerlin::xgStatic = new QuillmossPerlin();
    AdventureLevelGenerator::ResetStatics();
    SetGameFolder();
    std::filesystem::create_directories(mLua.Dir().File("System"));
    // The generator script is looked for below the root path set further down, so it has to exist
    // there before the transition runs.
    mLua.Dir().Write("System/901 Random Level Generator.lua", "AdlevGenerator_Create()");
    std::filesystem::create_directories(mLua.Dir().File("Maps/VorazudMines/RandomLevel"));
    // Makes no level itself; it just records the argument of each run, so the test can see that a
    // generated map also gets its constructor run twice.
    mLua.Dir().Write("Maps/VorazudMines/RandomLevel/Constructor.lua",
                     "RandomRuns = (RandomRuns or '') .. tostring(LM_GetScriptArgument(0, 'N')) .. ';'");
    ResetString(AdventureLevel::xRootPath, mLua.Dir().Path().c_str());

    AdventureLevel* oldLevel = NewLevel();
    TilemapActor* leader = AddActor("Leader", 100.0f, 100.0f);
    oldLevel->SetControlEntityID(leader->GetID());
    // "randomlevel" asks for a generated map instead of a folder of that name. The exit given here
    // is not used.
    oldLevel->SetTransitionDestination("randomlevel", "Whatever");
    oldLevel->SetTransitionPosition(4, 0.5f);
    for(int call = 0; call < 17; call++) ASSERT_TRUE(oldLevel->HandleTransition()) << call;

    AdventureLevel* next = AdventureLevel::Fetch();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, oldLevel);
    EXPECT_EQ(next->GetCollisionDepthsTotal(), 1);
    EXPECT_EQ(next->GetLayerList()->GetListSize(), 8);
    EXPECT_EQ(next->GetControlEntityID(), leader->GetID());
    // No exit is named "Nonexistant": the player lands on the entrance.
    EXPECT_FLOAT_EQ(leader->GetWorldX(), 16.0f * next->GetPlayerStartX() + 4.0f);
    EXPECT_FLOAT_EQ(leader->GetWorldY(), 16.0f * next->GetPlayerStartY() + 8.0f);
    std::string runs = mLua.Text("RandomRuns");
    // Run 0, then run 1. Both spellings are accepted because Lua versions differ in how they print
    // whole floats.
    EXPECT_TRUE(runs == "0;1;" || runs == "0.0;1.0;") << runs;
    MemoryManager::DumpAllMemory();

    // A generator script that leaves no generator keeps the old map.
    mLua.Dir().Write("System/901 Random Level Generator.lua", "AL_Create()");
    AdventureLevel* level = AdventureLevel::Fetch();
    // Written in capitals this time: the special name is recognised in either case.
    level->SetTransitionDestination("RANDOMLEVEL", "x");
    quilltest::StderrCapture capture;
    for(int call = 0; call < 17; call++) level->HandleTransition();
    EXPECT_NE(capture.Take().find("the generator script left no generator"), std::string::npos);
    // The script did make a level through AL_Create, yet without a generator the level from before
    // must be the active one.
    EXPECT_EQ(AdventureLevel::Fetch(), level);
    EXPECT_EQ(level->LocatePlayerActor(), leader);

    ResetString(AdventureLevel::xRootPath, nullptr);
    // The generated level is given up before the noise object is deleted, and the pointer is
    // cleared last so that nothing finds a deleted object through it.
    mMaps->ReceiveLevel(nullptr);
    AdventureLevelGenerator::ResetStatics();
    delete QuillmossPerlin::xgStatic;
    QuillmossPerlin::xgStatic = nullptr;
}
