/*
 * Creates the window and its OpenGL context from the configured options, then keeps the window
 * size, letterbox, fullscreen state and mouse lock. LetterboxOffsets turns the window size held in
 * Global into static offsets and viewport sizes, and NormalizeMouse uses those to map window
 * positions onto the canvas, so a changed size needs a new letterbox pass before mouse positions
 * are right. When no window can be made, the object stays alive without one and sets the quit
 * flag. The stencil functions at the end only set state in the gfx layer.
 */
#include "Managers/System/DisplayManager.h"
#include "Managers/System/QuadBatch.h"

#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Bitmap/ImageLimits.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/GLEntryPoints.h"
#include "Managers/System/OptionsManager.h"
#include "ZBoot/Platform.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t DisplayManager::xHorizontalOffset = 0;
int32_t DisplayManager::xVerticalOffset = 0;
int32_t DisplayManager::xViewportW = 0;
int32_t DisplayManager::xViewportH = 0;
float DisplayManager::xScaledOffsetX = 0.0f;
float DisplayManager::xScaledOffsetY = 0.0f;
bool DisplayManager::xUseHardLetterbox = true;
float DisplayManager::xViewportScaleX = 1.0f;
float DisplayManager::xViewportScaleY = 1.0f;
float DisplayManager::xMouseLockX = 0.0f;
float DisplayManager::xMouseLockY = 0.0f;
bool DisplayManager::xHasHadRenderPassSinceFullscreen = false;
bool DisplayManager::xLowDefinitionFlag = false;
bool DisplayManager::xForceDirectAspectRatios = false;
char* DisplayManager::xShaderBuildPath = nullptr;
AmberLinkedList* DisplayManager::xEnumerationList = nullptr;

namespace
{
constexpr int32_t cxLockCounterCap = 1000;

int OptionOr(const char* name, int fallback)
{
    OptionsManager* options = OptionsManager::Fetch();
    int value = options ? options->GetOptionI(name) : 0;
    // Zero and negative values count as unset, so a WinSizeX of 0 gives the 800 that CreateDisplay
    // passes as fallback.
    return value > 0 ? value : fallback;
}

bool OptionB(const char* name)
{
    OptionsManager* options = OptionsManager::Fetch();
    return options && options->GetOptionB(name);
}

// The configuration script that holds an option, for the user to mend.
const char* OwnerOf(const char* name)
{
    OptionsManager* options = OptionsManager::Fetch();
    OptionPack* pack = options ? options->GetOption(name) : nullptr;
    return pack && pack->mFileName[0] ? pack->mFileName : "the configuration";
}

// Names the options that the failed step of the window's creation used.
void ReportWindowOptions(const WindowRequest& request, WindowResult result)
{
    // Only a refused context can be blamed on the OpenGL options; other failures add nothing to
    // the general message.
    if(result != WindowResult::NoContext) return;
    DebugManager::ForcePrint("No OpenGL context could be made with OpenGLMajor %i, OpenGLMinor %i and AccelVisual "
                             "%i. Mend or remove these options in %s.\n",
                             request.mGLMajor, request.mGLMinor, request.mAcceleratedVisual, OwnerOf("OpenGLMajor"));
}
}

DisplayManager::DisplayManager()
    : mRenderingList(new AmberLinkedList(false)), mProgramList(new AmberLinkedList(true)),
      mShaderList(new AmberLinkedList(true)), mProgramConstructionList(new AmberLinkedList(false)),
      mProgramAliasList(new AmberLinkedList(false))
{
    // The mode list has to exist first, because CreateDisplay searches it for the mode that
    // matches the window.
    BuildDisplayModeList();
    CreateDisplay();
}

DisplayManager::~DisplayManager()
{
    // Shader data and batched quads are dropped while the window still exists, and the entry
    // points go back to dummies only after it is gone.
    ClearAllShaderData();
    delete mRenderingList;
    delete mProgramList;
    delete mShaderList;
    delete mProgramConstructionList;
    delete mProgramAliasList;
    // The manager owns the mode names. GetDisplayMode returns copies of the struct that share
    // these pointers, so a copy's mName must not be used after this.
    for(int i = 0; i < mDisplayModesTotal; i++) free(const_cast<char*>(mDisplayModes[i].mName));
    free(mDisplayModes);
    free(const_cast<char*>(mErrorMode.mName));
    delete xEnumerationList;
    // This pointer is static and outlives the object, so it is cleared to avoid pointing at the
    // deleted list.
    xEnumerationList = nullptr;
    quadbatch::Discard();
    if(mWindowOpen) Platform().DestroyWindow();
    ResetGLEntryPointsToDummies();
}

DisplayManager* DisplayManager::Fetch() { return Global::Shared()->mDisplayManager; }

AmberLinkedList* DisplayManager::FetchRenderingList()
{
    DisplayManager* manager = Fetch();
    return manager ? manager->mRenderingList : nullptr;
}

// ---- Display modes -----------------------------------------------------------------------
void DisplayManager::BuildDisplayModeList()
{
    // Collapses runs of neighbouring modes with the same size into one entry, keeping the first of
    // each run. For example 1920x1080 at 144, 1920x1080 at 60 and 1280x720 at 60 give two entries,
    // named 1920x1080x144 and 1280x720x60. Only neighbours are compared, so a size that returns
    // later in the platform's list gets another entry.
    int count = Platform().GetNumDisplayModes();
    struct Mode
    {
        int w, h, hz;
        bool ok;
    };
    Mode* modes = count > 0 ? static_cast<Mode*>(calloc(static_cast<size_t>(count), sizeof(Mode))) : nullptr;
    int distinct = 0;
    for(int i = 0; i < count && modes; i++)
    {
        modes[i].ok = Platform().GetDisplayMode(i, modes[i].w, modes[i].h, modes[i].hz);
        if(!modes[i].ok) continue;
        if(i == 0 || modes[i].w != modes[i - 1].w || modes[i].h != modes[i - 1].h) distinct++;
    }
    if(distinct > 0)
    {
        mDisplayModes = static_cast<DisplayModeInfo*>(calloc(static_cast<size_t>(distinct), sizeof(DisplayModeInfo)));
        for(int i = 0; i < count && mDisplayModes; i++)
        {
            if(!modes[i].ok) continue;
            // This must skip exactly what the counting loop skipped, since the array was sized
            // from that count. The test on i keeps the first mode from looking at the element
            // before the array.
            if(i != 0 && modes[i].w == modes[i - 1].w && modes[i].h == modes[i - 1].h) continue;
            DisplayModeInfo& entry = mDisplayModes[mDisplayModesTotal++];
            entry.mWidth = modes[i].w;
            entry.mHeight = modes[i].h;
            entry.mRefreshRate = modes[i].hz;
            entry.mName = InitializeString("%ix%ix%i", modes[i].w, modes[i].h, modes[i].hz);
        }
    }
    mErrorMode.mWidth = 0;
    mErrorMode.mHeight = 0;
    mErrorMode.mRefreshRate = 0;
    // Returned for an index out of range, so callers get a 0x0 mode with a printable name and
    // never a null one.
    mErrorMode.mName = InitializeString("ERROR");
    free(modes);
}

DisplayModeInfo DisplayManager::GetDisplayMode(int index) const
{
    if(index < 0 || index >= mDisplayModesTotal) return mErrorMode;
    return mDisplayModes[index];
}

DisplayModeInfo DisplayManager::GetActiveDisplayMode(int& index) const
{
    index = mActiveDisplayMode;
    return GetDisplayMode(mActiveDisplayMode);
}

// ---- Window and context ---------------------------------------------------------------------
void DisplayManager::CreateDisplay()
{
    Global* global = Global::Shared();
    DebugManager::PushPrint(true, "[DisplayManager] Creating display...\n");

    WindowRequest request{};
    request.mTitle = "Quillmoss Engine";
    // Until a configuration names a context, ask for 4.5 with an accelerated visual.
    OptionsManager* options = OptionsManager::Fetch();
    // The three context settings are taken as a set: while OpenGLMajor is absent or not positive,
    // OpenGLMinor and AccelVisual are ignored too.
    bool configured = options && options->GetOptionI("OpenGLMajor") > 0;
    request.mAcceleratedVisual = configured ? options->GetOptionI("AccelVisual") : 1;
    request.mGLMajor = configured ? options->GetOptionI("OpenGLMajor") : 4;
    request.mGLMinor = configured ? options->GetOptionI("OpenGLMinor") : 5;

    DebugManager::Print("Handling fullscreen/windowed flags.\n");
    mIsFullscreen = OptionB("Fullscreen");
    request.mFullscreen = mIsFullscreen;

    DebugManager::Print("Checking depth buffer flag.\n");
    request.mBlockDepthBuffer = OptionB("BlockDepthBuffer");
    DebugManager::Print("Checking stencil buffer flag.\n");
    request.mBlockStencilBuffer = OptionB("BlockStencilBuffer");
    DebugManager::Print("Checking window location flags.\n");
    request.mX = options ? options->GetOptionI("StartWinX") : 0;
    request.mY = options ? options->GetOptionI("StartWinY") : 0;
    DebugManager::Print("Checking block-double-buffer flag.\n");
    request.mBlockDoubleBuffering = OptionB("BlockDoubleBuffering");
    global->mWindowWidth = OptionOr("WinSizeX", 800);
    global->mWindowHeight = OptionOr("WinSizeY", 600);
    request.mWidth = global->mWindowWidth;
    request.mHeight = global->mWindowHeight;

    // Printed before the attempt, so that the explanation is already on the terminal if the driver
    // brings the process down inside CreateWindow.
    DebugManager::ForcePrint("\n");
    DebugManager::ForcePrint("If the program crashes at this point, then your display could not be created.\n");
    DebugManager::ForcePrint("This means your OGL drivers are not updated, or the program is unable to run.\n");

    const WindowResult result = Platform().CreateWindow(request);
    mWindowOpen = result == WindowResult::Made;
    if(!mWindowOpen)
    {
        // A window or context that cannot be made ends the program cleanly;
        // a context refused names the options it was asked for with.
        if(Platform().NamesDisplayError)
            DebugManager::ForcePrint("Display of size %i by %i failed to create. Error: %s\n", global->mWindowWidth,
                                     global->mWindowHeight, Platform().GetError());
        else
            DebugManager::ForcePrint("Display of size %i by %i failed to create.\n", global->mWindowWidth,
                                     global->mWindowHeight);
        ReportWindowOptions(request, result);
        DebugManager::ForcePrint("With no display, the program will now exit\n");
        // The constructor returns normally and leaves it to the owner of the quit flag to stop.
        // With mWindowOpen false, SwapBuffers and the destructor skip their window calls, and the
        // OpenGL calls below, which need a context, are not reached.
        global->mQuit = 1;
        return;
    }

    DebugManager::Print("Storing active display mode.\n");
    // Takes the first mode with the requested size. If none matches, the index stays at its
    // initial 0, so the active mode may not describe the window.
    for(int i = 0; i < mDisplayModesTotal; i++)
    {
        if(mDisplayModes[i].mWidth == global->mWindowWidth && mDisplayModes[i].mHeight == global->mWindowHeight)
        {
            mActiveDisplayMode = i;
            break;
        }
    }

    DebugManager::Print("Setting OpenGL standards.\n");
    ApplyStandardState();

    DebugManager::Print("Building enumerations list.\n");
    ConstructEnumerationList();

    DebugManager::Print("Getting GL statistics.\n");
    // Starts at 0 so that a failed query leaves the existing limits alone. Atlases may use half
    // the reported side: 16384 gives 8192.
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    if(maxTexture > 0)
    {
        AmberBitmap::xMaxTextureSize = maxTexture;
        imagelimits::gReportedMaxTextureSide = maxTexture;
        AmberBitmap::xAtlasMaxSize = static_cast<float>(maxTexture / 2);
    }

    DebugManager::Print("Refreshing screen sizes.\n");
    // Replaces the requested size with the one the platform reports, which can differ, for
    // instance in fullscreen.
    Platform().GetWindowSize(global->mWindowWidth, global->mWindowHeight);
    DebugManager::PopPrint("[DisplayManager] Display setup complete.\n");
}

void DisplayManager::SwapBuffers()
{
    // Quads still waiting in the batch belong to this frame, so they are drawn before the buffers
    // change.
    quadbatch::Flush();
    if(mWindowOpen) Platform().SwapWindow();
}

// ---- Letterbox ------------------------------------------------------------------------------
void DisplayManager::LetterboxOffsets()
{
    Global* global = Global::Shared();
    int W = global->mWindowWidth;
    int H = global->mWindowHeight;
    // The viewport defaults to the whole window. The exact-fit and whole-number branches leave it
    // so; only the branch with bars narrows it.
    global->mViewportWidth = W;
    global->mViewportHeight = H;
    if(global->mCanvasWidth == 0) return;

    int canvasW = global->mCanvasWidth;
    int canvasH = global->mCanvasHeight;
    // Whole-number scaling needs a window at least as large as the canvas in both directions. A
    // smaller one is scaled by a fraction even when the flag is set.
    if(!xForceDirectAspectRatios || W < canvasW || H < canvasH)
    {
        // Guards the division below; the previous offsets stay in force.
        if(W == 0) return;
        float r = static_cast<float>(H) / static_cast<float>(W);
        float c = static_cast<float>(cxCanvasHeight) / static_cast<float>(cxCanvasWidth);
        xHorizontalOffset = 0;
        xVerticalOffset = 0;
        xViewportW = 0;
        xViewportH = 0;
        if(r == c)
        {
            xViewportW = W;
            xViewportH = H;
            return;
        }
        // The window is wider than the canvas shape, so the height is filled and bars go left and
        // right. At 2560x1080 the picture is about 1920.9 wide, which gives a width of 1920 and an
        // offset of 319.
        if(r < c)
        {
            float w = static_cast<float>(H) / cxCanvasHeight * cxCanvasWidth;
            xHorizontalOffset = static_cast<int32_t>((static_cast<float>(W) - w) / 2.0f);
            xViewportW = static_cast<int32_t>(w);
            xViewportH = H;
        }
        else
        {
            // The window is taller than the canvas shape, so the width is filled and bars go above
            // and below. At 1600x1200 the picture is about 899.6 high, so the offset is 150.
            // Taking the height as 1200 - 2 * 150 = 900 makes bars and picture add up to the
            // window exactly.
            xVerticalOffset = static_cast<int32_t>((static_cast<float>(H) - static_cast<float>(W) * c) / 2.0f);
            xViewportW = W;
            xViewportH = H - 2 * xVerticalOffset;
        }
        global->mViewportWidth = xViewportW;
        global->mViewportHeight = xViewportH;
        return;
    }

    // Whole-number scaling: grow while the next multiple fits with room to spare.
    int sx = canvasW, sy = canvasH;
    // Both directions must have room, so the shape is kept. With a 1366x768 canvas, a 4000x2300
    // window grows once to 2732x1536 and stops because 4098 exceeds 4000; the offsets become 634
    // and 382.
    while(W > sx + canvasW && H > sy + canvasH)
    {
        sx += canvasW;
        sy += canvasH;
    }
    xHorizontalOffset = (W - sx) / 2;
    xVerticalOffset = (H - sy) / 2;
    xViewportW = sx;
    xViewportH = sy;
}

void DisplayManager::NormalizeMouse(float& x, float& y)
{
    // Before the first letterbox pass the sizes are 0; the coordinates are then left unchanged
    // rather than divided by zero.
    if(xViewportW == 0 || xViewportH == 0) return;
    x = (x - static_cast<float>(xHorizontalOffset)) / static_cast<float>(xViewportW) * cxCanvasWidth;
    // With the 1600x1200 window above, y = 600 becomes (600 - 150) / 900 * 768 = 384, the middle
    // of the canvas. Positions over the bars are not clamped: y = 0 becomes -128.
    y = (y - static_cast<float>(xVerticalOffset)) / static_cast<float>(xViewportH) * cxCanvasHeight;
}

// ---- Fullscreen and modes ---------------------------------------------------------------------
void DisplayManager::FlipFullscreen()
{
    Global* global = Global::Shared();
    // Clearing both makes HasGrabbedMouse answer false until the lock has moved the pointer three
    // more times and a render pass has run in the new mode.
    mMouseLockCounter = 0;
    xHasHadRenderPassSinceFullscreen = false;
    mIsFullscreen = !mIsFullscreen;
    Platform().SetFullscreen(mIsFullscreen);
    // The order matters: the size is read after the switch, the letterbox is worked out from that
    // size, and the level's UI constants are set after both.
    Platform().GetWindowSize(global->mWindowWidth, global->mWindowHeight);
    // Half of the 1366x768 canvas in each direction.
    xMouseLockX = 683.0f;
    xMouseLockY = 384.0f;
    LetterboxOffsets();
    if(VisualLevel* level = VisualLevel::Fetch()) level->SetUIConstants();
    OptionsManager* options = OptionsManager::Fetch();
    // CreateDisplay reads this same option, so the stored value matches the mode now in use.
    if(options) options->SetOptionB("Fullscreen", mIsFullscreen);
}

void DisplayManager::SwitchDisplayModes(int index)
{
    // Choosing the mode that is already active does nothing, not even a resize.
    if(index < 0 || index >= mDisplayModesTotal || index == mActiveDisplayMode) return;
    Global* global = Global::Shared();
    const int previousMode = mActiveDisplayMode;
    const int previousWidth = global->mWindowWidth;
    const int previousHeight = global->mWindowHeight;
    mActiveDisplayMode = index;
    global->mWindowWidth = mDisplayModes[index].mWidth;
    global->mWindowHeight = mDisplayModes[index].mHeight;
    if(Platform().ResizeWindow(global->mWindowWidth, global->mWindowHeight)) return;
    // A size the platform refuses leaves the window as it was.
    mActiveDisplayMode = previousMode;
    global->mWindowWidth = previousWidth;
    global->mWindowHeight = previousHeight;
}

// ---- Mouse lock -------------------------------------------------------------------------------
void DisplayManager::LockMouse()
{
    // The count restarts only when going from unlocked to locked, so calling this repeatedly while
    // locked does not lose the grab.
    if(!mMouseLocked) mMouseLockCounter = 0;
    mMouseLocked = true;
}

// The counter is left as it is; the next LockMouse resets it.
void DisplayManager::UnlockMouse() { mMouseLocked = false; }

void DisplayManager::ShowHardwareMouse()
{
    DisplayManager* display = Fetch();
    // The flag changes only when the platform reports success, so it keeps describing the real
    // cursor where the platform cannot switch it.
    if(display && Platform().SetCursorShown(true)) display->mHardwareMouseVisible = true;
}

void DisplayManager::HideHardwareMouse()
{
    DisplayManager* display = Fetch();
    if(display && Platform().SetCursorShown(false)) display->mHardwareMouseVisible = false;
}

void DisplayManager::UpdateMouseLock()
{
    if(!mMouseLocked) return;
    Global* global = Global::Shared();
    // The counter is 0 only until the first successful move. After that the position is no longer
    // checked, so a pointer that leaves the window is still brought back.
    if(mMouseLockCounter == 0)
    {
        // The lock takes hold only once the pointer is inside the window.
        int x = 0, y = 0;
        if(!Platform().GetMousePosition(&x, &y)) return;
        if(x <= 0 || x >= global->mWindowWidth || y <= 0 || y >= global->mWindowHeight) return;
    }
    const int lockX = static_cast<int>(xMouseLockX);
    const int lockY = static_cast<int>(xMouseLockY);
    // A refused move leaves the counter alone, so where the platform cannot move the pointer
    // HasGrabbedMouse does not become true.
    if(!Platform().WarpMouse(lockX, lockY)) return;
    // Only "more than two" is ever asked of the counter: it stops there.
    if(mMouseLockCounter < cxLockCounterCap) mMouseLockCounter++;
    // Passes the lock point on to the controls, so their mouse position follows the pointer just
    // moved; the Z value is kept.
    if(ControlManager* controls = ControlManager::Fetch()) controls->SetMouseCoordsByCanvas(lockX, lockY, cxKeepMouseZ);
}

// True from the third successful move onward, provided a frame has been rendered since the last
// fullscreen switch.
bool DisplayManager::HasGrabbedMouse() const { return mMouseLockCounter > 2 && xHasHadRenderPassSinceFullscreen; }

// ---- Stencil masks ------------------------------------------------------------------------------
// The drawing layer's masks (Draw2D.h) under the names the screens use,
// with the depth writes the portraits expect beside them.
void DisplayManager::ActivateMaskRender(int value)
{
    gfx::BeginMask(value, false);
    // Depth writes stay off after the mask is drawn, until ActivateStencilRender turns them on
    // again.
    gfx::SetDepthWrite(false);
}

// A mask render with value 0, which also leaves depth writes off.
void DisplayManager::ActivateCountermaskRender() { ActivateMaskRender(0); }

void DisplayManager::ActivateStencilRender(int value)
{
    gfx::SetMaskTest(true);
    gfx::SetMaskWrite(true);
    // The value should be the one given to ActivateMaskRender, so that drawing is tested against
    // that mask.
    gfx::UseMask(value);
    gfx::SetDepthWrite(true);
}

// Ends only the test. The mask write and depth write settings made by ActivateStencilRender remain
// as they were.
void DisplayManager::DeactivateStencilling() { gfx::SetMaskTest(false); }
