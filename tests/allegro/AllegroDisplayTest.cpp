// The Allegro layer on a real X display: its window with the fullscreen-window
// flag, the modes it lists, entry-point lookup, key names, its event table
// into the shared control manager and the dropping of pending ticks; the
// display manager over it: mode switches the display refuses, the cursor,
// the mouse lock and the GL constants scripts get.
// gtest before Allegro: Allegro's X11 headers define None.
#include <gtest/gtest.h>

#include "AllegroKeys.h"
#include "AllegroLayer.h"
#include "AllegroPlatform.h"
#include "Managers.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Global/Global.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/GameGear.h"
#include "ZBoot/Platform.h"
#include "TestSupport.h"

#include <lua.hpp>


#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace
{
class AllegroDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManagers.emplace(quilltest::Managers::Record::Fresh);
        quilltest::StartAllegroLayer(*mManagers);
        if(HasFatalFailure()) return;
        mControls = quilltest::InstallControls(*mManagers);
    }
    void TearDown() override { mManagers.reset(); }

    void OpenWindow(bool fullscreen = false)
    {
        WindowRequest request{"Quillmoss Engine", 0, 0, 640, 480, fullscreen, 1, 4, 5};
        ASSERT_EQ(Platform().CreateWindow(request), WindowResult::Made) << Platform().GetError();
    }

    // One event through the program's handler, as the loop hands it on.
    void Handle(const ALLEGRO_EVENT& event)
    {
        Allegro().mCurrentEvent = event;
        Platform().HandleEvent(mPackage);
    }
    void Tick()
    {
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }

    ControlManager* mControls = nullptr;
    std::optional<quilltest::Managers> mManagers;
    MainPackage mPackage;
};

ALLEGRO_EVENT Event(ALLEGRO_EVENT_TYPE type)
{
    ALLEGRO_EVENT event;
    memset(&event, 0, sizeof(event));
    event.type = type;
    return event;
}

ALLEGRO_EVENT Key(ALLEGRO_EVENT_TYPE type, int keycode)
{
    ALLEGRO_EVENT event = Event(type);
    event.keyboard.keycode = keycode;
    return event;
}

ALLEGRO_EVENT Button(ALLEGRO_EVENT_TYPE type, unsigned button)
{
    ALLEGRO_EVENT event = Event(type);
    event.mouse.button = button;
    return event;
}
}

TEST_F(AllegroDisplay, WindowSizeAndTheFullscreenWindowFlag)
{
    OpenWindow();
    ALLEGRO_DISPLAY* display = Allegro().rDisplay;
    ASSERT_NE(display, nullptr);
    int width = 0, height = 0;
    Platform().GetWindowSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(al_get_display_flags(display) & ALLEGRO_OPENGL);
    EXPECT_FALSE(al_get_display_flags(display) & ALLEGRO_FULLSCREEN_WINDOW);
    Platform().SetFullscreen(true);
    EXPECT_TRUE(al_get_display_flags(display) & ALLEGRO_FULLSCREEN_WINDOW);
    Platform().SetFullscreen(false);
    EXPECT_FALSE(al_get_display_flags(display) & ALLEGRO_FULLSCREEN_WINDOW);
    EXPECT_TRUE(Platform().HasCurrentGLContext());
    Platform().SwapWindow();
    Platform().DestroyWindow();
    EXPECT_EQ(Allegro().rDisplay, nullptr);
    EXPECT_FALSE(Platform().HasCurrentGLContext());
}

TEST_F(AllegroDisplay, AFullscreenRequestMakesAFullscreenWindow)
{
    OpenWindow(true);
    EXPECT_TRUE(al_get_display_flags(Allegro().rDisplay) & ALLEGRO_FULLSCREEN_WINDOW);
}

TEST_F(AllegroDisplay, ListedModesAreThe60HzXrgbModes)
{
    int expected = 0;
    for(int i = 0; i < al_get_num_display_modes(); i++)
    {
        ALLEGRO_DISPLAY_MODE mode;
        if(al_get_display_mode(i, &mode) && mode.format == ALLEGRO_PIXEL_FORMAT_XRGB_8888 && mode.refresh_rate == 60)
            expected++;
    }
    const int count = Platform().GetNumDisplayModes();
    EXPECT_EQ(count, expected);
    for(int i = 0; i < count; i++)
    {
        int width = 0, height = 0, rate = 0;
        ASSERT_TRUE(Platform().GetDisplayMode(i, width, height, rate));
        EXPECT_EQ(rate, 60);
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
    }
    int width = -5, height = -5, rate = -5;
    EXPECT_FALSE(Platform().GetDisplayMode(count, width, height, rate));
    EXPECT_FALSE(Platform().GetDisplayMode(-1, width, height, rate));
    EXPECT_EQ(width, -5);
}

TEST_F(AllegroDisplay, EntryPointsIconAndKeyNames)
{
    OpenWindow();
    EXPECT_NE(Platform().GetProcAddress("glGenBuffers"), nullptr);
    EXPECT_NE(Platform().GetProcAddress("wglSwapIntervalEXT"), nullptr);
    // (GLX answers any name with an address, so an unknown one is not tested.)
    EXPECT_EQ(Platform().GetProcAddress(nullptr), nullptr);

    unsigned char pixels[4 * 4 * 4];
    for(size_t i = 0; i < sizeof(pixels); i++) pixels[i] = static_cast<unsigned char>(i * 7);
    EXPECT_TRUE(Platform().SetWindowIcon(pixels, 4, 4));
    EXPECT_FALSE(Platform().SetWindowIcon(nullptr, 4, 4));
    EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(Allegro().rDisplay));

    struct Case
    {
        int mAllegroKey;
        std::string mName;
    };
    const Case cases[] = {
        {1, al_keycode_to_name(1)},
        {84, al_keycode_to_name(84)},
        {63, al_keycode_to_name(63)},
        {60, "Tilde"},
        {74, "Slash"},
        {86, "Slash"},
        {88, "Minus"},
        {89, "Plus"},
        {90, "Backspace"},
        {91, "Enter"},
        {71, "Backslash"},
    };
    for(const Case& c : cases)
        EXPECT_EQ(std::string(Platform().GetKeyName(allegrokeys::EngineKey(c.mAllegroKey))), c.mName) << c.mAllegroKey;
    EXPECT_STREQ(Platform().GetKeyName(2000), "");
    // The control manager's names come from the same hook.
    quilltest::Managers managers;
    ControlManager* named = quilltest::InstallControls(managers);
    EXPECT_STREQ(named->GetNameOfKeyIndex(allegrokeys::EngineKey(91)), "Enter");
}

TEST_F(AllegroDisplay, EventTableDrivesTheControls)
{
    // Opening the window puts the program's own default bindings in place.
    OpenWindow();
    mControls->OverbindControl("Activate", false, -1, -1, 3);
    struct Step
    {
        const char* mName;
        std::vector<ALLEGRO_EVENT> mEvents;
        const char* mControl;
        bool mDown, mFirstPress, mFirstRelease;
    };
    const Step steps[] = {
        {"up arrow down", {Key(ALLEGRO_EVENT_KEY_DOWN, 84)}, "Up", true, true, false},
        {"held", {}, "Up", true, false, false},
        {"up arrow up", {Key(ALLEGRO_EVENT_KEY_UP, 84)}, "Up", false, false, true},
        {"W down", {Key(ALLEGRO_EVENT_KEY_DOWN, 23)}, "Up", true, true, false},
        {"W up", {Key(ALLEGRO_EVENT_KEY_UP, 23)}, "Up", false, false, true},
        {"keypad enter", {Key(ALLEGRO_EVENT_KEY_DOWN, 91)}, "Enter", true, true, false},
        {"right button", {Button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2)}, "MouseRgt", true, true, false},
        {"right button up", {Button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2)}, "MouseRgt", false, false, true},
        {"middle button is not the right one",
         {Button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 3)},
         "MouseRgt",
         false,
         false,
         false},
        {"joystick button 3", {Button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, 0)}, "Activate", false, false, false},
        {"F9 recompiles", {Key(ALLEGRO_EVENT_KEY_DOWN, 55)}, "RecompileShaders", true, true, false},
        {"an unmapped key is ignored", {Key(ALLEGRO_EVENT_KEY_DOWN, 200)}, "Up", false, false, false},
    };
    for(const Step& step : steps)
    {
        SCOPED_TRACE(step.mName);
        for(const ALLEGRO_EVENT& event : step.mEvents) Handle(event);
        Tick();
        EXPECT_EQ(mControls->IsDown(step.mControl), step.mDown);
        EXPECT_EQ(mControls->IsFirstPress(step.mControl), step.mFirstPress);
        EXPECT_EQ(mControls->IsFirstRelease(step.mControl), step.mFirstRelease);
    }

    ALLEGRO_EVENT joy = Event(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN);
    joy.joystick.button = 3;
    Handle(joy);
    Tick();
    EXPECT_TRUE(mControls->IsFirstPress("Activate"));
    joy.type = ALLEGRO_EVENT_JOYSTICK_BUTTON_UP;
    Handle(joy);
    Tick();
    EXPECT_TRUE(mControls->IsFirstRelease("Activate"));

    // Tab is pressed but does not count as any key.
    Handle(Key(ALLEGRO_EVENT_KEY_DOWN, 64));
    mControls->Update(1, 0);
    EXPECT_TRUE(mControls->IsFirstPress("ToggleFreeMovement"));
    EXPECT_FALSE(mControls->IsAnyKeyPressed());
    int key = 0, mouse = 0, joystick = 0;
    mControls->GetKeyPressCodes(key, mouse, joystick);
    EXPECT_EQ(key, allegrokeys::EngineKey(64));
}

// Key presses type by the program's own character table, Shift read from
// the key events before them: into the typed-character buffer, and into a
// text entry, every key of a tick, Space and Backspace among them (whose
// Allegro names are not the ones the entry's key-name table would know).
TEST_F(AllegroDisplay, KeyPressesTypeByTheProgramsCharacterTable)
{
    OpenWindow();
    const int kLShift = 215, k1 = 28, kPad1 = 38, kSpace = 75, kBackspace = 63, kA = 1, kB = 2, kC = 3;
    for(ALLEGRO_EVENT event :
        {Key(ALLEGRO_EVENT_KEY_DOWN, kLShift), Key(ALLEGRO_EVENT_KEY_DOWN, k1), Key(ALLEGRO_EVENT_KEY_UP, k1),
         Key(ALLEGRO_EVENT_KEY_DOWN, kPad1), Key(ALLEGRO_EVENT_KEY_UP, kLShift), Key(ALLEGRO_EVENT_KEY_DOWN, k1),
         Key(ALLEGRO_EVENT_KEY_DOWN, kSpace), Key(ALLEGRO_EVENT_KEY_DOWN, kBackspace)})
        Handle(event);
    std::string typed;
    for(int c = mControls->PopKeyboardInputBuffer(); c; c = mControls->PopKeyboardInputBuffer())
        typed += static_cast<char>(c);
    // Shift-held 1 types '!'; Shift with a keypad key types nothing.
    EXPECT_EQ(typed, "!1 \xFF");
    Tick();

    StringEntry entry;
    for(int key : {kA, kSpace, kB, kBackspace, kC})
    {
        Handle(Key(ALLEGRO_EVENT_KEY_DOWN, key));
        Handle(Key(ALLEGRO_EVENT_KEY_UP, key));
    }
    mControls->Update(1, 0);
    entry.Update();
    mControls->PostUpdate();
    EXPECT_STREQ(entry.GetString(), "a c");
}

TEST_F(AllegroDisplay, MouseMotionWheelAndClose)
{
    ALLEGRO_EVENT motion = Event(ALLEGRO_EVENT_MOUSE_AXES);
    motion.mouse.x = 40;
    motion.mouse.y = 50;
    motion.mouse.dz = 2;
    Handle(motion);
    motion.mouse.x = 41;
    motion.mouse.y = 51;
    motion.mouse.dz = -5;
    Handle(motion);
    int x = 0, y = 0, z = 0;
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, 41); // no window sizes: the coordinates are kept
    EXPECT_EQ(y, 51);
    EXPECT_EQ(z, -103);

    EXPECT_EQ(Global::Shared()->mQuit, 0);
    Handle(Event(ALLEGRO_EVENT_DISPLAY_CLOSE));
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

TEST_F(AllegroDisplay, DroppingEventsKeepsInputAndDropsTicks)
{
    AllegroRecord& record = Allegro();
    ALLEGRO_EVENT input = Key(ALLEGRO_EVENT_KEY_DOWN, 84);
    input.any.type = 1025; // an event of the program's own source
    ASSERT_TRUE(al_emit_user_event(&record.mUserSource, &input, nullptr));
    // Pending ticks behind it: run the speed timer until three have fired.
    al_set_timer_speed(record.rSpeedTimer, 0.001);
    al_start_timer(record.rSpeedTimer);
    while(al_get_timer_count(record.rSpeedTimer) < 3) al_rest(0.001);
    al_stop_timer(record.rSpeedTimer);
    ASSERT_TRUE(Platform().HasPendingEvents());

    Platform().FlushTickEvents();
    ASSERT_TRUE(Platform().HasPendingEvents());
    ASSERT_TRUE(Platform().WaitEvent());
    EXPECT_EQ(record.mCurrentEvent.type, 1025u);
    EXPECT_EQ(record.mCurrentEvent.keyboard.keycode, 84);
    EXPECT_FALSE(Platform().HasPendingEvents());
}

namespace
{
// The monitor's modes as the display manager lists them; Xvfb offers none
// at 60 Hz.
const int cxFakeModes[][3] = {{640, 480, 60}, {800, 600, 60}, {1024, 768, 60}};
int FakeModeCount() { return 3; }
bool FakeMode(int index, int& width, int& height, int& rate)
{
    if(index < 0 || index >= FakeModeCount()) return false;
    width = cxFakeModes[index][0];
    height = cxFakeModes[index][1];
    rate = cxFakeModes[index][2];
    return true;
}

// A display manager (and so the window, 800x600 without options) over the
// Allegro layer.
class AllegroDisplayManager : public AllegroDisplay
{
protected:
    void SetUp() override
    {
        AllegroDisplay::SetUp();
        if(HasFatalFailure()) return;
        Platform().GetNumDisplayModes = &FakeModeCount;
        Platform().GetDisplayMode = &FakeMode;
        mManagers->Preserve(DisplayManager::xMouseLockX);
        mManagers->Preserve(DisplayManager::xMouseLockY);
        mManagers->Preserve(DisplayManager::xHasHadRenderPassSinceFullscreen);
        mDisplay = mManagers->Make(&Global::mDisplayManager);
        ASSERT_TRUE(mDisplay->IsWindowOpen());
    }

    // Where Allegro has the pointer, once it has caught up with a move.
    static std::pair<int, int> PointerAt(int x, int y)
    {
        ALLEGRO_MOUSE_STATE state;
        for(int i = 0; i < 200; i++)
        {
            al_get_mouse_state(&state);
            if(state.x == x && state.y == y) break;
            al_rest(0.005);
        }
        return {state.x, state.y};
    }

    DisplayManager* mDisplay = nullptr;
};

int ActiveMode(DisplayManager* display)
{
    int index = -1;
    display->GetActiveDisplayMode(index);
    return index;
}
}

TEST_F(AllegroDisplayManager, ARefusedModeSwitchLeavesThePreviousMode)
{
    Global* global = Global::Shared();
    ALLEGRO_DISPLAY* display = Allegro().rDisplay;
    ASSERT_EQ(ActiveMode(mDisplay), 1);
    struct Step
    {
        const char* mName;
        bool mFullscreenWindow; // a fullscreen window refuses every size
        int mIndex;
        int mMode, mWidth, mHeight; // a size of 0: the size it had before
    };
    const Step steps[] = {
        {"to 640x480", false, 0, 0, 640, 480},
        {"the same mode again", false, 0, 0, 640, 480},
        {"an index past the table", false, 3, 0, 640, 480},
        {"a negative index", false, -1, 0, 640, 480},
        {"to 1024x768", false, 2, 2, 1024, 768},
        {"refused in a fullscreen window", true, 1, 2, 0, 0},
        {"back in a window", false, 1, 1, 800, 600},
    };
    for(const Step& step : steps)
    {
        SCOPED_TRACE(step.mName);
        if(step.mFullscreenWindow != mDisplay->IsFullscreen()) mDisplay->FlipFullscreen();
        const int width = step.mWidth ? step.mWidth : global->mWindowWidth;
        const int height = step.mHeight ? step.mHeight : global->mWindowHeight;
        mDisplay->SwitchDisplayModes(step.mIndex);
        EXPECT_EQ(ActiveMode(mDisplay), step.mMode);
        EXPECT_EQ(global->mWindowWidth, width);
        EXPECT_EQ(global->mWindowHeight, height);
        EXPECT_EQ(al_get_display_width(display), width);
        EXPECT_EQ(al_get_display_height(display), height);
    }
}

// The status report reads the context this program made: its version and
// colour sizes, not zeros.
TEST_F(AllegroDisplayManager, TheStatusReportNamesTheContextsVersionAndBitSizes)
{
    OptionsManager* options = mManagers->Make(&Global::mOptionsManager);
    quilltest::StderrCapture capture;
    options->PrintReport();
    const std::string printed = capture.Take();
    int major = 0, minor = 0, red = 0, green = 0, blue = 0;
    const size_t version = printed.find(" Received OpenGL Version ");
    ASSERT_NE(version, std::string::npos) << printed;
    ASSERT_EQ(sscanf(printed.c_str() + version, " Received OpenGL Version %i.%i", &major, &minor), 2) << printed;
    EXPECT_GE(major, 2) << printed;
    const size_t bits = printed.find(" Bit sizes: ");
    ASSERT_NE(bits, std::string::npos) << printed;
    ASSERT_EQ(sscanf(printed.c_str() + bits, " Bit sizes: %i %i %i", &red, &green, &blue), 3) << printed;
    EXPECT_EQ(red, 8) << printed;
    EXPECT_EQ(green, 8) << printed;
    EXPECT_EQ(blue, 8) << printed;
    EXPECT_NE(printed.find(" Expected OpenGL Version 4.5\n"), std::string::npos) << printed;
}

TEST_F(AllegroDisplayManager, TheCursorShowsAndHidesWherePlatformsDoIt)
{
    EXPECT_TRUE(mDisplay->IsHardwareMouseVisible());
    DisplayManager::HideHardwareMouse();
    EXPECT_FALSE(mDisplay->IsHardwareMouseVisible());
    DisplayManager::HideHardwareMouse();
    EXPECT_FALSE(mDisplay->IsHardwareMouseVisible());
    DisplayManager::ShowHardwareMouse();
    EXPECT_TRUE(mDisplay->IsHardwareMouseVisible());

    // A platform that leaves the cursor alone (the SDL programs) keeps the flag.
    mManagers->Preserve(Platform().SetCursorShown);
    Platform().SetCursorShown = [](bool) { return false; };
    DisplayManager::HideHardwareMouse();
    EXPECT_TRUE(mDisplay->IsHardwareMouseVisible());
}

TEST_F(AllegroDisplayManager, ALockedMouseReturnsToTheWindowCentreEveryTick)
{
    ALLEGRO_DISPLAY* display = Allegro().rDisplay;
    DisplayManager::xHasHadRenderPassSinceFullscreen = true;
    EXPECT_EQ(DisplayManager::xMouseLockX, 400.0f);
    EXPECT_EQ(DisplayManager::xMouseLockY, 300.0f);
    mControls->SetMouseCoordsByCanvas(5, 5, 7);

    // Unlocked: the pointer stays where it is.
    ASSERT_TRUE(al_set_mouse_xy(display, 100, 120));
    ASSERT_EQ(PointerAt(100, 120), std::make_pair(100, 120));
    for(int i = 0; i < 3; i++) mDisplay->UpdateMouseLock();
    EXPECT_EQ(PointerAt(100, 120), std::make_pair(100, 120));
    EXPECT_FALSE(mDisplay->HasGrabbedMouse());

    // Locked with the pointer on the window's edge: the lock waits.
    mDisplay->LockMouse();
    ASSERT_TRUE(al_set_mouse_xy(display, 0, 50));
    ASSERT_EQ(PointerAt(0, 50), std::make_pair(0, 50));
    for(int i = 0; i < 3; i++) mDisplay->UpdateMouseLock();
    EXPECT_EQ(PointerAt(0, 50), std::make_pair(0, 50));
    EXPECT_FALSE(mDisplay->HasGrabbedMouse());

    // Inside: back to the centre each tick, grabbed after the third.
    ASSERT_TRUE(al_set_mouse_xy(display, 30, 40));
    ASSERT_EQ(PointerAt(30, 40), std::make_pair(30, 40));
    mDisplay->UpdateMouseLock();
    EXPECT_EQ(PointerAt(400, 300), std::make_pair(400, 300));
    int x = 0, y = 0, z = 0;
    mControls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(z, 7); // the wheel is kept
    EXPECT_FALSE(mDisplay->HasGrabbedMouse());
    for(int i = 0; i < 2; i++)
    {
        ASSERT_TRUE(al_set_mouse_xy(display, 600 + i, 50));
        ASSERT_EQ(PointerAt(600 + i, 50), std::make_pair(600 + i, 50));
        mDisplay->UpdateMouseLock();
        EXPECT_EQ(PointerAt(400, 300), std::make_pair(400, 300));
    }
    EXPECT_TRUE(mDisplay->HasGrabbedMouse());

    // Unlocked again: the pointer is free.
    mDisplay->UnlockMouse();
    ASSERT_TRUE(al_set_mouse_xy(display, 90, 80));
    mDisplay->UpdateMouseLock();
    EXPECT_EQ(PointerAt(90, 80), std::make_pair(90, 80));

    // A platform that does not move the pointer (the SDL programs) never grabs.
    mManagers->Preserve(Platform().WarpMouse);
    Platform().WarpMouse = [](int, int) { return false; };
    mDisplay->LockMouse();
    for(int i = 0; i < 5; i++) mDisplay->UpdateMouseLock();
    EXPECT_FALSE(mDisplay->HasGrabbedMouse());
}

TEST_F(AllegroDisplayManager, ScriptsGetTheMirroredRepeatConstant)
{
    lua_State* L = luaL_newstate();
    DisplayManager::HookToLuaState(L);
    struct Case
    {
        const char* mName;
        lua_Integer mValue;
    };
    const Case cases[] = {{"GL_MIRRORED_REPEAT", 33648}, {"GL_REPEAT", 10497}, {"GL_CLAMP_TO_EDGE", 33071}};
    for(const Case& c : cases)
    {
        lua_getglobal(L, "DM_GetEnumeration");
        lua_pushstring(L, c.mName);
        ASSERT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK) << lua_tostring(L, -1);
        EXPECT_EQ(lua_tointegerx(L, -1, nullptr), c.mValue) << c.mName;
        lua_pop(L, 1);
    }
    lua_close(L);
}

// Closing the window during a tick: once the quit flag is up the tick ends
// after the map manager, before the transition, entity, camera and post-tick
// work. The other programs' tick runs to its end.
TEST_F(AllegroDisplay, TheQuitFlagEndsTheTickAfterTheMapManager)
{
    ASSERT_TRUE(Platform().StopsTickOnQuit);
    struct Case
    {
        bool mStops;
        uint8_t mQuit;
        int mLogicRan;
    } cases[] = {{true, 1, 0}, {true, 0, 1}, {false, 1, 1}};
    mManagers->Set(&Global::mQuit, static_cast<uint8_t>(0));
    for(const Case& c : cases)
    {
        Platform().StopsTickOnQuit = c.mStops;
        Global::Shared()->mQuit = c.mQuit;
        MainPackage package;
        package.mLogicRan = 0;
        GameGear::LogicHandler(package);
        EXPECT_EQ(package.mLogicRan, c.mLogicRan) << c.mStops << " " << int(c.mQuit);
    }
    Platform().StopsTickOnQuit = true;
    Global::Shared()->mQuit = 0;
}

// The three buffer-blocking options reach the display's request from the
// options manager (a missing "BlockDoubleBuffering" reads as false).
TEST_F(AllegroDisplay, TheBufferBlockingOptionsReachTheDisplaysRequest)
{
    OptionsManager* options = mManagers->Make(&Global::mOptionsManager);
    options->SetupOptionList();
    mManagers->Preserve(Platform().CreateWindow);
    static WindowRequest xSeen;
    Platform().CreateWindow = [](const WindowRequest& request) {
        xSeen = request;
        return WindowResult::NoWindow;
    };
    mManagers->Set(&Global::mQuit, static_cast<uint8_t>(0));
    static uint8_t xBlockDoubleBuffering = 0;
    mManagers->Preserve(xBlockDoubleBuffering);
    struct Row
    {
        bool mDepth, mStencil, mDouble, mDefineDouble;
    } rows[] = {{false, false, false, false}, {true, false, false, false}, {false, true, false, false},
                {false, false, true, true},   {true, true, true, true},    {false, false, false, true}};
    for(const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message()
                     << "depth " << row.mDepth << " stencil " << row.mStencil << " double " << row.mDouble);
        if(row.mDefineDouble && !options->GetOption("BlockDoubleBuffering"))
            options->AddOption("BlockDoubleBuffering", &xBlockDoubleBuffering, OPTION_TYPE_BOOL, "Config_Engine.lua");
        options->SetOptionB("BlockDepthBuffer", row.mDepth);
        options->SetOptionB("BlockStencilBuffer", row.mStencil);
        options->SetOptionB("BlockDoubleBuffering", row.mDouble);
        xSeen = WindowRequest{};
        xSeen.mBlockDepthBuffer = xSeen.mBlockStencilBuffer = xSeen.mBlockDoubleBuffering = !row.mDepth;
        quilltest::StderrCapture quiet;
        {
            quilltest::Managers made;
            made.Make(&Global::mDisplayManager);
        }
        EXPECT_EQ(xSeen.mBlockDepthBuffer, row.mDepth);
        EXPECT_EQ(xSeen.mBlockStencilBuffer, row.mStencil);
        EXPECT_EQ(xSeen.mBlockDoubleBuffering, row.mDouble);
    }
}

// What this program asks Allegro for: nothing blocked suggests a 16-bit
// depth buffer, an 8-bit stencil and no stereo; a blocked one is not asked
// for, even when an earlier request asked for it. Vsync is always asked for.
TEST_F(AllegroDisplay, BlockedBuffersAreNotAskedForTheDisplay)
{
    struct Row
    {
        bool mDepth, mStencil, mDouble;
    } rows[] = {{false, false, false}, {true, false, false}, {false, true, false},
                {false, false, true},  {true, true, true},   {false, false, false}};
    for(const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "blocked depth " << row.mDepth << " stencil " << row.mStencil
                                          << " double buffering " << row.mDouble);
        WindowRequest request{"Quillmoss Engine", 0, 0, 640, 480, false, 1, 4, 5};
        request.mBlockDepthBuffer = row.mDepth;
        request.mBlockStencilBuffer = row.mStencil;
        request.mBlockDoubleBuffering = row.mDouble;
        ApplyAllegroDisplayOptions(request);
        struct Expect
        {
            int mOption;
            bool mBlocked;
            int mValue;
        } expects[] = {{ALLEGRO_DEPTH_SIZE, row.mDepth, 16},
                       {ALLEGRO_STENCIL_SIZE, row.mStencil, 8},
                       {ALLEGRO_STEREO, row.mDouble, 0},
                       {ALLEGRO_VSYNC, false, 1}};
        for(const Expect& expect : expects)
        {
            int importance = -1;
            const int value = al_get_new_display_option(expect.mOption, &importance);
            EXPECT_EQ(importance, expect.mBlocked ? ALLEGRO_DONTCARE : ALLEGRO_SUGGEST) << "option " << expect.mOption;
            if(!expect.mBlocked) EXPECT_EQ(value, expect.mValue) << "option " << expect.mOption;
        }
    }
    // A display is still made with every buffer blocked.
    WindowRequest request{"Quillmoss Engine", 0, 0, 640, 480, false, 1, 4, 5, true, true, true};
    EXPECT_EQ(Platform().CreateWindow(request), WindowResult::Made) << Platform().GetError();
}

// A display that cannot be made: this program's line names the size alone
// (Allegro has no error text for it); the other programs add the library's
// error text.
TEST_F(AllegroDisplay, AFailedDisplayNamesItsSizeAndEndsTheProgram)
{
    mManagers->Set(&Global::mQuit, static_cast<uint8_t>(0));
    mManagers->Preserve(Platform().CreateWindow);
    mManagers->Preserve(Platform().NamesDisplayError);
    Platform().CreateWindow = [](const WindowRequest&) { return WindowResult::NoWindow; };
    struct Row
    {
        bool mNamesError;
        const char* mLine;
    } rows[] = {{false, "Display of size 800 by 600 failed to create.\n"},
                {true, "Display of size 800 by 600 failed to create. Error: "}};
    for(const Row& row : rows)
    {
        Platform().NamesDisplayError = row.mNamesError;
        Global::Shared()->mQuit = 0;
        quilltest::StderrCapture capture;
        {
            quilltest::Managers made;
            DisplayManager* display = made.Make(&Global::mDisplayManager);
            EXPECT_FALSE(display->IsWindowOpen());
        }
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find(row.mLine), std::string::npos) << printed;
        EXPECT_NE(printed.find("With no display, the program will now exit\n"), std::string::npos) << printed;
        EXPECT_EQ(Global::Shared()->mQuit, 1);
    }
}
