// The dance game's grading, scoring, chart record and lifecycle, and the
// KPop_ family's argument handling.
#include "DanceFixture.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using dancetest::DanceFixture;
using dancetest::Image;

namespace
{
// The single action of the grading test sits at this tick. It has to stay above 17 so that the
// earliest press, at 100 - 17 = 83, still falls on a tick the clock reaches.
constexpr int kTime = 100;

// Each row describes one press on a fresh game, so mScore and mChain carry no bonus from the rows
// before it.
struct TimingCase
{
    const char* mName;
    // With the action at 100, an offset of -16 means a press at tick 116 and an offset of 16 a
    // press at tick 84.
    int mOffset;        // action time - clock at the press (positive: early)
    bool mFound;        // the press took the action
    int mScore;         // points of a first press
    int mChain;         // chain afterwards
    float mBoost;       // lead dancer's size boost (0: none given)
    const char* mFlash; // image flashed, null for none
};

// The rows pin both edges of every band, so moving a limit by one tick fails a row. A press takes
// the action up to 16 ticks either way. Within that, -3 to 2 is grade 2, -6 to -4 and 3 to 5 are
// grade 1, and -9 to -7 and 6 to 8 are grade 0. The graded range therefore reaches one tick
// further on the late side. The remaining offsets use up the action but give no points.
const std::vector<TimingCase> kTimingCases = {
    {"late17_missesTheWindow", -17, false, 0, 0, 0.0f, nullptr},
    {"late16_fails", -16, true, 0, 0, 0.0f, "Root/Images/KPopSprites/UI/DiscEarly"},
    {"late10_fails", -10, true, 0, 0, 0.0f, "Root/Images/KPopSprites/UI/DiscEarly"},
    {"late9_grade0", -9, true, 100, 1, 0.25f, "Root/Images/KPopSprites/UI/Encourage0"},
    {"late7_grade0", -7, true, 100, 1, 0.25f, "Root/Images/KPopSprites/UI/Encourage0"},
    {"late6_grade1", -6, true, 200, 1, 0.5f, "Root/Images/KPopSprites/UI/Encourage1"},
    {"late4_grade1", -4, true, 200, 1, 0.5f, "Root/Images/KPopSprites/UI/Encourage1"},
    {"late3_grade2", -3, true, 500, 1, 0.75f, "Root/Images/KPopSprites/UI/Encourage2"},
    {"onTime_grade2", 0, true, 500, 1, 0.75f, "Root/Images/KPopSprites/UI/Encourage2"},
    {"early2_grade2", 2, true, 500, 1, 0.75f, "Root/Images/KPopSprites/UI/Encourage2"},
    {"early3_grade1", 3, true, 200, 1, 0.5f, "Root/Images/KPopSprites/UI/Encourage1"},
    {"early5_grade1", 5, true, 200, 1, 0.5f, "Root/Images/KPopSprites/UI/Encourage1"},
    {"early6_grade0", 6, true, 100, 1, 0.25f, "Root/Images/KPopSprites/UI/Encourage0"},
    {"early8_grade0", 8, true, 100, 1, 0.25f, "Root/Images/KPopSprites/UI/Encourage0"},
    {"early9_fails", 9, true, 0, 0, 0.0f, "Root/Images/KPopSprites/UI/DiscLate"},
    {"early16_fails", 16, true, 0, 0, 0.0f, "Root/Images/KPopSprites/UI/DiscLate"},
    {"early17_missesTheWindow", 17, false, 0, 0, 0.0f, nullptr},
};
}

TEST_F(DanceFixture, PressesAreGradedByHowManyTicksTheyAreOff)
{
    for(const TimingCase& c : kTimingCases)
    {
        SCOPED_TRACE(c.mName);
        // Score, chain, flashes and the dancer's boost all live in the game, so a row needs a new
        // one to start from zero.
        NewGame();
        mGame->RegisterInstruction(kTime, 1);
        mGame->SetActive(true);
        PressAt(kTime - c.mOffset, "Up");
        KPopInstruction* action = Action(0);
        // An ASSERT, because the pointer is used on the next line; the EXPECT checks let the
        // remaining rows run.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->mIsPlayed, c.mFound);
        EXPECT_EQ(mGame->GetScore(), c.mScore);
        EXPECT_EQ(mGame->GetChain(), c.mChain);
        KPopDancer* lead = mGame->GetDancer("Lead");
        if(c.mBoost > 0.0f)
        {
            EXPECT_FLOAT_EQ(lead->GetSizeBoost(), c.mBoost);
            // The boost sets the timer to 0, and the dancers were updated earlier in the same
            // tick, so it has not begun to count.
            EXPECT_EQ(lead->GetPulseTimer(), 0);
        }
        else
        {
            // 12 is the timer's resting value, so a press that failed or found no action has
            // started no pulse.
            EXPECT_EQ(lead->GetPulseTimer(), 12);
        }
        // The grade image at the box, and the points text of a graded press.
        if(c.mFlash)
        {
            // This has to hold before the tail is read, since the cast below relies on a flash
            // being in the list.
            ASSERT_EQ(ImageFlashes(Image(c.mFlash)), 1);
            // Last: the points text of the grade comes first.
            KPopResultPack* flash = static_cast<KPopResultPack*>(mGame->GetResultList()->GetTail());
            EXPECT_FLOAT_EQ(flash->mX, 683.0f);
            EXPECT_FLOAT_EQ(flash->mY, 505.0f);
        }
        const int texts = c.mScore > 0 ? 1 : 0;
        // The exact length also catches a stray flash: 2 for a graded press, 1 for a failed one
        // and 0 for one outside the window.
        EXPECT_EQ(mGame->GetResultList()->GetListSize(), (c.mFlash ? 1 : 0) + texts);
    }
}

// The chain counts graded presses in a row, not actions in a row. Only a press can break it, so an
// action whose window passes is simply left unplayed.
TEST_F(DanceFixture, AMissedActionCostsNothingAndKeepsTheChain)
{
    mGame->RegisterInstruction(100, 1);
    mGame->RegisterInstruction(200, 2);
    mGame->RegisterInstruction(300, 3);
    mGame->SetActive(true);
    PressAt(100, "Up");
    EXPECT_EQ(mGame->GetChain(), 1);
    // The action at 200 goes by unpressed.
    PressAt(300, "Down");
    EXPECT_EQ(mGame->GetChain(), 2);
    EXPECT_EQ(mGame->GetPerfectChain(), 2);
    EXPECT_FALSE(Action(1)->mIsPlayed);
    // The second press adds its 500 points, 1 * 200 for the chain and 1 * 300 for the perfect
    // chain. Both chains are counted as they stood before that press.
    EXPECT_EQ(mGame->GetScore(), 500 + (500 + 200 + 300));
}

TEST_F(DanceFixture, WrongKindsConsumeTheActionAndResetBothChains)
{
    mGame->RegisterInstruction(100, 1);
    mGame->RegisterInstruction(200, 1);
    // Kind 0 is accepted at registration, unlike -1 or 7, but it matches none of the controls, so
    // whichever control is pressed counts as wrong.
    mGame->RegisterInstruction(300, 0); // no control plays it
    mGame->SetActive(true);
    PressAt(100, "Up");
    ASSERT_EQ(mGame->GetChain(), 1);
    // The timing is exact here, so the failure can come only from the kind: Left plays 4 and the
    // action wants 1.
    PressAt(200, "Left");
    EXPECT_TRUE(Action(1)->mIsPlayed);
    EXPECT_EQ(mGame->GetChain(), 0);
    EXPECT_EQ(mGame->GetPerfectChain(), 0);
    EXPECT_EQ(mGame->GetScore(), 500);
    // The flash is counted now because flashes expire; the count after the press at 300 depends on
    // this one being gone.
    EXPECT_EQ(ImageFlashes(Image("Root/Images/KPopSprites/UI/DiscWrong")), 1);
    // Still the move of the key pressed.
    KPopDancer* lead = mGame->GetDancer("Lead");
    // A wrong press still asks the dancer for the move of its control. A move the dancer does not
    // have falls back to slot 0, the idle move.
    EXPECT_EQ(lead->GetActiveMoveSlot(), 0); // "Arm Left" is not registered
    PressAt(300, "Activate");
    EXPECT_TRUE(Action(2)->mIsPlayed);
    // The first one has expired by now: this is the second.
    EXPECT_EQ(ImageFlashes(Image("Root/Images/KPopSprites/UI/DiscWrong")), 1);
    EXPECT_EQ(mGame->GetScore(), 500);
}

// Within the window the choice goes by registration order, not by nearness in time. A chart with
// close actions should therefore register them in time order.
TEST_F(DanceFixture, APressTakesTheEarliestRegisteredUnplayedActionInItsWindow)
{
    mGame->RegisterInstruction(110, 2);
    mGame->RegisterInstruction(100, 2);
    mGame->SetActive(true);
    // Both actions are within 16 ticks of this press. The one at 110 was registered first, so it
    // is taken at offset 10, which lies outside the graded band of -9 to 8.
    PressAt(100, "Right"); // 10 ticks early for the first one: fails
    EXPECT_TRUE(Action(0)->mIsPlayed);
    EXPECT_FALSE(Action(1)->mIsPlayed);
    EXPECT_EQ(mGame->GetScore(), 0);
    // The clock is now 101. The action at 110 is already played and is skipped, so the one at 100
    // is graded at offset -1, which is grade 2.
    Tick("Right"); // the next press takes the second one, one tick late
    EXPECT_TRUE(Action(1)->mIsPlayed);
    EXPECT_EQ(mGame->GetScore(), 500);
}

// The pairs fix the numbering that charts depend on: a chart stores the kind as a number, so
// renumbering a control would change what existing charts ask for.
TEST_F(DanceFixture, EveryControlPlaysItsKindAndOnlyTheFirstPressOfATickCounts)
{
    const std::vector<std::pair<const char*, int>> controls = {{"Up", 1},   {"Right", 2},    {"Down", 3},
                                                               {"Left", 4}, {"Activate", 5}, {"Cancel", 6}};
    for(const auto& [control, kind] : controls)
    {
        SCOPED_TRACE(control);
        NewGame();
        mGame->RegisterInstruction(50, kind);
        mGame->SetActive(true);
        PressAt(50, control);
        // 500 is the full grade without a bonus, which proves that the kind matched as well as the
        // timing.
        EXPECT_EQ(mGame->GetScore(), 500);
    }
    // Left wins over Up in the same tick.
    NewGame();
    mGame->RegisterInstruction(50, 1);
    mGame->SetActive(true);
    while(mGame->GetTickClock() < 49) Tick();
    // The two states are set by hand because the press helpers take one control at a time.
    mControls->GetControlState("Up")->mIsFirstPress = 1;
    mControls->GetControlState("Left")->mIsFirstPress = 1;
    mGame->Update();
    // The action wants kind 1, which is Up. Left is looked at first and supplies kind 4, so the
    // tick counts as a wrong press and the Up is not tried afterwards.
    EXPECT_EQ(mGame->GetChain(), 0);
    EXPECT_EQ(ImageFlashes(Image("Root/Images/KPopSprites/UI/DiscWrong")), 1);
}

// Calls GainScore directly, so grades follow each other without a chart or any timing. A grade is
// worth its base points plus 200 for each link of the chain, and grade 2 adds 300 for each link of
// the perfect chain.
TEST_F(DanceFixture, ChainsAddBonusesAndBells)
{
    // Before the fourth call both chains stand at 3, which gives 500 + 3 * 200 + 3 * 300 = 2000.
    for(int i = 0; i < 4; i++) mGame->GainScore(2);
    // 500, 500+200+300, 500+400+600, 500+600+900.
    EXPECT_EQ(mGame->GetScore(), 500 + 1000 + 1500 + 2000);
    EXPECT_EQ(mGame->GetChain(), 4);
    EXPECT_EQ(mGame->GetPerfectChain(), 4);
    // Grade 1 lengthens the normal chain but sets the perfect chain to 0, and it earns no perfect
    // bonus itself.
    mGame->GainScore(1); // 200 + 4*200, and the perfect chain ends
    EXPECT_EQ(mGame->GetScore(), 5000 + 1000);
    EXPECT_EQ(mGame->GetPerfectChain(), 0);
    // The normal chain is 5 by now while the perfect chain starts again from 0, so only the 200s
    // are added.
    mGame->GainScore(2); // 500 + 5*200
    EXPECT_EQ(mGame->GetScore(), 6000 + 1500);
    // Values outside -1 to 2 must be ignored completely. Treating -2 like -1 would end the chain,
    // and the check for a chain of 6 would fail.
    mGame->GainScore(7); // not a grade
    mGame->GainScore(-2);
    EXPECT_EQ(mGame->GetScore(), 7500);
    EXPECT_EQ(mGame->GetChain(), 6);
    // -1 is the failed press: it clears both chains and leaves the score as it is.
    mGame->GainScore(-1);
    EXPECT_EQ(mGame->GetChain(), 0);
    EXPECT_EQ(mGame->GetPerfectChain(), 0);
    EXPECT_EQ(mGame->GetScore(), 7500);
}

TEST_F(DanceFixture, PointsTextsTakeFreeSpotsAndNoneIsShownWhenAllAreBusy)
{
    // There are eight spots and a text holds its spot for as long as it is shown, so eight grades
    // without a tick between them fill them all.
    for(int i = 0; i < 8; i++) mGame->GainScore(0);
    ASSERT_EQ(mGame->GetResultList()->GetListSize(), 8);
    // The test asks only that no spot is used twice; it does not depend on the order in which they
    // are handed out.
    std::vector<bool> used(8, false);
    for(int i = 0; i < 8; i++)
    {
        KPopResultPack* flash = Flash(i);
        // Checked first because the spot is used as an index below. A negative value would mean a
        // text without a place.
        ASSERT_GE(flash->mSpot, 0);
        EXPECT_FALSE(used[flash->mSpot]);
        used[flash->mSpot] = true;
        float x, y;
        mGame->GetScoreSpot(flash->mSpot, x, y);
        EXPECT_FLOAT_EQ(flash->mX, x);
        EXPECT_FLOAT_EQ(flash->mY, y);
        EXPECT_TRUE(mGame->IsSpotBusy(flash->mSpot));
    }
    // A ninth grade still scores but shows nothing.
    int before = mGame->GetScore();
    mGame->GainScore(0);
    // Eight grades came before, so the chain bonus is 8 * 200 and the ninth is worth 1700. Scoring
    // must not depend on whether a text could be placed.
    EXPECT_EQ(mGame->GetScore(), before + 100 + 8 * 200);
    EXPECT_EQ(mGame->GetResultList()->GetListSize(), 8);
    // The texts expire after 64 ticks and give their spots back.
    Ticks(64);
    EXPECT_EQ(mGame->GetResultList()->GetListSize(), 8);
    Tick();
    EXPECT_EQ(mGame->GetResultList()->GetListSize(), 0);
    for(int i = 0; i < 8; i++) EXPECT_FALSE(mGame->IsSpotBusy(i));
}

// The circle has its centre at (683, 300), where the dancers are placed, and a radius of 150. Spot
// 0 at -7.5 degrees lies at about (831.7, 280.4), right of the centre and slightly above it.
TEST_F(DanceFixture, ScoreSpotsLieOnACircleAlternatingSides)
{
    const float angles[8] = {-7.5f, 187.5f, 22.5f, 157.5f, -22.5f, 202.5f, 7.5f, 172.5f};
    for(int i = 0; i < 8; i++)
    {
        float x, y;
        mGame->GetScoreSpot(i, x, y);
        // The expected place is computed in double while the game returns floats, so a small
        // tolerance takes up the rounding.
        EXPECT_NEAR(x, 683.0 + 150.0 * cos(angles[i] * M_PI / 180.0), 1e-3);
        EXPECT_NEAR(y, 300.0 + 150.0 * sin(angles[i] * M_PI / 180.0), 1e-3);
        // Even spots lie to the right and odd ones to the left. Reordering the angles can break
        // this even when the set of places stays the same.
        EXPECT_EQ(x > 683.0f, i % 2 == 0);
    }
}

TEST_F(DanceFixture, WithoutDancersPressesAreNeitherGradedNorRecorded)
{
    NewGame(false);
    mGame->RegisterInstruction(10, 1);
    // Recording is switched on so that the press has two ways to leave a trace: the played action
    // and a line in the chart.
    mGame->ActivateSystemOutput(mLua.Dir().File("chart.lua").c_str());
    mGame->SetActive(true);
    PressAt(10, "Up");
    EXPECT_FALSE(Action(0)->mIsPlayed);
    // The record is written out when it is closed, so it has to be closed before the file is read.
    mGame->ActivateSystemOutput(nullptr);
    EXPECT_EQ(mLua.Dir().Read("chart.lua"), "");
}

// The accepted kinds run from 0 to 6, and a kind also selects the arrow image. The rows -1, 7 and
// 6 test just outside both ends and the last valid value.
TEST_F(DanceFixture, KindsOutsideTheTableAreNotRegistered)
{
    mGame->RegisterInstruction(5, -1);
    mGame->RegisterInstruction(5, 7);
    mGame->RegisterInstruction(5, 6);
    ASSERT_EQ(mGame->GetActionList()->GetListSize(), 1);
    EXPECT_EQ(Action(0)->mKind, 6);
    EXPECT_EQ(Action(0)->rImage, Image("Root/Images/KPopSprites/UI/ArrowCan"));
    EXPECT_FALSE(Action(0)->mIsPlayed);
}

// ---------------------------------------------------------------- end of the song

TEST_F(DanceFixture, EscapeEndsTheSongAndTheGameFadesOutWhileTheClockRuns)
{
    EXPECT_FALSE(mGame->IsVisible());
    mGame->SetActive(true);
    Ticks(40);
    // The fade rises by one a tick and stops at 30, so 40 ticks are enough to reach the top.
    EXPECT_EQ(mGame->GetFade(), 30);
    EXPECT_TRUE(mGame->IsMusicBegun());
    // The clock is 40, so this action is due at 70. Its window opens at 54, well inside the fade,
    // so the Up presses below would take it if presses still counted.
    mGame->RegisterInstruction(mGame->GetTickClock() + 30, 1);
    Tick("Escape");
    EXPECT_FALSE(mGame->IsActive());
    EXPECT_TRUE(mGame->IsVisible());
    EXPECT_FALSE(mGame->IsFinished());
    // No more presses are taken while it fades.
    mGame->GetDancer("Lead")->SetSizeBoost(0.5f);
    // The Escape tick leaves the fade at 30. These 29 ticks bring it down to 1, one short of the
    // end.
    for(int i = 0; i < 29; i++) Tick("Up");
    EXPECT_EQ(mGame->GetFade(), 1);
    EXPECT_FALSE(Action(0)->mIsPlayed);
    EXPECT_EQ(mGame->GetDancer("Lead")->GetPulseTimer(), 12); // dancers keep updating
    Tick();
    EXPECT_FALSE(mGame->IsVisible());
    EXPECT_TRUE(mGame->IsFinished());
    // 40 ticks, the Escape tick, 29 ticks of fading and the last one make 71, so the clock missed
    // none of them.
    EXPECT_EQ(mGame->GetTickClock(), 71);
}

// A game that was never active has a fade of 0 from the start, so its first tick already meets the
// condition for being finished. The music is begun by that tick all the same.
TEST_F(DanceFixture, AGameNeverSwitchedOnIsFinishedAfterItsFirstTick)
{
    Tick();
    EXPECT_TRUE(mGame->IsFinished());
    EXPECT_TRUE(mGame->IsMusicBegun());
    EXPECT_EQ(mGame->GetTickClock(), 1);
}

TEST_F(DanceFixture, ScriptsSwitchTheGameOnAndOff)
{
    ASSERT_TRUE(mLua.Run("KPop_SetProperty('Set Active', true)")) << mLua.LastError();
    Ticks(10);
    EXPECT_EQ(mGame->GetFade(), 10);
    // Property names are matched without regard to case, so this spelling reaches the same
    // property as the one above.
    ASSERT_TRUE(mLua.Run("KPop_SetProperty('SET ACTIVE', false)")) << mLua.LastError();
    // The fade had only climbed to 10, so ten ticks bring it back to 0; it does not have to reach
    // 30 first.
    Ticks(10);
    EXPECT_TRUE(mGame->IsFinished());
}

// ---------------------------------------------------------------- chart record

TEST_F(DanceFixture, ARecordedChartRunsBackAsTheSameChart)
{
    const std::string path = mLua.Dir().File("Recorded.lua");
    ASSERT_TRUE(mLua.Run("KPop_SetProperty('Activate System Output', '" + path + "')")) << mLua.LastError();
    ASSERT_TRUE(mGame->IsRecording());
    mGame->SetActive(true);
    // Presses at ticks whose time in seconds does not print exactly.
    const std::vector<std::pair<int, const char*>> presses = {
        {1, "Up"}, {2, "Right"}, {7, "Down"}, {59, "Left"}, {61, "Activate"}, {200, "Cancel"}, {3601, "Up"}};
    const std::vector<int> kinds = {1, 2, 3, 4, 5, 6, 1};
    for(const auto& [tick, control] : presses) PressAt(tick, control);
    // The file appears only when the record is closed.
    EXPECT_FALSE(std::ifstream(path).good());
    ASSERT_TRUE(mLua.Run("KPop_SetProperty('Activate System Output', nil)")) << mLua.LastError();
    EXPECT_FALSE(mGame->IsRecording());

    const std::string text = mLua.Dir().Read("Recorded.lua");
    // Only the first line is compared as text; the times and kinds of the others are checked by
    // running the file.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "KPop_SetProperty(\"Register Action\", 0.016667 * 60.0, 1)\n");

    // The chart is run into an empty game, so the action list holds nothing but what the file
    // registered.
    NewGame();
    mLua.RunFile(path);
    ASSERT_EQ(mGame->GetActionList()->GetListSize(), static_cast<int>(presses.size()));
    for(size_t i = 0; i < presses.size(); i++)
    {
        EXPECT_EQ(Action(static_cast<int>(i))->mTime, presses[i].first) << i;
        EXPECT_EQ(Action(static_cast<int>(i))->mKind, kinds[i]) << i;
    }
}

TEST_F(DanceFixture, RecordingReplacesTheOldFileOnlyWhenClosedAndRefusesAnEmptyPath)
{
    mLua.Dir().Write("Old.lua", "-- the old chart\n");
    const std::string path = mLua.Dir().File("Old.lua");
    mGame->ActivateSystemOutput(path.c_str());
    mGame->SetActive(true);
    PressAt(30, "Up");
    EXPECT_EQ(mLua.Dir().Read("Old.lua"), "-- the old chart\n");
    // Destroying the game closes the record.
    NewGame();
    EXPECT_EQ(mLua.Dir().Read("Old.lua"), "KPop_SetProperty(\"Register Action\", 0.500000 * 60.0, 1)\n");

    quilltest::StderrCapture capture;
    mGame->ActivateSystemOutput("");
    EXPECT_FALSE(mGame->IsRecording());
    EXPECT_NE(capture.Take().find("empty path"), std::string::npos);
    // A path that cannot be opened leaves record mode off.
    mGame->ActivateSystemOutput(mLua.Dir().File("no/such/folder/x.lua").c_str());
    EXPECT_FALSE(mGame->IsRecording());
}

// A chart record is written only inside the game folder: a script cannot aim
// it at any file the user may write.
TEST_F(DanceFixture, RecordingOutsideTheGameFolderIsRefusedWithALine)
{
    for(const char* path : {"/tmp/quillmoss-dance-chart.lua", "../quillmoss-dance-chart.lua"})
    {
        SCOPED_TRACE(path);
        quilltest::StderrCapture capture;
        mGame->ActivateSystemOutput(path);
        EXPECT_FALSE(mGame->IsRecording());
        EXPECT_NE(capture.Take().find("is not a file inside the game folder"), std::string::npos);
        // The game is played and then destroyed, because a record reaches the disk on closing.
        // Without these steps a record opened by mistake would go unnoticed.
        mGame->SetActive(true);
        PressAt(30, "Up");
        NewGame();
        FILE* written = fopen(path, "rb");
        EXPECT_EQ(written, nullptr) << "nothing was written there";
        if(written) fclose(written);
    }
}

// ---------------------------------------------------------------- Lua family

TEST_F(DanceFixture, TheFamilyReportsMisuseAndChangesNothing)
{
    struct Case
    {
        const char* mCall;
        const char* mPrinted;
    };
    const std::vector<Case> cases = {
        {"KPop_SetProperty()", "KPop_SetProperty: Failed, invalid argument list."},
        {"KPop_GetProperty()", "KPop_GetProperty: Failed, invalid argument list."},
        {"KPop_SetProperty('Set Active')", "KPop_SetProperty: Failed, cannot resolve Set Active with 1 args."},
        {"KPop_SetProperty('Register Action', 10)",
         "KPop_SetProperty: Failed, cannot resolve Register Action with 2 args."},
        {"KPop_SetProperty('Register Dancer', 'A', 'B')", "cannot resolve Register Dancer with 3 args."},
        {"KPop_SetProperty('No Such Thing', 1)", "cannot resolve No Such Thing with 2 args."},
        {"KPop_SetProperty(nil, 1)", "cannot resolve NULL with 2 args."},
        {"KPop_GetProperty('Dummy', 1)", "KPop_GetProperty: Failed, cannot resolve Dummy with 2 args."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        quilltest::StderrCapture capture;
        // The assert inside the script checks that a misused call returns nil and does not stop
        // the script with an error.
        ASSERT_TRUE(mLua.Run(std::string("local r = ") + c.mCall + "; assert(r == nil)")) << mLua.LastError();
        EXPECT_NE(capture.Take().find(c.mPrinted), std::string::npos);
    }
    // Only the Lead dancer is left and no action was added, so none of the refused calls had done
    // part of its work.
    EXPECT_EQ(mGame->GetActionList()->GetListSize(), 0);
    EXPECT_EQ(mGame->GetDancerList()->GetListSize(), 1);
    EXPECT_FALSE(mGame->IsActive());

    // Without a game, both functions say so.
    KPopDanceGame::SetFetchOverrideForTests(nullptr);
    for(const char* name : {"KPop_SetProperty", "KPop_GetProperty"})
    {
        quilltest::StderrCapture capture;
        ASSERT_TRUE(mLua.Run(std::string(name) + "('Dummy')")) << mLua.LastError();
        EXPECT_NE(capture.Take().find(std::string(name) + ": Failed, rActiveObject was wrong type, or NULL."),
                  std::string::npos);
    }
}

// The exact reports of both property functions: no arguments, no game (which
// comes before the name), a name that is no text, an unknown name and a known
// name with the wrong count.
TEST_F(DanceFixture, PropertyFunctionsReportEachMisuseExactly)
{
    const std::vector<quilltest::ScriptCase> cases = {
        {true, "KPop_GetProperty()", "KPop_GetProperty: Failed, invalid argument list. No Script.\n"},
        {false, "KPop_SetProperty()", "KPop_SetProperty: Failed, invalid argument list. No Script.\n"},
        {false, "KPop_GetProperty('Dummy')",
         "KPop_GetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n"},
        {false, "KPop_SetProperty({})", "KPop_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n"},
        {false, "KPop_SetProperty('Bogus', 1)",
         "KPop_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n"},
        {true, "KPop_GetProperty({})", "KPop_GetProperty: Failed, cannot resolve NULL with 1 args. No Script.\n"},
        {true, "KPop_SetProperty(false, 1)", "KPop_SetProperty: Failed, cannot resolve NULL with 2 args. No Script.\n"},
        {true, "KPop_GetProperty('Bogus')", "KPop_GetProperty: Failed, cannot resolve Bogus with 1 args. No Script.\n"},
        {true, "KPop_SetProperty(9)", "KPop_SetProperty: Failed, cannot resolve 9 with 1 args. No Script.\n"},
        {true, "KPop_GetProperty('dummy', 2)",
         "KPop_GetProperty: Failed, cannot resolve dummy with 2 args. No Script.\n"},
        {true, "KPop_SetProperty('Position Dancers', 1)",
         "KPop_SetProperty: Failed, cannot resolve Position Dancers with 2 args. No Script.\n"},
        {true, "assert(KPop_GetProperty('DUMMY') == 'Dogs')", ""},
    };
    for(const quilltest::ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        // Set again for every row, because the override stays in place until it is changed and the
        // rows mix both states.
        KPopDanceGame::SetFetchOverrideForTests(c.mActive ? mGame.get() : nullptr);
        // The last row expects no output: its name differs from the property only in case, and the
        // call succeeds.
        EXPECT_EQ(mLua.RunPrinting(c.mCall), c.mPrinted);
    }
}

// Mixes valid calls with ones that must be ignored without stopping the script: a dancer
// registered twice, a move for an unknown dancer and a frame index equal to the frame count.
TEST_F(DanceFixture, ScriptsBuildDancersMovesAndCharts)
{
    ASSERT_TRUE(mLua.Run(R"(
        assert(KPop_GetProperty("dummy") == "Dogs")
        KPop_SetProperty("Register Dancer", "Second")
        KPop_SetProperty("Register Dancer", "Second")
        KPop_SetProperty("Register Dance Move", "Second", "Idle")
        KPop_SetProperty("Register Dance Move", "Nobody", "Idle")
        KPop_SetProperty("Register Dance Move", "Second", "Leg Left")
        KPop_SetProperty("Set Dancer Move Frames", "Second", "Leg Left", 2)
        KPop_SetProperty("Set Dancer Move Frame", "Second", "Leg Left", 0, 5, "Root/Images/KPopSprites/Dancer/B")
        KPop_SetProperty("Set Dancer Move Frame", "Second", "Leg Left", 1, 3, "Root/Images/KPopSprites/Dancer/C")
        KPop_SetProperty("Set Dancer Move Frame", "Second", "Leg Left", 2, 3, "Root/Images/KPopSprites/Dancer/C")
        KPop_SetProperty("Position Dancers")
        KPop_SetProperty("Register Action", 1.5 * 60.0, 3)
        KPop_SetProperty("Register Action", "120", "2")
    )")) << mLua.LastError();
    // Lead and one Second: registering the name again added nothing.
    ASSERT_EQ(mGame->GetDancerList()->GetListSize(), 2);
    KPopDancer* second = mGame->GetDancer("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetMoveList()->GetListSize(), 2);
    KPopDanceMove* move = second->GetDanceMove("Leg Left");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetFrameCount(), 2);
    EXPECT_EQ(move->GetFrameTicks(0), 5);
    EXPECT_EQ(move->GetImage(1), Image("Root/Images/KPopSprites/Dancer/C"));
    for(const char* name : {"Lead", "Second"})
    {
        EXPECT_FLOAT_EQ(mGame->GetDancer(name)->GetX(), 683.0f);
        EXPECT_FLOAT_EQ(mGame->GetDancer(name)->GetY(), 300.0f);
    }
    ASSERT_EQ(mGame->GetActionList()->GetListSize(), 2);
    // 1.5 * 60.0 gives tick 90. The second action passes its time and kind as text, which is
    // converted to numbers.
    EXPECT_EQ(Action(0)->mTime, 90);
    EXPECT_EQ(Action(1)->mTime, 120);
    EXPECT_EQ(Action(1)->mKind, 2);
}

// No action is registered, so the move depends on the control alone. Cancel is kind 6, whose move
// is "Hip Thrust", in slot 1 behind the idle move.
TEST_F(DanceFixture, APressPlaysTheKindsMoveOnTheLeadDancer)
{
    mGame->CreateDanceMove("Lead", "Hip Thrust");
    mGame->AllocateDanceMoveFrames("Lead", "Hip Thrust", 2);
    mGame->SetDanceMoveFrame("Lead", "Hip Thrust", 0, 2, "Root/Images/KPopSprites/Dancer/B");
    mGame->SetDanceMoveFrame("Lead", "Hip Thrust", 1, 2, "Root/Images/KPopSprites/Dancer/C");
    mGame->SetActive(true);
    Tick("Cancel");
    KPopDancer* lead = mGame->GetDancer("Lead");
    EXPECT_EQ(lead->GetActiveMoveSlot(), 1);
    // The press came after the dancers' update: the move starts next tick.
    EXPECT_EQ(lead->GetFrameTick(), 0);
    // Frame 0 lasts 2 ticks, so the third tick is the first one spent within frame 1. The next
    // tick uses up that frame and the dancer returns to slot 0.
    Ticks(3);
    EXPECT_EQ(lead->GetFrame(), 1);
    Tick();
    EXPECT_EQ(lead->GetActiveMoveSlot(), 0);
}

TEST_F(DanceFixture, TheDebugFlagReportsTheAssetCheck)
{
    DebugManager::RegisterDebugFlag("KPopDance", true);
    // The flag has to be set before NewGame, because the asset check and its report happen while
    // the game is being made.
    DebugManager::SetDebugFlag("KPopDance", true);
    quilltest::StderrCapture capture;
    NewGame(false);
    const std::string printed = capture.Take();
    EXPECT_TRUE(mGame->AreAssetsReady());
    const size_t begin = printed.find("== KPopDanceGame - Getting Asset References ==\n");
    const size_t end = printed.find("== KPopDanceGame - Finished Asset References ==\n");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(begin, end);
    EXPECT_NE(printed.find("Slot 14:"), std::string::npos);

    // Quiet without the flag; a missing image leaves the assets unready.
    DebugManager::SetDebugFlag("KPopDance", false);
    // Removed before the next NewGame, which looks the images up again; the game made above keeps
    // its own result.
    DataLibrary::Fetch()->RemovePointer("Root/Images/KPopSprites/UI/ArrowBox");
    quilltest::StderrCapture quiet;
    NewGame(false);
    EXPECT_EQ(quiet.Take().find("Asset References"), std::string::npos);
    EXPECT_FALSE(mGame->AreAssetsReady());
}

// An entry that exists under the path is not enough; it must also be an image. A script variable
// in its place counts as a missing asset.
TEST_F(DanceFixture, AnAssetPathHoldingSomethingElseLeavesTheAssetsUnready)
{
    DataLibrary* library = DataLibrary::Fetch();
    library->RemovePointer("Root/Images/KPopSprites/UI/ArrowBox");
    library->FindOrMakeSysVar("Root/Images/KPopSprites/UI/ArrowBox");
    NewGame(false);
    EXPECT_FALSE(mGame->AreAssetsReady());
    // The game still runs its ticks with the asset missing.
    for(int i = 0; i < 3; i++) mGame->Update();
}
