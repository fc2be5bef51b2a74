// The room adventure's map in the booted sample, measured in its pixels: the
// fog of war dark away from the player and lifting as she moves, and the
// navigation pad lit where the room has exits, played by a click.
#include "EngineHarness.h"
#include "RoomAdventure.h"
#include "FrameCapture.h"
#include "Managers.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>

namespace
{
constexpr float kCentreX = quilltest::kRoomCentreX;
constexpr float kCentreY = quilltest::kRoomCentreY;
constexpr float kRoom = quilltest::kRoomSpacing;

// The middles of the pad's buttons (each a 32-pixel square from its corner).
struct Button
{
    const char* mName;
    float mX, mY;
};
constexpr Button kNorth{"north", 112, 244}, kEast{"east", 152, 284}, kSouth{"south", 112, 324}, kWest{"west", 72, 284},
    kSkip{"skip", 112, 284};

class RoomPanesDisplay : public quilltest::RoomAdventureTest
{
protected:
    RoomPanesDisplay() : RoomAdventureTest(QUILL_ROOMS_OUTPUT_DIR, "roompanes") {}
    // The red of a canvas point (the map and the pad are grey there), or -1 off the frame.
    int Red(float x, float y) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        return p ? p[0] : -1;
    }
    // Inside a room's inner square towards its top left, where the fog is brightest, clear of its symbols.
    // Under the fog a lit room reads 200 and more, a room in the fog 60 and less.
    int RoomRed(float rooms, float roomsDown) const
    {
        return Red(kCentreX + rooms * kRoom - 12, kCentreY + roomsDown * kRoom - 14);
    }

    std::string PlayerRoom() const { return quilltest::PlayerRoomName(); }
};

TEST_F(RoomPanesDisplay, TheFogDarkensTheMapAwayFromThePlayerAndLiftsAsSheMoves)
{
    ASSERT_EQ(PlayerRoom(), "Gatehouse");
    Draw();
    EXPECT_GE(RoomRed(0, 0), 200) << "the player's room is in full light";
    EXPECT_GE(RoomRed(1, 0), 200) << "the courtyard next door is lit";
    EXPECT_LE(RoomRed(2, 0), 60) << "the well two rooms away lies in the fog";
    EXPECT_LE(RoomRed(1, 1), 60) << "so does the great hall";

    // Clicking the pad's east button moves her to the courtyard.
    ASSERT_TRUE(mEngine->ClickCanvas(kEast.mX, kEast.mY)) << mEngine->Diagnostics();
    ASSERT_EQ(PlayerRoom(), "Courtyard");
    // Just after the move the fog still shows mostly the old grid ...
    Draw();
    EXPECT_LT(RoomRed(1, 0), 140) << "the well (now one room east) has not yet come out of the fog";
    // ... and twenty ticks on only the new one.
    mEngine->Tick(20);
    Draw();
    EXPECT_GE(RoomRed(1, 0), 200) << "the well is lit from the courtyard";
    EXPECT_GE(RoomRed(0, 1), 200) << "the great hall to the south is lit";
    EXPECT_GE(RoomRed(-1, 0), 200) << "the gatehouse behind her stays lit";
}

TEST_F(RoomPanesDisplay, ThePadLightsTheButtonsOfTheRoomsExits)
{
    Draw();
    struct Probe
    {
        Button mButton;
        bool mLit;
    };
    // Lit buttons are white in their middle; dim ones a quarter of it.
    auto check = [this](const Probe& p, const char* where) {
        const int red = Red(p.mButton.mX, p.mButton.mY);
        if(p.mLit) EXPECT_GE(red, 240) << p.mButton.mName << " in the " << where;
        else EXPECT_NEAR(red, 64, 12) << p.mButton.mName << " in the " << where;
    };
    for(const Probe& p :
        {Probe{kEast, true}, Probe{kSkip, true}, Probe{kNorth, false}, Probe{kSouth, false}, Probe{kWest, false}})
        check(p, "gatehouse");

    // A click pressed on east and released on skip sends nothing.
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    EXPECT_EQ(level->EmulateClick(kEast.mX, kEast.mY, kSkip.mX, kSkip.mY), -1);
    ASSERT_TRUE(mEngine->ClickCanvas(kEast.mX, kEast.mY));
    ASSERT_EQ(PlayerRoom(), "Courtyard");
    mEngine->Tick(20);
    Draw();
    for(const Probe& p :
        {Probe{kEast, true}, Probe{kSkip, true}, Probe{kWest, true}, Probe{kSouth, true}, Probe{kNorth, false}})
        check(p, "courtyard");
}

TEST_F(RoomPanesDisplay, AKilledActorsPopupShowsItThenFlashesWhiteAndIsGone)
{
    quilltest::ScopedStatic<bool> animate{BrackenholdLevel::xAnimateDamage, true};
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    Actor* wight = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Wight"));
    ASSERT_NE(wight, nullptr);
    // Any picture will do for the struck actor: the pad's plate, 110 pixels square.
    wight->SetActiveImageDL("Root/Images/GUI/Navigation/NavBase");
    ASSERT_NE(wight->GetActiveImage(), nullptr);
    CombatStats stats = wight->GetStatistics();
    stats.mHealth = 0;
    wight->SetCombatStatistics(stats);
    level->BeginDamageAnimation(wight, 7, 0);
    ASSERT_TRUE(level->IsDamageAnimating());

    // The picture fills the character pane's upper part, centred on its
    // middle and lowered by 25 of its own pixels: (966 + 200, 250 + 25 x scale).
    const float scale = (600.0f - 100.0f - 6.0f) / 110.0f < (400.0f - 6.0f) / 110.0f ? (600.0f - 100.0f - 6.0f) / 110.0f
                                                                                     : (400.0f - 6.0f) / 110.0f;
    const float x = 966.0f + 200.0f, y = 250.0f + 25.0f * scale;
    struct Stage
    {
        int mTicks; // ticks to run before this look
        int mMinRed, mMaxRed;
        const char* mWhat;
    };
    const Stage stages[] = {
        {2, 40, 70, "the picture itself (the plate's grey-blue middle)"},
        {2, 0, 5, "blinking off at its fourth tick: the hit's first ticks blink"},
        {44, 200, 255, "the death's white flash, near its end at tick 48"},
        {45, 0, 5, "gone once the popup ends"},
    };
    for(const Stage& stage : stages)
    {
        mEngine->Tick(stage.mTicks);
        Draw();
        const int red = Red(x, y);
        EXPECT_GE(red, stage.mMinRed) << stage.mWhat;
        EXPECT_LE(red, stage.mMaxRed) << stage.mWhat;
        // The plate is a disc: its clear corners never flash.
        EXPECT_LE(Red(x - 52.0f * scale, y - 52.0f * scale), 5) << stage.mWhat << ", at a clear corner";
    }
    EXPECT_FALSE(level->IsDamageAnimating());
}
} // namespace
