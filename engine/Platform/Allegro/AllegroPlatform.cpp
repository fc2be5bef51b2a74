#include "AllegroPlatform.h"

#include "AllegroKeys.h"
#include "AllegroXErrors.h"

#include "Global/Global.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/QuadBatch.h"
#include "ZBoot/GameGear.h"
#include "ZBoot/Platform.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_opengl.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace
{
AllegroRecord xRecord;
// Why the last platform call failed.
const char* xLastError = "";
// Set from the signal handler: SIGINT and SIGTERM end the program as a
// window close does.
volatile sig_atomic_t xSignalQuit = 0;
// Input events held back by FlushTickEvents, served before the queue's.
std::deque<ALLEGRO_EVENT> xHeldEvents;
// The listed display modes: width, height, refresh rate.
struct ListedMode
{
    int mWidth, mHeight, mRate;
};
std::vector<ListedMode> xModes;
// Engine-coded keyboard state the control manager reads.
uint8_t xKeyState[cxKeyCodeCount] = {};
// Axes per stick of each joystick, for the engine's flat axis numbers.
constexpr int cxMaxSticks = 16;
// Folders nested deeper than this are not descended into.
constexpr int cxDeepestFolder = 32;
// The GL constant names scripts get on this program only.
const PlatformEnumeration xEnumerations[] = {
    {"GL_MIRRORED_REPEAT", 0x8370},
    {nullptr, 0},
};

void OnSignal(int) { xSignalQuit = 1; }

bool StartLibrary()
{
    AllegroRecord& record = xRecord;
    if(!al_install_system(ALLEGRO_VERSION_INT, &atexit))
    {
        DebugManager::ForcePrint("Unable to boot Allegro, exiting.\n");
        xLastError = "al_install_system failed";
        return false;
    }
    DebugManager::Print("Booted Allegro\n");
    al_init_image_addon();
    DebugManager::Print("Booted Addons\n");
    if(!al_install_keyboard())
    {
        DebugManager::ForcePrint("Unable to install Allegro keyboard, exiting.\n");
        xLastError = "al_install_keyboard failed";
        return false;
    }
    DebugManager::Print("Booted Keyboard\n");
    if(!al_install_mouse())
    {
        DebugManager::ForcePrint("Unable to install Allegro mouse, exiting.\n");
        xLastError = "al_install_mouse failed";
        return false;
    }
    DebugManager::Print("Booted Mouse\n");
    if(!al_install_joystick())
    {
        DebugManager::ForcePrint("Unable to install Allegro joystick, exiting.\n");
        xLastError = "al_install_joystick failed";
        return false;
    }
    DebugManager::Print("Booted Joystick\n");
    record.rQueue = al_create_event_queue();
    if(!record.rQueue)
    {
        DebugManager::ForcePrint("Event queue did not initialize, exiting.\n");
        xLastError = "al_create_event_queue failed";
        return false;
    }
    al_init_user_event_source(&record.mUserSource);
    record.mUserSourceReady = true;
    al_register_event_source(record.rQueue, &record.mUserSource);
    DebugManager::Print("Booted Event Queue\n");
    const double rate = Global::Shared()->mTicksPerSecond > 0 ? Global::Shared()->mTicksPerSecond : 60.0;
    record.rSpeedTimer = al_create_timer(1.0 / rate);
    if(!record.rSpeedTimer)
    {
        DebugManager::ForcePrint("Speed timer failed to initialize, exiting.\n");
        xLastError = "al_create_timer failed";
        return false;
    }
    DebugManager::Print("Booted Timer with FPS %f\n", rate);

    // The devices' events; the display's joins when the display is made.
    al_register_event_source(record.rQueue, al_get_timer_event_source(record.rSpeedTimer));
    al_register_event_source(record.rQueue, al_get_keyboard_event_source());
    al_register_event_source(record.rQueue, al_get_mouse_event_source());
    al_register_event_source(record.rQueue, al_get_joystick_event_source());
    std::signal(SIGINT, &OnSignal);
    std::signal(SIGTERM, &OnSignal);
    return true;
}

// The speed timer starts with the loop's first wait, once the whole boot is
// done, so no tick piles up while the managers are made.
void StartTimerOnce()
{
    if(!gxManualTicking && xRecord.rSpeedTimer && !al_get_timer_started(xRecord.rSpeedTimer))
        al_start_timer(xRecord.rSpeedTimer);
}

bool WaitEvent()
{
    if(!xRecord.rQueue)
    {
        xLastError = "no event queue";
        return false;
    }
    StartTimerOnce();
    if(!xHeldEvents.empty())
    {
        xRecord.mCurrentEvent = xHeldEvents.front();
        xHeldEvents.pop_front();
        return true;
    }
    al_wait_for_event(xRecord.rQueue, &xRecord.mCurrentEvent);
    return true;
}

bool HasPendingEvents() { return !xHeldEvents.empty() || (xRecord.rQueue && !al_is_event_queue_empty(xRecord.rQueue)); }

bool IsQuitPending() { return xSignalQuit != 0; }

// Drops the pending logic ticks and keeps every other pending event, in its
// order, for the loop's next waits.
void FlushTickEvents()
{
    if(!xRecord.rQueue) return;
    ALLEGRO_EVENT event;
    while(al_get_next_event(xRecord.rQueue, &event))
    {
        if(event.type == ALLEGRO_EVENT_TIMER) continue;
        xHeldEvents.push_back(event);
    }
    // Events held earlier that were ticks cannot exist: only input is kept.
}

uint32_t GetTicksMs() { return static_cast<uint32_t>(al_get_time() * 1000.0); }

// A buffer a set option blocks is not asked for; the suggestion an earlier
// request made for it is taken back (Allegro keeps it between displays).
void SuggestUnlessBlocked(int option, int value, bool blocked)
{
    al_set_new_display_option(option, blocked ? 0 : value, blocked ? ALLEGRO_DONTCARE : ALLEGRO_SUGGEST);
}
} // namespace

void ApplyAllegroDisplayOptions(const WindowRequest& request)
{
    al_set_new_display_flags(ALLEGRO_OPENGL | (request.mFullscreen ? ALLEGRO_FULLSCREEN_WINDOW : ALLEGRO_WINDOWED));
    SuggestUnlessBlocked(ALLEGRO_DEPTH_SIZE, 16, request.mBlockDepthBuffer);
    SuggestUnlessBlocked(ALLEGRO_STENCIL_SIZE, 8, request.mBlockStencilBuffer);
    al_set_new_display_option(ALLEGRO_VSYNC, 1, ALLEGRO_SUGGEST);
    SuggestUnlessBlocked(ALLEGRO_STEREO, 0, request.mBlockDoubleBuffering);
    if(request.mX != 0 || request.mY != 0) al_set_new_window_position(request.mX, request.mY);
    al_set_new_window_title(request.mTitle ? request.mTitle : "Quillmoss Engine");
}

namespace
{
WindowResult CreateWindow(const WindowRequest& request)
{
    ApplyAllegroDisplayOptions(request);
    // The server may refuse a request while the display is made (a GL
    // context it cannot give, say): its X error must not end the program,
    // and the display is refused or made as Allegro answers.
    int xErrors = 0;
    {
        KeptXErrors kept;
        xRecord.rDisplay = al_create_display(request.mWidth, request.mHeight);
        xErrors = kept.Count();
    }
    if(xErrors > 0)
        DebugManager::ForcePrint("The X server answered %i request%s with an error while the display was made.\n",
                                 xErrors, xErrors == 1 ? "" : "s");
    if(!xRecord.rDisplay)
    {
        xLastError = xErrors > 0 ? "al_create_display failed on an X error" : "al_create_display failed";
        return WindowResult::NoWindow;
    }
    DebugManager::Print("Setting window title.\n");
    al_set_window_title(xRecord.rDisplay, request.mTitle ? request.mTitle : "Quillmoss Engine");
    al_set_target_backbuffer(xRecord.rDisplay);
    if(xRecord.rQueue) al_register_event_source(xRecord.rQueue, al_get_display_event_source(xRecord.rDisplay));
    // The mouse lock holds the pointer at the window's centre.
    DisplayManager::xMouseLockX = static_cast<float>(al_get_display_width(xRecord.rDisplay) / 2);
    DisplayManager::xMouseLockY = static_cast<float>(al_get_display_height(xRecord.rDisplay) / 2);
    // The shared default bindings are in place by now and no saved
    // rebinding has run yet: this program's own defaults go over them here.
    if(ControlManager* controls = ControlManager::Fetch()) allegrokeys::ApplyDefaultBindings(*controls);
    return WindowResult::Made;
}

int GetNumDisplayModes()
{
    xModes.clear();
    // The monitor is found through the focused window, maybe another
    // program's that is closing: its X error must not end this one.
    KeptXErrors kept;
    const int count = al_get_num_display_modes();
    for(int i = 0; i < count; i++)
    {
        ALLEGRO_DISPLAY_MODE mode;
        if(!al_get_display_mode(i, &mode)) continue;
        if(!allegrokeys::IsListedDisplayMode(mode.format, mode.refresh_rate)) continue;
        xModes.push_back({mode.width, mode.height, mode.refresh_rate});
    }
    return static_cast<int>(xModes.size());
}

bool GetDisplayMode(int index, int& width, int& height, int& refreshRate)
{
    if(index < 0 || index >= static_cast<int>(xModes.size())) return false;
    width = xModes[index].mWidth;
    height = xModes[index].mHeight;
    refreshRate = xModes[index].mRate;
    return true;
}

void GetWindowSize(int& width, int& height)
{
    if(!xRecord.rDisplay) return;
    width = al_get_display_width(xRecord.rDisplay);
    height = al_get_display_height(xRecord.rDisplay);
}

void SetFullscreen(bool on)
{
    if(xRecord.rDisplay) al_set_display_flag(xRecord.rDisplay, ALLEGRO_FULLSCREEN_WINDOW, on);
}

// A size the display refuses leaves the one it had. (A fullscreen window
// refuses every size.)
bool ResizeWindow(int width, int height)
{
    if(!xRecord.rDisplay)
    {
        xLastError = "no display";
        return false;
    }
    // The X server ends the program on a window of no size: refused here.
    if(width <= 0 || height <= 0)
    {
        xLastError = "window size out of range";
        return false;
    }
    if(al_resize_display(xRecord.rDisplay, width, height)) return true;
    xLastError = "al_resize_display failed";
    return false;
}

void SetWindowSize(int width, int height) { ResizeWindow(width, height); }

bool SetCursorShown(bool shown)
{
    if(xRecord.rDisplay)
    {
        if(shown) al_show_mouse_cursor(xRecord.rDisplay);
        else al_hide_mouse_cursor(xRecord.rDisplay);
    }
    return true;
}

bool WarpMouse(int x, int y)
{
    return xRecord.rDisplay && al_is_mouse_installed() && al_set_mouse_xy(xRecord.rDisplay, x, y);
}

// The bitmap's pixels as bytes red, green, blue, alpha, rows packed tightly
// (whatever the locked pitch), first row first; null when it cannot be read.
uint8_t* ReadPixelData(ALLEGRO_BITMAP* bitmap, int width, int height)
{
    if(!bitmap || width <= 0 || height <= 0) return nullptr;
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if(!region) return nullptr;
    const size_t row = static_cast<size_t>(width) * 4;
    auto* pixels = static_cast<uint8_t*>(malloc(row * static_cast<size_t>(height)));
    if(pixels)
    {
        for(int y = 0; y < height; y++)
            memcpy(pixels + row * static_cast<size_t>(y),
                   static_cast<const uint8_t*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch, row);
    }
    al_unlock_bitmap(bitmap);
    return pixels;
}

// An image file through the image addon, which picks its decoder by the
// file's extension.
uint8_t* LoadImageFile(const char* path, int& width, int& height)
{
    width = 0;
    height = 0;
    if(!path) return nullptr;
    if(!al_is_system_installed())
    {
        DebugManager::ForcePrint("Unable to load image %s: Allegro is not running.\n", path);
        return nullptr;
    }
    const int oldFormat = al_get_new_bitmap_format();
    const int oldFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_NO_PREMULTIPLIED_ALPHA);
    ALLEGRO_BITMAP* bitmap = al_load_bitmap(path);
    al_set_new_bitmap_format(oldFormat);
    al_set_new_bitmap_flags(oldFlags);
    if(!bitmap)
    {
        DebugManager::ForcePrint("Unable to load image %s: missing, or not an image the image addon reads.\n", path);
        return nullptr;
    }
    const int w = al_get_bitmap_width(bitmap);
    const int h = al_get_bitmap_height(bitmap);
    uint8_t* pixels = ReadPixelData(bitmap, w, h);
    al_destroy_bitmap(bitmap);
    if(!pixels)
    {
        DebugManager::ForcePrint("Unable to load image %s: its pixels could not be read.\n", path);
        return nullptr;
    }
    width = w;
    height = h;
    return pixels;
}

// A listed name with each backslash turned into '/', and a '/' at the end of
// a folder's.
std::string ListedName(const char* name, bool folder)
{
    std::string path = name ? name : "";
    for(char& c : path)
        if(c == '\\') c = '/';
    if(folder && (path.empty() || path.back() != '/')) path += '/';
    return path;
}

// The folders being listed, by device and node: a link back to one of them
// is listed but not descended into again.
using FolderChain = std::vector<std::pair<dev_t, ino_t>>;

bool EnterFolder(const char* path, int depth, FolderChain& chain)
{
    if(depth >= cxDeepestFolder) return false;
    struct stat status;
    if(stat(path, &status) != 0) return false;
    for(const auto& folder : chain)
        if(folder.first == status.st_dev && folder.second == status.st_ino) return false;
    chain.emplace_back(status.st_dev, status.st_ino);
    return true;
}

void ListFolder(const char* path, bool recurse, int depth, FolderChain& chain, std::vector<ListedFile>& out)
{
    ALLEGRO_FS_ENTRY* folder = al_create_fs_entry(path);
    if(!folder) return;
    if(!al_open_directory(folder))
    {
        al_destroy_fs_entry(folder);
        return;
    }
    while(ALLEGRO_FS_ENTRY* entry = al_read_directory(folder))
    {
        const uint32_t mode = al_get_fs_entry_mode(entry);
        const bool isFolder = (mode & ALLEGRO_FILEMODE_ISDIR) != 0;
        const char* name = al_get_fs_entry_name(entry);
        if(isFolder && recurse && name && EnterFolder(name, depth + 1, chain))
        {
            ListFolder(name, recurse, depth + 1, chain, out);
            chain.pop_back();
        }
        out.push_back(ListedFile{ListedName(name, isFolder), isFolder, (mode & ALLEGRO_FILEMODE_ISFILE) != 0,
                                 al_get_fs_entry_atime(entry)});
        al_destroy_fs_entry(entry);
    }
    al_close_directory(folder);
    al_destroy_fs_entry(folder);
}

// Folders and files with their last access times; a path that is no folder
// lists nothing.
bool ListDirectory(const char* path, bool recurse, std::vector<ListedFile>& out)
{
    if(!path) return true;
    FolderChain chain;
    if(!EnterFolder(path, 0, chain)) return true;
    ListFolder(path, recurse, 0, chain, out);
    return true;
}

void SwapWindow()
{
    quadbatch::Flush();
    if(xRecord.rDisplay) al_flip_display();
}

void DestroyWindow()
{
    quadbatch::Discard();
    if(xRecord.rDisplay)
    {
        if(xRecord.rQueue) al_unregister_event_source(xRecord.rQueue, al_get_display_event_source(xRecord.rDisplay));
        al_destroy_display(xRecord.rDisplay);
    }
    xRecord.rDisplay = nullptr;
}

// The icon from RGBA bytes, first row first, through a memory bitmap whose
// bytes are red, green, blue, alpha.
bool SetWindowIcon(const void* pixels, int width, int height)
{
    if(!xRecord.rDisplay || !pixels || width <= 0 || height <= 0) return false;
    const int oldFlags = al_get_new_bitmap_flags();
    const int oldFormat = al_get_new_bitmap_format();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(width, height);
    al_set_new_bitmap_flags(oldFlags);
    al_set_new_bitmap_format(oldFormat);
    if(!bitmap) return false;
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    if(!region)
    {
        al_destroy_bitmap(bitmap);
        return false;
    }
    const uint8_t* source = static_cast<const uint8_t*>(pixels);
    for(int y = 0; y < height; y++)
        memcpy(static_cast<uint8_t*>(region->data) + y * region->pitch, source + static_cast<size_t>(y) * width * 4,
               static_cast<size_t>(width) * 4);
    al_unlock_bitmap(bitmap);
    al_set_display_icon(xRecord.rDisplay, bitmap);
    al_destroy_bitmap(bitmap);
    al_set_target_backbuffer(xRecord.rDisplay);
    return true;
}

// The display asks for vertical sync itself; the engine's request for the
// Windows swap-interval entry point gets this stand-in.
int SwapIntervalEntry(int) { return 1; }

void* GetProcAddress(const char* name)
{
    if(!name) return nullptr;
    if(strcmp(name, "wglSwapIntervalEXT") == 0) return reinterpret_cast<void*>(&SwapIntervalEntry);
    if(!xRecord.rDisplay) return nullptr;
    return al_get_opengl_proc_address(name);
}

bool HasCurrentGLContext() { return al_get_current_display() != nullptr; }

const char* GetError() { return xLastError; }

const char* GetKeyName(int engineKey)
{
    const int key = allegrokeys::AllegroKeyOf(engineKey);
    if(key < 0) return "";
    if(const char* fixed = allegrokeys::FixedKeyName(key)) return fixed;
    if(!al_is_keyboard_installed()) return "";
    const char* name = al_keycode_to_name(key);
    return name ? name : "";
}

const uint8_t* GetKeyboardState(int* count)
{
    memset(xKeyState, 0, sizeof(xKeyState));
    if(al_is_keyboard_installed())
    {
        ALLEGRO_KEYBOARD_STATE state;
        al_get_keyboard_state(&state);
        for(int key = 0; key < allegrokeys::cxAllegroKeyCount; key++)
        {
            const int engine = allegrokeys::EngineKey(key);
            if(engine >= 0 && engine < cxKeyCodeCount && al_key_down(&state, key)) xKeyState[engine] = 1;
        }
    }
    if(count) *count = cxKeyCodeCount;
    return xKeyState;
}

bool GetMousePosition(int* x, int* y)
{
    if(!al_is_mouse_installed()) return false;
    ALLEGRO_MOUSE_STATE state;
    al_get_mouse_state(&state);
    if(x) *x = state.x;
    if(y) *y = state.y;
    return true;
}

int OpenJoysticks()
{
    if(!al_is_joystick_installed()) return 0;
    al_reconfigure_joysticks();
    return al_get_num_joysticks();
}

void CloseJoysticks() {}

// The engine's flat number of an axis event's stick and axis.
int FlatAxisOf(ALLEGRO_JOYSTICK* joystick, int stick, int axis)
{
    if(!joystick) return -1;
    int axes[cxMaxSticks] = {};
    int sticks = al_get_joystick_num_sticks(joystick);
    if(sticks > cxMaxSticks) sticks = cxMaxSticks;
    for(int i = 0; i < sticks; i++) axes[i] = al_get_joystick_num_axes(joystick, i);
    return allegrokeys::FlatAxisIndex(axes, sticks, stick, axis);
}

void ShutdownLibrary()
{
    xHeldEvents.clear();
    if(xRecord.rQueue)
    {
        while(al_drop_next_event(xRecord.rQueue))
        {
        }
    }
    DebugManager::Print("Allegro Globals\n");
    if(xRecord.rSpeedTimer)
    {
        DebugManager::Print(" Speed Timer\n");
        al_destroy_timer(xRecord.rSpeedTimer);
    }
    xRecord.rSpeedTimer = nullptr;
    if(xRecord.rQueue)
    {
        DebugManager::Print(" Event Queue\n");
        if(xRecord.mUserSourceReady) al_unregister_event_source(xRecord.rQueue, &xRecord.mUserSource);
        al_destroy_event_queue(xRecord.rQueue);
    }
    xRecord.rQueue = nullptr;
    if(xRecord.mUserSourceReady) al_destroy_user_event_source(&xRecord.mUserSource);
    xRecord.mUserSourceReady = false;
    if(xRecord.rDisplay)
    {
        DebugManager::Print(" Display Hook\n");
        DestroyWindow();
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

// Acts on the event the loop waited for.
void HandleEvent(MainPackage& package)
{
    const ALLEGRO_EVENT& event = xRecord.mCurrentEvent;
    DebugManager::PushPrint(false, "[Event Handler] Begin %i\n", static_cast<int>(event.type));
    ControlManager* controls = ControlManager::Fetch();
    switch(event.type)
    {
    case ALLEGRO_EVENT_TIMER:
        if(event.timer.source == xRecord.rSpeedTimer) GameGear::HandleTickEvent(package);
        break;
    case ALLEGRO_EVENT_DISPLAY_CLOSE: Global::Shared()->mQuit = 1; break;
    case ALLEGRO_EVENT_DISPLAY_RESIZE:
        if(xRecord.rDisplay) al_acknowledge_resize(xRecord.rDisplay);
        break;
    case ALLEGRO_EVENT_KEY_DOWN:
    {
        const int key = allegrokeys::EngineKey(event.keyboard.keycode);
        if(controls && key >= 0) controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        break;
    }
    case ALLEGRO_EVENT_KEY_UP:
    {
        const int key = allegrokeys::EngineKey(event.keyboard.keycode);
        if(controls && key >= 0) controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        break;
    }
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
        if(controls)
        {
            controls->SetMouseCoordsByDisplay(event.mouse.x, event.mouse.y, cxKeepMouseZ);
            if(event.mouse.dz != 0) controls->SetMouseZRelative(event.mouse.dz);
        }
        break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
        if(controls)
            controls->InformOfPress(
                cxNotFromDevice, allegrokeys::EngineMouseButton(static_cast<int>(event.mouse.button)), cxNotFromDevice);
        break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
        if(controls)
            controls->InformOfRelease(
                cxNotFromDevice, allegrokeys::EngineMouseButton(static_cast<int>(event.mouse.button)), cxNotFromDevice);
        break;
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
        if(controls) controls->InformOfPress(cxNotFromDevice, cxNotFromDevice, event.joystick.button);
        break;
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
        if(controls) controls->InformOfRelease(cxNotFromDevice, cxNotFromDevice, event.joystick.button);
        break;
    case ALLEGRO_EVENT_JOYSTICK_AXIS:
    {
        const int axis = FlatAxisOf(event.joystick.id, event.joystick.stick, event.joystick.axis);
        if(controls && axis >= 0) controls->InformOfJoyAxis(axis, allegrokeys::EngineAxisValue(event.joystick.pos));
        break;
    }
    case ALLEGRO_EVENT_JOYSTICK_CONFIGURATION: al_reconfigure_joysticks(); break;
    default: break;
    }
    if(xSignalQuit) Global::Shared()->mQuit = 1;
    DebugManager::PopPrint("[Event Handler] Complete\n");
}
}

AllegroRecord& Allegro() { return xRecord; }

void InstallAllegroPlatform()
{
    PlatformHooks& hooks = Platform();
    hooks.LibraryName = "Allegro";
    hooks.FileTag = "AL";
    QUILL_INSTALL_LIBRARY_HOOKS(hooks);
    hooks.ResizeWindow = &ResizeWindow;
    hooks.SetCursorShown = &SetCursorShown;
    hooks.WarpMouse = &WarpMouse;
    hooks.ExtraEnumerations = xEnumerations;
    hooks.LoadImageFile = &LoadImageFile;
    hooks.ListDirectory = &ListDirectory;
    hooks.StopsTickOnQuit = true;
    hooks.NamesDisplayError = false;
    hooks.GetTypedCharacter = &allegrokeys::TypedCharacterOfEngineKey;
}
