// The sample's room adventure in the booted engine, for the display tests of
// the room map: opening it from the title and where the player stands.
#pragma once

#include "EngineHarness.h"
#include "RoomInterfaceImages.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>

namespace quilltest
{
// The centre of the player's room on the canvas, and the spacing of rooms.
constexpr float kRoomCentreX = 383.575f;
constexpr float kRoomCentreY = 169.0f;
constexpr float kRoomSpacing = 100.0f;

// Boots the sample, lets the title settle and clicks "Room Adventure". With
// blankInterface, blank images stand in for the level's interface images
// the sample does not have, so that its console is drawn.
inline void OpenRoomAdventure(EngineHarness*& engine, bool blankInterface = false)
{
    engine = new EngineHarness("sample");
    ASSERT_TRUE(engine->Boot()) << engine->Diagnostics();
    DisplayManager::xUseHardLetterbox = true;
    glDisable(GL_STENCIL_TEST);
    if(blankInterface) roomtest::RegisterBlankInterface();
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
}
