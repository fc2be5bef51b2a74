// Boots the staged sample game and opens its text adventure from the title
// menu's button, as a player would. Use inside ASSERT_NO_FATAL_FAILURE.
#pragma once

#include "EngineHarness.h"

#include "Classes/World/TextLevel/TextLevel.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

namespace quilltest
{
inline void OpenSampleAdventure(EngineHarness& engine)
{
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    DisplayManager::xUseHardLetterbox = true;
    engine.Tick(200);
    ASSERT_TRUE(engine.ClickMenuButton("Text Adventure")) << engine.Diagnostics();
    engine.Tick(5);
    ASSERT_NE(TextLevel::Fetch(), nullptr) << engine.Diagnostics();
    ASSERT_TRUE(TextLevel::Fetch()->IsConstructed()) << engine.Diagnostics();
}
}
