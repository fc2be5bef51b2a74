// The short story's classroom to examine, reached by staying behind: the
// dialogue box gives way to the bare classroom, a click on the blackboard
// shows its line in the box and the screen comes back once it is clicked
// away, a click on the desk shows the desk's own line, a click where no spot
// lies says nothing, and the house icon (drawn by novelinvestigationgen,
// with the strip's other pieces) goes on with the story.
#include "SampleNovelFixture.h"
#include "TestWidgets.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

using namespace quilltest::novel;

namespace
{
const Rgb kBoard{40, 64, 48};
const Rgb kFloor{120, 84, 58};
const Rgb kLightBox{238, 232, 220};

class SampleClassroom : public SampleNovel
{
protected:
    // The dialogue layer outlives the booted engine: a test left in the
    // classroom must not leave the next story examining it.
    void TearDown() override
    {
        Layer()->DeactivateInvestigationMode();
        Layer()->ClearInvestigationData();
        SampleNovel::TearDown();
    }
    // From the novel's title to the examinable classroom.
    void ReachClassroom()
    {
        OpenStory();
        Click(300.0f, 458.0f);
        ASSERT_EQ(ActiveType(), 2014) << mEngine->Diagnostics();
        for(int line = 0; line < 3; line++)
        {
            ASSERT_TRUE(TypeLine()) << line;
            if(line < 2) Click(700.0f, 300.0f);
        }
        ASSERT_TRUE(Layer()->AreDecisionsActive());
        Click(683.0f, 410.0f); // "Stay and read"
        ASSERT_TRUE(TypeLine());
        ASSERT_STREQ(Layer()->GetDialogueText(), "Suit yourself. I will save you an apple.");
        Click(700.0f, 300.0f);
        for(int i = 0; i < 10 && !Layer()->IsInvestigationActive(); i++) mEngine->Tick();
        ASSERT_TRUE(Layer()->IsInvestigationActive()) << mEngine->Diagnostics();
        // The pointer away from the edges and the strip, where no spot lies.
        Move(683.0f, 450.0f);
    }
    void Move(float x, float y)
    {
        DisplayManager::LetterboxOffsets();
        ControlManager::Fetch()->SetMouseCoordsByDisplay(
            DisplayManager::xHorizontalOffset + static_cast<int>(DisplayManager::xViewportW * x / 1366.0f),
            DisplayManager::xVerticalOffset + static_cast<int>(DisplayManager::xViewportH * y / 768.0f), 0);
        mEngine->Tick(30);
    }
    VelvetchimeDialogue* Layer() { return VelvetchimeDialogue::Fetch(); }
    int Examined(const std::string& spot)
    {
        const std::string text = mEngine->Diagnostics(), line = "Sample game: examined the " + spot + ".";
        int count = 0;
        for(size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) count++;
        return count;
    }
};

TEST_F(SampleClassroom, TheBareClassroomShowsAndTheBlackboardSpeaksInTheBox)
{
    ReachClassroom();
    EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 2);
    DrawFrame();
    // No box: the floor's brown where the light box lay, the board's green above.
    EXPECT_TRUE(Near(At(600, 720), kFloor, 16));
    EXPECT_TRUE(Near(At(683, 240), kBoard, 16));
    EXPECT_FALSE(Extent(100, 555, 1300, 690, [](const Rgb& c) { return Near(c, kGold, 20); }).any);

    // A click where no spot lies says nothing.
    Click(683.0f, 450.0f);
    mEngine->Tick(5);
    EXPECT_TRUE(Layer()->IsInvestigationActive());

    // The blackboard (canvas 170..1180 by 120..360): its line in the dark box.
    Click(683.0f, 240.0f);
    EXPECT_EQ(Examined("Blackboard"), 1);
    EXPECT_FALSE(Layer()->IsInvestigationActive());
    ASSERT_TRUE(TypeLine()) << mEngine->Diagnostics();
    EXPECT_STREQ(Layer()->GetSpeaker(), "Thought");
    EXPECT_STREQ(Layer()->GetDialogueText(), "Someone has drawn an apple in the corner of the blackboard.");
    mEngine->Tick(60);
    DrawFrame();
    Box box = Extent(40, 555, 1330, 745, [](const Rgb& c) { return Near(c, kGold, 20); });
    ExpectBox(box, 56.0f, 572.0f, 1310.0f, 734.0f);
    EXPECT_FALSE(Near(At(600, 720), kFloor, 16));

    // Clicked away, the classroom comes back, its spots still there.
    Click(700.0f, 300.0f);
    mEngine->Tick(3);
    ASSERT_TRUE(Layer()->IsInvestigationActive());
    EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 2);
    Move(683.0f, 450.0f);
    DrawFrame();
    EXPECT_TRUE(Near(At(600, 720), kFloor, 16));
}

// The settings' "Investigation Hints" outline every examinable spot where the
// scene shows it: the blackboard's spot (canvas 170..1180 by 120..360) gets a
// light frame on the board's green. (The classroom is no wider than the
// canvas, so it never pans.)
TEST_F(SampleClassroom, HintsOutlineTheSpotsWhereTheSceneShowsThem)
{
    ReachClassroom();
    const bool kept = VelvetchimeDialogue::xShowInvestigationHints;
    auto light = [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    // A light pixel on the left edge of the board's spot, in a band round x.
    auto edgeAt = [&](float x) { return Extent(x - 4, 200, x + 4, 280, light); };

    VelvetchimeDialogue::xShowInvestigationHints = false;
    DrawFrame();
    EXPECT_FALSE(edgeAt(170).any) << "no outline without the hints";

    VelvetchimeDialogue::xShowInvestigationHints = true;
    DrawFrame();
    Box edge = edgeAt(170);
    VelvetchimeDialogue::xShowInvestigationHints = kept;
    ASSERT_TRUE(edge.any);
    EXPECT_NEAR(edge.left, 170.0f, Tolerance());
    EXPECT_TRUE(Near(At(683, 240), kBoard, 16)) << "the inside stays the board";
}

// A timed scene's clock: with a maximum set, the sample's dark bar frame
// (drawn by novelinvestigationgen round 756..988 by 9..26) holds the light
// fill, which ends at x 982 on rows 15 to 20 and loses its left part as the
// time runs out.
TEST_F(SampleClassroom, TheTimerBarShrinksFromTheLeftTowardsItsRightEnd)
{
    ReachClassroom();
    const Rgb paper{244, 240, 228};
    auto isFill = [paper](const Rgb& c) { return Near(c, paper, 20); };

    struct Case
    {
        int time, maximum;
        float left;
    };
    for(const Case& c : {Case{100, 100, 762.0f}, Case{50, 100, 872.0f}, Case{25, 100, 927.0f}})
    {
        SCOPED_TRACE(c.time);
        Layer()->SetInvestigationTimeMax(c.maximum);
        Layer()->SetInvestigationTime(c.time);
        DrawFrame();
        ExpectBox(Extent(759, 12, 985, 23, isFill), c.left, 15.0f, 982.0f, 20.0f);
        ExpectBox(Extent(740, 0, 1010, 40, [](const Rgb& g) { return Near(g, kGold, 20); }), 756.0f, 9.0f, 988.0f,
                  26.0f);
    }
    Layer()->SetInvestigationTime(0);
    DrawFrame();
    EXPECT_FALSE(Extent(759, 12, 985, 23, isFill).any) << "no time left: no white bar";
    Layer()->SetInvestigationTimeMax(-1);
    Layer()->SetInvestigationTime(50);
    DrawFrame();
    EXPECT_FALSE(Extent(759, 12, 985, 23, isFill).any) << "no maximum: no clock";
    EXPECT_FALSE(Extent(750, 5, 995, 30, [](const Rgb& c) { return Near(c, kGold, 20); }).any) << "nor its frame";
}

TEST_F(SampleClassroom, TheDeskHasItsOwnLineAndTheHouseGoesOnWithTheStory)
{
    ReachClassroom();
    // The middle desk (canvas 600..760 by 575..630).
    Click(680.0f, 600.0f);
    EXPECT_EQ(Examined("Desk"), 1);
    EXPECT_EQ(Examined("Blackboard"), 0);
    ASSERT_TRUE(TypeLine());
    EXPECT_STREQ(Layer()->GetDialogueText(), "Mira's desk. She has left her reading glasses behind.");
    Click(700.0f, 300.0f);
    mEngine->Tick(3);
    ASSERT_TRUE(Layer()->IsInvestigationActive());

    // The pointer at the bottom slides the strip up: the house icon's gold
    // rim over its click box (940, 629, 57 by 45), the lens's at the left.
    Move(968.0f, 651.0f);
    DrawFrame();
    auto gold = [](const Rgb& c) { return Near(c, kGold, 20); };
    ExpectBox(Extent(930, 615, 1010, 682, gold), 940.0f, 629.0f, 997.0f, 674.0f);
    ExpectBox(Extent(10, 610, 90, 682, gold), 24.0f, 622.0f, 73.0f, 674.0f);
    // The strip's scroll arrows, framed over their click boxes.
    ExpectBox(Extent(50, 705, 95, 765, gold), 65.0f, 720.0f, 86.0f, 752.0f);
    ExpectBox(Extent(925, 705, 975, 765, gold), 937.0f, 720.0f, 958.0f, 752.0f);
    // The house ends the scene and clears its spots.
    Click(968.0f, 651.0f);
    EXPECT_FALSE(Layer()->IsInvestigationActive());
    EXPECT_EQ(Layer()->GetInvestigationObjects()->GetListSize(), 0);
    EXPECT_NE(mEngine->Diagnostics().find("Sample game: the classroom has been left."), std::string::npos);
    ASSERT_TRUE(TypeLine());
    EXPECT_STREQ(Layer()->GetDialogueText(), "I read until the pages turn gold, then go home.");
    Click(700.0f, 300.0f);
    ASSERT_TRUE(TypeLine());
    EXPECT_STREQ(Layer()->GetDialogueText(), "The End. Thank you for reading.");
    Click(700.0f, 300.0f);
    mEngine->Tick(2);
    EXPECT_EQ(ActiveType(), 2012);
}
}
