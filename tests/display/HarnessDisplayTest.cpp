// A display test that cannot open its X display says why: no DISPLAY, no
// server on it, or a server that answers (so it dropped that connection).
#include "EngineHarness.h"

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
}
