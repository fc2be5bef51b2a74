// The sample's room adventure, opened from the title and played by keys in
// the booted engine: the map shows the player's room at its anchor with the
// neighbouring rooms lit, the rooms further off shaded, the exits as bars
// and the player as a dot; a move key shifts the map by one room, a key
// towards a wall or up stairs that are not there leaves it as it was.
#include "EngineHarness.h"
#include "RoomAdventure.h"
#include "FrameCapture.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
constexpr float kCentreX = quilltest::kRoomCentreX;
constexpr float kCentreY = quilltest::kRoomCentreY;
constexpr float kRoom = quilltest::kRoomSpacing;

// Scancodes of the default bindings.
constexpr int kRight = 79, kDown = 81, kUpLevel = 20, kEnter = 40;

struct Rgb
{
    int r, g, b;
};
constexpr Rgb kLit{255, 255, 255};
constexpr Rgb kLitFrame{191, 191, 191};
constexpr Rgb kShaded{153, 153, 153}; // the inside of a room the player cannot see, 0.6 of white
constexpr Rgb kBar{191, 191, 191};
constexpr Rgb kPlayer{25, 102, 255}; // the sample's colour for Wren
constexpr Rgb kWight{204, 25, 25};
constexpr Rgb kNothing{0, 0, 0};

class RoomsDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These probes measure the rooms themselves: the fog over them has tests of its own.
        BrackenholdLevel::xDisableDynamicFog = true;
        quilltest::OpenRoomAdventure(mEngine);
        if(HasFatalFailure()) return;
        mEngine->Tick(5);
        EXPECT_FALSE(MapManager::Fetch()->MenuStackHasContents());
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_ROOMS_OUTPUT_DIR, "rooms");
        delete mEngine;
        BrackenholdLevel::xDisableDynamicFog = false;
    }

    void Press(int key)
    {
        ControlManager* controls = ControlManager::Fetch();
        controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mEngine->Tick(1);
        controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mEngine->Tick(2);
    }

    void Draw()
    {
        BrackenholdLevel* level = BrackenholdLevel::Fetch();
        mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    }

    // The colour at an offset from the player's room centre, in rooms and pixels.
    bool Is(float rooms, float roomsDown, float dx, float dy, Rgb c) const
    {
        return IsAt(kCentreX + rooms * kRoom + dx, kCentreY + roomsDown * kRoom + dy, c);
    }
    // The colour at a canvas point.
    bool IsAt(float x, float y, Rgb c) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        if(!p) return false;
        return std::abs(p[0] - c.r) <= 12 && std::abs(p[1] - c.g) <= 12 && std::abs(p[2] - c.b) <= 12;
    }

    std::string PlayerRoom() const { return quilltest::PlayerRoomName(); }

    EngineHarness* mEngine = nullptr;
    Frame mFrame;
};

TEST_F(RoomsDisplay, TheMapDrawsThePlayersRoomsAndMovesByKeys)
{
    ASSERT_EQ(PlayerRoom(), "Gatehouse");
    EXPECT_TRUE(Actor::xAreControlsEnabled);
    Draw();
    struct Probe
    {
        float mRooms, mDown, mDx, mDy;
        Rgb mColour;
        const char* mWhat;
    };
    // Gatehouse at the anchor, Courtyard east of it, Old Well two rooms east.
    const Probe atGate[] = {
        {0, 0, 0, -12, kLit, "the inside of the player's room"},
        {0, 0, -22.5f, 0, kLitFrame, "the frame of the player's room"},
        {0, 0, 0, 8, kPlayer, "the player's dot"},
        {0, 0, 37, 0, kBar, "the bar to the east exit"},
        {0, 0, -37, 0, kNothing, "no bar where there is no west exit"},
        {0, 0, 0, -37, kNothing, "no bar where there is no north exit"},
        {1, 0, 0, 0, kLit, "the courtyard next door, lit"},
        {2, 0, 0, 0, kShaded, "the well two rooms away, shaded"},
        {1, 1, 0, -14, kShaded, "the great hall, shaded (above its stair arrow)"},
        // (its upper half: the console covers the canvas from y 368 down)
        {1, 2, 0, -15, kNothing, "the attic, on the floor above"},
    };
    for(const Probe& p : atGate) EXPECT_TRUE(Is(p.mRooms, p.mDown, p.mDx, p.mDy, p.mColour)) << p.mWhat;

    // No exit north of the gatehouse and no stairs: nothing changes and the turn stays open.
    Press(kUpLevel);
    Press(82);
    EXPECT_EQ(PlayerRoom(), "Gatehouse");
    EXPECT_TRUE(Actor::xAreControlsEnabled);

    // East into the courtyard: the map follows, the well and the hall come into view.
    Press(kRight);
    ASSERT_EQ(PlayerRoom(), "Courtyard");
    mEngine->Tick(2);
    EXPECT_TRUE(Actor::xAreControlsEnabled);
    Draw();
    const Probe atYard[] = {
        {0, 0, 0, 8, kPlayer, "the player's dot"},
        {-1, 0, 0, 0, kLit, "the gatehouse, west"},
        {1, 0, 0, 0, kLit, "the well, east"},
        {0, 1, 0, -12, kLit, "the great hall, south"},
        {0, 0, 0, 37, kBar, "the bar to the south exit"},
        {0, 0, -37, 0, kBar, "the bar to the west exit"},
        {0, 0, 0, -37, kNothing, "no bar to the north"},
        {-1, 0, 0, 8, kLit, "no dot left in the gatehouse"},
    };
    for(const Probe& p : atYard) EXPECT_TRUE(Is(p.mRooms, p.mDown, p.mDx, p.mDy, p.mColour)) << p.mWhat;

    // Down to the hall and up the stairs: the map shows the upper floor,
    // where the wight, which met the player in the hall, follows her.
    Press(kDown);
    ASSERT_EQ(PlayerRoom(), "Great Hall");
    Press(kUpLevel);
    mEngine->Tick(2);
    ASSERT_EQ(PlayerRoom(), "Loft");
    Draw();
    EXPECT_TRUE(Is(0, 0, -8, -8, kPlayer)) << "the player's dot in the loft";
    EXPECT_TRUE(Is(0, 0, 8, 8, kWight)) << "the wight's dot beside it";
    EXPECT_TRUE(Is(0, 1, 0, -12, kLit)) << "the attic below the loft on the map";
    EXPECT_TRUE(Is(0, -1, 0, 0, kNothing)) << "the courtyard is on the floor below";
    Press(kEnter);
    EXPECT_EQ(PlayerRoom(), "Loft");
}

TEST_F(RoomsDisplay, TheWightComesDownFromTheAtticAfterThePlayer)
{
    Actor* wight = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Wight"));
    ASSERT_NE(wight, nullptr);
    ASSERT_EQ(wight->GetCurrentRoom()->GetName(), std::string("Attic"));
    const char* expected[] = {"Loft", "Great Hall", "Courtyard", "Gatehouse", "Gatehouse"};
    for(const char* room : expected)
    {
        Press(kEnter);
        mEngine->Tick(2);
        EXPECT_EQ(wight->GetCurrentRoom()->GetName(), std::string(room));
    }
    Draw();
    // Two dots share the gatehouse now: the player's and the wight's.
    EXPECT_TRUE(Is(0, 0, -8, -8, kPlayer));
    EXPECT_TRUE(Is(0, 0, 8, 8, kWight));
}
}

TEST_F(RoomsDisplay, TheSystemMenuLeadsBackToTheTitleAndTheAdventureStartsAfresh)
{
    Press(kRight);
    ASSERT_EQ(PlayerRoom(), "Courtyard");
    // The button at the top left opens the system menu over the map.
    ASSERT_TRUE(mEngine->ClickCanvas(20.0f, 8.0f)) << mEngine->Diagnostics();
    mEngine->Tick(2);
    ASSERT_TRUE(MapManager::Fetch()->MenuStackHasContents());
    EXPECT_EQ(mEngine->MenuButtonNames(), (std::vector<std::string>{"Back to the Title", "Resume"}))
        << mEngine->Diagnostics();
    Draw();
    // The map is dimmed under the menu.
    const uint8_t* room = mFrame.AtCanvas(kCentreX, kCentreY - 12.0f);
    ASSERT_NE(room, nullptr);
    EXPECT_LT(room[0], 128);

    mEngine->Tick(60);
    ASSERT_TRUE(mEngine->ClickMenuButton("Back to the Title"));
    mEngine->Tick(200);
    EXPECT_EQ(BrackenholdLevel::Fetch(), nullptr);
    ASSERT_TRUE(mEngine->ClickMenuButton("Room Adventure")) << mEngine->Diagnostics();
    mEngine->Tick(5);
    ASSERT_NE(BrackenholdLevel::Fetch(), nullptr);
    EXPECT_EQ(PlayerRoom(), "Gatehouse");
    Actor* wight = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Wight"));
    ASSERT_NE(wight, nullptr);
    EXPECT_STREQ(wight->GetCurrentRoom()->GetName(), "Attic");
    Press(kRight);
    EXPECT_EQ(PlayerRoom(), "Courtyard");
    EXPECT_STREQ(wight->GetCurrentRoom()->GetName(), "Loft");
}

TEST_F(RoomsDisplay, TheMouseDebugOptionMarksTheMouse)
{
    static bool xShow = false;
    OptionsManager* options = OptionsManager::Fetch();
    options->AddOption("ShowMouseDebug", &xShow, OPTION_TYPE_BOOL, "RoomsDisplayTest");
    ControlManager::Fetch()->SetMouseCoordsByCanvas(700, 500, 0);
    Draw();
    EXPECT_TRUE(IsAt(700.0f, 500.0f, kNothing));
    options->SetOptionB("ShowMouseDebug", true);
    Draw();
    // A green square of six pixels about the mouse.
    EXPECT_TRUE(IsAt(700.0f, 500.0f, Rgb{0, 255, 0}));
    EXPECT_TRUE(IsAt(702.0f, 502.0f, Rgb{0, 255, 0}));
    EXPECT_TRUE(IsAt(704.0f, 500.0f, kNothing));
    EXPECT_TRUE(IsAt(700.0f, 496.0f, kNothing));
    options->RemOption("ShowMouseDebug");
}
