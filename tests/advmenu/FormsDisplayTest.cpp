// The sample game's transform service: at the meadow's campfire the companion
// is listed, its two forms are drawn beside the comparison panel, and choosing
// the fox changes the companion's statistics through the sample's own scripts.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "SampleDisplay.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Macros/Geometry.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr int kUp = quilltest::kSampleUp, kLeft = quilltest::kSampleLeft, kActivate = quilltest::kSampleActivate,
              kCancel = quilltest::kSampleCancel;

class SampleForms : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_FORMS_OUTPUT_DIR, "forms"); }

    AdventureLevel* ReachTheMeadow() { return quilltest::ReachSampleMeadow(mEngine); }
    void Press(int key) { quilltest::PressSampleKey(mEngine, key); }
    // Pixels of the last frame in the box that pass the test.
    int Count(float left, float top, float right, float bottom, const std::function<bool(const uint8_t*)>& test) const
    {
        return quilltest::CountPixels(mFrame, left, top, right, bottom, test);
    }
    static bool Light(const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; }
    // The panel's rim and the fox's fur: strong orange, even when greyed.
    static bool Orange(const uint8_t* p) { return p[0] > 150 && p[1] > 60 && p[1] < 170 && p[2] < 80; }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};

TEST_F(SampleForms, TheCompanionBecomesAFoxAtTheMeadowCampfire)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "no meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    AdvCombatEntity* companion = AdvCombat::Fetch()->GetRosterMemberS("Companion");
    ASSERT_NE(companion, nullptr);
    ASSERT_EQ(companion->GetStatistic(0), 50);

    // The save point opens the campfire; Transform is left of Rest.
    menu->Show();
    menu->SetSaveMode(true);
    mEngine.Tick(2);
    Press(kLeft);
    Press(kActivate);
    ASSERT_TRUE(menu->GetFormsVars().mOpen) << mEngine.Diagnostics();
    ASSERT_EQ(menu->GetFormsVars().mMembers.size(), 1u);
    mEngine.Tick(12);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(Count(560.0f, 40.0f, 806.0f, 75.0f, Light), 30) << "no \"Select a Character\" title";

    Press(kActivate);
    ASSERT_EQ(menu->GetFormsVars().mSelected, 0) << mEngine.Diagnostics();
    ASSERT_EQ(menu->GetFormsVars().mForms.size(), 2u);
    Press(kUp);
    mEngine.Tick(12);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(Count(1160.0f, 80.0f, 1300.0f, 612.0f, Orange), 400) << "no comparison panel";
    EXPECT_GT(Count(1190.0f, 92.0f, 1266.0f, 126.0f, Light), 20) << "no \"Stats\" heading";
    EXPECT_GT(Count(1170.0f, 283.0f, 1288.0f, 317.0f, Light), 40) << "no \"Resistances\" heading";
    EXPECT_GT(Count(610.0f, 100.0f, 756.0f, 240.0f, Orange), 200) << "no fox above the wanderer";
    // Health row (y 138): neutral now, arrow, one step down as a fox; initiative (y 180): two steps up.
    // Down is drawn reddish, up greenish, whatever the art.
    const auto red = [](const uint8_t* p) { return p[0] > 150 && p[0] > p[1] + 60 && p[0] > p[2] + 60; };
    const auto green = [](const uint8_t* p) { return p[1] > 140 && p[1] > p[0] + 40 && p[1] > p[2] + 40; };
    const auto pale = [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] > 140; };
    EXPECT_GT(Count(1208.0f, 138.0f, 1220.0f, 150.0f, pale), 10) << "no neutral indicator";
    EXPECT_GT(Count(1220.0f, 138.0f, 1232.0f, 150.0f, Light), 10) << "no arrow";
    EXPECT_GT(Count(1234.0f, 138.0f, 1246.0f, 150.0f, red), 6) << "no down indicator";
    EXPECT_GT(Count(1234.0f, 180.0f, 1246.0f, 192.0f, green), 12) << "no double up indicator";
    // Accuracy (y 201) is named by neither form: its icon alone.
    EXPECT_EQ(Count(1208.0f, 201.0f, 1250.0f, 213.0f, [](const uint8_t* p) { return p[0] > 120 || p[1] > 120; }), 0)
        << "indicators on a statistic no form names";

    Press(kActivate);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(companion->GetStatistic(0), 40) << mEngine.Diagnostics();
    EXPECT_NE(mEngine.Diagnostics().find("the companion takes the Fox form"), std::string::npos);

    // Back at the campfire the fox is the form the others are compared with.
    menu->Show();
    menu->SetSaveMode(true);
    mEngine.Tick(2);
    Press(kLeft);
    Press(kActivate);
    Press(kActivate);
    EXPECT_EQ(menu->GetFormsVars().mBase.mIcons[0], 21) << "health: one step down";

    // Back to the members and in again; the wanderer's form restores the
    // statistics, but not the health the fox's smaller maximum cut.
    Press(kCancel);
    EXPECT_TRUE(menu->GetFormsVars().mOpen);
    Press(kActivate);
    Press(kActivate);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(companion->GetStatistic(0), 50);
    EXPECT_LE(companion->GetHealth(), 40);
}
} // namespace
