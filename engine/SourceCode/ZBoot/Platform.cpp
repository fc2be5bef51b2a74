/*
 * Keeps the one table of functions through which the engine reaches its platform layer. The table
 * starts out filled with functions that report failure, zero or nothing there, so engine code can
 * call a hook before a program has installed its own. Programs overwrite entries through the
 * reference Platform() returns, and ResetPlatformHooks() puts the empty table back. The hooks left
 * null here are the exception: a caller has to test those first.
 */
#include "ZBoot/Platform.h"

#include "Global/Global.h"

bool gxManualTicking = false;

namespace
{
bool NoStart() { return true; }
bool NoWait() { return false; }
bool NoEvents() { return false; }
void NoFlush() {}
uint32_t NoTicks() { return 0; }
WindowResult NoWindow(const WindowRequest&) { return WindowResult::NoWindow; }
void NoSwap() {}
void NoDestroy() {}
bool NoIcon(const void*, int, int) { return false; }
void* NoProc(const char*) { return nullptr; }
bool NoContext() { return false; }
const char* NoError() { return "no platform layer"; }
void NoShutdown() {}
void NoEvent(MainPackage&) {}
int NoModes() { return 0; }
bool NoMode(int, int&, int&, int&) { return false; }
void NoWindowSize(int&, int&) {}
void NoFullscreen(bool) {}
void NoResize(int, int) {}
// Goes through the live table rather than to NoResize, so a program that replaces only
// SetWindowSize has its own function called here too. The size counts as taken because
// SetWindowSize returns nothing that could say otherwise.
bool ResizeThroughSetWindowSize(int width, int height)
{
    Platform().SetWindowSize(width, height);
    return true;
}
bool NoCursor(bool) { return false; }
bool NoWarp(int, int) { return false; }
uint8_t* NoImageFile(const char*, int& width, int& height)
{
    width = 0;
    height = 0;
    return nullptr;
}
bool NoLister(const char*, bool, std::vector<ListedFile>&) { return false; }

const char* NoKeyName(int) { return ""; }
const uint8_t* NoKeyboardState(int* count)
{
    if(count) *count = 0;
    return nullptr;
}
bool NoMousePosition(int*, int*) { return false; }
int NoJoysticks() { return 0; }
void NoCloseJoysticks() {}

PlatformHooks MakeEmpty()
{
    // Field by field, so that a new hook is one more line here.
    PlatformHooks hooks{};
    hooks.LibraryName = "None";
    hooks.FileTag = "SDL";
    hooks.StartLibrary = &NoStart;
    hooks.WaitEvent = &NoWait;
    hooks.HasPendingEvents = &NoEvents;
    hooks.IsQuitPending = nullptr;
    hooks.FlushTickEvents = &NoFlush;
    hooks.GetTicksMs = &NoTicks;
    hooks.CreateWindow = &NoWindow;
    hooks.SwapWindow = &NoSwap;
    hooks.DestroyWindow = &NoDestroy;
    hooks.SetWindowIcon = &NoIcon;
    hooks.GetProcAddress = &NoProc;
    hooks.HasCurrentGLContext = &NoContext;
    hooks.GetError = &NoError;
    hooks.ShutdownLibrary = &NoShutdown;
    hooks.HandleEvent = &NoEvent;
    hooks.GetKeyName = &NoKeyName;
    hooks.GetTypedCharacter = nullptr;
    hooks.GetKeyboardState = &NoKeyboardState;
    hooks.GetMousePosition = &NoMousePosition;
    hooks.OpenJoysticks = &NoJoysticks;
    hooks.CloseJoysticks = &NoCloseJoysticks;
    hooks.GetNumDisplayModes = &NoModes;
    hooks.GetDisplayMode = &NoMode;
    hooks.GetWindowSize = &NoWindowSize;
    hooks.SetFullscreen = &NoFullscreen;
    hooks.SetWindowSize = &NoResize;
    hooks.ResizeWindow = &ResizeThroughSetWindowSize;
    hooks.SetCursorShown = &NoCursor;
    hooks.WarpMouse = &NoWarp;
    hooks.ExtraEnumerations = nullptr;
    hooks.StopsTickOnQuit = false;
    hooks.NamesDisplayError = true;
    hooks.LoadImageFile = &NoImageFile;
    hooks.ListDirectory = &NoLister;
    return hooks;
}
}

PlatformHooks& Platform()
{
    // Built on the first call, so the table is ready even for code that runs during static
    // initialization.
    static PlatformHooks xHooks = MakeEmpty();
    return xHooks;
}

// Assigns into the same object: references obtained earlier stay valid and see the empty hooks at
// once.
void ResetPlatformHooks() { Platform() = MakeEmpty(); }
