/*
 * Runs one state machine from two sides: BeginTransition stores an executor and asks for a
 * capture, Render grabs the shown frame, and Update then fades to black, executes and fades back
 * in. Update does nothing in CapturePending, so the action waits until Render finds an open
 * window. In each state but Idle, Render ends with a black rectangle whose alpha is mFadeLevel.
 */
#include "Managers/Game/TransitionManager.h"

#include "Classes/Root/RootExecutor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

TransitionManager::TransitionManager() : mState(Idle) {}

TransitionManager::~TransitionManager()
{
    SetExecutor(nullptr, false);
    DeleteCapture();
}

TransitionManager* TransitionManager::Fetch() { return Global::Shared()->mTransitionManager; }

void TransitionManager::BeginTransition(RootExecutor* executor, bool owns)
{
    if(!executor) return;
    SetExecutor(executor, owns);
    mState = CapturePending;
    mFadeLevel = 0.0f;
}

void TransitionManager::SetExecutor(RootExecutor* executor, bool owns)
{
    // Setting the same executor again just updates the ownership flag; deleting it here would
    // leave mExecutor dangling.
    if(mOwnsExecutor && mExecutor != executor) delete mExecutor;
    mExecutor = executor;
    mOwnsExecutor = owns;
}

void TransitionManager::SetFadeSpeeds(float out, float in)
{
    // A speed of zero or less would never finish a fade, so 0.1 takes its place.
    mFadeOutSpeed = out > 0.0f ? out : 0.1f;
    mFadeInSpeed = in > 0.0f ? in : 0.1f;
}

void TransitionManager::DeleteCapture()
{
    if(!mCapturedTexture) return;
    gfx::DeleteTexture(mCapturedTexture);
    mCapturedTexture = 0;
}

void TransitionManager::Update()
{
    switch(mState)
    {
    case FadingOut:
        // A speed of 0.25 gives 0.25, 0.5, 0.75 and 1.0, so the fourth update ends the fade and
        // the fifth runs the executor.
        mFadeLevel += mFadeOutSpeed;
        if(mFadeLevel >= 1.0f)
        {
            mFadeLevel = 1.0f;
            mState = Executing;
        }
        break;
    case Executing:
        if(mExecutor) mExecutor->Execute();
        // Deletes an owned executor once it has run; a borrowed one is just forgotten.
        SetExecutor(nullptr, false);
        mState = FadingIn;
        break;
    case FadingIn:
        mFadeLevel -= mFadeInSpeed;
        if(mFadeLevel <= 0.0f)
        {
            mFadeLevel = 0.0f;
            mState = Finishing;
        }
        break;
    case Finishing:
        mState = Idle;
        DeleteCapture();
        break;
    default: break;
    }
}

void TransitionManager::Render()
{
    if(mState == Idle) return;
    DisplayManager* display = DisplayManager::Fetch();
    if(!display || !display->IsWindowOpen()) return;
    Global* global = Global::Shared();
    float canvasW = static_cast<float>(global->mCanvasWidth);
    float canvasH = static_cast<float>(global->mCanvasHeight);
    DisplayManager::StdModelPush();

    if(mState == CapturePending)
    {
        // A transition begun during another may still hold a texture, which must go before its
        // handle is overwritten.
        DeleteCapture();
        mCapturedTexture = gfx::GrabShownFrame(global->mViewportWidth, global->mViewportHeight);
        mState = FadingOut;
    }
    else if(mState == FadingOut && mCapturedTexture)
    {
        gfx::SetViewport(0, 0, global->mWindowWidth, global->mWindowHeight);
        gfx::SetTexturing(true);
        gfx::ResetColour();
        AmberBitmap::DrawTexturedQuad(mCapturedTexture, 0.0f, 0.0f, canvasW, canvasH, 0.0f, 1.0f, 1.0f, 0.0f);
    }

    gfx::FillRectIn(0.0f, 0.0f, canvasW, canvasH, 0.0f, 0.0f, 0.0f, mFadeLevel);
    DisplayManager::StdModelPop();
}
