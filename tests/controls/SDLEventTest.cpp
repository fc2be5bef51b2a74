// SDL events through the SDL layer's event handler into the control
// manager, on SDL's event queue alone (no window, no display).
#include "ControlFixture.h"
#include "Global/Global.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "SDLPlatform.h"
#include "ZBoot/Platform.h"

#include <optional>
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The event's state follows from its type: SDL_KEYDOWN gives SDL_PRESSED, and any other type gives
// SDL_RELEASED. A nonzero repeat marks the press as one the keyboard generated while the key was
// already held.
SDL_Event Key(Uint32 type, int scancode, int repeat = 0)
{
    SDL_Event event;
    // SDL_Event is a union on the stack, so it is cleared first; fields not set below, such as the
    // device index and the modifiers, then read 0 instead of leftover bytes.
    SDL_zero(event);
    event.type = type;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.repeat = static_cast<Uint8>(repeat);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event MouseButton(Uint32 type, int button)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.button.button = static_cast<Uint8>(button);
    return event;
}

SDL_Event Wheel(int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    return event;
}

SDL_Event Motion(int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event JoyButton(Uint32 type, int button)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.jbutton.button = static_cast<Uint8>(button);
    return event;
}

// The value is narrowed to Sint16, so it has to stay within -32768 to 32767 to arrive unchanged.
SDL_Event JoyAxis(int axis, int value)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// The three numbers act as booleans, tested with != 0, which keeps the rows of the tick table
// short.
struct Expect
{
    const char* mControl;
    int mDown, mFirstPress, mFirstRelease;
};

// One tick's input and the state wanted after it. The event list may be empty, in which case the
// tick still runs; controls missing from mExpected are not checked.
struct TickCase
{
    const char* mName;
    std::vector<SDL_Event> mEvents;
    std::vector<Expect> mExpected;
};

class SDLEvents : public ::testing::Test
{
protected:
    // mManagers is filled before the first assertion, so the cleanup has an owner even when SDL
    // fails to start. SDL_Quit is registered only once SDL_Init has succeeded.
    void SetUp() override
    {
        mManagers.emplace(quilltest::Managers::Record::Fresh);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        InstallSDLPlatform();
        mManagers->AtEnd(&SDL_Quit);
        mManagers->AtEnd(&ResetPlatformHooks);
        mControls = quilltest::InstallControls(*mManagers);
        mControls->RebindControl("Activate", "JOYBTN3", "NULL");
        // Key names come from the video subsystem, which is not started
        // here, so axis bindings are given as raw codes and as strings.
        mControls->RebindControl("Right", "JOYSTK_0_0_P", "NULL");
        mControls->OverbindControl("Left", false, -1, -1, -100);
    }
    void TearDown() override { mManagers.reset(); }
    // WaitEvent is asked only while an event is pending, so the loop ends with the queue instead
    // of blocking on it. A failed ASSERT leaves just this helper, not the test that called it.
    void Drain()
    {
        while(Platform().HasPendingEvents())
        {
            ASSERT_TRUE(Platform().WaitEvent());
            Platform().HandleEvent(mPackage);
        }
    }

    // Points at what InstallControls set up with mManagers; the fixture never deletes it.
    ControlManager* mControls = nullptr;
    std::optional<quilltest::Managers> mManagers;
    MainPackage mPackage;
};
}

TEST_F(SDLEvents, EventsReachTheControls)
{
    // The rows depend on their order, because each tick starts from the state the previous one
    // left. A press and release inside one tick still counts as a press, and the release shows up
    // in the next tick, which has no events of its own. On the axis, -30000 releases Right and
    // presses Left in the same tick, while 200 is small enough to count as centred.
    const std::vector<TickCase> ticks = {
        {"key down", {Key(SDL_KEYDOWN, 82)}, {{"Up", 1, 1, 0}, {"GUI|Up", 1, 1, 0}}},
        {"key repeats are not passed on", {Key(SDL_KEYDOWN, 82, 1), Key(SDL_KEYDOWN, 82, 1)}, {{"Up", 1, 0, 0}}},
        {"key up", {Key(SDL_KEYUP, 82)}, {{"Up", 0, 0, 1}}},
        {"tap within one tick", {Key(SDL_KEYDOWN, 81), Key(SDL_KEYUP, 81)}, {{"Down", 1, 1, 0}}},
        {"tap released on the next tick", {}, {{"Down", 0, 0, 1}}},
        {"mouse buttons",
         {MouseButton(SDL_MOUSEBUTTONDOWN, 1), MouseButton(SDL_MOUSEBUTTONDOWN, 3)},
         {{"MouseLft", 1, 1, 0}, {"MouseRgt", 1, 1, 0}}},
        {"mouse button up", {MouseButton(SDL_MOUSEBUTTONUP, 3)}, {{"MouseLft", 1, 0, 0}, {"MouseRgt", 0, 0, 1}}},
        {"joystick button", {JoyButton(SDL_JOYBUTTONDOWN, 3)}, {{"Activate", 1, 1, 0}}},
        {"joystick button up", {JoyButton(SDL_JOYBUTTONUP, 3)}, {{"Activate", 0, 0, 1}}},
        {"axis right", {JoyAxis(0, 30000)}, {{"Right", 1, 1, 0}, {"Left", 0, 0, 0}}},
        {"axis left", {JoyAxis(0, -30000)}, {{"Right", 0, 0, 1}, {"Left", 1, 1, 0}}},
        {"axis centred", {JoyAxis(0, 200)}, {{"Right", 0, 0, 0}, {"Left", 0, 0, 1}}},
    };
    for(const TickCase& tick : ticks)
    {
        SCOPED_TRACE(tick.mName);
        // Iterating by value gives SDL_PushEvent the non-const pointer it wants. SDL copies the
        // event into its queue, and returns 1 only if it was really added: 0 means filtered,
        // negative means an error.
        for(SDL_Event event : tick.mEvents) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        Drain();
        mControls->Update(1, 0);
        mControls->PostUpdate();
        // The checks come after PostUpdate, so the first-press and first-release flags have to
        // last past it, until the next tick.
        for(const Expect& expect : tick.mExpected)
        {
            SCOPED_TRACE(expect.mControl);
            EXPECT_EQ(mControls->IsDown(expect.mControl), expect.mDown != 0);
            EXPECT_EQ(mControls->IsFirstPress(expect.mControl), expect.mFirstPress != 0);
            EXPECT_EQ(mControls->IsFirstRelease(expect.mControl), expect.mFirstRelease != 0);
        }
    }
    // Up was released in the third of the twelve ticks, so nine ticks later its counter has to be
    // back at -1.
    EXPECT_EQ(mControls->GetControlState("Up")->mPressCounter, -1);
}

// No Update is called, so the coordinates must come straight from event handling. The second
// motion replaces the first, while wheel steps add up: 2 - 5 = -3, which takes z from -100 to
// -103.
TEST_F(SDLEvents, MouseMotionAndWheel)
{
    std::vector<SDL_Event> events = {Motion(40, 50), Wheel(2), Wheel(-5), Motion(41, 51)};
    for(SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
    Drain();
    int x, y, z;
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, 41); // no window sizes: the coordinates are kept
    EXPECT_EQ(y, 51);
    EXPECT_EQ(z, -103);
}

// Both halves send the same scancode and differ only in the repeat field, so that field alone
// decides the result.
TEST_F(SDLEvents, RepeatedKeyDoesNotCountAsAnyKey)
{
    SDL_Event repeat = Key(SDL_KEYDOWN, 4, 1);
    ASSERT_EQ(SDL_PushEvent(&repeat), 1);
    Drain();
    mControls->Update(1, 0);
    EXPECT_FALSE(mControls->IsAnyKeyPressed());
    mControls->PostUpdate();
    SDL_Event press = Key(SDL_KEYDOWN, 4, 0);
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    Drain();
    mControls->Update(1, 0);
    EXPECT_TRUE(mControls->IsAnyKeyPressed());
}

// Key presses through the SDL layer type into the typed-character buffer and
// the tick's inputs, every one of them however many arrive before a tick,
// with the Shift held as each was pressed.
TEST_F(SDLEvents, KeyPressesTypeWithShiftHeld)
{
    // Traced: 225 is Shift, so the first 30 types '!'; after its release the next 30 types '1',
    // the repeat is dropped, 89 types nothing and 4 types 'a'.
    std::vector<SDL_Event> events = {Key(SDL_KEYDOWN, 225), Key(SDL_KEYDOWN, 30), Key(SDL_KEYUP, 30),
                                     Key(SDL_KEYUP, 225),   Key(SDL_KEYDOWN, 30), Key(SDL_KEYDOWN, 30, 1),
                                     Key(SDL_KEYDOWN, 89),  Key(SDL_KEYDOWN, 4)};
    for(SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
    Drain();
    std::string typed;
    // A 0 from the pop means the buffer is empty and ends the loop; characters come out oldest
    // first.
    for(int c = mControls->PopKeyboardInputBuffer(); c; c = mControls->PopKeyboardInputBuffer())
        typed += static_cast<char>(c);
    // The repeat is not passed on; the keypad types nothing.
    EXPECT_EQ(typed, "!1a");
    mControls->Update(1, 0);
    // Eight events minus the repeat leave seven inputs, so releases and keys that type nothing
    // count too. Counting from 0, input 1 is the shifted press of 30 and input 4 the plain one.
    // Emptying the typed buffer beforehand takes nothing away from them.
    EXPECT_EQ(mControls->GetTickInputCount(), 7);
    EXPECT_EQ(mControls->GetTickInput(1)->mCharacter, '!');
    EXPECT_EQ(mControls->GetTickInput(4)->mCharacter, '1');
}
