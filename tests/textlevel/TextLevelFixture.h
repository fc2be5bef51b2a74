// A text level made by script in a real Lua state, over a map manager and a
// control manager on the fake input platform, with stand-in skin images and
// two fixed-width log fonts (8 pixels a character, 12 a line): for tests of
// the level's tick, its log and its TL_ rows without a display.
#pragma once

#include "ControlFixture.h"
#include "LuaTestState.h"

#include "Classes/World/TextLevel/TextLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilltest
{
class TextLevelFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the skin's images and fonts under their data-library paths.
    void RegisterSkin();
    // TL_Create and the Loomgrave skin, with the string handler at
    // "Handler.lua" in the scratch folder when handler is not empty.
    TextLevel* MakeLevel(const std::string& handler = "");
    TextLevel* Level() { return TextLevel::Fetch(); }

    // One logic tick of the controls and the active level.
    void Tick(int n = 1);
    // A key held down for one tick and let go on the next.
    void TapKey(int scancode);
    // Types lower-case letters, digits and spaces, one key a tick, then Enter.
    void TypeLine(const std::string& text);
    // A left click at a canvas point: down for one tick, up for the next.
    void Click(float x, float y);
    // The log's texts, newest first.
    std::vector<std::string> Log();
    // The log's texts from oldest to newest, the newest count of them.
    std::vector<std::string> Newest(size_t count);

    LuaTestState mLua;
    ControlManager* mControls = nullptr;
};
}
