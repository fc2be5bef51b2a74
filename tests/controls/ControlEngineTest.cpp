// Real SDL key events through the booted engine's event handler.
#include "EngineHarness.h"
#include "Managers/System/ControlManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

using quilltest::EngineHarness;

namespace
{
void PushKey(Uint32 type, SDL_Scancode scancode)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}
}

TEST(ControlsInTheEngine, KeyEventsBecomeControlStatesOnTheNextTick)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    ControlManager* controls = ControlManager::Fetch();
    ASSERT_NE(controls, nullptr);
    // With the platform's key names, "KEY_Return" names the Return key.
    EXPECT_STREQ(controls->GetNameOfKeyIndex(SDL_SCANCODE_RETURN), "Return");
    int key, mouse, joystick;
    controls->ResolveCode("KEY_Return", key, mouse, joystick);
    EXPECT_EQ(key, SDL_SCANCODE_RETURN);

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Z);
    engine.DrainEvents();
    engine.Tick();
    EXPECT_TRUE(controls->IsFirstPress("Activate"));
    EXPECT_TRUE(controls->IsDown("Activate"));

    engine.Tick();
    EXPECT_FALSE(controls->IsFirstPress("Activate"));
    EXPECT_TRUE(controls->IsDown("Activate"));

    PushKey(SDL_KEYUP, SDL_SCANCODE_Z);
    engine.DrainEvents();
    engine.Tick();
    EXPECT_TRUE(controls->IsFirstRelease("Activate"));
    EXPECT_FALSE(controls->IsDown("Activate"));

    // A tap between two ticks: down for one tick, released on the next.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_X);
    PushKey(SDL_KEYUP, SDL_SCANCODE_X);
    engine.DrainEvents();
    engine.Tick();
    EXPECT_TRUE(controls->IsFirstPress("Cancel"));
    engine.Tick();
    EXPECT_TRUE(controls->IsFirstRelease("Cancel"));
    EXPECT_FALSE(controls->IsDown("Cancel"));
}
