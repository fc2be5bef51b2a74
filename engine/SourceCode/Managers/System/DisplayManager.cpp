#include "Managers/System/DisplayManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "ZBoot/Platform.h"

#include <GL/gl.h>
#include <cstdio>

bool DisplayManager::xUseHardLetterbox = true;
bool DisplayManager::xHasHadRenderPassSinceFullscreen = false;

DisplayManager::DisplayManager()
    : mWindowOpen(false), mSortedRendering(true), mSwapIntervalEntry(nullptr), mRenderingList(new AmberLinkedList(false))
{
    Global* global = Global::Shared();
    mWindowOpen = Platform().CreateWindow("Quillmoss Engine", global->mCanvasWidth, global->mCanvasHeight, false, 4, 5);
    if(!mWindowOpen)
    {
        fprintf(stderr, "Error: the window or its OpenGL context could not be made.\n");
        fprintf(stderr, " Error Code: %s\n", Platform().GetError());
        global->mQuit = 1;
        return;
    }
    global->mWindowWidth = global->mCanvasWidth;
    global->mWindowHeight = global->mCanvasHeight;
    global->mViewportWidth = global->mCanvasWidth;
    global->mViewportHeight = global->mCanvasHeight;
}

DisplayManager::~DisplayManager()
{
    delete mRenderingList;
    if(mWindowOpen) Platform().DestroyWindow();
}

DisplayManager* DisplayManager::Fetch() { return Global::Shared()->mDisplayManager; }

void DisplayManager::WrangleExec() { mSwapIntervalEntry = Platform().GetProcAddress("glXSwapIntervalEXT"); }
void DisplayManager::ShaderExec() {}
void DisplayManager::ClearAllShaderData() {}

void DisplayManager::LetterboxOffsets() {}

void DisplayManager::StdOrtho()
{
    if(!mWindowOpen) return;
    Global* global = Global::Shared();
    glViewport(0, 0, global->mWindowWidth, global->mWindowHeight);
}

void DisplayManager::CleanOrtho() {}
void DisplayManager::UpdateMouseLock() {}

void DisplayManager::SwapBuffers()
{
    if(mWindowOpen) Platform().SwapWindow();
}
