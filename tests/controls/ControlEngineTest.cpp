// Real SDL key events through the booted engine's event handler.
#include "EngineHarness.h"
#include "Global/Global.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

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

TEST(ControlsInTheEngine, F11TogglesFullscreenAndBack)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    DisplayManager* display = DisplayManager::Fetch();
    ASSERT_NE(display, nullptr);
    ASSERT_FALSE(display->IsFullscreen());

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F11);
    engine.DrainEvents();
    engine.Tick(3);
    EXPECT_TRUE(display->IsFullscreen());
    // The desktop fullscreen window covers the whole (virtual) screen.
    EXPECT_EQ(Global::Shared()->mWindowWidth, 1366);
    EXPECT_EQ(Global::Shared()->mWindowHeight, 768);
    // The key press does not leak into the game.
    EXPECT_FALSE(ControlManager::Fetch()->IsDown("ToggleFullscreen"));
    EXPECT_TRUE(OptionsManager::Fetch()->GetOptionB("Fullscreen"));

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F11);
    engine.DrainEvents();
    engine.Tick(3);
    EXPECT_FALSE(display->IsFullscreen());
    EXPECT_FALSE(OptionsManager::Fetch()->GetOptionB("Fullscreen"));
}

TEST(ControlsInTheEngine, ControlImagesComeFromTheDataLibrary)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    ControlManager* controls = ControlManager::Fetch();
    DataLibrary* library = DataLibrary::Fetch();
    AmberBitmap* white = library->GetBitmap("Root/Images/System/System/WhitePixel");
    ASSERT_NE(white, nullptr);
    // The sample gives Activate its key cap at startup.
    EXPECT_EQ(controls->ResolveControlImage("Activate"), library->GetBitmap("Root/Images/GUI/KeyCaps/KeyZ"));
    // Without a matching pack a control shows the error image set at boot.
    controls->AllocateImages(0);
    EXPECT_EQ(controls->ResolveControlImage("Activate"), white);
    int key, mouse, joystick;
    controls->ResolveCode("KEY_Z", key, mouse, joystick);
    controls->AllocateImages(1);
    controls->SetImage(0, key, -1, -1, "Root/Images/System/System/DummyPixel");
    EXPECT_EQ(controls->ResolveControlImage("Activate"), library->GetBitmap("Root/Images/System/System/DummyPixel"));
    // A path that holds no image gives none.
    controls->SetImage(0, key, -1, -1, "Root/Variables/Nothing/Here/x");
    EXPECT_EQ(controls->ResolveControlImage("Activate"), nullptr);
}
