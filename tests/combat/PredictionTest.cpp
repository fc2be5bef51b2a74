// Prediction boxes: their size against their lines, where they sit, the
// five-tick fade, the deletion once faded after a clear, and one set of
// boxes per target cluster shown while that cluster is highlighted.
#include "PlayerBattleFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatPrediction/AdvCombatPrediction.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "TestWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keys;

namespace
{
using Strings = std::vector<std::string>;

class PredictionTest : public PlayerBattleTest
{
protected:
    void SetUp() override
    {
        PlayerBattleTest::SetUp();
        RegisterPredictionLook(40);
    }

    // The named box, or null.
    AdvCombatPrediction* Box(const std::string& name) { return Combat()->GetPredictionBox(name.c_str()); }
    std::string BoxName(int cluster) { return "Box" + std::to_string(Combat()->GetTargetClusterI(cluster)->mID); }
};
}

TEST_F(PredictionTest, BoxesAreSizedToTheirWidestLineAndTheirLineCount)
{
    StartBattle({"Foe0"});
    quilltest::RegisterBlankImage("Root/Images/AdventureUI/Combat/Icon", 16, 16);
    // Letters advance 10, the space 5, lines are 12 high; the frame image
    // is 40 wide and the border 6: width = widest + 6 + 12, height =
    // 13 per line + 6 + 12 - 8.
    struct Case
    {
        const char* mWhat;
        std::vector<std::string> mLines;
        int mImageLine; // the line given an icon in slot 0, or -1
        float mWidth, mHeight;
    };
    const Case cases[] = {
        {"no lines: only a frame", {}, -1, 58.0f, 10.0f},
        {"one short line: the frame image is wider", {"Hi"}, -1, 58.0f, 23.0f},
        {"one long line", {"Hit 95%"}, -1, 83.0f, 23.0f},
        {"the widest of three", {"Dmg", "Crit 10%s", "Ok"}, -1, 103.0f, 49.0f},
        {"an icon adds its width and a pixel", {"[IMG0]Burn"}, 0, 75.0f, 23.0f},
    };
    for(const Case& c : cases)
    {
        Combat()->CreatePredictionBox(c.mWhat);
        Combat()->AllocatePredictionBoxStrings(c.mWhat, static_cast<int>(c.mLines.size()));
        for(size_t i = 0; i < c.mLines.size(); i++)
            Combat()->SetPredictionBoxStringText(c.mWhat, static_cast<int>(i), c.mLines[i].c_str());
        if(c.mImageLine >= 0)
        {
            Combat()->SetPredictionBoxStringImagesTotal(c.mWhat, c.mImageLine, 1);
            Combat()->SetPredictionBoxStringImage(c.mWhat, c.mImageLine, 0, 2.0f,
                                                  "Root/Images/AdventureUI/Combat/Icon");
        }
        Combat()->RunPredictionBoxCalculations();
        AdvCombatPrediction* box = Box(c.mWhat);
        ASSERT_NE(box, nullptr) << c.mWhat;
        EXPECT_FLOAT_EQ(box->GetBorderSize(), 6.0f) << c.mWhat;
        EXPECT_FLOAT_EQ(box->GetWidth(), c.mWidth) << c.mWhat;
        EXPECT_FLOAT_EQ(box->GetHeight(), c.mHeight) << c.mWhat;
    }
    // Script text is kept as it stands: "%s" is two letters, not a format.
    QuillmossString* line = Box("the widest of three")->GetString(1);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->GetBreakpoint(0)->mText, "Crit 10%s");
}

TEST_F(PredictionTest, BoxesSitAtTheirOffsetsOrCentredOnTheirHost)
{
    StartBattle({"Foe0"});
    AdvCombatPrediction box;
    box.SetOffsets(30.0f, 40.0f);
    float x = 0, y = 0;
    box.GetTopLeft(x, y);
    EXPECT_FLOAT_EQ(x, 30.0f);
    EXPECT_FLOAT_EQ(y, 40.0f);

    // A host at (500, 300), offsets (0, -80), a 120x40 box: (440, 200).
    Combat()->CreatePredictionBox("Over");
    Combat()->SetPredictionBoxHostI("Over", mEnemies[0]->GetID());
    Combat()->SetPredictionBoxOffsets("Over", 0.0f, -80.0f);
    Combat()->AllocatePredictionBoxStrings("Over", 2);
    Combat()->SetPredictionBoxStringText("Over", 0, "0123456789");
    Combat()->RunPredictionBoxCalculations();
    AdvCombatPrediction* over = Box("Over");
    ASSERT_EQ(over->GetHostEntity(), mEnemies[0]);
    ASSERT_FLOAT_EQ(over->GetWidth(), 118.0f);
    ASSERT_FLOAT_EQ(over->GetHeight(), 36.0f);
    mEnemies[0]->MoveToPosition(500.0f, 300.0f, 0);
    over->GetTopLeft(x, y);
    EXPECT_FLOAT_EQ(x, 500.0f - 59.0f);
    EXPECT_FLOAT_EQ(y, 300.0f - 80.0f - 18.0f);

    // An unknown host id leaves the box without one; unknown boxes and
    // lines are ignored.
    Combat()->SetPredictionBoxHostI("Over", 99999);
    EXPECT_EQ(over->GetHostEntity(), nullptr);
    Combat()->SetPredictionBoxStringText("Over", 5, "x");
    Combat()->SetPredictionBoxStringText("Nobody", 0, "x");
    Combat()->SetPredictionBoxStringImage("Over", -1, 0, 0.0f, "Root/Images/AdventureUI/Combat/Icon");
    Combat()->CreatePredictionBox(nullptr);
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 1);
}

TEST_F(PredictionTest, BorderBelowOneIsRaisedToOne)
{
    AdvCombatPrediction box;
    const float sizes[][2] = {{0.5f, 1.0f}, {-3.0f, 1.0f}, {1.0f, 1.0f}, {6.0f, 6.0f}};
    for(const auto& size : sizes)
    {
        box.SetBorderCard(nullptr, size[0]);
        EXPECT_FLOAT_EQ(box.GetBorderSize(), size[1]) << size[0];
    }
    // Without a font and a frame the size stays as it was.
    box.AllocateStrings(3);
    box.RunCalculations();
    EXPECT_FLOAT_EQ(box.GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(box.GetHeight(), 1.0f);
    EXPECT_EQ(box.GetString(3), nullptr);
    EXPECT_EQ(box.GetString(-1), nullptr);
    box.AllocateStrings(0);
    EXPECT_EQ(box.GetStringCount(), 0);
}

TEST_F(PredictionTest, BoxesFadeOverFiveTicksAndClearedOnesGoOnceFaded)
{
    StartBattle({"Foe0"});
    Combat()->CreatePredictionBox("A");
    Combat()->CreatePredictionBox("B");
    AdvCombatPrediction* a = Box("A");
    AdvCombatPrediction* b = Box("B");
    b->SetShowing(false);

    const int risingTimers[] = {1, 2, 3, 4, 5, 5, 5};
    for(int expected : risingTimers)
    {
        Combat()->UpdatePredictionBoxes();
        EXPECT_EQ(a->GetVisibilityTimer(), expected);
        EXPECT_EQ(b->GetVisibilityTimer(), 0);
    }
    // Hidden without a clear: fades to 0 and stays listed.
    a->SetShowing(false);
    for(int expected : {4, 3, 2, 1, 0, 0})
    {
        Combat()->UpdatePredictionBoxes();
        EXPECT_EQ(a->GetVisibilityTimer(), expected);
    }
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 2);

    // Shown again, then cleared: deleted on the tick it becomes invisible.
    a->SetShowing(true);
    for(int i = 0; i < 3; i++) Combat()->UpdatePredictionBoxes();
    Combat()->ClearPredictionBoxes();
    EXPECT_TRUE(Combat()->IsClearingPredictionBoxes());
    EXPECT_FALSE(a->IsShowing());
    // B, neither showing nor visible, goes at the first update.
    Combat()->UpdatePredictionBoxes();
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 1);
    Combat()->UpdatePredictionBoxes();
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 1) << "timer 1: still visible";
    Combat()->UpdatePredictionBoxes();
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 0);
}

TEST_F(PredictionTest, EachClusterHasItsOwnBoxesShownWhileHighlighted)
{
    StartBattle({"Foe0", "Foe1", "Foe2"});
    GiveGridAbility("Attack", kTargetedAbility, 0, 0);
    Lua("gxLines = { 'Hit' }");
    // A box made before any selection belongs to no cluster.
    Combat()->CreatePredictionBox("Stray");
    ASSERT_TRUE(RunUntilPlayerTurn());
    Press({kActivate});
    ASSERT_TRUE(Combat()->IsSelectingTargets());
    ASSERT_EQ(Combat()->GetTargetClusterTotal(), 3);

    // One box per cluster, hosted on that cluster's enemy and listed by it.
    for(int c = 0; c < 3; c++)
    {
        TargetCluster* cluster = Combat()->GetTargetClusterI(c);
        AdvCombatPrediction* box = Box(BoxName(c));
        ASSERT_NE(box, nullptr) << c;
        EXPECT_EQ(box->GetHostEntity(), mEnemies[c]);
        ASSERT_EQ(cluster->mPredictionBoxes->GetListSize(), 1);
        EXPECT_EQ(cluster->mPredictionBoxes->GetElementBySlot(0), static_cast<RootObject*>(box));
        // Sized against its line ("Hit" from gxLines).
        EXPECT_FLOAT_EQ(box->GetWidth(), 58.0f);
    }
    EXPECT_EQ(Combat()->GetPredictionTargetCluster(), nullptr);

    // Only the highlighted cluster's box shows; the stray one is hidden.
    struct Step
    {
        std::vector<int> mKeys;
        int mShown;
    };
    const Step steps[] = {{{}, 0}, {{kRight}, 1}, {{kRight}, 2}, {{kRight}, 0}, {{kLeft}, 2}};
    for(const Step& step : steps)
    {
        if(!step.mKeys.empty()) Press(step.mKeys);
        EXPECT_FALSE(Box("Stray")->IsShowing());
        for(int c = 0; c < 3; c++) EXPECT_EQ(Box(BoxName(c))->IsShowing(), c == step.mShown) << "cluster " << c;
    }
    // The shown box fades in over five ticks; the one left fades out.
    Idle(2);
    EXPECT_EQ(Box(BoxName(2))->GetVisibilityTimer(), 2);
    Idle(4);
    EXPECT_EQ(Box(BoxName(2))->GetVisibilityTimer(), 5);
    // The boxes are updated before the keys are read: the switch shows on
    // the ticks after the press.
    Press({kRight});
    Idle(2);
    EXPECT_EQ(Box(BoxName(0))->GetVisibilityTimer(), 2);
    EXPECT_EQ(Box(BoxName(2))->GetVisibilityTimer(), 3);
    EXPECT_EQ(Box(BoxName(1))->GetVisibilityTimer(), 0);

    // Executing hides every box; they are deleted once faded.
    Press({kActivate});
    EXPECT_TRUE(Combat()->IsClearingPredictionBoxes());
    Idle(6);
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 0);
}

TEST_F(PredictionTest, CancelHidesTheBoxesAndANewChoiceBuildsFreshOnes)
{
    StartBattle({"Foe0", "Foe1"});
    GiveGridAbility("Attack", kTargetedAbility, 0, 0);
    ASSERT_TRUE(RunUntilPlayerTurn());
    Press({kActivate});
    const std::string first = BoxName(0);
    Press({kCancel});
    EXPECT_FALSE(Box(first)->IsShowing());
    Idle(6);
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 0);

    Press({kActivate});
    ASSERT_EQ(Combat()->GetTargetClusterTotal(), 2);
    EXPECT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 2);
    EXPECT_NE(BoxName(0), first) << "new clusters, new ids";
    EXPECT_TRUE(Box(BoxName(0))->IsShowing());
    EXPECT_FALSE(Combat()->IsClearingPredictionBoxes());
}

// Cancelling keeps the target clusters while their boxes fade and are
// deleted; the clusters must then list no box, or highlighting one again
// would reach freed boxes.
TEST_F(PredictionTest, DeletedBoxesLeaveTheClustersThatListedThem)
{
    StartBattle({"Foe0", "Foe1"});
    GiveGridAbility("Attack", kTargetedAbility, 0, 0);
    ASSERT_TRUE(RunUntilPlayerTurn());
    Press({kActivate});
    ASSERT_EQ(Combat()->GetTargetClusterTotal(), 2);
    ASSERT_EQ(Combat()->GetTargetClusterI(0)->mPredictionBoxes->GetListSize(), 1);
    Press({kCancel});
    Idle(6);
    ASSERT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 0);
    ASSERT_EQ(Combat()->GetTargetClusterTotal(), 2) << "the clusters outlive their boxes";
    for(int c = 0; c < 2; c++)
    {
        EXPECT_EQ(Combat()->GetTargetClusterI(c)->mPredictionBoxes->GetListSize(), 0) << "cluster " << c;
        Combat()->SetClusterAsActive(c);
    }
}
