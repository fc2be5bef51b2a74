// What a room-level test puts in place before it makes a level: fake
// controls, the entity and map managers, the blank interface images and a
// fixed-width stand-in font (10 pixels a letter) under the level fonts' names.
#pragma once

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "RoomInterfaceImages.h"
#include "TestWidgets.h"

#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace roomtest
{
// A failure to make the font is fatal to the caller's set-up: check
// HasFatalFailure() before going on.
inline void InstallRoomLevelWorld(quilltest::LuaTestState& lua, ControlManager*& controls, const std::string& fontName,
                                  const std::vector<const char*>& aliases = {"Classic Level Main",
                                                                             "Classic Level Small"})
{
    controls = quilltest::InstallFakeControls(lua.Installed());
    lua.Installed().Make(&Global::mEntityManager);
    lua.Installed().Make(&Global::mMapManager);
    RegisterBlankInterface();
    AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/GUI/General/Sheet", 256, 64);
    ASSERT_NE(quilltest::RegisterFixedWidthFont(lua.Dir(), sheet, fontName, 10, aliases), nullptr);
}

// Turns are handed round by an empty script (needs the entity manager).
inline void UseEmptyTurnScript(quilltest::LuaTestState& lua)
{
    lua.Dir().Write("Turn.lua", "");
    EntityManager::Fetch()->SetTurnControlScript(lua.Dir().File("Turn.lua").c_str());
}
}
