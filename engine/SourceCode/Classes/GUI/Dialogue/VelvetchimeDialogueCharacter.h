// A visual-novel character: a named figure made of skeletal expressions, an
// emotion map from emotion names to an expression and its animation, a
// cross-fade between expressions, a focus fade that brightens and enlarges
// the speaker, and a position animation that slides the figure or fades it
// in or out where it stands.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberLinkedList;
class SpineExpression;

// An emotion's expression and animation; each name keeps at most 31 characters.
struct EmotionRemapPack
{
    char mExpressionName[32];
    char mAnimationName[32];
};

class VelvetchimeDialogueCharacter : public RootObject
{
public:
    static constexpr int cxExpressionFadeTicks = 10;
    static constexpr int cxFocusTicks = 30;

    VelvetchimeDialogueCharacter();
    ~VelvetchimeDialogueCharacter() override;

    const char* GetInternalName() const { return mInternalName; }
    const char* GetEmotionName() const { return mEmotionName; }
    const char* GetDialoguePath() const { return mDialoguePath; }
    float GetRenderX() const { return mTargetX; }
    float GetRenderY() const { return mTargetY; }
    float GetHalfWidth() const { return mHalfWidth; }
    float GetRenderOffset() const { return mRenderOffset; }
    bool HasFocus() const { return mFocus; }
    bool HasOverrideFocus() const { return mOverrideFocus; }
    int GetFocusTimer() const { return mFocusTimer; }
    int GetExpressionFadeTimer() const { return mExpressionFadeTimer; }
    bool IsPositionAnimating() const { return mPositionTimer < mPositionDuration; }
    bool IsFadeMode() const { return mPositionMode == 1; }
    int GetPositionTimer() const { return mPositionTimer; }
    int GetPositionDuration() const { return mPositionDuration; }
    bool IsEntering() const { return mEntering != 0; }
    void SetEntering(bool flag) { mEntering = flag ? 1 : 0; }
    SpineExpression* GetCurrentExpression() const { return rCurrentExpression; }
    SpineExpression* GetPreviousExpression() const { return rPreviousExpression; }
    SpineExpression* GetExpression(const char* name);
    // The drawn position of this tick: the slide's eased point while it runs.
    void GetDrawnPosition(float& x, float& y) const;

    void SetInternalName(const char* name);
    void SetDialoguePath(const char* path);
    void SetHalfWidth(float w) { mHalfWidth = w; }
    void SetRenderOffset(float y) { mRenderOffset = y; }
    void SetFocus(bool flag) { mFocus = flag; }
    void SetOverrideFocus(bool flag) { mOverrideFocus = flag; }

    // Remembers the name as an alias (no copy is taken).
    void AddAlias(const char* name);
    bool IsAliasOnList(const char* name);

    void AddExpression(const char* name, const char* folder, const char* imagePath, const char* firstAnimation,
                       const char* secondAnimation);
    void AddEmotionMap(const char* emotion, const char* expressionName, const char* animationName);
    void SetEmotion(const char* emotion);

    void SetRenderPosition(float x, float y);
    void SetRenderPositionByFade(float x, float y, int ticks);
    void SetRenderPositionBySlide(float x, float y, int ticks);
    void MaxOutPosition() { mPositionTimer = mPositionDuration - 1; }
    void SetRenderHFlip(bool flag);
    bool IsFadingOut() const { return IsPositionAnimating() && mFadingOut; }

    void Update(bool force);
    void Render(float scale);
    void RenderAtCenter(float x, float y);

    static void HookToLuaState(lua_State* L);

private:
    void DrawExpression(SpineExpression* expression, float x, float y, float scale, float colour, float alpha);

    char* mInternalName = nullptr;
    char* mEmotionName = nullptr;
    uint8_t mPositionMode = 0;
    uint8_t mFadingOut = 0;
    int32_t mPositionTimer = 1;
    int32_t mPositionDuration = 1;
    float mHalfWidth = 0.0f;
    float mTargetX = 0.0f;
    float mTargetY = 0.0f;
    float mSlideOriginX = 0.0f;
    float mSlideOriginY = 0.0f;
    float mRenderOffset = 0.0f;
    bool mFocus = false;
    bool mOverrideFocus = false;
    int32_t mFocusTimer = 0;
    char* mDialoguePath = nullptr;
    AmberLinkedList* mAliases;
    int32_t mExpressionFadeTimer = cxExpressionFadeTicks;
    SpineExpression* rPreviousExpression = nullptr;
    SpineExpression* rCurrentExpression = nullptr;
    AmberLinkedList* mExpressions;
    AmberLinkedList* mEmotionMap;
    uint8_t mEntering = 0;

public:
    float mInvestigationX = 0.0f;
    float mInvestigationY = 0.0f;
};
