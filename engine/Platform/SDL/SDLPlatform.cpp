#include "SDLPlatform.h"

#include "Global/Global.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/QuadBatch.h"
#include "ZBoot/GameGear.h"
#include "ZBoot/Platform.h"

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The event the main loop waits into.
SDL_Event xCurrentEvent;
SDL_Window* xWindow = nullptr;
SDL_GLContext xContext = nullptr;
bool xGLLibraryLoaded = false;
SDL_TimerID xTickTimer = 0;
// Joysticks opened for the control manager.
constexpr int cxMaxJoysticks = 8;
SDL_Joystick* xJoysticks[cxMaxJoysticks] = {};
int xJoysticksOpen = 0;

// Set from the signal handler: SIGINT and SIGTERM end the program as a window
// close does. SDL's own handler would queue its quit event behind every tick
// the timer has posted, which a loaded machine may never reach (or a full
// queue drop); the flag is read before each event instead.
volatile sig_atomic_t xSignalQuit = 0;
void OnSignal(int) { xSignalQuit = 1; }

// Runs on SDL's timer thread: it only posts the tick event.
Uint32 Timer_Callback(Uint32 interval, void*)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_USEREVENT;
    event.user.code = 0;
    event.user.data1 = nullptr;
    event.user.data2 = nullptr;
    SDL_PushEvent(&event);
    return interval;
}

bool StartLibrary()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    if(SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0)
    {
        fprintf(stderr, "Error: SDL was unable to boot.\n");
        fprintf(stderr, " Error Code: %s\n", SDL_GetError());
        return false;
    }
    if(!gxManualTicking) xTickTimer = SDL_AddTimer(16, &Timer_Callback, nullptr);
    // In place of the handlers SDL's start installed.
    std::signal(SIGINT, &OnSignal);
    std::signal(SIGTERM, &OnSignal);
    return true;
}

bool WaitEvent() { return SDL_WaitEvent(&xCurrentEvent) == 1; }

bool HasPendingEvents() { return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE; }

// A signal, or the quit event SDL makes of a closed last window.
bool IsQuitPending()
{
    if(xSignalQuit) return true;
    if(!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

void FlushTickEvents() { SDL_FlushEvent(SDL_USEREVENT); }

uint32_t GetTicksMs() { return SDL_GetTicks(); }

void UnloadGLLibrary()
{
    if(xGLLibraryLoaded) SDL_GL_UnloadLibrary();
    xGLLibraryLoaded = false;
}

WindowResult CreateWindow(const WindowRequest& request)
{
    // Every load of the OpenGL library is matched by an unload when the
    // window goes (or its creation fails), so that SDL lets go of the driver.
    if(!xGLLibraryLoaded) xGLLibraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, request.mAcceleratedVisual);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.mGLMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.mGLMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | (request.mFullscreen ? SDL_WINDOW_FULLSCREEN : 0);
    xWindow = SDL_CreateWindow(request.mTitle, request.mX, request.mY, request.mWidth, request.mHeight, flags);
    if(!xWindow)
    {
        const std::string error = SDL_GetError();
        UnloadGLLibrary();
        SDL_SetError("%s", error.c_str());
        return WindowResult::NoWindow;
    }
    xContext = SDL_GL_CreateContext(xWindow);
    if(!xContext)
    {
        // The context's error text, kept past the window's destruction.
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(xWindow);
        xWindow = nullptr;
        UnloadGLLibrary();
        SDL_SetError("%s", error.c_str());
        return WindowResult::NoContext;
    }
    return WindowResult::Made;
}

int GetNumDisplayModes()
{
    int count = SDL_GetNumDisplayModes(0);
    return count < 0 ? 0 : count;
}

bool GetDisplayMode(int index, int& width, int& height, int& refreshRate)
{
    SDL_DisplayMode mode;
    if(SDL_GetDisplayMode(0, index, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    refreshRate = mode.refresh_rate;
    return true;
}

void GetWindowSize(int& width, int& height)
{
    if(xWindow) SDL_GetWindowSize(xWindow, &width, &height);
}

void SetFullscreen(bool on)
{
    if(xWindow) SDL_SetWindowFullscreen(xWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SetWindowSize(int width, int height)
{
    if(xWindow) SDL_SetWindowSize(xWindow, width, height);
}

void SwapWindow()
{
    quadbatch::Flush();
    if(xWindow) SDL_GL_SwapWindow(xWindow);
}

void DestroyWindow()
{
    quadbatch::Discard();
    if(xContext) SDL_GL_DeleteContext(xContext);
    if(xWindow) SDL_DestroyWindow(xWindow);
    xContext = nullptr;
    xWindow = nullptr;
    UnloadGLLibrary();
}

bool SetWindowIcon(const void* pixels, int width, int height)
{
    if(!xWindow || !pixels) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(const_cast<void*>(pixels), width, height, 32, width * 4, 0xFF,
                                                    0xFF00, 0xFF0000, 0xFF000000);
    if(!surface) return false;
    SDL_SetWindowIcon(xWindow, surface);
    SDL_FreeSurface(surface);
    return true;
}

int SwapIntervalEntry(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

// The engine asks for the Windows swap-interval entry point by name; SDL
// answers it here.
void* GetProcAddress(const char* name)
{
    if(name && strcmp(name, "wglSwapIntervalEXT") == 0) return reinterpret_cast<void*>(&SwapIntervalEntry);
    return SDL_GL_GetProcAddress(name);
}

bool HasCurrentGLContext() { return SDL_GL_GetCurrentContext() != nullptr; }

const char* GetError() { return SDL_GetError(); }

const char* GetKeyName(int scancode)
{
    if(scancode < 0 || scancode >= SDL_NUM_SCANCODES) return "";
    return SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
}

const uint8_t* GetKeyboardState(int* count)
{
    int total = 0;
    const Uint8* state = SDL_GetKeyboardState(&total);
    if(count) *count = state ? total : 0;
    return state;
}

bool GetMousePosition(int* x, int* y)
{
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    if(x) *x = mx;
    if(y) *y = my;
    return true;
}

void CloseJoysticks()
{
    for(int i = 0; i < xJoysticksOpen; i++)
    {
        if(xJoysticks[i]) SDL_JoystickClose(xJoysticks[i]);
        xJoysticks[i] = nullptr;
    }
    xJoysticksOpen = 0;
}

int OpenJoysticks()
{
    CloseJoysticks();
    int present = SDL_NumJoysticks();
    for(int i = 0; i < present && xJoysticksOpen < cxMaxJoysticks; i++)
    {
        SDL_Joystick* stick = SDL_JoystickOpen(i);
        if(stick) xJoysticks[xJoysticksOpen++] = stick;
    }
    return xJoysticksOpen;
}

void ShutdownLibrary()
{
    CloseJoysticks();
    if(xTickTimer) SDL_RemoveTimer(xTickTimer);
    xTickTimer = 0;
    DestroyWindow();
    SDL_Quit();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}


// Acts on the event the loop waited for.
void HandleEvent(MainPackage& package)
{
    SDL_Event event = xCurrentEvent;
    DebugManager::PushPrint(false, "[Event Handler] Begin %i\n", static_cast<int>(event.type));
    ControlManager* controls = ControlManager::Fetch();
    switch(event.type)
    {
    case SDL_USEREVENT:
        // A signal that came meanwhile ends the loop before another tick
        // of the backlog runs.
        if(xSignalQuit)
        {
            Global::Shared()->mQuit = 1;
            break;
        }
        if(event.user.code == 0) GameGear::HandleTickEvent(package);
        break;
    case SDL_QUIT: Global::Shared()->mQuit = 1; break;
    case SDL_KEYDOWN:
        if(!event.key.repeat && controls) controls->InformOfPress(event.key.keysym.scancode, -2, -2);
        break;
    case SDL_KEYUP:
        if(controls) controls->InformOfRelease(event.key.keysym.scancode, -2, -2);
        break;
    case SDL_MOUSEMOTION:
        if(controls) controls->SetMouseCoordsByDisplay(event.motion.x, event.motion.y, -700);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if(controls) controls->InformOfPress(-2, event.button.button, -2);
        break;
    case SDL_MOUSEBUTTONUP:
        if(controls) controls->InformOfRelease(-2, event.button.button, -2);
        break;
    case SDL_MOUSEWHEEL:
        if(controls) controls->SetMouseZRelative(event.wheel.y);
        break;
    case SDL_JOYBUTTONDOWN:
        if(controls) controls->InformOfPress(-2, -2, event.jbutton.button);
        break;
    case SDL_JOYBUTTONUP:
        if(controls) controls->InformOfRelease(-2, -2, event.jbutton.button);
        break;
    case SDL_JOYAXISMOTION:
        if(controls) controls->InformOfJoyAxis(event.jaxis.axis, event.jaxis.value);
        break;
    default: break;
    }
    if(xSignalQuit) Global::Shared()->mQuit = 1;
    DebugManager::PopPrint("[Event Handler] Complete\n");
}
}

void InstallSDLPlatform()
{
    PlatformHooks& hooks = Platform();
    hooks.LibraryName = "SDL";
    QUILL_INSTALL_LIBRARY_HOOKS(hooks);
}
