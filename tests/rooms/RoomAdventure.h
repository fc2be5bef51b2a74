// The sample's room adventure in the booted engine, for the display tests of
// the room map: opening it from the title and where the player stands.
#pragma once

#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quilltest
{
// The centre of the player's room on the canvas, and the spacing of rooms.
constexpr float kRoomCentreX = 383.575f;
constexpr float kRoomCentreY = 169.0f;
constexpr float kRoomSpacing = 100.0f;

// Boots the sample, lets the title settle and clicks "Room Adventure".
inline void OpenRoomAdventure(EngineHarness*& engine)
{
    engine = new EngineHarness("sample");
    ASSERT_TRUE(BootOntoCanvas(*engine)) << engine->Diagnostics();
    engine->Tick(200);
    ASSERT_TRUE(engine->ClickMenuButton("Room Adventure")) << engine->Diagnostics();
    ASSERT_NE(BrackenholdLevel::Fetch(), nullptr) << engine->Diagnostics();
}

// The name of the player's room, or "none".
inline std::string PlayerRoomName()
{
    Actor* player = EntityManager::Fetch()->GetLastPlayerEntity();
    return player && player->GetCurrentRoom() ? player->GetCurrentRoom()->GetName() : "none";
}

// Canvas y of the middle of the entities pane's visible row v.
inline float EntityRowY(const BrackenholdLevel* level, int v)
{
    const float L = level->GetLineHeight();
    return 600.0f + 9.0f + L + (v + 0.5f) * (L + 2.0f);
}

// The labels of the level's context menu, top to bottom.
inline std::vector<std::string> ContextOptions(BrackenholdLevel* level)
{
    std::vector<std::string> out;
    ContextMenu* menu = level->GetContextMenu();
    for(int i = 0; i < menu->GetOptionsTotal(); i++) out.push_back(menu->GetOption(i)->mText);
    return out;
}

// Clicks the context menu's option with that label; false when it has none.
inline bool ClickContextOption(EngineHarness* engine, BrackenholdLevel* level, const std::string& text)
{
    ContextMenu* menu = level->GetContextMenu();
    for(int i = 0; i < menu->GetOptionsTotal(); i++)
    {
        if(menu->GetOption(i)->mText != text) continue;
        const float y = menu->GetY() + menu->GetBorder() + menu->GetRowHeight() * (i + 0.5f);
        return engine->ClickCanvas(menu->GetX() + 10.0f, y);
    }
    return false;
}

// A test in the room adventure opened from the title and settled, with its
// level and Wren at hand; a failing test writes its last drawn frame into the
// folder under the prefix.
class RoomAdventureTest : public ::testing::Test
{
protected:
    RoomAdventureTest(std::string folder, std::string prefix) : mFolder(std::move(folder)), mPrefix(std::move(prefix))
    {
    }
    void SetUp() override
    {
        OpenRoomAdventure(mEngine);
        if(HasFatalFailure()) return;
        mEngine->Tick(25);
        mLevel = BrackenholdLevel::Fetch();
        mWren = EntityManager::Fetch()->GetLastPlayerEntity();
        ASSERT_NE(mWren, nullptr);
    }
    void TearDown() override
    {
        WriteFrameIfFailed(mFrame, mFolder, mPrefix);
        delete mEngine;
    }
    void Draw()
    {
        BrackenholdLevel* level = mLevel;
        mFrame = DrawOnCanvas([level] { level->Render(); });
    }

    EngineHarness* mEngine = nullptr;
    BrackenholdLevel* mLevel = nullptr;
    Actor* mWren = nullptr;
    Frame mFrame;

private:
    std::string mFolder, mPrefix;
};
}
