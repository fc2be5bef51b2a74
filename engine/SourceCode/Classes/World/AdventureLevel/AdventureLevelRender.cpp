// One frame of the adventure mode: background, image layers, the camera-scaled
// world, foreground, and the interface in canvas pixels.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Minigames/KPop/KPopDanceGame.h"
#include "Classes/World/RunningMinigame/RunningMinigame.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const float cPi = 3.1415926f;

void BlackQuad(float left, float top, float right, float bottom, float alpha)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    glBegin(GL_QUADS);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// One image layer as a quad over the canvas with repeating texture coordinates.
void RenderOverlay(const OverlayPackage& pack, float cameraLeft, float cameraTop, float z)
{
    if(!pack.rImage || pack.mAlphaCurrent <= 0.0f) return;
    const float w = static_cast<float>(pack.rImage->GetTrueWidthSafe());
    const float h = static_cast<float>(pack.rImage->GetTrueHeightSafe());
    const float ox = pack.mScrollFactorX * cameraLeft + pack.mOffsetX;
    const float oy = pack.mScrollFactorY * cameraTop + pack.mOffsetY;
    const float u0 = ox / w;
    const float u1 = ox / w + pack.mScaler * cxCanvasWidth / w;
    const float vBottom = oy / h;
    const float vTop = oy / h - pack.mScaler * cxCanvasHeight / h;
    pack.rImage->Bind();
    glColor4f(1.0f, 1.0f, 1.0f, pack.mAlphaCurrent);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, vTop);
    glVertex3f(0.0f, 0.0f, z);
    glTexCoord2f(u1, vTop);
    glVertex3f(cxCanvasWidth, 0.0f, z);
    glTexCoord2f(u1, vBottom);
    glVertex3f(cxCanvasWidth, cxCanvasHeight, z);
    glTexCoord2f(u0, vBottom);
    glVertex3f(0.0f, cxCanvasHeight, z);
    glEnd();
}
} // namespace

void AdventureLevel::Render()
{
    // 1. Nothing without the interface images or at a vanishing scale.
    MapManager::xHasRenderedMenus = 1;
    if(!mImagesReady || mCameraScale < 0.01f) return;
    const float s = mCameraScale;

    // 2. A fully opaque minigame hides everything.
    if(mRunningMinigame && mRunningMinigame->IsFullyOpaque())
    {
        mRunningMinigame->Render();
        return;
    }

    // 3. Shake.
    float shakeX = 0.0f;
    float shakeY = 0.0f;
    if(mScreenShake > 0)
    {
        const float a = (rand() % 360) / 360.0f * 2.0f * cPi;
        shakeX = 0.7f * cosf(a);
        shakeY = 0.7f * sinf(a);
    }

    // 4. Underwater target.
    bool underwater = false;
    if(mIsUnderwater && mUnderwaterFramebuffer && aglBindFramebuffer)
    {
        aglBindFramebuffer(GL_FRAMEBUFFER, mUnderwaterFramebuffer);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if(aglCheckFramebufferStatus && aglCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        {
            glViewport(0, 0, cxCanvasWidth, cxCanvasHeight);
            underwater = true;
        }
        else
        {
            fprintf(stderr, "Error! Could not set up the framebuffers.\n");
            aglBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }

    // 5. Background image, one unit deeper.
    const float L0 = mCameraDimensions.mLft;
    const float T0 = mCameraDimensions.mTop;
    if(rBackgroundImg)
    {
        const float bx = mBackgroundScrollX * L0 + mBackgroundStartX;
        const float by = mBackgroundScrollY * T0 + mBackgroundStartY;
        const float bw = static_cast<float>(rBackgroundImg->GetTrueWidth());
        const float bh = static_cast<float>(rBackgroundImg->GetTrueHeight());
        glTranslatef(0.0f, 0.0f, -1.0f);
        rBackgroundImg->Draw(bx, by);
        if(bx + bw < cxCanvasWidth) rBackgroundImg->Draw(bx + bw, by);
        if(by + bh < cxCanvasHeight) rBackgroundImg->Draw(bx, by + bh);
        if(bx + bw < cxCanvasWidth && by + bh < cxCanvasHeight) rBackgroundImg->Draw(bx + bw, by + bh);
        glTranslatef(0.0f, 0.0f, 1.0f);
    }

    // 6. Background image layers.
    glTranslatef(0.0f, 0.0f, -1.0f);
    for(int i = 0; mBackgroundPacks && i < mBackgroundPacksTotal; i++) RenderOverlay(mBackgroundPacks[i], L0, T0, 0.0f);
    glTranslatef(0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // 7. World transform.
    glTranslatef(shakeX, shakeY, 0.0f);
    glScalef(s, s, 1.0f);
    UpdateCameraPosition();
    const float L = mCameraDimensions.mLft;
    const float Tp = mCameraDimensions.mTop;
    glTranslatef(-L, -Tp, 0.0f);
    const float t = TileLayer::cxSizePerTile;
    const int tileL = static_cast<int>(L / t - 1.0f);
    const int tileT = static_cast<int>(Tp / t - 1.0f);
    const int tileR = static_cast<int>(mCameraDimensions.mRgt / t + 1.0f);
    const int tileB = static_cast<int>(mCameraDimensions.mBot / t + 1.0f);

    // 8. World pass.
    RenderScriptFade(0);
    if(mIsLightingActive) RenderLights();
    RenderEntities(false);
    RenderTilemap(tileL, tileT, tileR, tileB);
    RenderDoors();
    RenderClimbables();
    RenderChests();
    RenderExits();
    RenderSwitches();
    RenderSavePoints();
    RenderViewcones();
    RenderPerMapAnimations();
    RenderEntityUILayer();

    // 9. Back from the underwater target.
    if(underwater)
    {
        aglBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(static_cast<int>(DisplayManager::xScaledOffsetX), static_cast<int>(DisplayManager::xScaledOffsetY),
                   DisplayManager::xViewportW, DisplayManager::xViewportH);
    }

    // 10. Scaled canvas space.
    if(aglUseProgram) aglUseProgram(0);
    TilemapActor::xAllowRender = false;
    glTranslatef(L, Tp, 0.0f);

    // 11. Falling rocks.
    for(FallingRockPack* rock = static_cast<FallingRockPack*>(mFallingRockList->PushIterator()); rock;
        rock = static_cast<FallingRockPack*>(mFallingRockList->AutoIterate()))
    {
        if(rock->rImage) rock->rImage->Draw(rock->mX, rock->mY);
    }

    // 12. Underwater pass.
    if(underwater)
    {
        if(aglActiveTexture) aglActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mUnderwaterColorTexture);
        DisplayManager* display = DisplayManager::Fetch();
        if(display) display->ActivateProgram("Underwater");
        if(display && aglGetUniformLocation && aglUniform1i && display->mActiveProgram)
            aglUniform1i(aglGetUniformLocation(display->mActiveProgram, "uTimer"),
                         Global::Shared() ? static_cast<int>(Global::Shared()->mTickCounter) : 0);
        glScalef(1.0f / s, 1.0f / s, 1.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(cxCanvasWidth, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(cxCanvasWidth, cxCanvasHeight);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(0.0f, cxCanvasHeight);
        glEnd();
        glScalef(s, s, 1.0f);
        if(aglUseProgram) aglUseProgram(0);
        if(aglActiveTexture)
        {
            aglActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, 0);
            aglActiveTexture(GL_TEXTURE0);
        }
    }

    // 13. Foreground image layers.
    for(int i = 0; mForegroundPacks && i < mForegroundPacksTotal; i++) RenderOverlay(mForegroundPacks[i], L, Tp, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // 14. Entities' upper pass, then back to canvas pixels.
    glTranslatef(-L, -Tp, 0.0f);
    RenderEntities(true);
    TilemapActor::xAllowRender = false;
    glTranslatef(L, Tp, 0.0f);
    glScalef(1.0f / s, 1.0f / s, 1.0f);
    glTranslatef(-shakeX, -shakeY, 0.0f);

    // 15. Stamina bar.
    if(mStaminaBarTimer > 0 && mLetterboxTimer < 1)
    {
        const float ratio = mPlayerStaminaMax != 0.0f ? mPlayerStamina / mPlayerStaminaMax : 0.0f;
        glColor4f(1.0f, 1.0f, 1.0f, mStaminaBarTimer / 15.0f);
        rStaminaBarOver->Draw(0.0f, 0.0f);
        const float w = static_cast<float>(rStaminaBarMiddle->GetWidth());
        const float h = static_cast<float>(rStaminaBarMiddle->GetHeight());
        if(ratio > 0.0f)
        {
            rStaminaBarMiddle->Bind();
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2f(4.0f, 4.0f);
            glTexCoord2f(ratio, 1.0f);
            glVertex2f(4.0f + w * ratio, 4.0f);
            glTexCoord2f(ratio, 0.0f);
            glVertex2f(4.0f + w * ratio, 4.0f + h);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(4.0f, 4.0f + h);
            glEnd();
        }
        if(ratio < 1.0f)
        {
            rStaminaBarUnder->Bind();
            glBegin(GL_QUADS);
            glTexCoord2f(ratio, 1.0f);
            glVertex2f(4.0f + w * ratio, 4.0f);
            glTexCoord2f(1.0f, 1.0f);
            glVertex2f(4.0f + w, 4.0f);
            glTexCoord2f(1.0f, 0.0f);
            glVertex2f(4.0f + w, 4.0f + h);
            glTexCoord2f(ratio, 0.0f);
            glVertex2f(4.0f + w * ratio, 4.0f + h);
            glEnd();
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // 16. Objectives.
    if(mObjectivesList->GetListSize() > 0 && mLetterboxTimer < 1)
    {
        float y = 27.0f;
        for(int i = 0; i < mObjectivesList->GetListSize(); i++)
        {
            uint8_t* flag = static_cast<uint8_t*>(mObjectivesList->GetElementBySlot(i));
            const char* name = mObjectivesList->GetNameOfElementBySlot(i);
            if(flag && *flag)
            {
                glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
                rUIFont->DrawTextArgs(0.0f, y, 1, 1.0f, "%s: Complete", name ? name : "");
            }
            else
            {
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
                rUIFont->DrawText(0.0f, y, 1, 1.0f, name ? name : "");
            }
            y += rUIFont->GetTextHeight();
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // 17. Letterbox.
    if(mLetterboxTimer > 0)
    {
        const float a = mLetterboxTimer / 25.0f;
        BlackQuad(0.0f, 0.0f, cxCanvasWidth, a * 85.0f, a);
        BlackQuad(0.0f, cxCanvasHeight - a * 85.0f, cxCanvasWidth, cxCanvasHeight, a);
    }

    // 18. Random level readout.
    if(mIsRandomLevel)
    {
        DataLibrary* library = DataLibrary::Fetch();
        SysVar* floor = library ? library->GetSysVar("Root/Variables/Chapter5/Scenes/iCurrentMinesFloor") : nullptr;
        const float y = rStaminaBarMiddle->GetHeight() + 8.0f;
        rUIFont->DrawTextArgs(10.0f, y, 0, 1.0f, "Floor %i", floor ? static_cast<int>(floor->mValue) : 0);
        rUIFont->DrawTextArgs(10.0f, y + rUIFont->GetTextHeight(), 0, 1.0f, "Seed: %i", 0);
    }

    // 19. Script fade layer 1, combat.
    RenderScriptFade(1);
    MapManager* maps = MapManager::Fetch();
    AdvCombat* combat = maps ? maps->GetAdventureCombat() : nullptr;
    if(combat) combat->Render();

    // 20. Full-screen animation.
    if(mIsMajorAnimationMode)
    {
        AmberBitmap::DrawFullColor(QuillmossColor(0.0f, 0.0f, 0.0f, 0.75f));
        PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->GetElementByName(mMajorAnimationName));
        if(animation && animation->mImagesTotal > 0 && animation->mrImages && animation->mrImages[0])
        {
            float frame = animation->mFrameScale != 0.0f ? animation->mCurrentFrame / animation->mFrameScale : 0.0f;
            if(frame < 0.0f) frame = 0.0f;
            if(frame > animation->mImagesTotal - 1) frame = static_cast<float>(animation->mImagesTotal - 1);
            AmberBitmap* image = animation->mrImages[static_cast<int>(frame)];
            AmberBitmap* first = animation->mrImages[0];
            if(image)
                image->Draw((cxCanvasWidth - first->GetTrueWidth()) / 2.0f, (cxCanvasHeight - first->GetTrueHeight()) / 2.0f);
        }
    }

    // 21. Dialogue and menus.
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue && dialogue->IsVisible() && !mIsRestSequence) dialogue->Render();
    if(mAdventureMenu && mAdventureMenu->NeedsToRender()) mAdventureMenu->Render();
    if(mDebugMenu && mDebugMenu->IsVisible()) mDebugMenu->Render();
    else if(mDebugMenu && mDebugMenuTookTick) mDebugMenu->RenderOverlay();

    // 22. Level fade.
    if(mIsFadingIn || mIsTransitionOut || mForcedFade >= 0)
    {
        float alpha = 0.0f;
        if(mForcedFade == -1 && mIsFadingIn)
            alpha = mTransitionTimer < 10 ? 1.0f : 1.0f - (mTransitionTimer - 10) / 15.0f;
        else if(mForcedFade == -1)
            alpha = 0.0f;
        else if(mForcedFade == 0)
            alpha = 1.0f;
        else if(mForcedFade > 0)
            alpha = 1.0f - mForcedFade / 15.0f;
        BlackQuad(0.0f, 0.0f, cxCanvasWidth, cxCanvasHeight, alpha);
    }

    // 23. Reinforcement pulse.
    if(mIsPulseMode)
    {
        const float pt = static_cast<float>(mPulseTimer);
        float a = pt / 135.0f * 2.0f * cPi;
        if(pt > 30.0f) a += (pt - 30.0f) / 4.5f * 2.0f * cPi;
        const float r = EasingFunction::QuadraticIn(pt, 90.0f) * 2253.9f + 15.0f;
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
        glBegin(GL_TRIANGLES);
        for(int i = 0; i < 10; i++)
        {
            const float a0 = i * 0.628308f + a;
            const float a1 = (i + 1.001f) * 0.628308f + a;
            glVertex2f(683.0f, 384.0f);
            glVertex2f(683.0f + r * cosf(a0), 384.0f + r * sinf(a0));
            glVertex2f(683.0f + 0.5f * r * cosf(a1), 384.0f + 0.5f * r * sinf(a1));
        }
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // 24. Rest overlay.
    if(mIsRestSequence)
    {
        const float rt = static_cast<float>(mRestTimer);
        float alpha = rt < 30.0f ? rt / 30.0f : (rt < 60.0f ? 1.0f : 1.0f - (rt - 60.0f) / 30.0f);
        BlackQuad(0.0f, 0.0f, cxCanvasWidth, cxCanvasHeight, alpha);
        if(dialogue && dialogue->IsVisible()) dialogue->Render();
    }

    // 25. Script fade layer 2.
    RenderScriptFade(2);

    // 26. Ray-collision debug lines: empty engine slots draw nothing.

    // 27. A see-through minigame over everything, else the dance game.
    if(mRunningMinigame) mRunningMinigame->Render();
    else if(mKPopDanceGame) mKPopDanceGame->Render();
}
