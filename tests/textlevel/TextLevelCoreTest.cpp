// The text level itself: its zoom and buttons in either skin, the automap
// its rows build and its mouse, the screen fade and its script, tile
// animations, suspending a level and coming back to it, replacing the level
// from a script its own tick runs, the battle dispatch over a stand-in
// battle, and the typing and word-card battles its rows fill.
#include "TextLevelFixture.h"

#include "Classes/Root/TypeCodes.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatLink.h"
#include "Classes/World/TextLevel/WordCombat/WordCombatLink.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"

#include <gtest/gtest.h>

using namespace quilltest;

namespace
{
class TextCore : public TextLevelFixture
{
};

TEST_F(TextCore, ANewLevelAnswersItsTypeAndStartsAtZoomFour)
{
    TextLevel* level = MakeLevel();
    EXPECT_TRUE(level->IsOfType(kTypeTextLevel));
    EXPECT_FALSE(level->IsOfType(kTypeTiledLevel));
    EXPECT_EQ(level->GetCurrentZoomIndex(), 4);
    EXPECT_FLOAT_EQ(level->GetCurrentScale(), 1.0f);
    struct Case
    {
        int mAsked, mIndex;
        float mScale;
    };
    // The index grows as the scale shrinks. An index outside the table goes to the last entry, not
    // to the nearest one: -1 gives 8, just as 9 does.
    for(const Case& c : std::vector<Case>{{0, 0, 3.7f}, {8, 8, 0.5f}, {9, 8, 0.5f}, {-1, 8, 0.5f}, {6, 6, 2.0f / 3.0f}})
    {
        ASSERT_TRUE(mLua.Run("TL_SetProperty('Current Scale Index', " + std::to_string(c.mAsked) + ")"));
        EXPECT_EQ(level->GetCurrentZoomIndex(), c.mIndex) << c.mAsked;
        EXPECT_FLOAT_EQ(level->GetCurrentScale(), c.mScale) << c.mAsked;
    }
}

TEST_F(TextCore, TheZoomButtonsStopAtTheEndsOfTheTable)
{
    TextLevel* level = MakeLevel();
    struct Case
    {
        int mStart;
        float mX, mY;
        int mAfter;
    };
    // The button at x 830 raises the index, which zooms out, and the one at 956 lowers it. At 8
    // and at 0 they leave the index where it is instead of wrapping.
    const std::vector<Case> cases = {
        {4, 830, 376, 5},
        {8, 830, 376, 8},
        {4, 956, 376, 3},
        {0, 956, 376, 0},
    };
    for(const Case& c : cases)
    {
        // The start is set anew for each case, so no case depends on the click before it.
        level->SetZoomIndex(c.mStart);
        Click(c.mX, c.mY);
        EXPECT_EQ(level->GetCurrentZoomIndex(), c.mAfter) << c.mStart << " at " << c.mX;
    }
}

TEST_F(TextCore, NavigationButtonsRunTheirCommandsAndAnswerTheSameTick)
{
    // The level runs this script for a command, with the command as argument 0. It appends an
    // answer of its own, which shows that the button's command got through.
    MakeLevel("gsHeard = LM_GetScriptArgument(0) TL_SetProperty('Append', 'heard ' .. gsHeard)");
    const TextLevel* level = Level();
    struct Case
    {
        int mButton;
        const char* mCommand;
    };
    for(const Case& c : std::vector<Case>{{0, "look"}, {1, "north"}, {5, "east"}, {8, "down"}})
    {
        const TwoDimensionReal& r = level->mNavigationButtons[c.mButton];
        mControls->SetMouseCoordsByCanvas(static_cast<int>(r.mLft + 10), static_cast<int>(r.mTop + 10), cxKeepMouseZ);
        // Press and release are given separately here, with one tick between them, so the check
        // sees just what the tick of the press has done.
        mControls->InformOfPress(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
        Tick();
        // The newest two lines are the echoed command, then the handler's answer to it.
        EXPECT_EQ(Newest(2),
                  (std::vector<std::string>{std::string("> ") + c.mCommand, std::string("heard ") + c.mCommand}))
            << "the answer plays in the tick of the click";
        // The button has to be up for a tick, or the press of the next case would not be a new
        // one.
        mControls->InformOfRelease(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
        Tick();
    }
}

TEST_F(TextCore, TheSparkwispSkinTakesNoClicksOnTheButtons)
{
    MakeLevel("gsHeard = LM_GetScriptArgument(0)");
    // gsHeard is set last, so a command run while the skin was being built could not be mistaken
    // for one from a click.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Construct Sparkwisp') gsHeard = 'nothing'"));
    TextLevel* level = Level();
    EXPECT_TRUE(level->AreNavigationHidden());
    const TwoDimensionReal& north = level->mNavigationButtons[1];
    // The three clicks fall on the north button, on the spot that zooms out in the other skin, and
    // in the automap's area. None may run a command or change the zoom.
    Click(north.mLft + 10, north.mTop + 10);
    Click(830, 376);
    Click(400, 100);
    EXPECT_EQ(mLua.Text("gsHeard"), "nothing");
    EXPECT_EQ(level->GetCurrentZoomIndex(), 4);
    // "Null" as text stands for no command; the getter does not answer a null pointer.
    EXPECT_STREQ(level->GetHoverCommand(), "Null");
}

TEST_F(TextCore, TheAutomapBuiltByRowsAnswersTheMouseAndAClickRunsItsCommand)
{
    TextLevel* level = MakeLevel("gsHeard = LM_GetScriptArgument(0)");
    // The rooms come before the connection that names them, and the world is finalized before the
    // player is placed in it. Resetting gsHeard comes last, as above.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Register Room', 'Hall', 0, 0, 0) "
                         "TL_SetProperty('Register Room', 'East', 1, 0, 0) "
                         "TL_SetProperty('Register Room', 'Attic', 1, 0, 1) "
                         "TL_SetProperty('Register Connection', 'Hall', 'East') "
                         "TL_SetProperty('Finalize World') "
                         "TL_SetProperty('Player World Position', 0, 0, 0) gsHeard = 'nothing'"))
        << mLua.LastError();
    ASSERT_NE(level->GetWorld(), nullptr);
    EXPECT_EQ(level->GetWorld()->GetRoomsTotal(), 3);
    // The getters answer the map builder, which parsed no floor here.
    EXPECT_TRUE(mLua.Run("assert(TL_GetProperty('Room Exists At', 1, 0, 0) == false) "
                         "assert(TL_GetProperty('Room Name At', 1, 0, 0) == '')"))
        << mLua.LastError();

    // Focus (0, 0), scale 1, cells of 64: the hall is centred in the region,
    // the room east of it one cell to the right. The attic above the east
    // room is on another floor and is never what the mouse is over.
    struct Case
    {
        float mX, mY;
        const char* mCommand;
    };
    // The player's own room answers "look", and the connected room to the east the short "e",
    // where the navigation button sends "east". One cell to the west, at x 422, there is no room.
    for(const Case& c : std::vector<Case>{{2 + 484, 3 + 198.5f, "look"},
                                          {2 + 484 + 64, 3 + 198.5f, "e"},
                                          {2 + 484 - 64, 3 + 198.5f, "Null"},
                                          {990, 100, "Null"}})
    {
        mControls->SetMouseCoordsByCanvas(static_cast<int>(c.mX), static_cast<int>(c.mY), cxKeepMouseZ);
        Tick();
        EXPECT_STREQ(level->GetHoverCommand(), c.mCommand) << c.mX << ", " << c.mY;
    }
    Click(2 + 484 + 64, 3 + 198.5f);
    EXPECT_EQ(mLua.Text("gsHeard"), "e") << "a click on the room east of the player goes east";

    // Far focus: nothing is under the mouse.
    level->SetMapFocus(1e30f, 0);
    mControls->SetMouseCoordsByCanvas(2 + 484, 3 + 198, cxKeepMouseZ);
    Tick();
    EXPECT_STREQ(level->GetHoverCommand(), "Null");
}

TEST_F(TextCore, AFadeRunsItsScriptAfterItsLastTick)
{
    MakeLevel();
    mLua.Dir().Write("Faded.lua", "giFaded = (giFaded or 0) + 1");
    const std::string script = mLua.Dir().File("Faded.lua");
    // 'NULL' stands for no script. A fade lasts 180 ticks: after 179 its flag is still set, and
    // the next tick clears it.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Begin Fade Out', 'NULL')"));
    Tick(179);
    EXPECT_TRUE(Level()->IsFadingOut());
    Tick();
    EXPECT_FALSE(Level()->IsFadingOut());

    ASSERT_TRUE(mLua.Run("TL_SetProperty('Begin Fade Out', '" + script + "')"));
    Tick(100);
    // Both fades share one counter, and the second call sets it back. The script is therefore due
    // 180 ticks from here, not 80.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Begin Fade In', '" + script + "')"));
    EXPECT_TRUE(Level()->IsFadingOut() && Level()->IsFadingIn()) << "both flags stay set";
    Tick(179);
    // The script has not run yet, so giFaded is still undefined in Lua, and Number answers 0 for
    // it.
    EXPECT_EQ(mLua.Number("giFaded"), 0.0);
    Tick();
    EXPECT_EQ(mLua.Number("giFaded"), 1.0) << "the restarted fade ran the script once";
    EXPECT_FALSE(Level()->IsFadingIn() || Level()->IsFadingOut());
}

TEST_F(TextCore, AnimationsAdvanceByColumnsAndWrapToTheBaseRow)
{
    TextLevel* level = MakeLevel();
    // The numbers are the ticks for a frame, the base column and row, the frames, and the columns
    // of the sheet.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Register Animation', 'Torch', 8, 2, 1, 8, 6)"));
    // Zero ticks for a frame is refused, so no animation is stored under the name.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Register Animation', 'Bad', 0, 2, 1, 8, 6)"));
    EXPECT_EQ(level->GetWorld()->GetAnimation("Bad"), nullptr);
    const TilesetAnimation* a = level->GetWorld()->GetAnimation("Torch");
    ASSERT_NE(a, nullptr);
    struct Step
    {
        int mTicks, mColumn, mRow, mFrame;
    };
    // The steps add up to 7, 8, 32, 56 and 64 ticks. Frames 0 to 3 use columns 2 to 5 of row 1;
    // column 6 is past the sheet's six, so frame 4 starts again at column 2 of row 2. After frame
    // 7 the animation returns to its first cell.
    const std::vector<Step> steps = {{7, 2, 1, 0}, {1, 3, 1, 1}, {8 * 3, 2, 2, 4}, {8 * 3, 5, 2, 7}, {8, 2, 1, 0}};
    for(const Step& s : steps)
    {
        Tick(s.mTicks);
        EXPECT_EQ(a->mCurrentColumn, s.mColumn);
        EXPECT_EQ(a->mCurrentRow, s.mRow);
        EXPECT_EQ(a->mFrameCounter, s.mFrame);
    }
}

// A base cell no tileset holds is refused with the limit's line (the next
// tick would have run the column past an int); cells within the limit, the
// farthest included, animate as any other.
TEST_F(TextCore, AnimationsRefuseBaseCellsNoTilesetHolds)
{
    TextLevel* level = MakeLevel();
    struct Case
    {
        const char* mArgs; // base column, base row
        const char* mAsked;
    };
    // Numbers beyond an int are held at its ends before they are compared, so 1e300 and 1/0, which
    // is infinity in Lua, both report 2147483647. The message gives the size without the sign,
    // which is why the negative ones read 2147483648. 65537 is the first value past the limit.
    const std::vector<Case> refused = {{"2147483647, 0", "2147483647"},  {"0, 2147483647", "2147483647"},
                                       {"-2147483648, 0", "2147483648"}, {"0, -1e300", "2147483648"},
                                       {"1e300, 0", "2147483647"},       {"65537, 3", "65537"},
                                       {"1/0, 0", "2147483647"},         {"0, -1/0", "2147483648"}};
    for(const Case& c : refused)
    {
        SCOPED_TRACE(c.mArgs);
        quilltest::StderrCapture capture;
        ASSERT_TRUE(mLua.Run(std::string("TL_SetProperty('Register Animation', 'hostile', 1, ") + c.mArgs + ", 5, 1)"));
        // The whole output is compared, so one refusal has to print exactly one line.
        EXPECT_EQ(capture.Take(), std::string("TL_SetProperty: Error, \"Register Animation\" asks for ") + c.mAsked +
                                      ", the limit is 65536.\n");
        EXPECT_EQ(level->GetWorld()->GetAnimation("hostile"), nullptr);
    }
    // The limit itself is allowed, with either sign. The sheet is wide enough here that nothing
    // wraps: three ticks at one tick a frame move the column from 65536 to 65539.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Register Animation', 'far', 1, 65536, -65536, 5, 2147483647)"));
    const TilesetAnimation* a = level->GetWorld()->GetAnimation("far");
    ASSERT_NE(a, nullptr);
    Tick(3);
    EXPECT_EQ(a->mCurrentColumn, 65539);
    EXPECT_EQ(a->mCurrentRow, -65536);
    EXPECT_EQ(a->mFrameCounter, 3);
}

TEST_F(TextCore, SuspendAndUnsuspendGiveBackTheSameLevel)
{
    MapManager* maps = MapManager::Fetch();
    // The map manager takes the level over, so the test never deletes it and keeps the pointer
    // just to recognise it again.
    auto* held = new TiledLevel();
    maps->ReceiveLevel(held);
    ASSERT_TRUE(mLua.Run("TL_CreateAndSuspend()"));
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->GetSuspendedLevel(), held);
    ASSERT_TRUE(mLua.Run("TL_Unsuspend()"));
    EXPECT_EQ(maps->GetActiveLevel(), held);
    // Level() answers null while the active level is not a text level.
    EXPECT_EQ(Level(), nullptr);
    // Without a text level: a type error, the level stays.
    EXPECT_EQ(mLua.RunPrinting("TL_Unsuspend()"),
              "TL_Unsuspend: Failed, rActiveObject was wrong type, or NULL. No Script\n");
    EXPECT_EQ(maps->GetActiveLevel(), held);
    // Nothing held: no level afterwards.
    ASSERT_TRUE(mLua.Run("TL_Create() TL_Unsuspend()"));
    EXPECT_EQ(maps->GetActiveLevel(), nullptr);
}

TEST_F(TextCore, AScriptOfTheLevelsOwnTickReplacesItAtTheTicksEnd)
{
    MapManager* maps = MapManager::Fetch();
    auto* held = new TiledLevel();
    maps->ReceiveLevel(held);
    ASSERT_TRUE(mLua.Run("TL_CreateAndSuspend() TL_SetProperty('Construct Loomgrave')"));
    // The script goes on after leaving. Its Append must fail with a message, as the level can no
    // longer be reached, but the lines after it still run, which giAfter shows.
    mLua.Dir().Write("Leave.lua", "TL_Unsuspend() TL_SetProperty('Append', 'too late') giAfter = 1");
    mLua.Dir().Write("Again.lua", "TL_Create() giAgain = 1");
    ASSERT_TRUE(mLua.Run("TL_SetProperty('String Handler Path', '" + mLua.Dir().File("Leave.lua") + "')"));
    std::string printed;
    {
        // The capture has a block of its own, so that it ends before the later steps print.
        StderrCapture capture;
        // The level is in the middle of its own command when the script leaves it, so it has to
        // live until RunCommand is done with it.
        Level()->RunCommand("leave");
        printed = capture.Take();
    }
    Tick(2);
    EXPECT_NE(printed.find("TL_SetProperty: Failed, rActiveObject was wrong type"), std::string::npos)
        << "after TL_Unsuspend the script no longer reaches the level: " << printed;
    // The handler left the level: it went when the command was done.
    EXPECT_EQ(maps->GetActiveLevel(), held);
    EXPECT_EQ(mLua.Number("giAfter"), 1.0);

    // From inside the tick: a queued script replaces the level.
    ASSERT_TRUE(mLua.Run("TL_Create() TL_SetProperty('Construct Loomgrave')"));
    // The script is queued ahead of the text. When it runs, the Append is still waiting in the old
    // level's queue, and it must go away with that level.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Exec Script', '" + mLua.Dir().File("Again.lua") +
                         "', 0) "
                         "TL_SetProperty('Append', 'never shown')"));
    // Kept for comparison only: the old level is replaced during the tick, so the pointer must not
    // be followed after it.
    TextLevel* first = Level();
    Tick();
    EXPECT_EQ(mLua.Number("giAgain"), 1.0);
    ASSERT_NE(Level(), nullptr);
    EXPECT_NE(Level(), first) << "the new level is the active one";
    EXPECT_TRUE(Level()->GetLog().empty()) << "the old level's queue was not played into the new one";
    // One more tick runs the new level by itself, after the old one has been replaced.
    Tick();
}

// A battle that ends after a set number of ticks with a set result.
class StandInCombat : public TextCombat
{
public:
    // Static, because the level makes the battle itself through a maker and the test has no object
    // to set up beforehand. The values stay from test to test, so a test sets the result and
    // resets the counters it relies on.
    static int xResult, xTicks, xMade, xInitialized, xHP;
    void Initialize() override
    {
        xInitialized++;
        // The level reuses a battle object, so the count has to start again for each battle.
        mTicks = 0;
    }
    // Packs two of the numbers into one so that a single check covers both: 12 hit points and a
    // fifth value of 7 give 1207.
    void SetPlayerStats(int hp, int, int, int, int fifth, const std::string&) override { xHP = hp * 100 + fifth; }
    void Finalize() override {}
    void Update() override { mTicks++; }
    void Render() override {}
    // 0 means still undecided; the result is given from the third Update on.
    int GetCombatResolution() override { return mTicks >= xTicks ? xResult : 0; }
    // These two differ from the statistics the tests hand in, so it shows when the level takes
    // them over from the battle.
    int GetPlayerHP() override { return 7; }
    int GetPotions() override { return 2; }
    // The makers are plain function pointers, so this has to be static. Whoever calls it receives
    // the new object.
    static TextCombat* Make()
    {
        xMade++;
        return new StandInCombat();
    }
    int mTicks = 0;
};
int StandInCombat::xResult = 2, StandInCombat::xTicks = 3, StandInCombat::xMade = 0, StandInCombat::xInitialized = 0,
    StandInCombat::xHP = 0;

TEST_F(TextCore, ABattleRunsToItsResultAndThenItsScript)
{
    // Both makers are swapped before the level starts a battle, since the level keeps the object
    // it has once made.
    mLua.Installed().Keep(TextCombatMakers::xTyping, &StandInCombat::Make);
    mLua.Installed().Keep(TextCombatMakers::xWord, &StandInCombat::Make);
    StandInCombat::xMade = 0;
    StandInCombat::xInitialized = 0;
    MakeLevel();
    mLua.Dir().Write("Won.lua", "gsEnd = 'won'");
    mLua.Dir().Write("Lost.lua", "gsEnd = 'lost'");
    const std::string scripts = "'" + mLua.Dir().File("Won.lua") + "', '" + mLua.Dir().File("Lost.lua") + "'";
    // The first number is the hit points, the second their maximum. A maximum of 0 is raised to 1,
    // and the 30 hit points are cut down to it; a negative value below becomes 0.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Set Player Stats', 30, 0, 5, 3, 'Null')"));
    EXPECT_EQ(Level()->GetPlayerMaxHP(), 1);
    EXPECT_EQ(Level()->GetPlayerHP(), 1);
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Set Player Stats', -5, 20, 5, 3, 'Null')"));
    EXPECT_EQ(Level()->GetPlayerHP(), 0);

    struct Case
    {
        int mType, mResult;
        const char* mEnd;
        int mHP, mPotions;
    };
    // Type 1 is the typing battle and type 2 the word battle; result 2 is a win and 3 a loss. Hit
    // points come back from both kinds, the potions from the word battle alone.
    for(const Case& c : std::vector<Case>{{1, 2, "won", 7, 0}, {1, 3, "lost", 7, 0}, {2, 2, "won", 7, 2}})
    {
        StandInCombat::xResult = c.mResult;
        // gsEnd and the statistics are set again in each round, so an end script or a value from
        // the round before cannot pass for this one's.
        ASSERT_TRUE(mLua.Run("gsEnd = 'none' TL_SetProperty('Set Player Stats', 12, 20, 5, 3, 'Null') "
                             "TL_SetProperty('Set Combat Type', " +
                             std::to_string(c.mType) +
                             ") "
                             "TL_SetProperty('Set Combat Scripts', " +
                             scripts +
                             ") "
                             "TL_SetProperty('Activate Combat') TL_SetProperty('Finalize Combat')"));
        EXPECT_TRUE(Level()->IsCombatActive());
        Tick(2);
        EXPECT_EQ(mLua.Text("gsEnd"), "none");
        Tick();
        EXPECT_FALSE(Level()->IsCombatActive());
        EXPECT_EQ(mLua.Text("gsEnd"), c.mEnd);
        ASSERT_TRUE(mLua.Run("TL_SetProperty('Reresolve Stats After Combat')"));
        EXPECT_EQ(Level()->GetPlayerHP(), c.mHP);
        EXPECT_EQ(Level()->GetPotions(), c.mPotions);
    }
    EXPECT_EQ(StandInCombat::xMade, 2) << "one battle object of each kind, reused";
    EXPECT_EQ(StandInCombat::xInitialized, 3);
    EXPECT_EQ(StandInCombat::xHP, 12 * 100 + 7) << "the typing battle gets the statistics and the fixed 7";
}

TEST_F(TextCore, ABattleThatCannotBeMadeIsNeitherFoughtNorWon)
{
    // With no maker the typing battle cannot be created.
    mLua.Installed().Keep(TextCombatMakers::xTyping, nullptr);
    MakeLevel();
    mLua.Dir().Write("Won.lua", "gsEnd = 'won'");
    const std::string won = mLua.Dir().File("Won.lua");
    struct Case
    {
        const char* mType;
        const char* mWarning;
    };
    // The first case has a known type without a maker, the second a type number that is not known.
    // Each must name its reason in the output.
    for(const Case& c : std::vector<Case>{{"1", "The typing battle is not available"}, {"7", "Set Combat Type"}})
    {
        const std::string printed = mLua.RunPrinting("gsEnd = 'none' TL_SetProperty('Set Combat Type', " +
                                                     std::string(c.mType) + ") TL_SetProperty('Set Combat Scripts', '" +
                                                     won + "', 'Null') TL_SetProperty('Activate Combat')");
        EXPECT_NE(printed.find(c.mWarning), std::string::npos) << printed;
        EXPECT_FALSE(Level()->IsCombatActive());
        Tick(3);
        EXPECT_EQ(mLua.Text("gsEnd"), "none");
    }
}

TEST_F(TextCore, TheMajorDialogueWaitsForAnEmptyQueue)
{
    MakeLevel();
    // The blocker stands between the two texts, so the first tick shows "one" and leaves "two"
    // waiting. The second request comes while the first is still pending and must not leave
    // another behind.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Append', 'one') TL_SetProperty('Create Blocker') "
                         "TL_SetProperty('Append', 'two') TL_SetProperty('Begin Major Dialogue') "
                         "TL_SetProperty('Begin Major Dialogue')"));
    Tick();
    EXPECT_TRUE(Level()->IsMajorDialogueRequested());
    EXPECT_FALSE(Level()->IsMajorDialogueActive()) << "the queue still holds the second text";
    // The key gets past the blocker, the queue runs empty, and the request turns into the active
    // dialogue.
    TapKey(4);
    EXPECT_FALSE(Level()->IsMajorDialogueRequested());
    EXPECT_TRUE(Level()->IsMajorDialogueActive());
}
}

namespace
{
// Adds an audio manager with two empty packages, so ambient tracks can be registered by name and
// their volumes followed without a sound file.
class TextMusic : public TextLevelFixture
{
protected:
    void SetUp() override
    {
        // The base comes first here too, since the lines below need the managers it sets up.
        TextLevelFixture::SetUp();
        mLua.Installed().Keep(AudioManager::xBlockMusic, false);
        AudioManager* audio = mLua.Installed().Make(&Global::mAudioManager);
        audio->RegisterMusic("Sea Pack", new AudioPackage());
        audio->RegisterMusic("Wind Pack", new AudioPackage());
    }
};

TEST_F(TextMusic, AmbientTracksEaseTowardsTheirTargets)
{
    TextLevel* level = MakeLevel();
    // The second row asks for the name 'Sea' again with another package and volume. If it replaced
    // the first, the volume checked below would be 0.2. The last row sets a target and leaves the
    // current volume alone until the level ticks.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Register Music', 'Sea Pack', 'Sea', 1.0) "
                         "TL_SetProperty('Register Music', 'Wind Pack', 'Sea', 0.2) "
                         "TL_SetProperty('Register Music', 'No Such Pack', 'Gone', 1.0) "
                         "TL_SetProperty('Modify Music', 'Sea', 0.5)"));
    const TextLevMusicPack* sea = level->GetAmbientTrack("Sea");
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(level->GetAmbientTrack("Gone"), nullptr) << "an unknown package makes no track";
    EXPECT_FLOAT_EQ(sea->mCurrentVolume, 1.0f) << "a second registration under the name is ignored";
    // 99 steps of 0.005 take off 0.495, which leaves 0.505, just above the target.
    Tick(99);
    EXPECT_GT(sea->mCurrentVolume, 0.5f);
    Tick(1);
    EXPECT_FLOAT_EQ(sea->mCurrentVolume, 0.5f) << "0.005 a tick: 100 ticks from 1.0 to 0.5";
    // The package itself has to follow, as the track's volume is a number kept beside it.
    EXPECT_FLOAT_EQ(sea->rPackage->GetVolume(), 0.5f);
}

TEST_F(TextMusic, AWordBattleLowersTheMusicAndItComesBackThreeTicksAfter)
{
    mLua.Installed().Keep(TextCombatMakers::xWord, &StandInCombat::Make);
    // Set here because another test may have left a different result in the static.
    StandInCombat::xResult = 2;
    TextLevel* level = MakeLevel();
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Register Music', 'Sea Pack', 'Sea', 0.8) "
                         "TL_SetProperty('Set Combat Type', 2) TL_SetProperty('Activate Combat')"));
    const TextLevMusicPack* sea = level->GetAmbientTrack("Sea");
    // The target falls to a tenth, 0.8 to 0.08, and the old value is kept aside so it can be given
    // back after the battle.
    EXPECT_FLOAT_EQ(sea->mTargetVolume, 0.08f);
    EXPECT_FLOAT_EQ(sea->mSavedVolume, 0.8f);
    Tick(3);
    EXPECT_FALSE(level->IsCombatActive());
    Tick(2);
    EXPECT_FLOAT_EQ(sea->mTargetVolume, 0.08f);
    Tick(1);
    // The target is what comes back at once; the volume itself still has to ease up to it.
    EXPECT_FLOAT_EQ(sea->mTargetVolume, 0.8f) << "three ticks after the battle";
}

TEST_F(TextCore, TheLogScrollbarAndTheWheelMoveTheLog)
{
    TextLevel* level = MakeLevel();
    // With 120 lines the log scrolls back by 90 at most, the value at which the cases and the drag
    // below stop.
    for(int i = 0; i < 120; i++) level->RegisterAppend(("line " + std::to_string(i)).c_str());
    Tick();
    struct Case
    {
        int mStart;
        float mY;
        int mAfter;
        bool mDrag;
    };
    // Thumb at scroll s spans 728 - s * 3 - 30 to 728 - s * 3.
    const std::vector<Case> cases = {
        {0, 410, 1, false}, {90, 410, 90, false}, {5, 740, 4, false}, {0, 740, 0, false},
        {0, 600, 3, false}, {10, 710, 7, false},  {0, 710, 0, true},
    };
    for(const Case& c : cases)
    {
        level->SetLogScroll(c.mStart);
        Click(958, c.mY);
        EXPECT_EQ(level->GetLogScroll(), c.mAfter) << c.mStart << " at " << c.mY;
        EXPECT_FALSE(level->IsDraggingLogScroll()) << "a drag ends when the button is up";
    }
    // Dragging the thumb to the top of the track scrolls to the oldest lines.
    level->SetLogScroll(0);
    // 713 is the middle of the thumb at scroll 0. Going up to 427 is 286 pixels, or 95 lines at
    // three pixels each, which is held at 90.
    mControls->SetMouseCoordsByCanvas(958, 713, cxKeepMouseZ);
    mControls->InformOfPress(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
    Tick();
    EXPECT_TRUE(level->IsDraggingLogScroll());
    mControls->SetMouseCoordsByCanvas(958, 427, cxKeepMouseZ);
    Tick();
    EXPECT_EQ(level->GetLogScroll(), 90);
    mControls->InformOfRelease(cxNotFromDevice, keys::kMouseLeft, cxNotFromDevice);
    Tick();
    EXPECT_FALSE(level->IsDraggingLogScroll());

    // The wheel over the log scrolls it; over the automap it zooms.
    level->SetLogScroll(0);
    int x = 0, y = 0, wheel = 0;
    // The wheel position is absolute, so the present one is read first and ticked once over the
    // log. The turns that follow are then counted from it: + 4 scrolls four lines.
    mControls->GetMouseCoords(x, y, wheel);
    mControls->SetMouseCoordsByCanvas(400, 600, wheel);
    Tick();
    mControls->SetMouseCoordsByCanvas(400, 600, wheel + 4);
    Tick();
    EXPECT_EQ(level->GetLogScroll(), 4);
    // From + 4 to + 3 is one step down, and with the pointer now over the automap it moves the
    // zoom index from 4 to 5.
    mControls->SetMouseCoordsByCanvas(400, 100, wheel + 3);
    Tick();
    EXPECT_EQ(level->GetCurrentZoomIndex(), 5) << "a turn down zooms out";
}
}

namespace
{
TEST_F(TextCore, ALongChainOfSuspendedLevelsIsFreedWithoutDeepRecursion)
{
    // Each level holds the one before it; freeing the newest frees them all.
    ASSERT_TRUE(mLua.Run("for i = 1, 20000 do TL_CreateAndSuspend() end TL_Create()")) << mLua.LastError();
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->GetSuspendedLevel(), nullptr);
}
}

namespace
{
TEST_F(TextCore, TheTypingBattlesRowsReachTheLevelsTypingBattle)
{
    MakeLevel();
    // RunPrinting answers what the row printed, here the complaint that there is no battle to set.
    EXPECT_NE(mLua.RunPrinting("TL_SetTypeCombatProperty('Set Difficulty', 2)").find("Typing Combat was NULL"),
              std::string::npos)
        << "before the first typing battle there is none";
    const std::string printed =
        mLua.RunPrinting("TL_SetProperty('Set Combat Type', 1) TL_SetProperty('Activate Combat') "
                         "TL_SetTypeCombatProperty('Set Difficulty', 2) "
                         "TL_SetTypeCombatProperty('Add Enemy', 10, 3, 1, 'Null')");
    EXPECT_EQ(printed.find("Failed"), std::string::npos) << printed;
    // The level knows its battles as TextCombat. Unwrap gives the typing battle behind the
    // handler, or null when the handler is of another kind, as the word battle test checks.
    TypingCombat* battle = TypingCombatLink<TextCombat>::Unwrap(Level()->GetTypingCombatHandler());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetDifficulty(), 2);
    EXPECT_NE(battle->GetEnemy(0), nullptr);
    // The property name is itself counted, so a row without its value has 1 argument.
    EXPECT_EQ(mLua.RunPrinting("TL_SetTypeCombatProperty('Set Difficulty')"),
              "TL_SetTypeCombatProperty: Failed, cannot resolve Set Difficulty with 1 args. No Script.\n");
}
}

namespace
{
TEST_F(TextCore, TheWordBattlesRowsFillTheLevelsWordBattleAndItsStatsComeBack)
{
    MakeLevel();
    EXPECT_NE(mLua.RunPrinting("TL_SetWordCombatProperty('Add Shields', 1)").find("Sentence Combat was NULL"),
              std::string::npos)
        << "before the first word battle there is none";
    // The battle is activated first, because the rows need one to fill. The enemy is added ahead
    // of its attack, and Finalize Combat comes last, when the deck and the shields are in place.
    const std::string printed = mLua.RunPrinting(R"(
        TL_SetProperty("Set Combat Type", 2)
        TL_SetProperty("Activate Combat")
        TL_SetWordCombatProperty("Player Properties", 14, 16, 2)
        TL_SetWordCombatProperty("Add Enemy", 30, 40, "Root/Images/TxtAdv/Enemies/Slime")
        TL_SetWordCombatProperty("Add Attack To Enemy", 3, 4, 200, 1)
        TL_SetWordCombatProperty("Add Card To Deck", 0, 0, 3, "Strike", 0)
        TL_SetWordCombatProperty("Add Card To Deck", 3, 0, 1, "and", 0)
        TL_SetWordCombatProperty("Add Shields", 2)
        TL_SetProperty("Finalize Combat")
    )");
    EXPECT_EQ(printed.find("Failed"), std::string::npos) << printed;
    EXPECT_TRUE(Level()->IsCombatActive());
    WordCombat* battle = WordCombatLink<TextCombat>::Unwrap(Level()->GetWordCombatHandler());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(TypingCombatLink<TextCombat>::Unwrap(Level()->GetWordCombatHandler()), nullptr)
        << "the word battle is not taken for the typing one";
    ASSERT_NE(battle->GetField()->GetEnemy(0), nullptr);
    // The second number of "Add Enemy" is the maximum, 40; the 30 before it is not what is checked
    // here.
    EXPECT_EQ(battle->GetField()->GetEnemy(0)->mHPMax, 40);
    EXPECT_EQ(battle->GetDeck()->GetListSize(), 2);
    EXPECT_EQ(battle->GetField()->GetShieldList()->GetListSize(), 2);

    // The level ticks the battle; its statistics come back into the level.
    Tick(3);
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Reresolve Stats After Combat')"));
    // Compared with the battle's own value instead of a fixed number, since the battle has run for
    // three ticks by now. The potions are the 2 given in "Player Properties".
    EXPECT_EQ(Level()->GetPlayerHP(), battle->GetPlayerHP());
    EXPECT_EQ(Level()->GetPotions(), 2);
    EXPECT_TRUE(mLua.Run("assert(TL_GetProperty('Player Potions') == 2)")) << mLua.LastError();
}
}
