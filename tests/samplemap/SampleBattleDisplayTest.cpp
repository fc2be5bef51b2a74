// The sample's battle on the booted game, stepped tick by tick: walking into
// the meadow's field enemy starts it, the attack shows one prediction box per
// enemy (drawn where it was placed, fading in) and plays its slash over the
// slime it hits, pressing Activate on every
// turn wins it, the tally pays its rewards and the field enemy leaves; giving
// up loses it and returns to the title.
#include "SampleDisplay.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatPrediction.h"
#include "Classes/AdvCombat/AdvCombatPrediction/AdvCombatPrediction.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/Geometry.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <string>

using quilltest::EngineHarness;

namespace
{
constexpr int kKeyZ = quilltest::kSampleActivate;
constexpr int kKeyRight = quilltest::kSampleRight;

class SampleBattle : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_SAMPLEMAP_OUTPUT_DIR, "samplebattle"); }

    AdvCombat* Combat() { return AdvCombat::Fetch(); }

    // New Game, then Right held until the field enemy starts the battle.
    void WalkIntoTheFieldEnemy()
    {
        ASSERT_NE(quilltest::ReachSampleMeadow(mEngine), nullptr) << mEngine.Diagnostics();
        ControlManager* controls = ControlManager::Fetch();
        for(int i = 0; i < 900 && !Combat()->IsActive(); i++)
        {
            controls->GetControlState("Right")->mIsDown = 1;
            mEngine.Tick(1);
        }
        controls->GetControlState("Right")->mIsDown = 0;
        ASSERT_TRUE(Combat()->IsActive()) << "no battle began; " << mEngine.Diagnostics();
    }

    void Press(int key) { quilltest::PressSampleKey(mEngine, key); }

    // Ticks until the player chooses and nothing moves; false at the limit
    // or when the battle ends first.
    bool WaitForPlayer(int limit = 3000)
    {
        for(int i = 0; i < limit; i++)
        {
            if(Combat()->GetResolutionSequence() != ADVCOMBAT_RESOLUTION_NONE) return false;
            if(Combat()->IsPlayerInControl() && !Combat()->IsAnyoneMoving() && !Combat()->IsSelectingTargets())
                return true;
            mEngine.Tick(1);
        }
        return false;
    }

    EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};
}

TEST_F(SampleBattle, AttacksWinTheBattleWithItsRewardsAndTheFieldEnemyLeaves)
{
    WalkIntoTheFieldEnemy();
    if(HasFatalFailure()) return;
    EXPECT_EQ(Combat()->GetCombatPartyCount(), 2);
    ASSERT_EQ(Combat()->GetFightingEnemies()->GetListSize(), 2);
    EXPECT_EQ(Combat()->GetWorldReferences()->GetListSize(), 1);

    // The first choice of Attack: one cluster and one box per slime, the box
    // over its slime telling the damage.
    ASSERT_TRUE(WaitForPlayer()) << mEngine.Diagnostics();
    Press(kKeyZ);
    ASSERT_TRUE(Combat()->IsSelectingTargets());
    ASSERT_EQ(Combat()->GetTargetClusterTotal(), 2);
    ASSERT_EQ(Combat()->GetPredictionBoxes()->GetListSize(), 2);
    for(int c = 0; c < 2; c++)
    {
        TargetCluster* cluster = Combat()->GetTargetClusterI(c);
        ASSERT_EQ(cluster->mPredictionBoxes->GetListSize(), 1);
        auto* box =
            static_cast<AdvCombatPrediction*>(static_cast<RootObject*>(cluster->mPredictionBoxes->GetElementBySlot(0)));
        EXPECT_EQ(static_cast<void*>(box->GetHostEntity()), cluster->mElements->GetElementBySlot(0));
        ASSERT_NE(box->GetString(0), nullptr);
        EXPECT_STREQ(box->GetString(0)->GetBreakpoint(0)->mText, "Damage: 10");
        EXPECT_GT(box->GetWidth(), 2.0f * box->GetBorderSize() + 6.0f);
    }

    // Drawn: the highlighted cluster's box covers its own rectangle once
    // faded in; the other draws nothing.
    mEngine.Tick(6);
    auto* shown = static_cast<AdvCombatPrediction*>(
        static_cast<RootObject*>(Combat()->GetTargetClusterI(0)->mPredictionBoxes->GetElementBySlot(0)));
    ASSERT_EQ(shown->GetVisibilityTimer(), AdvCombatPrediction::cxFadeTicks);
    // Its slime stands where the box is plainly on the canvas.
    shown->GetHostEntity()->MoveToPosition(700.0f, 500.0f, 0);
    float left = 0.0f, top = 0.0f;
    shown->GetTopLeft(left, top);
    mFrame = quilltest::DrawOnCanvas([this] { Combat()->RenderPredictionBoxes(); });
    const quilltest::Covered covered = quilltest::CanvasCoverage(mFrame, 0);
    ASSERT_TRUE(covered.any);
    EXPECT_NEAR(covered.left, left, 2.0f);
    EXPECT_NEAR(covered.top, top, 2.0f);
    EXPECT_NEAR(covered.right, left + shown->GetWidth(), 2.0f);
    EXPECT_NEAR(covered.bottom, top + shown->GetHeight(), 2.0f);

    // On the whole battle screen the box is drawn over the battle: inside its
    // rectangle the frame differs from one drawn with the boxes faded out.
    const quilltest::Frame withBox = quilltest::DrawOnCanvas([this] { Combat()->Render(); });
    for(int c = 0; c < Combat()->GetTargetClusterTotal(); c++)
        static_cast<AdvCombatPrediction*>(
            static_cast<RootObject*>(Combat()->GetTargetClusterI(c)->mPredictionBoxes->GetElementBySlot(0)))
            ->SetShowing(false);
    for(int i = 0; i < AdvCombatPrediction::cxFadeTicks; i++) shown->Update();
    const quilltest::Frame withoutBox = quilltest::DrawOnCanvas([this] { Combat()->Render(); });
    int differing = 0, outsideDiffering = 0;
    for(float y = top; y < top + shown->GetHeight(); y += 2.0f)
        for(float x = left; x < left + shown->GetWidth(); x += 2.0f)
        {
            const uint8_t* a = withBox.AtCanvas(x + 0.5f, y + 0.5f);
            const uint8_t* b = withoutBox.AtCanvas(x + 0.5f, y + 0.5f);
            if(a && b && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])) differing++;
        }
    for(float x = 0.0f; x < 1366.0f; x += 7.0f)
    {
        const uint8_t* a = withBox.AtCanvas(x + 0.5f, 20.5f);
        const uint8_t* b = withoutBox.AtCanvas(x + 0.5f, 20.5f);
        if(a && b && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])) outsideDiffering++;
    }
    EXPECT_GT(differing, 20) << "the box shows on the battle screen";
    EXPECT_EQ(outsideDiffering, 0) << "nothing else changed";
    shown->SetShowing(true);
    mEngine.Tick(AdvCombatPrediction::cxFadeTicks);

    // Z hits the highlighted slime; then Z, Z on every turn until the
    // battle is decided.
    Press(kKeyZ);
    EXPECT_FALSE(Combat()->IsSelectingTargets());
    // The blow plays the slash over its target.
    auto* slash = static_cast<AdvCombatAnimation*>(
        static_cast<RootObject*>(Combat()->GetAnimationList()->GetElementByName("Sample|Slash")));
    ASSERT_NE(slash, nullptr);
    bool slashed = false;
    for(int i = 0; i < 200 && !slashed; i++)
    {
        mEngine.Tick(1);
        slashed = slash->HasAnyInstances();
    }
    EXPECT_TRUE(slashed);
    for(int turn = 0; turn < 40 && WaitForPlayer(); turn++)
    {
        Press(kKeyZ);
        Press(kKeyZ);
    }
    ASSERT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_VICTORY) << mEngine.Diagnostics();
    for(int i = 0; i < 600 && Combat()->IsActive(); i++) Press(kKeyZ);
    ASSERT_FALSE(Combat()->IsActive());

    // Two slimes of 15 experience, 5 job points and 12 platina each.
    EXPECT_EQ(Combat()->GetRosterMemberS("Walker")->GetXP(), 30);
    EXPECT_EQ(Combat()->GetRosterMemberS("Companion")->GetXP(), 30);
    EXPECT_EQ(AdventureInventory::Fetch()->GetPlatina(), 24);
    EXPECT_NE(
        mEngine.Diagnostics().find("Sample game: the battle is won. Walker and Companion gain 30 experience each."),
        std::string::npos);
    mEngine.Tick(5);
    EXPECT_EQ(EntityManager::Fetch()->GetEntity("MeadowSlime"), nullptr) << "the field enemy left the map";
    EXPECT_NE(AdventureLevel::Fetch(), nullptr);
}

TEST_F(SampleBattle, GivingUpLosesTheBattleAndReturnsToTheTitle)
{
    WalkIntoTheFieldEnemy();
    if(HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPlayer()) << mEngine.Diagnostics();
    Press(kKeyRight);
    Press(kKeyZ);
    ASSERT_TRUE(Combat()->IsConfirmationOpen());
    Press(kKeyZ);
    for(int i = 0; i < 600 && Combat()->GetResolutionSequence() == ADVCOMBAT_RESOLUTION_NONE; i++) mEngine.Tick(1);
    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_DEFEAT);
    for(int i = 0; i < 600 && Combat()->IsActive(); i++) mEngine.Tick(1);
    EXPECT_FALSE(Combat()->IsActive());
    mEngine.Tick(60);
    EXPECT_NE(mEngine.Diagnostics().find("Sample game: the battle is lost."), std::string::npos);
    EXPECT_EQ(AdventureLevel::Fetch(), nullptr) << "back at the title";
    EXPECT_TRUE(MapManager::Fetch()->MenuStackHasContents());
}
