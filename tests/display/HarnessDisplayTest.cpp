// A display test that cannot open its X display says why: no DISPLAY, no
// server on it, or a server that answers (so it dropped that connection);
// and the shared server's pointer does not reach the engine under test.
#include "EngineHarness.h"

#include "Managers/System/ControlManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// Sets DISPLAY (unset for nullptr) for the test's scope.
class DisplayVariable
{
public:
    explicit DisplayVariable(const char* value)
    {
        const char* old = getenv("DISPLAY");
        mHad = old != nullptr;
        if(mHad) mOld = old;
        if(value) setenv("DISPLAY", value, 1);
        else unsetenv("DISPLAY");
    }
    ~DisplayVariable()
    {
        if(mHad) setenv("DISPLAY", mOld.c_str(), 1);
        else unsetenv("DISPLAY");
    }

private:
    bool mHad = false;
    std::string mOld;
};

// A display number no server uses: none has a socket for it.
std::string UnusedDisplay()
{
    for(int n = 60000 + getpid() % 4000;; n++)
        if(access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) return ":" + std::to_string(n);
}

TEST(HarnessDisplay, SaysWhyTheDisplayCannotBeOpened)
{
    const std::string unused = UnusedDisplay();
    const std::string real = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    struct Case
    {
        const char* what;
        const char* display;
        std::string expected;
    } cases[] = {
        {"no DISPLAY", nullptr, "DISPLAY is not set"},
        {"no server", unused.c_str(), "no X server runs on DISPLAY " + unused},
        {"the run's own server", real.c_str(), "accepts connections now"},
    };
    for(const Case& c : cases)
    {
        if(c.display && !*c.display) continue;
        DisplayVariable variable(c.display);
        EXPECT_NE(quilltest::DisplayProblem().find(c.expected), std::string::npos)
            << c.what << ": " << quilltest::DisplayProblem();
    }
}

TEST(HarnessDisplay, ABootWithoutItsServerNamesTheDisplay)
{
    const std::string unused = UnusedDisplay();
    DisplayVariable variable(unused.c_str());
    quilltest::EngineHarness engine("sample");
    EXPECT_FALSE(engine.Boot());
    const std::string said = engine.Diagnostics();
    EXPECT_NE(said.find("SDL was unable to boot"), std::string::npos) << said;
    EXPECT_NE(said.find("EngineHarness: the platform library did not start: no X server runs on DISPLAY " + unused),
              std::string::npos)
        << said;
}

TEST(HarnessDisplay, TheServersPointerDoesNotReachTheEngine)
{
    quilltest::EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    ControlManager* controls = ControlManager::Fetch();
    controls->SetMouseCoordsByDisplay(10, 20, 0);
    int x = 0, y = 0, z = 0;
    controls->GetMouseCoords(x, y, z);
    const int startX = x, startY = y;

    // The real pointer moves over the window, as another test run may move
    // it: SDL sees the motion (its own mouse state follows it)... The display
    // tests beside this one share the server's pointer and move it too (a
    // first-person level's mouse lock holds it at its window's centre), so
    // the pointer is put back each time until SDL sees it over this window,
    // wherever the last mover left it. Their windows may lie over this one
    // where the pointer lands, so it is raised above them each time too.
    int seenX = -1, seenY = -1;
    auto seenOverWindow = [&] { return SDL_GetMouseFocus() == window && (seenX != 10 || seenY != 20); };
    for(int i = 0; i < 1000 && !seenOverWindow(); i++)
    {
        SDL_RaiseWindow(window);
        SDL_WarpMouseInWindow(window, 300, 200);
        SDL_Delay(10);
        SDL_PumpEvents();
        SDL_GetMouseState(&seenX, &seenY);
    }
    ASSERT_TRUE(seenOverWindow()) << "the X server never moved the pointer over the window (last seen at " << seenX
                                  << ", " << seenY << ")";
    engine.DrainEvents();
    engine.Tick();
    // ...but the engine's mouse stays where the test put it.
    controls->GetMouseCoords(x, y, z);
    EXPECT_EQ(x, startX);
    EXPECT_EQ(y, startY);

    // An event the test pushes itself still arrives.
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 50;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    engine.DrainEvents();
    controls->GetMouseCoords(x, y, z);
    EXPECT_TRUE(x != startX || y != startY) << "a pushed motion did not arrive";
}
}
