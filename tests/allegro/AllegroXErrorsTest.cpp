// X errors inside the Allegro program's display queries and the making of its
// display are counted and the program goes on; outside them the handler
// before stands again.
// gtest before Allegro, and Xlib last: its macros (None, Bool, Status) would
// rename what the other headers declare.
#include <gtest/gtest.h>

#include "AllegroLayer.h"
#include "AllegroPlatform.h"
#include "AllegroXErrors.h"
#include "Managers.h"

#include "ZBoot/Platform.h"
#include "TestSupport.h"

#include <allegro5/allegro.h>

#include <string>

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

// A GL context of a version no server gives: the server refuses it with an
// X error while the display is made. The display is a failure, named on a
// line, the handler before never hears of it, and the program goes on: a
// display asked for next is made.
TEST(AllegroXErrors, AnErrorWhileTheDisplayIsMadeFailsTheDisplayWithALine)
{
    quilltest::Managers managers(quilltest::Managers::Record::Fresh);
    quilltest::StartAllegroLayer(managers);
    if(HasFatalFailure()) return;
    xOutsideErrors = 0;
    XErrorHandler before = XSetErrorHandler(&CountOutside);
    al_set_new_display_option(ALLEGRO_OPENGL_MAJOR_VERSION, 9, ALLEGRO_REQUIRE);
    al_set_new_display_option(ALLEGRO_OPENGL_MINOR_VERSION, 9, ALLEGRO_REQUIRE);
    WindowRequest request{"Quillmoss Engine", 0, 0, 640, 480, false, 1, 4, 5};
    std::string printed;
    WindowResult result;
    {
        quilltest::StderrCapture capture;
        result = Platform().CreateWindow(request);
        printed = capture.Take();
    }
    al_set_new_display_option(ALLEGRO_OPENGL_MAJOR_VERSION, 0, ALLEGRO_DONTCARE);
    al_set_new_display_option(ALLEGRO_OPENGL_MINOR_VERSION, 0, ALLEGRO_DONTCARE);
    EXPECT_EQ(result, WindowResult::NoWindow);
    EXPECT_EQ(Allegro().rDisplay, nullptr);
    EXPECT_STREQ(Platform().GetError(), "al_create_display failed on an X error");
    EXPECT_NE(printed.find("The X server answered "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" with an error while the display was made.\n"), std::string::npos) << printed;
    EXPECT_EQ(xOutsideErrors, 0);
    EXPECT_EQ(XSetErrorHandler(before), &CountOutside);

    EXPECT_EQ(Platform().CreateWindow(request), WindowResult::Made) << Platform().GetError();
    EXPECT_NE(Allegro().rDisplay, nullptr);
}
