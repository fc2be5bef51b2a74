// The visual-novel placement of the world dialogue box: the position
// formulas, the motion tags and where each slot stands tick by tick, and the
// backgrounds with their remaps and cross-fade.
#include "DialogueFixture.h"

#include "TestSupport.h"
#include "TestWidgets.h"

#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"

#include <cmath>

namespace
{
using dialoguetest::DialogueTest;

class VisualNovelModeTest : public DialogueTest
{
protected:
    void SetUp() override
    {
        DialogueTest::SetUp();
        Lua(R"(
            WD_SetProperty("Show")
            WD_SetProperty("Visual Novel", true)
        )");
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to judge
        // slots with the mode off.
        ASSERT_TRUE(mBox->IsVisualNovelMode());
    }
    // Appends the text (its tags act at once) and updates the box n times.
    void AppendAndRun(const std::string& text, int ticks)
    {
        // With 0 ticks the caller sees what a tag does by itself, before any update; with empty
        // text the call only lets time pass.
        mBox->AppendString(text.c_str());
        for(int i = 0; i < ticks; i++) Tick();
    }
};
}

TEST_F(VisualNovelModeTest, FormulasAddAndSubtractWordsAndNumbers)
{
    // The rows fix the words in canvas pixels: Middle is 683, Body 210, HfBody 105, LEdge 0 and
    // REdge 1366. Terms are worked off from left to right, so REdge-Body-Body is 1366 - 210 - 210
    // = 946.
    struct Case
    {
        const char* text;
        int value;
        // Kept apart from the value because a 0 does not tell a failure: LEdge and a leading sign
        // give 0 without a message, the empty text gives 0 with one.
        bool reportsError;
    };
    const std::vector<Case> cases = {
        {"Middle-HfBody", 578, false},
        {"Middle - HfBody", 578, false}, // blanks are ignored
        {"middle+body", 893, false},     // words in any case
        {"-Body", 0, false},             // a formula may not begin with a sign
        {"+100", 0, false},
        {"100+20-5", 115, false},
        {"REdge-Body-Body", 946, false},
        {"LEdge", 0, false},
        {"42px", 42, false},          // a term that begins with a digit counts its number
        {"Middle+Nobody", 683, true}, // an unknown term counts 0
        {"Middle+", 683, true},
        {"", 0, true},
    };
    for(const Case& c : cases)
    {
        quilltest::StderrCapture capture;
        EXPECT_EQ(mBox->ComputeAdvancedFormula(c.text), c.value) << c.text;
        const std::string printed = capture.Take();
        // Compared in both directions, so a message from a row that expects none fails as well.
        EXPECT_EQ(printed.find("Error, advanced formula cannot resolve") != std::string::npos, c.reportsError)
            << c.text << ": " << printed;
    }
    EXPECT_EQ(mBox->ComputeAdvancedFormula(nullptr), 0);
    quilltest::StderrCapture capture;
    mBox->ComputeAdvancedFormula("Middle+Nobody");
    EXPECT_EQ(capture.Take(), "Error, advanced formula cannot resolve Nobody.\n");
}

TEST_F(VisualNovelModeTest, MotionTagsMoveTheSlotsTickByTick)
{
    // Expected path from 0 to the right edge over the 30 ticks a MOVECHAR takes: tick 15 gives
    // 1366 * 15 / 30 = 683. The easing functions give the fraction of the way, which is scaled by
    // the distance.
    const auto linear = [](int tick) { return 1366.0f * static_cast<float>(tick) / 30.0f; };
    const auto quadOut = [](int tick) {
        return 1366.0f * EasingFunction::QuadraticOut(static_cast<float>(tick), 30.0f);
    };
    struct Step
    {
        // Steps add up: the linear case is checked after 0, 1, 15, 29, 30 and 35 ticks in all.
        int ticks; // updates after the previous step
        float x;
        // Expected motion code: 0 at rest, 1 Teleport, 2 Linear, 3 QuadIn, 4 QuadOut, 5 QuadInOut.
        // It drops to 0 on the very tick that reaches the target.
        int motion;
    };
    struct Case
    {
        const char* name;
        std::string text;
        int slot;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"linear over 30 ticks",
         "[MOVECHAR|0|REdge|Linear]",
         0,
         {{0, 0.0f, 2}, {1, linear(1), 2}, {14, linear(15), 2}, {14, linear(29), 2}, {1, 1366.0f, 0}, {5, 1366.0f, 0}}},
        {"slowing towards the end",
         "[MOVECHAR|1|REdge|QuadOut]",
         1,
         {{1, quadOut(1), 4}, {9, quadOut(10), 4}, {19, quadOut(29), 4}, {1, 1366.0f, 0}}},
        {"motion words in any case",
         "[movechar|4|Middle|quadinout]",
         4,
         {{15, 683.0f * EasingFunction::QuadraticInOut(15.0f, 30.0f), 5}, {15, 683.0f, 0}}},
        {"a motion given by number",
         "[MOVECHAR|3|Body|3]",
         3,
         {{10, 210.0f * EasingFunction::QuadraticIn(10.0f, 30.0f), 3}, {20, 210.0f, 0}}},
        {"teleport at the next update", "[MOVECHAR|2|Body+50|Teleport]", 2, {{0, 0.0f, 1}, {1, 260.0f, 0}}},
        {"zero ticks take one", "[MOVECHARTIME|5|Middle|QuadIn|0]", 5, {{1, 683.0f, 0}}},
        {"a time of its own", "[MOVECHARTIME|6|100|Linear|4]", 6, {{1, 25.0f, 2}, {2, 75.0f, 2}, {1, 100.0f, 0}}},
        {"placed at once, no motion", "[ADDCHARPOS|Mira|3|Happy|Middle+HfBody]", 3, {{0, 788.0f, 0}, {3, 788.0f, 0}}},
        {"an unknown motion moves nothing", "[MOVECHAR|0|Middle|Wobble]", 0, {{0, 0.0f, 0}, {30, 0.0f, 0}}},
        {"a slot out of range moves nothing", "[MOVECHAR|9|Middle|Teleport]", 0, {{5, 0.0f, 0}}},
        {"a slot named by nobody on stage", "[MOVECHAR|Mira|Middle|Teleport]", 0, {{5, 0.0f, 0}}},
        // No slot given: the first empty slot takes the name.
        {"the first empty slot", "[ADDCHARPOS|Mira|-1|Happy|Middle]", 0, {{0, 683.0f, 0}}},
    };
    // Each case points mBox at a box of its own. The inherited pointer has to be put back before
    // that box leaves scope, or it would dangle.
    WorldDialogue* shared = mBox;
    for(const Case& c : cases)
    {
        // A fresh box each case, updated in place of the shared one.
        WorldDialogue box;
        box.Show();
        box.SetVisualNovelMode(true);
        mBox = &box;
        quilltest::StderrCapture quiet;
        mBox->AppendString(c.text.c_str());
        for(const Step& s : c.steps)
        {
            for(int i = 0; i < s.ticks; i++) Tick();
            EXPECT_NEAR(mBox->GetVisualNovelX(c.slot), s.x, 1e-3f) << c.name;
            EXPECT_EQ(mBox->GetVisualNovelMotion(c.slot), s.motion) << c.name;
        }
        // A tag that moved the wrong slot shows up here, since a fresh box has all its slots at 0.
        for(int slot = 0; slot < WorldDialogue::cxVisualNovelSlots; slot++)
            if(slot != c.slot) EXPECT_EQ(mBox->GetVisualNovelX(slot), 0.0f) << c.name << ", slot " << slot;
        quiet.Take();
        mBox = shared;
    }
}

TEST_F(VisualNovelModeTest, ANewMotionStartsWhereTheSlotStandsAndWarningsNameTheProblem)
{
    // Linear to 1000 stands at 500 after 15 of 30 ticks. The second tag takes over from there, and
    // 5 of its 10 ticks bring the slot to 250. Starting from the old target of 1000 would give 500
    // instead.
    AppendAndRun("[MOVECHAR|0|1000|Linear]", 15);
    EXPECT_NEAR(mBox->GetVisualNovelX(0), 500.0f, 1e-3f);
    AppendAndRun("[MOVECHARTIME|0|LEdge|Linear|10]", 5);
    EXPECT_NEAR(mBox->GetVisualNovelX(0), 250.0f, 1e-3f) << "halfway from 500 back to 0";

    struct Case
    {
        const char* text;
        const char* warning;
    };
    // Each row breaks one part of the tag. A name that no slot holds resolves to -1 and fails the
    // same range check as 9. The slot warning quotes the position formula, not the slot text.
    const std::vector<Case> cases = {
        {"[MOVECHAR|9|Middle|Teleport]", "Warning: Unable to resolve slot 9 from Middle, out of range.\n"},
        {"[MOVECHAR|Nobody|REdge|Linear]", "Warning: Unable to resolve slot -1 from REdge, out of range.\n"},
        {"[MOVECHAR|0|Middle|Sideways]", "Warning: Unable to resolve movement flag from Sideways, unknown type.\n"},
    };
    for(const Case& c : cases)
    {
        quilltest::StderrCapture capture;
        mBox->AppendString(c.text);
        EXPECT_NE(capture.Take().find(c.warning), std::string::npos) << c.text;
    }

    // Outside the mode the motion tags are plain text and move nothing.
    mBox->SetVisualNovelMode(false);
    mBox->Clear();
    AppendAndRun("[MOVECHAR|1|REdge|Teleport]", 2);
    EXPECT_EQ(mBox->GetVisualNovelX(1), 0.0f);
}

TEST_F(VisualNovelModeTest, BackgroundsFollowTheirRemapsAndCrossFade)
{
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath("Root/Images/Novel/Backgrounds/");
    AmberBitmap* forest = quilltest::RegisterBlankImage("Root/Images/Novel/Backgrounds/Forest", 16, 16);
    AmberBitmap* cave = quilltest::RegisterBlankImage("Root/Images/Novel/Backgrounds/Cave", 16, 16);
    Lua(R"(
        WD_SetProperty("Add Background Remap", "Woods", "Root/Images/Novel/Backgrounds/Forest")
        WD_SetProperty("Add Background Remap", "Woods", "Root/Images/Novel/Backgrounds/Cave")
    )");
    // No update has run yet, so the checks show that the tag swaps the picture at once and leaves
    // only the fade to the updates.
    AppendAndRun("[BACKGROUND|Woods]", 0);
    EXPECT_EQ(mBox->GetVisualNovelBackground(), forest) << "the first remap of a name wins";
    EXPECT_EQ(mBox->GetBackgroundFadeTimer(), 0);
    AppendAndRun("", 10);
    EXPECT_EQ(mBox->GetBackgroundFadeTimer(), 10);
    // The replaced picture becomes the previous one, and the timer, which stood at 10, starts
    // over.
    AppendAndRun("[BACKGROUND|Root/Images/Novel/Backgrounds/Cave]", 0);
    EXPECT_EQ(mBox->GetVisualNovelBackground(), cave) << "a name without a remap is a path";
    EXPECT_EQ(mBox->GetPreviousVisualNovelBackground(), forest);
    EXPECT_EQ(mBox->GetBackgroundFadeTimer(), 0);
    AppendAndRun("", 40);
    EXPECT_EQ(mBox->GetBackgroundFadeTimer(), 25) << "the cross-fade stops at 25";

    // The tag works in any mode; a missing image leaves none.
    mBox->SetVisualNovelMode(false);
    AppendAndRun("[BACKGROUND|Nowhere]", 0);
    // A change to no picture shifts like any other: the current background becomes null and the
    // cave moves to previous.
    EXPECT_EQ(mBox->GetVisualNovelBackground(), nullptr);
    EXPECT_EQ(mBox->GetPreviousVisualNovelBackground(), cave);
    // Background remaps and the mode survive a wipe.
    mBox->Wipe();
    mBox->SetVisualNovelMode(true);
    AppendAndRun("[BACKGROUND|Woods]", 0);
    EXPECT_EQ(mBox->GetVisualNovelBackground(), forest);
}
