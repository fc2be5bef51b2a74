/*
 * Animates and draws one stage figure whose look is a set of expressions, each reached through an
 * emotion name. Expressions and emotion maps are filled in first; SetEmotion then resolves emotion
 * to expression and animation and starts a cross-fade. The position setters record a target and
 * start a fade or slide, Update advances the timers tick by tick, and Render turns those timers
 * into brightness, opacity, size and place.
 */
#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"

#include "Classes/GUI/Dialogue/SpineExpression.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
// The list hands back a void pointer, so the cast restores the type that delete needs.
void DeletePack(void* pack) { delete static_cast<EmotionRemapPack*>(pack); }
}

VelvetchimeDialogueCharacter::VelvetchimeDialogueCharacter()
    : mAliases(new AmberLinkedList(false)), mExpressions(new AmberLinkedList(true)),
      mEmotionMap(new AmberLinkedList(true))
{
    mType = kTypeVelvetchimeDialogueCharacter;
    ResetString(mInternalName, "Unnamed");
    // Only the name is set here: until AddExpression has run there is no current expression, and
    // nothing is drawn.
    ResetString(mEmotionName, "Neutral");
}

// The current and previous expressions are borrowed from mExpressions, so they are not deleted
// separately.
VelvetchimeDialogueCharacter::~VelvetchimeDialogueCharacter()
{
    delete mAliases;
    delete mExpressions;
    delete mEmotionMap;
    free(mInternalName);
    free(mEmotionName);
    free(mDialoguePath);
}

SpineExpression* VelvetchimeDialogueCharacter::GetExpression(const char* name)
{
    return name ? static_cast<SpineExpression*>(mExpressions->GetElementByName(name)) : nullptr;
}

void VelvetchimeDialogueCharacter::SetInternalName(const char* name)
{
    if(name) ResetString(mInternalName, name);
}

void VelvetchimeDialogueCharacter::SetDialoguePath(const char* path) { ResetString(mDialoguePath, path); }

void VelvetchimeDialogueCharacter::AddAlias(const char* name)
{
    // The element is this character itself, so no deletion function goes with it.
    if(name) mAliases->AddElementAsTail(name, this);
}

bool VelvetchimeDialogueCharacter::IsAliasOnList(const char* name)
{
    return name && mAliases->GetElementByName(name) != nullptr;
}

// The expression added last becomes the current one at once, without a cross-fade. A null argument
// adds nothing.
void VelvetchimeDialogueCharacter::AddExpression(const char* name, const char* folder, const char* imagePath,
                                                 const char* firstAnimation, const char* secondAnimation)
{
    if(!name || !folder || !imagePath || !firstAnimation || !secondAnimation) return;
    SpineExpression* expression = new SpineExpression();
    expression->Construct(folder, imagePath, firstAnimation, secondAnimation);
    mExpressions->AddElementAsTail(name, expression, &RootObject::DeleteThis);
    rCurrentExpression = expression;
}

// Stores names only, cut to the pack's buffers. The expression is looked up in SetEmotion, so it
// may be added after its map.
void VelvetchimeDialogueCharacter::AddEmotionMap(const char* emotion, const char* expressionName,
                                                 const char* animationName)
{
    if(!emotion || !expressionName || !animationName) return;
    EmotionRemapPack* pack = new EmotionRemapPack();
    snprintf(pack->mExpressionName, sizeof(pack->mExpressionName), "%s", expressionName);
    snprintf(pack->mAnimationName, sizeof(pack->mAnimationName), "%s", animationName);
    mEmotionMap->AddElementAsTail(emotion, pack, &DeletePack);
}

// Null, "NoChange", an unmapped emotion or a missing expression leaves the figure and its emotion
// name as they were, because both lookups come before the first change.
void VelvetchimeDialogueCharacter::SetEmotion(const char* emotion)
{
    if(!emotion || strcasecmp(emotion, "NoChange") == 0) return;
    EmotionRemapPack* pack = static_cast<EmotionRemapPack*>(mEmotionMap->GetElementByName(emotion));
    if(!pack) return;
    SpineExpression* expression = GetExpression(pack->mExpressionName);
    if(!expression) return;
    ResetString(mEmotionName, emotion);
    // The same expression only switches animation; a cross-fade needs two different ones.
    if(expression == rCurrentExpression)
    {
        expression->SetEmotion(pack->mAnimationName);
        return;
    }
    mExpressionFadeTimer = 0;
    rPreviousExpression = rCurrentExpression;
    rCurrentExpression = expression;
    expression->SetEmotion(pack->mAnimationName);
    // Updated right away because Update skips the expressions of an unfocused character unless
    // forced.
    expression->Update();
    if(!rPreviousExpression)
    {
        mExpressionFadeTimer = cxExpressionFadeTicks;
        rPreviousExpression = rCurrentExpression;
    }
}

// Leaves the timers alone, so a running slide now ends at the new target.
void VelvetchimeDialogueCharacter::SetRenderPosition(float x, float y)
{
    mTargetX = x;
    mTargetY = y;
}

// The sign of ticks picks the direction: 30 fades in over 30 ticks, -30 fades out over 30. Zero
// changes nothing, not even the position.
void VelvetchimeDialogueCharacter::SetRenderPositionByFade(float x, float y, int ticks)
{
    if(ticks == 0) return;
    mPositionMode = 1;
    mFadingOut = ticks < 0 ? 1 : 0;
    mPositionTimer = 0;
    mPositionDuration = abs(ticks);
    mTargetX = x;
    mTargetY = y;
}

void VelvetchimeDialogueCharacter::SetRenderPositionBySlide(float x, float y, int ticks)
{
    if(ticks < 1) return;
    mPositionMode = 0;
    mFadingOut = 0;
    mPositionTimer = 0;
    mPositionDuration = ticks;
    // The old target becomes the start of the slide, so it must be copied before the new one
    // overwrites it.
    mSlideOriginX = mTargetX;
    mSlideOriginY = mTargetY;
    mTargetX = x;
    mTargetY = y;
}

// Reaches only the expressions added so far.
void VelvetchimeDialogueCharacter::SetRenderHFlip(bool flag)
{
    for(auto* expression = static_cast<SpineExpression*>(mExpressions->PushIterator()); expression;
        expression = static_cast<SpineExpression*>(mExpressions->AutoIterate()))
        expression->SetHFlipFlag(flag);
}

void VelvetchimeDialogueCharacter::GetDrawnPosition(float& x, float& y) const
{
    x = mTargetX;
    y = mTargetY;
    // A fade happens in place, so only a slide needs a point between origin and target.
    if(!IsPositionAnimating() || mPositionMode == 1) return;
    const float e = EasingFunction::QuadraticOut(mPositionTimer / static_cast<float>(mPositionDuration));
    x = mSlideOriginX + e * (mTargetX - mSlideOriginX);
    y = mSlideOriginY + e * (mTargetY - mSlideOriginY);
}

// The timers run for every character, but expressions animate only when focused or forced.
void VelvetchimeDialogueCharacter::Update(bool force)
{
    if(mExpressionFadeTimer < cxExpressionFadeTicks) mExpressionFadeTimer++;
    // The entering mark outlives a standing figure's idle ticks; only an
    // animation that ends clears it.
    if(mPositionTimer < mPositionDuration && ++mPositionTimer >= mPositionDuration) mEntering = 0;
    const bool focused = mFocus || mOverrideFocus;
    if(focused && mFocusTimer < cxFocusTicks) mFocusTimer++;
    if(!focused && mFocusTimer > 0) mFocusTimer--;

    if(!rCurrentExpression) return;
    if(!focused && !force) return;
    // The previous expression keeps moving only while the cross-fade still runs.
    if(mExpressionFadeTimer <= cxExpressionFadeTicks - 1 && rPreviousExpression) rPreviousExpression->Update();
    rCurrentExpression->Update();
}

// The colour arrives already multiplied by alpha. The mixer is cleared afterwards so the tint does
// not reach later drawing.
void VelvetchimeDialogueCharacter::DrawExpression(SpineExpression* expression, float x, float y, float scale,
                                                  float colour, float alpha)
{
    QuillmossColor::SetMixer(colour, colour, colour, alpha);
    expression->RenderAtCenter(x + mHalfWidth, y + mRenderOffset, scale);
    QuillmossColor::ClearMixer();
}

void VelvetchimeDialogueCharacter::Render(float scale)
{
    if(!rCurrentExpression || scale == 0.0f) return;
    const bool focused = mFocus || mOverrideFocus;
    const float focus = mFocusTimer / static_cast<float>(cxFocusTicks);
    // Brightness runs from 0.25 to 1: with the focus timer halfway it is 0.5 * 0.75 + 0.25 =
    // 0.625, and an unfocused figure's size is then 0.95.
    const float b = focus * 0.75f + 0.25f;
    const float s = focused ? scale : focus * 0.1f + 0.9f;
    const float ca = mExpressionFadeTimer / static_cast<float>(cxExpressionFadeTicks);
    const float pa = 1.0f - ca;
    // Shifts an unfocused figure slightly in depth, apart from focused ones; the opposite shift at
    // the end must undo it.
    if(!focused) gfx::Translate(0.0f, 0.0f, -0.000001f);

    const bool previous = rPreviousExpression && pa > 0.0f;
    if(IsPositionAnimating() && mPositionMode == 1)
    {
        const float p = mPositionTimer / static_cast<float>(mPositionDuration);
        if(!mFadingOut) DrawExpression(rCurrentExpression, mTargetX, mTargetY, s, b * p, p);
        else DrawExpression(rCurrentExpression, mTargetX, mTargetY, s, b * ca * (1.0f - p), ca * (1.0f - p));
    }
    else
    {
        float x = 0.0f, y = 0.0f;
        GetDrawnPosition(x, y);
        // The two opacities add up to 1: when the new expression is at 0.25, the old one is at
        // 0.75.
        if(previous) DrawExpression(rPreviousExpression, x, y, s, b * pa, pa);
        DrawExpression(rCurrentExpression, x, y, s, b * ca, ca);
    }

    if(!focused) gfx::Translate(0.0f, 0.0f, 0.000001f);
}

// Ignores focus, fades and slides. Here x is already the centre, so no half width is added.
void VelvetchimeDialogueCharacter::RenderAtCenter(float x, float y)
{
    if(rCurrentExpression) rCurrentExpression->RenderAtCenter(x, y + mRenderOffset, 1.0f);
}
