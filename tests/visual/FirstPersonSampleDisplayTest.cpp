// The sample's first-person level opened from the title in the booted engine:
// its three rooms on the map's zone nodes, its interface pieces, its system
// menu back to the title, the ramp's even rise, and
// photographs from chosen eyes: the wooden bridge (a 3D floor) over the
// chasm seen from above and from the pit below it, and the lit hall beside
// the dark vault. A failing case writes its frame beside the test.
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
// Where an eye stands (map units, y north; z is the floor under the eye),
// its pitch (90 level, less looks down) and heading (0 north, 270 east).
struct Eye
{
    float x, y, floor, pitch, heading;
};

// The bridge's planks: the only orange the level has.
bool Wood(const uint8_t* p) { return p[0] > 120 && p[0] > p[1] + 40 && p[1] > p[2] + 25; }
// The pit's moss.
bool Moss(const uint8_t* p) { return p[1] > 60 && p[1] > p[0] + 25 && p[1] > p[2] + 25; }

class FirstPersonSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        DisplayManager::xUseHardLetterbox = true;
        mEngine->Tick(200);
        ASSERT_TRUE(mEngine->ClickMenuButton("First Person")) << mEngine->Diagnostics();
        mEngine->Tick(5);
        mLevel = VisualLevel::Fetch();
        ASSERT_NE(mLevel, nullptr) << mEngine->Diagnostics();
        ASSERT_NE(mLevel->GetWADFile(), nullptr);
        ASSERT_FALSE(mLevel->IsPlacementPending());
        ASSERT_EQ(mLevel->GetCurrentNodeID(), 1u);
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_VISUAL_OUTPUT_DIR, "firstperson");
        delete mEngine;
    }

    // The level drawn from the eye, with a depth buffer as the program draws it.
    void Photograph(const Eye& eye)
    {
        mLevel->SetView(eye.x, -eye.y, eye.floor);
        mLevel->PlaceCameraAtEye();
        mLevel->GetCamera()->SetRotation(eye.pitch, 0.0f, eye.heading);
        VisualLevel* level = mLevel;
        mFrame = quilltest::DrawOnCanvas(
            [level] {
                glClear(GL_DEPTH_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                level->Render();
                glDisable(GL_DEPTH_TEST);
            },
            false);
    }

    // Sampled pixels (one in four each way) of the canvas rectangle that
    // pass the test.
    int Count(float top, float bottom, float left, float right, const std::function<bool(const uint8_t*)>& passes) const
    {
        int count = 0;
        for(float y = top; y < bottom; y += 4.0f)
            for(float x = left; x < right; x += 4.0f)
                if(passes(mFrame.AtCanvas(x, y))) count++;
        return count;
    }
    // The mean of the three channels over the canvas rectangle.
    double MeanBrightness(float top, float bottom, float left, float right) const
    {
        double sum = 0.0;
        int count = 0;
        for(float y = top; y < bottom; y += 4.0f)
            for(float x = left; x < right; x += 4.0f)
            {
                const uint8_t* p = mFrame.AtCanvas(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
                count++;
            }
        return count ? sum / count : 0.0;
    }

    EngineHarness* mEngine = nullptr;
    VisualLevel* mLevel = nullptr;
    Frame mFrame;
};

TEST_F(FirstPersonSample, ThreeRoomsStandOnTheNodesInAChainWithTheWardenInTheVault)
{
    // Each room's exits, by name, and the node it stands on.
    const struct
    {
        const char* mRoom;
        const char* mNode;
        std::set<std::string> mExits;
    } cases[] = {
        {"Lantern Hall", "Hall", {"Chasm Bridge"}},
        {"Chasm Bridge", "Bridge", {"Lantern Hall", "Dark Vault"}},
        {"Dark Vault", "Vault", {"Chasm Bridge"}},
    };
    ASSERT_EQ(mLevel->GetRoomsTotal(), 3);
    for(const auto& c : cases)
    {
        BrackenholdRoom* room = mLevel->GetRoom(c.mRoom);
        ASSERT_NE(room, nullptr) << c.mRoom;
        ZoneNode* node = mLevel->GetNodeByName(c.mNode);
        ASSERT_NE(node, nullptr) << c.mNode;
        EXPECT_EQ(static_cast<BrackenholdRoom*>(mLevel->GetRoomByNodeID(node->GetNodeID())), room) << c.mRoom;
        std::set<std::string> exits;
        for(int i = 0; i < kDirTotal; i++)
            if(BrackenholdRoom* to = room->GetConnection(i)) exits.insert(to->GetName());
        EXPECT_EQ(exits, c.mExits) << c.mRoom;
    }
    auto* warden = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Warden"));
    ASSERT_NE(warden, nullptr);
    EXPECT_EQ(warden->GetCurrentRoom(), mLevel->GetRoom("Dark Vault"));
    EXPECT_NE(std::string(warden->GetDescription()), "");
    // His picture, from the archive packed beside the map, is what the view
    // and the examining pages show of him.
    AmberBitmap* picture = warden->GetActiveImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 160);
    EXPECT_EQ(picture->GetHeight(), 288);
}

TEST_F(FirstPersonSample, TheInterfacePiecesAreRegisteredAtTheirSizes)
{
    const struct
    {
        const char* mPath;
        int mW, mH;
    } cases[] = {
        {"Root/Images/GUI/3DUI/SelfMenuBtn", 30, 30}, {"Root/Images/GUI/3DUI/SystemMenuBtn", 30, 30},
        {"Root/Images/GUI/3DUI/SkipTurnBtn", 40, 24}, {"Root/Images/GUI/3DUI/HitOverlay", 64, 64},
        {"Root/Images/GUI/Navigation/Armor", 16, 16},
    };
    for(const auto& c : cases)
    {
        auto* image = static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry(c.mPath));
        ASSERT_NE(image, nullptr) << c.mPath;
        EXPECT_EQ(image->GetWidth(), c.mW) << c.mPath;
        EXPECT_EQ(image->GetHeight(), c.mH) << c.mPath;
    }
    // The card border and the weapon row's icon are the sample's own.
    for(const char* path : {"Root/Images/GUI/3DUI/CardBorder", "Root/Images/GUI/Navigation/Weapon"})
        EXPECT_NE(DataLibrary::Fetch()->GetEntry(path), nullptr) << path;
}

TEST_F(FirstPersonSample, TheSystemMenuLeadsBackToTheTitleAndASecondVisitStartsInTheHall)
{
    // The menu the level's system menu button opens, built by the level's script.
    auto* menu = new FlexMenu();
    LuaManager::Fetch()->PushExecPop(menu, "Data/Scripts/FirstPerson/300 System Menu.lua");
    MapManager::Fetch()->PushMenuStack(menu);
    mEngine->Tick(30);
    ASSERT_EQ(mEngine->MenuButtonNames(), (std::vector<std::string>{"Back to the Title", "Resume"}));
    ASSERT_TRUE(mEngine->ClickMenuButton("Back to the Title")) << mEngine->Diagnostics();
    mEngine->Tick(30);
    EXPECT_EQ(VisualLevel::Fetch(), nullptr);
    const std::vector<std::string> names = mEngine->MenuButtonNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "First Person"), names.end()) << mEngine->Diagnostics();

    // A second visit finds the actors of the first and starts afresh in the
    // hall (once the title's fade lets it take clicks).
    mEngine->Tick(200);
    ASSERT_TRUE(mEngine->ClickMenuButton("First Person")) << mEngine->Diagnostics();
    mEngine->Tick(5);
    VisualLevel* again = VisualLevel::Fetch();
    ASSERT_NE(again, nullptr) << mEngine->Diagnostics();
    EXPECT_EQ(again->GetCurrentNodeID(), 1u);
    auto* player = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Tamsin"));
    auto* warden = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Warden"));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(warden, nullptr);
    EXPECT_EQ(player->GetCurrentRoom(), again->GetRoom("Lantern Hall"));
    EXPECT_EQ(warden->GetCurrentRoom(), again->GetRoom("Dark Vault"));
    EXPECT_NE(warden->GetActiveImage(), nullptr);
}

TEST_F(FirstPersonSample, TheFloorRisesEvenlyUpTheRampAndEveryNodeIsOnTheRadarsGroundFloor)
{
    // Map points (y north) and the floor height the eye follows there.
    const struct
    {
        float mX, mY, mFloor;
    } cases[] = {
        {128, 776, 64},                                                 // the landing
        {128, 800, 72}, {128, 816, 80}, {100, 830, 87}, {150, 840, 92}, // both halves of the ramp
        {128, 900, 96},                                                 // the vault
    };
    WADFile* map = mLevel->GetWADFile();
    for(const auto& c : cases)
        EXPECT_NEAR(map->GetHeightAtPoint(c.mX, -c.mY, 300.0f), c.mFloor, 0.5f) << c.mX << ", " << c.mY;

    // Standing on each node, the player stays on the radar's ground floor,
    // where the three rooms are drawn.
    for(const char* name : {"Hall", "Bridge", "Vault"})
    {
        ZoneNode* node = mLevel->GetNodeByName(name);
        ASSERT_NE(node, nullptr) << name;
        mLevel->SetView(node->GetX(), -node->GetY(), map->GetHeightAtPoint(node->GetX(), -node->GetY(), 300.0f));
        mLevel->PlacePlayerAtEye();
        EXPECT_EQ(mLevel->GetRadarLayer(), 0) << name;
    }
}

TEST_F(FirstPersonSample, TheBridgeIsSeenFromAboveAndFromThePitBelow)
{
    // The level stands the eye on the bridge's top where the bridge node is,
    // and on the pit's floor under it.
    WADFile* map = mLevel->GetWADFile();
    EXPECT_FLOAT_EQ(map->GetHeightAtPoint(128.0f, -512.0f, 100.0f), 64.0f);
    EXPECT_FLOAT_EQ(map->GetHeightAtPoint(128.0f, -512.0f, 40.0f), -64.0f);

    // Measured above the console pane (rows 0 to 360). From the hall's edge,
    // looking 45 degrees down along the bridge: its top, with the pit's moss
    // far below it on both sides.
    Photograph({128.0f, 200.0f, 64.0f, 45.0f, 0.0f});
    EXPECT_GT(Count(0, 360, 0, 1366, Wood), 2000) << "the bridge's top";
    EXPECT_GT(Count(0, 360, 0, 560, Moss), 500) << "the pit west of the bridge";
    EXPECT_GT(Count(0, 360, 806, 1366, Moss), 500) << "the pit east of the bridge";

    // From the pit floor under the bridge, looking 60 degrees up: the
    // underside covers the top of the view and no moss is in sight (left of
    // the character card, whose green stamina bar is near the moss's colour).
    Photograph({128.0f, 480.0f, -64.0f, 150.0f, 0.0f});
    EXPECT_GT(Count(0, 180, 0, 1366, Wood), 2000) << "the bridge's underside";
    EXPECT_EQ(Count(0, 360, 0, 1190, Moss), 0);
}

TEST_F(FirstPersonSample, TheHallIsLitAndTheVaultIsDarkButDrawn)
{
    // Both eyes look east at the stone wall 128 units away; the wall is
    // measured right of the console pane, between eye height and 48 above it.
    Photograph({128.0f, 96.0f, 64.0f, 90.0f, 270.0f});
    const double hall = MeanBrightness(250, 370, 980, 1366);
    Photograph({128.0f, 976.0f, 96.0f, 90.0f, 270.0f});
    const double vault = MeanBrightness(250, 370, 980, 1366);
    EXPECT_GT(hall, 100.0);
    EXPECT_GT(hall, 4.0 * vault);
    // Dark, not empty: the vault's wall is still drawn.
    EXPECT_GT(vault, 5.0);
}
}
