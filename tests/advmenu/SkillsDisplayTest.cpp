// The sample game's skills screen: from the meadow's pause ring the walker's
// job and its attack are listed and drawn, the attack is unlocked and placed
// in a custom slot, and "Cancel" walks back to the ring.
#include "SampleDisplay.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "TestWidgets.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kRight = quilltest::kSampleRight, kDown = quilltest::kSampleDown, kActivate = quilltest::kSampleActivate,
              kCancel = quilltest::kSampleCancel;

class SampleSkills : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_SKILLS_OUTPUT_DIR, "skills"); }

    AdventureLevel* ReachTheMeadow() { return quilltest::ReachSampleMeadow(mEngine); }
    void Press(int key) { quilltest::PressSampleKey(mEngine, key); }
    int LightPixels(float left, float top, float right, float bottom) const
    {
        return quilltest::LightPixels(mFrame, left, top, right, bottom);
    }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};

TEST_F(SampleSkills, TheWalkersJobIsListedAndItsAttackGoesIntoACustomSlot)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "no meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    AdvCombatEntity* walker = AdvCombat::Fetch()->GetActiveMemberI(0);
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->GetJobList()->GetListSize(), 1) << mEngine.Diagnostics();

    const quilltest::Frame before = quilltest::DrawOnCanvas([level] { level->Render(); });
    for(int key : {kCancel, kRight, kActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_SKILLS);
    mEngine.Tick(20);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(LightPixels(600.0f, 25.0f, 766.0f, 55.0f), 30) << "no \"Skills\" title";
    EXPECT_GT(LightPixels(35.0f, 120.0f, 200.0f, 145.0f), 30) << "no job name in the list";
    EXPECT_GT(LightPixels(399.0f, 120.0f, 600.0f, 145.0f), 30) << "no ability in the list";
    // The screen's own art: the job pane's rim (the ability pane is dimmed
    // while the job list has the cursor) and the mark of an ability in a slot.
    EXPECT_GT(quilltest::CountPixels(mFrame, 10.0f, 84.0f, 340.0f, 86.0f, quilltest::MenuGold), 150) << "no job pane";
    EXPECT_GT(quilltest::CountPixels(mFrame, 358.0f, 124.0f, 372.0f, 138.0f,
                                     [](const uint8_t* p) { return quilltest::NearColour(p, 90, 220, 110, 30); }),
              15)
        << "no mark beside the equipped attack";

    // The attack costs nothing to learn; then it goes into slot (6, 1).
    Press(kActivate);
    Press(kActivate);
    ASSERT_EQ(menu->GetSkills().mMode, AM_SKILLS_UNLOCK);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    Press(kActivate);
    AdvCombatAbility* attack = walker->GetAbilityBySlot(0, 0);
    ASSERT_NE(attack, nullptr);
    EXPECT_TRUE(attack->IsUnlocked());
    Press(kActivate);
    EXPECT_EQ(menu->GetSkills().mMode, AM_SKILLS_ABILITIES) << "the attack sits in (0, 0) already";

    walker->SetAbilitySlot(0, 0, "Null");
    Press(kActivate);
    ASSERT_EQ(menu->GetSkills().mMode, AM_SKILLS_SLOT_ASSIGN);
    Press(kDown);
    Press(kActivate);
    EXPECT_EQ(walker->GetAbilityBySlot(6, 2), attack);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });

    Press(kCancel);
    Press(kCancel);
    EXPECT_EQ(menu->GetMode(), AM_MODE_BASE);
    EXPECT_EQ(menu->GetRing().mCursor, 4);
    EXPECT_TRUE(menu->IsVisible());
}
// The skills screen's art is part of what the menu waits for: with one of its
// images missing from the library a new menu is not ready, and with that
// image there it is.
TEST_F(SampleSkills, AMissingSkillsImageHoldsBackTheMenusAssets)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "no meadow: " << mEngine.Diagnostics();
    ASSERT_TRUE(level->GetMenu()->AreAssetsReady()) << mEngine.Diagnostics();
    const char* path = "Root/Images/AdventureUI/SkillsMenu/SkillEquipped";
    DataLibrary* library = DataLibrary::Fetch();
    ASSERT_NE(library->GetBitmap(path), nullptr) << "the sample has no " << path;
    // Only the meadow's menu holds the image, and it draws nothing here.
    library->RemovePointer(path);
    ASSERT_EQ(library->GetBitmap(path), nullptr);
    {
        AdventureMenu without;
        EXPECT_FALSE(without.AreAssetsReady()) << "ready without " << path;
    }
    AmberBitmap* stand = quilltest::RegisterBlankImage(path, 12, 12);
    ASSERT_EQ(library->GetBitmap(path), stand);
    AdventureMenu with;
    EXPECT_TRUE(with.AreAssetsReady()) << "not ready with " << path << " back: " << mEngine.Diagnostics();
}
} // namespace
