// The AdlevGenerator_ family as scripts see it: creating the generator as
// the active level, configuring its atlas, reading the placements back, and
// the misuse reports.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "LuaTestState.h"
#include "Managers/Game/MapManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Gives each test its own Lua state with the managers installed for it, a map manager to hold the
// active level, and a registered atlas that scripts can name by path.
class GeneratorLuaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last seed and the placements are static and outlive any generator. They are cleared
        // before and after each test, since some tests expect zeros before the first generation.
        AdventureLevelGenerator::ResetStatics();
        mLua.reset(new quilltest::LuaTestState());
        // The record belongs to the Lua state, so the state has to exist before the noise object
        // and the map manager can be put into it.
        mLua->Installed().Own(QuillmossPerlin::xgStatic, new QuillmossPerlin());
        mLua->Installed().Make(&Global::mMapManager);
        AmberBitmap* atlas = new AmberBitmap();
        // The size matters to the expected values: atlas positions are stored as fractions of it,
        // so pixel 128 becomes 128 / 192.
        atlas->SetSizes(192, 192);
        DataLibrary::Fetch()->AddPath("Root/Images/GenLua/Sheets/Atlas");
        // The library receives DeleteThis along with the pointer, so it knows how to release the
        // bitmap; the tests do not delete it themselves.
        DataLibrary::Fetch()->RegisterPointer("Root/Images/GenLua/Sheets/Atlas", atlas, &AmberBitmap::DeleteThis);
    }
    void TearDown() override
    {
        mLua.reset();
        AdventureLevelGenerator::ResetStatics();
    }

    // Runs the source and answers what it printed; the run must succeed.
    std::string RunPrinting(const std::string& source)
    {
        // The capture has to start before the script runs, and it is taken before the check below
        // so that a failure message does not end up in the returned text.
        quilltest::StderrCapture capture;
        bool ok = mLua->Run(source);
        std::string printed = capture.Take();
        EXPECT_TRUE(ok) << mLua->LastError() << "\n" << source;
        return printed;
    }
    void Run(const std::string& source) { EXPECT_TRUE(mLua->Run(source)) << mLua->LastError() << "\n" << source; }

    // Answers the active level as a generator, or null when there is no level or it is of another
    // kind. The type number is tested before the static_cast, which would not notice a wrong type
    // by itself.
    AdventureLevelGenerator* Active()
    {
        RootLevel* level = MapManager::Fetch()->GetActiveLevel();
        return (level && level->IsOfType(2010)) ? static_cast<AdventureLevelGenerator*>(level) : nullptr;
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
};

// The texture path comes first because positions are converted with the atlas size, and a floor
// set before the atlas is ignored. The wall grid line describes a tile with walls on all sides,
// which is the entry 255 looked up after configuring; its last three values ask for the fill,
// pattern 0 and blackout 0.
const char* const cxConfigure = R"(
AdlevGenerator_SetProperty("Texture Path", "Root/Images/GenLua/Sheets/Atlas")
AdlevGenerator_SetProperty("Pattern TL", 0, 0)
AdlevGenerator_SetProperty("Floors Total", 2)
AdlevGenerator_SetProperty("Floor Position", 0, 112, 0)
AdlevGenerator_SetProperty("Floor Position", 1, 128, 0)
AdlevGenerator_SetProperty("Blackout Pos", 4, 6)
AdlevGenerator_SetProperty("Ladder Pos", 10, 0, 11, 0)
AdlevGenerator_SetProperty("Cliff Pos", 0, 8)
AdlevGenerator_SetProperty("Floor Edge Pos", 7, 0)
AdlevGenerator_SetProperty("Treasure Pos", 9, 6)
AdlevGenerator_SetProperty("Enemy Pos", 8, 6)
AdlevGenerator_SetProperty("Wall Grid", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0)
)";
}

TEST_F(GeneratorLuaTest, MisuseIsReported)
{
    // One script call, whether a generator is active while it runs, and a part of the report it
    // must print.
    struct Case
    {
        bool withGenerator;
        const char* source;
        const char* printed; // "" when nothing may be printed
    };
    // The rows show the order of the checks. A missing name is reported first, with or without a
    // generator. Next comes the level's type, so an unknown name without a generator gives the
    // type error. With a generator the setter reports that it cannot resolve the name, while the
    // getter stays silent and returns nothing. The reported count includes the name: Wall Grid
    // with eleven numbers is 12 args.
    const Case cases[] = {
        {false, "AdlevGenerator_GetProperty()", "AdlevGenerator_GetProperty: Failed, invalid argument list."},
        {false, "AdlevGenerator_SetProperty()", "AdlevGenerator_SetProperty: Failed, invalid argument list."},
        {true, "AdlevGenerator_SetProperty()", "AdlevGenerator_SetProperty: Failed, invalid argument list."},
        {false, "AdlevGenerator_SetProperty('Texture Path', 'Root/Images/GenLua/Sheets/Atlas')",
         "AdlevGenerator_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {false, "AdlevGenerator_SetProperty('Bogus')",
         "AdlevGenerator_SetProperty: Failed, rActiveObject was wrong type"},
        {false, "AdlevGenerator_GetProperty('Bogus')",
         "AdlevGenerator_GetProperty: Failed, rActiveObject was wrong type"},
        {false, "AdlevGenerator_GetProperty('Last Seed', 5)",
         "AdlevGenerator_GetProperty: Failed, rActiveObject was wrong type"},
        {true, "AdlevGenerator_SetProperty('Wall Grid', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0)",
         "AdlevGenerator_SetProperty: Failed, cannot resolve Wall Grid with 12 args."},
        {true, "AdlevGenerator_SetProperty('Bogus', 1)",
         "AdlevGenerator_SetProperty: Failed, cannot resolve Bogus with 2 args."},
        {true, "AdlevGenerator_SetProperty('Texture Path')", "cannot resolve Texture Path with 1 args."},
        {true, "assert(select('#', AdlevGenerator_GetProperty('Bogus')) == 0)", ""},
        {true, "AdlevGenerator_SetProperty('Static Dummy', 1, 2)", ""},
        {false, "AdlevGenerator_SetProperty('Static Dummy')", ""},
        {false, "assert(select('#', AdlevGenerator_GetProperty('Static Dummy')) == 0)", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // A fresh level, or none, replaces the one from the previous row, so no row depends on
        // what an earlier one set.
        MapManager::Fetch()->ReceiveLevel(c.withGenerator ? new AdventureLevelGenerator() : nullptr);
        std::string printed = RunPrinting(c.source);
        // Silence needs its own comparison, since searching for an empty string succeeds in any
        // text.
        if(c.printed[0] == '\0') EXPECT_EQ(printed, "");
        else EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
}

// The exact reports of both property functions against no level, a level of
// another kind and a generator: the getter's rows read the last placements
// without a generator (some with any count), and its unknown names are only
// reported while no generator is active.
TEST_F(GeneratorLuaTest, PropertyFunctionsReportEachMisuseExactly)
{
    // What is active while a row runs. The plain RootLevel matters because it is not null and yet
    // must be refused like a missing level.
    enum Active
    {
        kNoLevel,
        kOtherLevel,
        kGenerator
    };
    // These are compared in full, including the line break. The type reports end in "No Script"
    // without a full stop, while the other reports have one.
    const char* const kGetType =
        "AdlevGenerator_GetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    const char* const kSetType =
        "AdlevGenerator_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // A table or nil is no valid name, but the number 4 is accepted and reported as the text "4",
    // as Lua converts numbers to strings. Names match in any case, and a report repeats the
    // spelling of the script. Extra arguments are tolerated for the entrance position but not for
    // the enemy spawn position, which then falls through to the type error.
    const std::vector<quilltest::ScriptCase> cases = {
        {kGenerator, "AdlevGenerator_GetProperty()",
         "AdlevGenerator_GetProperty: Failed, invalid argument list. No Script.\n"},
        {kNoLevel, "AdlevGenerator_SetProperty()",
         "AdlevGenerator_SetProperty: Failed, invalid argument list. No Script.\n"},
        {kGenerator, "AdlevGenerator_GetProperty({})",
         "AdlevGenerator_GetProperty: Failed, invalid argument list. No Script.\n"},
        {kNoLevel, "AdlevGenerator_SetProperty(nil, 1)",
         "AdlevGenerator_SetProperty: Failed, invalid argument list. No Script.\n"},
        {kNoLevel, "AdlevGenerator_GetProperty('Bogus')", kGetType},
        {kOtherLevel, "AdlevGenerator_GetProperty('Enemy Spawn Position', 1, 2)", kGetType},
        {kOtherLevel, "AdlevGenerator_SetProperty('Cliff Pos', 0, 8)", kSetType},
        {kNoLevel, "AdlevGenerator_SetProperty('Bogus')", kSetType},
        {kNoLevel, "assert(AdlevGenerator_GetProperty('entrance position', 1, 2, 3) == 0)", ""},
        {kOtherLevel, "assert(AdlevGenerator_GetProperty('TREASURES TOTAL') == 0)", ""},
        {kNoLevel, "AdlevGenerator_GetProperty('static dummy', 1)", ""},
        {kOtherLevel, "AdlevGenerator_SetProperty('Static Dummy')", ""},
        {kGenerator, "assert(select('#', AdlevGenerator_GetProperty('Last Seed', 2)) == 0)", ""},
        {kGenerator, "AdlevGenerator_SetProperty('Bogus', 1)",
         "AdlevGenerator_SetProperty: Failed, cannot resolve Bogus with 2 args. No Script.\n"},
        {kGenerator, "AdlevGenerator_SetProperty(4)",
         "AdlevGenerator_SetProperty: Failed, cannot resolve 4 with 1 args. No Script.\n"},
        {kGenerator, "AdlevGenerator_SetProperty('pattern tl', 1)",
         "AdlevGenerator_SetProperty: Failed, cannot resolve pattern tl with 2 args. No Script.\n"},
    };
    for(const quilltest::ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        // A row with kNoLevel leaves this null, and passing null on removes the level of the row
        // before.
        RootLevel* level = nullptr;
        if(c.mActive == kGenerator) level = new AdventureLevelGenerator();
        if(c.mActive == kOtherLevel) level = new RootLevel();
        MapManager::Fetch()->ReceiveLevel(level);
        // This calls the Lua state's own RunPrinting, not the fixture's, and compares the whole
        // text, so an additional line of output fails the row too.
        EXPECT_EQ(mLua->RunPrinting(c.mCall), c.mPrinted);
    }
}

TEST_F(GeneratorLuaTest, ReadsBeforeAnyGenerationAnswerZeros)
{
    // No level is active here, so the answers come from the static record alone. An index outside
    // the record, such as -1 or enemy 0 when there are none, gives zeros instead of an error.
    Run(R"(
        assert(AdlevGenerator_GetProperty("Last Seed") == 0)
        assert(AdlevGenerator_GetProperty("Treasures Total") == 0)
        local x, y = AdlevGenerator_GetProperty("Treasure Position", -1)
        assert(x == 0 and y == 0)
        x, y = AdlevGenerator_GetProperty("Entrance Position")
        assert(x == 0 and y == 0)
        assert(AdlevGenerator_GetProperty("Enemy Path Length", 0) == 0)
        x, y = AdlevGenerator_GetProperty("Enemy Path Position", 0, 0)
        assert(x == 0 and y == 0)
    )");
}

TEST_F(GeneratorLuaTest, CreateConfigureGenerateAndReadBack)
{
    Run("AdlevGenerator_Create()");
    // A borrowed pointer: the map manager holds the level, and the pointer must not be used once
    // another level, or null, has been received.
    AdventureLevelGenerator* generator = Active();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(RunPrinting(cxConfigure), "");
    EXPECT_EQ(generator->GetAtlas(), DataLibrary::Fetch()->GetBitmap("Root/Images/GenLua/Sheets/Atlas"));
    EXPECT_EQ(generator->GetTextureData().mFloorCount, 2);
    // The script gave floor 1 the pixel column 128, so its left edge is 128 / 192, about 0.667 of
    // the atlas width.
    EXPECT_FLOAT_EQ(generator->GetTextureData().mFloors[1].mLft, 128.0f / 192.0f);
    EXPECT_NE(generator->GetWallGrid(255).rFill, nullptr);

    generator->SetSeed(2026);
    // The atlas and its positions must be set before this call, as the run goes on to step 7, one
    // beyond the placements.
    generator->RunStepsTo(7);
    ASSERT_EQ(generator->GetGenerationStep(), 7);
    const ALGScriptData& d = AdventureLevelGenerator::xScriptData;
    // Without an enemy the spawn and path texts would both be empty and the comparisons below
    // would prove nothing.
    ASSERT_GT(d.mEnemyCount, 0);

    // The script sees what the C++ side recorded.
    Run(R"(
        gSeed = AdlevGenerator_GetProperty("last seed")
        gEntranceX, gEntranceY = AdlevGenerator_GetProperty("Entrance Position")
        gExitX, gExitY = AdlevGenerator_GetProperty("EXIT POSITION")
        gTreasures = AdlevGenerator_GetProperty("Treasures Total")
        gEnemies = AdlevGenerator_GetProperty("Enemy Spawns Total")
        gPaths = AdlevGenerator_GetProperty("Enemy Paths Total")
        gSpawnText, gPathText, gTreasureText = "", "", ""
        for i = 0, gEnemies - 1 do
            local x, y = AdlevGenerator_GetProperty("Enemy Spawn Position", i)
            gSpawnText = gSpawnText .. x .. "," .. y .. ";"
            local length = AdlevGenerator_GetProperty("Enemy Path Length", i)
            for n = 0, length - 1 do
                local px, py = AdlevGenerator_GetProperty("Enemy Path Position", i, n)
                gPathText = gPathText .. px .. "," .. py .. ";"
            end
            local px, py = AdlevGenerator_GetProperty("Enemy Path Position", i, length)
            assert(px == 0 and py == 0)
            gPathText = gPathText .. "|"
        end
        for i = 0, gTreasures - 1 do
            local x, y = AdlevGenerator_GetProperty("Treasure Position", i)
            gTreasureText = gTreasureText .. x .. "," .. y .. ";"
        end
        local x, y = AdlevGenerator_GetProperty("Enemy Spawn Position", gEnemies)
        assert(x == 0 and y == 0)
    )");
    EXPECT_EQ(mLua->Number("gSeed"), 2026);
    EXPECT_EQ(mLua->Number("gEntranceX"), d.mEntranceX);
    EXPECT_EQ(mLua->Number("gEntranceY"), d.mEntranceY);
    EXPECT_EQ(mLua->Number("gExitX"), d.mExitX);
    EXPECT_EQ(mLua->Number("gExitY"), d.mExitY);
    EXPECT_EQ(mLua->Number("gTreasures"), d.mTreasureCount);
    EXPECT_EQ(mLua->Number("gEnemies"), d.mEnemyCount);
    EXPECT_EQ(mLua->Number("gPaths"), d.mPathCount);
    // The same texts are built here from the C++ record: "x,y;" for each tile and a "|" after each
    // enemy's path. One comparison then covers the values, their order and which enemy a tile
    // belongs to; an enemy without a path adds just the bar.
    std::string spawns, paths, treasures;
    for(int i = 0; i < d.mEnemyCount; i++)
    {
        spawns += std::to_string(d.mSpawnX[i]) + "," + std::to_string(d.mSpawnY[i]) + ";";
        for(int n = 0; n < d.mPaths[i].mLength; n++)
            paths += std::to_string(d.mPaths[i].mX[n]) + "," + std::to_string(d.mPaths[i].mY[n]) + ";";
        paths += "|";
    }
    for(int i = 0; i < d.mTreasureCount; i++)
        treasures += std::to_string(d.mTreasureX[i]) + "," + std::to_string(d.mTreasureY[i]) + ";";
    EXPECT_EQ(mLua->Text("gSpawnText"), spawns);
    EXPECT_EQ(mLua->Text("gPathText"), paths);
    EXPECT_EQ(mLua->Text("gTreasureText"), treasures);

    // Once the generator is gone the placements stay readable, and setting
    // anything reports the type error.
    int treasureCount = d.mTreasureCount;
    // This removes the generator, so the local pointer is dead from here on, while d stays valid
    // because it refers to the static record.
    MapManager::Fetch()->ReceiveLevel(nullptr);
    Run("gAfter = AdlevGenerator_GetProperty('Treasures Total')");
    EXPECT_EQ(mLua->Number("gAfter"), treasureCount);
    std::string printed = RunPrinting("AdlevGenerator_SetProperty('Texture Path', 'Root/Images/GenLua/Sheets/Atlas')");
    EXPECT_NE(printed.find("rActiveObject was wrong type"), std::string::npos);
}

TEST_F(GeneratorLuaTest, WallGridLinesReadTheShapeRowByRowAndSkipTheCentre)
{
    Run("AdlevGenerator_Create()");
    AdventureLevelGenerator* generator = Active();
    ASSERT_NE(generator, nullptr);
    // Row above all wall, own row walls left and right (the centre's 0 is
    // not read), row below open; a 2 does not count as wall.
    EXPECT_EQ(RunPrinting("AdlevGenerator_SetProperty('Wall Grid', 1, 1, 1, 1, 0, 1, 0, 2, 0, 1, 2, 3)"), "");
    // The last three arguments of the call choose the pieces: 1 asks for the fill, 2 for pattern 2
    // and 3 for blackout 3.
    const ALGTextureData& data = generator->GetTextureData();
    // One line must configure a single entry. The loop goes through all 256 so that a line
    // spilling into other shapes would be noticed by their fill pointer.
    int matched = 0;
    for(int k = 0; k < 256; k++)
    {
        const WallGrid& grid = generator->GetWallGrid(k);
        if(grid.mFastMatch == 63)
        {
            matched++;
            // The entry points into the generator's own texture data instead of holding a copy,
            // hence the comparison of addresses.
            EXPECT_EQ(grid.rFill, &data.mFill);
            EXPECT_EQ(grid.rPattern, &data.mPatterns[2]);
            EXPECT_EQ(grid.rBlackout, &data.mBlackouts[3]);
        }
        else
        {
            EXPECT_EQ(grid.rFill, nullptr) << k;
        }
    }
    EXPECT_EQ(matched, 1);

    // A floor before the atlas is ignored.
    Run("AdlevGenerator_SetProperty('Floors Total', 1) AdlevGenerator_SetProperty('Floor Position', 0, 32, 32)");
    // No texture path was set in this test, so there is no atlas size to divide by. Had the
    // position been taken, the left edge would be 32 / 192 instead of 0.
    EXPECT_EQ(generator->GetTextureData().mFloors[0].mLft, 0.0f);
}

// Atlas cells come from scripts as any integer: the largest and smallest
// still map their cell and the next without overflowing (the sanitizer tree
// stops on a signed overflow).
TEST_F(GeneratorLuaTest, AtlasCellsAtTheIntegerLimitsMapWithoutOverflow)
{
    Run("AdlevGenerator_Create()");
    AdventureLevelGenerator* generator = Active();
    ASSERT_NE(generator, nullptr);
    // These three take a single cell as column and row. The edge of the next cell is the risky
    // part, since 2147483647 + 1 does not fit in a signed 32-bit integer.
    for(const char* row : {"Treasure Pos", "Enemy Pos", "Floor Edge Pos"})
    {
        SCOPED_TRACE(row);
        Run(std::string("AdlevGenerator_SetProperty('") + row + "', 2147483647, 2147483647)");
        // The smallest integer is tried as well, because a negative cell meets the limit from the
        // other side. No mapped value is compared; the calls just have to complete.
        Run(std::string("AdlevGenerator_SetProperty('") + row + "', -2147483648, -2147483648)");
    }
    // The ladder takes two cells in one call, so all four of its coordinates are put at the limit
    // together.
    Run("AdlevGenerator_SetProperty('Ladder Pos', 2147483647, 2147483647, 2147483647, 2147483647)");
}
