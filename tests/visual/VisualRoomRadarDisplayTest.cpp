// Visual rooms drawn on the radar in the booted engine: the body's shades
// for the player's room, a highlighted room and a room out of sight, and the
// grey line towards a connected room reaching just past the midpoint.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using quilltest::EngineHarness;

namespace
{
class RadarDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mManagers.Keep(VisualRoom::xDistanceScale, 10.0f);
        mManagers.Keep(VisualLevel::xRadarRotatesWithPlayer, false);
        // Hall at grid (0, 0) facing the yard at (10, 0), which has no way
        // back; the cellar at (0, 10) leads nowhere.
        AddNode("Hall", 1, 0.0f, 0.0f, 2);
        AddNode("Yard", 2, 33.4f, 0.0f, 0);
        AddNode("Cellar", 3, 0.0f, -33.4f, 0);
        const char* names[3] = {"Hall", "Yard", "Cellar"};
        BrackenholdRoom* rooms[3];
        for(int i = 0; i < 3; i++)
        {
            mRooms[i] = std::make_unique<VisualRoom>();
            mRooms[i]->SetName(names[i]);
            mRooms[i]->SetPositionByNode(names[i], &mNodes);
            rooms[i] = mRooms[i].get();
        }
        for(auto& room : mRooms) room->BuildConnectivity(3, rooms);
        ASSERT_EQ(mRooms[0]->GetConnection(0), mRooms[1].get());
        ASSERT_EQ(mRooms[1]->GetWorldX(), 10);
        ASSERT_EQ(mRooms[2]->GetWorldY(), 10);
        mPlayer.SetPlayerControlled(true);
        mRooms[0]->RegisterActor(&mPlayer);
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_VISUAL_OUTPUT_DIR, "radar"); }

    void AddNode(const char* name, uint32_t id, float x, float y, uint32_t facing)
    {
        auto* node = new ZoneNode();
        node->SetName(name);
        node->SetUniqueID(id);
        node->SetPosition(x, y, 0.0f);
        if(facing)
        {
            node->AddFacing(0.0f, 0.0f, 0.0f);
            node->SetFacingConnection(0, facing);
        }
        mNodes.AppendNode(node);
    }

    // Every room drawn with the radar's origin at (200, 200).
    void Draw()
    {
        mFrame = quilltest::DrawInWindowPixels([this]() {
            glTranslatef(200.0f, 200.0f, 0.0f);
            for(auto& room : mRooms) room->Render();
            glTranslatef(-200.0f, -200.0f, 0.0f);
        });
    }

    static void ExpectColour(const quilltest::Frame& frame, int x, int y, int r, int g, int b, const char* what)
    {
        const uint8_t* px = frame.AtTop(x, y);
        EXPECT_LE(std::abs(px[0] - r), 2) << what << " red";
        EXPECT_LE(std::abs(px[1] - g), 2) << what << " green";
        EXPECT_LE(std::abs(px[2] - b), 2) << what << " blue";
    }

    EngineHarness mEngine{"sample"};
    quilltest::Managers mManagers;
    ZoneEditor mNodes;
    Actor mPlayer;
    std::unique_ptr<VisualRoom> mRooms[3];
    quilltest::Frame mFrame;
};

TEST_F(RadarDisplay, RoomsAreShadedByWhatThePlayerCanSee)
{
    struct Case
    {
        const char* mWhat;
        bool mHighlight;
        int mX, mY; // a pixel, counted from the window's top left
        int mR, mG, mB;
    };
    const Case cases[] = {
        {"the player's room, outer square", false, 191, 206, 128, 128, 128},
        {"the player's room, inner square", false, 206, 194, 255, 255, 255},
        // The yard has no exit back: the player is not next to it as it counts.
        {"the room the hall leads to, inner square", false, 306, 194, 191, 191, 191},
        {"the room out of sight, outer square", false, 191, 306, 96, 96, 96},
        {"the room out of sight, inner square", false, 206, 294, 191, 191, 191},
        {"the highlighted room, outer square", true, 191, 206, 128, 64, 64},
        {"the line to the yard", false, 230, 200, 191, 191, 191},
        {"past the line's end", false, 255, 200, 0, 0, 0},
        {"no line to the cellar", false, 200, 240, 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        mRooms[0]->SetRadarHighlight(c.mHighlight);
        Draw();
        ExpectColour(mFrame, c.mX, c.mY, c.mR, c.mG, c.mB, c.mWhat);
    }
}
} // namespace
