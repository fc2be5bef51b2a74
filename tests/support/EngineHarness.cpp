/*
 * Runs the engine inside a test process. The constructor copies a fixture into a scratch folder
 * and enters it; Boot clears the global record, installs the SDL and mixer hooks and goes through
 * the start-up steps; Shutdown frees everything and takes the hooks out again. Time is one
 * file-wide counter that Tick moves on, so game time does not depend on how fast the test runs.
 * Input goes straight to the control manager or arrives as pushed SDL events, and the socket
 * helpers only serve to word a failed start.
 */
#include "EngineHarness.h"

#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Global/Utilities.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioBackend.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/OptionsManager.h"
#include "MixerAudio.h"
#include "SDLPlatform.h"
#include "ZBoot/GameGear.h"
#include "ZBoot/Platform.h"
#include "ZBoot/Startup.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quilltest
{
namespace
{
// Shared by all harnesses in the process, so Boot sets it back to 0 before start-up reads it.
uint32_t xClockMs = 0;
uint32_t DrivenClock() { return xClockMs; }

// The tests give the engine its input themselves (ControlManager calls, or
// SDL events they push, which name no window). Input the X server sends to
// the harness's window is dropped: the pointer, the keyboard focus and keys
// held down belong to the whole shared server, so they come from whatever
// another test did or left behind (an end-to-end run's pointer, another
// test's window mapped over this one).
int DropServerInput(void*, SDL_Event* event)
{
    // SDL drops an event when its filter returns 0, so each comparison is the answer itself:
    // window 0 is kept, a real window's input is dropped. Other events, such as quit, pass.
    switch(event->type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event->key.windowID == 0;
    case SDL_TEXTINPUT: return event->text.windowID == 0;
    case SDL_TEXTEDITING: return event->edit.windowID == 0;
    case SDL_MOUSEMOTION: return event->motion.windowID == 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event->button.windowID == 0;
    case SDL_MOUSEWHEEL: return event->wheel.windowID == 0;
    default: return 1;
    }
}

// Whether a local socket answers: 0 when it does, else connect's errno.
int ConnectError(const std::string& path, bool abstract)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if(fd < 0) return errno;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, which the zeroed address already holds, so the
    // path is copied in from index 1.
    const size_t offset = abstract ? 1 : 0;
    const size_t length = std::min(path.size(), sizeof(address.sun_path) - 1 - offset);
    memcpy(address.sun_path + offset, path.data(), length);
    // The size must end with the name, because an abstract name includes every byte counted. For
    // "/tmp/.X11-unix/X99", 18 characters, that is 19 bytes of sun_path when abstract and 18
    // otherwise.
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length);
    // errno is saved before close, which may overwrite it.
    int error = connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 ? 0 : errno;
    close(fd);
    return error;
}
}

std::string DisplayProblem()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if(driver && strcmp(driver, "x11") != 0) return std::string("the video driver is ") + driver + ", not x11";
    const char* display = getenv("DISPLAY");
    if(!display || !*display)
        return "DISPLAY is not set: the display tests need an X server (./test.sh starts one and exports DISPLAY)";
    const std::string name = display;
    if(name[0] != ':') return "DISPLAY is " + name + ", not a local display";
    // Takes the text between the colon and the screen number: ":99.0" and ":99" both give "99".
    const std::string number =
        name.substr(1, name.find('.') == std::string::npos ? std::string::npos : name.find('.') - 1);
    const std::string path = "/tmp/.X11-unix/X" + number;
    // A server may listen on the abstract name, the socket file or both, so either one answering
    // counts as running.
    const int abstractError = ConnectError(path, true);
    const int pathError = ConnectError(path, false);
    const std::string where = "the X server of DISPLAY " + name;
    if(abstractError == 0 || pathError == 0)
        return where + " accepts connections now, so it dropped or refused this one (a server resetting as its "
                       "last client left, or one at its client limit)";
    if(pathError == ECONNREFUSED)
        return where + " has gone: its socket " + path + " is there but nothing listens on it";
    if(pathError == ENOENT) return "no X server runs on DISPLAY " + name + " (no socket " + path + ")";
    return where + " cannot be reached at " + path + ": " + strerror(pathError);
}

std::string FixturePath(const std::string& name)
{
    if(fs::path(name).is_absolute()) return name;
    // The sample game as staged by the build, with its generated files.
    if(name == "sample") return QUILL_STAGED_SAMPLE;
    // The fixtures folder wins over a path from the source root. The fallback is returned
    // unchecked, so a misspelt name shows up as an exception from the constructor's copy.
    fs::path fixtures = fs::path(QUILL_SOURCE_DIR) / "tests" / "fixtures" / name;
    if(fs::exists(fixtures)) return fixtures.string();
    return (fs::path(QUILL_SOURCE_DIR) / name).string();
}

uint32_t EngineHarness::Now() { return xClockMs; }
void EngineHarness::AdvanceClock(uint32_t ms) { xClockMs += ms; }

EngineHarness::EngineHarness(const std::string& fixture, std::vector<std::string> args)
    : mArgs(std::move(args)), mBooted(false), mShutDown(false), mCapture(nullptr)
{
    fs::copy(FixturePath(fixture), mScratch.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The sample game's font is staged at build time; copy it in when the
    // fixture expects one.
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Only a fixture with a Data folder and no font of its own gets one; on a machine without this
    // font the copy is skipped.
    if(fs::exists(fs::path(mScratch.Path()) / "Data") && !fs::exists(fs::path(mScratch.Path()) / "Data/UIFont.ttf") &&
       fs::exists(font))
        fs::copy_file(font, fs::path(mScratch.Path()) / "Data/UIFont.ttf");
    mScratch.Enter();
}

EngineHarness::~EngineHarness()
{
    // Shut down while the capture and the scratch folder still exist: the configuration files are
    // written into that folder, which goes only when the members are destroyed.
    Shutdown();
    delete mCapture;
}

bool EngineHarness::Boot()
{
    Global::ZeroForTests();
    DebugManager::ResetForTests();
    // Tests run silent unless the caller chose an audio driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InstallSDLPlatform();
    InstallMixerAudio();
    // The driven clock is in place before the first start-up step, so boot already runs on it.
    gxManualTicking = true;
    xClockMs = 0;
    SetTickSource(&DrivenClock);

    delete mCapture;
    mCapture = new StderrCapture();

    // The argument pointers refer to the local program name and to mArgs; the array and the
    // program name last only until Boot returns.
    std::vector<char*> argv;
    std::string program = "QuillmossEngineSDL";
    argv.push_back(program.data());
    for(std::string& arg : mArgs) argv.push_back(arg.data());

    InitializeGlobals();
    srand(cxFixedSeed);
    HandleCommandLine(static_cast<int>(argv.size()), argv.data());
    if(!InitializeLibraries())
    {
        // Said on stderr, so it reaches the failing test's diagnostics.
        fprintf(stderr, "EngineHarness: the platform library did not start: %s.\n", DisplayProblem().c_str());
        return false;
    }
    SDL_SetEventFilter(&DropServerInput, nullptr);
    if(!InitializeManagers()) return false;
    LoadResources();
    PostProcess();
    ProgramBoot();
    mPackage = MainPackage();
    mPackage.mLastSampleTime = GetGameTime();
    if(ControlManager::Fetch()) ControlManager::Fetch()->NullifyStateData();
    // Set even when the engine has asked to quit and Boot returns false, so Shutdown still writes
    // the configuration. The earlier failure returns leave it false.
    mBooted = true;
    return Global::Shared()->mQuit != 1;
}

void EngineHarness::Tick(int n)
{
    for(int i = 0; i < n; i++)
    {
        // The clock moves before the handler runs: Tick(3) from 0 is handled at 16, 32 and 48.
        // Events wait until the last of the n ticks, and Tick(0) only drains them.
        AdvanceClock(16);
        GameGear::HandleTickEvent(mPackage);
    }
    DrainEvents();
}

void EngineHarness::DrainEvents()
{
    while(Platform().HasPendingEvents())
    {
        // A failed wait ends the loop, which could otherwise spin on an event that stays pending.
        if(!Platform().WaitEvent()) break;
        GameGear::EventHandler(mPackage);
    }
}

void EngineHarness::Render() { GameGear::RenderHandler(mPackage); }

bool EngineHarness::ClickCanvas(float x, float y, int mouseButton)
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return false;
    DisplayManager::LetterboxOffsets();
    // Canvas to window: scale to the viewport, then add the letterbox bar. With a viewport 683
    // wide and an offset of 10, x = 100 becomes 10 + 50 = 60.
    const int wx = DisplayManager::xHorizontalOffset + static_cast<int>(x * DisplayManager::xViewportW / 1366.0f);
    const int wy = DisplayManager::xVerticalOffset + static_cast<int>(y * DisplayManager::xViewportH / 768.0f);
    controls->SetMouseCoordsByDisplay(wx, wy, 0);
    int cx = 0, cy = 0, cz = 0;
    controls->GetMouseCoords(cx, cy, cz);
    // Truncating to whole window pixels loses up to one pixel, which is two canvas units in a
    // viewport 683 wide. The click is still sent when the check fails; only the result tells.
    const bool mapped = std::abs(cx - x) <= 2.0f && std::abs(cy - y) <= 2.0f;
    controls->InformOfPress(cxNotFromDevice, mouseButton, cxNotFromDevice);
    Tick();
    controls->InformOfRelease(cxNotFromDevice, mouseButton, cxNotFromDevice);
    Tick();
    return mapped;
}

void EngineHarness::PressKey(int key)
{
    // Needs a control manager, so call it after a successful Boot.
    ControlManager* controls = ControlManager::Fetch();
    controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
    Tick(1);
    controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
    Tick(1);
}

bool EngineHarness::StartNewGame()
{
    // Gives the title 3200 ms of game time before its menu is clicked.
    Tick(200);
    if(!ClickMenuButton("Load Game")) return false;
    FlexMenu* menu = MapManager::Fetch()->GetMenuStackHead();
    // The head menu being in loading mode is the proof that the first click took effect; the
    // new-game box is clicked only then.
    if(!menu || !menu->IsLoadingMode()) return false;
    const TwoDimensionReal box = FlexMenu::GetNewGameBox();
    if(!ClickCanvas((box.mLft + box.mRgt) / 2.0f, (box.mTop + box.mBot) / 2.0f)) return false;
    Tick(60);
    return true;
}

bool EngineHarness::ClickMenuButton(const char* name)
{
    MapManager* maps = MapManager::Fetch();
    FlexMenu* menu = maps ? maps->GetMenuStackHead() : nullptr;
    FlexButton* button = menu ? menu->GetButtonS(name) : nullptr;
    if(!button) return false;
    const TwoDimensionReal& r = button->GetDimensions();
    // Button positions are relative to the panel. With the panel at (100, 50) and a button at left
    // 20, top 30, height 20, the click lands on (124, 90).
    return ClickCanvas(menu->GetPanel().mLft + r.mLft + 4.0f, menu->GetPanel().mTop + r.mTop + r.GetHeight() / 2.0f);
}

std::vector<std::string> EngineHarness::MenuButtonNames()
{
    std::vector<std::string> names;
    MapManager* maps = MapManager::Fetch();
    FlexMenu* menu = maps ? maps->GetMenuStackHead() : nullptr;
    // The first null button ends the list; without a head menu the result is empty.
    for(int i = 0; menu && menu->GetButtonI(i); i++) names.push_back(menu->GetButtonI(i)->GetName());
    return names;
}

void EngineHarness::Shutdown()
{
    if(mShutDown) return;
    // Set before the work, so the destructor's call after an explicit one does nothing.
    mShutDown = true;
    // The program rewrites its configuration scripts when its loop ends.
    if(mBooted && OptionsManager::Fetch()) OptionsManager::Fetch()->WriteConfigFiles();
    // The order matters: the options manager has written its files before memory is freed, and the
    // platform hooks stay until the library has been shut down through them.
    Free_All_Memory();
    Platform().ShutdownLibrary();
    ResetPlatformHooks();
    ResetAudioBackend();
    SetTickSource(nullptr);
    gxManualTicking = false;
}

std::string EngineHarness::Diagnostics()
{
    if(mCapture)
    {
        // Taken text is added to mCaptured and a new capture started, so each call returns
        // everything so far, not just what is new.
        mCaptured += mCapture->Take();
        delete mCapture;
        mCapture = new StderrCapture();
    }
    return mCaptured;
}
}
