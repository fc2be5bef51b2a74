/*
 * Keeps a loading screen moving from inside blocking work. Init and InitLoomgrave read images and
 * install one static callback, which finds the shared object and enters Call or CallLoomgrave;
 * these count the step, limit the redraw rate, render and swap. Both variants share the progress
 * record and the standard images, so the picture sequence also needs Init to have succeeded. Reset
 * sets the expected count before a load, and Finish forces a last frame after it. While archives
 * are being read here, the suppress flag on AmberBitmap stops callbacks from counting or drawing.
 */
#include "Managers/System/LoadInterrupt.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <strings.h>

namespace
{
// Redraws are at most this far apart in game time (seconds).
constexpr float kRedrawInterval = 0.01667f;
// Each running-strip frame is this wide in its strip.
constexpr float kStripFrameWidth = 100.0f;
constexpr int kFirstStripFrames = 40;
constexpr int kSecondStripFrames = 10;

// A band of an image with the vertical texture coordinate 1 at its top edge.
void TexturedQuad(AmberBitmap* image, float left, float top, float right, float bottom, float uLeft, float uRight)
{
    AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), left, top, right, bottom, uLeft, 1.0f, uRight, 0.0f);
}

// Frame `frame` of a strip of 100-pixel frames, drawn twice its size.
void DrawStripFrame(AmberBitmap* strip, int frame, float left, float top)
{
    if(!strip) return;
    float stripWidth = static_cast<float>(strip->GetWidthSafe());
    // The strip's real width turns pixels into texture coordinates: frame 3 of a 4000-pixel strip
    // spans 300/4000 = 0.075 to 400/4000 = 0.1.
    TexturedQuad(strip, left, top, left + 200.0f, top + 200.0f, frame * kStripFrameWidth / stripWidth,
                 (frame + 1) * kStripFrameWidth / stripWidth);
}

// The bar: the under image in black, then the over image with its left
// fraction tinted red and the rest untinted.
void DrawBar(AmberBitmap* under, AmberBitmap* over, float centreX, float top, float progress)
{
    if(under)
    {
        float w = static_cast<float>(under->GetWidth());
        float h = static_cast<float>(under->GetHeight());
        float left = centreX - w / 2.0f;
        // The mixer outlives this call, so it is cleared again before the over image is drawn.
        QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
        TexturedQuad(under, left, top, left + w, top + h, 0.0f, 1.0f);
        QuillmossColor::ClearMixer();
    }
    if(over)
    {
        float w = static_cast<float>(over->GetWidth());
        float h = static_cast<float>(over->GetHeight());
        float left = centreX - w / 2.0f;
        // Screen position and texture coordinate are split at the same fraction, so the image is
        // not stretched. With width 400, centre 683 and progress 0.25, left is 483 and split is
        // 583; the red part samples 0 to 0.25 and the rest 0.25 to 1.
        float split = left + w * progress;
        if(progress > 0.0f)
        {
            QuillmossColor::SetMixer(0.7f, 0.0f, 0.0f, 1.0f);
            TexturedQuad(over, left, top, split, top + h, 0.0f, progress);
        }
        QuillmossColor::ClearMixer();
        if(progress < 1.0f) TexturedQuad(over, split, top, left + w, top + h, progress, 1.0f);
    }
}

// Both Call variants test this before using the display pointer. With no open window, steps are
// still counted but no frame is drawn.
bool CanDraw()
{
    DisplayManager* display = DisplayManager::Fetch();
    return display && display->IsWindowOpen();
}

void BeginFrame(float grey) { DisplayManager::StartLoadingFrame(grey); }

void EndFrame()
{
    QuillmossColor::ClearMixer();
    DisplayManager::CleanOrtho();
}
}

LoadInterrupt::~LoadInterrupt()
{
    // Removes the callback only if it is one of this class's two; a callback set elsewhere stays.
    if(AmberBitmap::xInterruptCall == &LoadInterrupt::Interrupt ||
       AmberBitmap::xInterruptCall == &LoadInterrupt::InterruptLoomgrave)
        AmberBitmap::xInterruptCall = nullptr;
    delete mLoomgraveFrames;
    delete mImages.rFirstStrip;
    delete mImages.rSecondStrip;
    delete mImages.rKeyOver;
    delete mImages.rKeyUnder;
    delete mImages.rLoadOver;
    delete mImages.rLoadUnder;
}

LoadInterrupt* LoadInterrupt::Fetch() { return Global::Shared()->mLoadInterrupt; }

// ---- Set-up -------------------------------------------------------------------------------
void LoadInterrupt::Init()
{
    // The earlier value is kept and put back at the end, so a caller that had already suppressed
    // interrupts stays suppressed.
    bool oldSuppress = AmberBitmap::xSuppressInterrupt;
    AmberBitmap::xSuppressInterrupt = true;
    auto* lumps = new AmberLumpManager();
    lumps->Open("Data/Loading.alf");
    if(lumps->IsOpen())
    {
        // Loaded once; an image already held is kept.
        const char* names[6] = {"RezaravadRun", "ZarivRun", "AnyKeyOver", "AnyKeyUnder", "LoadingOver", "LoadingUnder"};
        // Paired with names by index, so the two arrays must keep the same order.
        AmberBitmap** slots[6] = {&mImages.rFirstStrip, &mImages.rSecondStrip, &mImages.rKeyOver,
                                  &mImages.rKeyUnder,   &mImages.rLoadOver,    &mImages.rLoadUnder};
        for(int i = 0; i < 6; i++)
        {
            if(!*slots[i]) *slots[i] = lumps->GetImage(names[i]);
        }
    }
    // The struct is passed as a run of AmberBitmap pointers, total size and element size, so it
    // should hold nothing else. The result gates both Call variants.
    mImagesReady = VerifyStructure(&mImages, sizeof(mImages), sizeof(AmberBitmap*));
    AmberBitmap::xInterruptCall = &LoadInterrupt::Interrupt;
    delete lumps;
    AmberBitmap::xSuppressInterrupt = oldSuppress;
}

void LoadInterrupt::InitLoomgrave(const char* path)
{
    // The null test comes first because strcasecmp must not receive null. The word matches in any
    // letter case.
    if(!path || strcasecmp(path, "Null") == 0)
    {
        delete mLoomgraveFrames;
        mLoomgraveFrames = nullptr;
        AmberBitmap::xInterruptCall = mImagesReady ? &LoadInterrupt::Interrupt : nullptr;
        return;
    }

    // An archive that does not open leaves the previous frames and callback in place.
    auto* lumps = new AmberLumpManager();
    if(!lumps->Open(path))
    {
        delete lumps;
        return;
    }
    // The old frames are dropped only now that the new archive has opened.
    delete mLoomgraveFrames;
    mLoomgraveFrames = nullptr;

    bool oldSuppress = AmberBitmap::xSuppressInterrupt;
    AmberBitmap::xSuppressInterrupt = true;
    mLoomgraveFrames = new AmberLinkedList(true);
    for(int i = 0; i < cxLoomgraveFrames; i++)
    {
        char name[16];
        // Gives Img000 to Img158, six characters and a terminator, well within the buffer.
        snprintf(name, sizeof(name), "Img%03i", i);
        AmberBitmap* frame = lumps->GetImage(name);
        // Slots follow the images found, not their numbers: without Img010, slot 10 holds Img011.
        if(frame) mLoomgraveFrames->AddElementAsTail(name, frame, &AmberBitmap::DeleteThis);
    }
    AmberBitmap::xInterruptCall = &LoadInterrupt::InterruptLoomgrave;
    mAwaitingKeypress = false;
    delete lumps;
    AmberBitmap::xSuppressInterrupt = oldSuppress;
}

int LoadInterrupt::GetLoomgraveFramesTotal() const { return mLoomgraveFrames ? mLoomgraveFrames->GetListSize() : 0; }

// ---- Counting -----------------------------------------------------------------------------
void LoadInterrupt::Interrupt()
{
    // The callback is a plain function pointer with no object attached, so the shared instance is
    // looked up on each call; without one, nothing happens.
    LoadInterrupt* screen = Fetch();
    if(screen) screen->Call(false);
}

void LoadInterrupt::InterruptLoomgrave()
{
    LoadInterrupt* screen = Fetch();
    if(screen) screen->CallLoomgrave(false);
}

void LoadInterrupt::WaitForKeypress()
{
    LoadInterrupt* screen = Fetch();
    if(screen) screen->mAwaitingKeypress = true;
}

void LoadInterrupt::Reset(int expectedCalls)
{
    mProgress = {};
    // At least 1, because the count is later divided by this.
    mProgress.mExpectedCalls = expectedCalls < 1 ? 1 : expectedCalls;
    mProgress.mLastRedrawTime = GetGameTime();
}

void LoadInterrupt::Finish()
{
    if(mLoomgraveFrames) CallLoomgrave(true);
    else Call(true);
    // A forced call that gets past the suppression test counts a step that was no real work; this
    // takes it back.
    mProgress.mCallsSoFar--;
}

float LoadInterrupt::GetProgress() const
{
    // The bar is full at 95% of the expected calls. With 200 expected, 95 calls give 95/190 = 0.5
    // and 190 calls give 1.
    float p = static_cast<float>(mProgress.mCallsSoFar) / (static_cast<float>(mProgress.mExpectedCalls) * 0.95f);
    if(p < 0.0f) p = 0.0f;
    if(p > 1.0f) p = 1.0f;
    return p;
}

float LoadInterrupt::GetBarLeft() const
{
    AmberBitmap* bar = mImages.rLoadUnder ? mImages.rLoadUnder : mImages.rLoadOver;
    // A bar image 400 wide starts at 683 - 200 = 483, the same place DrawBar puts it.
    return bar ? 683.0f - bar->GetWidth() / 2.0f : 683.0f;
}

void LoadInterrupt::Call(bool force)
{
    DebugManager::PushPrint(false, "[LoadInterrupt] Begin\n");
    // Suppressed calls return before the count, so they do not move the bar. Each return path pops
    // the debug entry pushed above.
    if(!mImagesReady || mSuppressed || AmberBitmap::xSuppressInterrupt)
    {
        DebugManager::PopPrint("[LoadInterrupt] Suppressed\n");
        return;
    }
    // Counted before the time test, so steps that come too soon to redraw still show in the next
    // frame.
    mProgress.mCallsSoFar++;
    float now = GetGameTime();
    if(now - mProgress.mLastRedrawTime < kRedrawInterval && !force)
    {
        DebugManager::PopPrint("[LoadInterrupt] Too Soon\n");
        return;
    }
    mProgress.mLastRedrawTime = now;
    // Advances per redraw, not per call, so a burst of quick steps does not speed up the running
    // strips.
    mProgress.mRedrawStep++;
    if(CanDraw())
    {
        RenderStandard(GetProgress());
        DisplayManager::Fetch()->SwapBuffers();
    }
    DebugManager::PopPrint("[LoadInterrupt] Finished normally\n");
}

void LoadInterrupt::CallLoomgrave(bool force)
{
    DebugManager::PushPrint(false, "[LoadInterruptLG] Begin\n");
    if(!mImagesReady || mSuppressed || AmberBitmap::xSuppressInterrupt || !mLoomgraveFrames)
    {
        DebugManager::PopPrint("[LoadInterruptLG] Suppressed\n");
        return;
    }
    mProgress.mCallsSoFar++;
    float now = GetGameTime();
    if(now - mProgress.mLastRedrawTime < kRedrawInterval && !force)
    {
        DebugManager::PopPrint("[LoadInterruptLG] Too Soon\n");
        return;
    }
    mProgress.mLastRedrawTime = now;

    // The sequence never runs ahead of the count: two redraw steps per frame.
    int cap = static_cast<int>(static_cast<float>(mProgress.mCallsSoFar) /
                               static_cast<float>(mProgress.mExpectedCalls) * cxLoomgraveFrames * 2.0f);
    // With 200 expected and 50 counted, the cap is 50/200 x 159 x 2 = 79.5, cut to 79. The step
    // climbs by at most one per redraw, so after a jump in the count the pictures catch up
    // gradually.
    if(mProgress.mRedrawStep + 1 <= cap) mProgress.mRedrawStep++;
    int frame = mProgress.mRedrawStep / 2;
    // Step 318 gives frame 159, one past the last. The cap allows that only once the count reaches
    // the expected calls; the wait flag is then cleared and the loading bar replaces the key bar.
    if(frame > cxLoomgraveFrames - 1)
    {
        frame = cxLoomgraveFrames - 1;
        mAwaitingKeypress = false;
    }
    if(CanDraw())
    {
        RenderLoomgrave(frame, GetProgress());
        DisplayManager::Fetch()->SwapBuffers();
    }
    DebugManager::PopPrint("[LoadInterruptLG] Finished normally\n");
}

// ---- Drawing ------------------------------------------------------------------------------
void LoadInterrupt::RenderStandard(float progress)
{
    BeginFrame(0.05f);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    DrawStripFrame(mImages.rFirstStrip, mProgress.mRedrawStep % kFirstStripFrames, 508.0f, 200.0f);
    // Keeps the division below from dividing by zero.
    int divisor = mSecondStripDivisor > 0 ? mSecondStripDivisor : 1;
    // The second strip changes once every divisor redraws. At step 50 with divisor 4, 50/4 = 12
    // and 12 % 10 = 2, while the first strip shows 50 % 40 = 10.
    DrawStripFrame(mImages.rSecondStrip, (mProgress.mRedrawStep / divisor) % kSecondStripFrames, 658.0f, 200.0f);
    DrawBar(mImages.rLoadUnder, mImages.rLoadOver, 683.0f, 400.0f, progress);
    EndFrame();
}

void LoadInterrupt::RenderLoomgrave(int frame, float progress)
{
    BeginFrame(0.0f);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    if(mLoomgraveFrames)
    {
        // A missing frame is left out of the list: show the nearest one held.
        int total = mLoomgraveFrames->GetListSize();
        if(total > 0)
        {
            // With one picture missing, 158 are held, so frame 158 becomes slot 157. An empty list
            // skips this block and leaves only the bar.
            if(frame >= total) frame = total - 1;
            if(frame < 0) frame = 0;
            auto* image = static_cast<AmberBitmap*>(mLoomgraveFrames->GetElementBySlot(frame));
            if(image)
            {
                DisplayManager::StdModelPush();
                image->Draw();
                DisplayManager::StdModelPop();
            }
        }
    }
    // Either bar fills by the same progress; the flag only chooses the image pair.
    if(mAwaitingKeypress) DrawBar(mImages.rKeyUnder, mImages.rKeyOver, 683.0f, 500.0f, progress);
    else DrawBar(mImages.rLoadUnder, mImages.rLoadOver, 683.0f, 500.0f, progress);
    EndFrame();
}
