// What the shared engine asks of the platform layer. Each program installs
// its platform's functions at start; until then every call answers as empty,
// so the core runs (and is tested) without any platform library.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// What the display manager asks for when it makes the window.
struct WindowRequest
{
    const char* mTitle;
    int mX, mY;
    int mWidth, mHeight;
    bool mFullscreen;
    int mAcceleratedVisual;
    int mGLMajor, mGLMinor;
    // The options "BlockDepthBuffer", "BlockStencilBuffer" and
    // "BlockDoubleBuffering": a platform that suggests buffers for the
    // display leaves out the ones a set option blocks.
    bool mBlockDepthBuffer, mBlockStencilBuffer, mBlockDoubleBuffering;
};

// One entry a platform's own directory lister found.
struct ListedFile
{
    std::string mPath; // as the platform names it; a folder's ends in '/'
    bool mIsDirectory;
    bool mIsRegularFile;
    time_t mTime;
};

// A GL constant name that scripts can ask for on this platform only.
struct PlatformEnumeration
{
    const char* mName;
    unsigned mValue;
};

// What became of a window request: made, or which of its two steps failed.
enum class WindowResult
{
    Made,
    NoWindow,  // the window itself (size, position, fullscreen)
    NoContext, // the OpenGL context on it (version, accelerated visual)
};

struct PlatformHooks
{
    // Name of the platform library, as LM_GetSystemLibrary reports it.
    const char* LibraryName;
    // The tag the program's own files carry ("LoadCounters<tag>.lua",
    // "AdventureControls<tag>.lua"), so that programs sharing a game folder
    // keep their counters and rebinding apart.
    const char* FileTag;
    // Starts the platform library and, unless manual ticking is on, its 16 ms
    // tick timer. False on failure, with the platform's error text printed.
    bool (*StartLibrary)();
    // Blocks until one event arrives and stores it; false when waiting failed.
    bool (*WaitEvent)();
    // Whether any event waits in the queue.
    bool (*HasPendingEvents)();
    // Whether a request to close the program (the window closed, an
    // interrupt or termination signal) waits in the queue; collects what the
    // system has delivered first and takes nothing out of the queue. Null
    // in the empty platform, which has nothing that could ask.
    bool (*IsQuitPending)();
    // Removes every pending tick event.
    void (*FlushTickEvents)();
    // Milliseconds since the platform library started.
    uint32_t (*GetTicksMs)();
    // Window: create (which step failed, GetError tells why), swap, destroy,
    // set icon from 32-bit RGBA pixels.
    WindowResult (*CreateWindow)(const struct WindowRequest& request);
    void (*SwapWindow)();
    void (*DestroyWindow)();
    bool (*SetWindowIcon)(const void* pixels, int width, int height);
    // Entry-point lookup for the OpenGL loader.
    void* (*GetProcAddress)(const char* name);
    // Whether an OpenGL context is current on this thread.
    bool (*HasCurrentGLContext)();
    // Error text of the last failed platform call.
    const char* (*GetError)();
    // Shuts the platform library down.
    void (*ShutdownLibrary)();
    // Acts on the event the last WaitEvent stored.
    void (*HandleEvent)(struct MainPackage& package);
    // Display modes of the first display, in the platform's order.
    int (*GetNumDisplayModes)();
    bool (*GetDisplayMode)(int index, int& width, int& height, int& refreshRate);
    // The window's real size; desktop fullscreen on or off; a new size.
    void (*GetWindowSize)(int& width, int& height);
    void (*SetFullscreen)(bool on);
    void (*SetWindowSize)(int width, int height);
    // A new window size that the platform may refuse (false: the window
    // keeps the size it had). By default the size goes to SetWindowSize and
    // counts as taken.
    bool (*ResizeWindow)(int width, int height);
    // Shows or hides the system cursor over the window; false when the
    // platform leaves the cursor alone.
    bool (*SetCursorShown)(bool shown);
    // Moves the pointer to a point of the window, in window pixels; false
    // when the platform does not move the pointer.
    bool (*WarpMouse)(int x, int y);
    // The GL constant names this platform adds to the scripts' list, ended
    // by a null name; null for none.
    const PlatformEnumeration* ExtraEnumerations;
    // Whether a logic tick ends right after the map manager once the quit
    // flag is up (no transition, entity, camera or post-tick work).
    bool StopsTickOnQuit;
    // Whether the line of a display that failed to create carries the
    // platform's error text ("... failed to create. Error: %s").
    bool NamesDisplayError;

    // Files. The pixels of an image file, 4 bytes a pixel (red, green, blue,
    // alpha), first row first, in a buffer the caller frees with free();
    // null when the platform loads no image files or the file is no image.
    uint8_t* (*LoadImageFile)(const char* path, int& width, int& height);
    // Lists a directory the platform's own way into out (without the parent
    // entry), descending into its folders when recurse is set; false when
    // the platform has no lister of its own and the shared one runs.
    bool (*ListDirectory)(const char* path, bool recurse, std::vector<ListedFile>& out);

    // Input. The name of the key a keyboard scancode produces ("" for none).
    const char* (*GetKeyName)(int scancode);
    // The character a key types, unshifted or with Shift held (0: nothing;
    // 253 Escape, 254 Enter, 255 Backspace); null for the engine's own US
    // table by scancode.
    int (*GetTypedCharacter)(int scancode, bool shifted);
    // The keyboard state, one byte per scancode (non-zero while down), with
    // the number of entries in count; null when there is none.
    const uint8_t* (*GetKeyboardState)(int* count);
    // The mouse position in window pixels; false when unknown.
    bool (*GetMousePosition)(int* x, int* y);
    // Opens every joystick present so that its events arrive; returns how
    // many were opened. CloseJoysticks closes them again.
    int (*OpenJoysticks)();
    void (*CloseJoysticks)();
};

// The hooks every platform library's program fills with functions of its
// own that carry the hook's name; QUILL_INSTALL_LIBRARY_HOOKS(hooks) sets them
// all from the names in scope, and the program sets the rest itself.
#define QUILL_LIBRARY_HOOKS(X)                                                                                         \
    X(StartLibrary)                                                                                                    \
    X(WaitEvent)                                                                                                       \
    X(HasPendingEvents)                                                                                                \
    X(IsQuitPending)                                                                                                   \
    X(FlushTickEvents)                                                                                                 \
    X(GetTicksMs)                                                                                                      \
    X(CreateWindow)                                                                                                    \
    X(SwapWindow)                                                                                                      \
    X(DestroyWindow)                                                                                                   \
    X(SetWindowIcon)                                                                                                   \
    X(GetProcAddress)                                                                                                  \
    X(HasCurrentGLContext)                                                                                             \
    X(GetError)                                                                                                        \
    X(ShutdownLibrary)                                                                                                 \
    X(HandleEvent)                                                                                                     \
    X(GetNumDisplayModes)                                                                                              \
    X(GetDisplayMode)                                                                                                  \
    X(GetWindowSize)                                                                                                   \
    X(SetFullscreen)                                                                                                   \
    X(SetWindowSize)                                                                                                   \
    X(GetKeyName)                                                                                                      \
    X(GetKeyboardState)                                                                                                \
    X(GetMousePosition)                                                                                                \
    X(OpenJoysticks)                                                                                                   \
    X(CloseJoysticks)
#define QUILL_SET_LIBRARY_HOOK(name) xInstalledHooks.name = &name;
#define QUILL_INSTALL_LIBRARY_HOOKS(hooks)                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        PlatformHooks& xInstalledHooks = (hooks);                                                                      \
        QUILL_LIBRARY_HOOKS(QUILL_SET_LIBRARY_HOOK)                                                                    \
    } while(0)

PlatformHooks& Platform();

// The empty platform: every hook answers as nothing is there.
void ResetPlatformHooks();

// When set, StartLibrary adds no tick timer: the test harness steps ticks itself.
extern bool gxManualTicking;
