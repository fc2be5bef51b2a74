// The first-person level's view drawn in the booted engine and measured:
// the radar in the lower right with the player's room at its centre, the
// next room above it and a room past the square's edge clipped away; a
// billboard of the player's room where the ring puts it, at its scale; the
// places of the ring and of the fixed row for a table of slots; and clicks
// on drawn billboards (the context menu, the row's scrolling).
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "ThreeDInterfaceImages.h"
#include "Managers.h"
#include "TestWidgets.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using quilltest::EngineHarness;

namespace
{
class ViewDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        // The level draws its view only with its interface images; an open
        // menu (the booted title's) would be drawn over a darkened view.
        viewtest::RegisterThreeDInterface();
        while(MapManager::Fetch()->GetMenuStackSize() > 0) MapManager::Fetch()->PopMenuStack();
        mManagers.Keep(VisualLevel::xRadarRotatesWithPlayer, true);
        mManagers.Keep(VisualLevel::xRenderEntitiesInWorldRotation, true);
        mManagers.Keep(VisualRoom::xDistanceScale, 0.2f);
        mManagers.Keep(VisualLevel::xrConstructionLevel, nullptr);
        DataLibrary::Fetch()->AddPath("Root/Images/Actors/Test/");
        rOgreImage = quilltest::RegisterFlatImage("Root/Images/Actors/Test/Ogre", 100, 200, 0, 255, 0);
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_VISUAL_OUTPUT_DIR, "view"); }

    void AddNode(VisualLevel* level, const char* name, uint32_t id, float x, float y, uint32_t ahead)
    {
        auto* node = new ZoneNode();
        node->SetName(name);
        node->SetUniqueID(id);
        node->SetPosition(x, y, 0.0f);
        node->AddFacing(90.0f, 0.0f, 0.0f);
        node->SetFacingConnection(0, ahead);
        level->GetZoneEditor()->AppendNode(node);
    }
    Actor* AddActor(const char* name, BrackenholdRoom* room, bool player)
    {
        auto* actor = new Actor();
        actor->SetName(name);
        actor->SetPlayerControl(player);
        if(!player) actor->SetActiveImageDL("Root/Images/Actors/Test/Ogre");
        EntityManager::Fetch()->RegisterPointer(name, actor, &RootObject::DeleteThis);
        actor->SetRoom(room);
        return actor;
    }

    // The hall (node 1 at the origin) looks north to the yard (node 2, 500
    // units on); the west room lies 1400 units west, at the radar's edge.
    // The player and `visitors` ogres stand in the hall, seen for `seen` ticks.
    VisualLevel* Build(int visitors, int seen = 15)
    {
        auto* level = new VisualLevel();
        VisualLevel::xrConstructionLevel = level;
        AddNode(level, "HallNode", 1, 0.0f, 0.0f, 2);
        AddNode(level, "YardNode", 2, 0.0f, 500.0f, 1);
        AddNode(level, "WestNode", 3, -1400.0f, 0.0f, 0);
        const char* rooms[3][2] = {{"Hall", "HallNode"}, {"Yard", "YardNode"}, {"West", "WestNode"}};
        for(auto& plan : rooms)
        {
            auto* room = new VisualRoom();
            room->SetName(plan[0]);
            room->SetPositionByNode(plan[1]);
            level->RegisterRoom(room);
        }
        MapManager::Fetch()->ReceiveLevel(level);
        level->Finalize();
        VisualLevel::xrConstructionLevel = nullptr;
        BrackenholdRoom* hall = level->GetRoom("Hall");
        AddActor("Hero", hall, true);
        for(int i = 0; i < visitors; i++) mOgres.push_back(AddActor(("Ogre" + std::to_string(i)).c_str(), hall, false));
        level->Update();
        for(int i = 0; i < seen; i++)
        {
            Global::Shared()->mTickCounter++;
            level->UpdateVisiblityTimers();
        }
        return level;
    }

    void Draw(VisualLevel* level)
    {
        mFrame = quilltest::DrawOnCanvas([level]() {
            level->RenderEntitiesPane();
            level->RenderWorld();
        });
    }

    void ExpectGrey(float x, float y, int shade, const char* what)
    {
        const uint8_t* px = mFrame.AtCanvas(x, y);
        for(int c = 0; c < 3; c++) EXPECT_LE(std::abs(px[c] - shade), 3) << what << " channel " << c;
    }

    EngineHarness mEngine{"sample"};
    quilltest::Managers mManagers;
    AmberBitmap* rOgreImage = nullptr;
    std::vector<Actor*> mOgres;
    quilltest::Frame mFrame;
};

TEST_F(ViewDisplay, TheRadarAndABillboardAreWhereTheyBelong)
{
    VisualLevel* level = Build(1);
    ASSERT_FALSE(level->IsPlacementPending());
    ASSERT_EQ(mOgres[0]->GetVisibilityTimer(), 15);
    Draw(level);

    // The radar's centre (1241, 643) is the player's room: a white inner
    // square (12 pixels either side at zoom 1.5) in a grey frame (15).
    ExpectGrey(1241, 643, 255, "the player's room, inside");
    ExpectGrey(1241 + 13.5f, 643, 128, "the player's room, frame");
    // The yard, next to it, 45 pixels up: lit too.
    ExpectGrey(1241, 598, 255, "the next room, inside");
    // The west room straddles the square's left edge: drawn inside, cut outside.
    ExpectGrey(1127, 643, 191, "the far room inside the square");
    ExpectGrey(1104, 643, 0, "the far room past the square's edge");

    // The ogre stands in slot 0, straight ahead at the first placement:
    // 100x200 at scale 0.65 around (683, 345.6).
    const quilltest::Covered green = quilltest::CanvasExtent(
        mFrame, 0, 0, 1366, 518, [](int r, int g, int b) { return g > 200 && r < 60 && b < 60; });
    ASSERT_TRUE(green.any);
    EXPECT_NEAR(green.left, 650.5f, 2.0f);
    EXPECT_NEAR(green.right, 715.5f, 2.0f);
    EXPECT_NEAR(green.top, 280.6f, 2.0f);
    EXPECT_NEAR(green.bottom, 410.6f, 2.0f);
    const TwoDimensionReal& rect = level->GetEntityHitRect(0);
    EXPECT_NEAR(rect.mLft, 650.5f, 0.01f);
    EXPECT_NEAR(rect.mBot, 410.6f, 0.01f);
}

TEST_F(ViewDisplay, TheLevelsFrameDrawsTheBillboardsAndTheRadarOverTheWorld)
{
    VisualLevel* level = Build(1);
    level->ConstructWithFile(nullptr); // an empty world: nothing of it drawn
    mFrame = quilltest::DrawOnCanvas([level]() { level->Render(); });
    EXPECT_GT(mFrame.AtCanvas(683, 345)[1], 200) << "the billboard";
    ExpectGrey(1241, 643, 255, "the radar's centre room");

    // In free movement the billboards give way to the zone editor's view.
    level->SetFreeMovement(true);
    mFrame = quilltest::DrawOnCanvas([level]() { level->Render(); });
    EXPECT_LT(mFrame.AtCanvas(683, 345)[1], 60) << "no billboard";
}

TEST_F(ViewDisplay, WithoutItsInterfaceImagesTheLevelsFrameDrawsNothing)
{
    DataLibrary::Fetch()->RemovePointer("Root/Images/GUI/3DUI/SkipTurnBtn");
    VisualLevel* level = Build(1);
    ASSERT_FALSE(level->AreInterfaceImagesResolved());
    level->ConstructWithFile(nullptr);
    mFrame = quilltest::DrawOnCanvas([level]() { level->Render(); });
    EXPECT_LT(mFrame.AtCanvas(683, 345)[1], 60) << "no billboard";
    ExpectGrey(1241, 643, 0, "no radar");
}

TEST_F(ViewDisplay, ABillboardFadesWithItsCounter)
{
    // Seen for 8 of the 15 ticks of its fade: drawn at alpha 8/15 over black,
    // shaded by its scale (1 - (1 - 0.65 / 0.75) / 4).
    VisualLevel* level = Build(1, 8);
    ASSERT_EQ(mOgres[0]->GetVisibilityTimer(), 8);
    Draw(level);
    const float shade = 1.0f - (1.0f - 0.65f / 0.75f) * 0.25f;
    EXPECT_NEAR(mFrame.AtCanvas(683, 345)[1], 255.0f * shade * 8.0f / 15.0f, 4.0f);
    EXPECT_LE(mFrame.AtCanvas(683, 345)[0], 3);
}

TEST_F(ViewDisplay, AStruckActorBlinksUnderItsRisingDamage)
{
    mManagers.Keep(BrackenholdLevel::xAnimateDamage, true);
    struct Case
    {
        int mHealth, mWillpower; // the popup's damage
        int mTick;
        bool mShown;    // the billboard drawn this frame
        int mR, mG, mB; // the colour of the popup's text
    };
    const Case cases[] = {
        {5, 0, 0, false, 255, 0, 0},     {5, 0, 1, false, 255, 0, 0},    {5, 0, 2, true, 255, 0, 0},
        {5, 0, 3, true, 255, 0, 0},      {5, 0, 4, false, 255, 0, 0},    {5, 0, 12, false, 255, 0, 0},
        {5, 0, 14, true, 255, 0, 0},     {0, 4, 8, false, 204, 25, 255}, {0, -1, 0, true, 128, 128, 128},
        {-1, 0, 1, true, 255, 102, 230},
    };
    VisualLevel* level = Build(1);
    for(const Case& c : cases)
    {
        level->BeginDamageAnimation(mOgres[0], c.mHealth, c.mWillpower);
        for(int i = 0; i < c.mTick; i++) level->UpdateDamageAnimation();
        ASSERT_EQ(level->GetDamageHead()->mTick, c.mTick);
        Draw(level);
        const uint8_t* centre = mFrame.AtCanvas(683, 345);
        EXPECT_EQ(centre[1] > 200, c.mShown) << c.mHealth << "/" << c.mWillpower << " at tick " << c.mTick;
        // The text, three times the size, rises from the billboard's head;
        // a hidden billboard has none.
        const quilltest::Covered text = quilltest::CanvasExtent(mFrame, 560, 150, 806, 420, [&c](int r, int g, int b) {
            return std::abs(r - c.mR) < 40 && std::abs(g - c.mG) < 40 && std::abs(b - c.mB) < 40;
        });
        EXPECT_EQ(text.any, c.mShown) << c.mHealth << "/" << c.mWillpower << " at tick " << c.mTick;
        while(level->IsDamageAnimating()) level->UpdateDamageAnimation();
    }
}

TEST_F(ViewDisplay, SlotsOnTheRingAndInTheRow)
{
    VisualLevel* level = Build(7); // seven things: the row's focus is slot 3
    ASSERT_EQ(level->GetEntityFocus(), 3);
    struct Case
    {
        bool mRing;
        int mSlot;
        int mIndex; // -1: not drawn
        float mX, mScale;
    };
    const Case cases[] = {
        {true, 0, 0, 683.0f, 0.65f},
        {true, 1, 1, 136.6f, 0.55f},
        {true, 11, 11, 1229.4f, 0.55f},
        {true, 6, -1, 0, 0},
        {true, 12, 12, 683.0f, 0.65f},
        {false, 3, 6, 683.0f, 0.75f},
        {false, 4, 7, 1024.5f, 0.57925f},
        {false, 2, 5, 341.5f, 0.57925f},
        {false, 9, -1, 0, 0},
        {false, 7, 10, 1570.9f, 0.55f},
        {false, 8, -1, 0, 0},
    };
    for(const Case& c : cases)
    {
        VisualLevel::xRenderEntitiesInWorldRotation = c.mRing;
        int index = -2;
        mFrame = quilltest::DrawOnCanvas([&]() { index = level->RenderBitmapInWorld(c.mSlot, 1.0f, rOgreImage); });
        EXPECT_EQ(index, c.mIndex) << (c.mRing ? "ring " : "row ") << c.mSlot;
        if(c.mIndex < 0) continue;
        EXPECT_NEAR(level->GetBillboardX(), c.mX, 0.05f) << c.mSlot;
        EXPECT_NEAR(level->GetBillboardScale(), c.mScale, 1e-4f) << c.mSlot;
    }
    // Nothing to draw is no billboard.
    EXPECT_EQ(level->RenderBitmapInWorld(0, 1.0f, nullptr), -1);
    EXPECT_EQ(level->RenderBitmapInWorld(-1, 1.0f, rOgreImage), -1);
}

TEST_F(ViewDisplay, AClickOnADrawnBillboardOpensItsContextMenu)
{
    VisualLevel* level = Build(1);
    // Clicks wait until two frames have drawn the hit rectangles.
    level->HandleBillboardClick(683, 345);
    EXPECT_EQ(level->GetContextMenu()->GetTargetKind(), ContextMenu::kTargetNone);
    Draw(level);
    Draw(level);
    ASSERT_EQ(level->GetHitRectRefresh(), 0);
    level->HandleBillboardClick(300, 345); // beside it
    EXPECT_EQ(level->GetContextMenu()->GetTargetKind(), ContextMenu::kTargetNone);
    level->HandleBillboardClick(683, 345);
    EXPECT_EQ(level->GetContextMenu()->GetTargetKind(), ContextMenu::kTargetActor);
    EXPECT_EQ(level->GetContextMenu()->GetTarget(), mOgres[0]);
}

TEST_F(ViewDisplay, ClicksBesideTheRowsCentreScrollIt)
{
    VisualLevel::xRenderEntitiesInWorldRotation = false;
    VisualLevel* level = Build(7);
    Draw(level);
    Draw(level);
    ASSERT_EQ(level->GetHitRectRefresh(), 0);
    level->HandleBillboardClick(1024, 345); // the thing right of the centre
    EXPECT_EQ(level->GetEntityFocus(), 4);
    EXPECT_EQ(level->GetEntityScrollTimer(), 15);
    EXPECT_EQ(level->GetHitRectRefresh(), 2);
    // While the row slides, the slot leaving the centre is on its way from
    // the centre (683) to its new place (341.5).
    level->Update();
    level->Update();
    EXPECT_EQ(level->GetEntityScrollTimer(), 13);
    mFrame = quilltest::DrawOnCanvas([level, this]() { level->RenderBitmapInWorld(3, 1.0f, rOgreImage); });
    EXPECT_GT(level->GetBillboardX(), 600.0f);
    EXPECT_LT(level->GetBillboardX(), 683.0f);
}
} // namespace
