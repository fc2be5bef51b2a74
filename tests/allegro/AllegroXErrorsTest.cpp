// X errors inside the Allegro program's display queries are counted and the
// program goes on; outside them the handler before stands again.
#include "AllegroXErrors.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
int xOutsideErrors = 0;
int CountOutside(Display*, XErrorEvent*)
{
    xOutsideErrors++;
    return 0;
}

// Asks about a window that does not exist: the server answers BadWindow.
void AskAboutAMissingWindow(Display* display)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, static_cast<Window>(0x3fffffff), &attributes);
    XSync(display, False);
}
}

TEST(AllegroXErrors, AnErrorInsideTheScopeIsCountedAndTheHandlerBeforeComesBack)
{
    Display* display = XOpenDisplay(nullptr);
    if(!display) GTEST_SKIP() << "no X display";
    XErrorHandler before = XSetErrorHandler(&CountOutside);
    {
        KeptXErrors kept;
        AskAboutAMissingWindow(display);
        EXPECT_EQ(kept.Count(), 1);
        AskAboutAMissingWindow(display);
        EXPECT_EQ(kept.Count(), 2);
    }
    EXPECT_EQ(xOutsideErrors, 0);
    AskAboutAMissingWindow(display);
    EXPECT_EQ(xOutsideErrors, 1);
    XSetErrorHandler(before);
    XCloseDisplay(display);
}
