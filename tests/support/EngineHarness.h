// Boots the engine's managers in a temporary copy of a fixture folder and
// steps logic ticks directly: no wall clock, no event loop, a fixed random
// seed. Test code only.
#pragma once

#include "Global/Global.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace quilltest
{
class EngineHarness
{
public:
    // fixture: a folder copied into a fresh temporary folder, which becomes
    // the working directory. A relative name is looked up under
    // tests/fixtures; "sample" is the sample game as the build stages it.
    explicit EngineHarness(const std::string& fixture, std::vector<std::string> args = {});
    ~EngineHarness();

    // Runs the boot sequence up to the loop. False when it stopped early.
    bool Boot();
    // Runs n tick events (16 ms of game time each), then drains pending
    // platform events through the event handler.
    void Tick(int n = 1);
    // Runs the render handler once.
    void Render();
    // Feeds every pending platform event to the event handler.
    void DrainEvents();
    // A mouse click at a canvas point: the position goes to the control
    // manager in window pixels, as the platform layer reports it (through
    // the letterbox), then one tick with the button down and one with it up.
    // False when the control manager maps the point back more than two
    // canvas pixels away.
    bool ClickCanvas(float x, float y, int mouseButton = 1);
    // A click a little inside the left end of the head menu's button of that
    // name; false when the head menu has no such button.
    bool ClickMenuButton(const char* name);
    // The head menu's button names, in their order.
    std::vector<std::string> MenuButtonNames();
    // A key pressed for one tick and released for the next.
    void PressKey(int key);
    // From the title: "Load Game", then its new-game box; false when the
    // clicks found nothing to press. The sample's meadow is then running.
    bool StartNewGame();

    // Shut-down as the program does after its loop; safe to call twice.
    void Shutdown();

    // Milliseconds of the driven clock.
    static uint32_t Now();
    static void AdvanceClock(uint32_t ms);

    MainPackage& Package() { return mPackage; }
    const std::string& Dir() const { return mScratch.Path(); }
    std::string ReadFile(const std::string& relative) const { return mScratch.Read(relative); }
    // Diagnostics printed since the harness was made.
    std::string Diagnostics();

    static constexpr unsigned cxFixedSeed = 20261215;

private:
    ScratchDir mScratch;
    std::vector<std::string> mArgs;
    MainPackage mPackage;
    bool mBooted;
    bool mShutDown;
    StderrCapture* mCapture;
    std::string mCaptured;
};

// Why the platform library may have failed to open its window's display,
// for the failing test's message: no DISPLAY, no server on it, a server
// gone, or a server that answers (so it dropped that connection).
std::string DisplayProblem();

// Absolute path of a fixture folder.
std::string FixturePath(const std::string& name);
}
