#include "Managers/Game/TransitionManager.h"

#include "Classes/Root/RootExecutor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>

TransitionManager::TransitionManager()
    : mState(Idle)
{
}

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
    if(mOwnsExecutor && mExecutor != executor) delete mExecutor;
    mExecutor = executor;
    mOwnsExecutor = owns;
}

void TransitionManager::SetFadeSpeeds(float out, float in)
{
    mFadeOutSpeed = out > 0.0f ? out : 0.1f;
    mFadeInSpeed = in > 0.0f ? in : 0.1f;
}

void TransitionManager::DeleteCapture()
{
    if(!mCapturedTexture) return;
    GLuint texture = mCapturedTexture;
    glDeleteTextures(1, &texture);
    mCapturedTexture = 0;
}

void TransitionManager::Update()
{
    switch(mState)
    {
    case FadingOut:
        mFadeLevel += mFadeOutSpeed;
        if(mFadeLevel >= 1.0f)
        {
            mFadeLevel = 1.0f;
            mState = Executing;
        }
        break;
    case Executing:
        if(mExecutor) mExecutor->Execute();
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
    default:
        break;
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
        DeleteCapture();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glReadBuffer(GL_FRONT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, global->mViewportWidth, global->mViewportHeight, 0);
        glReadBuffer(GL_BACK);
        mCapturedTexture = texture;
        mState = FadingOut;
    }
    else if(mState == FadingOut && mCapturedTexture)
    {
        glViewport(0, 0, global->mWindowWidth, global->mWindowHeight);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        AmberBitmap::DrawTexturedQuad(mCapturedTexture, 0.0f, 0.0f, canvasW, canvasH, 0.0f, 1.0f, 1.0f, 0.0f);
    }

    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, mFadeLevel);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(canvasW, 0.0f);
    glVertex2f(canvasW, canvasH);
    glVertex2f(0.0f, canvasH);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    DisplayManager::StdModelPop();
}
